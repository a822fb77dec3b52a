#pragma once
// A table row (one value per column, field 0 the key) and the descriptor of a column.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

class CTable;
class CRowSet;

// A row owns its fields, except a row stored in a row set: its fields lie in the row set's slot
// right behind it, so an update finds row and fields together. Copies of any row own their fields.
class CRow {
public:
    CRow() = default;
    explicit CRow(int count);
    explicit CRow(const CTable& table);
    explicit CRow(const CRowSet& rowSet);
    CRow(const CRow& other);
    CRow(CRow&& other) noexcept;
    // A row of the same width takes the values into the fields it has: an old row at every change.
    CRow& operator=(const CRow& other) {
        if (this == &other) return *this;
        m_selfContained = false;
        if (m_count != other.m_count) return AssignOtherWidth(other);
        CVarType::AssignValues(m_fields, other.m_fields, m_count);
        TakeWritten(other.m_written);
        return *this;
    }
    CRow& operator=(CRow&& other) noexcept;
    ~CRow() {
        if (m_fields && !m_borrowed) DestroyFields(m_fields, m_count, m_written);
    }

    void Resize(int count);
    // Every value keeps its type; numbers become 0, texts the empty text.
    void Clear();
    // Every field empty again, as in a new row: a row kept for the next decode empties what the last
    // one wrote.
    void Empty() {
        // Destroyed and made again, an inline text too, without a move's look at both values; an empty
        // field is made again as well, which costs less than the look at it.
        ForEachWritten(m_count, m_written, [&](unsigned i) {
            CVarType& field = m_fields[i];
            field.~CVarType();
            new (&field) CVarType();
        });
        m_selfContained = false;
        if (!m_borrowed) m_written = 0;
    }
    unsigned GetFieldCount() const { return m_count; }

    // These throw Win32::CException for a position beyond the row or an acronym the table lacks.
    // By position in line: the valuation and the quote snapshots read many fields a row.
    CVarType& GetField(unsigned index) {
        if (index >= m_count) ThrowBadFieldIndex();
        MarkWritten(index);
        return m_fields[index];
    }
    const CVarType& GetField(unsigned index) const {
        if (index >= m_count) ThrowBadFieldIndex();
        return m_fields[index];
    }
    CVarType& GetField(const CTable& table, const char* acronym);
    const CVarType& GetField(const CTable& table, const char* acronym) const;
    CVarType GetFieldOrDefault(const CTable& table, const char* acronym, const CVarType& defaultValue) const;
    // In line: a change's fields are set one by one as each update arrives.
    void SetField(unsigned index, const CVarType& value) {
        if (index >= m_count) ThrowBadSetIndex();
        MarkWritten(index);
        m_fields[index] = value;
    }
    // False, and no change, when the table has no such column.
    bool TrySetField(const CTable& table, const char* acronym, const CVarType& value);
    // For many writes by position at once: the fields, unchecked and unmarked. The writer keeps below
    // GetFieldCount() and marks what it wrote with MarkFieldsWritten, by the bits FieldBit gives.
    CVarType* FieldsToWrite() { return m_fields; }
    // By value: std::min's reference put the index in memory at every set field.
    static std::uint64_t FieldBit(unsigned index) {
        return WrittenMask{1} << (index < kWide ? index : kWide);
    }
    // FieldBit's bit of every field from the 63rd on: the others' bits are their own.
    static constexpr std::uint64_t kWideFieldBit = std::uint64_t{1} << 63;
    // The fields for reads by position, unchecked: below GetFieldCount() only.
    const CVarType* FieldsToRead() const { return m_fields; }
    void MarkFieldsWritten(std::uint64_t bits) {
        m_selfContained = false;
        m_written |= bits;
    }

private:
    friend class CRowSet;
    friend class CSetFields;

    // A row over `count` fields that its slot made and destroys.
    CRow(CVarType* fields, unsigned count) noexcept
        : m_fields(fields), m_count(count), m_borrowed(true), m_written(kAnyWritten) {}

    // Bit i: field i may hold a value; bit kWide stands for every field from kWide on.
    using WrittenMask = std::uint64_t;
    static constexpr unsigned kWide = 63;
    static_assert(kWideFieldBit == WrittenMask{1} << kWide);
    static constexpr WrittenMask kAnyWritten = ~WrittenMask{0};
    // Calls `visit` once with each field that `written` may hold a value in, in order: the others are
    // empty.
    template <class F>
    [[gnu::always_inline]] static void ForEachWritten(unsigned count, WrittenMask written, F&& visit) {
        if (written == kAnyWritten) {
            for (unsigned i = 0; i < count; ++i) visit(i);
            return;
        }
        WrittenMask fields = written & ~(WrittenMask{1} << kWide);
        if (count < kWide) fields &= (WrittenMask{1} << count) - 1;
        for (; fields != 0; fields &= fields - 1) visit(static_cast<unsigned>(std::countr_zero(fields)));
        if (written >> kWide)
            for (unsigned i = kWide; i < count; ++i) visit(i);
    }
    void MarkWritten(unsigned index) { MarkFieldsWritten(FieldBit(index)); }
    // What a row takes whose fields became copies of those of a row whose written fields are `written`.
    void TakeWritten(WrittenMask written) { m_written = m_borrowed ? kAnyWritten : written; }
    CRow& AssignOtherWidth(const CRow& other);
    unsigned IndexOf(const CTable& table, const char* acronym) const;
    [[noreturn]] static void ThrowBadFieldIndex();
    [[noreturn]] static void ThrowBadSetIndex();
    // Owned fields: a copy of `count` values from `from`, or empty values when it is null.
    static CVarType* MakeFields(unsigned count, const CVarType* from);
    static void DestroyFields(CVarType* fields, unsigned count, WrittenMask written) noexcept;
    void ReleaseFields() noexcept;
    void TakeFields(CVarType* fields, unsigned count, WrittenMask written) noexcept;

