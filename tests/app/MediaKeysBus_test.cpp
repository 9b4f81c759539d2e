// The real window under a private session bus (the test runs inside
// dbus-run-session), with the real decoder module playing a two-song queue
// into the test sound server: playerctl reads the song's description,
// pauses, resumes, skips to the next song, moves the position and the volume,
// goes back to the song's start, stops while paused (nothing left to resume)
// and stops, and the window's player panel follows each command; Quit with
// unsaved changes answers its caller before the question waits for the user.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/ToneSongs.h"
#include "app/WindowTest.h"
#include "app/pages/PlayerPanel.h"
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/ui/BrowseList.h"
#include "player/PlayerEngine.h"
#include "player/ui/MediaKeys.h"
#include "player/ui/Slider.h"
#include "support/SoundRecording.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarlo;

namespace {

bool Have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

std::string RunProgram(const QString& program, const QStringList& args) { return zarlo::test::RunToEnd(program, args); }

std::string Ctl(const QStringList& args)
{
    return RunProgram(QStringLiteral("playerctl"), QStringList{"-p", "zarlo"} + args);
}

class MediaKeysOnTheBus : public zarlo::test::TWindowTest {
protected:
    std::unique_ptr<zarlo::test::TRecording> Recorder;

    ~MediaKeysOnTheBus() override
    {
        Window.reset();
        Recorder.reset();
    }

    // A 30 s sine song.
    void MakeSong(const std::string& name, int hertz)
    {
        zarlo::test::MakeToneSong(Path(name), hertz, 30);
        ASSERT_TRUE(FileExists(Path(name + ".mp3")));
    }
    // Records the sink's monitor; the short latency also brings the null
    // sink to real-time pace.
    void StartRecording()
    {
        const std::string monitor = zarlo::test::SinkMonitor();
        Recorder = std::make_unique<zarlo::test::TRecording>(monitor, Path("rec.raw"), 44100 * 4 / 5);
        ASSERT_TRUE(Recorder->Ready()) << "parec records nothing from " << monitor;
    }
    // The window over a library of the two songs, the second marked: opening
    // the first row plays both.
    TMainWindow& Start()
    {
        TLibrary t;
        const char* rows[][4] = {{"Tone", "Ann", "a.mp3", "n"}, {"Beep", "Bob", "b.mp3", "y"}};
        for (const auto& row : rows) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, row[0]);
            t.SetText(r, lcAuthor, row[1]);
            t.SetText(r, lcPath, Path(row[2]));
            t.SetText(r, lcMark, row[3]);
        }
        SaveLibrary(t, Path("songs.zlb"));
        std::ofstream(Path("zarlo.ini"), std::ios::binary)
            << "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" << Path("songs.zlb") << "\r\nOWNER=True\r\n";
        std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
        Create();
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }
    bool StatusBecomes(const char* status)
    {
        return QTest::qWaitFor([&] { return Ctl({"status"}) == status; }, 5000);
    }
    int PositionMs() const { return Window->Player()->Position(); }
};

TEST_F(MediaKeysOnTheBus, QuitWithUnsavedChangesAnswersTheCallerWhileTheQuestionWaitsForTheUser)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run inside dbus-run-session";
    if (!Have("gdbus"))
        GTEST_SKIP() << "gdbus is not installed";
    TMainWindow& w = Start();
    ClickButton(ctl::ClearSelection);
    ASSERT_TRUE(w.isWindowModified());
    ASSERT_FALSE(w.MediaKeys().ServiceName().isEmpty());
    QProcess call;
    QElapsedTimer clock;
    qint64 answeredAfterMs = -1;
    QObject::connect(&call, &QProcess::finished, [&] { answeredAfterMs = clock.elapsed(); });
    // The user takes 3 s to answer, and keeps the window.
    bool answeredWhileAsked = false;
    Dialogs.SaveAnswers = {TSaveAnswer::Cancel};
    Dialogs.WhileAsked = [&] { answeredWhileAsked = QTest::qWaitFor([&] { return answeredAfterMs >= 0; }, 3000); };
    clock.start();
    call.start(QStringLiteral("gdbus"), QStringList{"call", "--session", "-d", w.MediaKeys().ServiceName(), "-o",
                                                    "/org/mpris/MediaPlayer2", "-m", "org.mpris.MediaPlayer2.Quit"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Questions.empty(); }, 5000)) << "Quit asks the question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredAfterMs >= 0; }, 30000));
    std::printf("Quit with unsaved changes: the bus call answered after %lld ms\n", (long long)answeredAfterMs);
    EXPECT_TRUE(answeredWhileAsked) << "the caller waited for the user";
    EXPECT_LT(answeredAfterMs, 1000);
    EXPECT_EQ(call.exitCode(), 0) << call.readAllStandardError().toStdString();
    EXPECT_TRUE(w.isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
}

