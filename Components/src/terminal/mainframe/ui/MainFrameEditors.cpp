// The frame's commands that open a row editor of a server table (orders, stops, alerts, clients and
// the requests to the broker), the commands and messages that open the strategies' and the outside
// connectors' tables, and the companion programs beside the terminal.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/kernel/File.h"
#include "platform/kernel/Process.h"
#include "platform/ui/Resource.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/foundation/Exception.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace mainframe {
namespace {

enum : unsigned {
    kOnCurrentServer = 1,  // m_nServer is the current server; else the request's default
    kWithMarket = 2,       // m_strMarket is the current market's code
    kNeedsTable = 4,       // nothing happens when the market names no table of the kind
    kFirstServerOnly = 8,  // nothing happens unless the first server is the current one
    kUsersOfFirst = 16,    // the table is named only while the first server is the current one
};

struct SEditorCommand {
    UINT id;
    const char* table;  // null: the current market's table of `tableKind`
    int tableKind;
    int requestKind;
    unsigned flags;
};

// clang-format off
constexpr SEditorCommand kEditorCommands[] = {
    {32952, nullptr,          14, 0,  kOnCurrentServer | kWithMarket | kNeedsTable},  // stop-loss
    {32953, nullptr,          15, 0,  kOnCurrentServer | kWithMarket | kNeedsTable},  // take-profit
    {32984, nullptr,          14, 6,  kOnCurrentServer | kWithMarket | kNeedsTable},  // alert
    {33089, "MARKET_MAKING",  0,  0,  0},
    {33090, "MARKET_MAKING",  0,  0,  0},
    {32978, "DEL_ORDERS",     0,  0,  kWithMarket | kFirstServerOnly},
    {33092, "DEL_ORDERS",     0,  0,  kWithMarket | kFirstServerOnly},
    {33401, "TRANSACTIONS",   0,  0,  kOnCurrentServer | kWithMarket},
    {32791, nullptr,          10, 0,  kOnCurrentServer},  // the portfolio, even without a table
    {32965, "REMITTANCE",     0,  0,  0},
    {33244, "REMITTANCEVB",   0,  0,  0},
    {32881, "USERS",          0,  0,  kOnCurrentServer | kUsersOfFirst},
    {32793, "TRADERS",        0,  0,  kOnCurrentServer},
    {33082, "REPORTS",        0,  0,  0},
    {33680, "ORDER_BEX",      0,  15, kOnCurrentServer | kWithMarket},  // addressed
    {33681, "ORDER_BEX",      0,  16, kOnCurrentServer | kWithMarket},  // unaddressed
};
// clang-format on

const SEditorCommand* FindEditorCommand(UINT id) {
    const auto found = std::find_if(std::begin(kEditorCommands), std::end(kEditorCommands),
                                    [id](const SEditorCommand& command) { return command.id == id; });
    return found == std::end(kEditorCommands) ? nullptr : found;
}

// The outside connectors' own tables: always on the first server.
struct SLocalTableCommand {
    UINT id;
    const char* table;
    int draw;
    int ctxMenu;
};

constexpr SLocalTableCommand kLocalTableCommands[] = {
    {33578, "LOCAL_EXT_ORDERS", 3, 23},
    {33579, "LOCAL_EXT_DEALS", 3, 0},
    {33642, "LOCAL_EXT_PORTFOLIO", 5, 0},
};

constexpr UINT kChildNewOrderCommand = 32987;

// The stop-loss, take-profit and alert of the menu and the tool bar are the active chart's: its
// instrument at its price.
bool IsLevelTicketCommand(UINT id) { return id == 32952 || id == 32953 || id == 32984; }

}  // namespace

