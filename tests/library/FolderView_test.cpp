// The folder path and the view rows built from the library table: order,
// case-insensitive folder merge, every level, entries no view reaches, and
// the links from view rows back to library rows.
#include "common/Text.h"
#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/ui/BrowsePlacement.h"

#include <gtest/gtest.h>

#include <functional>

#include <set>
#include <vector>

using namespace zarlo;

namespace {

// title, author, folder1, folder2, folder3; path is "/m/<title>.mp3".
struct TEntry {
    std::string title, author, f1, f2, f3;
};

TLibrary Library(const std::vector<TEntry>& entries)
{
    TLibrary t;
    for (size_t i = 0; i < entries.size(); ++i) {
        int r = i == 0 ? 0 : t.AddBlank();
        const auto& e = entries[i];
        t.SetText(r, lcTitle, e.title);
        t.SetText(r, lcAuthor, e.author);
        t.SetText(r, lcInfo, "1:00");
        t.SetText(r, lcMark, i % 2 ? "y" : "n");
        t.SetText(r, lcPath, "/m/" + e.title + ".mp3");
        t.SetText(r, lcFolder1, e.f1);
        t.SetText(r, lcFolder2, e.f2);
        t.SetText(r, lcFolder3, e.f3);
    }
    return t;
}

// The library entry of a view row's song in decimal, or "" for none.
std::string EntryOf(const TLibrary& lib, const TViewRows& view, int r)
{
    const int entry = ViewLibraryRow(lib, view, r);
    return entry >= 0 ? std::to_string(entry) : std::string();
}

// A song row as title, author, info, mark and its library entry.
std::vector<std::string> SongRow(const TLibrary& lib, const TViewRows& view, int r)
{
    return {view.Cell(vcTitle, r), view.Cell(vcAuthor, r), view.Cell(vcInfo, r), view.Cell(vcMark, r),
            EntryOf(lib, view, r)};
}

// Everything a row holds: its kind, its song and its four texts.
std::vector<std::string> RowKey(const TViewRows& view, int r)
{
    return {std::to_string(static_cast<int>(view.Kind(r))), std::to_string(view.Song(r)), view.Cell(0, r),
            view.Cell(1, r), view.Cell(2, r), view.Cell(3, r)};
}

// The view as "F:name" for folder rows and "S:title#row" for song rows.
std::vector<std::string> Describe(const TLibrary& lib, const TViewRows& view)
{
    std::vector<std::string> out;
    for (int r = 0; r < view.RowCount(); ++r) {
        if (IsFolderRow(view, r))
            out.push_back("F:" + view.Cell(0, r));
        else
            out.push_back("S:" + view.Cell(0, r) + "#" + EntryOf(lib, view, r));
    }
    return out;
}

const TLibrary Music = Library({
    {"top1", "a", "", "", ""},
    {"r1", "a", "Rock", "", ""},
    {"j1", "b", "Jazz", "Cool", ""},
    {"r2", "a", "rock", "Live", ""},          // other spelling of Rock
    {"e1", "c", "\xC3\x89t\xC3\xA9", "", ""}, // "Été"
    {"e2", "c", "\xC3\xA9t\xC3\xA9", "", ""}, // "été": merged into "Été"
    {"r3", "a", "Rock", "Live", "1999"},
    {"r4", "a", "Rock", "Live", ""},
    {"orphan2", "x", "", "Lost", ""},     // blank folder 1: a song of the top level
    {"orphan3", "x", "Rock", "", "Deep"}, // blank folder 2: a song of Rock
    {"top2", "a", "", "", ""},
    {"r5", "a", "Rock", "Studio", ""},
    {"blank", "a", "  ", "", ""}, // a name of blanks is a folder
    {"r6", "a", "Rock", "Live", "1999"},
    {"Hidden Gem", "%FOLDER%", "", "", ""},
});

} // namespace

