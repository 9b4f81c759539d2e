// Files handed to the program from outside: on its command line, from the
// desktop's "Open with", or from a second start of the program over the
// session bus. Sorted by kind here; the window opens them.
#pragma once

#include <string>
#include <vector>

namespace zarlo {

struct TGivenFiles {
    std::vector<std::string> Songs;     // MP3 (and any other) files, to add
    std::vector<std::string> Libraries; // .zlb / .zdb files, or SQLite databases
    std::vector<std::string> Playlists; // .pls files
    std::vector<std::string> Missing;   // names of no existing file
};

// Sorts the paths by kind: a library by its extension (.zlb, .zdb, any
// letter case) or by the SQLite header a .zdb starts with, a playlist by
// .pls; a path of no regular file is missing.
TGivenFiles SortGivenFiles(const std::vector<std::string>& paths);

} // namespace zarlo
