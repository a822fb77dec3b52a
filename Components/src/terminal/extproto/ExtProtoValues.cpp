/*
 * Turns table values into the UTF-8 texts that leave the terminal, and checks the texts that come
 * in before they become values of a column's type. The terminal keeps its text values in CP1251,
 * so both directions convert a text column's contents, while other types go through their decimal
 * or date text form. Refusals are returned as false with a reason for the user, not thrown.
 * FilterValue leans on IncomingValue for its check but hands back a text value.
 */
#include "terminal/extproto/ExtProtoValues.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/text/Text.h"
#include "terminal/tables/values/Row.h"

namespace extproto {
namespace {

// Only a VT_BSTR value holds CP1251 bytes that need converting; the text forms of the other types
// are passed on as GetString gives them.
std::string TextOf(const CVarType& value) {
    if (value.GetType() == VT_BSTR) return platform::text::Cp1251ToUtf8(value.GetStringView());
    return value.GetString();
}

// The whole text as a decimal integer within [low, high].
template <class T>
bool WholeNumber(std::string_view text, T low, T high, T& out) {
    // Parsing goes through the widest type of the same signedness, then narrows after the range
    // check: for an int, "2147483648" parses well but exceeds high and is refused. from_chars
    // takes no leading blanks or '+', and no '-' for the unsigned types; an empty text is an error
    // too. The test of stop refuses "12a", where parsing ends before the text does.
    long long signedValue = 0;
    unsigned long long unsignedValue = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if constexpr (std::is_signed_v<T>) {
        const auto [stop, error] = std::from_chars(begin, end, signedValue);
        if (error != std::errc() || stop != end || signedValue < low || signedValue > high) return false;
        out = static_cast<T>(signedValue);
    } else {
        const auto [stop, error] = std::from_chars(begin, end, unsignedValue);
        if (error != std::errc() || stop != end || unsignedValue < low || unsignedValue > high) return false;
        out = static_cast<T>(unsignedValue);
    }
    return true;
}

// A decimal number with a point, whatever the locale; no infinities or NaN.
bool WholeDouble(std::string_view text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars does not accept a leading '+', so it is stepped over here.
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, out, std::chars_format::general);
    // The isfinite test is needed because from_chars reads "inf" and "nan" as numbers.
    return error == std::errc() && stop == end && std::isfinite(out);
}

}  // namespace

std::vector<std::string> OutgoingTexts(const QvDb2::CRow& row) {
    std::vector<std::string> texts;
    texts.reserve(row.GetFieldCount());
    for (unsigned i = 0; i < row.GetFieldCount(); ++i) texts.push_back(TextOf(row.GetField(i)));
    return texts;
}

std::vector<std::string> OutgoingTexts(const std::vector<CVarType>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const CVarType& value : values) texts.push_back(TextOf(value));
    return texts;
}

bool IncomingValue(std::string_view text, VARTYPE type, CVarType& value, std::string& why) {
    // "<null>" gives the empty value in a text column as well, so that literal text cannot be
    // stored. An empty text in a text column goes on to the VT_BSTR case and stays a text.
    if (text == kNullText || (text.empty() && type != VT_BSTR)) {
        value = CVarType();
        return true;
    }
    // At most 40 bytes of the text go into the message, so a huge incoming text cannot swell it.
    const std::string shown = "\"" + std::string(text.substr(0, 40)) + "\"";
    switch (type) {
        case VT_BSTR: {
            if (!platform::text::IsCp1251Representable(text)) {
                why = "текст не в кодировке UTF-8 или с символами вне CP1251";
                return false;
            }
            const std::string cp1251 = platform::text::Utf8ToCp1251(text);
            value = CVarType(cp1251.c_str());
            return true;
        }
        case VT_I4: {
            int number = 0;
            // A break in this and the later cases leads to the common "not a value of the type"
            // reason after the switch; value is left untouched then.
            if (!WholeNumber<int>(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                  number))
                break;
            value = CVarType(number);
            return true;
        }
        case VT_UI4: {
            unsigned number = 0;
            if (!WholeNumber<unsigned>(text, 0, std::numeric_limits<unsigned>::max(), number)) break;
            value = CVarType(number);
            return true;
        }
        case VT_I8: {
            long long number = 0;
            if (!WholeNumber<long long>(text, std::numeric_limits<long long>::min(),
                                        std::numeric_limits<long long>::max(), number))
                break;
            value = CVarType(number);
            return true;
        }
        case VT_UI8: {
            unsigned long long number = 0;
            if (!WholeNumber<unsigned long long>(text, 0, std::numeric_limits<unsigned long long>::max(),
                                                 number))
                break;
            value = CVarType(number);
            return true;
        }
        case VT_R8: {
            double number = 0;
            if (!WholeDouble(text, number)) break;
            value = CVarType(number);
            return true;
        }
        case VT_DATE: {
            // The text is wrapped as a text value first and ChangeType does the parsing; value is
            // assigned only once that succeeds.
            CVarType date(std::string(text).c_str());
            if (!date.ChangeType(VT_DATE)) break;
            value = date;
            return true;
        }
        default:
            why = "столбец типа " + std::to_string(type) + " не принимает значений";
            return false;
    }
    why = shown + " не значение типа столбца (" + std::to_string(type) + ")";
    return false;
}

bool FilterValue(std::string_view text, VARTYPE type, CVarType& value, std::string& why) {
    // An empty filter text stays an empty text for a column of any type, unlike in IncomingValue.
    // "<null>" for a text column is an ordinary text here.
    if (type == VT_BSTR || text.empty()) {
        if (!platform::text::IsCp1251Representable(text)) {
            why = "текст не в кодировке UTF-8 или с символами вне CP1251";
            return false;
        }
        value = CVarType(platform::text::Utf8ToCp1251(text).c_str());
        return true;
    }
    // Kept as the text that came, once it reads as a value of the column.
    CVarType checked;
    // The checked value is thrown away: the filter "007" on a VT_I4 column passes as 7 but is
    // returned as the text "007".
    if (!IncomingValue(text, type, checked, why)) return false;
    value = CVarType(std::string(text).c_str());
    return true;
}

}  // namespace extproto
