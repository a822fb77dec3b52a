/*
 * Runs the ticker tape for the server with index 0: it binds the library, feeds it prices and acts
 * on its callbacks. Start reads the settings and tickers first and then hands the settings to the
 * library. m_tickers is the shared state: showing the tape pushes a quote for its codes and
 * subscribes their tables, after which DoUpdate passes on changed rows of chosen codes.
 * m_pendingShow carries a wish to show the tape over the time when the server's data is not
 * loaded. The entry points may be null, so they are tested before use.
 */
#include "terminal/messaging/TickerTape.h"

#include <cmath>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "platform/ui/Messages.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/LogFontAttributes.h"

namespace {

// The callbacks carry no context pointer, so they reach the manager through this one. The
// constructor sets it and the destructor clears it.
CQvTickerTapeManager* g_tickerTape = nullptr;

// With no manager the answer is 0, the same as for a row that cannot be dropped.
int OnDropRowCallback(const void* data, int checkOnly) {
    return g_tickerTape ? g_tickerTape->OnDropRow(static_cast<const SDragDropData*>(data), checkOnly != 0)
                        : 0;
}

// With no manager the answer is 1, the same value the manager itself returns.
int OnRemoveTickerCallback(const char* market, const char* code) {
    return g_tickerTape ? g_tickerTape->OnRemoveTicker(market, code) : 1;
}

int OnTapeEventCallback(int event) { return g_tickerTape ? g_tickerTape->OnTapeEvent(event) : 1; }

// A column of -1, as GetColumnIndex gives for a missing name, yields empty text, so callers may
// pass its result on unchecked. A null string also becomes empty text.
std::string FieldText(const QvDb2::CRow& row, int column) {
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
    const char* text = row.GetField(static_cast<unsigned>(column)).GetString();
    return text ? text : "";
}

double FieldNumber(const QvDb2::CRow& row, int column) {
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return 0;
    return row.GetField(static_cast<unsigned>(column)).GetDouble();
}

}  // namespace

CQvTickerTapeManager::CQvTickerTapeManager(CServerController& server, std::string library,
                                           std::string settingsFile, std::function<bool()> minimized)
    : QvController::CDataConsumer(&server),
      m_server(server),
      m_library(library.empty() ? GetProgramFolder() + "qvtickertape.so" : std::move(library)),
      m_settingsFile(settingsFile.empty() ? GetQvTickerTapeFilePath() : std::move(settingsFile)),
      m_minimized(std::move(minimized)) {
    // Managers of other servers never receive the callbacks.
    if (m_server.GetIndex() == 0) g_tickerTape = this;
}

CQvTickerTapeManager::~CQvTickerTapeManager() {
    // Released before the pointer below is cleared, so a callback made during the release still
    // finds its manager.
    if (IsInited()) Release();
    if (g_tickerTape == this) g_tickerTape = nullptr;
}

CQvTickerTapeManager* CQvTickerTapeManager::Current() { return g_tickerTape; }

void CQvTickerTapeManager::Start() {
    // The stock GUI font is the starting value; LoadSettings then reads the file over it. Both
    // come before Init, which passes m_settings to the library.
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof m_settings.font, &m_settings.font);
    LoadSettings();
    try {
        Init();
    } catch (const Win32::CException&) {
        // A library without all its entry points is never called.
    }
}

// ---- the library ----

void CQvTickerTapeManager::Init() {
    if (!IsLoaded()) BindEntryPoints();
    // If the library could not be loaded, m_init is null and nothing is started.
    if (m_init) m_init(&OnDropRowCallback, &OnRemoveTickerCallback, &OnTapeEventCallback, &m_settings);
}

