#pragma once
// Comparisons of prices and amounts that forgive the last bits of a double: the tolerance is 1e-8 of
// the larger of |a|, |b| and 1, so values near zero are compared absolutely.

// |a - b| within the tolerance.
bool IsDoubleEqual(double a, double b);
// a above b by more than the tolerance.
bool IsDoubleGreater(double a, double b);
