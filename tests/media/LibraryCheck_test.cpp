// The walk of the music folders: what moved, was renamed, retagged, deleted,
// copied or added is found, only changed and new files are read, and the
// library takes it in keeping each song's identity, place, folders and mark.
#include "media/LibraryCheck.h"

#include "library/DiskChanges.h"
#include "media/AudioIdentity.h"
#include "media/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

using namespace zarlo;
using namespace zarlo::test;
namespace fs = std::filesystem;

namespace {

// Fixtures of different audio each.
const char* const Songs[] = {"m1-l3-cbr128-js.mp3",   "m1-l3-cbr64-mono-32k.mp3", "m1-l3-cbr96-js-info-v1.mp3",
                             "m1-l3-vbr-js-xing.mp3", "m2-l3-cbr32-mono-16k.mp3", "m2-l3-cbr64-js-22k.mp3",
                             "m25-l3-cbr16-mono-8k.mp3", "m25-l3-cbr32-stereo-11k.mp3"};

// Imports the files as Add folder does: each a new song with its facts.
void Import(TLibrary& lib, const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        TSong s = SongFromFile(p, TFolderPath{}).Song;
        if (lib.IsEmpty())
            lib.Update(0, s);
        else
            lib.Add(s);
    }
}

// Walks and applies what changed, a few changes at a time as the window does.
TDiskChanges CheckAndApply(TLibrary& lib, TMissingSongs& missing, const TLibraryWalk& walk)
{
    TDiskChanges changes = CheckLibraryFiles(KnownFilesOf(lib, missing), walk);
    for (size_t from = 0; from < changes.Count(); from += 3)
        ApplyDiskChanges(lib, missing, changes, from, 3);
    return changes;
}

// Sets a file's modification time ahead, as a write a moment later does.
void Touch(const std::string& path, int ahead)
{
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + ahead, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

int IndexOfPath(const TLibrary& lib, const std::string& path) { return lib.FindPath(path); }

} // namespace

TEST(LibraryCheck, MovedRenamedRetaggedDeletedCopiedAndNewFilesAreFoundAndSongsKeepWhoTheyAre)
{
    TTempDir dir;
    const std::string m1 = dir.File("m1"), m2 = dir.File("m2");
    fs::create_directories(m1 + "/album/sub");
    fs::create_directories(m2);
    std::vector<std::string> paths;
    std::set<std::pair<uint64_t, int64_t>> identities;
    for (size_t i = 0; i < 6; ++i) {
        const std::string p = m1 + (i < 2 ? "/album/sub/" : "/album/") + std::to_string(i) + ".mp3";
        fs::copy_file(MediaFixture(Songs[i]), p);
        paths.push_back(p);
        const TAudioIdentity id = ReadAudioIdentity(p);
        identities.insert({id.Hash, id.Bytes});
    }
    ASSERT_EQ(identities.size(), 6u) << "the fixtures must hold different audio";
    TLibrary lib;
    Import(lib, paths);
    // What the user gave the songs: marks, a folder, an edited author.
    std::vector<TSongId> ids;
    for (int r = 0; r < lib.Count(); ++r) {
        ids.push_back(lib.IdAt(r));
        lib.SetText(r, lcMark, MarkSelected);
        lib.SetText(r, lcFolder2, "Mine " + std::to_string(r));
    }
    const int retagged = 2; // m1-l3-cbr96-js-info-v1 has an ID3v1 tag
    ASSERT_EQ(lib.Text(lcTitle, retagged), "Short Song");
    lib.SetText(retagged, lcAuthor, "Edited in Zarlo");
    TMissingSongs missing;
    const TLibraryWalk walk{{m1, m2}, {}, {}, {}, true};
    EXPECT_TRUE(CheckAndApply(lib, missing, walk).Empty());

    // The folder of two moves to the other music folder, one file is
    // renamed, one retagged (its title), one deleted, one copied, one new.
    fs::rename(m1 + "/album/sub", m2 + "/sub");
    fs::rename(paths[3], m1 + "/album/renamed.mp3");
    {
        std::string bytes = ReadBytes<std::string>(paths[retagged]);
        bytes.replace(bytes.size() - 125, 30, std::string("New Title").append(21, '\0'));
        WriteBytes(paths[retagged], bytes);
        Touch(paths[retagged], 5);
    }
    fs::remove(paths[4]);
    fs::copy_file(paths[5], m2 + "/copy.mp3");
    fs::copy_file(MediaFixture(Songs[6]), m1 + "/album/new.mp3");

    const TDiskChanges changes = CheckAndApply(lib, missing, walk);
    EXPECT_EQ(changes.Moved.size(), 3u);
    EXPECT_EQ(changes.Changed.size(), 1u);
    EXPECT_EQ(changes.Added.size(), 2u); // the copy and the new file
    EXPECT_EQ(changes.Gone, std::vector<TSongId>{ids[4]});
    EXPECT_EQ(changes.Read, 3u); // only what changed or is new

    ASSERT_EQ(lib.Count(), 8);
    const std::pair<int, std::string> moved[] = {
        {0, m2 + "/sub/0.mp3"}, {1, m2 + "/sub/1.mp3"}, {3, m1 + "/album/renamed.mp3"}};
    for (const auto& [r, path] : moved) {
        EXPECT_EQ(lib.IdAt(r), ids[static_cast<size_t>(r)]) << path; // place and identity kept
        EXPECT_EQ(lib.Text(lcPath, r), path);
        EXPECT_EQ(lib.Text(lcMark, r), MarkSelected);
        EXPECT_EQ(lib.Text(lcFolder2, r), "Mine " + std::to_string(r));
    }
    // The tag's new title wins; the author the user edited stays.
    EXPECT_EQ(lib.Text(lcTitle, retagged), "New Title");
    EXPECT_EQ(lib.Text(lcAuthor, retagged), "Edited in Zarlo");
    EXPECT_EQ(lib.Text(lcMark, retagged), MarkSelected);
    // The deleted file's song stays, missing.
    EXPECT_EQ(lib.IdAt(4), ids[4]);
    EXPECT_TRUE(IsSongMissing(missing, ids[4]));
    EXPECT_EQ(missing.Count(), 1u);
    // The copy and the new file are new songs; the original stays itself.
    EXPECT_EQ(lib.IdAt(5), ids[5]);
    EXPECT_EQ(lib.Text(lcPath, 5), paths[5]);
    EXPECT_GE(IndexOfPath(lib, m2 + "/copy.mp3"), 6);
    EXPECT_GE(IndexOfPath(lib, m1 + "/album/new.mp3"), 6);
    EXPECT_EQ(lib.Text(lcMark, 6), MarkNotSelected);

    // Nothing more changed: nothing is read; the deleted file coming back
    // makes its song present again.
    const TDiskChanges again = CheckAndApply(lib, missing, walk);
    EXPECT_TRUE(again.Empty());
    EXPECT_EQ(again.Read, 0u);
    fs::copy_file(MediaFixture(Songs[4]), paths[4]);
    const TDiskChanges back = CheckAndApply(lib, missing, walk);
    EXPECT_EQ(back.Back.size() + back.Changed.size(), 1u);
    EXPECT_TRUE(back.Added.empty());
    EXPECT_TRUE(missing.Empty());
    EXPECT_EQ(lib.IdAt(4), ids[4]);
}

