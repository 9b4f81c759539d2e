// The export page and the Config page of the real window on Qt's offscreen
// platform: choices, the file they write, what reaches the settings file,
// the dialogs they ask through, and labels that stay whole beside their
// controls.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/WindowTest.h"
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"
#include "skin/SkinWidgets.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace zarlo;
using zarlo::test::TWindowTest;

namespace {

using TFakeDialogs = zarlo::test::TFakeDialogs;

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement and the text can be read on the next line.
void WriteText(const std::string& fileName, const std::string& text)
{
    std::ofstream(fileName, std::ios::binary) << text;
}

// Builds a settings file from its section header and the given lines, each ended with CR LF. An
// empty string becomes a blank line, which is how a test leaves a key out of the file.
std::string SettingsText(const std::vector<std::string>& lines)
{
    std::string text = "[ZARLO]\r\n";
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Six songs, the second and the fifth selected; accented names.
void FillLibrary(TLibrary& t)
{
    const char* titles[6] = {"Été", "Zwölf", "Ñandú", "Four", "Fünf & <Sechs>", "Six"};
    // The rows have to exist before their texts can be set by number.
    t.Resize(6);
    for (int r = 0; r < 6; ++r) {
        t.SetText(r, lcTitle, titles[r]);
        t.SetText(r, lcAuthor, "Band " + std::to_string(r + 1));
        t.SetText(r, lcInfo, std::to_string(r + 1) + ":00");
        // Rows count from 0, so the marks on 1 and 4 select songs 2 and 5. The playlists expected
        // below for the selected songs therefore list 2.mp3 and 5.mp3.
        t.SetText(r, lcMark, r == 1 || r == 4 ? "y" : "n");
        // The drive letter matters: with absolute paths on, exports keep "D:/music/2.mp3", and
        // with them off and no music folder set the same song is written as "/music/2.mp3".
        t.SetText(r, lcPath, "D:/music/" + std::to_string(r + 1) + ".mp3");
    }
}

// Drives the real window by the names of its controls. The helpers look each control up through
// Window at every call, so they still work after Restart has put a new window there. A test that
// needs stored settings writes the settings file before Start.
class ExportConfigTest : public TWindowTest {
protected:
    // Empties the error list after start-up, so a test can demand that it is empty, or holds
    // exactly one entry, and mean its own actions.
    TMainWindow& Start()
    {
        Create();
        Show();
        Dialogs.Errors.clear(); // the missing decoder module's start-up message
        return *Window;
    }
    // Closes the old window first, because the settings file is written at close, and destroys it
    // before the new one is made, so choices can only pass through the file. A reference kept from
    // an earlier Start is dead after this call; use Window or the helpers instead.
    TMainWindow& Restart()
    {
        Window->close();
        Window.reset();
        return Start();
    }
    void ClickOption(const char* name) { Click(Window->Option(QString::fromLatin1(name))); }
    bool Checked(const char* name) const { return Window->Option(QString::fromLatin1(name))->Checked(); }
    QLineEdit* Edit(const char* name) const { return Window->Edit(QString::fromLatin1(name)); }
    TImageButton* Button(const char* name) const { return Window->Button(QString::fromLatin1(name)); }
    // Reads the file on disk and not the settings in memory, so a changed value shows here only
    // after the window has been closed.
    std::string Setting(const std::string& key) const { return IniKeyValue(ReadWholeFile(Ini()), key); }

    // Opens the export page, chooses the two options, names the file and
    // presses OK.
    void Export(const char* format, const char* rows, const std::string& fileName)
    {
        ClickButton(ctl::ShowExportPage);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_EQ(Window->CurrentPage(), pgHtml);
        ClickOption(format);
        ClickOption(rows);
        Edit(ctl::ExportFileName)->setText(QString::fromStdString(fileName));
        ClickButton(ctl::SaveList);
    }
};

// The UTF-8 byte order mark, with which the exported HTML pages begin.
const std::string Bom = "\xEF\xBB\xBF";

// The tool tip a widget shows when the pointer rests on it, or "".
// A control's text where it shows one (a label's), for messages.
std::string Text(QWidget* c)
{
    // The cast gives null for a widget that is not a label, and the caller then gets an empty
    // text.
    const auto* l = qobject_cast<QLabel*>(c);
    return l ? l->text().toStdString() : std::string();
}

// Sends the help event straight to the widget, so no pointer has to rest there. The tool tip is
// shared by the whole program and goes away with a delay: without hiding it and waiting up to 2
// seconds, the tip of the widget asked before could be taken for this one's.
QString ToolTipOf(QWidget* w)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at = w->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST_F(ExportConfigTest, OkWritesTheChosenRowsInTheChosenFormat)
{
    // The cases run in one window, and their order matters: the fourth writes HTML over the first
    // one's sel.pls, which the check after the loop reads. The chosen option decides the format
    // and not the name's ending: all.m3u gets a [playlist] file.
    struct TCase {
        const char* Format;
        const char* Rows;
        const char* Name;
        std::string Expected; // the whole file, or its first bytes for HTML
        int TableRows;        // HTML only (oph5): song rows of the page's table
    } cases[] = {
        {ctl::ExportAsPlaylist, ctl::ExportSelectedSongs, "sel.pls",
         "[playlist]\r\nFile1=D:/music/2.mp3\r\nTitle1=Band 2 - Zw\xC3\xB6lf\r\nLength1=-1\r\nFile2=D:/music/5.mp3\r\n"
         "Title2=Band 5 - F\xC3\xBCnf & <Sechs>\r\nLength2=-1\r\nNumberOfEntries=2\r\n", 0},
        {ctl::ExportAsPlaylist, ctl::ExportQueue, "queue.pls", "[playlist]\r\nNumberOfEntries=0\r\n", 0},
        {ctl::ExportAsPlaylist, ctl::ExportAllSongs, "all.m3u", "[playlist]\r\nFile1=D:/music/1.mp3\r\n", 0},
        {ctl::ExportAsHtml, ctl::ExportSelectedSongs, "sel.pls", Bom + "<HTML>\r\n<HEAD>\r\n",
         2},                                                                        // a .pls name still gets HTML
        {ctl::ExportAsHtml, ctl::ExportQueue, "queue.html", Bom + "<HTML>\r\n", 0}, // the empty queue: no row
        {ctl::ExportAsHtml, ctl::ExportAllSongs, "all.htm", Bom + "<HTML>\r\n", 6},
    };
    TMainWindow& w = Start();
    FillLibrary(w.Library());
    for (const TCase& c : cases) {
        const std::string f = Path(c.Name);
        Export(c.Format, c.Rows, f);
        EXPECT_EQ(w.CurrentPage(), pgBrowse) << c.Name;
        const std::string text = ReadWholeFile(f);
        // Only as many bytes as the case expects are compared, so anything that follows them
        // passes. For all.m3u this checks just the first entry of six.
        EXPECT_EQ(text.substr(0, c.Expected.size()), c.Expected) << c.Name;
        if (std::string(c.Format) == "oph5") {
            size_t rows = 0;
            for (size_t p = text.find("<TR>"); p != std::string::npos; p = text.find("<TR>", p + 1))
                ++rows;
            EXPECT_EQ(rows, static_cast<size_t>(c.TableRows) + 1) << c.Name; // and the header row
        }
    }
    // By now sel.pls holds the HTML page of the fourth case. There the title's & and angle
    // brackets must be escaped, while the playlist carried them as they are.
    EXPECT_NE(ReadWholeFile(Path("sel.pls")).find("<TD>F\xC3\xBCnf &amp; &lt;Sechs&gt;</TD>"), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(w.Settings().ListDialogFolder, Folder());
}

TEST_F(ExportConfigTest, ChoicesNameAndFolderSurviveARestart)
{
    TMainWindow& w = Start();
    // The closing slash is part of the value: the folder is stored with it, and the comparisons
    // with PLSLASTDIR and with the dialog's start folder are exact.
    const std::string sub = Path("lists/");
    std::filesystem::create_directory(sub);
    Export(ctl::ExportAsHtml, ctl::ExportQueue, sub + "q.html");
    w.close();
    // The stored numbers count the choices from 1. For SAVETYPE these are playlist, HTML, M3U8 and
    // XSPF, and for SAVEGRID all songs, selected songs and queue, so HTML of the queue is 2 and 3.
    EXPECT_EQ(Setting("SAVETYPE"), "2");
    EXPECT_EQ(Setting("SAVEGRID"), "3");
    EXPECT_EQ(Setting("SAVENAME"), sub + "q.html");
    EXPECT_EQ(Setting("PLSLASTDIR"), sub);

    Restart();
    EXPECT_TRUE(Checked(ctl::ExportAsHtml));
    EXPECT_FALSE(Checked(ctl::ExportAsPlaylist));
    EXPECT_TRUE(Checked(ctl::ExportQueue));
    EXPECT_FALSE(Checked(ctl::ExportAllSongs));
    EXPECT_EQ(Edit(ctl::ExportFileName)->text().toStdString(), sub + "q.html");
    // The browse button starts where the last export went.
    Dialogs.Answers.push_back(sub + "other.pls");
    ClickButton(ctl::ShowExportPage);
    ClickButton(ctl::BrowseForListFile);
    ASSERT_EQ(Dialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(Dialogs.SaveAsked[0].StartFolder, sub);
    EXPECT_EQ(Dialogs.SaveAsked[0].DefaultSuffix, "pls");
    EXPECT_EQ(Edit(ctl::ExportFileName)->text().toStdString(), sub + "other.pls");
    EXPECT_FALSE(FileExists(sub + "other.pls")); // picking a name writes nothing
}

TEST_F(ExportConfigTest, M3u8AndXspfWithRelativePathsAreWrittenAndRemembered)
{
    TMainWindow& w = Start();
    FillLibrary(w.Library());
    // Puts the songs under the test's own folder, so that a list in lists/ can reach them by a
    // relative path: from lists/sel.xspf song 5 is ../music/5.mp3. The song files are not created;
    // the export only writes their names.
    for (int r = 0; r < 6; ++r)
        w.Library().SetText(r, lcPath, Path("music/" + std::to_string(r + 1) + ".mp3"));
    // The lambda is called on the spot: it changes a copy of the song in row 4 and hands it to
    // Update as the new value. That is song 5, one of the two selected. Its 184400 ms appear as
    // 184 whole seconds in the M3U8 file and in full in the XSPF file, while song 2 has no length
    // and gets -1.
    w.Library().Update(4, [&] {
        TSong s = w.Library().SongAt(4);
        s.LengthMs = 184'400;
        s.Album = "A & B";
        return s;
    }());
    std::filesystem::create_directory(Path("lists"));
    Export(ctl::ExportAsM3u8, ctl::ExportSelectedSongs, Path("lists/sel.m3u8"));
    EXPECT_EQ(ReadWholeFile(Path("lists/sel.m3u8")),
              "#EXTM3U\n#EXTINF:-1,Band 2 - Zw\xC3\xB6lf\n" + Path("music/2.mp3") +
                  "\n#EXTINF:184,Band 5 - F\xC3\xBCnf & <Sechs>\n" + Path("music/5.mp3") + "\n");
    ClickButton(ctl::ShowExportPage);
    ClickOption(ctl::ExportRelativePaths);
    // Cancel closes the export page but does not undo the option just clicked: the next export
    // writes relative paths, and SAVERELATIVE is True at close. The Config page differs, since its
    // Cancel drops the changes.
    ClickButton(ctl::CancelExport);
    Export(ctl::ExportAsXspf, ctl::ExportSelectedSongs, Path("lists/sel.xspf"));
    const std::string xspf = ReadWholeFile(Path("lists/sel.xspf"));
    EXPECT_NE(xspf.find("<location>../music/5.mp3</location>\n      <title>F\xC3\xBCnf &amp; &lt;Sechs&gt;</title>\n"
                        "      <creator>Band 5</creator>\n      <album>A &amp; B</album>\n"
                        "      <duration>184400</duration>"),
              std::string::npos)
        << xspf;
    EXPECT_TRUE(Dialogs.Errors.empty());
    w.close();
    EXPECT_EQ(Setting("SAVETYPE"), "4");
    EXPECT_EQ(Setting("SAVERELATIVE"), "True");
    Restart();
    EXPECT_TRUE(Checked(ctl::ExportAsXspf));
    EXPECT_TRUE(Checked(ctl::ExportRelativePaths));
    EXPECT_FALSE(Checked(ctl::ExportAsPlaylist));
}

TEST_F(ExportConfigTest, EmptyAndUnknownStoredChoices)
{
    struct TCase {
        const char* ExportFormat;
        const char* ExportSongs;
        // The flags follow the order of names in the loop: first the three choices of songs, then
        // the four formats, with one flag set in each group. SAVETYPE=4 with SAVEGRID=1 thus sets
        // the first flag, all songs, and the last, XSPF.
        bool Oph[7];
    } cases[] = {
        {"SAVETYPE=", "SAVEGRID=", {true, false, false, true, false, false, false}},
        {"SAVETYPE=2", "SAVEGRID=2", {false, true, false, false, true, false, false}},
        {"SAVETYPE=3", "SAVEGRID=3", {false, false, true, false, false, true, false}},
        {"SAVETYPE=4", "SAVEGRID=1", {true, false, false, false, false, false, true}},
        {"SAVETYPE=5", "SAVEGRID=9", {true, false, false, true, false, false, false}}, // unreadable: the defaults
        {"SAVETYPE=x", "", {true, false, false, true, false, false, false}}, // an absent key is the first choice
    };
    for (const TCase& c : cases) {
        // The last case passes an empty string for SAVEGRID, so the file has a blank line there
        // and no such key at all, unlike the first case, where the key is present without a value.
        WriteText(Ini(), SettingsText({c.ExportFormat, c.ExportSongs, "SAVENAME=" + Path("x.pls")}));
        TMainWindow& w = Start();
        const char* names[7] = {ctl::ExportAllSongs, ctl::ExportSelectedSongs, ctl::ExportQueue, ctl::ExportAsPlaylist,
                                ctl::ExportAsHtml,   ctl::ExportAsM3u8,         ctl::ExportAsXspf};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Checked(names[i]), c.Oph[i]) << c.ExportFormat << " " << c.ExportSongs << " " << names[i];
        // Closing writes the settings file, so it has to happen before the next round puts its own
        // text there.
        w.close();
    }
}

TEST_F(ExportConfigTest, AMissingChoiceOrNameIsAskedForInsteadOfWriting)
{
    WriteText(Ini(), SettingsText({"ABSPATH=True", "SAVENAME="}));
    TMainWindow& w = Start();
    // A stored choice is always one of the options; none chosen is the
    // page's own state.
    for (const char* name :
         {ctl::ExportAllSongs, ctl::ExportSelectedSongs, ctl::ExportQueue, ctl::ExportAsPlaylist, ctl::ExportAsHtml})
        w.Option(QString::fromLatin1(name))->SetChecked(false);
    FillLibrary(w.Library());
    ClickButton(ctl::ShowExportPage);
    ClickButton(ctl::SaveList); // no format
    ClickOption(ctl::ExportAsPlaylist);
    ClickButton(ctl::SaveList); // no rows
    // Each press reports only the first thing missing, in the order format, songs, file name. The
    // first press lacked all three and asked about the format alone, and no save dialog opens
    // until both choices are made.
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_NE(Dialogs.Messages[0].find("playlist or as an HTML file"), std::string::npos);
    EXPECT_NE(Dialogs.Messages[1].find("all songs, the selected songs or the queue"), std::string::npos);
    EXPECT_TRUE(Dialogs.SaveAsked.empty());
    EXPECT_EQ(w.CurrentPage(), pgHtml);

    ClickOption(ctl::ExportSelectedSongs);
    // No answer is queued in Dialogs.Answers, and the fake dialog then acts as if the user had
    // cancelled.
    ClickButton(ctl::SaveList); // no name: asked for, cancelled
    ASSERT_EQ(Dialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(w.CurrentPage(), pgHtml);
    EXPECT_TRUE(Edit(ctl::ExportFileName)->text().isEmpty());

    Dialogs.Answers.push_back(Path("picked.pls"));
    ClickButton(ctl::SaveList); // asked again, and the picked name is written
    EXPECT_EQ(Dialogs.SaveAsked.size(), 2u);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    EXPECT_EQ(Edit(ctl::ExportFileName)->text().toStdString(), Path("picked.pls"));
    EXPECT_EQ(ReadWholeFile(Path("picked.pls")),
              "[playlist]\r\nFile1=D:/music/2.mp3\r\nTitle1=Band 2 - Zw\xC3\xB6lf\r\nLength1=-1\r\nFile2=D:/music/5.mp3\r\n"
         "Title2=Band 5 - F\xC3\xBCnf & <Sechs>\r\nLength2=-1\r\nNumberOfEntries=2\r\n");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(ExportConfigTest, AFailedWriteIsShownTheOldFileStaysAndThePageStays)
{
    // A read-only folder and a full disk, each for both formats.
    const std::string ro = Path("ro"), full = Path("full");
    std::filesystem::create_directory(ro);
    std::filesystem::create_directory(full);
    // The old list has to be written now, as the folder takes no more files once it is mounted
    // read-only.
    WriteText(ro + "/list.out", "old list\r\n");
    // Binding the folder onto itself makes it a mount of its own, which can be made read-only
    // without touching the file system around it. Mounting needs privileges that a test run may
    // lack, so a refusal here skips the test instead of failing it.
    if (::mount(ro.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    // Unmounts when the test is left in any way, also by a failed ASSERT, which returns early. A
    // folder is entered in the list only once its mount has succeeded.
    struct TUnmount {
        std::vector<std::string> Paths;
        ~TUnmount()
        {
            for (const std::string& p : Paths)
                ::umount(p.c_str());
        }
    } unmount{{ro}};
    ASSERT_EQ(::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    ASSERT_EQ(::mount("zarlo-test", full.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    unmount.Paths.push_back(full);
    // Written after the mount, because the new file system hides whatever the folder held before.
    WriteText(full + "/list.out", "old list\r\n");

    TMainWindow& w = Start();
    TLibrary& lib = w.Library();
    lib.Resize(2000); // about 150 KB of paths: more than the small disk holds
    for (int r = 0; r < lib.Count(); ++r)
        lib.SetText(r, lcPath, "/music/" + std::string(60, 'p') + std::to_string(r) + ".mp3");
    const std::string before = w.Settings().ListDialogFolder;
    struct TCase {
        std::string File;
        const char* Format;
        int Error;
        std::string Operation; // as the message names it
    } cases[] = {
        {ro + "/list.out", ctl::ExportAsPlaylist, EROFS, "the playlist"},
        {ro + "/list.out", ctl::ExportAsHtml, EROFS, "the HTML file"},
        {full + "/list.out", ctl::ExportAsPlaylist, ENOSPC, "the playlist"},
        {full + "/list.out", ctl::ExportAsHtml, ENOSPC, "the HTML file"},
    };
    for (const TCase& c : cases) {
        Dialogs.Errors.clear();
        Export(c.Format, ctl::ExportAllSongs, c.File);
        ASSERT_EQ(Dialogs.Errors.size(), 1u) << c.File << " " << c.Format;
        EXPECT_EQ(Dialogs.Errors[0], "Could not save " + c.Operation + " to " + c.File + ": " + std::strerror(c.Error));
        EXPECT_EQ(w.CurrentPage(), pgHtml);
        // The old text must survive a write that fails half way, so an export may not empty the
        // target before the new content is complete.
        EXPECT_EQ(ReadWholeFile(c.File), "old list\r\n");
        EXPECT_EQ(w.Settings().ListDialogFolder, before);
        // After a failure the export page is still open. Cancel leaves it, so the next round opens
        // it afresh as a user would.
        ClickButton(ctl::CancelExport);
    }
    // Only list.out may be left on the small disk: a partly written temporary file would make the
    // count 2 and keep the space taken.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(full), std::filesystem::directory_iterator()), 1);
}

TEST_F(ExportConfigTest, ConfigCancelKeepsTheSettingsAndReopeningShowsThemAgain)
{
    TMainWindow& w = Start();
    ClickButton(ctl::ShowConfigPage);
    ASSERT_EQ(w.CurrentPage(), pgConfig);
    EXPECT_TRUE(Checked(ctl::UseInternalPlayer));
    ClickOption(ctl::UseInternalPlayer); // "Use Internal player" off
    EXPECT_FALSE(Checked(ctl::UseInternalPlayer));
    // The path is only a text that the fake dialog returns; no such program has to be installed.
    Dialogs.Answers.push_back("/usr/bin/mpg123");
    ClickButton(ctl::BrowseForOtherPlayer);
    ASSERT_EQ(Dialogs.OpenAsked.size(), 1u);
    EXPECT_EQ(Dialogs.OpenAsked[0].StartFolder, Folder()); // the program's folder
    EXPECT_EQ(Edit(ctl::OtherPlayerPath)->text(), QString("/usr/bin/mpg123"));
    ClickButton(ctl::CancelConfig);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    // The page's controls hold the edits until OK. Cancel leaves the settings as they were, and
    // opening the page again fills the controls from those settings.
    EXPECT_TRUE(w.Settings().UseInternalPlayer);
    EXPECT_EQ(w.Settings().OtherPlayerPath, "");

    ClickButton(ctl::ShowConfigPage);
    EXPECT_TRUE(Checked(ctl::UseInternalPlayer));
    EXPECT_TRUE(Edit(ctl::OtherPlayerPath)->text().isEmpty());
    // The dialog starts in the program's folder again, not where it was left.
    ClickButton(ctl::BrowseForOtherPlayer);
    EXPECT_EQ(Dialogs.OpenAsked.back().StartFolder, Folder());
    w.close();
    EXPECT_EQ(Setting("OWNER"), "True");
    EXPECT_EQ(Setting("APPATH"), "");
}

TEST_F(ExportConfigTest, ConfigOkStoresEachOptionAndTheFileHoldsItAtClose)
{
    struct TCase {
        const char* Option;
        const char* Key;
        const char* After;
    } cases[] = {
        {ctl::UseDesktopPlayer, "DEFAULTPLAYER", "False"}, {ctl::AbsolutePaths, "ABSPATH", "False"},
        {ctl::ReopenLastLibrary, "AUTOLOAD", "False"},     {ctl::CloseAfterHandOff, "AUTOCLOSE", "True"},
        {ctl::UseInternalPlayer, "OWNER", "False"},
    };
    const char* keys[5] = {"DEFAULTPLAYER", "ABSPATH", "AUTOLOAD", "AUTOCLOSE", "OWNER"};
    const char* defaults[5] = {"True", "True", "True", "False", "True"};
    for (const TCase& c : cases) {
        // Each round has to start from the defaults. Without this the option switched in one round
        // would be read back in the next: DEFAULTPLAYER would still be False while ABSPATH is
        // tested. Removing a file that does not exist is no error.
        std::filesystem::remove(Ini());
        TMainWindow& w = Start();
        ClickButton(ctl::ShowConfigPage);
        ClickOption(c.Option);
        ClickButton(ctl::ApplyConfig);
        EXPECT_EQ(w.CurrentPage(), pgBrowse);
        w.close();
        // All five keys are compared in each round, so an option that is stored under another
        // one's key, or that changes a second one, is noticed too.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Setting(keys[i]), std::string(keys[i]) == c.Key ? c.After : defaults[i]) << c.Option;
    }
}

// The loudness levelling choice: one of three, shown from the file, stored
// by OK only, written at close.
TEST_F(ExportConfigTest, ReplayGainIsOneOfThreeChoicesStoredByOk)
{
    WriteText(Ini(), SettingsText({"REPLAYGAIN=Album"}));
    TMainWindow& w = Start();
    ClickButton(ctl::ShowConfigPage);
    // Joins the names of all ticked choices. Two ticked at once give a text that equals no single
    // name, and none gives an empty one, so one comparison also proves that exactly one is ticked.
    auto chosen = [&] {
        std::string on;
        for (const char* name : ctl::ReplayGainChoices)
            if (w.Option(QString::fromLatin1(name))->Checked())
                on += name;
        return on;
    };
    EXPECT_EQ(chosen(), ctl::ReplayGainChoices[2]);
    ClickOption(ctl::ReplayGainChoices[1]);
    ClickOption(ctl::ReplayGainChoices[1]); // a second click keeps the choice
    EXPECT_EQ(chosen(), ctl::ReplayGainChoices[1]);
    ClickButton(ctl::CancelConfig);
    EXPECT_EQ(w.Settings().ReplayGain, TSettings::ReplayGainAlbum);
    ClickButton(ctl::ShowConfigPage);
    EXPECT_EQ(chosen(), ctl::ReplayGainChoices[2]);
    ClickOption(ctl::ReplayGainChoices[1]);
    ClickButton(ctl::ApplyConfig);
    EXPECT_EQ(w.Settings().ReplayGain, TSettings::ReplayGainTrack);
    w.close();
    EXPECT_EQ(Setting("REPLAYGAIN"), "Track");
}

TEST_F(ExportConfigTest, ConfigEditsAreStoredAsTypedAndTheMusicFolderIsAnAbsoluteFolderOrTheRoot)
{
    WriteText(Ini(), SettingsText({"ABSPATH=True", "ALTDRIVE=E", "APLINE=-q ###", "DEFAULTPLAYER=True", "AUTOLOAD=True",
                                   "OWNER=True"}));
    TMainWindow& w = Start();
    ClickButton(ctl::ShowConfigPage);
    EXPECT_EQ(Edit(ctl::OtherPlayerArguments)->text(), QString("-q ###"));
    // A drive letter from a settings file written on Windows names no
    // folder here: shown as the empty value it stands for.
    EXPECT_EQ(Edit(ctl::SongDrive)->text(), QString(""));
    // A folder of up to 255 characters, beside its own Browse button.
    const QString longFolder = "/" + QString(300, QChar('m'));
    // Types 301 characters, the slash and 300 letters, of which the edit keeps the first 255.
    QTest::keyClicks(Edit(ctl::SongDrive), longFolder);
    EXPECT_EQ(Edit(ctl::SongDrive)->text(), longFolder.left(255));
    const QRect edit = Edit(ctl::SongDrive)->geometry(), browse = Button(ctl::BrowseForMusicFolder)->geometry();
    EXPECT_EQ(edit.right(), Edit(ctl::OtherPlayerPath)->geometry().right()) << "as wide as the player's path";
    EXPECT_GT(browse.left(), edit.right());
    EXPECT_TRUE(browse.top() <= edit.bottom() && edit.top() <= browse.bottom()) << "on the edit's line";
    EXPECT_EQ(browse.size(), Button(ctl::BrowseForOtherPlayer)->size());

    // Browse starts in the folder the edit names; a cancel keeps it.
    Edit(ctl::SongDrive)->setText("/srv");
    // The answers to the two Browse clicks that follow, in order: a folder, then nullopt for a
    // dialog that was cancelled.
    Dialogs.Folders = {std::string("/media/ann/USB 1/Müsic"), std::nullopt};
    ClickButton(ctl::BrowseForMusicFolder);
    ASSERT_EQ(Dialogs.FolderAsked.size(), 1u);
    EXPECT_EQ(Dialogs.FolderAsked[0].StartFolder, "/srv");
    EXPECT_EQ(Edit(ctl::SongDrive)->text(), QString("/media/ann/USB 1/Müsic"));
    ClickButton(ctl::BrowseForMusicFolder);
    EXPECT_EQ(Dialogs.FolderAsked[1].StartFolder, "/media/ann/USB 1/Müsic");
    EXPECT_EQ(Edit(ctl::SongDrive)->text(), QString("/media/ann/USB 1/Müsic"));

    // A typed folder that is not absolute is refused with a message; the
    // page stays and nothing is stored.
    Edit(ctl::SongDrive)->setText("Music");
    ClickButton(ctl::ApplyConfig);
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_NE(Dialogs.Messages[0].find("\"Music\" is not an absolute folder"), std::string::npos)
        << Dialogs.Messages[0];
    EXPECT_EQ(w.CurrentPage(), pgConfig);
    // The setting still holds the letter from the file, although the edit showed it as empty: only
    // an accepted OK replaces it.
    EXPECT_EQ(w.Settings().AltDrive, "E");

    Edit(ctl::SongDrive)->setText("/media/ann/USB 1/Müsic");
    Dialogs.Answers.push_back("/opt/player/run me");
    ClickButton(ctl::BrowseForOtherPlayer);
    // A player's command line with an unbalanced quote is refused the same way.
    Edit(ctl::OtherPlayerArguments)->setText(" --title \"### ");
    ClickButton(ctl::ApplyConfig);
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    // The position counts from 1 and includes the leading blank: one blank, the seven characters
    // of --title and another blank make nine, so the open quote is character 10.
    EXPECT_EQ(Dialogs.Messages[1],
              "The alternative player command line \" --title \"### \" cannot be used: a double "
              "quote at character 10 is not closed. Close the quote, or put a backslash before it.");
    EXPECT_EQ(w.CurrentPage(), pgConfig);
    EXPECT_EQ(w.Settings().OtherPlayerArguments, "-q ###");
    // The music folder in the edit is valid this time, yet it is not stored either: one refused
    // field holds back the whole page.
    EXPECT_EQ(w.Settings().AltDrive, "E");
    Edit(ctl::OtherPlayerArguments)->setText(" --title \"###\" ");
    ClickButton(ctl::ApplyConfig);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    EXPECT_EQ(w.Settings().AltDrive, "/media/ann/USB 1/Müsic");
    EXPECT_EQ(w.Settings().OtherPlayerPath, "/opt/player/run me");
    // The blanks at both ends are kept, in memory here and in the file's APLINE after the close.
    EXPECT_EQ(w.Settings().OtherPlayerArguments, " --title \"###\" ");

    ClickButton(ctl::ShowConfigPage);
    Edit(ctl::SongDrive)->clear();
    ClickOption(ctl::AbsolutePaths); // absolute paths off
    ClickButton(ctl::ApplyConfig);
    EXPECT_FALSE(w.Settings().AbsPath);
    EXPECT_EQ(w.Settings().AltDrive, "");
    FillLibrary(w.Library());
    Export(ctl::ExportAsPlaylist, ctl::ExportSelectedSongs, Path("drive.pls"));
    // No alternative folder: the root stands in for the stored volume.
    EXPECT_EQ(ReadWholeFile(Path("drive.pls")),
              "[playlist]\r\nFile1=/music/2.mp3\r\nTitle1=Band 2 - Zw\xC3\xB6lf\r\nLength1=-1\r\nFile2=/music/5.mp3\r\n"
              "Title2=Band 5 - F\xC3\xBCnf & <Sechs>\r\nLength2=-1\r\nNumberOfEntries=2\r\n");
    w.close();
    EXPECT_EQ(Setting("ALTDRIVE"), "");
    EXPECT_EQ(Setting("ABSPATH"), "False");
    EXPECT_EQ(Setting("APLINE"), " --title \"###\" ");
}

TEST_F(ExportConfigTest, EveryLabelIsWholeWithAGapBeforeItsControl)
{
    TMainWindow& w = Start();
    // The Config page's five options stand where they were designed, in
    // any font; a label too long for the room before its option is
    // shortened with an ellipsis and shows whole in its tool tip. A
    // translation (the run's ZARLO_TEST_LANGUAGE) is made to fit: none of
    // its labels is shortened; nor is any label of the Config and Export
    // pages in English.
    const bool translated = !qEnvironmentVariableIsEmpty("ZARLO_TEST_LANGUAGE");
    const struct {
        const char* Name;
        QPoint At;
    } options[] = {{ctl::UseInternalPlayer, {184, 31}},
                   {ctl::UseDesktopPlayer, {184, 49}},
                   {ctl::AbsolutePaths, {184, 67}},
                   {ctl::ReopenLastLibrary, {408, 31}},
                   {ctl::CloseAfterHandOff, {408, 49}}};
    for (const auto& o : options)
        EXPECT_EQ(w.Option(QString::fromLatin1(o.Name))->pos(), o.At) << o.Name;
    for (int page : {pgConfig, pgHtml, pgAdd, pgTags}) {
        QWidget* p = w.Pages()->widget(page);
        // Only direct children are taken, because a widget's geometry is relative to its parent
        // and the rectangles compared below must share one origin.
        const QList<QLabel*> labels = p->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(labels.isEmpty());
        // Whatever stands on a label's line to its right: controls and labels.
        const QList<QWidget*> others = p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* c : others)
            EXPECT_LE(c->geometry().right(), p->width() - 1) << c->objectName().toStdString() << " leaves the page";
        // The controls of the Config and Export pages, and their labels'
        // texts, lie clear of one another (rows added below the designed
        // ones must not run into the rows that follow).
        const auto drawn = [](QWidget* c) {
            const auto* l = qobject_cast<QLabel*>(c);
            return l ? QRect(l->pos(), QSize(std::min(l->width(), l->sizeHint().width()), l->sizeHint().height()))
                     : c->geometry();
        };
        // The page test is part of the loop's condition, so the Add and Tags pages skip this
        // check. Starting j after i compares each pair once.
        for (int i = 0; (page == pgConfig || page == pgHtml) && i < others.size(); ++i) {
            for (int j = i + 1; j < others.size(); ++j) {
                // The page need not be the one on show, and then isVisible would be false for
                // everything on it. isVisibleTo asks whether the control would show if its page
                // did.
                if (!others[i]->isVisibleTo(p) || !others[j]->isVisibleTo(p))
                    continue;
                EXPECT_FALSE(drawn(others[i]).intersects(drawn(others[j])))
                    << others[i]->objectName().toStdString() << " \"" << Text(others[i]) << "\" overlaps "
                    << others[j]->objectName().toStdString() << " \"" << Text(others[j]) << "\"";
            }
        }
        for (QLabel* l : labels) {
            QRect text(l->pos(), l->sizeHint());
            // A cut label needs more room than it has, so its rectangle is narrowed to the label's
            // width after these checks. The tests that follow then measure what is drawn, and for
            // a label that is not cut they require the whole text to fit.
            if (const auto* line = dynamic_cast<const TLineLabel*>(l); line && line->Cut()) {
                EXPECT_FALSE(translated || page == pgConfig || page == pgHtml)
                    << l->text().toStdString() << " is cut at dpr " << w.devicePixelRatioF()
                                         << " in " << QFontInfo(l->font()).family().toStdString();
                EXPECT_TRUE(line->ShownText().endsWith(QChar(0x2026))) << l->text().toStdString();
                EXPECT_EQ(ToolTipOf(l), l->text());
                text.setWidth(l->width());
            }
            EXPECT_GE(l->width(), text.width()) << l->text().toStdString();
            EXPECT_LE(text.right(), p->width()) << l->text().toStdString();
            for (QWidget* c : others) {
                const QRect g = c->geometry();
                if (c == l)
                    continue;
                // Two widgets are on one line when their vertical ranges overlap, even if their
                // tops differ. Of these, only the ones that begin at the label's left edge or
                // further right are measured.
                const bool sameLine = g.top() <= text.bottom() && text.top() <= g.bottom();
                if (sameLine && g.left() >= text.left()) {
                    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A
                    // text over pixels 10 to 59 and a control that begins at 64 leave 64 - 59 - 1
                    // = 4 free pixels, the least that passes.
                    EXPECT_GE(g.left() - text.right() - 1, 4)
                        << l->text().toStdString() << " runs into " << c->objectName().toStdString() << " at dpr "
                        << w.devicePixelRatioF() << " in " << QFontInfo(l->font()).family().toStdString();
                }
            }
        }
    }
}
