/*
 * Stores a table's rows in a map ordered by the integer in field 0. Adding refuses a key already
 * present, updating merges the filled fields into the stored row, and a failed look-up throws an
 * exception naming the table and its row count.
 */
#include "terminal/tables/RowSet.h"

#include <string>
#include <utility>

#include "terminal/tables/Table.h"

namespace QvDb2 {

CQvDb2Exception::CQvDb2Exception(const char* where, const char* text, const CRowSet& rowSet)
    : Win32::CException(where, (std::string(text ? text : "") + ". TableName: " + rowSet.GetTable().GetName() +
                                " RowsCount: " + std::to_string(rowSet.GetRowCount()))
                                   .c_str()) {}

bool CRowSet::Clear() {
    m_rows.clear();
    return true;
}

bool CRowSet::AddRow(const CRow& row) {
    if (row.GetFieldCount() == 0) return false;
    const CVarType& key = row.GetField(0);
    switch (key.GetType()) {
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
            break;
        default:
            return false;
    }
    // A duplicate key leaves the stored row untouched and returns false.
    return m_rows.try_emplace(key.GetInt64(), row).second;
}

bool CRowSet::UpdateRow(const CRow& row, CRow** storedRow, CRow* oldRow) {
    const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
    const auto it = m_rows.find(key);
    if (it == m_rows.end()) return false;
    CRow& stored = it->second;
    const unsigned count = row.GetFieldCount();
    // Everything that can fail happens before the stored row changes: the index check and the copies
    // of the texts (numbers are assigned without allocating).
    std::vector<CVarType> texts;
    // Field 0 is the key and is never rewritten. An empty field means no change: {7, empty, "B"}
    // keeps field 1 of row 7 and replaces field 2.
    for (unsigned i = 1; i < count; ++i) {
        const CVarType& v = row.GetField(i);
        if (v.IsEmpty()) continue;
        if (i >= stored.GetFieldCount()) stored.SetField(i, v);  // throws "Invalid set field index."
        if (v.GetType() == VT_BSTR) texts.push_back(v);
    }
    if (oldRow) *oldRow = stored;
    auto text = texts.begin();
    // This pass meets the texts in the order the first one copied them, so both loops must skip
    // the same fields.
    for (unsigned i = 1; i < count; ++i) {
        const CVarType& v = row.GetField(i);
        if (v.IsEmpty()) continue;
        if (v.GetType() == VT_BSTR)
            stored.GetField(i) = std::move(*text++);
        else
            stored.GetField(i) = v;
    }
    // Map nodes do not move, so the pointer holds until the row is erased.
    if (storedRow) *storedRow = &stored;
    return true;
}

bool CRowSet::DeleteRow(const CRow& row) {
    const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
    return m_rows.erase(key) > 0;
}

const CRow& CRowSet::FindRowConst(const CVarType& key) const {
    constexpr const char* kWhere = "QvDb2::CRowSet::FindRowConst";
    std::map<std::int64_t, CRow>::const_iterator it;
    try {
        it = m_rows.find(key.GetInt64());
    } catch (...) {
        const std::string text =
            "Invalid key type " + std::to_string(key.GetType()) + ". Key: " + key.FormatNumber(0);
        throw CQvDb2Exception(kWhere, text.c_str(), *this);
    }
    // Tested outside the try block, or the catch would report a missing row as an invalid key
    // type.
    if (it == m_rows.end()) {
        const std::string text = std::string("Key ") + key.FormatNumber(0) + " not found in RowSet";
        throw CQvDb2Exception(kWhere, text.c_str(), *this);
    }
    return it->second;
}

void CRowSet::GetAllRows(std::vector<CRow>& rows) const {
    // Rows are added after those already in the vector, by ascending key.
    rows.reserve(rows.size() + m_rows.size());
    for (const auto& [key, stored] : m_rows) rows.push_back(stored);
}

std::int64_t CRowSet::GetNextKey() const {
    if (m_rows.empty()) return 0;
    // One above the largest key now stored: with 8 and 9 it is 10, and once 9 is deleted it is 9
    // again. The unsigned sum avoids signed overflow at the largest key.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_rows.rbegin()->first) + 1);
}

}  // namespace QvDb2
