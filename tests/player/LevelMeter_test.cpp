// The level meter's measure over real block layouts and over real decoded
// audio from the real decoder module: a quiet and a loud passage must give
// clearly different levels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

#include "player/PlayerEngine.h"
#include "player/LevelMeter.h"

namespace zarlo {
namespace {

struct TMeter {
    TLevelMeter M;
    int Posts = 0;
    TMeter()
    {
        M.SetPost([](void* self) { ++static_cast<TMeter*>(self)->Posts; }, this);
    }
    // A block measured: the skipped odd block first.
    template <class T>
    TLevels Measure(const std::vector<T>& samples, int bits, int channels)
    {
        M.OutputInit();
        const int size = static_cast<int>(samples.size() * sizeof(T));
        M.Output(samples.data(), bits, channels, size);
        M.Output(samples.data(), bits, channels, size);
        return M.TakeLevels();
    }
};

TEST(LevelMeter, EightBitMonoGivesPeakAboveMean)
{
    TMeter m;
    const TLevels l = m.Measure(std::vector<std::uint8_t>{128, 130, 126, 128}, 8, 1);
    EXPECT_EQ(l.Left, 2);
    EXPECT_EQ(l.Right, 2);
    EXPECT_EQ(l.MaxLeft, 255);
}

TEST(LevelMeter, SixteenBitSamplesAreSignedAndEveryFrameOfTheBlockCounts)
{
    // Left: -1000, 1000, 3000, 5000 (peak in the second half of the block);
    // right: silence. Shifted by 32768: left mean 34768, peak 37768.
    TMeter m;
    const TLevels l = m.Measure(std::vector<std::int16_t>{-1000, 0, 1000, 0, 3000, 0, 5000, 0}, 16, 2);
    EXPECT_EQ(l.Left, 3000);
    EXPECT_EQ(l.Right, 0);
    EXPECT_EQ(l.MaxLeft, 65535);
    EXPECT_EQ(l.MaxRight, 65535);
    // Mono walks every sample too.
    EXPECT_EQ(m.Measure(std::vector<std::int16_t>{-100, 100, -100, 100}, 16, 1).Left, 100);
}

TEST(LevelMeter, OddBlocksAreSkippedAndOutputStartAndEndEmptyTheGauges)
{
    TMeter m;
    const std::vector<std::uint8_t> loud{0, 255, 0, 255};
    m.M.Output(loud.data(), 8, 1, 4);
    EXPECT_EQ(m.Posts, 0) << "the first block is not measured";
    m.M.Output(loud.data(), 8, 1, 4);
    EXPECT_EQ(m.Posts, 1);
    // No second message until the first is taken.
    m.M.Output(loud.data(), 8, 1, 4);
    m.M.Output(loud.data(), 8, 1, 4);
    EXPECT_EQ(m.Posts, 1);
    EXPECT_EQ(m.M.TakeLevels().Left, 128);

    m.M.OutputDone();
    EXPECT_EQ(m.Posts, 2);
    TLevels l = m.M.TakeLevels();
    EXPECT_EQ(l.Left, 0);
    EXPECT_EQ(l.Right, 0);
    EXPECT_EQ(l.MaxLeft, 255) << "the maxima stay";

    // Blocks too small for one sample per channel, or without channels.
    m.M.OutputInit();
    m.M.TakeLevels();
    const std::vector<std::int16_t> one{1000};
    for (int channels : {2, 0}) {
        m.M.Output(one.data(), 16, channels, 2);
        m.M.Output(one.data(), 16, channels, 2);
    }
    l = m.M.TakeLevels();
    EXPECT_EQ(l.Left, 0);
    EXPECT_EQ(l.MaxLeft, 255);
}

TEST(LevelMeter, QuietAndLoudPassagesOfADecodedSongGiveClearlyDifferentLevels)
{
    // The real decoder module plays a song of 1 s at -30 dB and 1 s at
    // -3 dB into a WAV file and hands every block to the meter. Peak above
    // the mean of a sine is its amplitude: about 1000 and 22000.
    const std::string wav = std::filesystem::temp_directory_path() / "zarlo-levels.wav";
    TElPlayer p;
    p.PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
    p.LoadModule();
    struct TSeen {
        TLevelMeter Meter;
        std::vector<TLevels> Levels; // one per measured block
    } seen;
    seen.Levels.reserve(1000);
    // The post procedure runs on the module's thread: take the levels there.
    seen.Meter.SetPost(
        [](void* s) {
            auto* t = static_cast<TSeen*>(s);
            const TLevels l = t->Meter.TakeLevels();
            if (l.Left != 0 || l.Right != 0) // not the output's start or end
                t->Levels.push_back(l);
        },
        &seen);
    p.OnOutput = [&](TElPlayer&, const void* d, int bits, int ch, int, int size, bool&) {
        seen.Meter.Output(d, bits, ch, size);
    };
    p.OnOutputInit = [&](TElPlayer&, bool&) { seen.Meter.OutputInit(); };
    p.OnOutputDone = [&](TElPlayer&, bool&) { seen.Meter.OutputDone(); };
    p.SetOutputMode(TElSOutputMode::omFile);
    p.SetOutputName(wav);
    p.SetInputName(std::string(ZARLO_TEST_DATA) + "/player/quietloud.mp3");
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    p.OpenInput();
    p.InitStream();
    p.Play();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (p.PlayerMode() != esModeEnded && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(p.PlayerMode(), esModeEnded);
    p.UnloadModule();
    std::filesystem::remove(wav);

    // Measured blocks of the quiet first and the loud last third.
    ASSERT_GE(seen.Levels.size(), 6u);
    const size_t third = seen.Levels.size() / 3;
    for (size_t i = 0; i < third; ++i) {
        EXPECT_NEAR(seen.Levels[i].Left, 1000, 100) << "block " << i;
        EXPECT_NEAR(seen.Levels[i].Right, 1000, 100) << "block " << i;
        EXPECT_EQ(seen.Levels[i].MaxLeft, 65535);
    }
    for (size_t i = seen.Levels.size() - third; i < seen.Levels.size(); ++i)
        EXPECT_NEAR(seen.Levels[i].Left, 22000, 1200) << "block " << i;
}

} // namespace
} // namespace zarlo
