// The table of text cells the library, its views and the queue are kept in.
// Cells hold byte strings with UTF-8 text.
#pragma once

#include <string>
#include <vector>

namespace zarlo {

// A table of text cells addressed as Cell(col, row), like the program's
// string grids. It always has at least one row; new rows are blank.
class TTextTable {
public:
    explicit TTextTable(int colCount, int rowCount = 1);

    int ColCount() const noexcept { return FColCount; }
    int RowCount() const noexcept { return static_cast<int>(FRows.size()); }
    // Rows added at the end are blank; the count never goes below 1.
    void SetRowCount(int n);

    std::string& Cell(int col, int row) { return FRows[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    const std::string& Cell(int col, int row) const
    {
        return FRows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    }
    std::vector<std::string>& Row(int row) { return FRows[static_cast<size_t>(row)]; }
    const std::vector<std::string>& Row(int row) const { return FRows[static_cast<size_t>(row)]; }

    // Every row blanked, then the row count set to 1.
    void Clear();
    // Blanks every cell of one row.
    void BlankRow(int row);
    // Adds one blank row at the end and returns its index.
    int AddRow();
    // Makes room for n rows in all, so rows added up to that count do not
    // move the table (an import knows its count beforehand).
    void ReserveRows(int n) { FRows.reserve(static_cast<size_t>(n > 0 ? n : 0)); }

private:
    int FColCount;
    std::vector<std::vector<std::string>> FRows;
};

// True when cells 0..n-1 of row 0 are all blank after TrimBlanks mode 2.
bool TableIsEmpty(const TTextTable& table, int n);

// Deletes one row: the rows below move up; deleting the only row leaves one
// blank row.
void DeleteTableRow(TTextTable& table, int row);

} // namespace zarlo
