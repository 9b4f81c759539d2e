// Reading the playlists other programs write, and PLS: the kinds of list by
// name, the entries of an M3U/M3U8 and an XSPF list, and the path each
// entry names (relative to the list's folder, a file:// address decoded, a
// Windows list's drive letters and backslashes by the song-location rules).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

enum class TPlaylistKind { None, Pls, M3u, M3u8, Xspf };

// The kind of list a file name says by its extension (any letter case):
// .pls, .m3u, .m3u8, .xspf; None for any other name.
TPlaylistKind PlaylistKindOfName(std::string_view fileName) noexcept;

// What a list is read with: the folder ALTDRIVE names in place of a Windows
// path's drive, and the 8-bit character set (LIBCHARSET) of an .m3u list
// whose text is not valid UTF-8.
struct TListReading {
    std::string AltDrive;
    std::string Charset = "CP1252";
};

// The entries of an M3U or M3U8 list, in its order: every line that is not
// blank and does not start with '#' (a byte-order mark, surrounding blanks
// and the line end taken off; CR LF, LF or CR). With eightBit (an .m3u
// list) a text that is not valid UTF-8 is first read in charset.
// names (when given) gets, for each entry, the name its "#EXTINF:<seconds>,
// <name>" line gives ("" without one).
std::vector<std::string> M3uEntries(std::string_view text, bool eightBit, const std::string& charset,
                                    std::vector<std::string>* names = nullptr);

// The location of each track of an XSPF list, in its order: the first
// "location" element of each "track", its character references and
// entities decoded. Tracks without one are left out. names (when given)
// gets each track's "<creator> - <title>", or its title alone.
std::vector<std::string> XspfLocations(std::string_view text, std::vector<std::string>* names = nullptr);

// The path a list's entry names, or nullopt for an entry that names no
// local file (a web address, an address of another host, an entry with a
// NUL byte, an empty one):
//   a file: address (file:///p, file://localhost/p, file:/p, also
//     file:///C:/p) with its "%XX" decoded;
//   a Windows path (C:\p, \\server\share\p, \p) with its volume replaced by
//     the ALTDRIVE folder and its backslashes made slashes;
//   an absolute path as it stands;
//   else a path relative to listFolder (with its trailing '/'), its
//     backslashes made slashes when it has no slash; with isAddress (an
//     XSPF location, which is always an address) "%XX" decoded first.
std::optional<std::string> ListEntryPath(std::string_view entry, const std::string& listFolder,
                                         std::string_view altDrive, bool isAddress);

// The song paths of the list fileName, of the kind its name says (a name of
// no known kind is read as PLS), in its order; names (when given) gets the
// name the list gives each (M3U's #EXTINF, XSPF's creator and title; ""
// for none), which tells tracks of one album file apart. Throws TFileError
// when it cannot be read.
std::vector<std::string> ReadListSongs(const std::string& fileName, const TListReading& reading,
                                       std::vector<std::string>* names = nullptr);

} // namespace zarlo
