// The folder path and the view rows of the Browse page. The library is flat;
// its three folder columns make a three-level tree that the view shows one
// folder at a time.
#include "library/FolderView.h"

#include "library/LibraryFile.h"

#include "common/Paths.h"
#include "common/Text.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zarlo {

namespace {

// The rows of a large library are scattered over the heap, so a pass over
// them waits on memory at every row; asking for rows a few steps ahead lets
// those waits overlap.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

constexpr int RowsAhead = 8;

// A set of texts for the folder scan: open addressing over a power-of-two
// table of indexes, so an insert costs one hash and, mostly, one probe. The
// texts are views into cells that outlive the set.
class TSpellingSet {
public:
    // True when text was not in the set yet (it is added).
    bool Insert(std::string_view text)
    {
        if ((FTexts.size() + 1) * 2 > FSlots.size())
            Grow();
        const size_t mask = FSlots.size() - 1;
        for (size_t i = std::hash<std::string_view>()(text) & mask;; i = (i + 1) & mask) {
            uint32_t slot = FSlots[i];
            if (slot == 0) {
                FTexts.push_back(text);
                FSlots[i] = static_cast<uint32_t>(FTexts.size());
                return true;
            }
            if (FTexts[slot - 1] == text)
                return false;
        }
    }

private:
    std::vector<std::string_view> FTexts;
    std::vector<uint32_t> FSlots = std::vector<uint32_t>(64); // 0 = empty, else index + 1

    void Grow()
    {
        std::vector<uint32_t> slots(FSlots.size() * 2);
        const size_t mask = slots.size() - 1;
        for (size_t t = 0; t < FTexts.size(); ++t) {
            size_t i = std::hash<std::string_view>()(FTexts[t]) & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = static_cast<uint32_t>(t + 1);
        }
        FSlots.swap(slots);
    }
};

// The record of a row that the scan reads (the texts of a row lie together,
// a few cache lines long).
inline void PrefetchRow(const TLibrary& library, int row)
{
    const char* rec = library.Record(row);
    if (!rec)
        return;
    Prefetch(rec);
    Prefetch(rec + 64);
    Prefetch(rec + 128);
}

// From this many rows on the folder scan runs in parts on a few threads.
constexpr int ParallelRows = 1 << 16;

// What the scan of rows [first, last) found: the rows where a folder name
// one level below the current folder first comes in that range (exactly as
// spelt), and the rows of the songs in the current folder.
struct TScanPart {
    std::vector<int> FolderRows, SongRows;
};

void ScanPart(const TLibrary& library, const std::string_view caption[3], int level, int first, int last,
              TScanPart& out)
{
    const int nameCol = lcFolder1 + level; // level 3: no folder rows
    TSpellingSet spellings;
    TCellText row[LibraryFieldCount];
    for (int r = first; r < last; ++r) {
        if (r + RowsAhead < last)
            PrefetchRow(library, r + RowsAhead);
        library.ReadTexts(r, row);
        bool inside = true;
        for (int i = 0; i < level && inside; ++i)
            inside = row[static_cast<size_t>(lcFolder1 + i)] == caption[i];
        if (!inside)
            continue;
        if (level < 3) {
            const std::string_view name = row[static_cast<size_t>(nameCol)];
            if (!name.empty()) {
                if (spellings.Insert(name))
                    out.FolderRows.push_back(r);
                continue; // it sits below the current folder, not in it
            }
        }
        // An entry's folder ends at its first empty folder: one with a gap
        // (from a file, "A", "", "C") shows as a song of "A", so no entry is
        // out of every view.
        out.SongRows.push_back(r);
    }
}

} // namespace

void ResetFolderPath(TFolderPath& path)
{
    for (auto& c : path.Caption)
        c.clear();
    path.Level = 0;
}

void FolderUp(TFolderPath& path)
{
    if (path.Level <= 0) {
        path.Level = 0;
        return;
    }
    path.Level = std::min(path.Level, 3) - 1;
    path.Caption[path.Level].clear();
}

