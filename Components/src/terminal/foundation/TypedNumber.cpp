#include "terminal/foundation/TypedNumber.h"

#include <charconv>
#include <cmath>

namespace {

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string TypedNumberText(std::string_view text) {
    std::string number(Trimmed(text));
    for (char& c : number)
        if (c == ',') c = '.';
    return number;
}

std::optional<double> ReadTypedNumber(std::string_view text) {
    const std::string number = TypedNumberText(text);
    if (number.empty()) return std::nullopt;
    bool negative = false;
    std::size_t at = 0;
    if (number[0] == '-' || number[0] == '+') negative = number[at++] == '-';
    // Digits and one point only: no exponent, no "inf" or "nan", nothing after the number.
    bool digit = false, point = false;
    for (std::size_t i = at; i < number.size(); ++i) {
        if (number[i] >= '0' && number[i] <= '9')
            digit = true;
        else if (number[i] == '.' && !point)
            point = true;
        else
            return std::nan("");
    }
    if (!digit) return std::nan("");
    double value = 0;
    const auto result =
        std::from_chars(number.data() + at, number.data() + number.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nan("");
    return negative ? -value : value;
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

std::string ReadTypedField(std::string_view label, std::string_view text, double& value, bool whole) {
    const std::optional<double> number = ReadTypedNumber(text);
    if (!number) return EmptyFieldRefusal(label);
    if (!std::isfinite(*number)) return NotANumberRefusal(label, Trimmed(text));
    if (whole && *number != std::floor(*number)) return NotWholeRefusal(label, Trimmed(text));
    value = *number;
    return {};
}
