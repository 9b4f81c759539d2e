// The song entry page's set-ups and its commit in each mode, on small
// library tables.
#include "library/EntryPage.h"

#include "support/ShownEntries.h"

#include <gtest/gtest.h>

#include <array>

using namespace zarlo;

namespace {

using TRow = std::array<std::string, 8>; // title, author, info, mark, path, f1, f2, f3

// Appends one library row for each TRow and fills columns 0 to 7, so a TRow's index is its library
// row number. Column 8 is not set here; no rows give an empty library.
TLibrary Table(const std::vector<TRow>& rows)
{
    TLibrary t;
    for (const TRow& row : rows) {
        const int r = AppendEntry(t);
        for (int c = 0; c < 8; ++c)
            t.SetText(r, c, row[static_cast<size_t>(c)]);
    }
    return t;
}

// Reads back the same eight columns that Table writes. Column 8 is not among them, so a test that
// cares about it has to check it by itself.
TRow RowOf(const TLibrary& t, int r)
{
    TRow row;
    for (int c = 0; c < 8; ++c)
        row[static_cast<size_t>(c)] = t.Text(c, r);
    return row;
}

std::vector<TRow> Rows(const TLibrary& t)
{
    std::vector<TRow> rows;
    for (int r = 0; r < t.Count(); ++r)
        rows.push_back(RowOf(t, r));
    return rows;
}

// Enters the captions from the top down, so the path's Level equals their number: {"A", "B"} gives
// level 2, and no captions give the top, level 0.
TFolderPath PathOf(std::vector<std::string> captions)
{
    TFolderPath p;
    for (const std::string& c : captions)
        EnterFolder(p, c);
    return p;
}

// Rows 1 and 4 are the selected ones ("y"). The folders are near misses on purpose: B lies under
// both A and X, and A holds both B and b, so a match on the name alone or one that ignores case
// would reach a wrong row. The tests refer to these rows by index, so adding, moving or remarking
// one changes their expected results.
const std::vector<TRow> Library = {
    {"Top", "A", "1:00", "n", "/m/top.mp3", "", "", ""},      {"In B", "B", "2:00", "y", "/m/ab.mp3", "A", "B", ""},
    {"Other B", "C", "3:00", "n", "/m/xb.mp3", "X", "B", ""}, {"Small b", "D", "4:00", "n", "/m/ab2.mp3", "A", "b", ""},
    {"Deep", "E", "5:00", "y", "/m/abc.mp3", "A", "B", "C"},
};

} // namespace

