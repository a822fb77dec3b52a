#include "terminal/tables/representations/DiskTableRepresentation.h"

#include <algorithm>

#include "terminal/tables/Table.h"

namespace QvDb2 {

void CDiskTableRepresentation::Refresh() {
    if (!m_table) return;
    if (!m_table->IsStoring() || !m_table->IsDiskBased()) {
        m_bufferedIndex = -1;
        m_order.Clear();
        return;
    }
    // Only what the record cache holds can order the rows.
    const std::vector<std::int32_t>& cached = m_table->GetCachedColumns();
    if (m_sortColumn != 0 && std::find(cached.begin(), cached.end(), m_sortColumn) == cached.end())
        m_sortColumn = 0;
    RebuildOrder(true);
}

bool CDiskTableRepresentation::SetFilter(const CTableFilter& filter) {
    if (!m_table || !m_table->IsDiskBased()) return false;
    ColumnFilterMap values;
    filter.GetValues(values);
    bool whole = true;
    for (auto it = values.begin(); it != values.end();) {
        // A formula column's number is no table column: GetColumn throws for it.
        if (m_table->GetColumn(static_cast<unsigned>(it->first)).filter == 0) {
            it = values.erase(it);
            whole = false;
        } else {
            ++it;
        }
    }
    m_filter = filter;
    m_filter.SetValues(values);
    Refresh();
    return whole;
}

bool CDiskTableRepresentation::SortByColumn(unsigned displayColumn, bool ascending) {
    if (!m_table || !m_table->IsDiskBased() || displayColumn >= m_displayedColumns.size()) return false;
    if (m_table->GetColumn(static_cast<unsigned>(m_displayedColumns[displayColumn])).sort == 0) return false;
    return CFormulaTableRepresentation::SortByColumn(displayColumn, ascending);
}

bool CDiskTableRepresentation::GetColumnValues(unsigned displayColumn,
                                               std::unordered_set<std::string>& values) {
    if (!m_table || displayColumn >= m_displayedColumns.size() || !m_table->IsDiskBased()) return false;
    return CFormulaTableRepresentation::GetColumnValues(displayColumn, values);
}

// ---- the factory's disk kind ----

CSimpleTableRepresentation<CDiskTableRepresentation>::CSimpleTableRepresentation(
    CDataSource& dataSource, const char* tableName, const std::vector<int>* columns,
    const CTableFilter* filter, int sortColumn, bool ascending, bool connect)
    : CDiskTableRepresentation(dataSource, tableName, nullptr, nullptr) {
    if (columns) SetColumns(*columns);
    SetSortOrder(sortColumn, ascending);
    if (filter) m_connectFilter = *filter;
    if (connect) Connect();
}

void CSimpleTableRepresentation<CDiskTableRepresentation>::Refresh() {
    // Connecting builds the order: that first build sets the filter instead, which builds it.
    if (m_connectFilter && m_table && m_table->IsDiskBased()) {
        CTableFilter filter = *m_connectFilter;
        m_connectFilter.reset();
        // Numbers that are no table column would make SetFilter throw in the middle of Connect; they
        // could not filter the record cache anyway.
        ColumnFilterMap values;
        filter.GetValues(values);
        std::erase_if(values, [this](const auto& entry) {
            return entry.first < 0 || entry.first >= m_table->GetColumnCount();
        });
        filter.SetValues(values);
        SetFilter(filter);
        return;
    }
    CDiskTableRepresentation::Refresh();
}

}  // namespace QvDb2
