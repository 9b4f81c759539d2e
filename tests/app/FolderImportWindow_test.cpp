// Add folder and dropped folders in the window: a tree of 2,000 real MP3
// files imported in path order as one undo step, with one message for the
// file nobody may read; the same tree dropped (with another count of
// threads) gives the same entries; Cancel in the progress window keeps a
// prefix, and while the folders are still walked it adds nothing and the
// window answers meanwhile; names that are no UTF-8 keep their bytes from
// a drop and are reported from the dialog; the ARRANGE option on the
// Config page; the decoder module's list of extensions chooses the files.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "decoder/RunProgram.h"
#include "app/pages/BrowsePage.h"
#include "common/Paths.h"
#include "library/LibraryFile.h"
#include "platform/DropFiles.h"
#include "platform/WorkProgress.h"
#include "support/FakeModule.h"
#include "support/SongTree.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace zarlo;
using zarlo::test::TAsNobody;
using zarlo::test::TWindowTest;

namespace {

std::string SongBytes() { return test::ReadBytes(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3"); }

class FolderImportTest : public TWindowTest {
protected:
    test::TTempDir Music; // open to the unprivileged user, unlike Dir
    test::TSongTree Tree;

    TMainWindow& Start(int artists = 10, int albums = 4, int songs = 50, bool extras = true)
    {
        Tree = test::MakeSongTree(Music.Path(), SongBytes(), artists, albums, songs, extras);
        Create();
        Show();
        Dialogs.Errors.clear(); // the missing decoder module's message
        return *Window;
    }
    TBrowsePage* Browse() const { return qobject_cast<TBrowsePage*>(Window->Pages()->widget(pgBrowse)); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        const TLibrary& lib = Window->Library();
        if (LibraryIsEmpty(lib))
            return rows;
        for (int r = 0; r < lib.Count(); ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c)
                line += lib.Text(c, r) + "|";
            rows.push_back(line);
        }
        return rows;
    }
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        if (!LibraryIsEmpty(Window->Library()))
            for (int r = 0; r < Window->Library().Count(); ++r)
                paths.push_back(Window->Library().Text(lcPath, r));
        return paths;
    }
    QPoint OverPage() const { return Window->Pages()->mapTo(Window.get(), QPoint(200, 80)); }
    std::string SkipMessage() const
    {
        return "1 file could not be read and was skipped:\n" + Tree.Unreadable + ": " + std::strerror(EACCES);
    }
};

} // namespace

TEST_F(FolderImportTest, AddFolderImportsTheTreeInPathOrderAsOneUndoStepAndADropGivesTheSame)
{
    TMainWindow& w = Start();
    TImageButton* button = w.Button(QString::fromLatin1(ctl::AddFolder));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Add folder");
    EXPECT_EQ(button->toolTip(), "Add folder (Ctrl+Shift+O)");
    EXPECT_EQ(button->geometry().right() + 1, w.Button(QString::fromLatin1(ctl::AddFiles))->x()); // beside it

    std::vector<std::string> want = Tree.Songs;
    std::erase(want, Tree.Unreadable);
    Dialogs.Folders = {Music.Path()};
    {
        TAsNobody nobody;
        ClickButton(ctl::AddFolder);
    }
    ASSERT_EQ(Dialogs.FolderAsked.size(), 1u);
    EXPECT_EQ(Dialogs.FolderAsked[0].Title, "Add folder");
    EXPECT_EQ(Paths(), want);
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{SkipMessage()});
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(w.Settings().SongDialogFolder, ExtractFilePath(Music.Path())); // beside the folder
    const std::vector<std::string> added = Rows();

    // The same folder again adds nothing but tries the unreadable file
    // again; a folder whose songs are all in says so, and so does a folder
    // without songs. The import is one undo step.
    Dialogs.Messages.clear();
    Dialogs.Folders = {Music.Path(), Music.File("Artist 1/Album 1")};
    {
        TAsNobody nobody;
        ClickButton(ctl::AddFolder);
        ClickButton(ctl::AddFolder);
    }
    EXPECT_EQ(Rows(), added);
    EXPECT_EQ(Dialogs.Messages,
              (std::vector<std::string>{SkipMessage(), "The 50 music files found are in the library already."}));
    ::mkdir(Music.File("empty").c_str(), 0755);
    Dialogs.Folders = {Music.File("empty")};
    ClickButton(ctl::AddFolder);
    EXPECT_EQ(Dialogs.Messages.back(), "No music files were found in \"" + Music.File("empty") + "\".");
    EXPECT_EQ(Rows(), added);
    QTest::keyClick(w.List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    EXPECT_FALSE(w.History().CanUndo());

    // Dropped with one reading thread instead of four: the same entries and
    // the same message.
    Dialogs.Messages.clear();
    const unsigned threads = TBrowsePage::ImportThreads;
    TBrowsePage::ImportThreads = 1;
    bool dropped;
    {
        TAsNobody nobody;
        dropped = DropUrlsAt(OverPage(), {QUrl::fromLocalFile(QString::fromStdString(Music.Path()))});
    }
    TBrowsePage::ImportThreads = threads;
    EXPECT_TRUE(dropped);
    EXPECT_EQ(Rows(), added);
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{SkipMessage()});
}