TEST(EntryPage, EditSetUpOnSongAndFolderRows)
{
    const TLibrary lib = Table(Library);
    TViewRows view;
    TEntryPage page;

    // A song row inside A/B: path and folders from the library row, texts
    // from the view row.
    const TFolderPath inAB = PathOf({"A", "B"});
    BuildView(lib, inAB, view); // folder row "C", then the song "In B"
    ASSERT_TRUE(SetUpEditItem(page, lib, view, 1, inAB, false));
    EXPECT_EQ(page.Mode, emEdit);
    EXPECT_EQ(page.EditedRow, 1);
    EXPECT_EQ(page.Layout, elAll);
    const std::string song[EntryFieldCount] = {"/m/ab.mp3", "In B", "B", "2:00", "A", "B", ""};
    for (int f = 0; f < EntryFieldCount; ++f)
        EXPECT_EQ(page.Field[f], song[f]) << f;

    // A folder row at each level: the renamed level's field holds its name,
    // the levels above it the path.
    struct Case {
        // The path's length is also the index of the level being renamed: inside {"A"} the folder
        // row is B, so folders[1] is the old name and folders[0] comes from the path.
        std::vector<std::string> path;
        TEntryLayout layout;
        std::string folders[3];
    } cases[] = {
        {{}, elFolder1, {"A", "", ""}},
        {{"A"}, elFolder2, {"A", "B", ""}},
        {{"A", "B"}, elFolder3, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        const TFolderPath path = PathOf(c.path);
        BuildView(lib, path, view);
        ASSERT_TRUE(IsFolderRow(view, 0));
        ASSERT_TRUE(SetUpEditItem(page, lib, view, 0, path, false));
        EXPECT_EQ(page.Mode, emRename);
        EXPECT_EQ(page.Layout, c.layout);
        EXPECT_EQ(page.OldFolderName, c.folders[c.path.size()]);
        // A folder has no file path, title, author or play time of its own. The page still holds
        // the texts of the song set up before, so this also shows that a rename set-up clears
        // them.
        for (int f = efFilePath; f <= efAdd; ++f)
            EXPECT_EQ(page.Field[f], "");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page.Field[efFolder1 + i], c.folders[i]);
        // Only the renamed level's field and label stand out.
        for (int f = 0; f < EntryFieldCount; ++f)
            EXPECT_EQ(EntryLayouts[c.layout].Editable[f], f == efFolder1 + static_cast<int>(c.path.size()));
    }

    // With the queue shown, or an empty view, nothing is set up.
    page = TEntryPage{};
    BuildView(lib, TFolderPath{}, view);
    // Row 0 does exist in this view, so the final argument, true for the queue, is the sole reason
    // for the refusal.
    EXPECT_FALSE(SetUpEditItem(page, lib, view, 0, TFolderPath{}, true));
    TLibrary empty;
    BuildView(empty, TFolderPath{}, view);
    EXPECT_FALSE(SetUpEditItem(page, empty, view, 0, TFolderPath{}, false));
    EXPECT_FALSE(SetUpMoveSelected(page, TFolderPath{}, true));
    EXPECT_EQ(page.Mode, emAdd);
}

TEST(EntryPage, AddWritesRowZeroOfAnEmptyLibraryElseANewLastRow)
{
    TEntryPage page;
    // Fields run path, title, author, play time, folders, while a TRow starts with the title and
    // has the mark and path in the middle; hence the different order in added. Title and path stay
    // as typed, spaces included, folders lose their outer spaces ("  Rock " becomes "Rock"), and
    // the mark starts as "n".
    const std::string fields[EntryFieldCount] = {"/m/new.mp3", " T ", "Au", "0:5", "  Rock ", " B", "C  "};
    for (int f = 0; f < EntryFieldCount; ++f)
        page.Field[f] = fields[f];
    const TRow added = {" T ", "Au", "0:5", "n", "/m/new.mp3", "Rock", "B", "C"};
    // With 0 rows the song must land in row 0, with 5 in row 5, so before is both the old count
    // and the index of the new row.
    for (size_t before : {size_t(0), size_t(5)}) {
        SCOPED_TRACE(before);
        TLibrary lib = Table(std::vector<TRow>(Library.begin(), Library.begin() + static_cast<long>(before)));
        TFolderPath path = PathOf({"A"});
        CommitEntryPage(page, lib, path);
        ASSERT_EQ(lib.Count(), static_cast<int>(before) + 1);
        EXPECT_EQ(RowOf(lib, static_cast<int>(before)), added);
        // Column 8 lies outside TRow, so the comparison above would not notice text in it.
        EXPECT_EQ(lib.Text(8, static_cast<int>(before)), "");
        EXPECT_EQ(path.Level, 1); // an add leaves the folder path alone
    }
}

