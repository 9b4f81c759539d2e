#include "export/SaveList.h"

#include "common/FileError.h"
#include "common/Translate.h"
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
        throw TFileError(FillIn(playlist ? Tr("Export", "Could not save the playlist to %1: %2")
                                         : Tr("Export", "Could not save the HTML file to %1: %2"),
                                {fileName, e.what()}),
                         e.ErrorCode());
    }
}

} // namespace zarlo
