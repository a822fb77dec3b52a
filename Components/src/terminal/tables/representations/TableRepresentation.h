#pragma once
// The plain representation of one named table whose rows are held in memory: for each row that
// passes the filter only its key and sort value, in sort order; fields are fetched from the table
// one row at a time into the row buffer. Follows every change of the table incrementally.

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/tables/representations/RepresentationOrder.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace QvDb2 {

class CTableRepresentation : public CTableRepresentationBase, private IEntryOrder {
public:
    CTableRepresentation(CDataSource& dataSource, const char* tableName, IRepresentationEvents* events,
                         ITranslate* translator);
    ~CTableRepresentation() override;

    void OnTableRowInserted(const CRow& row, CTable& table) override;
    void OnTableRowChanged(const CRow& newRow, CTable& table, const CRow* oldRow) override;
    void PrepareRowChange(std::int64_t key, CTable&) override { m_order.Prefetch(key, 0); }
    // A table column shows a change that writes it; a computed column (the formula kind) any change.
    bool ChangeReachesColumn(unsigned displayColumn, const CTable& table) const override;
    void OnTableRowDeleted(const CRow& row, CTable& table) override;
    void OnTableCleared(CTable& table) override;
    void OnTableReloaded(CTable& table) override;
    // Keeps the order unless it reads a written column (OrderReads).
    void OnTableFieldsWritten(CTable& table, const std::vector<bool>& written) override;
    void Refresh() override;
    void Resort() override;
    bool OnColumnVisibilityChanged(unsigned column, CTable* table) override;
    void OnTableOpened(CTable& table) override;
    void OnTableClosed(CTable& table) override;
    std::int64_t GetRowKeyAt(unsigned displayIndex) override;

    bool IsConnected() override { return m_table != nullptr; }
    bool Connect() override;
    void Disconnect() override;
    bool TranslateValue(int column, CVarType& value) override;
    bool TranslateValueBack(int column, CVarType& value) override;
    unsigned GetCachedRowCount() override { return m_order.GetCount(); }
    const CRow& GetRow(unsigned displayIndex) override;
    const CColumn* GetBaseColumnInfo(int column) override { return GetColumnInfoOrNull(m_table, column); }
    const std::vector<CColumn>& GetBaseColumn() override;
    int GetBaseAcronymIndex(const char* acronym) override;
    const CVarType& GetBaseField(unsigned displayIndex, const char* acronym) override;
    const CVarType& GetBaseField(unsigned displayIndex, int column) override;
    CTable& GetTableAndRow(unsigned displayIndex, CRow* row, std::int64_t* key) override;
    bool GetColumnValues(unsigned displayColumn, std::unordered_set<std::string>& values) override;
    unsigned GetRowKeys(std::int64_t* keys, unsigned maximum, int tableIndex) override;
    CTable& GetTableByTableIndex(int tableIndex) override;
    bool IsTranslatedColumn(int column) override;

    const std::string& GetTableName() const { return m_tableName; }
    // The entry order: sort values (texts without regard to letter case), then keys.
    bool CompareEntries(const SRepresentationEntry& a, const SRepresentationEntry& b) const;

protected:
    // The columns a representation connecting to the table shows, by column number.
    virtual const std::vector<CColumn>& ConnectColumns(CTable& table);
    // The displayed fields of a row of the table into the row buffer.
    virtual void FillRowFields(const CRow& row);
    // The sort value of a row of the table.
    virtual CVarType SortValueOf(const CRow& row);
    // The filter test of a row of the table.
    virtual bool Passes(const CRow& row) { return m_filter.IsMatch(row, this); }
    // The key of the row at a display index; throws "Invalid row index" outside the order.
    std::int64_t KeyAt(unsigned displayIndex, const char* where) const;
    void Notify(void (IRepresentationEvents::*event)(int, const CRow&, CTable&), int displayIndex,
                const CRow& row, CTable& table) {
        if (m_events) (m_events->*event)(displayIndex, row, table);
    }

    std::string m_tableName;
    CTable* m_table = nullptr;
    CRepresentationOrder m_order;

    // Whether the order may depend on a field of the written columns: the sort column or a filtered
    // one is written, or a custom order is set (it may read any field).
    virtual bool OrderReads(const std::vector<bool>& written) const;

    // Sorted by the custom order, which leaves equivalent entries as they were.
    void SortOrder() { m_order.Sort(m_customOrder != nullptr); }

private:
    bool IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const override;
};

// A representation class with a constructor that takes the common settings. The disk kind's, which
// sets the filter once connected, is in DiskTableRepresentation.h.
template <class T>
class CSimpleTableRepresentation : public T {
public:
    CSimpleTableRepresentation(CDataSource& dataSource, const char* tableName,
                               const std::vector<int>* columns, const CTableFilter* filter, int sortColumn,
                               bool ascending, bool connect)
        : T(dataSource, tableName, nullptr, nullptr) {
        if (columns) this->SetColumns(*columns);
        if (filter) this->SetFilter(*filter);
        this->SetSortOrder(sortColumn, ascending);
        if (connect) this->Connect();
    }
};

// A new representation of the named table, owned by the caller; without a table of that name yet
// (and with `connect`), it waits for the table and connects when the table is opened.
CTableRepresentationBase* CreateTableRepresentation(CDataSource& dataSource, const char* tableName,
                                                    const std::vector<int>* columns,
                                                    const CTableFilter* filter, int sortColumn,
                                                    bool ascending, bool connect);

}  // namespace QvDb2
