// Saving a song list as the Export page does: the file kind chosen, and a
// failure that names what was being saved and where.
#pragma once

#include "export/ExportSource.h"
#include "export/PlaylistWriters.h"
#include "export/HtmlList.h"

#include <functional>
#include <string>
#include <vector>

namespace zarlo {

// The kinds of file, in the order of their SAVETYPE values (1 up).
enum class TListFormat { Playlist, Html, M3u8, Xspf };

// Writes the songs of source to fileName as a PLS, M3U8 or XSPF playlist
// or an HTML page (replacing a file of that name as a whole); the paths of
// an M3U8 or XSPF list as paths says (PLS and HTML write them absolute). A
// failure throws TFileError "Could not save the playlist to <file>:
// <system's text>" (or "the HTML file"), with the system's error code, and
// leaves an old file whole. Given pictures, an HTML page gets its rows'
// small cover pictures (HtmlListText): pictures is handed the song files of
// the rows, in their order, writes the pictures and gives them; its
// failures are the page's.
using TMakeHtmlPictures = std::function<THtmlPictures(const std::vector<std::string>& songFiles)>;
void SaveSongList(const std::string& fileName, const TExportSource& source, TListFormat format,
                  TListPaths paths = TListPaths::Absolute, const TMakeHtmlPictures& pictures = {});

} // namespace zarlo
