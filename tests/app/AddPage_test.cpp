// The Add page and the import on the real window (Qt's offscreen
// platform): Edit item on song and folder rows, Move selected items, OK and
// Cancel in each mode, Add file(s) through the dialog seam, files dropped on
// the page area, an unreadable file, and the progress of a long import.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/WindowTest.h"
#include "app/pages/BrowsePage.h"
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/ui/BrowseList.h"
#include "platform/Dialogs.h"
#include "platform/DropFiles.h"
#include "platform/WorkProgress.h"
#include "skin/ImageButton.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarlo;
using zarlo::test::TAsNobody;
using zarlo::test::TWindowTest;

namespace {

using TFakeDialogs = zarlo::test::TFakeDialogs;

using TRow = std::array<std::string, 8>; // title, author, info, mark, path, f1, f2, f3

// The tests address these entries by index, so their order matters. Rows 2 and 4 carry the mark
// "y" and lie in different folders; rows 4 and 5 are near misses for Rock/Metal, one under another
// parent and one in another case.
const std::vector<TRow> TreeLibrary = {
    {"Top song", "A", "1:00", "n", "/music/top.mp3", "", "", ""},
    {"Rock song", "B", "2:00", "n", "/music/rock/r.mp3", "Rock", "", ""},
    {"Metal song", "C", "3:00", "y", "/music/rock/metal/m.mp3", "Rock", "Metal", ""},
    {"Heavy song", "D", "4:00", "n", "/music/rock/metal/heavy/h.mp3", "Rock", "Metal", "Heavy"},
    {"Jazz metal", "E", "5:00", "y", "/music/jazz/j.mp3", "Jazz", "Metal", ""},
    {"Small metal", "F", "6:00", "n", "/music/rock/s.mp3", "Rock", "metal", ""},
};

std::string Song(const char* fixture) { return std::string(ZARLO_TEST_DATA) + "/media/" + fixture; }

// Drives a real main window with clicks and keys, then compares the library with expected rows.
// Two kinds of row number are in use: ViewRowOf and OpenRow work on the view of the open folder,
// Row and Rows on the whole library. Start must come before the helpers, since they reach through
// Window.
class AddPageTest : public TWindowTest {
protected:
    // Fills the library directly rather than through the import, then has the view rebuilt. A test
    // may call it again for a fresh window with only the given rows; it must then go on with the
    // new reference or with Window, not with the old reference.
    TMainWindow& Start(const std::vector<TRow>& rows = TreeLibrary)
    {
        Create();
        for (const TRow& row : rows) {
            const int r = AppendEntry(Window->Library());
            // SetText takes the row first and the column second, while Text, used in Row, takes
            // the column first. Both are plain numbers, so a swap would compile.
            for (int c = 0; c < 8; ++c)
                Window->Library().SetText(r, c, row[static_cast<size_t>(c)]);
        }
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        ClickButton(ctl::FolderUp); // Folder up at the top: the view of these rows
        Dialogs.Errors.clear();     // the missing decoder module's message
        return *Window;
    }
    TBrowsePage* Browse() const { return qobject_cast<TBrowsePage*>(Window->Pages()->widget(pgBrowse)); }
    // Return on a folder row opens that folder and changes the view, so view rows found earlier no
    // longer hold and must be looked up again.
    void OpenRow(int row)
    {
        Window->List()->SetCurrentRow(row);
        QTest::keyClick(Window->List(), Qt::Key_Return);
    }
    // Searches only the open folder's view, where folder names stand in the title column beside
    // song titles. The comparison is exact, so "Metal" does not find "metal". The result is -1
    // when nothing matches, and OpenRow does not check for that.
    int ViewRowOf(const std::string& title) const
    {
        for (int r = 0; r < Window->ViewRows().RowCount(); ++r)
            if (Window->ViewRows().Cell(vcTitle, r) == title)
                return r;
        return -1;
    }
    QLineEdit* Edit(const char* name) const { return Window->Edit(QString::fromLatin1(name)); }
    // Goes through key events so that the field's limits for typed text apply. With an empty text
    // the field is just cleared, which the rename and move tests use.
    void Type(const char* edit, const QString& text)
    {
        QLineEdit* e = Edit(edit);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    TRow Row(int r) const
    {
        TRow row;
        for (int c = 0; c < 8; ++c)
            row[static_cast<size_t>(c)] = Window->Library().Text(c, r);
        return row;
    }
    std::vector<TRow> Rows() const
    {
        std::vector<TRow> rows;
        for (int r = 0; r < Window->Library().Count(); ++r)
            rows.push_back(Row(r));
        return rows;
    }
    // Drops the files on the page area at a point of the window (see
    // DropUrlsAt). Returns whether the drag was accepted.
    bool DropAt(QPoint windowPos, const std::vector<std::string>& files)
    {
        QList<QUrl> urls;
        for (const std::string& f : files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
        return DropUrlsAt(windowPos, urls);
    }
};

// The tests use a black caption as the sign of a field open for editing; captions of read-only
// fields have another colour.
bool LabelBlack(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(Qt::black); }

} // namespace

// Edits a song from two folders down and follows it through OK, then adds a file to show that the
// finished edit does not leak into the next entry.
TEST_F(AddPageTest, EditASongInsideLevel2KeepsItsMarkAndReturnsToTheTop)
{
    TMainWindow& w = Start();
    OpenRow(ViewRowOf("Rock"));
    OpenRow(ViewRowOf("Metal"));
    ASSERT_EQ(w.FolderPath().Level, 2);
    w.List()->SetCurrentRow(ViewRowOf("Metal song"));
    ClickButton(ctl::EditItem);
    ASSERT_EQ(w.CurrentPage(), pgAdd);
    // Every field editable and white, every label black.
    const char* names[] = {ctl::EntryFileName, ctl::EntryTitle,   ctl::EntryAuthor, ctl::EntryInfo,
                           ctl::EntryFolder1,  ctl::EntryFolder2, ctl::EntryFolder3};
    const char* texts[] = {"/music/rock/metal/m.mp3", "Metal song", "C", "3:00", "Rock", "Metal", ""};
    // The two arrays run in parallel. The song has no third folder, so the last field is expected
    // empty.
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(Edit(names[f])->text().toStdString(), texts[f]);
        EXPECT_FALSE(Edit(names[f])->isReadOnly());
        EXPECT_EQ(Edit(names[f])->palette().color(QPalette::Base), QColor(Qt::white));
    }
    for (const char* l : {ctl::EntryLabels[0], ctl::EntryLabels[1], ctl::EntryLabels[2], ctl::EntryLabels[3],
                          ctl::EntryLabels[4], ctl::EntryLabels[5], ctl::EntryLabels[6], ctl::EntryLabels[7]})
        EXPECT_TRUE(LabelBlack(w.findChild<QLabel*>(l))) << l;

