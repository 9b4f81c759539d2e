/*
 * Keeps each entry as a row of texts found by place and a record of further fields found by slot,
 * which is its identity less FFirstId. A library made whole stores no identities but computes them
 * from the place; the first change of order or membership calls KeepIds, which writes them out,
 * and from then on FIds leads from place to identity and FIndexOf back. Every change must keep the
 * rows of FTexts and FIds equal in number, and take a new version through Changed.
 */
#include "library/Library.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace zarlo {

namespace {

// Identities are counted over the whole run, so no two songs of any two
// libraries ever share one.
std::atomic<TSongId> NextSongId{1};
// Versions likewise, so no two libraries' contents share one.
std::atomic<uint64_t> NextVersion{1};

} // namespace

TLibrary::TLibrary() : TLibrary(TTextTable(LibraryFieldCount)) {}

TLibrary::TLibrary(TTextTable texts) : FTexts(std::move(texts))
{
    // A grid of another width is copied row by row into one of LibraryFieldCount columns: of nine
    // columns the ninth is dropped, while a narrower grid hands over only the cells it has.
    if (FTexts.ColCount() != LibraryFieldCount) {
        TTextTable wide(LibraryFieldCount, FTexts.RowCount());
        std::vector<TCellText> row(static_cast<size_t>(FTexts.ColCount()));
        const size_t cols = std::min<size_t>(row.size(), LibraryFieldCount);
        for (int r = 0; r < FTexts.RowCount(); ++r) {
            FTexts.ReadRow(r, row.data());
            const std::vector<std::string_view> cells(row.begin(), row.begin() + static_cast<ptrdiff_t>(cols));
            wide.SetRow(r, cells.data(), cells.size());
        }
        FTexts = std::move(wide);
    }
    FFirstId = NewIds(static_cast<size_t>(FTexts.RowCount()));
    Changed();
}

void TLibrary::Changed() noexcept { FVersion = NextVersion.fetch_add(1, std::memory_order_relaxed); }

// Takes a whole block in one atomic step and returns its first number: with the counter at 101, a
// count of 3 gives 101 to 103 and leaves 104 for the next caller.
TSongId TLibrary::NewIds(size_t count) { return NextSongId.fetch_add(static_cast<TSongId>(count)); }

// Writes down the identities of a dense library, before a change that
// gives, takes or moves one.
void TLibrary::KeepIds()
{
    if (!FDense)
        return;
    const size_t n = static_cast<size_t>(Count());
    FIds.resize(n);
    FIndexOf.resize(n);
    for (size_t i = 0; i < n; ++i) {
        FIds[i] = FFirstId + static_cast<TSongId>(i);
        FIndexOf[i] = static_cast<int32_t>(i);
    }
    FDense = false;
}

TSongId NewSongIds(size_t count) { return NextSongId.fetch_add(static_cast<TSongId>(count)); }

void TLibrary::Place(TSongId id, int index)
{
    const size_t slot = id - FFirstId;
    // The counter is shared by all libraries, so a new identity may lie well past the last slot.
    // With FFirstId 101 and three slots, identity 110 needs slot 9; slots 3 to 8 become -1, which
    // IndexOf reports as not here.
    if (slot >= FIndexOf.size())
        FIndexOf.resize(slot + 1, -1);
    FIndexOf[slot] = index;
}

void TLibrary::Forget(TSongId id)
{
    const size_t slot = id - FFirstId;
    if (slot < FIndexOf.size())
        FIndexOf[slot] = -1;
    FFacts.Erase(slot);
}

