/*
 * Answers a table view's questions and commands by passing them on to server controllers, and
 * keeps no results of its own between calls. Catalogue, quote, dictionary and recalculation
 * requests go to the controller this object was given, while those about the current client,
 * chosen markets and order totals go to the main one, found by MainController. The main controller
 * or a data source may be absent; apart from GetDataSource, which throws, the methods then give a
 * plain negative answer such as false, -1 or an empty text. Methods that fill an argument do so
 * only once the look-up has succeeded.
 */
#include "terminal/server/ServerTableViewServer.h"

#include <algorithm>

#include "terminal/app/settings/Settings.h"
#include "terminal/formulas/columns/FormulaFields.h"
#include "terminal/app/EventLog.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerAreaServices.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerModel.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

// Returns a reference and so cannot report absence by value: it throws without a data source.
// Methods that can do without one ask the controller for the pointer instead.
QvDb2::CDataSource& CServerTableViewServer::GetDataSource() {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    if (!source) throw Win32::CException("CServerTableViewServer::GetDataSource", "no data source");
    return *source;
}

bool CServerTableViewServer::FindCatalogTable(const std::string& name, STableCatalogInfo& info) {
    const QvMeta::CTable* table = m_controller.FindCatalogTable(name);
    if (!table) return false;
    info.type = table->GetType();
    info.diskCapable = table->IsDisk();
    info.displayName = table->GetDisplayName();
    return true;
}

// The controller forgets the name first, even when there is no data source or table to release.
// The table is closed while the source still holds it, then removed, and the pointer must not be
// used after that.
void CServerTableViewServer::ReleaseTable(const std::string& name) {
    m_controller.ForgetTable(name);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    QvDb2::CTable* table = source ? source->FindTable(name.c_str()) : nullptr;
    if (!table) return;
    table->Close(false);
    source->RemoveTable(table);
}

// The host takes the text before the caption, the reverse of this method's order.
void CServerTableViewServer::LogError(const std::string& caption, const std::string& text) {
    m_controller.GetHost().AddEvent(0, text, caption);
}

void CServerTableViewServer::StopContinuousSound(int eventKind, const std::string& name) {
    m_controller.GetHost().StopSound(eventKind, name);
}

void CServerTableViewServer::ShowWarning(const std::string& caption, const std::string& text) {
    m_controller.GetHost().ShowError(caption, text, kEventWarning, true, true);
}

void CServerTableViewServer::ShowError(const std::string& caption, const std::string& text) {
    m_controller.GetHost().ShowError(caption, text, kEventError, true, true);
}

// Without a controller at index 0 this falls back to its own, where the methods using
// MainController would answer no. Steady means loaded, connected and not in the middle of
// dispatching an update.
bool CServerTableViewServer::IsMainServerSteady() {
    CServerController* main = m_controller.GetHost().GetServerController(0);
    if (!main) main = &m_controller;
    return main->IsLoadComplete() && main->IsConnected() && !main->IsDispatchingUpdate();
}

// Dictionary indexes start at 1, and 0 means none: with a last index of 5, 1 to 5 are looked up
// while 0 and 6 give false. The back flag looks for the key of a value instead of the value of a
// key.
bool CServerTableViewServer::TranslateValue(unsigned dictionary, CVarType& value, bool back) {
    QvController::CDictionaryCtrl& dictionaries = m_controller.GetDictionaryCtrl();
    if (dictionary == 0 || static_cast<int>(dictionary) > dictionaries.GetLastIndex()) return false;
    const int index = static_cast<int>(dictionary);
    const CVarType& found = back ? dictionaries.FindKey(index, value) : dictionaries.Translate(index, value);
    // The value is replaced only by a result that is not empty, so after false the caller still
    // has what it passed in.
    if (found.IsEmpty()) return false;
    value = found;
    return true;
}

// A negative index for an unknown name becomes 0, which TranslateValue refuses, so the result can
// be handed to it unchecked. Both use the same controller's dictionaries.
int CServerTableViewServer::FindDictionary(const std::string& name) {
    return std::max(m_controller.GetDictionaryCtrl().FindDictionaryIndex(name), 0);
}

void CServerTableViewServer::FindFormulaColumns(const std::string& table,
                                                std::vector<QvDb2::IColumn*>& columns) {
    SFormulaFields::FindByName(table, columns);
}

