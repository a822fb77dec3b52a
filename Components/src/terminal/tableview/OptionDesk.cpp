#include "terminal/tableview/OptionDesk.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr std::string_view kPointFileExtension = ".pt";

bool ReadsAsNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == 0;
}

}  // namespace

EFileNameFault CheckPositionName(std::string_view name) {
    if (const EFileNameFault fault = CheckFileName(name); fault != EFileNameFault::None) return fault;
    return CheckFileName(std::string(name) + std::string(kPointFileExtension));
}

std::string TypedNumberText(std::string_view text) {
    std::string typed(text);
    std::replace(typed.begin(), typed.end(), ',', '.');
    return typed;
}

bool IsNumericText(std::string_view text) {
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == '-' && i == 0) continue;
        return false;
    }
    return true;
}

std::vector<std::string> OrderStrikes(const std::vector<std::string>& texts) {
    std::vector<std::pair<double, std::string>> strikes;
    for (const std::string& text : texts) {
        double value = 0;
        if (!ReadsAsNumber(TypedNumberText(text), value)) continue;
        if (std::none_of(strikes.begin(), strikes.end(), [&](const auto& s) { return s.first == value; }))
            strikes.emplace_back(value, text);
    }
    std::stable_sort(strikes.begin(), strikes.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ordered;
    for (auto& strike : strikes) ordered.push_back(std::move(strike.second));
    return ordered;
}

std::string MapCalcTableToQuotes(const std::string& table) {
    if (table.rfind("FUTURES_CALCOPTION", 0) == 0) return "QUOTES_PSFU*";
    if (table.rfind("OPTION_CALCOPTION", 0) == 0) return "QUOTES_PSOP";
    return table;
}