TEST(FolderView, EveryLevelListsFoldersInFirstOccurrenceThenSongsInLibraryOrder)
{
    struct TCase {
        std::vector<std::string> path;
        std::vector<std::string> rows;
    } cases[] = {
        {{}, {"F:Rock", "F:Jazz", "F:\xC3\x89t\xC3\xA9", "F:  ", "S:top1#0", "S:orphan2#8", "S:top2#10",
          "F:Hidden Gem"}},
        {{"Rock"}, {"F:Live", "F:Studio", "S:r1#1", "S:orphan3#9"}},
        {{"rock"}, {"F:Live"}}, // only entries spelled exactly so
        {{"\xC3\xA9t\xC3\xA9"}, {"S:e2#5"}},
        {{"Rock", "Live"}, {"F:1999", "S:r4#7"}},
        {{"Rock", "Live", "1999"}, {"S:r3#6", "S:r6#13"}},
        {{"Rock", "Studio"}, {"S:r5#11"}},
        {{"Jazz", "Cool"}, {"S:j1#2"}},
        {{"Nowhere"}, {"S:#"}}, // empty folder: one blank row
    };
    for (const auto& c : cases) {
        TFolderPath path;
        for (const auto& name : c.path)
            ASSERT_TRUE(EnterFolder(path, name));
        TViewRows view;
        BuildView(Music, path, view);
        EXPECT_EQ(Describe(Music, view), c.rows) << "path of " << c.path.size() << " folders";
    }
}

TEST(FolderView, RowsCarryTheirColumnsAndFolderRowsTheirMarker)
{
    // The view is rebuilt over rows of another kind: nothing of them stays.
    TViewRows view;
    TFolderPath path;
    for (const char* name : {"Rock", "Live", "1999"})
        EnterFolder(path, name);
    BuildView(Music, path, view);
    ASSERT_EQ(SongRow(Music, view, 0), (std::vector<std::string>{"r3", "a", "1:00", "n", "6"}));
    EXPECT_EQ(view.Kind(0), TViewRowKind::Song);
    ResetFolderPath(path);
    BuildView(Music, path, view);
    ASSERT_GE(view.RowCount(), 8);
    EXPECT_EQ(view.Kind(0), TViewRowKind::Folder);
    EXPECT_EQ(view.Name(0), "Rock");
    EXPECT_EQ(view.Cell(vcMark, 0), "n");
    EXPECT_EQ(view.Song(0), NoSongId);
    EXPECT_EQ(SongRow(Music, view, 4), (std::vector<std::string>{"top1", "a", "1:00", "n", "0"}));
    EXPECT_EQ(SongRow(Music, view, 6), (std::vector<std::string>{"top2", "a", "1:00", "n", "10"}));
    // A song whose author is the folder marker counts as a folder row, and
    // entering it opens a folder named after its title.
    EXPECT_TRUE(IsFolderRow(view, 7));
    EXPECT_EQ(ViewLibraryRow(Music, view, 7), 14);
    ASSERT_TRUE(EnterFolder(path, view.Cell(0, 7)));
    BuildView(Music, path, view);
    EXPECT_EQ(Describe(Music, view), (std::vector<std::string>{"S:#"}));
}

