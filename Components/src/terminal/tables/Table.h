#pragma once
// A named table of a data source. This is the column part of the table that rows, row sets and
// filters address; storage, row changes, representations and lookups build on it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "terminal/tables/Properties.h"
#include "terminal/tables/Row.h"

namespace QvDb2 {

class CDataSource;

class CNamedObject {
public:
    explicit CNamedObject(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

class CTable : public CProperties, public CNamedObject {
public:
    // `indexKeyColumn` is -1 for an ordinary table. The data source owns the table.
    CTable(CDataSource* dataSource, const char* name, const char* directory, int indexKeyColumn, bool keepsRows,
           bool diskStored);
    virtual ~CTable();
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    // Replaces the columns; returns their number.
    int SetColumns(const CColumn* columns, int count);

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // The column whose acronym is exactly `acronym` (the later one of a repeated acronym), else `defaultIndex`.
    int GetColumnIndex(const char* acronym, int defaultIndex) const;
    // Throw Win32::CException for an index not below the column count.
    CColumn GetColumn(unsigned index) const { return GetColumnRef(index); }
    const CColumn& GetColumnRef(unsigned index) const;
    // Unchecked: callers pass valid indexes.
    VARTYPE GetColumnType(unsigned index) const { return m_columnTypes[index]; }
    std::int32_t GetColumnDictionary(unsigned index) const { return m_dictionaries[index]; }
    CDataSource* GetDataSource() const { return m_dataSource; }

private:
    CDataSource* m_dataSource;
    std::vector<CColumn> m_columns;
    std::vector<std::int32_t> m_dictionaries;
    std::vector<VARTYPE> m_columnTypes;
    std::map<std::string, std::int32_t, std::less<>> m_acronyms;
    std::string m_directory;
    std::vector<std::int32_t> m_cachedColumns;
    std::int32_t m_indexKeyColumn;
    std::int32_t m_txIdColumn = -1;
    bool m_keepsRows;
    bool m_diskStored;
};

}  // namespace QvDb2
