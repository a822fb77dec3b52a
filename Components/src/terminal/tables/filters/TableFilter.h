#pragma once
// Per-column criteria that a row of a table passes or fails: plain values (equality) and condition
// texts (comparisons and text patterns), with an is-not and an is-and flag per column and a
// match-any flag for the whole filter.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "terminal/tables/filters/FilterCondition.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

class CTable;
class CTableRepresentationBase;

struct SColumnFilter {
    bool isAnd = false;
    bool isNot = false;
    std::set<CVarType> values;
};

using ColumnFilterMap = std::map<int, SColumnFilter>;

class CTableFilter {
public:
    explicit CTableFilter(bool matchAny = false);
    CTableFilter(const CTableFilter& other);
    CTableFilter& operator=(const CTableFilter& other);
    virtual ~CTableFilter();

    // By acronym: throw Win32::CException when the table has no such column; the filter is unchanged.
    // SetFilterValue adds a copy converted to the column's type (kept as given when it cannot be).
    void SetFilterValue(const CTable& table, const char* acronym, const CVarType& value);
    void DelFilterValue(const CTable& table, const char* acronym, const CVarType& value);
    void ClearFilter(const CTable& table, const char* acronym);
    void Set_IsNot(const CTable& table, const char* acronym, bool isNot);
    bool Get_IsNot(const CTable& table, const char* acronym) const;

    // By column index, unchecked against any table.
    void SetFilterValueAt(int column, const CVarType& value);
    // Removes the values equivalent to the value, to its text and, on column 0, to its 64-bit number;
    // leaves an entry for the column.
    void DelFilterValueAt(int column, const CVarType& value);
    void ClearFilterAt(int column);
    // A column taken out of the row: its entry goes and the entries of the columns after it move one
    // column down. True when the column had an entry.
    bool RemoveColumn(int column);
    void Set_IsNotAt(int column, bool isNot);
    void Set_IsAndAt(int column, bool isAnd);
    bool Get_IsNotAt(int column) const;
    bool Get_IsAndAt(int column) const;
    bool HasFilter(int column) const { return m_entries.count(column) > 0; }
    // Whether a column of the filter's is one `pick` takes.
    template <class Pick>
    bool HasFilterOn(Pick&& pick) const {
        for (const auto& entry : m_entries)
            if (pick(entry.first)) return true;
        return false;
    }
    // The column's values as texts, in order; returns their number.
    int GetFilterValuesAt(int column, std::vector<CVarType>& values) const;

    bool IsEmpty() const { return m_entries.empty(); }
    bool GetMatchAny() const { return m_matchAny; }
    void GetValues(ColumnFilterMap& entries) const;
    void SetValues(const ColumnFilterMap& entries);
    void ClearAll();

    // Plain values are compared with the row's stored value; conditions with the value that the
    // representation (may be null) shows for a translated column.
    bool IsMatch(const CRow& row, CTableRepresentationBase* representation);

private:
    // One condition of a column. Its operand stays the text that was parsed; comparisons run
    // against conditions made from it per value type, so no comparison changes what another sees.
    struct SCondition {
        explicit SCondition(const CVarType& text);
        SCondition(const SCondition& other) : SCondition(other.text) {}
        SCondition& operator=(const SCondition&) = delete;
        bool Test(const CVarType& value);

        CVarType text;
        std::unique_ptr<CFilterCondition> parsed;
        // Null: the operand cannot be converted to that type, and the condition matches nothing.
        std::vector<std::pair<VARTYPE, std::unique_ptr<CFilterCondition>>> converted;
    };
    struct SPlainValues {
        std::set<CVarType> values;
        // `values` converted to `type`, without those that cannot be; VT_EMPTY: not converted.
        VARTYPE type = VT_EMPTY;
        std::set<CVarType> converted;
    };
    struct SDerived {
        std::vector<SCondition> conditions;
        std::optional<SPlainValues> plain;
    };

    void AddCondition(int column, const CVarType& value);
    void DropConditions(int column);
    void ClearConditions();
    void RebuildConditions(int column);
    void RebuildAllConditions();
    const std::set<CVarType>& ConvertPlainValues(SPlainValues& plain, VARTYPE type);
    int ColumnOf(const CTable& table, const char* acronym, const char* where) const;

    ColumnFilterMap m_entries;
    std::map<int, SDerived> m_derived;
    bool m_matchAny;
};

}  // namespace QvDb2
