// Saving a song list as the Export page does: the file kind chosen, and a
// failure that names what was being saved and where.
#pragma once

#include "export/ExportSource.h"
#include "export/HtmlList.h"

#include <functional>
#include <string>
#include <vector>

namespace zarlo {

enum class TListFormat { Playlist, Html };

// Writes the songs of source to fileName as a PLS playlist or an HTML page
// (replacing a file of that name as a whole). A failure throws TFileError
// "Could not save the playlist to <file>: <system's text>" (or "the HTML
// file"), with the system's error code, and leaves an old file whole.
// Given pictures, an HTML page gets its rows' small cover pictures
// (HtmlListText): pictures is handed the song files of the rows, in their
// order, writes the pictures and gives them; its failures are the page's.
using TMakeHtmlPictures = std::function<THtmlPictures(const std::vector<std::string>& songFiles)>;
void SaveSongList(const std::string& fileName, const TExportSource& source, TListFormat format,
                  const TMakeHtmlPictures& pictures = {});

} // namespace zarlo
