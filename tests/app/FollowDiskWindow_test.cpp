// The library following the disk in the window: Add folder makes music
// folders; a tree of songs renamed, moved to another music folder, deleted
// and added to is shown as it is after Check library (F5), with each moved
// song's identity, place and mark kept and the deleted ones missing; the
// same changes made while the program is closed are found by the walk at
// the next start; Find moved songs relinks songs moved to another mount and
// takes the rest out as one undo step.
#include "app/ControlNames.h"
#include "app/DiskFollower.h"
#include "app/WindowTest.h"
#include "app/pages/BrowsePage.h"
#include "library/FolderWatch.h"
#include "library/LibraryDatabase.h"
#include "decoder/RunProgram.h"
#include "support/TestSupport.h"

#include <QStackedWidget>

#include <filesystem>
#include <fstream>
#include <map>

using namespace zarlo;
using zarlo::test::TWindowTest;
namespace fs = std::filesystem;

namespace {

// A song file of its own audio: the fixture with four bytes of its first
// frame's data set to the number.
void WriteSong(const std::string& path, uint32_t n)
{
    static const std::string bytes = test::ReadBytes(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3");
    std::string b = bytes;
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(2000 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    fs::create_directories(fs::path(path).parent_path());
    test::WriteBytes(path, b);
}

class FollowDiskTest : public TWindowTest {
protected:
    std::string M1, M2;
    uint32_t Next = 1;

    void SetUp() override
    {
        M1 = Path("music1");
        M2 = Path("music2");
        for (int album = 0; album < 3; ++album)
            for (int s = 0; s < 10; ++s)
                WriteSong(M1 + "/Artist/Album " + std::to_string(album) + "/" + std::to_string(s) + ".mp3", Next++);
        WriteSong(M2 + "/Other/x.mp3", Next++);
    }
    TBrowsePage* Browse() const { return qobject_cast<TBrowsePage*>(Window->Pages()->widget(pgBrowse)); }
    void AddFolder(const std::string& folder)
    {
        Dialogs.Folders.push_back(folder);
        ClickButton(ctl::AddFolder);
    }
    std::map<std::string, TSongId> IdsByPath() const
    {
        std::map<std::string, TSongId> ids;
        for (int r = 0; r < Window->Library().Count(); ++r)
            ids[std::string(Window->Library().Text(lcPath, r))] = Window->Library().IdAt(r);
        return ids;
    }
    // Renames 5, moves a folder of 10 to the other music folder, deletes 2
    // and copies in an album of 12.
    void ChangeTheDisk()
    {
        for (int s = 0; s < 5; ++s)
            fs::rename(M1 + "/Artist/Album 0/" + std::to_string(s) + ".mp3",
                       M1 + "/Artist/Album 0/renamed " + std::to_string(s) + ".mp3");
        fs::rename(M1 + "/Artist/Album 1", M2 + "/Album 1");
        fs::remove(M1 + "/Artist/Album 2/0.mp3");
        fs::remove(M1 + "/Artist/Album 2/1.mp3");
        for (int s = 0; s < 12; ++s)
            WriteSong(M1 + "/New/Album/" + std::to_string(s) + ".mp3", Next++);
    }
    // What the library must show after ChangeTheDisk: the moved songs under
    // their new paths with their old identities and marks.
    void ExpectTheDisksResult(const std::map<std::string, TSongId>& before)
    {
        const TLibrary& lib = Window->Library();
        EXPECT_EQ(lib.Count(), 31 + 12);
        const std::map<std::string, TSongId> now = IdsByPath();
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(now.at(M1 + "/Artist/Album 0/renamed " + std::to_string(s) + ".mp3"),
                      before.at(M1 + "/Artist/Album 0/" + std::to_string(s) + ".mp3"));
        for (int s = 0; s < 10; ++s) {
            const std::string moved = M2 + "/Album 1/" + std::to_string(s) + ".mp3";
            ASSERT_EQ(now.count(moved), 1u) << moved;
            EXPECT_EQ(now.at(moved), before.at(M1 + "/Artist/Album 1/" + std::to_string(s) + ".mp3"));
            EXPECT_EQ(lib.Text(lcMark, lib.IndexOf(now.at(moved))), MarkSelected) << moved;
        }
        for (int s = 0; s < 2; ++s)
            EXPECT_TRUE(
                Window->MissingSongs().Contains(before.at(M1 + "/Artist/Album 2/" + std::to_string(s) + ".mp3")));
        EXPECT_EQ(Window->MissingSongs().Count(), 2u);
        for (int s = 0; s < 12; ++s)
            EXPECT_EQ(now.count(M1 + "/New/Album/" + std::to_string(s) + ".mp3"), 1u);
    }
    void MarkAlbum1()
    {
        TLibrary& lib = Window->Library();
        for (int r = 0; r < lib.Count(); ++r)
            if (std::string(lib.Text(lcPath, r)).find("/Album 1/") != std::string::npos)
                lib.SetText(r, lcMark, MarkSelected);
    }
};

} // namespace

TEST_F(FollowDiskTest, CheckLibraryShowsWhatWasMovedRenamedDeletedAndAddedKeepingWhoTheSongsAre)
{
    Create();
    Show();
    Dialogs.Errors.clear();
    AddFolder(M1);
    AddFolder(M2);
    EXPECT_EQ(Window->MusicFolders(), (TMusicFolderList{M1, M2}));
    ASSERT_EQ(Window->Library().Count(), 31);
    MarkAlbum1();
    const auto before = IdsByPath();
    const size_t steps = Window->History().StepCount();

    ChangeTheDisk();
    Dialogs.Messages.clear();
    QTest::keyClick(Window.get(), Qt::Key_F5);
    ExpectTheDisksResult(before);
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{"Library checked: 12 new, 15 moved, 0 changed, 2 missing."});
    // No undo step: an undo takes back the second Add folder alone.
    EXPECT_EQ(Window->History().StepCount(), steps);
}

TEST_F(FollowDiskTest, ChangesMadeWhileTheProgramIsClosedAreFoundAtTheNextStart)
{
    Create();
    Show();
    AddFolder(M1);
    AddFolder(M2);
    MarkAlbum1();
    const auto before = IdsByPath();
    const std::string lib = Path("lib.zdb");
    SaveLibraryDatabase(Window->Library(), lib, Window->MusicFolders());
    Window.reset();

    ChangeTheDisk();
    test::WriteSettingsFile(Ini(), {"AUTOLOAD=True", "LASTLIB=" + lib});
    Create();
    Show();
    // The start-up walk runs off the window's thread, its changes come in batches.
    TDiskFollower::BatchSize = 4;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Library().Count() == 43 && !Browse()->Follower().Busy(); }, 10000));
    TDiskFollower::BatchSize = 200;
    ASSERT_EQ(Window->MusicFolders(), (TMusicFolderList{M1, M2}));
    // The songs' identities are new in this run: compare by the marks and places.
    const TLibrary& l = Window->Library();
    EXPECT_EQ(l.Count(), 43);
    for (int s = 0; s < 10; ++s) {
        const int r = l.FindPath(M2 + "/Album 1/" + std::to_string(s) + ".mp3");
        ASSERT_GE(r, 0);
        EXPECT_EQ(l.Text(lcMark, r), MarkSelected);
        EXPECT_LT(r, 31); // in its old place, not added at the end
    }
    EXPECT_EQ(Window->MissingSongs().Count(), 2u);
    (void)before;
}

