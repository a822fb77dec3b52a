#pragma once
// What a window sees of a table: the rows that pass a filter, in a sort order, with a chosen list of
// columns. The table calls its representations on every change; a representation tells its one
// observer where rows entered, changed and left its order. The kinds derive from this base, which
// holds the state they share and the filter and sort settings.
//
// The order is kept ascending; a descending direction reads it from the other end, so every
// operation that takes or reports a row position uses display indexes (Display below).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

class CDataSource;
class CTable;
class CTableRepresentationBase;
class IColumn;

// The observer of a representation. Display index -2 in OnRowChanged: the order changed (a changed
// row moved or left it), redraw everything.
class IRepresentationEvents {
public:
    virtual void OnRowInserted(int displayIndex, const CRow& row, CTable& table) {
        (void)displayIndex, (void)row, (void)table;
    }
    virtual void OnRowChanged(int displayIndex, const CRow& row, CTable& table) {
        (void)displayIndex, (void)row, (void)table;
    }
    virtual void OnRowDeleted(int displayIndex, const CRow& row, CTable& table) {
        (void)displayIndex, (void)row, (void)table;
    }
    virtual void OnRowsReloaded(CTable& table) { (void)table; }
    virtual void OnRowsCleared(CTable& table) { (void)table; }
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    // The shown rows were filtered or sorted anew on request: a column filter set, the filter cleared,
    // the sort column or direction changed. A whole new filter (SetFilter) or a custom order sends
    // nothing: whoever sets those redraws.
    virtual void OnRefreshed() {}

protected:
    ~IRepresentationEvents() = default;
};

// Dictionary codes to texts (and back) for sorting and filtering. Dictionary numbers are 1-based.
class ITranslate {
public:
    virtual bool Translate(unsigned dictionary, CVarType& value) = 0;
    virtual bool TranslateBack(unsigned dictionary, CVarType& value) = 0;
    virtual ~ITranslate() = default;
};

// One shown row: its key, its sort value and, in a composite, the member table it comes from.
struct SRepresentationEntry {
    std::int64_t key = 0;
    CVarType sortValue;
    std::uint32_t tableIndex = 0;
};

// A row order of a window's own in place of the sort column. It must be a strict weak order; entries
// it calls equivalent are kept in key order.
class CCustomSortLess {
public:
    explicit CCustomSortLess(int parameter) : m_parameter(parameter) {}
    virtual ~CCustomSortLess() = default;
    virtual bool operator()(const SRepresentationEntry& a, const SRepresentationEntry& b) const = 0;
    // The order breaks every tie itself (two entries compare equal only when they are one), so a
    // sort needs no second comparison to tell a tie.
    virtual bool IsTotal() const { return false; }

    void SetRepresentation(CTableRepresentationBase* representation) { m_representation = representation; }
    CTableRepresentationBase* GetRepresentation() const { return m_representation; }
    int GetParameter() const { return m_parameter; }

protected:
    int m_parameter;
    CTableRepresentationBase* m_representation = nullptr;
};

class CTableRepresentationBase {
public:
    // The data source, sink and translator are not owned; sink and translator may be null.
    CTableRepresentationBase(CDataSource& dataSource, IRepresentationEvents* events, ITranslate* translator);
    CTableRepresentationBase(const CTableRepresentationBase&) = delete;
    CTableRepresentationBase& operator=(const CTableRepresentationBase&) = delete;

    // ---- what the table calls, in the table's call ----
    virtual void OnTableRowInserted(const CRow& row, CTable& table) = 0;
    // `oldRow` is the stored row before the change, or null: the table copies it only when the caller
    // of the change or a representation that says so takes it.
    virtual void OnTableRowChanged(const CRow& newRow, CTable& table, const CRow* oldRow) = 0;
    virtual bool TakesOldRow() const { return false; }
    // The row of the key is about to change: the representation may start loading what
    // OnTableRowChanged will look at, while the table finds the row.
    virtual void PrepareRowChange(std::int64_t key, CTable& table) { (void)key, (void)table; }
    // While the observer hears of a changed row of `table` (OnRowChanged): whether the change can
    // alter what the displayed column shows, so that a window repaints only those cells. True when
    // the representation cannot tell.
    virtual bool ChangeReachesColumn(unsigned displayColumn, const CTable& table) const {
        (void)displayColumn, (void)table;
        return true;
    }
    // The whole stored row is passed.
    virtual void OnTableRowDeleted(const CRow& row, CTable& table) = 0;
    virtual void OnTableCleared(CTable& table) = 0;
    virtual void OnTableReloaded(CTable& table) = 0;
    // The table's only changes since it last reported were fields of the `written` columns (by
    // column number) written in place: a representation whose order cannot depend on them may keep
    // it. Rebuilds, as OnTableReloaded, unless a kind knows better.
    virtual void OnTableFieldsWritten(CTable& table, const std::vector<bool>& written) {
        (void)written;
        OnTableReloaded(table);
    }
    // Rebuilds the order from the table (filter, sort values, sort); no event.
    virtual void Refresh() {}
    // Recomputes every sort value and sorts again; no event.
    virtual void Resort() {}
    // After the column's shown flag changed; `table` may be null.
    virtual bool OnColumnVisibilityChanged(unsigned column, CTable* table) {
        (void)column, (void)table;
        return false;
    }
    // The awaited table is open.
    virtual void OnTableOpened(CTable& table) = 0;
    // The table is being closed: the representation leaves the table's set in this call.
    virtual void OnTableClosed(CTable& table) = 0;
    // -1 outside the order.
    virtual std::int64_t GetRowKeyAt(unsigned displayIndex);

