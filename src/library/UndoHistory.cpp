#include "library/UndoHistory.h"

#include "common/Text.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

namespace zarlo {

namespace {

// Heap bytes of a text beyond the string object itself (short texts live
// inside it).
inline size_t TextBytes(const std::string& s) noexcept
{
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

size_t SongBytes(const TSong& song) noexcept
{
    size_t n = sizeof(TSong);
    for (int c = 0; c < LibraryFieldCount; ++c)
        n += TextBytes(song.Text(c));
    return n + TextBytes(song.Album) + TextBytes(song.AlbumArtist) + TextBytes(song.Genre) + TextBytes(song.Codec);
}

constexpr uint64_t NeverSaved = std::numeric_limits<uint64_t>::max();

} // namespace

namespace {

// The texts an edit changed of one song, as TEdit keeps them: text col
// before and after, for each col changed.
struct TEditedTexts {
    int Count = 0;
    int Col[LibraryFieldCount];
    std::string_view Before[LibraryFieldCount], After[LibraryFieldCount];
};

void PutText(std::string& out, std::string_view text)
{
    for (size_t n = text.size(); ; n >>= 7) {
        out += static_cast<char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80)
            break;
    }
    out.append(text);
}
std::string_view GetText(const char*& in) noexcept
{
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = static_cast<unsigned char>(*in++);
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    const std::string_view text(in, n);
    in += n;
    return text;
}

// The texts kept from at for the columns of changed (views into texts).
TEditedTexts ReadEdited(const std::string& texts, uint32_t at, uint8_t changed)
{
    TEditedTexts e;
    const char* in = texts.data() + at;
    for (int c = 0; c < LibraryFieldCount; ++c) {
        if (!(changed & (1u << c)))
            continue;
        e.Col[e.Count] = c;
        e.Before[e.Count] = GetText(in);
        e.After[e.Count] = GetText(in);
        ++e.Count;
    }
    return e;
}

} // namespace

void TTableChange::SetCell(TLibrary& library, int row, int col, std::string text)
{
    if (library.Text(col, row) == text)
        return;
    if (FAddedFrom >= 0 && row >= FAddedFrom) {
        library.SetText(row, col, text);
        return;
    }
    if (FParts.empty() || FParts.back().Kind != TPartKind::Edited)
        FParts.push_back(TPart(TPartKind::Edited));
    // A song edited again right after (the fields of one entry) is kept
    // once, with each text as it was before the first edit: its texts are
    // the last ones kept, written anew with the one edited now.
    TPart& part = FParts.back();
    if (part.Edited.empty() || part.Edited.back().Song != library.IdAt(row))
        part.Edited.push_back(TEdit{library.IdAt(row), 0, static_cast<uint32_t>(part.Texts.size())});
    TEdit& e = part.Edited.back();
    const std::string kept = part.Texts.substr(e.At);
    const TEditedTexts was = ReadEdited(kept, 0, e.Changed);
    const std::string before(library.Text(col, row));
    part.Texts.resize(e.At);
    for (int c = 0, k = 0; c < LibraryFieldCount; ++c) {
        const bool had = k < was.Count && was.Col[k] == c;
        if (c == col) {
            PutText(part.Texts, had ? was.Before[k] : std::string_view(before));
            PutText(part.Texts, text);
        } else if (had) {
            PutText(part.Texts, was.Before[k]);
            PutText(part.Texts, was.After[k]);
        }
        k += had ? 1 : 0;
    }
    e.Changed |= static_cast<uint8_t>(1u << col);
    library.SetText(row, col, text);
}

int TTableChange::AddRow(TLibrary& library)
{
    const int row = library.AddBlank();
    if (FParts.empty() || FParts.back().Kind != TPartKind::Appended ||
        FParts.back().First + static_cast<int>(FParts.back().Count) != row) {
        TPart part(TPartKind::Appended);
        part.First = row;
        part.InTable = true;
        FParts.push_back(std::move(part));
        if (FAddedFrom < 0)
            FAddedFrom = row;
    }
    ++FParts.back().Count;
    return row;
}

namespace {

// Takes the songs at places (ascending) out of the library, every song and
// its identity kept in songs; the rest keep their order.
void TakeOut(TLibrary& library, const std::vector<int>& places, std::vector<TSong>& songs)
{
    std::vector<char> drop(static_cast<size_t>(library.Count()), 0);
    songs.clear();
    songs.reserve(places.size());
    for (int r : places) {
        drop[static_cast<size_t>(r)] = 1;
        songs.push_back(library.SongAt(r));
    }
    library.Remove(drop);
}

// Puts songs back at places (ascending), the places they held: the library
// grows by their count and, from the end down to the first place, each
// place takes either its returning song or the next entry of the rest.
void PutBack(TLibrary& library, const std::vector<int>& places, std::vector<TSong>& songs, bool blankLeft)
{
    const int rest = blankLeft ? 0 : library.Count();
    const int total = rest + static_cast<int>(songs.size());
    library.Resize(total);
    int from = rest - 1;
    for (int slot = total - 1, j = static_cast<int>(songs.size()) - 1; j >= 0; --slot) {
        if (places[static_cast<size_t>(j)] == slot)
            library.Restore(slot, songs[static_cast<size_t>(j--)]);
        else
            library.SwapEntries(slot, from--);
    }
    songs = {};
}

} // namespace

size_t TTableChange::RemoveRows(TLibrary& library, const std::vector<char>& drop)
{
    TPart part(TPartKind::Removed);
    const int rows = library.Count();
    for (int r = 0; r < rows; ++r)
        if (drop[static_cast<size_t>(r)])
            part.Places.push_back(r);
    part.Count = part.Places.size();
    if (part.Count == 0)
        return 0;
    part.BlankLeft = part.Count == static_cast<size_t>(rows);
    TakeOut(library, part.Places, part.Rows);
    if (part.BlankLeft)
        part.BlankId = library.IdAt(0);
    // The change holds the removed songs now: the part's state is "out".
    part.InTable = false;
    const size_t count = part.Count;
    FParts.push_back(std::move(part));
    return count;
}

namespace {

// The fields beyond the eight texts of the entry at row, without identity.
TSong FactsOf(const TLibrary& library, int row)
{
    TSong facts = library.FactsAt(row).value_or(TSong());
    facts.Id = NoSongId;
    return facts;
}

} // namespace

void TTableChange::SetFacts(TLibrary& library, int row, const TSong& facts)
{
    TSong wanted = facts;
    wanted.Id = NoSongId;
    for (int c = 0; c < LibraryFieldCount; ++c)
        wanted.Text(c).clear();
    TSong before = FactsOf(library, row);
    if (before == wanted)
        return;
    library.UpdateFacts(row, wanted);
    if (FAddedFrom >= 0 && row >= FAddedFrom)
        return;
    if (FParts.empty() || FParts.back().Kind != TPartKind::Facts)
        FParts.push_back(TPart(TPartKind::Facts));
    before.Id = library.IdAt(row);
    FParts.back().Rows.push_back(std::move(before));
}

void TTableChange::Swap(TPart& part, TLibrary& library, bool backwards, std::vector<int>& touched)
{
    switch (part.Kind) {
    case TPartKind::Facts: {
        const auto swapFacts = [&](TSong& held) {
            const int row = library.IndexOf(held.Id);
            if (row < 0)
                return; // cannot happen: the steps after this one are undone
            TSong now = FactsOf(library, row);
            library.UpdateFacts(row, held);
            now.Id = held.Id;
            held = std::move(now);
            touched.push_back(row);
        };
        if (backwards)
            std::for_each(part.Rows.rbegin(), part.Rows.rend(), swapFacts);
        else
            std::for_each(part.Rows.begin(), part.Rows.end(), swapFacts);
        break;
    }
    case TPartKind::Edited: {
        // A song edited twice in one part (not right after) is kept twice:
        // taken in reverse order backwards, the first kept is put back last.
        const auto putBack = [&](const TEdit& e) {
            const int row = library.IndexOf(e.Song);
            if (row < 0)
                return; // cannot happen: the steps after this one are undone
            const TEditedTexts texts = ReadEdited(part.Texts, e.At, e.Changed);
            for (int k = 0; k < texts.Count; ++k)
                library.SetText(row, texts.Col[k], backwards ? texts.Before[k] : texts.After[k]);
            touched.push_back(row);
        };
        if (backwards)
            std::for_each(part.Edited.rbegin(), part.Edited.rend(), putBack);
        else
            std::for_each(part.Edited.begin(), part.Edited.end(), putBack);
        break;
    }
    case TPartKind::Appended:
        if (part.InTable) {
            part.Rows.clear();
            for (size_t i = 0; i < part.Count; ++i)
                part.Rows.push_back(library.SongAt(part.First + static_cast<int>(i)));
            const int end = part.First + static_cast<int>(part.Count);
            if (end == library.Count())
                library.Resize(part.First);
            else {
                // Songs the disk added after these rows (no step of
                // their own) stay in the library.
                std::vector<char> drop(static_cast<size_t>(end), 0);
                std::fill(drop.begin() + part.First, drop.end(), 1);
                library.Remove(drop);
            }
        } else {
            part.First = library.Count(); // after any song the disk added meanwhile
            for (size_t i = 0; i < part.Count; ++i) {
                library.Restore(library.AddBlank(), part.Rows[i]);
                touched.push_back(part.First + static_cast<int>(i));
            }
            part.Rows = {};
        }
        part.InTable = !part.InTable;
        break;
    case TPartKind::Removed:
        if (part.InTable) {
            TakeOut(library, part.Places, part.Rows);
            if (part.BlankLeft) {
                // The blank entry left is the one later steps name.
                TSong blank;
                blank.Id = part.BlankId;
                library.Restore(0, blank);
            }
        } else {
            PutBack(library, part.Places, part.Rows, part.BlankLeft);
            touched.insert(touched.end(), part.Places.begin(), part.Places.end());
        }
        part.InTable = !part.InTable;
        break;
    }
}

std::vector<int> TTableChange::Undo(TLibrary& library)
{
    std::vector<int> touched;
    for (auto it = FParts.rbegin(); it != FParts.rend(); ++it)
        Swap(*it, library, true, touched);
    FOutsideProblems = FOutside ? FOutside->Undo(library) : std::string();
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

std::vector<int> TTableChange::Redo(TLibrary& library)
{
    std::vector<int> touched;
    for (auto& part : FParts)
        Swap(part, library, false, touched);
    FOutsideProblems = FOutside ? FOutside->Redo(library) : std::string();
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

size_t TTableChange::Bytes() const noexcept
{
    size_t n = sizeof(*this) + FParts.capacity() * sizeof(TPart);
    for (const auto& part : FParts) {
        n += part.Places.capacity() * sizeof(int) + part.Rows.capacity() * sizeof(TSong);
        n += part.Edited.capacity() * sizeof(TEdit) + TextBytes(part.Texts);
        for (const auto& song : part.Rows)
            n += SongBytes(song) - sizeof(TSong);
    }
    return n + (FOutside ? FOutside->Bytes() : 0);
}

void TTableChange::Trim()
{
    for (auto& part : FParts) {
        if (part.Texts.capacity() > part.Texts.size() + part.Texts.size() / 8 + 64)
            part.Texts.shrink_to_fit();
        part.Edited.shrink_to_fit();
    }
    FParts.shrink_to_fit();
}

size_t TUndoHistory::StepBytes(const TStep& step) noexcept
{
    return sizeof(TStep) + step.Change.Bytes() + TextBytes(step.Where.Caption[0]) + TextBytes(step.Where.Caption[1]) +
           TextBytes(step.Where.Caption[2]);
}

bool TUndoHistory::Record(TUndoKind kind, const TFolderPath& where, TTableChange&& change)
{
    if (change.Empty())
        return false;
    while (FSteps.size() > FDone) {
        FBytes -= FSteps.back().Bytes;
        FSteps.pop_back();
    }
    TStep step{FNextId++, kind, where, std::move(change), 0};
    step.Change.Trim();
    step.Bytes = StepBytes(step);
    if (step.Bytes > FMaxBytes || FMaxSteps == 0) {
        // Too large to keep: no older step can be undone past it.
        Clear();
        FSavedId = NeverSaved;
        return true;
    }
    FBytes += step.Bytes;
    FSteps.push_back(std::move(step));
    ++FDone;
    while (FSteps.size() > FMaxSteps || FBytes > FMaxBytes)
        DropOldest();
    return true;
}

void TUndoHistory::DropOldest()
{
    const TStep& oldest = FSteps.front();
    // The state with no step done becomes the state after the oldest step.
    if (FSavedId == oldest.Id)
        FSavedId = 0;
    else if (FSavedId == 0)
        FSavedId = NeverSaved;
    FBytes -= oldest.Bytes;
    FSteps.pop_front();
    --FDone;
}

std::optional<TUndoResult> TUndoHistory::Undo(TLibrary& library)
{
    if (!CanUndo())
        return std::nullopt;
    TStep& step = FSteps[--FDone];
    TUndoResult result{step.Kind, step.Where, step.Change.Undo(library), {}};
    result.OutsideProblems = step.Change.OutsideProblems();
    library.CompactIfWasteful();
    FBytes -= step.Bytes;
    step.Bytes = StepBytes(step);
    FBytes += step.Bytes;
    return result;
}

std::optional<TUndoResult> TUndoHistory::Redo(TLibrary& library)
{
    if (!CanRedo())
        return std::nullopt;
    TStep& step = FSteps[FDone++];
    TUndoResult result{step.Kind, step.Where, step.Change.Redo(library), {}};
    result.OutsideProblems = step.Change.OutsideProblems();
    library.CompactIfWasteful();
    FBytes -= step.Bytes;
    step.Bytes = StepBytes(step);
    FBytes += step.Bytes;
    return result;
}

void TUndoHistory::Clear()
{
    FSteps.clear();
    FDone = 0;
    FBytes = 0;
    FSavedId = 0;
}

TFolderPath NearestShownFolder(const TLibrary& library, const TFolderPath& path)
{
    // The deepest level whose folders (the path's captions down to it) an
    // entry still lies in: one pass over the table.
    const int level = std::clamp(path.Level, 0, 3);
    int deepest = 0;
    if (!library.IsEmpty()) {
        for (int r = 0; r < library.Count() && deepest < level; ++r) {
            int i = 0;
            while (i < level && library.Text(lcFolder1 + i, r) == path.Caption[i])
                ++i;
            deepest = std::max(deepest, i);
        }
    }
    TFolderPath shown;
    for (int i = 0; i < deepest; ++i)
        EnterFolder(shown, path.Caption[i]);
    return shown;
}

int FirstViewRowShowingChange(const TLibrary& library, const TViewRows& view, const TFolderPath& folder,
                              const std::vector<int>& touchedRows)
{
    const int level = folder.Level;
    const std::set<int> touched(touchedRows.begin(), touchedRows.end());
    std::set<std::string> folders; // names one level down holding a touched row, case folded
    for (int r : touchedRows) {
        if (r < 0 || r >= library.Count() || level >= 3)
            continue;
        bool inside = true;
        for (int i = 0; i < level && inside; ++i)
            inside = library.Text(lcFolder1 + i, r) == folder.Caption[i];
        if (inside && !library.Text(lcFolder1 + level, r).empty())
            folders.insert(FoldCase(library.Text(lcFolder1 + level, r)));
    }
    for (int v = 0; v < view.RowCount(); ++v) {
        if (touched.count(ViewLibraryRow(library, view, v)) > 0 ||
            (IsFolderRow(view, v) && folders.count(FoldCase(view.Cell(vcTitle, v))) > 0))
            return v;
    }
    return -1;
}

void TUndoHistory::RecordOrClear(TUndoKind kind, const TFolderPath& where, TTableChange&& change) noexcept
{
    try {
        Record(kind, where, std::move(change));
    } catch (...) {
        Clear();
    }
}

} // namespace zarlo
