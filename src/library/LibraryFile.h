// The library table and the library file (.zlb). Plain C++ over byte
// strings holding UTF-8; no toolkit.
//
// The library table (MainGrid) holds one row per song entry, in the order the
// entries were added or loaded. A library file is a plain sequence of
// 534-byte records, one per row, row 0 first: no header, no count, no
// trailer. Each record is eight short strings back to back, each a length
// byte followed by the field's capacity in bytes:
//
//   offset  size  field    capacity
//        0    51  title          50
//       51    51  author         50
//      102    21  info           20
//      123     2  mark            1
//      125   256  path          255
//      381    51  folder1        50
//      432    51  folder2        50
//      483    51  folder3        50
//
// Functions here run on the user-interface thread; none of them locks.
#pragma once

#include "common/TextTable.h"
#include "common/Translate.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zarlo {

// Library table columns. The table has nine columns; column 8 is never filled
// and never stored, whole-row copies just carry it along.
enum TLibraryColumn { lcTitle = 0, lcAuthor, lcInfo, lcMark, lcPath, lcFolder1, lcFolder2, lcFolder3 };
constexpr int LibraryColCount = 9;
// Columns 0..7, the ones a record stores.
constexpr int LibraryFieldCount = 8;

// Size of one record of a library file, and the capacity in bytes of each of
// the eight fields (indexed by TLibraryColumn).
constexpr size_t LibraryRecordSize = 534;
constexpr size_t LibraryFieldCapacity[LibraryFieldCount] = {50, 50, 20, 1, 255, 50, 50, 50};

// The selection mark of an entry (library column 3, view column 3): an entry
// is selected only when its mark is exactly "y"; new entries get "n".
inline constexpr const char* MarkSelected = "y";
inline constexpr const char* MarkNotSelected = "n";
inline bool IsMarked(std::string_view mark) noexcept { return mark == MarkSelected; }

// The library is empty exactly when columns 0..7 of row 0 are blank (blanks
// only); rows below row 0 are not looked at.
bool LibraryIsEmpty(const TTextTable& mainGrid);

// Why a library file is refused (the texts of the TFileError thrown, in the
// user's language: Tr of these). A damaged length names its record, counted
// from 1: "record 12: a length beyond its field".
inline constexpr const char* NotWholeRecordsText =
    ZARLO_TEXT("Library", "not a library file: its size is not a whole number of records");
inline constexpr const char* LengthBeyondFieldText = ZARLO_TEXT("Library", "a length beyond its field");
inline constexpr const char* NotRegularFileText = ZARLO_TEXT("Library", "not a library file: not a regular file");

// Reads and checks the whole named file and returns its table; nothing of
// the caller's changes, so a failed load leaves the library, its view, its
// file name and its changed state as they were. Every failure throws
// TFileError whose text is the file's name, ": " and what is wrong:
// NotWholeRecordsText when the size is not a multiple of 534 bytes (refused
// whole), "record N: " + LengthBeyondFieldText for a length byte above its
// field's capacity, NotRegularFileText for a FIFO or a device, or the
// system's text (a folder, a file that is gone, a read error; ErrorCode() is
// the errno). Records that do not fit in memory throw "Not enough memory to
// load " + the file name. A 0-byte file gives the empty library. The file is
// opened for reading only (a read-only file loads). A text ends at its first
// NUL byte.
TTextTable ReadLibraryFile(const std::string& fileName);

// mainGrid = ReadLibraryFile(fileName), except that it returns false, table
// untouched, when no regular file of that name exists. The caller resets the
// folder path and rebuilds the view.
bool LoadLibrary(TTextTable& mainGrid, const std::string& fileName);

// Replaces the table with the records held in bytes (the content of a library
// file), checked as ReadLibraryFile checks a file; a failure throws
// TFileError with the text alone (no file name) and leaves mainGrid as it
// was. mainGrid becomes a table of LibraryColCount columns.
void ReadLibraryRecords(TTextTable& mainGrid, std::string_view bytes);

// The bytes of the library file for the table: every row, columns 0..7 each
// cut to its field's capacity at a UTF-8 character boundary, the bytes after
// a field's text zero. Tables of any row count are written whole.
std::string EncodeLibrary(const TTextTable& mainGrid);

// Writes every row of the table to the named file. The bytes go to a
// temporary file beside it that is renamed over it, so a failed save throws
// TFileError with the system's text and leaves the old file whole. Changes
// nothing in memory.
void SaveLibrary(const TTextTable& mainGrid, const std::string& fileName);

// Where a new entry goes: row 0 of an empty library, else a row added at the
// end. Returns the row to write the entry into.
int AppendEntry(TTextTable& mainGrid);

} // namespace zarlo
