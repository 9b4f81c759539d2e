/*
 * Stores the table's rows as packed records in blocks that are only appended to. A write goes from
 * TCellRef or TRowRef to SetCell or SetRow, where WriteRecord builds a new record and Replace puts
 * it in the row, moving the old one's size from FLiveBytes to FLeftBytes. The functions that add
 * or remove rows call CompactIfWasteful, which may copy the live records to fresh blocks and free
 * the old ones. A null record stands for a blank row throughout, and FRecords keeps at least one
 * entry.
 */
#include "common/TextTable.h"

#include <algorithm>
#include <cstring>

namespace zarlo {

namespace {

// Cell lengths as TTextTable::GetLength reads them.
size_t LengthSize(size_t n) noexcept
{
    // Has to agree with PutLength byte for byte, since WriteRecord allocates by this count: 127
    // takes one byte, 128 two.
    size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

char* PutLength(char* out, size_t n) noexcept
{
    // 300 is written as the bytes AC 02: its low seven bits, 2C, with the top bit set because more
    // follows, then 300 >> 7 = 2.
    while (n >= 0x80) {
        *out++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *out++ = static_cast<char>(n);
    return out;
}

// Room for the cells of a row on the stack for the usual widths.
constexpr int StackColumns = 16;

} // namespace

std::string operator+(const std::string& a, TCellText b)
{
    std::string out(a);
    return out.append(b.data(), b.size());
}
std::string operator+(TCellText a, const std::string& b)
{
    std::string out(a);
    return out += b;
}
std::string operator+(const char* a, TCellText b)
{
    std::string out(a);
    return out.append(b.data(), b.size());
}
std::string operator+(TCellText a, const char* b)
{
    std::string out(a);
    return out += b;
}
std::string operator+(TCellText a, char b)
{
    std::string out(a);
    return out += b;
}

// --- blocks ---

char* TTextTable::TBlocks::Allocate(size_t n)
{
    if (n > Left) {
        if (n > NextSize / 2) {
            // A record this large gets a block of its own; the current block
            // stays open for the small ones.
            List.emplace_back(new char[n]);
            return List.back().get();
        }
        // What is left of the current block is given up; it is shorter than n and not counted in
        // FLeftBytes. Block sizes double from 4096 bytes up to 1 MiB, so small tables stay small.
        List.emplace_back(new char[NextSize]);
        Free = List.back().get();
        Left = NextSize;
        NextSize = std::min<size_t>(NextSize * 2, 1 << 20);
    }
    char* p = Free;
    Free += n;
    Left -= n;
    return p;
}

// --- table ---

TTextTable::TTextTable(int colCount, int rowCount) : FColCount(colCount) { SetRowCount(rowCount); }

TTextTable::TTextTable(const TTextTable& other) :
    FColCount(other.FColCount),
    FRecords(other.FRecords),
    FLiveBytes(other.FLiveBytes)
{
    CopyRecordsInto(FBlocks); // the pointers still lead into other's blocks
}

TTextTable& TTextTable::operator=(const TTextTable& other)
{
    if (this != &other) {
        // Copied first, then moved in, so a failed copy leaves this table as it was.
        TTextTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TTextTable::TTextTable(TTextTable&& other) noexcept : FColCount(other.FColCount) { *this = std::move(other); }

TTextTable& TTextTable::operator=(TTextTable&& other) noexcept
{
    if (this != &other) {
        FColCount = other.FColCount;
        FRecords = std::move(other.FRecords);
        FBlocks = std::move(other.FBlocks);
        FLiveBytes = other.FLiveBytes;
        FLeftBytes = other.FLeftBytes;
        // other stays usable as a table of one blank row. Its blocks need the explicit reset
        // because Free and Left are plain members that a move merely copies: without it, other
        // would go on writing into memory this table now owns.
        other.FRecords.assign(1, nullptr);
        other.FBlocks = TBlocks();
        other.FLiveBytes = other.FLeftBytes = 0;
    }
    return *this;
}

TTextTable::~TTextTable() = default;

size_t TTextTable::RecordSize(const char* rec) const noexcept
{
    const char* p = rec;
    size_t texts = 0;
    for (int c = 0; c < FColCount; ++c) {
        uint32_t n;
        p = GetLength(p, n);
        texts += n;
    }
    return static_cast<size_t>(p - rec) + texts;
}

void TTextTable::ReadRow(int row, TCellText* out) const noexcept
{
    const char* rec = FRecords[static_cast<size_t>(row)];
    if (!rec) {
        for (int c = 0; c < FColCount; ++c)
            out[c] = TCellText(std::string_view("", 0));
        return;
    }
    // Mostly every text of a row is under 128 bytes: each length is one
    // byte, the texts start right after them, and nothing needs decoding.
    if (FColCount >= 8) {
        // Reading eight bytes stays inside the record, which holds at least one length byte for
        // each of the eight or more columns. The mask then tests their top bits in one go.
        uint64_t first8;
        std::memcpy(&first8, rec, sizeof first8);
        bool oneByte = (first8 & 0x8080808080808080ull) == 0;
        for (int c = 8; c < FColCount && oneByte; ++c)
            oneByte = !(static_cast<unsigned char>(rec[c]) & 0x80);
        if (oneByte) {
            const char* text = rec + FColCount;
            for (int c = 0; c < FColCount; ++c) {
                const size_t n = static_cast<unsigned char>(rec[c]);
                out[c] = TCellText(std::string_view(text, n));
                text += n;
            }
            return;
        }
    }
    uint32_t lengths[StackColumns];
    // lengths has room for 16 columns only; wider rows decode the lengths anew for each cell.
    if (FColCount > StackColumns) {
        for (int c = 0; c < FColCount; ++c)
            out[c] = CellOf(rec, c);
        return;
    }
    for (int c = 0; c < FColCount; ++c)
        rec = GetLength(rec, lengths[c]);
    for (int c = 0; c < FColCount; ++c) {
        out[c] = TCellText(std::string_view(rec, lengths[c]));
        rec += lengths[c];
    }
}

const char* TTextTable::WriteRecord(const std::string_view* texts, size_t count, size_t& size)
{
    size = 0;
    bool blank = true;
    // Measures first, so that the record is allocated in one piece at its exact size. Columns
    // beyond count have length 0, and texts beyond the last column are ignored. For three columns
    // "ab", "" and "cde", the lengths 02 00 03 and the five text bytes make 8.
    for (int c = 0; c < FColCount; ++c) {
        const size_t n = static_cast<size_t>(c) < count ? texts[c].size() : 0;
        size += LengthSize(n) + n;
        blank = blank && n == 0;
    }
    // A row of empty texts gets no record; null with size 0 then adds nothing to FLiveBytes in
    // Replace.
    if (blank) {
        size = 0;
        return nullptr;
    }
    // The texts may be cells of this table: blocks never move, so they stay
    // readable while the new record is written.
    char* rec = FBlocks.Allocate(size);
    char* out = rec;
    for (int c = 0; c < FColCount; ++c)
        out = PutLength(out, static_cast<size_t>(c) < count ? texts[c].size() : 0);
    for (int c = 0; c < FColCount && static_cast<size_t>(c) < count; ++c)
        if (!texts[c].empty()) {
            std::memcpy(out, texts[c].data(), texts[c].size());
            out += texts[c].size();
        }
    return rec;
}

void TTextTable::Replace(int row, const char* rec, size_t size)
{
    const char*& slot = FRecords[static_cast<size_t>(row)];
    if (slot) {
        // The record carries no total size, so it is worked out from its lengths before the slot
        // is overwritten.
        const size_t n = RecordSize(slot);
        FLiveBytes -= n;
        FLeftBytes += n;
    }
    slot = rec;
    FLiveBytes += size;
}

void TTextTable::SetRow(int row, const std::string_view* texts, size_t count)
{
    size_t size;
    const char* rec = WriteRecord(texts, count, size);
    Replace(row, rec, size);
}

void TTextTable::SetCell(int col, int row, std::string_view text)
{
    const char* old = FRecords[static_cast<size_t>(row)];
    if (std::string_view(CellOf(old, col)) == text)
        return; // no new record for a text the cell holds already
    std::string_view stack[StackColumns];
    std::vector<std::string_view> heap;
    std::string_view* cells = stack;
    if (FColCount > StackColumns) {
        heap.resize(static_cast<size_t>(FColCount));
        cells = heap.data();
    }
    // The whole row is written anew, as a longer text would shift the ones after it; the other
    // cells are views into the old record, which stays put.
    for (int c = 0; c < FColCount; ++c)
        cells[c] = c == col ? text : std::string_view(CellOf(old, c));
    SetRow(row, cells, static_cast<size_t>(FColCount));
}

void TTextTable::SetRowCount(int n)
{
    if (n < 1)
        n = 1;
    const size_t want = static_cast<size_t>(n);
    // Dropped rows go through Replace so that their bytes count as left behind; resize alone would
    // keep them in FLiveBytes.
    for (size_t r = want; r < FRecords.size(); ++r)
        Replace(static_cast<int>(r), nullptr, 0);
    FRecords.resize(want, nullptr);
    CompactIfWasteful();
}

void TTextTable::Clear()
{
    FRecords.assign(1, nullptr);
    FBlocks = TBlocks();
    FLiveBytes = FLeftBytes = 0;
}

void TTextTable::BlankRow(int row) { Replace(row, nullptr, 0); }

int TTextTable::AddRow()
{
    FRecords.push_back(nullptr);
    CompactIfWasteful();
    return RowCount() - 1;
}

size_t TTextTable::RemoveRows(const std::vector<char>& drop)
{
    size_t kept = 0;
    for (size_t r = 0; r < FRecords.size(); ++r) {
        if (r < drop.size() && drop[r]) {
            Replace(static_cast<int>(r), nullptr, 0);
            continue;
        }
        // Moves the pointer down; kept never passes r, so no unread row is overwritten. Stale
        // pointers from kept on are cut off by the resize below without Replace, since their
        // records live on in lower rows.
        FRecords[kept++] = FRecords[r];
    }
    const size_t gone = FRecords.size() - kept;
    FRecords.resize(std::max<size_t>(kept, 1), nullptr);
    if (kept == 0)
        FRecords[0] = nullptr;
    CompactIfWasteful();
    return gone;
}

void TTextTable::CompactIfWasteful()
{
    // 3 MiB left behind beside 2 MiB in use compacts; 500 KiB beside 100 KiB does not, being under
    // the 1 MiB floor.
    if (FLeftBytes > FLiveBytes && FLeftBytes > (1u << 20))
        Compact();
}

void TTextTable::Compact()
{
    TBlocks fresh;
    CopyRecordsInto(fresh);
    // The old blocks are freed here, after the last record has been copied out, and views taken
    // earlier end with them.
    FBlocks = std::move(fresh);
    FLeftBytes = 0;
}

void TTextTable::CopyRecordsInto(TBlocks& blocks)
{
    for (const char*& rec : FRecords)
        if (rec) {
            const size_t n = RecordSize(rec);
            char* copy = blocks.Allocate(n);
            std::memcpy(copy, rec, n);
            rec = copy;
        }
}

// --- cells ---

TCellRef::TCellRef(TTextTable& table, int col, int row) :
    TCellText(static_cast<const TTextTable&>(table).Cell(col, row)),
    FTable(&table),
    FCol(col),
    FRow(row)
{
}

TCellRef& TCellRef::operator=(std::string_view text)
{
    FTable->SetCell(FCol, FRow, text);
    // SetCell leaves the old bytes in place, so the view is taken again to show the new text.
    static_cast<TCellText&>(*this) = static_cast<const TTextTable&>(*FTable).Cell(FCol, FRow);
    return *this;
}

TCellRef& TCellRef::operator+=(std::string_view more)
{
    // Reads the cell anew rather than this object's view, which may be outdated by a write through
    // another reference.
    std::string text(static_cast<const TTextTable&>(*FTable).Cell(FCol, FRow));
    text += more;
    return *this = text;
}

void TCellRef::swap(std::string& text)
{
    std::string old(static_cast<const TTextTable&>(*FTable).Cell(FCol, FRow));
    *this = text;
    text.swap(old);
}

// --- rows ---

size_t TConstRowRef::size() const noexcept { return static_cast<size_t>(FTable->ColCount()); }

TCellText TConstRowRef::operator[](size_t col) const { return FTable->Cell(static_cast<int>(col), FRow); }

const char* TConstRowRef::Record() const noexcept { return FTable->FRecords[static_cast<size_t>(FRow)]; }

TConstRowRef::operator std::vector<std::string>() const
{
    std::vector<std::string> out;
    out.reserve(size());
    for (size_t c = 0; c < size(); ++c)
        out.emplace_back((*this)[c]);
    return out;
}

bool TConstRowRef::operator==(const TConstRowRef& other) const
{
    if (size() != other.size())
        return false;
    for (size_t c = 0; c < size(); ++c)
        if (std::string_view((*this)[c]) != std::string_view(other[c]))
            return false;
    return true;
}

bool TConstRowRef::operator==(const std::vector<std::string>& texts) const
{
    if (size() != texts.size())
        return false;
    for (size_t c = 0; c < size(); ++c)
        if (std::string_view((*this)[c]) != texts[c])
            return false;
    return true;
}

TCellRef TRowRef::operator[](size_t col) const { return TCellRef(Table(), static_cast<int>(col), FRow); }

const TRowRef& TRowRef::operator=(const std::vector<std::string>& texts) const
{
    std::vector<std::string_view> views(texts.begin(), texts.end());
    Table().SetRow(FRow, views.data(), views.size());
    return *this;
}

const TRowRef& TRowRef::operator=(std::initializer_list<std::string_view> texts) const
{
    Table().SetRow(FRow, texts.begin(), texts.size());
    return *this;
}

const TRowRef& TRowRef::operator=(const TConstRowRef& other) const
{
    // Equal non-null records mean the same row of the same table. Two blank rows of equal width
    // have nothing to copy either.
    if (other.Record() == Record() && (Record() != nullptr || other.size() == size()))
        return *this;
    std::vector<std::string_view> views;
    views.reserve(other.size());
    for (size_t c = 0; c < other.size(); ++c)
        views.push_back(other[c]);
    Table().SetRow(FRow, views.data(), views.size());
    return *this;
}

void TRowRef::swap(const TRowRef& other) const
{
    // Within one table the record pointers change places; between two tables the texts are copied,
    // because a record lives in its own table's blocks.
    if (FTable == other.FTable) {
        Table().SwapRows(FRow, other.FRow);
        return;
    }
    const std::vector<std::string> mine = *this;
    *this = other;
    other = mine;
}

void TRowRef::swap(std::vector<std::string>& texts) const
{
    std::vector<std::string> old = *this;
    old.resize(size());
    *this = texts;
    texts.swap(old);
}

std::vector<std::string> TRowRef::Take() const
{
    std::vector<std::string> out = *this;
    Table().BlankRow(FRow);
    return out;
}

// --- table functions ---

bool TableIsEmpty(const TTextTable& table, int n)
{
    // An n beyond the table's width is cut to it; an n of 0 or less gives true.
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
    // RemoveRows keeps rows past the end of drop, so the marks can end with the row to delete.
    std::vector<char> drop(static_cast<size_t>(row) + 1, 0);
    drop[static_cast<size_t>(row)] = 1;
    table.RemoveRows(drop);
}

} // namespace zarlo
