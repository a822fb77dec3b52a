#pragma once
// The rectangular block of cells that the user drags out with the mouse in a table view's grid (a
// report list view): its anchor, its end and the cell being dragged over. While the block is dragged
// only what changes is repainted. CCellCoor is the cell coordinate; -2 marks an empty one.

#include <utility>
#include <vector>

#include "platform/ui/Window.h"

class CCellCoor {
public:
    static constexpr int kEmpty = -2;

    CCellCoor(int row = kEmpty, int column = kEmpty) : m_row(row), m_column(column) {}
    virtual ~CCellCoor() = default;

    void Clear() { m_row = m_column = kEmpty; }
    bool IsEmpty() const { return m_row == kEmpty || m_column == kEmpty; }
    bool operator==(const CCellCoor& other) const {
        return m_row == other.m_row && m_column == other.m_column;
    }

    int m_row;
    int m_column;
};

class CCellSelector {
public:
    CCellSelector() = default;
    virtual ~CCellSelector() = default;

    // The grid (not owned); the selection starts again.
    void SetGrid(HWND grid);
    HWND GetGrid() const { return m_grid; }
    // No anchor, no block; the grid is repainted at once.
    void ResetSelection();
    void BeginSelection(int row, int column);
    void SetEndCell(int row, int column);
    // The block ends at the cell dragged over last (or drawn last when the mouse left the cells).
    void EndTracking();
    // The cell under a point of the grid's client area becomes the tracking cell; outside the cells
    // the tracking ends.
    void TrackPoint(int x, int y);
    // Repaints the union of the block drawn before and the block to the tracking cell.
    void UpdateTracking();
    bool IsTracking() const { return m_tracking; }
    bool IsAnchorCell(int row, int column) const { return m_anchor == CCellCoor(row, column); }
    bool IsCellSelected(int row, int column) const;
    // The block's cells row by row; false when there is no block.
    bool GetSelectedCells(std::vector<std::pair<int, int>>& cells);
    // The columns of the grid's header; -1 without a grid.
    int GetColumnCount() const;

    const CCellCoor& GetAnchor() const { return m_anchor; }
    const CCellCoor& GetEnd() const { return m_end; }

protected:
    int ItemCount() const;
    // The block from the anchor to the cell, in client coordinates of the grid.
    RECT BlockRect(const CCellCoor& to) const;

    HWND m_grid = nullptr;
    bool m_tracking = false;
    CCellCoor m_anchor;
    CCellCoor m_end;
    CCellCoor m_trackCell;
    CCellCoor m_lastDrawn;
};
