#pragma once
// The in-memory rows of a table by signed 64-bit key (field 0), and the engine's own exception.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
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

// Rows are kept by value in slots of fixed-size pages, each slot holding its row and room for as
// many fields as the table has columns; a stored row never moves while it lives. While the keys lie close
// together (the server numbers most rows), a key's slot is at the key's offset from a base, in a page of a
// small directory, so a change finds its row without loading a map's slot first; keys that spread further
// move to a key map for good (until Clear). A tree of keys keeps the key order that walks and the
// next key need.
class CRowSet : public CProperties {
public:
    explicit CRowSet(CTable& table) : m_table(table) {}
    virtual ~CRowSet() { Clear(); }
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
    [[gnu::always_inline]] bool UpdateRow(const CRow& row, CRow** storedRow = nullptr,
                                          CRow* oldRow = nullptr) {
        return UpdateRow(row.GetFieldCount() > 0 ? row.m_fields[0].GetInt64() : 0, row, storedRow, oldRow);
    }
    // The same into the row of `key`, whatever field 0 of `row` holds. In line with the usual merge:
    // a feed's changes come one by one.
    [[gnu::always_inline]] bool UpdateRow(std::int64_t key, const CRow& row, CRow** storedRow = nullptr,
                                          CRow* oldRow = nullptr) {
        CRow* found = FindRow(key);
        if (!found) return false;
        Update(*found, row, nullptr, oldRow);
        if (storedRow) *storedRow = found;
        return true;
    }
    // The same into `stored`, a row of this set as FindRow gave it, with the change's set fields found
    // already: an index table looks its key's row up before the merge for the change values.
    [[gnu::always_inline]] void UpdateRow(CRow& stored, const CRow& row, const CSetFields& set,
                                          CRow* oldRow) {
        Update(stored, row, &set, oldRow);
    }
    // The same where the change's values can be copied as they lie (numbers and inline texts into a
    // row in its slot, as a quote's are): `sure` is called first, once nothing can fail any more. False,
    // with nothing called or changed, for any other change, which UpdateRow merges.
    template <class F>
    [[gnu::always_inline]] bool UpdateRowAsTheyLie(CRow& stored, const CRow& row, const CSetFields& set,
                                                   F&& sure) {
        // A row in its slot's fields: their address and number are the slot's, so the merge's loads and
        // stores do not wait for the row's header. Stores whose address waited for it held back every
        // later load, the next change's look-up among them.
        CVarType* const fields = SlotOf(&stored)->Fields();
        if (stored.m_fields != fields || stored.m_count != m_stride ||
            !MergesAsTheyLie(stored, fields, m_stride, row, set))
            return false;
        sure();
        CopyAsTheyLie(fields, row, set);
        return true;
    }
    bool DeleteRow(const CRow& row);
    // Starts loading where the look-up of the key begins, for a change that comes soon.
    void Prefetch(std::int64_t key) const {
        if (!m_dense) return m_byKey.Prefetch(key);
        if (const SSlot* slot = DenseSlot(key)) __builtin_prefetch(slot);
    }
    // Starts loading the row itself, once the look-up's slot has come (after Prefetch and other work).
    void PrefetchRow(std::int64_t key) const {
        if (const CRow* row = FindRow(key)) __builtin_prefetch(row);
    }
    // Throws CQvDb2Exception when the key is absent.
    const CRow& FindRowConst(const CVarType& key) const;
    // Null when the key is absent.
    const CRow* FindRow(std::int64_t key) const { return const_cast<CRowSet*>(this)->FindRow(key); }
    [[gnu::always_inline]] CRow* FindRow(std::int64_t key) {
        if (m_dense) {
            SSlot* slot = DenseSlot(key);
            return slot && slot->row.m_count != kNoRow ? &slot->row : nullptr;
        }
        CRow** found = m_byKey.Find(key);
        return found ? *found : nullptr;
    }

