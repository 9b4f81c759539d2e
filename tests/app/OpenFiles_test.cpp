// Files handed to the program: the real program started a second time,
// under the private session bus this test runs in (dbus-run-session), gives
// its files to the window of the first start, here in the test, and ends;
// a PLS playlist's songs play in its order into the test sound server; and
// --help and --version answer without a window.
#include "app/SingleInstance.h"
#include "app/ToneSongs.h"
#include "app/WindowTest.h"
#include "common/FileReader.h"
#include "library/LibraryFile.h"
#include "player/PlayerEngine.h"
#include "support/SoundRecording.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

const QString Program = QStringLiteral(ZARLO_BIN_DIR "/zarlo");

struct TRun {
    int ExitCode = -1;
    std::string Out, Err;
};

// The program run to its end in folder with the given arguments; the window
// of the test goes on answering the bus meanwhile.
TRun RunProgram(const std::string& folder, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder));
    p.setProcessEnvironment(env);
    p.start(Program, args);
    EXPECT_TRUE(p.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000))
        << args.join(' ').toStdString();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

class OpenFilesTest : public TWindowTest {
protected:
    TSingleInstance Instance;
    std::unique_ptr<TRecording> Recorder;

    ~OpenFilesTest() override
    {
        Window.reset();
        Recorder.reset();
    }
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no session bus: run inside dbus-run-session";
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound test";
        for (const char* tool : {"sox", "lame", "parec"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
    }
    // The first start: the window with the real decoder module, holding the
    // program's bus name.
    TMainWindow& StartFirst()
    {
        std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
        Create();
        Show();
        EXPECT_EQ(Instance.Claim({}), TSingleInstance::TRole::First);
        QObject::connect(&Instance, &TSingleInstance::FilesGiven, Window.get(), [this](const QStringList& files) {
            std::vector<std::string> paths;
            for (const QString& f : files)
                paths.push_back(f.toStdString());
            Window->OpenGivenFiles(paths);
        });
        return *Window;
    }
    // A later start from the test's folder; no display needed.
    TRun SecondStart(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return RunProgram(Folder(), args, env);
    }
};

} // namespace

TEST_F(OpenFilesTest, ASecondStartHandsItsFilesToTheFirstWindowAndEnds)
{
    MakeToneSong(Path("a"), 440, 3);
    MakeToneSong(Path("b"), 1000, 3);
    TMainWindow& w = StartFirst();

    // Relative names are the second start's own: they arrive whole.
    const TRun second = SecondStart({"a.mp3", "./b.mp3"});
    EXPECT_EQ(second.ExitCode, 0) << second.Err;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Library().Count() == 2 && !LibraryIsEmpty(w.Library()); }, 5000));
    EXPECT_EQ(w.Library().Text(lcPath, 0), Path("a.mp3"));
    EXPECT_EQ(w.Library().Text(lcPath, 1), Path("b.mp3"));
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "a");
    // The first song given plays, alone in the queue.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Player()->InputName() == Path("a.mp3"); }, 5000));
    EXPECT_EQ(w.Queue().RowCount(), 1);
    EXPECT_EQ(w.Queue().Cell(lcPath, 0), Path("a.mp3"));

    // A library given is loaded (the unsaved songs are dropped: the fake
    // dialogs answer Discard); a start without files only raises the window.
    TLibrary t;
    const int r = AppendEntry(t);
    t.SetText(r, lcTitle, "Stored song");
    t.SetText(r, lcPath, Path("b.mp3"));
    SaveLibrary(t, Path("stored.zlb"));
    w.showMinimized();
    EXPECT_EQ(SecondStart({QString::fromStdString(Path("stored.zlb"))}).ExitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.LibraryFileName() == Path("stored.zlb"); }, 5000));
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "Stored song");
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(SecondStart({}).ExitCode, 0);

    // A name of no file is said; the window goes on.
    EXPECT_EQ(SecondStart({"gone.mp3"}).ExitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Errors.empty(); }, 5000));
    EXPECT_NE(Dialogs.Errors.back().find(Path("gone.mp3")), std::string::npos) << Dialogs.Errors.back();
    EXPECT_EQ(w.LibraryFileName(), Path("stored.zlb"));
}

TEST_F(OpenFilesTest, APlaylistGivenPlaysItsSongsInItsOrderAsTheQueue)
{
    MakeToneSong(Path("low"), 440, 2);
    MakeToneSong(Path("high"), 1000, 2);
    // The playlist names the high tone first, once relative to itself and
    // once as an address; the library gets neither.
    std::filesystem::create_directory(Path("lists"));
    WriteBytes(Path("lists/two.pls"),
               "[playlist]\r\nFile2=file://" + Path("low.mp3") + "\r\nFile1=../high.mp3\r\nNumberOfEntries=2\r\n");
    Recorder = std::make_unique<TRecording>(SinkMonitor(), Path("rec.raw"), 44100 * 4 / 5);
    ASSERT_TRUE(Recorder->Ready());
    TMainWindow& w = StartFirst();
    EXPECT_EQ(SecondStart({"lists/two.pls"}).ExitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Playback().PlayingQueue(); }, 5000));
    ASSERT_EQ(w.Queue().RowCount(), 2);
    EXPECT_EQ(w.Queue().Cell(lcPath, 0), Path("lists/../high.mp3"));
    EXPECT_EQ(w.Queue().Cell(lcPath, 1), Path("low.mp3"));
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    // Both songs play through, then queue play ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Panel().Playback().PlayingQueue(); }, 15000));
    QTest::qWait(500);
    Recorder->Stop();
    const std::string heard = HeardTones(Path("rec.raw"), {{440, 'L'}, {1000, 'H'}});
    const size_t firstH = heard.find('H'), lastH = heard.rfind('H'), firstL = heard.find('L');
    ASSERT_NE(firstH, std::string::npos) << heard;
    ASSERT_NE(firstL, std::string::npos) << heard;
    EXPECT_LT(lastH, firstL) << heard;
    EXPECT_GE(std::count(heard.begin(), heard.end(), 'H'), 15) << heard;
    EXPECT_GE(std::count(heard.begin(), heard.end(), 'L'), 15) << heard;
    EXPECT_TRUE(Dialogs.Errors.empty());
    std::printf("what the sink got, 100 ms a letter (H first song, L second, . silence): %s\n", heard.c_str());
}

// No window and no display: the answers come before Qt starts.
TEST(CommandLine, HelpAndVersionAnswerOnTheTerminalAndAnUnknownOptionIsRefused)
{
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        bare.remove(QString::fromLatin1(name));
    const TRun help = RunProgram(".", {"--help"}, bare);
    EXPECT_EQ(help.ExitCode, 0) << help.Err;
    EXPECT_EQ(help.Out.rfind("Usage: zarlo [FILE...]\n", 0), 0u) << help.Out;
    EXPECT_NE(help.Out.find("--version"), std::string::npos);
    const TRun version = RunProgram(".", {"song.mp3", "--version"}, bare);
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_EQ(version.Out, "Zarlo " ZARLO_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    QProcessEnvironment offscreen = bare;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const TRun unknown = RunProgram(".", {"--shuffle"}, offscreen);
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_NE(unknown.Err.find("zarlo: unknown option --shuffle"), std::string::npos) << unknown.Err;
}
