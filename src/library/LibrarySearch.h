// Find as you type over the library table: the folded search text of every
// entry (title, author, info, its three folders, and the album and album
// artist of a song that knows them; letter case and accents ignored), the entries holding every typed word, the flat view of those
// entries, and the type-ahead of a list. Plain C++ over byte strings holding
// UTF-8; no toolkit. Everything runs on the user-interface thread.
#pragma once

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/Library.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// The text with every letter in lower case and the accents of Latin letters
// taken off ("Beyoncé" gives "beyonce", "STRASSE" and "Straße" both give
// "strasse"); combining accents are dropped. Bytes that are no UTF-8 stay as
// they are.
std::string FoldForSearch(std::string_view text);

// The typed words of a query, each folded: the query split at blanks, tabs
// and line breaks, empty pieces dropped.
std::vector<std::string> SearchWords(std::string_view query);

// A search result found a part at a time (TSearchText::FindMore): the
// words looked for, the rows found so far (ascending), and how far the scan
// has come: every row below ScannedTo has been looked at, none from it on.
struct TSearchResult {
    std::vector<std::string> Words;
    std::vector<int> Rows;
    int ScannedTo = 0;
};

// The folded texts of all entries, in a few large blocks (one for a small
// library): an entry's text is its six fields (and album and album
// artist where known) each followed by a line break, so no word is found across two fields (an empty field, or one the
// same as a field before it, is left out: it would find nothing more), and
// the entries' texts lie one after the other, found by their offsets. The blocks are folded and
// searched side by side on threads.
class TSearchText {
public:
    // From this many rows on a search scans in parts on a few threads.
    static constexpr int ParallelRows = 1 << 16;

    // Folds every entry of the library (none for an empty library).
    void Build(const TLibrary& library);
    int RowCount() const noexcept { return FRows; }
    // Memory held, in bytes.
    size_t Bytes() const noexcept;

    // The rows, ascending, whose text holds every one of the words (folded,
    // as SearchWords gives them); no words: no rows. Large libraries are
    // scanned on a few threads at once.
    std::vector<int> Find(const std::vector<std::string>& words) const;
    // The same for words that narrow previous (NarrowsSearch), given last,
    // the result for previous: only the rows of last are looked at, and in
    // them only the words that differ from previous, while that is less work
    // than a new scan.
    std::vector<int> Narrow(const std::vector<std::string>& words, const std::vector<std::string>& previous,
                            const std::vector<int>& last) const;

    // Find as you type a part at a time: a keystroke needs only the rows
    // the list shows, so a common word is answered from the first rows
    // that hold it, and only a rare one scans the whole text.
    //
    // The search for words (folded), nothing looked at yet (no words:
    // a whole result of no rows).
    TSearchResult Begin(std::vector<std::string> words) const;
    // The search for words that narrow last's (NarrowsSearch): the rows
    // last found that hold the words that differ, the scan going on from
    // where last's stopped.
    TSearchResult Narrowed(const TSearchResult& last, std::vector<std::string> words) const;
    // Scans on until result holds at least want rows or every row has been
    // looked at. The text is scanned in growing parts, each part in pieces
    // side by side on a few threads once it is large.
    void FindMore(TSearchResult& result, size_t want) const;
    // True when every row has been looked at: result.Rows is all there is.
    bool IsWhole(const TSearchResult& result) const noexcept { return result.ScannedTo >= FRows; }

private:
    // The texts of rows [First, First + Start.size() - 1), row r's from
    // Start[r - First] to Start[r - First + 1].
    struct TBlock {
        int First = 0;
        std::string Text;
        std::vector<uint32_t> Start;
    };
    std::vector<TBlock> FBlocks; // each but the last holds FBlockRows rows
    int FBlockRows = 1;
    int FRows = 0;

    bool RowHolds(int row, const std::vector<std::string>& words, const std::vector<size_t>& check) const;
    void Scan(const std::vector<std::string>& words, size_t lead, const std::vector<size_t>& check, const TBlock& b,
              size_t from, size_t to, std::vector<int>& found) const;
    size_t LeadWord(const std::vector<std::string>& words) const;
    void ScanRows(const std::vector<std::string>& words, int from, int to, std::vector<int>& found) const;
};

// True when the folded words of query mean a result that can only be a part
// of the result of the folded words of previous: each word typed before is
// still inside a word of the same place (typing on narrows the search).
bool NarrowsSearch(const std::vector<std::string>& previous, const std::vector<std::string>& query);

// The view rows of a search result, as the queue view shows songs: one song
// row per library row (title, author, info, mark, library row number), in
// the order given, for the first count rows of the result (a long result is
// shown a part at a time, see ExtendSearchView); no row gives one blank row.
void BuildSearchView(const TLibrary& library, const std::vector<int>& rows, TViewRows& view,
                     size_t count = SIZE_MAX);
// Adds the next rows of the result to a view built by BuildSearchView, up to
// count rows of the result in all.
void ExtendSearchView(const TLibrary& library, const std::vector<int>& rows, TViewRows& view, size_t count);

// The folders of a library row joined with " / ", as its details show it;
// empty for an entry at the top level or a row that does not exist.
std::string EntryFolderText(const TLibrary& library, int row);

// Type-ahead in a list: the row to move to after typed (what was typed since
// the last pause) with the current row current. A text of one letter, or of
// one letter typed again and again, goes to the next row after the current
// one whose column-0 text starts with that letter, wrapping round; a longer
// text goes to the first row from the current one on that starts with it.
// Letter case and accents are ignored. -1 when no row starts so.
int TypeAheadRow(const TViewRows& view, int current, std::string_view typed);

} // namespace zarlo