TEST_F(FolderImportTest, CancelInTheProgressWindowKeepsTheFilesImportedSoFarInOrder)
{
    TMainWindow& w = Start(10, 4, 50, false);
    const int saved = TWorkProgress::ShowAfterMs, savedUpdate = TWorkProgress::UpdateEveryMs;
    TWorkProgress::ShowAfterMs = 0;
    TWorkProgress::UpdateEveryMs = 0; // the window paints after every file
    QString shown;
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        // Runs while the import lets the window paint: Cancel once 700
        // files are in.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || w.Library().Count() < 700)
            return;
        shown = modal->findChild<QLabel*>()->text();
        if (auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("WorkProgressCancel"))) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            press.stop();
        }
    });
    press.start();
    Dialogs.Folders = {Music.Path()};
    ClickButton(ctl::AddFolder);
    TWorkProgress::ShowAfterMs = saved;
    TWorkProgress::UpdateEveryMs = savedUpdate;
    EXPECT_FALSE(press.isActive()) << "no Cancel button was found";
    EXPECT_TRUE(shown.startsWith("Adding files: ") && shown.endsWith(" of 2000")) << shown.toStdString();
    const std::vector<std::string> kept = Paths();
    ASSERT_GE(kept.size(), 700u);
    ASSERT_LT(kept.size(), Tree.Songs.size());
    EXPECT_EQ(kept, std::vector<std::string>(Tree.Songs.begin(), Tree.Songs.begin() + kept.size()));
    EXPECT_TRUE(Dialogs.Messages.empty());
    // The view was rebuilt and the kept entries are one undo step.
    EXPECT_GT(w.ViewRows().RowCount(), 0);
    w.activateWindow(); // back from the progress window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
}

