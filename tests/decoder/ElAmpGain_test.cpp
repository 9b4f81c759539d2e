// Loudness levelling, recorded from the test sound server: a loud song
// tagged with a gain of -6 dB and one 9 dB quieter tagged with +3 dB (ID3v2
// TXXX replaygain_track_gain frames) play at the same loudness with the
// track's gain, 9 dB apart with levelling off, and as before from a module
// without the entry point. With the album's gain, the loud song's album
// value (-3 dB) counts, and the quiet song, which has none, keeps its
// track's. Needs PULSE_SERVER, sox and lame; skips without.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// An ID3v2.4 tag holding TXXX frames (Latin-1 text), each a name and its
// value, ahead of the MP3 stream of `mp3`, written to `out`.
bool WriteTagged(const std::string& mp3, const std::string& out,
                 const std::vector<std::pair<std::string, std::string>>& texts)
{
    auto syncsafe = [](std::string& to, std::uint32_t n) {
        for (int shift = 21; shift >= 0; shift -= 7)
            to.push_back(static_cast<char>((n >> shift) & 0x7F));
    };
    std::string frames;
    for (const auto& [name, value] : texts) {
        std::string body;
        body.push_back('\0'); // Latin-1
        body += name;
        body.push_back('\0');
        body += value;
        frames += "TXXX";
        syncsafe(frames, static_cast<std::uint32_t>(body.size()));
        frames += std::string(2, '\0');
        frames += body;
    }
    std::string tag = "ID3";
    tag += std::string{'\x04', '\0', '\0'};
    syncsafe(tag, static_cast<std::uint32_t>(frames.size()));
    tag += frames;
    std::ifstream in(mp3, std::ios::binary);
    const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream o(out, std::ios::binary);
    o << tag << stream;
    return !stream.empty() && o.good();
}

class DecoderGainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = WhyNoRecordedSongs(Monitor); !why.empty())
            GTEST_SKIP() << why;
        // 440 Hz at -6 dB and at -15 dB of full scale.
        using TTexts = std::vector<std::pair<std::string, std::string>>;
        const TTexts loudTags = {{"replaygain_track_gain", "-6.00 dB"}, {"replaygain_album_gain", "-3.00 dB"}};
        const TTexts quietTags = {{"replaygain_track_gain", "+3.00 dB"}};
        for (const auto& [name, gain, tags] :
             {std::tuple{"loud", "-6", loudTags}, std::tuple{"quiet", "-15", quietTags}}) {
            const std::string wav = Tmp.File(std::string(name) + ".wav"), mp3 = Tmp.File(std::string(name) + "0.mp3");
            ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1.5", "sine", "440",
                                  "gain", gain}),
                      0);
            ASSERT_EQ(RunProgram({"lame", "--quiet", "--noreplaygain", "-b", "192", wav, mp3}), 0);
            ASSERT_TRUE(WriteTagged(mp3, Tmp.File(std::string(name) + ".mp3"), tags));
        }
    }
    // The level (dB of full scale, RMS) of the song as the sink heard it,
    // over its middle second.
    double HeardLevel(const std::string& module, const char* song, TGainMode mode)
    {
        TElPlayer p;
        p.PathToDLL = module;
        p.LoadModule();
        p.SetGainMode(mode);
        const std::string raw = Tmp.File(std::string(song) + std::to_string(int(mode)) + ".raw");
        TRecording rec(Monitor, raw);
        EXPECT_TRUE(rec.Started());
        p.SetOutputMode(TElSOutputMode::omMMSystem);
        p.SetInputName(Tmp.File(std::string(song) + ".mp3"));
        p.OpenInput();
        p.InitStream();
        p.Play();
        EXPECT_TRUE(WaitForMode(p, esModeEnded, 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rec.Stop();
        p.CloseInput();
        const auto s = ReadRaw(raw);
        size_t first = 0;
        while (first < s.size() && s[first] == 0)
            ++first;
        const size_t from = first + 44100 / 4 * 2, to = std::min(s.size(), from + 44100 * 2);
        if (to <= from)
            return -1000;
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(s[i]) * s[i];
        return 10 * std::log10(sum / double(to - from) / (32768.0 * 32768.0));
    }
    std::string Monitor;
    TTempDir Tmp;
};

TEST_F(DecoderGainTest, TrackGainLevelsTheSongsAndOffLeavesThemApart)
{
    const double loudOff = HeardLevel(ModulePath(), "loud", TGainMode::Off);
    const double quietOff = HeardLevel(ModulePath(), "quiet", TGainMode::Off);
    const double loudTrack = HeardLevel(ModulePath(), "loud", TGainMode::Track);
    const double quietTrack = HeardLevel(ModulePath(), "quiet", TGainMode::Track);
    const double loudAlbum = HeardLevel(ModulePath(), "loud", TGainMode::Album);
    const double quietAlbum = HeardLevel(ModulePath(), "quiet", TGainMode::Album);
    const double loudPlain = HeardLevel(ZARLO_PLAIN_MODULE, "loud", TGainMode::Track);
    std::printf(
        "off: %.2f and %.2f dB; track: %.2f and %.2f dB; album: %.2f and %.2f dB; a module without "
        "levelling: %.2f dB\n",
        loudOff, quietOff, loudTrack, quietTrack, loudAlbum, quietAlbum, loudPlain);
    EXPECT_NEAR(loudOff - quietOff, 9.0, 0.5);
    EXPECT_NEAR(loudTrack - quietTrack, 0.0, 0.5);
    EXPECT_NEAR(loudTrack, loudOff - 6.0, 0.5);
    EXPECT_NEAR(loudAlbum, loudOff - 3.0, 0.5);
    EXPECT_NEAR(quietAlbum, quietOff + 3.0, 0.5);
    EXPECT_NEAR(loudPlain, loudOff, 0.5);
}

} // namespace
} // namespace zarlo
