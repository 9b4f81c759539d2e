// The M3U8 and XSPF playlists: the songs an export takes, in the order of
// their rows, for players, phones and car stereos that read these lists.
//   M3U8: UTF-8, "#EXTM3U", then per song "#EXTINF:<seconds>,<author> -
//     <title>" and its path; LF line ends.
//   XSPF: XML in UTF-8, a "trackList" of "track" elements, each with its
//     "location" (a file:// address, or an address relative to the list),
//     "title", "creator", "album" and "duration" (milliseconds).
#pragma once

#include "export/ExportSource.h"

#include <string>
#include <string_view>

namespace zarlo {

// How the paths of a list are written: as the songs resolve (absolute), or
// relative to the folder the list is saved in (for a list that travels with
// the music on a drive).
enum class TListPaths { Absolute, Relative };

// The path of file relative to folder (both absolute, folder with or
// without its trailing '/'): "../" for each folder of folder that file is
// not in, then the rest of file. "." and ".." parts are not looked at.
std::string RelativePath(std::string_view file, std::string_view folder);

// The bytes of an M3U8 list of the source's songs saved as listFile. A
// song whose path holds CR or LF is left out; CR and LF in a title or an
// author become blanks. An unknown length is written as -1 seconds.
std::string M3u8Text(const TExportSource& source, const std::string& listFile, TListPaths paths);

// The bytes of an XSPF list of the same songs. Texts are escaped for XML
// (bytes that are not valid UTF-8 read as Latin-1, control bytes left
// out); locations are percent-encoded addresses.
std::string XspfText(const TExportSource& source, const std::string& listFile, TListPaths paths);

// The percent-encoded form of a path for an address: every byte but
// letters, digits, "-._~/" and "!$&'()*+,;=@" as "%XX" (a colon too,
// which would make the first part of a relative address a scheme).
std::string PercentEncodePath(std::string_view path);

} // namespace zarlo
