// Importing many song files at once, as a folder import does: the tags are
// read and the files analysed on a small pool of threads, while the caller's
// thread commits the entries in path order. Files already in the library
// are left out, a file that cannot be read is skipped and noted, and the
// caller may stop the import after any file. Plain C++.
#pragma once

#include "media/FolderScan.h"
#include "media/Import.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zarlo {

// Threads that read files for a folder import: enough to keep a cold disk
// busy with several reads at once, few enough to leave the desktop alone.
inline constexpr unsigned FolderImportThreads = 4;

struct TFolderImportResult {
    size_t Added = 0;
    // True when the caller stopped the import before its last file.
    bool Cancelled = false;
    // The files added without a play time (see NoStreamMessage).
    TImportResult NoStream;
    // The files and folders skipped because they could not be read: their
    // count and the first few with the system's reason.
    size_t Skipped = 0;
    std::vector<TSkippedPath> FirstSkipped; // at most TImportResult::NamesKept
    void NoteSkipped(const TSkippedPath& skipped);
    // The files not added because the decoder module cannot play them (see
    // TFileSong::Refused): their count and the first few with the reason.
    size_t Refused = 0;
    std::vector<TSkippedPath> FirstRefused; // at most TImportResult::NamesKept
    void NoteRefused(const TSkippedPath& refused);
    // Adds a later import's counts and names after these.
    void Append(const TFolderImportResult& later);
    // The CUE sheets (files, or files whose CUESHEET tag it is) that were
    // not UTF-8 and were read in the 8-bit character set: their count and
    // the first few.
    size_t EightBitSheets = 0;
    std::vector<std::string> FirstEightBitSheets; // at most TImportResult::NamesKept
};

// The one message for the CUE sheets read in the 8-bit character set
// charset; "" when there were none.
std::string EightBitSheetsMessage(const TFolderImportResult& result, const std::string& charset);

// The one message for the skipped files and folders; "" when none were.
std::string SkippedMessage(const TFolderImportResult& result);
// The one message for the files of a kind the program cannot play, each
// with its reason; "" when there were none.
std::string RefusedMessage(const TFolderImportResult& result);

// The paths that are not yet a library entry's path (bytes compared as
// they are) and not named twice, in their order.
std::vector<std::string> PathsNotInLibrary(const TLibrary& library, const std::vector<std::string>& paths);

// Called on the caller's thread after each committed file, with the count
// done and the count of all, and every ImportStepWait while the next file
// is still being read; returning false stops the import there.
using TImportStep = std::function<bool(size_t done, size_t total)>;
inline constexpr std::chrono::milliseconds ImportStepWait{20};

// What an import does with a file that cannot be read: skip it and note it
// in the result (a folder import), or stop there, throwing TFileError with
// ImportFailureText and the system's error number (as ImportFiles does).
enum class TUnreadableFiles { Skip, Stop };

// Imports the paths in their order by the rules of ImportFiles (the page's
// mode becomes add, each file filled in by FillEntryFromFile and appended
// as a new entry, the view left to the caller), reading ahead on `threads`
// threads (at least one). A file that cannot be read is skipped and noted
// in the result, or stops the import (see TUnreadableFiles; the entries
// before it stay). The entries are committed on the calling thread, so the
// table and the change are never touched by another thread; the result
// does not depend on the count of threads. When step returns false, the
// entries committed until then stay (and are noted in the change) and the
// rest are not read further. Throws what is no file error (no memory) on
// the calling thread, after the threads have stopped.
TFolderImportResult ImportFilesOnPool(TEntryPage& page, TLibrary& library, const std::vector<std::string>& paths,
                                      const TFolderPath& folderPath, const TTagOptions& tags, unsigned threads,
                                      const TImportStep& step = {}, TTableChange* change = nullptr,
                                      TUnreadableFiles unreadable = TUnreadableFiles::Skip);
// The same for songs kept outside the library (the play queue's): the
// eight texts (LibraryFieldCount) CommitNewEntry gives each file's entry,
// handed to take on the calling thread in order; no undo step.
TFolderImportResult ImportFilesOnPool(TEntryPage& page, const std::function<void(const std::string_view*)>& take,
                                      const std::vector<std::string>& paths,
                                      const TFolderPath& folderPath, const TTagOptions& tags, unsigned threads,
                                      const TImportStep& step, TUnreadableFiles unreadable);

} // namespace zarlo
