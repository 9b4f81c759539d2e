// Library databases (.zdb) made by other programs: a table whose shape is not
// exactly ours (generated columns, computed defaults, virtual tables, views)
// is refused before a row is read and texts past their bound are damage,
// with the table in memory unchanged (and such texts are never written); a database another program left in
// WAL mode loads with the committed part of its log, and neither a load nor
// a save leaves a "-wal" or "-shm" file beside it.
#include "common/FileError.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zarlo;
using namespace zarlo::test;

namespace {

namespace fs = std::filesystem;

// Our table's columns as the program writes them.
const std::string OurColumns =
    "position INTEGER PRIMARY KEY,title TEXT NOT NULL,author TEXT NOT NULL,"
    "info TEXT NOT NULL,mark TEXT NOT NULL,path TEXT NOT NULL,folder1 TEXT NOT NULL,"
    "folder2 TEXT NOT NULL,folder3 TEXT NOT NULL";
// Ten rows that give every column but the title.
const std::string TenRowsWithoutTitle =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<9) "
    "INSERT INTO library(position,author,info,mark,path,folder1,folder2,folder3) "
    "SELECT i,'a','','','/m/'||i||'.mp3','','','' FROM n;";

// Runs SQL on a new or existing database file, as another program would;
// noCheckpoint keeps what was written in the file's log at the close.
void RunSql(const std::string& fileName, const std::string& sql, bool noCheckpoint = false)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fileName.c_str(), &db), SQLITE_OK);
    if (noCheckpoint)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The titles of a database file as SQLite itself reads it (from a copy of
// the file and its log, so that nothing appears beside the original).
std::vector<std::string> TitlesBySqlite(const std::string& fileName, const std::string& scratch)
{
    fs::create_directories(scratch);
    const std::string copy = scratch + "/copy.zdb";
    fs::copy_file(fileName, copy, fs::copy_options::overwrite_existing);
    fs::remove(copy + "-wal");
    if (fs::exists(fileName + "-wal"))
        fs::copy_file(fileName + "-wal", copy + "-wal");
    std::vector<std::string> titles;
    sqlite3* db = nullptr;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT title FROM library ORDER BY position", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    fs::remove_all(scratch);
    return titles;
}

std::vector<std::string> Titles(const TLibrary& t)
{
    std::vector<std::string> titles;
    for (int r = 0; r < t.Count(); ++r)
        titles.push_back(t.Text(lcTitle, r));
    return titles;
}

TLibrary Library(const std::vector<std::string>& titles)
{
    TLibrary t;
    t.Resize(static_cast<int>(titles.size()));
    for (size_t r = 0; r < titles.size(); ++r) {
        t.SetText(static_cast<int>(r), lcTitle, titles[r]);
        t.SetText(static_cast<int>(r), lcPath, "/m/" + std::to_string(r) + ".mp3");
    }
    return t;
}

// The message of a failed load, "" when the file loaded; the table must
// stay as it was on a failure.
std::string LoadFailure(const std::string& fileName, TLibrary* loaded = nullptr)
{
    const TLibrary before = Library({"kept"});
    TLibrary t = Library({"kept"});
    try {
        LoadLibraryFile(t, fileName);
    } catch (const TFileError& e) {
        EXPECT_EQ(Titles(t), Titles(before)) << fileName;
        return e.what();
    }
    if (loaded)
        *loaded = std::move(t);
    return "";
}

} // namespace

