/*
 * Gives the automatic strategies' manager its access to the rest of the terminal: connections,
 * tables, prices, settings, orders and the log. The constructor hands this object to the manager;
 * server events are passed on to it, and it asks back through the other methods. Server 0 is the
 * order side, whose market and local order tables are used. The strategy tables come from server 1
 * while the own-server connector is active and that server exists, otherwise from server 0 too.
 * Servers, models and tables are looked up afresh at each call, and a missing one gives a neutral
 * answer such as null, false, 0 or -1.
 */
#include "terminal/program/ProgramAutoTrading.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <set>

#include "platform/sound/Sound.h"
#include "platform/ui/Messages.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/MainFrameTimers.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/auto/ui/SynchDlg.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/RowSet.h"

namespace program {

namespace {

// A column the table does not have gives an empty value.
CVarType Field(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetFieldOrDefault(table, acronym, CVarType());
}

// By the key where the table keeps its rows in memory: an import of n rows stays linear.
bool HoldsKey(QvDb2::CTable& table, const CVarType& key) {
    // Both ways take column 0 as the key: the row set finds it as a 64-bit number, the filter
    // matches it at position 0.
    if (const QvDb2::CRowSet* rows = table.GetRowSet()) return rows->FindRow(key.GetInt64()) != nullptr;
    QvDb2::CTableFilter filter;
    filter.SetFilterValueAt(0, key);
    QvDb2::CRow found(table);
    return table.FindRow(found, filter);
}

// In the order they came, each key once, with its last row.
std::vector<QvDb2::CRow> LastOfEachKey(std::vector<QvDb2::CRow> rows) {
    std::vector<QvDb2::CRow> kept;
    std::set<std::int64_t> seen;
    // Walking backwards makes the first row met for a key its last one, and the set turns away the
    // earlier ones. Rows without fields have no key and are dropped.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (row->GetFieldCount() > 0 && seen.insert(row->GetField(0).GetInt64()).second)
            kept.push_back(std::move(*row));
    // Back to the order of arrival, counted by each key's last row: keys 5, 7, 5 are collected as
    // 5, 7 and returned as 7, 5, with the later of the two rows for 5.
    std::reverse(kept.begin(), kept.end());
    return kept;
}

}  // namespace

// The manager gets a reference to this object while it is still being constructed. Init is
// therefore called from the body, when the members are set and a call back from it finds m_manager
// in place.
CProgramAutoTrading::CProgramAutoTrading(connectors::IRouteServices& routes,
                                         const CControllerSlot& controller)
    : m_routes(routes), m_controller(controller), m_manager(std::make_unique<CExtSystemsManager>(*this)) {
    m_manager->Init();
}

// The consumers go before the manager they call.
CProgramAutoTrading::~CProgramAutoTrading() {
    DeleteConsumers();
    m_manager.reset();
}

// The manager is not told which server is connecting, unlike with the two events below.
void CProgramAutoTrading::OnServerConnecting(int) { m_manager->OnConnect(); }
void CProgramAutoTrading::OnServerLoaded(int index) { m_manager->OnServerConnected(index); }
void CProgramAutoTrading::OnServerLost(int index) { m_manager->OnConnectionLost(index, ""); }

CServerController* CProgramAutoTrading::Server(int index) { return m_routes.GetServerController(index); }

// The strategy tables' server: the own-server connector's connection while that connector is active.
int CProgramAutoTrading::TradingServerIndex() {
    // Both conditions are needed: while the connector is active but server 1 has no controller
    // yet, the strategies stay with server 0.
    return ConnectorsManager::IsQvConnectorActive() && Server(1) ? 1 : 0;
}

CServerController* CProgramAutoTrading::TradingServer() { return Server(TradingServerIndex()); }

// The local copies of outside orders are read from server 0 even while the strategies trade
// through server 1.
QvDb2::CTable* CProgramAutoTrading::OrdersTable() {
    CServerController* server = Server(0);
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    return source ? source->GetTable("LOCAL_EXT_ORDERS") : nullptr;
}

// ---- clock ----

std::uint64_t CProgramAutoTrading::Now() { return GetTickCount64Safe(); }
long long CProgramAutoTrading::LocalTime() { return static_cast<long long>(std::time(nullptr)); }

std::string CProgramAutoTrading::FormatServerTime() {
    CServerController* trading = TradingServer();
    // Without a trading server an offset of 0 is used.
    return FormatCurrentDateTime(trading ? trading->GetServerTimeOffset() : 0);
}

// ---- the log ----

bool CProgramAutoTrading::IsAutoTradingServer() {
    // One of the two servers is enough. Only the exact text "1" counts, and `value` is made anew
    // for each server so that nothing carries over from the first to the second.
    for (int index : {0, 1}) {
        std::string value;
        if (CServerController* server = Server(index))
            if (server->GetServerParameter("QV_TESSAMAR", value) && value == "1") return true;
    }
    return false;
}

std::unique_ptr<Win32::CLogFile> CProgramAutoTrading::OpenLog() {
    Win32::SLogHeader header;
    if (CServerController* current = m_routes.GetCurrentServerController())
        header.login = current->GetConnectionUser();
    if (ConnectorsManager::IsRouterCreated()) header.connector = m_routes.GetActiveConnectorId();
    CSettings* settings = m_routes.GetSettings();
    // The setting is in megabytes, with 100 used when there are no settings.
    const long long megabytes = settings ? settings->m_general.logssize : 100;
    // Multiplied in 64 bits and then capped, because the log takes an int: 100 gives 104857600,
    // 2047 gives 2146435072, and 2048 would be one more than an int holds, so it becomes
    // 2147483647.
    const int limit = static_cast<int>(std::min<long long>(megabytes * 1048576LL, 0x7FFFFFFF));
    const std::string folder = GetLogFolder();
    return std::make_unique<Win32::CLogFile>("ZUZoraz", false, folder.c_str(), limit, &header);
}

// ---- connections ----

bool CProgramAutoTrading::IsQvConnectorActive() { return ConnectorsManager::IsQvConnectorActive(); }
bool CProgramAutoTrading::ConnectorsEnabled() { return ConnectorsSettings::ConnectorsEnabled(); }

bool CProgramAutoTrading::IsServerLoaded(int index) {
    CServerController* server = Server(index);
    // A controller that exists but is not ready yet counts as not loaded.
    return server && server->IsReady();
}

std::string CProgramAutoTrading::GetServerAddress(int index) {
    CServerController* server = Server(index);
    // Keeps the host:port form, with an empty host and port 0, so a caller can compare addresses
    // without a special case.
    if (!server) return ":0";
    return server->GetCurrentConnInfo().host + ":" + std::to_string(server->GetCurrentConnInfo().port);
}

std::int64_t CProgramAutoTrading::GetServerClientId(int index) {
    CServerController* server = Server(index);
    // -1 stands for no server. IsOwnClient relies on this same convention for the trading client.
    return server ? server->GetCurrentClientId() : -1;
}

std::int64_t CProgramAutoTrading::GetTradingClientId() {
    CServerController* trading = TradingServer();
    return trading ? trading->GetCurrentClientId() : -1;
}

int CProgramAutoTrading::GetTMUserType(std::int64_t client) {
    return ConnectorsSettings::GetTMUserType(static_cast<long>(client));
}

// The connectors' part set the send-all-deals mode when the first server loaded (a user whose type
// cannot be read sends no deals either); the manager only confirms it for a follower.
void CProgramAutoTrading::SetFollowerConnectorOptions() {
    ConnectorsSettings::SetSendAllDeals(0, "");
    ConnectorsSettings::SetLoadDealsOnConnect(0);
}
void CProgramAutoTrading::CheckSendAllDealsStrategies() {}

// The connectors' part made the first router at the first server's load already.
void CProgramAutoTrading::SelectFirstRouter() {
    if (!ConnectorsManager::IsRouterCreated()) ConnectorsManager::CreateFirstRouter();
}

bool CProgramAutoTrading::MakeRouter() {
    // True when there is a router afterwards, whether it was there already or has just been made.
    return ConnectorsManager::IsRouterCreated() || ConnectorsManager::CreateRouter();
}

// After the load's callback that asks for it: a controller still ending its load would keep its
// connection.
void CProgramAutoTrading::DisconnectServers() {
    // The posted call captures this reference and not `this`, so it does not depend on this object
    // still existing when it runs.
    connectors::IRouteServices& routes = m_routes;
    routes.PostToGui([&routes] { routes.DisconnectAll(); });
}

void CProgramAutoTrading::ShowMessage(const std::string& caption, const std::string& text, int kind) {
    // A negative kind is shown as kind 0 and with the last argument false: -1 passes 0 and false,
    // 0 passes 0 and true, 2 passes 2 and true.
    m_routes.ShowError(caption, text, kind < 0 ? 0 : kind, true, kind >= 0);
}

void CProgramAutoTrading::CreateConsumers(bool tradingServer) {
    // May be called repeatedly: a consumer that exists is kept, and one whose server is missing
    // stays null, so that a later call can still make it.
    if (!m_orderConsumer)
        if (CServerController* server = Server(0))
            m_orderConsumer = std::make_unique<CTmDataConsumer>(server, *m_manager);
    // Server 1 gets a consumer only on request, as it takes part only when the strategies have a
    // server of their own.
    if (tradingServer && !m_tradingConsumer)
        if (CServerController* server = Server(1))
            m_tradingConsumer = std::make_unique<CTmDataConsumer>(server, *m_manager);
}

// Emptying the pointers also lets CreateConsumers make new consumers, which each hold the
// controller they were made with.
void CProgramAutoTrading::DeleteConsumers() {
    m_orderConsumer.reset();
    m_tradingConsumer.reset();
}

// Rows the server controller already mirrored while the router was connected stay as they are. The
// copies it kept while no router was connected are the own server's: another connector's route drops
// them, and of several copies of one order the last is its state.
void CProgramAutoTrading::ImportConnectionRows(bool fromServerTables) {
    CServerController* server = Server(0);
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    // Server 0's controller is not used before this point, since a source exists only where the
    // controller does.
    if (!source) return;
    CServerOrders& orders = server->GetOrders();
    // `pending` is a reference into the server's orders, so taking the rows below empties the
    // controller's own list.
    struct SPart {
        const char* local;
        std::vector<QvDb2::CRow>& pending;
        const char* serverTables[2];
        bool deals;
    } const parts[] = {
        {"LOCAL_EXT_DEALS", orders.GetPendingExtDeals(), {"DEALS_TQ", "DEALS_PSFU"}, true},
        {"LOCAL_EXT_ORDERS", orders.GetPendingExtOrders(), {"ORDERS_TQ", "ORDERS_PSFU"}, false}};
    for (const SPart& part : parts) {
        QvDb2::CTable* local = source->GetTable(part.local);
        // Skipped before the pending rows are taken: without the local table they stay where they
        // are for a later import.
        if (!local) continue;
        // Taken before the connector is checked, so that the copies are also dropped when another
        // connector is active.
        std::vector<QvDb2::CRow> rows = std::move(part.pending);
        // A moved-from vector is not guaranteed to be empty.
        part.pending.clear();
        if (!IsQvConnectorActive()) continue;
        rows = LastOfEachKey(std::move(rows));
        // The server's tables are only the second source: one pending row is enough for them not
        // to be read, even when the caller allows it.
        if (rows.empty() && fromServerTables) {
            for (const char* name : part.serverTables) {
                QvDb2::CTable* table = source->GetTable(name);
                if (!table) continue;
                table->ForEachRow([&](const QvDb2::CRow& row) {
                    // The new row has the local table's layout; the fill functions carry the
                    // values over from the server table's columns, and a row they turn down is
                    // left out.
                    QvDb2::CRow made(*local);
                    const bool filled = part.deals ? orders.FillExtDealRow(*local, made, *table, row)
                                                   : orders.FillExtOrderRow(*local, made, *table, row);
                    if (filled) rows.push_back(std::move(made));
                });
            }
        }
        for (QvDb2::CRow& row : rows) {
            // Only deals are completed, and only where the local table has the column and the
            // field is empty, so a code that came with the deal is never overwritten.
            if (part.deals && local->GetColumnIndex("I_SECCODE", -1) >= 0 &&
                Field(*local, row, "I_SECCODE").GetStringView().empty()) {
                const SSecurityInfo info =
                    server->GetModel().GetInstrument(Field(*local, row, "TRADEBOARD").GetString(),
                                                     Field(*local, row, "I_SHORTNAME").GetString());
                // A rowId of -1 means the model does not know the instrument; the row is then
                // imported without a code.
                if (info.rowId != -1) row.TrySetField(*local, "I_SECCODE", CVarType(info.name.c_str()));
            }
            // The field count comes first because an empty row has no key to read. The key is
            // looked up right before each store, not once for the whole batch, because
            // LastOfEachKey did not see rows that came from the two server tables.
            if (row.GetFieldCount() == 0 || HoldsKey(*local, row.GetField(0))) continue;
            source->StoreNewRowAndExport(local, &row, false, true);
        }
    }
}

// ---- settings and market ----

SStrategyTradeParams CProgramAutoTrading::GetTradeParams(long strategy) {
    CSettings* settings = m_routes.GetSettings();
    // Without settings the strategy gets default-constructed parameters.
    return settings ? settings->GetStrategyTradeSettings(static_cast<UINT>(strategy))
                    : SStrategyTradeParams();
}

bool CProgramAutoTrading::HasOrdersTable() { return OrdersTable() != nullptr; }

// An empty `extRef` turns the whole filter off, so board and short name are then ignored and every
// active order is returned. Otherwise all three must match.
std::vector<SActiveOrder> CProgramAutoTrading::GetActiveOrders(const std::string& extRef,
                                                               const std::string& board,
                                                               const std::string& shortName) {
    std::vector<SActiveOrder> active;
    QvDb2::CTable* table = OrdersTable();
    if (!table) return active;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        const int condition = Field(*table, row, "I_ORDER_CONDITION").GetLong();
        // Only these three conditions count as active here. The test comes first, so the other
        // fields are not read for the remaining rows. The return leaves the callback for this row
        // only, and the walk goes on.
        if (condition != 12 && condition != 13 && condition != 15) return;
        SActiveOrder o;
        o.rid = Field(*table, row, "I_RID").GetInt64();
        o.code = Field(*table, row, "I_ORDER_CODE").GetInt64();
        o.condition = condition;
        o.extRef = Field(*table, row, "I_EXTREF").GetString();
        o.shortName = Field(*table, row, "I_SHORTNAME").GetString();
        o.board = Field(*table, row, "TRADEBOARD").GetString();
        o.direction = Field(*table, row, "I_DIRECTION").GetLong();
        o.price = Field(*table, row, "I_PRICE").GetDouble();
        if (!extRef.empty() && (o.extRef != extRef || o.board != board || o.shortName != shortName)) return;
        active.push_back(std::move(o));
    });
    return active;
}

