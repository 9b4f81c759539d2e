// The HTML page of a song list: a fixed head, a header row, one table row
// of title, author, album, additional info, length and resolved file path
// per row of a scratch table, and a fixed tail; CR LF line ends. The text
// is UTF-8, declared in the head and by the UTF-8 byte-order mark the page
// begins with, so that browsers read accented names right.
#pragma once

#include "export/ExportSource.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// One row of the page's table: title, author, album, additional info,
// length ("m:ss", empty when unknown) and the resolved file path of one
// song.
using THtmlRow = std::array<std::string, 6>;
// The scratch table of an export: one row per song that ExportedRows names,
// in that order; no row when there is no song (the empty library, no
// selection, an empty queue), so the page then shows an empty table.
using THtmlRows = std::vector<THtmlRow>;
THtmlRows HtmlScratchTable(const TExportSource& source);

// text with "&", "<", ">" and the double quote replaced by "&amp;",
// "&lt;", "&gt;" and "&quot;".
std::string HtmlEscape(std::string_view text);

// A small cover picture of a row: its address relative to the page
// (already escaped for a URL) and its size on the page in CSS pixels. An
// empty address: the row's song has none.
struct THtmlPicture {
    std::string Address;
    int Width = 0, Height = 0;
};
// One per scratch row; none at all: the page has no picture column.
using THtmlPictures = std::vector<THtmlPicture>;

// The bytes of the page: the byte-order mark, the sixteen head lines, the
// header row (eight lines), eight lines per scratch row (its six cells
// escaped), the three tail lines.
// With pictures, each row (and the header row) starts with one more cell:
// its picture, or none.
std::string HtmlListText(const THtmlRows& scratch, const THtmlPictures& pictures = {});

// Writes the page for the scratch table to fileName, replacing a file of
// that name as a whole (temporary file beside it, renamed over it). A
// failure throws TFileError with the system's text and leaves an old file
// whole.
void WriteHtmlList(const std::string& fileName, const THtmlRows& scratch, const THtmlPictures& pictures = {});

} // namespace zarlo
