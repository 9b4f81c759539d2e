// The gapless queue, heard: a continuous 6 s sine cut at 3.0 s into two
// songs encoded with lame --nogap plays, queued, as one sine: the
// recording of the sink's monitor has no silence over 1 ms at the join and
// no step there larger than the sine's own largest step elsewhere. The
// same module without its optional queue entry points leaves the old gap
// (the engine moves on itself once the first song has ended). Songs with a
// gapless header (LAME/Xing) join too, FLAC then WavPack joins as one sine,
// and a queued song of another format plays on after the first. Needs PULSE_SERVER, sox and lame; skips
// otherwise.
#include <algorithm>
#include <cstdlib>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

constexpr long kRate = 44100;

struct TJoinFigures {
    long soundFrames = 0;   // from the first to the last loud frame
    long longestQuiet = 0;  // frames, inside the sound
    int joinStep = 0;       // the largest step within 100 ms of 3.0 s
    std::int32_t joins = 0; // the module's count of moves on
};

// The largest step between two samples of a WAV file's left channel.
int LargestStep(const std::string& wavFile)
{
    TWav wav;
    EXPECT_TRUE(ReadWav(wavFile, wav));
    int most = 0;
    for (size_t i = 2; i + 1 < wav.samples.size(); i += 2)
        most = std::max(most, std::abs(int(wav.samples[i]) - int(wav.samples[i - 2])));
    return most;
}

// Plays a then b, queued where the module can, into the recorded sink.
TJoinFigures PlayQueued(const std::string& module, const std::string& a, const std::string& b,
                        const std::string& monitor, const std::string& raw)
{
    TJoinFigures fig;
    TRecording rec(monitor, raw);
    EXPECT_TRUE(rec.Started());
    {
        TElPlayer p;
        p.PathToDLL = module;
        p.LoadModule();
        p.SetPriority(15);
        p.SetOutputMode(TElSOutputMode::omMMSystem);
        p.SetBuffersCount(4);
        p.SetBufferSize(16000);
        p.SetInputName(a);
        p.OpenInput();
        p.InitStream();
        p.Play();
        if (p.CanQueueNext()) {
            p.QueueNext(b);
            EXPECT_TRUE(WaitForMode(p, esModeEnded, 15000));
            fig.joins = p.JoinCount();
        } else {
            // The engine's own move on, as fast as a poll can see the end.
            EXPECT_TRUE(WaitForMode(p, esModeEnded, 15000));
            p.CloseInput();
            p.SetInputName(b);
            p.OpenInput();
            p.InitStream();
            p.Play();
            EXPECT_TRUE(WaitForMode(p, esModeEnded, 15000));
            fig.joins = p.JoinCount();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    rec.Stop();

    // The left channel.
    const auto s = ReadRaw(raw);
    std::vector<int> l(s.size() / 2);
    for (size_t f = 0; f < l.size(); ++f)
        l[f] = s[f * 2];
    long first = -1, last = -1;
    for (long f = 0; f < long(l.size()); ++f)
        if (std::abs(l[f]) > 1000) {
            if (first < 0)
                first = f;
            last = f;
        }
    if (first < 0)
        return fig;
    fig.soundFrames = last - first + 1;
    const long from = first + kRate / 20, to = last - kRate / 20, join = first + 3 * kRate;
    long run = 0;
    for (long f = from; f < to; ++f) {
        run = std::abs(l[f]) < 64 ? run + 1 : 0;
        fig.longestQuiet = std::max(fig.longestQuiet, run);
        if (std::abs(f - join) < kRate / 10)
            fig.joinStep = std::max(fig.joinStep, std::abs(l[f] - l[f - 1]));
    }
    return fig;
}

class DecoderGaplessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = WhyNoRecordedSongs(Monitor); !why.empty())
            GTEST_SKIP() << why;
        const std::string sine = Tmp.File("sine.wav");
        ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", sine, "synth", "6", "sine", "440",
                              "gain", "-6"}),
                  0);
        ASSERT_EQ(RunProgram({"sox", sine, Tmp.File("a.wav"), "trim", "0", "3"}), 0);
        ASSERT_EQ(RunProgram({"sox", sine, Tmp.File("b.wav"), "trim", "3"}), 0);
        ASSERT_EQ(RunProgram({"lame", "--quiet", "--nogap", Tmp.File("a.wav"), Tmp.File("b.wav")}), 0);
    }
    std::string Monitor;
    TTempDir Tmp;
};

