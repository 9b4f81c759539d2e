// Undo and redo of every command that changes the library table: each one
// recorded as it runs, undone and redone on small tables compared whole
// (every row, every column), a long mixed sequence, and the history's limits.
#include "library/UndoHistory.h"

#include "library/ListEditing.h"
#include "library/EntryPage.h"
#include "media/Import.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

using namespace zarlo;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// The eight texts of every entry and, ninth, its album: a field beyond the
// texts, so that songs are seen to move whole.
TRows Rows(const TLibrary& t)
{
    TRows rows;
    for (int r = 0; r < t.Count(); ++r) {
        std::vector<std::string> row = t.Texts().Row(r);
        row.push_back(t.SongAt(r).Album);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Sets the album of an entry.
void SetAlbum(TLibrary& t, int r, const std::string& album)
{
    TSong s = t.SongAt(r);
    s.Album = album;
    t.Update(r, s);
}

TFolderPath PathOf(std::vector<std::string> captions)
{
    TFolderPath p;
    for (const std::string& c : captions)
        EnterFolder(p, c);
    return p;
}

// title, mark, folders 1..3; the other texts are derived, and the album
// holds a text so that songs are seen to move whole.
TLibrary Library(const std::vector<std::array<const char*, 5>>& rows)
{
    TLibrary t;
    t.Resize(static_cast<int>(rows.size()));
    for (int r = 0; r < t.Count(); ++r) {
        const auto& in = rows[static_cast<size_t>(r)];
        t.SetTexts(r, {in[0], std::string("by ") + in[0], "1:00", in[1], std::string("/m/") + in[0] + ".mp3", in[2], in[3],
                    in[4]});
        SetAlbum(t, r, "c8 " + std::to_string(r));
    }
    return t;
}

TLibrary Sample()
{
    return Library({
        {"a", "n", "", "", ""},
        {"b", "y", "A", "", ""},
        {"c", "n", "A", "B", ""},
        {"d", "y", "A", "B", "C"},
        {"e", "n", "X", "B", ""},
        {"f", "y", "", "", ""},
        {"g", "n", "A", "B", ""},
    });
}

// The view row of a library row, or of a folder name, at path.
int ViewRowOf(const TLibrary& lib, const TFolderPath& path, const std::string& title)
{
    TViewRows view;
    BuildView(lib, path, view);
    for (int v = 0; v < view.RowCount(); ++v)
        if (view.Cell(vcTitle, v) == title)
            return v;
    return -1;
}

struct TCommand {
    const char* what;
    TUndoKind kind;
    TFolderPath where;
    std::function<void(TLibrary&, TFolderPath&, TTableChange&)> run;
};

TEntryPage PageFor(TLibrary& lib, const TFolderPath& path, const std::string& viewTitle)
{
    TViewRows view;
    BuildView(lib, path, view);
    TEntryPage page;
    EXPECT_TRUE(SetUpEditItem(page, lib, view, ViewRowOf(lib, path, viewTitle), path, false));
    return page;
}

std::vector<TCommand> Commands()
{
    const auto del = [](const std::string& title) {
        return [title](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
            TViewRows view;
            BuildView(lib, path, view);
            ASSERT_TRUE(DeleteItem(lib, view, path, ViewRowOf(lib, path, title), false, &ch));
        };
    };
    return {
        {"add", TUndoKind::Add, PathOf({"A"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TEntryPage page;
             page.Field[efTitle] = "new";
             page.Field[efFolder1] = "A";
             CommitEntryPage(page, lib, path, &ch);
         }},
        {"import", TUndoKind::Import, PathOf({"A", "B"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TEntryPage page;
             // Files that are not there still become entries.
             ImportFiles(page, lib, {"/nowhere/1.mp3", "/nowhere/2.mp3", "/nowhere/3.mp3"}, path, {}, {}, &ch);
         }},
        {"edit, gap closed", TUndoKind::Edit, PathOf({"A", "B"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TEntryPage page = PageFor(lib, path, "c");
             page.Field[efTitle] = "c2";
             page.Field[efFolder1] = "";
             page.Field[efFolder2] = "Q";
             CommitEntryPage(page, lib, path, &ch);
         }},
        {"move selected", TUndoKind::Move, PathOf({"A"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TEntryPage page;
             ASSERT_TRUE(SetUpMoveSelected(page, path, false));
             page.Field[efFolder1] = "";
             page.Field[efFolder2] = "Z";
             page.Field[efFolder3] = "";
             CommitEntryPage(page, lib, path, &ch);
         }},
        {"rename level 2", TUndoKind::Rename, PathOf({"A"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TEntryPage page = PageFor(lib, path, "B");
             page.Field[efFolder2] = "B2";
             CommitEntryPage(page, lib, path, &ch);
         }},
        {"rename to nothing", TUndoKind::Rename, PathOf({"A"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TEntryPage page = PageFor(lib, path, "B");
             page.Field[efFolder2] = "";
             CommitEntryPage(page, lib, path, &ch);
         }},
        {"delete song with the selection", TUndoKind::Delete, PathOf({"A", "B"}), del("c")},
        {"delete folder", TUndoKind::Delete, PathOf({"A"}), del("B")},
        {"clear selection", TUndoKind::ClearSelection, PathOf({}),
         [](TLibrary& lib, TFolderPath&, TTableChange& ch) { ClearSelection(lib, false, &ch); }},
        {"toggle mark", TUndoKind::ToggleMark, PathOf({"A", "B"}),
         [](TLibrary& lib, TFolderPath& path, TTableChange& ch) {
             TViewRows view;
             BuildView(lib, path, view);
             ASSERT_TRUE(ToggleMark(lib, view, ViewRowOf(lib, path, "g"), &ch));
         }},
    };
}

} // namespace

TEST(UndoHistory, EveryCommandUndoesToTheTableBeforeAndRedoesToTheTableAfter)
{
    // Each command on the sample, on the empty library (one blank row, with
    // blanks and an album that must come back) and on a library whose
    // rows are all selected (a delete takes every row).
    TLibrary empty;
    empty.Resize(2);
    empty.SetTexts(0, {" ", "", "", "y", "", "", "", ""});
    SetAlbum(empty, 0, "kept");
    empty.SetTexts(1, {"below row 0", "", "", "n", "", "A", "B", "", ""});
    TLibrary allSelected = Sample();
    for (int r = 0; r < allSelected.Count(); ++r)
        allSelected.SetText(r, lcMark, MarkSelected);

    for (const TLibrary* start : std::initializer_list<const TLibrary*>{&empty, &allSelected, nullptr}) {
        for (const TCommand& c : Commands()) {
            SCOPED_TRACE(std::string(c.what) + (start == &empty ? " on the empty library"
                                                : start         ? " with all selected"
                                                                : ""));
            TLibrary lib = start ? TLibrary(*start) : Sample();
            if (start == &empty && (c.kind == TUndoKind::Delete || c.kind == TUndoKind::ToggleMark ||
                                    c.kind == TUndoKind::Edit || c.kind == TUndoKind::Rename))
                continue; // no song or folder row to act on
            const TRows before = Rows(lib);
            TFolderPath path = c.where;
            TTableChange change;
            c.run(lib, path, change);
            const TRows after = Rows(lib);
            if (before == after) {
                EXPECT_TRUE(change.Empty());
                continue; // e.g. nothing selected to clear
            }
            TUndoHistory history;
            ASSERT_TRUE(history.Record(c.kind, c.where, std::move(change)));
            for (int round = 0; round < 2; ++round) {
                const std::optional<TUndoResult> undone = history.Undo(lib);
                ASSERT_TRUE(undone);
                EXPECT_EQ(Rows(lib), before);
                EXPECT_EQ(undone->Kind, c.kind);
                EXPECT_EQ(undone->Where.Level, c.where.Level);
                EXPECT_EQ(undone->Where.Caption[0], c.where.Caption[0]);
                for (int row : undone->Rows)
                    EXPECT_LT(row, lib.Count());
                EXPECT_FALSE(history.CanUndo());
                EXPECT_FALSE(history.Undo(lib)); // nothing more to undo: nothing happens
                EXPECT_EQ(Rows(lib), before);
                history.Redo(lib);
                EXPECT_EQ(Rows(lib), after);
                EXPECT_FALSE(history.CanRedo());
                EXPECT_FALSE(history.Redo(lib));
            }
        }
    }
}

TEST(UndoHistory, UndoneDeleteNamesItsRowsAndFolder)
{
    // Selected entries in three folders go with the song; the undo gives the
    // rows back in their places and says where the delete was made.
    TLibrary lib = Sample();
    const TRows before = Rows(lib);
    const TFolderPath where = PathOf({"A", "B"});
    TFolderPath path = where;
    TViewRows view;
    BuildView(lib, path, view);
    TTableChange change;
    ASSERT_TRUE(DeleteItem(lib, view, path, ViewRowOf(lib, path, "g"), false, &change));
    ASSERT_EQ(lib.Count(), 3);
    TUndoHistory history;
    history.Record(TUndoKind::Delete, where, std::move(change));
    const std::optional<TUndoResult> r = history.Undo(lib);
    ASSERT_TRUE(r);
    EXPECT_EQ(Rows(lib), before);
    EXPECT_EQ(r->Rows, (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(r->Where.Level, 2);
    EXPECT_EQ(r->Where.Caption[1], "B");
    EXPECT_TRUE(history.Redo(lib)->Rows.empty()); // the rows are gone again
    EXPECT_EQ(lib.Count(), 3);
}

TEST(UndoHistory, MixedChangesUndoneInFullGiveTheStartingTable)
{
    // A larger library and 30 random commands at random places; every few
    // steps some are undone and a new command drops the undone ones.
    std::mt19937 rng(22);
    const char* names[] = {"", "A", "B", "C"};
    TLibrary lib;
    lib.Resize(60);
    for (int r = 0; r < lib.Count(); ++r) {
        std::string f[3];
        for (int i = 0; i < 3 && (i == 0 || !f[i - 1].empty()); ++i)
            f[i] = names[rng() % 4];
        lib.SetTexts(r, {"t" + std::to_string(r), "au", "1:00", rng() % 3 ? "n" : "y", "/p", f[0], f[1], f[2], ""});
    }
    const TRows start = Rows(lib);
    TUndoHistory history;
    int recorded = 0;
    for (int i = 0; recorded < 30 && i < 1000; ++i) {
        TFolderPath path;
        const int depth = static_cast<int>(rng() % 3);
        for (int d = 0; d < depth; ++d)
            EnterFolder(path, names[1 + rng() % 3]);
        TViewRows view;
        BuildView(lib, path, view);
        const int row = static_cast<int>(rng() % static_cast<unsigned>(view.RowCount()));
        const bool folder = IsFolderRow(view, row);
        TTableChange change;
        TUndoKind kind;
        TFolderPath where = path;
        switch (rng() % 6) {
        case 0:
            kind = TUndoKind::ToggleMark;
            ToggleMark(lib, view, row, &change);
            break;
        case 1:
            kind = TUndoKind::Delete;
            DeleteItem(lib, view, path, row, false, &change);
            break;
        case 2:
            kind = TUndoKind::ClearSelection;
            ClearSelection(lib, false, &change);
            break;
        default: {
            TEntryPage page;
            if (!SetUpEditItem(page, lib, view, row, path, false))
                continue;
            kind = folder ? TUndoKind::Rename : TUndoKind::Edit;
            if (rng() % 3 == 0) {
                SetUpMoveSelected(page, path, false);
                kind = TUndoKind::Move;
            }
            for (int f = efFolder1; f <= efFolder3; ++f)
                if (rng() % 2)
                    page.Field[f] = names[rng() % 4];
            page.Field[efTitle] += "'";
            CommitEntryPage(page, lib, path, &change);
        }
        }
        if (!history.Record(kind, where, std::move(change)))
            continue;
        ++recorded;
        if (recorded % 7 == 0) {
            history.Undo(lib);
            history.Undo(lib);
        }
    }
    ASSERT_EQ(recorded, 30);
    const TRows end = Rows(lib);
    const size_t done = history.DoneCount();
    while (history.CanUndo())
        history.Undo(lib);
    EXPECT_EQ(Rows(lib), start);
    while (history.CanRedo())
        history.Redo(lib);
    EXPECT_EQ(Rows(lib), end);
    EXPECT_EQ(history.DoneCount(), done);
}

TEST(UndoHistory, PastOneHundredStepsTheOldestGo)
{
    TLibrary lib = Sample();
    TViewRows view;
    BuildView(lib, TFolderPath{}, view);
    const int a = ViewRowOf(lib, TFolderPath{}, "a");
    TUndoHistory history;
    TRows afterFirst;
    for (int i = 0; i < 101; ++i) {
        TTableChange change;
        lib.SetText(0, lcTitle, "a" + std::to_string(i)); // not recorded: tells the states apart
        ToggleMark(lib, view, a, &change);
        history.Record(TUndoKind::ToggleMark, TFolderPath{}, std::move(change));
        if (i == 0)
            afterFirst = Rows(lib);
    }
    EXPECT_EQ(history.StepCount(), 100u);
    while (history.CanUndo())
        history.Undo(lib);
    // The first toggle is the one that went: its mark stays.
    EXPECT_EQ(lib.Text(lcMark, 0), afterFirst[0][lcMark]);
    EXPECT_EQ(lib.Text(lcMark, 0), MarkSelected);
}

TEST(UndoHistory, PastSixtyFourMegabytesTheOldestGo)
{
    // Edits that replace large texts: the step keeps the old text.
    const size_t MB = size_t{1} << 20;
    TLibrary lib = Sample();
    lib.SetText(1, lcTitle, std::string(40 * MB, 'x'));
    lib.SetText(2, lcTitle, std::string(30 * MB, 'y'));
    lib.SetText(3, lcTitle, std::string(65 * MB, 'z'));
    TUndoHistory history;
    EXPECT_EQ(history.MaxBytes(), 64 * MB);
    const auto edit = [&](int row) {
        TTableChange change;
        change.SetCell(lib, row, lcTitle, "small");
        return history.Record(TUndoKind::Edit, TFolderPath{}, std::move(change));
    };
    edit(0);
    edit(1);
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_GT(history.Bytes(), 40 * MB);
    edit(2); // 40 + 30 MB: the two older steps go, the newest stays
    EXPECT_EQ(history.StepCount(), 1u);
    EXPECT_LE(history.Bytes(), 64 * MB);
    history.Undo(lib);
    EXPECT_EQ(lib.Text(lcTitle, 2).size(), 30 * MB);
    EXPECT_EQ(lib.Text(lcTitle, 1), "small");
    history.Redo(lib);

    // One step above the limit on its own cannot be kept; nothing older can
    // be undone past it.
    edit(3);
    EXPECT_EQ(history.StepCount(), 0u);
    EXPECT_EQ(history.Bytes(), 0u);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.IsAtSaved());
}

TEST(UndoHistory, SavedStateFollowsUndoRedoAndDroppedSteps)
{
    TLibrary lib = Sample();
    TUndoHistory history(2);
    const auto edit = [&](const char* text) {
        TTableChange change;
        change.SetCell(lib, 0, lcTitle, text);
        history.Record(TUndoKind::Edit, TFolderPath{}, std::move(change));
    };
    EXPECT_TRUE(history.IsAtSaved()); // as loaded
    edit("1");
    EXPECT_FALSE(history.IsAtSaved());
    history.Undo(lib);
    EXPECT_TRUE(history.IsAtSaved());
    history.Redo(lib);
    history.MarkSaved();
    edit("2");
    edit("3"); // the step before the saved state goes: undoing both returns there
    EXPECT_FALSE(history.IsAtSaved());
    history.Undo(lib);
    history.Undo(lib);
    EXPECT_TRUE(history.IsAtSaved());
    EXPECT_EQ(lib.Text(lcTitle, 0), "1");
    edit("4"); // the undone steps go; the saved state is still one undo away
    history.Undo(lib);
    EXPECT_TRUE(history.IsAtSaved());
    history.Clear();
    EXPECT_TRUE(history.IsAtSaved());
    EXPECT_FALSE(history.CanUndo());
}

TEST(UndoHistory, NearestShownFolderClimbsToAFolderWithEntries)
{
    const TLibrary lib = Sample();
    struct Case {
        std::vector<std::string> path;
        int level;
    } cases[] = {{{"A", "B", "C"}, 3}, {{"A", "B", "Gone"}, 2}, {{"A", "Gone", "C"}, 1}, {{"Gone"}, 0}, {{}, 0}};
    for (const Case& c : cases) {
        const TFolderPath shown = NearestShownFolder(lib, PathOf(c.path));
        EXPECT_EQ(shown.Level, c.level) << c.path.size();
        for (int i = 0; i < c.level; ++i)
            EXPECT_EQ(shown.Caption[i], c.path[static_cast<size_t>(i)]);
    }
}

TEST(UndoHistory, ClearingTwoHundredThousandMarksOfAMillionSongsIsOneSmallStepThatUndoesExactly)
{
    // Every song knows every fact, as in a library read tags and all: a
    // step that kept each cleared song whole would pass the history's
    // bound and could not be undone.
    const int n = 1 << 20;
    TTextTable texts(LibraryFieldCount, n);
    for (int i = 0; i < n; ++i) {
        const std::string title = "Song " + std::to_string(i);
        const std::string path = "/home/listener/Music/Artist/Album/" + title + ".mp3";
        const std::string_view row[] = {title, "Artist", "3:00", i % 5 == 0 ? "y" : "n", path};
        texts.SetRow(i, row, std::size(row));
    }
    TLibrary lib(std::move(texts));
    TSong facts;
    facts.Album = "Album";
    facts.Codec = "MPEG-1 Layer 3";
    facts.FileSize = 5'000'000;
    facts.AudioHash = 0x0123456789ABCDEFull;
    for (int i = 0; i < n; ++i) {
        facts.Track = i % 20;
        lib.UpdateFacts(i, facts);
    }
    // A mark that is no "y" or "n" comes back as it was too.
    lib.SetText(6, lcMark, "y");
    lib.SetText(7, lcMark, "?");

    TUndoHistory history;
    TTableChange change;
    ClearSelection(lib, false, &change);
    ASSERT_TRUE(history.Record(TUndoKind::ClearSelection, TFolderPath{}, std::move(change)));
    ASSERT_TRUE(history.CanUndo());
    EXPECT_LT(history.Bytes(), size_t{16} << 20);

    ASSERT_TRUE(history.Undo(lib));
    int marked = 0;
    for (int i = 0; i < n; ++i) {
        const TCellText mark = lib.Text(lcMark, i);
        const char* want = i == 7 ? "?" : i % 5 == 0 || i == 6 ? "y" : "n";
        if (mark != want)
            FAIL() << "entry " << i << " has mark " << std::string(mark);
        marked += IsMarked(mark) ? 1 : 0;
    }
    EXPECT_EQ(marked, (n + 4) / 5 + 1);
    const TSong back = lib.SongAt(12345);
    EXPECT_EQ(back.Title, "Song 12345");
    EXPECT_EQ(back.Track, 12345 % 20);
    EXPECT_EQ(back.AudioHash, facts.AudioHash);

    ASSERT_TRUE(history.Redo(lib));
    for (int i = 0; i < n; ++i)
        if (IsMarked(lib.Text(lcMark, i)))
            FAIL() << "entry " << i << " is still marked after the redo";
}
