// The HTML page of a song list: a fixed head, one table row of title,
// author, additional info and resolved file path per row of a scratch
// table, and a fixed tail; CR LF line ends. The text is UTF-8, and the page
// begins with the UTF-8 byte-order mark so that browsers read accented
// names right without a declared encoding.
#pragma once

#include "export/ExportSource.h"

#include <string>
#include <string_view>

namespace zarlo {

// The scratch table of an export: five columns (title, author, info,
// resolved path, and an unused fifth), at least one row.
// erAll: one row per library row. erSelected: one row per library row whose
// mark is exactly "y", or one empty row when none is. erQueue: one row per
// queue row, empty for a queue row with no title. erNone: one empty row.
TTextTable HtmlScratchTable(const TExportSource& source);

// text with "&", "<", ">" and the double quote replaced by "&amp;",
// "&lt;", "&gt;" and "&quot;".
std::string HtmlEscape(std::string_view text);

// The bytes of the page: the byte-order mark, the fifteen head lines, six
// lines per scratch row (cells 0..3 escaped), the three tail lines.
std::string HtmlListText(const TTextTable& scratch);

// Writes the page for the scratch table to fileName, replacing a file of
// that name as a whole (temporary file beside it, renamed over it). A
// failure throws TFileError with the system's text and leaves an old file
// whole.
void WriteHtmlList(const std::string& fileName, const TTextTable& scratch);

} // namespace zarlo
