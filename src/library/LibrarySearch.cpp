// Find as you type. The search text is built once when a search opens; each
// keystroke then scans its bytes until the rows the list shows are found
// (or first looks only at the rows of the last result when the query was
// typed further), never the table's cells.
#include "library/LibrarySearch.h"

#include "library/FolderView.h"
#include "library/LibraryFile.h"

#include "common/Text.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>

namespace zarlo {

namespace {

// The base letter of each Latin letter with an accent: U+00C0..U+00FF, then
// U+0100..U+017F. 0: the character stays (after its case is folded); '#':
// one of the letters that stands for two (see TwoLetters).
constexpr char Latin1Base[64 + 1] = "aaaaaa#ceeeeiiiidnooooo\0ouuuuy##aaaaaa#ceeeeiiiidnooooo\0ouuuuy#y";
constexpr char LatinExtendedABase[128 + 1] =
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "ii##jjkkklllllll"
    "lllnnnnnnnnnoooo"
    "oo##rrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs";

const char* TwoLetters(char32_t cp)
{
    switch (cp) {
    case 0xC6:
    case 0xE6: return "ae";
    case 0xDE:
    case 0xFE: return "th";
    case 0xDF: return "ss";
    case 0x132:
    case 0x133: return "ij";
    case 0x152:
    case 0x153: return "oe";
    default: return nullptr;
    }
}

// The length of the UTF-8 character at text[i], 0 when the bytes there are
// no character (a stray continuation byte, a cut or overlong sequence).
size_t CharLength(std::string_view text, size_t i, char32_t& cp)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > text.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

void AppendFolded(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t len = CharLength(text, i, cp);
        if (len == 0) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::string_view whole = text.substr(i, len);
        i += len;
        if (cp >= 0x300 && cp <= 0x36F)
            continue; // a combining accent
        char base = 0;
        if (cp >= 0xC0 && cp <= 0xFF)
            base = Latin1Base[cp - 0xC0];
        else if (cp >= 0x100 && cp <= 0x17F)
            base = LatinExtendedABase[cp - 0x100];
        if (base == '#')
            out += TwoLetters(cp);
        else if (base != 0)
            out += base;
        else
            out += FoldCase(whole);
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr int SearchedColumns[] = {lcTitle, lcAuthor, lcInfo, lcFolder1, lcFolder2, lcFolder3};

} // namespace

std::string FoldForSearch(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendFolded(out, text);
    return out;
}

std::vector<std::string> SearchWords(std::string_view query)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < query.size()) {
        while (i < query.size() && IsBlank(query[i]))
            ++i;
        size_t end = i;
        while (end < query.size() && !IsBlank(query[end]))
            ++end;
        if (end > i) {
            std::string w = FoldForSearch(query.substr(i, end - i));
            if (!w.empty())
                words.push_back(std::move(w));
        }
        i = end;
    }
    return words;
}