// Falls back to the short name when the model, the instrument or its code is missing, so the
// result is empty only if the short name was.
std::string CProgramAutoTrading::SecCodeOf(const std::string& board, const std::string& shortName) {
    QvModel::CModel* model = m_routes.GetModel(0);
    if (!model) return shortName;
    const SSecurityInfo info = model->GetInstrument(board, shortName);
    return info.rowId != -1 && !info.name.empty() ? info.name : shortName;
}

double CProgramAutoTrading::GetTheoreticalPrice(const std::string& board, const std::string& shortName) {
    CServerController* server = Server(0);
    SQuoteInfo quote;
    // The valuation is asked by security code while callers have the short name, hence SecCodeOf.
    // The server is tested first, as the call goes through it.
    if (!server ||
        !server->GetValuation().GetQuoteFieldsByMarketCode(board, SecCodeOf(board, shortName), quote, 65536))
        return 0;
    return quote.theorPrice;
}

// 0 means the step is not known, so a caller must test it before dividing or rounding by it.
double CProgramAutoTrading::GetMinimumStep(const std::string& board, const std::string& shortName) {
    QvModel::CModel* model = m_routes.GetModel(0);
    if (!model) return 0;
    const SSecurityInfo info = model->GetInstrument(board, shortName);
    return info.rowId != -1 ? info.minStep : 0;
}

