#pragma once
// Several tables of one data source shown as one: the rows of every member table that pass the
// filter in one order, under the union of the members' columns, led by "SOURCE_RECID" (the row's
// key in its member) and "TABLE_INDEX" (the member table's name).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "terminal/tables/representations/RepresentationOrder.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace QvDb2 {

struct SCompositeMember {
    // Upper case, as the data source holds it.
    std::string tableName;
    // Per member column, in the member's order: the union column that shows it; -1 not shown.
    std::vector<int> columnMap;
};

struct SCompositeTableInfo {
    std::string name;
    std::vector<CColumn> columns;
    std::vector<SCompositeMember> members;
};

class CCompositeTableRepresentation : public CTableRepresentationBase, private IEntryOrder {
public:
    using SRowEntry = SRepresentationEntry;

    CCompositeTableRepresentation(CDataSource& dataSource, const SCompositeTableInfo& info,
                                  IRepresentationEvents* events, ITranslate* translator);
    ~CCompositeTableRepresentation() override;

    // A description over the named tables: the union of their columns merged by acronym (by display
    // text for "I_NONE"), and the positions of the visible union columns. The name stays.
    static void BuildColumns(CDataSource& dataSource, const std::vector<std::string>& tableNames,
                             SCompositeTableInfo& info, std::vector<int>& visibleColumns);
    // Throws when no member has exactly that name.
    unsigned GetTableIndex(const std::string& tableName) const;

    void OnTableRowInserted(const CRow& row, CTable& table) override;
    void OnTableRowChanged(const CRow& newRow, CTable& table, const CRow* oldRow) override;
    void PrepareRowChange(std::int64_t key, CTable& table) override;
    void OnTableRowDeleted(const CRow& row, CTable& table) override;
    void OnTableCleared(CTable& table) override;
    void OnTableReloaded(CTable& table) override;
    void Refresh() override;
    void Resort() override;
    void OnTableOpened(CTable& table) override;
    void OnTableClosed(CTable& table) override;
    std::int64_t GetRowKeyAt(unsigned displayIndex) override;

    bool IsConnected() override { return m_connected; }
    bool Connect() override;
    void Disconnect() override;
    bool TranslateValue(int column, CVarType& value) override;
    bool TranslateValueBack(int column, CVarType& value) override;
    unsigned GetCachedRowCount() override { return m_order.GetCount(); }
    const CRow& GetRow(unsigned displayIndex) override;
    const std::vector<CColumn>& GetBaseColumn() override { return m_info.columns; }
    int GetBaseAcronymIndex(const char* acronym) override;
    const CVarType& GetBaseField(unsigned displayIndex, const char* acronym) override;
    const CVarType& GetBaseField(unsigned displayIndex, int column) override;
    CTable& GetTableAndRow(unsigned displayIndex, CRow* row, std::int64_t* key) override;
    bool SetColumns(const std::vector<int>& columns) override;
    bool GetColumnValues(unsigned displayColumn, std::unordered_set<std::string>& values) override;
    unsigned GetRowKeys(std::int64_t* keys, unsigned maximum, int tableIndex) override;
    unsigned GetTableCount() override { return static_cast<unsigned>(m_info.members.size()); }
    CTable& GetTableByTableIndex(int tableIndex) override;
    bool IsTranslatedColumn(int column) override;
    void GetQuoteColumns(std::vector<int>& columns) override;

private:
    bool IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const override;
    int ColumnCount() const { return static_cast<int>(m_info.columns.size()); }
    void BuildColumnMaps();
    void CompleteVisibleColumns();
    CRow MakeCompositeRow(const CRow& row, unsigned tableIndex) const;
    bool Passes(const CRow& row, unsigned tableIndex);
    CVarType SortValueOf(const CRow& row, unsigned tableIndex);
    // Appends the member's rows that pass the filter; the caller sorts.
    void AddTableRows(unsigned tableIndex);
    void RemoveTableRows(unsigned tableIndex);
    void SortOrder() { m_order.Sort(m_customOrder != nullptr); }
    void Insert(const CRow& row, CTable& table, unsigned tableIndex);
    void Change(const CRow& row, CTable& table, unsigned tableIndex);
    CVarType TableNameValue(unsigned tableIndex) const;
    // Calls `f` with the index of every member that the table is attached as.
    template <class F>
    void ForEachMemberOf(const CTable& table, F&& f) {
        for (unsigned t = 0; t < m_members.size(); ++t)
            if (m_members[t] == &table) f(t);
    }

    SCompositeTableInfo m_info;
    CRepresentationOrder m_order;
    std::vector<std::vector<int>> m_reverseMaps;
    int m_tableNamePosition = -1;
    bool m_connected = false;
    std::vector<CTable*> m_members;
    std::map<std::string, int, std::less<>> m_acronymIndex;
    std::vector<int> m_dictionaries;
};

}  // namespace QvDb2
