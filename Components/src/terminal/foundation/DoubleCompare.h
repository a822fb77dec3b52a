#pragma once
// Comparisons of prices and amounts that forgive the last bits of a double: the tolerance is 1e-8 of
// the larger of |a|, |b| and 1, so values near zero are compared absolutely. Inline: the valuation
// compares every quote field it reads.

#include <algorithm>
#include <cmath>

namespace double_compare {
inline double Tolerance(double a, double b) { return 1e-8 * std::max({std::fabs(a), std::fabs(b), 1.0}); }
}  // namespace double_compare

// |a - b| within the tolerance.
inline bool IsDoubleEqual(double a, double b) { return std::fabs(a - b) <= double_compare::Tolerance(a, b); }
// a above b by more than the tolerance.
inline bool IsDoubleGreater(double a, double b) { return a - b > double_compare::Tolerance(a, b); }
