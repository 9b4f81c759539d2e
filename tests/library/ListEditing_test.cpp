// Selection and editing of the Browse list over a small library: toggling
// marks, clearing them, deleting songs and folders, and the cursor moves.
#include "library/LibraryFile.h"
#include "library/ListEditing.h"

#include "support/ShownEntries.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace zarlo;

namespace {

struct TEntry {
    std::string Title, Mark, F1, F2, F3;
};

// Songs at every level, selections in several folders, a folder named X
// under two parents at level 1 and at level 2, and a top folder spelled in
// two letter cases.
const std::vector<TEntry> Library = {
    {"top", "n", "", "", ""},          // 0
    {"top sel", "y", "", "", ""},      // 1
    {"A song", "n", "A", "", ""},      // 2
    {"A/X 1", "n", "A", "X", ""},      // 3
    {"A/X sel", "y", "A", "X", ""},    // 4
    {"B/X", "n", "B", "X", ""},        // 5
    {"A/X/Y", "n", "A", "X", "Y"},     // 6
    {"B/X/Y", "n", "B", "X", "Y"},     // 7
    {"B/X/Y sel", "y", "B", "X", "Y"}, // 8
    {"a lower", "n", "a", "", ""},     // 9
    {"A/Z/Y", "n", "A", "Z", "Y"},     // 10
};

TLibrary MakeLibrary(const std::vector<TEntry>& entries)
{
    TLibrary t;
    for (const TEntry& e : entries) {
        const int r = AppendEntry(t);
        t.SetText(r, lcTitle, e.Title);
        t.SetText(r, lcAuthor, "someone");
        t.SetText(r, lcMark, e.Mark);
        t.SetText(r, lcPath, "/m/" + e.Title + ".mp3");
        t.SetText(r, lcFolder1, e.F1);
        t.SetText(r, lcFolder2, e.F2);
        t.SetText(r, lcFolder3, e.F3);
    }
    return t;
}

std::vector<std::string> Titles(const TLibrary& t)
{
    std::vector<std::string> out;
    for (int r = 0; r < t.Count(); ++r)
        out.push_back(t.Text(lcTitle, r));
    return out;
}

std::vector<std::string> Titles(const TViewRows& view)
{
    std::vector<std::string> out;
    for (int r = 0; r < view.RowCount(); ++r)
        out.push_back(view.Cell(vcTitle, r));
    return out;
}

TFolderPath PathOf(std::vector<std::string> captions)
{
    TFolderPath p;
    for (const std::string& c : captions)
        EnterFolder(p, c);
    return p;
}

// The view row whose column 0 is text.
int ViewRowOf(const TViewRows& view, const std::string& text)
{
    for (int r = 0; r < view.RowCount(); ++r)
        if (view.Cell(vcTitle, r) == text)
            return r;
    ADD_FAILURE() << "no view row " << text;
    return -1;
}

struct TBrowse {
    TLibrary Main = MakeLibrary(Library);
    TViewRows View;
    TFolderPath Path;
    explicit TBrowse(std::vector<std::string> captions = {}) : Path(PathOf(std::move(captions)))
    {
        BuildView(Main, Path, View);
    }
};

} // namespace

