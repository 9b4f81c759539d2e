// The module's sources beyond MPEG audio, with fixtures made here by the
// formats' own encoders from one signal (a sine sweep over a stereo noise
// burst, made by sox): each format decodes through the module to a WAV file
// equal to the signal sample for sample (lossless) or of its length with no
// silence inside (lossy); lengths are within one coded frame; seeks in the
// lossless files land on the exact sample; two songs queued join without a
// gap or an overlap, also across formats (lossy ones with no silence and no
// step at the join beyond the signal's own); damaged files neither crash nor
// hang the module. A format whose encoder is missing is skipped.
#include <random>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

constexpr int kRate = 44100;

struct TFormat {
    const char* Name;
    const char* File;
    bool Lossless;
    int FrameSamples; // one coded frame at the output rate (length tolerance)
    const char* Encoder;
    // The encoder's arguments; IN and OUT stand for the files.
    std::vector<std::string> Args;
};

const std::vector<TFormat>& Formats()
{
    static const std::vector<TFormat> formats = {
        {"FLAC", "song.flac", true, 4608, "flac", {"flac", "-s", "-f", "-o", "OUT", "IN"}},
        {"FLAC in Ogg", "song.oga", true, 4608, "flac", {"flac", "-s", "-f", "--ogg", "-o", "OUT", "IN"}},
        {"WAV 16 bit", "song.wav", true, 1, "sox", {"sox", "IN", "OUT"}},
        {"WAV 24 bit", "song24.wav", true, 1, "sox", {"sox", "IN", "-b", "24", "OUT"}},
        {"WAV float", "songf.wav", true, 1, "sox", {"sox", "IN", "-e", "floating-point", "-b", "32", "OUT"}},
        {"AIFF", "song.aiff", true, 1, "sox", {"sox", "IN", "OUT"}},
        {"WavPack", "song.wv", true, 1, "wavpack", {"wavpack", "-q", "-y", "IN", "-o", "OUT"}},
        {"Ogg Vorbis", "song.ogg", false, 2048, "oggenc", {"oggenc", "-Q", "-o", "OUT", "IN"}},
        {"Opus", "song.opus", false, 960, "opusenc", {"opusenc", "--quiet", "IN", "OUT"}},
        {"ALAC in MP4",
         "song.m4a",
         true,
         4096,
         "ffmpeg",
         {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "alac", "OUT"}},
        {"AAC in MP4",
         "songaac.mp4",
         false,
         1024,
         "ffmpeg",
         {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "-b:a", "160k", "OUT"}},
    };
    return formats;
}

// The row of that name; null when the table has none.
const TFormat* FormatNamed(const std::string& name)
{
    for (const TFormat& f : Formats())
        if (f.Name == name)
            return &f;
    return nullptr;
}

class FormatsTest : public ::testing::Test, public TLoadedPlayer {
protected:
    // The signal: a sweep and a noise burst, 16-bit stereo, seconds long.
    std::string Signal(const std::string& name, double seconds, double from = 0)
    {
        const std::string file = Tmp.File(name);
        const std::string whole = Tmp.File("whole.wav");
        if (!std::filesystem::exists(whole)) {
            EXPECT_EQ(RunProgram({"sox",      "-n",         "-r",    std::to_string(kRate),
                                  "-b",       "16",         "-c",    "2",
                                  whole,      "synth",      "4",     "sine",
                                  "200-4000", "whitenoise", "synth", "4",
                                  "sine",     "mix",        "300",   "trim",
                                  "0",        "4",          "vol",   "0.5"}),
                      0);
        }
        EXPECT_EQ(RunProgram({"sox", whole, file, "trim", std::to_string(from), std::to_string(seconds)}), 0);
        return file;
    }
    // The file of a format made from a WAV file; empty when its encoder is
    // missing.
    std::string Encode(const TFormat& f, const std::string& wav, const std::string& prefix = "")
    {
        if (!HaveProgram(f.Encoder))
            return "";
        const std::string out = Tmp.File(prefix + f.File);
        std::vector<std::string> args = f.Args;
        for (auto& a : args)
            a = a == "IN" ? wav : a == "OUT" ? out : a;
        EXPECT_EQ(RunProgram(args), 0) << f.Name;
        return out;
    }
    // Plays a file (then the queued ones) into a WAV file; its samples.
    std::vector<std::int16_t> Decode(const std::string& file, std::int32_t seekMs = -1,
                                     const std::vector<std::string>& queued = {})
    {
        const std::string out = Tmp.File("module.wav");
        std::filesystem::remove(out);
        P->SetOutputMode(TElSOutputMode::omFile);
        P->SetOutputName(out);
        P->SetInputName(file);
        P->OpenInput();
        P->InitStream();
        if (seekMs >= 0) {
            P->SetPosition(seekMs);
            EXPECT_EQ(P->Position(), seekMs);
        }
        // Queued before playing starts: a file output is not paced, and the
        // first song may be written whole before a later call arrives.
        for (const auto& q : queued)
            P->QueueNext(q);
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded, 20000));
        P->CloseInput();
        TWav wav;
        EXPECT_TRUE(ReadWav(out, wav));
        return wav.samples;
    }
    std::vector<std::int16_t> SamplesOf(const std::string& wav)
    {
        TWav w;
        EXPECT_TRUE(ReadWav(wav, w));
        return w.samples;
    }
    TTempDir Tmp;
};