    CVarType* m_fields = nullptr;
    std::uint32_t m_count = 0;
    bool m_borrowed = false;
    // Every field a number or a text within the value, as the row set left them: its merge then
    // copies them as they lie without looking at each. Whatever may write a field clears it.
    bool m_selfContained = false;
    // The fields that may hold a value: a change made as a new row is set a few fields, and the walk
    // that finds them and the fields' destruction look at those alone. kAnyWritten for a row in a
    // slot, whose fields the row set writes.
    WrittenMask m_written = 0;
};

// The fields 1.. of a row that are not empty, found in one walk over the fields written into it: a
// change sets a few of a table's columns, and the merge and the change values visit those instead of
// every column. Valid while no field of the row is written.
class CSetFields {
public:
    [[gnu::always_inline]] explicit CSetFields(const CRow& row)
        : m_fields(row.m_fields), m_count(row.m_count) {
        // In locals: stores through `this` might alias the fields, and would be read back.
        const CVarType* fields = m_fields;
        std::uint64_t bits = 0;
        bool selfContained = true;
        // Field 0, the key, is none of them.
        CRow::ForEachWritten(m_count, row.m_written & ~CRow::WrittenMask{1}, [&](unsigned i) {
            if (fields[i].IsEmpty()) return;
            if (i < kMasked) bits |= std::uint64_t{1} << i;
            selfContained &= fields[i].IsSelfContained();
        });
        m_masked = bits;
        m_selfContained = selfContained;
    }
    // Every set field a number or a text within the value.
    bool AreSelfContained() const { return m_selfContained; }
    // Calls `visit` with each set field's index, in order.
    template <class F>
    [[gnu::always_inline]] void ForEach(F&& visit) const {
        for (std::uint64_t bits = m_masked; bits != 0; bits &= bits - 1)
            visit(static_cast<unsigned>(std::countr_zero(bits)));
        ForEachBeyondMask(visit);
    }
    // A field below the mask's width is set where its bit of Masked() is; ForEachBeyondMask visits the
    // set fields from there on.
    static constexpr bool IsMasked(unsigned index) { return index < kMasked; }
    std::uint64_t Masked() const { return m_masked; }
    template <class F>
    [[gnu::always_inline]] void ForEachBeyondMask(F&& visit) const {
        for (unsigned i = kMasked; i < m_count; ++i)
            if (!m_fields[i].IsEmpty()) visit(i);
    }

private:
    // Fields below this are found by their bit; a wider row's others by looking at each.
    static constexpr unsigned kMasked = 64;
    const CVarType* m_fields;
    unsigned m_count;
    std::uint64_t m_masked = 0;
    bool m_selfContained = true;
};

// Property ids of a column descriptor.
enum EColumnProperty : unsigned {
    COLUMN_INDEX = 1000,
    COLUMN_TYPE = 1001,
    COLUMN_DISPL = 1002,
    COLUMN_ACRONYM = 1003,
    COLUMN_SIZE = 1004,
    COLUMN_LINKED = 1005,
    COLUMN_VISIBLE = 1006,
    COLUMN_WIDTH = 1007,
    COLUMN_SORT = 1008,
    COLUMN_FILTER = 1009,
    COLUMN_VIEWTYPE = 1010,
};

class CColumn {
public:
    // `displ` may be null or empty: it then reads "#" followed by `name`. Flags are kept as 0 or 1.
    CColumn(std::uint32_t index, const char* name, std::uint32_t type, const char* acronym,
            std::uint32_t size, const char* displ, std::int32_t viewtype, std::int32_t linked, bool visible,
            std::uint32_t width, bool sort, bool filter);

    // `viewtype` takes no part.
    bool operator==(const CColumn& other) const;
    bool operator!=(const CColumn& other) const { return !(*this == other); }

    // The field of a property id (1000 to 1010) in its property type; an empty value for other ids.
    CVarType GetProperty(unsigned id) const;
    // Sets the field of a property id; other ids change nothing.
    void SetProperty(unsigned id, const CVarType& value);

    std::string name;
    std::uint32_t index;
    std::uint32_t type;
    std::string acronym;
    std::uint32_t size;
    std::string displ;
    std::int32_t linked;
    std::int32_t visible;
    std::uint32_t width;
    std::int32_t sort;
    std::int32_t filter;
    std::int32_t viewtype;
};

}  // namespace QvDb2
