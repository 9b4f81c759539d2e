// Saving a song list as the Export page does: the file kind chosen, and a
// failure that names what was being saved and where.
#pragma once

#include "export/ExportSource.h"

#include <string>

namespace zarlo {

enum class TListFormat { Playlist, Html };

// Writes the songs of source to fileName as a PLS playlist or an HTML page
// (replacing a file of that name as a whole). A failure throws TFileError
// "Could not save the playlist to <file>: <system's text>" (or "the HTML
// file"), with the system's error code, and leaves an old file whole.
void SaveSongList(const std::string& fileName, const TExportSource& source, TListFormat format);

} // namespace zarlo