bool CProgramAutoTrading::GetPriceLimits(const std::string& board, const std::string& shortName,
                                         double& upper, double& lower) {
    CQvAdminController* admin = m_controller.Get();
    return admin && admin->GetDerivativeQuoteValues(board, SecCodeOf(board, shortName), lower, upper, 0);
}

bool CProgramAutoTrading::GetBidOffer(const std::string& board, const std::string& shortName, double& bid,
                                      double& offer) {
    CQvAdminController* admin = m_controller.Get();
    return admin && admin->GetDerivativeQuoteValues(board, SecCodeOf(board, shortName), bid, offer, 0);
}

std::string CProgramAutoTrading::GetConnectorId() { return m_routes.GetActiveConnectorId(); }

// ---- orders ----

void CProgramAutoTrading::ResolveRequest(SOrderDescription& request) {
    // The instrument is looked up unless both its short name and its board are known already; one
    // of them alone is not enough.
    if (!(request.known & SOrderInstrument::kShortNameKnown) || !request.boardKnown)
        connectors::ResolveOrderInstrument(m_routes, request);
    request.GetClientId(m_routes);
}

// A cancel made here is final once the router has it.
void CProgramAutoTrading::CancelOrder(const SOrderDescription& request) {
    // The order lives only until this method returns; the router gets a plain pointer to it for
    // the length of the call.
    std::unique_ptr<COrder> order = CreateOrder(request);
    ConnectionManager::CancelOrder(order.get());
}

