// Atomic writes: a temporary file beside the target, renamed over it, so a
// failed write leaves the old file whole. Failures throw TFileError.
#pragma once

#include "common/FileError.h"

#include <string>
#include <string_view>

namespace zarlo {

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
// Removes the temporary file a save of fileName left when it was killed
// midway: only the file of that exact name, only a regular file, and not
// while a save in progress holds it. Returns true when such a file was
// removed; anything else (no file, a busy one, one that is no save's, a
// folder that cannot be written) leaves everything as it was and returns
// false. Never throws.
bool RemoveLeftoverTemp(const std::string& fileName) noexcept;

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

} // namespace zarlo
