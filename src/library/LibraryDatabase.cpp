// The library database (.zdb) on the system's SQLite, and the entry points
// that pick the kind of library file (see LibraryDatabase.h).
#include "library/LibraryDatabase.h"

#include "common/FileReader.h"
#include "common/Translate.h"

#include "common/FileError.h"

#include "common/Paths.h"

#include "common/AtomicFile.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/WriteAheadLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <future>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zarlo {

namespace {

// One column of the library table as PRAGMA table_xinfo reports it.
struct TColumn {
    const char* Name;
    const char* Type;
    bool NotNull;
    bool PrimaryKey;
};

// The columns of each version of the table, in their order. A file is read
// only when its table has exactly the columns of its version: same names,
// types and constraints, no default values and no generated columns.
constexpr TColumn ColumnsVersion1[] = {
    {"position", "INTEGER", false, true}, {"title", "TEXT", true, false},   {"author", "TEXT", true, false},
    {"info", "TEXT", true, false},        {"mark", "TEXT", true, false},    {"path", "TEXT", true, false},
    {"folder1", "TEXT", true, false},     {"folder2", "TEXT", true, false}, {"folder3", "TEXT", true, false},
};

// Version 2: the eight texts as in version 1, then one column per field of
// a song beyond them (Song.h), empty or 0 where nothing is known, and the
// song's identity in the run that wrote the file.
constexpr TColumn ColumnsVersion2[] = {
    {"position", "INTEGER", false, true},  {"title", "TEXT", true, false},       {"author", "TEXT", true, false},
    {"info", "TEXT", true, false},         {"mark", "TEXT", true, false},        {"path", "TEXT", true, false},
    {"folder1", "TEXT", true, false},      {"folder2", "TEXT", true, false},     {"folder3", "TEXT", true, false},
    {"album", "TEXT", true, false},        {"album_artist", "TEXT", true, false}, {"track", "INTEGER", true, false},
    {"disc", "INTEGER", true, false},      {"year", "INTEGER", true, false},     {"genre", "TEXT", true, false},
    {"length_ms", "INTEGER", true, false}, {"codec", "TEXT", true, false},       {"bitrate", "INTEGER", true, false},
    {"sample_rate", "INTEGER", true, false}, {"channels", "INTEGER", true, false}, {"bits", "INTEGER", true, false},
    {"file_size", "INTEGER", true, false}, {"file_mtime", "INTEGER", true, false}, {"added", "INTEGER", true, false},
    {"play_count", "INTEGER", true, false}, {"last_played", "INTEGER", true, false},
    {"rating", "INTEGER", true, false},    {"gain_track", "REAL", true, false},  {"gain_album", "REAL", true, false},
    {"song_id", "INTEGER", true, false},
};

// Version 3: the columns of version 2, then who the song's audio is and
// what its file's tags said when it was last read (Song.h). A 64-bit hash
// is stored as the signed number of the same bits.
constexpr TColumn ColumnsVersion3[] = {
    {"position", "INTEGER", false, true},  {"title", "TEXT", true, false},       {"author", "TEXT", true, false},
    {"info", "TEXT", true, false},         {"mark", "TEXT", true, false},        {"path", "TEXT", true, false},
    {"folder1", "TEXT", true, false},      {"folder2", "TEXT", true, false},     {"folder3", "TEXT", true, false},
    {"album", "TEXT", true, false},        {"album_artist", "TEXT", true, false}, {"track", "INTEGER", true, false},
    {"disc", "INTEGER", true, false},      {"year", "INTEGER", true, false},     {"genre", "TEXT", true, false},
    {"length_ms", "INTEGER", true, false}, {"codec", "TEXT", true, false},       {"bitrate", "INTEGER", true, false},
    {"sample_rate", "INTEGER", true, false}, {"channels", "INTEGER", true, false}, {"bits", "INTEGER", true, false},
    {"file_size", "INTEGER", true, false}, {"file_mtime", "INTEGER", true, false}, {"added", "INTEGER", true, false},
    {"play_count", "INTEGER", true, false}, {"last_played", "INTEGER", true, false},
    {"rating", "INTEGER", true, false},    {"gain_track", "REAL", true, false},  {"gain_album", "REAL", true, false},
    {"song_id", "INTEGER", true, false},   {"audio_hash", "INTEGER", true, false},
    {"audio_bytes", "INTEGER", true, false}, {"tag_digest", "INTEGER", true, false},
    {"start_ms", "INTEGER", true, false},  {"end_ms", "INTEGER", true, false}, {"skip_count", "INTEGER", true, false},
};

struct TTableLayout {
    int Version;
    std::span<const TColumn> Columns;
};

constexpr TTableLayout TableLayouts[] = {
    {1, ColumnsVersion1},
    {2, ColumnsVersion2},
    {3, ColumnsVersion3},
};

const TTableLayout* LayoutOfVersion(int64_t version) noexcept
{
    for (const TTableLayout& layout : TableLayouts)
        if (layout.Version == version)
            return &layout;
    return nullptr;
}

// The statement that creates the table of a layout:
// "CREATE TABLE library(position INTEGER PRIMARY KEY,title TEXT NOT NULL,...)".
std::string CreateTableSql(const TTableLayout& layout)
{
    std::string sql = "CREATE TABLE library(";
    for (const TColumn& c : layout.Columns) {
        sql += &c == layout.Columns.data() ? "" : ",";
        sql +=
            std::string(c.Name) + " " + c.Type + (c.PrimaryKey ? " PRIMARY KEY" : "") + (c.NotNull ? " NOT NULL" : "");
    }
    return sql + ")";
}

// The longest text a cell of a file may hold; a longer one is damage (no
// title, name or path comes near it). Reading stops at the first such cell,
// so a file cannot make the program hold more than its own size again.
constexpr int MaxCellBytes = 64 * 1024;
constexpr const char* TooLongText = ZARLO_TEXT("Library", "a text is longer than 64 KiB");
// What SQLite may hold of one row while reading: every cell at its longest,
// and room for the row's header and position.
constexpr int MaxRowBytes = [] {
    size_t most = 0;
    for (const TTableLayout& layout : TableLayouts)
        most = std::max(most, layout.Columns.size());
    return MaxCellBytes * static_cast<int>(most) + 1024;
}();

// Rows go in by batches of InsertBatch rows per statement: one step of a
// statement stores many rows, which spends a quarter less time than a step
// a row. The rows left over go in one by one. Every row is written in the
// layout of LibraryDatabaseVersion.
constexpr int InsertBatch = 64;
constexpr int InsertColumns = static_cast<int>(std::size(ColumnsVersion3));
static_assert(LibraryDatabaseVersion == 3, "rows are written in the columns of version 3");

// The values of one row: all parameters, or (plain) parameters for the
// position, the texts and the identity with the fields between them empty
// and 0 in the statement itself (a song that knows nothing more binds a
// third of the parameters).
std::string InsertRowSql(bool plain)
{
    if (!plain) {
        std::string sql = "(?";
        for (int i = 1; i < InsertColumns; ++i)
            sql += ",?";
        return sql + ")";
    }
    return "(?,?,?,?,?,?,?,?,?,'','',0,0,0,'',0,'',0,0,0,0,0,0,0,0,0,0,0.0,0.0,?,0,0,0,0,0,0)";
}

std::string InsertSql(int rows, bool plain)
{
    std::string sql = "INSERT INTO library VALUES" + InsertRowSql(plain);
    for (int i = 1; i < rows; ++i)
        sql += "," + InsertRowSql(plain);
    return sql;
}
// Parameters of one row of each kind.
constexpr int PlainRowParams = 1 + 8 + 1;

// The first count columns after position of a layout, in their order, by
// rows in library order.
std::string SelectSql(const TTableLayout& layout, int count)
{
    std::string sql = "SELECT ";
    for (size_t i = 1; i <= static_cast<size_t>(count) && i < layout.Columns.size(); ++i)
        sql += std::string(i > 1 ? "," : "") + layout.Columns[i].Name;
    return sql + " FROM library ORDER BY position";
}

// The fields of a song beyond its eight texts in the order of the columns
// of version 3 after folder3, song_id left out (it comes from the library
// and lies between fcGainAlbum and fcAudioHash).
enum TFactColumn {
    fcAlbum = 0, fcAlbumArtist, fcTrack, fcDisc, fcYear, fcGenre, fcLengthMs, fcCodec, fcBitrate, fcSampleRate,
    fcChannels, fcBits, fcFileSize, fcFileMtime, fcAdded, fcPlayCount, fcLastPlayed, fcRating, fcGainTrack,
    fcGainAlbum, fcAudioHash, fcAudioBytes, fcTagDigest, fcStartMs, fcEndMs, fcSkipCount, FactColumnCount
};
// The column of a fact counted from the first after folder3: song_id
// comes before the facts of version 3.
constexpr int FactColumnOffset(int f) noexcept { return f + (f >= fcAudioHash ? 1 : 0); }
static_assert(1 + LibraryFieldCount + FactColumnCount + 1 == InsertColumns);

// The text of a text column of the facts, or null for a number column.
const std::string* FactText(const TSong& s, int f) noexcept
{
    switch (f) {
    case fcAlbum: return &s.Album;
    case fcAlbumArtist: return &s.AlbumArtist;
    case fcGenre: return &s.Genre;
    case fcCodec: return &s.Codec;
    default: return nullptr;
    }
}
std::string* FactText(TSong& s, int f) noexcept
{
    return const_cast<std::string*>(FactText(std::as_const(s), f));
}

// The number of a whole-number column of the facts.
int64_t FactNumber(const TSong& s, int f) noexcept
{
    switch (f) {
    case fcTrack: return s.Track;
    case fcDisc: return s.Disc;
    case fcYear: return s.Year;
    case fcLengthMs: return s.LengthMs;
    case fcBitrate: return s.Bitrate;
    case fcSampleRate: return s.SampleRate;
    case fcChannels: return s.Channels;
    case fcBits: return s.Bits;
    case fcFileSize: return s.FileSize;
    case fcFileMtime: return s.FileMtime;
    case fcAdded: return s.Added;
    case fcPlayCount: return s.PlayCount;
    case fcLastPlayed: return s.LastPlayed;
    case fcRating: return s.Rating;
    case fcAudioHash: return static_cast<int64_t>(s.AudioHash);
    case fcAudioBytes: return s.AudioBytes;
    case fcTagDigest: return static_cast<int64_t>(s.TagDigest);
    case fcStartMs: return s.StartMs;
    case fcEndMs: return s.EndMs;
    case fcSkipCount: return s.SkipCount;
    default: return 0;
    }
}

void SetFactNumber(TSong& s, int f, int64_t v) noexcept
{
    const auto i32 = [v] { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    switch (f) {
    case fcTrack: s.Track = i32(); break;
    case fcDisc: s.Disc = i32(); break;
    case fcYear: s.Year = i32(); break;
    case fcLengthMs: s.LengthMs = v; break;
    case fcBitrate: s.Bitrate = i32(); break;
    case fcSampleRate: s.SampleRate = i32(); break;
    case fcChannels: s.Channels = i32(); break;
    case fcBits: s.Bits = i32(); break;
    case fcFileSize: s.FileSize = v; break;
    case fcFileMtime: s.FileMtime = v; break;
    case fcAdded: s.Added = v; break;
    case fcPlayCount: s.PlayCount = i32(); break;
    case fcLastPlayed: s.LastPlayed = v; break;
    case fcRating: s.Rating = i32(); break;
    case fcAudioHash: s.AudioHash = static_cast<uint64_t>(v); break;
    case fcAudioBytes: s.AudioBytes = v; break;
    case fcTagDigest: s.TagDigest = static_cast<uint64_t>(v); break;
    case fcStartMs: s.StartMs = std::max<int64_t>(v, 0); break;
    case fcEndMs: s.EndMs = std::max<int64_t>(v, 0); break;
    case fcSkipCount: s.SkipCount = i32(); break;
    default: break;
    }
}

// Pages of 64 KiB for a large library: fewer pages and overflow chains; a
// full scan of 65,536 entries takes a third less time than with 4 KiB pages,
// and a bulk build no more. A small library keeps 4 KiB pages, so its file
// stays a few KiB (a file holds at least two pages).
int PageSizeFor(int rows) noexcept { return rows > 4096 ? 65536 : 4096; }

// The table of the music folders, as it is created and must read back.
constexpr const char* MusicFolderTableSql = "CREATE TABLE music_folder(path TEXT NOT NULL)";
// More music folders than this make a file no library of ours.
constexpr size_t MaxMusicFolders = 10000;

[[noreturn]] void Refuse(const std::string& fileName, const std::string& why)
{
    throw TFileError(fileName + " " + why, 0);
}

[[noreturn]] void RefuseNotOurs(const std::string& fileName)
{
    Refuse(fileName, Tr("Library", "is not a Zarlo database: it holds no Zarlo library table."));
}

[[noreturn]] void RefuseDamaged(const std::string& fileName, const std::string& detail)
{
    Refuse(fileName, FillIn(Tr("Library", "is a damaged Zarlo database and cannot be loaded (%1)."), {detail}));
}

// One connection, closed when the object goes.
class TConnection {
public:
    TConnection() = default;
    ~TConnection() { sqlite3_close_v2(FDb); }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Opens a private in-memory database; false when SQLite has no memory.
    bool OpenInMemory(const char* uri)
    {
        // The connection never leaves the thread that opened it: no locks.
        const int rc = sqlite3_open_v2(
            uri, &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            return false;
        // Nothing a file brings along (triggers, views, functions named in
        // its schema) runs with the program's trust.
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        return true;
    }
    // Opens the connection that reads a file's bytes: no trigger runs and
    // no view is read, and no value or row SQLite takes from the file may
    // grow past maxLength bytes.
    bool OpenForReading(int maxLength)
    {
        if (!OpenInMemory(":memory:"))
            return false;
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_limit(FDb, SQLITE_LIMIT_LENGTH, maxLength);
        return true;
    }
    sqlite3* Db() const noexcept { return FDb; }
    std::string Error() const { return FDb ? sqlite3_errmsg(FDb) : "out of memory"; }
    int ErrorCode() const noexcept { return FDb ? sqlite3_errcode(FDb) : SQLITE_NOMEM; }

private:
    sqlite3* FDb = nullptr;
};

// One prepared statement, finalised when the object goes.
class TStatement {
public:
    TStatement(sqlite3* db, const char* sql) { FRc = sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr); }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    bool Ok() const noexcept { return FRc == SQLITE_OK && FStmt; }
    sqlite3_stmt* Get() const noexcept { return FStmt; }

private:
    sqlite3_stmt* FStmt = nullptr;
    int FRc;
};

uint32_t BigEndian(std::string_view bytes, size_t offset, size_t n)
{
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return v;
}

// The checks the file header allows before SQLite looks at the bytes: a
// file cut off inside its pages, or one whose size is no whole number of
// pages, is refused as damaged (SQLite would read what is left of it and
// might miss the cut).
void CheckHeader(std::string_view bytes, const std::string& fileName)
{
    constexpr size_t HeaderSize = 100;
    if (bytes.size() < HeaderSize)
        RefuseDamaged(fileName, Tr("Library", "the file is cut off inside its header"));
    uint32_t pageSize = BigEndian(bytes, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        RefuseDamaged(fileName, Tr("Library", "its header names no valid page size"));
    if (bytes.size() % pageSize != 0)
        RefuseDamaged(fileName, Tr("Library", "the file ends inside a page"));
    // The page count in the header is valid when the change counter and the
    // "valid for" number agree (every writer since 2010 keeps them so).
    const uint32_t pages = BigEndian(bytes, 28, 4);
    if (pages != 0 && BigEndian(bytes, 24, 4) == BigEndian(bytes, 92, 4) &&
        static_cast<uint64_t>(pages) * pageSize > bytes.size())
        RefuseDamaged(fileName, FillIn(Tr("Library", "the file is cut off: it holds %1 of its %2 pages"),
                                       {std::to_string(bytes.size() / pageSize), std::to_string(pages)}));
}

[[noreturn]] void RaiseSqliteFailure(const TConnection& db, const std::string& fileName, bool loading)
{
    // While reading, only a value or row past the connection's length limit
    // is too big: damage, not a lack of memory.
    if (loading && db.ErrorCode() == SQLITE_TOOBIG)
        RefuseDamaged(fileName, Tr("Library", TooLongText));
    if (db.ErrorCode() == SQLITE_NOMEM || db.ErrorCode() == SQLITE_FULL || db.ErrorCode() == SQLITE_TOOBIG) {
        if (loading)
            RaiseNoMemory(fileName);
        throw TFileError(FillIn(Tr("Library", "Not enough memory to save %1"), {fileName}), ENOMEM);
    }
    if (loading)
        RefuseDamaged(fileName, db.Error());
    throw TFileError(FillIn(Tr("Library", "Cannot build the database for %1: %2"), {fileName, db.Error()}), 0);
}

// The value of a one-number PRAGMA, or false when it cannot be read.
bool ReadPragma(const TConnection& db, const char* sql, int64_t& value)
{
    TStatement st(db.Db(), sql);
    if (!st.Ok() || sqlite3_step(st.Get()) != SQLITE_ROW)
        return false;
    value = sqlite3_column_int64(st.Get(), 0);
    return true;
}

// The library table of a file is a plain table with exactly the columns of
// its layout. A view, a virtual table (an fts5 table, say), a generated
// column (which SQLite would compute on every read, to any size), a default
// value or any other column makes it no library of ours.
void CheckTable(const TConnection& db, const TTableLayout& layout, const std::string& fileName)
{
    {
        // Tables and views share their names (triggers have names of
        // their own): one of them, a table with pages, is called library.
        TStatement st(db.Db(),
                      "SELECT type, rootpage FROM sqlite_schema "
                      "WHERE type IN ('table','view') AND name = 'library' COLLATE NOCASE");
        if (!st.Ok())
            RaiseSqliteFailure(db, fileName, true);
        int rc, found = 0;
        while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
            if (++found > 1 || !type || std::strcmp(type, "table") != 0 || sqlite3_column_int64(st.Get(), 1) <= 0)
                RefuseNotOurs(fileName); // a view, a second one, or a virtual table (no pages)
        }
        if (rc != SQLITE_DONE)
            RaiseSqliteFailure(db, fileName, true);
        if (found == 0)
            RefuseNotOurs(fileName);
    }
    TStatement st(db.Db(), "PRAGMA table_xinfo(library)");
    if (!st.Ok())
        RaiseSqliteFailure(db, fileName, true);
    size_t i = 0;
    int rc;
    while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
        if (i == layout.Columns.size())
            RefuseNotOurs(fileName);
        const TColumn& c = layout.Columns[i++];
        auto text = [&](int col) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), col));
            return std::string_view(t ? t : "");
        };
        if (text(1) != c.Name || text(2) != c.Type || sqlite3_column_int(st.Get(), 3) != int{c.NotNull} ||
            sqlite3_column_type(st.Get(), 4) != SQLITE_NULL || sqlite3_column_int(st.Get(), 5) != int{c.PrimaryKey} ||
            sqlite3_column_int(st.Get(), 6) != 0)
            RefuseNotOurs(fileName);
    }
    if (rc != SQLITE_DONE)
        RaiseSqliteFailure(db, fileName, true);
    if (i != layout.Columns.size())
        RefuseNotOurs(fileName);
}

