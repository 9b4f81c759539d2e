// The table of text cells the library, its views and the queue are kept in.
// Cells hold byte strings with UTF-8 text.
//
// A library of a million entries has nine million cells, so a cell is no
// string object of its own: each row's texts lie together in one record
// (the lengths of its cells, then their bytes) in large blocks of memory
// the table owns, and the table keeps one pointer a row. Reading a cell
// gives a view of its bytes; writing one writes a new record for its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarlo {

class TTextTable;

// A cell's text as the table holds it: a view of its bytes that converts to
// a std::string where one is asked for. It stays valid while the table
// lives, through writes to any cell (a cell written after it was read keeps
// its old text in the view), until rows are added, removed or the row
// count is set, which may compact the table's memory.
class TCellText : public std::string_view {
public:
    constexpr TCellText() noexcept = default;
    constexpr TCellText(std::string_view text) noexcept : std::string_view(text) {}
    operator std::string() const { return std::string(data(), size()); }
    std::string str() const { return std::string(data(), size()); }
};

std::string operator+(const std::string& a, TCellText b);
std::string operator+(TCellText a, const std::string& b);
std::string operator+(const char* a, TCellText b);
std::string operator+(TCellText a, const char* b);
std::string operator+(TCellText a, char b);

// A cell of a table that can be written: reads like TCellText, and an
// assignment sets the cell's text in the table.
class TCellRef : public TCellText {
public:
    TCellRef(TTextTable& table, int col, int row);

    TCellRef& operator=(std::string_view text);
    TCellRef& operator=(const TCellRef& other) { return *this = std::string_view(other); }
    TCellRef& operator+=(std::string_view more);
    void clear() { *this = std::string_view(); }
    // Exchanges the cell's text with text.
    void swap(std::string& text);

private:
    TTextTable* FTable;
    int FCol;
    int FRow;
};

// One row of a table, read only, as a small reference passed by value. It
// compares and converts like the vector of its texts.
class TConstRowRef {
public:
    class TIterator {
    public:
        TIterator(const TConstRowRef* row, size_t col) : FRow(row), FCol(col) {}
        TCellText operator*() const { return (*FRow)[FCol]; }
        TIterator& operator++()
        {
            ++FCol;
            return *this;
        }
        bool operator==(const TIterator& other) const { return FCol == other.FCol; }

    private:
        const TConstRowRef* FRow;
        size_t FCol;
    };

    TConstRowRef(const TTextTable& table, int row) noexcept : FTable(&table), FRow(row) {}

    size_t size() const noexcept;
    TCellText operator[](size_t col) const;
    TIterator begin() const { return TIterator(this, 0); }
    TIterator end() const { return TIterator(this, size()); }
    // The row's record in memory (for prefetching a pass over many rows);
    // null for a blank row.
    const char* Record() const noexcept;

    operator std::vector<std::string>() const;
    bool operator==(const TConstRowRef& other) const;
    bool operator==(const std::vector<std::string>& texts) const;

protected:
    const TTextTable* FTable;
    int FRow;
};

// One row of a table that can be written.
class TRowRef : public TConstRowRef {
public:
    TRowRef(TTextTable& table, int row) noexcept : TConstRowRef(table, row) {}

    TCellRef operator[](size_t col) const;

    // The texts given into the row's cells; cells beyond them are blanked.
    const TRowRef& operator=(const std::vector<std::string>& texts) const;
    const TRowRef& operator=(std::initializer_list<std::string_view> texts) const;
    // A row given to a row copies its texts into the cells
    // (`a.Row(0) = b.Row(3)` copies the row); it never makes this reference
    // refer to the other row.
    const TRowRef& operator=(const TConstRowRef& other) const;
    const TRowRef& operator=(const TRowRef& other) const { return *this = static_cast<const TConstRowRef&>(other); }
    TRowRef(const TRowRef&) noexcept = default;

    // Exchanges the texts of two rows of the same width.
    void swap(const TRowRef& other) const;
    // Exchanges the texts with those of a row kept out of the table.
    void swap(std::vector<std::string>& texts) const;
    // The texts moved out, the cells left blank.
    std::vector<std::string> Take() const;

private:
    TTextTable& Table() const noexcept { return const_cast<TTextTable&>(*FTable); }
};

// A table of text cells addressed as Cell(col, row), like the program's
// string grids. It always has at least one row; new rows are blank. Rows
// are copied, moved and exchanged by their records, so moving rows around
// touches no text.
class TTextTable {
public:
    using TRow = TRowRef;
    using TConstRow = TConstRowRef;

    explicit TTextTable(int colCount, int rowCount = 1);
    TTextTable(const TTextTable& other);
    TTextTable& operator=(const TTextTable& other);
    TTextTable(TTextTable&& other) noexcept;
    TTextTable& operator=(TTextTable&& other) noexcept;
    ~TTextTable();

