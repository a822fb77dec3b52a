/*
 * Keeps one table's rows as a filtered, sorted list of keys and sort values and turns the table's
 * reports into events that carry display indexes. Connect binds the table, builds the order
 * through Refresh and then registers for reports; while the table does not exist, the object waits
 * in the data source's pending list. Each insert, change or delete report adjusts m_order by key,
 * whereas a reload or a write to a column the order reads builds it again. Reads go from display
 * index to entry to key, and the fields are then taken from the table. m_bufferedIndex names the
 * row held in m_rowBuffer, with -1 for none, and is reset wherever that row may have gone stale.
 */
#include "terminal/tables/representations/TableRepresentation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/DiskTableRepresentation.h"
#include "terminal/tables/values/RowSet.h"

namespace QvDb2 {

namespace {

constexpr const char* kGetRow = "QvDb2::CTableRepresentation::GetRow";
constexpr const char* kGetTableAndRow = "QvDb2::CTableRepresentation::GetTableAndRow";
constexpr const char* kGetBaseField = "QvDb2::CTableRepresentation::GetBaseField";

// One lower-case byte for each byte value, so a comparison costs a lookup per character. The index
// must be an unsigned byte, since a plain char above 127 may be negative.
struct SLowerTable {
    unsigned char lower[256];
    SLowerTable() {
        for (int c = 0; c < 256; ++c)
            lower[c] = static_cast<unsigned char>(platform::text::ToLowerCp1251(static_cast<char>(c)));
    }
};

// strcmp of the lower-cased texts, without making them.
int CompareTextsIgnoringCase(const char* a, const char* b) {
    // Built on the first call and shared by the later ones; the language makes this initialisation
    // happen once even with several threads.
    static const SLowerTable table;
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const unsigned char cx = table.lower[*x], cy = table.lower[*y];
        // A text that is a prefix of the other ends here too: "ab" against "ABC" compares 0 with
        // 'c' and gives -1. The zero test below is therefore reached only with equal bytes, and is
        // true only when both texts end together.
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
    }
}

// A row may have fewer fields than the table has columns; a missing field reads as one shared
// empty value. The result is a reference, so for a present field it lasts no longer than the row's
// own field.
const CVarType& FieldOrEmpty(const CRow& row, unsigned column) {
    static const CVarType empty;
    return column < row.GetFieldCount() ? row.GetField(column) : empty;
}

// Column 0 holds the key; the sorting code relies on this as well when it treats sort column 0 as
// the key.
std::int64_t KeyOf(const CRow& row) { return FieldOrEmpty(row, 0).GetInt64(); }

}  // namespace

// The order keeps a reference to this object and calls back its IsBefore, so sort column and
// custom order are read at each comparison. After either of them changes, the entries must be
// sorted again.
CTableRepresentation::CTableRepresentation(CDataSource& dataSource, const char* tableName,
                                           IRepresentationEvents* events, ITranslate* translator)
    : CTableRepresentationBase(dataSource, events, translator),
      m_tableName(tableName ? tableName : ""),
      m_order(*this) {}

CTableRepresentation::~CTableRepresentation() {
    // Cleared first, so that nothing done while unregistering can reach the listener through this
    // object.
    m_events = nullptr;
    if (m_table) m_table->RemoveRepresentation(this);
    m_dataSource->RemovePendingRepresentation(this, m_tableName.c_str());
}

// ---- order ----

bool CTableRepresentation::CompareEntries(const SRepresentationEntry& a,
                                          const SRepresentationEntry& b) const {
    // With sort column 0 the key alone decides. Otherwise equal sort values fall through to the
    // key, which makes the order total: "ibm" with key 7 and "IBM" with key 3 compare equal as
    // texts, so key 3 goes first.
    if (m_sortColumn != 0) {
        const CVarType& x = a.sortValue;
        const CVarType& y = b.sortValue;
        if (x.GetType() == VT_BSTR && y.GetType() == VT_BSTR) {
            const int c = CompareTextsIgnoringCase(x.GetString(), y.GetString());
            if (c != 0) return c < 0;
        } else if (x < y) {
            return true;
        } else if (y < x) {
            return false;
        }
    }
    return a.key < b.key;
}

