// The list of music folders, and what a .zdb keeps of it and of who each
// song's audio is.
#include "common/FileError.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/MusicFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Opening a name that doesn't exist creates the database, so this serves both to build a file from
// nothing and to alter a saved one. The ASSERTs leave only this function; the calling test goes on
// after a failure.
void RunSql(const std::string& fileName, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fileName.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST(MusicFolders, AFolderInsideAnotherAddsNothingAndAnOuterOneTakesTheInnersPlace)
{
    // Folders are compared by whole path parts and kept without a trailing slash, except for "/"
    // itself. In the case with two inner folders, "/music" takes the place of "/music/rock", the
    // first of them, and "/music/jazz" is dropped, so "/a" and "/b" keep their order.
    struct TCase {
        TMusicFolderList Before;
        const char* Added;
        // The expected return value: false goes with a list left exactly as it was.
        bool Changed;
        TMusicFolderList After;
    } cases[] = {
        {{}, "/music/", true, {"/music"}},
        {{"/music"}, "/music/rock", false, {"/music"}},
        {{"/music"}, "/music", false, {"/music"}},
        {{"/music"}, "/musicals", true, {"/music", "/musicals"}}, // a name that only starts alike
        {{"/a", "/music/rock", "/b", "/music/jazz"}, "/music", true, {"/a", "/music", "/b"}},
        {{"/music"}, "/", true, {"/"}},
        {{}, "", false, {}},
    };
    for (const TCase& c : cases) {
        TMusicFolderList folders = c.Before;
        EXPECT_EQ(AddMusicFolder(folders, c.Added), c.Changed) << c.Added;
        EXPECT_EQ(folders, c.After) << c.Added;
    }
    TMusicFolderList folders{"/a", "/music"};
    EXPECT_TRUE(InMusicFolders(folders, "/music/x/y.mp3"));
    EXPECT_FALSE(InMusicFolders(folders, "/musicals/y.mp3"));
    // The trailing slash is ignored for removal as well, so the second call, without it, finds the
    // folder already gone.
    EXPECT_TRUE(RemoveMusicFolder(folders, "/music/"));
    EXPECT_FALSE(RemoveMusicFolder(folders, "/music"));
    EXPECT_EQ(folders, TMusicFolderList{"/a"});
}

TEST(MusicFolders, ADatabaseKeepsTheFoldersAndTheAudioIdentityAndARecordsFileHasNone)
{
    TTempDir dir;
    TLibrary lib;
    // Fills the blank entry an empty library starts with, so the library holds one song, at row 0.
    lib.SetTexts(0, {"T", "A", "", "n", "/music/ä/t.mp3"});
    TSong s = lib.SongAt(0);
    // The highest bit is set, beyond the range of SQLite's signed 64-bit integers, so the value
    // returns intact only if saving and loading convert it both ways.
    s.AudioHash = 0xFEEDFACECAFEBEEFull;
    s.AudioBytes = 123456;
    s.TagDigest = 42;
    // SongAt gave a copy; the library has the new identity only after this call.
    lib.Update(0, s);
    const TMusicFolderList folders{"/music/ä", "/mnt/other disk"};
    const std::string db = dir.File("lib.zdb");
    SaveLibraryDatabase(lib, db, folders);

    TLibrary back;
    // Starts with an entry to show that loading replaces the caller's list instead of adding to
    // it.
    TMusicFolderList read{"stale"};
    TLibraryFormat format = TLibraryFormat::Records;
    ASSERT_TRUE(LoadLibraryFile(back, db, &format, &read));
    EXPECT_EQ(read, folders);
    EXPECT_EQ(back.SongAt(0).AudioHash, s.AudioHash);
    EXPECT_EQ(back.SongAt(0).AudioBytes, 123456);
    EXPECT_EQ(back.SongAt(0).TagDigest, 42u);

    // Without folders the file holds no table of them; a .zlb has none.
    SaveLibraryDatabase(lib, db);
    // read still holds the two folders from the load before, so an empty list here means the load
    // cleared it.
    ASSERT_TRUE(LoadLibraryFile(back, db, &format, &read));
    EXPECT_TRUE(read.empty());
    const std::string zlb = dir.File("lib.zlb");
    SaveLibrary(lib, zlb);
    // Filled again because the last load emptied it; otherwise the check after the .zlb load would
    // pass even if that load never touched the list.
    read = folders;
    ASSERT_TRUE(LoadLibraryFile(back, zlb, &format, &read));
    EXPECT_TRUE(read.empty());
}

TEST(MusicFolders, AVersion2FileReadsWithItsFactsAndAForeignFolderTableIsRefused)
{
    TTempDir dir;
    const std::string v2 = dir.File("v2.zdb");
    // A library table without columns for the audio identity, holding one song with 7 plays and 4
    // stars. Loading must keep those facts and leave the absent AudioBytes at 0.
    RunSql(v2, "PRAGMA user_version=2; CREATE TABLE library(position INTEGER PRIMARY KEY,title TEXT NOT NULL,"
               "author TEXT NOT NULL,info TEXT NOT NULL,mark TEXT NOT NULL,path TEXT NOT NULL,folder1 TEXT NOT NULL,"
               "folder2 TEXT NOT NULL,folder3 TEXT NOT NULL,album TEXT NOT NULL,album_artist TEXT NOT NULL,track "
               "INTEGER NOT NULL,disc INTEGER NOT NULL,year INTEGER NOT NULL,genre TEXT NOT NULL,length_ms INTEGER "
               "NOT NULL,codec TEXT NOT NULL,bitrate INTEGER NOT NULL,sample_rate INTEGER NOT NULL,channels INTEGER "
               "NOT NULL,bits INTEGER NOT NULL,file_size INTEGER NOT NULL,file_mtime INTEGER NOT NULL,added INTEGER "
               "NOT NULL,play_count INTEGER NOT NULL,last_played INTEGER NOT NULL,rating INTEGER NOT NULL,gain_track "
               "REAL NOT NULL,gain_album REAL NOT NULL,song_id INTEGER NOT NULL);"
               "INSERT INTO library VALUES(0,'t','','','n','/m/t.mp3','','','','Album','',3,0,0,'',1000,'',"
               "0,0,0,0,0,0,0,7,0,4,0.0,0.0,9);");
    TLibrary lib;
    ASSERT_TRUE(LoadLibraryDatabase(lib, v2));
    const TSong s = lib.SongAt(0);
    EXPECT_EQ(s.Album, "Album");
    EXPECT_EQ(s.PlayCount, 7);
    EXPECT_EQ(s.Rating, 4);
    EXPECT_EQ(s.AudioBytes, 0);

    // Three things that bear the right name but the wrong shape: a path column that allows NULL, a
    // view instead of a table, and a table with an extra column.
    for (const char* table : {"CREATE TABLE music_folder(path TEXT)", "CREATE VIEW music_folder AS SELECT 1",
                              "CREATE TABLE music_folder(path TEXT NOT NULL, x)"}) {
        const std::string f = dir.File("bad.zdb");
        // Saved without folders, so the name music_folder is still free for the SQL below. Each
        // pass reuses the file name, and the save has to replace the previous file or the next
        // CREATE would fail on the existing name.
        SaveLibraryDatabase(lib, f);
        RunSql(f, table);
        TLibrary other;
        EXPECT_THROW(LoadLibraryDatabase(other, f), TFileError) << table;
    }
}
