// Library table rows and the library file: 534-byte records of eight short
// strings (see LibraryFile.h for the layout).
#include "library/LibraryFile.h"
#include "common/Text.h"
#include "common/TextTable.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zarlo {

namespace {

// Offset of each field's length byte within a record.
constexpr size_t FieldOffset[LibraryFieldCount] = {0, 51, 102, 123, 125, 381, 432, 483};

static_assert(FieldOffset[LibraryFieldCount - 1] + 1 + LibraryFieldCapacity[LibraryFieldCount - 1] ==
              LibraryRecordSize);

} // namespace

bool LibraryIsEmpty(const TTextTable& mainGrid) { return TableIsEmpty(mainGrid, LibraryFieldCount); }

namespace {

// Sets columns 0..7 of a row from one complete record.
void ReadRecord(const char* rec, std::vector<std::string>& row)
{
    for (int f = 0; f < LibraryFieldCount; ++f) {
        const char* field = rec + FieldOffset[f];
        size_t len = static_cast<unsigned char>(field[0]);
        // A length above the capacity only comes from a damaged or foreign
        // file: cut it, never read past the field.
        if (len > LibraryFieldCapacity[f])
            len = LibraryFieldCapacity[f];
        // A text ends at its first NUL byte: a damaged length byte that
        // reaches into the field's unused (zeroed) bytes would otherwise give
        // texts holding NULs.
        if (const void* nul = std::memchr(field + 1, 0, len))
            len = static_cast<size_t>(static_cast<const char*>(nul) - (field + 1));
        row[static_cast<size_t>(f)].assign(field + 1, len);
    }
}

} // namespace

void ReadLibraryRecords(TTextTable& mainGrid, std::string_view bytes)
{
    const size_t complete = bytes.size() / LibraryRecordSize;
    const bool shortLast = bytes.size() % LibraryRecordSize != 0;

    // The rows are built in a table of their own and moved in at the end;
    // the table has as many rows as records (plus the blank row after a short
    // last record), so no surplus row is added and removed.
    TTextTable table(LibraryColCount, static_cast<int>(complete + (shortLast ? 1 : 0)));
    for (size_t r = 0; r < complete; ++r)
        ReadRecord(bytes.data() + r * LibraryRecordSize, table.Row(static_cast<int>(r)));
    mainGrid = std::move(table);
    if (shortLast)
        throw TFileError(ReadBeyondEndText, 0);
}

bool LoadLibrary(TTextTable& mainGrid, const std::string& fileName)
{
    TFileReader file; // reading only: read-only files load
    if (!file.OpenExisting(fileName))
        return false;

    // The file is read in blocks of whole records that stay in the cache
    // while they are parsed. The rows go into a table of their own that
    // replaces mainGrid only once the whole file has been read, so a failure
    // to read, or a file too large for memory, leaves mainGrid as it was.
    try {
        const size_t expected = static_cast<size_t>(std::max<int64_t>(file.Size(), 0));
        // Rows for the records the file's size promises (at most a million
        // up front, whatever a damaged size claims); more are added as they
        // come.
        TTextTable table(LibraryColCount, static_cast<int>(std::min<size_t>(expected / LibraryRecordSize, 1 << 20)));
        constexpr size_t BlockRecords = 2048; // about 1 MiB
        constexpr size_t BlockSize = BlockRecords * LibraryRecordSize;
        std::unique_ptr<char[]> block(new char[BlockSize]);
        size_t rows = 0;
        int64_t offset = 0;
        bool shortLast = false;
        for (;;) {
            size_t got = file.ReadAt(offset, block.get(), BlockSize);
            offset += static_cast<int64_t>(got);
            size_t records = got / LibraryRecordSize;
            for (size_t i = 0; i < records; ++i, ++rows) {
                if (rows >= static_cast<size_t>(table.RowCount()))
                    table.AddRow();
                ReadRecord(block.get() + i * LibraryRecordSize, table.Row(static_cast<int>(rows)));
            }
            if (got < BlockSize) {
                shortLast = got % LibraryRecordSize != 0;
                break;
            }
        }
        // A short last record leaves one blank row after the complete ones; a
        // file without records leaves the empty library.
        table.SetRowCount(static_cast<int>(rows + (shortLast ? 1 : 0)));
        if (shortLast)
            table.BlankRow(table.RowCount() - 1);
        mainGrid = std::move(table);
        if (shortLast)
            throw TFileError(ReadBeyondEndText, 0);
    } catch (const std::bad_alloc&) {
        RaiseNoMemory(fileName);
    } catch (const std::length_error&) {
        RaiseNoMemory(fileName);
    }
    return true;
}

namespace {

// Writes rows [first, first + count) as records into out (count records of
// room, zero-filled by the caller, so the bytes after each text are zero).
void EncodeRows(const TTextTable& mainGrid, size_t first, size_t count, char* out)
{
    const int cols = std::min(LibraryFieldCount, mainGrid.ColCount());
    for (size_t r = first; r < first + count; ++r, out += LibraryRecordSize) {
        const auto& row = mainGrid.Row(static_cast<int>(r));
        for (int f = 0; f < cols; ++f) {
            const std::string& text = row[static_cast<size_t>(f)];
            size_t cap = LibraryFieldCapacity[f];
            size_t len = text.size();
            if (len > cap)
                len = CutUtf8(text, cap).size(); // never cut inside a character
            char* field = out + FieldOffset[f];
            field[0] = static_cast<char>(len);
            std::memcpy(field + 1, text.data(), len);
        }
    }
}

} // namespace

std::string EncodeLibrary(const TTextTable& mainGrid)
{
    const size_t rows = static_cast<size_t>(mainGrid.RowCount());
    std::string bytes(rows * LibraryRecordSize, '\0');
    EncodeRows(mainGrid, 0, rows, bytes.data());
    return bytes;
}

void SaveLibrary(const TTextTable& mainGrid, const std::string& fileName)
{
    // Records are built in blocks that stay in the cache and written to a
    // temporary file beside the target, which replaces it only once every
    // record is on disk.
    TAtomicFile file(fileName);
    constexpr size_t BlockRecords = 2048; // about 1 MiB
    const size_t rows = static_cast<size_t>(mainGrid.RowCount());
    std::unique_ptr<char[]> block(new char[BlockRecords * LibraryRecordSize]);
    for (size_t first = 0; first < rows; first += BlockRecords) {
        const size_t count = std::min(BlockRecords, rows - first);
        std::memset(block.get(), 0, count * LibraryRecordSize);
        EncodeRows(mainGrid, first, count, block.get());
        file.Write(std::string_view(block.get(), count * LibraryRecordSize));
    }
    file.Commit();
}

int AppendEntry(TTextTable& mainGrid)
{
    if (LibraryIsEmpty(mainGrid))
        return 0;
    return mainGrid.AddRow();
}

} // namespace zarlo
