/*
 * Holds the settings shared by the kinds of table representation (displayed columns, filter, sort
 * choice, row buffer index, id values) and gives default answers for a kind that keeps no order.
 * Settings are stored under base column numbers, while callers pass display positions, so most
 * methods first translate through m_displayedColumns. A change of filter or sort updates the
 * members, then calls the virtual Refresh or Resort, which derived kinds supply, and then in most
 * cases NotifyRefreshed. The buffered row is remembered by display index, so whatever shifts or
 * reverses display positions must correct or drop that index.
 */
#include "terminal/tables/representations/TableRepresentationBase.h"

#include <algorithm>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"

namespace QvDb2 {

CTableRepresentationBase::CTableRepresentationBase(CDataSource& dataSource, IRepresentationEvents* events,
                                                   ITranslate* translator)
    : m_dataSource(&dataSource), m_events(events), m_translator(translator) {}

CTableRepresentationBase::~CTableRepresentationBase() = default;

// ---- what a kind without an order answers ----

std::int64_t CTableRepresentationBase::GetRowKeyAt(unsigned) { return -1; }

std::vector<IColumn*>& CTableRepresentationBase::GetDynamicColumns(std::vector<IColumn*>& columns) {
    columns.clear();
    return columns;
}

// Without an order no index is valid, so even index 0 throws.
const CRow& CTableRepresentationBase::GetRow(unsigned) {
    throw Win32::CException("QvDb2::CTableRepresentationBase::GetRow", "Row index is too large.");
}

// With displayed columns {4, 0, 7}, display column 2 gives base column 7 and display column 3
// gives -1.
int CTableRepresentationBase::GetBaseColumnIndex(unsigned displayColumn) {
    return displayColumn < m_displayedColumns.size() ? m_displayedColumns[displayColumn] : -1;
}

const std::vector<CColumn>& CTableRepresentationBase::GetBaseColumn() {
    throw Win32::CException("QvDb2::CTableRepresentationBase::GetBaseColumn",
                            "Representation is not connected");
}

const CVarType& CTableRepresentationBase::GetBaseField(unsigned, const char*) {
    throw Win32::CException("QvDb2::CTableRepresentationBase::GetBaseField", "Not Connected");
}

const CVarType& CTableRepresentationBase::GetBaseField(unsigned, int) {
    throw Win32::CException("QvDb2::CTableRepresentationBase::GetBaseField", "Not Connected");
}

CTable& CTableRepresentationBase::GetTableAndRow(unsigned, CRow*, std::int64_t*) {
    throw Win32::CException("QvDb2::CTableRepresentationBase::GetTableAndRow",
                            "Representation is not connected");
}

CTable& CTableRepresentationBase::GetTableByTableIndex(int) {
    throw Win32::CException("QvDb2::CTableRepresentationBase::GetTableByTableIndex",
                            "Representation is not connected");
}

bool CTableRepresentationBase::SetColumns(const std::vector<int>& columns) {
    m_displayedColumns = columns;
    // The buffer has one value per displayed column, so a row cached under the old list no longer
    // fits the new one. The list is taken as given here, without a range check, a rebuild or an
    // event.
    m_bufferedIndex = -1;
    m_rowBuffer.Resize(static_cast<int>(columns.size()));
    return true;
}

// ---- sink and translator ----

CTableRepresentationBase& CTableRepresentationBase::SetEvents(IRepresentationEvents* events) {
    m_events = events;
    return *this;
}

CTableRepresentationBase& CTableRepresentationBase::SetTranslator(ITranslate* translator) {
    m_translator = translator;
    return *this;
}

// ---- filter ----

bool CTableRepresentationBase::SetFilter(const CTableFilter& filter) {
    m_filter = filter;
    // While not connected the filter is only stored.
    if (IsConnected()) Refresh();
    return true;
}

// A column in range without filter values also returns true, but leaves texts and both flags
// untouched, so the caller must initialise them. Texts are added to the set without emptying it.
bool CTableRepresentationBase::GetColumnFilter(unsigned displayColumn, std::set<std::string>& texts,
                                               bool* isNot, bool* isAnd) const {
    if (displayColumn >= m_displayedColumns.size()) return false;
    const int column = m_displayedColumns[displayColumn];
    std::vector<CVarType> values;
    if (m_filter.GetFilterValuesAt(column, values) == 0) return true;
    for (const CVarType& v : values) texts.insert(v.GetString());
    if (isNot) *isNot = m_filter.Get_IsNotAt(column);
    if (isAnd) *isAnd = m_filter.Get_IsAndAt(column);
    return true;
}

bool CTableRepresentationBase::SetColumnFilter(unsigned displayColumn, const std::set<std::string>& texts,
                                               bool isNot, bool isAnd) {
    if (displayColumn >= m_displayedColumns.size()) return false;
    // The filter is keyed by base column, so it stays with its column when the displayed list is
    // reordered.
    const int column = m_displayedColumns[displayColumn];
    // The loop below sets the texts one at a time, so those of the previous filter have to go
    // first.
    m_filter.ClearFilterAt(column);
    for (const std::string& text : texts)
        m_filter.SetFilterValueAt(column, CVarType(text.c_str(), static_cast<int>(text.size()), true));
    m_filter.Set_IsNotAt(column, isNot);
    m_filter.Set_IsAndAt(column, isAnd);
    // The rebuild comes before the event, so that an observer reading rows in OnRefreshed finds
    // the new order.
    Refresh();
    NotifyRefreshed();
    return true;
}

bool CTableRepresentationBase::ClearFilter() {
    // False tells the caller that nothing changed; no rebuild or event follows.
    if (m_filter.IsEmpty()) return false;
    m_filter.ClearAll();
    Refresh();
    NotifyRefreshed();
    return true;
}

bool CTableRepresentationBase::IsColumnFiltered(unsigned displayColumn) const {
    return displayColumn < m_displayedColumns.size() && m_filter.HasFilter(m_displayedColumns[displayColumn]);
}

// ---- sorting ----

bool CTableRepresentationBase::SortByColumn(unsigned displayColumn, bool ascending) {
    if (m_customOrder || displayColumn >= m_displayedColumns.size()) return false;
    const int column = m_displayedColumns[displayColumn];
    if (column == m_sortColumn) {
        if (ascending == m_ascending) return false;
        // The stored order stays; it is read from the other end.
        m_ascending = ascending;
        // The index is a display index, and the flip hands it to another row: among 5 entries,
        // stored position 1 moves from display 1 to 5 - 1 - 1 = 3.
        m_bufferedIndex = -1;
        NotifyRefreshed();
        return true;
    }
    m_sortColumn = column;
    m_ascending = ascending;
    Resort();
    NotifyRefreshed();
    return true;
}

bool CTableRepresentationBase::SetCustomSort(CCustomSortLess* order) {
    // Display positions then equal stored positions, so the custom order shows as it sorts.
    // m_sortColumn is kept, and passing null goes back to that column, though always ascending.
    m_ascending = true;
    m_customOrder = order;
    // Set before Resort, because the comparison may ask for its representation as soon as sorting
    // starts.
    if (order) order->SetRepresentation(this);
    Resort();
    return true;
}

// Goes back to base column 0, ascending. A custom order is not removed here and stays in force.
void CTableRepresentationBase::ResetSort() {
    m_sortColumn = 0;
    m_ascending = true;
    Resort();
    NotifyRefreshed();
}

// ---- instruments ----

bool CTableRepresentationBase::IsRowOfInstrument(unsigned displayIndex, int codeColumn, int boardColumn,
                                                 const std::string& code, const std::string& board) {
    try {
        // The board is read only when the code matches, which spares a second field lookup on most
        // rows of a search.
        return code == GetBaseField(displayIndex, codeColumn).GetString() &&
               board == GetBaseField(displayIndex, boardColumn).GetString();
    } catch (const Win32::CException&) {
        // An unreadable row counts as no match, so FindRowOfInstrument goes on to the next one.
        return false;
    }
}

// Scans linearly in display order and returns the first match, so among duplicates the sort
// direction can decide which row is found.
int CTableRepresentationBase::FindRowOfInstrument(int codeColumn, int boardColumn, const std::string& code,
                                                  const std::string& board) {
    if (!IsConnected() || codeColumn < 0 || boardColumn < 0) return -1;
    const unsigned count = GetCachedRowCount();
    for (unsigned i = 0; i < count; ++i)
        if (IsRowOfInstrument(i, codeColumn, boardColumn, code, board)) return static_cast<int>(i);
    return -1;
}

// With displayed columns {4, 0, 7} sorted descending by base column 7, display column 2 gives -1
// and the others 0. A custom order gives 0 throughout.
int CTableRepresentationBase::GetColumnSortState(unsigned displayColumn) const {
    if (displayColumn >= m_displayedColumns.size() || m_customOrder ||
        m_displayedColumns[displayColumn] != m_sortColumn)
        return 0;
    return m_ascending ? 1 : -1;
}

int CTableRepresentationBase::GetSortOrder(bool* ascending) const {
    // The ascending output is left unwritten in this case.
    if (m_customOrder) return -1;
    if (ascending) *ascending = m_ascending;
    return m_sortColumn;
}

void CTableRepresentationBase::SetSortOrder(int column, bool ascending) {
    // Only the members are set below, with no Resort, so a connected representation would report
    // an order its rows do not have. SortByColumn serves that case.
    if (m_customOrder || IsConnected()) return;
    m_sortColumn = column;
    m_ascending = ascending;
}

const CColumn* CTableRepresentationBase::GetColumnInfoOrNull(CTable* table, int column) {
    // A negative column must be stopped before the cast below, which would turn it into a huge
    // unsigned index.
    if (!table || column < 0) return nullptr;
    try {
        return &table->GetColumnRef(static_cast<unsigned>(column));
    } catch (...) {
        return nullptr;
    }
}

// Copies the stored list even when not connected, where GetDisplayedColumnCount gives 0. Until
// CompleteDisplayedColumns has run, it may still be the raw request, such as an empty list or
// [-1].
int CTableRepresentationBase::GetDisplayedColumns(std::vector<int>& columns) const {
    columns = m_displayedColumns;
    return static_cast<int>(columns.size());
}

// ---- the row buffer ----

void CTableRepresentationBase::NoteInsertedAt(unsigned displayIndex) {
    // With row 4 buffered, an insertion at 4 or before drops the buffer, while one at 5 leaves it
    // valid.
    if (m_bufferedIndex >= 0 && static_cast<unsigned>(m_bufferedIndex) >= displayIndex) m_bufferedIndex = -1;
}

// The buffered values survive a deletion elsewhere: with row 4 buffered, deleting row 2 makes it
// row 3, deleting row 6 changes nothing, and deleting row 4 itself drops it.
void CTableRepresentationBase::NoteDeletedAt(unsigned displayIndex) {
    // Without this check -1 would be cast to the largest unsigned value, pass as a later row and
    // be decremented to -2.
    if (m_bufferedIndex < 0) return;
    if (static_cast<unsigned>(m_bufferedIndex) == displayIndex)
        m_bufferedIndex = -1;
    else if (static_cast<unsigned>(m_bufferedIndex) > displayIndex)
        --m_bufferedIndex;
}

// ---- id values ----

bool CTableRepresentationBase::GetIdValue(std::uint32_t id, std::int32_t& value) {
    // For an unknown id the output value is left as it was.
    const auto it = m_idValues.find(id);
    if (it == m_idValues.end()) return false;
    value = it->second;
    return true;
}

void CTableRepresentationBase::SetIdValue(std::uint32_t id, std::int32_t value) {
    // The first value stored for an id stays: 10 and then 20 under the same id leaves 10 until
    // ClearIdValues.
    m_idValues.emplace(id, value);
}

void CTableRepresentationBase::ClearIdValues() { m_idValues.clear(); }

}  // namespace QvDb2
