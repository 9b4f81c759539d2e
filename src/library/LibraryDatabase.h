// The library database (.zdb): the library (library/Library.h) in a SQLite
// file that keeps
// every text whole, and the entry points that load either kind of library
// file (recognised by its content) and save in the kind the user chose.
//
// The database holds one table, library, with one row per library entry.
// Version 2, the one written:
//
//   position INTEGER PRIMARY KEY   the entry's place in the library, from 0
//   title, author, info, mark, path, folder1, folder2, folder3   TEXT NOT NULL
//   album, album_artist TEXT, track, disc, year INTEGER, genre TEXT,
//   length_ms INTEGER, codec TEXT, bitrate, sample_rate, channels, bits,
//   file_size, file_mtime, added, play_count, last_played, rating INTEGER,
//   gain_track, gain_album REAL, song_id INTEGER          all NOT NULL
//
// The fields beyond the texts are those of the song (library/Song.h), empty
// or 0 where nothing is known; song_id is the song's identity in the run
// that wrote the file (a load gives every song a new one). Version 1 has the
// first nine columns alone; it is read (its songs know nothing more) and
// written back as version 2.
//
// Version 3 adds, after song_id, audio_hash, audio_bytes, tag_digest,
// start_ms, end_ms and skip_count INTEGER NOT NULL (Song.h; a 64-bit hash as the signed
// number of its bits; a track's start and end in its file in milliseconds,
// 0 and 0 for a song that is its whole file).
// Versions 1 and 2 are read (their songs know none of these) and written
// back as version 3.
//
// The library's music folders (library/MusicFolders.h) are a table of their
// own, music_folder(path TEXT NOT NULL), one row per folder in their order;
// a file without it (every file of an older version) has none, and a library
// without music folders is written without it.
//
// Texts are stored byte for byte as the table holds them (UTF-8). PRAGMA
// user_version carries the layout's version (LibraryDatabaseVersion); PRAGMA
// application_id marks the file as ours.
//
// A file is read as untrusted input: its library table must have exactly the
// columns of its version (names, types, constraints; no view, no virtual
// table, no generated column, no default value) or the file is "not a Zarlo
// database"; a text longer than 64 KiB is damage. SQLite reads a copy of the
// bytes in memory, read-only, with its defensive settings (no trigger runs,
// no view is read, functions of the schema are not trusted). A file that
// another program left in WAL mode is read with the committed transactions
// of its "-wal" file; the program never writes a "-wal" or "-shm" file.
//
// A save builds the whole database in memory and writes it through the same
// temporary-file-and-rename path as every other file the program writes: a
// save that is killed or fails at any moment leaves the old file whole, and
// the new one appears whole or not at all. No journal is ever left beside
// the file.
//
// Functions here run on the user-interface thread; none of them locks.
#pragma once

#include "library/Library.h"

#include "common/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// The version of the database layout this program writes and reads. A file
// of a higher version is refused.
constexpr int LibraryDatabaseVersion = 3;
// PRAGMA application_id of our files ("ZRLO").
constexpr int LibraryDatabaseApplicationId = 0x5A524C4F;

// The library's music folders, in their order (library/MusicFolders.h).
using TMusicFolderList = std::vector<std::string>;

// The first 16 bytes of every SQLite file.
inline constexpr std::string_view SqliteFileHeader{"SQLite format 3\0", 16};

// True when bytes start like a SQLite file.
bool LooksLikeDatabase(std::string_view bytes) noexcept;

// Replaces the library with the rows of the named database. Returns false,
// library untouched, when no regular file of that name exists (as LoadLibrary).
// A file that cannot be read throws TFileError with the system's text; a
// file that is not a library database of ours, one of a newer version, or a
// damaged or cut-off one throws TFileError with a text that names the file
// and says which; content too large for memory throws "Not enough memory to
// load " + the file name. In every failure the library stays as it was: the
// rows are read into a table of their own that replaces the library only when
// all of them have been read. A database with no rows gives the empty
// library. Each row becomes a song of a new identity. A file in WAL
// mode is read with its "-wal" file beside it (when there is one); a log
// that does not fit the file makes it damaged.
// Given musicFolders, they become the file's music folders (none without
// the table), only when the load succeeds.
bool LoadLibraryDatabase(TLibrary& library, const std::string& fileName, TMusicFolderList* musicFolders = nullptr);

// The same for the bytes of a database file held in memory; fileName only
// names the file in the messages. Bytes in WAL mode are read as they are,
// without a log.
void ReadLibraryDatabase(TLibrary& library, std::string_view bytes, const std::string& fileName,
                         TMusicFolderList* musicFolders = nullptr);

