/*
 * Formats the MPEG analysis of a file as four display lines, or gives nothing when the analysis
 * returns -1, and follows a view row's link to its library path.
 */
#include "SongDetails.h"

#include "mpegfile.h"

namespace zarlo {

std::optional<std::vector<std::string>> SongDetailsLines(const std::string& fileName)
{
    TMPEGData data;
    if (AnalyzeMPEGFile(data, fileName) == -1)
        return std::nullopt;
    // Out-of-range numbers cannot come from the analysis; the tables are
    // indexed safely all the same.
    return std::vector<std::string>{
        std::string("Version : ") + MPEGVersionNames[data.MPEGVersion & 3],
        "Duration : " + FormatDurationWords(data.Duration),
        "Sample rate : " + std::to_string(data.SamplingRate) + " Hz",
        std::string("Mode : ") + MPEGModeNames[data.Mode & 3],
    };
}

std::optional<std::string> StoredSongPath(const TTextTable& mainGrid, const TTextTable& view, int row)
{
    if (IsFolderRow(view, row))
        return std::nullopt;
    const int lib = ViewLibraryRow(view, row);
    // ViewLibraryRow does not check the upper bound: a stale view may link to row 12 of a library
    // now holding 10.
    if (lib < 0 || lib >= mainGrid.RowCount() || mainGrid.ColCount() <= lcPath)
        return std::nullopt;
    // The path is returned as stored, without the drive change ResolveSongPath can make.
    return mainGrid.Cell(lcPath, lib);
}

} // namespace zarlo