    // The first row, in key order, that the filter passes; `row` is unchanged when none does.
    template <class Filter>
    bool FindRow(CRow& row, Filter& filter) const {
        for (const auto& [key, stored] : m_rows) {
            if (filter.IsMatch(*stored, nullptr)) {
                row = *stored;
                return true;
            }
        }
        return false;
    }
    // Append copies in key order; the vector is not cleared.
    template <class Filter>
    void SelectRows(std::vector<CRow>& rows, Filter& filter) const {
        for (const auto& [key, stored] : m_rows)
            if (filter.IsMatch(*stored, nullptr)) rows.push_back(*stored);
    }
    void GetAllRows(std::vector<CRow>& rows) const;
    // Visits the rows in key order.
    template <class F>
    void ForEachRow(F&& f) const {
        for (const auto& [key, stored] : m_rows) f(static_cast<const CRow&>(*stored));
    }
    // Visits the keys and rows in key order.
    template <class F>
    void ForEachKeyedRow(F&& f) const {
        for (const auto& [key, stored] : m_rows) f(key, static_cast<const CRow&>(*stored));
    }

    // The highest key plus 1; 0 for an empty set.
    std::int64_t GetNextKey() const;

private:
    static constexpr std::size_t kPageSlots = 256;
    // A slot: the row, then m_stride fields, made with the row and destroyed with it whatever the
    // row's width (a row that took another width owns fields of its own). A slot without a row holds
    // a row of kNoRow fields that owns none, in a directory's page and among the free ones.
    struct SSlot {
        CRow row;
        CVarType* Fields() { return reinterpret_cast<CVarType*>(this + 1); }
    };
    static_assert(sizeof(SSlot) % alignof(CVarType) == 0);
    static constexpr std::uint32_t kNoRow = ~std::uint32_t{0};

    // The slot of a key within the directory's pages, with a row or not; null outside them.
    SSlot* DenseSlot(std::int64_t key) const {
        const std::uint64_t at = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(m_base);
        if (at >= m_directory.size() * kPageSlots) return nullptr;
        unsigned char* page = m_directory[at / kPageSlots];
        return page ? reinterpret_cast<SSlot*>(page + at % kPageSlots * m_slotSize) : nullptr;
    }
    // The directory's slot for a new key, its page made when needed; null when the keys would then
    // spread too far for the directory.
    SSlot* TakeDenseSlot(std::int64_t key);
    // The keys spread too far: the key map takes the rows, which stay where they are.
    void LeaveDense();
    unsigned char* NewPage();

    // UpdateRow's merge into the stored row, with the change's set fields when they were found already.
    [[gnu::always_inline]] void Update(CRow& stored, const CRow& row, const CSetFields* set, CRow* oldRow);
    // The usual change without the old row (UpdateRowAsTheyLie's): whether it is numbers and inline
    // texts into a row whose fields are `to`, its slot's, none of which that the change sets owns a
    // text, and then their copy, as they lie, as their assignments would copy them.
    [[gnu::always_inline]] static bool MergesAsTheyLie(const CRow& stored, const CVarType* to, unsigned width,
                                                       const CRow& change, const CSetFields& set);
    [[gnu::always_inline]] static void CopyAsTheyLie(CVarType* to, const CRow& change,
                                                     const CSetFields& set) {
        // Moved, not copied: the change may be the stored row itself.
        const CVarType* from = change.m_fields;
        set.ForEach(
            [&](unsigned i) { std::memmove(static_cast<void*>(to + i), from + i, sizeof(CVarType)); });
    }
    // The same with the old row, as wide as the stored row, both rows of numbers and inline texts
    // alone: every field goes into the old row, so they are walked whole, in one pass, and the fields
    // of rows the merge left so are not looked at again.
    [[gnu::always_inline]] static bool MergeAsTheyLie(CRow& stored, CVarType* to, unsigned width,
                                                      const CRow& change, CRow& oldRow);
    // UpdateRow's merge of any change, with what can fail (the index check, the texts' copies)
    // before the stored row changes; the change's set fields are found here unless given.
    [[gnu::noinline]] static void Merge(CRow& stored, const CRow& change, const CSetFields* set,
                                        CRow* oldRow);
    SSlot* TakeSlot();
    // Destroys the row and its fields; the slot goes back to the free ones.
    void ReleaseSlot(SSlot* slot) noexcept;
    // A slot whose row and fields are gone, or were never made.
    void FreeSlot(SSlot* slot) noexcept;
    static SSlot* SlotOf(CRow* row) { return reinterpret_cast<SSlot*>(row); }

