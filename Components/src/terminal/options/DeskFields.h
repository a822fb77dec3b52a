#pragma once
// Reading and writing the fields of desk and quote rows, shared by the desk's builders: a column the
// catalog lacks (-1) or an empty value reads as nothing and takes no write.

#include <algorithm>
#include <string>
#include <string_view>

#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

namespace desk_fields {

inline constexpr const char* kFuturesBoard = "PSFU";
inline constexpr const char* kOptionBoard = "PSOP";

inline const CVarType& Field(const QvDb2::CRow& row, int column) {
    static const CVarType empty;
    return column >= 0 && static_cast<unsigned>(column) < row.GetFieldCount() ? row.GetField(column) : empty;
}

inline bool HasValue(const CVarType& value) { return !value.IsEmpty() && !value.IsNull(); }

inline std::string Text(const QvDb2::CRow& row, int column) {
    const CVarType& value = Field(row, column);
    return HasValue(value) ? std::string(value.GetStringView()) : std::string();
}

// The same text without a copy, valid while the row is; for comparisons in walks over a table.
inline std::string_view TextView(const QvDb2::CRow& row, int column) {
    const CVarType& value = Field(row, column);
    return HasValue(value) ? value.GetStringView() : std::string_view();
}

inline double Number(const QvDb2::CRow& row, int column) {
    const CVarType& value = Field(row, column);
    return HasValue(value) ? value.GetDouble() : 0.0;
}

inline void Set(QvDb2::CRow& row, int column, const CVarType& value) {
    if (column >= 0 && static_cast<unsigned>(column) < row.GetFieldCount()) row.SetField(column, value);
}

// What a desk cell holds when its value cannot be found: it shows empty and replaces a stored value.
inline CVarType Unknown() {
    CVarType value;
    value.ChangeType(VT_NULL);
    return value;
}

// Digits after the point of a price as the table engine shows it.
inline int Decimals(const CVarType& value) {
    if (!HasValue(value)) return 0;
    const std::string_view text = value.FormatNumber(0);
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

inline int Kind(const QvDb2::CRow& row, int column) {
    const CVarType& value = Field(row, column);
    return HasValue(value) ? static_cast<int>(value.GetLong()) : 0;
}

inline void CopyFields(const QvDb2::CRow& from, QvDb2::CRow& to) {
    const unsigned count = std::min(from.GetFieldCount(), to.GetFieldCount());
    for (unsigned i = 0; i < count; ++i) to.SetField(i, from.GetField(i));
}

// A date column's value from its "d.m.y" text; empty for a text that is no date.
inline CVarType DateValue(const std::string& text) {
    CVarType value(text.c_str());
    if (text.empty() || !value.ChangeType(VT_DATE)) return {};
    return value;
}

// A value's text as the table shows it; dates as "d.m.y".
inline std::string ValueText(const CVarType& value) {
    if (!HasValue(value)) return {};
    if (value.GetType() == VT_BSTR) return std::string(value.GetStringView());
    CVarType text(value);
    return text.ChangeType(VT_BSTR) ? std::string(text.GetStringView()) : std::string();
}

}  // namespace desk_fields
