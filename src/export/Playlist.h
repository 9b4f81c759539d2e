// The PLS playlist: "[playlist]", per song numbered from 1 in the order of
// the source rows its "File<n>=<path>", "Title<n>=<author> - <title>" (the
// title alone without an author) and "Length<n>=<seconds>" (-1 when the
// length is not known) lines, then "NumberOfEntries=<n>"; CR LF line ends,
// no other lines.
#pragma once

#include "export/ExportSource.h"

#include <string>
#include <vector>

namespace zarlo {

// The lines below "[playlist]": the File, Title and Length lines of each
// song and NumberOfEntries.
// The songs are the rows ExportedRows names (no File line for the empty
// library, no selection or an empty queue). Each path is the resolved stored path. A path
// holding CR or LF cannot stand on one line of the file; such a song is
// left out, and the numbering has no gap.
std::vector<std::string> PlaylistLines(const TExportSource& source);

// The bytes of the playlist file for those lines.
std::string PlaylistText(const std::vector<std::string>& lines);

// Writes the playlist of the source to fileName, replacing a file of that
// name as a whole. The bytes go to a temporary file beside it that is
// renamed over it: a failure throws TFileError with the system's text and
// leaves an old file whole.
void WritePlaylist(const std::string& fileName, const TExportSource& source);

} // namespace zarlo
