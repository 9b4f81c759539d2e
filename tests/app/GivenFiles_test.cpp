// Files handed to the window: sorted by kind, and opened only once the
// window is free (no box waiting for an answer); a folder imported as Add
// folder imports it, and a song already in the library played from its
// entry; many names, a Cancel while they are read, and a large dropped
// file of no song.
#include "app/GivenFiles.h"
#include "app/WindowTest.h"
#include "app/pages/BrowsePage.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "media/FrameSearch.h"
#include "platform/WorkProgress.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace zarlo;
using namespace zarlo::test;

namespace {

class GivenFilesTest : public TWindowTest {
protected:
    // The window shown, its start-up messages (no player module here) out
    // of the way.
    TMainWindow& Start()
    {
        Create();
        Show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return Window->PendingMessages().empty(); }, 2000));
        Dialogs.Errors.clear();
        return *Window;
    }
};

const std::string Song = std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3";

} // namespace

TEST_F(GivenFilesTest, FilesAreSortedByNameAndByTheDatabaseHeader)
{
    std::filesystem::create_directory(Path("folder.mp3"));
    WriteBytes(Path("LIB.ZLB"), "records");
    WriteBytes(Path("db.zdb"), "not even a database");
    WriteBytes(Path("renamed-db"), std::string(SqliteFileHeader) + std::string(100, '\0'));
    WriteBytes(Path("short-sqlite"), "SQLite format");
    WriteBytes(Path("list.PLS"), "[playlist]\r\n");
    WriteBytes(Path("song.mp3"), "ID3");
    const TGivenFiles given =
        SortGivenFiles({Path("song.mp3"), Path("LIB.ZLB"), Path("gone.mp3"), Path("db.zdb"), Path("renamed-db"),
                        Path("short-sqlite"), Path("list.PLS"), Path("folder.mp3")});
    EXPECT_EQ(given.Songs, (std::vector<std::string>{Path("song.mp3"), Path("short-sqlite")}));
    EXPECT_EQ(given.Libraries, (std::vector<std::string>{Path("LIB.ZLB"), Path("db.zdb"), Path("renamed-db")}));
    EXPECT_EQ(given.Playlists, (std::vector<std::string>{Path("list.PLS")}));
    EXPECT_EQ(given.Folders, std::vector<std::string>{Path("folder.mp3")});
    EXPECT_EQ(given.Missing, std::vector<std::string>{Path("gone.mp3")});
}

TEST_F(GivenFilesTest, FilesGivenWhileABoxWaitsAreOpenedOnceItIsAnswered)
{
    TMainWindow& w = Create();
    Show();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zarlo"), QStringLiteral("A question"), QMessageBox::Ok,
                    &w);
    box.open();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
    w.OpenGivenFiles({Song});
    QTest::qWait(600);
    EXPECT_TRUE(LibraryIsEmpty(w.Library())) << "the library changed under an open box";
    box.accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LibraryIsEmpty(w.Library()); }, 3000));
    EXPECT_EQ(w.Library().Text(lcPath, 0), Song);
    EXPECT_EQ(w.Queue().Text(lcPath, 0), Song);
}

TEST(GivenFilePath, CommandLineWordsBecomeAbsolutePathsOfTheirBytes)
{
    struct Case {
        const char* word;
        const char* path;
    } cases[] = {
        {"a.mp3", "/home/me/a.mp3"},
        {"./b.mp3", "/home/me/b.mp3"},
        {"../x//y/./c.mp3", "/home/x/y/c.mp3"},
        {"/m/d.mp3", "/m/d.mp3"},
        {"lat\xE9in.mp3", "/home/me/lat\xE9in.mp3"},
        {"file:///m/lat%E9in%20b.mp3", "/m/lat\xE9in b.mp3"},
        {"FILE://localhost/m/e.mp3", "/m/e.mp3"},
        {"file:/m/f.mp3", "/m/f.mp3"},
        {"/../g.mp3", "/g.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GivenFilePath(c.word, "/home/me/"), c.path) << c.word;
}

namespace {

// The messages but those of the desktop's player, which the test machine
// lacks (songs go there without the module).
std::vector<std::string> ReadingErrors(const std::vector<std::string>& errors)
{
    std::vector<std::string> kept;
    for (const std::string& e : errors)
        if (e.find("the desktop's player") == std::string::npos)
            kept.push_back(e);
    return kept;
}

// Clicks Cancel in the progress window of that caption once it shows.
class TCancelWhenShown {
public:
    explicit TCancelWhenShown(const QString& caption)
    {
        FLook.setInterval(0);
        QObject::connect(&FLook, &QTimer::timeout, [this, caption] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("WorkProgress") && w->isVisible() && w->windowTitle() == caption)
                    if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("WorkProgressCancel"))) {
                        cancel->click();
                        Clicked = true;
                        FLook.stop();
                    }
        });
        FLook.start();
    }
    bool Clicked = false;

