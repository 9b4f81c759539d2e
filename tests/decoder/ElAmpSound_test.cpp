// Real sound: the module plays a song through the sound server (output mode
// omMMSystem) while parec records the sink's monitor; the recording must
// hold the song: 440 Hz on the left, 660 Hz on the right, about 2 s long.
// A song whose format changes midway plays on to its end, both parts heard
// at their own pitch, while commands keep being answered; its position
// adds up the time of both formats, through pauses, seeks and a stop.
// Needs PULSE_SERVER (scripts/test.sh starts a private server with the null
// sink "zsink" and exports it); skips with a message otherwise.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// Every test here records the sound server's monitor into Raw, a file of
// its own scratch folder; without a sound server it is skipped.
class DecoderSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Monitor = SoundMonitor(why);
        if (Monitor.empty())
            GTEST_SKIP() << why;
    }
    std::string Monitor;
    TTempDir Tmp;
    const std::string Raw = Tmp.File("rec.raw");
};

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

TEST_F(DecoderSound, PlaysThroughTheSoundServer)
{
    TRecording rec(Monitor, Raw);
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
    const auto s = ReadRaw(Raw);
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

// The 10 ms windows (441 frames at 44100 Hz) of a stereo recording whose
// RMS is above 500.
std::vector<size_t> LoudWindows(const std::vector<std::int16_t>& s)
{
    std::vector<size_t> loud;
    const size_t frames = s.size() / 2, win = 441;
    for (size_t w = 0; w + 1 <= frames / win; ++w) {
        double sum = 0;
        for (size_t f = w * win; f < (w + 1) * win; ++f)
            sum += double(s[f * 2]) * s[f * 2] + double(s[f * 2 + 1]) * s[f * 2 + 1];
        if (std::sqrt(sum / (2.0 * win)) > 500)
            loud.push_back(w);
    }
    return loud;
}

// Zero crossings per second of the left channel over the given windows.
double FrequencyOver(const std::vector<std::int16_t>& s, const std::vector<size_t>& windows)
{
    double hz = 0;
    for (size_t w : windows)
        hz += Frequency(s, w * 441, (w + 1) * 441, 0);
    return windows.empty() ? 0 : hz / double(windows.size());
}

TEST_F(DecoderSound, FormatChangeMidwayPlaysOnWhileCommandsAreAnswered)
{
    // Each pause corks the stream, and the null sink's monitor keeps what
    // the sink had mixed ahead (silence while corked) although the sink
    // takes it back at Resume: a 1 ms latency keeps that small enough for
    // the pitch measured below.
    TRecording rec(Monitor, Raw, 4096, 1);
    ASSERT_TRUE(rec.Started());

    TLoadedPlayer lp;
    TElPlayer& p = *lp.P;
    // Bytes handed to the output procedure in each of the two formats.
    std::atomic<long> stereo{0}, mono{0}, other{0};
    // The position as the first block of the second format arrives: the
    // device has played out the first part and starts again.
    std::atomic<int> posAtChange{-1};
    p.OnOutput = [&](TElPlayer& self, const void*, int, int channels, int rate, int size, bool&) {
        if (rate == 22050 && mono.load() == 0)
            posAtChange = self.Position();
        (rate == 44100 && channels == 2 ? stereo : rate == 22050 && channels == 1 ? mono : other) += size;
    };
    p.OnOutputInit = [](TElPlayer&, bool&) {};
    p.OnOutputDone = [](TElPlayer&, bool&) {};
    p.SetPriority(15); // as the program does
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetInputName(Fixture("formatchange.mp3"));
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    p.OpenInput();
    const int length = p.StreamSize();
    p.InitStream();
    p.Play();

    // Every few milliseconds until the end: the position, a volume change
    // and (every fifth round) a pause and a resume, each timed.
    using TClock = std::chrono::steady_clock;
    std::map<std::string, double> worst;
    auto timed = [&](const char* name, const std::function<void()>& f) {
        const auto t0 = TClock::now();
        f();
        worst[name] = std::max(worst[name], std::chrono::duration<double, std::milli>(TClock::now() - t0).count());
    };
    int lastPos = 0, highest = 0;
    const auto start = TClock::now();
    for (int round = 0; p.PlayerMode() == esModePlaying && TClock::now() - start < std::chrono::seconds(15); ++round) {
        timed("position", [&] { lastPos = p.Position(); });
        highest = std::max(highest, lastPos);
        timed("volume", [&] { p.SetVolumeLeft(round % 2 ? 65535 : 65534); });
        if (round % 5 == 4) {
            try {
                timed("pause", [&] { p.Pause(); });
                timed("resume", [&] { p.Resume(); });
            } catch (const TElSException&) {
                // Only the song's end may refuse them.
                EXPECT_EQ(p.PlayerMode(), esModeEnded);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool ended = WaitForMode(p, esModeEnded, 5000);
    const double played = std::chrono::duration<double>(TClock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    rec.Stop();
    ASSERT_TRUE(ended) << "still in mode " << p.PlayerMode() << " after " << played << " s";
    EXPECT_EQ(p.LastError(), esErrNone);
    std::printf("played in %.3f s; slowest call of each while playing:", played);
    for (const auto& [name, ms] : worst)
        std::printf(" %s %.1f ms", name.c_str(), ms);
    std::printf("; last position read while playing %d ms\n", lastPos);
    // The position adds up the time of both formats: 40 frames of 1152
    // samples at 44100 Hz, then 41 of 576 at 22050 Hz. It never runs past
    // the length and ends on it.
    std::printf("length %d ms; position at the change %d ms, highest while playing %d ms, at the end %d ms\n", length,
                posAtChange.load(), highest, p.Position());
    EXPECT_EQ(length, (40 * 1152 * 1000000LL / 44100 + 41 * 576 * 1000000LL / 22050) / 1000);
    EXPECT_EQ(posAtChange.load(), 40 * 1152 * 1000 / 44100);
    EXPECT_LE(highest, length);
    EXPECT_EQ(p.Position(), length);

    // Each part reached the output procedure whole (1 s each, plus the
    // encoder's delay and padding), in its own format.
    EXPECT_NEAR(stereo.load() / (44100.0 * 4), 1.0, 0.1);
    EXPECT_NEAR(mono.load() / (22050.0 * 2), 1.0, 0.1);
    EXPECT_EQ(other.load(), 0);

    // The sink heard about 2 s of sound: the stereo tones first, then the
    // mono tone at its own pitch (not played at the first part's rate).
    const auto s = ReadRaw(Raw);
    const auto loud = LoudWindows(s);
    const double seconds = double(loud.size()) * 0.01;
    std::printf("loud part of the recording %.2f s\n", seconds);
    EXPECT_NEAR(seconds, 2.0, 0.25);
    ASSERT_GT(loud.size(), 100u);
    const std::vector<size_t> head(loud.begin() + 5, loud.begin() + 45), tail(loud.end() - 45, loud.end() - 5);
    std::printf("first part %.0f Hz, last part %.0f Hz\n", FrequencyOver(s, head), FrequencyOver(s, tail));
    EXPECT_NEAR(FrequencyOver(s, head), 440.0, 40.0);
    EXPECT_NEAR(FrequencyOver(s, tail), 1000.0, 60.0);
}

// In a stream whose format changes midway, a pause, seeks across the
// change (paused and playing) and a stop on the sound server's stream each
// give the time of the parts before plus the time heard of their own; the
// stream then plays on to its length.
TEST_F(DecoderSound, FormatChangeMidwayPausesSeeksAndStopsAtTheirTimes)
{
    TRecording rec(Monitor, Raw); // keeps the null sink at real-time pace
    ASSERT_TRUE(rec.Started());
    TLoadedPlayer lp;
    TElPlayer& p = *lp.P;
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetInputName(Fixture("formatchange.mp3"));
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    p.OpenInput();
    const int length = p.StreamSize();
    EXPECT_EQ(length, 2115); // 1044.9 ms at 44100 Hz, then 1071.0 ms at 22050 Hz
    p.InitStream();
    p.Play();
    auto playUntil = [&](int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (p.Position() < ms && p.PlayerMode() == esModePlaying && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return p.Position();
    };

    // Paused in the second part, the position stands there.
    ASSERT_GE(playUntil(1300), 1300);
    p.Pause();
    const int paused = p.Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(p.Position(), paused);
    EXPECT_GE(paused, 1300);
    EXPECT_LE(paused, length);
    // Seeks while paused, into the first part and back into the second.
    for (int ms : {500, 1500}) {
        p.SetPosition(ms);
        EXPECT_EQ(p.Position(), ms);
        EXPECT_EQ(p.PlayerMode(), esModePaused);
    }
    // Played on from there: no more than the time since the resume.
    const auto resumedAt = std::chrono::steady_clock::now();
    p.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int resumed = p.Position();
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - resumedAt);
    EXPECT_GE(resumed, 1500);
    EXPECT_LE(resumed, 1500 + since.count() + 20);
    // A seek back into the first part while playing, then a stop there:
    // the position stays where the sound stopped, and playing on ends at
    // the length.
    p.SetPosition(500);
    const int sought = p.Position();
    EXPECT_GE(sought, 500);
    EXPECT_LT(sought, 600);
    const int beforeStop = playUntil(800);
    p.Stop();
    const int stopped = p.Position();
    EXPECT_GE(stopped, beforeStop);
    EXPECT_LT(stopped, std::min(beforeStop + 100, 1045));
    EXPECT_EQ(p.Position(), stopped);
    p.Play();
    ASSERT_TRUE(WaitForMode(p, esModeEnded, 10000));
    EXPECT_EQ(p.Position(), length);
    EXPECT_EQ(p.LastError(), esErrNone);
    std::printf(
        "paused at %d ms, %d ms after the resume at 1500 ms, %d ms after the seek to 500 ms, stopped at %d "
        "ms (%d ms before), %d ms at the end\n",
        paused, resumed, sought, stopped, beforeStop, p.Position());
}

// A song of another format (22050 Hz mono after 44100 Hz stereo) starts as
// one of the same format would: the recording holds both songs with no
// more silence between them than the switch itself takes, and unloading
// the module right after does not wait for the device to play out.
TEST_F(DecoderSound, ASongOfAnotherFormatStartsAtOnce)
{
    TRecording rec(Monitor, Raw);
    ASSERT_TRUE(rec.Started());

    auto lp = std::make_unique<TLoadedPlayer>();
    TElPlayer& p = *lp->P;
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    auto start = [&](const char* song) {
        if (p.PlayerMode() != esModeClosed)
            p.CloseInput();
        p.SetInputName(Fixture(song));
        p.OpenInput();
        p.InitStream();
        p.Play();
    };
    // The second song is chosen while the first plays, as a double-click
    // does.
    start("tone2s.mp3");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(p.PlayerMode(), esModePlaying);
    const auto t0 = std::chrono::steady_clock::now();
    start("mono1s.mp3");
    const double switchMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t1 = std::chrono::steady_clock::now();
    lp.reset(); // closes the input and the device while the song plays
    const double unloadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    rec.Stop();

    // The longest silence between the first and the last loud window.
    // (A short-latency recording keeps the null sink at real-time pace;
    // without one the benchmark bench_decoder_commands shows the wait a
    // device change used to take.)
    const auto loud = LoudWindows(ReadRaw(Raw));
    ASSERT_GT(loud.size(), 50u);
    size_t longest = 0;
    for (size_t i = 1; i < loud.size(); ++i)
        longest = std::max(longest, loud[i] - loud[i - 1] - 1);
    std::printf("switch to the new format took %.1f ms; silence between the songs %zu0 ms; unload %.1f ms\n", switchMs,
                longest, unloadMs);
    // Waiting for the device to play out gave 1.6-1.8 s here.
    EXPECT_LT(longest * 10, 150u);
    EXPECT_NEAR(loud.size() * 0.01, 1.3, 0.2) << "1 s of the first song and 0.3 s of the second";
}

} // namespace
} // namespace zarlo
