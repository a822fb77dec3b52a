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
    m_directory.clear();
    m_pages.clear();
    m_dense = true;
    return true;
}

unsigned char* CRowSet::NewPage() {
    SPage page(static_cast<unsigned char*>(::operator new (kPageSlots* m_slotSize, std::align_val_t{kLine})));
    for (std::size_t i = 0; i < kPageSlots; ++i)
        new (&reinterpret_cast<SSlot*>(page.get() + i * m_slotSize)->row) CRow(nullptr, kNoRow);
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

CRowSet::SSlot* CRowSet::TakeSlot() {
    if (m_free.empty()) {
        // Room for every slot there will be, so that giving one back never allocates.
        m_free.reserve((m_pages.size() + 1) * kPageSlots);
        unsigned char* page = NewPage();
        // Handed out from the page's start, so neighbouring inserts share cache lines.
        for (std::size_t i = kPageSlots; i-- > 0;)
            m_free.push_back(reinterpret_cast<SSlot*>(page + i * m_slotSize));
    }
    SSlot* slot = m_free.back();
    m_free.pop_back();
    return slot;
}

CRowSet::SSlot* CRowSet::TakeDenseSlot(std::int64_t key) {
    const bool first = m_directory.empty();
    const std::int64_t low = first ? key : std::min(key, m_low);
    const std::int64_t high = first ? key : std::max(key, m_high);
    // The span less one, exact in unsigned arithmetic however far apart the keys lie. Up to about
    // twice as many keys as rows, and two pages, keep the slots' memory within twice the rows'.
    const std::uint64_t reach = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    if (reach >= 2 * (m_rows.size() + 1) + 2 * kPageSlots) return nullptr;
    if (first) {
        m_base = static_cast<std::int64_t>(static_cast<std::uint64_t>(key) & ~std::uint64_t{kPageSlots - 1});
        m_directory.assign(1, nullptr);
        m_low = m_high = key;
    }
    // Offsets from the base are taken modulo 2^64: a base below the lowest key may wrap around.
    std::uint64_t at = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(m_base);
    const std::size_t pages = m_directory.size();
    if (at >= pages * kPageSlots) {
        // Grown by half again on the side the key lies, so that keys coming one by one grow it rarely.
        if (key < m_low) {
            const std::uint64_t below = static_cast<std::uint64_t>(m_base) - static_cast<std::uint64_t>(key);
            const std::size_t added = std::max<std::size_t>((below + kPageSlots - 1) / kPageSlots, pages / 2);
            m_directory.insert(m_directory.begin(), added, nullptr);
            m_base = static_cast<std::int64_t>(static_cast<std::uint64_t>(m_base) - added * kPageSlots);
            at = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(m_base);
        } else {
            m_directory.resize(std::max<std::size_t>(at / kPageSlots + 1, pages + pages / 2), nullptr);
        }
    }
    unsigned char*& page = m_directory[at / kPageSlots];
    if (!page) page = NewPage();
    m_low = low;
    m_high = high;
    return reinterpret_cast<SSlot*>(page + at % kPageSlots * m_slotSize);
}

void CRowSet::LeaveDense() {
    CKeyMap<CRow*> byKey;
    for (const auto& [key, row] : m_rows) byKey[key] = row;
    std::vector<SSlot*> free;
    free.reserve(m_pages.size() * kPageSlots);
    for (unsigned char* page : m_directory) {
        if (!page) continue;
        for (std::size_t i = kPageSlots; i-- > 0;) {
            auto* slot = reinterpret_cast<SSlot*>(page + i * m_slotSize);
            if (slot->row.m_count == kNoRow) free.push_back(slot);
        }
    }
    m_byKey = std::move(byKey);
    m_free = std::move(free);
    m_directory = std::vector<unsigned char*>();
    m_dense = false;
}

void CRowSet::FreeSlot(SSlot* slot) noexcept {
    new (&slot->row) CRow(nullptr, kNoRow);
    if (!m_dense) m_free.push_back(slot);
}

void CRowSet::ReleaseSlot(SSlot* slot) noexcept {
    slot->row.~CRow();
    CVarType* fields = slot->Fields();
    for (std::uint32_t i = 0; i < m_stride; ++i) fields[i].~CVarType();
    FreeSlot(slot);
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
    if (FindRow(k)) return false;
    if (m_slotSize == 0) {
        m_stride = std::max<std::uint32_t>(static_cast<std::uint32_t>(m_table.GetColumnCount()),
                                           row.GetFieldCount());
        // The least size, in fields, at which no slot of the page's lines lies on more lines than
        // its size needs (a row of three fields on one, of four on two): slot k begins at k times
        // the size, so the furthest a slot begins into a line is a line less the size's largest
        // power of two up to a line.
        const std::size_t need = sizeof(SSlot) + m_stride * sizeof(CVarType);
        const std::size_t lines = (need + kLine - 1) / kLine;
        m_slotSize = (need + sizeof(CVarType) - 1) / sizeof(CVarType) * sizeof(CVarType);
        while (kLine - std::min(m_slotSize & (~m_slotSize + 1), kLine) + m_slotSize > lines * kLine)
            m_slotSize += sizeof(CVarType);
    }
    SSlot* slot = m_dense ? TakeDenseSlot(k) : nullptr;
    if (!slot) {
        if (m_dense) LeaveDense();
        slot = TakeSlot();
    }
    const unsigned count = row.GetFieldCount();
    // A row wider than the slots owns its fields; the slot's are made empty all the same.
    const bool inSlot = count <= m_stride;
    CVarType* fields = slot->Fields();
    std::uint32_t made = 0;
    try {
        for (; made < m_stride; ++made) {
            if (inSlot && made < count)
                new (fields + made) CVarType(row.m_fields[made]);
            else
                new (fields + made) CVarType();
        }
        slot->row.~CRow();
        if (inSlot) {
            new (&slot->row) CRow(fields, count);
            slot->row.m_selfContained =
                std::all_of(fields, fields + count, [](const CVarType& f) { return f.IsSelfContained(); });
        } else {
            new (&slot->row) CRow(row);
        }
    } catch (...) {
        for (std::uint32_t i = 0; i < made; ++i) fields[i].~CVarType();
        FreeSlot(slot);
        throw;
    }
    try {
        const auto it = m_rows.emplace_hint(m_rows.end(), k, &slot->row);
        try {
            if (!m_dense) m_byKey[k] = &slot->row;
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

void CRowSet::Merge(CRow& stored, const CRow& change, const CSetFields* given, CRow* oldRow) {
    const CSetFields& set = given ? *given : CSetFields(change);
    stored.m_selfContained = false;
    stored.m_written = CRow::kAnyWritten;
    const CVarType* from = change.m_fields;
    // Everything that can fail happens before the stored row changes: the index check, the old row's
    // copy and the copies of the texts (numbers are assigned without allocating).
    unsigned last = 0;
    set.ForEach([&](unsigned i) { last = i; });
    if (last >= stored.m_count) stored.SetField(last, from[last]);  // throws "Invalid set field index."
    // A text the row already holds stays as it is: an index row's name and board come with each of
    // its changes.
    CVarType* to = stored.m_fields;
    std::vector<std::pair<unsigned, CVarType>> texts;
    set.ForEach([&](unsigned i) {
        if (from[i].GetType() == VT_BSTR && !SameText(to[i], from[i])) texts.emplace_back(i, from[i]);
    });
    if (oldRow) *oldRow = stored;
    set.ForEach([&](unsigned i) {
        if (from[i].GetType() != VT_BSTR) to[i] = from[i];
    });
    for (auto& [i, text] : texts) to[i] = std::move(text);
}

bool CRowSet::DeleteRow(const CRow& row) {
    const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
    CRow* stored = FindRow(key);
    if (!stored) return false;
    if (!m_dense) m_byKey.erase(key);
    m_rows.erase(key);
    ReleaseSlot(SlotOf(stored));
    return true;
}

const CRow& CRowSet::FindRowConst(const CVarType& key) const {
    constexpr const char* kWhere = "QvDb2::CRowSet::FindRowConst";
    const CRow* found = nullptr;
    try {
        found = FindRow(key.GetInt64());
    } catch (...) {
        const std::string text =
            "Invalid key type " + std::to_string(key.GetType()) + ". Key: " + key.FormatNumber(0);
        throw CQvDb2Exception(kWhere, text.c_str(), *this);
    }
    if (!found) {
        const std::string text = std::string("Key ") + key.FormatNumber(0) + " not found in RowSet";
        throw CQvDb2Exception(kWhere, text.c_str(), *this);
    }
    return *found;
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
