#pragma once
// Small helpers the valuation's sources share: the zero test of amounts and access to a row's columns
// by index, -1 standing for a column the table lacks.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "terminal/app/model/Records.h"
#include "terminal/tables/Table.h"

namespace valuation {

inline bool IsZero(double x) { return IsDoubleEqual(x, 0); }

inline int Column(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1);
}

inline const CVarType& FieldAt(const QvDb2::CRow& row, int column) {
    return row.GetField(static_cast<unsigned>(column));
}
inline double NumberAt(const QvDb2::CRow& row, int column) { return FieldAt(row, column).GetDouble(); }
inline void SetAt(QvDb2::CRow& row, int column, const CVarType& value) {
    row.SetField(static_cast<unsigned>(column), value);
}

// Whole amounts below and above: by a conversion while the amount fits one, as the library's calls
// cost more than the rest of a rounding here. A zero may come without its sign.
inline double Floor(double v) {
    constexpr double kExact = 4503599627370496.0;  // 2^52: every double beyond is whole
    if (!(std::fabs(v) < kExact)) return std::floor(v);
    const double whole = static_cast<double>(static_cast<std::int64_t>(v));
    return whole > v ? whole - 1 : whole;
}
inline double Ceil(double v) { return -Floor(-v); }

// RoundToDecimals in line: a pass rounds several amounts a row.
inline double RoundToDecimals(double x, int n) {
    const double scale = n <= 0 ? 1 : n == 1 ? 10 : n == 2 ? 100 : std::pow(10.0, n);
    const double scaled = x * scale;
    // A few units of the last place of the scaled amount, far below half a unit of the result.
    const double hair = 1e-12 * std::max(1.0, std::fabs(scaled));
    const double rounded = x > 0 ? Floor(scaled + 0.5 + hair) / scale : Ceil(scaled - 0.5 - hair) / scale;
    return rounded + 0.0;  // no negative zero, whichever sign a zero came with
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
