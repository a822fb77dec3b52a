// The application controller's services to the rest of the program.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Strings.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/app/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

// PrepareMarketWindow shows this caption and the text below as they stand here, while
// WarnMarketNotChosen loads its own pair from the string resources, so a change of wording has to
// be made in both places.
constexpr char kAttentionUser[] = "Внимание, пользователь!";
constexpr char kMarketsNotChosen[] =
    "Вы пытаетесь использовать данные рынков, отсутствующих в списке. Настройка рынков осуществляется в "
    "Меню: Вид -> Выбрать рынки.";
constexpr char kExtendedOrderBookTable[] = "Расширенные КВП";
constexpr char kChartNode[] = "graph";
constexpr UINT kMainMenu = 489;
// Both manual paths begin with a slash because OnlineManualAddress strips the trailing slashes
// from the configured site before it appends one of them.
constexpr char kManagersManual[] = "/documents/UserManualManager.pdf";
constexpr char kClientsManual[] = "/documents/UserManualSubscriber.pdf";

// A message box's buffers hold 255 characters with the terminator; a menu text's 254.
std::string Cut(std::string text, size_t buffer) {
    // The buffer size counts the terminator, so a 300-character text cut for 255 keeps 254
    // characters and one of 254 or fewer stays whole. The subtraction is unsigned, so `buffer`
    // must be at least 1.
    if (text.size() > buffer - 1) text.resize(buffer - 1);
    return text;
}

// Searching backwards from position 0 tests the start of the text alone, so a long table name is
// not scanned for a later match.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Tells which tables ApplyCurrentClientFilter may narrow to one client. The first list matches by
// prefix, so "ORDERS_X" counts as well as "ORDERS"; the second needs the whole name, so "USERS"
// counts and "USERS_X" does not.
bool IsClientTable(const std::string& table) {
    static constexpr const char* kPrefixes[] = {"ORDERS",  "DEALS",    "PORTFOLIO",
                                                "REPORTS", "STOPLOSS", "TAKEPROFIT"};
    static constexpr const char* kNames[] = {"USERS",       "MARGIN_WHITE_LIST", "REJECT_BLACK_LIST",
                                             "COMMISSIONS", "PARTNERS",          "TRADERS"};
    return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                       [&](const char* prefix) { return StartsWith(table, prefix); }) ||
           std::any_of(std::begin(kNames), std::end(kNames), [&](const char* name) { return table == name; });
}

}  // namespace

// ---- messages and message boxes ----

LRESULT CQvAdminController::ShowErrorById(UINT captionId, UINT textId, int kind, DWORD reporterValue,
                                          bool show, bool log) {
    return ShowError(LoadString(captionId), LoadString(textId), kind, reporterValue, show, log);
}

LRESULT CQvAdminController::ShowPrefixedMessage(const std::string& text, const std::string& caption,
                                                int kind) {
    // Only the system and connector kinds get a prefix in front of the caption; for any other kind
    // the caption passes unchanged. The kind itself still goes on to ShowError.
    const std::string prefixed = kind == kEventSystemMessage ? "Системное сообщение " + caption
                                 : kind == kEventConnectorMessage ? "Сообщение коннектора " + caption
                                                                  : caption;
    return ShowError(prefixed, text, kind, 0, true, true);
}

// The message goes to ShowError first and then to the connector log, which is skipped when there
// are no connector services.
void CQvAdminController::ShowConnectorMessage(const std::string& caption, const std::string& text) {
    ShowError(caption, text, kEventWarning, 0, true, true);
    if (app::IConnectorServices* connectors = m_parts.GetConnectorServices())
        connectors->WriteConnectorLog("\n\nShowConnectorMessage:", caption + " " + text);
}

void CQvAdminController::WarnMarketNotChosen() {
    // One member buffer serves both strings: the text takes the first 255 bytes and the caption
    // the next 255, so m_buffer must hold at least 510. Each snprintf writes at most 254
    // characters and a terminator, which keeps the text from running into the caption. The "%s"
    // format keeps percent signs in the loaded strings literal.
    char* const text = m_buffer;
    char* const caption = m_buffer + 255;
    std::snprintf(text, 255, "%s", LoadString(IDS_MARKET_NOT_CHOSEN).c_str());
    std::snprintf(caption, 255, "%s", LoadString(IDS_ATTENTION_USER).c_str());
    ShowError(caption, text, kEventError, 0, true, true);
}

