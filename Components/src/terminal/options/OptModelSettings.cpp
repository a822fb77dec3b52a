/*
 * Backs a settings page with a private copy of option parameters kept per underlying. Load fills
 * the copy and picks the current key, the getters turn the current item into text, and the setters
 * parse typed text back into it. The item getters and setters look up m_current anew on each call,
 * so a key absent from the map gives empty texts, a source of -1 and edits that change no item.
 */
#include "terminal/options/OptModelSettings.h"
#include "terminal/foundation/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void CSettingsOptModel::Load(const std::map<std::string, SOptionsCalcItem>& items) {
    m_items = items;
    // A std::map is sorted by key, so the page opens on the smallest name, whatever order the
    // items were gathered in.
    m_current = m_items.empty() ? std::string() : m_items.begin()->first;
    m_modified = false;
}

std::vector<std::string> CSettingsOptModel::GetUnderlyings() const {
    std::vector<std::string> names;
    for (const auto& [name, item] : m_items) names.push_back(name);
    return names;
}

void CSettingsOptModel::SetCurrent(const std::string& underlying) { m_current = underlying; }

std::string CSettingsOptModel::GetRateText() const {
    const auto found = m_items.find(m_current);
    return found == m_items.end() ? std::string() : FormatNumber(found->second.stavka);
}

std::string CSettingsOptModel::GetVolatilityText() const {
    const auto found = m_items.find(m_current);
    if (found == m_items.end()) return {};
    char text[64];
    // Rounds for display, so 35.7 shows as 36; passing the shown text to SetOwnVolatility would
    // store 36.
    std::snprintf(text, sizeof(text), "%.0f", std::isfinite(found->second.volty) ? found->second.volty : 0.0);
    return text;
}

int CSettingsOptModel::GetVolatilitySource() const {
    const auto found = m_items.find(m_current);
    return found == m_items.end() ? -1
                                  : (found->second.volty_type == 1 ? kExchangeVolatility : kOwnVolatility);
}

void CSettingsOptModel::SetRate(const std::string& text) {
    // Set before the lookup, so an edit without a current item still counts as a modification.
    m_modified = true;
    if (auto found = m_items.find(m_current); found != m_items.end())
        found->second.stavka = ParseNumber(text);
}

void CSettingsOptModel::SetOwnVolatility(const std::string& text) {
    m_modified = true;
    if (auto found = m_items.find(m_current); found != m_items.end()) {
        found->second.volty = ParseNumber(text);
        found->second.volty_type = 0;
    }
}

void CSettingsOptModel::SetVolatilitySource(int position) {
    m_modified = true;
    if (auto found = m_items.find(m_current); found != m_items.end())
        found->second.volty_type = position == kExchangeVolatility ? 1 : 0;
}

double CSettingsOptModel::ParseNumber(const std::string& text) { return TypedNumberOr(text, 0); }

std::string CSettingsOptModel::FormatNumber(double value) {
    char text[64];
    // Without a precision to_chars gives the shortest form that reads back exactly and ignores the
    // locale: 0.1 becomes "0.1".
    const auto [end, error] = std::to_chars(text, text + sizeof(text), std::isfinite(value) ? value : 0.0);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}