// A text cell of the current row of st (column col), checked for its size.
std::string_view CellText(const TConnection& db, sqlite3_stmt* st, int col, const std::string& fileName)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const int size = sqlite3_column_bytes(st, col);
    if (size > MaxCellBytes)
        RefuseDamaged(fileName, Tr("Library", TooLongText));
    if (!text && sqlite3_errcode(db.Db()) == SQLITE_NOMEM)
        RaiseNoMemory(fileName);
    return text ? std::string_view(text, static_cast<size_t>(size)) : std::string_view();
}

// The first count fields beyond the eight texts of the current row of st
// (they follow the texts, in TFactColumn order); true when any is known.
bool ReadFacts(const TConnection& db, sqlite3_stmt* st, int skip, int count, TSong& song,
               const std::string& fileName)
{
    song = TSong();
    for (int f = 0; f < count; ++f) {
        const int col = skip + LibraryFieldCount + f;
        if (std::string* text = FactText(song, f))
            *text = CellText(db, st, col, fileName);
        else if (f == fcGainTrack || f == fcGainAlbum)
            (f == fcGainTrack ? song.GainTrack : song.GainAlbum) = sqlite3_column_double(st, col);
        else
            SetFactNumber(song, f, sqlite3_column_int64(st, col));
    }
    return !song.HasNoFacts();
}

