/*
 * Checks how a block of list cells is selected by dragging from an anchor cell to the cell under
 * the mouse. The fixture puts a real list view of five rows and five columns in a host window and
 * binds the selector to it. A drag runs from BeginSelection() through tracked points to
 * EndTracking(), and the tests ask for single cells or the whole block along the way.
 */
#include "terminal/controls/ui/CellSelector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListView.h"

namespace {

using testing_support::Host;
using Cells = std::vector<std::pair<int, int>>;

class CellSelectorTest : public testing::Test {
protected:
    void SetUp() override {
        // With LVS_OWNERDATA the list holds a row count and no items, so one message fills it and
        // a later one can shrink it.
        grid = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0,
                              360, 200, host.m_hWnd, nullptr, nullptr, nullptr);
        for (int c = 0; c < 5; ++c) {
            // Five columns of 60 take 300 of the 360 pixels, so the cells can be reached without
            // scrolling sideways.
            LVCOLUMN column{LVCF_WIDTH, 0, 60, nullptr, 0, c, 0, 0};
            SendMessage(grid, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        }
        SendMessage(grid, LVM_SETITEMCOUNT, 5, 0);
        selector.SetGrid(grid);
    }
    POINT CellCentre(int row, int column) const {
        // The message reads its request from the rectangle it fills: `left` holds the part wanted
        // and `top` the column. For column 0 LVIR_BOUNDS would give the whole row, so the label is
        // asked for instead.
        RECT r{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
        SendMessage(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // One move of the drag takes two calls, first the mouse point and then the update of the
    // block.
    void DragTo(int row, int column) {
        const POINT p = CellCentre(row, column);
        selector.TrackPoint(p.x, p.y);
        selector.UpdateTracking();
    }
    Host host{400, 250};
    HWND grid = nullptr;
    CCellSelector selector;
};

TEST_F(CellSelectorTest, ADragSelectsTheBlockFromTheAnchorWhicheverWayItGoes) {
    EXPECT_EQ(selector.GetColumnCount(), 5);
    // The anchor is row 3, column 1. With the mouse at (2, 2) the block is rows 2-3 and columns
    // 1-2; at (1, 4) it is rows 1-3 and columns 1-4, twelve cells listed row by row.
    selector.BeginSelection(3, 1);
    DragTo(2, 2);
    EXPECT_TRUE(selector.IsCellSelected(2, 2));
    EXPECT_FALSE(selector.IsCellSelected(1, 4));
    DragTo(1, 4);
    EXPECT_TRUE(selector.IsTracking());
    EXPECT_TRUE(selector.IsCellSelected(1, 4)) << "while dragging the block follows the mouse";
    EXPECT_TRUE(selector.IsCellSelected(3, 1));
    EXPECT_FALSE(selector.IsCellSelected(0, 1));
    EXPECT_FALSE(selector.IsCellSelected(3, 0));
    selector.EndTracking();
    Cells cells;
    ASSERT_TRUE(selector.GetSelectedCells(cells));
    EXPECT_EQ(
        cells,
        (Cells{
            {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}));
    EXPECT_TRUE(selector.IsAnchorCell(3, 1));
}

TEST_F(CellSelectorTest, LeavingTheCellsEndsTheBlockAtTheCellDrawnLast) {
    selector.BeginSelection(0, 0);
    DragTo(2, 3);
    RECT client{};
    GetClientRect(grid, &client);
    // The point is near the bottom of the client area, below the five rows, so it is over no cell.
    selector.TrackPoint(30, client.bottom - 2);
    EXPECT_FALSE(selector.IsTracking());
    Cells cells;
    ASSERT_TRUE(selector.GetSelectedCells(cells));
    EXPECT_EQ(cells.back(), std::make_pair(2, 3));
    // Rows 0-2 by columns 0-3 make twelve cells, with (2, 3) as the last.
    EXPECT_EQ(cells.size(), 12u);
}

TEST_F(CellSelectorTest, NoCellIsSelectedOnceTheFarCornerLeavesTheGrid) {
    selector.BeginSelection(1, 1);
    selector.SetEndCell(4, 3);
    EXPECT_TRUE(selector.IsCellSelected(2, 2));
    // Row 4, the end of the block, no longer exists. The block is not cut to the rows that remain:
    // cells such as (2, 2) stop being selected too.
    SendMessage(grid, LVM_SETITEMCOUNT, 3, 0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) EXPECT_FALSE(selector.IsCellSelected(row, column));
    selector.ResetSelection();
    // The vector starts with a cell so that the failed call can be seen to empty it.
    Cells cells{{9, 9}};
    EXPECT_FALSE(selector.GetSelectedCells(cells));
    EXPECT_TRUE(cells.empty());
    CCellSelector detached;
    EXPECT_EQ(detached.GetColumnCount(), -1);
}

}  // namespace
