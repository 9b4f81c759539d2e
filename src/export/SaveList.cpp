#include "export/SaveList.h"

#include "common/FileError.h"
#include "common/Translate.h"
#include "export/HtmlList.h"
#include "export/Playlist.h"

namespace zarlo {

namespace {

void WriteHtmlPage(const std::string& fileName, const TExportSource& source, const TMakeHtmlPictures& pictures)
{
    const THtmlRows rows = HtmlScratchTable(source);
    THtmlPictures shown;
    if (pictures) {
        std::vector<std::string> songFiles;
        for (const THtmlRow& row : rows)
            songFiles.push_back(row[3]);
        shown = pictures(songFiles);
    }
    WriteHtmlList(fileName, rows, shown);
}

} // namespace

void SaveSongList(const std::string& fileName, const TExportSource& source, TListFormat format,
                  const TMakeHtmlPictures& pictures)
{
    const bool playlist = format == TListFormat::Playlist;
    try {
        if (playlist)
            WritePlaylist(fileName, source);
        else
            WriteHtmlPage(fileName, source, pictures);
    } catch (const TFileError& e) {
        // The system's text alone does not say which save failed, nor where.
        throw TFileError(FillIn(playlist ? Tr("Export", "Could not save the playlist to %1: %2")
                                         : Tr("Export", "Could not save the HTML file to %1: %2"),
                                {fileName, e.what()}),
                         e.ErrorCode());
    }
}

} // namespace zarlo
