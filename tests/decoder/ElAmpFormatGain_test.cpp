// Loudness levelling from each format's own tags, decoded through the module
// to a WAV file: a sine at -12 dB of full scale encoded by each format's
// encoder with its ReplayGain tags (Vorbis comments in FLAC and Ogg Vorbis,
// APE items in WavPack, freeform atoms in MP4) or Opus's R128 gains (Q7.8 dB
// relative to -23 LUFS, 5 dB below ReplayGain's reference), measured as RMS
// against the same file played with levelling off. A gain that would lift
// the peak past full scale is held to the peak. A format whose encoder is
// missing is skipped.
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <cmath>
#include <cstdio>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// Tags of a song: name and value.
using TTags = std::vector<std::pair<std::string, std::string>>;

struct TTagged {
    const char* Name;
    const char* File;
    const char* Encoder;
    // The encoder's arguments before the tags; IN and OUT stand for the files.
    std::vector<std::string> Args;
    // How one tag is given to the encoder: its arguments, NAME=VALUE
    // standing for the tag (empty: written by TagLib afterwards).
    std::vector<std::string> TagArgs;
};

const std::vector<TTagged>& Formats()
{
    static const std::vector<TTagged> formats = {
        {"FLAC", "g.flac", "flac", {"flac", "-s", "-f", "-o", "OUT", "IN"}, {"-T", "NAME=VALUE"}},
        {"Ogg Vorbis", "g.ogg", "oggenc", {"oggenc", "-Q", "-o", "OUT", "IN"}, {"-c", "NAME=VALUE"}},
        {"Opus", "g.opus", "opusenc", {"opusenc", "--quiet", "IN", "OUT"}, {"--comment", "NAME=VALUE"}},
        {"WavPack", "g.wv", "wavpack", {"wavpack", "-q", "-y", "IN", "-o", "OUT"}, {"-w", "NAME=VALUE"}},
        {"AAC in MP4", "g.m4a", "ffmpeg", {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"}, {}},
        {"ALAC in MP4", "ga.m4a", "ffmpeg", {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "alac", "OUT"}, {}},
    };
    return formats;
}

// ReplayGain tags, and for Opus the R128 gains of the same levels.
const TTags Levelled = {{"REPLAYGAIN_TRACK_GAIN", "-6.00 dB"}, {"REPLAYGAIN_ALBUM_GAIN", "+3.00 dB"}};
const TTags LevelledR128 = {{"R128_TRACK_GAIN", "-2816"}, {"R128_ALBUM_GAIN", "-512"}}; // -11 and -2 dB, +5
// +15 dB on a peak said to be at half of full scale: held to +6.02 dB.
const TTags PastFullScale = {{"REPLAYGAIN_TRACK_GAIN", "+15.00 dB"}, {"REPLAYGAIN_TRACK_PEAK", "0.500000"}};

class FormatGainTest : public ::testing::Test, public TLoadedPlayer {
protected:
    void SetUp() override
    {
        Wav = Tmp.File("sine.wav");
        if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", Wav, "synth", "1.5", "sine", "440", "gain",
                        "-12"}) != 0)
            GTEST_SKIP() << "sox is not installed";
    }
    // The format's file of the sine with those tags; empty without its encoder.
    std::string Encode(const TTagged& f, const TTags& tags, const std::string& prefix)
    {
        if (!HaveProgram(f.Encoder))
            return "";
        const std::string out = Tmp.File(prefix + f.File);
        std::vector<std::string> args;
        for (const std::string& a : f.Args)
            args.push_back(a == "IN" ? Wav : a == "OUT" ? out : a);
        // The tags' options right after the program's name.
        if (!f.TagArgs.empty())
            for (const auto& [name, value] : tags)
                for (const std::string& a : f.TagArgs)
                    args.insert(args.end() - std::ptrdiff_t(f.Args.size() - 1),
                                a == "NAME=VALUE" ? name + "=" + value : a);
        EXPECT_EQ(RunProgram(args), 0) << f.Name;
        if (f.TagArgs.empty()) {
            TagLib::MP4::File mp4(out.c_str());
            for (const auto& [name, value] : tags)
                mp4.tag()->setItem("----:com.apple.iTunes:" + TagLib::String(name), TagLib::StringList(value));
            EXPECT_TRUE(mp4.save()) << f.Name;
        }
        return out;
    }
    // The RMS level (dB of full scale) of the file decoded with a gain mode,
    // over its middle second; its largest sample in largest.
    double Level(const std::string& file, TGainMode mode, int* largest = nullptr)
    {
        const std::string out = Tmp.File("module.wav");
        std::filesystem::remove(out);
        P->SetGainMode(mode);
        P->SetOutputMode(TElSOutputMode::omFile);
        P->SetOutputName(out);
        P->SetInputName(file);
        P->OpenInput();
        P->InitStream();
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded, 20000));
        P->CloseInput();
        TWav wav;
        EXPECT_TRUE(ReadWav(out, wav));
        const std::vector<std::int16_t>& s = wav.samples;
        const size_t from = std::min(s.size(), size_t(wav.rate / 4 * 2)), to = std::min(s.size(), from + wav.rate * 2);
        double sum = 0;
        int peak = 0;
        for (size_t i = from; i < to; ++i) {
            sum += double(s[i]) * s[i];
            peak = std::max(peak, std::abs(int(s[i])));
        }
        if (largest)
            *largest = peak;
        return to > from ? 10 * std::log10(sum / double(to - from) / (32768.0 * 32768.0)) : -1000;
    }
    std::string Wav;
    TTempDir Tmp;
};

TEST_F(FormatGainTest, EachFormatsOwnTagsGiveTheLevelTheGainsPredict)
{
    struct Case {
        TGainMode mode;
        double change; // dB against levelling off
    } const levelled[] = {{TGainMode::Track, -6.0}, {TGainMode::Album, +3.0}};
    for (const TTagged& f : Formats()) {
        SCOPED_TRACE(f.Name);
        const bool opus = std::string(f.Name) == "Opus";
        const std::string file = Encode(f, opus ? LevelledR128 : Levelled, "l");
        if (file.empty())
            continue;
        const double off = Level(file, TGainMode::Off);
        EXPECT_NEAR(off, -15.0, 0.3); // a sine's RMS is 3 dB below its peak
        for (const Case& c : levelled) {
            const double got = Level(file, c.mode);
            std::printf("%s, mode %d: %.2f dB (off %.2f dB)\n", f.Name, int(c.mode), got, off);
            EXPECT_NEAR(got - off, c.change, 0.2) << "mode " << int(c.mode);
        }
        if (opus)
            continue; // Opus has no peak tag
        // Held to the peak, for the track and (without an album gain) the album.
        const std::string loud = Encode(f, PastFullScale, "p");
        for (TGainMode mode : {TGainMode::Track, TGainMode::Album}) {
            int largest = 0;
            const double got = Level(loud, mode, &largest);
            EXPECT_NEAR(got - off, 20 * std::log10(2.0), 0.2) << "mode " << int(mode);
            EXPECT_LT(largest, 32767);
        }
    }
}

} // namespace
} // namespace zarlo