// The controller with index 0 is the main one and is returned directly. Any other asks the host,
// which may have none, so callers must test for null.
CServerController* CServerTableViewServer::MainController() const {
    return m_controller.GetIndex() == 0 ? &m_controller : m_controller.GetHost().GetServerController(0);
}

bool CServerTableViewServer::IsCurrentClientKnown() {
    const CServerController* main = MainController();
    return main && main->GetCurrentClient().id != -1;
}

// False means that there is nothing to choose, and leaves the state untouched.
bool CServerTableViewServer::GetOnDemandTickers(const std::string& table, SOnDemandTickers& state) {
    CServerController* main = MainController();
    const CDataOnDemandManager* manager =
        main ? main->FindService<CDataOnDemandManager>(EServerService::DataOnDemand) : nullptr;
    const CSettings* settings = m_controller.GetHost().GetSettings();
    // A manager can only have come from a main controller, so this test also covers the use of
    // main further down.
    if (!manager || !settings) return false;
    // A table of no on-demand board has nothing to choose.
    const std::string board = manager->FindTableName(table);
    if (board.empty()) return false;
    const QvMeta::CTable* catalogTable = main->FindCatalogTable(table);
    state.mainCatalogType = catalogTable ? catalogTable->GetType() : 0;
    const SDataOnDemandSettings& choice = settings->m_dataOnDemand;
    state.choiceOn = choice.enabled;
    const auto block = choice.blocks.find(board);
    // The block is read only when the entry exists. An entry that is switched off but lists two
    // tickers gives hasEntry true, marked false and hasTickers true; without an entry all three
    // are false.
    state.hasEntry = block != choice.blocks.end();
    state.marked = state.hasEntry && block->second.enabled;
    state.hasTickers = state.hasEntry && !block->second.tickers.empty();
    return true;
}

// The controller delivers plain doubles, and assign turns each into a CVarType in the same order.
// On failure the caller's values stay as they were.
bool CServerTableViewServer::GetQuoteFields(const std::string& market, const std::string& code,
                                            const std::vector<std::string>& acronyms,
                                            std::vector<CVarType>& values) {
    std::vector<double> numbers;
    if (!m_controller.GetQuoteFields(market, code, acronyms, numbers)) return false;
    values.assign(numbers.begin(), numbers.end());
    return true;
}

// Names are appended in the map's key order and the caller's list is not cleared, so a reused list
// must be emptied first.
void CServerTableViewServer::GetCurrentMarketInstrumentNames(std::vector<std::string>& names) {
    std::map<std::string, SSecurityInfo> instruments;
    IServerModel& model = m_controller.GetModel();
    if (!model.GetInstrumentMap(model.GetCurrentMarketCode(), instruments)) return;
    for (const auto& entry : instruments) names.push_back(entry.first);
}

// ---- the row menu and the row commands ----

std::string CServerTableViewServer::FindInstrumentMarket(const std::string& table,
                                                         const std::string& instrument) {
    std::string market;
    SSecurityInfo found;
    // The market is passed on only when the look-up succeeds; anything written to it by a failed
    // one is dropped.
    return m_controller.GetValuation().GetModel().GetInstrumentsOfTable(table, instrument, market, found)
               ? market
               : std::string();
}

std::string CServerTableViewServer::GetCurrentMarket() {
    CServerController* main = MainController();
    return main ? main->GetModel().GetCurrentMarketCode() : std::string();
}

// True needs the filter on and the market outside the choice. With the filter off, or without a
// main controller, no market counts as left out.
bool CServerTableViewServer::IsMarketNotChosen(const std::string& market) {
    CServerController* main = MainController();
    return main && main->GetModel().IsMarketFilterOn() && !main->GetModel().IsMarketChosen(market);
}

bool CServerTableViewServer::IsMainServerConnected() {
    CServerController* main = MainController();
    return main && main->IsConnected();
}

// Blocked only when the parameter exists, equals "1" and the host's connector is not active. A
// missing parameter or main controller means not blocked.
bool CServerTableViewServer::IsTradingBlocked() {
    CServerController* main = MainController();
    std::string demo;
    return main && main->GetServerParameter("QV_TESSAMAR", demo) && demo == "1" &&
           !m_controller.GetHost().IsQvConnectorActive();
}

