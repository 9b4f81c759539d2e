// The main window on Qt's offscreen platform: start-up and shutdown with the
// settings file, pages, image buttons, options, the library commands through
// the real handlers, and folder navigation in the Browse list.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/WindowTest.h"
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/ui/BrowseList.h"
#include "platform/Dialogs.h"
#include "player/ui/Slider.h"
#include "skin/ImageButton.h"
#include "skin/TransitionImage.h"
#include "support/MemoryLimit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace zarlo;
using namespace zarlo::test;

namespace {

using TFakeDialogs = zarlo::test::TFakeDialogs;

// The fields stand in the order of the library's columns, because WriteLibrary copies them to
// columns 0 to 7 by position. Entries are written as plain brace lists, so a field moved here
// would put texts into the wrong columns without a compiler error.
struct TEntry {
    std::string Title, Author, Info, Mark, Path, F1, F2, F3;
};

// Builds the library in memory and saves it under the given name. Five entries load back as a
// Count() of 5, so no blank row is left over from the fresh table, and as .zlb they take 5 * 534
// bytes, which the tests that cut or lengthen such a file rely on.
void WriteLibrary(const std::string& fileName, const std::vector<TEntry>& entries)
{
    TLibrary t;
    for (const TEntry& e : entries) {
        const int r = AppendEntry(t);
        const std::string cells[8] = {e.Title, e.Author, e.Info, e.Mark, e.Path, e.F1, e.F2, e.F3};
        for (int c = 0; c < 8; ++c)
            t.SetText(r, c, cells[c]);
    }
    SaveLibrary(t, fileName);
}

// Replaces what the file held before. Binary mode keeps the "\r\n" of the settings and the raw
// bytes of library records untranslated. The stream is a temporary, closed at the end of the
// statement, so a window created next reads the finished file.
void WriteText(const std::string& fileName, const std::string& text)
{
    std::ofstream(fileName, std::ios::binary) << text;
}

// Splits at "\r\n" and drops the separators. A separator at the very end adds no empty line: in
// "a\r\nb\r\n" the second find leaves start at 6, the text's size, and the loop ends with two
// lines. An empty text gives no lines, and a lone "\n" stays inside its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // Without a closing "\r\n" the rest of the text is the last line; start then passes the
        // size by 2, which also ends the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Settings in the form the program itself writes: the section's header, then one key per line. A
// test may give just the keys it is about, as the position test does with LASTX and LASTY.
std::string SettingsText(const std::vector<std::string>& lines)
{
    std::string text = "[ZARLO]\r\n";
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// A library with folders three levels deep and songs at every level.
const std::vector<TEntry> TreeLibrary = {
    {"Top song", "A", "1:00", "n", "/music/top.mp3", "", "", ""},
    {"Rock song", "B", "2:00", "n", "/music/rock/r.mp3", "Rock", "", ""},
    {"Metal song", "C", "3:00", "y", "/music/rock/metal/m.mp3", "Rock", "Metal", ""},
    {"Heavy song", "D", "4:00", "n", "/music/rock/metal/heavy/h.mp3", "Rock", "Metal", "Heavy"},
    {"Jazz song", "E", "5:00", "n", "/music/jazz/j.mp3", "Jazz", "", ""},
};

// Start() creates the window without showing it, so the start-up's messages can still be read from
// PendingMessages(). After StartShown() they go to Dialogs.Errors instead, which is why tests that
// count errors clear that list first.
class MainWindowTest : public TWindowTest {
protected:
    TMainWindow& Start() { return Create(); }
    TMainWindow& StartShown()
    {
        Create();
        return Show();
    }
    // Cell takes the column first and the row second; column 0 holds the song's title or the
    // folder's name.
    std::string ViewTitle(int row) const { return Window->ViewRows().Cell(0, row); }
    // The point is in the coordinates of the list's viewport, so mouse events that use it must be
    // sent to list->viewport() and not to the list itself.
    QPoint RowCentre(int row) const
    {
        return Window->List()->visualRect(Window->List()->model()->index(row, 0)).center();
    }
};

} // namespace

TEST_F(MainWindowTest, FirstStartInAnEmptyFolderUsesTheDesignedValuesAndClosingWritesEveryKey)
{
    TMainWindow& w = Start();
    EXPECT_EQ(w.pos(), QPoint(145, 97));
    EXPECT_EQ(w.size(), QSize(550, 380));
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    EXPECT_FALSE(w.List()->isVisible());
    EXPECT_EQ(w.VolumeSlider()->value(), 65535);
    EXPECT_TRUE(w.Option(ctl::ExportAllSongs)->Checked());
    EXPECT_TRUE(w.Option(ctl::ExportAsPlaylist)->Checked());
    // No decoder module in the folder: one message, kept until the window shows.
    ASSERT_EQ(w.PendingMessages().size(), 1u);
    EXPECT_NE(w.PendingMessages()[0].find("elamp.esp"), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty());

    // The settings are written by closing, not by starting, so this check has to come before
    // close().
    EXPECT_FALSE(FileExists(Ini()));
    w.close();
    const std::vector<std::string> lines = Lines(ReadWholeFile(Ini()));
    // The section's header and 28 keys. Key i of the table below stands in lines[i + 1]: LASTX is
    // keys[11] and so lines[12].
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "[ZARLO]");
    // The order in which the keys are written. A key put in between moves the fixed line numbers
    // used after the loop as well as the count above.
    const char* keys[28] = {"MP3LASTDIR", "S/LLASTDIR", "PLSLASTDIR", "DEFAULTPLAYER", "ABSPATH",   "AUTOLOAD",
                            "AUTOCLOSE",  "APPATH",     "APLINE",     "LASTLIB",       "ALTDRIVE",  "LASTX",
                            "LASTY",      "OWNER",      "VOLUME",     "SAVETYPE",      "SAVEGRID",  "SAVENAME",
                            "ID3V2",      "TAGCHARSET", "LIBCHARSET", "ARRANGE",       "REPLAYGAIN", "WRITETAGS",
                            "SAVERELATIVE", "RESUME",   "LASTSONG",   "LASTPOS"};
    // rfind with position 0 looks at the start of the line alone, so this is a prefix test. The
    // "=" belongs to the prefix so that a longer key with the same beginning does not pass.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(lines[i + 1].rfind(std::string(keys[i]) + "=", 0), 0u) << lines[i + 1];
    EXPECT_EQ(lines[1], "MP3LASTDIR=" + Folder());
    EXPECT_EQ(lines[12], "LASTX=145");
    EXPECT_EQ(lines[15], "VOLUME=65535");
    EXPECT_EQ(lines[23], "REPLAYGAIN=Off");
    EXPECT_EQ(lines[24], "WRITETAGS=False");
    EXPECT_EQ(lines[25], "SAVERELATIVE=False");
    EXPECT_EQ(lines[26], "RESUME=True");
    EXPECT_EQ(lines[27], "LASTSONG=");
    EXPECT_EQ(lines[28], "LASTPOS=0");
}

