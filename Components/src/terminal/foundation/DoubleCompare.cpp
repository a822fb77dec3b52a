#include "terminal/foundation/DoubleCompare.h"

#include <algorithm>
#include <cmath>

namespace {

double Tolerance(double a, double b) { return 1e-8 * std::max({std::fabs(a), std::fabs(b), 1.0}); }

}  // namespace

bool IsDoubleEqual(double a, double b) { return std::fabs(a - b) <= Tolerance(a, b); }

bool IsDoubleGreater(double a, double b) { return a - b > Tolerance(a, b); }