TEST(ToggleMark, FlipsSongRowsInViewAndLibraryAndLeavesFolderRowsAlone)
{
    struct {
        std::string Mark, Expected;
    } cases[] = {{"n", "y"}, {"y", "n"}, {"", "n"}, {"Y", "n"}, {"yes", "n"}};
    for (const auto& c : cases) {
        TBrowse b({"A"});
        const int lib = 2; // "A song"
        b.Main.SetText(lib, lcMark, c.Mark);
        BuildView(b.Main, b.Path, b.View);
        const int row = ViewRowOf(b.View, "A song");
        EXPECT_TRUE(ToggleMark(b.Main, b.View, row)) << c.Mark;
        EXPECT_EQ(b.View.Cell(vcMark, row), c.Expected) << c.Mark;
        EXPECT_EQ(b.Main.Text(lcMark, lib), c.Expected) << c.Mark;
        EXPECT_EQ(b.Main.Text(lcMark, 4), "y"); // others untouched
    }

    TBrowse b({"A"});
    const TLibrary before = b.Main;
    EXPECT_FALSE(ToggleMark(b.Main, b.View, ViewRowOf(b.View, "X"))); // folder row
    EXPECT_FALSE(ToggleMark(b.Main, b.View, b.View.RowCount()));      // no such row
    test::MakeRowStale(b.View, ViewRowOf(b.View, "A song"));          // stale link
    EXPECT_FALSE(ToggleMark(b.Main, b.View, ViewRowOf(b.View, "A song")));
    EXPECT_EQ(b.View.Cell(vcMark, ViewRowOf(b.View, "X")), "n");
    EXPECT_EQ(Titles(b.Main), Titles(before));
    for (int r = 0; r < b.Main.Count(); ++r)
        EXPECT_EQ(b.Main.Text(lcMark, r), before.Text(lcMark, r));

    // The blank row of an empty view.
    TLibrary empty;
    TViewRows view;
    BuildView(empty, TFolderPath{}, view);
    EXPECT_FALSE(ToggleMark(empty, view, 0));
    EXPECT_TRUE(LibraryIsEmpty(empty));
}

TEST(ClearSelection, ClearsEveryMarkAndAsksForARebuildOnlyWithoutTheQueue)
{
    for (bool queueShown : {false, true}) {
        TLibrary t = MakeLibrary(Library);
        t.SetText(0, lcMark, "");
        EXPECT_EQ(ClearSelection(t, queueShown), !queueShown);
        for (int r = 0; r < t.Count(); ++r)
            EXPECT_EQ(t.Text(lcMark, r), "n") << r;
    }
    // An empty library stays empty: the next entry still goes into row 0.
    TLibrary empty;
    ClearSelection(empty, false);
    EXPECT_TRUE(LibraryIsEmpty(empty));
    EXPECT_EQ(AppendEntry(empty), 0);
}

TEST(DeleteItem, ASongGoesWithEverySelectedSongOfTheLibrary)
{
    // The current song unselected, and selected itself: either way it goes
    // once, with the three selected entries in other folders.
    for (const char* mark : {"n", "y"}) {
        TBrowse b({"A"});
        b.Main.SetText(2, lcMark, mark);
        BuildView(b.Main, b.Path, b.View);
        ASSERT_TRUE(DeleteItem(b.Main, b.View, b.Path, ViewRowOf(b.View, "A song"), false));
        EXPECT_EQ(Titles(b.Main),
                  (std::vector<std::string>{"top", "A/X 1", "B/X", "A/X/Y", "B/X/Y", "a lower", "A/Z/Y"}))
            << mark;
        // The folder still has subfolders: the path stays, the view is rebuilt.
        EXPECT_EQ(b.Path.Level, 1);
        EXPECT_EQ(b.View.Cell(vcTitle, 0), "X");
        EXPECT_EQ(b.View.RowCount(), 2);
    }
}

TEST(DeleteItem, AFolderTakesOnlyWhatIsFiledUnderItInTheCurrentPath)
{
    struct {
        std::vector<std::string> Path;
        std::string Folder;
        std::vector<std::string> Left;
    } cases[] = {
        // Level 0: "A" exactly; "a" is another spelling and stays.
        {{}, "A", {"top", "top sel", "B/X", "B/X/Y", "B/X/Y sel", "a lower"}},
        // Level 1: X under A only; B/X and its subfolder stay, and so do the
        // selected entries elsewhere.
        {{"A"}, "X", {"top", "top sel", "A song", "B/X", "B/X/Y", "B/X/Y sel", "a lower", "A/Z/Y"}},
        // Level 2: Y under B/X only; A/X/Y and A/Z/Y stay.
        {{"B", "X"}, "Y", {"top", "top sel", "A song", "A/X 1", "A/X sel", "B/X", "A/X/Y", "a lower", "A/Z/Y"}},
    };
    for (const auto& c : cases) {
        TBrowse b(c.Path);
        ASSERT_TRUE(DeleteItem(b.Main, b.View, b.Path, ViewRowOf(b.View, c.Folder), false)) << c.Folder;
        EXPECT_EQ(Titles(b.Main), c.Left) << c.Folder;
        EXPECT_EQ(b.Path.Level, static_cast<int>(c.Path.size())) << c.Folder;
    }
}

