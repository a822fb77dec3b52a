/*
 * Turns typed or displayed number texts into C-format digits and then into a double, and words the
 * Russian refusals for form fields. CanonicalText holds the grammar; its callers choose the group
 * separators and decimal marks, and TypedMarks allows the comma according to the locale. ValueOf
 * converts the digits and answers NaN for a number it does not accept. ReadTypedField joins these
 * steps and turns a blank, unreadable, too large or fractional entry into a message.
 */
#include "terminal/foundation/TypedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/kernel/Locale.h"

namespace {

// The largest whole number a double holds exactly with every one below it.
constexpr double kExactLimit = 9007199254740992.0;

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string LocaleSetting(LCTYPE type) {
    char value[8] = {};
    // GetLocaleInfoA returns 0 on failure, which becomes an empty string.
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, value, sizeof value) > 0 ? value : "";
}

// The number of `text` (trimmed) in the C format: a sign, the digits of the whole part, which `groups`
// may part in threes after a first group of one to three, then one of `marks` and the fraction's
// digits. False when the text is anything else.
bool CanonicalText(std::string_view text, std::string_view groups, std::string_view marks, std::string& out) {
    // With a space as group and ".," as marks, "1 234,56" gives "1234.56"; "12 34" fails because
    // its last group has two digits, "1234 567" because its first has four. On false, out may hold
    // some of the digits and must not be used.
    out.clear();
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') out += '-';
        ++i;
    }
    bool digits = false, grouped = false;
    std::size_t run = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            out += c;
            digits = true;
            ++run;
        } else if (groups.find(c) != std::string_view::npos) {
            // run counts the digits since the last separator: one to three in the first group,
            // exactly three in later ones. The next test refuses doubled and trailing separators.
            if (run == 0 || run > 3 || (grouped && run != 3)) return false;
            if (i + 1 >= text.size() || !IsDigit(text[i + 1])) return false;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped && run != 3) return false;
    if (i < text.size() && marks.find(text[i]) != std::string_view::npos) {
        out += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            out += text[i];
            digits = true;
        }
    }
    // One digit is enough on either side of the mark, so ".5" and "5." pass while "-" and "."
    // fail; leftover characters fail too.
    return digits && i == text.size();
}

std::string_view TypedMarks() { return IsDecimalComma() ? ".," : "."; }

// NaN when the C-format digits do not give a number held exactly.
double ValueOf(const std::string& number) {
    // The sign is set aside so that the limit is tested against the magnitude.
    std::size_t at = !number.empty() && number[0] == '-' ? 1 : 0;
    double value = 0;
    const auto result =
        std::from_chars(number.data() + at, number.data() + number.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size() || !(value <= kExactLimit))
        return std::nan("");
    return at ? -value : value;
}

}  // namespace

bool IsDecimalComma() {
    // The desktop's locale is the environment's; asked again only when that changes.
    std::string environment;
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        environment += value ? value : "";
        // The line break keeps the three values apart, so that the same text moving from one
        // variable to another still counts as a change.
        environment += '\n';
    }
    // Each thread remembers its own answer, so no lock is needed.
    thread_local std::optional<std::pair<std::string, bool>> known;
    if (!known || known->first != environment)
        known.emplace(environment,
                      LocaleSetting(LOCALE_SDECIMAL) == "," || LocaleSetting(LOCALE_STHOUSAND) != ",");
    return known->second;
}

std::string FixedNumberText(double value, int decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and at most 20
    // decimals that makes 331 characters.
    char text[400];
    const auto r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::clamp(decimals, 0, 20));
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string();
}

std::string TypedNumberText(std::string_view text) {
    const std::string_view trimmed = Trimmed(text);
    std::string number;
    // Text that is not a number comes back as typed, without the blanks around it.
    if (!CanonicalText(trimmed, " \xA0", TypedMarks(), number)) return std::string(trimmed);
    return number;
}

std::optional<std::string> ShownNumberText(std::string_view text) {
    std::string number;
    // The format is fixed here and does not follow the locale: "1,234.50" gives "1234.50".
    if (!CanonicalText(Trimmed(text), ",", ".", number)) return std::nullopt;
    return number;
}

std::optional<double> ReadTypedNumber(std::string_view text) {
    const std::string_view trimmed = Trimmed(text);
    // A blank field gives no value, while text that is no number or is too large gives NaN, so
    // callers can tell the two apart.
    if (trimmed.empty()) return std::nullopt;
    std::string number;
    if (!CanonicalText(trimmed, " \xA0", TypedMarks(), number)) return std::nan("");
    return ValueOf(number);
}

double TypedNumberOr(std::string_view text, double fallback) {
    const std::optional<double> value = ReadTypedNumber(text);
    return value && std::isfinite(*value) ? *value : fallback;
}

std::string EmptyFieldRefusal(std::string_view label) { return "Поле " + Quoted(label) + " не заполнено."; }

std::string NotANumberRefusal(std::string_view label, std::string_view typed) {
    return "Значение " + Quoted(typed) + " поля " + Quoted(label) + " не является числом.";
}

std::string NotWholeRefusal(std::string_view label, std::string_view typed) {
    return "Значение " + Quoted(typed) + " поля " + Quoted(label) + " не является целым числом.";
}

std::string TooLargeRefusal(std::string_view label, std::string_view typed) {
    return "Значение " + Quoted(typed) + " поля " + Quoted(label) + " слишком велико.";
}

std::string ReadTypedField(std::string_view label, std::string_view text, double& value, bool whole) {
    const std::optional<double> number = ReadTypedNumber(text);
    if (!number) return EmptyFieldRefusal(label);
    if (!std::isfinite(*number)) {
        std::string digits;
        // NaN has more than one cause, so the text is parsed again: "10000000000000000" is well
        // formed but above 2^53 and is called too large, while "12x" is called not a number.
        return CanonicalText(Trimmed(text), " \xA0", TypedMarks(), digits)
                   ? TooLargeRefusal(label, Trimmed(text))
                   : NotANumberRefusal(label, Trimmed(text));
    }
    // The value is compared, not the text, so "3.0" counts as whole and "2.5" does not.
    if (whole && *number != std::floor(*number)) return NotWholeRefusal(label, Trimmed(text));
    // Written only after the refusals, so a refused field leaves the caller's value as it was. The
    // empty string returned next means success.
    value = *number;
    return {};
}