TEST_F(FollowDiskTest, FindMovedSongsRelinksSongsOnAnotherMountAndTakesTheRestOutAsOneUndoStep)
{
    Create();
    Show();
    AddFolder(M1);
    MarkAlbum1();
    const size_t count = static_cast<size_t>(Window->Library().Count());
    const std::string mount = Path("mnt/disk");
    fs::create_directories(mount);
    fs::rename(M1 + "/Artist", mount + "/Artist");
    fs::remove(mount + "/Artist/Album 2/9.mp3");
    QTest::keyClick(Window.get(), Qt::Key_F5);
    EXPECT_EQ(Window->MissingSongs().Count(), 30u);

    Dialogs.Folders.push_back(mount);
    Dialogs.YesNo.push_back(true);
    QTest::keyClick(Window.get(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_EQ(Dialogs.YesNoAsked.size(), 1u);
    EXPECT_EQ(Dialogs.YesNoAsked[0], "29 moved songs were found again.\n1 song is still missing. Take it out "
                                     "of the library? Undo brings it back.");
    EXPECT_EQ(static_cast<size_t>(Window->Library().Count()), count - 1);
    EXPECT_EQ(MissingSongCount(Window->Library(), Window->MissingSongs()), 0u);
    const TLibrary& l = Window->Library();
    const int r = l.FindPath(mount + "/Artist/Album 1/3.mp3");
    ASSERT_GE(r, 0);
    EXPECT_EQ(l.Text(lcMark, r), MarkSelected);
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(static_cast<size_t>(Window->Library().Count()), count);
    EXPECT_EQ(MissingSongCount(Window->Library(), Window->MissingSongs()), 1u); // back, and still missing
}

TEST_F(FollowDiskTest, AnAlbumCopiedIntoAWatchedFolderIsShownWithoutACommand)
{
    Create();
    Show();
    AddFolder(M1);
    ASSERT_EQ(Window->Library().Count(), 30);
    QTest::keyClick(Window.get(), Qt::Key_F5); // a check now leaves the watch on
    for (int s = 0; s < 12; ++s)
        WriteSong(M1 + "/Copied/Album/" + std::to_string(s) + ".mp3", Next++);
    // (How soon is a figure of the walk benchmark, not a test's limit.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Library().Count() == 42; }, 5000));
    EXPECT_EQ(Window->History().StepCount(), 1u); // the Add folder; the disk's songs are no step
}

TEST_F(FollowDiskTest, AtTheWatchLimitOneMessageSaysSoAndTheWalksFindTheChanges)
{
    TFolderWatch::MaxWatchesForTests = 2; // the music folder and one below it
    TDiskFollower::WalkEveryMs = 300;
    Create();
    Show();
    Dialogs.Messages.clear();
    AddFolder(M1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Dialogs.Messages.empty(); }, 5000));
    EXPECT_EQ(std::count(Dialogs.Messages.begin(), Dialogs.Messages.end(), WatchLimitText(2)), 1);
    // A song written where no watch is: the walk finds it.
    WriteSong(M1 + "/Artist/Album 2/late.mp3", Next++);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Library().Count() == 31; }, 3000));
    EXPECT_EQ(std::count(Dialogs.Messages.begin(), Dialogs.Messages.end(), WatchLimitText(2)), 1);
    TFolderWatch::MaxWatchesForTests = 0;
    TDiskFollower::WalkEveryMs = 10 * 60 * 1000;
}