namespace {

// The walk of a folder held once it has found three files, until the
// window asks it to stop (or ten seconds have passed, so that a failing
// test ends).
TFolderScan WalkHeldAtThreeFiles(const std::string& folder, const TSongFileTypes& types, const TScanProgress& progress)
{
    return ScanSongFolder(folder, types, [&progress](size_t found) {
        if (found < 3)
            return progress(found);
        for (int i = 0; i < 10000 && progress(found); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    });
}

} // namespace

TEST_F(FolderImportTest, StoppedWhileLookingForFilesTheWindowAnswersAndNothingIsImported)
{
    TMainWindow& w = Start(2, 2, 5, false);
    const int saved = TWorkProgress::ShowAfterMs;
    TWorkProgress::ShowAfterMs = 0;
    TBrowsePage::WalkFolder = WalkHeldAtThreeFiles;
    // The ways to stop the walk: the Cancel button, Escape, closing the
    // progress window.
    const std::function<void(QWidget*)> stops[] = {
        [](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("WorkProgressCancel")), Qt::LeftButton);
        },
        [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); },
        [](QWidget* modal) { modal->close(); },
    };
    for (size_t way = 0; way < std::size(stops); ++way) {
        SCOPED_TRACE(way);
        // A timer that runs only while the event loop does: its ticks while
        // the walk is held show that the window answers.
        int ticks = 0;
        QString shown;
        bool dropsRefused = false;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            shown = modal->findChild<QLabel*>()->text();
            dropsRefused = !Browse()->DropTarget()->Accept();
            if (++ticks == 20) {
                stops[way](modal);
                tick.stop();
            }
        });
        tick.start();
        Dialogs.Folders = {Music.Path()};
        ClickButton(ctl::AddFolder);
        EXPECT_EQ(ticks, 20);
        EXPECT_EQ(shown, "Looking for files: 3 found");
        EXPECT_TRUE(dropsRefused);
        EXPECT_TRUE(LibraryIsEmpty(w.Library()));
        EXPECT_FALSE(w.History().CanUndo());
        EXPECT_TRUE(Dialogs.Messages.empty());
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(Browse()->Importing());
        EXPECT_TRUE(Browse()->DropTarget()->Accept());
    }
    TBrowsePage::WalkFolder = ScanSongFolder;
    TWorkProgress::ShowAfterMs = saved;

    // Afterwards the folder imports whole.
    Dialogs.Folders = {Music.Path()};
    ClickButton(ctl::AddFolder);
    EXPECT_EQ(Paths(), Tree.Songs);
}

TEST_F(FolderImportTest, NamesThatAreNoUtf8KeepTheirBytesFromADropAndAreReportedFromTheDialog)
{
    Start(1, 1, 1, true);
    // A file manager sends the Latin-1 byte percent-encoded.
    const QString encoded = QUrl::fromLocalFile(QString::fromStdString(Music.Path())).toString() + "/Ma%F1ana.mp3";
    ASSERT_TRUE(DropUrlsAt(OverPage(), {QUrl::fromEncoded(encoded.toLatin1())}));
    ASSERT_EQ(Window->Library().Count(), 1);
    EXPECT_EQ(Window->Library().Text(lcPath, 0), Music.Path() +
                                                     "/Ma\xF1"
                                                     "ana.mp3");
    EXPECT_EQ(Window->Library().Text(lcInfo, 0), "0:1"); // the file itself was read
    EXPECT_EQ(Window->Library().Text(lcTitle, 0),
              "Ma\xF1"
              "ana");

    // The file dialog can hand the name over only with a replacement mark:
    // that name is reported and not stored.
    const std::string mangled = Music.Path() +
                                "/Ma\xEF\xBF\xBD"
                                "ana.mp3";
    Dialogs.Picks = {{mangled, Tree.Songs[1]}};
    ClickButton(ctl::AddFiles);
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_NE(Dialogs.Messages[0].find("\n" + mangled), std::string::npos) << Dialogs.Messages[0];
    ASSERT_EQ(Window->Library().Count(), 2);
    EXPECT_EQ(Window->Library().Text(lcPath, 1), Tree.Songs[1]);
}

TEST_F(FolderImportTest, ArrangeOptionPutsNewSongsInGenreAuthorAndAlbumFolders)
{
    TMainWindow& w = Start(2, 2, 2, false);
    ClickButton(ctl::ShowConfigPage);
    TOptionImage* arrange = w.Option(QString::fromLatin1(ctl::ArrangeNewSongs));
    ASSERT_NE(arrange, nullptr);
    EXPECT_FALSE(arrange->Checked()); // off by default
    Click(arrange);
    ClickButton(ctl::ApplyConfig);
    EXPECT_TRUE(w.Settings().Arrange);
    EXPECT_TRUE(w.CurrentSettings().Arrange);

    Dialogs.Folders = {Music.Path()};
    ClickButton(ctl::AddFolder);
    ASSERT_EQ(w.Library().Count(), 8);
    // "Artist 2/Album 1/1 song": genre 2 % 3.
    EXPECT_EQ(Rows()[4], "Song 2-1-1|Artist 2|0:1|n|" + Tree.Songs[4] + "|Country|Artist 2|Album 1|");
    ClickButton(ctl::ShowConfigPage);
    EXPECT_TRUE(arrange->Checked());
}