bool EnterFolder(TFolderPath& path, const std::string& name)
{
    if (path.Level >= 3)
        return false;
    path.Level = std::max(path.Level, 0);
    path.Caption[path.Level] = name;
    ++path.Level;
    return true;
}

void BuildView(const TLibrary& library, const TFolderPath& path, TViewRows& view)
{
    if (library.IsEmpty()) {
        view.Clear();
        return;
    }
    const int level = std::clamp(path.Level, 0, 3);
    // Hidden panels count as blank captions, whatever the struct holds.
    std::string_view caption[3];
    for (int i = 0; i < level; ++i)
        caption[i] = path.Caption[i];
    const int rows = library.Count();
    const int nameCol = lcFolder1 + level; // level 3: no folder rows

    // One pass over the library collects the rows that introduce a folder
    // name one level below the current folder (merged ignoring letter case;
    // a spelling met before is skipped without folding it again, so the cost
    // stays linear) and the rows of the songs in the current folder. A large
    // library is scanned in parts side by side; each part keeps the rows
    // where a spelling first comes in that part, and the parts are then
    // taken in order, so the folders keep their order of first occurrence.
    const int parts =
        rows < ParallelRows ? 1 : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<TScanPart> scanned(static_cast<size_t>(parts));
    const auto bound = [&](int p) { return static_cast<int>(static_cast<int64_t>(rows) * p / parts); };
    {
        std::vector<std::thread> threads;
        for (int p = 1; p < parts; ++p)
            threads.emplace_back([&, p] {
                ScanPart(library, caption, level, bound(p), bound(p + 1), scanned[static_cast<size_t>(p)]);
            });
        ScanPart(library, caption, level, 0, bound(1), scanned[0]);
        for (std::thread& t : threads)
            t.join();
    }
    std::vector<int> folderRows, songRows;
    TSpellingSet spellings;
    std::unordered_set<std::string> folded;
    size_t songCount = 0;
    for (const TScanPart& part : scanned)
        songCount += part.SongRows.size();
    songRows.reserve(songCount);
    for (const TScanPart& part : scanned) {
        for (int r : part.FolderRows) {
            const std::string_view name = library.Text(nameCol, r);
            if (spellings.Insert(name) && folded.insert(FoldCase(name)).second)
                folderRows.push_back(r);
        }
        songRows.insert(songRows.end(), part.SongRows.begin(), part.SongRows.end());
    }

    // Folder rows first, then song rows, each written as a whole; the view
    // starts afresh, so the records of the folder shown before go at once.
    const size_t total = folderRows.size() + songRows.size();
    view.Clear();
    view.SetRowCount(static_cast<int>(std::max<size_t>(total, 1)));
    int v = 0;
    for (int r : folderRows)
        view.SetFolderRow(v++, library.Text(nameCol, r));
    const size_t songs = songRows.size();
    TCellText row[LibraryFieldCount];
    for (size_t i = 0; i < songs; ++i) {
        if (i + RowsAhead < songs)
            PrefetchRow(library, songRows[i + RowsAhead]);
        const int r = songRows[i];
        library.ReadTexts(r, row);
        SetSongRow(view, v++, row, library.IdAt(r));
    }
    if (total == 0)
        view.BlankRow(0);
    if (level == 0)
        view.SetTopLevelOf(library.Version());
}

void TTopLevelRows::Keep(TViewRows& view)
{
    if (view.TopLevelOf() == 0)
        return;
    FRows = std::move(view);
    view = TViewRows();
}

bool TTopLevelRows::Take(const TLibrary& library, TViewRows& view)
{
    if (FRows.TopLevelOf() == 0 || FRows.TopLevelOf() != library.Version())
        return false;
    view = std::move(FRows);
    FRows = TViewRows();
    return true;
}

void BuildView(const TLibrary& library, const TFolderPath& path, TViewRows& view, TTopLevelRows& kept)
{
    if (path.Level <= 0) {
        if (kept.Take(library, view))
            return;
        kept.Forget(); // rows of a library as it was: of no more use
    }
    kept.Keep(view);
    BuildView(library, path, view);
}