namespace {

// The number of parts for count items: one below ParallelRows, else one per
// processor up to eight.
int PartCount(size_t count)
{
    return count < static_cast<size_t>(TSearchText::ParallelRows)
               ? 1
               : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs work(p) for each part p of parts, side by side on threads.
template <class TWork>
void RunParts(int parts, const TWork& work)
{
    std::vector<std::thread> threads;
    for (int p = 1; p < parts; ++p)
        threads.emplace_back([&work, p] { work(p); });
    work(0);
    for (std::thread& t : threads)
        t.join();
}

// The parts' rows joined in order.
std::vector<int> Joined(std::vector<std::vector<int>>& found)
{
    if (found.size() == 1)
        return std::move(found[0]);
    size_t total = 0;
    for (const auto& f : found)
        total += f.size();
    std::vector<int> all;
    all.reserve(total);
    for (const auto& f : found)
        all.insert(all.end(), f.begin(), f.end());
    return all;
}

// The texts of a row that the search looks at: the searched columns, then
// the album and album artist of a song that knows them.
constexpr size_t SearchedFieldCount = std::size(SearchedColumns) + 2;
void SearchedFields(const TCellText* row, const TSong* facts, std::string_view* fields)
{
    size_t n = 0;
    for (int col : SearchedColumns)
        fields[n++] = row[static_cast<size_t>(col)];
    fields[n++] = facts ? std::string_view(facts->Album) : std::string_view();
    fields[n++] = facts ? std::string_view(facts->AlbumArtist) : std::string_view();
}

// Appends the folded texts of a row's searched fields, each followed by a
// line break. An empty field, or one that folds to the same text as a field
// before it in the row (a first folder named as the author, an album named
// as the second folder, say), is left out: a row holds a word exactly when
// one of its fields does, so no answer changes, and a large library's text
// is a good part smaller.
void AppendRowText(std::string& text, const std::string_view* fields)
{
    std::pair<size_t, size_t> kept[SearchedFieldCount]; // offset and size
    size_t keptCount = 0;
    for (size_t f = 0; f < SearchedFieldCount; ++f) {
        const size_t from = text.size();
        AppendFolded(text, fields[f]);
        const size_t size = text.size() - from;
        bool again = size == 0;
        for (size_t k = 0; k < keptCount && !again; ++k)
            again = kept[k].second == size && text.compare(kept[k].first, size, text, from, size) == 0;
        if (again) {
            text.resize(from);
            continue;
        }
        kept[keptCount++] = {from, size};
        text += '\n';
    }
}

} // namespace

void TSearchText::Build(const TLibrary& library)
{
    FBlocks.clear();
    FRows = 0;
    if (library.IsEmpty())
        return;
    const int rows = library.Count();
    // A large library is folded in blocks side by side; each block is
    // searched on its own thread later.
    const int parts = PartCount(static_cast<size_t>(rows));
    FBlockRows = (rows + parts - 1) / parts;
    FBlocks.resize(static_cast<size_t>((rows + FBlockRows - 1) / FBlockRows));
    RunParts(static_cast<int>(FBlocks.size()), [&](int p) {
        TBlock& b = FBlocks[static_cast<size_t>(p)];
        b.First = p * FBlockRows;
        const int last = std::min(rows, b.First + FBlockRows);
        TCellText row[LibraryFieldCount];
        TSong facts;
        std::string_view fields[SearchedFieldCount];
        const auto readRow = [&](int r) {
            library.ReadTexts(r, row);
            SearchedFields(row, library.ReadFactTexts(r, facts) ? &facts : nullptr, fields);
        };
        // Room for every field, as if none were left out: folding mostly
        // keeps the length, and a block whose text outgrows its room takes
        // twice the room.
        size_t bytes = 0;
        for (int r = b.First; r < last; ++r) {
            readRow(r);
            for (const std::string_view field : fields)
                bytes += field.empty() ? 0 : field.size() + 1;
        }
        b.Text.reserve(bytes);
        b.Start.reserve(static_cast<size_t>(last - b.First) + 1);
        for (int r = b.First; r < last; ++r) {
            b.Start.push_back(static_cast<uint32_t>(b.Text.size()));
            readRow(r);
            AppendRowText(b.Text, fields);
        }
        b.Start.push_back(static_cast<uint32_t>(b.Text.size()));
    });
    FRows = rows;
}

size_t TSearchText::Bytes() const noexcept
{
    size_t n = FBlocks.capacity() * sizeof(TBlock);
    for (const TBlock& b : FBlocks)
        n += b.Text.capacity() + b.Start.capacity() * sizeof(uint32_t);
    return n;
}

bool TSearchText::RowHolds(int row, const std::vector<std::string>& words, const std::vector<size_t>& check) const
{
    const TBlock& b = FBlocks[static_cast<size_t>(row / FBlockRows)];
    const size_t local = static_cast<size_t>(row - b.First);
    const std::string_view text(b.Text.data() + b.Start[local], b.Start[local + 1] - b.Start[local]);
    for (size_t w : check)
        if (text.find(words[w]) == std::string_view::npos)
            return false;
    return true;
}

void TSearchText::Scan(const std::vector<std::string>& words, size_t lead, const std::vector<size_t>& check,
                       const TBlock& b, size_t from, size_t to, std::vector<int>& found) const
{
    // The lead word is looked for through the block's rows [from, to);
    // each row it is found in is checked for the other words.
    const std::vector<uint32_t>& start = b.Start;
    const std::string_view text(b.Text.data(), start[to]);
    const std::string_view word(words[lead]);
    size_t at = start[from];
    size_t row = from;
    while ((at = text.find(word, at)) != std::string_view::npos) {
        // The row holding it: mostly the next one or close after, so step
        // ahead and only then search by halves.
        size_t step = 1;
        while (row + step < to && start[row + step] <= at) {
            row += step;
            step *= 2;
        }
        const size_t hi = std::min(row + step, to); // start[hi] > at
        row = static_cast<size_t>(std::upper_bound(start.begin() + static_cast<std::ptrdiff_t>(row),
                                                   start.begin() + static_cast<std::ptrdiff_t>(hi), at) -
                                  start.begin()) -
              1;
        const int r = b.First + static_cast<int>(row);
        if (RowHolds(r, words, check))
            found.push_back(r);
        at = start[row + 1]; // on at the next row's text
        ++row;
    }
}

// The word the scan looks for, the others checked only in the rows that
// hold it: the rarest, as a sample of the text counts them (the first
// rows, some thousands), the longer of two as rare. A common word leading
// would stop the scan at nearly every row.
size_t TSearchText::LeadWord(const std::vector<std::string>& words) const
{
    const std::string_view sample = std::string_view(FBlocks[0].Text).substr(0, 1 << 16);
    size_t lead = 0, leadCount = SIZE_MAX;
    for (size_t w = 0; w < words.size(); ++w) {
        size_t count = 0;
        for (size_t at = sample.find(words[w]); at != std::string_view::npos; at = sample.find(words[w], at + 1))
            ++count;
        if (count < leadCount || (count == leadCount && words[w].size() > words[lead].size())) {
            lead = w;
            leadCount = count;
        }
    }
    return lead;
}

// The rows of [from, to) that hold every word, ascending, into found.
void TSearchText::ScanRows(const std::vector<std::string>& words, int from, int to, std::vector<int>& found) const
{
    const size_t lead = LeadWord(words);
    std::vector<size_t> check;
    for (size_t w = 0; w < words.size(); ++w)
        if (w != lead)
            check.push_back(w);
    while (from < to) {
        const TBlock& b = FBlocks[static_cast<size_t>(from / FBlockRows)];
        const int end = std::min(to, b.First + static_cast<int>(b.Start.size()) - 1);
        Scan(words, lead, check, b, static_cast<size_t>(from - b.First), static_cast<size_t>(end - b.First), found);
        from = end;
    }
}

std::vector<int> TSearchText::Find(const std::vector<std::string>& words) const
{
    TSearchResult result = Begin(words);
    FindMore(result, SIZE_MAX);
    return std::move(result.Rows);
}

std::vector<int> TSearchText::Narrow(const std::vector<std::string>& words, const std::vector<std::string>& previous,
                                     const std::vector<int>& last) const
{
    // A large last result with much to check again is searched faster by a
    // scan of the whole text in order.
    size_t changed = 0;
    for (size_t w = 0; w < words.size(); ++w)
        changed += w >= previous.size() || words[w] != previous[w];
    if (last.size() * changed > static_cast<size_t>(FRows))
        return Find(words);
    TSearchResult result = Narrowed(TSearchResult{previous, last, FRows}, words);
    return std::move(result.Rows);
}

TSearchResult TSearchText::Begin(std::vector<std::string> words) const
{
    TSearchResult result;
    result.ScannedTo = words.empty() ? FRows : 0;
    result.Words = std::move(words);
    return result;
}

TSearchResult TSearchText::Narrowed(const TSearchResult& last, std::vector<std::string> words) const
{
    TSearchResult result;
    result.ScannedTo = words.empty() ? FRows : std::min(last.ScannedTo, FRows);
    result.Words = std::move(words);
    if (result.Words.empty())
        return result;
    // Only the words typed further or added are looked for again: the rows
    // of the last result hold the others already.
    const std::vector<std::string>& now = result.Words;
    std::vector<size_t> check;
    for (size_t w = 0; w < now.size(); ++w)
        if (w >= last.Words.size() || now[w] != last.Words[w])
            check.push_back(w);
    const std::vector<int>& rows = last.Rows;
    const int parts = PartCount(rows.size());
    std::vector<std::vector<int>> found(static_cast<size_t>(parts));
    for (size_t p = 0; p < found.size() && parts > 1; ++p)
        found[p].reserve(rows.size() * (p + 1) / found.size() - rows.size() * p / found.size());
    RunParts(parts, [&](int p) {
        const size_t first = rows.size() * static_cast<size_t>(p) / static_cast<size_t>(parts);
        const size_t end = rows.size() * static_cast<size_t>(p + 1) / static_cast<size_t>(parts);
        for (size_t i = first; i < end; ++i) {
            const int r = rows[i];
            if (r >= 0 && r < result.ScannedTo && RowHolds(r, now, check))
                found[static_cast<size_t>(p)].push_back(r);
        }
    });
    result.Rows = Joined(found);
    return result;
}

void TSearchText::FindMore(TSearchResult& result, size_t want) const
{
    // The first part is small, so a common word is answered at once; each
    // next part is four times larger, so a rare word costs few parts.
    int part = 1 << 13;
    while (result.Rows.size() < want && result.ScannedTo < FRows) {
        const int from = result.ScannedTo;
        const int to = static_cast<int>(std::min<int64_t>(FRows, static_cast<int64_t>(from) + part));
        const int pieces = PartCount(static_cast<size_t>(to - from));
        std::vector<std::vector<int>> found(static_cast<size_t>(pieces));
        // Each piece's room is made here, on the calling thread: a worker
        // thread that grew its own would leave the memory with its
        // thread's allocator, resident after the search.
        const auto bound = [&](int p) { return from + static_cast<int>(static_cast<int64_t>(to - from) * p / pieces); };
        for (int p = 0; p < pieces && pieces > 1; ++p)
            found[static_cast<size_t>(p)].reserve(static_cast<size_t>(bound(p + 1) - bound(p)));
        RunParts(pieces, [&](int p) { ScanRows(result.Words, bound(p), bound(p + 1), found[static_cast<size_t>(p)]); });
        for (const auto& f : found)
            result.Rows.insert(result.Rows.end(), f.begin(), f.end());
        result.ScannedTo = to;
        part = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(part) * 4, INT32_MAX / 2));
    }
}

