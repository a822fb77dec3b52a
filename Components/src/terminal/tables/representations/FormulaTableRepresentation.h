#pragma once
// A representation that shows computed columns beside the table's own. With T table columns, column
// T+j is formula column j; displayed columns, the sort column and the filter use that numbering.
// Formula values are computed whenever they are needed (building the order, the filter test, the
// fetched row) and never stored in the table.

#include <string>
#include <vector>

#include "terminal/tables/representations/TableRepresentation.h"

namespace QvDb2 {

// A computed column, evaluated per row of one table. The formula engine provides them.
class IColumn {
public:
    // Resolves the columns the formula refers to (by acronym) in the table.
    virtual bool Bind(CTable& table) = 0;
    // The formula's value for a row of the table (its own columns only), written to and returned in
    // `value`. May throw; the representation passes the exception on.
    virtual CVarType& Compute(CVarType& value, const CRow& row) = 0;
    virtual const char* GetName() const = 0;
    virtual VARTYPE GetType() const = 0;
    virtual bool IsShown() const = 0;
    // 0 new or unchanged, 1 changed, 2 deleted.
    virtual int GetStatus() const = 0;
    // A copy owned by the caller.
    virtual IColumn* Clone() const = 0;
    // Frees the compiled state; called before the object is deleted.
    virtual void Release() = 0;
    // Same table and same name.
    virtual bool IsSame(const IColumn* other) const = 0;
    // The table lost a row, or every row: what the column keeps for rows may go.
    virtual void OnRowRemoved(const CRow& row) { (void)row; }
    virtual void OnRowsRemoved() {}
    // Whether the value may change when the table column (of the table last bound to) changes; true
    // when the column cannot tell.
    virtual bool ReadsColumn(int column) const {
        (void)column;
        return true;
    }
    virtual ~IColumn() = default;
};

class CFormulaTableRepresentation : public CTableRepresentation {
public:
    CFormulaTableRepresentation(CDataSource& dataSource, const char* tableName, IRepresentationEvents* events,
                                ITranslate* translator);
    ~CFormulaTableRepresentation() override;

    void Disconnect() override;
    void Refresh() override;
    // Tell the formula columns, then follow the table as the plain representation does.
    void OnTableRowDeleted(const CRow& row, CTable& table) override;
    void OnTableCleared(CTable& table) override;
    void OnTableReloaded(CTable& table) override;
    // The formula columns forget their rows, as on a reload; the order is kept unless it reads a
    // written column or a formula value (which may read any field).
    void OnTableFieldsWritten(CTable& table, const std::vector<bool>& written) override;
    // The wanted formula columns, read only: the representation works on clones. Attached columns
    // without a counterpart (IsSame) in the list are dropped, new names are added and columns with
    // status 1 replace the attached one of their name. Throws "Formula control error." when the
    // column list and the formula list disagree.
    void AddDynamicColumn(const std::vector<IColumn*>& columns) override;
    std::vector<IColumn*>& GetDynamicColumns(std::vector<IColumn*>& columns) override;
    // The position in the column list of the first column of that name, else -1.
    int FindDynamicColumn(const IColumn* column) override;
    bool IsDynamicColumn(unsigned displayColumn) override;
    // A formula column shows a change that writes a column it reads.
    bool ChangeReachesColumn(unsigned displayColumn, const CTable& table) const override;
    // The display position of the row that the table's name index gives for the name and board, or -1.
    int FindIndexedRow(const std::pair<std::string, std::string>& nameAndBoard) override;
    const std::vector<CColumn>& GetBaseColumn() override;
    const CVarType& GetBaseField(unsigned displayIndex, int column) override;
    using CTableRepresentation::GetBaseField;
    bool GetColumnValues(unsigned displayColumn, std::unordered_set<std::string>& values) override;
    // The table's columns of "I_BID", "I_ASK" and "I_LAST", in that order, those that it has.
    void GetQuoteColumns(std::vector<int>& columns) override;

protected:
    const std::vector<CColumn>& ConnectColumns(CTable& table) override;
    // Rebuilds the order from the record cache or the row set; a failure leaves no order.
    void RebuildOrder(bool fromCache);
    void AddIfPasses(std::int64_t key, const CRow& row);
    CVarType SortValueOf(const CRow& row) override;
    bool OrderReads(const std::vector<bool>& written) const override;
    void FillRowFields(const CRow& row) override;
    bool Passes(const CRow& row) override;
    bool PassesWith(CTableFilter& filter, const CRow& row);
    // The row (its table columns) followed by every formula value.
    CRow WithFormulaValues(const CRow& row);
    // A row of the table's T columns made of the record cache's key and cached values.
    CRow CachedRow(std::int64_t key, const std::vector<CVarType>& values) const;
    int TableColumnCount() const;
    CColumn DescriptorOf(const IColumn& column, unsigned index) const;

    std::vector<CColumn> m_columns;
    std::vector<IColumn*> m_pendingColumns;

private:
    // True when the filter had a criterion on the column.
    bool DropColumn(unsigned column, unsigned formula);
    static void Destroy(IColumn* column);

    CVarType m_fieldValue;
};

}  // namespace QvDb2
