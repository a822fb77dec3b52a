#pragma once
// Small helpers the valuation's sources share: the zero test of amounts and access to a row's columns
// by index, -1 standing for a column the table lacks.

#include <cmath>
#include <cstdint>

#include "terminal/app/model/Records.h"
#include "terminal/tables/Table.h"

namespace valuation {

inline bool IsZero(double x) { return IsDoubleEqual(x, 0); }

inline int Column(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1);
}

// In line whatever the caller's size: a pass reads several fields a row.
[[gnu::always_inline]] inline const CVarType& FieldAt(const QvDb2::CRow& row, int column) {
    return row.GetField(static_cast<unsigned>(column));
}
[[gnu::always_inline]] inline double NumberAt(const QvDb2::CRow& row, int column) {
    return FieldAt(row, column).GetDouble();
}
inline void SetAt(QvDb2::CRow& row, int column, const CVarType& value) {
    row.SetField(static_cast<unsigned>(column), value);
}

// RoundToDecimals in line: a pass rounds several amounts a row.
[[gnu::always_inline]] inline double RoundToDecimals(double x, int n) {
    const double scale = n <= 0 ? 1 : n == 1 ? 10 : n == 2 ? 100 : std::pow(10.0, n);
    const double scaled = x * scale;
    // A few units of the last place of the scaled amount, far below half a unit of the result. Taken
    // by value: std::max's reference put the 1 in memory, and the rounding waited on its load.
    const double magnitude = std::fabs(scaled);
    const double hair = 1e-12 * (magnitude > 1.0 ? magnitude : 1.0);
    const double half = x > 0 ? scaled + 0.5 + hair : scaled - 0.5 - hair;
    // Truncation is the floor above zero and the ceiling below, and its zero has no sign; the library's
    // calls cost more than the rest of a rounding.
    constexpr double kFits = 9223372036854775808.0;  // 2^63
    if (std::fabs(half) < kFits) return static_cast<double>(static_cast<std::int64_t>(half)) / scale;
    return (x > 0 ? std::floor(half) : std::ceil(half)) / scale + 0.0;
}

// A value that replaces the stored one and shows empty: what is stored where a value cannot be known
// (an empty value would leave the stored one).
inline CVarType Unknown() {
    CVarType value;
    value.ChangeType(VT_NULL);
    return value;
}

// A row of the table with every field empty but the key: storing it changes only the fields set.
inline QvDb2::CRow KeyRow(const QvDb2::CTable& table, std::int64_t key) {
    QvDb2::CRow row(table.GetColumnCount());
    row.SetField(0, CVarType(static_cast<long long>(key)));
    return row;
}

}  // namespace valuation
