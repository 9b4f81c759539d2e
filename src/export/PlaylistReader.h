// Reading a PLS playlist given on the command line: the songs it names, in
// its order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// The song paths of a PLS playlist's text, ordered by their entry number
// ("File<n>=", any letter case, n from 1; an entry given twice counts once,
// the first time). A path that is not absolute is taken relative to
// playlistFolder (with its trailing '/'); a "file://" address is made a
// path ("%XX" decoded); other addresses (web streams) are left out.
std::vector<std::string> PlaylistSongPaths(std::string_view text, const std::string& playlistFolder);

// The same for a file. Throws TFileError when it cannot be read.
std::vector<std::string> ReadPlaylistSongs(const std::string& fileName);

} // namespace zarlo
