// Files handed to the program from outside: on its command line, from the
// desktop's "Open with", or from a second start of the program over the
// session bus. Sorted by kind here; the window opens them. Paths are bytes
// as the system names the files (they need not be UTF-8).
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace zarlo {

struct TGivenFiles {
    std::vector<std::string> Songs;     // MP3 (and any other) files, to add
    std::vector<std::string> Libraries; // .zlb / .zdb files, or SQLite databases
    std::vector<std::string> Playlists; // .pls, .m3u, .m3u8 and .xspf files
    std::vector<std::string> Folders;   // folders, their MP3 files to add
    std::vector<std::string> Missing;   // names of no existing file
};

// Sorts the paths by kind: a library by its extension (.zlb, .zdb, any
// letter case) or by the SQLite header a .zdb starts with, a playlist by
// .pls, .m3u, .m3u8 or .xspf (PlaylistKindOfName); a folder is a folder; a path of no regular file or folder is
// missing. Counts each path looked at in
// checked (when given) and ends early, with the paths looked at until then,
// once stop (when given) is set. Safe to run on a thread of its own.
TGivenFiles SortGivenFiles(const std::vector<std::string>& paths, std::atomic<size_t>* checked = nullptr,
                           const std::atomic<bool>* stop = nullptr);

// The path a word of the command line names, as bytes: a "file:" address
// (file:/p, file:///p, file://localhost/p) made a path with its "%XX"
// decoded to the bytes they stand for; a relative name taken from
// workingFolder (absolute, any trailing '/' alike); "." and ".." and
// doubled separators taken out.
std::string GivenFilePath(const std::string& word, const std::string& workingFolder);

// A message naming files: the heading, then the first ListedNamesMax names
// a line each, then "and N more." for the rest.
inline constexpr size_t ListedNamesMax = 10;
std::string FileListText(const std::string& heading, const std::vector<std::string>& names);

} // namespace zarlo