bool CTableRepresentation::IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const {
    if (!m_customOrder) return CompareEntries(a, b);
    // A total order needs one call. With any other, both directions are asked, and entries that
    // neither call puts first are ordered by key.
    if (m_customOrder->IsTotal()) return (*m_customOrder)(a, b);
    if ((*m_customOrder)(a, b)) return true;
    if ((*m_customOrder)(b, a)) return false;
    return a.key < b.key;
}

CVarType CTableRepresentation::SortValueOf(const CRow& row) {
    if (m_sortColumn == 0) return CVarType(static_cast<long long>(KeyOf(row)));
    // A copy, because the translation changes the value in place and the table's field must stay
    // as it is. Rows of a dictionary column thus sort by the translated value.
    CVarType value = FieldOrEmpty(row, static_cast<unsigned>(m_sortColumn));
    TranslateValue(m_sortColumn, value);
    return value;
}

// ---- lifecycle ----

bool CTableRepresentation::Connect() {
    if (m_table) return false;
    CTable* table = m_dataSource->GetTable(m_tableName.c_str());
    if (!table) {
        m_dataSource->AddPendingRepresentation(this, m_tableName.c_str());
        return false;
    }
    m_dataSource->RemovePendingRepresentation(this, m_tableName.c_str());
    // Set before Refresh, which does nothing without a table, and before sort values are made,
    // since translation asks the table for the column's dictionary.
    m_table = table;
    const std::vector<CColumn>& columns = ConnectColumns(*table);
    const int count = static_cast<int>(columns.size());
    CompleteDisplayedColumns(count, [&columns](int c) {
        return columns[static_cast<std::size_t>(c)].GetProperty(COLUMN_VISIBLE).GetLong() != 0;
    });
    // A sort column the table does not have falls back to the key.
    if (m_sortColumn < 0 || m_sortColumn >= count) m_sortColumn = 0;
    m_rowBuffer.Resize(static_cast<int>(m_displayedColumns.size()));
    // The order is built before the object registers with the table, so the first report already
    // meets a complete order.
    Refresh();
    table->AddRepresentation(this);
    if (m_events) m_events->OnConnected();
    return true;
}

const std::vector<CColumn>& CTableRepresentation::ConnectColumns(CTable& table) { return table.GetColumns(); }

// Disconnecting from a table puts the object back on the pending list; a call while not connected
// takes it off that list. Two calls in a row therefore also end the waiting. The event is sent in
// both cases.
void CTableRepresentation::Disconnect() {
    if (m_table) {
        m_table->RemoveRepresentation(this);
        m_table = nullptr;
        m_bufferedIndex = -1;
        m_rowBuffer.Clear();
        m_order.Clear();
        m_dataSource->AddPendingRepresentation(this, m_tableName.c_str());
    } else {
        m_dataSource->RemovePendingRepresentation(this, m_tableName.c_str());
    }
    if (m_events) m_events->OnDisconnected();
}

void CTableRepresentation::OnTableOpened(CTable& table) {
    // Connect builds the order and reports by itself, so the reload below is only for a table that
    // was already bound.
    if (m_table != &table) {
        Connect();
        return;
    }
    // Connected to the table before it was opened: its rows arrive now.
    Refresh();
    if (m_events) m_events->OnRowsReloaded(table);
}

void CTableRepresentation::OnTableClosed(CTable& table) {
    if (m_table == &table)
        Disconnect();
    else
        table.RemoveRepresentation(this);
}

// ---- full builds ----

void CTableRepresentation::Refresh() {
    if (!m_table) return;
    m_bufferedIndex = -1;
    m_order.Clear();
    const CRowSet* rows = m_table->GetRowSet();
    // A table that stores no rows leaves the order empty.
    if (!m_table->IsStoring() || !rows) return;
    rows->ForEachKeyedRow([this](std::int64_t key, const CRow& row) {
        if (!Passes(row)) return;
        CVarType value = m_sortColumn == 0 ? CVarType(static_cast<long long>(key)) : SortValueOf(row);
        // The last field is the member table's index. There is one table here, so it is 0, and
        // lookups must pass the same 0 to find the entry.
        m_order.Append(SRepresentationEntry{key, std::move(value), 0});
    });
    SortOrder();
}

