// What the listener hears from the real window, recorded from the test sound
// server: every song of a queue to its last sample, a song that cannot play
// skipped with no box and little silence, random play's songs joined as
// the queue's are, a stored volume of 0 as silence, Stop while paused as a
// stopped song, and another program on the desktop (a real command-line
// player) playing a song handed to it.
#include "app/ControlNames.h"
#include "app/MainWindow.h"
#include "app/PlaybackWindow.h"
#include "app/pages/PlayerPanel.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "player/PlayerEngine.h"
#include "player/ui/MediaKeys.h"
#include "player/ui/Slider.h"
#include "support/SoundRecording.h"

#include <QTest>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace zarlo;
using zarlo::test::Fixture;
using zarlo::test::PlaybackWindowTest;
using zarlo::test::SinkMonitor;
using zarlo::test::TRecording;

namespace {

constexpr int Rate = 44100;

// The recording as 16-bit stereo samples.
std::vector<std::int16_t> ReadRecording(const std::string& raw)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// Where a tone sounds in the recording: from the first to the last zero
// crossing of the longest run of crossings of the left channel spaced as
// the tone's half periods, so that two songs played back to back are told
// apart to a millisecond.
struct TToneSpan {
    long First = -1, Last = -1;
    double Seconds() const { return First < 0 ? 0 : double(Last - First) / Rate; }
};

TToneSpan FindTone(const std::vector<std::int16_t>& s, double hz)
{
    const double half = Rate / hz / 2;
    const long frames = static_cast<long>(s.size() / 2);
    TToneSpan best, run;
    long last = -1;
    for (long f = 1; f < frames; ++f) {
        if ((s[(f - 1) * 2] < 0) == (s[f * 2] < 0))
            continue;
        if (last >= 0 && std::abs(double(f - last) - half) < half * 0.15) {
            if (run.First < 0)
                run.First = last;
            run.Last = f;
            if (run.Seconds() > best.Seconds())
                best = run;
        } else {
            run = {};
        }
        last = f;
    }
    return best;
}

class PlaybackSoundTest : public PlaybackWindowTest {
protected:
    void SetUp() override
    {
        const char* server = std::getenv("PULSE_SERVER");
        if (!server || !*server)
            GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound tests";
        if (::access("/usr/bin/parec", X_OK) != 0)
            GTEST_SKIP() << "parec is not installed";
        std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
    }
    // Runs the events until done() or the time is up.
    static bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }
};

TEST_F(PlaybackSoundTest, EverySongOfTheQueueIsHeardToItsLastSample)
{
    const std::string raw = Path("rec.raw");
    TRecording rec(SinkMonitor(), raw, Rate * 4 / 5);
    ASSERT_TRUE(rec.Ready());
    // 3.9 s of 500 Hz, then 3.9 s of 800 Hz: the position's whole seconds
    // reach 3 of 3 for the last 0.9 s of each.
    const std::string a = Fixture("decoder/tone39a.mp3"), b = Fixture("decoder/tone39b.mp3");
    TMainWindow& w = Start({{"Low", a}, {"High", b, "y"}});
    ASSERT_TRUE(w.Player()->Initialized());
    DoubleClickRow(0);
    bool second = false;
    WaitFor(
        [&] {
            second = second || w.Player()->InputName() == b;
            return second && !Panel().Playback().PlayingQueue();
        },
        15000);
    QTest::qWait(300);
    rec.Stop();
    ASSERT_TRUE(second) << "the second song never started";
    EXPECT_TRUE(Dialogs.Errors.empty());

    const std::vector<std::int16_t> s = ReadRecording(raw);
    const TToneSpan low = FindTone(s, 500), high = FindTone(s, 800);
    std::printf("heard: 500 Hz song %.3f s (from %.3f s), 800 Hz song %.3f s (from %.3f s)\n", low.Seconds(),
                low.First / double(Rate), high.Seconds(), high.First / double(Rate));
    EXPECT_NEAR(low.Seconds(), 3.9, 0.03);
    EXPECT_NEAR(high.Seconds(), 3.9, 0.03);
    // Joined without a gap, the two tones meet in one window of the finder.
    EXPECT_GE(high.First, low.Last) << "the second song follows the first";
}

