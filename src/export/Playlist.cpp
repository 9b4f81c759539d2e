#include "export/Playlist.h"

#include "common/AtomicFile.h"
#include "library/LibraryFile.h"
#include "common/FileReader.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "export/ExportSongs.h"

namespace zarlo {

std::vector<std::string> PlaylistLines(const TExportSource& source)
{
    std::vector<std::string> lines;
    int count = 0;
    const TTextTable& table = ExportTable(source);
    for (int r : ExportedRows(source)) {
        const std::string path = source.Resolve(table.Cell(lcPath, r));
        if (path.find_first_of("\r\n") != std::string::npos)
            continue;
        lines.push_back("File" + std::to_string(++count) + "=" + path);
    }
    lines.push_back("NumberOfEntries=" + std::to_string(count));
    return lines;
}

std::string PlaylistText(const std::vector<std::string>& lines)
{
    // The layout of a new file that holds one "[playlist]" section.
    std::string text = "[playlist]\r\n";
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void WritePlaylist(const std::string& fileName, const TExportSource& source)
{
    WriteFileAtomic(fileName, PlaylistText(PlaylistLines(source)));
}

} // namespace zarlo
