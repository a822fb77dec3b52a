#include "terminal/tables/values/Row.h"

#include <string>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/RowSet.h"

namespace QvDb2 {

namespace {

[[noreturn]] void ThrowBadIndex(const char* where, const char* message) {
    throw Win32::CException(where, message);
}

}  // namespace

CRow::CRow(int count) : m_fields(count > 0 ? static_cast<std::size_t>(count) : 0) {}

CRow::CRow(const CTable& table) : CRow(table.GetColumnCount()) {}

CRow::CRow(const CRowSet& rowSet) : CRow(rowSet.GetTable()) {}

void CRow::Resize(int count) { m_fields.resize(count > 0 ? static_cast<std::size_t>(count) : 0); }

void CRow::Clear() {
    for (CVarType& v : m_fields) v.Clear();
}

CVarType& CRow::GetField(unsigned index) {
    if (index >= m_fields.size()) ThrowBadIndex("QvDb2::CRow::GetField", "Invalid get field index.");
    return m_fields[index];
}

const CVarType& CRow::GetField(unsigned index) const { return const_cast<CRow*>(this)->GetField(index); }

unsigned CRow::IndexOf(const CTable& table, const char* acronym) const {
    const int index = table.GetColumnIndex(acronym, -1);
    if (index < 0 || static_cast<unsigned>(index) >= m_fields.size()) {
        const std::string message = std::string("Invalid get field acronym \"") + (acronym ? acronym : "") +
                                    "\" (\"" + table.GetName() + "\")";
        throw Win32::CException("QvDb2::CRow::GetField", message.c_str());
    }
    return static_cast<unsigned>(index);
}

CVarType& CRow::GetField(const CTable& table, const char* acronym) {
    return m_fields[IndexOf(table, acronym)];
}

const CVarType& CRow::GetField(const CTable& table, const char* acronym) const {
    return m_fields[IndexOf(table, acronym)];
}

CVarType CRow::GetFieldOrDefault(const CTable& table, const char* acronym,
                                 const CVarType& defaultValue) const {
    const int index = table.GetColumnIndex(acronym, -1);
    if (index < 0 || static_cast<unsigned>(index) >= m_fields.size()) return defaultValue;
    return m_fields[static_cast<unsigned>(index)];
}

void CRow::SetField(unsigned index, const CVarType& value) {
    if (index >= m_fields.size()) ThrowBadIndex("QvDb2::CRow::SetField", "Invalid set field index.");
    m_fields[index] = value;
}

bool CRow::TrySetField(const CTable& table, const char* acronym, const CVarType& value) {
    const int index = table.GetColumnIndex(acronym, -1);
    if (index < 0) return false;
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
