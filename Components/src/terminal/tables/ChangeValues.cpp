/*
 * Lays the cells of all keys out in one flat array, one stretch per key with a cell for each real
 * column, so that key and column give a cell by arithmetic alone. SetColumns comes first, as it
 * fixes the length of a stretch, and Reset must then give a key its cells before a change's values
 * can be stored or read for it.
 */
#include "terminal/tables/ChangeValues.h"

#include <algorithm>

namespace QvDb2 {

void CChangeValues::SetColumns(const std::vector<unsigned>& realColumns, unsigned columnCount) {
    Clear();
    m_columns = realColumns;
    m_cellOf.assign(columnCount, -1);
    m_pending.resize(m_columns.size());
    m_realMasked = 0;
    m_realBeyondMask = false;
    for (std::size_t n = 0; n < m_columns.size(); ++n) {
        const unsigned column = m_columns[n];
        if (column >= columnCount) continue;
        m_cellOf[column] = static_cast<int>(n);
        if (CSetFields::IsMasked(column))
            m_realMasked |= std::uint64_t{1} << column;
        else
            m_realBeyondMask = true;
    }
}

void CChangeValues::Reset(std::int64_t key) {
    if (key < 0) return;
    const auto at = static_cast<std::size_t>(key);
    if (at >= m_hasCells.size()) {
        m_hasCells.resize(at + 1, 0);
        // Keys skipped on the way get room but stay unflagged: with 3 real columns, key 4 grows
        // this to 15 cells and owns 12 to 14.
        m_cells.resize(m_hasCells.size() * m_columns.size());
    }
    m_hasCells[at] = 1;
    std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(at * m_columns.size()), m_columns.size(),
                SCell());
}

void CChangeValues::Clear() {
    m_cells.clear();
    m_hasCells.clear();
    // Without this a later Store would write changes made before the clearing.
    m_pendingCount = 0;
}

CVarType CChangeValues::Get(std::int64_t key, int column, CVarType* mark) const {
    if (mark) *mark = CVarType();
    if (!HasCells(key) || column < 0 || static_cast<std::size_t>(column) >= m_cellOf.size() ||
        m_cellOf[static_cast<std::size_t>(column)] < 0)
        return CVarType();
    const SCell& cell = m_cells[static_cast<std::size_t>(key) * m_columns.size() +
                                static_cast<std::size_t>(m_cellOf[static_cast<std::size_t>(column)])];
    if (mark && (cell.state & kHasMark)) *mark = CVarType((cell.state & kChanged) ? 1 : 0);
    return (cell.state & kHasValue) ? CVarType(cell.value) : CVarType();
}

}  // namespace QvDb2
