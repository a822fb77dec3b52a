// The frame's smaller messages and commands: the system's window messages it answers, the private
// messages the rest of the program sends it, the commands it keeps for itself or hands to the active
// child, and the commands and messages whose handlers are not here yet.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/Resource.h"
#include "terminal/tableview/ui/CompositeTableDlg.h"

namespace mainframe {
namespace {

// WM_USER+68's request for the clients pane.
constexpr WPARAM kClientsPaneFocus = 122;
// The clients pane's view switches its check of the clients on line with this command.
constexpr WPARAM kClientsOnLineCommand = 2181;

constexpr UINT kDrawingTools[] = {33164, 33165, 33166, 33167, 33168, 33169, 33170, 33171, 33172,
                                  33173, 33174, 33175, 204,   227,   226,   33176, 33585, 33583};
// Chart and edit commands: they uncheck every drawing tool and go to the active child.
constexpr UINT kChartCommands[] = {33097, 33099, 33100, 33101, 33102, 119, 33471, 33104, 33105, 57634, 57642};

// "Графики…".
constexpr UINT kNewChartCommand = 33107;
// "Выставить заявку…" of the menu and its key (F2).
constexpr UINT kNewOrderCommand = 32951;
constexpr UINT kNewOrderAccelerator = 32987;
// "Выставить адресную заявку" and "Выставить безадресную заявку" of the BEX board.

template <size_t N>
bool Contains(const UINT (&ids)[N], UINT id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The frame's commands whose handlers are not here yet, by what they do. A hot key or a button may
// still send them: the frame takes them, so no child ever sees a command that is not its own.
// clang-format off
constexpr UINT kCommandsWithoutHandler[] = {
    // The option desk.
    33406,
    // Tools.
    33373, 33434, 33440, 33473, 33480,
    // Password, settings, database export, order import.
    33018, 33017, 33036,
    // The order packs and market scanners views.
    33441, 33467,
};
// clang-format on

}  // namespace

std::span<const CMainFrame::SRoute> CMainFrame::MessageRoutes() {
    static const SRoute routes[] = {
        // Window messages.
        {WM_TIMECHANGE, &CMainFrame::OnTimeChange},
        {WM_KILLFOCUS, &CMainFrame::OnFocusChange},
        {WM_SETFOCUS, &CMainFrame::OnFocusChange},
        {WM_HELP, &CMainFrame::OnHelp},
        {WM_NOTIFY, &CMainFrame::OnNotify},
        {WM_CONTEXTMENU, &CMainFrame::OnContextMenu},
        {WM_MENUSELECT, &CMainFrame::OnMenuSelect},
        // Private messages.
        {kServersReadyMessage, &CMainFrame::OnServersReady},
        {WM_USER + 39, &CMainFrame::OnEditCurrentClient},
        {kCloseRowEditorsMessage, &CMainFrame::OnCloseRowEditors},
        {kServerMessageMessage, &CMainFrame::OnServerMessage},
        {kServerParametersMessage, &CMainFrame::OnServerParameters},
        {WM_USER + 56, &CMainFrame::OnCommandTables},
        {WM_USER + 59, &CMainFrame::OnOpenMessenger},
        {WM_USER + 60, &CMainFrame::OnChangePasswordRequest},
        {kExcelExportStateMessage, &CMainFrame::OnExcelExportState},
        {WM_USER + 64, &CMainFrame::OnNewsMessage},
        {kMessageTextMessage, &CMainFrame::OnMessageText},
        {kFocusRequestMessage, &CMainFrame::OnFocusRequest},
        {kDeactivateChildMessage, &CMainFrame::OnDeactivateChild},
        {kNotifyViewsByKindMessage, &CMainFrame::OnNotifyViewsByKind},
        {kCommandTablesMessage, &CMainFrame::OnCommandTables},
        {kTrustGroupOperationMessage, &CMainFrame::OnTrustGroupOperation},
        {WM_USER + 81, &CMainFrame::OnOpenTradesHistory},
        {kNewsViewClosedMessage, &CMainFrame::OnNewsViewClosed},
        {WM_USER + 85, &CMainFrame::OnOrderToPack},
        {kTableViewsNotifyMessage, &CMainFrame::OnTableViewsNotify},
        {kOptionGraphsNotifyMessage, &CMainFrame::OnOptionGraphsNotify},
        {WM_USER + 90, &CMainFrame::OnOpenStrategyChart},
        {WM_USER + 99, &CMainFrame::OnIgnored},
        {WM_USER + 100, &CMainFrame::OnConnectRouter},
        {WM_USER + 101, &CMainFrame::OnShowOperatingStrategy},
        {kPortfolioViewsNotifyMessage, &CMainFrame::OnPortfolioViewsNotify},
        {kTableViewsPostMessage, &CMainFrame::OnTableViewsPost},
        {kStopOrderBookExportMessage, &CMainFrame::OnStopOrderBookExport},
        {kShowNoticeMessage, &CMainFrame::OnShowNotice},
        {kDeleteRecordAllowedMessage, &CMainFrame::OnDeleteRecordAllowed},
        {WM_ACTIVATEAPP, &CMainFrame::OnActivateApp},
    };
    return routes;
}

// ---- window messages ----

LRESULT CMainFrame::OnConnectRouter(WPARAM, LPARAM, BOOL&) {
    if (m_services.connectRouter) m_services.connectRouter();
    return 0;
}

LRESULT CMainFrame::OnTimeChange(WPARAM, LPARAM, BOOL&) {
    const int current = m_services.currentServerIndex ? m_services.currentServerIndex() : 0;
    if (current >= 0 && m_services.requestServerTime) m_services.requestServerTime(current);
    return 0;
}

// The general topic: the user manual.
LRESULT CMainFrame::OnHelp(WPARAM, LPARAM, BOOL&) {
    if (m_services.openManual) m_services.openManual(1, true);
    return TRUE;
}

// The ticker tape is the only window the frame keeps on top or not as it gains or loses the focus,
// and there is no ticker tape here: the message goes on.
LRESULT CMainFrame::OnFocusChange(WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// The ticker tape is on top only while the terminal is the active program, unless it stays up while
// the frame is minimised.
LRESULT CMainFrame::OnActivateApp(WPARAM wParam, LPARAM, BOOL&) {
    const SFrameServices::STickerTape& tape = m_services.tickerTape;
    if (m_tickerTape && tape.available && tape.available() && tape.shown && tape.shown() && tape.showTop &&
        !(tape.minimizeShow && tape.minimizeShow()))
        tape.showTop(wParam != 0);
    return 0;
}

// The tool bars' tips: the connect button's follows the connection.
LRESULT CMainFrame::OnNotify(WPARAM, LPARAM lParam, BOOL& handled) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
        const auto id = static_cast<UINT>(header->idFrom);
        const char* tip = id == ID_FILE_CONNECT && !m_connectDisplay.commandText.empty()
                              ? m_connectDisplay.commandText.c_str()
                              : ToolBarTip(id);
        if (tip) {
            std::snprintf(info->szText, sizeof info->szText, "%s", tip);
            info->lpszText = info->szText;
            return 0;
        }
    }
    handled = FALSE;
    return 0;
}

LRESULT CMainFrame::OnPassOn(WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT CMainFrame::OnIgnored(WPARAM, LPARAM, BOOL&) { return 0; }

// The record or selection is the sender's and lives through the call only.
LRESULT CMainFrame::OnOrderToPack(WPARAM wParam, LPARAM lParam, BOOL&) {
    if (m_orderToPack && wParam) m_orderToPack(wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnChangePasswordRequest(WPARAM, LPARAM, BOOL&) {
    ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(33079, 0), 0);
    return 0;
}

// Nothing of the status bar answers a double click: the message goes on.
BOOL CMainFrame::OnStatusBarDoubleClick(const MSG&) { return FALSE; }

// ---- private messages ----

LRESULT CMainFrame::OnServersReady(WPARAM, LPARAM, BOOL&) {
    const bool ready =
        std::all_of(m_services.servers.begin(), m_services.servers.end(),
                    [](app::IServerController* server) { return !server || server->IsReady(); });
    UIEnable(ID_TABLES_REFRESH, ready && GetActiveChild() != nullptr);
    return 0;
}

// The updater, the title with the version again, the MDI client's window menu ("&Окна", the
// second-last item) and the menus the parameters decide.
LRESULT CMainFrame::OnServerParameters(WPARAM, LPARAM, BOOL&) {
    BindUpdater();
    SetWindowText(m_hWnd, SFrameServices::FrameTitle().c_str());
    SetMdiWindowMenu();
    BuildMenus(3);
    // The keys of the reduced program follow the parameters too.
    if (CHotKeysManager* keys = m_services.menus.hotKeys) {
        HotKeyAssignments assignments;
        keys->GetHotKeys(assignments);
        keys->SetHotKeys(assignments);
    }
    return 0;
}

// The MDI client lists its children in the window menu ("&Окна", the second-last item).
void CMainFrame::SetMdiWindowMenu() {
    if (!m_mdiClient || !m_workingMenu) return;
    const int count = ::GetMenuItemCount(m_workingMenu);
    char text[51] = {};
    if (count >= 2)
        ::GetMenuString(m_workingMenu, static_cast<UINT>(count - 2), text, sizeof text, MF_BYPOSITION);
    const HMENU windows = std::string(text) == "&Окна" ? ::GetSubMenu(m_workingMenu, count - 2) : nullptr;
    ::SendMessage(m_mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(m_workingMenu),
                  reinterpret_cast<LPARAM>(windows));
    ::SendMessage(m_mdiClient, WM_MDIREFRESHMENU, 0, 0);
}

// The server names the version the program must be; the updater, when installed beside the program,
// decides, and closes the program when an installation must run.
CMainFrame::EUpdaterBinding CMainFrame::BindUpdater() {
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    std::string version;
    if (!server || !server->GetServerParameter("TESSAMAR_VERSION", version))
        return EUpdaterBinding::kNoVersion;
    std::string folder;
    if (!server->GetServerParameter("TESSAMAR_DIR", folder)) folder.clear();
    const std::string library = CQvUpdaterDll::GetLibraryPath();
    if (::GetFileAttributes(library.c_str()) == INVALID_FILE_ATTRIBUTES) return EUpdaterBinding::kGoOn;
    if (m_updater.Init({4}, {version}, {folder}, library) != CQvUpdaterDll::kInitCloseProgram)
        return EUpdaterBinding::kGoOn;
    PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    return EUpdaterBinding::kClosing;
}

LRESULT CMainFrame::OnCloseRowEditors(WPARAM, LPARAM, BOOL&) {
    if (m_services.closeRowEditors) m_services.closeRowEditors();
    return 0;
}

LRESULT CMainFrame::OnServerMessage(WPARAM kind, LPARAM, BOOL&) {
    if (kind != 14 && kind != 16) return 0;
    const std::string text = m_services.lastMessageText ? m_services.lastMessageText() : std::string();
    Ask(text, platform::ui::LoadStringText(IDS_ERROR_CAPTION), MB_OK);
    return 0;
}

LRESULT CMainFrame::OnExcelExportState(WPARAM state, LPARAM, BOOL&) {
    switch (state) {
        case 0:
        case 1:
            m_excelExport = state == 1;
            UISetCheck(ID_TABLES_EXPORT_EXCEL, m_excelExport);
            break;
        case 2:
        case 3:
            // A view that goes while another one is active does not switch the active one's export off.
            if (state == 2 && GetActiveChild()) return 0;
            m_excelExport = false;
            UISetCheck(ID_TABLES_EXPORT_EXCEL, 0);
            UIEnable(ID_TABLES_EXPORT_EXCEL, FALSE);
            break;
        default:
            return 0;
    }
    UIUpdateToolBar(true);
    return 0;
}

// The text goes to the messages window of the news message when one is open; the frame frees its copy
// in any case. There is no messages window here yet.
LRESULT CMainFrame::OnMessageText(WPARAM wParam, LPARAM lParam, BOOL&) {
    if (m_newsText) {
        m_newsText(wParam, lParam);
        return 0;
    }
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
    return 0;
}

LRESULT CMainFrame::OnNewsMessage(WPARAM wParam, LPARAM lParam, BOOL&) {
    if (m_newsOpen) m_newsOpen(wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnFocusRequest(WPARAM target, LPARAM, BOOL&) {
    if (target == kClientsPaneFocus && m_panes[kClientsPane]) ::SetFocus(m_panes[kClientsPane]);
    return 0;
}

LRESULT CMainFrame::OnDeactivateChild(WPARAM, LPARAM, BOOL&) {
    if (HWND child = GetActiveChild()) ::SendMessage(child, WM_MDIACTIVATE, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnNewsViewClosed(WPARAM, LPARAM, BOOL&) {
    m_newsViewOpen = false;
    OnIdle();
    return 0;
}

// A box of its own, with no owner: the notice does not wait for the frame.
LRESULT CMainFrame::OnShowNotice(WPARAM wParam, LPARAM, BOOL&) {
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
    if (!text) return 0;
    constexpr const char* kCaption = "Оповещение";
    if (m_services.messageBox)
        m_services.messageBox(*text, kCaption, MB_OK);
    else
        ::MessageBox(nullptr, text->c_str(), kCaption, MB_OK);
    return 0;
}

LRESULT CMainFrame::OnDeleteRecordAllowed(WPARAM, LPARAM allowed, BOOL&) {
    m_deleteRecordAllowed = allowed != 0;
    UIEnable(ID_DELETE_RECORD, m_deleteRecordAllowed);
    return 0;
}

// ---- commands ----

bool CMainFrame::RouteFrameCommand(WPARAM wParam, LPARAM, LRESULT& result) {
    const UINT id = LOWORD(wParam);
    result = 0;
    if (Contains(kDrawingTools, id) || Contains(kChartCommands, id)) {
        OnDrawingToolCommand(id);
        return true;
    }
    switch (id) {
        case kNewChartCommand:
            OnNewChart();
            return true;
        case ID_APP_EXIT:
            ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            return true;
        case kShowErrorCommand:
            ::PostMessage(m_hWnd, kConnectionChangedMessage, 0, 0);
            ShowErrorWindow();
            return true;
        case 33136:
            // Tab moves between the markets combo and the clients pane; there is no markets combo.
            return true;
        case 33137:
            // F11: after the key has been handled.
            ::PostMessage(m_hWnd, kFocusRequestMessage, kClientsPaneFocus, 0);
            return true;
        case 33662:
            if (HWND view = m_panes[kClientsPane] ? ::GetWindow(m_panes[kClientsPane], GW_CHILD) : nullptr)
                ::SendMessage(view, WM_COMMAND, kClientsOnLineCommand, 0);
            return true;
        case kNewCompositeTableCommand:
            OpenNewCompositeTable();
            return true;
        case ID_TABLES_REFRESH:
            UIEnable(ID_TABLES_REFRESH, FALSE);
            result = ForwardToActiveChild(id);
            return true;
        case ID_CLIENT_ADD:
        case ID_CLIENT_COPY:
        case ID_CLIENT_EDIT:
        case ID_CLIENT_DEL:
            OnClientCommand(id);
            return true;
        case kNewOrderCommand:
        case kNewOrderAccelerator:
            if (!ActiveChildTakesNewOrder()) OnNewOrderCommand();
            return true;
        case 32926:
            OnDisconnectClient();
            return true;
        case 33053:
            OpenMessenger();
            return true;
        case 33666:
            OpenScreenCapture();
            return true;
        case ID_DELETE_RECORD:
        case 32969:
            result = ForwardToActiveChild(id);
            return true;
        case ID_TABLES_EXPORT_EXCEL:
            if (HWND child = GetActiveChild(); child && ::IsWindowVisible(child))
                result = ForwardToActiveChild(id);
            else
                UISetCheck(ID_TABLES_EXPORT_EXCEL, 0);
            return true;
        default:
            return OnEditorCommand(id) || OnStrategyCommand(id);
    }
}

// The tables and columns of a composite come from the first server; the current one names the columns.
void CMainFrame::OpenNewCompositeTable() {
    ITableViewServer* server = m_services.tableViewServer ? m_services.tableViewServer(0) : nullptr;
    if (!server) return;
    const int current = m_services.currentServerIndex ? m_services.currentServerIndex() : 0;
    CCompositeTableDlg dialog(*server, current < 0 ? 0 : current, true);
    if (dialog.DoModal(m_hWnd) != IDOK) return;
    OpenTableView(dialog.MakeViewOptions(), true);
}

void CMainFrame::ShowErrorWindow() {
    if (m_services.showErrorWindow) m_services.showErrorWindow();
}

void CMainFrame::OnClientCommand(UINT id) {
    SEditRowRequest request;
    const int current = m_services.currentServerIndex ? m_services.currentServerIndex() : 0;
    request.m_nServer = current < 0 ? 0 : current;
    request.m_strTable = "CLIENTS";
    app::IServerController* server = Server(static_cast<size_t>(request.m_nServer));
    const int client = server ? server->GetCurrentClient().id : -1;
    if (id != ID_CLIENT_ADD) request.m_nRowKey = client;
    if (id == ID_CLIENT_COPY) request.m_nOperation = SEditRowRequest::kCopy;
    if (id == ID_CLIENT_EDIT) request.m_nOperation = SEditRowRequest::kEdit;
    if (id == ID_CLIENT_DEL) {
        if (client == -1) return;
        request.m_nOperation = SEditRowRequest::kDelete;
    }
    ShowRowEditor(request);
}

void CMainFrame::OnNewOrderCommand() {
    SEditRowRequest request;
    const int current = m_services.currentServerIndex ? m_services.currentServerIndex() : 0;
    request.m_nServer = current < 0 ? 0 : current;
    request.m_strMarket = CurrentCommandMarket().code;
    request.m_strTable = MarketTable(request.m_nServer, request.m_strMarket, 11);
    if (request.m_strTable.empty()) return;
    ShowRowEditor(request);
}

LRESULT CMainFrame::ForwardToActiveChild(UINT id) {
    HWND child = GetActiveChild();
    return child ? ::SendMessage(child, WM_COMMAND, MAKEWPARAM(id, 0), 0) : 0;
}

// Only the arriving command is checked among the drawing tools, so a chart or edit command unchecks
// them all. A drawing tool is for every window of the list but the split frames; the other commands
// reach the active child only.
void CMainFrame::OnDrawingToolCommand(UINT id) {
    CheckDrawingTool(id);
    if (!Contains(kDrawingTools, id)) {
        ForwardToActiveChild(id);
        return;
    }
    m_drawingTool = id;
    const std::vector<IChildWindowConfiguration*> windows = m_childWindows;
    for (IChildWindowConfiguration* window : windows)
        if (std::find(m_childWindows.begin(), m_childWindows.end(), window) != m_childWindows.end() &&
            window->GetViewType() != 7)
            ::SendMessage(window->GetWindowHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void CMainFrame::CheckDrawingTool(UINT id) {
    for (UINT tool : kDrawingTools) UISetCheck(tool, tool == id);
}

bool CMainFrame::IsFrameCommandWithoutHandler(UINT id, WORD code) {
    (void)code;
    return Contains(kCommandsWithoutHandler, id);
}

}  // namespace mainframe
