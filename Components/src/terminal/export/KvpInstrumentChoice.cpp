#include "terminal/export/KvpInstrumentChoice.h"

#include <algorithm>

SKvpMarketItem& CKvpInstrumentChoice::ExportedMarket(const SKvpMarketItem& available) {
    const auto found = std::find_if(m_exported.begin(), m_exported.end(), [&](const SKvpMarketItem& market) {
        return market.code == available.code;
    });
    if (found != m_exported.end()) return *found;
    const auto at = std::upper_bound(
        m_exported.begin(), m_exported.end(), available.name,
        [](const std::string& name, const SKvpMarketItem& market) { return name < market.name; });
    return *m_exported.insert(at, SKvpMarketItem{available.code, available.name, {}});
}

void CKvpInstrumentChoice::Add(std::size_t market, const std::string& instrument) {
    if (market >= m_available.size()) return;
    const SKvpMarketItem& available = m_available[market];
    std::vector<std::string> names;
    if (instrument.empty())
        names = available.instruments;
    else
        names.push_back(instrument);
    std::vector<std::string>& exported = ExportedMarket(available).instruments;
    for (const std::string& name : names) {
        if (std::find(exported.begin(), exported.end(), name) != exported.end()) continue;
        exported.insert(std::upper_bound(exported.begin(), exported.end(), name), name);
    }
}

void CKvpInstrumentChoice::Remove(const std::string& code, const std::string& instrument) {
    const auto market = std::find_if(m_exported.begin(), m_exported.end(),
                                     [&](const SKvpMarketItem& item) { return item.code == code; });
    if (market == m_exported.end()) return;
    std::vector<std::string>& names = market->instruments;
    if (!instrument.empty()) names.erase(std::remove(names.begin(), names.end(), instrument), names.end());
    if (instrument.empty() || names.empty()) m_exported.erase(market);
}

void CKvpInstrumentChoice::Store(SKvpExportSettings& settings) const {
    settings.markets.clear();
    for (const SKvpMarketItem& market : m_exported)
        if (!market.instruments.empty()) settings.markets.emplace(market.code, market.instruments);
}
