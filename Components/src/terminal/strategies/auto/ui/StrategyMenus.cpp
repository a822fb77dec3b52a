/*
 * Builds the context menus of the strategy, strategy portfolio, account balance and dynamic order
 * tables and carries out their commands. A menu is built from the row under the cursor and the
 * user type; a command then reads the row again by its key, asks the user where needed, and sends
 * a row holding the key fields and the changed ones. Tables come from the trading server, which is
 * looked up anew at each use, so nothing about it is kept between calls. Orders and
 * synchronisation go through the strategy engine, and what needs it is skipped when there is none.
 */
#include "terminal/strategies/auto/ui/StrategyMenus.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/text/Text.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/Resource.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/Model.h"
#include "terminal/app/StrategyInfo.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/res/Resource.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/res/connectors/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/strategies/auto/AutoStrategyServices.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/strategies/auto/InsertToSDealsTable.h"
#include "terminal/strategies/auto/StrategyPortfolioSynchronizer.h"
#include "terminal/strategies/auto/StrategyExplorer.h"
#include "terminal/strategies/auto/ui/OperatingStrategyDialog.h"
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"
#include "terminal/strategies/auto/ui/StrategyDialogs.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

using autotrading::RowField;
using autotrading::RowText;

// The yes and no of the flag columns; CStrategyCapitalDlg uses the same two numbers for its
// reinvest choice, which is written to the row unchanged.
constexpr long kYes = 118, kNo = 119;
// Posted to the main window: the chart message carries the low 32 bits of the row key in its
// WPARAM, the portfolio message below carries the strategy id.
constexpr UINT kShowStrategyChartMessage = WM_USER + 90;
constexpr UINT kShowStrategyPortfolioMessage = WM_USER + 101;
constexpr std::int64_t kNoRow = -1;

std::string MenuText(UINT id) { return platform::ui::LoadStringText(id); }

connectors::IRouteServices* Services() { return connectors::GetRouteServices(); }

// Null when there are no services or when their strategies object is of another class, so callers
// test the result before using the engine.
CExtSystemsManager* Manager() {
    connectors::IRouteServices* services = Services();
    return services ? dynamic_cast<CExtSystemsManager*>(&services->GetStrategies()) : nullptr;
}

// The strategy tables' server: the own-server connector's connection while that connector runs.
CServerController* TradingServer() {
    connectors::IRouteServices* services = Services();
    if (!services) return nullptr;
    // Index 1 is taken only if the connector is active and its server exists; otherwise the tables
    // come from server 0.
    const bool qv = ConnectorsManager::IsQvConnectorActive() && services->GetServerController(1);
    return services->GetServerController(qv ? 1 : 0);
}

// Null when the server, its data source or the table is absent; callers treat that as nothing to
// do.
QvDb2::CTable* TradingTable(const std::string& name) {
    CServerController* server = TradingServer();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    return source ? source->GetTable(name.c_str()) : nullptr;
}

// The client logged in on the trading server, or -1 without a server.
std::int64_t TradingClient() {
    CServerController* server = TradingServer();
    return server ? server->GetCurrentClientId() : -1;
}

std::int64_t Number(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetInt64();
}
double Real(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetDouble();
}
// Lets callers tell a column that the server did not send from one that holds zero.
bool Holds(const QvDb2::CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1) >= 0; }

// Gives true only for a row that has fields. No key, a key that is gone, and an exception from the
// table all end as false, so menus and commands need one test for a missing row.
bool ReadRow(QvDb2::CTable& table, std::int64_t key, QvDb2::CRow& row) {
    if (key == kNoRow) return false;
    try {
        row = table.GetRow(CVarType(static_cast<long long>(key)));
        return row.GetFieldCount() != 0;
    } catch (const Win32::CException&) {
        return false;
    }
}

// A change of the strategy's row: its key fields copied, the server merges the rest.
QvDb2::CRow Change(const QvDb2::CTable& table, const QvDb2::CRow& strategy,
                   std::initializer_list<const char*> copied) {
    QvDb2::CRow row(table);
    for (const char* acronym : copied) row.TrySetField(table, acronym, RowField(table, strategy, acronym));
    return row;
}

// The suffix is added to the resource text, as with the seconds left on the synchronisation items.
void Append(HMENU menu, UINT id, UINT text, const std::string& suffix = {}) {
    AppendMenu(menu, MF_STRING, id, (MenuText(text) + suffix).c_str());
}
// An id that the menu does not hold is ignored by EnableMenuItem, so callers may grey an item that
// was left out.
void Grey(HMENU menu, UINT id) { EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED); }

// A no-op without the message service.
void Show(const std::string& caption, const std::string& text, int kind = 0) {
    if (app::IMessages* messages = AutoStrategyServices().messages)
        messages->ShowError(caption, text, kind, 0, true, true);
}

// The change of a strategy's row; a change that did not go is told.
bool SendChange(QvDb2::CTable& table, const QvDb2::CRow& change, const std::string& caption) {
    // Callers use the result to stop follow-up steps, such as setting a check deadline for a
    // change that never went.
    if (table.UpdateRow(change)) return true;
    Show(caption, "Изменение стратегии не отправлено на сервер.");
    return false;
}

// Without the message service the answer is no, so nothing is changed that the user could not
// confirm.
int Ask(UINT text, UINT caption, UINT type = MB_YESNO) {
    app::IMessages* messages = AutoStrategyServices().messages;
    return messages ? messages->MessageBoxById(type, text, caption) : IDNO;
}

// The portfolio table's name depends on the board and is asked of server 0, whichever server the
// table is then read from. Empty without that server.
std::string PortfolioTableOf(const std::string& board) {
    connectors::IRouteServices* services = Services();
    CServerController* orders = services ? services->GetServerController(0) : nullptr;
    return orders ? orders->GetMarketTableName(board, 34) : std::string();
}

// Goes to the engine's log, and is dropped when there is no engine or no log.
void Log(const char* prefix, const std::string& text) {
    CExtSystemsManager* manager = Manager();
    if (Win32::CLogFile* log = manager ? manager->GetLogFile() : nullptr) log->Write(prefix, text.c_str());
}

// Keeps exceptions from leaving a menu callback: the message of a known exception goes to the
// event log, anything else is recorded with a fixed text.
void Guard(const std::function<void()>& work) {
    try {
        work();
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = AutoStrategyServices().messages) messages->AddEvent(0, e.GetMessage());
    } catch (...) {
        if (app::IMessages* messages = AutoStrategyServices().messages)
            messages->AddEvent(0, "Unknown error while CTableViewContextMenuOperatingStrategies");
    }
}

