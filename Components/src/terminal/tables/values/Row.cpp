/*
 * Rows hold an array of values that they own or, when stored in a row set's slot, only borrow;
 * column descriptors hold settings that are also reachable by property id. New arrays come from
 * MakeFields, and a row that changes its array drops the old one with ReleaseFields before it
 * takes another with TakeFields. A mask of possibly written fields goes with the array, and
 * destruction visits the marked fields alone, so a write has to set its mark. Access by acronym
 * first asks the table for the column's position.
 */
#include "terminal/tables/values/Row.h"

#include <new>
#include <string>
#include <utility>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/RowSet.h"

namespace QvDb2 {

namespace {

[[noreturn]] void ThrowBadIndex(const char* where, const char* message) {
    throw Win32::CException(where, message);
}

}  // namespace

// A negative count gives a row without fields, as 0 does. The fields start empty, so no mark is
// set.
CRow::CRow(int count)
    : m_fields(MakeFields(count > 0 ? static_cast<unsigned>(count) : 0, nullptr)),
      m_count(count > 0 ? static_cast<std::uint32_t>(count) : 0) {}

CRow::CRow(const CTable& table) : CRow(table.GetColumnCount()) {}

CRow::CRow(const CRowSet& rowSet) : CRow(rowSet.GetTable()) {}

// The copy owns its fields even when `other` lies in a slot. It takes over the marks but not
// m_selfContained, which starts false.
CRow::CRow(const CRow& other)
    : m_fields(MakeFields(other.m_count, other.m_fields)),
      m_count(other.m_count),
      m_written(other.m_written) {}

CRow::CRow(CRow&& other) noexcept {
    other.m_selfContained = false;
    if (other.m_borrowed) {
        // A stored row keeps its fields; the new row takes their values over one by one. (Making the
        // fields is the only allocation a move can meet; running out of memory there ends the program.)
        m_fields = MakeFields(other.m_count, nullptr);
        m_count = other.m_count;
        m_written = other.m_written;
        for (unsigned i = 0; i < m_count; ++i) m_fields[i] = std::move(other.m_fields[i]);
        return;
    }
    TakeFields(other.m_fields, other.m_count, other.m_written);
    // The array changed hands whole, so the source must forget it, or both destructors would free
    // it.
    other.m_fields = nullptr;
    other.m_count = 0;
    other.m_written = 0;
}

CRow& CRow::AssignOtherWidth(const CRow& other) {
    // Copied before the old fields go: if a copy throws, this row still has its values.
    CVarType* fields = MakeFields(other.m_count, other.m_fields);
    ReleaseFields();
    TakeFields(fields, other.m_count, other.m_written);
    return *this;
}

CRow& CRow::operator=(CRow&& other) noexcept {
    if (this == &other) return *this;
    m_selfContained = false;
    other.m_selfContained = false;
    // Values move one by one when the source must leave its array in the slot, or when the widths
    // match and this row can keep its own array. Only an owned array of another width is taken
    // over whole.
    if (other.m_borrowed || m_count == other.m_count) {
        if (m_count != other.m_count) {
            ReleaseFields();
            TakeFields(MakeFields(other.m_count, nullptr), other.m_count, 0);
        }
        for (unsigned i = 0; i < m_count; ++i) m_fields[i] = std::move(other.m_fields[i]);
        TakeWritten(other.m_written);
        return *this;
    }
    ReleaseFields();
    TakeFields(other.m_fields, other.m_count, other.m_written);
    other.m_fields = nullptr;
    other.m_count = 0;
    other.m_written = 0;
    return *this;
}

CVarType* CRow::MakeFields(unsigned count, const CVarType* from) {
    if (count == 0) return nullptr;
    auto* fields = static_cast<CVarType*>(::operator new(count * sizeof(CVarType)));
    if (!from) return CVarType::MakeEmpty(fields, count);
    unsigned made = 0;
    try {
        for (; made < count; ++made) new (fields + made) CVarType(from[made]);
    } catch (...) {
        // Only the first `made` values exist: when the copy of from[2] throws, fields 0 and 1 are
        // destroyed and the memory is freed.
        DestroyFields(fields, made, kAnyWritten);
        throw;
    }
    return fields;
}

// `written` must cover each field that may hold a value, because the destructor of an unmarked
// field is not run.
void CRow::DestroyFields(CVarType* fields, unsigned count, WrittenMask written) noexcept {
    // An empty value owns nothing.
    ForEachWritten(count, written, [fields](unsigned i) { fields[i].~CVarType(); });
    ::operator delete(fields);
}

// A borrowed array is only let go of, since its slot destroys it. Either way the row ends up
// without fields and no longer borrowed.
void CRow::ReleaseFields() noexcept {
    if (!m_borrowed && m_fields) DestroyFields(m_fields, m_count, m_written);
    m_fields = nullptr;
    m_count = 0;
    m_borrowed = false;
    m_written = 0;
}

// Overwrites the pointer without freeing anything, so the row must hold no owned array at this
// point. The array passed in becomes the row's own.
void CRow::TakeFields(CVarType* fields, unsigned count, WrittenMask written) noexcept {
    m_fields = fields;
    m_count = count;
    m_borrowed = false;
    m_written = written;
}

void CRow::Resize(int count) {
    const unsigned n = count > 0 ? static_cast<unsigned>(count) : 0;
    if (n == m_count) return;
    m_selfContained = false;
    CVarType* fields = MakeFields(n, nullptr);
    // Values beyond the new width stay behind and go with the old array; added fields stay empty.
    // A row in a slot leaves its moved-from fields there and owns the new ones.
    for (unsigned i = 0; i < n && i < m_count; ++i) fields[i] = std::move(m_fields[i]);
    // Each field keeps its index, and so its mark, at any width.
    const WrittenMask written = m_written;
    // This zeroes m_written, hence the copy taken before. Marks past a smaller width do no harm:
    // cutting five fields marked 1, 3 and 4 down to three keeps the bits 11010, and ForEachWritten
    // masks them to 00010, field 1.
    ReleaseFields();
    TakeFields(fields, n, written);
}

void CRow::Clear() {
    m_selfContained = false;
    // The marks stay, as a cleared value keeps its type and is not an empty field.
    for (unsigned i = 0; i < m_count; ++i) m_fields[i].Clear();
}

void CRow::ThrowBadFieldIndex() { ThrowBadIndex("QvDb2::CRow::GetField", "Invalid get field index."); }
void CRow::ThrowBadSetIndex() { ThrowBadIndex("QvDb2::CRow::SetField", "Invalid set field index."); }

unsigned CRow::IndexOf(const CTable& table, const char* acronym) const {
    const int index = table.GetColumnIndex(acronym, -1);
    // A column the table knows can still lie beyond a narrower row: position 4 in a row of three
    // fields throws just like an unknown acronym.
    if (index < 0 || static_cast<unsigned>(index) >= m_count) {
        const std::string message = std::string("Invalid get field acronym \"") + (acronym ? acronym : "") +
                                    "\" (\"" + table.GetName() + "\")";
        throw Win32::CException("QvDb2::CRow::GetField", message.c_str());
    }
    return static_cast<unsigned>(index);
}

CVarType& CRow::GetField(const CTable& table, const char* acronym) {
    const unsigned index = IndexOf(table, acronym);
    // Marked before the caller gets the reference, since a later write through it cannot be
    // noticed here.
    MarkWritten(index);
    return m_fields[index];
}

const CVarType& CRow::GetField(const CTable& table, const char* acronym) const {
    return m_fields[IndexOf(table, acronym)];
}

CVarType CRow::GetFieldOrDefault(const CTable& table, const char* acronym,
                                 const CVarType& defaultValue) const {
    const int index = table.GetColumnIndex(acronym, -1);
    // The default stands in for a missing position only; a field that exists but is empty is
    // returned empty.
    if (index < 0 || static_cast<unsigned>(index) >= m_count) return defaultValue;
    return m_fields[static_cast<unsigned>(index)];
}

bool CRow::TrySetField(const CTable& table, const char* acronym, const CVarType& value) {
    const int index = table.GetColumnIndex(acronym, -1);
    if (index < 0) return false;
    // A column the table has but the row is too narrow for makes SetField throw instead of
    // returning false.
    SetField(static_cast<unsigned>(index), value);
    return true;
}

// ---- CColumn ----

CColumn::CColumn(std::uint32_t index_, const char* name_, std::uint32_t type_, const char* acronym_,
                 std::uint32_t size_, const char* displ_, std::int32_t viewtype_, std::int32_t linked_,
                 bool visible_, std::uint32_t width_, bool sort_, bool filter_)
    : name(name_ ? name_ : ""),
      index(index_),
      type(type_),
      acronym(acronym_ ? acronym_ : ""),
      size(size_),
      displ(displ_ && *displ_ ? displ_ : "#" + name),
      linked(linked_),
      visible(visible_ ? 1 : 0),
      width(width_),
      sort(sort_ ? 1 : 0),
      filter(filter_ ? 1 : 0),
      viewtype(viewtype_) {}

bool CColumn::operator==(const CColumn& o) const {
    if (this == &o) return true;
    return name == o.name && index == o.index && type == o.type && acronym == o.acronym && size == o.size &&
           linked == o.linked && visible == o.visible && width == o.width && displ == o.displ &&
           sort == o.sort && filter == o.filter;
}

// `name` has no property id, so it can be reached only through the member.
CVarType CColumn::GetProperty(unsigned id) const {
    switch (id) {
        case COLUMN_INDEX:
            return CVarType(static_cast<unsigned int>(index));
        case COLUMN_TYPE:
            return CVarType(static_cast<unsigned int>(type));
        case COLUMN_DISPL:
            return CVarType(displ.c_str(), static_cast<int>(displ.size()), true);
        case COLUMN_ACRONYM:
            return CVarType(acronym.c_str(), static_cast<int>(acronym.size()), true);
        case COLUMN_SIZE:
            return CVarType(static_cast<unsigned int>(size));
        case COLUMN_LINKED:
            return CVarType(static_cast<int>(linked));
        case COLUMN_VISIBLE:
            return CVarType(static_cast<int>(visible));
        case COLUMN_WIDTH:
            return CVarType(static_cast<unsigned int>(width));
        case COLUMN_SORT:
            return CVarType(static_cast<int>(sort));
        case COLUMN_FILTER:
            return CVarType(static_cast<int>(filter));
        case COLUMN_VIEWTYPE:
            return CVarType(static_cast<int>(viewtype));
        default:
            return CVarType();
    }
}

// Values are stored as converted, without the constructor's rules: flags are not reduced to 0 or
// 1, and an empty `displ` is not replaced by "#" and the name.
void CColumn::SetProperty(unsigned id, const CVarType& value) {
    switch (id) {
        case COLUMN_INDEX:
            index = value.GetULong();
            break;
        case COLUMN_TYPE:
            type = value.GetULong();
            break;
        case COLUMN_DISPL:
            displ = value.GetString();
            break;
        case COLUMN_ACRONYM:
            acronym = value.GetString();
            break;
        case COLUMN_SIZE:
            size = value.GetULong();
            break;
        case COLUMN_LINKED:
            linked = value.GetLong();
            break;
        case COLUMN_VISIBLE:
            visible = value.GetLong();
            break;
        case COLUMN_WIDTH:
            width = value.GetULong();
            break;
        case COLUMN_SORT:
            sort = value.GetLong();
            break;
        case COLUMN_FILTER:
            filter = value.GetLong();
            break;
        case COLUMN_VIEWTYPE:
            viewtype = value.GetLong();
            break;
        default:
            break;
    }
}

}  // namespace QvDb2