    virtual ~CTableRepresentationBase();

    virtual bool IsConnected() { return false; }
    virtual bool Connect() { return false; }
    virtual void Disconnect() {}
    virtual CTableRepresentationBase& SetEvents(IRepresentationEvents* events);
    virtual CTableRepresentationBase& SetTranslator(ITranslate* translator);
    // Computed columns belong to the formula kind; the other kinds have none.
    virtual void AddDynamicColumn(const std::vector<IColumn*>& columns) { (void)columns; }
    virtual std::vector<IColumn*>& GetDynamicColumns(std::vector<IColumn*>& columns);
    virtual int FindDynamicColumn(const IColumn* column) {
        (void)column;
        return -1;
    }
    virtual int FindIndexedRow(const std::pair<std::string, std::string>& nameAndBoard) {
        (void)nameAndBoard;
        return 0;
    }
    // The display index of the row whose base columns `codeColumn` and `boardColumn` hold the code and
    // the board of an instrument; -1 when no shown row does.
    int FindRowOfInstrument(int codeColumn, int boardColumn, const std::string& code,
                            const std::string& board);
    // Whether the row of that display index holds the instrument; false for a row that cannot be read.
    bool IsRowOfInstrument(unsigned displayIndex, int codeColumn, int boardColumn, const std::string& code,
                           const std::string& board);

    // The filter asks these before it compares a row's value: a column that holds dictionary codes
    // is filtered by the codes' texts.
    virtual bool TranslateValue(int column, CVarType& value) = 0;
    virtual bool TranslateValueBack(int column, CVarType& value) {
        (void)column, (void)value;
        return false;
    }

    // ---- rows and columns (display indexes) ----
    virtual unsigned GetCachedRowCount() { return 0; }
    // The row buffer: one value per displayed column. Throws Win32::CException.
    virtual const CRow& GetRow(unsigned displayIndex);
    virtual const CColumn* GetBaseColumnInfo(int column) {
        (void)column;
        return nullptr;
    }
    virtual bool IsDynamicColumn(unsigned displayColumn) {
        (void)displayColumn;
        return false;
    }
    // -1 outside the displayed columns.
    virtual int GetBaseColumnIndex(unsigned displayColumn);
    virtual const std::vector<CColumn>& GetBaseColumn();
    virtual int GetBaseAcronymIndex(const char* acronym) {
        (void)acronym;
        return -1;
    }
    virtual const CVarType& GetBaseField(unsigned displayIndex, const char* acronym);
    virtual const CVarType& GetBaseField(unsigned displayIndex, int column);
    // The table of the row; `row` and `key` (either may be null) receive a copy of it and its key.
    virtual CTable& GetTableAndRow(unsigned displayIndex, CRow* row, std::int64_t* key);
    virtual bool SetColumns(const std::vector<int>& columns);
    virtual bool SetFilter(const CTableFilter& filter);
    virtual bool SortByColumn(unsigned displayColumn, bool ascending);
    // The distinct texts of the column; the set is not emptied first (except by the composite).
    virtual bool GetColumnValues(unsigned displayColumn, std::unordered_set<std::string>& values) {
        (void)displayColumn, (void)values;
        return false;
    }
    // Keys of the first entries in stored (ascending) order, whatever the direction.
    virtual unsigned GetRowKeys(std::int64_t* keys, unsigned maximum, int tableIndex) {
        (void)keys, (void)maximum, (void)tableIndex;
        return 0;
    }
    virtual unsigned GetTableCount() { return 1; }
    virtual CTable& GetTableByTableIndex(int tableIndex);
    virtual bool IsTranslatedColumn(int column) = 0;
    // The columns of "I_BID", "I_ASK" and "I_LAST".
    virtual void GetQuoteColumns(std::vector<int>& columns) { (void)columns; }
    virtual bool GetIdValue(std::uint32_t id, std::int32_t& value);
    virtual void SetIdValue(std::uint32_t id, std::int32_t value);
    virtual void ClearIdValues();

