#pragma once
// The representation of a disk-stored table: its order is built from the record cache alone (keys and
// the cached columns), and only columns whose descriptors allow it sort or filter the rows.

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

}  // namespace QvDb2
