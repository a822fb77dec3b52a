#include "terminal/tables/Table.h"

#include "terminal/foundation/Exception.h"

namespace QvDb2 {

CTable::CTable(CDataSource* dataSource, const char* name, const char* directory, int indexKeyColumn,
               bool keepsRows, bool diskStored)
    : CNamedObject(name ? name : ""),
      m_dataSource(dataSource),
      m_directory(directory ? directory : ""),
      m_indexKeyColumn(indexKeyColumn),
      m_keepsRows(keepsRows),
      m_diskStored(diskStored) {}

CTable::~CTable() = default;

int CTable::SetColumns(const CColumn* columns, int count) {
    m_columns.clear();
    m_dictionaries.clear();
    m_columnTypes.clear();
    m_acronyms.clear();
    m_cachedColumns.clear();
    for (int i = 0; i < count; ++i) {
        const CColumn& c = columns[i];
        m_columns.push_back(c);
        m_dictionaries.push_back(c.GetProperty(COLUMN_LINKED).GetLong());
        m_columnTypes.push_back(static_cast<VARTYPE>(c.GetProperty(COLUMN_TYPE).GetULong()));
        m_acronyms[c.acronym] = i;
        if (c.sort != 0 || c.filter != 0) m_cachedColumns.push_back(i);
    }
    m_txIdColumn = GetColumnIndex("I_TXID", -1);
    return GetColumnCount();
}

int CTable::GetColumnIndex(const char* acronym, int defaultIndex) const {
    if (!acronym) return defaultIndex;
    const auto it = m_acronyms.find(std::string_view(acronym));
    return it == m_acronyms.end() ? defaultIndex : it->second;
}

const CColumn& CTable::GetColumnRef(unsigned index) const {
    if (index >= m_columns.size()) throw Win32::CException("QvDb2::CTable::GetColumn", "Invalid column index.");
    return m_columns[index];
}

}  // namespace QvDb2
