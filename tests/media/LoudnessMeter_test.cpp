// Loudness measured over the decoder module's sources against ffmpeg's
// ebur128 filter: pink noise made at -30, -20 and -10 LUFS with sox, as MP3
// and FLAC; an album's loudness is one value for all its songs.
#include "media/LoudnessMeter.h"

#include "decoder/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <regex>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

// ffmpeg's integrated loudness of a file, from its summary; NaN when it
// cannot say.
double FfmpegLufs(const std::string& file, const std::string& log)
{
    // ffmpeg writes its summary to standard error: without a shell it goes
    // to the file its -report option names through the environment.
    ::setenv("FFREPORT", ("file=" + log + ":level=32").c_str(), 1);
    if (RunProgram({"ffmpeg", "-nostats", "-hide_banner", "-report", "-i", file, "-af", "ebur128", "-f", "null",
                    "-"}) != 0)
        return NAN;
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch m;
    const std::regex summary(R"(Integrated loudness:\s*\n\s*I:\s*(-?[0-9.]+) LUFS)");
    return std::regex_search(text, m, summary) ? std::stod(m[1]) : NAN;
}

TEST(LoudnessMeter, PinkNoiseAtThreeLevelsMeasuresAsFfmpegSaysForMp3AndFlac)
{
    TTempDir dir;
    const int levels[] = {-30, -20, -10};
    std::vector<std::string> album;
    for (int level : levels) {
        // Pink noise with its peak 10.5 dB above the aim measures near the
        // aim (the loudest keeps its peak below full scale, a little under).
        const std::string wav = dir.File("n" + std::to_string(-level) + ".wav");
        if (RunProgram({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "8", "pinknoise", "gain", "-n",
                        std::to_string(std::min(level + 10.5, -0.5))}) != 0)
            GTEST_SKIP() << "sox is not installed";
        const std::string mp3 = dir.File("n" + std::to_string(-level) + ".mp3");
        const std::string flac = dir.File("n" + std::to_string(-level) + ".flac");
        ASSERT_EQ(RunProgram({"lame", "--quiet", "-b", "192", wav, mp3}), 0);
        ASSERT_EQ(RunProgram({"flac", "-s", "-o", flac, wav}), 0);
        // 24 bits: the source hands floating-point samples.
        const std::string wav24 = dir.File("n24.wav"), flac24 = dir.File("n" + std::to_string(-level) + "-24.flac");
        ASSERT_EQ(RunProgram({"sox", wav, "-b", "24", wav24}), 0);
        ASSERT_EQ(RunProgram({"flac", "-s", "-f", "-o", flac24, wav24}), 0);
        for (const std::string& f : {mp3, flac, flac24}) {
            SCOPED_TRACE(f);
            const std::optional<TLoudness> l = MeasureSong(f);
            ASSERT_TRUE(l);
            const double reference = FfmpegLufs(f, dir.File("ff.log"));
            ASSERT_FALSE(std::isnan(reference)) << "ffmpeg gave no summary";
            EXPECT_NEAR(l->IntegratedLufs, reference, 0.1);
            EXPECT_NEAR(l->IntegratedLufs, level, 2.0) << "near the level it was made at";
            EXPECT_GT(l->TruePeak, 0.0);
        }
        album.push_back(flac);
    }
    const TAlbumLoudness a = MeasureAlbum(album);
    ASSERT_TRUE(a.Album);
    ASSERT_EQ(a.Songs.size(), 3u);
    // Louder than the quietest song, quieter than the loudest: one value.
    EXPECT_GT(a.Album->IntegratedLufs, a.Songs[0]->IntegratedLufs);
    EXPECT_LT(a.Album->IntegratedLufs, a.Songs[2]->IntegratedLufs);
    EXPECT_FALSE(MeasureSong(dir.File("none.mp3")));
    // A file that only looks like a song by its name has nothing to measure.
    std::ofstream(dir.File("text.mp3")) << "not a song";
    EXPECT_FALSE(MeasureSong(dir.File("text.mp3")));
}

} // namespace