// Passes text and caption at full length, unlike MessageBoxByIdEx, which cuts both to 254
// characters.
int CQvAdminController::MessageBoxText(HWND owner, const std::string& text, const std::string& caption,
                                       UINT type) {
    return m_windows.MessageBox(owner, text, caption, type);
}

// The type comes before the two string ids here, and the text id before the caption id, whereas
// ShowErrorById takes the caption id first. All of them are unsigned integers, so the compiler
// does not notice swapped arguments.
int CQvAdminController::MessageBoxByIdEx(HWND owner, UINT type, UINT textId, UINT captionId) {
    return m_windows.MessageBox(owner, Cut(LoadString(textId), 255), Cut(LoadString(captionId), 255), type);
}

std::string CQvAdminController::GetMenuItemText(UINT command) {
    return Cut(m_windows.GetMenuItemText(kMainMenu, command), 255);
}

// ---- the main window ----

// The main window's handle is there exactly while the frame is, and reads safely from any thread.
BOOL CQvAdminController::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = GetMainWindow();
    return window ? m_windows.PostMessage(window, message, wParam, lParam) : FALSE;
}

CPostMessageTimer* CQvAdminController::GetPostMessageTimer() {
    // The cast yields null both when the frame has no timer under this id and when the timer found
    // is of another class, so callers have one null check to make.
    return dynamic_cast<CPostMessageTimer*>(FindMainFrameTimer(CPostMessageTimer::kId));
}

// Queues the message on the frame's timer with a due time of now plus kDelay. Returns 1 when it
// was queued and 0 when there is no frame or no such timer; the message is then dropped, not
// posted at once.
int CQvAdminController::PostDelayedMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_mainFrame) return 0;
    CPostMessageTimer* timer = GetPostMessageTimer();
    if (!timer) return 0;
    // The target is set before the entry is appended, so the timer has somewhere to deliver by the
    // time it holds a message.
    timer->SetTarget(this);
    timer->Append({message, wParam, lParam, GetTickCount64Safe() + CPostMessageTimer::kDelay});
    return 1;
}

void CQvAdminController::RefreshMarketsView() {
    if (m_mainFrame) m_mainFrame->RefreshMarketsView();
}

void CQvAdminController::RegisterChildWindow(IChildWindowConfiguration* window) {
    // Without a main frame the registration is dropped, not remembered for a frame created later.
    if (m_mainFrame) m_mainFrame->AddChildWindow(window);
}

void CQvAdminController::UnregisterChildWindow(IChildWindowConfiguration* window) {
    if (m_mainFrame) m_mainFrame->RemoveChildWindow(window);
}

int CQvAdminController::GetWorkspaceWindows(std::map<int, std::string>& windows) {
    // Cleared before the frame is checked, so a caller that reuses its map sees no stale windows
    // when the result is 0 for want of a frame.
    windows.clear();
    return m_mainFrame ? m_mainFrame->GetWorkspaceWindows(windows) : 0;
}

int CQvAdminController::GetActiveWorkspace() { return m_mainFrame ? m_mainFrame->GetActiveWorkspace() : 0; }

void CQvAdminController::ShowMenuPrompt(UINT command, bool menuClosed) {
    // Builds the arguments of a WM_MENUSELECT message: the command in the low word, the flags in
    // the high word. Flags of 0xFFFF with a zero lParam are the Windows convention for a closed
    // menu. Only the low 16 bits of the command survive the packing.
    if (m_mainFrame) m_mainFrame->OnMenuSelect(MAKEWPARAM(command, menuClosed ? 0xFFFF : 0), 0);
}

// Stage 0 begins, 1 carries a percentage and 2 ends, as the three methods below use it. With no
// main window the step is skipped silently.
void CQvAdminController::SendProgress(WPARAM stage, LPARAM value) {
    if (const HWND window = GetMainWindow()) m_windows.SendMessage(window, kProgressMessage, stage, value);
}

void CQvAdminController::BeginProgress() { SendProgress(0, 0); }

// Single precision and truncation, as the progress window has always been told.
void CQvAdminController::ReportProgress(int total, int done) {
    // 2 of 3 gives 66.67 and is reported as 66. A total of zero or less reports 0 instead of
    // dividing by it. The result is not clamped, so `done` above `total` gives more than 100.
    const int percent =
        total > 0 ? static_cast<int>(static_cast<float>(done) * 100.0f / static_cast<float>(total)) : 0;
    SendProgress(1, percent);
}

void CQvAdminController::EndProgress() { SendProgress(2, 0); }

// ---- opening windows ----