    // Typing stops at the field's limit (info: 5 characters).
    Type(ctl::EntryInfo, "12:345");
    EXPECT_EQ(Edit(ctl::EntryInfo)->text(), QString("12:34"));
    Type(ctl::EntryTitle, QString::fromUtf8("Stahl É"));
    Type(ctl::EntryFolder1, " Rock ");
    Type(ctl::EntryFolder3, "  Deep");
    ClickButton(ctl::CommitEntry);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    // OK on a song trims the folder names: " Rock " is stored as "Rock" and "  Deep" as "Deep".
    // The mark, which has no field here, stays "y", and the É typed as one character is stored as
    // two UTF-8 bytes.
    EXPECT_EQ(Row(2), (TRow{"Stahl \xC3\x89", "C", "12:34", "y", "/music/rock/metal/m.mp3", "Rock", "Metal", "Deep"}));
    EXPECT_EQ(w.FolderPath().Level, 0);
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 0), "Rock"); // the top level's view

    // Add file(s) right after: a new entry; the edited one stays as it is.
    const TRow edited = Row(2);
    // Picks holds one list of files per dialog, hence the double braces: one answer with one file
    // in it.
    Dialogs.Picks = {{Song("m1-l3-cbr128-js.mp3")}};
    ClickButton(ctl::AddFiles);
    ASSERT_EQ(w.Library().Count(), static_cast<int>(TreeLibrary.size()) + 1);
    EXPECT_EQ(Row(2), edited);
    EXPECT_EQ(Row(static_cast<int>(TreeLibrary.size())).at(lcPath), Song("m1-l3-cbr128-js.mp3"));
}