// Recomputes the sort values of the entries already present, without testing the filter or adding
// rows. Between the loop and SortOrder the entries do not match their order, so nothing may search
// it by value there.
void CTableRepresentation::Resort() {
    if (!m_table) return;
    m_bufferedIndex = -1;
    m_order.ForEach([this](SRepresentationEntry& entry) {
        // Caught per entry, so that one missing row does not keep the others from being updated.
        try {
            const CRow& row = m_table->getConstRowRef(CVarType(static_cast<long long>(entry.key)));
            entry.sortValue = SortValueOf(row);
        } catch (const CQvDb2Exception&) {
            // The table no longer has the row: the entry keeps its sort value.
        }
    });
    SortOrder();
}

// ---- table calls ----

void CTableRepresentation::OnTableRowInserted(const CRow& row, CTable& table) {
    if (!Passes(row)) return;
    const std::int64_t key = KeyOf(row);
    // This method hands over only when the key is present, and OnTableRowChanged hands back only
    // when it is absent, so the two cannot call each other endlessly.
    if (m_order.Find(key, 0)) {
        // Already shown: the table's report is a change.
        OnTableRowChanged(row, table, nullptr);
        return;
    }
    const unsigned position = m_order.Insert(SRepresentationEntry{key, SortValueOf(row), 0});
    // Taken with the count after the insert. With 6 entries now and descending display, stored
    // position 1 is display index 4, as AtDisplay reads it: 6 - 1 - 4 = 1.
    const unsigned d = Display(position, m_order.GetCount());
    NoteInsertedAt(d);
    Notify(&IRepresentationEvents::OnRowInserted, static_cast<int>(d), row, table);
}

void CTableRepresentation::OnTableRowChanged(const CRow& newRow, CTable& table, const CRow*) {
    m_bufferedIndex = -1;
    const std::int64_t key = KeyOf(newRow);
    if (!m_order.Find(key, 0)) {
        if (Passes(newRow)) OnTableRowInserted(newRow, table);
        return;
    }
    // The row was shown and no longer passes. It has no display index any more, so the listener
    // gets -2, the same value as for a row that moved.
    if (!Passes(newRow)) {
        m_order.Erase(key, 0);
        Notify(&IRepresentationEvents::OnRowChanged, -2, newRow, table);
        return;
    }
    bool moved = false;
    // In plain key order a change cannot move the row, since its key is fixed, and the update is
    // skipped.
    if (m_sortColumn != 0 || m_customOrder) {
        // The active order decides: a custom order may look at more than the sort value.
        CVarType value = SortValueOf(newRow);
        // Update is also true when the sort value changed but the place did not: 10 becoming 11
        // between 5 and 20 stays put and is still reported as -2. With key sorting under a custom
        // order, null keeps the sort value and only the place is checked.
        moved = m_order.Update(key, 0, m_sortColumn != 0 ? &value : nullptr, m_customOrder != nullptr);
    }
    const int d = moved ? -2 : static_cast<int>(Display(m_order.PositionOf(key, 0), m_order.GetCount()));
    Notify(&IRepresentationEvents::OnRowChanged, d, newRow, table);
}

// Answers true whenever it cannot tell: another table, no change in progress, or a display column
// out of range. A false answer means the shown value surely stayed the same.
bool CTableRepresentation::ChangeReachesColumn(unsigned displayColumn, const CTable& table) const {
    const CRow* change = table.GetChangeInProgress();
    if (&table != m_table || !change || displayColumn >= m_displayedColumns.size()) return true;
    const int column = m_displayedColumns[displayColumn];
    // The key is never changed.
    if (column == 0) return false;
    // Not a column of the table, so its value may depend on any field.
    if (column < 0 || column >= table.GetColumnCount()) return true;
    // The change row carries the written fields, and an empty or absent field means not written.
    // With the fields key, empty, 5, column 2 is reached while columns 1 and 3 are not.
    return static_cast<unsigned>(column) < change->GetFieldCount() &&
           !change->GetField(static_cast<unsigned>(column)).IsEmpty();
}

void CTableRepresentation::OnTableRowDeleted(const CRow& row, CTable& table) {
    const std::int64_t key = KeyOf(row);
    if (!m_order.Find(key, 0)) return;
    // Must be read before Erase, while the entry still has a position and the count includes it.
    // The row is looked up by key alone, so it is found whatever the filter says of its fields
    // now.
    const unsigned d = Display(m_order.PositionOf(key, 0), m_order.GetCount());
    m_order.Erase(key, 0);
    NoteDeletedAt(d);
    Notify(&IRepresentationEvents::OnRowDeleted, static_cast<int>(d), row, table);
}