// The program's tables and market for a synchronisation of a strategy's portfolio on the board.
CStrategyPortfolioSynchronizer::SContext SynchronizerContext(const std::string& board) {
    // A table that is not there stays null in the context. The lambdas look the services up when
    // they are called, while the engine's pointer is captured once, here.
    CStrategyPortfolioSynchronizer::SContext context;
    // The PSFU board keeps its strategy positions in a table of its own.
    context.strategyPortfolio = TradingTable(board == "PSFU" ? "S_PORTFOLIO_PSFU" : "S_PORTFOLIO");
    connectors::IRouteServices* services = Services();
    // The local portfolio comes from the current server, unlike the strategy tables, which come
    // from the trading server.
    CServerController* current = services ? services->GetCurrentServerController() : nullptr;
    CServerDataSource* local = current ? current->GetServerDataSource() : nullptr;
    context.localPortfolio = local ? local->GetTable("LOCAL_EXT_PORTFOLIO") : nullptr;
    context.deals = TradingTable("S_DEALS");
    context.clients = TradingTable("CLIENTS");
    context.liquidity = TradingTable("LIQUIDITY");
    CExtSystemsManager* manager = Manager();
    context.lotSize = [manager](const std::string& market, const std::string& code) -> std::int32_t {
        // A lot size of 0 stands for an unknown instrument, as an empty board and a price of 0 do
        // in the lookups below.
        SSecurityInfo info;
        return manager && manager->GetHost().GetInstrument(market, code, info) ? info.lotSize : 0;
    };
    context.boardOf = [](const std::string& code) {
        std::string market;
        if (app::IServerAccess* servers = AutoStrategyServices().servers)
            servers->FindBoardOfSecurity(market, code);
        return market;
    };
    context.lastPrice = [manager](const std::string& market, const std::string& code) {
        SQuoteInfo quote;
        return manager && manager->GetHost().GetQuote(market, code, quote) ? quote.last : 0.0;
    };
    // Without an active connector the source stays empty.
    if (ConnectorsManager::ConnectorInfo* connector = ConnectorsManager::GetActiveConnectorInfo())
        context.source = connector->GetId() + " " + connector->GetLogin();
    context.confirm = [](const std::string& text) {
        app::IMessages* messages = AutoStrategyServices().messages;
        // Anything but OK, a missing message service included, counts as a refusal.
        return messages && messages->MessageBoxText(nullptr, text, "Внимание", MB_OKCANCEL) == IDOK;
    };
    context.tell = [](const std::string& text) {
        if (app::IMessages* messages = AutoStrategyServices().messages)
            messages->MessageBoxText(nullptr, text, "Внимание", MB_OK);
    };
    context.log = [](const std::string& text) { Log("\n\nPortfolioSynchronizer. ", text); };
    context.now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    return context;
}

bool ConnectorsAllowed() {
    app::IServerAccess* servers = AutoStrategyServices().servers;
    return servers && servers->AllowConnectors();
}

}  // namespace

// The type depends on the client of the trading server, so it can differ after another connector
// becomes active; the menus ask for it each time they are built.
int StrategyUserType() { return ConnectorsSettings::GetTMUserType(static_cast<long>(TradingClient())); }

// ---- the operating strategies ----

void CTableViewContextMenuOperatingStrategies::BuildMenu(SEditRowRequest& row, HMENU menu) {
    // A type not known (0, an error) gets the investor's menu: the manager's commands change strategies.
    Guard([&] {
        if (StrategyUserType() == 2)
            BuildManagerMenu(row, menu);
        else
            BuildInvestorMenu(row, menu);
    });
}

// Adds the full set of items first and greys afterwards what the row, the connector or the
// strategy's state does not allow.
void CTableViewContextMenuOperatingStrategies::BuildManagerMenu(SEditRowRequest& row, HMENU menu) {
    QvDb2::CTable* table = TradingTable("S_STRATEGIES");
    if (!table) return;
    const ConnectorsManager::ConnectorInfo* connector = ConnectorsManager::GetActiveConnectorInfo();
    // With the Quik connector the synchronisation item is left out altogether; greying it further
    // down then has no effect.
    const bool quik = connector && connector->GetId() == "Quik";
    for (const auto& [id, text] : {std::pair{ID_STRATEGY_TRADE_WINDOW, IDS_STRATEGY_TRADE_WINDOW},
                                   {ID_STRATEGY_YIELD_CHART, IDS_STRATEGY_YIELD_CHART},
                                   {ID_STRATEGY_PORTFOLIO, IDS_STRATEGY_PORTFOLIO},
                                   {ID_STRATEGY_OPERATIONS, IDS_STRATEGY_OPERATIONS},
                                   {ID_STRATEGY_CREATE, IDS_STRATEGY_CREATE},
                                   {ID_STRATEGY_EDIT, IDS_STRATEGY_EDIT},
                                   {ID_STRATEGY_SHOW, IDS_STRATEGY_SHOW},
                                   {ID_STRATEGY_PUBLISH, IDS_STRATEGY_PUBLISH},
                                   {ID_STRATEGY_CLOSE, IDS_STRATEGY_CLOSE},
                                   {ID_STRATEGY_MANAGER_SUM, IDS_STRATEGY_SUM}})
        Append(menu, id, text);
    if (!quik) Append(menu, ID_STRATEGY_SYNCHRONIZE, IDS_STRATEGY_SYNCHRONIZE);
    Append(menu, ID_STRATEGY_LOAD_DEALS, IDS_STRATEGY_LOAD_DEALS);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    QvDb2::CRow strategy;
    const bool selected = ReadRow(*table, row.m_nRowKey, strategy);
    // `selected` is tested first because `strategy` is an empty row when the read failed.
    if (!selected || !ConnectorsAllowed() ||
        !CStrategyPortfolioSynchronizer().CanSynchronize(*table, strategy))
        Grey(menu, ID_STRATEGY_SYNCHRONIZE);
    // Creating a strategy needs no row, so that item stays enabled.
    if (!selected) {
        for (UINT id : {ID_STRATEGY_YIELD_CHART, ID_STRATEGY_PORTFOLIO, ID_STRATEGY_EDIT, ID_STRATEGY_PUBLISH,
                        ID_STRATEGY_CLOSE, ID_STRATEGY_SHOW, ID_STRATEGY_OPERATIONS, ID_STRATEGY_MANAGER_SUM,
                        ID_STRATEGY_LOAD_DEALS})
            Grey(menu, id);
        return;
    }
    const SStrategyInfo info(*table, strategy);
    // A published strategy can no longer be edited, published again or given deals from a file.
    if (info.isPublic)
        for (UINT id : {ID_STRATEGY_PUBLISH, ID_STRATEGY_EDIT, ID_STRATEGY_LOAD_DEALS}) Grey(menu, id);
    // Closing clears the active flag, so there is nothing to close once it is not set.
    if (!info.active) Grey(menu, ID_STRATEGY_CLOSE);
}