bool CProgramAutoTrading::SendOrder(const SOrderDescription& request, int kind) {
    // A strategy's or an outside system's order: nobody to ask above the client's maximum.
    const QvOrder::CUnattendedOrders strategy;
    // 0 makes a signal order, 1 a synchronization order, and any other kind a simple order.
    COrder* order = kind == 0   ? CreateTmSignalOrder(request)
                    : kind == 1 ? CreateTmSynchOrder(request)
                                : CreateTmSimpleOrder(request);
    // Called while `strategy` is still in scope, so the order is checked as an unattended one.
    // Unlike in CancelOrder, the pointer is handed on and not deleted here.
    return SendLiveOrder(order);
}

// ---- the strategy tables, the market and the connector ----

QvDb2::CTable* CProgramAutoTrading::FindTable(EServer server, const char* name) {
    // Any value other than kTradingServer means server 0. While the own-server connector is off,
    // both choices lead to the same controller.
    CServerController* controller = server == kTradingServer ? TradingServer() : Server(0);
    CServerDataSource* source = controller ? controller->GetServerDataSource() : nullptr;
    return source ? source->GetTable(name) : nullptr;
}

bool CProgramAutoTrading::LookupDictionary(const char* dictionary, std::int64_t key, std::string& text) {
    CServerController* trading = TradingServer();
    if (!trading) return false;
    const CVarType value = trading->TranslateByDictionary(dictionary, CVarType(static_cast<long long>(key)));
    // `text` is written only on success, so after false the caller still has what it passed in.
    if (value.IsEmpty()) return false;
    text = value.GetString();
    return true;
}