private:
    QTimer FLook;
};

// The progress window at once, for the length of a test.
class TProgressAtOnce {
public:
    TProgressAtOnce() { TWorkProgress::ShowAfterMs = 0; }
    ~TProgressAtOnce() { TWorkProgress::ShowAfterMs = FSaved; }

private:
    int FSaved = TWorkProgress::ShowAfterMs;
};

} // namespace

TEST_F(GivenFilesTest, ManyNamesGiveShortMessagesAndTheWindowAnswersWhileTheyAreLookedAt)
{
    TMainWindow& w = Start();
    std::vector<std::string> given;
    for (int i = 1; i <= 25; ++i)
        given.push_back(Path("gone-" + std::to_string(i) + ".mp3"));
    std::string list = "[playlist]\r\n";
    const int songs = 300000;
    for (int i = 1; i <= songs; ++i)
        list += "File" + std::to_string(i) + "=" + Path("nowhere/" + std::to_string(i) + ".mp3") + "\r\n";
    WriteBytes(Path("many.pls"), list);
    given.push_back(Path("many.pls"));

    // A timer of the window's thread, counted while the files are opened.
    bool opening = false;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { ticks += opening; });
    tick.start();
    opening = true;
    w.OpenGivenFiles(given);
    opening = false;
    EXPECT_GT(ticks, 0) << "the window's events waited until all files were looked at";

    std::string missing = "These files were not found:";
    for (int i = 1; i <= 10; ++i)
        missing += "\n" + given[i - 1];
    std::string gone = "These songs of the playlist were not found:";
    for (int i = 1; i <= 10; ++i)
        gone += "\n" + Path("nowhere/" + std::to_string(i) + ".mp3");
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    for (const std::string& e : Dialogs.Errors)
        ASSERT_LT(e.size(), 2000u) << "a message naming every file";
    EXPECT_EQ(Dialogs.Errors[0], missing + "\nand 15 more.");
    EXPECT_EQ(Dialogs.Errors[1], gone + "\nand " + std::to_string(songs - 10) + " more.");
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
}

TEST_F(GivenFilesTest, CancelWhileAPlaylistsSongsAreAddedPlaysTheSongsAddedUntilThen)
{
    TMainWindow& w = Start();
    std::filesystem::create_directory(Path("songs"));
    const int songs = 1000;
    std::string list = "[playlist]\r\n";
    for (int i = 1; i <= songs; ++i) {
        const std::string name = Path("songs/" + std::to_string(i) + ".mp3");
        std::filesystem::create_hard_link(Song, name);
        list += "File" + std::to_string(i) + "=" + name + "\r\n";
    }
    WriteBytes(Path("songs.pls"), list);
    const TProgressAtOnce atOnce;
    TCancelWhenShown cancel(QStringLiteral("Adding files"));
    w.OpenGivenFiles({Path("songs.pls")});
    EXPECT_TRUE(cancel.Clicked) << "no progress window with a Cancel button";
    EXPECT_GT(w.Queue().Count(), 0);
    EXPECT_LT(w.Queue().Count(), songs);
    EXPECT_EQ(w.Queue().Text(lcPath, 0), Path("songs/1.mp3"));
    EXPECT_EQ(w.Queue().Text(lcPath, w.Queue().Count() - 1),
              Path("songs/" + std::to_string(w.Queue().Count()) + ".mp3"));
    // The songs added until then are in the library, and are the queue.
    EXPECT_EQ(w.Library().Count(), w.Queue().Count());
    EXPECT_EQ(w.Queue().Id(0), w.Library().IdAt(0));
    EXPECT_EQ(ReadingErrors(Dialogs.Errors), std::vector<std::string>{});
}

