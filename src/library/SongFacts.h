// The fields of songs beyond their eight texts (library/Song.h), kept
// compact for a library of a million songs. Plain C++ over byte strings;
// no toolkit. Used by TLibrary alone, on the thread that owns it.
//
// Each song that has any such field gets one record of bytes: which fields
// it has (a mask), then those fields only, each number in as few bytes as
// it needs (a hash in its 8 bytes). The texts that songs share (album, album artist, genre, codec)
// are kept once each and named by their number. A song with none of the
// fields has no record; a store of such songs only holds nothing.
#pragma once

#include "library/Song.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarlo {

class TSongFacts {
public:
    TSongFacts() = default;
    TSongFacts(const TSongFacts& other);
    TSongFacts& operator=(const TSongFacts& other);
    TSongFacts(TSongFacts&&) noexcept = default;
    TSongFacts& operator=(TSongFacts&&) noexcept = default;

    // Slots are small numbers the owner gives its songs (TLibrary: the
    // identity less its first), not necessarily dense.

    // True when the song of slot has any field beyond its texts.
    bool Has(size_t slot) const noexcept { return slot < FAt.size() && FAt[slot] != 0; }
    // The fields beyond the eight texts of slot's song into song (empty or
    // 0 where it has none); its texts and identity are not touched. False
    // when the song has none.
    bool Read(size_t slot, TSong& song) const;
    // Only some fields of slot's song into song, cheaper than Read for a
    // pass over many songs (song's other fields are left as they are;
    // false when the song has no fields): the shared texts (album, album
    // artist, genre, codec), or what listening teaches (date added, play
    // count, last played, rating, skip count).
    bool ReadTexts(size_t slot, TSong& song) const;
    bool ReadListening(size_t slot, TSong& song) const;
    // Keeps the fields beyond the eight texts of song for slot (none kept
    // when it has none).
    void Set(size_t slot, const TSong& song);
    void Erase(size_t slot) noexcept;
    // The record of slot i moves to slot to[i] (to names each slot once at
    // most; records of slots past to's end go); slots [0, slotCount) then.
    void Renumber(const std::vector<int>& to, size_t slotCount);
    // Back to holding nothing.
    void Clear();
    // Makes room for records of about bytes in all.
    void Reserve(size_t slotCount, size_t bytes)
    {
        FAt.reserve(slotCount);
        FRecords.reserve(bytes);
    }
    // Memory held, in bytes.
    size_t Bytes() const noexcept;

private:
    // Records one after the other; FAt[slot] is the offset of slot's plus
    // 1, 0 for none.
    std::vector<uint32_t> FAt;
    std::string FRecords;
    size_t FLeftBehind = 0; // bytes of records no slot names any more
    // The shared texts, by number, and their numbers by text.
    std::vector<std::unique_ptr<const std::string>> FTexts; // each stays where it is
    std::unordered_map<std::string_view, uint32_t> FTextNumbers;

    uint32_t TextNumber(const std::string& text);
    bool ReadUpTo(size_t slot, TSong& song, int lastField) const;
    void CompactIfWasteful();
};

} // namespace zarlo
