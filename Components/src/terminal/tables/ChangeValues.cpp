#include "terminal/tables/ChangeValues.h"

#include <algorithm>

namespace QvDb2 {

void CChangeValues::SetColumns(const std::vector<unsigned>& realColumns, unsigned columnCount) {
    Clear();
    m_columns = realColumns;
    m_cellOf.assign(columnCount, -1);
    m_pending.resize(m_columns.size());
    for (std::size_t n = 0; n < m_columns.size(); ++n)
        if (m_columns[n] < columnCount) m_cellOf[m_columns[n]] = static_cast<int>(n);
}

void CChangeValues::Reset(std::int64_t key) {
    if (key < 0) return;
    const auto at = static_cast<std::size_t>(key);
    if (at >= m_hasCells.size()) {
        m_hasCells.resize(at + 1, false);
        m_cells.resize(m_hasCells.size() * m_columns.size());
    }
    m_hasCells[at] = true;
    std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(at * m_columns.size()), m_columns.size(),
                SCell());
}

void CChangeValues::Clear() {
    m_cells.clear();
    m_hasCells.clear();
    m_pendingCount = 0;
}

void CChangeValues::Make(const CRow& change, const CSetFields& set, const CRow& current) {
    const unsigned stored = current.GetFieldCount();
    const CVarType* now = change.GetFieldCount() > 0 ? &change.GetField(0) : nullptr;
    const CVarType* before = stored > 0 ? &current.GetField(0) : nullptr;
    const int* cellOf = m_cellOf.data();
    const auto columns = static_cast<unsigned>(m_cellOf.size());
    SPending* pending = m_pending.data();
    unsigned made = 0;
    set.ForEach([&](unsigned m) {
        if (m >= columns || cellOf[m] < 0 || !now[m].HasValue()) return;
        SPending& p = pending[made++];
        p.cell = static_cast<unsigned>(cellOf[m]);
        p.changed = m < stored && before[m].HasValue() && now[m] != before[m];
        p.value = p.changed ? now[m].GetDouble() - before[m].GetDouble() : 0;
    });
    m_pendingCount = made;
}

void CChangeValues::Store(std::int64_t key) {
    if (key < 0 || static_cast<std::size_t>(key) >= m_hasCells.size() ||
        !m_hasCells[static_cast<std::size_t>(key)])
        return;
    SCell* cells = m_cells.data() + static_cast<std::size_t>(key) * m_columns.size();
    for (unsigned n = 0; n < m_pendingCount; ++n) {
        const SPending& p = m_pending[n];
        SCell& cell = cells[p.cell];
        if (p.changed) {
            cell.value = p.value;
            cell.state = kHasValue | kHasMark | kChanged;
        } else {
            cell.state = static_cast<std::uint8_t>((cell.state & kHasValue) | kHasMark);
        }
    }
}

CVarType CChangeValues::Get(std::int64_t key, int column, CVarType* mark) const {
    if (mark) *mark = CVarType();
    if (key < 0 || static_cast<std::size_t>(key) >= m_hasCells.size() ||
        !m_hasCells[static_cast<std::size_t>(key)] || column < 0 ||
        static_cast<std::size_t>(column) >= m_cellOf.size() || m_cellOf[static_cast<std::size_t>(column)] < 0)
        return CVarType();
    const SCell& cell = m_cells[static_cast<std::size_t>(key) * m_columns.size() +
                                static_cast<std::size_t>(m_cellOf[static_cast<std::size_t>(column)])];
    if (mark && (cell.state & kHasMark)) *mark = CVarType((cell.state & kChanged) ? 1 : 0);
    return (cell.state & kHasValue) ? CVarType(cell.value) : CVarType();
}

}  // namespace QvDb2