std::string CProgramAutoTrading::GetPortfolioTableName(const std::string& board) {
    CServerController* trading = TradingServer();
    return trading ? trading->GetMarketTableName(board, 34) : std::string();
}

// The instruments and quotes are the order server's, whose market the orders go to.
bool CProgramAutoTrading::GetInstrument(const std::string& board, const std::string& code,
                                        SSecurityInfo& info) {
    QvModel::CModel* model = m_routes.GetModel(0);
    if (!model) return false;
    // `info` is overwritten even when nothing is found; only the result tells whether it may be
    // used.
    info = model->GetInstrumentBySecCode(board, code);
    return info.rowId != -1;
}

// The table's markets are the strategy server's; its instrument records, when it keeps none of its
// own, the order server's.
bool CProgramAutoTrading::GetInstrumentOfTable(const std::string& table, const std::string& code,
                                               std::string& board, SSecurityInfo& info) {
    QvModel::CModel* trading = m_routes.GetModel(TradingServerIndex());
    // `board` and `info` are filled by whichever model answers first.
    if (trading && trading->GetInstrumentsOfTable(table, code, board, info)) return true;
    QvModel::CModel* orders = m_routes.GetModel(0);
    // The comparison avoids a second search of the same model when the strategies have no server
    // of their own.
    return orders && orders != trading && orders->GetInstrumentsOfTable(table, code, board, info);
}

bool CProgramAutoTrading::GetQuote(const std::string& board, const std::string& code, SQuoteInfo& quote) {
    CServerController* server = Server(0);
    return server && server->GetValuation().GetFullQuoteByMarketCode(board, code, quote);
}

// This is the order server's offset, while FormatServerTime uses the trading server's; the two can
// differ when server 1 is in use.
long long CProgramAutoTrading::GetServerTimeOffset() {
    CServerController* server = Server(0);
    return server ? server->GetServerTimeOffset() : 0;
}

bool CProgramAutoTrading::IsTradingServerLoggedIn() {
    CServerController* trading = TradingServer();
    return trading && trading->IsLoggedIn();
}

