#include "common/TextTable.h"

#include <gtest/gtest.h>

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
