/*
 * Remembers the names noted for each row and answers whether they still stand with one slot lookup
 * and a byte comparison. Both public methods reach the slots through Rows, so even a query may add
 * a table or drop its slots when the market differs.
 */
#include "terminal/server/HeldSecurityRows.h"

#include <algorithm>
#include <cstring>

#include "terminal/tables/Table.h"

CHeldSecurityRows::SRows& CHeldSecurityRows::Rows(const QvDb2::CTable& table, const std::string& market) {
    if (m_last >= m_tables.size() || m_tables[m_last].name != table.GetName()) {
        const auto found = std::find_if(m_tables.begin(), m_tables.end(),
                                        [&](const SRows& rows) { return rows.name == table.GetName(); });
        // When nothing is found this is the old size, the index the new entry gets; it is taken
        // first because push_back may invalidate the iterator.
        m_last = static_cast<std::size_t>(found - m_tables.begin());
        if (found == m_tables.end()) m_tables.push_back({table.GetName(), market, {}});
    }
    SRows& rows = m_tables[m_last];
    if (rows.market != market) {
        rows.market = market;
        rows.byKey.clear();
    }
    return rows;
}

bool CHeldSecurityRows::Holds(const QvDb2::CTable& table, const std::string& market, std::int64_t key,
                              std::string_view shortName, std::string_view code, std::uint64_t revision) {
    if (revision == 0) return false;
    const SRows& rows = Rows(table, market);
    if (key < 0 || static_cast<std::uint64_t>(key) >= rows.byKey.size()) return false;
    const SSlot& slot = rows.byKey[static_cast<std::size_t>(key)];
    // The lengths are compared apart because the texts are stored joined: "AB" with "C" and "A"
    // with "BC" have the same bytes.
    return slot.revision == revision && slot.shortLength == shortName.size() &&
           slot.codeLength == code.size() &&
           std::memcmp(slot.text, shortName.data(), shortName.size()) == 0 &&
           std::memcmp(slot.text + shortName.size(), code.data(), code.size()) == 0;
}

void CHeldSecurityRows::Note(const QvDb2::CTable& table, const std::string& market, std::int64_t key,
                             std::string_view shortName, std::string_view code, std::uint64_t revision) {
    SRows& rows = Rows(table, market);
    if (key < 0) return;
    const auto index = static_cast<std::uint64_t>(key);
    if (index >= rows.byKey.size()) {
        // A table of 100 rows takes keys up to 1224, so one stray key cannot demand a huge vector.
        if (index > 2 * std::uint64_t{table.GetRowCount()} + 1024) return;
        rows.byKey.resize(std::max<std::size_t>(index + 1, rows.byKey.size() * 2));
    }
    SSlot& slot = rows.byKey[index];
    // Names that do not fit must not leave the older ones matching; Holds refuses revision 0.
    slot.revision = 0;
    if (revision == 0 || shortName.size() + code.size() > sizeof slot.text) return;
    slot.shortLength = static_cast<std::uint8_t>(shortName.size());
    slot.codeLength = static_cast<std::uint8_t>(code.size());
    std::memcpy(slot.text, shortName.data(), shortName.size());
    std::memcpy(slot.text + shortName.size(), code.data(), code.size());
    slot.revision = revision;
}
