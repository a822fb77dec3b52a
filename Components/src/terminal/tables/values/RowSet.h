#pragma once
// The in-memory rows of a table by signed 64-bit key (field 0), and the engine's own exception.

#include <cstdint>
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

// Rows are kept by value in slots of fixed-size pages, each slot holding its row and the row's
// fields; the key map gives the slot of a key, so an update touches the map's slot and the row's
// own memory only. A tree of keys keeps the key order that walks and the next key need.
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
    bool UpdateRow(const CRow& row, CRow** storedRow = nullptr, CRow* oldRow = nullptr) {
        return UpdateRow(row.GetFieldCount() > 0 ? row.m_fields[0].GetInt64() : 0, row, storedRow, oldRow);
    }
    // The same into the row of `key`, whatever field 0 of `row` holds.
    bool UpdateRow(std::int64_t key, const CRow& row, CRow** storedRow = nullptr, CRow* oldRow = nullptr);
    bool DeleteRow(const CRow& row);
    // Starts loading where the look-up of the key begins, for a change that comes soon.
    void Prefetch(std::int64_t key) const { m_byKey.Prefetch(key); }
    // Starts loading the row itself, once the look-up's slot has come (after Prefetch and other work).
    void PrefetchRow(std::int64_t key) const {
        if (const CRow* row = FindRow(key)) __builtin_prefetch(row);
    }
    // Throws CQvDb2Exception when the key is absent.
    const CRow& FindRowConst(const CVarType& key) const;
    // Null when the key is absent.
    const CRow* FindRow(std::int64_t key) const {
        CRow* const* found = m_byKey.Find(key);
        return found ? *found : nullptr;
    }
    CRow* FindRow(std::int64_t key) {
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
    // A slot: the row, how many fields were made behind it, then those fields.
    struct SSlot {
        CRow row;
        std::uint32_t fields;
        CVarType* Fields() { return reinterpret_cast<CVarType*>(this + 1); }
    };

    // UpdateRow's merge of fields 1..last, some of them texts, with the texts copied first.
    [[gnu::noinline]] static void MergeWithTexts(CRow& stored, const CVarType* from, unsigned last,
                                                 CRow* oldRow);
    SSlot* TakeSlot();
    // Destroys the row and its fields; the slot goes back to the free ones.
    void ReleaseSlot(SSlot* slot) noexcept;
    static SSlot* SlotOf(CRow* row) { return reinterpret_cast<SSlot*>(row); }

    CTable& m_table;
    // Key order, for the walks and the next key.
    std::map<std::int64_t, CRow*> m_rows;
    // Every change finds its row here.
    CKeyMap<CRow*> m_byKey;
    // Fields each slot has room for: the table's columns, or the first row's fields when more.
    std::uint32_t m_stride = 0;
    std::size_t m_slotSize = 0;
    static constexpr std::size_t kLine = 64;
    struct SPageRelease {
        void operator()(unsigned char* page) const { ::operator delete (page, std::align_val_t{kLine}); }
    };
    using SPage = std::unique_ptr<unsigned char, SPageRelease>;
    std::vector<SPage> m_pages;
    std::vector<SSlot*> m_free;
};

}  // namespace QvDb2
