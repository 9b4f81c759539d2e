// Find as you type: the folded text, the queries over a small library, the
// narrowing of a query typed further, the flat view of a result, and the
// type-ahead of a list.
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/LibrarySearch.h"

#include <algorithm>
#include "support/ShownEntries.h"

#include <gtest/gtest.h>

using namespace zarlo;

namespace {

struct TEntry {
    const char *Title, *Author, *Info, *F1, *F2, *F3;
};

// Library rows 0..6.
const TEntry Entries[] = {
    {"Halo", "Beyoncé", "4:21", "Pop", "Beyoncé", "I Am... Sasha Fierce"},
    {"Crazy in Love", "Beyoncé feat. Jay-Z", "3:56", "Pop", "", ""},
    {"Smells Like Teen Spirit", "Nirvana", "5:01", "Rock", "Nirvana", "Nevermind"},
    {"Straße der Lieder", "Ärzte", "live", "", "", ""},
    {"Crazy", "Gnarls Barkley", "2:58", "Soul", "", ""},
    {"Ёлка", "Группа", "3:00", "Русское", "", ""},
    {"Love Song", "Øyvind", "ZZ", "Jazz", "Œuvres", ""},
};

TLibrary Library()
{
    TLibrary t;
    for (const TEntry& e : Entries) {
        const int r = AppendEntry(t);
        const char* cells[8] = {e.Title, e.Author, e.Info, "n", "/m/x.mp3", e.F1, e.F2, e.F3};
        for (int c = 0; c < 8; ++c)
            t.SetText(r, c, cells[c]);
    }
    return t;
}

std::vector<int> Find(const TSearchText& s, const char* query) { return s.Find(SearchWords(query)); }

} // namespace

TEST(FoldForSearch, IgnoresCaseAndAccentsAndKeepsOtherBytes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Beyoncé", "beyonce"},
        {"ÀÉÎÕÜ Ç Ñ Ý ÿ", "aeiou c n y y"},
        {"Straße STRASSE", "strasse strasse"},
        {"Æon Œuvre Þing", "aeon oeuvre thing"},
        {"Łódź Čapek Ğ İ", "lodz capek g i"},
        {"e\xcc\x81", "e"}, // e and a combining acute accent
        {"ЁЛКА Ωμέγα", "ёлка ωμέγα"},
        {"Ma\xf1"
         "ana",
         "ma\xf1"
         "ana"}, // a Latin-1 byte stays
        {"x\xe2\x82", "x\xe2\x82"},
        {"1 × 2", "1 × 2"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FoldForSearch(in), out) << in;
}

TEST(LibrarySearch, FindsTheEntriesHoldingEveryTypedWordInLibraryOrder)
{
    TSearchText s;
    s.Build(Library());
    ASSERT_EQ(s.RowCount(), 7);
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"beyonce", {0, 1}},     // an accent in the author, none typed
        {"BEYONCÉ", {0, 1}},     // case and accent typed
        {"love crazy", {1}},     // words in any order
        {"  crazy\tLOVE ", {1}}, // blanks around and between
        {"crazy", {1, 4}},       // library order
        {"fierce", {0}},         // a word of the third folder only
        {"nevermind teen", {2}}, // folder and title
        {"rock 5:01", {2}},      // folder and info
        {"strasse", {3}},        // ß typed as ss
        {"arzte", {3}},          // Ä in the author
        {"ёлка русское", {5}},   // Cyrillic, in another case
        {"oyvind oeuvres", {6}}, // Ø and Œ
        {"love", {1, 6}},        // in two titles
        {"lovecrazy", {}},       // no match
        {"pop rock", {}},        // the words in two different entries
        {"love\nzz", {6}},       // a line break is a blank, not a field edge
        {"song jazz", {6}},
        {"", {}}, // no words: no rows
        {"   ", {}},
        {"spirit nirvana nirvana", {2}}, // a word twice
        {"z", {1, 3, 4, 6}},             // Jay-Z, Ärzte, Crazy, ZZ
    };
    for (const auto& [query, rows] : cases)
        EXPECT_EQ(Find(s, query), rows) << query;
}

TEST(LibrarySearch, BlankEntriesAndFieldsRepeatedInAnEntryChangeNoResult)
{
    // Entry 1 is blank, entry 2's folders repeat its author (in another
    // case) and its title, entry 3 repeats a folder of entry 2 and is
    // otherwise blank: each is still found by every word it holds, the
    // words of one field never run into the next, nor into the next entry.
    TTextTable t(LibraryFieldCount, 4);
    t.Row(0) = {"Song", "Anna", "3:00", "n", "/m/a.mp3", "Pop"};
    t.Row(2) = {"Rain", "Bo Ek", "", "n", "/m/b.mp3", "BO EK", "Rain", "Bo Ek"};
    t.Row(3) = {"", "", "", "n", "/m/c.mp3", "", "Rain"};
    TSearchText s;
    s.Build(TLibrary(std::move(t)));
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"bo ek", {2}}, {"rain", {2, 3}}, {"ek rain", {2}}, {"ekrain", {}},
        {"pop", {0}},   {"poprain", {}},  {"rainrain", {}}, {"anna song pop", {0}},
    };
    for (const auto& [query, rows] : cases)
        EXPECT_EQ(Find(s, query), rows) << query;
}

