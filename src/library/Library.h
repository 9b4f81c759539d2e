// The library: the songs in library order, each with its identity. Plain
// C++ over byte strings holding UTF-8; no toolkit.
//
// Thread: a library is made, read and changed on the user-interface thread
// only (a loader may build one on its own thread and hand it over whole).
// Import threads make TSong values (library/Song.h) and hand them to the
// user-interface thread, which adds them. The folder view's scan reads a
// library from a few threads at once while nothing changes it.
//
// Order and place: songs are kept in library order, the order they were
// added or loaded; the place of a song (its index, 0 up) changes when songs
// before it go or move, its identity (TSongId) does not. An identity is
// given once per program run, whatever library the song is in.
//
// The library always holds at least one entry: the empty library is one
// blank entry, as its .zlb file has always been written (one record of
// blanks), and it counts as empty exactly when the eight texts of entry 0
// are blank, whatever follows (LibraryIsEmpty).
//
// Storage: a million songs must stay small, so the eight texts of each
// song lie together in one record of a text table (common/TextTable.h);
// the other fields are kept only for songs that have any of them, in one
// compact record each (library/SongFacts.h), so a
// library whose songs know nothing more costs nothing more. Reading a text
// gives a view of its bytes, valid until the library is next changed.
#pragma once

#include "common/TextTable.h"
#include "library/Song.h"
#include "library/SongFacts.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// The width of the text grids of the old shape of the library (the eight
// texts and a ninth column no song fills), for tests of the writers that
// still take such a grid. A library keeps the eight texts alone: an entry
// is read into LibraryFieldCount texts (ReadTexts) or as a TSong.
constexpr int LibraryColCount = 9;

class TLibrary {
public:
    // The empty library: one blank entry.
    TLibrary();
    // A library of the rows of texts (columns as TLibraryColumn; columns
    // past the eight are not kept), in their order; each row becomes a song
    // with a new identity.
    explicit TLibrary(TTextTable texts);

    TLibrary(const TLibrary&) = default;
    TLibrary& operator=(const TLibrary&) = default;
    TLibrary(TLibrary&&) noexcept = default;
    TLibrary& operator=(TLibrary&&) noexcept = default;

    // ---- Reading --------------------------------------------------------

    // Entries in the library, at least 1.
    int Count() const noexcept { return FTexts.RowCount(); }
    // The identity of the entry at index; index must be a place.
    TSongId IdAt(int index) const noexcept
    {
        return FDense ? FFirstId + static_cast<TSongId>(index) : FIds[static_cast<size_t>(index)];
    }
    // The place of the song with that identity, -1 when it is not here.
    int IndexOf(TSongId id) const noexcept;
    bool Contains(TSongId id) const noexcept { return IndexOf(id) >= 0; }

    // Text col (TLibraryColumn) of the entry at index.
    TCellText Text(int col, int index) const noexcept { return FTexts.Cell(col, index); }
    // The eight texts of an entry into out (room for LibraryFieldCount) at
    // once.
    void ReadTexts(int index, TCellText* out) const noexcept { FTexts.ReadRow(index, out); }
    // The entry's texts in memory (for prefetching a pass over many
    // entries); null for a blank one.
    const char* Record(int index) const noexcept { return FTexts.Row(index).Record(); }
    // The whole song at index, its identity and every field.
    TSong SongAt(int index) const;
    // The fields beyond the eight texts of the song at index (its texts
    // there are empty, its identity is its own), or nothing when it has
    // none.
    std::optional<TSong> FactsAt(int index) const;
    // True when the song at index has any field beyond the eight texts.
    bool HasFacts(int index) const noexcept { return FFacts.Has(IdAt(index) - FFirstId); }
    // The fields beyond the eight texts of the song at index into song
    // (empty or 0 where it has none; its texts and identity are not
    // touched): a pass over many songs that reuses one. False when it has
    // none.
    bool ReadFacts(int index, TSong& song) const { return FFacts.Read(IdAt(index) - FFirstId, song); }
    // Some of the fields of the song at index into song, cheaper than
    // ReadFacts for a pass over many songs that looks at those only: the
    // album, album artist, genre and codec; or the date added, play count,
    // last play, rating and skip count. Those fields are set (empty or 0
    // where it has none), song's others are left as they are. False when it
    // has no field beyond its texts.
    bool ReadFactTexts(int index, TSong& song) const { return FFacts.ReadTexts(IdAt(index) - FFirstId, song); }
    bool ReadListeningFacts(int index, TSong& song) const
    {
        return FFacts.ReadListening(IdAt(index) - FFirstId, song);
    }
    // The first entry whose stored path is exactly path, -1 when none.
    int FindPath(std::string_view path) const noexcept;
    // True when the eight texts of entry 0 are all blank.
    bool IsEmpty() const;
    // A number that names the library's content as it is: every change
    // gives a new one, never given before in this run to any library, so
    // what was worked out from a library (a view of its top level, say)
    // still holds while its version is the same. A copy keeps the version,
    // as it has the same songs and identities.
    uint64_t Version() const noexcept { return FVersion; }

