// The Browse list's place while the player panel covers its lower part, and
// the scroll mark's place and length.
#include "library/ui/BrowsePlacement.h"

#include <gtest/gtest.h>

using namespace zarlo;

TEST(BrowsePlacementTest, UnderThePanelTheListEndsWithTheLastWholeRowAboveIt)
{
    struct Case {
        int top, height, coverTop, height2;
    } cases[] = {
        {3, 163, 134, 127},  // 9 rows shown, 7 whole rows above the panel
        {20, 146, 134, 109}, // the queue or level 1: 6 rows
        {54, 112, 134, 73},  // level 3: 4 rows
        {3, 37, 134, 37},    // two rows end above the panel: left alone
        {3, 163, 178, 163},  // the compact strip lies below the list
        {3, 163, 166, 163},  // a panel at the list's bottom edge covers nothing
        {3, 163, 21, 1},     // no whole row above: only the list's last pixel
    };
    for (const Case& c : cases) {
        const TListPlacement p = EndListAbove({true, c.top, c.height}, c.coverTop);
        EXPECT_EQ(p.Height, c.height2) << c.top << " " << c.height << " " << c.coverTop;
        EXPECT_EQ(p.Top, c.top);
        EXPECT_TRUE(p.Visible);
        EXPECT_LE(p.Top + p.Height, std::max(c.coverTop, c.top + 1));
    }
}

TEST(BrowsePlacementTest, TheScrollMarkShowsTheShownPartWhereItStands)
{
    struct Case {
        int total, shown, first, track, min;
        TScrollMark mark;
    } cases[] = {
        {9, 9, 0, 159, 6, {false, 0, 0}},      // every row in sight
        {3, 9, 0, 159, 6, {false, 0, 0}},      // a short list
        {11, 9, 0, 159, 6, {true, 0, 130}},    // at the top
        {11, 9, 2, 159, 6, {true, 29, 130}},   // at the end
        {11, 9, 1, 159, 6, {true, 15, 130}},   // between
        {11, 9, 7, 159, 6, {true, 29, 130}},   // a first row past the end counts as the end
        {11, 7, 4, 123, 6, {true, 45, 78}},    // under the panel, at the end
        {100000, 9, 0, 159, 6, {true, 0, 6}},  // a long list keeps a mark that shows
        {100000, 9, 99991, 159, 6, {true, 153, 6}},
        {100000, 9, 49995, 159, 6, {true, 76, 6}},
    };
    for (const Case& c : cases) {
        const TScrollMark m = PlaceScrollMark(c.total, c.shown, c.first, c.track, c.min);
        SCOPED_TRACE(testing::Message() << c.total << " rows, " << c.shown << " shown from " << c.first);
        EXPECT_EQ(m.Shown, c.mark.Shown);
        if (c.mark.Shown) {
            EXPECT_EQ(m.Top, c.mark.Top);
            EXPECT_EQ(m.Height, c.mark.Height);
            EXPECT_LE(m.Top + m.Height, c.track);
        }
    }
}