// The longest run of frames whose samples are all within 8 of silence.
long LongestQuiet(const std::vector<std::int16_t>& s)
{
    long run = 0, most = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        run = std::abs(s[i]) < 8 && std::abs(s[i + 1]) < 8 ? run + 1 : 0;
        most = std::max(most, run);
    }
    return most;
}

// The largest step between two frames' left samples in [from, to).
int LargestStep(const std::vector<std::int16_t>& s, long from, long to)
{
    int most = 0;
    for (long f = std::max(1L, from); f < to && size_t(f) * 2 < s.size(); ++f)
        most = std::max(most, std::abs(int(s[size_t(f) * 2]) - int(s[size_t(f) * 2 - 2])));
    return most;
}

TEST_F(FormatsTest, EveryFormatDecodesToTheSignalFromItsFirstSampleToItsLast)
{
    if (!HaveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    const std::string wav = Signal("signal.wav", 3.0);
    const auto want = SamplesOf(wav);
    for (const TFormat& f : Formats()) {
        SCOPED_TRACE(f.Name);
        const std::string file = Encode(f, wav);
        if (file.empty())
            continue;
        P->SetOutputMode(TElSOutputMode::omFile);
        P->SetOutputName(Tmp.File("end.wav"));
        P->SetInputName(file);
        P->OpenInput();
        const int rate = f.File == std::string("song.opus") ? 48000 : kRate;
        EXPECT_NEAR(P->StreamSize(), 3000, 1000.0 * f.FrameSamples / rate + 1);
        // A seek to the very end plays nothing and ends.
        P->InitStream();
        P->SetPosition(P->StreamSize());
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded));
        P->CloseInput();
        const auto got = Decode(file);
        if (f.Lossless) {
            EXPECT_EQ(got.size(), want.size());
            EXPECT_TRUE(got == want);
        } else {
            const double frames = double(got.size()) / 2 * kRate / rate;
            EXPECT_NEAR(frames, want.size() / 2.0, f.FrameSamples);
            EXPECT_LT(LongestQuiet(got), rate / 1000);
        }
    }
}

TEST_F(FormatsTest, SeeksInLosslessFilesLandOnTheExactSample)
{
    if (!HaveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    const std::string wav = Signal("signal.wav", 2.0);
    const auto want = SamplesOf(wav);
    std::mt19937 random(32);
    for (const TFormat& f : Formats()) {
        SCOPED_TRACE(f.Name);
        const std::string file = f.Lossless ? Encode(f, wav) : "";
        if (file.empty())
            continue;
        // 20 random seeks and the very end.
        for (int i = 0; i < 21; ++i) {
            const std::int32_t ms = i == 20 ? 2000 : std::uniform_int_distribution<std::int32_t>(0, 1999)(random);
            SCOPED_TRACE(ms);
            const auto got = Decode(file, ms);
            const size_t frame = (size_t(ms) * kRate + 999) / 1000;
            ASSERT_EQ(got.size(), want.size() - frame * 2);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin() + long(frame * 2)));
        }
    }
}