namespace {

// The library's paths in row order.
std::vector<std::string> LibraryPaths(const TMainWindow& w)
{
    std::vector<std::string> paths;
    if (!LibraryIsEmpty(w.Library()))
        for (int r = 0; r < w.Library().Count(); ++r)
            paths.push_back(w.Library().Text(lcPath, r));
    return paths;
}

// A folder walk that finds nothing until it is told to stop (for 10 s at
// most), noting the thread it ran on.
std::thread::id WalkThread;
TFolderScan WalkUntilStopped(const std::string&, const TSongFileTypes&, const TScanProgress& progress)
{
    WalkThread = std::this_thread::get_id();
    for (int i = 0; i < 10000 && progress(0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {{}, {}, true};
}

} // namespace

TEST_F(GivenFilesTest, AGivenFolderIsImportedAsAddFolderDoesAndAGivenSongAlreadyInTheLibraryPlaysFromItsEntry)
{
    TMainWindow& w = Start();
    std::filesystem::create_directories(Path("music/b"));
    const std::vector<std::string> songs{Path("music/top.mp3"), Path("music/b/1.mp3"), Path("music/b/2.mp3")};
    for (const std::string& song : {Path("alone.mp3"), songs[0], songs[1], songs[2]})
        std::filesystem::create_hard_link(Song, song);
    // Each time the song given plays from its one library entry. (Without
    // the module here it goes to the desktop's player, which the test
    // machine lacks.)
    const auto opened = [&](const std::vector<std::string>& given, const std::vector<std::string>& library) {
        SCOPED_TRACE(given.back());
        w.OpenGivenFiles(given);
        EXPECT_EQ(LibraryPaths(w), library);
        EXPECT_EQ(w.Queue().Count(), 1);
        EXPECT_EQ(w.Queue().Text(lcPath, 0), given.front());
        for (const std::string& e : Dialogs.Errors)
            EXPECT_EQ(e.find("not found"), std::string::npos) << e;
        Dialogs.Errors.clear();
    };
    opened({Path("alone.mp3")}, {Path("alone.mp3")});
    opened({Path("alone.mp3")}, {Path("alone.mp3")});

    // A folder is walked on a thread of its own under the progress window:
    // Cancel adds nothing.
    {
        const TProgressAtOnce atOnce;
        TBrowsePage::WalkFolder = WalkUntilStopped;
        TCancelWhenShown cancel(QStringLiteral("Looking for files"));
        w.OpenGivenFiles({Path("music")});
        TBrowsePage::WalkFolder = ScanSongFolder;
        EXPECT_TRUE(cancel.Clicked) << "no progress window with a Cancel button";
        EXPECT_NE(WalkThread, std::this_thread::get_id()) << "the window's thread walked the folder";
        EXPECT_EQ(LibraryPaths(w), std::vector<std::string>{Path("alone.mp3")});
    }
    // Its MP3 files in the walk's order, nothing said missing.
    std::vector<std::string> all{Path("alone.mp3")};
    all.insert(all.end(), songs.begin(), songs.end());
    w.OpenGivenFiles({Path("music") + "/"});
    EXPECT_EQ(LibraryPaths(w), all);
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
    EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages.front();
    // The folder again with one of its songs: nothing added, the folder's
    // message says so, the song plays.
    opened({songs[2], Path("music")}, all);
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{"The 3 music files found are in the library already."});
}

TEST_F(GivenFilesTest, ADroppedLargeFileWithoutFramesIsReadOnTheReadingThreadsAndOnlyToTheSearchsBound)
{
    TMainWindow& w = Start();
    // 20 GiB of zeros that take no room on the disk.
    const std::string big = Path("big.mp3");
    WriteBytes(big, "");
    std::filesystem::resize_file(big, std::uintmax_t(20) << 30);
    const int64_t window = BytesReadByThisThread(), all = BytesReadByThisProcess();
    ASSERT_GE(window, 0) << "the system keeps no count of a thread's reads";
    ASSERT_TRUE(DropUrlsAt(w.List()->mapTo(&w, QPoint(20, 5)), {QUrl::fromLocalFile(QString::fromStdString(big))}));
    EXPECT_LT(BytesReadByThisThread() - window, int64_t(1) << 20) << "the window's thread read the file";
    EXPECT_LT(BytesReadByThisProcess() - all, MaxFrameSearchBytes + (int64_t(2) << 20));
    ASSERT_FALSE(LibraryIsEmpty(w.Library()));
    EXPECT_EQ(w.Library().Text(lcPath, 0), big);
    EXPECT_EQ(w.Library().Text(lcInfo, 0), "");
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0], "1 file has no MPEG audio stream and was added without its play time:\n" + big);
}

TEST_F(GivenFilesTest, FilesOfAKindThatCannotPlayAreNotAddedAndTheMessageNamesThemWithTheReason)
{
    TMainWindow& w = Start();
    const std::string song = Path("song.mp3"), fake = Path("fake.flac");
    std::filesystem::copy_file(Song, song);
    WriteBytes(fake, "not a song at all");
    const std::string said = "1 file is of a kind Zarlo cannot play and was not added:\n";
    // Given as songs, as Add file(s) and a drop of files add them.
    w.OpenGivenFiles({song, fake});
    EXPECT_EQ(LibraryPaths(w), std::vector<std::string>{song});
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{said + fake + ": not a kind of sound file Zarlo plays"});
    // With a folder, as Add folder and a drop of folders import (the end
    // message of a folder import).
    Dialogs.Messages.clear();
    std::filesystem::create_directory(Path("more"));
    std::filesystem::copy_file(Song, Path("more/b.mp3"));
    const std::string other = Path("other.wv");
    std::filesystem::copy_file(fake, other);
    w.OpenGivenFiles({Path("more"), other});
    EXPECT_EQ(LibraryPaths(w), (std::vector<std::string>{song, Path("more/b.mp3")}));
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{said + other + ": not a kind of sound file Zarlo plays"});
}