TEST_F(FolderImportTest, TheModulesExtensionsChooseTheFilesOfAddFolderAndOfTheSongDialog)
{
    test::TFakeModule fake;
    ASSERT_TRUE(fake.Install(Path("elamp.esp"))) << fake.Error();
    fake.Script().texts["ESGetExts"] = "*.mp3;*.flac";
    TMainWindow& w = Start(1, 1, 2, false);
    test::WriteBytes(Music.File("x.flac"), SongBytes());
    test::WriteBytes(Music.File("y.txt"), SongBytes());

    Dialogs.Picks = {{}};
    ClickButton(ctl::AddFiles);
    ASSERT_FALSE(Dialogs.PickAsked.empty());
    EXPECT_EQ(Dialogs.PickAsked.back().Filter,
              "Music files (*.mp3 *.flac);;MP3 (*.mp3);;Playlists (*.m3u *.m3u8 *.xspf *.pls);;All files (*)");

    Dialogs.Folders = {Music.Path()};
    ClickButton(ctl::AddFolder);
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(paths.size(), Tree.Songs.size() + 1);
    EXPECT_NE(std::find(paths.begin(), paths.end(), Music.File("x.flac")), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), Music.File("y.txt")), paths.end());
    EXPECT_TRUE(Dialogs.Errors.empty());
    (void)w;
}

TEST_F(FolderImportTest, AddFolderTakesACueSheetsTracksInsteadOfItsAlbumFileOnce)
{
    test::TFakeModule fake;
    ASSERT_TRUE(fake.Install(Path("elamp.esp"))) << fake.Error();
    fake.Script().texts["ESGetExts"] = "*.mp3;*.flac";
    TMainWindow& w = Start(1, 1, 1, false);
    std::filesystem::create_directory(Music.File("whole"));
    const std::string wav = Music.File("whole/album.wav"), flac = Music.File("whole/album.flac");
    ASSERT_EQ(dectest::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "3", "sine", "440"}),
              0);
    ASSERT_EQ(dectest::RunProgram({"flac", "-s", "-o", flac, wav}), 0);
    std::filesystem::remove(wav);
    test::WriteBytes(Music.File("whole/album.cue"), "TITLE \"Whole\"\nFILE \"album.wav\" WAVE\n"
                                                    "TRACK 01 AUDIO\nTITLE \"First\"\nINDEX 01 00:00:00\n"
                                                    "TRACK 02 AUDIO\nTITLE \"Second\"\nINDEX 01 00:01:00\n");
    Dialogs.Folders = {Music.Path()};
    ClickButton(ctl::AddFolder);
    std::vector<std::string> tracks;
    for (int r = 0; r < w.Library().Count(); ++r)
        if (w.Library().Text(lcPath, r) == flac)
            tracks.push_back(w.Library().SongAt(r).Title + " " + std::to_string(w.Library().SongAt(r).StartMs));
    EXPECT_EQ(tracks, (std::vector<std::string>{"First 0", "Second 1000"}));
    EXPECT_EQ(w.Library().Count(), static_cast<int>(Tree.Songs.size()) + 2);
    // The folder again: its album is in the library, its sheet adds nothing.
    Dialogs.Folders = {Music.Path()};
    ClickButton(ctl::AddFolder);
    EXPECT_EQ(w.Library().Count(), static_cast<int>(Tree.Songs.size()) + 2);
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}
