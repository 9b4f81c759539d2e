/*
 * Builds the bytes of a PLS playlist from an export source and writes them to a file.
 * PlaylistLines makes the numbered entries, and PlaylistText puts the section line above them and
 * ends each line with CR LF. The whole text is ready in memory before WriteFileAtomic is called.
 */
#include "export/Playlist.h"

#include "common/AtomicFile.h"
#include "library/LibraryFile.h"
#include "common/FileReader.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "export/ExportSongs.h"

namespace zarlo {

namespace {

// "Author - Title" (the title alone without an author) on one line.
std::string PlaylistTitle(std::string_view title, std::string_view author)
{
    std::string text = author.empty() ? std::string(title) : std::string(author) + " - " + std::string(title);
    // A line break in a title would end the Title line early, so each CR or LF becomes one space.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::vector<std::string> PlaylistLines(const TExportSource& source)
{
    std::vector<std::string> lines;
    int count = 0;
    const TTextTable& table = ExportTable(source);
    for (int r : ExportedRows(source)) {
        const std::string path = source.Resolve(table.Cell(lcPath, r));
        if (path.find_first_of("\r\n") != std::string::npos)
            continue;
        // Counted only after the test above, so a song left out uses up no number and
        // NumberOfEntries equals the last number given.
        const std::string n = std::to_string(++count);
        lines.push_back("File" + n + "=" + path);
        lines.push_back("Title" + n + "=" + PlaylistTitle(table.Cell(lcTitle, r), table.Cell(lcAuthor, r)));
        const std::optional<TSong> facts = source.FactsOf(r);
        const int64_t ms = facts ? facts->LengthMs : 0;
        // Rounded to the nearest second: 245500 ms gives 246.
        lines.push_back("Length" + n + "=" + (ms > 0 ? std::to_string((ms + 500) / 1000) : std::string("-1")));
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