TEST(UntrustedDatabase, TablesNotExactlyOursAreRefusedBeforeARowIsReadAndLongTextsAreDamage)
{
    TTempDir dir;
    const std::string notOurs = "is not a Zarlo database: it holds no Zarlo library table.";
    const std::string tooLong = "is a damaged Zarlo database and cannot be loaded (a text is longer than 64 KiB).";
    const std::string v1 = "PRAGMA user_version=1;";
    auto withTitle = [](const std::string& title) {
        return "CREATE TABLE library(position INTEGER PRIMARY KEY,title " + title +
               ",author TEXT NOT NULL,info TEXT NOT NULL,mark TEXT NOT NULL,path TEXT NOT NULL,"
               "folder1 TEXT NOT NULL,folder2 TEXT NOT NULL,folder3 TEXT NOT NULL);";
    };
    // A row of ours, stored without folder3, whose schema then claims a
    // folder3 whose default SQLite computes for every such row.
    const std::string computedDefault =
        v1 +
        "CREATE TABLE library(position INTEGER PRIMARY KEY,title TEXT NOT NULL,author TEXT NOT NULL,"
        "info TEXT NOT NULL,mark TEXT NOT NULL,path TEXT NOT NULL,folder1 TEXT NOT NULL,folder2 TEXT NOT NULL);"
        "INSERT INTO library VALUES(0,'t','a','','','/m/a.mp3','','');"
        "PRAGMA writable_schema=ON;"
        "UPDATE sqlite_schema SET sql='CREATE TABLE library(" +
        OurColumns + " DEFAULT (printf(''%.*c'',10000000,''x'')))' WHERE name='library';";
    const std::string oneRow = "INSERT INTO library VALUES(0,'t','a','','','/m/a.mp3','','','');";
    struct TCase {
        const char* Name;
        std::string Sql;
        std::string Message;  // "" when the file loads
        size_t PathBytes = 0; // of the row loaded
    } cases[] = {
        // Ten rows of 10 MB each, computed on every read.
        {"generated-virtual",
         v1 + withTitle("TEXT GENERATED ALWAYS AS (printf('%.*c',10000000,'x')) VIRTUAL") + TenRowsWithoutTitle,
         notOurs},
        {"generated-stored", v1 + withTitle("TEXT GENERATED ALWAYS AS ('x') STORED") + TenRowsWithoutTitle, notOurs},
        {"computed-default", computedDefault, notOurs},
        {"fts5",
         v1 +
             "CREATE VIRTUAL TABLE library USING fts5(position,title,author,info,mark,path,folder1,"
             "folder2,folder3);" +
             oneRow,
         notOurs},
        {"view",
         v1 + "CREATE TABLE songs(" + OurColumns + ");" +
             "INSERT INTO songs VALUES(0,'t','a','','','/m/a.mp3',"
             "'','','');CREATE VIEW library AS SELECT * FROM songs;",
         notOurs},
        {"blob-title", v1 + withTitle("BLOB NOT NULL") + oneRow, notOurs},
        {"extra-column",
         v1 + "CREATE TABLE library(" + OurColumns + ",extra TEXT NOT NULL);" +
             "INSERT INTO library VALUES(0,'t','a','','','/m/a.mp3','','','','e');",
         notOurs},
        {"title-over-64-KiB",
         v1 + "CREATE TABLE library(" + OurColumns + ");" +
             "INSERT INTO library VALUES(0,printf('%.*c',65537,'x'),'a','','','/m/a.mp3','','','');",
         tooLong},
        // Every text at its longest still loads; a trigger never runs on a read,
        // and its name is no table's.
        {"texts-of-64-KiB",
         v1 + "CREATE TABLE library(" + OurColumns + ");" +
             "INSERT INTO library SELECT 0,x,x,x,x,x,x,x,x FROM (SELECT printf('%.*c',65536,'y') AS x);",
         "", 65536},
        {"trigger",
         v1 + "CREATE TABLE library(" + OurColumns + ");" + oneRow +
             "CREATE TRIGGER library AFTER UPDATE ON library BEGIN SELECT printf('%.*c',10000000,'x'); END;",
         "", 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string f = dir.File(std::string(c.Name) + ".zdb");
        RunSql(f, c.Sql);
        TLibrary loaded;
        const std::string message = LoadFailure(f, &loaded);
        if (c.Message.empty()) {
            EXPECT_EQ(message, "");
            ASSERT_EQ(loaded.Count(), 1);
            EXPECT_EQ(loaded.Text(lcPath, 0).size(), c.PathBytes);
        } else {
            EXPECT_EQ(message, f + " " + c.Message);
        }
    }
}

TEST(UntrustedDatabase, ATextPastTheBoundIsNotSavedEither)
{
    // A tag may bring any title: a file a load would refuse is never written.
    TTempDir dir;
    const std::string f = dir.File("songs.zdb");
    SaveLibraryDatabase(Library({"old"}), f);
    const std::string before = ReadBytes(f);
    try {
        SaveLibraryDatabase(Library({"a", std::string(65537, 'x')}), f);
        ADD_FAILURE() << "saved";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot build the database for " + f +
                                             ": entry 2 holds a text longer than 64 KiB, which a Zarlo database "
                                             "does not take");
    }
    EXPECT_EQ(ReadBytes(f), before);
    SaveLibraryDatabase(Library({"a", std::string(65536, 'x')}), f);
    TLibrary loaded;
    EXPECT_EQ(LoadFailure(f, &loaded), "");
    EXPECT_EQ(Titles(loaded), (std::vector<std::string>{"a", std::string(65536, 'x')}));
}

