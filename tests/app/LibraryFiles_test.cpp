// Load library, Save library and Save library as through the window: both
// kinds of file, a typed extension or else the dialog's filter deciding the
// kind, Shift+click and Ctrl+Shift+S, the word on shortened .zlb entries,
// and failed loads and saves that change nothing and name the operation and
// the file.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/LibraryLoad.h"
#include "support/ShownEntries.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

const std::string ZlbFilter = LibraryFormatFilter(TLibraryFormat::Records);
const std::string ZdbFilter = LibraryFormatFilter(TLibraryFormat::Database);

class LibraryFilesTest : public TWindowTest {
protected:
    // The window shown with a library of two entries loaded from a .zlb
    // file; the start-up's messages (no player module here) forgotten.
    TMainWindow& StartWithLibrary()
    {
        TLibrary t;
    t.Resize(2);
        const std::string rows[2][LibraryFieldCount] = {
            {"One", "A", "1:00", "n", "/m/1.mp3", "Rock", "", ""},
            {std::string(60, 'L') + " \xD0\x96\xE4\xB8\xAD", "B", "2:00", "y", "/m/" + std::string(300, 'p'), "", "",
             ""},
        };
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < LibraryFieldCount; ++c)
                t.SetText(r, c, rows[r][c]);
        SaveLibraryDatabase(t, Path("start.zdb"));
        Create();
        Show();
        Dialogs.Errors.clear();
        Dialogs.Answers = {Path("start.zdb")};
        ClickButton(ctl::LoadLibrary);
        EXPECT_EQ(Window->LibraryFileName(), Path("start.zdb"));
        return *Window;
    }
    void ShiftClickSave()
    {
        QTest::mouseClick(Window->Button(QString::fromLatin1(ctl::SaveLibrary)), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(5, 5));
    }
    static std::vector<std::vector<std::string>> Rows(const TLibrary& t) { return Rows(t.Texts()); }
    static std::vector<std::vector<std::string>> Rows(const TTextTable& t)
    {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < t.RowCount(); ++r)
            rows.push_back(t.Row(r));
        return rows;
    }
};

bool IsDatabaseFile(const std::string& f) { return LooksLikeDatabase(ReadBytes(f)); }

} // namespace