TEST(DeleteItem, AFolderThatBecomesEmptyReturnsToTheTopLevel)
{
    struct {
        std::vector<std::string> Path;
        std::string Row;
    } cases[] = {
        {{"a"}, "a lower"},         // the only song of a level-1 folder
        {{"A", "Z"}, "Y"},          // the only subfolder of a level-2 folder
        {{"A", "Z", "Y"}, "A/Z/Y"}, // the only song at level 3
    };
    for (const auto& c : cases) {
        TBrowse b(c.Path);
        ASSERT_TRUE(DeleteItem(b.Main, b.View, b.Path, ViewRowOf(b.View, c.Row), false)) << c.Row;
        EXPECT_EQ(b.Path.Level, 0) << c.Row;
        for (const std::string& caption : b.Path.Caption)
            EXPECT_EQ(caption, "");
        TViewRows top;
        BuildView(b.Main, b.Path, top);
        EXPECT_EQ(Titles(b.View), Titles(top)) << c.Row;
    }
}

TEST(DeleteItem, DeletingEverythingLeavesTheEmptyLibraryWithTheListHidden)
{
    TBrowse b;
    for (int r = 0; r < b.Main.Count(); ++r)
        b.Main.SetText(r, lcMark, "y");
    BuildView(b.Main, b.Path, b.View);
    ASSERT_TRUE(DeleteItem(b.Main, b.View, b.Path, ViewRowOf(b.View, "top"), false));
    EXPECT_EQ(b.Main.Count(), 1);
    EXPECT_TRUE(LibraryIsEmpty(b.Main));
    EXPECT_FALSE(ViewShowsRows(b.View));
    EXPECT_EQ(AppendEntry(b.Main), 0);
}

TEST(DeleteItem, DoesNothingWhileTheQueueIsShownOnAHiddenListOrAStaleRow)
{
    TBrowse b({"A"});
    const auto before = Titles(b.Main);
    const int song = ViewRowOf(b.View, "A song");
    EXPECT_FALSE(DeleteItem(b.Main, b.View, b.Path, song, true));
    EXPECT_FALSE(DeleteItem(b.Main, b.View, b.Path, b.View.RowCount(), false));
    TViewRows stale = b.View;
    test::MakeRowStale(stale, song);
    EXPECT_FALSE(DeleteItem(b.Main, stale, b.Path, song, false));
    EXPECT_EQ(Titles(b.Main), before);
    EXPECT_EQ(b.Path.Level, 1);

    // A view whose first row has blank title, author and info is hidden.
    TLibrary main;
    TViewRows view;
    main.SetText(0, lcMark, "n");
    main.SetText(0, lcPath, "/m/blank.mp3");
    TFolderPath top;
    BuildView(main, top, view);
    ASSERT_FALSE(ViewShowsRows(view));
    EXPECT_FALSE(DeleteItem(main, view, top, 0, false));
    EXPECT_EQ(main.Text(lcPath, 0), "/m/blank.mp3");
}

TEST(CursorMoves, StopAtTheEnds)
{
    struct {
        int Current, Rows, Above, Below;
    } cases[] = {{0, 1, 0, 0}, {0, 5, 0, 1}, {2, 5, 1, 3}, {4, 5, 3, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(RowAbove(c.Current), c.Above) << c.Current << "/" << c.Rows;
        EXPECT_EQ(RowBelow(c.Current, c.Rows), c.Below) << c.Current << "/" << c.Rows;
    }
}

TEST(Stripes, FirstBandFollowsTheRowColoursOfTheListTop)
{
    struct {
        int Top;
        bool Light;
    } cases[] = {{3, true}, {20, false}, {37, true}, {54, false}};
    for (const auto& c : cases)
        EXPECT_EQ(StripesStartLight(c.Top), c.Light) << c.Top;
}