void CQvTickerTapeManager::BindEntryPoints() {
    // By its full path only: a library of that name elsewhere on a search path is never taken.
    if (!m_module) m_module = ::LoadLibrary(m_library.c_str());
    // After a failed load GetSymbol returns null for each name, so the pointers below simply stay
    // null. With a module, the first name it lacks ends the binding by an exception.
    m_init = reinterpret_cast<QvTickerTapeInitFn>(GetSymbol("QvTickerTapeInit"));
    m_update = reinterpret_cast<QvTickerTapeUpdateTickerInfoFn>(GetSymbol("QvTickerTapeUpdateTickerInfo"));
    m_showWindow = reinterpret_cast<QvTickerTapeFlagFn>(GetSymbol("QvTickerTapeShowWindow"));
    m_release = reinterpret_cast<QvTickerTapeCallFn>(GetSymbol("QvTickerTapeRelease"));
    m_isInited = reinterpret_cast<QvTickerTapeCallFn>(GetSymbol("QvTickerTapeIsInited"));
    m_isWindowShow = reinterpret_cast<QvTickerTapeCallFn>(GetSymbol("QvTickerTapeIsWindowShow"));
    m_getSettings = reinterpret_cast<QvTickerTapeSettingsFn>(GetSymbol("QvTickerTapeGetSettings"));
    m_setSettings = reinterpret_cast<QvTickerTapeSettingsFn>(GetSymbol("QvTickerTapeSetSettings"));
    m_deleteTickers =
        reinterpret_cast<QvTickerTapeDeleteTickerInfoFn>(GetSymbol("QvTickerTapeDeleteTickerInfo"));
    m_showTop = reinterpret_cast<QvTickerTapeFlagFn>(GetSymbol("QvTickerTapeShowTop"));
}

void* CQvTickerTapeManager::GetSymbol(const char* name) {
    if (!m_module) return nullptr;
    if (void* symbol = ::GetProcAddress(m_module, name)) return symbol;
    // Clearing drops the pointers bound so far, so a partly bound library is not used. The module
    // itself stays loaded, which is why IsLoaded does not prove that an entry point exists.
    // Clearing only assigns pointers and leaves the error code for the next line intact.
    ClearEntryPoints();
    throw Win32::CWin32Exception("CQvTickerTapeManager::GetSymbol", ::GetLastError());
}

void CQvTickerTapeManager::ClearEntryPoints() {
    m_init = nullptr;
    m_update = nullptr;
    m_showWindow = m_showTop = nullptr;
    m_release = m_isInited = m_isWindowShow = nullptr;
    m_getSettings = m_setSettings = nullptr;
    m_deleteTickers = nullptr;
}

void CQvTickerTapeManager::Release() {
    if (m_release) m_release();
    // The pointers lead into the module, so they go before it is unloaded.
    ClearEntryPoints();
    if (m_module) ::FreeLibrary(m_module);
    m_module = nullptr;
}

bool CQvTickerTapeManager::IsInited() const { return m_module && m_isInited && m_isInited() == 1; }

bool CQvTickerTapeManager::IsTickerShown() const {
    return m_module && m_isWindowShow && m_isWindowShow() == 1;
}

// Asks the library for its present settings, because m_settings is refreshed from it only when the
// settings are saved.
bool CQvTickerTapeManager::IsMinimizeShow() const {
    if (!m_module || !m_getSettings) return false;
    SQvTickerTapeSettings settings;
    m_getSettings(&settings);
    return settings.minimizeShow != 0;
}

bool CQvTickerTapeManager::IsTopMost() const {
    if (!m_module || !m_getSettings) return false;
    SQvTickerTapeSettings settings;
    m_getSettings(&settings);
    return settings.topMost != 0;
}

void CQvTickerTapeManager::ShowTop(bool top) {
    if (m_module && m_showTop) m_showTop(top ? 1 : 0);
}

void CQvTickerTapeManager::PostToMainWindow(UINT command, WORD code) {
    if (app::IMainWindowServices* window = MessagingServices().window)
        window->PostToMainWindow(WM_COMMAND, MAKEWPARAM(command, code), 0);
}

// ---- pushing ----

double CQvTickerTapeManager::ChangePercent(double last, double previousClose) {
    // A previous close this near zero counts as absent, which avoids a division by zero. Otherwise
    // 105 against 84 gives 21 / 84 * 100 = 25.
    if (std::fabs(previousClose) <= 1e-8) return 0;
    return (last - previousClose) / previousClose * 100;
}