TEST_F(AddPageTest, ATextPutIntoAFieldStaysWholeButTypingCannotLengthenIt)
{
    const std::string longPath = "/music/" + std::string(300, 'p') + ".mp3"; // 311 characters
    // Both the author (30 characters) and the path (311) start out longer than typing would allow,
    // so loading the fields must not cut them.
    TMainWindow& w = Start({{"Song", std::string(30, 'a'), "12:34", "n", longPath, "", "", ""}});
    ClickButton(ctl::EditItem);
    ASSERT_EQ(w.CurrentPage(), pgAdd);
    QLineEdit* path = Edit(ctl::EntryFileName);
    EXPECT_EQ(path->text().toStdString(), longPath);
    EXPECT_EQ(Edit(ctl::EntryAuthor)->text().size(), 30); // limit 25
    path->setFocus();
    path->end(false);
    QTest::keyClicks(path, "x");
    EXPECT_EQ(path->text().size(), 311);
    QTest::keyClick(path, Qt::Key_Backspace);
    QTest::keyClick(path, Qt::Key_Backspace);
    QTest::keyClicks(path, "q");
    // Two backspaces bring 311 down to 309, which is still over the limit, so the "q" is refused.
    // Deleting works above the limit, adding does not.
    EXPECT_EQ(path->text().size(), 309);
    ClickButton(ctl::CommitEntry);
    // Only the two deleted characters are missing at the end; the commit does not cut the path to
    // the field's limit.
    EXPECT_EQ(w.Library().Text(lcPath, 0), longPath.substr(0, 309));
    EXPECT_EQ(w.Library().Text(lcAuthor, 0), std::string(30, 'a'));
}

TEST_F(AddPageTest, TheFileNameFieldTakesAPastedPathOf255Characters)
{
    Start({{"Song", "A", "1:00", "n", "/m/a.mp3", "", "", ""}});
    ClickButton(ctl::EditItem);
    QLineEdit* path = Edit(ctl::EntryFileName);
    // Each é takes two bytes in UTF-8, so 1 + 254 * 2 = 509. A limit counted in bytes would refuse
    // this text.
    const QString fits = "/" + QString(254, QChar(0x00E9)); // 255 characters, 509 bytes
    for (const auto& [pasted, kept] : {std::pair{fits + "x", QString()}, std::pair{fits, fits}}) {
        // Starting from an empty field makes a refusal visible as an empty text, and keeps the
        // previous round from using up the limit.
        path->clear();
        path->insert(pasted); // as a paste: one change, refused whole when too long
        EXPECT_EQ(path->text(), kept) << pasted.size();
    }
    path->end(false);
    QTest::keyClicks(path, "x"); // typing stops at 255 too
    EXPECT_EQ(path->text(), fits);
}

// Compares the whole library before and after, not just the edited row. Cancel also leaves the
// folder open at level 1, whereas OK on a song goes back to the top.
TEST_F(AddPageTest, CancelChangesNothing)
{
    TMainWindow& w = Start();
    OpenRow(ViewRowOf("Rock"));
    const std::vector<TRow> before = Rows();
    w.List()->SetCurrentRow(ViewRowOf("Rock song"));
    ClickButton(ctl::EditItem);
    ASSERT_EQ(w.CurrentPage(), pgAdd);
    Type(ctl::EntryTitle, "Changed");
    Type(ctl::EntryFolder1, "Elsewhere");
    ClickButton(ctl::CancelEntry);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(w.FolderPath().Level, 1);
}