bool CServerTableViewServer::OffersTrustOperations() {
    const app::IServerAccess* servers = ServerAreaServices().servers;
    // This asks about the server currently selected, not the main one; the main controller stands
    // in only when the server access service is absent.
    CServerController* current =
        servers ? m_controller.GetHost().GetServerController(servers->GetCurrentServerIndex())
                : MainController();
    return current && current->IsConnected() && current->GetService(EServerService::TrustManager);
}

bool CServerTableViewServer::HasInstruments(const std::string& market) {
    std::map<std::string, SSecurityInfo> instruments;
    return m_controller.LoadInstruments(market, instruments) && !instruments.empty();
}

bool CServerTableViewServer::IsInMainDataSource(const std::string& table) {
    CServerController* main = MainController();
    QvDb2::CDataSource* source = main ? main->GetDataSource() : nullptr;
    return source && source->GetTable(table.c_str()) != nullptr;
}

std::int64_t CServerTableViewServer::GetCurrentClientId() {
    CServerController* main = MainController();
    return main ? main->GetCurrentClient().id : -1;
}

// Finds the index in the main controller's dictionaries and uses it there at once. An index from
// FindDictionary belongs to this object's own controller and could mean another dictionary here.
bool CServerTableViewServer::TranslateByName(const std::string& dictionary, CVarType& value) {
    CServerController* main = MainController();
    if (!main) return false;
    QvController::CDictionaryCtrl& dictionaries = main->GetDictionaryCtrl();
    const int index = dictionaries.FindDictionaryIndex(dictionary);
    if (index <= 0) return false;
    const CVarType& found = dictionaries.Translate(index, value);
    if (found.IsEmpty()) return false;
    value = found;
    return true;
}

// ---- the totals strips ----

bool CServerTableViewServer::GetOrderTotals(const std::string& table, SOrderTotals& totals) {
    CServerController* main = MainController();
    if (!main) return false;
    const auto& volumes = main->GetValuation().GetModel().GetTableOrderVolumes();
    const auto found = volumes.find(table);
    if (found == volumes.end()) return false;
    totals = {found->second.buy, found->second.sell};
    return true;
}

// Picks this table's entries from volumes kept by table and client together. Clients found are
// added or overwritten, and others already in the caller's map stay.
void CServerTableViewServer::GetClientOrderTotals(const std::string& table,
                                                  std::map<std::int64_t, SOrderTotals>& totals) {
    CServerController* main = MainController();
    if (!main) return;
    for (const auto& [key, volumes] : main->GetValuation().GetModel().GetClientOrderVolumes())
        if (key.table == table) totals[key.clientId] = {volumes.buy, volumes.sell};
}

std::int64_t CServerTableViewServer::GetClientBrokerCode(std::int64_t client) {
    CServerController* main = MainController();
    return main ? main->GetValuation().GetModel().GetClientBrokerCode(static_cast<LONG>(client)) : -1;
}

bool CServerTableViewServer::HasRepoLimits(std::int64_t client, const std::string& board) {
    CServerController* main = MainController();
    return main && main->GetValuation().GetModel().GetLimitTypes(static_cast<LONG>(client), board).param2;
}

QvDb2::CDataSource* CServerTableViewServer::GetMainDataSource() {
    CServerController* main = MainController();
    return main ? main->GetDataSource() : nullptr;
}

// Works on this object's own controller, not the main one. A missing data source or table makes it
// do nothing.
void CServerTableViewServer::RecalcPortfolioRows(const std::string& table, const std::string& market,
                                                 const std::vector<std::int64_t>& keys) {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    if (QvDb2::CTable* rows = source ? source->GetTable(table.c_str()) : nullptr)
        m_controller.GetValuation().RecalcRubPortfolio(market, *rows, keys);
}

// Fills totals in a fixed order: financial result, equity, position volume, free volume. The array
// arrives as a bare pointer, so the caller must provide room for four numbers; on false they are
// not written.
bool CServerTableViewServer::RecalcFevPortfolio(const std::string& table,
                                                const std::vector<std::int64_t>& keys, double totals[4]) {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    QvDb2::CTable* rows = source ? source->GetTable(table.c_str()) : nullptr;
    if (!rows) return false;
    SFevTotals fev;
    m_controller.GetValuation().RecalcPortfolioRows("FEV", *rows, keys, fev);
    const double values[4] = {fev.financialResult, fev.equity, fev.positionVolume, fev.freeVolume};
    std::copy(values, values + 4, totals);
    return true;
}
