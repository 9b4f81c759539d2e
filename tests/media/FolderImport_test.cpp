// Folder imports: the walk over a real tree (order, hidden folders, a link
// loop, names that are no UTF-8, its count of files found, a stop asked
// for from another thread), the import on the thread pool (the same
// entries with one thread and with four, a file nobody may read skipped
// with one message, files already in the library, a stop midway), and the
// folders genre / author / album of ARRANGE from ID3v1 and ID3v2 tags.
#include "media/FolderImport.h"

#include "common/TextTable.h"
#include "library/LibraryFile.h"
#include "media/TestFiles.h"
#include "support/SongTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

std::string SongBytes() { return ReadBytes(MediaFixture("m1-l3-cbr128-js.mp3")); }

// Every entry of the table as one line: path, title, author, info, folders.
std::vector<std::string> Entries(const TLibrary& lib)
{
    std::vector<std::string> out;
    if (LibraryIsEmpty(lib))
        return out;
    for (int r = 0; r < lib.Count(); ++r) {
        std::string line = lib.Text(lcPath, r);
        for (int c : {lcTitle, lcAuthor, lcInfo, lcFolder1, lcFolder2, lcFolder3})
            line += "|" + lib.Text(c, r);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Paths(const TLibrary& lib)
{
    std::vector<std::string> out;
    for (const std::string& e : Entries(lib))
        out.push_back(e.substr(0, e.find('|')));
    return out;
}

TFolderImportResult Import(TLibrary& lib, const std::vector<std::string>& paths, unsigned threads,
                           const TTagOptions& tags = {}, const TImportStep& step = {}, TTableChange* change = nullptr)
{
    TEntryPage page;
    return ImportFilesOnPool(page, lib, PathsNotInLibrary(lib, paths), TFolderPath{}, tags, threads, step, change);
}

} // namespace

TEST(FolderScan, NaturalOrderOfNames)
{
    struct TCase {
        const char *A, *B;
        int Sign;
    };
    const TCase cases[] = {
        {"2 song", "10 song", -1}, {"song 9", "song 10", -1}, {"a", "B", -1},        {"B", "a", 1},
        {"007", "7", -1},          {"7", "007", 1},           {"x1y2", "x1y10", -1}, {"abc", "abcd", -1},
        {"same", "same", 0},       {"Song", "song", -1},      {"\xC3\xA9", "z", 1},  {"99999999999999999999", "1", 1},
    };
    for (const TCase& c : cases) {
        const int got = CompareNatural(c.A, c.B);
        EXPECT_EQ((got > 0) - (got < 0), c.Sign) << c.A << " / " << c.B;
    }
    const TSongFileTypes mp3;
    for (const char* name : {"a.mp3", "A.MP3", "b.Mp3", ".mp3"})
        EXPECT_TRUE(mp3.Matches(name)) << name;
    for (const char* name : {"a.mp4", "mp3", "a.mp3.txt", "a_mp3"})
        EXPECT_FALSE(mp3.Matches(name)) << name;
}

TEST(FolderScan, TheModulesListOfExtensionsChoosesTheSongFiles)
{
    // The decoder module's list as ESGetExts gives it; what is no "*." and
    // an extension of letters and digits is left out, and a list with none
    // leaves MP3 alone.
    struct TCase {
        const char* Patterns;
        std::vector<std::string> Extensions;
    };
    const TCase cases[] = {
        {"*.mp3", {"mp3"}},
        {"*.mp3;*.FLAC;*.ogg", {"mp3", "flac", "ogg"}},
        {"*.flac;*.mp3;*.flac", {"flac", "mp3"}},
        {"*.mp3;;*;*.;mp2;*.m*a;*.wv", {"mp3", "wv"}},
        {"", {"mp3"}},
        {"*.*", {"mp3"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TSongFileTypes::FromPatterns(c.Patterns).Extensions(), c.Extensions) << c.Patterns;

    TTempDir dir;
    const std::string song = SongBytes();
    for (const char* name : {"a.mp3", "b.FLAC", "c.ogg", "d.txt", "e.flac.txt"})
        WriteBytes(dir.File(name), song);
    const TSongFileTypes two = TSongFileTypes::FromPatterns("*.mp3;*.flac");
    EXPECT_TRUE(two.Matches("x.Flac"));
    EXPECT_EQ(ScanSongFolder(dir.Path(), two).Files, (std::vector<std::string>{dir.File("a.mp3"), dir.File("b.FLAC")}));
    EXPECT_EQ(ScanSongFolder(dir.Path()).Files, std::vector<std::string>{dir.File("a.mp3")});
}

TEST(FolderScan, TreeOf2000SongsInPathOrderWithoutHiddenFoldersLoopsOrOtherFiles)
{
    TTempDir dir;
    const TSongTree tree = MakeSongTree(dir.Path(), SongBytes(), 10, 4, 50, true);
    ASSERT_EQ(tree.Songs.size(), 2002u);
    const TFolderScan scan = ScanSongFolder(dir.Path());
    // Mañana at the top first, then "Artist 1" .. "Artist 10" by number;
    // the link "Artist 1/up" leads back to the top and adds nothing.
    EXPECT_EQ(scan.Files, tree.Songs);
    EXPECT_TRUE(scan.Skipped.empty());
    EXPECT_EQ(scan.Files.front(), dir.Path() +
                                      "/Ma\xF1"
                                      "ana.mp3"); // the name's own bytes

    // A folder nobody may open and a link that leads nowhere are noted and
    // the walk goes on; the top folder missing gives nothing.
    ASSERT_EQ(::symlink("gone", dir.File("Artist 3/broken.mp3").c_str()), 0);
    ::chmod(dir.File("Artist 4/Album 2").c_str(), 0);
    TFolderScan partial;
    {
        TAsNobody nobody;
        partial = ScanSongFolder(dir.Path() + "/");
    }
    ::chmod(dir.File("Artist 4/Album 2").c_str(), 0755);
    ASSERT_EQ(partial.Skipped.size(), 2u);
    EXPECT_EQ(partial.Skipped[0].Path, dir.File("Artist 3/broken.mp3"));
    EXPECT_EQ(partial.Skipped[0].Reason, std::strerror(ENOENT));
    EXPECT_EQ(partial.Skipped[1].Path, dir.File("Artist 4/Album 2/"));
    EXPECT_EQ(partial.Skipped[1].Reason, std::strerror(EACCES));
    EXPECT_EQ(partial.Files.size(), tree.Songs.size() - 50);
    EXPECT_TRUE(ScanSongFolder(dir.File("missing")).Files.empty());
}

TEST(FolderScan, ProgressCountsTheFilesFoundAndAStopEndsTheWalkWithOnlyItsStart)
{
    TTempDir dir;
    const TSongTree tree = MakeSongTree(dir.Path(), SongBytes(), 4, 2, 50, false); // 8 folders of 50
    std::vector<size_t> counts;
    const TFolderScan all = ScanSongFolder(dir.Path(), {}, [&](size_t found) {
        counts.push_back(found);
        return true;
    });
    EXPECT_EQ(all.Files, tree.Songs);
    EXPECT_FALSE(all.Stopped);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(counts.front(), 0u);
    EXPECT_EQ(counts.back(), tree.Songs.size());

    // Stopped once the count reaches a point: the folders walked whole
    // before it are kept, the one being read is not.
    const struct {
        size_t StopAt, Kept;
    } cases[] = {{0, 0}, {1, 0}, {130, 100}, {399, 350}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StopAt);
        size_t last = 0;
        const TFolderScan scan = ScanSongFolder(dir.Path(), {}, [&](size_t found) {
            last = found;
            return found < c.StopAt;
        });
        EXPECT_TRUE(scan.Stopped);
        EXPECT_EQ(last, c.StopAt) << "asked again after the stop";
        EXPECT_EQ(scan.Files, std::vector<std::string>(tree.Songs.begin(), tree.Songs.begin() + c.Kept));
    }
}

TEST(FolderScan, AWalkOnAnotherThreadReportsItsCountAndStopsWhenAsked)
{
    TTempDir dir;
    const TSongTree tree = MakeSongTree(dir.Path(), SongBytes(), 4, 2, 50, false);
    // As the window does it: the walk publishes its count and reads the
    // stop request through atomics. It waits at 120 files until the other
    // thread has seen that count and asked it to stop.
    std::atomic<size_t> found{0};
    std::atomic<bool> stop{false};
    TFolderScan scan;
    std::thread walker([&] {
        scan = ScanSongFolder(dir.Path(), {}, [&](size_t n) {
            found.store(n);
            while (n >= 120 && !stop.load())
                std::this_thread::yield();
            return !stop.load();
        });
    });
    std::vector<size_t> seen;
    while (found.load() < 120)
        if (seen.empty() || seen.back() != found.load())
            seen.push_back(found.load());
    stop.store(true);
    walker.join();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(scan.Stopped);
    EXPECT_EQ(found.load(), 120u);
    EXPECT_EQ(scan.Files, std::vector<std::string>(tree.Songs.begin(), tree.Songs.begin() + 100));
}

TEST(FolderImport, SameEntriesInPathOrderWithOneAndFourThreadsUnreadableFileSkipped)
{
    TTempDir dir;
    const TSongTree tree = MakeSongTree(dir.Path(), SongBytes(), 10, 4, 50, true);
    std::vector<std::string> want = tree.Songs;
    std::erase(want, tree.Unreadable);

    std::vector<std::string> results[2];
    for (int k = 0; k < 2; ++k) {
        const unsigned threads = k == 0 ? 1 : 4;
        SCOPED_TRACE(threads);
        TLibrary lib;
        TFolderImportResult r;
        {
            TAsNobody nobody;
            r = Import(lib, ScanSongFolder(dir.Path()).Files, threads);
        }
        EXPECT_EQ(Paths(lib), want);
        EXPECT_EQ(r.Added, want.size());
        EXPECT_FALSE(r.Cancelled);
        EXPECT_EQ(SkippedMessage(r),
                  "1 file could not be read and was skipped:\n" + tree.Unreadable + ": " + std::strerror(EACCES));
        results[k] = Entries(lib);
    }
    EXPECT_EQ(results[0], results[1]);
    // The tags went to the right files; the file without a tag is named by
    // its file name's bytes, genre "Other".
    const std::string stem = dir.Path() + "/";
    EXPECT_EQ(results[0][0], stem +
                                 "Ma\xF1"
                                 "ana.mp3|Ma\xF1"
                                 "ana||0:1|Other||");
    EXPECT_EQ(results[0][1], stem + "Artist 1/Album 1/1 song.mp3|Song 1-1-1|Artist 1|0:1|Classic Rock||");
    EXPECT_EQ(results[0][10], stem + "Artist 1/Album 1/10 song.mp3|Song 1-1-10|Artist 1|0:1|Classic Rock||");
    EXPECT_EQ(results[0].back(), stem + "Artist 10/Album 4/50 song.MP3|Song 10-4-50|Artist 10|0:1|Classic Rock||");
}

TEST(FolderImport, FilesAlreadyInTheLibraryAreNotAddedAgainAndAStopKeepsAPrefixAsOneStep)
{
    TTempDir dir;
    const std::vector<std::string> songs = MakeSongTree(dir.Path(), SongBytes(), 4, 5, 50, false).Songs;
    TLibrary lib;
    TTableChange change;
    size_t calls = 0, total = 0;
    const auto stopAt700 = [&](size_t done, size_t all) {
        ++calls;
        total = all;
        return done < 700;
    };
    const TFolderImportResult r = Import(lib, songs, 4, {}, stopAt700, &change);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(calls, 700u);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(Paths(lib), std::vector<std::string>(songs.begin(), songs.begin() + 700));

    // The same folder again: only the 300 not yet in, after the others.
    const TFolderImportResult again = Import(lib, songs, 4);
    EXPECT_EQ(again.Added, 300u);
    EXPECT_EQ(Paths(lib), songs);
    EXPECT_EQ(Import(lib, songs, 1).Added, 0u);
    EXPECT_EQ(PathsNotInLibrary(lib, {songs[3], dir.File("new.mp3"), dir.File("new.mp3")}),
              std::vector<std::string>{dir.File("new.mp3")});

    // The change of the stopped import holds its 700 rows as one step.
    TUndoHistory history;
    TLibrary stopped;
    TTableChange one;
    Import(
        stopped, songs, 2, {}, [](size_t done, size_t) { return done < 700; }, &one);
    ASSERT_TRUE(history.Record(TUndoKind::Import, TFolderPath{}, std::move(one)));
    ASSERT_TRUE(history.Undo(stopped).has_value());
    EXPECT_TRUE(LibraryIsEmpty(stopped));
    EXPECT_FALSE(history.CanUndo());
}

TEST(FolderImport, ArrangeGivesGenreAuthorAndAlbumFoldersWithoutGaps)
{
    TTempDir dir;
    const std::string stream = WithoutID3v1(SongBytes());
    const auto file = [&](const std::string& name, const std::string& bytes) {
        WriteBytes(dir.File(name), bytes);
        return dir.File(name);
    };
    // ID3v2 only: the UTF-16 fixture without its ID3v1 tag gives TALB.
    const std::string v2Only = file("v2.mp3", WithoutID3v1(ReadBytes(MediaFixture("id3v2-utf16-m1-cbr128.mp3"))));
    struct TCase {
        const char* Name;
        std::string Path;
        bool Arrange;
        std::vector<std::string> Captions; // the folder the import runs in
        const char *Folder1, *Folder2, *Folder3;
    };
    const TCase cases[] = {
        {"ID3v1 all three",
         file("a.mp3", stream + ID3v1TagBytes("T", "Band", "Disc", 17)),
         true,
         {},
         "Rock",
         "Band",
         "Disc"},
        {"ID3v1 no author: album moves up",
         file("b.mp3", stream + ID3v1TagBytes("T", "", "Disc", 0)),
         true,
         {},
         "Blues",
         "Disc",
         ""},
        {"ID3v1 no album", file("c.mp3", stream + ID3v1TagBytes("T", "Band", "", 255)), true, {}, "Other", "Band", ""},
        {"ID3v1 blanks only", file("d.mp3", stream + ID3v1TagBytes("T", "   ", " ", 2)), true, {}, "Country", "", ""},
        {"ID3v2 TALB", v2Only, true, {}, "Pop", "\xC3\x84rzte", "\xC3\x96lbaum"},
        {"ID3v2 title only", MediaFixture("id3v2-utf16-m2-cbr64-22k.mp3"), true, {}, "Other", "", ""},
        {"no tag", file("e.mp3", stream), true, {}, "Other", "", ""},
        {"setting off", dir.File("a.mp3"), false, {}, "Rock", "", ""},
        {"inside a folder", dir.File("a.mp3"), true, {"Mine"}, "Mine", "", ""},
        {"inside level 2", dir.File("a.mp3"), true, {"Mine", "Sub"}, "Mine", "Sub", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFolderPath where;
        for (const std::string& caption : c.Captions)
            EnterFolder(where, caption);
        TLibrary lib;
        TEntryPage page;
        TTagOptions tags;
        tags.Arrange = c.Arrange;
        ImportFilesOnPool(page, lib, {c.Path}, where, tags, 2);
        ASSERT_FALSE(LibraryIsEmpty(lib));
        EXPECT_EQ(lib.Text(lcFolder1, 0), c.Folder1);
        EXPECT_EQ(lib.Text(lcFolder2, 0), c.Folder2);
        EXPECT_EQ(lib.Text(lcFolder3, 0), c.Folder3);
    }
}