TEST(FolderView, EntriesWithAGapInTheirFoldersShowInTheirLastFolderBeforeIt)
{
    // Walk every folder of the tree and collect the library rows shown.
    std::set<int> shown;
    std::vector<TFolderPath> todo(1);
    while (!todo.empty()) {
        TFolderPath path = todo.back();
        todo.pop_back();
        TViewRows view;
        BuildView(Music, path, view);
        for (int r = 0; r < view.RowCount(); ++r) {
            if (view.IsFolder(r) && view.Song(r) == NoSongId) {
                TFolderPath next = path;
                if (EnterFolder(next, view.Cell(0, r)))
                    todo.push_back(next);
            } else if (int lib = ViewLibraryRow(Music, view, r); lib >= 0) {
                shown.insert(lib);
            }
        }
    }
    // Not shown: r2 and e2, whose folder spellings were merged into an
    // earlier one. Shown: "blank", in folder "  "; orphan2 and orphan3, as
    // songs of the folder before their gap.
    std::set<int> expected = {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(shown, expected);
}

TEST(FolderView, EmptyLibraryGivesOneBlankRowWhateverFollowsRowZero)
{
    TLibrary lib = Library({{"", "", "", "", ""}, {"later", "a", "", "", ""}});
    for (int c = 0; c < LibraryFieldCount; ++c)
        lib.SetText(0, c, c == lcMark ? "  " : ""); // blanks only: still empty
    TViewRows view;
    view.SetRowCount(2);
    view.SetSongRow(0, "stale", "", "", "", lib.IdAt(1));
    BuildView(lib, TFolderPath{}, view);
    ASSERT_EQ(view.RowCount(), 1);
    for (int c = 0; c < ViewColCount; ++c)
        EXPECT_EQ(view.Cell(c, 0), "") << c;
    EXPECT_EQ(view.Kind(0), TViewRowKind::Blank);
    EXPECT_FALSE(IsFolderRow(view, 0));
    EXPECT_EQ(ViewLibraryRow(lib, view, 0), -1);
}

TEST(FolderView, FolderPathMovesOneLevelAtATime)
{
    TFolderPath p;
    EXPECT_TRUE(EnterFolder(p, "A"));
    EXPECT_TRUE(EnterFolder(p, "B"));
    EXPECT_TRUE(EnterFolder(p, "C"));
    EXPECT_FALSE(EnterFolder(p, "D"));
    EXPECT_EQ(p.Level, 3);
    EXPECT_EQ(p.Caption[2], "C");
    FolderUp(p); // from level 3 to 2, whichever panel asked
    EXPECT_EQ(p.Level, 2);
    EXPECT_EQ(p.Caption[1], "B");
    EXPECT_EQ(p.Caption[2], "");
    FolderUp(p);
    FolderUp(p);
    FolderUp(p); // at level 0 nothing changes
    EXPECT_EQ(p.Level, 0);
    EXPECT_EQ(p.Caption[0], "");
    EnterFolder(p, "X");
    EnterFolder(p, "Y");
    ResetFolderPath(p);
    EXPECT_EQ(p.Level, 0);
    EXPECT_EQ(p.Caption[0] + p.Caption[1] + p.Caption[2], "");
}

TEST(FolderView, LinksAndInfoLineNeverFollowABadRow)
{
    // Rows of the songs of entries 0 and 14, a blank row, a folder row, a
    // song of another library, and the song of entry 14 of a library that
    // has lost it since (a view left from before a change): only the first
    // two lead into the library.
    TLibrary lost = Music;
    std::vector<char> drop(15, 0);
    drop[14] = 1;
    lost.Remove(drop);
    const TLibrary other;
    TViewRows view;
    view.SetRowCount(6);
    view.SetSongRow(0, "top1", "a", "1:00", "n", Music.IdAt(0));
    view.SetSongRow(1, "Hidden Gem", "x", "1:00", "n", Music.IdAt(14));
    view.SetFolderRow(3, "Rock");
    view.SetSongRow(4, "t", "a", "", "n", other.IdAt(0));
    view.SetSongRow(5, "t", "a", "", "n", Music.IdAt(14));
    const int expectedLink[] = {0, 14, -1, -1, -1, 14};
    const char* expectedInfo[] = {"top1.mp3", "Hidden Gem.mp3", "", "", "", "Hidden Gem.mp3"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(ViewLibraryRow(Music, view, r), expectedLink[r]) << r;
        EXPECT_EQ(RowInfoText(Music, view, r), expectedInfo[r]) << r;
    }
    EXPECT_EQ(ViewLibraryRow(lost, view, 5), -1);
    EXPECT_EQ(RowInfoText(lost, view, 5), "");
    EXPECT_EQ(ViewLibraryRow(Music, view, 6), -1);
    EXPECT_EQ(RowInfoText(Music, view, -1), "");
}

TEST(FolderView, BrowseListPlacementFollowsLevelRowsAndQueue)
{
    struct TCase {
        int rows, level;
        bool queue;
        int top, height;
    } cases[] = {
        {1, 0, false, 3, 19},     {9, 0, false, 3, 163},  {10, 0, false, 3, 163}, {8, 1, false, 20, 145},
        {9, 1, false, 20, 146},   {7, 2, false, 37, 127}, {8, 2, false, 37, 129}, {6, 3, false, 54, 109},
        {100, 3, false, 54, 112}, {3, 3, true, 20, 55},   {50, 0, true, 20, 146},
    };
    for (const auto& c : cases) {
        TViewRows view;
        view.SetRowCount(c.rows);
        view.SetSongRow(0, "x", "", "", "", NoSongId);
        TListPlacement p = ArrangeBrowseList(view, c.level, c.queue);
        EXPECT_TRUE(p.Visible);
        EXPECT_EQ(p.Top, c.top) << c.rows << " rows, level " << c.level;
        EXPECT_EQ(p.Height, c.height) << c.rows << " rows, level " << c.level;
    }
    // Hidden when columns 0..2 of the first row are blank, even with a mark,
    // a link and further rows.
    TViewRows view;
    view.SetRowCount(3);
    view.SetSongRow(0, "", "", "", "n", Music.IdAt(0));
    view.SetSongRow(1, "second", "", "", "", NoSongId);
    EXPECT_FALSE(ArrangeBrowseList(view, 0, false).Visible);
}

namespace {

// The view rows built the plain way, one rule at a time: folder rows by a
// search through the rows already written, then song rows.
TViewRows ReferenceView(const TLibrary& lib, const TFolderPath& path)
{
    TViewRows view;
    if (LibraryIsEmpty(lib))
        return view;
    std::string cap[3];
    for (int i = 0; i < path.Level; ++i)
        cap[i] = path.Caption[i];
    int last = 0;
    if (path.Level < 3) {
        for (int r = 0; r < lib.Count(); ++r) {
            bool inside = true;
            for (int i = 0; i < path.Level; ++i)
                inside = inside && lib.Text(lcFolder1 + i, r) == cap[i];
            const std::string& name = lib.Text(lcFolder1 + path.Level, r);
            if (!inside || name.empty())
                continue;
            bool seen = false;
            for (int v = 0; v < view.RowCount() && !seen; ++v)
                seen = SameTextIgnoreCase(view.Cell(0, v), name);
            if (seen)
                continue;
            view.SetFolderRow(last, name);
            view.SetRowCount(++last + 1);
        }
    }
    // Songs: the entries inside the path with no folder at the level below
    // it (whatever follows that gap).
    for (int r = 0; r < lib.Count(); ++r) {
        bool here = true;
        for (int i = 0; i < path.Level; ++i)
            here = here && lib.Text(lcFolder1 + i, r) == cap[i];
        if (!here || (path.Level < 3 && !lib.Text(lcFolder1 + path.Level, r).empty()))
            continue;
        view.SetSongRow(last, lib.Text(0, r), lib.Text(1, r), lib.Text(2, r), lib.Text(3, r), lib.IdAt(r));
        view.SetRowCount(++last + 1);
    }
    if (view.RowCount() > 1)
        view.SetRowCount(view.RowCount() - 1);
    return view;
}

} // namespace

TEST(FolderView, MatchesThePlainRulesOnRandomLibraries)
{
    // Few names, with case variants and blanks, so that merges, gaps and
    // empty folders all occur; every folder path of up to three names from
    // the pool (reachable or not) is checked.
    const std::vector<std::string> pool = {"", "", "a", "A", "b", "\xC3\xA9", "\xC3\x89", " "};
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    TViewRows view;
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(next() % 60);
        TLibrary lib;
    lib.Resize(n);
        for (int r = 0; r < n; ++r) {
            lib.SetText(r, lcTitle, "t" + std::to_string(next() % 5));
            lib.SetText(r, lcAuthor, next() % 9 ? "x" : "%FOLDER%");
            for (int c = lcFolder1; c <= lcFolder3; ++c)
                lib.SetText(r, c, pool[next() % pool.size()]);
        }
        for (size_t a = 0; a < pool.size(); ++a)
            for (size_t b = 0; b < pool.size(); b += 3)
                for (int level = 0; level <= 3; ++level) {
                    TFolderPath path;
                    const std::string names[3] = {pool[a], pool[b], pool[(a + b) % pool.size()]};
                    for (int i = 0; i < level; ++i)
                        EnterFolder(path, names[i]);
                    BuildView(lib, path, view); // over the previous round's rows
                    const TViewRows expected = ReferenceView(lib, path);
                    ASSERT_EQ(view.RowCount(), expected.RowCount()) << "round " << round << " level " << level;
                    for (int r = 0; r < view.RowCount(); ++r)
                        ASSERT_EQ(RowKey(view, r), RowKey(expected, r)) << "round " << round << " row " << r;
                }
    }
}