void CQvTickerTapeManager::PushTicker(const std::string& market, const std::string& code, double last,
                                      double previousClose) {
    // Nothing is pushed before the server's data is loaded; ShowTicker pushes the chosen codes
    // again afterwards.
    if (!m_update || !m_server.IsDataLoadComplete()) return;
    const CVarType name = m_server.TranslateDictionaryValue("markets", CVarType(market.c_str()));
    const SSecurityInfo instrument = m_server.GetModel().GetInstrumentBySecCode(market, code);
    // The text is taken from `name`, which therefore has to live until the update call is done.
    const char* marketName = name.GetString();
    m_update(market.c_str(), code.c_str(), last, ChangePercent(last, previousClose),
             marketName ? marketName : "", instrument.minStep);
}

// For callers that have no quote row at hand: the prices come from the server's valuation.
// DoUpdate has the row and calls PushTicker directly.
void CQvTickerTapeManager::PushWithQuote(const std::string& market, const std::string& code) {
    SQuoteInfo quote;
    m_server.GetValuation().GetFullQuoteByMarketCode(market, code, quote);
    PushTicker(market, code, quote.last, quote.prevClose);
}

std::string CQvTickerTapeManager::GetTableOfMarket(const std::string& market) const {
    // Kind 1 is preferred and kind 2 is the fallback. Empty text means that the market has
    // neither, and callers then leave the subscriptions alone.
    std::string table = m_server.GetMarketTableName(market, 1);
    if (table.empty()) table = m_server.GetMarketTableName(market, 2);
    return table;
}

int CQvTickerTapeManager::CodeColumn(const QvDb2::CTable& table, const CServerController& server) const {
    const int secCode = table.GetColumnIndex("I_SECCODE", -1);
    if (secCode >= 0) return secCode;
    const QvMeta::CTable* catalog = server.FindCatalogTableByName(table.GetName().c_str());
    const int type = catalog ? catalog->GetType() : 0;
    // I_NAME is trusted as a code only in tables of these two catalog types; for others the search
    // goes straight on to I_SHORTNAME.
    if (type == 1 || type == 2) {
        const int name = table.GetColumnIndex("I_NAME", -1);
        if (name >= 0) return name;
    }
    return table.GetColumnIndex("I_SHORTNAME", -1);
}

// ---- the tape ----

void CQvTickerTapeManager::ShowTicker() {
    if (!IsLoaded()) return;
    if (m_server.IsDataLoadComplete()) {
        auto* source = m_server.GetDataSource();
        for (const auto& [market, codes] : m_tickers) {
            const std::string table = GetTableOfMarket(market);
            // A market whose table the data source does not hold is skipped and stays among the
            // tickers for the next show.
            if (table.empty() || !source || !source->GetTable(table.c_str())) continue;
            // The current quotes go out first, so the tape need not wait for a row to change
            // before it has a price.
            for (const std::string& code : codes) PushWithQuote(market, code);
            AddTable(table.c_str());
        }
        m_pendingShow = false;
    } else {
        m_pendingShow = true;
    }
    if (m_showWindow) {
        m_showWindow(1);
        PostToMainWindow(kTickerTapeCommand, kTapeShown);
    }
}

// The tickers themselves stay, so the next ShowTicker can restore the same tape.
void CQvTickerTapeManager::HideTicker() {
    if (!IsLoaded()) return;
    if (m_showWindow) m_showWindow(0);
    for (const auto& entry : m_tickers) {
        const std::string table = GetTableOfMarket(entry.first);
        if (!table.empty()) RemoveTable(table.c_str());
    }
    // Otherwise a show still waiting for data would bring the tape back after it was hidden.
    m_pendingShow = false;
}

