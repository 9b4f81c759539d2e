#include "library/Library.h"

#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/ListEditing.h"
#include "library/UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zarlo;

namespace {

TSong Song(const std::string& title, const std::string& mark = MarkNotSelected, const std::string& folder = "")
{
    return SongOfTexts(title, "by " + title, "1:00", mark, "/m/" + title + ".mp3", folder);
}

// A library of the given titles, the first written into the blank entry of
// the empty library, as the program adds its first song.
TLibrary Of(const std::vector<std::string>& titles)
{
    TLibrary lib;
    for (const std::string& t : titles) {
        const int r = AppendEntry(lib);
        lib.Update(r, Song(t));
    }
    return lib;
}

std::vector<std::string> Titles(const TLibrary& lib)
{
    std::vector<std::string> out;
    for (int r = 0; r < lib.Count(); ++r)
        out.push_back(lib.Text(lcTitle, r));
    return out;
}

} // namespace

TEST(Library, EmptyIsOneBlankEntryWithAnIdentity)
{
    const TLibrary lib;
    EXPECT_EQ(lib.Count(), 1);
    EXPECT_TRUE(lib.IsEmpty());
    EXPECT_NE(lib.IdAt(0), NoSongId);
    EXPECT_EQ(lib.IndexOf(lib.IdAt(0)), 0);
    EXPECT_EQ(lib.IndexOf(NoSongId), -1);
    // Blanks only in entry 0 still count as empty; what follows is not looked at.
    TLibrary blanks;
    blanks.SetText(0, lcTitle, "  ");
    blanks.Update(blanks.AddBlank(), Song("later"));
    EXPECT_TRUE(blanks.IsEmpty());
}

TEST(Library, IdentitiesStayThroughEditsMovesAndRemovalsAndAreNeverGivenTwice)
{
    TLibrary lib = Of({"a", "b", "c", "d", "e"});
    std::vector<TSongId> ids;
    for (int r = 0; r < lib.Count(); ++r)
        ids.push_back(lib.IdAt(r));
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(ids[i], ids[j]);

    lib.SetText(1, lcTitle, "B");
    lib.Move(0, 3); // b c d a e
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"B", "c", "d", "a", "e"}));
    EXPECT_EQ(lib.IndexOf(ids[0]), 3);
    EXPECT_EQ(lib.IndexOf(ids[1]), 0);
    lib.Move(4, 1); // b e c d a
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"B", "e", "c", "d", "a"}));

    lib.Remove({0, 1, 0, 1}); // e and d go
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"B", "c", "a"}));
    EXPECT_EQ(lib.IndexOf(ids[4]), -1);
    EXPECT_EQ(lib.IndexOf(ids[3]), -1);
    EXPECT_EQ(lib.IndexOf(ids[2]), 1);
    EXPECT_EQ(lib.IndexOf(ids[0]), 2);
    for (int r = 0; r < lib.Count(); ++r)
        EXPECT_EQ(lib.IndexOf(lib.IdAt(r)), r);

    // A song added now, and the songs of another library, take new identities.
    const TSongId added = lib.Add(Song("f"));
    const TLibrary other = Of({"x"});
    for (TSongId old : ids) {
        EXPECT_NE(added, old);
        EXPECT_NE(other.IdAt(0), old);
    }
    EXPECT_NE(other.IdAt(0), added);
    EXPECT_EQ(lib.IndexOf(added), 3);
    EXPECT_FALSE(other.Contains(added));

    // One entry taken out: the ones below move up and are found there.
    const TSongId c = lib.IdAt(1);
    lib.RemoveAt(0);
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"c", "a", "f"}));
    EXPECT_EQ(lib.IndexOf(c), 0);
    EXPECT_EQ(lib.IndexOf(added), 2);
    EXPECT_EQ(lib.IndexOf(ids[1]), -1);
    lib.Add(Song("g"));

    // Removing everything leaves the empty library, of a new identity.
    lib.Remove(std::vector<char>(4, 1));
    EXPECT_EQ(lib.Count(), 1);
    EXPECT_TRUE(lib.IsEmpty());
    EXPECT_EQ(lib.IndexOf(added), -1);
    EXPECT_EQ(lib.IndexOf(lib.IdAt(0)), 0);
}

TEST(Library, ASongKeepsEveryFieldAndFindsItsPlaceByPath)
{
    TLibrary lib = Of({"a", "b"});
    TSong s = Song("c", MarkSelected, "Rock");
    s.Album = "Album";
    s.Track = 3;
    s.LengthMs = 183456;
    s.Codec = "MPEG-1 Layer 3";
    s.FileMtime = 1700000000;
    s.GainTrack = -6.5;
    const TSongId id = lib.Add(s);
    TSong back = lib.SongAt(2);
    EXPECT_EQ(back.Id, id);
    back.Id = NoSongId;
    EXPECT_EQ(back, s);
    EXPECT_EQ(lib.FindPath("/m/c.mp3"), 2);
    EXPECT_EQ(lib.FindPath("/m/C.mp3"), -1);

    // The fields beyond the texts follow the song through moves and removals.
    lib.Move(2, 0);
    lib.Remove({0, 1});
    EXPECT_EQ(lib.SongAt(0).Album, "Album");
    EXPECT_EQ(lib.SongAt(0).LengthMs, 183456);
    EXPECT_EQ(lib.SongAt(1).Album, "");
    // An update keeps the identity; a song of no facts drops them.
    lib.Update(0, Song("plain"));
    EXPECT_EQ(lib.IdAt(0), id);
    EXPECT_TRUE(lib.SongAt(0).HasNoFacts());
}

