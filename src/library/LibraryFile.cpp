// The library file: 534-byte records of eight short
// strings (see LibraryFile.h for the layout).
#include "library/LibraryFile.h"
#include "common/Text.h"
#include "common/TextTable.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace zarlo {

namespace {

// Offset of each field's length byte within a record.
constexpr size_t FieldOffset[LibraryFieldCount] = {0, 51, 102, 123, 125, 381, 432, 483};

static_assert(FieldOffset[LibraryFieldCount - 1] + 1 + LibraryFieldCapacity[LibraryFieldCount - 1] ==
              LibraryRecordSize);

} // namespace

namespace {

// Sets columns 0..7 of a row from one complete record. Returns false, the
// row left as it was, when a length byte is above its field's capacity: that
// only comes from a damaged or foreign file, and nothing outside the field
// is read.
bool ReadRecord(const char* rec, TTextTable& table, int row)
{
    std::string_view texts[LibraryFieldCount];
    for (int f = 0; f < LibraryFieldCount; ++f) {
        const char* field = rec + FieldOffset[f];
        size_t len = static_cast<unsigned char>(field[0]);
        if (len > LibraryFieldCapacity[f])
            return false;
        // A text ends at its first NUL byte: a length byte that reaches into
        // the field's unused (zeroed) bytes would otherwise give texts
        // holding NULs.
        if (const void* nul = std::memchr(field + 1, 0, len))
            len = static_cast<size_t>(static_cast<const char*>(nul) - (field + 1));
        texts[f] = std::string_view(field + 1, len);
    }
    table.SetRow(row, texts, LibraryFieldCount);
    return true;
}

[[noreturn]] void RaiseBadLength(size_t rowIndex)
{
    throw TFileError(
        FillIn(Tr("Library", "record %1: %2"), {std::to_string(rowIndex + 1), Tr("Library", LengthBeyondFieldText)}),
        0);
}

// The same failure with the file's name in front of its text.
[[noreturn]] void RaiseForFile(const std::string& fileName, const TFileError& e)
{
    throw TFileError(fileName + ": " + e.what(), e.ErrorCode());
}

} // namespace

void ReadLibraryRecords(TLibrary& library, std::string_view bytes)
{
    if (bytes.size() % LibraryRecordSize != 0)
        throw TFileError(Tr("Library", NotWholeRecordsText), 0);
    const size_t records = bytes.size() / LibraryRecordSize;
    // The rows are built in a table of their own that replaces the library only
    // once every record has been read and checked.
    TTextTable table(LibraryFieldCount, static_cast<int>(records));
    for (size_t r = 0; r < records; ++r)
        if (!ReadRecord(bytes.data() + r * LibraryRecordSize, table, static_cast<int>(r)))
            RaiseBadLength(r);
    library = TLibrary(std::move(table));
}

TLibrary ReadLibraryFile(const std::string& fileName)
{
    TFileReader file; // reading only: read-only files load
    try {
        const int opened = file.Open(fileName);
        if (opened == -1) {
            // No regular file of that name: say why in the system's words.
            struct stat st;
            if (::stat(fileName.c_str(), &st) != 0)
                TFileError::Raise(errno); // gone since it was chosen
            if (S_ISDIR(st.st_mode))
                TFileError::Raise(EISDIR);
            throw TFileError(Tr("Library", NotRegularFileText), 0); // a FIFO or a device
        }
        if (opened != 0)
            TFileError::Raise(opened);

        const int64_t size = file.Size();
        if (size < 0 || static_cast<uint64_t>(size) % LibraryRecordSize != 0)
            throw TFileError(Tr("Library", NotWholeRecordsText), 0);
        // The file is read in blocks of whole records that stay in the cache
        // while they are parsed. Rows for the records the size promises are
        // made up front (at most a million, whatever a damaged size claims);
        // more are added as they come.
        const size_t expected = static_cast<size_t>(size) / LibraryRecordSize;
        TTextTable table(LibraryFieldCount, static_cast<int>(std::min<size_t>(expected, 1 << 20)));
        constexpr size_t BlockRecords = 2048; // about 1 MiB
        constexpr size_t BlockSize = BlockRecords * LibraryRecordSize;
        std::unique_ptr<char[]> block(new char[BlockSize]);
        size_t rows = 0;
        int64_t offset = 0;
        for (;;) {
            const size_t got = file.ReadAt(offset, block.get(), BlockSize);
            offset += static_cast<int64_t>(got);
            const size_t records = got / LibraryRecordSize;
            for (size_t i = 0; i < records; ++i, ++rows) {
                if (rows >= static_cast<size_t>(table.RowCount()))
                    table.AddRow();
                if (!ReadRecord(block.get() + i * LibraryRecordSize, table, static_cast<int>(rows)))
                    RaiseBadLength(rows);
            }
            if (got < BlockSize) {
                // The file changed size while it was read.
                if (got % LibraryRecordSize != 0)
                    throw TFileError(Tr("Library", NotWholeRecordsText), 0);
                break;
            }
        }
        // A file without records is the empty library (one blank row).
        table.SetRowCount(static_cast<int>(rows));
        return TLibrary(std::move(table));
    } catch (const std::bad_alloc&) {
        RaiseNoMemory(fileName);
    } catch (const std::length_error&) {
        RaiseNoMemory(fileName);
    } catch (const TFileError& e) {
        RaiseForFile(fileName, e);
    }
}

bool LoadLibrary(TLibrary& library, const std::string& fileName)
{
    if (!FileExists(fileName))
        return false;
    library = ReadLibraryFile(fileName);
    return true;
}

namespace {

// Writes rows [first, first + count) as records into out (count records of
// room, zero-filled by the caller, so the bytes after each text are zero).
void EncodeRows(const TLibrary& library, size_t first, size_t count, char* out)
{
    const int cols = LibraryFieldCount;
    TCellText row[LibraryFieldCount];
    for (size_t r = first; r < first + count; ++r, out += LibraryRecordSize) {
        library.ReadTexts(static_cast<int>(r), row);
        for (int f = 0; f < cols; ++f) {
            const std::string_view text = row[static_cast<size_t>(f)];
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

std::string EncodeLibrary(const TLibrary& library)
{
    const size_t rows = static_cast<size_t>(library.Count());
    std::string bytes(rows * LibraryRecordSize, '\0');
    EncodeRows(library, 0, rows, bytes.data());
    return bytes;
}

void SaveLibrary(const TLibrary& library, const std::string& fileName)
{
    // Records are built in blocks that stay in the cache and written to a
    // temporary file beside the target, which replaces it only once every
    // record is on disk.
    TAtomicFile file(fileName);
    constexpr size_t BlockRecords = 2048; // about 1 MiB
    const size_t rows = static_cast<size_t>(library.Count());
    std::unique_ptr<char[]> block(new char[BlockRecords * LibraryRecordSize]);
    for (size_t first = 0; first < rows; first += BlockRecords) {
        const size_t count = std::min(BlockRecords, rows - first);
        std::memset(block.get(), 0, count * LibraryRecordSize);
        EncodeRows(library, first, count, block.get());
        file.Write(std::string_view(block.get(), count * LibraryRecordSize));
    }
    file.Commit();
}

int AppendEntry(TLibrary& library)
{
    if (library.IsEmpty())
        return 0;
    return library.AddBlank();
}

} // namespace zarlo
