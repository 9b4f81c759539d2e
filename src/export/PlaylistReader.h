// Reading a playlist given to the program: the songs it names, in its order.
#pragma once

#include "export/PlaylistEntries.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// The song paths of a PLS playlist's text, ordered by their entry number
// ("File<n>=", any letter case, n from 1; an entry given twice counts once,
// the first time). A path that is not absolute is taken relative to
// playlistFolder (with its trailing '/'); a "file://" address is made a
// path ("%XX" decoded); other addresses (web streams) are left out.
// A Windows path follows the song-location rules (see ListEntryPath), its
// volume replaced by the folder altDrive names.
std::vector<std::string> PlaylistSongPaths(std::string_view text, const std::string& playlistFolder,
                                           std::string_view altDrive = {});

// The path of a local file address: "file:/p", "file:///p" or
// "file://localhost/p" (any letter case) give /p with each "%XX" decoded to
// the byte it stands for (a file name is bytes; they need not be UTF-8).
// nullopt for an address of another host, or a text that is no address.
std::optional<std::string> LocalFileAddressPath(std::string_view address);

// The text with each "%XX" decoded to the byte it stands for; a '%' not
// followed by two hexadecimal digits stays.
std::string PercentDecoded(std::string_view text);

// The same for a file. Throws TFileError when it cannot be read.
std::vector<std::string> ReadPlaylistSongs(const std::string& fileName);

// The songs of the playlists given, in their order: the ones whose file is
// there, the ones whose file is not, and the message of each playlist that
// could not be read.
struct TPlaylistSongs {
    std::vector<std::string> Found;
    std::vector<std::string> Gone;
    std::vector<std::string> Failures;
    // The name the list gives each song found (ReadListSongs), in the order
    // of Found.
    std::vector<std::string> FoundNames;
};

// The file a playlist's song path names: the path ("." and ".." parts
// taken out) when that file exists,
// else the existing file whose path equals it ignoring letter case (a list
// made on a system that ignores it); empty when there is none.
std::string FoundSongFile(const std::string& path);

// Reads the playlists (of any kind PlaylistKindOfName knows) and looks for
// each song's file (FoundSongFile); counts each song looked for in checked
// and stops, with what it has, once stop is set.
TPlaylistSongs ReadGivenPlaylists(const std::vector<std::string>& playlists, std::atomic<size_t>& checked,
                                  const std::atomic<bool>& stop, const TListReading& reading = {});

} // namespace zarlo