// The sum item is added just for a selected strategy. The start and pause item is one command
// whose text follows the trading flag; StartOrPause takes its direction from the same flag.
void CTableViewContextMenuOperatingStrategies::BuildInvestorMenu(SEditRowRequest& row, HMENU menu) {
    QvDb2::CTable* table = TradingTable("S_STRATEGIES");
    if (!table) return;
    QvDb2::CRow strategy;
    const bool selected = ReadRow(*table, row.m_nRowKey, strategy);
    for (const auto& [id, text] : {std::pair{ID_STRATEGY_YIELD_CHART, IDS_STRATEGY_YIELD_CHART},
                                   {ID_STRATEGY_PORTFOLIO, IDS_STRATEGY_PORTFOLIO},
                                   {ID_STRATEGY_SHOW, IDS_STRATEGY_SHOW},
                                   {ID_STRATEGY_OPERATIONS, IDS_STRATEGY_OPERATIONS},
                                   {ID_STRATEGY_SETTINGS, IDS_STRATEGY_SETTINGS}})
        Append(menu, id, text);
    if (selected) {
        const SStrategyInfo info(*table, strategy);
        Append(menu, ID_STRATEGY_INVESTOR_SUM, IDS_STRATEGY_SUM);
        // The sum changes only while the strategy trades for the investor.
        Append(menu, ID_STRATEGY_START_PAUSE, info.trading ? IDS_STRATEGY_PAUSE : IDS_STRATEGY_START);
        if (!info.trading) Grey(menu, ID_STRATEGY_INVESTOR_SUM);
    } else {
        // With no row the trading flag is unknown, so the item carries the text that covers both
        // directions.
        Append(menu, ID_STRATEGY_START_PAUSE, IDS_STRATEGY_START_OR_PAUSE);
        for (UINT id : {ID_STRATEGY_START_PAUSE, ID_STRATEGY_SHOW, ID_STRATEGY_YIELD_CHART,
                        ID_STRATEGY_PORTFOLIO, ID_STRATEGY_OPERATIONS, ID_STRATEGY_SETTINGS})
            Grey(menu, id);
    }
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
}

LRESULT CTableViewContextMenuOperatingStrategies::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                            UINT command, HWND, bool&, CTableView*) {
    // These three commands work without a strategy's row, so they are handled before the row is
    // read. The rest need it and are dropped when it cannot be found.
    switch (command) {
        case ID_STRATEGY_YIELD_CHART:
            if (app::IMainWindowServices* window = AutoStrategyServices().window)
                window->PostToMainWindow(kShowStrategyChartMessage,
                                         static_cast<WPARAM>(row.m_nRowKey & 0xFFFFFFFF), 1);
            return 0;
        case ID_STRATEGY_OPERATIONS:
            OpenOperations(row);
            return 0;
        case ID_STRATEGY_CREATE:
            CreateStrategy();
            return 0;
        default:
            break;
    }
    QvDb2::CTable* table = TradingTable("S_STRATEGIES");
    QvDb2::CRow strategy;
    // The row is read again rather than kept from the menu, so a command works on the values the
    // table holds now and does nothing for a row that has gone.
    if (!table || !ReadRow(*table, row.m_nRowKey, strategy)) return 0;
    switch (command) {
        case ID_STRATEGY_TRADE_WINDOW:
            OpenTradeWindow(row, *table, strategy);
            break;
        case ID_STRATEGY_PUBLISH:
        case ID_STRATEGY_CLOSE:
            // Publishing and closing share one method; the last argument tells them apart.
            ChangeFlags(*table, strategy, command == ID_STRATEGY_PUBLISH);
            break;
        case ID_STRATEGY_INVESTOR_SUM:
            ChangeInvestorSum(*table, strategy);
            break;
        case ID_STRATEGY_START_PAUSE:
            StartOrPause(*table, strategy);
            break;
        case ID_STRATEGY_SETTINGS:
            OpenSettings(*table, strategy);
            break;
        case ID_STRATEGY_MANAGER_SUM:
            ChangeManagerSum(*table, strategy);
            break;
        case ID_STRATEGY_LOAD_DEALS:
            LoadDeals(*table, strategy);
            break;
        case ID_STRATEGY_EDIT:
        case ID_STRATEGY_SHOW:
            // Showing is editing with the read-only flag set.
            EditStrategy(*table, strategy, command == ID_STRATEGY_SHOW);
            break;
        case ID_STRATEGY_SYNCHRONIZE: {
            // The strategy's row names its board itself, and the board decides which portfolio
            // table the synchroniser gets.
            const std::string board = RowText(*table, strategy, "TRADEBOARD");
            CStrategyPortfolioSynchronizer().Synchronize(
                SynchronizerContext(board), RowText(*table, strategy, "I_CLIENT_NAME"),
                static_cast<std::int32_t>(Number(*table, strategy, "I_STRATEGYID")), board);
            break;
        }
        case ID_STRATEGY_PORTFOLIO: {
            const app::ServiceSet& services = AutoStrategyServices();
            if (!services.servers || !services.window) break;
            const std::string board = RowText(*table, strategy, "TRADEBOARD");
            // The market is switched before the message is posted, so the main window handles the
            // message with the strategy's board already current.
            services.servers->SetCurrentMarket(services.servers->GetCurrentServerIndex(), board.c_str());
            services.window->PostToMainWindow(kShowStrategyPortfolioMessage,
                                              static_cast<WPARAM>(Number(*table, strategy, "I_STRATEGYID")),
                                              0);
            break;
        }
        default:
            break;
    }
    return 0;
}

// Hands the strategy's row to the program's row editor, unless deals on its board are all sent
// from the user's own terminal.
void CTableViewContextMenuOperatingStrategies::OpenTradeWindow(const SEditRowRequest& row,
                                                               QvDb2::CTable& table,
                                                               const QvDb2::CRow& strategy) {
    const std::string board = RowText(table, strategy, "TRADEBOARD");
    if (ConnectorsSettings::IsSendAllDeals(board)) {
        Show("Внимание, пользователь!",
             "В режиме 'Отправлять все сделки' для торговли используйте свой терминал.");
        return;
    }
    const app::ServiceSet& services = AutoStrategyServices();
    if (!services.servers || !services.openers) return;
    SEditRowRequest request;
    // The same choice as in TradingServer, as an index: the key belongs to the trading server's
    // table and must be looked up there.
    request.m_nServer =
        ConnectorsManager::IsQvConnectorActive() && services.servers->GetServerController(1) ? 1 : 0;
    request.m_strTable = "S_STRATEGIES";
    request.m_nRowKey = row.m_nRowKey;
    request.m_nOperation = SEditRowRequest::kEdit;
    request.m_nKind = 0;
    // A strategy without a board falls back to the market of the view the menu was opened in.
    request.m_strMarket = board.empty() ? row.m_strMarket : board;
    services.openers->ShowRowEditor(request);
}