TEST_F(FormatsTest, QueuedSongsJoinWithoutGapOrOverlapAlsoAcrossFormats)
{
    if (!HaveProgram("sox") || !P->CanQueueNext())
        GTEST_SKIP() << "sox is not installed";
    const std::string whole = Signal("signal.wav", 3.0);
    const std::string a = Signal("a.wav", 1.3, 0), b = Signal("b.wav", 1.7, 1.3);
    const auto want = SamplesOf(whole);
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"FLAC", "FLAC"},        {"WavPack", "WavPack"},       {"FLAC", "WavPack"}, {"WAV 24 bit", "FLAC"},
        {"ALAC in MP4", "FLAC"}, {"Ogg Vorbis", "Ogg Vorbis"}, {"Opus", "Opus"},    {"AAC in MP4", "AAC in MP4"},
    };
    for (const auto& [firstName, secondName] : pairs) {
        SCOPED_TRACE(std::string(firstName) + " then " + secondName);
        const TFormat *first = FormatNamed(firstName), *second = FormatNamed(secondName);
        if (!first || !second)
            continue;
        const std::string fa = Encode(*first, a, "a"), fb = Encode(*second, b, "b");
        if (fa.empty() || fb.empty())
            continue;
        const auto got = Decode(fa, -1, {fb});
        if (first->Lossless && second->Lossless) {
            EXPECT_EQ(got.size(), want.size());
            EXPECT_TRUE(got == want);
            continue;
        }
        // Lossy: each song within a coded frame of its length, no silence,
        // and no step at the join larger than the signal's own largest.
        const int rate = first->File == std::string("song.opus") ? 48000 : kRate;
        EXPECT_NEAR(double(got.size()) / 2 * kRate / rate, want.size() / 2.0, 2.0 * first->FrameSamples);
        EXPECT_LT(LongestQuiet(got), rate / 1000);
        const long join = long(1.3 * rate);
        EXPECT_LE(LargestStep(got, join - rate / 10, join + rate / 10), LargestStep(want, 0, long(want.size() / 2)));
    }
}

TEST_F(FormatsTest, DamagedFilesNeitherCrashNorHangTheModule)
{
    if (!HaveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    const std::string wav = Signal("signal.wav", 2.0);
    std::mt19937 random(7);
    for (const TFormat& f : Formats()) {
        const std::string file = Encode(f, wav);
        if (file.empty())
            continue;
        const TBytes bytes = ReadBytes<TBytes>(file);
        TBytes noisy = bytes;
        for (size_t i = 200; i < noisy.size(); ++i)
            noisy[i] = static_cast<unsigned char>(random());
        for (const auto& [what, data] :
             {std::pair{"truncated", TBytes(bytes.begin(), bytes.begin() + long(bytes.size() / 2))},
              std::pair{"random after the header", noisy}}) {
            SCOPED_TRACE(std::string(f.Name) + ", " + what);
            const std::string damaged = Tmp.File(std::string("damaged-") + f.File);
            WriteBytes(damaged, data);
            P->SetOutputMode(TElSOutputMode::omFile);
            P->SetOutputName(Tmp.File("damaged.wav"));
            P->SetInputName(damaged);
            try {
                P->OpenInput();
                P->InitStream();
                P->Play();
                EXPECT_TRUE(WaitForMode(*P, esModeEnded, 20000));
            } catch (const TElSException&) {
                // Refused: as good as played to its end.
            }
            P->CloseInput();
        }
    }
}

TEST_F(FormatsTest, TheModuleListsEveryKindItOpensAndChoosesTheSourceByContent)
{
    // Each format's own extension, and MP3's.
    const std::string exts = ";" + P->Extensions() + ";";
    EXPECT_NE(exts.find(";*.mp3;"), std::string::npos);
    for (const TFormat& f : Formats()) {
        const std::string ext = std::filesystem::path(f.File).extension().string();
        EXPECT_NE(exts.find(";*" + ext + ";"), std::string::npos) << f.Name;
    }
    if (!HaveProgram("flac") || !HaveProgram("sox"))
        GTEST_SKIP() << "flac or sox is not installed";
    // A FLAC file named .mp3 plays as FLAC.
    const std::string wav = Signal("signal.wav", 1.0);
    const std::string file = Encode(*FormatNamed("FLAC"), wav);
    std::filesystem::rename(file, Tmp.File("misnamed.mp3"));
    EXPECT_TRUE(Decode(Tmp.File("misnamed.mp3")) == SamplesOf(wav));
}

} // namespace
} // namespace zarlo
