// Library table rows and the library file: 534-byte records of eight short
// strings (see Library.h for the layout).
#include "Library.h"

#include "FileIO.h"

#include <cstring>
#include <utility>

namespace zarlo {

namespace {

// Offset of each field's length byte within a record.
constexpr size_t FieldOffset[LibraryFieldCount] = {0, 51, 102, 123, 125, 381, 432, 483};

static_assert(FieldOffset[LibraryFieldCount - 1] + 1 + LibraryFieldCapacity[LibraryFieldCount - 1] ==
              LibraryRecordSize);

} // namespace

bool LibraryIsEmpty(const TTextTable& mainGrid)
{
    return TableIsEmpty(mainGrid, LibraryFieldCount);
}

void ReadLibraryRecords(TTextTable& mainGrid, std::string_view bytes)
{
    const size_t complete = bytes.size() / LibraryRecordSize;
    const bool shortLast = bytes.size() % LibraryRecordSize != 0;

    // The rows are built in a table of their own and moved in at the end:
    // the old rows are freed once, and a table with as many rows as records
    // (plus the blank row after a short last record) needs no surplus row.
    TTextTable table(LibraryColCount, static_cast<int>(complete + (shortLast ? 1 : 0)));
    const char* rec = bytes.data();
    for (size_t r = 0; r < complete; ++r, rec += LibraryRecordSize) {
        auto& row = table.Row(static_cast<int>(r));
        for (int f = 0; f < LibraryFieldCount; ++f) {
            const char* field = rec + FieldOffset[f];
            size_t len = static_cast<unsigned char>(field[0]);
            // A length above the capacity only comes from a damaged or
            // foreign file: cut it, never read past the field.
            if (len > LibraryFieldCapacity[f])
                len = LibraryFieldCapacity[f];
            row[static_cast<size_t>(f)].assign(field + 1, len);
        }
    }
    mainGrid = std::move(table);
    if (shortLast)
        throw TFileError(ReadBeyondEndText, 0);
}

bool LoadLibrary(TTextTable& mainGrid, const std::string& fileName)
{
    if (!FileExists(fileName))
        return false;
    // One read of the whole file (read-only), so a failure to open or read
    // leaves the table as it was.
    std::string bytes = ReadWholeFile(fileName);
    ReadLibraryRecords(mainGrid, bytes);
    return true;
}

std::string EncodeLibrary(const TTextTable& mainGrid)
{
    const size_t rows = static_cast<size_t>(mainGrid.RowCount());
    // Zero-filled, so the bytes after each field's text are zero.
    std::string bytes(rows * LibraryRecordSize, '\0');
    char* rec = bytes.data();
    for (size_t r = 0; r < rows; ++r, rec += LibraryRecordSize) {
        const auto& row = mainGrid.Row(static_cast<int>(r));
        for (int f = 0; f < LibraryFieldCount && f < mainGrid.ColCount(); ++f) {
            const std::string& text = row[static_cast<size_t>(f)];
            size_t cap = LibraryFieldCapacity[f];
            size_t len = text.size();
            if (len > cap)
                len = CutUtf8(text, cap).size(); // never cut inside a character
            char* field = rec + FieldOffset[f];
            field[0] = static_cast<char>(len);
            std::memcpy(field + 1, text.data(), len);
        }
    }
    return bytes;
}

void SaveLibrary(const TTextTable& mainGrid, const std::string& fileName)
{
    WriteFileAtomic(fileName, EncodeLibrary(mainGrid));
}

int AppendEntry(TTextTable& mainGrid)
{
    if (LibraryIsEmpty(mainGrid))
        return 0;
    return mainGrid.AddRow();
}

} // namespace zarlo