// Opens the trades filtered by the selected strategy's id. With no strategy selected, or without
// the strategies table, the view opens unfiltered.
void CTableViewContextMenuOperatingStrategies::OpenOperations(const SEditRowRequest& row) {
    const app::ServiceSet& services = AutoStrategyServices();
    QvDb2::CTable* trades = TradingTable("S_TRADES");
    QvDb2::CTable* strategies = TradingTable("S_STRATEGIES");
    if (!services.servers || !services.openers || !trades) return;
    QvDb2::CTableFilter filter;
    QvDb2::CRow strategy;
    const bool selected = strategies && ReadRow(*strategies, row.m_nRowKey, strategy);
    if (selected) {
        // Without the id column there would be no value to filter by, so nothing opens instead of
        // a view with a wrong filter.
        if (!Holds(*strategies, "I_STRATEGYID") || !Holds(*strategies, "I_STRATEGYNAME")) return;
        filter.SetFilterValue(*trades, "I_STRATEGYID",
                              CVarType(static_cast<LONG>(Number(*strategies, strategy, "I_STRATEGYID"))));
    }
    app::TableViewOptions options;
    options.serverIndex =
        ConnectorsManager::IsQvConnectorActive() ? 1 : services.servers->GetCurrentServerIndex();
    options.table = trades->GetName();
    // The options hold a pointer to the local filter, which therefore has to be declared outside
    // the block that fills it.
    options.filter = selected ? &filter : nullptr;
    options.market = row.m_strMarket;
    services.openers->OpenTableView(options, nullptr);
}

// Publishing sets the public, active and trading flags together; closing clears the active flag
// and sends no other flag.
void CTableViewContextMenuOperatingStrategies::ChangeFlags(QvDb2::CTable& table, const QvDb2::CRow& strategy,
                                                           bool publish) {
    if (Ask(publish ? IDS_STRATEGY_PUBLISH_TEXT : IDS_STRATEGY_CLOSE_TEXT,
            publish ? IDS_STRATEGY_PUBLISH_CAPTION : IDS_STRATEGY_CLOSE_CAPTION) != IDYES)
        return;
    // The three fields identify the strategy; the flags that are not set here are absent from the
    // change.
    QvDb2::CRow change = Change(table, strategy, {"I_RID", "I_STRATEGYID", "I_CLIENT_NAME"});
    if (publish) {
        for (const char* flag : {"I_ISPUBLIC", "I_ACTIVEFLAG", "I_TRADINGFLAG"})
            change.TrySetField(table, flag, CVarType(static_cast<LONG>(kYes)));
    } else {
        change.TrySetField(table, "I_ACTIVEFLAG", CVarType(static_cast<LONG>(kNo)));
    }
    SendChange(table, change, MenuText(publish ? IDS_STRATEGY_PUBLISH_CAPTION : IDS_STRATEGY_CLOSE_CAPTION));
}

// Changes the sum under management in steps that can each stop it: the dialog, the confirmation,
// the explorer's change of the sum, and last the row with the reinvest choice.
void CTableViewContextMenuOperatingStrategies::ChangeInvestorSum(QvDb2::CTable& table,
                                                                 const QvDb2::CRow& strategy) {
    const SStrategyInfo info(table, strategy);
    // A column the server does not send counts as 0. For the minimum this means no limit, since
    // the dialog's tests against 0 refuse no positive sum.
    const double current = Holds(table, "I_LIMITCURR") ? Real(table, strategy, "I_LIMITCURR") : 0;
    const double minimum = Holds(table, "I_MIN_LIMITSTART") ? Real(table, strategy, "I_MIN_LIMITSTART") : 0;
    const int reinvest = static_cast<int>(Number(table, strategy, "I_USE_MARGIN_REINVEST"));
    // The sum is shown as it stands, the maximum of 0 sets no upper limit, and the last argument
    // shows the reinvest box.
    CStrategyCapitalDlg dialog(info.name, info.code, current, current, reinvest, minimum, 0, true);
    if (dialog.Run(GetActiveWindow()) != IDOK) return;
    const double sum = dialog.GetSum();
    // The dialog also accepts a changed reinvest choice with the same sum; the question about
    // recalculation is then left out.
    if (sum != current && Ask(IDS_STRATEGY_SUM_RECALCULATION, IDS_STRATEGY_ATTENTION) != IDYES) return;
    const auto id = static_cast<std::int32_t>(Number(table, strategy, "I_STRATEGYID"));
    CExtSystemsManager* manager = Manager();
    if (id == 0 || !manager) return;
    // One row serves both steps: the explorer receives it with the new sum, and the reinvest
    // fields are added to it afterwards and sent from here.
    QvDb2::CRow change = Change(table, strategy, {"I_RID", "I_STRATEGYID", "I_CLIENT_NAME", "I_TRADINGFLAG"});
    // A sum the server did not take sends nothing more; the explorer told why.
    if (!CStrategyExplorer(*manager, id, TradingClient(), PortfolioTableOf(info.board))
             .ChangeLimitCur(sum, info.board, change))
        return;
    change.TrySetField(table, "I_USE_MARGIN_REINVEST", CVarType(static_cast<LONG>(dialog.GetReinvest())));
    // Without reinvesting, the entered sum also becomes the starting limit; with it, the starting
    // limit is left out of the change.
    if (dialog.GetReinvest() == CStrategyCapitalDlg::kNoReinvest)
        change.TrySetField(table, "I_LIMITSTART", CVarType(sum));
    SendChange(table, change, MenuText(IDS_STRATEGY_ATTENTION));
}

