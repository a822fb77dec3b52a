#pragma once
// A table row (one value per column, field 0 the key) and the descriptor of a column.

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
        return *this;
    }
    CRow& operator=(CRow&& other) noexcept;
    ~CRow() {
        if (m_fields && !m_borrowed) DestroyFields(m_fields, m_count);
    }

    void Resize(int count);
    // Every value keeps its type; numbers become 0, texts the empty text.
    void Clear();
    unsigned GetFieldCount() const { return m_count; }

    // These throw Win32::CException for a position beyond the row or an acronym the table lacks.
    // By position in line: the valuation and the quote snapshots read many fields a row.
    CVarType& GetField(unsigned index) {
        if (index >= m_count) ThrowBadFieldIndex();
        m_selfContained = false;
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
        m_selfContained = false;
        m_fields[index] = value;
    }
    // False, and no change, when the table has no such column.
    bool TrySetField(const CTable& table, const char* acronym, const CVarType& value);

private:
    friend class CRowSet;

    // A row over `count` fields that its slot made and destroys.
    CRow(CVarType* fields, unsigned count) noexcept : m_fields(fields), m_count(count), m_borrowed(true) {}
    CRow& AssignOtherWidth(const CRow& other);
    unsigned IndexOf(const CTable& table, const char* acronym) const;
    [[noreturn]] static void ThrowBadFieldIndex();
    [[noreturn]] static void ThrowBadSetIndex();
    // Owned fields: a copy of `count` values from `from`, or empty values when it is null.
    static CVarType* MakeFields(unsigned count, const CVarType* from);
    static void DestroyFields(CVarType* fields, unsigned count) noexcept;
    void ReleaseFields() noexcept;
    void TakeFields(CVarType* fields, unsigned count) noexcept;

    CVarType* m_fields = nullptr;
    std::uint32_t m_count = 0;
    bool m_borrowed = false;
    // Every field a number or a text within the value, as the row set left them: its merge then
    // copies them as they lie without looking at each. Whatever may write a field clears it.
    bool m_selfContained = false;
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
