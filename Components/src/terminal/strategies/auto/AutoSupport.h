#pragma once
// Small helpers the automatic strategies share: the tolerant comparison of doubles, reading a field
// of a row by acronym (an absent column giving an empty value) and writing a formatted log line.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "terminal/foundation/LogFile.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace autotrading {

inline constexpr char kManagerPrefix[] = "\n\nExtSystemsManager. ";
// Yes and no of the strategy tables' flags.
inline constexpr long kYes = 118;  // 'v'
inline constexpr long kNo = 119;   // 'w'

// Within 1e-8 of the larger of the magnitudes and 1.
inline bool IsNear(double a, double b) {
    return std::fabs(a - b) <= 1e-8 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

inline bool IsZero(double value) { return IsNear(value, 0); }
inline bool IsPositive(double value) { return !IsZero(value) && value > 0; }

// The price cut toward zero to a whole number of steps; a quotient within the tolerance of a whole
// number is that number (10.05 / 0.05 is 201, not 200.99999999999997).
inline double TruncateToStep(double price, double step) {
    const double steps = price / step;
    const double nearest = std::round(steps);
    return step * (IsNear(steps, nearest) ? nearest : std::trunc(steps));
}

inline CVarType RowField(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetFieldOrDefault(table, acronym, CVarType());
}

// The field's text form ("" for an empty field): numbers written as the table writes them.
inline std::string RowText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    CVarType value = RowField(table, row, acronym);
    return value.ChangeType(VT_BSTR) && value.GetString() ? value.GetString() : std::string();
}

// One line of the automatic-trading log; nothing without a log.
inline void WriteLogV(Win32::CLogFile* log, const char* prefix, const char* format, va_list args) {
    if (!log) return;
    char text[600];
    std::vsnprintf(text, sizeof text, format, args);
    log->Write(prefix, text);
}

}  // namespace autotrading