void CQvTickerTapeManager::AddTicker(const std::string& market, const std::string& code) {
    auto found = m_tickers.find(market);
    if (found == m_tickers.end()) {
        // The code has to be stored before ShowTicker runs below, as that walks m_tickers.
        m_tickers[market].insert(code);
        // Only a visible tape needs the subscription here; for a hidden one ShowTicker makes it at
        // the end.
        if (IsTickerShown()) {
            const std::string table = GetTableOfMarket(market);
            if (!table.empty()) AddTable(table.c_str());
        }
    } else if (!found->second.insert(code).second) {
        return;
    }
    PushWithQuote(market, code);
    if (!IsTickerShown()) ShowTicker();
}

void CQvTickerTapeManager::AddTickerFromRow(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const int column = CodeColumn(table, m_server);
    if (column < 0) return;
    const std::string code = FieldText(row, column);
    // The instrument's own board comes first and the row's market code is the fallback. Without
    // either there is no key to file the ticker under.
    std::string market = m_server.FindInstrumentForTable(table.GetName(), code).board;
    if (market.empty()) market = m_server.GetRowMarketCode(table, row);
    if (market.empty()) return;
    AddTicker(market, code);
}

// The table is released only with the market's last code, since the remaining codes still need its
// rows. `market` must not refer to a key inside m_tickers: it is read again after that entry is
// erased.
void CQvTickerTapeManager::RemoveTicker(const std::string& market, const std::string& code) {
    const auto found = m_tickers.find(market);
    if (found == m_tickers.end() || !found->second.erase(code)) return;
    if (!found->second.empty()) return;
    m_tickers.erase(found);
    const std::string table = GetTableOfMarket(market);
    if (!table.empty()) RemoveTable(table.c_str());
}

void CQvTickerTapeManager::SetChosenTickers(const Tickers& tickers) {
    // Both differences are copied out before anything changes, because adding and removing alter
    // the map being walked. With X and Y held in a market and Y and Z wanted, X is removed, Z is
    // added and Y is left untouched.
    std::vector<std::pair<std::string, std::string>> added, removed;
    for (const auto& [market, codes] : tickers)
        for (const std::string& code : codes) {
            const auto held = m_tickers.find(market);
            if (held == m_tickers.end() || !held->second.count(code)) added.emplace_back(market, code);
        }
    for (const auto& [market, codes] : m_tickers)
        for (const std::string& code : codes) {
            const auto wanted = tickers.find(market);
            if (wanted == tickers.end() || !wanted->second.count(code)) removed.emplace_back(market, code);
        }
    if (m_deleteTickers) {
        std::vector<SQvTickerTapeItem> items;
        items.reserve(removed.size());
        // The items point into `removed`, which stays as it is until the call returned.
        for (const auto& [market, code] : removed) items.push_back({market.c_str(), code.c_str()});
        // The three pointers are the start, the end and the end of the reserved space. `items`
        // must not grow between here and the call, or they would dangle.
        const SQvTickerTapeItemList list{items.data(), items.data() + items.size(),
                                         items.data() + items.capacity()};
        // Our own records go first, so a removal callback for one of these codes during the call
        // below finds nothing left to do.
        for (const auto& [market, code] : removed) RemoveTicker(market, code);
        m_deleteTickers(&list);
    }
    // Additions come last; each one also brings up a hidden tape.
    for (const auto& [market, code] : added) AddTicker(market, code);
}

void CQvTickerTapeManager::ConvertSecCodes(int language) {
    for (auto& [market, codes] : m_tickers) {
        // The elements of a set cannot be changed in place, so a new set is built. Codes that
        // convert to the same text become one.
        std::set<std::string> converted;
        for (const std::string& code : codes)
            converted.insert(language != 0 ? m_server.TranslateSecCode(code, true)
                                           : m_server.UntranslateSecCode(code));
        // Replacing the value leaves the map's keys alone, so the walk stays valid. Only the
        // stored codes change here; nothing is pushed.
        codes = std::move(converted);
    }
}

// ---- callbacks ----