// Turns the trading flag over. A pause first deals with open positions, a start may first ask for
// the sum, and the engine's check deadline is touched last, after the change has gone.
void CTableViewContextMenuOperatingStrategies::StartOrPause(QvDb2::CTable& table,
                                                            const QvDb2::CRow& strategy) {
    const SStrategyInfo info(table, strategy);
    const bool pausing = info.trading;
    const auto id = static_cast<std::int32_t>(info.strategyId);
    CExtSystemsManager* manager = Manager();
    if (pausing) {
        const std::string portfolioName = info.board == "PSFU" ? "S_PORTFOLIO_PSFU" : "S_PORTFOLIO";
        const std::int64_t client = TradingClient();
        // Collects the client's positions in this strategy that are not zero. Every call reads the
        // table anew, and the rows are copied out so that closing them starts after the walk over
        // the table has ended.
        const auto openPositions = [&] {
            std::vector<QvDb2::CRow> open;
            if (QvDb2::CTable* portfolio = TradingTable(portfolioName))
                portfolio->ForEachRow([&](const QvDb2::CRow& position) {
                    if (Number(*portfolio, position, "I_STRATEGYID") == id &&
                        Number(*portfolio, position, "I_CLIENT_NAME") == client &&
                        Real(*portfolio, position, "I_CURRENT_PORTFOLIO") != 0)
                        open.push_back(position);
                });
            return open;
        };
        // With open positions the three-way question replaces the plain confirmation; without them
        // a yes or no is enough.
        if (!openPositions().empty()) {
            CPauseStrategyDlg question;
            const int choice = question.Ask(GetActiveWindow());
            if (choice == CPauseStrategyDlg::kDontPause) return;
            // The positions close before the pause goes: a second pause while the strategy's orders
            // are still active sends no more. Signals kept trading while the question was open: the
            // positions are read again, as they are now.
            if (choice == CPauseStrategyDlg::kCloseAndPause && manager) {
                // Orders still at work mean that a closing is under way: the user is told so, no
                // further closing orders are sent, and the pause itself goes on.
                if (manager->HasActiveStrategyOrders(id)) {
                    Show(MenuText(IDS_STRATEGY_PAUSE_CAPTION), "Позиции стратегии уже закрываются.", 2);
                } else {
                    // The positions as they are after the question: signals traded while it was open.
                    const std::int64_t owner = Number(table, strategy, "I_CLIENT_NAME");
                    for (const QvDb2::CRow& position : openPositions())
                        CStrategyExplorer(*manager, id, owner, portfolioName).ClosePortfolioPos(position);
                }
            }
        } else if (Ask(IDS_STRATEGY_PAUSE_TEXT, IDS_STRATEGY_PAUSE_CAPTION) != IDYES) {
            return;
        }
    } else if (Ask(IDS_STRATEGY_START_TEXT, IDS_STRATEGY_START_CAPTION) != IDYES) {
        return;
    }
    // Needed just for the sum dialog of a first start.
    const double current = Holds(table, "I_LIMITCURR") ? Real(table, strategy, "I_LIMITCURR") : 0;
    const double minimum = Holds(table, "I_MIN_LIMITSTART") ? Real(table, strategy, "I_MIN_LIMITSTART") : 0;
    QvDb2::CRow change = Change(table, strategy, {"I_RID", "I_STRATEGYID", "I_CLIENT_NAME"});
    // A starting limit of 0 means that the strategy has no sum yet, so it is asked for before
    // trading begins. A strategy with a limit starts without the dialog.
    if (!pausing && Real(table, strategy, "I_LIMITSTART") == 0) {
        const int reinvest = static_cast<int>(Number(table, strategy, "I_USE_MARGIN_REINVEST"));
        CStrategyCapitalDlg dialog(info.name, info.code, current, current, reinvest, minimum, 0, true);
        // Cancelling the sum cancels the start, as nothing has been sent yet.
        if (dialog.Run(GetActiveWindow()) != IDOK) return;
        // The sum travels in the same change as the trading flag, so the server does not see the
        // strategy started without it.
        change.TrySetField(table, "I_LIMITCURR", CVarType(dialog.GetSum()));
        change.TrySetField(table, "I_USE_MARGIN_REINVEST", CVarType(static_cast<LONG>(dialog.GetReinvest())));
        if (dialog.GetReinvest() == CStrategyCapitalDlg::kNoReinvest)
            change.TrySetField(table, "I_LIMITSTART", CVarType(dialog.GetSum()));
    }
    change.TrySetField(table, "I_TRADINGFLAG", CVarType(static_cast<LONG>(pausing ? kNo : kYes)));
    // The deadline below follows the flag the server was sent; when the change did not go, the old
    // one is kept.
    if (!SendChange(table, change,
                    MenuText(pausing ? IDS_STRATEGY_PAUSE_CAPTION : IDS_STRATEGY_START_CAPTION)))
        return;
    if (!manager) return;
    // A paused strategy is no longer due for checks, while a started one gets a deadline.
    if (pausing)
        manager->RemoveStrategyCheckDeadline(id);
    else
        manager->SetStrategyCheckDeadline(id);
}

// Most settings are stored by the sheet itself; only the drawdown level belongs to the strategy's
// row and is sent to the server from here.
void CTableViewContextMenuOperatingStrategies::OpenSettings(QvDb2::CTable& table,
                                                            const QvDb2::CRow& strategy) {
    app::IMainWindowServices* window = AutoStrategyServices().window;
    // The settings come from the main window, so without it there is nothing to edit.
    if (!window) return;
    const auto id = static_cast<std::uint32_t>(Number(table, strategy, "I_STRATEGYID"));
    const double drawdown = Real(table, strategy, "I_DRAWDOWNLEVEL1");
    const std::string caption = MenuText(IDS_STRATEGY_SETTINGS);
    CStratSettingsSheet sheet(id, drawdown, caption.c_str(), {window->GetSettings(), Manager()});
    // The sheet returns 1 for OK, not IDOK as the other dialogs do by name.
    if (sheet.Run(GetActiveWindow()) != 1) return;
    const double level = sheet.GetSignalsPage().GetDrawdownLevel();
    // The other pages' values are already saved at this point, so an unchanged level leaves
    // nothing to send.
    if (level == drawdown) return;
    QvDb2::CRow change = Change(table, strategy, {"I_RID", "I_TRADINGFLAG"});
    change.TrySetField(table, "I_DRAWDOWNLEVEL1", CVarType(level));
    // A level of 0 is sent like any other, but no notice about mail follows it.
    if (!SendChange(table, change, caption) || level == 0) return;
    QvDb2::CTable* clients = TradingTable("CLIENTS");
    if (!clients) return;
    const std::int64_t client = Number(table, strategy, "I_CLIENT_NAME");
    // Finds the strategy's client to name the address in the notice; with no matching row, no
    // notice is shown.
    clients->ForEachRow([&](const QvDb2::CRow& row) {
        if (Number(*clients, row, "I_CLIENT_NAME") != client) return;
        char text[400];
        // Bounded by the buffer: an overlong address cuts the text short.
        std::snprintf(
            text, sizeof text,
            "Вы получите сообщение на email %s в случае превышения просадки по стратегии значения %g.",
            RowText(*clients, row, "I_EMAIL").c_str(), level);
        Show("Сообщение", text, 2);
    });
}

