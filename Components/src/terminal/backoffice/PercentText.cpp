/*
 * Decides what a percentage field holds after each key, and whether a whole text is acceptable.
 * TypePercentChar builds the candidate text from the parts around the selection and returns it
 * with the new caret, or nothing, in which case the caller's text stands. Both entry points share
 * AtMostHundred for the upper bound.
 */
#include "terminal/backoffice/PercentText.h"

#include <algorithm>
#include <charconv>

namespace backoffice {

namespace {

// The text's value, read without the locale; texts of digits and one "." only.
bool AtMostHundred(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && value <= 100;
}

}  // namespace

std::optional<SPercentEdit> TypePercentChar(const std::string& text, int start, int end, char typed,
                                            int limit) {
    const int size = static_cast<int>(text.size());
    // Clamping keeps 0 <= start <= end <= size, so the substr calls below cannot throw.
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    const std::string before = text.substr(0, static_cast<size_t>(start));
    const std::string after = text.substr(static_cast<size_t>(end));
    if (typed == '\b') {
        if (start == end) {
            if (start == 0) return std::nullopt;
            return SPercentEdit{text.substr(0, static_cast<size_t>(start - 1)) + after, start - 1};
        }
        return SPercentEdit{before + after, start};
    }
    if (size + 1 > limit) return std::nullopt;
    if (typed == ',') typed = '.';
    if (typed >= '0' && typed <= '9') {
        if (start == 1 && text[0] == '0') return std::nullopt;
        const std::string candidate = before + typed + after;
        // The whole candidate is tested, not the digit alone: "10" takes a further "0" to make 100
        // but refuses "5", which would make 105.
        if (!AtMostHundred(candidate)) return std::nullopt;
        return SPercentEdit{candidate, start + 1};
    }
    if (typed == '.') {
        if (text.empty() || text.find('.') != std::string::npos || start == 0) return std::nullopt;
        return SPercentEdit{before + typed + after, start + 1};
    }
    return std::nullopt;
}

bool IsPercentText(const std::string& text) {
    if (text.empty()) return true;
    if (text[0] == '.' || std::count(text.begin(), text.end(), '.') > 1) return false;
    // This must come before AtMostHundred, because from_chars would also read a sign or an
    // exponent and stops quietly at other characters.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        return false;
    if (text.size() > 1 && text[0] == '0' && text[1] != '.') return false;
    return AtMostHundred(text);
}

}  // namespace backoffice