TEST(FolderView, ALargeLibraryScannedInPartsKeepsTheOrderOfFirstOccurrence)
{
    // Enough rows for the scan to run in parts: folder names are rare, and
    // a name's case variant may come in an earlier part than the spelling
    // that the rows of a later part repeat.
    const int n = 3 * 65536 + 7;
    TLibrary lib;
    lib.Resize(n);
    unsigned seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const std::vector<std::string> pool = {"a", "A", "b", "\xC3\xA9", "\xC3\x89", "c"};
    for (int r = 0; r < n; ++r) {
        lib.SetText(r, lcTitle, "t" + std::to_string(r % 13));
        lib.SetText(r, lcMark, "n");
        if (next() % 500 == 0) {
            lib.SetText(r, lcFolder1, pool[next() % pool.size()]);
            lib.SetText(r, lcFolder2, next() % 2 ? pool[next() % pool.size()] : "");
        }
    }
    const std::pair<int, const char*> spellings[] = {{n - 1, "Late"}, {n / 2 + 5, "LATE"}, {n / 4 * 3, "Mid"},
                                                     {n / 4, "mid"},  {0, "First"},         {n / 4 + 1, "first"}};
    for (const auto& [row, name] : spellings)
        lib.SetText(row, lcFolder1, name);
    TViewRows view;
    for (const char* folder : {"", "a", "LATE"}) {
        TFolderPath path;
        if (*folder)
            EnterFolder(path, folder);
        BuildView(lib, path, view);
        const TViewRows expected = ReferenceView(lib, path);
        ASSERT_EQ(view.RowCount(), expected.RowCount()) << folder;
        for (int r = 0; r < view.RowCount(); ++r)
            ASSERT_EQ(RowKey(view, r), RowKey(expected, r)) << folder << " row " << r;
    }
}