// The chosen-markets warning instead of a window for a market the user has not chosen; false then,
// and while there is no main frame to open the window in.
bool CQvAdminController::PrepareMarketWindow(const std::string& market, const std::string& instrument,
                                             int serverIndex, app::TableViewOptions& options) {
    // Server 0 decides whether the market is chosen, whatever `serverIndex` says; that index only
    // travels on in the options. A missing server 0 leads to the same warning as a market that is
    // not chosen.
    app::IServerController* server = GetServerController(0);
    if (!server || !server->IsMarketChosen(market)) {
        ShowError(kAttentionUser, kMarketsNotChosen, kEventError, 0, true, true);
        return false;
    }
    options.serverIndex = serverIndex;
    options.market = market;
    options.instrument = instrument;
    // The options are already filled in here, even when the result is false for want of a frame.
    // Callers use m_mainFrame without a check of their own, so they must stop on false.
    return m_mainFrame != nullptr;
}

void CQvAdminController::OpenChart(const std::string& market, const std::string& instrument,
                                   int serverIndex) {
    app::TableViewOptions options;
    if (!PrepareMarketWindow(market, instrument, serverIndex, options)) return;
    Win32::CConfigNode node(kChartNode);
    m_mainFrame->OpenChart(options, &node, true, true);
}

// Makes no check that the market is chosen, unlike OpenChart; the caller's options go to the frame
// as they are. Null when there is no frame.
HWND CQvAdminController::OpenChartWithOptions(const app::TableViewOptions& options, Win32::CConfigNode* node,
                                              bool first, bool second) {
    return m_mainFrame ? m_mainFrame->OpenChart(options, node, first, second) : nullptr;
}

void CQvAdminController::OpenOrderBookEx(const std::string& market, const std::string& instrument,
                                         int serverIndex) {
    app::TableViewOptions options;
    if (!PrepareMarketWindow(market, instrument, serverIndex, options)) return;
    options.table = kExtendedOrderBookTable;
    m_mainFrame->OpenOrderBookEx(options);
}

// Does nothing, and shows no warning, when the request number is unknown or when server 0 or the
// main frame is absent. The instrument's name is looked up from the request's market and security
// codes.
void CQvAdminController::OpenRequestDataChart(int request) {
    const auto it = m_settings.m_requestData.find(request);
    app::IServerController* server = GetServerController(0);
    if (it == m_settings.m_requestData.end() || !server || !m_mainFrame) return;
    app::TableViewOptions options;
    options.serverIndex = 0;
    options.market = it->second.marketcode;
    options.instrument = server->GetInstrumentName(it->second.marketcode, it->second.seccode);
    Win32::CConfigNode node(kChartNode);
    m_mainFrame->OpenDataRequestChart(options, &node, request);
}

void CQvAdminController::OpenFevPortfolio(int server, const QvDb2::CTable& table,
                                          const QvModel::CModel& model, LONG client) {
    const QvModel::CMarket fev = model.GetMarket("FEV");
    QvDb2::CTableFilter filter;
    // A client whose broker status is 4 is filtered as client 0, the same value
    // ApplyCurrentClientFilter uses for such a client's portfolio. Any other client is filtered by
    // its own id.
    filter.SetFilterValue(table, "I_CLIENT_NAME",
                          CVarType(model.GetClient(client).brokerStatus == 4 ? 0 : client));
    // The board is filtered only when the model returns a market with a nonzero kind; otherwise
    // the view is limited by client alone.
    if (fev.kind != 0) filter.SetFilterValue(table, "TRADEBOARD", CVarType(fev.code.c_str()));
    app::TableViewOptions options;
    options.serverIndex = server;
    options.table = table.GetName();
    options.market = fev.code;
    // The options hold a pointer to a local filter, which is valid only until this method returns.
    options.filter = &filter;
    options.draw = 5;
    options.ctxMenu = 1;
    options.totals = 4;
    OpenTableView(options, nullptr);
}

HWND CQvAdminController::OpenTableView(const app::TableViewOptions& options, Win32::CConfigNode* node) {
    return m_mainFrame ? m_mainFrame->OpenTableView(options, node, true) : nullptr;
}

