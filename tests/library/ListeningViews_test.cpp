// The listening views over a small library: which songs each lists, in
// which order, and the rows that open them at the top level.
#include "library/FolderView.h"
#include "library/ListeningViews.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace zarlo;

namespace {

// A fixed clock, handed to each call as the current time, so ages such as "30 days ago" come out
// the same whenever the test runs.
constexpr int64_t Now = 1800000000;
constexpr int64_t Day = 24 * 3600;

struct TFacts {
    std::string Title;
    int64_t Added;
    int Plays;
    int64_t LastPlayed;
    int Rating;
    bool Missing;
};

// The order matters: entry i becomes library row i, and the views that list in library order are
// checked against it. A new entry also changes the song counts the tests below expect.
const std::vector<TFacts> Fixture = {
    {"new", Now - 1 * Day, 0, 0, 5, false},
    {"old", Now - 400 * Day, 9, Now - 5, 4, false},
    {"edge", Now - 30 * Day, 3, Now - 50, 3, true},   // added exactly 30 days ago
    {"past", Now - 31 * Day, 3, Now - 10, 0, false},  // a day too old
    {"plain", 0, 0, 0, 0, true},                      // nothing known
    {"liked", Now - 2 * Day, 1, Now - 1, 4, false},
};

// Only "plain" is filed in a folder, so the top level shows one folder row and five songs, which
// the row arithmetic of the last test relies on.
TLibrary FixtureLibrary()
{
    TLibrary lib;
    for (const TFacts& f : Fixture) {
        TSong s = SongOfTexts(f.Title, "", "", "n", "/m/" + f.Title + ".mp3", f.Title == "plain" ? "Folder" : "");
        s.Added = f.Added;
        s.PlayCount = f.Plays;
        s.LastPlayed = f.LastPlayed;
        s.Rating = f.Rating;
        lib.Add(s);
    }
    // Removed after the songs are added, which moves each of them up one row: "new" goes from row
    // 1 to row 0.
    lib.RemoveAt(0); // the blank entry the empty library began with
    return lib;
}

std::vector<std::string> Titles(const TLibrary& lib, const std::vector<int>& rows)
{
    std::vector<std::string> out;
    for (int r : rows)
        out.emplace_back(lib.Text(lcTitle, r));
    return out;
}

TEST(ListeningViews, EachViewListsWhatItsRulePredictsInItsOrder)
{
    const TLibrary lib = FixtureLibrary();
    std::set<std::string> missing;
    for (const TFacts& f : Fixture)
        if (f.Missing)
            missing.insert("/m/" + f.Title + ".mp3");
    // Answers from the set instead of the disk, so the paths need not exist. They must be spelled
    // exactly as FixtureLibrary builds them, or no song would count as missing.
    const TSongFileExists exists = [&](const std::string& p) { return missing.count(p) == 0; };
    // RecentlyAdded keeps "edge" at exactly 30 days, drops "past" at 31, and also drops "plain",
    // whose added time is 0. TopRated starts at 4 stars, so "edge" with 3 is left out; "old"
    // precedes "liked" at equal rating although "liked" was played later.
    const struct {
        TListeningView View;
        std::vector<std::string> Titles;
    } cases[] = {
        {TListeningView::RecentlyAdded, {"new", "liked", "edge"}},
        {TListeningView::MostPlayed, {"old", "past", "edge", "liked"}}, // equal plays: the latest play first
        {TListeningView::NeverPlayed, {"new", "plain"}},
        {TListeningView::TopRated, {"new", "old", "liked"}},
        {TListeningView::MissingSongs, {"edge", "plain"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Titles(lib, ListeningViewRows(lib, c.View, Now, exists)), c.Titles) << static_cast<int>(c.View);
}

TEST(ListeningViews, TheViewsFollowAnImportAndADelete)
{
    TLibrary lib = FixtureLibrary();
    // Both lambdas hold lib by reference and compute the rows anew at each call, so every
    // expectation below sees the library as it is at that moment.
    const auto never = [&] { return Titles(lib, ListeningViewRows(lib, TListeningView::NeverPlayed, Now, {})); };
    const auto recent = [&] { return Titles(lib, ListeningViewRows(lib, TListeningView::RecentlyAdded, Now, {})); };
    TSong added = SongOfTexts("added", "", "", "n", "/m/added.mp3");
    // The newest possible time puts the song first in the recent list, while the never played
    // list, kept in library order, has it last.
    added.Added = Now;
    lib.Add(added);
    EXPECT_EQ(never(), (std::vector<std::string>{"new", "plain", "added"}));
    EXPECT_EQ(recent(), (std::vector<std::string>{"added", "new", "liked", "edge"}));
    lib.RemoveAt(0); // "new"
    EXPECT_EQ(never(), (std::vector<std::string>{"plain", "added"}));
    EXPECT_EQ(recent(), (std::vector<std::string>{"added", "liked", "edge"}));
    // The empty library lists nothing, not even its blank entry.
    TLibrary empty;
    EXPECT_TRUE(ListeningViewRows(empty, TListeningView::NeverPlayed, Now, {}).empty());
}

TEST(ListeningViews, ALargeLibraryScannedInTwoHalvesListsInLibraryOrder)
{
    TLibrary lib;
    const int n = 200000;
    lib.Resize(n);
    for (int r = 0; r < n; ++r)
        lib.SetText(r, lcPath, "/m/" + std::to_string(r));
    // Rows 0, 1000, 2000 and so on get 1 to 7 plays, 200 songs in all, which leaves 199800 never
    // played.
    for (int r = 0; r < n; r += 1000) {
        TSong s;
        s.PlayCount = 1 + r % 7;
        lib.UpdateFacts(r, s);
    }
    const std::vector<int> never = ListeningViewRows(lib, TListeningView::NeverPlayed, Now, {});
    EXPECT_EQ(never.size(), static_cast<size_t>(n - n / 1000));
    // Would fail if the results of the two halves were joined in the wrong order.
    EXPECT_TRUE(std::is_sorted(never.begin(), never.end()));
    const std::vector<int> most = ListeningViewRows(lib, TListeningView::MostPlayed, Now, {});
    ASSERT_EQ(most.size(), static_cast<size_t>(n / 1000));
    EXPECT_EQ(lib.SongAt(most.front()).PlayCount, 7);
    // Row 0 has 1 play; row 1000 has 1 + 1000 % 7 = 7, the highest count. Row 8000 also reaches 7,
    // and with no last play to tell them apart the lower row comes first.
    EXPECT_EQ(most.front(), 1000) << "the first of the most played in library order";
}

// Copies the names into strings of its own, so a list taken earlier still holds after the same
// view is rebuilt.
std::vector<std::string> ViewNames(const TViewRows& view)
{
    std::vector<std::string> names;
    for (int r = 0; r < view.RowCount(); ++r)
        names.emplace_back(view.Name(r));
    return names;
}

TFolderPath PathTo(const std::string& folder)
{
    TFolderPath path;
    EnterFolder(path, folder);
    return path;
}

TEST(ListeningViews, TheirRowsComeAfterTheFoldersOfTheTopLevelOnly)
{
    const TLibrary lib = FixtureLibrary();
    TViewRows view;
    BuildView(lib, {}, view);
    ASSERT_TRUE(view.IsFolder(0)); // "Folder", then five songs
    AddListeningViewRows(lib, view);
    AddListeningViewRows(lib, view); // once only
    ASSERT_EQ(view.RowCount(), 1 + ListeningViewCount + 5);
    EXPECT_EQ(view.Name(0), "Folder");
    // Expected layout: row 0 the folder, rows 1 to ListeningViewCount the views in their numbered
    // order, then the songs. A view row is neither a folder nor a song, so code that takes every
    // non-folder row for a song has to check for NoSongId.
    for (int v = 0; v < ListeningViewCount; ++v) {
        EXPECT_EQ(ListeningViewOfRow(view, 1 + v), v);
        EXPECT_FALSE(view.IsFolder(1 + v));
        EXPECT_EQ(view.Song(1 + v), NoSongId);
    }
    EXPECT_EQ(view.Name(1), "Recently added");
    EXPECT_EQ(view.Name(1 + ListeningViewCount), "new");
    EXPECT_EQ(view.Song(1 + ListeningViewCount), lib.IdAt(0));
    EXPECT_EQ(ListeningViewOfRow(view, 0), -1);
    EXPECT_EQ(ListeningViewOfRow(view, 1 + ListeningViewCount), -1);
    // The top level with its views is kept aside while a folder is open
    // and taken back as it was, while the library has not changed.
    TTopLevelRows kept;
    const std::vector<std::string> shown = ViewNames(view);
    BuildView(lib, PathTo("Folder"), view, kept);
    ASSERT_EQ(view.RowCount(), 1); // the song in "Folder"
    // AddListeningViewRows is not called again here: the view rows can only come back from what
    // kept held.
    BuildView(lib, {}, view, kept);
    EXPECT_EQ(ViewNames(view), shown);
    EXPECT_EQ(view.TopLevelOf(), lib.Version());
    // The empty library keeps its one blank row.
    TLibrary empty;
    BuildView(empty, {}, view);
    AddListeningViewRows(empty, view);
    EXPECT_EQ(view.RowCount(), 1);
}

} // namespace
