/*
 * Picks the table an export reads and lists the indexes of its rows that hold songs, with a
 * separate test for each choice of rows.
 */
#include "export/ExportSongs.h"

namespace zarlo {

namespace {

bool IsBlankRow(const TTextTable& table, int row)
{
    // The second bound keeps Cell in range for a table with fewer columns; a cell of spaces alone
    // counts as blank.
    for (int c = 0; c < LibraryFieldCount && c < table.ColCount(); ++c)
        if (!TrimBlanks(table.Cell(c, row), 2).empty())
            return false;
    return true;
}

} // namespace

const TTextTable& ExportTable(const TExportSource& source)
{
    return source.Rows == erQueue ? source.Queue : source.Library;
}

std::vector<int> ExportedRows(const TExportSource& source)
{
    std::vector<int> rows;
    const TTextTable& t = ExportTable(source);
    for (int r = 0; r < t.RowCount(); ++r) {
        bool song = false;
        switch (source.Rows) {
        case erAll: song = !IsBlankRow(t, r); break;
        case erSelected: song = IsMarked(t.Cell(lcMark, r)); break;
        case erQueue: song = !t.Cell(lcTitle, r).empty(); break;
        case erNone: break;
        }
        if (song)
            rows.push_back(r);
    }
    return rows;
}

} // namespace zarlo