void CTableRepresentation::OnTableCleared(CTable& table) {
    m_order.Clear();
    m_bufferedIndex = -1;
    if (m_events) m_events->OnRowsCleared(table);
}

void CTableRepresentation::OnTableReloaded(CTable& table) {
    Refresh();
    if (m_events) m_events->OnRowsReloaded(table);
}

bool CTableRepresentation::OrderReads(const std::vector<bool>& written) const {
    // The sort column may be negative or past the end of the flags; both count as not written.
    const auto isWritten = [&](int column) {
        return column >= 0 && static_cast<std::size_t>(column) < written.size() && written[column];
    };
    return m_customOrder || isWritten(m_sortColumn) || m_filter.HasFilterOn(isWritten);
}

void CTableRepresentation::OnTableFieldsWritten(CTable& table, const std::vector<bool>& written) {
    if (OrderReads(written)) {
        OnTableReloaded(table);
        return;
    }
    // Keys and places still hold, so only the buffered row is dropped. The listener gets the same
    // event as after a rebuild, because shown fields may differ.
    m_bufferedIndex = -1;
    if (m_events) m_events->OnRowsReloaded(table);
}

// Without a table argument the connected table is meant. An object not yet connected can still
// adjust its columns from the table passed in. True is returned only when the list of displayed
// columns changed; a column made visible goes to its end.
bool CTableRepresentation::OnColumnVisibilityChanged(unsigned column, CTable* table) {
    if (!table && !m_table) return false;
    if (table && m_table && table != m_table) return false;
    CTable* u = table ? table : m_table;
    if (column >= static_cast<unsigned>(u->GetColumnCount())) return false;
    const bool visible = u->GetColumnRef(column).GetProperty(COLUMN_VISIBLE).GetLong() != 0;
    const auto it = std::find(m_displayedColumns.begin(), m_displayedColumns.end(), static_cast<int>(column));
    if (it == m_displayedColumns.end()) {
        if (!visible) return false;
        m_displayedColumns.push_back(static_cast<int>(column));
    } else {
        if (visible) return false;
        m_displayedColumns.erase(it);
    }
    // The buffer must have one field per displayed column, as FillRowFields writes them by
    // position.
    m_rowBuffer.Resize(static_cast<int>(m_displayedColumns.size()));
    m_bufferedIndex = -1;
    Refresh();
    return true;
}

// ---- rows ----

std::int64_t CTableRepresentation::GetRowKeyAt(unsigned displayIndex) {
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    return entry ? entry->key : -1;
}

const CRow& CTableRepresentation::GetRow(unsigned displayIndex) {
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    // Checked before the buffer, so an index outside the order throws whatever is buffered. It
    // also keeps the cast below from matching -1, as the largest unsigned index never passes.
    if (!entry || !m_table) throw Win32::CException(kGetRow, "Row index is too large.");
    if (static_cast<int>(displayIndex) == m_bufferedIndex) return m_rowBuffer;
    return FillRowBuffer(displayIndex, kGetRow, [&] {
        FillRowFields(m_table->getConstRowRef(CVarType(static_cast<long long>(entry->key))));
    });
}

void CTableRepresentation::FillRowFields(const CRow& row) {
    // Buffer field j takes table column m_displayedColumns[j]: with displayed columns 3 and 0,
    // field 0 gets column 3 and field 1 the key.
    for (unsigned j = 0; j < m_displayedColumns.size(); ++j)
        m_rowBuffer.SetField(j, row.GetField(static_cast<unsigned>(m_displayedColumns[j])));
}

std::int64_t CTableRepresentation::KeyAt(unsigned displayIndex, const char* where) const {
    // GetRowKeyAt answers -1 outside the order, which is also a key a table may hold.
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    if (!entry) throw Win32::CException(where, "Invalid row index");
    return entry->key;
}

// Both outputs are optional. A caller that passes no row avoids the row lookup and the copy.
CTable& CTableRepresentation::GetTableAndRow(unsigned displayIndex, CRow* row, std::int64_t* key) {
    if (!m_table) throw Win32::CException(kGetTableAndRow, "Representation is not connected");
    const std::int64_t k = KeyAt(displayIndex, kGetTableAndRow);
    if (key) *key = k;
    if (row) *row = m_table->getConstRowRef(CVarType(static_cast<long long>(k)));
    return *m_table;
}

