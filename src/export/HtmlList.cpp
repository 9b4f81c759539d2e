#include "export/HtmlList.h"

#include "common/AtomicFile.h"
#include "library/LibraryFile.h"

namespace zarlo {

namespace {

constexpr const char* HeadLines[] = {
    "<HTML>",
    "<HEAD>",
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

constexpr const char* TailLines[] = {"</TABLE>", "</BODY>", "</HTML>"};

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

constexpr int ScratchColCount = 5;

// Copies title, author and info of a source row and its resolved path into
// a scratch row.
void FillRow(TTextTable& scratch, int row, const TTextTable& from, int fromRow, const TExportSource& source)
{
    scratch.Cell(0, row) = from.Cell(lcTitle, fromRow);
    scratch.Cell(1, row) = from.Cell(lcAuthor, fromRow);
    scratch.Cell(2, row) = from.Cell(lcInfo, fromRow);
    scratch.Cell(3, row) = source.Resolve(from.Cell(lcPath, fromRow));
}

} // namespace

TTextTable HtmlScratchTable(const TExportSource& source)
{
    TTextTable scratch(ScratchColCount);
    const TTextTable& m = source.MainGrid;
    const TTextTable& q = source.QGrid;
    switch (source.Rows) {
    case erAll:
        scratch.SetRowCount(m.RowCount());
        for (int r = 0; r < m.RowCount(); ++r)
            FillRow(scratch, r, m, r, source);
        break;
    case erSelected: {
        int filled = 0;
        for (int r = 0; r < m.RowCount(); ++r)
            if (IsMarked(m.Cell(lcMark, r))) {
                scratch.SetRowCount(filled + 1);
                FillRow(scratch, filled++, m, r, source);
            }
        break;
    }
    case erQueue:
        scratch.SetRowCount(q.RowCount());
        for (int r = 0; r < q.RowCount(); ++r)
            if (!q.Cell(lcTitle, r).empty())
                FillRow(scratch, r, q, r, source);
        break;
    case erNone: break;
    }
    return scratch;
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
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

std::string HtmlListText(const TTextTable& scratch)
{
    std::string text(Utf8ByteOrderMark);
    auto line = [&text](std::string_view l) {
        text += l;
        text += "\r\n";
    };
    for (const char* l : HeadLines)
        line(l);
    for (int r = 0; r < scratch.RowCount(); ++r) {
        line("<TR>");
        for (int c = 0; c < 4; ++c)
            line("<TD>" + HtmlEscape(scratch.Cell(c, r)) + "</TD>");
        line("</TR>");
    }
    for (const char* l : TailLines)
        line(l);
    return text;
}

void WriteHtmlList(const std::string& fileName, const TTextTable& scratch)
{
    WriteFileAtomic(fileName, HtmlListText(scratch));
}

} // namespace zarlo