// The whole round with the program running and the watch alone telling of
// the changes: a tree of 2,000 songs, an album of 12 copied in, 5 renamed,
// a folder of 20 moved to the other music folder, 3 retagged by ffmpeg, 2
// deleted.
TEST_F(FollowDiskTest, ATreeOf2000SongsFollowsTheDiskWhileTheProgramRuns)
{
    for (int album = 0; album < 100; ++album)
        for (int s = 0; s < 20; ++s)
            WriteSong(M1 + "/Big/Album " + std::to_string(album) + "/" + std::to_string(s) + ".mp3", Next++);
    Create();
    Show();
    AddFolder(M1);
    AddFolder(M2);
    const int songs = Window->Library().Count();
    ASSERT_EQ(songs, 2031);
    TLibrary& lib = Window->Library();
    for (int r = 0; r < lib.Count(); ++r)
        if (std::string(lib.Text(lcPath, r)).find("/Big/Album 7/") != std::string::npos)
            lib.SetText(r, lcMark, MarkSelected);
    const auto before = IdsByPath();

    const std::string big = M1 + "/Big/Album ";
    for (int s = 0; s < 12; ++s)
        WriteSong(M1 + "/Copied/" + std::to_string(s) + ".mp3", Next++);
    for (int s = 0; s < 5; ++s)
        fs::rename(big + "3/" + std::to_string(s) + ".mp3", big + "3/renamed " + std::to_string(s) + ".mp3");
    fs::rename(big + "7", M2 + "/Album 7");
    for (int s = 0; s < 3; ++s) {
        const std::string song = big + "5/" + std::to_string(s) + ".mp3", out = Path("retagged.mp3");
        if (zarlo::dectest::RunProgram({"ffmpeg", "-v", "quiet", "-y", "-i", song, "-c", "copy", "-metadata",
                                        "title=Retagged " + std::to_string(s), out}) != 0)
            GTEST_SKIP() << "ffmpeg is not installed";
        fs::rename(out, song);
    }
    fs::remove(big + "9/0.mp3");
    fs::remove(big + "9/1.mp3");

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Window->Library().Count() == songs + 12 && Window->MissingSongs().Count() == 2; }, 10000));
    const auto now = IdsByPath();
    EXPECT_EQ(Window->Library().Count(), songs + 12);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(now.at(big + "3/renamed " + std::to_string(s) + ".mp3"),
                  before.at(big + "3/" + std::to_string(s) + ".mp3"));
    for (int s = 0; s < 20; ++s) {
        const std::string moved = M2 + "/Album 7/" + std::to_string(s) + ".mp3";
        ASSERT_EQ(now.count(moved), 1u) << moved;
        EXPECT_EQ(now.at(moved), before.at(big + "7/" + std::to_string(s) + ".mp3"));
        EXPECT_EQ(lib.Text(lcMark, lib.IndexOf(now.at(moved))), MarkSelected);
    }
    for (int s = 0; s < 3; ++s) {
        const TSongId id = before.at(big + "5/" + std::to_string(s) + ".mp3");
        EXPECT_EQ(now.at(big + "5/" + std::to_string(s) + ".mp3"), id);
        EXPECT_EQ(lib.Text(lcTitle, lib.IndexOf(id)), "Retagged " + std::to_string(s));
    }
    EXPECT_TRUE(Window->MissingSongs().Contains(before.at(big + "9/0.mp3")));
    EXPECT_TRUE(Window->MissingSongs().Contains(before.at(big + "9/1.mp3")));
    EXPECT_EQ(Window->History().StepCount(), 2u); // the two Add folder steps alone
}

