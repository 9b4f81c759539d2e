// Real sound: the module plays a song through the sound server (output mode
// omMMSystem) while parec records the sink's monitor; the recording must
// hold the song: 440 Hz on the left, 660 Hz on the right, about 2 s long.
// Needs PULSE_SERVER (scripts/test.sh starts a private server with the null
// sink "zsink" and exports it); skips with a message otherwise.
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// Zero crossings per second of one channel in [from, to) frames.
double Frequency(const std::vector<std::int16_t>& s, size_t from, size_t to, int channel)
{
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f) {
        const int a = s[(f - 1) * 2 + channel], b = s[f * 2 + channel];
        if ((a < 0) != (b < 0))
            ++crossings;
    }
    return crossings / 2.0 / (double(to - from) / 44100.0);
}

TEST(DecoderSound, PlaysThroughTheSoundServer)
{
    std::string why;
    const std::string monitor = SoundMonitor(why);
    if (monitor.empty())
        GTEST_SKIP() << why;
    TTempDir tmp;
    const std::string raw = tmp.File("rec.raw");
    TRecording rec(monitor, raw);
    ASSERT_TRUE(rec.Started());

    TLoadedPlayer lp;
    TElPlayer& p = *lp.P;
    std::atomic<long> outputBytes{0};
    std::atomic<int> actions{0};
    p.OnOutput = [&](TElPlayer&, const void*, int, int, int, int size, bool&) { outputBytes += size; };
    p.OnOutputInit = [&](TElPlayer&, bool&) { ++actions; };
    p.OnOutputDone = [&](TElPlayer&, bool&) { ++actions; };
    p.SetPriority(15);
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetInputName(Fixture("tone2s.mp3"));
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    p.OpenInput();
    p.InitStream();
    const auto start = std::chrono::steady_clock::now();
    try {
        p.Play();
    } catch (const TElSException& e) {
        FAIL() << "Play: " << e.what();
    }
    const bool ended = WaitForMode(p, esModeEnded, 15000);
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    rec.Stop();
    ASSERT_TRUE(ended);
    EXPECT_EQ(outputBytes.load(), 88200L * 4); // every block reached the output procedure
    EXPECT_EQ(actions.load(), 2);
    EXPECT_GT(played, 1.8) << "played faster than real time";

    // Where the recording is loud (10 ms windows above an RMS of 500).
    const auto s = ReadRaw(raw);
    const size_t frames = s.size() / 2, win = 441;
    long first = -1, last = -1;
    for (size_t w = 0; w + 1 <= frames / win; ++w) {
        double sum = 0;
        for (size_t f = w * win; f < (w + 1) * win; ++f)
            sum += double(s[f * 2]) * s[f * 2] + double(s[f * 2 + 1]) * s[f * 2 + 1];
        if (std::sqrt(sum / (2.0 * win)) > 500) {
            if (first < 0)
                first = long(w);
            last = long(w);
        }
    }
    ASSERT_GE(first, 0) << "the recording of " << frames << " frames is silent";
    const double seconds = double(last - first + 1) * win / 44100.0;
    std::printf("played in %.3f s; loud part of the recording %.3f s\n", played, seconds);
    EXPECT_NEAR(seconds, 2.0, 0.25);
    // The song's two tones, measured away from the edges.
    const size_t a = size_t(first) * win + 4410, b = size_t(last + 1) * win - 4410;
    ASSERT_LT(a, b);
    std::printf("left %.1f Hz, right %.1f Hz\n", Frequency(s, a, b, 0), Frequency(s, a, b, 1));
    EXPECT_NEAR(Frequency(s, a, b, 0), 440.0, 15.0);
    EXPECT_NEAR(Frequency(s, a, b, 1), 660.0, 20.0);
}

} // namespace
} // namespace zarlo