// The manager's sum changes only while his client holds no position in the strategy. It goes out
// as a plain change of the row, without the explorer that the investor's change uses.
void CTableViewContextMenuOperatingStrategies::ChangeManagerSum(QvDb2::CTable& table,
                                                                const QvDb2::CRow& strategy) {
    const std::string name = RowText(table, strategy, "I_STRATEGYNAME");
    const std::string board = RowText(table, strategy, "TRADEBOARD");
    const auto id = static_cast<std::int32_t>(Number(table, strategy, "I_STRATEGYID"));
    QvDb2::CTable* portfolio = TradingTable(PortfolioTableOf(board));
    if (!portfolio) return;
    const std::int64_t client = TradingClient();
    bool held = false;
    // The walk cannot be left early, so the flag keeps the first hit; once it is set, the fields
    // of later rows are no longer read.
    portfolio->ForEachRow([&](const QvDb2::CRow& position) {
        held = held || (Number(*portfolio, position, "I_CLIENT_NAME") == client &&
                        Number(*portfolio, position, "I_STRATEGYID") == id &&
                        Number(*portfolio, position, "I_CURRENT_PORTFOLIO") != 0);
    });
    if (held) {
        Show(MenuText(IDS_STRATEGY_WARNING), MenuText(IDS_STRATEGY_CLOSE_POSITIONS_FIRST));
        return;
    }
    const double start = Real(table, strategy, "I_LIMITSTART");
    const double current = Real(table, strategy, "I_LIMITCURR");
    const double minimum = Holds(table, "I_MIN_LIMITSTART") ? Real(table, strategy, "I_MIN_LIMITSTART") : 0;
    // The dialog opens with the starting limit but compares with the current one. With 100000 at
    // the start and 120000 now, pressing OK at once is accepted and sets the current sum to
    // 100000. The strategy's id stands in for its name in the messages.
    CStrategyCapitalDlg dialog(name, std::to_string(id), current, start, CStrategyCapitalDlg::kReinvest,
                               minimum, 0, false);
    if (dialog.Run(GetActiveWindow()) != IDOK) return;
    const double sum = dialog.GetSum();
    // Equal within a relative tolerance, with a floor for small sums: near 1000000 a difference up
    // to 0.01 is no change, while below 1 the limit is 1e-8.
    if (std::fabs(sum - current) <= 1e-8 * std::max({std::fabs(sum), std::fabs(current), 1.0})) return;
    QvDb2::CRow change = Change(table, strategy, {"I_RID", "I_STRATEGYID", "I_CLIENT_NAME", "I_TRADINGFLAG"});
    change.TrySetField(table, "I_LIMITCURR", CVarType(sum));
    if (!SendChange(table, change, MenuText(IDS_STRATEGY_WARNING))) return;
    char text[200];
    std::snprintf(text, sizeof text, "I_LIMITSTART changed from %.2f to %.2f for strategy #%ld.", start, sum,
                  static_cast<long>(id));
    // Reached only after the change went to the server, so the log holds no refused changes.
    Log("\n\nContextMenu. ", text);
}

// Builds a new row from the dialog's description and adds it as the current client's strategy,
// active and trading from the start.
void CTableViewContextMenuOperatingStrategies::CreateStrategy() {
    QvDb2::CTable* table = TradingTable("S_STRATEGIES");
    if (!table) return;
    // One description for the program's run: each creation starts from what the last one entered.
    static SStrategyInfo created;
    // Set again at each creation, since the description outlives the table it was last used with.
    created.useMarginKnown = Holds(*table, "I_USE_MARGIN");
    COperatingStrategyDialog dialog(created, false);
    if (dialog.Run(GetActiveWindow()) != IDOK) return;
    QvDb2::CRow row(*table);
    created.WriteToRow(*table, row);
    // Set after WriteToRow, so the client and the two flags override whatever the description
    // wrote to those columns.
    row.TrySetField(*table, "I_CLIENT_NAME", CVarType(static_cast<ULONG>(TradingClient())));
    row.TrySetField(*table, "I_ACTIVEFLAG", CVarType(static_cast<LONG>(kYes)));
    row.TrySetField(*table, "I_TRADINGFLAG", CVarType(static_cast<LONG>(kYes)));
    if (!table->AddRow(row)) Show(MenuText(IDS_STRATEGY_CREATE), "Стратегия не отправлена на сервер.");
}

// Serves both showing and editing: the read-only form is left after the dialog closes, whichever
// button closed it.
void CTableViewContextMenuOperatingStrategies::EditStrategy(QvDb2::CTable& table, const QvDb2::CRow& strategy,
                                                            bool readOnly) {
    SStrategyInfo info(table, strategy);
    COperatingStrategyDialog dialog(info, readOnly);
    if (dialog.Run(GetActiveWindow()) != IDOK || readOnly) return;
    // Starts from a copy of the whole row, not from the key fields as Change does, so columns the
    // description does not write keep their values.
    QvDb2::CRow row = strategy;
    info.WriteToRow(table, row);
    // Saving an edit also switches the strategy on: both flags are sent as yes, whatever they were
    // before.
    row.TrySetField(table, "I_ACTIVEFLAG", CVarType(static_cast<LONG>(kYes)));
    row.TrySetField(table, "I_TRADINGFLAG", CVarType(static_cast<LONG>(kYes)));
    SendChange(table, row, MenuText(IDS_STRATEGY_EDIT));
}