TEST_F(MainWindowTest, StartupMessageIsShownOnceAfterTheWindowAppears)
{
    StartShown();
    // The message comes through the event loop after the window is shown; waiting for it here
    // avoids counting too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Errors.empty(); }, 2000));
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(Dialogs.Errors[0].find("elamp.esp"), std::string::npos);
    // A second show must not repeat the message. The short wait gives a report put off to the
    // event loop the time to arrive before the count.
    Window->hide();
    Window->show();
    QTest::qWait(20);
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

TEST_F(MainWindowTest, StartupReadsTheSettingsAndLoadsTheLastLibraryBeforeTheFirstView)
{
    const std::string lib = Path("songs.zlb");
    WriteLibrary(lib, TreeLibrary);
    // The full set of 28 keys, in the order and spelling in which the program writes them, because
    // the end of the test compares the whole file byte for byte. A new key has to be added here
    // too, at its place in that order.
    WriteText(Ini(), SettingsText({"MP3LASTDIR=/m/",    "S/LLASTDIR=/lib/",
                                   "PLSLASTDIR=/pls/",  "DEFAULTPLAYER=False",
                                   "ABSPATH=True",      "AUTOLOAD=True",
                                   "AUTOCLOSE=True",    "APPATH=/usr/bin/play",
                                   "APLINE=-q ###",     "LASTLIB=" + lib,
                                   "ALTDRIVE=D",        "LASTX=20",
                                   "LASTY=30",          "OWNER=False",
                                   "VOLUME=1234",       "SAVETYPE=2",
                                   "SAVEGRID=3",        "SAVENAME=/out/list.html",
                                   "ID3V2=False",       "TAGCHARSET=CP1251",
                                   "LIBCHARSET=CP1252", "ARRANGE=True",
                                   "REPLAYGAIN=Track", "WRITETAGS=False", "SAVERELATIVE=False",
                                   "RESUME=True",       "LASTSONG=",         "LASTPOS=0"}));
    TMainWindow& w = Start();
    EXPECT_TRUE(w.Settings().Arrange);
    EXPECT_EQ(w.Settings().ReplayGain, TSettings::ReplayGainTrack);
    EXPECT_EQ(w.LibraryFileName(), lib);
    EXPECT_EQ(w.Library().Count(), 5);
    // Top level: the folders first, then the song without folders.
    EXPECT_EQ(ViewTitle(0), "Rock");
    EXPECT_EQ(ViewTitle(1), "Jazz");
    EXPECT_EQ(ViewTitle(2), "Top song");
    // The window has not been shown, so isVisible() would be false whatever the list's own state.
    // isVisibleTo asks whether the list would appear together with the window.
    EXPECT_TRUE(w.List()->isVisibleTo(&w));
    EXPECT_EQ(w.InfoLine()->text(), QString()); // first row is a folder

    EXPECT_EQ(w.pos(), QPoint(20, 30));
    EXPECT_EQ(w.VolumeSlider()->value(), 1234);
    // The stored numbers choose one option in each export group: SAVETYPE=2 is the HTML list,
    // SAVEGRID=3 the queue. The designed choices, playlist and all songs, must be switched off by
    // that.
    EXPECT_TRUE(w.Option(ctl::ExportAsHtml)->Checked());
    EXPECT_FALSE(w.Option(ctl::ExportAsPlaylist)->Checked());
    EXPECT_TRUE(w.Option(ctl::ExportQueue)->Checked());
    EXPECT_FALSE(w.Option(ctl::ExportAllSongs)->Checked());
    EXPECT_EQ(w.Edit(ctl::ExportFileName)->text(), QString("/out/list.html"));

    // Closing untouched rewrites the file with the values it was read with.
    const std::string before = ReadWholeFile(Ini());
    w.close();
    // LASTLIB survives because the library was really loaded: closing writes the name of the
    // current library, not the text read at the start.
    EXPECT_EQ(ReadWholeFile(Ini()), before);
}

TEST_F(MainWindowTest, AutoloadOffOrAMissingLibraryStartsWithoutALibrary)
{
    const std::string lib = Path("songs.zlb");
    WriteLibrary(lib, TreeLibrary);
    WriteText(Ini(), SettingsText({"LASTLIB=" + lib, "AUTOLOAD=False"}));
    {
        // The inner block ends the use of this window's reference before the second Start()
        // creates another window in the same fixture.
        TMainWindow& w = Start();
        EXPECT_TRUE(LibraryIsEmpty(w.Library()));
        EXPECT_EQ(w.LibraryFileName(), "");
        w.close();
        // Without autoload no library is current, so closing stores an empty name. The first run
        // has therefore rewritten the settings, and the second case must write its own file.
        EXPECT_NE(ReadWholeFile(Ini()).find("LASTLIB=\r\n"), std::string::npos);
    }
    WriteText(Ini(), SettingsText({"LASTLIB=" + Path("gone.zlb"), "AUTOLOAD=True"}));
    TMainWindow& w = Start();
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    EXPECT_EQ(w.LibraryFileName(), "");
}

TEST_F(MainWindowTest, ABrokenLastLibraryIsReportedAndNotMadeTheCurrentFile)
{
    const std::string lib = Path("short.zlb");
    WriteLibrary(lib, TreeLibrary);
    const std::string bytes = ReadWholeFile(lib);
    // Two whole records of 534 bytes and 100 bytes of a third, 1168 in all. The length is no
    // multiple of 534, so the file is refused as a whole and the two good records are not taken
    // either.
    WriteText(lib, bytes.substr(0, 534 * 2 + 100));
    WriteText(Ini(), SettingsText({"LASTLIB=" + lib, "AUTOLOAD=True", "LASTX=50", "LASTY=60"}));
    TMainWindow& w = Start();
    ASSERT_EQ(w.PendingMessages().size(), 2u); // the module, then the library
    EXPECT_NE(w.PendingMessages()[1].find(lib + ": " + NotWholeRecordsText), std::string::npos);
    EXPECT_EQ(w.LibraryFileName(), "");
    EXPECT_EQ(w.pos(), QPoint(50, 60)); // the settings were still applied
    // Neither the failed load nor the start-up has written to the broken file; it still has its
    // 1168 bytes.
    EXPECT_EQ(ReadWholeFile(lib).size(), 534u * 2 + 100);
}

TEST_F(MainWindowTest, AWindowPositionOutsideEveryScreenFallsBackToTheDesignedOne)
{
    WriteText(Ini(), SettingsText({"LASTX=-30000", "LASTY=40000"}));
    // The window is not shown here: the position is already corrected when it is created. Both
    // stored coordinates are off the screen, and both go back to the designed values.
    EXPECT_EQ(Start().pos(), QPoint(145, 97));
}

TEST_F(MainWindowTest, PagesSwitchAndEveryCancelReturnsToBrowse)
{
    TMainWindow& w = StartShown();
    // openers and cancels are paired by index: the button that leaves a page stands at the same
    // place as the one that opens it. A page added to one list needs its partner in the other, and
    // the loop's bound.
    const std::pair<const char*, int> openers[] = {
        {ctl::ShowAboutPage, pgAbout}, {ctl::ShowConfigPage, pgConfig}, {ctl::ShowExportPage, pgHtml}};
    const char* cancels[] = {ctl::AboutBack, ctl::CancelConfig, ctl::CancelExport};
    for (int i = 0; i < 3; ++i) {
        ClickButton(openers[i].first);
        EXPECT_EQ(w.CurrentPage(), openers[i].second);
        ClickButton(cancels[i]);
        EXPECT_EQ(w.CurrentPage(), pgBrowse);
    }
    // The page is set directly instead of through a command, so nothing fills its fields and the
    // typed title can be followed through the cancel.
    w.Pages()->setCurrentIndex(pgAdd);
    w.Edit(ctl::EntryTitle)->setText("typed");
    ClickButton(ctl::CancelEntry);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    EXPECT_EQ(w.Edit(ctl::EntryTitle)->text(), QString("typed")); // nothing stored, nothing cleared
}

TEST_F(MainWindowTest, AHandlerThatThrowsNoStandardExceptionIsReportedAndTheWindowGoesOn)
{
    TMainWindow& w = StartShown();
    Dialogs.Errors.clear(); // the start-up's word on the missing module
    // An int is not a std::exception, so a handler for that class does not catch it and there is
    // no what() to quote. This is why the expected message is a general one that gives no cause.
    Dialogs.OnOpen = [] { throw 42; };
    ClickButton(ctl::LoadLibrary);
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"This command failed for an unknown reason and was stopped."});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.LibraryFileName().empty());
    // The next command runs as usual.
    Dialogs.OnOpen = nullptr;
    ClickButton(ctl::ShowConfigPage);
    EXPECT_EQ(w.CurrentPage(), pgConfig);
    // Still the one error from before: the second command added none.
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