    int ColCount() const noexcept { return FColCount; }
    int RowCount() const noexcept { return static_cast<int>(FRecords.size()); }
    // Rows added at the end are blank; the count never goes below 1.
    void SetRowCount(int n);

    TCellRef Cell(int col, int row) { return TCellRef(*this, col, row); }
    TCellText Cell(int col, int row) const noexcept { return CellOf(FRecords[static_cast<size_t>(row)], col); }
    // All ColCount() cells of a row into out, the record read once (a pass
    // over many rows that looks at several cells of each).
    void ReadRow(int row, TCellText* out) const noexcept;
    TRow Row(int row) { return TRow(*this, row); }
    TConstRow Row(int row) const { return TConstRow(*this, row); }

    // Sets the cells of a row to count texts at once (cells beyond them are
    // blanked): one record written, where setting cell after cell writes one
    // for each.
    void SetRow(int row, const std::string_view* texts, size_t count);
    void SetCell(int col, int row, std::string_view text);

    // Every row blanked, then the row count set to 1.
    void Clear();
    // Blanks every cell of one row.
    void BlankRow(int row);
    // Adds one blank row at the end and returns its index.
    int AddRow();
    // Makes room for n rows in all.
    void ReserveRows(int n) { FRecords.reserve(static_cast<size_t>(n > 0 ? n : 0)); }
    // Deletes the rows marked in drop (drop[r] != 0; rows past its end stay),
    // the others keeping their order; at least one blank row remains.
    // Returns how many went.
    size_t RemoveRows(const std::vector<char>& drop);
    // Exchanges two rows.
    void SwapRows(int a, int b) noexcept
    {
        std::swap(FRecords[static_cast<size_t>(a)], FRecords[static_cast<size_t>(b)]);
    }

    // Memory the texts take: records in use, and records left behind by
    // writes that the next compaction gives back.
    size_t TextBytes() const noexcept { return FLiveBytes; }
    size_t LeftBehindBytes() const noexcept { return FLeftBytes; }
    // Copies the records in use into fresh blocks when more memory is left
    // behind than is in use (a bulk change over all rows ends with it).
    // Views of cells taken before do not outlive it.
    void CompactIfWasteful();

private:
    friend class TConstRowRef;
    friend class TRowRef;
    friend class TCellRef;

    // Blocks the records are written into; a block never moves, so a record
    // stays where it is until the table is compacted.
    struct TBlocks {
        std::vector<std::unique_ptr<char[]>> List;
        char* Free = nullptr;
        size_t Left = 0;
        size_t NextSize = 4096;
        char* Allocate(size_t n);
    };

    int FColCount;
    std::vector<const char*> FRecords; // null: a blank row
    TBlocks FBlocks;
    size_t FLiveBytes = 0;
    size_t FLeftBytes = 0;

    size_t RecordSize(const char* rec) const noexcept;
    // A record holds the lengths of its cells, 7 bits a byte, low bits
    // first, the top bit set on every byte but a length's last (texts under
    // 128 bytes take one byte), then the texts one after the other.
    static const char* GetLength(const char* in, uint32_t& n) noexcept
    {
        uint32_t v = static_cast<unsigned char>(*in++);
        if (v < 0x80) {
            n = v;
            return in;
        }
        v &= 0x7F;
        for (int shift = 7;; shift += 7) {
            const unsigned char b = static_cast<unsigned char>(*in++);
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        n = v;
        return in;
    }
    TCellText CellOf(const char* rec, int col) const noexcept
    {
        if (!rec)
            return TCellText(std::string_view("", 0)); // never a null pointer, as an empty string gives none
        size_t before = 0;
        uint32_t len = 0;
        for (int c = 0; c < FColCount; ++c) {
            uint32_t n;
            rec = GetLength(rec, n);
            if (c < col)
                before += n;
            else if (c == col)
                len = n;
        }
        return TCellText(std::string_view(rec + before, len));
    }
    // Writes a record for texts and returns it (null when all are empty).
    const char* WriteRecord(const std::string_view* texts, size_t count, size_t& size);
    // Puts rec (of size bytes) in place of the row's record.
    void Replace(int row, const char* rec, size_t size);
    void Compact();
    // Copies every record into blocks, the rows pointing to the copies.
    void CopyRecordsInto(TBlocks& blocks);
};

// True when cells 0..n-1 of row 0 are all blank after TrimBlanks mode 2.
bool TableIsEmpty(const TTextTable& table, int n);

// Deletes one row: the rows below move up; deleting the only row leaves one
// blank row.
void DeleteTableRow(TTextTable& table, int row);

} // namespace zarlo