bool CProgramAutoTrading::IsOwnClient(std::int64_t client) {
    const std::int64_t own = GetTradingClientId();
    // Neither -1 nor 0 is a client. Without this test an unknown client whose broker code is 0
    // could match an own number of 0.
    if (own == -1 || own == 0) return false;
    if (client == own) return true;
    QvModel::CModel* model = m_routes.GetModel(TradingServerIndex());
    // Clients that name the own client as their broker are own as well. With own client 100,
    // client 100 is own, client 205 with broker code 100 is too, and client 205 with broker code 7
    // is not.
    return model && model->GetClient(static_cast<LONG>(client)).brokerCode == own;
}

bool CProgramAutoTrading::IsRouterCreated() { return ConnectorsManager::IsRouterCreated(); }

bool CProgramAutoTrading::IsConnectorWorking() {
    // The TXML connector counts as working while it is active, even if IsTradingReady says no.
    return ConnectorsManager::IsTradingReady() || ConnectorsManager::IsTxmlConnectorActive();
}

std::string CProgramAutoTrading::GetConnectorName() {
    const ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
    return info ? info->GetDisplayName() : std::string();
}

std::string CProgramAutoTrading::GetConnectorLogin() {
    CRouter* router = ConnectorsManager::GetActiveRouter();
    return router ? router->get_login() : std::string();
}

bool CProgramAutoTrading::IsQuikConnectorActive() { return ConnectorsManager::IsQuikConnectorActive(); }

bool CProgramAutoTrading::IsSendAllDeals(const std::string& board, const std::string& account,
                                         const std::string& clientCode, std::string& strategy) {
    // `strategy` is filled only for a board in the send-all mode and is left alone otherwise.
    if (!ConnectorsSettings::IsSendAllDeals(board)) return false;
    ConnectorsSettings::GetSendAllDealsStrategy(board, account, clientCode, strategy);
    return true;
}

bool CProgramAutoTrading::IsLoadDealsOnConnect(const std::string& board) {
    return ConnectorsSettings::IsLoadDealsOnConnect(board);
}

void CProgramAutoTrading::NotifySignal(long strategy) {
    // The strategy's number travels in the message itself, and posting does not wait for the
    // window to handle it. While the slot is null the signal is dropped.
    if (CQvAdminController* admin = m_controller.Get())
        admin->PostToMainWindow(WM_USER + 92, static_cast<WPARAM>(strategy), 0);
}

void CProgramAutoTrading::PlaySignalSound() {
    // A tone of 1000 Hz for 100 ms; the system's simple beep is used only when that call fails.
    if (!::Beep(1000, 100)) ::MessageBeep(0xFFFFFFFF);
}

bool CProgramAutoTrading::AskSynchronization(const std::string& question, bool& dontAskAgain) {
    return AskSynchronizationQuestion(question, dontAskAgain);
}

// The client chosen in the order server's model, which need not be the one GetTradingClientId
// gives for the strategies' server.
std::int64_t CProgramAutoTrading::GetCurrentClientId() {
    QvModel::CModel* model = m_routes.GetModel(0);
    return model ? model->GetCurrentClientId() : -1;
}

// An outside connector knows the account by its client's number, the own server by its text.
std::string CProgramAutoTrading::GetOrderAccount(std::int64_t client, const std::string& board) {
    QvModel::CModel* model = m_routes.GetModel(0);
    std::vector<QvModel::CAccount> accounts;
    // An empty result means there is no account for this client and board. The count is tested
    // before front(), which needs at least one element.
    if (!model || model->GetAccounts(static_cast<LONG>(client), board, accounts) == 0) return {};
    // Of several accounts the first is taken. For client number 1234 an outside connector gets the
    // text "1234".
    if (ConnectorsManager::IsExternalConnectorActive()) return std::to_string(accounts.front().clientId);
    return accounts.front().GetDisplayText();
}

bool CProgramAutoTrading::HasStepPrice(const std::string& board, const std::string& code) {
    CServerController* server = Server(0);
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    const std::string name = server ? server->GetMarketTableName(board, 1) : std::string();
    // The name is tested first because an empty one would leave just "*" to look up.
    QvDb2::CTable* quotes = source && !name.empty() ? source->GetTable((name + "*").c_str()) : nullptr;
    if (!quotes || quotes->GetColumnIndex("I_STEPPRICE", -1) < 0) return false;
    SQuoteInfo quote;
    // `server` is not null here: without it there is no source, so `quotes` is null and the method
    // has returned already.
    return server->GetValuation().GetFullQuoteByMarketCode(board, code, quote);
}

}  // namespace program