int TLibrary::IndexOf(TSongId id) const noexcept
{
    if (id < FFirstId)
        return -1;
    const size_t slot = id - FFirstId;
    if (FDense)
        return slot < static_cast<size_t>(Count()) ? static_cast<int>(slot) : -1;
    if (slot >= FIndexOf.size())
        return -1;
    // Slots of removed songs are already -1 and no longer named in FIds, so this pass leaves them
    // so. After the middle one of 101, 102, 103 is removed, 103 still has place 2 here until the
    // pass sets it to 1.
    if (FPlacesStale) {
        for (size_t r = 0; r < FIds.size(); ++r)
            FIndexOf[FIds[r] - FFirstId] = static_cast<int32_t>(r);
        FPlacesStale = false;
    }
    return FIndexOf[slot];
}

TSong TLibrary::SongAt(int index) const
{
    const TSongId id = IdAt(index);
    TSong song;
    FFacts.Read(id - FFirstId, song);
    song.Id = id;
    TCellText texts[LibraryFieldCount];
    FTexts.ReadRow(index, texts);
    for (int c = 0; c < LibraryFieldCount; ++c)
        song.Text(c) = texts[c];
    return song;
}

// Compares byte for byte down the whole library, so the cost grows with the number of entries; of
// several equal paths the first wins.
int TLibrary::FindPath(std::string_view path) const noexcept
{
    for (int r = 0; r < Count(); ++r)
        if (FTexts.Cell(lcPath, r) == path)
            return r;
    return -1;
}

bool TLibrary::IsEmpty() const { return TableIsEmpty(FTexts, LibraryFieldCount); }

std::optional<TSong> TLibrary::FactsAt(int index) const
{
    TSong facts;
    if (!ReadFacts(index, facts))
        return std::nullopt;
    facts.Id = IdAt(index);
    return facts;
}

void TLibrary::AdoptFacts(TSongFacts facts)
{
    Changed();
    if (FDense) {
        // The slot of the entry at place i is i.
        FFacts = std::move(facts);
        return;
    }
    // Once identities are written down, slot and place may differ, so each record is filed anew
    // under the identity of its place.
    TSong song;
    for (int i = 0; i < Count(); ++i)
        if (facts.Read(static_cast<size_t>(i), song))
            UpdateFacts(i, song);
}

void TLibrary::SetFacts(TSongId id, const TSong& song) { FFacts.Set(id - FFirstId, song); }

void TLibrary::Update(int index, const TSong& song)
{
    Changed();
    std::string_view texts[LibraryFieldCount];
    for (int c = 0; c < LibraryFieldCount; ++c)
        texts[c] = song.Text(c);
    FTexts.SetRow(index, texts, LibraryFieldCount);
    SetFacts(IdAt(index), song);
}

TSongId TLibrary::Add(const TSong& song)
{
    const int index = AddBlank();
    Update(index, song);
    return IdAt(index);
}

int TLibrary::AddBlank()
{
    Changed();
    // Must come before AddRow: KeepIds counts the rows, and would otherwise write an identity for
    // the new row too, leaving FIds one longer than the table.
    KeepIds();
    const int index = FTexts.AddRow();
    const TSongId id = NewIds(1);
    FIds.push_back(id);
    Place(id, index);
    return index;
}

void TLibrary::SwapSong(int index, TSong& song)
{
    // Read out first, because Restore overwrites the texts and erases the fields of the old entry.
    TSong out = SongAt(index);
    Restore(index, song);
    song = std::move(out);
}

void TLibrary::Restore(int index, const TSong& song)
{
    Changed();
    KeepIds();
    // Forgetting comes before placing: the song may bring back the very identity that stands here,
    // and its slot must end up filled.
    Forget(IdAt(index));
    // The song keeps the identity it brings; one without takes a new one.
    const TSongId id = song.Id != NoSongId && song.Id >= FFirstId ? song.Id : NewIds(1);
    FIds[static_cast<size_t>(index)] = id;
    Place(id, index);
    std::string_view texts[LibraryFieldCount];
    for (int c = 0; c < LibraryFieldCount; ++c)
        texts[c] = song.Text(c);
    FTexts.SetRow(index, texts, LibraryFieldCount);
    SetFacts(id, song);
}