TEST_F(PlaybackSoundTest, RandomPlayJoinsItsSongsWithoutAGapAsTheQueueDoes)
{
    const std::string raw = Path("rec.raw");
    TRecording rec(SinkMonitor(), raw, Rate * 4 / 5);
    ASSERT_TRUE(rec.Ready());
    const std::string a = Fixture("decoder/tone39a.mp3"), b = Fixture("decoder/tone39b.mp3");
    TMainWindow& w = Start({{"Low", a}, {"High", b}});
    ASSERT_TRUE(w.Player()->Initialized());
    Click(ctl::PlayRandom);
    ASSERT_TRUE(Panel().Playback().PlayingRandom());
    // Both songs, in either order, then random play ends.
    WaitFor([&] { return Panel().Playback().SongsStarted() == 2 && !Panel().Playback().PlayingRandom(); }, 15000);
    QTest::qWait(300);
    rec.Stop();
    ASSERT_EQ(Panel().Playback().SongsStarted(), 2) << "the second song never started";
    EXPECT_TRUE(Dialogs.Errors.empty());

    const std::vector<std::int16_t> s = ReadRecording(raw);
    TToneSpan first = FindTone(s, 500), second = FindTone(s, 800);
    if (second.First < first.First)
        std::swap(first, second);
    const double gap = double(second.First - first.Last) / Rate;
    std::printf("random play: songs of %.3f s and %.3f s, %.3f s from the end of one to the start of the next\n",
                first.Seconds(), second.Seconds(), gap);
    EXPECT_NEAR(first.Seconds(), 3.9, 0.03);
    EXPECT_NEAR(second.Seconds(), 3.9, 0.03);
    // Joined without a gap, the two tones meet in one window of the finder.
    EXPECT_GE(gap, 0.0);
    EXPECT_LT(gap, 0.01);
}

TEST_F(PlaybackSoundTest, ASongThatCannotPlayIsSkippedWithoutABoxAndTheNextFollowsAtOnce)
{
    // An empty file and random bytes, each named .mp3, between two songs.
    const std::string empty = Path("empty.mp3"), noise = Path("noise.mp3");
    std::ofstream(empty).flush();
    std::mt19937 bytes(31);
    std::string junk(65536, '\0');
    for (char& c : junk)
        c = static_cast<char>(bytes());
    std::ofstream(noise, std::ios::binary) << junk;
    const std::string a = Fixture("decoder/tone39a.mp3"), b = Fixture("decoder/tone39b.mp3");
    for (const std::string& bad : {empty, noise}) {
        SCOPED_TRACE(bad);
        const std::string raw = Path("rec.raw");
        TRecording rec(SinkMonitor(), raw, Rate * 4 / 5);
        ASSERT_TRUE(rec.Ready());
        TMainWindow& w = Start({{"Low", a}, {"Bad", bad, "y"}, {"High", b, "y"}});
        ASSERT_TRUE(w.Player()->Initialized());
        DoubleClickRow(0);
        bool third = false;
        WaitFor(
            [&] {
                third = third || w.Player()->InputName() == b;
                return third && !Panel().Playback().PlayingQueue();
            },
            15000);
        QTest::qWait(300);
        rec.Stop();
        ASSERT_TRUE(third) << "the song after the one that cannot play never started";
        EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
        const std::vector<std::int16_t> s = ReadRecording(raw);
        const TToneSpan low = FindTone(s, 500), high = FindTone(s, 800);
        const double silence = double(high.First - low.Last) / Rate;
        std::printf("%s between the songs: %.3f s from the end of one to the start of the next\n", bad.c_str(),
                    silence);
        // Both songs whole (a hiccup of the null sink on a busy machine
        // breaks the run of crossings for some milliseconds).
        EXPECT_NEAR(low.Seconds(), 3.9, 0.1);
        EXPECT_NEAR(high.Seconds(), 3.9, 0.1);
        // The song's end is seen by the position tick, the next starts at
        // the loop tick after: 500 ms each at most, and the start itself.
        EXPECT_GT(silence, 0.0);
        EXPECT_LT(silence, 1.5);
        w.close();
        Window.reset();
        Dialogs.Errors.clear();
    }
}