// Reads the chosen file into memory in one piece and hands it to the loader, which counts the
// deals sent and the lines refused. Every failure before that ends with a message and sends
// nothing.
void CTableViewContextMenuOperatingStrategies::LoadDeals(QvDb2::CTable& table, const QvDb2::CRow& strategy) {
    std::string path;
    if (!ChooseOpenFile(GetActiveWindow(), {{"Текстовый документ (*.txt)", "*.TXT"}}, path,
                        "Выбор файла с данными сделок..."))
        return;
    std::error_code error;
    // The chosen path is converted from code page 1251 to UTF-8, here and for the stream. On
    // failure file_size sets the error and returns the largest number, so the error has to be
    // tested before the size.
    const std::uintmax_t size = std::filesystem::file_size(platform::text::Cp1251ToUtf8(path), error);
    // Binary mode keeps line ends as they are; otherwise fewer characters than the file's size
    // could arrive and the read below would fail.
    std::ifstream file(platform::text::Cp1251ToUtf8(path), std::ios::binary);
    if (error || !file) {
        Show("Ошибка", "Невозможно открыть файл.");
        return;
    }
    // Tested before the buffer is made, so a huge file costs no memory.
    if (size > CInsertToSDealsTable::kMaxFileSize) {
        Show("Ошибка", "Невозможно открыть файл (файл слишком большой).");
        return;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    // Fails when the file became shorter after its size was taken. An empty file passes and gives
    // an empty text.
    if (!file.read(text.data(), static_cast<std::streamsize>(size))) {
        Show("Ошибка", "Невозможно открыть файл.");
        return;
    }
    const std::int64_t id = Number(table, strategy, "I_STRATEGYID");
    Log("\nTableViewContextMenu. ",
        "Запущен экспорт сделок из файла. Выбранная стратегия #" + std::to_string(id));
    CInsertToSDealsTable::SContext context;
    context.deals = TradingTable("S_DEALS");
    context.strategyId = id;
    CExtSystemsManager* manager = Manager();
    // The loader gets a null log when there is no engine.
    context.log = manager ? manager->GetLogFile() : nullptr;
    QvModel::CClientMap clients;
    connectors::IRouteServices* services = Services();
    CServerController* server = TradingServer();
    // The clients must come from the model of the server that the deals go to, so the index is
    // found by comparing that server with server 1.
    QvModel::CModel* model =
        services && server ? services->GetModel(server == services->GetServerController(1) ? 1 : 0) : nullptr;
    if (model) model->GetClients(clients);
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295. Without a
    // model the map is empty and no client is known. The map is captured by reference and has to
    // outlive the loader.
    context.knownClient = [&clients](std::int64_t client) {
        return client >= 0 && clients.count(static_cast<ULONG>(client)) != 0;
    };
    context.showErrors = [](const std::string& faults) {
        if (app::IMessages* messages = AutoStrategyServices().messages)
            messages->MessageBoxText(nullptr, faults, "Загрузка сделок", MB_OK | MB_ICONINFORMATION);
    };
    CInsertToSDealsTable loader(context);
    loader.InsertFromText(text);
    char counts[160];
    std::snprintf(counts, sizeof counts, "Отправлено сделок: %d, отклонено строк: %d.", loader.GetSent(),
                  loader.GetRefused());
    // The totals are shown even when nothing was sent, and the same text goes to the log.
    Show("Экспорт сделок из файла завершен", counts, 5);
    Log("\nTableViewContextMenu. ", std::string("Экспорт сделок из файла завершён. ") + counts);
}

// ---- the strategy portfolio ----

void CTableViewContextMenuSPortfolio::BuildMenu(SEditRowRequest& row, HMENU menu) {
    // An investor gets the two synchronisation items with a countdown; other users get the closing
    // item, and managers the portfolio synchronisation as well. Nothing is added unless server 0
    // is connected and the position's row can be read, as these commands lead to orders.
    connectors::IRouteServices* services = Services();
    CServerController* orders = services ? services->GetServerController(0) : nullptr;
    QvDb2::CTable* table = TradingTable(row.m_strTable);
    QvDb2::CRow position;
    if (!orders || !orders->IsConnected() || !table || !Holds(*table, "I_STRATEGYID") ||
        !ReadRow(*table, row.m_nRowKey, position))
        return;
    const auto id = static_cast<std::int32_t>(Number(*table, position, "I_STRATEGYID"));
    const int type = StrategyUserType();
    CExtSystemsManager* manager = Manager();
    if (type == 1) {
        // The strategy's synchronisations are BlockSynch seconds apart.
        std::uint64_t started = 0;
        // The engine's clock and start times are in milliseconds, the interval in seconds; a
        // negative interval counts as 0. Started at 10000 with an interval of 30, the next
        // synchronisation is due at 40000. A strategy that was never synchronised has 0 and is due
        // at once.
        const int interval = manager ? manager->GetHost().GetTradeParams(id).BlockSynch : 0;
        const std::uint64_t now = manager ? manager->GetHost().Now() : 0;
        const std::uint64_t due = manager && manager->GetSynchronizationStart(id, started)
                                      ? started + std::max(interval, 0) * 1000ULL
                                      : 0;
        std::string suffix;
        // The test also keeps the unsigned difference below from wrapping round.
        if (now < due) {
            char text[64];
            // The resource text is the format and receives one long. With 40000 due and 25500 now
            // it shows 14; in the last second it shows 0 while the items are still grey.
            std::snprintf(text, sizeof text, MenuText(IDS_STRATEGY_SECONDS_LEFT).c_str(),
                          static_cast<long>((due - now) / 1000));
            suffix = text;
        }
        Append(menu, ID_STRATEGY_SYNCH_POSITION, IDS_STRATEGY_SYNCH_POSITION, suffix);
        Append(menu, ID_STRATEGY_SYNCH_ALL, IDS_STRATEGY_SYNCH_ALL, suffix);
        // The suffix doubles as the sign that the interval has not passed yet.
        if (!suffix.empty())
            for (UINT item : {ID_STRATEGY_SYNCH_POSITION, ID_STRATEGY_SYNCH_ALL}) Grey(menu, item);
        return;
    }
    Append(menu, ID_STRATEGY_CLOSE_POSITION, IDS_STRATEGY_CLOSE_POSITION);
    const ConnectorsManager::ConnectorInfo* connector = ConnectorsManager::GetActiveConnectorInfo();
    // The same rule as in the manager's menu: no synchronisation item with the Quik connector.
    const bool synchronize = type == 2 && !(connector && connector->GetId() == "Quik");
    if (synchronize) {
        Append(menu, ID_STRATEGY_SYNCHRONIZE, IDS_STRATEGY_SYNCHRONIZE);
        // The strategy's row of this position's client.
        QvDb2::CTable* strategies = TradingTable("S_STRATEGIES");
        QvDb2::CRow strategy;
        if (strategies)
            strategies->ForEachRow([&](const QvDb2::CRow& candidate) {
                // An empty row means that none was found yet, so the first match is kept and later
                // ones are passed over.
                if (strategy.GetFieldCount() == 0 && Number(*strategies, candidate, "I_STRATEGYID") == id &&
                    Number(*strategies, candidate, "I_CLIENT_NAME") ==
                        Number(*table, position, "I_CLIENT_NAME"))
                    strategy = candidate;
            });
        // Without the strategy's row there is nothing to ask the synchroniser about, so the row is
        // tested before CanSynchronize.
        if (!ConnectorsAllowed() || !strategies || strategy.GetFieldCount() == 0 ||
            !CStrategyPortfolioSynchronizer().CanSynchronize(*strategies, strategy))
            Grey(menu, ID_STRATEGY_SYNCHRONIZE);
    }
    std::string board;
    SSecurityInfo info;
    const std::string code = RowText(*table, position, "I_SHORTNAME");
    // The services are not null here: `orders` was obtained from them and has been tested.
    QvModel::CModel* model = services->GetModel(0);
    // On a board where all deals are sent from the user's own terminal, closing from here is
    // greyed unless the strategy is exempted by IsSendAllDealsStrategy. A security whose board is
    // not found is not restricted by this.
    if (model && model->GetInstrumentsOfTable(table->GetName(), code, board, info) && !board.empty() &&
        ConnectorsSettings::IsSendAllDeals(board) &&
        !ConnectorsSettings::IsSendAllDealsStrategy(board, std::to_string(id)))
        Grey(menu, ID_STRATEGY_CLOSE_POSITION);
    if (Number(*table, position, "I_CURRENT_PORTFOLIO") == 0) Grey(menu, ID_STRATEGY_CLOSE_POSITION);
    // Another client's position can be looked at but neither closed nor synchronised.
    if (Number(*table, position, "I_CLIENT_NAME") != TradingClient()) {
        Grey(menu, ID_STRATEGY_CLOSE_POSITION);
        if (synchronize) Grey(menu, ID_STRATEGY_SYNCHRONIZE);
    }
}

// Reads the position again by its key, then acts through the engine; an exception ends in the
// event log and the command still returns 0.
LRESULT CTableViewContextMenuSPortfolio::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                   UINT command, HWND, bool&, CTableView*) {
    QvDb2::CTable* table = TradingTable(row.m_strTable);
    QvDb2::CRow position;
    if (!table || !ReadRow(*table, row.m_nRowKey, position)) return 0;
    // A table without these columns holds no strategy positions, and 1 is returned instead of 0.
    if (!Holds(*table, "I_STRATEGYID") || !Holds(*table, "I_SHORTNAME")) return 1;
    CExtSystemsManager* manager = Manager();
    if (!manager) return 0;
    Guard([&] {
        const auto id = static_cast<std::int32_t>(Number(*table, position, "I_STRATEGYID"));
        const std::int64_t client = Number(*table, position, "I_CLIENT_NAME");
        const std::string code = RowText(*table, position, "I_SHORTNAME");
        std::string board;
        SSecurityInfo info;
        connectors::IRouteServices* services = Services();
        QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
        // When the security is not found, the synchronisation of one position still runs, with an
        // empty short name.
        const bool known = model && model->GetInstrumentsOfTable(table->GetName(), code, board, info);
        switch (command) {
            case ID_STRATEGY_SYNCH_POSITION:
                // The security's code limits the explorer to this position; the next command
                // leaves it out and covers the strategy's whole portfolio.
                CStrategyExplorer(*manager, id, client, table->GetName(), code, known ? info.shortName : "")
                    .Synchronize(false);
                break;
            case ID_STRATEGY_SYNCH_ALL:
                CStrategyExplorer(*manager, id, client, table->GetName()).Synchronize(false);
                break;
            case ID_STRATEGY_CLOSE_POSITION:
                CStrategyExplorer(*manager, id, client, table->GetName()).ClosePortfolioPos(position);
                break;
            case ID_STRATEGY_SYNCHRONIZE: {
                // A position's row does not name its board, so it is found from the security's
                // code. It stays empty when it cannot be found, and the context then uses the
                // common portfolio table.
                std::string market;
                if (app::IServerAccess* servers = AutoStrategyServices().servers)
                    servers->FindBoardOfSecurity(market, code);
                CStrategyPortfolioSynchronizer().Synchronize(
                    SynchronizerContext(market), RowText(*table, position, "I_CLIENT_NAME"), id, market);
                break;
            }
            default:
                break;
        }
    });
    return 0;
}