// With no rows there is no entry to edit, so the click must leave the Browse page showing.
TEST_F(AddPageTest, EditItemOnAnEmptyListDoesNothing)
{
    TMainWindow& w = Start({});
    ClickButton(ctl::EditItem);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
}

// Covers the move from an open folder, where that folder's name is already filled in and only the
// folder fields can be edited, and then a move with no entry marked.
TEST_F(AddPageTest, MoveGivesTheSelectedEntriesTheFoldersAsTyped)
{
    TMainWindow& w = Start();
    OpenRow(ViewRowOf("Rock"));
    ClickButton(ctl::MoveSelected);
    ASSERT_EQ(w.CurrentPage(), pgAdd);
    EXPECT_EQ(Edit(ctl::EntryFolder1)->text(), QString("Rock"));
    EXPECT_TRUE(Edit(ctl::EntryTitle)->isReadOnly());
    EXPECT_FALSE(Edit(ctl::EntryFolder2)->isReadOnly());
    EXPECT_FALSE(LabelBlack(w.findChild<QLabel*>(ctl::EntryLabels[1])));
    EXPECT_TRUE(LabelBlack(w.findChild<QLabel*>(ctl::EntryLabels[6])));
    Type(ctl::EntryFolder1, " New ");
    Type(ctl::EntryFolder2, "");
    ClickButton(ctl::CommitEntry);
    std::vector<TRow> expected = TreeLibrary;
    // Rows 2 and 4 are the marked ones. Row 4 belongs to Jazz although Rock is open, so the move
    // covers the marks of the whole library. Unlike OK on a song, it keeps the spaces of " New ".
    for (size_t r : {size_t(2), size_t(4)}) {
        expected[r][5] = " New ";
        expected[r][6] = "";
    }
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(w.FolderPath().Level, 0);

    // Nothing selected: no entry changes, the Browse page is at the top.
    std::vector<TRow> none = TreeLibrary;
    for (TRow& row : none)
        row[3] = "n";
    Start(none);
    // The second Start has made a new window, so from here on the test goes through Window instead
    // of w.
    OpenRow(ViewRowOf("Rock"));
    ClickButton(ctl::MoveSelected);
    Type(ctl::EntryFolder1, "Other");
    ClickButton(ctl::CommitEntry);
    EXPECT_EQ(Rows(), none);
    EXPECT_EQ(Window->FolderPath().Level, 0);
    EXPECT_EQ(Window->CurrentPage(), pgBrowse);
}

