#include "export/SaveList.h"

#include "common/FileError.h"
#include "export/HtmlList.h"
#include "export/Playlist.h"

namespace zarlo {

void SaveSongList(const std::string& fileName, const TExportSource& source, TListFormat format)
{
    const bool playlist = format == TListFormat::Playlist;
    try {
        if (playlist)
            WritePlaylist(fileName, source);
        else
            WriteHtmlList(fileName, HtmlScratchTable(source));
    } catch (const TFileError& e) {
        // The system's text alone does not say which save failed, nor where.
        throw TFileError(std::string("Could not save the ") + (playlist ? "playlist" : "HTML file") + " to " +
                             fileName + ": " + e.what(),
                         e.ErrorCode());
    }
}

} // namespace zarlo
