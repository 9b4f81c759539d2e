#include "export/Playlist.h"

#include "common/AtomicFile.h"
#include "library/LibraryFile.h"

namespace zarlo {

std::vector<std::string> PlaylistLines(const TExportSource& source)
{
    std::vector<std::string> lines;
    int count = 0;
    auto add = [&](const std::string& storedPath) {
        const std::string path = source.Resolve(storedPath);
        if (path.find_first_of("\r\n") != std::string::npos)
            return;
        lines.push_back("File" + std::to_string(++count) + "=" + path);
    };
    if (source.Rows == erQueue) {
        const TTextTable& q = source.QGrid;
        for (int r = 0; r < q.RowCount(); ++r)
            if (!q.Cell(lcTitle, r).empty())
                add(q.Cell(lcPath, r));
    } else if (source.Rows == erAll || source.Rows == erSelected) {
        const TTextTable& m = source.MainGrid;
        for (int r = 0; r < m.RowCount(); ++r)
            if (source.Rows == erAll || IsMarked(m.Cell(lcMark, r)))
                add(m.Cell(lcPath, r));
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
