/*
 * Checks row selection built from an anchor and a moving end: a single row toggles, a range can be
 * stretched or turned round, and clearing drops the anchor. The calls build on the state left by
 * earlier ones, so their order within a test matters.
 */
#include "terminal/controls/RowSelector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rows = std::vector<int>;

TEST(RowSelector, ASingleRowTogglesAndARangeRunsFromTheAnchor) {
    CRowSelector s;
    s.Select(5, 5, false);
    EXPECT_EQ(s.GetSelectedRows(), Rows{5});
    EXPECT_EQ(s.GetStartRow(), 5);
    s.Select(5, 5, false);
    EXPECT_TRUE(s.GetSelectedRows().empty()) << "the same call again deselects the row";

    CRowSelector range;
    range.Select(2, 6, false);
    EXPECT_EQ(range.GetSelectedRows(), (Rows{2, 3, 4, 5, 6}));
    range.ExtendTo(9);
    EXPECT_EQ(range.GetSelectedRows(), (Rows{2, 3, 4, 5, 6, 7, 8, 9}));
    // The anchor is row 2, so going back to 0 turns the range round: rows 3 to 9 are dropped and 0
    // to 2 are selected.
    range.ExtendTo(0);
    EXPECT_EQ(range.GetSelectedRows(), (Rows{0, 1, 2})) << "the range still starts at the anchor";
}

TEST(RowSelector, ClearingKeepsNoRowAndRowsOutsideTheFlagsAreNotSelected) {
    CRowSelector s;
    // The ends are given in descending order, and the rows between them are still selected.
    s.Select(3, 1, false);
    EXPECT_EQ(s.GetSelectedRows(), (Rows{1, 2, 3}));
    for (int row : {-1, 1000}) EXPECT_FALSE(s.IsRowSelected(row)) << row;
    EXPECT_TRUE(s.IsRowSelected(2));
    s.ClearSelection();
    EXPECT_TRUE(s.GetSelectedRows().empty());
    // -1 stands for no anchor.
    EXPECT_EQ(s.GetStartRow(), -1);
    s.Select(7, 7, false);
    EXPECT_EQ(s.GetSelectedRows(), Rows{7}) << "a selection after clearing takes a new anchor";
}

TEST(RowSelector, KeepingTheRangeAppliesItAgainAndMovesTheAnchor) {
    CRowSelector s;
    s.Select(4, 4, true);  // no range yet: the row toggles before and again as the new range
    EXPECT_TRUE(s.GetSelectedRows().empty());
    EXPECT_EQ(s.GetStartRow(), 4);
    EXPECT_EQ(s.GetEndRow(), 4);
    s.Select(6, 8, true);
    // Keeping a range still moves both ends to the new one.
    EXPECT_EQ(s.GetStartRow(), 6);
    EXPECT_EQ(s.GetEndRow(), 8);
    EXPECT_EQ(s.GetSelectedRows(), (Rows{6, 7, 8}));
}

}  // namespace