TEST(EntryPage, EditKeepsTheMarkTrimsFoldersAndReturnsToTheTop)
{
    TLibrary lib = Table(Library);
    TEntryPage page;
    page.Mode = emEdit;
    // EditedRow counts library rows, not view rows: the commit below changes row 4, "Deep",
    // without any view being built. That row is marked "y", which shows that the edit keeps the
    // mark, as an add would have written "n".
    page.EditedRow = 4;
    const std::string fields[EntryFieldCount] = {" /m/p.mp3", " Title ", "Who ", "9:9", " F1 ", "F2  ", "  "};
    for (int f = 0; f < EntryFieldCount; ++f)
        page.Field[f] = fields[f];
    TFolderPath path = PathOf({"A", "B"});
    CommitEntryPage(page, lib, path);
    EXPECT_EQ(RowOf(lib, 4), (TRow{" Title ", "Who ", "9:9", "y", " /m/p.mp3", "F1", "F2", ""}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(RowOf(lib, r), Library[static_cast<size_t>(r)]);
    EXPECT_EQ(path.Level, 0);
}

TEST(EntryPage, MoveGivesSelectedEntriesTheFoldersAsTyped)
{
    TEntryPage page;
    // The set-up offers the current path as the target, so folders 1 and 2 start as "A" and "B"
    // before the test types over them.
    ASSERT_TRUE(SetUpMoveSelected(page, PathOf({"A", "B"}), false));
    EXPECT_EQ(page.Layout, elFolders);
    EXPECT_EQ(page.Field[efFolder1], "A");
    EXPECT_EQ(page.Field[efFolder2], "B");
    page.Field[efFolder1] = " New ";
    page.Field[efFolder2] = "";
    page.Field[efFolder3] = "Sub ";

    TLibrary lib = Table(Library);
    TFolderPath path = PathOf({"A", "B"});
    CommitEntryPage(page, lib, path);
    std::vector<TRow> expected = Library;
    // Rows 1 and 4 are the selected ones. Unlike an edit or an add, a move keeps the spaces around
    // folder names. Row 4 also loses its old folder C, since all three levels are replaced.
    for (size_t r : {size_t(1), size_t(4)}) {
        expected[r][5] = " New ";
        expected[r][6] = "Sub "; // the gap closed
        expected[r][7] = "";
    }
    EXPECT_EQ(Rows(lib), expected);
    EXPECT_EQ(path.Level, 0);

    // Nothing selected: no entry changes, but the path goes back to the top.
    std::vector<TRow> none = Library;
    for (TRow& row : none)
        row[3] = "n";
    lib = Table(none);
    path = PathOf({"A"});
    CommitEntryPage(page, lib, path);
    EXPECT_EQ(Rows(lib), none);
    EXPECT_EQ(path.Level, 0);
}

// Each case renames through a view row, as a user would, then compares the whole library, so a row
// changed by mistake fails as well. The new name is stored as typed: " C d " keeps its spaces.
TEST(EntryPage, RenameReachesOnlyTheFolderInTheCurrentPath)
{
    struct Case {
        const char* what;
        std::vector<std::string> path;
        int viewRow; // the folder row renamed
        std::string newName;
        std::vector<size_t> renamed; // library rows whose folder changes
        int level;
    } cases[] = {
        // Inside A, B becomes "C d ": not X's B, not A's b.
        {"level 2 inside A", {"A"}, 0, " C d ", {1, 4}, 2},
        {"level 1 at the top", {}, 0, "Z", {1, 3, 4}, 1},
        {"level 3 inside A, B", {"A", "B"}, 0, "D", {4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLibrary lib = Table(Library);
        TFolderPath path = PathOf(c.path);
        TViewRows view;
        BuildView(lib, path, view);
        TEntryPage page;
        ASSERT_TRUE(SetUpEditItem(page, lib, view, c.viewRow, path, false));
        page.Field[efFolder1 + c.level - 1] = c.newName;
        CommitEntryPage(page, lib, path);
        std::vector<TRow> expected = Library;
        // Folder levels 1 to 3 are columns 5 to 7, so level 2 changes column 4 + 2 = 6.
        for (size_t r : c.renamed)
            expected[r][static_cast<size_t>(4 + c.level)] = c.newName;
        EXPECT_EQ(Rows(lib), expected);
        // The path holds just the folders above the renamed one, so it still leads somewhere after
        // the rename, whereas an edit or a move goes back to the top.
        EXPECT_EQ(path.Level, static_cast<int>(c.path.size())); // the path stays
    }
}

TEST(EntryPage, NoCommitLeavesAnEmptyFolderAboveAFilledOne)
{
    // Each commit would leave a gap; the folders below it move up, and the
    // entries changed are shown by some view.
    struct Case {
        const char* what;
        std::vector<std::string> path;
        std::string viewTitle; // the row edited or renamed; "" for a move
        std::string folders[3];
        // Pairs of library row and its full new contents. Index 5, one past the last row of
        // Library, stands for an appended song.
        std::vector<std::pair<size_t, TRow>> changed;
    } cases[] = {
        {"rename a level-2 folder to nothing",
         {"A"},
         "B",
         {"A", "", ""},
         {{1, {"In B", "B", "2:00", "y", "/m/ab.mp3", "A", "", ""}},
          {4, {"Deep", "E", "5:00", "y", "/m/abc.mp3", "A", "C", ""}}}},
        {"rename a level-1 folder to nothing",
         {},
         "X",
         {"", "", ""},
         {{2, {"Other B", "C", "3:00", "n", "/m/xb.mp3", "B", "", ""}}}},
        {"move the selected songs to \"\", \"Z\", \"\"",
         {},
         "",
         {"", "Z", ""},
         {{1, {"In B", "B", "2:00", "y", "/m/ab.mp3", "Z", "", ""}},
          {4, {"Deep", "E", "5:00", "y", "/m/abc.mp3", "Z", "", ""}}}},
        {"edit to folder 1 empty, folder 2 filled",
         {"A", "B"},
         "In B",
         {" ", "Q", ""},
         {{1, {"In B", "B", "2:00", "y", "/m/ab.mp3", "Q", "", ""}}}},
        {"edit to folders 1 and 3",
         {},
         "Top",
         {"P", "", "R"},
         {{0, {"Top", "A", "1:00", "n", "/m/top.mp3", "P", "R", ""}}}},
        {"add with folder 2 alone", {}, "", {"", "Q", ""}, {{5, {"New", "", "", "n", "", "Q", "", ""}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLibrary lib = Table(Library);
        TFolderPath path = PathOf(c.path);
        TEntryPage page;
        // The case's name picks the mode: one starting with "add" adds a song, otherwise an empty
        // viewTitle means a move, and anything else an edit or a rename. A new add case must keep
        // that prefix, or it would run as a move.
        if (std::string(c.what).rfind("add", 0) == 0) {
            page.Mode = emAdd;
            page.Field[efTitle] = "New";
        } else if (c.viewTitle.empty()) {
            ASSERT_TRUE(SetUpMoveSelected(page, path, false));
        } else {
            TViewRows view;
            BuildView(lib, path, view);
            // Finds the row by its title cell, which holds the folder's name on a folder row, so
            // the cases need not know where the view puts it.
            int row = 0;
            while (row < view.RowCount() && view.Cell(vcTitle, row) != c.viewTitle)
                ++row;
            ASSERT_TRUE(SetUpEditItem(page, lib, view, row, path, false));
        }
        // Types only into fields the page's layout offers. Renaming B inside A empties folder 2
        // alone and leaves "A" from the set-up in folder 1. The test elFolder1 + i needs the three
        // folder layouts to have consecutive values.
        for (int i = 0; i < 3; ++i)
            if (page.Layout == elAll || page.Layout == elFolders || page.Layout == elFolder1 + i)
                page.Field[efFolder1 + i] = c.folders[i];
        CommitEntryPage(page, lib, path);
        std::vector<TRow> expected = Library;
        for (const auto& [r, row] : c.changed) {
            if (r == expected.size())
                expected.push_back(row);
            else
                expected[r] = row;
        }
        EXPECT_EQ(Rows(lib), expected);
        const std::set<int> shown = test::ShownRows(lib);
        for (const auto& [r, row] : c.changed)
            EXPECT_EQ(shown.count(static_cast<int>(r)), 1u) << "row " << r << " is in no view";
    }
}