bool NarrowsSearch(const std::vector<std::string>& previous, const std::vector<std::string>& query)
{
    if (previous.empty() || query.size() < previous.size())
        return false;
    for (size_t i = 0; i < previous.size(); ++i)
        if (query[i].find(previous[i]) == std::string::npos)
            return false;
    return true;
}

namespace {

void FillSearchRows(const TLibrary& library, const std::vector<int>& rows, size_t from, size_t to, TViewRows& view)
{
    TCellText row[LibraryFieldCount];
    for (size_t i = from; i < to; ++i) {
        library.ReadTexts(rows[i], row);
        SetSongRow(view, static_cast<int>(i), row, library.IdAt(rows[i]));
    }
}

} // namespace

void BuildSearchView(const TLibrary& library, const std::vector<int>& rows, TViewRows& view, size_t count)
{
    const size_t shown = std::min(rows.size(), count);
    view.SetRowCount(static_cast<int>(std::max<size_t>(shown, 1)));
    if (shown == 0) {
        view.BlankRow(0);
        return;
    }
    FillSearchRows(library, rows, 0, shown, view);
}

void ExtendSearchView(const TLibrary& library, const std::vector<int>& rows, TViewRows& view, size_t count)
{
    const size_t from = static_cast<size_t>(view.RowCount());
    const size_t to = std::min(rows.size(), count);
    if (rows.empty() || to <= from)
        return;
    view.SetRowCount(static_cast<int>(to));
    FillSearchRows(library, rows, from, to, view);
}

