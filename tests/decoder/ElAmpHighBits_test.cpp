// Samples of more than 16 bits reach the output whole: a 24-bit signal too
// quiet for 16 bits (its low bits carry it), encoded by FLAC, WavPack,
// sox's WAV and AIFF and ffmpeg's ALAC, decodes through the module to floating-point samples
// equal to the source's; volume and gain scale them without clipping at
// full scale; a 16-bit song queued after a 24-bit one joins its stream
// without a gap; and the sound server's stream is opened with floating-point
// samples for a 24-bit song and with 16-bit ones for an MP3 file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// What a program wrote to its standard output (no shell), or "".
std::string OutputOf(const std::vector<std::string>& args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return out;
}

class HighBitsTest : public ::testing::Test, public TLoadedPlayer {
protected:
    void SetUp() override
    {
        // A sweep at -80 dB of full scale in 24 bits: about 3 steps of a
        // 16-bit sample, but 800 of a 24-bit one. The floating-point copy
        // is the reference, exact for 24 bits.
        Source = Tmp.File("quiet24.wav");
        Reference = Tmp.File("reference.wav");
        if (RunProgram({"sox", "-n", "-r", "48000", "-b", "24", "-c", "2", Source, "synth", "1", "sine", "100-8000",
                        "gain", "-80"}) != 0 ||
            RunProgram({"sox", Source, "-e", "floating-point", "-b", "32", Reference}) != 0)
            GTEST_SKIP() << "sox is not installed";
        ASSERT_TRUE(ReadWav(Reference, Want));
        ASSERT_TRUE(Want.isFloat);
    }
    // The module's output of the file (then the queued one) in a WAV file.
    TWav Decode(const std::string& file, const std::string& queued = "")
    {
        const std::string out = Tmp.File("module.wav");
        std::filesystem::remove(out);
        P->SetOutputMode(TElSOutputMode::omFile);
        P->SetOutputName(out);
        P->SetInputName(file);
        P->OpenInput();
        P->InitStream();
        if (!queued.empty())
            P->QueueNext(queued); // before playing: the file output is not paced
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded, 20000));
        P->CloseInput();
        TWav wav;
        EXPECT_TRUE(ReadWav(out, wav));
        return wav;
    }
    std::string Source, Reference;
    TWav Want;
    TTempDir Tmp;
};

TEST_F(HighBitsTest, TwentyFourBitSongsReachTheOutputWhole)
{
    struct Case {
        const char* name;
        std::vector<std::string> args; // IN and OUT stand for the files
    } cases[] = {
        {"g.flac", {"flac", "-s", "-f", "-o", "OUT", "IN"}},
        {"g.wv", {"wavpack", "-q", "-y", "IN", "-o", "OUT"}},
        {"g.wav", {"sox", "IN", "OUT"}},
        {"g.aiff", {"sox", "IN", "OUT"}},
        {"g.m4a", {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "alac", "-sample_fmt", "s32p", "OUT"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Tmp.File(c.name);
        for (std::string& a : c.args)
            a = a == "IN" ? Source : a == "OUT" ? file : a;
        if (!HaveProgram(c.args[0].c_str()))
            continue;
        ASSERT_EQ(RunProgram(c.args), 0);
        const TWav got = Decode(file);
        EXPECT_TRUE(got.isFloat);
        EXPECT_EQ(got.floats.size(), Want.floats.size());
        EXPECT_TRUE(got.floats == Want.floats);
    }
}

TEST_F(HighBitsTest, VolumeAndGainScaleTheSamplesWithoutClippingThem)
{
    // A sine at -1 dB of full scale, tagged +6 dB: about 1.78 at its peak.
    const std::string loud = Tmp.File("loud.flac"), wav = Tmp.File("loud.wav");
    ASSERT_EQ(
        RunProgram({"sox", "-n", "-r", "48000", "-b", "24", "-c", "2", wav, "synth", "1", "sine", "440", "gain", "-1"}),
        0);
    ASSERT_EQ(RunProgram({"flac", "-s", "-f", "-T", "REPLAYGAIN_TRACK_GAIN=+6.00 dB", "-o", loud, wav}), 0);
    const auto peak = [](const TWav& w) {
        float m = 0;
        for (float f : w.floats)
            m = std::max(m, std::fabs(f));
        return m;
    };
    P->SetGainMode(TGainMode::Track);
    EXPECT_NEAR(peak(Decode(loud)), std::pow(10.0, 5.0 / 20), 0.01);
    P->SetGainMode(TGainMode::Off);
    P->SetVolumeLeft(32767);
    P->SetVolumeRight(32767);
    const TWav half = Decode(Source);
    ASSERT_EQ(half.floats.size(), Want.floats.size());
    for (size_t i = 0; i < half.floats.size(); i += 997)
        EXPECT_NEAR(half.floats[i], Want.floats[i] * 0.5f, 1e-6f) << i;
}

TEST_F(HighBitsTest, ASixteenBitSongQueuedAfterATwentyFourBitOneJoinsItsStream)
{
    if (!P->CanQueueNext())
        GTEST_SKIP() << "the module has no queue";
    const std::string first = Tmp.File("a.flac"), second16 = Tmp.File("b16.wav"), second = Tmp.File("b.flac");
    ASSERT_EQ(RunProgram({"flac", "-s", "-f", "-o", first, Source}), 0);
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "48000", "-b", "16", "-c", "2", second16, "synth", "0.5", "sine", "440",
                          "gain", "-6"}),
              0);
    ASSERT_EQ(RunProgram({"flac", "-s", "-f", "-o", second, second16}), 0);
    TWav tail;
    ASSERT_TRUE(ReadWav(second16, tail));
    const TWav got = Decode(first, second);
    ASSERT_EQ(got.floats.size(), Want.floats.size() + tail.samples.size());
    EXPECT_TRUE(std::equal(Want.floats.begin(), Want.floats.end(), got.floats.begin()));
    for (size_t i = 0; i < tail.samples.size(); ++i)
        ASSERT_EQ(got.floats[Want.floats.size() + i], float(tail.samples[i]) / 32768.0f) << i;
}

TEST_F(HighBitsTest, TheSoundServersStreamTakesFloatsForTwentyFourBitsAndSixteenBitsForMp3)
{
    std::string why;
    if (SoundMonitor(why).empty() || !HaveProgram("pactl"))
        GTEST_SKIP() << why;
    const std::string flac = Tmp.File("s.flac");
    ASSERT_EQ(RunProgram({"flac", "-s", "-f", "-o", flac, Source}), 0);
    for (const auto& [file, format] :
         {std::pair{flac, "float32le"},
          std::pair{std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3", "s16le"}}) {
        SCOPED_TRACE(file);
        P->SetOutputMode(TElSOutputMode::omMMSystem);
        P->SetInputName(file);
        P->OpenInput();
        P->InitStream();
        P->Play();
        std::string inputs;
        for (int i = 0; i < 100 && inputs.find("Sample Specification") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            inputs = OutputOf({"pactl", "list", "sink-inputs"});
        }
        P->CloseInput();
        EXPECT_NE(inputs.find(std::string("Sample Specification: ") + format), std::string::npos) << inputs;
    }
}

} // namespace
} // namespace zarlo
