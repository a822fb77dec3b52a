#include "terminal/controls/NumericText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "terminal/foundation/TypedNumber.h"

bool IsPunctuation(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x21 && u <= 0x2C) || u == '.' || u == '/' || (u >= 0x3A && u <= 0x40) ||
           (u >= 0x5B && u <= 0x5E) || u == '`' || (u >= 0x7B && u <= 0x7E);
}

double ReadNumber(std::string_view text) { return TypedNumberOr(text, 0); }

int GetDecimalPlaces(double x) {
    if (x >= 1 || x <= 0) return 0;
    int n = static_cast<int>(std::ceil(-std::log10(x)));
    double y = x * std::pow(10.0, n);
    if (n > 6) return n;
    while (n <= 6) {
        const double f = std::floor(y);
        const double tolerance = std::max(1e-8 * std::max(std::fabs(y), std::fabs(f)), 1e-8);
        if (std::fabs(y - f) <= tolerance || !(y > f)) return n;
        y *= 10;
        ++n;
    }
    return n;
}

int CompareWithBound(double value, double bound, int decimals) {
    if (decimals >= 0) {
        const double scale = std::pow(10.0, decimals);
        const double scaled = std::round(value * scale) / scale;
        if (std::isfinite(scaled)) value = scaled;
    }
    const double tolerance = 1e-12 * std::max({1.0, std::fabs(value), std::fabs(bound)});
    if (value > bound + tolerance) return 1;
    if (value < bound - tolerance) return -1;
    return 0;
}

namespace {

std::string Whole(long long value) { return std::to_string(value); }

// The same number apart from the error of binary fractions.
bool SameNumber(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The whole part as the edit keeps it: truncated, within the 64-bit range.
long long WholeOf(double value) {
    if (!(value == value)) return 0;
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(value);
}

}  // namespace

std::string NormalizeEditText(std::string_view text, unsigned style, int decimals) {
    if (text.empty()) return {};
    if (style & kEditNoPunctuation) {
        std::string out;
        for (char c : text)
            if (!IsPunctuation(c)) out += c;
        return out;
    }
    if (!(style & kEditNumeric)) return std::string(text);
    const std::optional<double> read = ReadTypedNumber(text);
    if (!read || !std::isfinite(*read)) return std::string(text);
    std::string shown;
    if (style & kEditInteger) {
        long long value = WholeOf(*read);
        if ((style & kEditNotNegative) && value < 0) value = 0;
        if ((style & kEditAtLeastOne) && value < 1) value = 1;
        shown = Whole(value);
    } else {
        double value = *read;
        if (style & kEditNotNegative) value = std::max(value, 0.0);
        if (style & kEditAtLeastOne) value = std::max(value, 1.0);
        shown = FixedNumberText(value, decimals);
    }
    // The edit shows its own form only of the number given: "12abc", "1,5" lots or an off-step price
    // stay as they came, for the reader of the field to refuse them by name.
    const std::optional<double> back = ReadTypedNumber(shown);
    return back && SameNumber(*back, *read) ? shown : std::string(text);
}

std::string StepEditText(std::string_view text, unsigned style, double step, int decimals,
                         const SEditBounds& bounds, int delta) {
    const std::optional<double> read = ReadTypedNumber(text);
    // A text that holds no number has nothing to step from; it stays for its refusal.
    if (read && !std::isfinite(*read)) return std::string(text);
    double oldValue = 0, newValue = 0;
    if (style & kEditInteger) {
        oldValue = static_cast<double>(WholeOf(read.value_or(0)));
        newValue = oldValue - delta;
    } else {
        oldValue = read.value_or(0);
        newValue = oldValue - delta * step;
    }
    // Compared as written: 1.1 + 0.1 does not cross a maximum of 1.2.
    const int written = (style & kEditInteger) ? 0 : step < 1 ? decimals : 2;
    // A step that would cross a bound stays put; a value already beyond it lands on it.
    if (bounds.maximum > 0 && CompareWithBound(newValue, bounds.maximum, written) > 0)
        newValue = CompareWithBound(oldValue, bounds.maximum, written) > 0 ? bounds.maximum : oldValue;
    if (bounds.minimumSet && CompareWithBound(newValue, bounds.minimum, written) < 0)
        newValue = CompareWithBound(oldValue, bounds.minimum, written) < 0 ? bounds.minimum : oldValue;
    if ((style & kEditNotNegative) && newValue < 0) newValue = 0;
    if ((style & kEditAtLeastOne) && newValue < 1) newValue = 1;
    if (style & kEditInteger) return Whole(WholeOf(newValue));
    return FixedNumberText(newValue, written);
}