// ---- the account balance and the dynamic orders ----

void CTableViewContextMenuAccountBalance::BuildMenu(SEditRowRequest& row, HMENU menu) {
    // Removes two items of the menu it was handed before adding its own; DeleteMenu ignores an id
    // that is not there.
    for (UINT item : {32773u, 32775u}) DeleteMenu(menu, item, MF_BYCOMMAND);
    // The BEX market is offered no transfer.
    if (row.m_strMarket == "BEX") return;
    Append(menu, ID_ACCOUNT_TRANSFER, IDS_ACCOUNT_TRANSFER);
}

LRESULT CTableViewContextMenuAccountBalance::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                       UINT command, HWND, bool&, CTableView*) {
    if (command != ID_ACCOUNT_TRANSFER) return 0;
    app::IWindowOpeners* openers = AutoStrategyServices().openers;
    if (!openers) return 0;
    // A transfer is a new row in the view's own table, so the request carries the market but no
    // row key, and the row editor does the rest.
    SEditRowRequest request;
    request.m_nServer = 0;
    request.m_strTable = row.m_strTable;
    request.m_nRowKey = SEditRowRequest::kNoRow;
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_nKind = 0;
    request.m_strMarket = row.m_strMarket;
    openers->ShowRowEditor(request);
    return 0;
}

namespace {

// Looks in the server the view itself shows, not in the trading server. `source` is always
// written, and a table that is not null implies a source that is not null; the withdrawal relies
// on that.
QvDb2::CTable* ViewTable(const SEditRowRequest& row, CServerDataSource*& source) {
    connectors::IRouteServices* services = Services();
    CServerController* server = services ? services->GetServerController(row.m_nServer) : nullptr;
    source = server ? server->GetServerDataSource() : nullptr;
    return source ? source->FindTable(row.m_strTable.c_str()) : nullptr;
}

}  // namespace

void CTableViewContextMenuDynamicOrders::BuildMenu(SEditRowRequest& row, HMENU menu) {
    // Three items of the given menu go first, so they are gone even when the order's row cannot be
    // read.
    for (UINT item : {32774u, 32773u, 32775u}) DeleteMenu(menu, item, MF_BYCOMMAND);
    try {
        CServerDataSource* source = nullptr;
        QvDb2::CTable* table = ViewTable(row, source);
        QvDb2::CRow order;
        if (!table || !ReadRow(*table, row.m_nRowKey, order)) return;
        const std::int64_t condition = Number(*table, order, "I_ORDER_CONDITION");
        // Orders in any other condition get no withdraw item.
        if (condition == 13 || condition == 15 || condition == 20)
            AppendMenu(menu, MF_STRING, ID_DYNAMIC_ORDER_WITHDRAW, MenuText(IDS_CONFIRM_CANCEL_REST).c_str());
    } catch (...) {
        // A view whose table went away offers nothing more.
    }
}

LRESULT CTableViewContextMenuDynamicOrders::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                      UINT command, HWND, bool&, CTableView*) {
    // A view without a selected row has no key to send, so the command is dropped.
    if (command != ID_DYNAMIC_ORDER_WITHDRAW || row.m_nRowKey == SEditRowRequest::kNoRow) return 0;
    try {
        CServerDataSource* source = nullptr;
        QvDb2::CTable* table = ViewTable(row, source);
        if (!table) return 0;
        // The change holds just two fields: the key in the first column and the new condition. The
        // order itself is not read, so its condition is not tested again here.
        QvDb2::CRow change(*table);
        change.SetField(0, CVarType(static_cast<long long>(row.m_nRowKey)));
        change.TrySetField(*table, "I_ORDER_CONDITION", CVarType(static_cast<LONG>(16)));
        // The source was set by ViewTable together with the table, so it needs no test of its own.
        source->StoreRowAndExport(table, &change, false, true);
    } catch (...) {
        // Nothing is withdrawn; the row stays as the server sent it.
    }
    return 0;
}

// Ties each kind of menu to a factory, so a view gets a menu object of its own and no state is
// shared between views. A kind must be registered before a view asks for its menu.
void RegisterStrategyTableMenus() {
    RegisterTableViewContextMenu(kMenuAccountBalance,
                                 [] { return std::make_unique<CTableViewContextMenuAccountBalance>(); });
    RegisterTableViewContextMenu(kMenuDynamicOrders,
                                 [] { return std::make_unique<CTableViewContextMenuDynamicOrders>(); });
    RegisterTableViewContextMenu(kMenuOperatingStrategies,
                                 [] { return std::make_unique<CTableViewContextMenuOperatingStrategies>(); });
    RegisterTableViewContextMenu(kMenuStrategyPortfolio,
                                 [] { return std::make_unique<CTableViewContextMenuSPortfolio>(); });
    RegisterTableViewContextMenu(kMenuStrategyTrades,
                                 [] { return std::make_unique<CTableViewContextMenuSTrades>(); });
}