int CQvTickerTapeManager::OnDropRow(const SDragDropData* data, bool checkOnly) {
    if (!data) return 0;
    auto* source = m_server.GetDataSource();
    const QvDb2::CTable* table = source ? source->GetTable(data->name.c_str()) : nullptr;
    if (!table) return 0;
    const int code = CodeColumn(*table, m_server);
    const int board = table->GetColumnIndex("TRADEBOARD", -1);
    if (code < 0 || board < 0) return 0;
    // A check answers before anything is changed, so it can be repeated freely while a row is
    // dragged.
    if (checkOnly) return 1;
    AddTicker(FieldText(data->values, board), FieldText(data->values, code));
    return 1;
}

int CQvTickerTapeManager::OnRemoveTicker(const char* market, const char* code) {
    // Null text counts as empty, as a std::string must not be built from a null pointer.
    RemoveTicker(market ? market : "", code ? code : "");
    return 1;
}

int CQvTickerTapeManager::OnTapeEvent(int event) {
    switch (event) {
        case QvTickerTape::kEventClosed:
            HideTicker();
            PostToMainWindow(kTickerTapeCommand, kTapeHidden);
            break;
        case QvTickerTape::kEventHide:
            // While the main window is minimised this event is ignored and the tape stays up. With
            // no predicate given the window counts as not minimised, so the tape hides.
            if (!m_minimized || !m_minimized()) {
                HideTicker();
                PostToMainWindow(kTickerTapeCommand, kTapeHidden);
            }
            break;
        case QvTickerTape::kEventChooseTickers:
            PostToMainWindow(kChooseTickersCommand, 0);
            break;
        default:
            break;
    }
    return 1;
}

// ---- the consumer ----

void CQvTickerTapeManager::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                    bool) {
    // Changed rows count as much as new ones: a price moves by changing its row.
    int code = table.GetColumnIndex("I_SECCODE", -1);
    // Unlike CodeColumn, this takes I_NAME whatever the table's catalog type is.
    if (code < 0) code = table.GetColumnIndex("I_NAME", -1);
    if (code < 0) code = table.GetColumnIndex("I_SHORTNAME", -1);
    if (code < 0) return;
    const int last = table.GetColumnIndex("I_LAST", -1);
    const int previousClose = table.GetColumnIndex("I_PREVCLOSE", -1);
    // A table without both prices cannot feed the tape.
    if (last < 0 || previousClose < 0) return;
    const std::string secCode = FieldText(newRow, code);
    // A missing TRADEBOARD column gives -1 and so empty text, which leads to the instrument lookup
    // below.
    std::string market = FieldText(newRow, table.GetColumnIndex("TRADEBOARD", -1));
    if (market.empty()) market = m_server.FindInstrumentForTable(table.GetName(), secCode).board;
    const auto found = m_tickers.find(market);
    // A subscribed table reports rows for other instruments too; only the chosen codes go on to
    // the library.
    if (found == m_tickers.end() || !found->second.count(secCode)) return;
    PushTicker(market, secCode, FieldNumber(newRow, last), FieldNumber(newRow, previousClose));
}

void CQvTickerTapeManager::OnDataLoadComplete() {
    if (m_pendingShow) ShowTicker();
}

void CQvTickerTapeManager::OnDisconnected() {
    // Read before HideTicker, which takes the window down.
    const bool shown = IsTickerShown();
    HideTicker();
    // Set after HideTicker, which clears the flag. A tape that was up thus returns once the data
    // is loaded again.
    m_pendingShow = shown;
}

// ---- settings ----

