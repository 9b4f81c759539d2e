// Files handed to the program: the real program started a second time,
// under the private session bus this test runs in (dbus-run-session), gives
// its files to the window of the first start, here in the test, and ends
// (a folder imported, a song of the library played from its entry);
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
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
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

// The program run to its end in folder with arguments given as bytes (a
// file name need not be UTF-8, and QProcess passes text), no display; the
// window of the test goes on answering the bus meanwhile. Its exit code, or
// -1.
int RunProgramWithBytes(const std::string& folder, const std::vector<std::string>& args)
{
    const std::string program = Program.toStdString();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (!QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20000)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        QObject::connect(&Instance, &TSingleInstance::FilesGiven, Window.get(), [this](const QByteArrayList& files) {
            std::vector<std::string> paths;
            for (const QByteArray& f : files)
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
    EXPECT_EQ(w.Queue().Count(), 1);
    EXPECT_EQ(w.Queue().Text(lcPath, 0), Path("a.mp3"));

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

    // A song of the library given again plays from its entry; a folder is
    // imported as Add folder imports it.
    Dialogs.Errors.clear();
    EXPECT_EQ(SecondStart({"b.mp3"}).ExitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Player()->InputName() == Path("b.mp3"); }, 5000));
    EXPECT_EQ(w.Library().Count(), 1);
    std::filesystem::create_directory(Path("more"));
    std::filesystem::copy_file(Path("a.mp3"), Path("more/c.mp3"));
    EXPECT_EQ(SecondStart({"more"}).ExitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Library().Count() == 2; }, 5000));
    EXPECT_EQ(w.Library().Text(lcPath, 1), Path("more/c.mp3"));
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();

    // A name of no file is said; the window goes on.
    EXPECT_EQ(SecondStart({"gone.mp3"}).ExitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Errors.empty(); }, 5000));
    EXPECT_NE(Dialogs.Errors.back().find(Path("gone.mp3")), std::string::npos) << Dialogs.Errors.back();
    EXPECT_EQ(w.LibraryFileName(), Path("stored.zlb"));
}

TEST_F(OpenFilesTest, NamesThatAreNoUtf8ArriveAsTheirBytesFromTheCommandLineTheBusAndAPlaylist)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        GTEST_SKIP() << "gdbus is not installed";
    // "latéin" in Latin-1: the é is the byte E9, no UTF-8.
    const std::string latin = "lat\xE9in.mp3";
    MakeToneSong(Path("tone"), 440, 2);
    std::filesystem::rename(Path("tone.mp3"), Path(latin));
    // The test's folder goes by names as text, which cannot name this file.
    struct TRemoved {
        std::string Name;
        ~TRemoved() { std::filesystem::remove(Name); }
    } removed{Path(latin)};
    MakeToneSong(Path("text"), 1000, 2);
    TMainWindow& w = StartFirst();

    // The second start's command line, handed over the bus as bytes.
    EXPECT_EQ(RunProgramWithBytes(Folder(), {latin}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LibraryIsEmpty(w.Library()); }, 5000));
    EXPECT_EQ(w.Library().Text(lcPath, 0), Path(latin));
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "lat\xE9in");

    // A playlist's file address of it, "%E9" for the byte.
    WriteBytes(Path("latin.pls"), "[playlist]\r\nFile1=file://" + Path("lat%E9in.mp3") + "\r\n");
    EXPECT_EQ(RunProgramWithBytes(Folder(), {"latin.pls"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Playback().PlayingQueue(); }, 5000));
    EXPECT_EQ(w.Queue().Text(lcPath, 0), Path(latin));

    // A peer that names its files as text still reaches the window.
    int code = -1;
    RunToEnd(QStringLiteral("gdbus"),
             {"call", "--session", "--dest", "org.zarlo.Zarlo", "--object-path", "/org/zarlo/Zarlo", "--method",
              "org.zarlo.Zarlo.Files.Open", QStringLiteral("['%1']").arg(QString::fromStdString(Path("text.mp3")))},
             &code);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Library().Count() == 2; }, 5000));
    EXPECT_EQ(w.Library().Text(lcPath, 1), Path("text.mp3"));
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}

TEST_F(OpenFilesTest, APlaylistGivenPlaysItsSongsInItsOrderAsTheQueue)
{
    MakeToneSong(Path("low"), 440, 2);
    MakeToneSong(Path("high"), 1000, 2);
    // The playlist names the high tone first, once relative to itself and
    // once as an address; both join the library, in the list's order.
    std::filesystem::create_directory(Path("lists"));
    WriteBytes(Path("lists/two.pls"),
               "[playlist]\r\nFile2=file://" + Path("low.mp3") + "\r\nFile1=../high.mp3\r\nNumberOfEntries=2\r\n");
    Recorder = std::make_unique<TRecording>(SinkMonitor(), Path("rec.raw"), 44100 * 4 / 5);
    ASSERT_TRUE(Recorder->Ready());
    TMainWindow& w = StartFirst();
    EXPECT_EQ(SecondStart({"lists/two.pls"}).ExitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Playback().PlayingQueue(); }, 5000));
    ASSERT_EQ(w.Queue().Count(), 2);
    EXPECT_EQ(w.Queue().Text(lcPath, 0), Path("high.mp3"));
    EXPECT_EQ(w.Queue().Text(lcPath, 1), Path("low.mp3"));
    ASSERT_EQ(w.Library().Count(), 2);
    EXPECT_EQ(w.Queue().Id(0), w.Library().IdAt(0));
    EXPECT_EQ(w.Queue().Id(1), w.Library().IdAt(1));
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