// Only the manual command itself (topic 1, shown) opens anything: the dialogs' help topics end here.
// The manual beside the program comes first, then the user's guide installed with it, offline, then the
// manual's site when one is set.
void CQvAdminController::OpenManual(int topic, bool showManual) {
    if (topic != 1 || !showManual) return;
    // Both paths are worked out before the first is tested, and the first one that exists ends the
    // search.
    for (const std::string& local : {GetManualPdfPath(), GetGuidePath()})
        if (::GetFileAttributes(local.c_str()) != INVALID_FILE_ATTRIBUTES) {
            m_windows.OpenDocument(local);
            return;
        }
    const std::string address = OnlineManualAddress();
    // With no site set, the same text goes to the event journal and to a message box, and it names
    // the path where the guide was looked for.
    if (address.empty()) {
        const std::string text = LoadString(IDS_MANUAL_SITE_MISSING) + "\n" + GetGuidePath();
        AddEvent(kEventWarning, text, LoadString(app::IDS_ATTENTION));
        MessageBoxText(GetMainWindow(), text, LoadString(app::IDS_ATTENTION), MB_OK | MB_ICONWARNING);
        return;
    }
    m_windows.OpenDocument(address);
}

// The managers' manual for a logged-in manager of the trading server, the clients' otherwise.
std::string CQvAdminController::OnlineManualAddress() const {
    // Works on a copy, so stripping the slashes leaves the setting untouched. An unset site gives
    // an empty address, which OpenManual takes as the sign to warn.
    std::string site = m_settings.m_general.ManualSite;
    if (site.empty()) return {};
    while (!site.empty() && site.back() == '/') site.pop_back();
    app::IConnectorServices* connectors = m_parts.GetConnectorServices();
    const bool qvActive = connectors && connectors->IsQvConnectorActive();
    // First condition for the managers' manual: more than one server slot, server 0 with its
    // status flag set and, while the Qv connector is active, server 1 with its flag set too.
    bool manager = m_servers.size() > 1 && m_servers[0] && m_servers[0]->GetStatusFlag() &&
                   (!qvActive || (m_servers[1] && m_servers[1]->GetStatusFlag()));
    if (manager) {
        app::IServerController* trading = GetTradingServerController();
        // Starts from -1 when there is no trading server. Ids -1 and 0 both lead to the clients'
        // manual, as does a user type of 1 or the absence of connector services.
        const int client = trading ? trading->GetCurrentClient().id : -1;
        manager = client != -1 && client != 0 && connectors && connectors->GetTMUserType(client) != 1;
    }
    return site + (manager ? kManagersManual : kClientsManual);
}

// ---- servers, current market and client ----

app::IServerController* CQvAdminController::GetTradingServerController() const {
    app::IConnectorServices* connectors = m_parts.GetConnectorServices();
    if (connectors && connectors->IsQvConnectorActive() && GetServerController(1))
        return GetServerController(1);
    return GetServerController(0);
}

// Returns false when there is no such server, or when it is already current and has this market.
// Moving to another server counts as a change even if the market code is the same. True does not
// tell whether the server accepted the market.
bool CQvAdminController::SetCurrentMarket(int serverIndex, const char* code) {
    app::IServerController* server = GetServerController(serverIndex);
    if (!server) return false;
    const std::string current = server->GetCurrentMarketCode();
    if (serverIndex == m_currentServer) {
        // A null code is allowed only together with a change of server, where it becomes an empty
        // market below. For the server already current it would reach the string comparison on the
        // next line, so it throws first.
        if (!code) throw Win32::CException("CQvAdminController::SetCurrentMarket", "No market code");
        if (current == code) return false;
    }
    // The new server and market are stored before the message is posted, so its handler finds them
    // in place. The message goes out whatever the server answers; the frame and the open editors
    // follow only if it accepts the market.
    m_currentServer = serverIndex;
    m_currentMarket = code ? code : "";
    PostToMainWindow(kCurrentMarketChangedMessage, 0, 0);
    if (server->SetCurrentMarket(m_currentMarket) && m_mainFrame) {
        m_mainFrame->SelectMarket(m_currentMarket);
        if (app::IRowEditor* open = m_openEditor) {
            open->SyncMarketSelection();
            if (m_secondEditor) m_secondEditor->SyncMarketSelection();
        }
    }
    return true;
}

// An id of -1 stands for no client and is refused, as is the client already current. True means
// that a different client was asked for; the frame and the editors are updated only if the server
// accepted it.
bool CQvAdminController::SetCurrentClient(int clientId) {
    if (clientId == -1) return false;
    app::IServerController* server = GetCurrentServerController();
    if (!server || server->GetCurrentClient().id == clientId) return false;
    if (server->SetCurrentClientId(clientId) && m_mainFrame) {
        m_mainFrame->OnCurrentClientChanged();
        if (app::IRowEditor* open = m_openEditor) {
            open->SyncClientSelection();
            if (m_secondEditor) m_secondEditor->SyncClientSelection();
        }
    }
    return true;
}

