// File helpers shared by every layer: one exception type for input/output
// failures, whole-file reads, and atomic writes (temporary file beside the
// target, renamed over it, so a failed write leaves the old file whole).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarlo {

// An input/output failure. what() is the system's text for the failure
// (strerror of the errno that caused it, or a fixed text such as
// "Read beyond end of file"); ErrorCode() is that errno, 0 when none.
class TFileError : public std::runtime_error {
public:
    TFileError(const std::string& text, int errorCode) : std::runtime_error(text), FErrorCode(errorCode) {}
    int ErrorCode() const noexcept { return FErrorCode; }

    // Throws a TFileError with strerror(errorCode) as its text.
    [[noreturn]] static void Raise(int errorCode);

private:
    int FErrorCode;
};

// True when a regular file (not a folder) of that name exists.
bool FileExists(const std::string& fileName) noexcept;

// Reads the whole file in one go. Throws TFileError on failure.
std::string ReadWholeFile(const std::string& fileName);

// Writes bytes to fileName atomically: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed
// over fileName, then the folder is flushed too. On any failure the temporary
// file is removed, fileName is untouched, and TFileError carries the system's
// text. An existing file that the user may not write is not replaced
// (EACCES, also for root); a replaced file keeps its mode, and its owner and
// group as far as the user may set them.
void WriteFileAtomic(const std::string& fileName, std::string_view bytes);

// The same, for content written in pieces: the pieces go to a temporary file
// beside fileName (created by the constructor), Commit flushes it to disk and
// renames it over fileName. Destroying an object that was not committed
// removes the temporary file and leaves fileName untouched. Every failure
// throws TFileError with the system's text.
// Each target has one temporary file, hidden beside it and locked while a
// save runs: one left by a killed save is replaced by the next save, and a
// save while another one of the same file runs fails with EBUSY.
class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& fileName);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    std::string FFileName, FTempName;
    int FFd = -1;
    void Discard() noexcept;
};

// The folder part of a file name, with its trailing separator ("" when the
// name has no folder part).
std::string ExtractFilePath(const std::string& fileName);

// The text after the last separator.
std::string ExtractFileName(const std::string& fileName);

} // namespace zarlo