TEST_F(MediaKeysOnTheBus, PlayerctlPausesResumesSkipsAndReadsTheSongWhileTheWindowFollows)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run inside dbus-run-session";
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound test";
    for (const char* tool : {"playerctl", "sox", "lame", "parec"})
        if (!Have(tool))
            GTEST_SKIP() << tool << " is not installed";
    MakeSong("a", 440);
    MakeSong("b", 1000);
    StartRecording();
    TMainWindow& w = Start();
    ASSERT_TRUE(w.Player()->Initialized());
    TPlayerPanel& panel = Panel();
    EXPECT_EQ(Ctl({"status"}), "Stopped");
    // What the library knows of the second song goes to the bus with it.
    TSong facts;
    facts.Album = "Signals";
    facts.AlbumArtist = "Lab";
    facts.Track = 2;
    w.Library().UpdateFacts(1, facts);
    // What a follower on the bus hears: each change of status as it comes.
    QProcess follower;
    follower.start(QStringLiteral("playerctl"), {"-p", "zarlo", "--follow", "status"});
    ASSERT_TRUE(follower.waitForStarted(5000));
    QTest::qWait(500);

    DoubleClickRow(0);
    ASSERT_TRUE(StatusBecomes("Playing"));
    EXPECT_EQ(Ctl({"metadata", "--format",
                   "{{mpris:trackid}}|{{xesam:title}}|{{xesam:artist}}|{{xesam:url}}|{{playerName}}"}),
              "'/org/zarlo/track/1'|Tone|Ann|file://" + Path("a.mp3") + "|zarlo");
    const double length = std::stod(Ctl({"metadata", "mpris:length"}));
    EXPECT_NEAR(length, 30e6, 0.1e6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PositionMs() > 1500; }, 5000)) << "the first song does not move on";

    // Pause: the module holds its place, the panel's line stays on the song.
    EXPECT_EQ(Ctl({"pause"}), "");
    EXPECT_EQ(Ctl({"status"}), "Paused");
    EXPECT_TRUE(w.Player()->Paused());
    EXPECT_EQ(w.Player()->PlayerMode(), esModePaused);
    QTest::qWait(300); // blocks already on their way
    const int held = PositionMs();
    QTest::qWait(1000);
    EXPECT_NEAR(PositionMs(), held, 100);
    EXPECT_TRUE(panel.NowPlaying()->text().startsWith(QStringLiteral("Now playing \"Tone\"")))
        << panel.NowPlaying()->text().toStdString();
    EXPECT_TRUE(panel.isVisible());

    // Play resumes where it stood.
    Ctl({"play"});
    EXPECT_EQ(Ctl({"status"}), "Playing");
    EXPECT_FALSE(w.Player()->Paused());
    ASSERT_TRUE(QTest::qWaitFor([&] { return PositionMs() > held + 500; }, 3000));

    // Next: the queue's second song, described anew, shown in the panel.
    Ctl({"next"});
    EXPECT_EQ(w.Player()->InputName(), Path("b.mp3"));
    EXPECT_EQ(Ctl({"status"}), "Playing");
    EXPECT_EQ(Ctl({"metadata", "--format", "{{mpris:trackid}}|{{xesam:title}}|{{xesam:artist}}"}),
              "'/org/zarlo/track/2'|Beep|Bob");
    EXPECT_EQ(Ctl({"metadata", "--format", "{{xesam:album}}|{{xesam:albumArtist}}|{{xesam:trackNumber}}"}),
              "Signals|Lab|2");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return panel.NowPlaying()->text().startsWith(QStringLiteral("Now playing \"Beep\"")); }, 2000))
        << panel.NowPlaying()->text().toStdString();

    // The position slider and the volume slider.
    Ctl({"position", "20"});
    EXPECT_NEAR(PositionMs(), 20000, 600);
    EXPECT_EQ(panel.PositionSlider()->value(), 20);
    EXPECT_NEAR(std::stod(Ctl({"position"})), 20.0, 0.6);
    Ctl({"volume", "0.25"});
    EXPECT_EQ(panel.VolumeSlider()->value(), 16384);
    EXPECT_EQ(w.Player()->VolumeLeft(), 16384);
    EXPECT_EQ(Ctl({"volume"}).substr(0, 4), "0.25");
    QTest::qWait(1000); // a second of the quieter song for the recording

    // Raise brings the minimized window back.
    w.showMinimized();
    RunProgram(QStringLiteral("gdbus"), {"call", "--session", "-d", "org.mpris.MediaPlayer2.zarlo", "-o",
                                         "/org/mpris/MediaPlayer2", "-m", "org.mpris.MediaPlayer2.Raise"});
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());

    // Previous 20 s into the second song: the song from its start.
    Ctl({"previous"});
    EXPECT_LT(PositionMs(), 1000);
    EXPECT_EQ(w.Player()->InputName(), Path("b.mp3"));
    EXPECT_EQ(panel.PositionSlider()->value(), 0);

    // Stop while paused ends the song too: nothing is left to resume.
    Ctl({"pause"});
    EXPECT_EQ(Ctl({"status"}), "Paused");
    EXPECT_TRUE(panel.NowPlaying()->text().endsWith(QStringLiteral(" (paused)")))
        << panel.NowPlaying()->text().toStdString();
    Ctl({"stop"});
    EXPECT_EQ(Ctl({"status"}), "Stopped");
    EXPECT_EQ(w.Player()->PlayerMode(), esModeClosed);
    Ctl({"play-pause"}); // plays the list's current row anew, not the paused song
    EXPECT_EQ(Ctl({"status"}), "Playing");
    EXPECT_NE(Ctl({"metadata", "mpris:trackid"}), "'/org/zarlo/track/2'");
    QTest::qWait(300);

    // Stop ends queue play and folds the panel away.
    Ctl({"stop"});
    EXPECT_EQ(Ctl({"status"}), "Stopped");
    EXPECT_FALSE(panel.Playback().PlayingQueue());
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(Dialogs.Errors.empty());
    QTest::qWait(500);
    follower.terminate();
    follower.waitForFinished(5000);
    EXPECT_EQ(QString::fromUtf8(follower.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"Stopped", "Playing", "Paused", "Playing", "Paused", "Stopped", "Playing", "Stopped"}));

    // The sound server got the first song's tone, then the second's.
    Recorder->Stop();
    // Each 100 ms of the recording: silence, the first tone, the second.
    const std::string heard = zarlo::test::HeardTones(Path("rec.raw"), {{440, 'A'}, {1000, 'B'}});
    // The first song, the second, then the first again from Play after the
    // Stop while paused.
    const size_t firstA = heard.find('A'), firstB = heard.find('B');
    ASSERT_NE(firstA, std::string::npos) << heard;
    ASSERT_NE(firstB, std::string::npos) << heard;
    const size_t lastA = heard.rfind('A', firstB), lastB = heard.rfind('B');
    EXPECT_LT(lastA, firstB) << heard;
    EXPECT_LT(lastB, heard.rfind('A')) << heard;
    EXPECT_GE(std::count(heard.begin(), heard.end(), 'A'), 2) << heard;
    EXPECT_GE(std::count(heard.begin(), heard.end(), 'B'), 2) << heard;
    // The pause is a stretch of silence inside the first song, far longer
    // than the short drop-outs a busy machine gives the null sink.
    const std::string first = heard.substr(firstA, lastA - firstA);
    EXPECT_NE(first.find("........"), std::string::npos) << heard;
    std::printf("what the sink got, 100 ms a letter (A first song, B second, . silence): %s\n", heard.c_str());
}

} // namespace