// Renames the folder Metal inside Rock, once to a name with spaces around it and once to nothing.
// Each round starts from a fresh library, because the first one changes it.
TEST_F(AddPageTest, RenameAtLevel1LeavesOtherParentsAndOtherCaseAlone)
{
    for (const QString& newName : {QString(" Steel "), QString()}) {
        SCOPED_TRACE(newName.toStdString());
        TMainWindow& w = Start();
        OpenRow(ViewRowOf("Rock"));
        // The folder is only made current, not opened, so that Edit item works on the folder
        // itself and not on a song within it.
        w.List()->SetCurrentRow(ViewRowOf("Metal"));
        ClickButton(ctl::EditItem);
        ASSERT_EQ(w.CurrentPage(), pgAdd);
        EXPECT_EQ(Edit(ctl::EntryFolder1)->text(), QString("Rock"));
        EXPECT_EQ(Edit(ctl::EntryFolder2)->text(), QString("Metal"));
        // Only the field of the renamed level is open: the parent and the level below are
        // read-only.
        EXPECT_TRUE(Edit(ctl::EntryFolder1)->isReadOnly());
        EXPECT_FALSE(Edit(ctl::EntryFolder2)->isReadOnly());
        EXPECT_TRUE(Edit(ctl::EntryFolder3)->isReadOnly());
        EXPECT_EQ(Edit(ctl::EntryFolder1)->palette().color(QPalette::Base), QColor(123, 148, 123));
        EXPECT_FALSE(LabelBlack(w.findChild<QLabel*>(ctl::EntryLabels[5])));
        EXPECT_TRUE(LabelBlack(w.findChild<QLabel*>(ctl::EntryLabels[6])));
        Type(ctl::EntryFolder2, newName);
        ClickButton(ctl::CommitEntry);
        std::vector<TRow> expected = TreeLibrary;
        expected[2][6] = expected[3][6] = newName.toStdString();
        // Row 3 goes from Rock/Metal/Heavy to Rock/(empty)/Heavy and, after the swap, to
        // Rock/Heavy. Row 2 needs no swap, since it has nothing below Metal.
        if (newName.isEmpty()) // the level goes: Heavy moves up to close the gap
            std::swap(expected[3][6], expected[3][7]);
        EXPECT_EQ(Rows(), expected); // "Jazz"'s Metal and "metal" stay
        // Renaming a folder stays in the parent where it was started, unlike OK on a song, which
        // returns to level 0.
        EXPECT_EQ(w.FolderPath().Level, 1);
        EXPECT_EQ(w.FolderPanel(0)->text(), QString("Rock"));
    }
}

TEST_F(AddPageTest, AddFilesKeepsTheDialogsOrderAndItsFolder)
{
    // The picks differ in what their tags give. The first takes its title, author and folder from
    // them; the second has none to offer, so its title is the file name without ".mp3" and its
    // folder is "Other".
    const std::vector<std::string> picked = {Song("tag-latin1-v1.mp3"), Song("m1-l3-cbr128-js.mp3"),
                                             Song("m1-l3-cbr96-js-info-v1.mp3")};
    // Into an empty library the first file takes row 0; into a library of
    // six, the files follow row 5.
    for (size_t before : {size_t(0), TreeLibrary.size()}) {
        SCOPED_TRACE(before);
        // Takes the first 0 or all 6 rows, so the new files are expected from row 0 or from row 6.
        TMainWindow& w = Start(std::vector<TRow>(TreeLibrary.begin(), TreeLibrary.begin() + static_cast<long>(before)));
        Dialogs.Picks = {picked};
        ClickButton(ctl::AddFiles);
        ASSERT_EQ(w.Library().Count(), static_cast<int>(before + 3));
        EXPECT_EQ(Row(static_cast<int>(before)),
                  (TRow{"\xC3\x89t\xC3\xA9", "S\xC3\xB3", "0:1", "n", picked[0], "Rock", "", ""}));
        EXPECT_EQ(Row(static_cast<int>(before) + 1),
                  (TRow{"m1-l3-cbr128-js", "", "0:1", "n", picked[1], "Other", "", ""}));
        EXPECT_EQ(Row(static_cast<int>(before) + 2).at(0), "Short Song");
        EXPECT_EQ(w.CurrentPage(), pgBrowse);
        EXPECT_TRUE(Dialogs.Errors.empty());
    }
    const TFileDialogRequest& first = Dialogs.PickAsked.back();
    EXPECT_EQ(first.Filter, "MP3 (*.mp3);;Playlists (*.m3u *.m3u8 *.xspf *.pls);;All files (*)");

    // The next dialog starts in the picked files' folder; a cancel adds
    // nothing.
    ClickButton(ctl::AddFiles);
    // The one answer in Picks was used by the click before, so this dialog returns no files and
    // the count stays at 6 + 3 = 9.
    EXPECT_EQ(Dialogs.PickAsked.back().StartFolder, std::string(ZARLO_TEST_DATA) + "/media/");
    EXPECT_EQ(Window->Library().Count(), static_cast<int>(TreeLibrary.size() + 3));
}