TEST_F(MainWindowTest, TheBannerRunsOnlyWhileTheAboutPageIsShown)
{
    TMainWindow& w = StartShown();
    EXPECT_FALSE(w.BannerTick().isActive());
    // The banner starts on page 1, so the first change leads to page 0. The parity test in the
    // loop below depends on this start.
    EXPECT_EQ(w.Banner()->currentIndex(), 1);
    ClickButton(ctl::ShowAboutPage);
    EXPECT_TRUE(w.BannerTick().isActive());
    // In milliseconds. The loop below calls NextBannerPage itself, which spares the test six waits
    // of five seconds.
    EXPECT_EQ(w.BannerTick().interval(), 5000);
    EXPECT_TRUE(w.BannerImage(0)->Active());
    EXPECT_TRUE(w.BannerImage(1)->Active());

    // The number of steps belongs to the effect. The test does not fix which effect a page change
    // uses, but it must be one of these four: for another, at() throws and the test fails. A new
    // effect needs its entry here.
    const std::map<TTransition, int> steps = {
        {TTransition::Blinds, 1}, {TTransition::Iris, 2}, {TTransition::Zoom, 3}, {TTransition::Fade, 10}};
    for (int tick = 0; tick < 6; ++tick) {
        w.NextBannerPage();
        const int page = w.Banner()->currentIndex();
        EXPECT_EQ(page, tick % 2 == 0 ? 0 : 1);
        const TTransitionImage* shown = w.BannerImage(page);
        EXPECT_EQ(shown->Steps(), steps.at(shown->Operation()));
        EXPECT_TRUE(shown->Running());
    }
    ClickButton(ctl::AboutBack);
    // Leaving the page has to stop the timer and both images; otherwise they would go on working
    // behind the Browse page.
    EXPECT_FALSE(w.BannerTick().isActive());
    EXPECT_FALSE(w.BannerImage(0)->Active());
    EXPECT_FALSE(w.BannerImage(1)->Active());
}

