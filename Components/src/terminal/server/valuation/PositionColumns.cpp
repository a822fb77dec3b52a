/*
 * Keeps positions in step with a table by marking them stale, without reading any row itself. The
 * listener turns table events into marks: a row event reaches one position through m_where, while
 * a clear, reload, opening or closing sets m_allStale for all. Align fits the kept positions to
 * the caller's keys and then spreads m_allStale over them, so it has to run before each pass over
 * the positions.
 */
#include "terminal/server/valuation/PositionColumns.h"

#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace valuation {

namespace {

std::int64_t KeyOf(const QvDb2::CRow& row) {
    return row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
}

}  // namespace

// Keeps no order and shows nothing: it only passes on what changed.
class CPositionColumns::CListener : public QvDb2::CTableRepresentationBase {
public:
    explicit CListener(CPositionColumns& owner) : m_owner(owner) {}

    void OnTableRowInserted(const QvDb2::CRow& row, QvDb2::CTable&) override { m_owner.Changed(KeyOf(row)); }
    void OnTableRowChanged(const QvDb2::CRow& row, QvDb2::CTable&, const QvDb2::CRow*) override {
        m_owner.Changed(KeyOf(row));
    }
    void OnTableRowDeleted(const QvDb2::CRow& row, QvDb2::CTable&) override { m_owner.Changed(KeyOf(row)); }
    void OnTableCleared(QvDb2::CTable&) override { m_owner.m_allStale = true; }
    void OnTableReloaded(QvDb2::CTable&) override { m_owner.m_allStale = true; }
    // Only the pass writes fields in place, and it keeps what it wrote.
    void OnTableFieldsWritten(QvDb2::CTable&, const std::vector<bool>&) override {}
    void OnTableOpened(QvDb2::CTable&) override { m_owner.m_allStale = true; }
    // Detaches first; Closed then drops the table pointer, so the destructor does not detach
    // again.
    void OnTableClosed(QvDb2::CTable& table) override {
        table.RemoveRepresentation(this);
        m_owner.Closed();
    }
    bool TranslateValue(int, CVarType&) override { return false; }
    bool IsTranslatedColumn(int) override { return false; }

private:
    CPositionColumns& m_owner;
};

CPositionColumns::CPositionColumns(QvDb2::CTable& table)
    : m_table(table.IsOpen() ? &table : nullptr), m_listener(std::make_unique<CListener>(*this)) {
    // A table that is not open tells its representations nothing when it goes: every position then
    // stays stale.
    if (m_table) m_table->AddRepresentation(m_listener.get());
}

CPositionColumns::~CPositionColumns() {
    if (m_table) m_table->RemoveRepresentation(m_listener.get());
}

// A key not held is ignored, since its position starts out stale once Align creates it.
void CPositionColumns::Changed(std::int64_t key) {
    if (m_repeated)
        m_allStale = true;
    else if (const std::uint32_t* at = m_where.Find(key))
        m_positions[*at - 1].stale = true;
}

void CPositionColumns::Closed() {
    m_table = nullptr;
    m_allStale = true;
}

std::span<SPosition> CPositionColumns::Align(const std::vector<std::int64_t>& keys) {
    // Stored without events and not yet refreshed: which rows those were is not known.
    if (!m_table || m_table->HasUnrefreshedChanges()) m_allStale = true;
    // Compares without rebuilding: kept keys 5, 7, 9 match a call with 5, -1, 7, 9, but 5, 7 ends
    // at n = 2 and is rebuilt.
    std::size_t n = 0;
    bool same = true;
    for (const std::int64_t key : keys) {
        if (key == -1) continue;
        if (n >= m_keys.size() || m_keys[n] != key) {
            same = false;
            break;
        }
        ++n;
    }
    if (!same || n != m_keys.size()) {
        std::vector<SPosition> aligned;
        aligned.reserve(keys.size());
        for (const std::int64_t key : keys) {
            if (key == -1) continue;
            const std::uint32_t* at = m_where.Find(key);
            if (at) {
                // Copied rather than moved, because a repeated key takes the same old position
                // again.
                aligned.push_back(m_positions[*at - 1]);
            } else {
                aligned.emplace_back().key = key;
            }
        }
        m_positions = std::move(aligned);
        m_keys.clear();
        m_where.clear();
        m_repeated = false;
        for (std::size_t i = 0; i < m_positions.size(); ++i) {
            m_keys.push_back(m_positions[i].key);
            std::uint32_t& at = m_where[m_positions[i].key];
            // A nonzero entry means the key came earlier: for 5, 7, 5 the third step finds 1 and
            // overwrites it with 3, leaving the first position unreachable by key.
            m_repeated = m_repeated || at != 0;
            at = static_cast<std::uint32_t>(i + 1);
        }
    }
    // Runs after the alignment so that the marks land on the positions handed out. With no table
    // the flag is set anew on each call.
    if (m_allStale) {
        for (SPosition& position : m_positions) position.stale = true;
        m_allStale = false;
    }
    return m_positions;
}

}  // namespace valuation