// The bytes of the database file for the library: every entry, its eight texts
// whole. Throws TFileError("Not enough memory to save " + fileName, ENOMEM)
// when they do not fit in memory, and TFileError("Cannot build the database
// for <file>: entry N holds a text longer than 64 KiB, ...") for a text that
// a load would refuse (N counts from 1).
// The music folders given go into their table.
std::string EncodeLibraryDatabase(const TLibrary& library, const std::string& fileName = "the library",
                                  const TMusicFolderList& musicFolders = {});

// Writes every entry of the library to the named database file, replacing any
// file of that name as a whole (temporary file beside it, renamed over it;
// a write-protected file is not replaced). A failure throws TFileError with
// the system's text (or EncodeLibraryDatabase's) and leaves the old file whole. Changes nothing in memory.
// The "-wal" and "-shm" files of the replaced file, when another program
// left them, are removed after the save: they do not belong to the new file.
void SaveLibraryDatabase(const TLibrary& library, const std::string& fileName,
                         const TMusicFolderList& musicFolders = {});

// ---- Entry points for the window's Load library and Save library ----------

// The two kinds of library file.
enum class TLibraryFormat {
    Records,  // .zlb: fixed 534-byte records, texts cut to their fields
    Database, // .zdb: the database above, texts whole
};

// The default extension and the save dialog's filter text of each kind.
const char* LibraryFormatExtension(TLibraryFormat format) noexcept; // "zlb", "zdb"
const char* LibraryFormatFilter(TLibraryFormat format) noexcept;    // "Zarlo library (*.zlb)", ...
// The kind a file name's ending asks for: Database for ".zdb" (any letter
// case), Records otherwise. Used only to preselect a kind for a save; loads
// go by content.
TLibraryFormat LibraryFormatOfName(const std::string& fileName);

// Load library: the kind is recognised by content. A file that starts with
// the SQLite header is loaded by LoadLibraryDatabase; any other file by
// LoadLibrary (.zlb records, all of its rules and messages), except that a
// file whose name ends in ".zdb" and holds no SQLite header is refused as
// "not a Zarlo database" with the library unchanged (.zlb records would read
// any bytes). Returns false, library untouched, when no regular file of that
// name exists; failures throw TFileError. After a load, *format (when
// given) holds the kind the file was: Save library on the loaded library
// writes that kind back.
// musicFolders (when given) gets the file's music folders: a .zlb has none.
bool LoadLibraryFile(TLibrary& library, const std::string& fileName, TLibraryFormat* format = nullptr,
                     TMusicFolderList* musicFolders = nullptr);

// What a save did.
struct TLibrarySaveResult {
    // Entries (rows) of which at least one text did not fit in its field of
    // a .zlb record and was cut; always 0 for a database.
    int ShortenedEntries = 0;
    // Entries whose facts beyond the eight texts (album, numbers, stream,
    // listening) a .zlb record has no place for; always 0 for a database.
    int EntriesWithFacts = 0;
};

// Save library: writes the library in the chosen kind (SaveLibrary for
// Records, SaveLibraryDatabase for Database). Failures throw TFileError and
// leave the old file whole. When ShortenedEntries is above 0 the window
// tells the user (ShortenedEntriesMessage).
// A database keeps the music folders given; a .zlb cannot hold them.
TLibrarySaveResult SaveLibraryFile(const TLibrary& library, const std::string& fileName, TLibraryFormat format,
                                   const TMusicFolderList& musicFolders = {});

// The number of rows that a .zlb record cannot hold whole: a row counts once
// when any of its columns 0..7 is longer (in bytes) than its field's
// capacity, a path over 255 bytes included.
int CountShortenedEntries(const TLibrary& library);

// The message after a .zlb save that cut texts, e.g. "3 entries were
// shortened to fit the .zlb format. A Zarlo database (*.zdb) keeps every
// text whole." ("1 entry was ..." for one).
std::string ShortenedEntriesMessage(int shortenedEntries);

// The number of rows that know anything beyond their eight texts.
int CountEntriesWithFacts(const TLibrary& library);

// The message after a .zlb save of entries with facts, e.g. "3 entries
// know their album, track, year or stream facts, which the .zlb format does
// not keep. A Zarlo database (*.zdb) keeps them." ("1 entry knows ..." for
// one).
std::string FactsNotKeptMessage(int entriesWithFacts);

// The messages a save result calls for, in one text (empty when none).
std::string SaveResultMessage(const TLibrarySaveResult& result);

} // namespace zarlo
