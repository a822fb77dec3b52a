#pragma once
// What the PORTFOLIO_TQ ruble pass reads of each position row, kept side by side in the order of the keys
// the pass is given. A row spreads those fields over six cache lines among the others; the pass reads
// these few instead, and reads a row again only after the table reported a change of it. The table tells it
// as it tells a representation without an order: every row event, a clear, and a reload, which the changes
// stored without events end in.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "terminal/tables/values/KeyMap.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

namespace valuation {

// The columns a position's valuation writes, by their part in it.
enum EWritten : unsigned char {
    kOpenRubles,
    kCurrentRubles,
    kPlannedRubles,
    kTotalRubles,
    kTotalWithRepoRubles,
    kNetto,
    kIncome,
    kWrittenCount
};

// The fields read of a row, each a bit of SPosition::readable where the row reaches its column.
enum EInput : unsigned char { kInOpenPosition, kInFirst, kInSecond, kInValued };

// What the pass reads of a position's row. The written columns are not kept: the writer compares each
// with the row's field as it writes it, and a pass after a quote storm writes most rows, so a copy here
// would be read and written beside the row's own lines.
struct SPosition {
    static constexpr std::size_t kValuedCount = 4;

    std::int64_t key = 0;
    // The stored row, where the pass writes into it in place (without a row event); null where it
    // stores a change. Taken when the row is read: it lives while the position is not stale.
    QvDb2::CRow* row = nullptr;
    bool stale = true;  // the row changed since it was read: read it again first
    bool currencySettled = false;
    bool needsOpening = false;
    bool totalNull = false;     // the stored total in rubles is empty
    std::uint8_t readable = 0;  // EInput bits, the valued positions from kInValued on
    // Written in place, not settled in a currency, every input within the row: valued by plain factors
    // where its instrument's rules are.
    bool plainInPlace = false;
    LONG kind = 0;
    std::uint32_t instrument = 0;    // the pass's index of the short name, for a position row
    std::uint64_t openingsSeen = 0;  // the opening positions' version `needsOpening` was taken at; 0 none
    double openRubles = 0;           // the stored opening value as a number
    double openPosition = 0;
    double first = 0, second = 0;               // the current position's two parts
    double totalRubles = 0;                     // the stored total in rubles as a number
    std::array<double, kValuedCount> valued{};  // the positions valued at the current price, as the plan's
};
static_assert(kInValued + SPosition::kValuedCount <= 8, "readable holds the inputs' bits");

class CPositionColumns {
public:
    // Hears the table from now on, if it is open; every position is stale until read.
    explicit CPositionColumns(QvDb2::CTable& table);
    ~CPositionColumns();
    CPositionColumns(const CPositionColumns&) = delete;
    CPositionColumns& operator=(const CPositionColumns&) = delete;

    // False once the table closed, and for one that was not open.
    bool Hears(const QvDb2::CTable& table) const { return m_table == &table; }
    // The positions of the keys, -1 left out, in their order: those kept for a key come along, with what
    // the table reported since. Valid until the next call.
    std::span<SPosition> Align(const std::vector<std::int64_t>& keys);

private:
    class CListener;
    void Changed(std::int64_t key);
    void Closed();

    QvDb2::CTable* m_table;
    std::unique_ptr<CListener> m_listener;
    std::vector<SPosition> m_positions;
    // Their keys alone, which a pass's keys are checked against: the positions' lines are left for the
    // pass to read once.
    std::vector<std::int64_t> m_keys;
    QvDb2::CKeyMap<std::uint32_t> m_where;  // a key's index in m_positions, plus one
    bool m_allStale = true;
    // A key given twice has two positions, and a change of it makes every position stale.
    bool m_repeated = false;
};

}  // namespace valuation