bool CMainFrame::OnEditorCommand(UINT id) {
    const SEditorCommand* command = FindEditorCommand(id);
    if (!command) return false;
    if (IsLevelTicketCommand(id) && ActiveChildIsChart()) {
        // The frame's handle as the sender tells the chart the command names no point of it.
        ::SendMessage(GetActiveChild(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(m_hWnd));
        return true;
    }
    const int current = CurrentServerIndex();
    if ((command->flags & kFirstServerOnly) && current != 0) return true;
    SEditRowRequest request;
    if (command->flags & kOnCurrentServer) request.m_nServer = std::max(current, 0);
    const SCommandMarket market = CurrentCommandMarket();
    if (command->flags & kWithMarket) request.m_strMarket = market.code;
    if (command->table)
        request.m_strTable = (command->flags & kUsersOfFirst) && current != 0 ? "" : command->table;
    else
        request.m_strTable = MarketTable(current, market.code, command->tableKind);
    if ((command->flags & kNeedsTable) && request.m_strTable.empty()) return true;
    request.m_nKind = command->requestKind;
    ShowRowEditor(request);
    return true;
}

void CMainFrame::ShowRowEditor(const SEditRowRequest& request) {
    if (m_services.showRowEditor)
        m_services.showRowEditor(request, false);
    else if (app::IWindowOpeners* openers = MainFrameServices().openers)
        openers->ShowRowEditor(request, false);
}

// The active child (an order book, a chart, a table view of instruments) may open a ticket of its own
// for what it shows; it sees the key's command whichever command the user gave.
bool CMainFrame::ActiveChildTakesNewOrder() {
    const HWND child = GetActiveChild();
    return child && ::SendMessage(child, WM_COMMAND, MAKEWPARAM(kChildNewOrderCommand, 0), 0) != 0;
}

int CMainFrame::ActiveChildViewType() const {
    const HWND active = GetActiveChild();
    for (IChildWindowConfiguration* window : m_childWindows)
        if (active && window->GetWindowHandle() == active) return window->GetViewType();
    return -1;
}

bool CMainFrame::ActiveChildIsChart() const {
    const int view = ActiveChildViewType();
    return view == kViewChart || view == kViewChartAlternative;
}

// The server checks the sender's authority over the client; the menu gates it only.
void CMainFrame::OnDisconnectClient() {
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    QvModel::CModel* model = server ? server->GetAccountModel() : nullptr;
    if (!model || !m_services.sendClientText) return;
    const QvModel::SClientInfo client = model->GetCurrentClient();
    if (client.id == -1 || client.login.empty()) return;
    std::string text;
    text.reserve(128);
    text += '\x1c';
    text += "100";
    text += '\x1d';
    text += "602";
    text += '\x1f';
    text += client.login;
    text += '\x1c';
    m_services.sendClientText(current, text);
}

// ---- strategies and outside connectors ----

bool CMainFrame::OnStrategyCommand(UINT id) {
    const auto local = std::find_if(std::begin(kLocalTableCommands), std::end(kLocalTableCommands),
                                    [id](const SLocalTableCommand& command) { return command.id == id; });
    if (local != std::end(kLocalTableCommands)) {
        TableViewOptions options;
        options.serverIndex = 0;
        options.table = local->table;
        options.sort = 0;
        options.order = true;
        options.draw = local->draw;
        options.ctxMenu = local->ctxMenu;
        OpenTableView(options, true);
        return true;
    }
    switch (id) {
        case 33560:
            OpenStrategies();
            return true;
        case 33671:
        case 33672:
            OpenStrategyPortfolio(id == 33671);
            return true;
        case 33564:
            OpenStrategyList("S_TRADES", 27);
            return true;
        case 33566:
            OpenStrategyList("S_SIGNALS", 0);
            return true;
        case 33630:
            OpenOperatingInstruments();
            return true;
        case 33518:
            if (m_services.strategyWizard) m_services.strategyWizard(m_hWnd);
            return true;
        default:
            return false;
    }
}

QvDb2::CTable* CMainFrame::TradingServerTable(const char* table) {
    const int trading = TradingServerIndex();
    return trading >= 0 ? ServerTable(trading, table) : nullptr;
}

void CMainFrame::OpenStrategies() {
    QvDb2::CTable* strategies = TradingServerTable("S_STRATEGIES");
    if (!strategies) return;
    QvDb2::CTableFilter filter;
    AddClientCondition(filter, strategies, EClientCondition::kA);
    TableViewOptions options;
    options.serverIndex = TradingServerIndex();
    options.table = "S_STRATEGIES";
    options.sort = 0;
    options.totals = 0;
    options.ctxMenu = 21;
    options.draw = 19;
    options.filter = &filter;
    OpenTableView(options, true);
}

// The equities' portfolio is that of "BEX" while BEX is the current market, else that of "TQBR".
void CMainFrame::OpenStrategyPortfolio(bool equities) {
    const int trading = TradingServerIndex();
    if (trading < 0) return;
    const std::string board = !equities ? "PSFU" : CurrentCommandMarket().code == "BEX" ? "BEX" : "TQBR";
    const std::string table = MarketTable(trading, board, 34);
    if (!table.empty()) OpenTableForCurrentClient(table);
}

// The trades and signals of the strategies: on the second server while the own-server connector runs,
// opened only when the current server's data source has the table too.
void CMainFrame::OpenStrategyList(const char* table, int ctxMenu) {
    const int current = CurrentServerIndex();
    QvDb2::CTable* shown = current >= 0 ? ServerTable(current, table) : nullptr;
    if (!shown) return;
    const bool qv = m_services.isQvConnectorActive && m_services.isQvConnectorActive();
    TableViewOptions options;
    options.serverIndex = qv ? 1 : current;
    options.table = table;
    options.draw = 19;
    options.ctxMenu = ctxMenu;
    QvDb2::CTableFilter filter;
    AddClientCondition(filter, shown, EClientCondition::kA);
    options.filter = &filter;
    OpenTableView(options, true);
}

// The quotes of the current market under the title by which the view knows the instruments the
// strategies operate: their name, date and time.
void CMainFrame::OpenOperatingInstruments() {
    const int current = CurrentServerIndex();
    const std::string market = CurrentCommandMarket().code;
    const std::string table = MarketTable(current, market, 1);
    if (table.empty()) return;
    TableViewOptions options;
    options.serverIndex = current;
    options.table = table + "*";
    options.title = "OPERATING_INSTRUMENTS";
    options.draw = 6;
    options.market = market;
    if (const QvDb2::CTable* shown = ServerTable(current, table)) {
        options.columns.clear();
        for (const char* field : {"I_NAME", "I_DATE", "I_TIME"})
            if (const int column = shown->GetColumnIndex(field, -1); column >= 0)
                options.columns.push_back(column);
    }
    OpenTableView(options, true);
}

LRESULT CMainFrame::OnShowOperatingStrategy(WPARAM strategyId, LPARAM, BOOL&) {
    try {
        OpenStrategyTable(static_cast<int>(static_cast<LONG_PTR>(strategyId)));
    } catch (const Win32::CException& e) {
        ReportSignalError(e);
    }
    return 0;
}

LRESULT CMainFrame::OnOpenStrategyChart(WPARAM key, LPARAM, BOOL&) {
    OpenStrategyChart(static_cast<std::int64_t>(key));
    return 0;
}

void CMainFrame::ReportSignalError(const Win32::CException& e) {
    if (app::IMessages* messages = MainFrameServices().messages)
        messages->ShowError("Exception in CExtSystemsManager::PrepareSignal.", e.GetMessage(), 0, 0, true,
                            false);
}

// ---- companion programs ----

// The messenger talks to the terminal's external-protocol service on the port it is given; without it
// (or the service) the terminal's own talking system stands in: the service forgets the server's
// unread messages and opens its window.
void CMainFrame::OpenMessenger() {
    const std::string messenger = GetMessengerPath();
    const int port = m_services.externalProtocolPort ? m_services.externalProtocolPort() : -1;
    if (port != -1 && ::GetFileAttributes(messenger.c_str()) != INVALID_FILE_ATTRIBUTES) {
        char parameters[32];
        std::snprintf(parameters, sizeof parameters, "-port %d", port);
        StartProgram(messenger, parameters);
        return;
    }
    if (m_services.clearMessageLog) m_services.clearMessageLog(std::max(CurrentServerIndex(), 0));
}

void CMainFrame::OpenScreenCapture() {
    const std::string capture = GetScreenCapturePath();
    if (::GetFileAttributes(capture.c_str()) != INVALID_FILE_ATTRIBUTES) StartProgram(capture, "");
}

// Only a program of the program folder starts: the path is absolute and never the user's.
void CMainFrame::StartProgram(const std::string& path, const std::string& parameters) {
    if (m_services.startProgram) {
        m_services.startProgram(path, parameters);
        return;
    }
    std::string commandLine = platform::QuoteCommandLineArgument(path);
    if (!parameters.empty()) commandLine += " " + parameters;
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!::CreateProcess(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &started))
        return;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
}

LRESULT CMainFrame::OnOpenMessenger(WPARAM, LPARAM, BOOL&) {
    OpenMessenger();
    return 0;
}

LRESULT CMainFrame::OnEditCurrentClient(WPARAM, LPARAM, BOOL&) {
    OnClientCommand(ID_CLIENT_EDIT);
    return 0;
}

// Timer 5 has the portfolio views value the ruble portfolio again each period of the trade settings.
void CMainFrame::ApplyPortfolioTimer() {
    if (!m_hWnd) return;
    app::IMainWindowServices* window = MainFrameServices().window;
    const CSettings* settings = window ? window->GetSettings() : nullptr;
    const int seconds =
        settings && settings->m_trade.UsePortfolio ? settings->m_trade.TimerRubPortfolioEstimate : 0;
    if (seconds > 0)
        StartMainFrameTimer(m_hWnd, kPortfolioTimer, seconds * 1000);
    else
        StopMainFrameTimer(m_hWnd, kPortfolioTimer);
}

}  // namespace mainframe