    // ---- settings (non-virtual) ----
    int GetDisplayedColumnCount() { return IsConnected() ? static_cast<int>(m_displayedColumns.size()) : 0; }
    std::int64_t GetRowKey(unsigned displayIndex) { return GetRowKeyAt(displayIndex); }
    int GetDisplayedColumns(std::vector<int>& columns) const;
    // Callers may change it and then call Refresh themselves.
    CTableFilter& GetFilter() { return m_filter; }
    void GetFilterValues(ColumnFilterMap& entries) const { m_filter.GetValues(entries); }
    bool GetColumnFilter(unsigned displayColumn, std::set<std::string>& texts, bool* isNot,
                         bool* isAnd) const;
    bool SetColumnFilter(unsigned displayColumn, const std::set<std::string>& texts, bool isNot, bool isAnd);
    bool ClearFilter();
    bool IsColumnFiltered(unsigned displayColumn) const;
    // Not owned; null returns to the sort column. Always true.
    bool SetCustomSort(CCustomSortLess* order);
    void ResetSort();
    // 1 sorted ascending by that column, -1 descending, 0 not sorted by it.
    int GetColumnSortState(unsigned displayColumn) const;
    // The sort column, -1 while a custom order is set.
    int GetSortOrder(bool* ascending) const;
    // Only before connecting, and not while a custom order is set.
    void SetSortOrder(int column, bool ascending);
    bool IsAscending() const { return m_ascending; }
    CCustomSortLess* GetCustomSort() const { return m_customOrder; }
    // Null when there is no table or no such column.
    static const CColumn* GetColumnInfoOrNull(CTable* table, int column);

protected:
    // A listener that only hears the table and keeps no order.
    CTableRepresentationBase() = default;

    // Stored position <-> display index among `count` entries.
    unsigned Display(unsigned stored, unsigned count) const {
        return m_ascending ? stored : count - 1 - stored;
    }
    // Fills the row buffer for a display index; on failure nothing is buffered and the failure is
    // thrown on as a plain Win32::CException (anything else as "Unknown error while caching row.").
    template <class Fill>
    const CRow& FillRowBuffer(unsigned displayIndex, const char* where, Fill&& fill) {
        try {
            fill();
        } catch (const Win32::CException& e) {
            m_bufferedIndex = -1;
            throw Win32::CException(e.GetWhere(), e.GetMessage());
        } catch (...) {
            m_bufferedIndex = -1;
            throw Win32::CException(where, "Unknown error while caching row.");
        }
        m_bufferedIndex = static_cast<int>(displayIndex);
        return m_rowBuffer;
    }
    void NotifyRefreshed() {
        if (m_events && IsConnected()) m_events->OnRefreshed();
    }
    // The buffered row moves or goes when a row enters or leaves at `displayIndex`.
    void NoteInsertedAt(unsigned displayIndex);
    void NoteDeletedAt(unsigned displayIndex);
    // Fills a displayed-column list against `count` columns: empty = all, [-1] = the visible ones
    // (`visible(c)`), otherwise the valid entries in their order.
    template <class Visible>
    void CompleteDisplayedColumns(int count, Visible&& visible) {
        if (m_displayedColumns.empty()) {
            for (int c = 0; c < count; ++c) m_displayedColumns.push_back(c);
        } else if (m_displayedColumns.size() == 1 && m_displayedColumns[0] == -1) {
            m_displayedColumns.clear();
            for (int c = 0; c < count; ++c)
                if (visible(c)) m_displayedColumns.push_back(c);
        } else {
            std::vector<int> kept;
            for (int c : m_displayedColumns)
                if (c >= 0 && c < count) kept.push_back(c);
            m_displayedColumns = std::move(kept);
        }
    }

    CDataSource* m_dataSource = nullptr;
    IRepresentationEvents* m_events = nullptr;
    ITranslate* m_translator = nullptr;
    CRow m_rowBuffer;
    int m_bufferedIndex = -1;
    CTableFilter m_filter{false};
    std::vector<int> m_displayedColumns;
    std::vector<IColumn*> m_dynamicColumns;
    int m_sortColumn = 0;
    bool m_ascending = true;
    CCustomSortLess* m_customOrder = nullptr;
    std::map<std::uint32_t, std::int32_t> m_idValues;
};

}  // namespace QvDb2
