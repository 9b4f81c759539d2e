// A playlist's songs as library entries: each song path matched to the
// entry whose stored path, resolved by the song-location rules, names the
// same file; the songs no entry names, to be added first.
#pragma once

#include "library/Library.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarlo {

class TLibraryPaths {
public:
    // The entries of library by their resolved path (ResolveSongPath with
    // absPath, altDrive, appFolder: no disk is read); the first entry of a
    // path counts. The library must outlive this and not change but by
    // entries added at its end (AddEntries).
    TLibraryPaths(const TLibrary& library, bool absPath, std::string altDrive, std::string appFolder);

    // The place of the entry naming path, -1 for none.
    int Row(const std::string& path) const;
    // Takes in the entries from place from to the library's end.
    void AddEntries(int from);

    // The paths no entry names, each once, in their first order.
    std::vector<std::string> Missing(const std::vector<std::string>& paths) const;
    // The entries of the paths in their order; paths no entry names are
    // left out.
    std::vector<int> Rows(const std::vector<std::string>& paths) const;

private:
    const TLibrary& FLibrary;
    bool FAbsPath;
    std::string FAltDrive, FAppFolder;
    std::unordered_map<std::string, int> FRows;
};

} // namespace zarlo