TEST(LibrarySearch, TheAlbumAndAlbumArtistASongKnowsAreFoundToo)
{
    TLibrary lib = Library();
    TSong facts;
    facts.Album = "Différent Class";
    facts.AlbumArtist = "Pulp";
    lib.UpdateFacts(4, facts); // Crazy, Gnarls Barkley
    facts = TSong();
    facts.Album = "Ölbaum";
    lib.UpdateFacts(6, facts);
    TSearchText s;
    s.Build(lib);
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"different", {4}}, {"pulp crazy", {4}}, {"olbaum love", {6}},
        {"classpulp", {}},  // never across album and album artist
        {"barkleydiff", {}}, // nor across an author and the album
    };
    for (const auto& [query, rows] : cases)
        EXPECT_EQ(Find(s, query), rows) << query;
}

TEST(LibrarySearch, AWordIsNeverFoundAcrossTwoFields)
{
    // "Pop" ends the first folder; "Beyoncé" is the second: "popbey" is in
    // neither.
    TSearchText s;
    s.Build(Library());
    EXPECT_TRUE(Find(s, "popbey").empty());
    EXPECT_TRUE(Find(s, "halobeyonce").empty());
}

TEST(LibrarySearch, TypingOnNarrowsTheLastResultAndGivesWhatAFullSearchGives)
{
    TSearchText s;
    s.Build(Library());
    // Each step typed further: the narrowed result equals a full search.
    const char* steps[] = {"c", "cr", "cra", "crazy", "crazy l", "crazy lo", "crazy love"};
    std::vector<std::string> previous;
    std::vector<int> last;
    for (const char* q : steps) {
        const std::vector<std::string> words = SearchWords(q);
        const bool narrow = NarrowsSearch(previous, words);
        EXPECT_EQ(narrow, !previous.empty()) << q;
        const std::vector<int> got = narrow ? s.Narrow(words, previous, last) : s.Find(words);
        EXPECT_EQ(got, s.Find(words)) << q;
        previous = words;
        last = got;
    }
    EXPECT_EQ(last, std::vector<int>{1});
    // Back-spacing or changing a word is no narrowing.
    EXPECT_FALSE(NarrowsSearch(SearchWords("crazy"), SearchWords("craz")));
    EXPECT_FALSE(NarrowsSearch(SearchWords("crazy love"), SearchWords("crazy")));
    EXPECT_FALSE(NarrowsSearch(SearchWords("love"), SearchWords("crazy")));
    EXPECT_TRUE(NarrowsSearch(SearchWords("azy"), SearchWords("crazy")));
}

TEST(LibrarySearch, AnEmptyLibraryHasNothingToFind)
{
    TSearchText s;
    s.Build(TLibrary());
    EXPECT_EQ(s.RowCount(), 0);
    EXPECT_TRUE(Find(s, "a").empty());
}

TEST(LibrarySearch, TheResultIsAFlatListOfSongRowsWithTheirFolders)
{
    const TLibrary lib = Library();
    TViewRows view;
    BuildSearchView(lib, {1, 4}, view);
    ASSERT_EQ(view.RowCount(), 2);
    EXPECT_EQ(test::ViewRowTexts(lib, view, 0), (std::vector<std::string>{"Crazy in Love", "Beyoncé feat. Jay-Z", "3:56", "n", "1"}));
    EXPECT_EQ(test::ViewRowTexts(lib, view, 1), (std::vector<std::string>{"Crazy", "Gnarls Barkley", "2:58", "n", "4"}));
    EXPECT_FALSE(IsFolderRow(view, 0));
    EXPECT_EQ(ViewLibraryRow(lib, view, 1), 4);
    // A long result a part at a time.
    const std::vector<int> rows{1, 4, 6};
    BuildSearchView(lib, rows, view, 2);
    ASSERT_EQ(view.RowCount(), 2);
    ExtendSearchView(lib, rows, view, 5);
    ASSERT_EQ(view.RowCount(), 3);
    EXPECT_EQ(test::ViewRowTexts(lib, view, 2), (std::vector<std::string>{"Love Song", "Øyvind", "ZZ", "n", "6"}));
    EXPECT_EQ(test::ViewRowTexts(lib, view, 1), (std::vector<std::string>{"Crazy", "Gnarls Barkley", "2:58", "n", "4"}));
    BuildSearchView(lib, {}, view);
    EXPECT_EQ(view.RowCount(), 1);
    EXPECT_FALSE(ViewShowsRows(view));

    EXPECT_EQ(EntryFolderText(lib, 0), "Pop / Beyoncé / I Am... Sasha Fierce");
    EXPECT_EQ(EntryFolderText(lib, 1), "Pop");
    EXPECT_EQ(EntryFolderText(lib, 3), "");
    EXPECT_EQ(EntryFolderText(lib, 99), "");
}

