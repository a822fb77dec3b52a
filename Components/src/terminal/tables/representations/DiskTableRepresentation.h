#pragma once
// The representation of a disk-stored table: its order is built from the record cache alone (keys and
// the cached columns), and only columns whose descriptors allow it sort or filter the rows.

#include <optional>
#include <vector>

#include "terminal/tables/representations/FormulaTableRepresentation.h"

namespace QvDb2 {

class CDiskTableRepresentation : public CFormulaTableRepresentation {
public:
    using CFormulaTableRepresentation::CFormulaTableRepresentation;

    void Refresh() override;
    void Resort() override { Refresh(); }
    // False, with the values of columns that may not filter dropped, when not every column was taken;
    // false and no change while not connected.
    bool SetFilter(const CTableFilter& filter) override;
    // False for a column that may not sort.
    bool SortByColumn(unsigned displayColumn, bool ascending) override;
    bool GetColumnValues(unsigned displayColumn, std::unordered_set<std::string>& values) override;
};

// The disk kind weighs a filter against its table's column descriptors, so it takes one only while
// connected: the filter given here is set when the representation connects, now or later, before its
// order is first built and before the observer hears of the connection.
template <>
class CSimpleTableRepresentation<CDiskTableRepresentation> : public CDiskTableRepresentation {
public:
    CSimpleTableRepresentation(CDataSource& dataSource, const char* tableName,
                               const std::vector<int>* columns, const CTableFilter* filter, int sortColumn,
                               bool ascending, bool connect);

    void Refresh() override;

private:
    std::optional<CTableFilter> m_connectFilter;
};

}  // namespace QvDb2
