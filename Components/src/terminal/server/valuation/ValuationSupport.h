#pragma once
// Small helpers the valuation's sources share: the zero test of amounts and access to a row's columns
// by index, -1 standing for a column the table lacks.

#include <cmath>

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
