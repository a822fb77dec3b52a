#include "terminal/tableview/TableViewContextMenu.h"

#include "terminal/tables/Table.h"

namespace {

std::map<int, TableViewContextMenuMaker>& MenuMakers() {
    static std::map<int, TableViewContextMenuMaker> makers;
    return makers;
}

}  // namespace

void RegisterTableViewContextMenu(int kind, TableViewContextMenuMaker maker) {
    MenuMakers()[kind] = std::move(maker);
}

std::unique_ptr<ITableViewContextMenu> CreateTableViewContextMenu(int kind) {
    const auto maker = MenuMakers().find(kind);
    return maker != MenuMakers().end() && maker->second ? maker->second() : nullptr;
}

std::unique_ptr<QvDb2::CCustomSortLess> CreateCustomSortLess(int kind) {
    switch (kind) {
        case kSortMonitorOrderBook:
            return std::make_unique<CCustomSortLessMonitorOrderBook>();
        case kSortTransactions:
            return std::make_unique<CCustomSortLessTransactions>();
        case kSortRowsOrder:
            return std::make_unique<CCustomSortLessRowsOrder>();
        default:
            return nullptr;
    }
}

namespace {

// The two fields of a row, by key from the row's table; false when the row or a column cannot be read.
struct SSortFields {
    CVarType first;
    CVarType second;
};

bool ReadSortFields(QvDb2::CTableRepresentationBase* representation, const QvDb2::SRepresentationEntry& entry,
                    const char* first, const char* second, SSortFields& fields) {
    if (!representation) return false;
    try {
        QvDb2::CTable& table = representation->GetTableByTableIndex(static_cast<int>(entry.tableIndex));
        const int a = table.GetColumnIndex(first, -1);
        const int b = second ? table.GetColumnIndex(second, -1) : -1;
        if (a < 0 || (second && b < 0)) return false;
        fields.first = table.GetField(entry.key, static_cast<unsigned>(a));
        if (second) fields.second = table.GetField(entry.key, static_cast<unsigned>(b));
        return fields.first.HasValue();
    } catch (...) {
        return false;
    }
}

// Unreadable rows go last and are equivalent to each other.
template <class Compare>
bool ReadableFirst(bool readA, bool readB, Compare&& compare) {
    if (readA != readB) return readA;
    return readA && compare();
}

}  // namespace

bool CCustomSortLessMonitorOrderBook::operator()(const QvDb2::SRepresentationEntry& a,
                                                 const QvDb2::SRepresentationEntry& b) const {
    SSortFields x, y;
    const bool readA = ReadSortFields(m_representation, a, "I_DIRECTION", "I_PRICE", x);
    const bool readB = ReadSortFields(m_representation, b, "I_DIRECTION", "I_PRICE", y);
    return ReadableFirst(readA, readB, [&] {
        const long da = x.first.GetLong(), db = y.first.GetLong();
        if (da != db) return da < db;
        return x.second < y.second;
    });
}

bool CCustomSortLessTransactions::operator()(const QvDb2::SRepresentationEntry& a,
                                             const QvDb2::SRepresentationEntry& b) const {
    SSortFields x, y;
    QvDb2::SRepresentationEntry first = a, second = b;
    first.tableIndex = second.tableIndex = 0;
    const bool readA = ReadSortFields(m_representation, first, "I_ORDER_CONDITION", nullptr, x);
    const bool readB = ReadSortFields(m_representation, second, "I_ORDER_CONDITION", nullptr, y);
    return ReadableFirst(readA, readB, [&] {
        const long ca = x.first.GetLong(), cb = y.first.GetLong();
        if (ca != cb) return ca < cb;
        return a.key > b.key;
    });
}

bool CCustomSortLessRowsOrder::operator()(const QvDb2::SRepresentationEntry& a,
                                          const QvDb2::SRepresentationEntry& b) const {
    const auto x = m_positions.find(a.key);
    const auto y = m_positions.find(b.key);
    if (x != m_positions.end() && y != m_positions.end()) return x->second < y->second;
    if (x != m_positions.end()) return true;
    if (y != m_positions.end()) return false;
    return a.key < b.key;
}
