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

    // The place of the entry naming path, -1 for none. Where several
    // entries name it (the tracks of an album file), the one whose title,
    // or "<author> - <title>", is name; else the first.
    int Row(const std::string& path, std::string_view name = {}) const;
    // Takes in the entries from place from to the library's end.
    void AddEntries(int from);

    // The paths no entry names, each once, in their first order.
    std::vector<std::string> Missing(const std::vector<std::string>& paths) const;
    // The entries of the paths in their order, each chosen by the name of
    // the same place (names empty, or shorter: none); paths no entry names
    // are left out.
    std::vector<int> Rows(const std::vector<std::string>& paths, const std::vector<std::string>& names = {}) const;

private:
    const TLibrary& FLibrary;
    bool FAbsPath;
    std::string FAltDrive, FAppFolder;
    std::unordered_map<std::string, int> FRows;
    // The entries after the first of each path that several entries name.
    std::unordered_map<std::string, std::vector<int>> FMore;
};

} // namespace zarlo