std::string EntryFolderText(const TLibrary& library, int row)
{
    std::string out;
    if (row < 0 || row >= library.Count())
        return out;
    for (int col = lcFolder1; col <= lcFolder3; ++col) {
        const TCellText f = library.Text(col, row);
        if (f.empty())
            break; // an entry's folder ends at its first empty one
        if (!out.empty())
            out += " / ";
        out += f;
    }
    return out;
}

int TypeAheadRow(const TViewRows& view, int current, std::string_view typed)
{
    const std::string key = FoldForSearch(typed);
    const int rows = view.RowCount();
    if (key.empty() || rows == 0)
        return -1;
    // One letter again and again steps through the rows starting with it.
    char32_t cp = 0;
    const size_t firstLen = std::max<size_t>(CharLength(typed, 0, cp), 1);
    bool oneLetter = typed.size() % firstLen == 0;
    for (size_t i = firstLen; oneLetter && i < typed.size(); i += firstLen)
        oneLetter = typed.substr(i, firstLen) == typed.substr(0, firstLen);
    const std::string prefix = oneLetter ? FoldForSearch(typed.substr(0, firstLen)) : key;
    if (prefix.empty())
        return -1;
    const int first = std::clamp(current, 0, rows - 1) + (oneLetter ? 1 : 0);
    for (int k = 0; k < rows; ++k) {
        const int r = (first + k) % rows;
        // Folding the start of the text is enough to compare the prefix.
        const std::string start = CutUtf8(view.Cell(vcTitle, r), prefix.size() * 4 + 16);
        if (FoldForSearch(start).rfind(prefix, 0) == 0)
            return r;
    }
    return -1;
}

} // namespace zarlo
