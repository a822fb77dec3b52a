/*
 * Keeps a registry of context menu makers by kind, and defines the row orders that table views can
 * sort by. The comparison operators read their fields through the representation by table index
 * and key, then compare them from the most to the least significant; CCustomSortLessRowsOrder
 * instead uses a ready map of positions. A row that cannot be read still gets a definite place,
 * since a sort needs a consistent answer for each pair.
 */
#include "terminal/tableview/TableViewContextMenu.h"

#include <initializer_list>
#include <string>

#include "terminal/foundation/TimeHelpers.h"
#include "terminal/tables/Table.h"

namespace {

// A local static exists from the first call on, so makers can be registered even while other
// static objects are still being initialised. The map has no lock.
std::map<int, TableViewContextMenuMaker>& MenuMakers() {
    static std::map<int, TableViewContextMenuMaker> makers;
    return makers;
}

}  // namespace

void RegisterTableViewContextMenu(int kind, TableViewContextMenuMaker maker) {
    // A second registration of the same kind replaces the first.
    MenuMakers()[kind] = std::move(maker);
}

std::unique_ptr<ITableViewContextMenu> CreateTableViewContextMenu(int kind) {
    const auto maker = MenuMakers().find(kind);
    // An unregistered kind and an empty maker both give null, so the caller must test the result.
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
        case kSortCalculationOptions:
            return std::make_unique<CCustomSortLessCalculationOptions>();
        case kSortCalculationPortfolio:
            return std::make_unique<CCustomSortLessCalculationPortfolio>();
        case kSortCalculationModule:
            return std::make_unique<CCustomSortLessCalculationModule>();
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
    // Without a representation no row is readable, and the rows then compare as equivalent.
    if (!representation) return false;
    try {
        QvDb2::CTable& table = representation->GetTableByTableIndex(static_cast<int>(entry.tableIndex));
        const int a = table.GetColumnIndex(first, -1);
        const int b = second ? table.GetColumnIndex(second, -1) : -1;
        // A null second name asks for one field only; a named column that is missing makes the row
        // unreadable.
        if (a < 0 || (second && b < 0)) return false;
        fields.first = table.GetField(entry.key, static_cast<unsigned>(a));
        if (second) fields.second = table.GetField(entry.key, static_cast<unsigned>(b));
        // Only the first field has to hold a value. An empty second one still leaves the row
        // readable.
        return fields.first.HasValue();
    } catch (...) {
        // An exception from a lookup becomes an unreadable row, so it does not break off the sort
        // under way.
        return false;
    }
}

// Unreadable rows go last and are equivalent to each other.
template <class Compare>
bool ReadableFirst(bool readA, bool readB, Compare&& compare) {
    // If just one row is readable, that row is the lesser. If neither is, the answer is false both
    // ways round, which is what makes them equivalent; compare runs only when both sets of fields
    // are filled.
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
        // The price decides only within one direction: direction 0 at 105 comes before direction 1
        // at 100.
        if (da != db) return da < db;
        return x.second < y.second;
    });
}

bool CCustomSortLessTransactions::operator()(const QvDb2::SRepresentationEntry& a,
                                             const QvDb2::SRepresentationEntry& b) const {
    SSortFields x, y;
    QvDb2::SRepresentationEntry first = a, second = b;
    // Both rows are looked up in table 0 by their keys, whatever table index their entries carry.
    // The copies are there because a and b are const.
    first.tableIndex = second.tableIndex = 0;
    const bool readA = ReadSortFields(m_representation, first, "I_ORDER_CONDITION", nullptr, x);
    const bool readB = ReadSortFields(m_representation, second, "I_ORDER_CONDITION", nullptr, y);
    return ReadableFirst(readA, readB, [&] {
        const long ca = x.first.GetLong(), cb = y.first.GetLong();
        if (ca != cb) return ca < cb;
        // Within one condition the higher key comes first: 9 before 7.
        return a.key > b.key;
    });
}

bool CCustomSortLessRowsOrder::operator()(const QvDb2::SRepresentationEntry& a,
                                          const QvDb2::SRepresentationEntry& b) const {
    const auto x = m_positions.find(a.key);
    const auto y = m_positions.find(b.key);
    // Rows with a position come first, in that order, and the rest follow by ascending key. With
    // key 40 at position 0 and key 10 at 1, the rows 5, 10, 40 are ordered 40, 10, 5.
    if (x != m_positions.end() && y != m_positions.end()) return x->second < y->second;
    if (x != m_positions.end()) return true;
    if (y != m_positions.end()) return false;
    return a.key < b.key;
}