void TLibrary::RemoveAt(int index)
{
    Changed();
    if (Count() == 1) {
        Clear();
        return;
    }
    KeepIds();
    Forget(IdAt(index));
    DeleteTableRow(FTexts, index);
    FIds.erase(FIds.begin() + index);
    // The places of the entries below are found again at the next look-up,
    // so that deleting entry after entry stays one pass each.
    FPlacesStale = true;
}

void TLibrary::SwapEntries(int a, int b)
{
    if (a == b)
        return;
    Changed();
    KeepIds();
    // The further fields need no exchange, as they are filed by identity and not by place.
    FTexts.SwapRows(a, b);
    std::swap(FIds[static_cast<size_t>(a)], FIds[static_cast<size_t>(b)]);
    FIndexOf[FIds[static_cast<size_t>(a)] - FFirstId] = a;
    FIndexOf[FIds[static_cast<size_t>(b)] - FFirstId] = b;
}

// Steps through neighbours, so the entries between keep their order: moving 0 to 2 in A B C D
// gives B A C D, then B C A D. Each step costs a swap and a new version.
void TLibrary::Move(int from, int to)
{
    for (; from < to; ++from)
        SwapEntries(from, from + 1);
    for (; from > to; --from)
        SwapEntries(from, from - 1);
}

size_t TLibrary::Remove(const std::vector<char>& drop)
{
    KeepIds();
    const size_t rows = FIds.size();
    size_t kept = 0;
    for (size_t r = 0; r < rows; ++r) {
        if (r < drop.size() && drop[r]) {
            Forget(FIds[r]);
            continue;
        }
        // Closes the gaps in place; kept never passes r, so no identity is overwritten before it
        // is read.
        FIds[kept] = FIds[r];
        FIndexOf[FIds[kept] - FFirstId] = static_cast<int32_t>(kept);
        ++kept;
    }
    FPlacesStale = false; // every entry kept was placed again
    const size_t gone = rows - kept;
    // Nothing went, so the version stays and views worked out from it still hold.
    if (gone == 0)
        return 0;
    Changed();
    FTexts.RemoveRows(drop);
    FIds.resize(kept);
    if (kept == 0) {
        const TSongId id = NewIds(1);
        FIds.push_back(id);
        Place(id, 0);
    }
    return gone;
}

void TLibrary::Resize(int n)
{
    n = std::max(n, 1);
    const int had = Count();
    if (n == had)
        return;
    Changed();
    KeepIds();
    // The identities that go are read from FIds, so they are forgotten before it is cut.
    for (int r = n; r < had; ++r)
        Forget(FIds[static_cast<size_t>(r)]);
    FTexts.SetRowCount(n);
    FIds.resize(std::min(static_cast<size_t>(had), static_cast<size_t>(n)));
    if (n > had) {
        const TSongId first = NewIds(static_cast<size_t>(n - had));
        for (int r = had; r < n; ++r) {
            const TSongId id = first + static_cast<TSongId>(r - had);
            FIds.push_back(id);
            Place(id, r);
        }
    }
}

// Identity and place stay, so a library with computed identities can keep computing them.
void TLibrary::Blank(int index)
{
    Changed();
    FTexts.BlankRow(index);
    FFacts.Erase(IdAt(index) - FFirstId);
}

// The fresh library brings its own FFirstId and version, and computes its identities again.
void TLibrary::Clear() { *this = TLibrary(); }

void TLibrary::Reserve(int n)
{
    FTexts.ReserveRows(n);
    // Room for new entries is asked for before they come: their identities
    // are written down from here on.
    if (n <= Count())
        return;
    KeepIds();
    FIds.reserve(static_cast<size_t>(std::max(n, 0)));
    // New identities follow the last one given; room for their places too.
    FIndexOf.reserve(FIndexOf.size() + static_cast<size_t>(std::max(n - Count(), 0)));
}

} // namespace zarlo
