// SQLite's write-ahead log (the "-wal" file beside a database in WAL mode),
// read without SQLite: the transactions it holds that were committed are laid
// over the bytes of the database file in memory, so that a database another
// program left in WAL mode is read whole without SQLite ever opening the
// file (which would create a "-shm" file beside it).
//
// The log's layout is SQLite's documented file format: a 32-byte header
// (magic number, format version, page size, checkpoint number, two salts, a
// checksum of the header) and frames of a 24-byte header (page number, the
// database's size in pages for the last frame of a commit, the salts, a
// running checksum) followed by one page. A frame counts when its salts are
// the header's and its checksum continues the chain; the log ends at the
// first frame that does not. Frames after the last commit are a transaction
// that never finished and are left out, as SQLite leaves them out.
#pragma once

#include <string>
#include <string_view>

namespace zarlo {

// Byte 19 of the database header (the read format version): 2 in WAL mode.
bool InWalMode(std::string_view database) noexcept;

// Sets the header of a database in WAL mode to the rollback-journal mode
// (bytes 18 and 19 to 1), so that SQLite reads the bytes as they are
// instead of looking for a log. Does nothing to other bytes.
void ClearWalMode(std::string& database) noexcept;

// What ApplyWriteAheadLog found.
enum class TWalResult {
    Applied, // the committed frames (possibly none) are in the database
    Damaged, // the log does not fit the database (see below); nothing changed
};

// Lays the committed frames of log over database (the whole file's bytes):
// each page takes its last committed content and the database takes the
// size of the last commit. A log with no valid header, or with no commit,
// changes nothing (SQLite ignores it the same way). A log whose page size
// is not the database's, or whose last commit makes the database larger
// than the pages it has and the log brings, is Damaged and changes nothing.
TWalResult ApplyWriteAheadLog(std::string& database, std::string_view log);

} // namespace zarlo