TEST_F(LibraryFilesTest, SaveAsTurnsALibraryIntoEitherKindAndTheNewNameBecomesCurrent)
{
    TMainWindow& w = StartWithLibrary();
    const auto rows = Rows(w.Library());

    // Shift+click on Save library asks although the library has a file;
    // both kinds are offered, the loaded one first. As .zlb: the long
    // entry is shortened and the user is told.
    Dialogs.Answers = {Path("copy")};
    Dialogs.Filters = {ZlbFilter};
    ShiftClickSave();
    ASSERT_EQ(Dialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(Dialogs.SaveAsked[0].Filter, ZdbFilter + ";;" + ZlbFilter + ";;All files (*)");
    EXPECT_EQ(w.LibraryFileName(), Path("copy.zlb"));
    EXPECT_EQ(ReadBytes(Path("copy.zlb")).size(), 2 * LibraryRecordSize);
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{ShortenedEntriesMessage(1)});

    // Ctrl+Shift+S on the Browse page: back to a database, kept whole.
    Dialogs.Answers = {Path("again")};
    Dialogs.Filters = {ZdbFilter};
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.List()->setFocus();
    QTest::keyClick(w.List(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Dialogs.SaveAsked.size(), 2u);
    EXPECT_EQ(Dialogs.SaveAsked[1].Filter, ZlbFilter + ";;" + ZdbFilter + ";;All files (*)");
    EXPECT_EQ(w.LibraryFileName(), Path("again.zdb"));
    EXPECT_TRUE(IsDatabaseFile(Path("again.zdb")));
    EXPECT_EQ(Dialogs.Messages.size(), 1u);

    // A plain Save library writes the database back without a dialog.
    std::filesystem::remove(Path("again.zdb"));
    ClickButton(ctl::SaveLibrary);
    EXPECT_EQ(Dialogs.SaveAsked.size(), 2u);
    EXPECT_TRUE(IsDatabaseFile(Path("again.zdb")));

    // Loaded back: every text whole. A cancelled Save as changes nothing.
    ClickButton(ctl::NewLibrary);
    Dialogs.Answers = {Path("again.zdb")};
    ClickButton(ctl::LoadLibrary);
    EXPECT_EQ(Rows(w.Library()), rows);
    ShiftClickSave();
    EXPECT_EQ(Dialogs.SaveAsked.size(), 3u);
    EXPECT_EQ(w.LibraryFileName(), Path("again.zdb"));
    w.close();
    EXPECT_NE(ReadBytes(Ini()).find("LASTLIB=" + Path("again.zdb") + "\r\n"), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(LibraryFilesTest, ANameTypedWithAKindsExtensionIsSavedAsThatKindUnderEitherFilter)
{
    TMainWindow& w = StartWithLibrary();
    const auto rows = Rows(w.Library());
    const struct {
        std::string Typed, Filter;
        bool Database;
    } cases[] = {
        {"lib.zdb", ZlbFilter, true},
        {"u.zlb", ZdbFilter, false},
    };
    for (const auto& c : cases) {
        Dialogs.Messages.clear();
        Dialogs.Answers = {Path(c.Typed)};
        Dialogs.Filters = {c.Filter};
        ShiftClickSave();
        EXPECT_EQ(w.LibraryFileName(), Path(c.Typed));
        ASSERT_TRUE(std::filesystem::exists(Path(c.Typed))) << c.Typed;
        EXPECT_EQ(IsDatabaseFile(Path(c.Typed)), c.Database) << c.Typed;
        EXPECT_EQ(Dialogs.Messages.empty(), c.Database) << c.Typed << ": only records shorten texts";
    }
    EXPECT_FALSE(std::filesystem::exists(Path("lib.zdb.zlb")));
    EXPECT_FALSE(std::filesystem::exists(Path("u.zlb.zdb")));
    EXPECT_EQ(Rows(ReadAnyLibrary(Path("lib.zdb"), "CP1252").Songs), rows) << "the database keeps every text";
    w.close();
    EXPECT_NE(ReadBytes(Ini()).find("LASTLIB=" + Path("u.zlb") + "\r\n"), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(LibraryFilesTest, AFailedLoadChangesNothingAndNamesTheFile)
{
    WriteBytes(Path("cut.zlb"), std::string(LibraryRecordSize + 7, '\0'));
    WriteBytes(Path("random.zdb"), std::string(3000, '\x5A'));
    ASSERT_EQ(::mkfifo(Path("fifo.zlb").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.zlb"));
    TMainWindow& w = StartWithLibrary();
    // The second song row (a database library lists its views first).
    int second = 0;
    for (int songs = 0; second < w.ViewRows().RowCount() && songs < 2; ++second)
        songs += w.ViewRows().Song(second) != NoSongId;
    w.List()->SetCurrentRow(second - 1);
    QTest::keyClick(w.List(), Qt::Key_Space); // a change since the load
    const auto rows = Rows(w.Library());
    const TViewRows view = w.ViewRows();

    const std::string picks[] = {Path("cut.zlb"), Path("random.zdb"), Path("fifo.zlb"), Path("folder.zlb"),
                                 Path("missing.zlb")};
    for (const std::string& pick : picks) {
        Dialogs.Errors.clear();
        Dialogs.Answers = {pick};
        ClickButton(ctl::LoadLibrary);
        ASSERT_EQ(Dialogs.Errors.size(), 1u) << pick;
        EXPECT_EQ(Dialogs.Errors[0].rfind("Could not load the library " + pick + ": ", 0), 0u) << Dialogs.Errors[0];
        EXPECT_EQ(Rows(w.Library()), rows) << pick;
        ASSERT_EQ(w.ViewRows().RowCount(), view.RowCount()) << pick;
        for (int r = 0; r < view.RowCount(); ++r)
            EXPECT_EQ(test::ViewRowTexts(w.Library(), w.ViewRows(), r), test::ViewRowTexts(w.Library(), view, r))
                << pick;
        EXPECT_EQ(w.LibraryFileName(), Path("start.zdb")) << pick;
        EXPECT_TRUE(w.isWindowModified()) << pick << ": the change since the load is still unsaved";
    }
    // Save library still writes the library, as a database, to its own file.
    ClickButton(ctl::SaveLibrary);
    EXPECT_TRUE(Dialogs.SaveAsked.empty());
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(Rows(ReadAnyLibrary(Path("start.zdb"), "CP1252").Songs), rows);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(LibraryFilesTest, AFailedSaveNamesTheOperationAndTheFile)
{
    TMainWindow& w = StartWithLibrary();
    const std::string nowhere = Path("no/such/x.zdb");
    Dialogs.Answers = {nowhere};
    ShiftClickSave();
    EXPECT_EQ(Dialogs.Errors,
              std::vector<std::string>{"Could not save the library to " + nowhere + ": No such file or directory"});
    EXPECT_EQ(w.LibraryFileName(), Path("start.zdb"));
}

TEST_F(LibraryFilesTest, ALastLibraryThatIsNoRegularFileIsReportedOnceAtStartUp)
{
    ASSERT_EQ(::mkfifo(Path("fifo.zlb").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.zdb"));
    for (const std::string& last : {Path("fifo.zlb"), Path("folder.zdb"), Path("gone.zlb")}) {
        WriteBytes(Ini(), "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" + last + "\r\n");
        TMainWindow& w = Create();
        ASSERT_EQ(w.PendingMessages().size(), 2u) << last; // the player module, then the library
        EXPECT_EQ(w.PendingMessages()[1].rfind("Could not load the library " + last + ": ", 0), 0u)
            << w.PendingMessages()[1];
        EXPECT_TRUE(LibraryIsEmpty(w.Library()));
        EXPECT_EQ(w.LibraryFileName(), "");
        w.close();
        Create(); // LASTLIB was stored empty: no second report
        EXPECT_EQ(Window->PendingMessages().size(), 1u) << last;
        Window->close();
    }
}

TEST_F(LibraryFilesTest, ADatabaseAsLastLibraryIsLoadedAtStartUpAndSavedBackAsADatabase)
{
    const std::string row[LibraryFieldCount] = {std::string(70, 'T') + " \xCE\xB1\xCE\xB2", "A",  "3:00", "n",
                                                "/m/" + std::string(400, 'q') + ".mp3",     "F1", "",     ""};
    TLibrary t;
    t.Resize(1);
    for (int c = 0; c < LibraryFieldCount; ++c)
        t.SetText(0, c, row[c]);
    SaveLibraryDatabase(t, Path("last.zdb"));
    WriteBytes(Ini(), "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" + Path("last.zdb") + "\r\n");
    TMainWindow& w = Create();
    Show();
    EXPECT_EQ(w.LibraryFileName(), Path("last.zdb"));
    EXPECT_EQ(Rows(w.Library()), Rows(t));

    // Save library writes it back in its own kind, without a dialog or a
    // word on shortened entries.
    Dialogs.Errors.clear(); // the start-up's (no player module here)
    Dialogs.Messages.clear();
    std::filesystem::remove(Path("last.zdb"));
    ClickButton(ctl::SaveLibrary);
    EXPECT_TRUE(Dialogs.SaveAsked.empty());
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_TRUE(Dialogs.Errors.empty());
    ASSERT_TRUE(IsDatabaseFile(Path("last.zdb")));
    TLibrary back;
    back.Resize(1);
    ASSERT_TRUE(LoadLibraryDatabase(back, Path("last.zdb")));
    EXPECT_EQ(Rows(back), Rows(t));
}
