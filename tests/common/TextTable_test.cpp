#include "common/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zarlo;

TEST(TextTable, TableIsEmptyLooksAtTheFirstCellsOfRowZeroOnly)
{
    TTextTable t(9, 3);
    t.Cell(8, 0) = "x"; // beyond n
    t.Cell(0, 1) = "row 1";
    t.Cell(2, 0) = "   ";
    EXPECT_TRUE(TableIsEmpty(t, 8));
    t.Cell(7, 0) = " f ";
    EXPECT_FALSE(TableIsEmpty(t, 8));
}

TEST(TextTable, DeleteTableRowMovesRowsUpAndKeepsOneRow)
{
    TTextTable t(2, 3);
    for (int r = 0; r < 3; ++r) {
        t.Cell(0, r) = "a" + std::to_string(r);
        t.Cell(1, r) = "b" + std::to_string(r);
    }
    DeleteTableRow(t, 0);
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Cell(0, 0), "a1");
    EXPECT_EQ(t.Cell(1, 1), "b2");
    DeleteTableRow(t, 1);
    DeleteTableRow(t, 0);
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Cell(0, 0), "");
    EXPECT_EQ(t.Cell(1, 0), "");
}

namespace {

using TModel = std::vector<std::vector<std::string>>;

void ExpectSame(const TTextTable& t, const TModel& model, int step)
{
    ASSERT_EQ(t.RowCount(), static_cast<int>(model.size())) << "step " << step;
    for (int r = 0; r < t.RowCount(); ++r)
        ASSERT_TRUE(t.Row(r) == model[static_cast<size_t>(r)]) << "step " << step << " row " << r;
}

// Texts of every length class the records store: empty, short, one past
// the one-byte length (128), past the two-byte length (16,384), and bytes
// that are no text (NUL, 0xFF).
std::string SomeText(unsigned k)
{
    switch (k % 6) {
    case 0: return "";
    case 1: return "t" + std::to_string(k);
    case 2: return std::string(128 + k % 5, 'a');
    case 3: return std::string(16'384 + k % 3, 'b');
    case 4: return std::string("nul\0inside\xff", 11);
    default: return "Beyoncé " + std::to_string(k);
    }
}

} // namespace

// Every way of changing a table, chosen at random and done alike on a table
// and on a plain vector of strings, leaves both with the same texts; copies
// and moved tables hold what the original held. The writes leave enough
// records behind for the table to compact itself on the way.
TEST(TextTable, AnyMixOfChangesGivesTheTextsAPlainTableWouldHold)
{
    constexpr int Cols = 9;
    TTextTable t(Cols, 1);
    TModel model(1, std::vector<std::string>(Cols));
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    bool compacted = false;
    for (int step = 0; step < 6000; ++step) {
        const int rows = t.RowCount();
        const int r = static_cast<int>(next() % static_cast<unsigned>(rows));
        const int c = static_cast<int>(next() % Cols);
        const size_t leftBefore = t.LeftBehindBytes();
        switch (next() % 10) {
        case 0:
        case 1:
        case 2: {
            const std::string text = SomeText(next());
            t.Cell(c, r) = text;
            model[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
            break;
        }
        case 3: { // a cell from another cell of the same table
            const int r2 = static_cast<int>(next() % static_cast<unsigned>(rows));
            t.Cell(c, r) = t.Cell((c + 1) % Cols, r2);
            model[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                model[static_cast<size_t>(r2)][static_cast<size_t>((c + 1) % Cols)];
            break;
        }
        case 4: {
            std::vector<std::string> texts;
            for (unsigned k = next() % (Cols + 1); k > 0; --k)
                texts.push_back(SomeText(next()));
            t.Row(r) = texts;
            texts.resize(Cols);
            model[static_cast<size_t>(r)] = texts;
            break;
        }
        case 5:
            t.AddRow();
            model.emplace_back(Cols);
            break;
        case 6: {
            const int n = static_cast<int>(next() % 40);
            t.SetRowCount(n);
            model.resize(static_cast<size_t>(std::max(n, 1)), std::vector<std::string>(Cols));
            break;
        }
        case 7: {
            std::vector<char> drop(static_cast<size_t>(rows));
            for (char& d : drop)
                d = next() % 4 == 0;
            t.RemoveRows(drop);
            TModel kept;
            for (size_t i = 0; i < model.size(); ++i)
                if (!drop[i])
                    kept.push_back(model[i]);
            if (kept.empty())
                kept.emplace_back(Cols);
            model = kept;
            break;
        }
        case 8: {
            const int r2 = static_cast<int>(next() % static_cast<unsigned>(rows));
            t.Row(r).swap(t.Row(r2));
            std::swap(model[static_cast<size_t>(r)], model[static_cast<size_t>(r2)]);
            break;
        }
        default: {
            TTextTable copy(t);
            TTextTable moved(std::move(copy));
            ExpectSame(moved, model, step);
            t = moved;
            break;
        }
        }
        compacted = compacted || t.LeftBehindBytes() < leftBefore;
        ExpectSame(t, model, step);
    }
    EXPECT_TRUE(compacted);
}

TEST(TextTable, AReadTextOutlivesWritesAndABulkChangeGivesItsMemoryBack)
{
    TTextTable t(3, 1000);
    for (int r = 0; r < 1000; ++r)
        t.Row(r) = {std::string(2000, 'x'), "n", std::to_string(r)};
    const TCellText before = t.Cell(0, 7);
    t.Cell(0, 7) = "short";
    t.Cell(2, 7) = "other";
    EXPECT_EQ(before, std::string(2000, 'x')); // the old record stays readable
    EXPECT_EQ(t.Cell(0, 7), "short");
    const size_t live = t.TextBytes();
    for (int r = 0; r < 1000; ++r)
        t.Cell(1, r) = "y"; // every row written anew
    EXPECT_GT(t.LeftBehindBytes(), live);
    t.CompactIfWasteful();
    EXPECT_EQ(t.LeftBehindBytes(), 0u);
    EXPECT_EQ(t.Cell(1, 999), "y");
    EXPECT_EQ(t.Cell(2, 999), "999");
    t.Cell(1, 5) = "y"; // the same text again writes nothing
    EXPECT_EQ(t.LeftBehindBytes(), 0u);
}