const CVarType& CTableRepresentation::GetBaseField(unsigned displayIndex, int column) {
    if (!m_table) throw Win32::CException(kGetBaseField, "Not Connected");
    return m_table->GetField(KeyAt(displayIndex, kGetBaseField), static_cast<unsigned>(column));
}

const CVarType& CTableRepresentation::GetBaseField(unsigned displayIndex, const char* acronym) {
    if (!m_table) throw Win32::CException(kGetBaseField, "Not Connected");
    return m_table->GetField(KeyAt(displayIndex, kGetBaseField), acronym);
}

const std::vector<CColumn>& CTableRepresentation::GetBaseColumn() {
    if (!m_table)
        throw Win32::CException("QvDb2::CTableRepresentation::GetBaseColumn",
                                "Representation is not connected");
    return m_table->GetColumns();
}

int CTableRepresentation::GetBaseAcronymIndex(const char* acronym) {
    if (!m_table)
        throw Win32::CException("QvDb2::CTableRepresentation::GetBaseAcronymIndex", "Not Connected");
    return m_table->GetColumnIndex(acronym, -1);
}

CTable& CTableRepresentation::GetTableByTableIndex(int) {
    if (!m_table)
        throw Win32::CException("QvDb2::CTableRepresentation::GetTableByTableIndex",
                                "Representation is not connected");
    return *m_table;
}

// Collects from every row of the table, including those the filter hides, and takes the fields
// untranslated. A table without a row set adds nothing and still gives true.
bool CTableRepresentation::GetColumnValues(unsigned displayColumn, std::unordered_set<std::string>& values) {
    if (!m_table || displayColumn >= m_displayedColumns.size()) return false;
    const auto column = static_cast<unsigned>(m_displayedColumns[displayColumn]);
    if (const CRowSet* rows = m_table->GetRowSet())
        rows->ForEachRow([&](const CRow& row) { values.insert(FieldOrEmpty(row, column).GetString()); });
    return true;
}

unsigned CTableRepresentation::GetRowKeys(std::int64_t* keys, unsigned maximum, int) {
    if (!m_table || !keys) return 0;
    unsigned count = 0;
    // Block by block: At would search for the block of every position.
    std::as_const(m_order).ForEach([&](const SRepresentationEntry& entry) {
        if (count < maximum) keys[count++] = entry.key;
    });
    return count;
}

// ---- dictionaries ----

bool CTableRepresentation::IsTranslatedColumn(int column) {
    // Dictionary number 0 means that the column has none.
    return m_table && column >= 0 && column < m_table->GetColumnCount() &&
           m_table->GetColumnDictionary(static_cast<unsigned>(column)) != 0;
}

bool CTableRepresentation::TranslateValue(int column, CVarType& value) {
    // False leaves the value untouched, so callers such as SortValueOf can go on with the raw
    // field.
    if (!m_translator || !IsTranslatedColumn(column)) return false;
    return m_translator->Translate(
        static_cast<unsigned>(m_table->GetColumnDictionary(static_cast<unsigned>(column))), value);
}

bool CTableRepresentation::TranslateValueBack(int column, CVarType& value) {
    if (!m_translator || !IsTranslatedColumn(column)) return false;
    return m_translator->TranslateBack(
        static_cast<unsigned>(m_table->GetColumnDictionary(static_cast<unsigned>(column))), value);
}

// ---- factory ----

CTableRepresentationBase* CreateTableRepresentation(CDataSource& dataSource, const char* tableName,
                                                    const std::vector<int>* columns,
                                                    const CTableFilter* filter, int sortColumn,
                                                    bool ascending, bool connect) {
    // A disk-stored table shows what its record cache holds.
    const CTable* table = dataSource.GetTable(tableName);
    // The kind is fixed here for the object's life; when no table of that name exists yet, the
    // in-memory kind is made.
    if (table && table->IsDiskBased())
        return new CSimpleTableRepresentation<CDiskTableRepresentation>(
            dataSource, tableName, columns, filter, sortColumn, ascending, connect);
    return new CSimpleTableRepresentation<CTableRepresentation>(dataSource, tableName, columns, filter,
                                                                sortColumn, ascending, connect);
}

}  // namespace QvDb2
