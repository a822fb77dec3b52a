/*
 * Tracks the selected rows of a grid as flags that grow on demand. Clicks come in through Select
 * and ExtendTo, and both end in SelectRange, which fixes the anchor on first use and either
 * toggles one row or rewrites all flags. Row -1 means no row and changes no flag.
 */
#include "terminal/controls/RowSelector.h"

#include <algorithm>

void CRowSelector::EnsureRowCount(int index) {
    if (index < static_cast<int>(m_rowFlags.size())) return;
    // Row 5 makes 10 flags; row 0 needs its own case, as doubling it gives no room.
    m_rowFlags.resize(index == 0 ? 1 : static_cast<size_t>(index) * 2, 0);
}

void CRowSelector::SelectRange(int a, int b) {
    if (a == -1 || b == -1) return;
    if (m_iStartRow == -1) m_iStartRow = a;
    EnsureRowCount(std::max(a, b));
    if (a == b) {
        int& flag = m_rowFlags[static_cast<size_t>(a)];
        flag = flag ? 0 : 1;
        return;
    }
    // Runs from the anchor, not from `a`: with anchor 2, SelectRange(5, 7) selects rows 2 to 7.
    const int low = std::min(m_iStartRow, b);
    const int high = std::max(m_iStartRow, b);
    for (size_t i = 0; i < m_rowFlags.size(); ++i) {
        const int row = static_cast<int>(i);
        m_rowFlags[i] = row >= low && row <= high ? 1 : 0;
    }
}

void CRowSelector::RememberRow(int row, bool extend) {
    if (row == -1) return;
    // back() is the older of the two remembered rows, read before the new one pushes it out.
    if (extend && !m_rememberedRows.empty()) SelectRange(m_rememberedRows.back(), row);
    m_rememberedRows.insert(m_rememberedRows.begin(), row);
    if (m_rememberedRows.size() > 2) m_rememberedRows.pop_back();
}

void CRowSelector::Select(int row, int toRow, bool keepRange) {
    if (keepRange) {
        // The old range must be applied before the anchor moves, because SelectRange reads
        // m_iStartRow.
        if (m_iStartRow != -1 && m_iEndRow != -1)
            SelectRange(m_iStartRow, m_iEndRow);
        else
            SelectRange(row, row);
        m_iStartRow = row;
        m_iEndRow = toRow;
    }
    if (!keepRange && toRow == -1) toRow = row;
    if (m_iStartRow == -1 && row != toRow && toRow != -1) m_iStartRow = row;
    RememberRow(toRow, false);
    SelectRange(row, toRow);
}

void CRowSelector::ExtendTo(int row) { RememberRow(row, true); }

void CRowSelector::ClearSelection() {
    m_iStartRow = -1;
    m_iEndRow = -1;
    std::fill(m_rowFlags.begin(), m_rowFlags.end(), 0);
}

std::vector<int> CRowSelector::GetSelectedRows() const {
    std::vector<int> rows;
    for (size_t i = 0; i < m_rowFlags.size(); ++i)
        if (m_rowFlags[i]) rows.push_back(static_cast<int>(i));
    return rows;
}

bool CRowSelector::IsRowSelected(int row) const {
    return row >= 0 && row < static_cast<int>(m_rowFlags.size()) && m_rowFlags[static_cast<size_t>(row)] != 0;
}