// The place in library order of the row at position: places[i] is the
// position of the row at place i, ascending; an empty places means that the
// positions run from 0 without a gap (as the program writes them).
int64_t PlaceOf(const std::vector<int64_t>& places, int64_t position) noexcept
{
    if (places.empty())
        return position;
    const auto it = std::lower_bound(places.begin(), places.end(), position);
    return it != places.end() && *it == position ? it - places.begin() : -1;
}

// The other fields of the songs that know more than their texts: song i's
// in slot i of Facts, the position of its row at Positions[i]. SQLite picks
// out those rows itself, so a library that knows nothing more costs one
// pass and no song.
struct TKnownFacts {
    std::vector<int64_t> Positions;
    TSongFacts Facts;
};

TKnownFacts ReadKnownFacts(const TConnection& db, const TTableLayout& layout, const std::string& fileName,
                           size_t imageBytes)
{
    std::string known;
    int count = 0;
    for (size_t i = 1 + LibraryFieldCount; i < layout.Columns.size(); ++i) {
        if (std::strcmp(layout.Columns[i].Name, "song_id") == 0)
            continue;
        known += std::string(known.empty() ? "" : " OR ") + layout.Columns[i].Name +
                 (std::strcmp(layout.Columns[i].Type, "TEXT") == 0 ? "<>''" : "<>0");
        ++count;
    }
    std::string sql = "SELECT position";
    for (size_t i = 1; i < layout.Columns.size(); ++i)
        if (std::strcmp(layout.Columns[i].Name, "song_id") != 0)
            sql += std::string(",") + layout.Columns[i].Name;
    sql += " FROM library WHERE " + known + " ORDER BY position";
    TStatement st(db.Db(), sql.c_str());
    if (!st.Ok())
        RaiseSqliteFailure(db, fileName, true);
    TKnownFacts facts;
    // Room for as many songs as the file could hold, asked for at once:
    // pages never written take no memory, and the room goes back to the
    // system whole when it is given up, where growing it step by step on
    // a thread of its own would leave the steps in that thread's heap.
    const size_t songsAtMost = imageBytes / 64 + 16;
    facts.Positions.reserve(songsAtMost);
    facts.Facts.Reserve(songsAtMost, imageBytes / 2);
    TSong song;
    int rc;
    while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
        const int64_t position = sqlite3_column_int64(st.Get(), 0);
        if (ReadFacts(db, st.Get(), 1, count, song, fileName)) {
            facts.Facts.Set(facts.Positions.size(), song);
            facts.Positions.push_back(position);
        }
    }
    if (rc != SQLITE_DONE)
        RaiseSqliteFailure(db, fileName, true);
    return facts;
}