TEST_F(MainWindowTest, TheAboutPageNamesTheBuildsVersionInSight)
{
    TMainWindow& w = StartShown();
    ClickButton(ctl::ShowAboutPage);
    auto* text = w.findChild<QPlainTextEdit*>(QString::fromLatin1(ctl::AboutText));
    ASSERT_NE(text, nullptr);
    // The line breaks on both sides make sure the version has a line of its own. ZARLO_VERSION has
    // to be a string literal, since it is joined with its neighbours at compile time.
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("\nVersion " ZARLO_VERSION "\n"))) << text->toPlainText().toStdString();
    // The whole text is in sight: the box has no scroll bars to show more.
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
}

TEST_F(MainWindowTest, ImageButtonsShowTheirPressedLookWhileHeld)
{
    TMainWindow& w = StartShown();
    ClickButton(ctl::ShowAboutPage);
    TImageButton* back = w.Button(ctl::AboutBack);
    // Press and release are sent separately so that the look in between can be checked. The
    // command itself runs on the release, which is why the page is compared after it.
    QTest::mousePress(back, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(back->Pressed());
    QTest::mouseRelease(back, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(back->Pressed());
    EXPECT_EQ(w.CurrentPage(), pgBrowse);

    // Pressed, then released outside: no action, normal look again.
    TImageButton* about = w.Button(ctl::ShowAboutPage);
    QTest::mousePress(about, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(about->Pressed());
    QTest::mouseRelease(about, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_FALSE(about->Pressed());
    EXPECT_EQ(w.CurrentPage(), pgBrowse);

    // Any button gives the pressed look; only the left one clicks.
    QTest::mousePress(about, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(about->Pressed());
    QTest::mouseRelease(about, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(about->Pressed());
    EXPECT_EQ(w.CurrentPage(), pgBrowse);

    // Every button shows its picture and the right hint.
    EXPECT_EQ(w.Button(ctl::NewLibrary)->Picture(), art::TPicture::NewLibrary);
    EXPECT_EQ(w.Button(ctl::NewLibrary)->toolTip(), QString("New Library"));
    EXPECT_EQ(w.Button(ctl::NextSong)->Picture(), art::TPicture::NextSong);
    EXPECT_EQ(w.Button(ctl::MoveSelected)->pos(), QPoint(212, 190));
}

TEST_F(MainWindowTest, OptionsToggleAndGroupsKeepOneChoice)
{
    TMainWindow& w = StartShown();
    ClickButton(ctl::ShowConfigPage);
    TOptionImage* op1 = w.Option(ctl::UseDesktopPlayer);
    EXPECT_TRUE(op1->Checked()); // DEFAULTPLAYER true by default
    // An option outside a group is a simple switch: one click turns it off, the next turns it on
    // again. The grouped options further down behave differently.
    Click(op1);
    EXPECT_FALSE(op1->Checked());
    Click(op1);
    EXPECT_TRUE(op1->Checked());
    EXPECT_FALSE(w.Option(ctl::CloseAfterHandOff)->Checked()); // AUTOCLOSE false by default

    ClickButton(ctl::CancelConfig);
    ClickButton(ctl::ShowExportPage);
    Click(w.Option(ctl::ExportSelectedSongs));
    EXPECT_FALSE(w.Option(ctl::ExportAllSongs)->Checked());
    EXPECT_TRUE(w.Option(ctl::ExportSelectedSongs)->Checked());
    EXPECT_FALSE(w.Option(ctl::ExportQueue)->Checked());
    EXPECT_TRUE(w.Option(ctl::ExportAsPlaylist)->Checked()); // the other group is untouched
    // A second click on the chosen option of a group leaves it chosen, so a group cannot end up
    // without a choice.
    Click(w.Option(ctl::ExportSelectedSongs));
    EXPECT_TRUE(w.Option(ctl::ExportSelectedSongs)->Checked());
    Click(w.Option(ctl::ExportAsHtml));
    EXPECT_FALSE(w.Option(ctl::ExportAsPlaylist)->Checked());
    EXPECT_TRUE(w.Option(ctl::ExportAsHtml)->Checked());

    // The window is closed while the Export page is still open, and the choices are stored all the
    // same: 2 for HTML in SAVETYPE and 2 for the selected songs in SAVEGRID.
    w.close();
    const std::string ini = ReadWholeFile(Ini());
    EXPECT_NE(ini.find("SAVETYPE=2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("SAVEGRID=2\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, NewLoadAndSaveLibraryThroughTheButtons)
{
    const std::string lib = Path("songs.zlb");
    WriteLibrary(lib, TreeLibrary);
    TMainWindow& w = StartShown();
    Dialogs.Errors.clear();

    // Cancelled load: nothing changes.
    ClickButton(ctl::LoadLibrary);
    // With no answer queued the fake dialog counts as cancelled, but the question is still
    // recorded. Later commands use up one queued answer per dialog.
    ASSERT_EQ(Dialogs.OpenAsked.size(), 1u);
    EXPECT_EQ(Dialogs.OpenAsked[0].StartFolder, Folder());
    EXPECT_EQ(Dialogs.OpenAsked[0].DefaultSuffix, "zlb");
    EXPECT_EQ(w.LibraryFileName(), "");

    Dialogs.Answers.push_back(lib);
    ClickButton(ctl::LoadLibrary);
    EXPECT_EQ(w.LibraryFileName(), lib);
    EXPECT_EQ(w.Library().Count(), 5);
    EXPECT_EQ(ViewTitle(0), "Rock");

    // Save of a named library: no dialog, the file is written back.
    std::filesystem::remove(lib);
    // The file was removed just before, so finding five records of 534 bytes afterwards proves
    // that the command wrote it.
    ClickButton(ctl::SaveLibrary);
    EXPECT_TRUE(Dialogs.SaveAsked.empty());
    EXPECT_EQ(ReadWholeFile(lib).size(), 5u * 534);

    // New library: empty, nameless; its first save asks for a name.
    ClickButton(ctl::NewLibrary);
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    EXPECT_EQ(w.LibraryFileName(), "");
    EXPECT_FALSE(w.List()->isVisible());
    // Saving does not create missing folders, so the folder must exist before the save.
    QDir().mkpath(QString::fromStdString(Path("sub")));
    const std::string fresh = Path("sub/new.zlb");
    Dialogs.Answers.push_back(fresh);
    ClickButton(ctl::SaveLibrary);
    ASSERT_EQ(Dialogs.SaveAsked.size(), 1u);
    // An empty library is saved as one blank record, not as a file of length 0.
    EXPECT_EQ(ReadWholeFile(fresh).size(), 534u);
    EXPECT_EQ(w.LibraryFileName(), fresh);
    w.close();
    const std::string ini = ReadWholeFile(Ini());
    // The folder of the last library dialog is kept with its closing slash and follows the save,
    // while LASTLIB holds the full name.
    EXPECT_NE(ini.find("S/LLASTDIR=" + Path("sub/") + "\r\n"), std::string::npos);
    EXPECT_NE(ini.find("LASTLIB=" + fresh + "\r\n"), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainWindowTest, FailedLoadAndSaveAreReportedAndTheViewNeverLeadsPastTheTable)
{
    const std::string big = Path("big.zlb");
    WriteLibrary(big, TreeLibrary);
    const std::string shortLib = Path("short.zlb");
    WriteLibrary(shortLib, {TreeLibrary[0]});
    // One whole record and 100 bytes more, 634 in all. Here the file is too long rather than cut,
    // and the surplus makes the load fail as well.
    WriteText(shortLib, ReadWholeFile(shortLib) + std::string(100, 'x'));
    TMainWindow& w = StartShown();
    Dialogs.Errors.clear();
    Dialogs.Answers.push_back(big);
    ClickButton(ctl::LoadLibrary);
    Dialogs.Answers.push_back(shortLib);
    ClickButton(ctl::LoadLibrary);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Could not load the library " + shortLib + ": " + NotWholeRecordsText);
    EXPECT_EQ(w.LibraryFileName(), big);                                     // name stays as it was
    EXPECT_EQ(w.Library().Count(), static_cast<int>(TreeLibrary.size())); // and the library too
    for (int r = 0; r < w.ViewRows().RowCount(); ++r) {
        // The view must still match the library that was kept. A view rebuilt from the refused
        // file, or one left from a larger library, could lead to rows past the end of the table.
        const int link = ViewLibraryRow(w.Library(), w.ViewRows(), r);
        EXPECT_LT(link, w.Library().Count());
    }

    // A save into a folder that does not exist: reported, name not taken.
    ClickButton(ctl::NewLibrary);
    Dialogs.Answers.push_back(Path("no/such/folder/x.zlb"));
    ClickButton(ctl::SaveLibrary);
    // The first error is the one from the failed load; the list was not cleared in between.
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_NE(Dialogs.Errors[1].find("No such file or directory"), std::string::npos);
    // The library stays nameless, so the next Save library asks for a name again instead of
    // writing to the bad path.
    EXPECT_EQ(w.LibraryFileName(), "");
}

TEST_F(MainWindowTest, FoldersOpenAndCloseByMouseKeysButtonAndPanels)
{
    const std::string lib = Path("songs.zlb");
    WriteLibrary(lib, TreeLibrary);
    WriteText(Ini(), SettingsText({"LASTLIB=" + lib, "AUTOLOAD=True"}));
    TMainWindow& w = StartShown();
    TBrowseList* list = w.List();

    // Double-click on "Rock" opens level 1: the subfolder, then the song.
    // A double-click of the right button opens nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(0));
    QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, RowCentre(0));
    EXPECT_EQ(w.FolderPath().Level, 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_EQ(w.FolderPath().Level, 1);
    EXPECT_EQ(w.FolderPanel(0)->text(), QString("Rock"));
    EXPECT_TRUE(w.FolderPanel(0)->isVisible());
    EXPECT_EQ(ViewTitle(0), "Metal");
    EXPECT_EQ(ViewTitle(1), "Rock song");
    // The list's top is 3 + 17 * level: 3 at the top level, then 20, 37 and 54. Each open folder
    // shows one more panel above the list and pushes it down by 17 pixels.
    EXPECT_EQ(list->y(), 20);

    // Enter on "Metal" opens level 2; its song is the second row.
    list->setFocus();
    // Opening a folder makes its first row the current one, so Enter acts on "Metal" without a row
    // being chosen first.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w.FolderPath().Level, 2);
    EXPECT_EQ(list->y(), 37);
    // Row 0 is the folder "Heavy", row 1 the song. The info line shows the part of the song's path
    // after the last slash, so "/music/rock/metal/m.mp3" gives "m.mp3".
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w.InfoLine()->text(), QString("m.mp3"));

    QTest::keyClick(list, Qt::Key_Return); // Enter on a song row leaves the folder as it is
    EXPECT_EQ(w.FolderPath().Level, 2);
    QTest::keyClick(list, Qt::Key_Up); // plain Up only moves the row
    EXPECT_EQ(w.FolderPath().Level, 2);
    list->SetCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w.FolderPath().Level, 3);
    EXPECT_EQ(ViewTitle(0), "Heavy song");
    // The third level is the deepest, so row 0 is a song at once and the info line is filled
    // without a move.
    EXPECT_EQ(w.InfoLine()->text(), QString("h.mp3"));
    EXPECT_EQ(list->y(), 54);

    // Double-click on the first panel goes up one level, not to the top;
    // the right button does nothing.
    QTest::mouseDClick(w.FolderPanel(0), Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_EQ(w.FolderPath().Level, 3);
    QTest::mouseDClick(w.FolderPanel(0), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(w.FolderPath().Level, 2);
    // Panel 2 belongs to level 3, which has just been left. It is emptied as well as hidden, so no
    // old folder name can show up later.
    EXPECT_FALSE(w.FolderPanel(2)->isVisible());
    EXPECT_EQ(w.FolderPanel(2)->text(), QString());

    // End moves to the last row: the list still does not scroll
    // sideways to the hidden link column.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(list->columnViewportPosition(0), 0);

    // With Ctrl the same key leaves the folder, while plain Up above just moved the row.
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.FolderPath().Level, 1);
    ClickButton(ctl::FolderUp);
    EXPECT_EQ(w.FolderPath().Level, 0);
    EXPECT_EQ(list->y(), 3);
    ClickButton(ctl::FolderUp);
    // At the top level the command has nowhere to go and leaves the level at 0.
    EXPECT_EQ(w.FolderPath().Level, 0);
    EXPECT_EQ(w.HoverRow(), -1);
}

TEST_F(MainWindowTest, WithItsModuleTheWindowStartsThePlayerAndSaysNothing)
{
    const std::string module = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
    if (!FileExists(module))
        GTEST_SKIP() << "the decoder module is not built: " << module;
    // The window looks for the module in the test's own folder, which is empty otherwise; that is
    // the reason for the missing-module message in the other tests.
    std::filesystem::copy_file(module, Path("elamp.esp"));
    TMainWindow& w = StartShown();
    // A message about the module would come through the event loop, so the check for none must
    // give it time to arrive.
    QTest::qWait(20);
    EXPECT_TRUE(Dialogs.Errors.empty());
    ASSERT_NE(w.Player(), nullptr);
    EXPECT_TRUE(w.Player()->Initialized());
    EXPECT_EQ(w.Player()->Priority(), 15);
    w.close();
    // Closing shuts the player down but does not destroy the object, so it can still be asked
    // here.
    EXPECT_FALSE(w.Player()->Initialized());
    EXPECT_TRUE(FileExists(Ini()));
}

TEST_F(MainWindowTest, DraggingTheBackgroundMovesTheWindow)
{
    TMainWindow& w = StartShown();
    QWidget* background = w.childAt(20, 200);
    // The point has to hit the bare background. If the layout puts another widget there, the test
    // stops here rather than dragging the wrong one.
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->objectName(), QString(ctl::Background));
    const QPoint start = w.pos();
    const QPointF local(20, 200);
    const QPointF global = QPointF(start) + local;
    // The events are made by hand to give each its own global position and button state. The press
    // has the left button as cause and as held; the move has no cause but the button still held;
    // the release has the cause and nothing held.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(background, &press);
    // Offscreen has no window manager to move windows: the window follows
    // the mouse itself.
    QMouseEvent move(QEvent::MouseMove, local + QPointF(30, 12), global + QPointF(30, 12), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(background, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(30, 12), global + QPointF(30, 12), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(background, &release);
    // The window moves by exactly the mouse's way, 30 to the right and 12 down: from 145, 97 it
    // would come to 175, 109.
    EXPECT_EQ(w.pos(), start + QPoint(30, 12));
    w.close();
    EXPECT_NE(ReadWholeFile(Ini()).find("LASTX=" + std::to_string(start.x() + 30) + "\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, AnUnreadableSettingsFileIsReportedAndNotOverwrittenAtShutdown)
{
    // A regular file whose reading fails even for root: the kernel's
    // write-only page-flag file, reached through a link named zarlo.ini.
    const std::string unreadable = "/proc/self/clear_refs";
    std::error_code ec;
    // With an error code the call does not throw. A system that refuses the link, or has no such
    // file behind it, leads to the skip below.
    std::filesystem::create_symlink(unreadable, Ini(), ec);
    if (ec || !FileExists(Ini()))
        GTEST_SKIP() << "no unreadable regular file to link to on this system";
    TMainWindow& w = Start();
    EXPECT_TRUE(w.SettingsUnreadable());
    ASSERT_EQ(w.PendingMessages().size(), 2u); // the module, then the settings
    EXPECT_NE(w.PendingMessages()[1].find("zarlo.ini"), std::string::npos);
    EXPECT_EQ(w.pos(), QPoint(145, 97));
    // Closing normally writes the settings. Here that would put default values in the place of
    // settings the user may still recover, so the link must remain.
    w.close();
    EXPECT_TRUE(std::filesystem::is_symlink(Ini())); // not replaced by a file of defaults
}

TEST_F(MainWindowTest, ALongListEndsAboveThePlayerPanelAfterEveryRebuild)
{
    std::vector<TEntry> songs;
    // Songs without folders, so the top level shows one row for each of the twelve.
    for (int i = 0; i < 12; ++i)
        songs.push_back(
            {"Song " + std::to_string(i), "A", "1:00", "n", "/m/" + std::to_string(i) + ".mp3", "", "", ""});
    const std::string lib = Path("long.zlb");
    WriteLibrary(lib, songs);
    TMainWindow& w = StartShown();
    // The panel is opened before the load, so the rebuild of the list has to take it into account:
    // the list must end above it and must not be raised over it.
    w.PlayerPanel()->show();
    Dialogs.Answers.push_back(lib);
    ClickButton(ctl::LoadLibrary);
    // The list ends with its last whole row above the open panel (7 of 12
    // rows), and the panel lies on top.
    ASSERT_EQ(w.List()->geometry().bottom(), 129);
    ASSERT_LE(w.List()->geometry().bottom(), w.PlayerPanel()->y());
    QWidget* page = w.PlayerPanel()->parentWidget();
    const QPoint insideBoth(100, 150);
    ASSERT_TRUE(w.PlayerPanel()->geometry().contains(insideBoth));
    // childAt takes a point in the page's coordinates, the same that the panel's geometry uses,
    // and returns the topmost visible child. That may be a control inside the panel, so an
    // ancestor test is accepted too.
    QWidget* top = page->childAt(insideBoth);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == w.PlayerPanel() || w.PlayerPanel()->isAncestorOf(top)) << top->objectName().toStdString();
}

TEST_F(MainWindowTest, FolderNamesAndFileNamesThatLookLikeMarkupAreShownAsWritten)
{
    const std::string folder = "<b>Rock</b>";
    // The second tag has no slash on purpose of the test: the info line shows just the part after
    // the last slash, and "</i>" would cut the name there.
    const std::string file = "<i>song<i>.mp3";
    const std::string lib = Path("markup.zlb");
    WriteLibrary(lib, {{"Song", "A", "1:00", "n", "/m/" + file, folder, "", ""}});
    WriteText(Ini(), SettingsText({"LASTLIB=" + lib, "AUTOLOAD=True"}));
    TMainWindow& w = StartShown();
    // The folder is the first row, so Enter opens it; its only song then becomes the current row
    // and fills the info line.
    QTest::keyClick(w.List(), Qt::Key_Return);
    ASSERT_EQ(w.FolderPath().Level, 1);
    // Drawn as markup, "<b>Rock</b>" would take the width of a bold "Rock";
    // shown as written it needs the width of all its characters.
    auto showsWholeText = [](const QLabel* l, const std::string& text) {
        // text() returns the string as it was set, however it is drawn, so it cannot tell the two
        // cases apart. The width can: "<b>Rock</b>" needs room for 11 characters, its markup form
        // for 4.
        const int needed = QFontMetrics(l->font()).horizontalAdvance(QString::fromStdString(text));
        return l->sizeHint().width() >= needed;
    };
    EXPECT_TRUE(showsWholeText(w.FolderPanel(0), folder));
    EXPECT_EQ(w.InfoLine()->text(), QString::fromStdString(file));
    EXPECT_TRUE(showsWholeText(w.InfoLine(), file));
}

TEST_F(MainWindowTest, ALibraryTooLargeForMemoryIsReportedAndTheProgramGoesOn)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
    const std::string small = Path("small.zlb"), huge = Path("huge.zlb");
    WriteLibrary(small, TreeLibrary);
    // 8,100,000 * 534 is 4,325,400,000, more than a 32-bit int can hold, hence the int64_t. The
    // size is a whole number of records, so the load gets past the length check and fails for lack
    // of memory. Being sparse, the file takes hardly any disk space.
    ASSERT_TRUE(MakeSparseFile(huge, int64_t{8'100'000} * 534)); // 4.3 GB of blank records
    TMainWindow& w = StartShown();
    Dialogs.Answers = {small};
    ClickButton(ctl::LoadLibrary);
    ASSERT_EQ(w.LibraryFileName(), small);
    const int rows = w.Library().Count();
    Dialogs.Errors.clear(); // the missing decoder module, said at start-up

    // The real Load library command in a child with 48 MiB of address space
    // to spare: the 8.1 million rows of the file cannot be held. The child
    // says what it saw.
    const std::string seen = RunWithAddressSpaceLimit(
        uint64_t{48} << 20,
        [&]() -> std::string {
            // What happens in the child is not seen by the test outside, so the function returns
            // its findings as text instead of using EXPECT macros.
            Dialogs.Answers = {huge};
            ClickButton(ctl::LoadLibrary);
            // Exactly one error is wanted. Any other count is returned as text, which fails the
            // final comparison and shows there what went wrong.
            if (Dialogs.Errors.size() != 1)
                return "errors: " + std::to_string(Dialogs.Errors.size()) +
                       (Dialogs.Errors.empty() ? "" : " " + Dialogs.Errors[0] + " / " + Dialogs.Errors.back());
            if (w.Library().Count() != rows || w.LibraryFileName() != small)
                return "table or name changed";
            // The window still works: the next command runs as usual.
            Dialogs.Answers = {small};
            // Loading the small library again under the same limit shows that the failed load has
            // not kept the memory it had taken. The error count must stay at 1.
            ClickButton(ctl::LoadLibrary);
            if (w.LibraryFileName() != small || w.Library().Count() != rows || Dialogs.Errors.size() != 1)
                return "no load after the failure";
            return Dialogs.Errors[0];
        },
        true);
    // The early returns give other texts, so this one comparison covers the checks in the child as
    // well as the wording of the message.
    EXPECT_EQ(seen, "Could not load the library " + huge + ": not enough memory to hold it");
}