void CQvTickerTapeManager::LoadSettings() {
    std::unique_ptr<Win32::CConfigNode> root;
    try {
        root = Win32::CConfigNode::Load(m_settingsFile.c_str());
    } catch (...) {
        // A failed load leaves the settings and tickers as they were, and Start goes on with them.
        return;
    }
    if (!root) return;
    SQvTickerTapeSettings& s = m_settings;
    // A missing attribute keeps the record's default: a file without "LayerValue" would otherwise
    // give an invisible tape.
    const auto flag = [&root](const char* name, std::uint8_t& value) {
        // The present value serves as the default, and any non-zero number is stored as 1, so a 5
        // in the file reads as 1.
        value = root->GetAttributeUInt(name, value) != 0 ? 1 : 0;
    };
    flag("TopMost", s.topMost);
    flag("StickToSides", s.stickToSides);
    // The spelling has to match the name SaveSettings writes, or the saved value would not be
    // found.
    flag("MinimazeShow", s.minimizeShow);
    s.dockingSide = root->GetAttributeUInt("DockingSide", s.dockingSide);
    s.bgColor = root->GetAttributeUInt("BgColor", s.bgColor);
    s.textColor = root->GetAttributeUInt("TextColor", s.textColor);
    s.lineSpeed = root->GetAttributeUInt("LineSpeed", s.lineSpeed);
    s.layerValue = root->GetAttributeUInt("LayerValue", s.layerValue);
    s.posX = root->GetAttributeInt("PosX", s.posX);
    s.posY = root->GetAttributeInt("PosY", s.posY);
    s.height = root->GetAttributeInt("Height", s.height);
    s.width = root->GetAttributeInt("Width", s.width);
    // The language is the program's current one; it is not kept in the file.
    if (const app::IMessages* messages = MessagingServices().messages) s.language = messages->GetLanguage();
    ReadLogFont(s.font, root.get());
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const Win32::CConfigNode* market = root->GetChild(i);
        const std::string code = market->GetAttribute("MarketCode", "");
        std::set<std::string> codes;
        for (int j = 0; j < market->GetChildCount(); ++j)
            codes.insert(market->GetChild(j)->GetAttribute("SecCode", ""));
        // emplace keeps an entry that is already there, so of two nodes with the same market code
        // the first one counts.
        m_tickers.emplace(code, std::move(codes));
    }
}

void CQvTickerTapeManager::SaveSettings() {
    try {
        // The library holds the current look of a running tape, so it is asked first. If it is not
        // running, the settings held since the last load or save are written back.
        if (IsInited() && m_getSettings) m_getSettings(&m_settings);
        const SQvTickerTapeSettings& s = m_settings;
        std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Create("QvTickerTape");
        root->SetAttributeUInt("MinimazeShow", s.minimizeShow);
        root->SetAttributeUInt("TopMost", s.topMost);
        root->SetAttributeUInt("BgColor", s.bgColor);
        root->SetAttributeUInt("LineSpeed", s.lineSpeed);
        root->SetAttributeUInt("LayerValue", s.layerValue);
        root->SetAttributeUInt("DockingSide", s.dockingSide);
        root->SetAttributeUInt("TextColor", s.textColor);
        root->SetAttributeInt("PosX", s.posX);
        root->SetAttributeInt("PosY", s.posY);
        root->SetAttributeInt("Height", s.height);
        root->SetAttributeInt("Width", s.width);
        root->SetAttributeUInt("StickToSides", s.stickToSides);
        WriteLogFont(s.font, root.get());
        for (const auto& [market, codes] : m_tickers) {
            Win32::CConfigNode* node = root->AddChild("Market");
            node->SetAttribute("MarketCode", market.c_str());
            for (const std::string& code : codes)
                node->AddChild("Element")->SetAttribute("SecCode", code.c_str());
        }
        // The file is written only after the whole tree is built, so an exception while building
        // it comes before the file is touched.
        root->Save(m_settingsFile.c_str());
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = MessagingServices().messages)
            messages->ShowError("Error while saving qvtickertape params", e.GetMessage(), 0, 0, true, true);
    }
}

ServerServiceFactory MakeTickerTapeFactory(std::function<bool()> minimized, std::string library,
                                           std::string settingsFile) {
    // The captured copies are not moved from, so the factory can be called once for each server.
    // Servers with an index other than 0 get null and have no tape.
    return [minimized, library, settingsFile](CServerController& owner) -> std::unique_ptr<IServerService> {
        if (owner.GetIndex() != 0) return nullptr;
        return std::make_unique<CQvTickerTapeManager>(owner, library, settingsFile, minimized);
    };
}
