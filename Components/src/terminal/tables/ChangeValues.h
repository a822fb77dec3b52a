#pragma once
// The change values and marks of an index table's keys: per key and R8 column, the last change of the
// column's value and whether the key's latest update changed it. The keys are the index keys, handed
// out from 0, so a key's cells are found by its number without a look-up.

#include <bit>
#include <cstdint>
#include <vector>

#include "terminal/tables/values/Row.h"

namespace QvDb2 {

class CChangeValues {
public:
    // `realColumns`: the R8 columns but the key's, in order; `columnCount`: all of the table's.
    void SetColumns(const std::vector<unsigned>& realColumns, unsigned columnCount);
    // The key starts without change values or marks.
    void Reset(std::int64_t key);
    void Clear();
    // The change values and marks of `change`, whose set fields are `set`, against `current`, the
    // key's row as stored before it; a column without a value in the change keeps both. Kept aside
    // until Store, so that a change that is not stored leaves them as they were. Both in line: every
    // quote of a feed makes and stores them.
    [[gnu::always_inline]] void Make(const CRow& change, const CSetFields& set, const CRow& current) {
        SPending* pending = m_pending.data();
        unsigned made = 0;
        ForEachMade(change, set, current, [&](unsigned cell, bool changed, double value) {
            pending[made++] = {cell, value, changed};
        });
        m_pendingCount = made;
    }
    [[gnu::always_inline]] void Store(std::int64_t key) {
        if (m_pendingCount == 0) return;
        SCell* const cells = CellsOf(key);
        if (!cells) return;
        for (unsigned n = 0; n < m_pendingCount; ++n) {
            const SPending& p = m_pending[n];
            Put(cells[p.cell], p.changed, p.value);
        }
    }
    // Make and Store at once, for a change that is stored whatever follows: without the values kept
    // aside, each cell is written as it is made.
    [[gnu::always_inline]] void MakeStored(std::int64_t key, const CRow& change, const CSetFields& set,
                                           const CRow& current) {
        SCell* const cells = CellsOf(key);
        if (!cells) return;
        ForEachMade(change, set, current,
                    [&](unsigned cell, bool changed, double value) { Put(cells[cell], changed, value); });
    }
    // The change value of the column, empty for none; `mark`, when given, gets the mark (1, 0 or empty).
    CVarType Get(std::int64_t key, int column, CVarType* mark) const;

private:
    enum : std::uint8_t { kHasValue = 1, kHasMark = 2, kChanged = 4 };
    struct SCell {
        double value = 0;
        std::uint8_t state = 0;
    };
    struct SPending {
        unsigned cell;  // the column's place among the real ones
        double value;
        bool changed;
    };
    // Calls `made` with each real column's cell that `change` gives a value, whether that value
    // differs from the one in `current`, and then by how much (else 0).
    template <class F>
    [[gnu::always_inline]] void ForEachMade(const CRow& change, const CSetFields& set, const CRow& current,
                                            F&& made) const {
        const unsigned stored = current.GetFieldCount();
        const CVarType* now = change.FieldsToRead();
        const CVarType* before = current.FieldsToRead();
        const int* cellOf = m_cellOf.data();
        const auto make = [&](unsigned m) {
            if (!now[m].HasValue()) return;
            const bool changed = m < stored && before[m].HasValue() && now[m] != before[m];
            made(static_cast<unsigned>(cellOf[m]), changed,
                 changed ? now[m].GetDouble() - before[m].GetDouble() : 0);
        };
        // The real columns among the set ones by their bits; a wider table's others one by one.
        for (std::uint64_t bits = set.Masked() & m_realMasked; bits != 0; bits &= bits - 1)
            make(static_cast<unsigned>(std::countr_zero(bits)));
        if (m_realBeyondMask)
            set.ForEachBeyondMask([&](unsigned m) {
                if (m < m_cellOf.size() && cellOf[m] >= 0) make(m);
            });
    }
    bool HasCells(std::int64_t key) const {
        return key >= 0 && static_cast<std::size_t>(key) < m_hasCells.size() &&
               m_hasCells[static_cast<std::size_t>(key)];
    }
    // The key's cells; null for a key without them.
    SCell* CellsOf(std::int64_t key) {
        return HasCells(key) ? m_cells.data() + static_cast<std::size_t>(key) * m_columns.size() : nullptr;
    }
    static void Put(SCell& cell, bool changed, double value) {
        if (changed) {
            cell.value = value;
            cell.state = kHasValue | kHasMark | kChanged;
        } else {
            cell.state = static_cast<std::uint8_t>((cell.state & kHasValue) | kHasMark);
        }
    }

    std::vector<unsigned> m_columns;
    std::vector<int> m_cellOf;  // by column: its place among the real ones, -1 for another column
    // The real columns below CSetFields' mask by their bits, and whether the table has any beyond it.
    std::uint64_t m_realMasked = 0;
    bool m_realBeyondMask = false;
    // The cells of key k at k * m_columns.size(); a key without them has no cells yet.
    std::vector<SCell> m_cells;
    // By key, 1 where it has cells: bytes, not bits, so that each quote's look at it is a load.
    std::vector<std::uint8_t> m_hasCells;
    std::vector<SPending> m_pending;  // one for each real column, the first m_pendingCount made
    unsigned m_pendingCount = 0;
};

}  // namespace QvDb2