TEST(LibraryCheck, SongsMovedToAnotherMountAreFoundThereAndNothingElseOfItIsAdded)
{
    TTempDir dir;
    const std::string old = dir.File("old"), mount = dir.File("mnt/disk");
    fs::create_directories(old + "/a");
    fs::create_directories(mount);
    std::vector<std::string> paths;
    for (size_t i = 0; i < 5; ++i) {
        paths.push_back(old + "/a/" + std::to_string(i) + ".mp3");
        fs::copy_file(MediaFixture(Songs[i]), paths.back());
    }
    TLibrary lib;
    Import(lib, paths);
    lib.SetText(1, lcMark, MarkSelected);
    TMissingSongs missing;
    fs::rename(old + "/a", mount + "/a");
    fs::copy_file(MediaFixture(Songs[7]), mount + "/stranger.mp3");

    // The walk at start: the library's music folder is gone with its files.
    const TLibraryWalk start{{old}, {}, {}, {}, true};
    EXPECT_EQ(CheckAndApply(lib, missing, start).Gone.size(), 5u);
    EXPECT_EQ(missing.Count(), 5u);

    // Find moved songs: the music folder and the folder the user picks.
    const TLibraryWalk find{{old}, {mount}, {}, {}, true};
    const TDiskChanges found = CheckAndApply(lib, missing, find);
    EXPECT_EQ(found.Moved.size(), 5u);
    EXPECT_TRUE(found.Added.empty());
    EXPECT_TRUE(missing.Empty());
    ASSERT_EQ(lib.Count(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(lib.Text(lcPath, r), mount + "/a/" + std::to_string(r) + ".mp3");
    EXPECT_EQ(lib.Text(lcMark, 1), MarkSelected);
}

TEST(LibraryCheck, AStoppedWalkMarksNothingMissing)
{
    TTempDir dir;
    fs::create_directories(dir.File("m"));
    const std::string p = dir.File("m/0.mp3");
    fs::copy_file(MediaFixture(Songs[0]), p);
    TLibrary lib;
    Import(lib, {p});
    fs::remove(p);
    fs::copy_file(MediaFixture(Songs[1]), dir.File("m/1.mp3"));
    TMissingSongs missing;
    const TDiskChanges stopped =
        CheckLibraryFiles(KnownFilesOf(lib, missing), {{dir.File("m")}, {}, {}, {}, true}, [](size_t) { return false; });
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_TRUE(stopped.Empty());
}

TEST(LibraryCheck, SongsOutsideTheFoldersAreLeftAloneUnlessTheirFilesAreLookedUp)
{
    TTempDir dir;
    fs::create_directories(dir.File("m"));
    fs::create_directories(dir.File("elsewhere"));
    const std::string inside = dir.File("m/0.mp3"), outside = dir.File("elsewhere/1.mp3");
    fs::copy_file(MediaFixture(Songs[0]), inside);
    fs::copy_file(MediaFixture(Songs[1]), outside);
    TLibrary lib;
    Import(lib, {inside, outside, "/nowhere/2.mp3"});
    fs::remove(outside);
    TMissingSongs missing;
    TLibraryWalk walk{{dir.File("m")}, {}, {}, {}, false};
    EXPECT_TRUE(CheckAndApply(lib, missing, walk).Empty());
    walk.CheckOutside = true;
    EXPECT_EQ(CheckAndApply(lib, missing, walk).Gone, (std::vector<TSongId>{lib.IdAt(1), lib.IdAt(2)}));
}