TEST(UntrustedDatabase, AFileLeftInWalModeLoadsWithTheCommittedPartOfItsLogAndNothingAppearsBesideIt)
{
    TTempDir dir;
    // Another program turns our file to WAL mode and commits two changes
    // that stay in the log.
    const std::string origin = dir.File("origin.zdb");
    SaveLibraryDatabase(Library({"one", "two", "three"}), origin);
    RunSql(origin,
           "PRAGMA journal_mode=WAL;UPDATE library SET title='first' WHERE position=0;"
           "UPDATE library SET title='second' WHERE position=1;",
           true);
    ASSERT_TRUE(fs::exists(origin + "-wal"));
    const std::string log = ReadBytes(origin + "-wal");
    // A log of a database with other pages.
    const std::string foreign = dir.File("foreign.zdb");
    RunSql(foreign, "PRAGMA page_size=8192;PRAGMA journal_mode=WAL;CREATE TABLE t(x);INSERT INTO t VALUES(1);", true);

    struct TCase {
        const char* Name;
        std::string Log; // "" for none
        std::vector<std::string> Titles;
        const char* Message;
    } cases[] = {
        {"whole-log", log, {"first", "second", "three"}, ""},
        // The second commit's frame cut off: that commit never finished.
        {"cut-log", log.substr(0, log.size() - 1), {"first", "two", "three"}, ""},
        {"no-log", "", {"first", "second", "three"}, ""},
        {"foreign-log", ReadBytes(foreign + "-wal"), {}, "is a damaged Zarlo database and cannot be loaded (the write"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = dir.File(c.Name);
        fs::create_directory(folder);
        const std::string f = folder + "/songs.zdb";
        if (c.Log.empty()) {
            // SQLite puts the log into the file at its close, and the file
            // stays in WAL mode.
            fs::copy_file(origin, f);
            WriteBytes(f + "-wal", log);
            RunSql(f, "SELECT count(*) FROM library;");
            ASSERT_FALSE(fs::exists(f + "-wal"));
        } else {
            fs::copy_file(origin, f);
            WriteBytes(f + "-wal", c.Log);
        }
        fs::remove(f + "-shm");
        const std::string before = ReadBytes(f);
        ASSERT_EQ(before[18], 2); // WAL mode
        if (*c.Message == '\0') {
            EXPECT_EQ(TitlesBySqlite(f, folder + "/sqlite"), c.Titles);
        }

        TLibrary loaded;
        const std::string message = LoadFailure(f, &loaded);
        if (*c.Message == '\0') {
            EXPECT_EQ(message, "");
            EXPECT_EQ(Titles(loaded), c.Titles);
        } else {
            EXPECT_EQ(message.rfind(f + " " + c.Message, 0), 0u) << message;
        }
        EXPECT_EQ(ReadBytes(f), before);
        EXPECT_EQ(fs::exists(f + "-wal"), !c.Log.empty());
        if (!c.Log.empty()) {
            EXPECT_EQ(ReadBytes(f + "-wal"), c.Log);
        }
        EXPECT_FALSE(fs::exists(f + "-shm"));

        // A save replaces the file and takes its log along, which SQLite
        // would otherwise lay over the new file.
        SaveLibraryFile(Library({"saved"}), f, TLibraryFormat::Database);
        EXPECT_FALSE(fs::exists(f + "-wal"));
        EXPECT_FALSE(fs::exists(f + "-shm"));
        EXPECT_EQ(LoadFailure(f, &loaded), "");
        EXPECT_EQ(Titles(loaded), std::vector<std::string>{"saved"});
        EXPECT_EQ(TitlesBySqlite(f, folder + "/sqlite"), std::vector<std::string>{"saved"});
    }
}