namespace {

// The fields of a row by acronym, null for one its table lacks; false when the row cannot be read or
// lacks the first field.
bool ReadCalculatorFields(QvDb2::CTableRepresentationBase* representation,
                          const QvDb2::SRepresentationEntry& entry,
                          std::initializer_list<const char*> acronyms, CVarType (&fields)[3],
                          bool (&present)[3]) {
    if (!representation) return false;
    try {
        QvDb2::CTable& table = representation->GetTableByTableIndex(static_cast<int>(entry.tableIndex));
        // Counts the place in fields and present, which hold three each, so acronyms may name
        // three columns at most.
        size_t i = 0;
        for (const char* acronym : acronyms) {
            const int column = table.GetColumnIndex(acronym, -1);
            // A missing column leaves its field as the caller made it, so callers look at present
            // before they compare any field but the first.
            present[i] = column >= 0;
            if (present[i]) fields[i] = table.GetField(entry.key, static_cast<unsigned>(column));
            ++i;
        }
        // Unlike ReadSortFields, this asks only whether the column exists: a row with an empty
        // first field is still readable and gets compared.
        return present[0];
    } catch (...) {
        return false;
    }
}

// Texts byte by byte, a prefix before the longer text.
int CompareTexts(const CVarType& a, const CVarType& b) {
    return std::string(a.GetString()).compare(b.GetString());
}

// Expiries (DD.MM.YYYY) in date order: byte by byte 01.04 came before 31.01. A text that is no date,
// the empty one among them, comes first, as it did, and such texts byte by byte.
int CompareExpiries(const CVarType& a, const CVarType& b) {
    const std::string x = a.GetString(), y = b.GetString();
    int day = 0, month = 0, year = 0;
    const auto dateOf = [&](const std::string& text) {
        // Packs the date into one number that grows with time: 31.01.2025 gives 20250131 and
        // 01.04.2025 gives 20250401. The -1 for a text that is no date lies below them all.
        return ParseDateString(text.c_str(), day, month, year) ? (year * 100 + month) * 100 + day : -1;
    };
    const int dateX = dateOf(x), dateY = dateOf(y);
    if (dateX != dateY) return dateX < dateY ? -1 : 1;
    // Equal dates count as equal even if written differently, so the caller goes on to its next
    // field.
    return dateX < 0 ? x.compare(y) : 0;
}

// A name, then the row kind: a group's row (kind 0) before its members.
bool LessByNameAndKind(QvDb2::CTableRepresentationBase* representation, const QvDb2::SRepresentationEntry& a,
                       const QvDb2::SRepresentationEntry& b) {
    CVarType x[3], y[3];
    bool hasX[3] = {}, hasY[3] = {};
    const std::initializer_list<const char*> acronyms{"I_POSITION_NAME_CALCOPTION",
                                                      "I_COLUMN_TYPE_CALCOPTION"};
    const bool readA = ReadCalculatorFields(representation, a, acronyms, x, hasX);
    const bool readB = ReadCalculatorFields(representation, b, acronyms, y, hasY);
    return ReadableFirst(readA, readB, [&] {
        if (const int order = CompareTexts(x[0], y[0]); order != 0) return order < 0;
        // When either table has no kind column, rows of one name are equivalent.
        return hasX[1] && hasY[1] && x[1] < y[1];
    });
}

}  // namespace

bool CCustomSortLessCalculationOptions::operator()(const QvDb2::SRepresentationEntry& a,
                                                   const QvDb2::SRepresentationEntry& b) const {
    CVarType x[3], y[3];
    bool hasX[3] = {}, hasY[3] = {};
    const std::initializer_list<const char*> acronyms{"I_PDATE", "I_SETTLETYPE", "I_STRIKE"};
    const bool readA = ReadCalculatorFields(m_representation, a, acronyms, x, hasX);
    const bool readB = ReadCalculatorFields(m_representation, b, acronyms, y, hasY);
    return ReadableFirst(readA, readB, [&] {
        // The expiry decides first, then the settlement type, then the strike. A type that is
        // equal, or that either table lacks, leaves the decision to the strike.
        if (const int order = CompareExpiries(x[0], y[0]); order != 0) return order < 0;
        if (hasX[1] && hasY[1] && x[1].GetULong() != y[1].GetULong())
            return x[1].GetULong() < y[1].GetULong();
        return hasX[2] && hasY[2] && x[2] < y[2];
    });
}

bool CCustomSortLessCalculationPortfolio::operator()(const QvDb2::SRepresentationEntry& a,
                                                     const QvDb2::SRepresentationEntry& b) const {
    // The order is shared with CCustomSortLessCalculationModule, so a change in LessByNameAndKind
    // affects both sorts.
    return LessByNameAndKind(m_representation, a, b);
}

bool CCustomSortLessCalculationModule::operator()(const QvDb2::SRepresentationEntry& a,
                                                  const QvDb2::SRepresentationEntry& b) const {
    return LessByNameAndKind(m_representation, a, b);
}
