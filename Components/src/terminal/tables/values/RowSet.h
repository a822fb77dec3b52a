#pragma once
// The in-memory rows of a table by signed 64-bit key (field 0), and the engine's own exception.

#include <cstdint>
#include <map>
#include <vector>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/values/KeyMap.h"
#include "terminal/tables/values/Properties.h"
#include "terminal/tables/values/Row.h"

namespace QvDb2 {

class CTable;
class CRowSet;

// Raised when a row-set lookup misses; the message names the table and its row count.
class CQvDb2Exception : public Win32::CException {
public:
    CQvDb2Exception(const char* where, const char* text, const CRowSet& rowSet);
};

class CRowSet : public CProperties {
public:
    explicit CRowSet(CTable& table) : m_table(table) {}
    virtual ~CRowSet() = default;
    CRowSet(const CRowSet&) = delete;
    CRowSet& operator=(const CRowSet&) = delete;

    CTable& GetTable() const { return m_table; }
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    bool Clear();

    // False for a key that is not I4, UI4, I8 or UI8 and for a key already present.
    bool AddRow(const CRow& row);
    // Merges the non-empty fields 1.. of `row` into the stored row with its key, whole or not at all
    // (a non-empty field beyond the stored row throws "Invalid set field index." before any change).
    // False, with neither output written, when the key is absent.
    bool UpdateRow(const CRow& row, CRow** storedRow = nullptr, CRow* oldRow = nullptr);
    bool DeleteRow(const CRow& row);
    // Throws CQvDb2Exception when the key is absent.
    const CRow& FindRowConst(const CVarType& key) const;

    // The first row, in key order, that the filter passes; `row` is unchanged when none does.
    template <class Filter>
    bool FindRow(CRow& row, Filter& filter) const {
        for (const auto& [key, stored] : m_rows) {
            if (filter.IsMatch(stored, nullptr)) {
                row = stored;
                return true;
            }
        }
        return false;
    }
    // Append copies in key order; the vector is not cleared.
    template <class Filter>
    void SelectRows(std::vector<CRow>& rows, Filter& filter) const {
        for (const auto& [key, stored] : m_rows)
            if (filter.IsMatch(stored, nullptr)) rows.push_back(stored);
    }
    void GetAllRows(std::vector<CRow>& rows) const;
    // Visits the rows in key order.
    template <class F>
    void ForEachRow(F&& f) const {
        for (const auto& [key, stored] : m_rows) f(stored);
    }
    // Visits the keys and rows in key order.
    template <class F>
    void ForEachKeyedRow(F&& f) const {
        for (const auto& [key, stored] : m_rows) f(key, stored);
    }

    // The highest key plus 1; 0 for an empty set.
    std::int64_t GetNextKey() const;

private:
    CTable& m_table;
    std::map<std::int64_t, CRow> m_rows;
    // The rows of m_rows by key: changes find their row without walking the tree.
    CKeyMap<CRow*> m_byKey;
};

}  // namespace QvDb2