TEST(FolderView, GoingUpTakesTheKeptTopLevelOnlyWhileNothingChanged)
{
    TSong withFacts = SongOfTexts("late", "z", "", "n", "/m/late.mp3");
    withFacts.Album = "An album";
    const std::vector<std::pair<const char*, std::function<void(TLibrary&)>>> changes = {
        {"nothing", [](TLibrary&) {}},
        {"a text", [](TLibrary& l) { l.SetText(0, lcTitle, "new"); }},
        {"a mark", [](TLibrary& l) { l.SetText(10, lcMark, "y"); }},
        {"a move", [](TLibrary& l) { l.Move(0, 10); }},
        {"a song added", [&](TLibrary& l) { l.Add(withFacts); }},
        {"a song gone", [](TLibrary& l) { l.RemoveAt(0); }},
        {"a song put back", [](TLibrary& l) { l.Restore(0, l.SongAt(0)); }},
        {"the facts of a song", [&](TLibrary& l) { l.UpdateFacts(0, withFacts); }},
        {"another library", [](TLibrary& l) { l = Library({{"only", "a", "", "", ""}}); }},
    };
    for (const auto& [what, change] : changes) {
        TLibrary lib = Music;
        TViewRows view;
        TTopLevelRows kept;
        TFolderPath path;
        BuildView(lib, path, view, kept);
        EnterFolder(path, "Rock");
        BuildView(lib, path, view, kept);
        EXPECT_EQ(Describe(lib, view)[0], "F:Live") << what;
        change(lib);
        FolderUp(path);
        const bool taken = kept.Take(lib, view);
        EXPECT_EQ(taken, std::string(what) == "nothing") << what;
        if (!taken)
            BuildView(lib, path, view, kept);
        TViewRows fresh;
        BuildView(lib, path, fresh);
        EXPECT_EQ(Describe(lib, view), Describe(lib, fresh)) << what;
    }

    // Rows changed after they were built (a mark shown) are no top level
    // to keep.
    TLibrary lib = Music;
    TViewRows view;
    TTopLevelRows kept;
    TFolderPath path;
    BuildView(lib, path, view, kept);
    view.SetMark(0, "y");
    EnterFolder(path, "Rock");
    BuildView(lib, path, view, kept);
    FolderUp(path);
    EXPECT_FALSE(kept.Take(lib, view));
}
