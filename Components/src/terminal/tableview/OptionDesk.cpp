/*
 * Stateless helpers that turn table rows, filter lists and typed texts into the names, indexes and
 * choices the option desk works with. Each depends only on its arguments and returns a new value.
 * ModelledPositionNames and PositionItemIndex belong together: the index taken from a menu command
 * counts into that list of names, so the order of the list must match the menu's.
 */
#include "terminal/tableview/OptionDesk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "terminal/foundation/TypedNumber.h"
#include "terminal/tables/Table.h"

namespace {

constexpr std::string_view kPointFileExtension = ".pt";

}  // namespace

EFileNameFault CheckPositionName(std::string_view name) {
    // The bare name is checked first, then the whole file name, which is three characters longer
    // and has to pass as well.
    if (const EFileNameFault fault = CheckFileName(name); fault != EFileNameFault::None) return fault;
    return CheckFileName(std::string(name) + std::string(kPointFileExtension));
}

namespace tablemenus {

int PositionItemIndex(UINT command) {
    // 43303 gives 0 and 44300 gives 997; 43302 lies outside the range and gives -1.
    return command >= kCmdFirstPositionItem && command <= kCmdLastPositionItem
               ? static_cast<int>(command - kCmdFirstPositionItem)
               : -1;
}

}  // namespace tablemenus

std::vector<std::string> ModelledPositionNames(const QvDb2::CTable& modulator) {
    const int name = modulator.GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1);
    const int type = modulator.GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1);
    std::vector<std::pair<std::int64_t, std::string>> groups;
    if (name < 0 || type < 0) return {};
    modulator.ForEachRow([&](const QvDb2::CRow& row) {
        const CVarType kind = row.GetField(static_cast<unsigned>(type));
        // Only kind 0 marks a group row. A row with no kind is left out before its number is read.
        if (kind.IsEmpty() || kind.IsNull() || kind.GetLong() != 0) return;
        groups.emplace_back(row.GetField(0).GetInt64(),
                            row.GetField(static_cast<unsigned>(name)).GetString());
    });
    // Orders by the number in field 0; equal numbers fall back to the name.
    std::sort(groups.begin(), groups.end());
    std::vector<std::string> names;
    for (auto& group : groups) names.push_back(std::move(group.second));
    return names;
}

CQuotesChoice QuotesChoiceOfFilter(const std::vector<SQuoteMarket>& markets,
                                   const std::vector<std::string>& boards,
                                   const std::vector<std::string>& names) {
    CQuotesChoice choice;
    for (const std::string& board : boards) {
        const auto market = std::find_if(markets.begin(), markets.end(),
                                         [&](const SQuoteMarket& m) { return m.code == board; });
        // A board with no market here is passed over. Its entry in choice is made by the first
        // name found, so a market without any of the names gets no key.
        if (market == markets.end()) continue;
        for (const std::string& name : names)
            if (std::find(market->instruments.begin(), market->instruments.end(), name) !=
                market->instruments.end())
                choice[board].insert(name);
    }
    return choice;
}

std::string PositionItemText(const std::string& name) {
    constexpr size_t kItemText = 79;
    return name.substr(0, kItemText);
}

std::vector<std::string> OrderStrikes(const std::vector<std::string>& texts) {
    std::vector<std::pair<double, std::string>> strikes;
    for (const std::string& text : texts) {
        const std::optional<double> read = ReadTypedNumber(text);
        // NaN equals nothing, itself included, so it would slip past the duplicate test below and
        // break the ordering the sort needs.
        if (!read || std::isnan(*read)) continue;
        const double value = *read;
        // Compares the numbers, not the texts: two spellings that both read as 100 leave only the
        // first.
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
    // rfind from position 0 is a prefix test, so a name with something after the prefix is mapped
    // as well.
    if (table.rfind("FUTURES_CALCOPTION", 0) == 0) return "QUOTES_PSFU*";
    if (table.rfind("OPTION_CALCOPTION", 0) == 0) return "QUOTES_PSOP";
    return table;
}
