// Taking in changes from the disk: which texts a changed file's tags win,
// and how they meet the undo history (no step of their own; an undo of the
// user's step puts back only what that step changed).
#include "library/DiskChanges.h"
#include "library/EntryPage.h"
#include "library/UndoHistory.h"

#include <gtest/gtest.h>

using namespace zarlo;

namespace {

TSong FileSong(const std::string& title, const std::string& author)
{
    TSong s = SongOfTexts(title, author, "3:00", MarkNotSelected, "/m/a.mp3", "Genre");
    s.TagDigest = TagDigestOf(title, author);
    s.AudioBytes = 1000;
    s.AudioHash = 7;
    s.FileSize = 2000;
    return s;
}

} // namespace

TEST(DiskChanges, AChangedFilesTagWinsOnlyForTheTextsItChanged)
{
    struct TCase {
        const char* What;
        std::string LibraryTitle, LibraryAuthor; // as the user left them
        uint64_t Digest;                         // what the tags said at the last read
        std::string FileTitle, FileAuthor;       // what the tags say now
        std::string Title, Author;               // the result
    } cases[] = {
        {"edits stay while the tags keep their texts", "My title", "My author", TagDigestOf("T", "A"), "T", "A",
         "My title", "My author"},
        {"a retagged title wins, the edited author stays", "My title", "My author", TagDigestOf("T", "A"), "T2", "A",
         "T2", "My author"},
        {"both retagged", "T", "A", TagDigestOf("T", "A"), "T2", "A2", "T2", "A2"},
        {"no digest: nothing known of the tags' past", "My title", "A", 0, "T2", "A2", "My title", "A"},
    };
    for (const TCase& c : cases) {
        TSong inLibrary = SongOfTexts(c.LibraryTitle, c.LibraryAuthor, "2:00", MarkSelected, "/m/a.mp3", "Mine", "X");
        inLibrary.Id = 5;
        inLibrary.TagDigest = c.Digest;
        inLibrary.PlayCount = 9;
        inLibrary.Rating = 4;
        const TSong merged = MergeChangedFile(inLibrary, FileSong(c.FileTitle, c.FileAuthor));
        EXPECT_EQ(merged.Title, c.Title) << c.What;
        EXPECT_EQ(merged.Author, c.Author) << c.What;
        // The file's play time and facts; the user's place, mark, counts.
        EXPECT_EQ(merged.Info, "3:00") << c.What;
        EXPECT_EQ(merged.Folder[0], "Mine") << c.What;
        EXPECT_EQ(merged.Folder[1], "X") << c.What;
        EXPECT_EQ(merged.Mark, MarkSelected) << c.What;
        EXPECT_EQ(merged.PlayCount, 9) << c.What;
        EXPECT_EQ(merged.Rating, 4) << c.What;
        EXPECT_EQ(merged.TagDigest, TagDigestOf(c.FileTitle, c.FileAuthor)) << c.What;
        EXPECT_EQ(merged.Id, 5u) << c.What;
    }
}

TEST(DiskChanges, UndoingAnImportLeavesTheSongsTheDiskAddedAfterItAndRedoPutsItsOwnBack)
{
    TLibrary lib;
    lib.SetTexts(0, {"first", "", "", "n", "/m/0.mp3"});
    TUndoHistory history;
    {
        TTableChange change;
        CommitNewSong(SongOfTexts("imported", "", "", "n", "/m/1.mp3"), lib, &change);
        CommitNewSong(SongOfTexts("imported 2", "", "", "n", "/m/2.mp3"), lib, &change);
        history.Record(TUndoKind::Import, TFolderPath{}, std::move(change));
    }
    // A new file appears on the disk; a moved one changes a path.
    TMissingSongs missing;
    TDiskChanges disk;
    disk.Added.push_back(SongOfTexts("from disk", "", "", "n", "/m/3.mp3"));
    disk.Moved.push_back({lib.IdAt(1), {"/m/moved.mp3", 1, 1}});
    EXPECT_EQ(ApplyDiskChanges(lib, missing, disk, 0, disk.Count()).Added, 1u);
    ASSERT_EQ(lib.Count(), 4);
    const TSongId fromDisk = lib.IdAt(3);

    ASSERT_TRUE(history.Undo(lib));
    ASSERT_EQ(lib.Count(), 2);
    EXPECT_EQ(lib.Text(lcTitle, 0), "first");
    EXPECT_EQ(lib.IdAt(1), fromDisk);
    ASSERT_TRUE(history.Redo(lib));
    ASSERT_EQ(lib.Count(), 4);
    EXPECT_EQ(lib.Text(lcTitle, 2), "imported");
    EXPECT_EQ(lib.Text(lcPath, 2), "/m/moved.mp3"); // the move stays with the song
    EXPECT_EQ(lib.Text(lcTitle, 3), "imported 2");
    ASSERT_TRUE(history.Undo(lib));
    EXPECT_EQ(lib.Count(), 2);
    EXPECT_EQ(lib.IdAt(1), fromDisk);
}
