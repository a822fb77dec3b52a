#include "terminal/export/ExportTAChoice.h"

#include <algorithm>

namespace {

// Markets by name, their instruments by the text the tree shows.
void SortMarkets(std::vector<SExportTAMarket>& markets, bool bySymbol) {
    std::stable_sort(markets.begin(), markets.end(),
                     [](const SExportTAMarket& a, const SExportTAMarket& b) { return a.name < b.name; });
    for (SExportTAMarket& market : markets)
        std::stable_sort(market.instruments.begin(), market.instruments.end(),
                         [bySymbol](const SExportTAInstrument& a, const SExportTAInstrument& b) {
                             return bySymbol ? a.symbol < b.symbol : a.secName < b.secName;
                         });
}

}  // namespace

void CExportTAChoice::SetAvailable(std::vector<SExportTAMarket> markets) {
    m_available = std::move(markets);
    SortMarkets(m_available, false);
}

void CExportTAChoice::SetExported(const SExportTASettings& settings,
                                  const std::function<std::string(const std::string&)>& marketName) {
    m_exported.clear();
    for (const auto& [symbol, entry] : settings.symbols) {
        auto market = std::find_if(m_exported.begin(), m_exported.end(),
                                   [&](const SExportTAMarket& m) { return m.code == entry.marketcode; });
        if (market == m_exported.end())
            market = m_exported.insert(
                m_exported.end(), {entry.marketcode, marketName ? marketName(entry.marketcode) : "", {}});
        market->instruments.push_back({entry.secname, symbol, entry.items});
    }
    SortMarkets(m_exported, true);
}

SExportTAMarket& CExportTAChoice::ExportedMarket(const SExportTAMarket& available) {
    for (SExportTAMarket& market : m_exported)
        if (market.code == available.code) return market;
    return m_exported.emplace_back(SExportTAMarket{available.code, available.name, {}});
}

void CExportTAChoice::Add(const std::vector<SExportTAItem>& selected, const AskSymbol& ask) {
    for (const SExportTAItem& item : selected) {
        if (item.name.empty()) continue;
        const auto market = std::find_if(m_available.begin(), m_available.end(),
                                         [&](const SExportTAMarket& m) { return m.code == item.market; });
        if (market == m_available.end()) continue;
        const bool marketShown = std::any_of(m_exported.begin(), m_exported.end(),
                                             [&](const SExportTAMarket& m) { return m.code == item.market; });
        const bool nameExported =
            std::any_of(m_exported.begin(), m_exported.end(), [&](const SExportTAMarket& m) {
                return std::any_of(m.instruments.begin(), m.instruments.end(),
                                   [&](const SExportTAInstrument& i) { return i.secName == item.name; });
            });
        if (marketShown && nameExported) continue;
        int items = 0;
        std::string symbol;
        if (!ask(item.name, items, Symbols(), symbol) || symbol.empty()) break;
        ExportedMarket(*market).instruments.push_back({item.name, symbol, items});
    }
    SortMarkets(m_exported, true);
}

void CExportTAChoice::Remove(const std::vector<SExportTAItem>& selected) {
    for (const SExportTAItem& item : selected) {
        const auto market = std::find_if(m_exported.begin(), m_exported.end(),
                                         [&](const SExportTAMarket& m) { return m.code == item.market; });
        // An item gone already with its market is skipped.
        if (market == m_exported.end()) continue;
        if (!item.name.empty())
            std::erase_if(market->instruments,
                          [&](const SExportTAInstrument& i) { return i.symbol == item.name; });
        if (item.name.empty() || market->instruments.empty()) m_exported.erase(market);
    }
}

std::string CExportTAChoice::Edit(const SExportTAItem& item, const AskSymbol& ask) {
    if (item.name.empty()) return {};
    for (SExportTAMarket& market : m_exported) {
        if (market.code != item.market) continue;
        for (SExportTAInstrument& instrument : market.instruments) {
            if (instrument.symbol != item.name) continue;
            int items = instrument.items;
            std::string symbol;
            if (!ask(instrument.symbol, items, Symbols(instrument.symbol), symbol) || symbol.empty())
                return {};
            instrument.symbol = symbol;
            instrument.items = items;
            return symbol;
        }
    }
    return {};
}

std::vector<std::string> CExportTAChoice::Symbols(const std::string& except) const {
    std::vector<std::string> symbols;
    for (const SExportTAMarket& market : m_exported)
        for (const SExportTAInstrument& instrument : market.instruments)
            if (!instrument.symbol.empty() && instrument.symbol != except)
                symbols.push_back(instrument.symbol);
    return symbols;
}

SExportTASettings CExportTAChoice::Store(const SExportTASettings& current, bool bidAsk, bool history,
                                         bool fastClicked, bool fastChecked) const {
    SExportTASettings stored;
    stored.BidAsk = bidAsk ? 1 : 0;
    stored.ExportHistory = history ? 1 : 0;
    stored.DataFolder = current.DataFolder;
    for (const SExportTAMarket& market : m_exported)
        for (const SExportTAInstrument& instrument : market.instruments)
            stored.symbols[instrument.symbol] = {market.code, instrument.secName, instrument.symbol,
                                                 instrument.items};
    // Pauses of another origin survive a visit to the dialog unless the fast export was clicked.
    stored.Delay = fastClicked ? (fastChecked ? 1000 : 1) : current.Delay;
    stored.Packet = fastClicked ? (fastChecked ? 2000 : 15) : current.Packet;
    return stored;
}

std::string CExportTAChoice::InstrumentsFileText(const SExportTASettings& settings) {
    std::string text;
    for (const auto& [symbol, entry] : settings.symbols)
        if (!symbol.empty()) text += symbol + "\n";
    return text;
}