TEST_F(GivenFilesTest, APlaylistsSongsAreLibrarySongsTheNewOnesAddedAsOneStep)
{
    TMainWindow& w = Start();
    for (const char* name : {"a.mp3", "b b.mp3", "d&d.mp3"})
        std::filesystem::create_hard_link(Song, Path(name));
    w.OpenGivenFiles({Path("a.mp3")});
    ASSERT_EQ(LibraryPaths(w), std::vector<std::string>{Path("a.mp3")});
    const TSongId a = w.Library().IdAt(0);
    const size_t steps = w.History().DoneCount();
    Dialogs.Errors.clear();
    // B is new, A is in the library, C is no file, B again, D is new.
    std::filesystem::create_directory(Path("lists"));
    WriteBytes(Path("lists/l.m3u8"), "#EXTM3U\n#EXTINF:1,x - B\n../b b.mp3\n" + Path("a.mp3") +
                                         "\n../c.mp3\nfile://" + Path("b%20b.mp3") + "\n../d&d.mp3\n");
    w.OpenGivenFiles({Path("lists/l.m3u8")});
    EXPECT_EQ(LibraryPaths(w), (std::vector<std::string>{Path("a.mp3"), Path("b b.mp3"), Path("d&d.mp3")}));
    EXPECT_EQ(w.History().DoneCount(), steps + 1);
    ASSERT_EQ(w.Queue().Count(), 4);
    const TSongId b = w.Library().IdAt(1), d = w.Library().IdAt(2);
    EXPECT_EQ((std::vector<TSongId>{w.Queue().Id(0), w.Queue().Id(1), w.Queue().Id(2), w.Queue().Id(3)}),
              (std::vector<TSongId>{b, a, b, d}));
    EXPECT_EQ(ReadingErrors(Dialogs.Errors),
              std::vector<std::string>{"These songs of the playlist were not found:\n" + Path("lists/../c.mp3")});

    // A list dropped on the window opens the same way, and is no song.
    Dialogs.Errors.clear();
    WriteBytes(Path("lists/l.xspf"), "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                                     "<trackList><track><location>../d%26d.mp3</location></track><track><location>"
                                     "file://" + Path("a.mp3") + "</location></track></trackList></playlist>");
    ASSERT_TRUE(DropUrlsAt(w.List()->mapTo(&w, QPoint(20, 5)),
                           {QUrl::fromLocalFile(QString::fromStdString(Path("lists/l.xspf")))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Queue().Count() == 2; }, 3000));
    EXPECT_EQ(w.Queue().Id(0), d);
    EXPECT_EQ(w.Queue().Id(1), a);
    EXPECT_EQ(w.Library().Count(), 3);
    EXPECT_EQ(ReadingErrors(Dialogs.Errors), std::vector<std::string>{});
}

TEST_F(GivenFilesTest, ACueSheetGivenAlonePlaysItsFirstTrackAndIsAddedOnce)
{
    TMainWindow& w = Start();
    std::filesystem::create_hard_link(Song, Path("album.mp3"));
    // The first track starts after a pregap, so the entry is told by its
    // start as well as by the album file's path.
    WriteBytes(Path("album.cue"), "TITLE \"Album\"\nFILE \"album.mp3\" MP3\n"
                                  "TRACK 01 AUDIO\nTITLE \"First\"\nINDEX 01 00:00:15\n"
                                  "TRACK 02 AUDIO\nTITLE \"Second\"\nINDEX 01 00:00:60\n");
    w.OpenGivenFiles({Path("album.cue")});
    ASSERT_EQ(LibraryPaths(w), (std::vector<std::string>{Path("album.mp3"), Path("album.mp3")}));
    ASSERT_EQ(w.Queue().Count(), 1);
    EXPECT_EQ(w.Queue().Id(0), w.Library().IdAt(0));
    EXPECT_EQ(w.Queue().Text(lcTitle, 0), "First");
    EXPECT_EQ(ReadingErrors(Dialogs.Errors), std::vector<std::string>{});
    // Given again, its tracks are in the library: nothing is added, the
    // first track plays from its entry.
    w.OpenGivenFiles({Path("album.cue")});
    EXPECT_EQ(LibraryPaths(w).size(), 2u);
    ASSERT_EQ(w.Queue().Count(), 1);
    EXPECT_EQ(w.Queue().Id(0), w.Library().IdAt(0));
}
