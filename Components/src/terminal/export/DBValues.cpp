/*
 * Converts the terminal's values to texts and numbers, splits OLE dates into calendar parts,
 * writes rounded decimals and raises database failures. The conversions of SDbValue switch on its
 * kind and read just the member that kind fills; an empty value gives 0 or an empty text. Nothing
 * here keeps state between calls.
 */
#include "terminal/export/DBHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"

// The helpers that need none of the driver manager's headers.
namespace QvAdmin {
namespace {

std::string ValueIntegerText(std::int64_t value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Gives the shortest text that reads back as the same double, with a point whatever the locale.
// NaN and infinity become an empty text.
std::string ValueRealText(double value) {
    if (std::isnan(value) || std::isinf(value)) return "";
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string SDbValue::Display() const {
    switch (kind) {
        case kEmpty:
            return "";
        case kInteger:
            return ValueIntegerText(integer);
        case kReal:
            return ValueRealText(real);
        case kText:
            return text;
    }
    return "";
}

std::int64_t SDbValue::AsInteger() const {
    switch (kind) {
        case kInteger:
            return integer;
        case kReal:
            return std::isfinite(real) ? static_cast<std::int64_t>(real) : 0;
        // Parsing stops at the first character that does not fit, so "12,5" gives 12; a text with
        // no number at its start, or one beyond 64 bits, leaves 0.
        case kText: {
            std::int64_t value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        }
        default:
            return 0;
    }
}

double SDbValue::AsReal() const {
    switch (kind) {
        case kInteger:
            return static_cast<double>(integer);
        case kReal:
            return real;
        case kText: {
            double value = 0;
            // from_chars takes just the point as decimal sign, so commas are replaced in a copy
            // and the stored text stays as it was: "3,5" gives 3.5.
            std::string copy = text;
            for (char& c : copy)
                if (c == ',') c = '.';
            std::from_chars(copy.data(), copy.data() + copy.size(), value);
            return value;
        }
        default:
            return 0;
    }
}

std::string SDbValue::AsText() const { return Display(); }

void CDBHelper::ThrowError(const std::string& place, const std::string& message, short handleType,
                           void* handle) {
    std::string text = message;
    if (handle) {
        const std::string details = Diagnostics(handleType, handle);
        text += ":" + (details.empty() ? std::string(" ???") : details);
    }
    throw Win32::CException(place.c_str(), text.c_str());
}

bool OleDateToParts(double date, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    SYSTEMTIME time{};
    // 2.5 gives 1900-01-01 12:00:00. A failure zeroes all six parts, so the caller never sees
    // stale ones.
    if (!std::isfinite(date) || !::VariantTimeToSystemTime(date, &time)) {
        year = month = day = hour = minute = second = 0;
        return false;
    }
    year = time.wYear;
    month = time.wMonth;
    day = time.wDay;
    hour = time.wHour;
    minute = time.wMinute;
    second = time.wSecond;
    return true;
}

std::string FormatScaled(double value, int scale) {
    if (!std::isfinite(value)) return "0";
    scale = std::clamp(scale, 0, 38);
    // Rounded on the shortest decimal form of the value, the number the user saw, not on its binary
    // neighbour: 1.115 goes to 1.12.
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed).ptr;
    const std::string text(buffer, end);
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Pads or cuts to one digit past the scale; that digit alone decides the rounding. 9.995 at
    // scale 2 keeps "995", and the last 5 rounds up.
    fraction.resize(static_cast<size_t>(scale) + 1, '0');
    const bool up = fraction[static_cast<size_t>(scale)] >= '5';
    std::string digits = whole + fraction.substr(0, static_cast<size_t>(scale));
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // Every digit was a 9, so the carry needs a new place: "999" became "000" and now "1000".
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // Counted from the right because the carry may have lengthened the digits: "1000" at scale 2
    // splits into "10" and "00".
    const size_t wholeDigits = digits.size() - static_cast<size_t>(scale);
    std::string result = digits.substr(0, wholeDigits);
    if (scale > 0) result += "." + digits.substr(wholeDigits);
    // Tested after rounding, so -0.004 at scale 2 gives "0.00" without a minus.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + result;
}

}  // namespace QvAdmin