TEST(TypeAhead, MovesToTheNextRowStartingWithWhatWasTyped)
{
    TViewRows view;
    view.SetRowCount(6);
    const char* titles[] = {"Alpha", "beta", "Élan", "Bravo", "echo", "Bob"};
    for (int r = 0; r < 6; ++r)
        view.SetSongRow(r, titles[r], "", "", "", NoSongId);
    const std::tuple<int, const char*, int> cases[] = {
        {0, "b", 1},                  // the next row after the current one
        {1, "b", 3},                  // again: the one after
        {5, "b", 1},                  // wrapping round
        {1, "bb", 3},                 // one letter typed twice steps on
        {1, "br", 3},                 // a longer text: from the current row on
        {3, "br", 3},                 // the current row itself
        {0, "e", 2},                  // accents ignored
        {2, "e", 4},    {0, "ÉL", 2}, // case ignored
        {0, "elan", 2}, {0, "x", -1}, // none
        {0, "", -1},
    };
    for (const auto& [current, typed, row] : cases)
        EXPECT_EQ(TypeAheadRow(view, current, typed), row) << current << " " << typed;
}

TEST(LibrarySearch, ALargeLibraryScannedInPartsGivesWhatEachRowSays)
{
    // More rows than one part scans alone, matches spread unevenly: runs of
    // hits, long gaps, a hit in the last row of a part and of the library.
    const int n = TSearchText::ParallelRows * 2 + 123;
    TLibrary lib;
    lib.Resize(n);
    for (int r = 0; r < n; ++r) {
        lib.SetText(r, lcTitle, "Song " + std::to_string(r));
        lib.SetText(r, lcAuthor, r % 1000 < 3 || r == n - 1 || r == n / 2 - 1 ? "Nëedle" : "hay");
        lib.SetText(r, lcFolder1, r % 7 == 0 ? "Seven" : "");
    }
    TSearchText s;
    s.Build(lib);
    for (const char* q : {"needle", "needle seven", "song 99", "7 seven", "hay", "nothing"}) {
        const std::vector<std::string> words = SearchWords(q);
        std::vector<int> expected;
        for (int r = 0; r < n; ++r) {
            const std::string text =
                FoldForSearch(lib.Text(lcTitle, r) + "\n" + lib.Text(lcAuthor, r) + "\n" + lib.Text(lcFolder1, r));
            if (std::all_of(words.begin(), words.end(), [&](auto& w) { return text.find(w) != std::string::npos; }))
                expected.push_back(r);
        }
        EXPECT_EQ(s.Find(words), expected) << q;
    }
    // Narrowing a large result, and a small one, gives what a new search gives.
    const std::pair<const char*, const char*> steps[] = {
        {"song", "song 1"}, {"song 1", "song 12"}, {"needle", "needle seven"}, {"hay", "hay s"}, {"so", "song nee"}};
    for (const auto& [from, to] : steps) {
        const std::vector<std::string> before = SearchWords(from), after = SearchWords(to);
        ASSERT_TRUE(NarrowsSearch(before, after)) << to;
        EXPECT_EQ(s.Narrow(after, before, s.Find(before)), s.Find(after)) << to;
    }
}

TEST(LibrarySearch, FoundAPartAtATimeEachPartIsWhatAWholeSearchHasThere)
{
    // Typed on a letter at a time, as the Browse page searches: a few rows
    // wanted at each step, then more, then all. What is found so far is the
    // whole result's rows below where the scan stopped, never fewer than
    // wanted while rows remain; a word in every row stops the scan early.
    const int n = TSearchText::ParallelRows * 3 + 77;
    TLibrary lib;
    lib.Resize(n);
    for (int r = 0; r < n; ++r) {
        lib.SetText(r, lcTitle, "Song " + std::to_string(r));
        lib.SetText(r, lcAuthor, r % 5000 == 17 || r == n - 1 ? "Rare Bird" : "Common");
    }
    TSearchText s;
    s.Build(lib);
    const auto below = [](std::vector<int> rows, int end) {
        rows.erase(std::lower_bound(rows.begin(), rows.end(), end), rows.end());
        return rows;
    };
    TSearchResult result;
    for (const char* q : {"s", "so", "song", "song 1", "song 1 r", "song 1 rare", "song 17 rare", "c", "co", "zz"}) {
        const std::vector<std::string> words = SearchWords(q);
        result = NarrowsSearch(result.Words, words) ? s.Narrowed(result, words) : s.Begin(words);
        const std::vector<int> whole = s.Find(words);
        for (size_t want : {size_t(10), size_t(5000), SIZE_MAX}) {
            s.FindMore(result, want);
            EXPECT_TRUE(result.Rows.size() >= want || s.IsWhole(result)) << q << " " << want;
            EXPECT_EQ(result.Rows, below(whole, result.ScannedTo)) << q << " " << want;
            if (want == 10 && (std::string(q) == "song" || std::string(q) == "co")) {
                EXPECT_LT(result.ScannedTo, n / 2) << q;
            }
        }
        EXPECT_TRUE(s.IsWhole(result)) << q;
        // Next step from a result found only in part, as typing does.
        result = s.Begin(words);
        s.FindMore(result, 10);
    }
}
