#pragma once
// The plain records of the settings file besides the server connections: the General and Trade
// sections, the export to analysis programs, saved data requests, alarms, the option calculator's
// values, the margin library account and the data-on-demand choice. Value records, copied in and out
// of CSettings whole; field names are the file's attribute names. The defaults here are those of a
// new record; what an absent attribute reads as is the reader's business (SettingsFile.cpp).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace Win32 {
class CConfigNode;
}

// An element kept as it was read, for records whose own reader lives in another part of the program
// (the window records of "General"); copying the holder copies the element.
class CStoredElement {
public:
    explicit CStoredElement(const Win32::CConfigNode& element);
    CStoredElement(const CStoredElement& other);
    CStoredElement& operator=(const CStoredElement& other);
    CStoredElement(CStoredElement&&) noexcept;
    CStoredElement& operator=(CStoredElement&&) noexcept;
    ~CStoredElement();

    const Win32::CConfigNode& Get() const { return *m_element; }
    std::unique_ptr<Win32::CConfigNode> Clone() const;

private:
    std::unique_ptr<Win32::CConfigNode> m_element;
};

struct SGeneralSettings {
    std::string LastConfigFileName;
    int ConfigAutoOpen = 0;
    int ConfigAutoSave = 0;
    int ErrorNotShow = 1;
    int NewsSingleDialog = 0;
    // Whether AdminView may be changed at all; no control edits it.
    int AccessAdminView = 0;
    int AdminView = 0;
    int FlipToTray = 0;
    int DisableTradeMenu = 0;
    int EnableOperatingStrategyMenu = 0;
    int DisableFilePreview = 0;
    // Journal and SendDumps have no attributes of "General": they are read from the servers'
    // "Connection" elements and written into them (Journal only into those of active servers).
    int Journal = 0;
    bool SendDumps = true;
    // Journal as it was at the last load or save: a change needs a reconnection to act.
    int JournalAtLoad = 0;
    bool CachingEnabled = false;
    bool HideGraphScrollbar = false;
    int Language = 0;  // 1 the second language's texts, 0 the first
    int logsdays = 5;
    int logssize = 100;  // megabytes
    int seclogsdays = 1;
    // The address of the site that serves the online user manuals ("https://host"); empty: none.
    std::string ManualSite;
    // The "child" elements: the window records of the main window.
    std::vector<CStoredElement> children;
};

// One control of the order ticket in the order the user gave them; only the names are stored.
struct STradeControl {
    int id = 0;  // the control's number, filled by the trade settings page
    std::string name;
};

struct STradeSettings {
    std::string DefaultMarket;  // as the dictionary "markets" shows it
    std::string DefaultClient;  // full name, as the client selectors show it
    std::string DefaultAccount;
    bool UseDefaultMarket = false;
    bool UseDefaultClient = false;
    bool UseDefaultAccount = false;
    int TimerRubPortfolioEstimate = 0;  // seconds; 0 stops the valuation timer
    bool UsePortfolio = false;
    bool UseUpSellDirection = false;
    std::vector<STradeControl> Controls;
};

struct SExportTASymbol {
    std::string marketcode;
    std::string secname;
    std::string symbol;  // equals the key it is kept under
    int items = 0;       // 1 when volumes are exported in pieces
};

struct SExportTASettings {
    int BidAsk = 0;
    int Delay = 1;  // 1 to 99999
    int Packet = 15;
    int ExportHistory = 1;
    std::map<std::string, SExportTASymbol> symbols;  // by export symbol, byte-wise
    // The analysis program's data folder, where the instruments file goes; empty: the program folder.
    std::string DataFolder;
};

struct SRequestDataItem {
    std::string marketcode;
    std::string seccode;
    std::string datefrom;
    std::string dateto;
    int tabtype = 0;
};

struct SAlarmSetting {
    int Value = 0;
    std::string WavePath;
};

struct SOptionsCalcItem {
    int volty_type = 0;
    double volty = 25.0;
    double stavka = 10.0;
};

struct SGoLibrarySettings {
    bool Using = false;  // the attribute "using"
    std::string login;
    std::string password;  // in clear only in memory; the file keeps it protected
    std::string firmcode;
    std::string clientcode;

    // The codes are never empty once stored: an empty firm code is "Fm1", an empty client code "1".
    void FillEmptyCodes() {
        if (firmcode.empty()) firmcode = "Fm1";
        if (clientcode.empty()) clientcode = "1";
    }
};
using SGOLibrarySettings = SGoLibrarySettings;

// The data-on-demand choice: which blocks of instruments the main server sends only on request. The
// program configuration file carries it, not the settings file.
struct SDataOnDemandBlock {
    std::string name;
    bool enabled = false;
    std::vector<std::string> tickers;
};

struct SDataOnDemandSettings {
    bool enabled = false;
    std::map<std::string, SDataOnDemandBlock> blocks;
};
