// Ratings set on the selected songs or the current one, as one undo step.
#include "library/FolderView.h"
#include "library/Ratings.h"
#include "library/UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zarlo;

namespace {

// Songs at the top level, titles "s0".., the marked ones selected, and one
// in folder "F".
TLibrary Songs(const std::string& marks)
{
    TLibrary lib;
    for (size_t i = 0; i < marks.size(); ++i) {
        TSong s = SongOfTexts("s" + std::to_string(i), "", "", marks[i] == 'y' ? "y" : "n",
                              "/m/" + std::to_string(i) + ".mp3");
        lib.Add(s);
    }
    lib.RemoveAt(0); // the blank entry of the empty library
    TSong inFolder = SongOfTexts("f", "", "", "n", "/m/f.mp3", "F");
    lib.Add(inFolder);
    return lib;
}

std::vector<int> Ratings(const TLibrary& lib)
{
    std::vector<int> out;
    for (int r = 0; r < lib.Count(); ++r)
        out.push_back(lib.SongAt(r).Rating);
    return out;
}

TEST(Ratings, TheKeysRateTheSelectedSongsOrElseTheCurrentOne)
{
    TViewRows view;
    // View of the top level: folder row "F" first, then s0..s2.
    const struct {
        std::string Marks;
        int CurrentViewRow;
        bool QueueShown;
        std::vector<int> Targets;
    } cases[] = {
        {"nnn", 2, false, {1}},     // the current song
        {"nnn", 0, false, {}},      // a folder row
        {"nnn", 9, false, {}},      // no such row
        {"nyy", 1, false, {1, 2}},  // the selected ones, not the current
        {"nnn", 2, true, {}},       // the queue's rows are no library songs
        {"ynn", 2, true, {0}},
    };
    for (const auto& c : cases) {
        const TLibrary lib = Songs(c.Marks);
        BuildView(lib, {}, view);
        EXPECT_EQ(RatingTargets(lib, view, c.CurrentViewRow, c.QueueShown), c.Targets)
            << c.Marks << " " << c.CurrentViewRow;
    }
}

TEST(Ratings, EveryStarCountIsSetAndARatingIsOneUndoStep)
{
    TLibrary lib = Songs("nnn");
    for (int stars = 0; stars <= MaxRating; ++stars) {
        SetRating(lib, {1}, stars, nullptr);
        EXPECT_EQ(lib.SongAt(1).Rating, stars);
    }
    EXPECT_EQ(SetRating(lib, {1}, 9, nullptr), std::vector<int>{}) << "clamped to five, which it has";
    SetRating(lib, {1}, 0, nullptr);
    EXPECT_TRUE(lib.SongAt(1).HasNoFacts());

    TUndoHistory history;
    TTableChange first;
    EXPECT_EQ(SetRating(lib, {0, 1, 2}, 4, &first), (std::vector<int>{0, 1, 2}));
    history.Record(TUndoKind::Rate, {}, std::move(first));
    TTableChange second;
    EXPECT_EQ(SetRating(lib, {1, 2}, 2, &second), (std::vector<int>{1, 2}));
    history.Record(TUndoKind::Rate, {}, std::move(second));
    EXPECT_EQ(Ratings(lib), (std::vector<int>{4, 2, 2, 0}));
    const auto undone = history.Undo(lib);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->Rows, (std::vector<int>{1, 2}));
    EXPECT_EQ(Ratings(lib), (std::vector<int>{4, 4, 4, 0}));
    history.Undo(lib);
    EXPECT_EQ(Ratings(lib), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(history.CanUndo());
    history.Redo(lib);
    history.Redo(lib);
    EXPECT_EQ(Ratings(lib), (std::vector<int>{4, 2, 2, 0}));

    // A rating keeps the song's other facts, and its undo gives them back.
    TSong s = lib.SongAt(3);
    s.PlayCount = 7;
    lib.Update(3, s);
    TTableChange third;
    SetRating(lib, {3}, 5, &third);
    history.Record(TUndoKind::Rate, {}, std::move(third));
    EXPECT_EQ(lib.SongAt(3).PlayCount, 7);
    history.Undo(lib);
    EXPECT_EQ(lib.SongAt(3).Rating, 0);
    EXPECT_EQ(lib.SongAt(3).PlayCount, 7);
    EXPECT_EQ(lib.SongAt(3).Title, "f");
}

} // namespace