TEST_F(DecoderGaplessTest, QueuedSongsEncodedWithoutAGapJoinAsOneSine)
{
    const auto fig = PlayQueued(ModulePath(), Tmp.File("a.mp3"), Tmp.File("b.mp3"), Monitor, Tmp.File("rec.raw"));
    const int ownStep = LargestStep(Tmp.File("sine.wav"));
    std::printf("sound %.3f s, longest quiet run %ld frames, largest step at the join %d, of the sine %d\n",
                double(fig.soundFrames) / kRate, fig.longestQuiet, fig.joinStep, ownStep);
    EXPECT_EQ(fig.joins, 1);
    EXPECT_NEAR(double(fig.soundFrames) / kRate, 6.0, 0.05);
    EXPECT_LE(fig.longestQuiet, kRate / 1000) << "a silence of more than 1 ms";
    EXPECT_GT(fig.joinStep, 0);
    EXPECT_LE(fig.joinStep, ownStep) << "a click at the join";
}

// Lossless songs of two formats (FLAC then WavPack), heard: one sine.
TEST_F(DecoderGaplessTest, QueuedLosslessSongsOfTwoFormatsJoinAsOneSine)
{
    if (!HaveProgram("flac") || !HaveProgram("wavpack"))
        GTEST_SKIP() << "flac or wavpack is not installed";
    ASSERT_EQ(RunProgram({"flac", "-s", "-f", "-o", Tmp.File("a.flac"), Tmp.File("a.wav")}), 0);
    ASSERT_EQ(RunProgram({"wavpack", "-q", "-y", Tmp.File("b.wav"), "-o", Tmp.File("b.wv")}), 0);
    const auto fig = PlayQueued(ModulePath(), Tmp.File("a.flac"), Tmp.File("b.wv"), Monitor, Tmp.File("rec.raw"));
    const int ownStep = LargestStep(Tmp.File("sine.wav"));
    EXPECT_EQ(fig.joins, 1);
    EXPECT_NEAR(double(fig.soundFrames) / kRate, 6.0, 0.05);
    EXPECT_LE(fig.longestQuiet, kRate / 1000) << "a silence of more than 1 ms";
    EXPECT_GT(fig.joinStep, 0);
    EXPECT_LE(fig.joinStep, ownStep) << "a click at the join";
}

// Songs with a LAME header (delay and padding trimmed) join without a
// silence; a queued song of another format plays on after the first.
TEST_F(DecoderGaplessTest, SongsWithAGaplessHeaderAndOfAnotherFormatPlayOn)
{
    const auto same =
        PlayQueued(ModulePath(), Fixture("tone2s.mp3"), Fixture("tone2s.mp3"), Monitor, Tmp.File("same.raw"));
    std::printf("two 2 s songs: sound %.3f s, longest quiet run %ld frames\n", double(same.soundFrames) / kRate,
                same.longestQuiet);
    EXPECT_EQ(same.joins, 1);
    EXPECT_NEAR(double(same.soundFrames) / kRate, 4.0, 0.05);
    EXPECT_LE(same.longestQuiet, kRate / 1000);
    const auto other =
        PlayQueued(ModulePath(), Fixture("tone2s.mp3"), Fixture("mono1s.mp3"), Monitor, Tmp.File("other.raw"));
    std::printf("2 s stereo then 1 s mono: sound %.3f s\n", double(other.soundFrames) / kRate);
    EXPECT_EQ(other.joins, 1);
    EXPECT_NEAR(double(other.soundFrames) / kRate, 3.0, 0.1);
}

TEST_F(DecoderGaplessTest, WithoutTheQueueEntryPointsTheOldGapStays)
{
    const auto fig = PlayQueued(ZARLO_PLAIN_MODULE, Tmp.File("a.mp3"), Tmp.File("b.mp3"), Monitor, Tmp.File("rec.raw"));
    std::printf("without the queue: sound %.3f s, longest quiet run %ld frames\n", double(fig.soundFrames) / kRate,
                fig.longestQuiet);
    EXPECT_EQ(fig.joins, -1);
    EXPECT_GT(fig.longestQuiet, kRate / 1000);
}

} // namespace
} // namespace zarlo
