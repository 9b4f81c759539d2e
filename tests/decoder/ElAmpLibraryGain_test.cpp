// Gains the library measured, played: pink noise made at -30, -20 and -10
// LUFS (MP3 and FLAC, no gain tags), measured by the loudness meter and
// handed to the module for each file, comes out of the test sound server
// within 0.5 dB of each other with the track's gain; and the sound runs on
// without a gap while the background measuring works. Needs PULSE_SERVER,
// sox, lame and flac; skips without.
#include "decoder/DecoderTestUtil.h"
#include "media/LoudnessMeter.h"
#include "media/LoudnessScan.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace zarlo {
namespace {

using namespace dectest;

class LibraryGainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = WhyNoRecordedSongs(Monitor); !why.empty())
            GTEST_SKIP() << why;
        for (const auto& [level, ext] : {std::pair{-30, "mp3"}, std::pair{-20, "flac"}, std::pair{-10, "mp3"}}) {
            const std::string wav = Tmp.File("n" + std::to_string(-level) + ".wav");
            const std::string song = Tmp.File("n" + std::to_string(-level) + "." + ext);
            ASSERT_EQ(RunProgram({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "3",
                                  "pinknoise", "gain", "-n", std::to_string(level + 10.5)}),
                      0);
            ASSERT_EQ(std::string(ext) == "mp3" ? RunProgram({"lame", "--quiet", "--noreplaygain", "-b", "192", wav, song})
                                                : RunProgram({"flac", "-s", "-o", song, wav}),
                      0);
            Songs.push_back(song);
        }
    }
    struct THeard {
        double LevelDb = -1000;     // RMS, dB of full scale, over the middle of the song
        double LongestSilenceMs = 0; // the longest run of silent frames between the first sound and the last
    };
    THeard Play(const std::string& song, double gainDb, const std::function<void()>& whilePlaying = {})
    {
        TElPlayer p;
        p.PathToDLL = ModulePath();
        p.LoadModule();
        p.SetGainMode(TGainMode::Track);
        p.SetLibraryGain(song, gainDb, gainDb);
        const std::string raw = song + ".raw";
        TRecording rec(Monitor, raw);
        EXPECT_TRUE(rec.Started());
        p.SetOutputMode(TElSOutputMode::omMMSystem);
        p.SetInputName(song);
        p.OpenInput();
        p.InitStream();
        p.Play();
        std::atomic<bool> ended{false};
        std::thread waiter([&] { ended = WaitForMode(p, esModeEnded, 15000); });
        while (!ended && whilePlaying && p.PlayerMode() != esModeEnded)
            whilePlaying();
        waiter.join();
        EXPECT_TRUE(ended);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rec.Stop();
        p.CloseInput();
        return Heard(ReadRaw(raw));
    }
    static THeard Heard(const std::vector<std::int16_t>& s)
    {
        THeard h;
        size_t first = 0, last = s.size();
        while (first < s.size() && s[first] == 0)
            ++first;
        while (last > first && s[last - 1] == 0)
            --last;
        size_t run = 0, longest = 0;
        for (size_t i = first & ~size_t(1); i + 1 < last; i += 2) {
            run = s[i] == 0 && s[i + 1] == 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        h.LongestSilenceMs = longest * 1000.0 / 44100;
        const size_t from = first + 44100 / 2 * 2, to = std::min(last, from + 44100 * 2 * 2);
        if (to <= from)
            return h;
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(s[i]) * s[i];
        h.LevelDb = 10 * std::log10(sum / double(to - from) / (32768.0 * 32768.0));
        return h;
    }
    std::string Monitor;
    TTempDir Tmp;
    std::vector<std::string> Songs;
};

TEST_F(LibraryGainTest, MeasuredGainsPlaySongsAtEvenLoudnessAndMeasuringLeavesNoGap)
{
    std::vector<double> levels;
    for (const std::string& song : Songs) {
        const std::optional<TLoudness> l = MeasureSong(song);
        ASSERT_TRUE(l);
        const double withGain = Play(song, GainForLoudness(l->IntegratedLufs)).LevelDb;
        std::printf("%s: %.2f LUFS, heard at %.2f dB with its gain\n", song.c_str(), l->IntegratedLufs, withGain);
        levels.push_back(withGain);
    }
    EXPECT_NEAR(levels[0], levels[1], 0.5);
    EXPECT_NEAR(levels[2], levels[1], 0.5);
    // Without a library gain the songs stay 10 dB apart.
    EXPECT_NEAR(Play(Songs[2], 0).LevelDb - Play(Songs[1], 0).LevelDb, 10, 1.0);

    // Played while the background measuring works through song after song.
    TLoudnessScanner scanner;
    TSongId next = 1;
    size_t measured = 0;
    const THeard heard = Play(Songs[1], 0, [&] {
        if (scanner.Remaining() < 4) {
            std::vector<TLoudnessAlbum> albums;
            for (const std::string& s : Songs)
                albums.push_back({TLoudnessSong{next++, s}});
            scanner.Give(std::move(albums));
        }
        measured += scanner.Take(100).size();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    std::printf("%zu songs measured while playing; the longest silence %.2f ms\n", measured, heard.LongestSilenceMs);
    EXPECT_GT(measured, 10u);
    EXPECT_LE(heard.LongestSilenceMs, 5.0);
}

} // namespace
} // namespace zarlo
