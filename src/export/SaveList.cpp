/*
 * Saves an export in one of four formats and gives file errors a message that names the target.
 * SaveSongList picks the writer by format: the M3U8 and XSPF texts are built whole before
 * WriteFileAtomic gets them, while PLS and HTML have writers of their own.
 */
#include "export/SaveList.h"

#include "common/AtomicFile.h"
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
    // An empty pictures function is allowed and leaves shown empty. Otherwise it gets one path per
    // row, in row order.
    if (pictures) {
        std::vector<std::string> songFiles;
        for (const THtmlRow& row : rows)
            songFiles.push_back(row[5]); // the resolved file path
        shown = pictures(songFiles);
    }
    WriteHtmlList(fileName, rows, shown);
}

} // namespace

void SaveSongList(const std::string& fileName, const TExportSource& source, TListFormat format, TListPaths paths,
                  const TMakeHtmlPictures& pictures)
{
    const bool playlist = format != TListFormat::Html;
    try {
        switch (format) {
        case TListFormat::Playlist: WritePlaylist(fileName, source); break;
        case TListFormat::Html: WriteHtmlPage(fileName, source, pictures); break;
        case TListFormat::M3u8: WriteFileAtomic(fileName, M3u8Text(source, fileName, paths)); break;
        case TListFormat::Xspf: WriteFileAtomic(fileName, XspfText(source, fileName, paths)); break;
        }
    } catch (const TFileError& e) {
        // The system's text alone does not say which save failed, nor where.
        throw TFileError(FillIn(playlist ? Tr("Export", "Could not save the playlist to %1: %2")
                                         : Tr("Export", "Could not save the HTML file to %1: %2"),
                                {fileName, e.what()}),
                         e.ErrorCode());
    }
}

} // namespace zarlo
