/*
 * Turns the songs of an export into an HTML page in two steps. HtmlScratchTable copies the facts
 * of each song into rows of plain, unescaped text; HtmlListText then escapes those cells and sets
 * them between fixed head and tail lines. WriteHtmlList builds the whole page in memory before it
 * hands the bytes to WriteFileAtomic.
 */
#include "export/HtmlList.h"

#include "common/AtomicFile.h"
#include "library/LibraryFile.h"
#include "common/FileReader.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "export/ExportSongs.h"
#include "common/Translate.h"

namespace zarlo {

namespace {

constexpr const char* HeadLines[] = {
    "<HTML>",
    "<HEAD>",
    "<meta charset=\"utf-8\">",
    "<META NAME=\"Description\" CONTENT=\"Zarlo HTML export file\">",
    "<META NAME=\"GENERATOR\" CONTENT=\"Zarlo v1.4 by Korvane Soft\">",
    "<TITLE>MP3 files by ZARLO 1.4</TITLE>",
    "</HEAD>",
    "<BODY>",
    "<CENTER>",
    "<H1>MP3 Files</H1>",
    "<H2>By Zarlo v1.4</H2>",
    "<H3>Korvane Soft</H3>",
    "</CENTER>",
    "<HR>",
    "<BR>",
    "<TABLE BORDER CELLSPACING=0 CELLPADDING=0 WIDTH=\"100%\" BGCOLOR=\"#FFCCCC\" >",
};

// The header row's cells, one per column of a scratch row.
constexpr const char* HeaderCells[] = {
    ZARLO_TEXT("Export", "Title"),  ZARLO_TEXT("Export", "Author"), ZARLO_TEXT("Export", "Album"),
    ZARLO_TEXT("Export", "Info"),   ZARLO_TEXT("Export", "Length"), ZARLO_TEXT("Export", "File"),
};

constexpr const char* TailLines[] = {"</TABLE>", "</BODY>", "</HTML>"};

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

// A length in milliseconds as "m:ss"; empty when unknown.
std::string LengthText(int64_t ms)
{
    if (ms <= 0)
        return {};
    // Rounds to the nearest second before minutes are split off, so 59500 ms becomes 60 seconds
    // and "1:00", never "0:60"; 61400 ms gives "1:01".
    const int64_t seconds = (ms + 500) / 1000;
    const int64_t s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

THtmlRows HtmlScratchTable(const TExportSource& source)
{
    THtmlRows scratch;
    const TTextTable& table = ExportTable(source);
    for (int r : ExportedRows(source)) {
        const std::optional<TSong> facts = source.FactsOf(r);
        // The order of these six cells must match HeaderCells, since the page pairs them by
        // position alone. Without facts the length is 0, which LengthText turns into an empty
        // cell.
        scratch.push_back({table.Cell(lcTitle, r), table.Cell(lcAuthor, r), facts ? facts->Album : std::string(),
                           table.Cell(lcInfo, r), LengthText(facts ? facts->LengthMs : 0),
                           source.Resolve(table.Cell(lcPath, r))});
    }
    return scratch;
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the source, so the '&' of an inserted entity is not escaped again. Bytes of
    // multi-byte UTF-8 characters are all 0x80 or above and pass unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

std::string PictureCell(const THtmlPicture& picture)
{
    // A missing picture still takes up a cell, so the texts of the row stay under their headings.
    if (picture.Address.empty())
        return "<TD></TD>";
    return "<TD><IMG SRC=\"" + HtmlEscape(picture.Address) + "\" WIDTH=" + std::to_string(picture.Width) +
           " HEIGHT=" + std::to_string(picture.Height) + " ALT=\"\"></TD>";
}

} // namespace

std::string HtmlListText(const THtmlRows& scratch, const THtmlPictures& pictures)
{
    std::string text(Utf8ByteOrderMark);
    auto line = [&text](std::string_view l) {
        text += l;
        text += "\r\n";
    };
    for (const char* l : HeadLines)
        line(l);
    line("<TR>");
    if (!pictures.empty())
        line("<TH></TH>"); // over the pictures
    // The table holds source texts; they are translated here, each time a page is built.
    for (const char* h : HeaderCells)
        line("<TH>" + HtmlEscape(Tr("Export", h)) + "</TH>");
    line("</TR>");
    for (size_t r = 0; r < scratch.size(); ++r) {
        const THtmlRow& row = scratch[r];
        line("<TR>");
        // Pictures belong to rows by index. A list that is not empty needs an entry for each row,
        // as a row past its end gets no picture cell and its texts would shift left.
        if (r < pictures.size())
            line(PictureCell(pictures[r]));
        for (const std::string& cell : row)
            line("<TD>" + HtmlEscape(cell) + "</TD>");
        line("</TR>");
    }
    for (const char* l : TailLines)
        line(l);
    return text;
}

void WriteHtmlList(const std::string& fileName, const THtmlRows& scratch, const THtmlPictures& pictures)
{
    WriteFileAtomic(fileName, HtmlListText(scratch, pictures));
}

} // namespace zarlo