// Drops two files into an open folder, then checks two refusals: an address that is no local file,
// and a drop while another page is showing.
TEST_F(AddPageTest, DroppedFilesArriveLastReportedFirstOnlyOnTheBrowsePage)
{
    TMainWindow& w = Start();
    OpenRow(ViewRowOf("Jazz"));
    const std::string a = Song("m1-l3-cbr128-js.mp3"), b = Song("tag-artist-only-v1.mp3");
    const QPoint overList = w.List()->mapTo(&w, QPoint(20, 5));
    ASSERT_TRUE(DropAt(overList, {a, b}));
    ASSERT_EQ(w.Library().Count(), 8);
    // The files were dropped as a, b and arrive as b, a. Both land in Jazz, the folder open at the
    // time, where the same song added at the top level by the dialog goes to "Other". Without a
    // title in its tag, b is named after its file but keeps the tag's artist.
    EXPECT_EQ(Row(6), (TRow{"tag-artist-only-v1", "Only Artist", "0:1", "n", b, "Jazz", "", ""}));
    EXPECT_EQ(Row(7), (TRow{"m1-l3-cbr128-js", "", "0:1", "n", a, "Jazz", "", ""}));
    EXPECT_EQ(w.FolderPath().Level, 1); // the view shows the new songs in Jazz
    EXPECT_GE(ViewRowOf("m1-l3-cbr128-js"), 0);

    // Addresses that are no local files are refused.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/song.mp3")});
    EXPECT_TRUE(TDropFiles::DroppedPaths(&web).empty());

    // On another page the page area takes no drop.
    w.List()->SetCurrentRow(0);
    ClickButton(ctl::MoveSelected);
    ASSERT_EQ(w.CurrentPage(), pgAdd);
    // The same kind of drop was accepted over the Browse list above, so the refusal comes from the
    // page now showing. The count of 8 confirms that nothing was added.
    EXPECT_FALSE(DropAt(w.Pages()->mapTo(&w, QPoint(30, 185)), {a}));
    EXPECT_EQ(w.Library().Count(), 8);
}

TEST_F(AddPageTest, FilesWithoutAStreamAreAddedWithoutATimeAndListedInOneMessage)
{
    // Empty, random bytes, and a song cut off inside its first frame.
    std::ofstream(Path("empty.mp3"));
    std::string noise(4096, '\0');
    // The bytes come from a formula, so the file has the same content in each run and the result
    // cannot vary.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(Path("noise.mp3"), std::ios::binary) << noise;
    std::filesystem::copy_file(Song("m1-l3-cbr128-js.mp3"), Path("cut.mp3"));
    std::filesystem::resize_file(Path("cut.mp3"), 100);
    std::vector<std::string> picked = {Path("empty.mp3"), Song("m1-l3-cbr128-js.mp3"), Path("noise.mp3"),
                                       Path("cut.mp3")};
    // Four more empty files raise the number without a stream to seven, more than the message
    // names one by one.
    for (int i = 0; i < 4; ++i) {
        picked.push_back(Path("empty" + std::to_string(i) + ".mp3"));
        std::ofstream(picked.back());
    }
    TMainWindow& w = Start({});
    Dialogs.Picks = {picked};
    ClickButton(ctl::AddFiles);
    ASSERT_EQ(w.Library().Count(), 8);
    // As files are added: a file of 5 bytes or less reads "0:0", one with
    // bytes but no frame gets no time.
    const char* times[8] = {"0:0", "0:1", "", "", "0:0", "0:0", "0:0", "0:0"};
    // "0:0" stands for the five empty files, "0:1" for the real song, and no time for the noise
    // and the cut-off song.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(w.Library().Text(lcInfo, r), times[r]) << r;
    EXPECT_TRUE(Dialogs.Errors.empty());
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    // The message names the first five files in picking order, leaving out picked[1], which has a
    // stream. picked[6] and picked[7] make up the "2 more".
    EXPECT_EQ(Dialogs.Messages[0], "7 files have no MPEG audio stream and were added without their play time:\n" +
                                       picked[0] + "\n" + picked[2] + "\n" + picked[3] + "\n" + picked[4] + "\n" +
                                       picked[5] + "\nand 2 more.");

    // A drop tells the same; songs with a stream say nothing.
    Dialogs.Messages.clear();
    const QPoint overList = w.List()->mapTo(&w, QPoint(20, 5));
    ASSERT_TRUE(DropAt(overList, {Song("m1-l3-cbr128-js.mp3"), Path("noise.mp3")}));
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0],
              "1 file has no MPEG audio stream and was added without its play time:\n" + Path("noise.mp3"));
    // Messages still holds the one from the drop before, so a size of 1 means that this drop added
    // none. The library then has 8 + 2 + 1 = 11 entries.
    ASSERT_TRUE(DropAt(overList, {Song("m1-l3-cbr128-js.mp3")}));
    EXPECT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(w.Library().Count(), 11);
}

