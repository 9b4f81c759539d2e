// The songs whose file is gone: found so by a walk of the disk or a watch
// (library/DiskChanges.h), shown apart in the Browse list and in the view of
// missing songs, and looked for again by "Find moved songs". A missing song
// stays in the library with all it knows; only its file is not there. The
// set is the program's knowledge of the disk, not part of the library's
// file: the walk at start finds it again. A song taken out of the library
// keeps its place in the set, so an undo brings it back missing.
// Plain C++; user-interface thread.
#pragma once

#include "library/Song.h"

#include <unordered_set>

namespace zarlo {

class TMissingSongs {
public:
    bool Contains(TSongId id) const noexcept { return FIds.count(id) != 0; }
    // True when the set changed.
    bool Mark(TSongId id) { return FIds.insert(id).second; }
    bool Unmark(TSongId id) { return FIds.erase(id) != 0; }
    size_t Count() const noexcept { return FIds.size(); }
    bool Empty() const noexcept { return FIds.empty(); }
    void Clear() noexcept { FIds.clear(); }
    const std::unordered_set<TSongId>& Ids() const noexcept { return FIds; }

private:
    std::unordered_set<TSongId> FIds;
};

// Is this song missing: its file was gone when the disk was last looked at.
inline bool IsSongMissing(const TMissingSongs& missing, TSongId id) noexcept { return missing.Contains(id); }

} // namespace zarlo