    CTable& m_table;
    // Key order, for the walks and the next key.
    std::map<std::int64_t, CRow*> m_rows;
    // While m_dense: the slot of key m_base + i is slot i % kPageSlots of page m_directory[i /
    // kPageSlots] (null while none of its keys came); m_base is a multiple of kPageSlots. m_low and
    // m_high bound the keys added since the directory began.
    bool m_dense = true;
    std::vector<unsigned char*> m_directory;
    std::int64_t m_base = 0;
    std::int64_t m_low = 0;
    std::int64_t m_high = 0;
    // Once not m_dense, every look-up finds its row here.
    CKeyMap<CRow*> m_byKey;
    // Fields each slot has room for: the table's columns, or the first row's fields when more.
    std::uint32_t m_stride = 0;
    std::size_t m_slotSize = 0;
    static constexpr std::size_t kLine = 64;
    struct SPageRelease {
        void operator()(unsigned char* page) const { ::operator delete (page, std::align_val_t{kLine}); }
    };
    using SPage = std::unique_ptr<unsigned char, SPageRelease>;
    // Every page, the directory's and the others.
    std::vector<SPage> m_pages;
    // Slots without a row once not m_dense.
    std::vector<SSlot*> m_free;
};

inline bool CRowSet::MergesAsTheyLie(const CRow& stored, const CVarType* to, unsigned width,
                                     const CRow& change, const CSetFields& set) {
    if (change.m_count > width || !set.AreSelfContained()) return false;
    if (stored.m_selfContained) return true;
    bool replaceable = true;
    set.ForEach([&](unsigned i) { replaceable &= to[i].IsSelfContained(); });
    return replaceable;
}

inline bool CRowSet::MergeAsTheyLie(CRow& stored, CVarType* to, unsigned width, const CRow& change,
                                    CRow& oldRow) {
    const unsigned count = change.m_count;
    if (count > width || oldRow.m_count != width) return false;
    const CVarType* from = change.m_fields;
    CVarType* old = oldRow.m_fields;
    oldRow.m_written = CRow::kAnyWritten;
    // Rows this merge or AddRow left hold numbers and inline texts alone until a field is written
    // otherwise: their fields are not looked at again.
    const bool look = !stored.m_selfContained || !oldRow.m_selfContained;
    if (look)
        for (unsigned i = 0; i < width; ++i)
            if (!to[i].IsSelfContained() || !old[i].IsSelfContained()) return false;
    // One pass: each field goes into the old row, then takes the change's. A field of the change
    // that owns or refers to a text sends it to Merge, the fields merged so far put back as they were.
    std::memcpy(static_cast<void*>(old), to, sizeof(CVarType));
    unsigned i = 1;
    for (; i < count; ++i) {
        std::memcpy(static_cast<void*>(old + i), to + i, sizeof(CVarType));
        if (from[i].IsEmpty()) continue;
        if (!from[i].IsSelfContained()) {
            std::memcpy(static_cast<void*>(to + 1), old + 1, (i - 1) * sizeof(CVarType));
            return false;
        }
        // Moved, not copied: the change may be the stored row itself.
        std::memmove(static_cast<void*>(to + i), from + i, sizeof(CVarType));
    }
    for (; i < width; ++i) std::memcpy(static_cast<void*>(old + i), to + i, sizeof(CVarType));
    // Set only when they were not: a change's stores wait in the core's queue until it retires.
    if (look) {
        stored.m_selfContained = true;
        oldRow.m_selfContained = true;
    }
    return true;
}

inline void CRowSet::Update(CRow& stored, const CRow& row, const CSetFields* set, CRow* oldRow) {
    if (!oldRow) {
        const CSetFields& setFields = set ? *set : CSetFields(row);
        if (!UpdateRowAsTheyLie(stored, row, setFields, [] {})) Merge(stored, row, &setFields, nullptr);
        return;
    }
    // The slot's last line for the old row's copy of every field, asked for beside the header's that
    // the look-up loads; without the old row only the set fields' lines are read.
    __builtin_prefetch(reinterpret_cast<const unsigned char*>(&stored) + m_slotSize - 1);
    CVarType* const fields = SlotOf(&stored)->Fields();
    if (stored.m_fields != fields || stored.m_count != m_stride ||
        !MergeAsTheyLie(stored, fields, m_stride, row, *oldRow))
        Merge(stored, row, set, oldRow);
}

}  // namespace QvDb2