std::string& CQvAdminController::FindMarketForSecCode(std::string& market, const std::string& secCode) {
    // Cleared first, so an empty string means that nothing was found. `secCode` must therefore not
    // be the same string object as `market`. The first match in the list's order wins, and the
    // returned reference is the caller's own string.
    market.clear();
    std::vector<std::string> markets;
    app::IServerController* server = GetCurrentServerController();
    if (!server || !m_parts.GetExternalSystemsMarkets(markets)) return market;
    for (const std::string& code : markets) {
        if (server->HasInstrumentBySecCode(code, secCode)) {
            market = code;
            break;
        }
    }
    return market;
}

bool CQvAdminController::GetDerivativeQuoteValues(const std::string& market, const std::string& secCode,
                                                  double& first, double& second, int serverIndex) {
    // `serverIndex` only has to name an existing server; the values themselves are read from
    // server 0.
    if (!GetServerController(serverIndex) || !QvModel::CModel::IsDerivativesMarket(market)) return false;
    app::IServerController* quotes = GetServerController(0);
    // For "PSOP" the pair is bid and ask, for the other derivatives markets the lower and upper
    // limit. The order of the names matters: `first` takes the first field and `second` the other.
    // Both stay untouched when the result is false.
    const std::vector<std::string> fields = market == "PSOP"
                                                ? std::vector<std::string>{"I_BID", "I_ASK"}
                                                : std::vector<std::string>{"I_MINLIMIT", "I_MAXLIMIT"};
    std::vector<double> values;
    if (!quotes || !quotes->GetQuoteFields(market, secCode, fields, values) || values.size() != 2)
        return false;
    first = values[0];
    second = values[1];
    return true;
}

void CQvAdminController::SetConnectWithoutLoginDialog(int serverIndex, bool skip) {
    if (!GetServerController(serverIndex)) return;
    // Sized to the present number of servers on each call: flags already set for remaining servers
    // are kept, and new slots start as false.
    m_skipLoginDialog.resize(m_servers.size(), false);
    m_skipLoginDialog[static_cast<size_t>(serverIndex)] = skip;
}

// Reading the flag also resets it, so one Set call skips the dialog for one connection. The range
// check is needed because the list may be shorter than the server list until
// SetConnectWithoutLoginDialog first sizes it.
bool CQvAdminController::TakeConnectWithoutLoginDialog(int serverIndex) {
    if (serverIndex < 0 || static_cast<size_t>(serverIndex) >= m_skipLoginDialog.size()) return false;
    const bool skip = m_skipLoginDialog[static_cast<size_t>(serverIndex)];
    m_skipLoginDialog[static_cast<size_t>(serverIndex)] = false;
    return skip;
}

// An empty server slot counts as ready, and so does an empty list.
bool CQvAdminController::AreAllServersReady() const {
    return std::all_of(
        m_servers.begin(), m_servers.end(),
        [](const std::unique_ptr<app::IServerController>& server) { return !server || server->IsReady(); });
}

// Not a plain getter: each call sets the flag to true and then hands out a reference through which
// the caller can change it. The flag belongs to the connector services when they exist, and to
// this controller otherwise.
bool& CQvAdminController::AllowConnectors() {
    // The explicit `bool&` return type is required: without it the lambda would return a copy,
    // which cannot bind to this reference.
    bool& allowed = [this]() -> bool& {
        app::IConnectorServices* connectors = m_parts.GetConnectorServices();
        return connectors ? connectors->AllowConnectors() : m_connectorsAllowed;
    }();
    allowed = true;
    return allowed;
}

// ---- the view mode and the client filter ----

bool CQvAdminController::ToggleSingleWindowMode() {
    m_singleWindowMode = !m_singleWindowMode;
    // Posted only when the mode is switched on; on switching off, the caller learns of it from the
    // return value alone.
    if (m_singleWindowMode) PostToMainWindow(kSingleWindowModeMessage, 0, 0);
    return m_singleWindowMode;
}

// Returns true in either mode, even when ApplyCurrentClientFilter had nothing to apply.
bool CQvAdminController::ApplySingleWindowFilter(const std::string& table, QvDb2::CTableFilter& filter) {
    if (m_singleWindowMode) ApplyCurrentClientFilter(table, filter, nullptr);
    return true;
}