TEST_F(FollowDiskTest, AFileWrittenSlowlyOverFiveSecondsIsImportedOnceWholeAfterItIsComplete)
{
    Create();
    Show();
    AddFolder(M1);
    const int songs = Window->Library().Count();
    const std::string path = M1 + "/Slow/song.mp3";
    WriteSong(Path("whole.mp3"), Next++);
    const std::string bytes = test::ReadBytes(Path("whole.mp3"));
    fs::create_directories(M1 + "/Slow");
    {
        std::ofstream out(path, std::ios::binary);
        const size_t piece = bytes.size() / 25 + 1;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            out.write(bytes.data() + at, static_cast<std::streamsize>(std::min(piece, bytes.size() - at)));
            out.flush();
            QTest::qWait(200); // the window runs meanwhile
            EXPECT_EQ(Window->Library().Count(), songs) << "imported before it was complete";
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Library().Count() == songs + 1; }, 3000));
    QTest::qWait(500);
    ASSERT_EQ(Window->Library().Count(), songs + 1);
    const int r = Window->Library().FindPath(path);
    ASSERT_GE(r, 0);
    EXPECT_EQ(Window->Library().SongAt(r).FileSize, static_cast<int64_t>(bytes.size()));
}

TEST_F(FollowDiskTest, ALibraryChangedWhileItsSnapshotIsTakenInSlicesIsWalkedAsItIsNow)
{
    Create();
    Show();
    AddFolder(M1);
    ASSERT_EQ(Window->Library().Count(), 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Browse()->Follower().Busy(); }, 10000));
    // A slice of 7 rows a turn; the first song taken out after the first
    // slice, so every later row moves up one. Its file is still in the
    // music folder: the walk adds it again, and no other song twice.
    const int rows = TDiskFollower::SnapshotRows;
    TDiskFollower::SnapshotRows = 7;
    Browse()->Follower().Walk();
    EXPECT_TRUE(Browse()->Follower().Busy());
    const std::string first(Window->Library().Text(lcPath, 0));
    Window->Library().RemoveAt(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Browse()->Follower().Busy(); }, 10000));
    TDiskFollower::SnapshotRows = rows;
    const TLibrary& lib = Window->Library();
    EXPECT_EQ(lib.Count(), 30);
    EXPECT_EQ(IdsByPath().size(), 30u) << "a song's path came twice";
    EXPECT_GE(lib.FindPath(first), 0);
    EXPECT_EQ(Window->MissingSongs().Count(), 0u);
}
