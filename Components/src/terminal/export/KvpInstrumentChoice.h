#pragma once
// The two lists of the order-book export's dialog: the instruments available by market and the
// exported ones, each market with its instruments sorted by name. An instrument is exported once a
// market (the same name on two markets is two instruments); a market left without instruments goes.

#include <string>
#include <vector>

#include "terminal/export/OrderBookExportManager.h"

struct SKvpMarketItem {
    std::string code;
    std::string name;  // empty for a code the model does not know
    std::vector<std::string> instruments;
};

class CKvpInstrumentChoice {
public:
    // The available markets, and the exported ones of the settings in their order.
    void SetAvailable(std::vector<SKvpMarketItem> markets) { m_available = std::move(markets); }
    void SetExported(std::vector<SKvpMarketItem> markets) { m_exported = std::move(markets); }
    const std::vector<SKvpMarketItem>& GetAvailable() const { return m_available; }
    const std::vector<SKvpMarketItem>& GetExported() const { return m_exported; }

    // One instrument of an available market (or, with an empty name, the whole market).
    void Add(std::size_t market, const std::string& instrument);
    // One exported instrument, or with an empty name the whole exported market.
    void Remove(const std::string& code, const std::string& instrument);
    // The exported markets that hold an instrument, in list order.
    void Store(SKvpExportSettings& settings) const;

private:
    SKvpMarketItem& ExportedMarket(const SKvpMarketItem& available);

    std::vector<SKvpMarketItem> m_available;
    std::vector<SKvpMarketItem> m_exported;
};
