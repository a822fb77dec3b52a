#include "terminal/tables/values/RowSet.h"

#include <string>
#include <utility>

#include "terminal/tables/Table.h"

namespace QvDb2 {

CQvDb2Exception::CQvDb2Exception(const char* where, const char* text, const CRowSet& rowSet)
    : Win32::CException(where,
                        (std::string(text ? text : "") + ". TableName: " + rowSet.GetTable().GetName() +
                         " RowsCount: " + std::to_string(rowSet.GetRowCount()))
                            .c_str()) {}

bool CRowSet::Clear() {
    m_rows.clear();
    m_byKey.clear();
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
    const auto [it, added] = m_rows.try_emplace(key.GetInt64(), row);
    if (added) m_byKey[it->first] = &it->second;
    return added;
}

bool CRowSet::UpdateRow(const CRow& row, CRow** storedRow, CRow* oldRow) {
    const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
    CRow** found = m_byKey.Find(key);
    if (!found) return false;
    CRow& stored = **found;
    const unsigned count = row.GetFieldCount();
    // Everything that can fail happens before the stored row changes: the index check and the copies
    // of the texts (numbers are assigned without allocating).
    std::vector<CVarType> texts;
    for (unsigned i = 1; i < count; ++i) {
        const CVarType& v = row.GetField(i);
        if (v.IsEmpty()) continue;
        if (i >= stored.GetFieldCount()) stored.SetField(i, v);  // throws "Invalid set field index."
        if (v.GetType() == VT_BSTR) texts.push_back(v);
    }
    if (oldRow) *oldRow = stored;
    auto text = texts.begin();
    for (unsigned i = 1; i < count; ++i) {
        const CVarType& v = row.GetField(i);
        if (v.IsEmpty()) continue;
        if (v.GetType() == VT_BSTR)
            stored.GetField(i) = std::move(*text++);
        else
            stored.GetField(i) = v;
    }
    if (storedRow) *storedRow = &stored;
    return true;
}

bool CRowSet::DeleteRow(const CRow& row) {
    const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
    if (m_rows.erase(key) == 0) return false;
    m_byKey.erase(key);
    return true;
}

const CRow& CRowSet::FindRowConst(const CVarType& key) const {
    constexpr const char* kWhere = "QvDb2::CRowSet::FindRowConst";
    CRow* const* found = nullptr;
    try {
        found = m_byKey.Find(key.GetInt64());
    } catch (...) {
        const std::string text =
            "Invalid key type " + std::to_string(key.GetType()) + ". Key: " + key.FormatNumber(0);
        throw CQvDb2Exception(kWhere, text.c_str(), *this);
    }
    if (!found) {
        const std::string text = std::string("Key ") + key.FormatNumber(0) + " not found in RowSet";
        throw CQvDb2Exception(kWhere, text.c_str(), *this);
    }
    return **found;
}

void CRowSet::GetAllRows(std::vector<CRow>& rows) const {
    rows.reserve(rows.size() + m_rows.size());
    for (const auto& [key, stored] : m_rows) rows.push_back(stored);
}

std::int64_t CRowSet::GetNextKey() const {
    if (m_rows.empty()) return 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_rows.rbegin()->first) + 1);
}

}  // namespace QvDb2
