#pragma once
// The two trees of "Экспорт в программу ТА": the available instruments by market and the exported
// ones, each exported instrument under the symbol the analysis program knows it by and with its
// volume unit. Markets and their instruments are kept in text order, as the trees show them; a market
// left without instruments goes. What OK stores: the settings' ExportTA block and the instruments
// file for the analysis program.

#include <functional>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"

struct SExportTAInstrument {
    std::string secName;  // the instrument's I_NAME
    std::string symbol;   // empty on the available side
    int items = 0;        // 1: volumes in pieces
};

struct SExportTAMarket {
    std::string code;
    std::string name;  // empty for a code the model does not know
    std::vector<SExportTAInstrument> instruments;
};

// One item of a tree: a market (empty name) or one of its instruments (by I_NAME on the available
// side, by symbol on the exported side).
struct SExportTAItem {
    std::string market;
    std::string name;
    bool operator==(const SExportTAItem&) const = default;
};

class CExportTAChoice {
public:
    // Asks the symbol of an instrument: the proposal's source text, the volume flag (in and out), the
    // symbols in use; false when the user cancelled.
    using AskSymbol = std::function<bool(const std::string& initial, int& items,
                                         const std::vector<std::string>& used, std::string& symbol)>;

    void SetAvailable(std::vector<SExportTAMarket> markets);
    // The exported instruments of the settings; `marketName` names a code.
    void SetExported(const SExportTASettings& settings,
                     const std::function<std::string(const std::string& code)>& marketName);
    const std::vector<SExportTAMarket>& GetAvailable() const { return m_available; }
    const std::vector<SExportTAMarket>& GetExported() const { return m_exported; }

    // Each selected instrument of the available side, in the order given, after its own symbol
    // question; a market item adds nothing, and a cancelled question ends the adding. An instrument
    // whose name is exported already is skipped silently when its market is on the exported side.
    void Add(const std::vector<SExportTAItem>& selected, const AskSymbol& ask);
    // The selected items of the exported side: an instrument, and its market with it when it was the
    // market's last one; a market with all its instruments.
    void Remove(const std::vector<SExportTAItem>& selected);
    // The symbol and volume flag of one exported instrument, asked again: the new symbol, or an empty
    // text when the question was cancelled or the item is no instrument.
    std::string Edit(const SExportTAItem& item, const AskSymbol& ask);
    // Every symbol of the exported side except `except`.
    std::vector<std::string> Symbols(const std::string& except = {}) const;

    // The block OK stores: the check boxes' states, the exported instruments by symbol (a later one of
    // the same symbol wins), and the fast export's pauses when its box was clicked (else the old ones).
    SExportTASettings Store(const SExportTASettings& current, bool bidAsk, bool history, bool fastClicked,
                            bool fastChecked) const;
    // The instruments file: one symbol a line, in symbol order, each ended by a line feed.
    static std::string InstrumentsFileText(const SExportTASettings& settings);

private:
    SExportTAMarket& ExportedMarket(const SExportTAMarket& available);

    std::vector<SExportTAMarket> m_available;
    std::vector<SExportTAMarket> m_exported;
};