void SetSongRow(TViewRows& view, int viewRow, const TCellText* libraryCells, TSongId song)
{
    view.SetSongRow(viewRow, libraryCells[lcTitle], libraryCells[lcAuthor], libraryCells[lcInfo],
                    libraryCells[lcMark], song);
}

void TViewRows::Clear()
{
    FTopLevelOf = 0;
    FTexts.Clear();
    FKinds.assign(1, TViewRowKind::Blank);
    FSongs.assign(1, NoSongId);
}

void TViewRows::SetRowCount(int n)
{
    FTopLevelOf = 0;
    FTexts.SetRowCount(n);
    const size_t rows = static_cast<size_t>(FTexts.RowCount());
    FKinds.resize(rows, TViewRowKind::Blank);
    FSongs.resize(rows, NoSongId);
}

void TViewRows::BlankRow(int row)
{
    FTopLevelOf = 0;
    FTexts.BlankRow(row);
    FKinds[static_cast<size_t>(row)] = TViewRowKind::Blank;
    FSongs[static_cast<size_t>(row)] = NoSongId;
}

void TViewRows::SetFolderRow(int row, std::string_view name)
{
    FTopLevelOf = 0;
    const std::string_view texts[ViewTextCount] = {name, {}, {}, MarkNotSelected};
    FTexts.SetRow(row, texts, ViewTextCount);
    FKinds[static_cast<size_t>(row)] = TViewRowKind::Folder;
    FSongs[static_cast<size_t>(row)] = NoSongId;
}

void TViewRows::SetViewRow(int row, std::string_view name)
{
    SetFolderRow(row, name);
    FKinds[static_cast<size_t>(row)] = TViewRowKind::View;
}

void TViewRows::SetSongRow(int row, std::string_view title, std::string_view author, std::string_view info,
                           std::string_view mark, TSongId song)
{
    FTopLevelOf = 0;
    const std::string_view texts[ViewTextCount] = {title, author, info, mark};
    FTexts.SetRow(row, texts, ViewTextCount);
    FKinds[static_cast<size_t>(row)] = author == SongAsFolderAuthor ? TViewRowKind::Folder : TViewRowKind::Song;
    FSongs[static_cast<size_t>(row)] = song;
}

void TViewRows::SetQueuedSongRow(int row, std::string_view title, std::string_view author, std::string_view info,
                                 std::string_view mark, TSongId queued)
{
    FTopLevelOf = 0;
    const std::string_view texts[ViewTextCount] = {title, author, info, mark};
    FTexts.SetRow(row, texts, ViewTextCount);
    // As a song row: the author that makes a folder row does so here too.
    const bool folder = author == SongAsFolderAuthor;
    FKinds[static_cast<size_t>(row)] = folder ? TViewRowKind::Folder : TViewRowKind::QueuedSong;
    FSongs[static_cast<size_t>(row)] = folder ? NoSongId : queued;
}

bool IsFolderRow(const TViewRows& view, int row) { return view.IsFolder(row); }

int ViewLibraryRow(const TLibrary& library, const TViewRows& view, int row)
{
    const TSongId song = view.Song(row);
    return song == NoSongId ? -1 : library.IndexOf(song);
}

std::string RowInfoText(const TLibrary& library, const TViewRows& view, int row)
{
    // A stale view (after a failed load, say) may name songs that are no
    // longer in the library: never follow those.
    const int lib = ViewLibraryRow(library, view, row);
    if (lib < 0)
        return std::string();
    return ExtractFileName(library.Text(lcPath, lib));
}

bool ViewShowsRows(const TViewRows& view)
{
    // Not blank: some text of columns 0..2 of the first row is more than
    // spaces.
    for (int c = 0; c < 3; ++c)
        for (char ch : view.Cell(c, 0))
            if (ch != ' ')
                return true;
    return false;
}

} // namespace zarlo
