// Reading files: whole-file reads and a file opened for reading at offsets.
// Failures throw TFileError.
#pragma once

#include "common/FileError.h"

#include <cstdint>
#include <string>

namespace zarlo {

// True when a regular file (not a folder) of that name exists.
bool FileExists(const std::string& fileName) noexcept;

// Reads the whole file in one go. Throws TFileError on failure, also when
// its bytes do not fit in memory (see RaiseNoMemory).
std::string ReadWholeFile(const std::string& fileName);

// A file opened for reading only, closed when the object goes. The open
// never blocks: a FIFO or a device counts as no file instead of waiting for
// a writer. Reads take an offset and retry interrupted calls.
class TFileReader {
public:
    TFileReader() = default;
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    // Opens a regular file. Returns 0 when it is open; -1 when no regular
    // file of that name exists (missing, a folder, a FIFO, a device); else
    // the system's error number (the file exists but cannot be opened).
    int Open(const std::string& fileName);
    // The same with the failures thrown: false when no regular file of that
    // name exists, TFileError with the system's text when it cannot be opened.
    bool OpenExisting(const std::string& fileName);

    const std::string& FileName() const noexcept { return FFileName; }
    // Size in bytes when it was opened.
    int64_t Size() const noexcept { return FSize; }
    // Time of the last change of its contents when it was opened, in
    // seconds since 1970 (UTC).
    int64_t ModificationTime() const noexcept { return FMtime; }

    // Reads up to n bytes at offset; returns the count, short only at the
    // end of the file. Throws TFileError on a read failure.
    size_t ReadAt(int64_t offset, void* buf, size_t n) const;
    // Reads exactly n bytes at offset; a file that ends first throws
    // TFileError(ReadBeyondEndText).
    void ReadExactAt(int64_t offset, void* buf, size_t n) const;
    // Every byte from offset 0 to the end (also what was added since the
    // open). A content too large for memory throws RaiseNoMemory's error.
    std::string ReadAll() const;

private:
    int FFd = -1;
    int64_t FSize = 0;
    std::string FFileName;
    int64_t FMtime = 0;
    void Close() noexcept;
};

} // namespace zarlo