TEST_F(AddPageTest, AnUnreadableFileStopsTheImportWithTheSystemsMessage)
{
    TMainWindow& w = Start({});
    // Other users must be able to enter the folder. Otherwise the import would fail on the
    // folder's permissions and not on those of the locked file.
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    const std::string locked = Path("locked.mp3");
    std::filesystem::copy_file(Song("m1-l3-cbr128-js.mp3"), locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    Dialogs.Picks = {{Song("m1-l3-cbr128-js.mp3"), locked, Song("tag-latin1-v1.mp3")}};
    {
        // Mode 0 does not keep root from reading a file, so the import runs under this guard. The
        // inner block ends it before the checks.
        TAsNobody nobody;
        ClickButton(ctl::AddFiles);
    }
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "The file \"" + locked + "\" could not be read: " + std::strerror(EACCES));
    // The file picked before the locked one stays in the library, and the one after it is not
    // added: the import stops at the error without undoing what it has done.
    ASSERT_EQ(w.Library().Count(), 1);
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "m1-l3-cbr128-js");
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 0), "Other"); // the view was rebuilt
}

TEST_F(AddPageTest, ALongImportShowsItsProgressAndTakesNoOtherCommand)
{
    TMainWindow& w = Start();
    const int before = w.Library().Count();
    // The same song 40 times over is enough for a long import, since a repeated path still gets an
    // entry of its own.
    std::vector<std::string> files(40, Song("m1-l3-cbr128-js.mp3"));
    Dialogs.Picks = {files};
    // The delay is shared by the whole program, so it is put back after the import. At 0 the
    // progress shows at once, however fast the files are read.
    const int saved = TWorkProgress::ShowAfterMs;
    TWorkProgress::ShowAfterMs = 0;
    QString shown;
    // Both start with the value that fails the test, so a callback that never runs is noticed too.
    bool blocked = false, droppedDuring = true;
    // The timer only queues the call. It runs when the import started below handles events, and it
    // may capture the locals by reference because they live until the test ends.
    QTimer::singleShot(0, [&] {
        // Runs while the import lets the window paint.
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* label = modal->findChild<QLabel*>())
                shown = label->text();
        // A click on New Library, through the window system, must not
        // get through.
        QWidget* newLibrary = w.Button(ctl::NewLibrary);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, newLibrary->mapTo(&w, QPoint(5, 5)));
        // The library held six entries before the import, so a count above 1 shows that the click
        // did not clear it.
        blocked = w.Library().Count() > 1;
        // Nor does a drop.
        droppedDuring = DropAt(w.List()->mapTo(&w, QPoint(20, 5)), {Song("tag-latin1-v1.mp3")});
    });
    ClickButton(ctl::AddFiles);
    TWorkProgress::ShowAfterMs = saved;
    // If no modal window with a label was found, the text is still empty and this check fails.
    EXPECT_TRUE(shown.startsWith("Adding files: ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(" of 40")) << shown.toStdString();
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(droppedDuring);
    EXPECT_EQ(w.Library().Count(), before + 40);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // gone at the end
}
