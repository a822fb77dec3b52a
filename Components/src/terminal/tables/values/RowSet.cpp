#include "terminal/tables/values/RowSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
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
    for (auto& [key, row] : m_rows) ReleaseSlot(SlotOf(row));
    m_rows.clear();
    m_byKey.clear();
    m_free.clear();
    m_pages.clear();
    return true;
}

CRowSet::SSlot* CRowSet::TakeSlot() {
    if (m_free.empty()) {
        // Room for every slot there will be, so that giving one back never allocates.
        m_free.reserve((m_pages.size() + 1) * kPageSlots);
        SPage page(
            static_cast<unsigned char*>(::operator new (kPageSlots* m_slotSize, std::align_val_t{kLine})));
        // Handed out from the page's start, so neighbouring inserts share cache lines.
        for (std::size_t i = kPageSlots; i-- > 0;)
            m_free.push_back(reinterpret_cast<SSlot*>(page.get() + i * m_slotSize));
        m_pages.push_back(std::move(page));
    }
    SSlot* slot = m_free.back();
    m_free.pop_back();
    return slot;
}

void CRowSet::ReleaseSlot(SSlot* slot) noexcept {
    slot->row.~CRow();
    CVarType* fields = slot->Fields();
    for (std::uint32_t i = 0; i < slot->fields; ++i) fields[i].~CVarType();
    m_free.push_back(slot);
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
    const std::int64_t k = key.GetInt64();
    if (m_byKey.Find(k)) return false;
    if (m_slotSize == 0) {
        m_stride = std::max<std::uint32_t>(static_cast<std::uint32_t>(m_table.GetColumnCount()),
                                           row.GetFieldCount());
        // Slots of a half line's multiple on lines of their page: a row of up to four fields lies
        // on two lines, as its header's line and its fields' line, not three.
        m_slotSize =
            (sizeof(SSlot) + m_stride * sizeof(CVarType) + kLine / 2 - 1) / (kLine / 2) * (kLine / 2);
    }
    SSlot* slot = TakeSlot();
    slot->fields = 0;
    const unsigned count = row.GetFieldCount();
    try {
        if (count <= m_stride) {
            CVarType* fields = slot->Fields();
            for (; slot->fields < count; ++slot->fields)
                new (fields + slot->fields) CVarType(row.m_fields[slot->fields]);
            new (&slot->row) CRow(fields, count);
        } else {
            // A row wider than the slots owns its fields.
            new (&slot->row) CRow(row);
        }
    } catch (...) {
        for (std::uint32_t i = 0; i < slot->fields; ++i) slot->Fields()[i].~CVarType();
        m_free.push_back(slot);
        throw;
    }
    try {
        const auto it = m_rows.emplace_hint(m_rows.end(), k, &slot->row);
        try {
            m_byKey[k] = &slot->row;
        } catch (...) {
            m_rows.erase(it);
            throw;
        }
    } catch (...) {
        ReleaseSlot(slot);
        throw;
    }
    return true;
}

namespace {

// The same characters, byte for byte, of two texts.
bool SameText(const CVarType& a, const CVarType& b) {
    if (a.GetType() != VT_BSTR || b.GetType() != VT_BSTR) return false;
    const std::size_t size = a.GetPayloadSize();
    return size == b.GetPayloadSize() && std::memcmp(a.GetData(), b.GetData(), size) == 0;
}

}  // namespace

bool CRowSet::UpdateRow(std::int64_t key, const CRow& row, CRow** storedRow, CRow* oldRow) {
    CRow** found = m_byKey.Find(key);
    if (!found) return false;
    CRow& stored = **found;
    // The fields' address is read from the row's header: without this their line (the slot's
    // last) would be loaded only once the header's had come.
    __builtin_prefetch(reinterpret_cast<const unsigned char*>(&stored) + m_slotSize - 1);
    const unsigned count = row.m_count;
    const CVarType* from = row.m_fields;
    // Everything that can fail happens before the stored row changes: the index check, the old row's
    // copy and the copies of the texts (numbers are assigned without allocating).
    unsigned last = 0;
    bool anyText = false;
    for (unsigned i = 1; i < count; ++i) {
        const VARTYPE type = from[i].GetType();
        if (type == VT_EMPTY) continue;
        last = i;
        anyText |= type == VT_BSTR;
    }
    if (last >= stored.m_count) stored.SetField(last, from[last]);  // throws "Invalid set field index."
    if (anyText) {
        MergeWithTexts(stored, from, last, oldRow);
    } else {
        if (oldRow) *oldRow = stored;
        CVarType* to = stored.m_fields;
        for (unsigned i = 1; i <= last; ++i)
            if (!from[i].IsEmpty()) to[i] = from[i];
    }
    if (storedRow) *storedRow = &stored;
    return true;
}

void CRowSet::MergeWithTexts(CRow& stored, const CVarType* from, unsigned last, CRow* oldRow) {
    // A text the row already holds stays as it is: an index row's name and board come with each of
    // its changes.
    CVarType* to = stored.m_fields;
    std::vector<std::pair<unsigned, CVarType>> texts;
    for (unsigned i = 1; i <= last; ++i)
        if (from[i].GetType() == VT_BSTR && !SameText(to[i], from[i])) texts.emplace_back(i, from[i]);
    if (oldRow) *oldRow = stored;
    for (unsigned i = 1; i <= last; ++i)
        if (!from[i].IsEmpty() && from[i].GetType() != VT_BSTR) to[i] = from[i];
    for (auto& [i, text] : texts) to[i] = std::move(text);
}

bool CRowSet::DeleteRow(const CRow& row) {
    const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
    CRow** found = m_byKey.Find(key);
    if (!found) return false;
    CRow* stored = *found;
    m_byKey.erase(key);
    m_rows.erase(key);
    ReleaseSlot(SlotOf(stored));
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
    for (const auto& [key, stored] : m_rows) rows.push_back(*stored);
}

std::int64_t CRowSet::GetNextKey() const {
    if (m_rows.empty()) return 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_rows.rbegin()->first) + 1);
}

}  // namespace QvDb2