// Reads the rows of the table in library order, their texts into table;
// places gets the position of each row when the positions do not run from
// 0 without a gap (PlaceOf). Returns the number of rows.
int ReadRows(const TConnection& db, const TTableLayout& layout, TTextTable& table, std::vector<int64_t>& places,
             const std::string& fileName, size_t fileSize)
{
    // Room for the rows up front: the highest position tells how many there
    // are, bounded by what the file can hold.
    int64_t last = -1;
    {
        TStatement st(db.Db(), "SELECT max(position) FROM library");
        if (st.Ok() && sqlite3_step(st.Get()) == SQLITE_ROW && sqlite3_column_type(st.Get(), 0) == SQLITE_INTEGER)
            last = sqlite3_column_int64(st.Get(), 0);
    }
    if (last >= 0)
        table.ReserveRows(static_cast<int>(std::min<int64_t>(last + 1, static_cast<int64_t>(fileSize / 16))));

    TStatement st(db.Db(), ("SELECT position," + SelectSql(layout, LibraryFieldCount).substr(7)).c_str());
    if (!st.Ok())
        RefuseNotOurs(fileName); // a table named library without our columns
    int rows = 0;
    std::string_view texts[LibraryFieldCount];
    for (;;) {
        const int rc = sqlite3_step(st.Get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            RaiseSqliteFailure(db, fileName, true);
        if (rows == INT32_MAX - 1)
            RaiseNoMemory(fileName);
        const int r = rows == 0 ? 0 : table.AddRow();
        ++rows;
        // Positions are kept only once they do not run from 0 without a gap.
        const int64_t position = sqlite3_column_int64(st.Get(), 0);
        if (places.empty() && position != r) {
            for (int i = 0; i < r; ++i)
                places.push_back(i);
        }
        if (!places.empty())
            places.push_back(position);
        // The texts stay where SQLite put them until the next step; the
        // row is written from them as one record.
        for (int f = 0; f < LibraryFieldCount; ++f)
            texts[f] = CellText(db, st.Get(), 1 + f, fileName);
        table.SetRow(r, texts, LibraryFieldCount);
    }
    return rows;
}

// A text that a load would refuse is not written either: the save fails,
// and the old file stays whole and loadable.
[[noreturn]] void RefuseLongText(const std::string& fileName, int row)
{
    throw TFileError(FillIn(Tr("Library",
                               "Cannot build the database for %1: entry %2 holds a text longer than 64 "
                               "KiB, which a Zarlo database does not take"),
                            {fileName, std::to_string(row + 1)}),
                     0);
}

// Builds the database of the table in memory. The connection holds it until
// it goes; Serialize gives its bytes without a copy.
class TDatabaseBuilder {
public:
    TDatabaseBuilder(const TLibrary& library, const std::string& fileName, const TMusicFolderList& musicFolders)
        : FLibrary(library), FFileName(fileName)
    {
        // A private database of SQLite's in-memory file system: its pages
        // lie in one block that Serialize hands out as the file's bytes.
        if (!FDb.OpenInMemory("file:zarlo-library-save?vfs=memdb"))
            throw TFileError(FillIn(Tr("Library", "Not enough memory to save %1"), {fileName}), ENOMEM);
        // The in-memory file may grow as large as memory allows.
        sqlite3_int64 limit = INT64_MAX;
        sqlite3_file_control(FDb.Db(), "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
        const std::string setup = "PRAGMA page_size=" + std::to_string(PageSizeFor(library.Count())) +
                                  ";PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;"
                                  "PRAGMA application_id=" +
                                  std::to_string(LibraryDatabaseApplicationId) +
                                  ";PRAGMA user_version=" + std::to_string(LibraryDatabaseVersion) + ";" +
                                  CreateTableSql(*LayoutOfVersion(LibraryDatabaseVersion)) + ";BEGIN";
        if (sqlite3_exec(FDb.Db(), setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            RaiseSqliteFailure(FDb, fileName, false);
        InsertRows();
        InsertMusicFolders(musicFolders);
        if (sqlite3_exec(FDb.Db(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            RaiseSqliteFailure(FDb, fileName, false);
        sqlite3_int64 size = 0;
        FBytes = sqlite3_serialize(FDb.Db(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
        if (!FBytes)
            throw TFileError(FillIn(Tr("Library", "Not enough memory to save %1"), {fileName}), ENOMEM);
        FSize = static_cast<size_t>(size);
    }
    std::string_view Bytes() const noexcept { return {reinterpret_cast<const char*>(FBytes), FSize}; }

private:
    const TLibrary& FLibrary;
    const std::string& FFileName;

    // Every entry, by batches and then one by one; a batch of songs that
    // know nothing beyond their texts goes through the plain statement.
    void InsertRows()
    {
        TStatement batch(FDb.Db(), InsertSql(InsertBatch, false).c_str());
        TStatement plainBatch(FDb.Db(), InsertSql(InsertBatch, true).c_str());
        TStatement single(FDb.Db(), InsertSql(1, false).c_str());
        if (!batch.Ok() || !plainBatch.Ok() || !single.Ok())
            RaiseSqliteFailure(FDb, FFileName, false);
        const int rows = FLibrary.Count();
        int r = 0;
        for (; rows - r >= InsertBatch; r += InsertBatch) {
            bool plain = true;
            for (int slot = 0; slot < InsertBatch && plain; ++slot)
                plain = !FLibrary.HasFacts(r + slot);
            sqlite3_stmt* st = plain ? plainBatch.Get() : batch.Get();
            for (int slot = 0; slot < InsertBatch; ++slot)
                BindRow(st, slot, r + slot, plain);
            Run(st);
        }
        for (; r < rows; ++r) {
            BindRow(single.Get(), 0, r, false);
            Run(single.Get());
        }
    }

    // The music folders in their table, which a library without any has
    // not at all (so an older program's file stays as it was written).
    void InsertMusicFolders(const TMusicFolderList& folders)
    {
        if (folders.empty())
            return;
        if (sqlite3_exec(FDb.Db(), MusicFolderTableSql, nullptr, nullptr, nullptr) != SQLITE_OK)
            RaiseSqliteFailure(FDb, FFileName, false);
        TStatement st(FDb.Db(), "INSERT INTO music_folder VALUES(?)");
        if (!st.Ok())
            RaiseSqliteFailure(FDb, FFileName, false);
        for (const std::string& folder : folders) {
            BindText(st.Get(), 1, folder, 0);
            Run(st.Get());
        }
    }

    void Run(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            RaiseSqliteFailure(FDb, FFileName, false);
        sqlite3_reset(st);
    }

    // An empty text may have no bytes at all; SQLite takes a null pointer
    // for NULL, so it is given an empty text.
    void BindText(sqlite3_stmt* st, int param, std::string_view text, int r)
    {
        if (text.size() > MaxCellBytes)
            RefuseLongText(FFileName, r);
        sqlite3_bind_text64(st, param, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    // Binds entry r to the parameters of the statement's row slot: its
    // position, its eight texts, the other fields of its song (empty or 0
    // when it has none; not bound into a plain statement) and its identity.
    void BindRow(sqlite3_stmt* st, int slot, int r, bool plain)
    {
        const int first = slot * (plain ? PlainRowParams : InsertColumns) + 1;
        sqlite3_bind_int64(st, first, r);
        TCellText texts[LibraryFieldCount];
        FLibrary.ReadTexts(r, texts);
        for (int f = 0; f < LibraryFieldCount; ++f)
            BindText(st, first + 1 + f, texts[f], r);
        if (plain) {
            sqlite3_bind_int64(st, first + 1 + LibraryFieldCount, FLibrary.IdAt(r));
            return;
        }
        // Texts are bound without a copy: each slot of a batch reads into a
        // song of its own, which outlives the statement's step.
        TSong& known = FKnown[static_cast<size_t>(slot)];
        FLibrary.ReadFacts(r, known);
        const int from = first + 1 + LibraryFieldCount;
        for (int f = 0; f < FactColumnCount; ++f) {
            const int param = from + FactColumnOffset(f);
            if (const std::string* text = FactText(known, f))
                BindText(st, param, *text, r);
            else if (f == fcGainTrack || f == fcGainAlbum)
                sqlite3_bind_double(st, param, f == fcGainTrack ? known.GainTrack : known.GainAlbum);
            else
                sqlite3_bind_int64(st, param, FactNumber(known, f));
        }
        sqlite3_bind_int64(st, from + fcAudioHash, FLibrary.IdAt(r));
    }

    std::vector<TSong> FKnown = std::vector<TSong>(InsertBatch); // the fields of each slot's row
    TConnection FDb;
    unsigned char* FBytes = nullptr;
    size_t FSize = 0;
};

} // namespace

bool LooksLikeDatabase(std::string_view bytes) noexcept
{
    return bytes.substr(0, SqliteFileHeader.size()) == SqliteFileHeader;
}

namespace {

// Removes the "-wal" and "-shm" files beside a database file that a save has
// just replaced: they belonged to the old file (another program left it in
// WAL mode), and SQLite would lay the old log over the new file. Only
// regular files go; a failure leaves them (the new file reads whole with
// us, which read a log only beside a file in WAL mode).
void RemoveReplacedLog(const std::string& fileName) noexcept
{
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = fileName + suffix;
        struct stat st;
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(name.c_str());
    }
}

// Opens db over the bytes of a database; SQLite reads them where they are
// and never writes them.
void OpenImage(TConnection& db, std::string_view bytes, const std::string& fileName)
{
    if (!db.OpenForReading(MaxRowBytes))
        RaiseNoMemory(fileName);
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    if (sqlite3_deserialize(db.Db(), "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        RaiseSqliteFailure(db, fileName, true);
    // Pages are read in place rather than copied into SQLite's cache first.
    const std::string inPlace = "PRAGMA mmap_size=" + std::to_string(size);
    sqlite3_exec(db.Db(), inPlace.c_str(), nullptr, nullptr, nullptr);
}

// From a file of this size on, the fields beyond the texts are read on a
// thread of their own, over a connection of their own, while the texts are
// read: each pass costs about as much as the other.
constexpr size_t FactsThreadBytes = 4 << 20;

// The fields beyond the texts of the rows of a checked layout with more
// than the texts, read by a connection of their own.
TKnownFacts ReadKnownFactsOfImage(std::string_view bytes, const TTableLayout& layout, const std::string& fileName)
{
    TConnection db;
    OpenImage(db, bytes, fileName);
    return ReadKnownFacts(db, layout, fileName, bytes.size());
}

// The music folders of a checked file: none without the table; a table of
// that name that is no plain table of one path column, or holds more
// folders than any library has, makes the file no library of ours.
TMusicFolderList ReadMusicFolderTable(const TConnection& db, const std::string& fileName)
{
    TMusicFolderList folders;
    {
        TStatement st(db.Db(), "SELECT type, rootpage, sql FROM sqlite_schema WHERE name = 'music_folder' COLLATE NOCASE");
        if (!st.Ok())
            RaiseSqliteFailure(db, fileName, true);
        const int rc = sqlite3_step(st.Get());
        if (rc == SQLITE_DONE)
            return folders;
        if (rc != SQLITE_ROW)
            RaiseSqliteFailure(db, fileName, true);
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 2));
        if (sqlite3_column_int64(st.Get(), 1) <= 0 || !sql || std::strcmp(sql, MusicFolderTableSql) != 0 ||
            sqlite3_step(st.Get()) != SQLITE_DONE)
            RefuseNotOurs(fileName);
    }
    TStatement st(db.Db(), "SELECT path FROM music_folder ORDER BY rowid");
    if (!st.Ok())
        RaiseSqliteFailure(db, fileName, true);
    int rc;
    while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
        if (folders.size() == MaxMusicFolders)
            RefuseNotOurs(fileName);
        folders.emplace_back(CellText(db, st.Get(), 0, fileName));
    }
    if (rc != SQLITE_DONE)
        RaiseSqliteFailure(db, fileName, true);
    return folders;
}

// The schema's version and table, checked; the layout of that version.
const TTableLayout& CheckSchema(const TConnection& db, const std::string& fileName)
{
    // A file SQLite cannot read at all is damaged.
    int64_t version = 0, objects = 0;
    if (!ReadPragma(db, "SELECT count(*) FROM sqlite_schema", objects))
        RaiseSqliteFailure(db, fileName, true);
    if (!ReadPragma(db, "PRAGMA user_version", version))
        RaiseSqliteFailure(db, fileName, true);
    if (version > LibraryDatabaseVersion)
        Refuse(fileName, FillIn(Tr("Library",
                                   "was written by a newer version of Zarlo (database version %1; "
                                   "this version reads up to %2)."),
                                {std::to_string(version), std::to_string(LibraryDatabaseVersion)}));
    const TTableLayout* layout = LayoutOfVersion(version);
    if (!layout)
        RefuseNotOurs(fileName);
    CheckTable(db, *layout, fileName);
    return *layout;
}

// Reads the bytes of a database in the rollback-journal mode (a file in WAL
// mode has been laid over with its log and set back by then).
void ReadDatabaseImage(TLibrary& library, std::string_view bytes, const std::string& fileName,
                       TMusicFolderList* musicFolders)
{
    if (!LooksLikeDatabase(bytes))
        Refuse(fileName, Tr("Library", "is not a Zarlo database: it is no SQLite file."));
    CheckHeader(bytes, fileName);
    try {
        TConnection db;
        OpenImage(db, bytes, fileName);
        const TTableLayout& layout = CheckSchema(db, fileName);
        TMusicFolderList folders = ReadMusicFolderTable(db, fileName);
        const bool withFacts = layout.Columns.size() > 1 + LibraryFieldCount;
        std::future<TKnownFacts> later;
        if (withFacts && bytes.size() >= FactsThreadBytes) {
            try {
                later = std::async(std::launch::async, ReadKnownFactsOfImage, bytes, std::cref(layout),
                                   std::cref(fileName));
            } catch (const std::system_error&) {
                // No thread to be had: the fields are read after the texts.
            }
        }
        TTextTable table(LibraryFieldCount);
        std::vector<int64_t> places;
        const int rows = ReadRows(db, layout, table, places, fileName, bytes.size());
        TKnownFacts facts =
            later.valid() ? later.get() : withFacts ? ReadKnownFacts(db, layout, fileName, bytes.size()) : TKnownFacts();
        TLibrary read(std::move(table));
        // Each song's record goes to the slot of its place, as it is.
        std::vector<int> to(facts.Positions.size());
        for (size_t i = 0; i < to.size(); ++i) {
            const int64_t place = PlaceOf(places, facts.Positions[i]);
            if (place < 0 || place >= rows)
                RefuseDamaged(fileName, "the rows changed while they were read");
            to[i] = static_cast<int>(place);
        }
        facts.Facts.Renumber(to, static_cast<size_t>(rows));
        read.AdoptFacts(std::move(facts.Facts));
        library = std::move(read);
        if (musicFolders)
            *musicFolders = std::move(folders);
    } catch (const std::bad_alloc&) {
        RaiseNoMemory(fileName);
    } catch (const std::length_error&) {
        RaiseNoMemory(fileName);
    }
}

// A large load frees much memory among the blocks it keeps (SQLite's
// pages, the file's bytes, the songs read before they were stored); the C
// library keeps such free memory for itself unless asked to give it back
// to the system.
void GiveBackFreedMemory() noexcept
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// Reads a database file that is open. A file that another program left in
// WAL mode is read with the committed transactions of its "-wal" file, as
// SQLite would read it; neither file is written, and no "-shm" file is made.
void ReadDatabaseFile(TLibrary& library, const TFileReader& file, const std::string& fileName,
                      TMusicFolderList* musicFolders)
{
    std::string bytes = file.ReadAll();
    if (LooksLikeDatabase(bytes) && InWalMode(bytes)) {
        TFileReader log;
        try {
            if (log.OpenExisting(fileName + "-wal") && ApplyWriteAheadLog(bytes, log.ReadAll()) == TWalResult::Damaged)
                RefuseDamaged(fileName, FillIn(Tr("Library", "the write-ahead log %1-wal beside it does not fit it"),
                                               {fileName}));
        } catch (const std::bad_alloc&) {
            RaiseNoMemory(fileName);
        }
        ClearWalMode(bytes);
    }
    ReadDatabaseImage(library, bytes, fileName, musicFolders);
    std::string().swap(bytes);
    GiveBackFreedMemory();
}

} // namespace

void ReadLibraryDatabase(TLibrary& library, std::string_view bytes, const std::string& fileName,
                         TMusicFolderList* musicFolders)
{
    if (!LooksLikeDatabase(bytes) || !InWalMode(bytes)) {
        ReadDatabaseImage(library, bytes, fileName, musicFolders);
        return;
    }
    std::string image(bytes);
    ClearWalMode(image);
    ReadDatabaseImage(library, image, fileName, musicFolders);
}

bool LoadLibraryDatabase(TLibrary& library, const std::string& fileName, TMusicFolderList* musicFolders)
{
    TFileReader file; // reading only: read-only files load
    if (!file.OpenExisting(fileName))
        return false;
    ReadDatabaseFile(library, file, fileName, musicFolders);
    return true;
}

std::string EncodeLibraryDatabase(const TLibrary& library, const std::string& fileName,
                                  const TMusicFolderList& musicFolders)
{
    try {
        const TDatabaseBuilder db(library, fileName, musicFolders);
        return std::string(db.Bytes());
    } catch (const std::bad_alloc&) {
        throw TFileError(FillIn(Tr("Library", "Not enough memory to save %1"), {fileName}), ENOMEM);
    }
}

void SaveLibraryDatabase(const TLibrary& library, const std::string& fileName, const TMusicFolderList& musicFolders)
{
    // The temporary file beside the target is created first: a folder that
    // cannot take it fails before the database is built.
    TAtomicFile file(fileName);
    try {
        const TDatabaseBuilder db(library, fileName, musicFolders);
        file.Write(db.Bytes());
    } catch (const std::bad_alloc&) {
        throw TFileError(FillIn(Tr("Library", "Not enough memory to save %1"), {fileName}), ENOMEM);
    }
    file.Commit();
    RemoveReplacedLog(fileName);
}

const char* LibraryFormatExtension(TLibraryFormat format) noexcept
{
    return format == TLibraryFormat::Database ? "zdb" : "zlb";
}

const char* LibraryFormatFilter(TLibraryFormat format) noexcept
{
    return format == TLibraryFormat::Database ? ZARLO_TEXT("Library", "Zarlo database (*.zdb)")
                                              : ZARLO_TEXT("Library", "Zarlo library (*.zlb)");
}

TLibraryFormat LibraryFormatOfName(const std::string& fileName)
{
    const std::string name = ExtractFileName(fileName);
    if (name.size() < 4)
        return TLibraryFormat::Records;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return ext == ".zdb" ? TLibraryFormat::Database : TLibraryFormat::Records;
}

bool LoadLibraryFile(TLibrary& library, const std::string& fileName, TLibraryFormat* format,
                     TMusicFolderList* musicFolders)
{
    TFileReader file;
    if (!file.OpenExisting(fileName))
        return false;
    char head[16];
    const size_t got = file.ReadAt(0, head, sizeof head);
    if (LooksLikeDatabase(std::string_view(head, got))) {
        ReadDatabaseFile(library, file, fileName, musicFolders);
        if (format)
            *format = TLibraryFormat::Database;
        return true;
    }
    if (LibraryFormatOfName(fileName) == TLibraryFormat::Database)
        Refuse(fileName, Tr("Library", "is not a Zarlo database: it is no SQLite file."));
    const bool loaded = LoadLibrary(library, fileName);
    if (format && loaded)
        *format = TLibraryFormat::Records;
    if (musicFolders && loaded)
        musicFolders->clear(); // a .zlb library has none
    return loaded;
}

int CountShortenedEntries(const TLibrary& library)
{
    int count = 0;
    for (int r = 0; r < library.Count(); ++r) {
        for (int f = 0; f < LibraryFieldCount; ++f)
            if (library.Text(f, r).size() > LibraryFieldCapacity[f]) {
                ++count;
                break;
            }
    }
    return count;
}

TLibrarySaveResult SaveLibraryFile(const TLibrary& library, const std::string& fileName, TLibraryFormat format,
                                   const TMusicFolderList& musicFolders)
{
    TLibrarySaveResult result;
    if (format == TLibraryFormat::Database) {
        SaveLibraryDatabase(library, fileName, musicFolders);
    } else {
        SaveLibrary(library, fileName);
        result.ShortenedEntries = CountShortenedEntries(library);
        result.EntriesWithFacts = CountEntriesWithFacts(library);
    }
    return result;
}

std::string ShortenedEntriesMessage(int shortenedEntries)
{
    const std::string count = std::to_string(shortenedEntries);
    return (shortenedEntries == 1 ? "1 entry was" : count + " entries were") +
           std::string(" shortened to fit the .zlb format. A Zarlo database (*.zdb) keeps every text whole.");
}

int CountEntriesWithFacts(const TLibrary& library)
{
    int n = 0;
    for (int r = 0; r < library.Count(); ++r)
        if (const auto facts = library.FactsAt(r); facts && !facts->HasNoFacts())
            ++n;
    return n;
}

std::string FactsNotKeptMessage(int entriesWithFacts)
{
    return entriesWithFacts == 1
               ? Tr("Library", "1 entry knows its album, track, year or stream facts, which the .zlb format does "
                               "not keep. A Zarlo database (*.zdb) keeps them.")
               : FillIn(Tr("Library", "%1 entries know their album, track, year or stream facts, which the .zlb "
                                      "format does not keep. A Zarlo database (*.zdb) keeps them."),
                        {std::to_string(entriesWithFacts)});
}

std::string SaveResultMessage(const TLibrarySaveResult& result)
{
    std::string text;
    if (result.ShortenedEntries > 0)
        text = ShortenedEntriesMessage(result.ShortenedEntries);
    if (result.EntriesWithFacts > 0)
        text += (text.empty() ? "" : "\n\n") + FactsNotKeptMessage(result.EntriesWithFacts);
    return text;
}

} // namespace zarlo