// The loudest sample of the recording, either channel.
int Peak(const std::vector<std::int16_t>& s)
{
    int peak = 0;
    for (std::int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    return peak;
}

TEST_F(PlaybackSoundTest, AStoredVolumeOf0PlaysSilenceAndIsStoredAgain)
{
    for (const int volume : {0, 65535}) {
        SCOPED_TRACE(volume);
        const std::string raw = Path("rec" + std::to_string(volume) + ".raw");
        TRecording rec(SinkMonitor(), raw, Rate * 4 / 5);
        ASSERT_TRUE(rec.Ready());
        TMainWindow& w = Start({{"Tone", Fixture("decoder/tone2s.mp3")}}, {"VOLUME=" + std::to_string(volume)});
        ASSERT_TRUE(w.Player()->Initialized());
        DoubleClickRow(0);
        // Past the first position ticks, which show the module's volume.
        QTest::qWait(1500);
        rec.Stop();
        EXPECT_EQ(Panel().VolumeSlider()->value(), volume);
        EXPECT_TRUE(w.close());
        EXPECT_NE(ReadWholeFile(Ini()).find("VOLUME=" + std::to_string(volume) + "\r\n"), std::string::npos);
        Window.reset();
        const int peak = Peak(ReadRecording(raw));
        std::printf("VOLUME=%d: loudest sample %d\n", volume, peak);
        if (volume == 0)
            EXPECT_LT(peak, 50);
        else
            EXPECT_GT(peak, 10000);
    }
}

TEST_F(PlaybackSoundTest, MpgAsTheAlternativePlayerWithAnOptionPlaysTheSong)
{
    if (::access("/usr/bin/mpg123", X_OK) != 0)
        GTEST_SKIP() << "mpg123 is not installed";
    const std::string raw = Path("rec.raw");
    TRecording rec(SinkMonitor(), raw, Rate * 4 / 5);
    ASSERT_TRUE(rec.Ready());
    // A song whose name holds blanks, both quotes and a leading dash.
    const std::string song = Path("-my \"tone\" 's.mp3");
    std::filesystem::copy_file(Fixture("decoder/tone2s.mp3"), song);
    Start({{"Tone", song}}, {"OWNER=False", "DEFAULTPLAYER=False", "APPATH=/usr/bin/mpg123", "APLINE=-q ###"});
    DoubleClickRow(0);
    QTest::qWait(3500);
    rec.Stop();
    EXPECT_TRUE(Dialogs.Errors.empty());
    // 2 s of 440 Hz on the left, 660 Hz on the right.
    const std::vector<std::int16_t> s = ReadRecording(raw);
    const TToneSpan left = FindTone(s, 440);
    std::printf("mpg123: 440 Hz heard for %.3f s\n", left.Seconds());
    EXPECT_NEAR(left.Seconds(), 2.0, 0.1);
}

TEST_F(PlaybackSoundTest, StopWhilePausedStopsTheSongForTheMediaKeysToo)
{
    const std::string raw = Path("rec.raw");
    TRecording rec(SinkMonitor(), raw, Rate * 4 / 5);
    ASSERT_TRUE(rec.Ready());
    TMainWindow& w = Start({{"Low", Fixture("decoder/tone39a.mp3")}});
    TPanelControls& controls = w.PanelControls();
    TMediaKeys& keys = w.MediaKeys();
    DoubleClickRow(0);
    ASSERT_TRUE(WaitFor([&] { return w.Player()->PlayerMode() == esModePlaying; }, 3000));
    QTest::qWait(1000);
    Panel().PauseOrResume();
    QTest::qWait(300);
    EXPECT_EQ(keys.PlaybackStatus(), QStringLiteral("Paused"));
    const auto stopped = std::chrono::steady_clock::now();
    Click(ctl::Stop);
    EXPECT_EQ(w.Player()->PlayerMode(), esModeClosed);
    EXPECT_EQ(keys.PlaybackStatus(), QStringLiteral("Stopped"));
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Panel().PositionSlider()->value(), 0);
    // The media keys' Play/Pause toggle finds nothing to resume.
    controls.PauseResume();
    QTest::qWait(1500);
    rec.Stop();
    EXPECT_EQ(w.Player()->PlayerMode(), esModeClosed);
    EXPECT_EQ(keys.PlaybackStatus(), QStringLiteral("Stopped"));
    // Nothing sounds from 100 ms after the Stop on.
    const std::vector<std::int16_t> s = ReadRecording(raw);
    const TToneSpan heard = FindTone(s, 500);
    ASSERT_GT(heard.Seconds(), 0.5);
    const double afterStop = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    const long stopFrame = static_cast<long>(s.size() / 2) - static_cast<long>(afterStop * Rate);
    const std::vector<std::int16_t> tail(s.begin() + (stopFrame + Rate / 10) * 2, s.end());
    EXPECT_LT(Peak(tail), 50);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