// False leaves the filter and `field` as they were: no server, no current client, no client
// column, or a table outside IsClientTable. True means the column was handled, which can also mean
// that its filter was only removed.
bool CQvAdminController::ApplyCurrentClientFilter(const std::string& table, QvDb2::CTableFilter& filter,
                                                  int* field) {
    app::IServerController* server = GetCurrentServerController();
    if (!server) return false;
    const app::SClientState client = server->GetCurrentClient();
    int value = client.id;
    if (value == -1) return false;
    const int column = server->GetFieldIndex(table, "I_CLIENT_NAME");
    if (column == -1 || !IsClientTable(table)) return false;
    // Brokers see their clients' orders, deals and stop orders unfiltered, and their own portfolio as
    // client 0; reports are not theirs either.
    const int status = client.brokerStatus;
    // For client 57 with status 4, an "ORDERS" table gets -1, "PORTFOLIO" gets 0 and "USERS" keeps
    // 57. With status 1 an "ORDERS" table keeps 57, and only "REPORTS" turns to -1 below.
    if (status == -1 || status == 4) {
        if (StartsWith(table, "ORDERS") || StartsWith(table, "DEALS") || StartsWith(table, "STOPLOSS") ||
            StartsWith(table, "TAKEPROFIT"))
            value = -1;
        else if (StartsWith(table, "PORTFOLIO"))
            value = 0;
    }
    if ((status == 4 || status == 1) && StartsWith(table, "REPORTS")) value = -1;
    // The old condition goes first, so a value of -1 leaves the column unfiltered instead of still
    // showing the previous client.
    filter.ClearFilterAt(column);
    if (value != -1) filter.SetFilterValueAt(column, CVarType(value));
    if (field) *field = column;
    return true;
}

// ---- open dialogs ----

void CQvAdminController::OnRowEditorDestroyed(app::IRowEditor* editor) {
    if (m_openEditor == editor)
        m_openEditor = nullptr;
    else if (m_secondEditor == editor)
        m_secondEditor = nullptr;
}

void CQvAdminController::CloseRowEditors() {
    // Both pointers are read before either dialog closes, because a close may come back through
    // OnRowEditorDestroyed and clear the members.
    app::IRowEditor* open = m_openEditor;
    app::IRowEditor* second = m_secondEditor;
    if (open) open->CloseDialog();
    if (second) second->CloseDialog();
}

void CQvAdminController::PassToOpenEditor(const std::string& table, DWORD keyLow, DWORD keyHigh,
                                          const QvDb2::CRow* row) {
    // Only the first editor receives the row; m_secondEditor is not told.
    if (m_mainFrame && m_openEditor) m_openEditor->OnRequestedRow(table, keyLow, keyHigh, row);
}

int CQvAdminController::ShowOrderConfirmDialog(app::IOrderConfirmRequest& request) {
    std::shared_ptr<app::IOrderConfirmDialog> dialog = request.CreateConfirmDialog();
    if (!dialog) return FALSE;
    // An earlier dialog for the same order is cancelled before the new one joins the list; the
    // other way round, the search by reference could find the new one too. The local shared
    // pointer keeps the dialog alive through Show even if its entry is dropped meanwhile.
    CloseOrderConfirmDialog(dialog->GetOrderReference());
    m_confirmDialogs.push_back(dialog);
    return dialog->Show();
}

bool CQvAdminController::CloseOrderConfirmDialog(const std::string& key) {
    // An empty key matches nothing, so dialogs without an order reference are not closed by one
    // another. Past this check the result is true whether or not a dialog was found.
    if (key.empty()) return false;
    const auto it = std::find_if(m_confirmDialogs.begin(), m_confirmDialogs.end(),
                                 [&](const std::shared_ptr<app::IOrderConfirmDialog>& dialog) {
                                     return dialog->GetOrderReference() == key;
                                 });
    if (it != m_confirmDialogs.end()) {
        // Its close comes back through OnOrderConfirmDialogClosed, which drops the entry.
        const std::shared_ptr<app::IOrderConfirmDialog> dialog = *it;
        dialog->CloseAsCancelled();
    }
    return true;
}

void CQvAdminController::OnOrderConfirmDialogClosed(const app::IOrderConfirmDialog* dialog) {
    // Entries are matched by address, not by order reference, so closing an old dialog cannot
    // remove a newer one for the same order. A dialog that is not in the list changes nothing.
    std::erase_if(m_confirmDialogs, [&](const std::shared_ptr<app::IOrderConfirmDialog>& entry) {
        return entry.get() == dialog;
    });
}
