#include "terminal/controls/ui/CellSelector.h"

#include <algorithm>

#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"

int CCellSelector::GetColumnCount() const {
    if (!m_grid) return -1;
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_grid, LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
}

int CCellSelector::ItemCount() const { return static_cast<int>(SendMessage(m_grid, LVM_GETITEMCOUNT, 0, 0)); }

void CCellSelector::ResetSelection() {
    m_anchor.Clear();
    m_end.Clear();
    m_trackCell.Clear();
    m_lastDrawn.Clear();
    m_tracking = false;
    if (m_grid) {
        InvalidateRect(m_grid, nullptr, TRUE);
        UpdateWindow(m_grid);
    }
}

void CCellSelector::SetGrid(HWND grid) {
    m_grid = grid;
    ResetSelection();
}

void CCellSelector::BeginSelection(int row, int column) {
    m_anchor = CCellCoor(row, column);
    m_tracking = true;
}

void CCellSelector::SetEndCell(int row, int column) {
    m_end = CCellCoor(row, column);
    m_tracking = false;
}

void CCellSelector::EndTracking() {
    m_tracking = false;
    m_end = m_trackCell.IsEmpty() ? m_lastDrawn : m_trackCell;
}

void CCellSelector::TrackPoint(int x, int y) {
    if (!m_grid) return;
    LVHITTESTINFO hit{{x, y}, 0, -1, -1};
    SendMessage(m_grid, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem < 0 || hit.iItem >= ItemCount()) {
        m_trackCell.m_row = CCellCoor::kEmpty;
        EndTracking();
    } else {
        m_trackCell.m_row = hit.iItem;
    }
    const int columns = GetColumnCount();
    if (hit.iSubItem < 0 || hit.iSubItem >= columns || columns <= 0) {
        m_trackCell.m_column = CCellCoor::kEmpty;
        EndTracking();
    } else {
        m_trackCell.m_column = hit.iSubItem;
    }
}

RECT CCellSelector::BlockRect(const CCellCoor& to) const {
    const auto cell = [this](int row, int column) {
        // Column 0 with LVIR_BOUNDS would be the whole row.
        RECT r{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
        SendMessage(m_grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const RECT first = cell(std::min(m_anchor.m_row, to.m_row), std::min(m_anchor.m_column, to.m_column));
    const RECT second = cell(std::max(m_anchor.m_row, to.m_row), std::max(m_anchor.m_column, to.m_column));
    return {std::min(first.left, second.right), std::min(first.top, second.bottom),
            std::max(first.left, second.right), std::max(first.top, second.bottom)};
}

void CCellSelector::UpdateTracking() {
    if (!m_tracking || m_anchor.IsEmpty()) return;
    if (!m_end.IsEmpty()) m_trackCell = m_end;
    if (m_trackCell == m_lastDrawn || m_trackCell.IsEmpty()) return;
    const RECT drawn = m_lastDrawn.IsEmpty() ? BlockRect(m_trackCell) : BlockRect(m_lastDrawn);
    const RECT next = BlockRect(m_trackCell);
    const RECT both{std::min(drawn.left, next.left), std::min(drawn.top, next.top),
                    std::max(drawn.right, next.right), std::max(drawn.bottom, next.bottom)};
    InvalidateRect(m_grid, &both, FALSE);
    UpdateWindow(m_grid);
    m_lastDrawn = m_trackCell;
}

bool CCellSelector::IsCellSelected(int row, int column) const {
    if (m_anchor.IsEmpty() || !m_grid) return false;
    const CCellCoor& far = m_tracking ? m_trackCell : m_end;
    const int columns = GetColumnCount();
    if (far.m_row < 0 || far.m_row >= ItemCount() || far.m_column < 0 || far.m_column >= columns ||
        columns <= 0 || m_anchor.m_row < 0 || m_anchor.m_column < 0)
        return false;
    return row >= std::min(m_anchor.m_row, far.m_row) && row <= std::max(m_anchor.m_row, far.m_row) &&
           column >= std::min(m_anchor.m_column, far.m_column) &&
           column <= std::max(m_anchor.m_column, far.m_column);
}

bool CCellSelector::GetSelectedCells(std::vector<std::pair<int, int>>& cells) {
    if (m_tracking) EndTracking();
    cells.clear();
    if (m_anchor.IsEmpty() || m_end.IsEmpty()) return false;
    for (int row = std::min(m_anchor.m_row, m_end.m_row); row <= std::max(m_anchor.m_row, m_end.m_row); ++row)
        for (int column = std::min(m_anchor.m_column, m_end.m_column);
             column <= std::max(m_anchor.m_column, m_end.m_column); ++column)
            cells.emplace_back(row, column);
    return true;
}