TEST(Library, UndoneDeleteAndAddGiveTheSongsBackWithTheirIdentities)
{
    TLibrary lib = Of({"a", "b", "c", "d"});
    TSong withFacts = lib.SongAt(2);
    withFacts.PlayCount = 7;
    lib.Update(2, withFacts);
    const TSongId b = lib.IdAt(1), c = lib.IdAt(2);
    lib.SetText(1, lcMark, MarkSelected);

    TViewRows view;
    TFolderPath top;
    BuildView(lib, top, view);
    TTableChange change;
    ASSERT_TRUE(DeleteItem(lib, view, top, 2, false, &change)); // c, and b for its mark
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"a", "d"}));
    TUndoHistory history;
    history.Record(TUndoKind::Delete, top, std::move(change));
    history.Undo(lib);
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(lib.IndexOf(b), 1);
    EXPECT_EQ(lib.IndexOf(c), 2);
    EXPECT_EQ(lib.SongAt(2).PlayCount, 7);
    history.Redo(lib);
    EXPECT_EQ(lib.IndexOf(c), -1);
    history.Undo(lib);
    EXPECT_EQ(lib.IndexOf(c), 2);

    // An add undone and redone comes back as the same song.
    TTableChange add;
    const int r = AddTableRow(lib, &add);
    lib.SetText(r, lcTitle, "e");
    const TSongId e = lib.IdAt(r);
    history.Record(TUndoKind::Add, top, std::move(add));
    history.Undo(lib);
    EXPECT_EQ(lib.IndexOf(e), -1);
    history.Redo(lib);
    EXPECT_EQ(lib.IndexOf(e), 4);
    EXPECT_EQ(lib.Text(lcTitle, 4), "e");
}

TEST(Library, StepsNameSongsSoARedoAfterDeletingEverythingFindsTheBlankEntryAgain)
{
    // Delete every song (one blank entry is left), add a song into it, undo
    // both, redo both: the add lands in the blank entry again.
    TLibrary lib = Of({"a", "b"});
    lib.SetText(0, lcMark, MarkSelected);
    lib.SetText(1, lcMark, MarkSelected);
    TViewRows view;
    TFolderPath top;
    BuildView(lib, top, view);
    TUndoHistory history;
    TTableChange del;
    ASSERT_TRUE(DeleteItem(lib, view, top, 0, false, &del));
    ASSERT_TRUE(lib.IsEmpty());
    history.Record(TUndoKind::Delete, top, std::move(del));
    TTableChange add;
    SetTableCell(lib, AppendEntry(lib), lcTitle, "new", &add);
    history.Record(TUndoKind::Add, top, std::move(add));
    history.Undo(lib);
    history.Undo(lib);
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"a", "b"}));
    history.Redo(lib);
    EXPECT_TRUE(lib.IsEmpty());
    history.Redo(lib);
    EXPECT_EQ(Titles(lib), (std::vector<std::string>{"new"}));
    history.Undo(lib);
    EXPECT_TRUE(lib.IsEmpty());
}

TEST(Library, AnUndoneEditGivesTheSongItsTextsBackAndLeavesWhatChangedSince)
{
    TLibrary lib = Of({"a", "b", "c"});
    TSong b = lib.SongAt(1);
    b.Album = "Album";
    b.PlayCount = 1;
    lib.Update(1, b);
    const std::string longPath = "/music/" + std::string(4000, 'p') + ".mp3";
    TTableChange change;
    change.SetCell(lib, 1, lcTitle, "B");
    change.SetCell(lib, 1, lcPath, longPath);
    change.SetCell(lib, 2, lcMark, MarkSelected);
    change.SetCell(lib, 1, lcAuthor, "by B"); // the same song again, later
    TUndoHistory history;
    history.Record(TUndoKind::Edit, TFolderPath{}, std::move(change));
    // The step holds the songs it edited, the long path among them.
    EXPECT_GT(history.Bytes(), longPath.size());
    const TSong edited = lib.SongAt(1);

    // Listening goes on: a play is counted after the edit.
    TSong played = lib.SongAt(1);
    played.PlayCount = 2;
    lib.UpdateFacts(1, played);

    ASSERT_TRUE(history.Undo(lib));
    TSong back = lib.SongAt(1);
    EXPECT_EQ(back.Id, b.Id);
    EXPECT_EQ(back.Title, "b");
    EXPECT_EQ(back.Author, "by b");
    EXPECT_EQ(back.Path, "/m/b.mp3");
    EXPECT_EQ(back.Album, "Album");
    EXPECT_EQ(back.PlayCount, 2);
    EXPECT_EQ(lib.Text(lcMark, 2), MarkNotSelected);

    ASSERT_TRUE(history.Redo(lib));
    TSong again = lib.SongAt(1);
    EXPECT_EQ(again.PlayCount, 2);
    again.PlayCount = edited.PlayCount;
    EXPECT_EQ(again, edited);
    EXPECT_EQ(lib.Text(lcMark, 2), MarkSelected);
}
