#include "common/TextTable.h"

namespace zarlo {

TTextTable::TTextTable(int colCount, int rowCount) : FColCount(colCount) { SetRowCount(rowCount); }

void TTextTable::SetRowCount(int n)
{
    if (n < 1)
        n = 1;
    FCells.resize(static_cast<size_t>(n) * static_cast<size_t>(FColCount));
    FRowCount = n;
}

void TTextTable::Clear()
{
    FCells.clear();
    FRowCount = 0;
    SetRowCount(1);
}

void TTextTable::BlankRow(int row)
{
    for (auto& c : Row(row))
        c.clear();
}

int TTextTable::AddRow()
{
    SetRowCount(FRowCount + 1);
    return FRowCount - 1;
}

bool TableIsEmpty(const TTextTable& table, int n)
{
    for (int c = 0; c < n && c < table.ColCount(); ++c)
        for (char ch : table.Cell(c, 0))
            if (ch != ' ')
                return false;
    return true;
}

void DeleteTableRow(TTextTable& table, int row)
{
    if (row < 0 || row >= table.RowCount())
        return;
    if (table.RowCount() == 1) {
        table.BlankRow(0);
        return;
    }
    for (int r = row; r < table.RowCount() - 1; ++r)
        table.Row(r).swap(table.Row(r + 1));
    table.SetRowCount(table.RowCount() - 1);
}

} // namespace zarlo