    // The text table the eight texts are kept in, for the file converters
    // (.zlb, .zdb) that read every text in order.
    const TTextTable& Texts() const noexcept { return FTexts; }

    // ---- Changing -------------------------------------------------------

    // Sets one text of an entry.
    void SetText(int index, int col, std::string_view text)
    {
        Changed();
        FTexts.SetCell(col, index, text);
    }
    // Exchanges one text of an entry with text.
    void SwapText(int index, int col, std::string& text)
    {
        Changed();
        FTexts.Cell(col, index).swap(text);
    }
    // Sets the texts of an entry to count texts (the rest blanked).
    void SetTexts(int index, const std::string_view* texts, size_t count)
    {
        Changed();
        FTexts.SetRow(index, texts, count);
    }
    void SetTexts(int index, std::initializer_list<std::string_view> texts)
    {
        SetTexts(index, texts.begin(), texts.size());
    }
    // Every field of the entry at index from song; its identity stays.
    void Update(int index, const TSong& song);
    // The fields beyond the eight texts of the entry at index from song
    // (its texts are not looked at); the texts and identity stay.
    void UpdateFacts(int index, const TSong& song)
    {
        Changed();
        SetFacts(IdAt(index), song);
    }
    // Takes facts (library/SongFacts.h) as the fields beyond the eight
    // texts of the songs, slot i for the entry at place i: for a library
    // as it was made or loaded, before any change, whose songs have no such
    // fields yet (a loader's last step).
    void AdoptFacts(TSongFacts facts);
    // Appends song (its Id is not looked at) and returns its identity.
    TSongId Add(const TSong& song);
    // Appends a blank entry and returns its place.
    int AddBlank();
    // Exchanges the entry at index, identity and all, with song: the song
    // given takes the place, the one that was there comes out in song.
    void SwapSong(int index, TSong& song);
    // Puts song, with the identity it brings, in place of the entry at
    // index, whose identity goes (what an undo puts back into the room it
    // made). A song without an identity takes a new one.
    void Restore(int index, const TSong& song);
    // Takes out the entry at index, the entries below moving up (with none
    // left, the library is one blank entry of a new identity).
    void RemoveAt(int index);
    // Exchanges the places of two entries.
    void SwapEntries(int a, int b);
    // Moves the entry at from to place to, the entries between moving up
    // or down by one.
    void Move(int from, int to);
    // Takes out every entry whose flag is set (drop[i] != 0; entries past
    // its end stay), the others keeping their order; with none left, the
    // library is one blank entry of a new identity. Returns how many went.
    size_t Remove(const std::vector<char>& drop);
    // Entries past n go; blank entries of new identities are added up to n
    // (n below 1 counts as 1).
    void Resize(int n);
    // Blanks every field of the entry at index; its identity stays.
    void Blank(int index);
    // Back to the empty library (one blank entry of a new identity).
    void Clear();
    // Makes room for n entries in all.
    void Reserve(int n);
    // Gives back memory that changes left behind (see TTextTable).
    void CompactIfWasteful() { FTexts.CompactIfWasteful(); }

private:
    TTextTable FTexts{LibraryFieldCount};
    // While FDense, the identity of the entry at place i is FFirstId + i
    // (so it is for a library made or loaded whole, until an entry is
    // added, taken out, put back or moved) and FIds and FIndexOf are empty:
    // a million songs that are only read cost no memory for identities.
    bool FDense = true;
    std::vector<TSongId> FIds;      // one per entry, in library order
    // The place of identity FFirstId + i, -1 when gone; after RemoveAt the
    // places of the entries that moved up are set again at the next
    // look-up (FPlacesStale), which is why they may change in a const call.
    mutable std::vector<int32_t> FIndexOf;
    mutable bool FPlacesStale = false;
    TSongId FFirstId = NoSongId;
    uint64_t FVersion = 0;
    // The fields beyond the eight texts, of the songs that have any, by
    // identity less FFirstId.
    TSongFacts FFacts;

    TSongId NewIds(size_t count);
    // A new version, before any change.
    void Changed() noexcept;
    void KeepIds();
    void Place(TSongId id, int index);
    void Forget(TSongId id);
    void SetFacts(TSongId id, const TSong& song);
};

// count identities in a row that no library has given or will give, the
// first returned: for songs kept outside a library (the play queue's).
TSongId NewSongIds(size_t count);

// True when the eight texts of entry 0 are all blank.
inline bool LibraryIsEmpty(const TLibrary& library) { return library.IsEmpty(); }

} // namespace zarlo
