// The table of text cells the library, its views and the queue are kept in.
// Cells hold byte strings with UTF-8 text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace zarlo {

// One row of a table: its cells side by side, as a small reference that is
// passed by value. It compares and converts like the vector of its texts.
template <class TText>
class TTableRow {
public:
    TTableRow(TText* cells, size_t count) noexcept : FCells(cells), FCount(count) {}

    size_t size() const noexcept { return FCount; }
    TText* data() const noexcept { return FCells; }
    TText* begin() const noexcept { return FCells; }
    TText* end() const noexcept { return FCells + FCount; }
    TText& operator[](size_t col) const noexcept { return FCells[col]; }

    operator std::vector<std::string>() const { return std::vector<std::string>(begin(), end()); }
    // The texts given into the row's cells; cells beyond them are blanked.
    const TTableRow& operator=(const std::vector<std::string>& texts) const
    {
        for (size_t c = 0; c < FCount; ++c)
            FCells[c] = c < texts.size() ? texts[c] : std::string();
        return *this;
    }
    const TTableRow& operator=(std::initializer_list<std::string> texts) const
    {
        return *this = std::vector<std::string>(texts);
    }
    // A row given to a row copies its texts into the cells, as an assignment
    // to a reference does; it never makes this row refer to the other cells
    // (`a.Row(0) = b.Row(3)` copies the row).
    TTableRow& operator=(const TTableRow& other) { return CopyFrom(other); }
    const TTableRow& operator=(const TTableRow& other) const { return CopyFrom(other); }
    template <class TOther>
    const TTableRow& operator=(const TTableRow<TOther>& other) const
    {
        return CopyFrom(other);
    }
    TTableRow(const TTableRow&) noexcept = default;
    // Exchanges the cells of two rows of the same width.
    void swap(const TTableRow& other) const noexcept
    {
        for (size_t c = 0; c < FCount && c < other.FCount; ++c)
            FCells[c].swap(other.FCells[c]);
    }
    // Exchanges the cells with the texts of a row kept out of the table.
    void swap(std::vector<std::string>& texts) const
    {
        texts.resize(FCount);
        for (size_t c = 0; c < FCount; ++c)
            FCells[c].swap(texts[c]);
    }
    // The texts moved out, the cells left blank.
    std::vector<std::string> Take() const
    {
        std::vector<std::string> out(FCount);
        swap(out);
        return out;
    }

    template <class TOther>
    bool operator==(const TTableRow<TOther>& other) const
    {
        return std::equal(begin(), end(), other.begin(), other.end());
    }
    bool operator==(const std::vector<std::string>& texts) const
    {
        return std::equal(begin(), end(), texts.begin(), texts.end());
    }

private:
    template <class TOther>
    TTableRow& CopyFrom(const TTableRow<TOther>& other) const
    {
        auto* self = const_cast<TTableRow*>(this);
        if (static_cast<const void*>(other.data()) == static_cast<const void*>(FCells))
            return *self;
        for (size_t c = 0; c < FCount; ++c)
            FCells[c] = c < other.size() ? std::string(other[c]) : std::string();
        return *self;
    }

    TText* FCells;
    size_t FCount;
};

// A table of text cells addressed as Cell(col, row), like the program's
// string grids. It always has at least one row; new rows are blank. The
// cells of all rows lie in one block, row after row, so a pass over the
// rows reads memory in order; adding rows may move the cells (a reference to
// a cell does not outlive AddRow or SetRowCount).
class TTextTable {
public:
    using TRow = TTableRow<std::string>;
    using TConstRow = TTableRow<const std::string>;

    explicit TTextTable(int colCount, int rowCount = 1);

    int ColCount() const noexcept { return FColCount; }
    int RowCount() const noexcept { return FRowCount; }
    // Rows added at the end are blank; the count never goes below 1.
    void SetRowCount(int n);

    std::string& Cell(int col, int row) { return FCells[Index(col, row)]; }
    const std::string& Cell(int col, int row) const { return FCells[Index(col, row)]; }
    TRow Row(int row) { return TRow(FCells.data() + Index(0, row), static_cast<size_t>(FColCount)); }
    TConstRow Row(int row) const { return TConstRow(FCells.data() + Index(0, row), static_cast<size_t>(FColCount)); }

    // Every row blanked, then the row count set to 1.
    void Clear();
    // Blanks every cell of one row.
    void BlankRow(int row);
    // Adds one blank row at the end and returns its index.
    int AddRow();
    // Makes room for n rows in all, so rows added up to that count do not
    // move the table (an import knows its count beforehand).
    void ReserveRows(int n) { FCells.reserve(static_cast<size_t>(n > 0 ? n : 0) * static_cast<size_t>(FColCount)); }

private:
    int FColCount;
    int FRowCount = 0;
    std::vector<std::string> FCells;

    size_t Index(int col, int row) const noexcept
    {
        return static_cast<size_t>(row) * static_cast<size_t>(FColCount) + static_cast<size_t>(col);
    }
};

// True when cells 0..n-1 of row 0 are all blank after TrimBlanks mode 2.
bool TableIsEmpty(const TTextTable& table, int n);

// Deletes one row: the rows below move up; deleting the only row leaves one
// blank row.
void DeleteTableRow(TTextTable& table, int row);

} // namespace zarlo
