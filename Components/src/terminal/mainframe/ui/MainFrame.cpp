// The main frame: its routing table, the command states, the connect command and the state display,
// and the progress window it shows during long loads.
#include "terminal/mainframe/ui/MainFrame.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Progress.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/mainframe/ui/ProgressDlg.h"

namespace mainframe {
namespace {

using platform::ui::UpdateUIEntry;
using platform::ui::UPDUI_MENUPOPUP;
using platform::ui::UPDUI_TOOLBAR;

// Commands shown on menus and tool bars, tool bars only, or menus only.
constexpr UpdateUIEntry kUpdateMap[] = {
    {33048, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32787, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32993, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {33014, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {33111, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32951, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32958, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32959, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32952, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32953, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32984, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32960, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32961, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32903, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32922, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32791, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32881, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {33098, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {32971, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {201, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {202, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {203, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {33083, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {33103, UPDUI_MENUPOPUP | UPDUI_TOOLBAR},
    {33273, UPDUI_TOOLBAR},
    {33432, UPDUI_TOOLBAR},
    {33079, UPDUI_MENUPOPUP},
    {33373, UPDUI_MENUPOPUP},
    {32786, UPDUI_MENUPOPUP},
    {32783, UPDUI_MENUPOPUP},
    {32785, UPDUI_MENUPOPUP},
    {59392, UPDUI_MENUPOPUP},
    {59393, UPDUI_MENUPOPUP},
    platform::ui::kUpdateUIEnd,
};

}  // namespace

const UpdateUIEntry* MainFrameUpdateMap() { return kUpdateMap; }

const CMainFrame::SRoute CMainFrame::kRoutes[] = {
    {WM_CREATE, &CMainFrame::OnCreate},
    {WM_DESTROY, &CMainFrame::OnDestroy},
    {WM_CLOSE, &CMainFrame::OnClose},
    {WM_SIZE, &CMainFrame::OnSize},
    {WM_COMMAND, &CMainFrame::OnCommand},
    {WM_INITMENUPOPUP, &CMainFrame::OnInitMenuPopup},
    {WM_MDISETMENU, &CMainFrame::OnMdiSetMenu},
    {kConnectionChangedMessage, &CMainFrame::OnConnectionChanged},
    {kDeletePostedMessage, &CMainFrame::OnDeletePosted},
    {kProgressWindowMessage, &CMainFrame::OnProgress},
    {kCallbackQueueMessage, &CMainFrame::OnCallbackQueue},
};

CMainFrame::CMainFrame(SFrameServices services) : UpdateUI(kUpdateMap), m_services(std::move(services)) {}

CMainFrame::~CMainFrame() {
    if (m_hWnd) DestroyWindow();
    DestroyAcceleratorTable(m_accelerators);
}

HWND CMainFrame::Create(const RECT& rect) {
    return WindowImpl::Create(kFrameWindowClass, nullptr, rect, m_services.title.c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW);
}

void CMainFrame::SetAccelerators(const ACCEL* entries, int count) {
    DestroyAcceleratorTable(m_accelerators);
    m_accelerators = CreateAcceleratorTable(entries, count);
}

void CMainFrame::SetCommandHandler(UINT id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
}

HWND CMainFrame::GetActiveChild() const {
    return m_mdiClient ? reinterpret_cast<HWND>(::SendMessage(m_mdiClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

HWND CMainFrame::GetProgressWindow() const { return m_progress ? m_progress->m_hWnd : nullptr; }

BOOL CMainFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    for (const SRoute& route : kRoutes)
        if (route.message == message) {
            BOOL handled = TRUE;
            result = (this->*route.handler)(wParam, lParam, handled);
            if (handled) return TRUE;
        }
    return FALSE;
}

// ---- life ----

LRESULT CMainFrame::OnCreate(WPARAM, LPARAM, BOOL&) {
    m_statusBar.Create(m_hWnd, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0xE801);
    const int panes[] = {platform::ui::ID_DEFAULT_PANE, ID_PANE_INFO, ID_PANE_CONNECTION};
    m_statusBar.SetPanes(panes, 3);
    m_statusBar.SetPaneWidth(ID_PANE_INFO, 220);
    m_statusBar.SetPaneWidth(ID_PANE_CONNECTION, 220);
    m_mdiClient =
        CreateWindowEx(WS_EX_CLIENTEDGE, kMdiClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                       100, 100, m_hWnd, reinterpret_cast<HMENU>(0xE900), nullptr, nullptr);
    platform::ui::AddMessageFilter(this);
    platform::ui::AddIdleHandler(this);
    BOOL handled = TRUE;
    OnConnectionChanged(0, 0, handled);
    UpdateLayout();
    return 0;
}

LRESULT CMainFrame::OnDestroy(WPARAM, LPARAM, BOOL& handled) {
    platform::ui::RemoveMessageFilter(this);
    platform::ui::RemoveIdleHandler(this);
    if (m_progress) {
        m_progress->DestroyWindow();
        m_progress.reset();
    }
    m_mdiClient = nullptr;
    handled = FALSE;
    return 0;
}

LRESULT CMainFrame::OnCallbackQueue(WPARAM, LPARAM, BOOL&) {
    CCustomCallbackQueue::Instance().Process();
    return 0;
}

LRESULT CMainFrame::OnClose(WPARAM, LPARAM, BOOL&) {
    CCustomCallbackQueue::Instance().Process();
    DestroyWindow();
    PostQuitMessage(0);
    return 0;
}

LRESULT CMainFrame::OnSize(WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam != SIZE_MINIMIZED) UpdateLayout();
    handled = FALSE;
    return 0;
}

void CMainFrame::UpdateLayout() {
    RECT client{};
    if (!m_hWnd || !GetClientRect(m_hWnd, &client)) return;
    int bottom = client.bottom;
    if (m_statusBar.m_hWnd) {
        RECT bar{};
        GetWindowRect(m_statusBar.m_hWnd, &bar);
        const int height = bar.bottom - bar.top;
        bottom -= height;
        MoveWindow(m_statusBar.m_hWnd, 0, bottom, client.right, height, TRUE);
    }
    if (m_mdiClient) MoveWindow(m_mdiClient, 0, 0, client.right, bottom, TRUE);
}

// ---- routing ----

BOOL CMainFrame::PreTranslateMessage(MSG* message) {
    if (!m_hWnd) return FALSE;
    const HWND top = message->hwnd;
    if (top != m_hWnd && !::IsChild(m_hWnd, top)) return FALSE;
    if (m_accelerators && TranslateAccelerator(m_hWnd, m_accelerators, message)) return TRUE;
    if (HWND child = GetActiveChild())
        return static_cast<BOOL>(::SendMessage(child, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(message)));
    return FALSE;
}

BOOL CMainFrame::OnIdle() {
    UpdateConnectCommand();
    UIUpdateToolBar();
    return FALSE;
}

LRESULT CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam, BOOL&) {
    const UINT id = LOWORD(wParam);
    // A hot key cannot fire what the menus and tool bars show greyed.
    if (HIWORD(wParam) == 1 && !lParam && !UIIsEnabled(id)) return 0;
    if (id == ID_FILE_CONNECT) {
        OnConnectToggle();
        return 0;
    }
    if (auto it = m_commands.find(id); it != m_commands.end()) {
        it->second();
        return 0;
    }
    if (HWND child = GetActiveChild()) return ::SendMessage(child, WM_COMMAND, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnInitMenuPopup(WPARAM wParam, LPARAM, BOOL& handled) {
    UIUpdateMenuPopup(reinterpret_cast<HMENU>(wParam));
    handled = FALSE;
    return 0;
}

// MDI children never replace the frame's menu.
LRESULT CMainFrame::OnMdiSetMenu(WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CMainFrame::OnDeletePosted(WPARAM wParam, LPARAM, BOOL&) {
    try {
        delete reinterpret_cast<CPostedObject*>(wParam);
    } catch (...) {
    }
    return 0;
}

// ---- the progress window ----

LRESULT CMainFrame::OnProgress(WPARAM wParam, LPARAM lParam, BOOL&) {
    switch (wParam) {
        case 0:
            if (!m_progress) {
                EnableWindow(m_hWnd, FALSE);
                m_progress = std::make_unique<CDlg_Progress>();
                if (!m_progress->Create(m_hWnd)) {
                    m_progress.reset();
                    EnableWindow(m_hWnd, TRUE);
                }
            }
            break;
        case 1:
            if (m_progress) m_progress->SetPos(static_cast<int>(lParam));
            break;
        case 2:
            if (m_progress) {
                EnableWindow(m_hWnd, TRUE);
                m_progress->DestroyWindow();
                m_progress.reset();
            }
            break;
        default:
            break;
    }
    return 0;
}

// ---- the connection ----

app::IServerController* CMainFrame::Server(size_t index) const {
    return index < m_services.servers.size() ? m_services.servers[index] : nullptr;
}

int CMainFrame::Ask(const std::string& text, const std::string& caption, UINT flags) const {
    if (m_services.messageBox) return m_services.messageBox(text, caption, flags);
    return MessageBox(m_hWnd, text.c_str(), caption.c_str(), flags);
}

bool CMainFrame::HasConnection() const {
    for (app::IServerController* server : m_services.servers)
        if (server && server->GetConnectionState() != 0) return true;
    return false;
}

void CMainFrame::OnConnectToggle() {
    if (HasConnection())
        Disconnect(true);
    else
        Connect(true);
}

void CMainFrame::Disconnect(bool ask) {
    if (!HasConnection()) return;
    if (ask &&
        Ask("Вы уверены, что хотите отключиться?", "Предупреждение", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    if (app::IServerController* first = Server(0)) first->SaveModelledPortfolio();
    for (app::IServerController* server : m_services.servers)
        if (server) server->Disconnect(false, true, true);
    BOOL handled = TRUE;
    OnConnectionChanged(0, 0, handled);
}

void CMainFrame::Connect(bool) {
    if (HasConnection()) return;
    for (app::IServerController* server : m_services.servers)
        if (server && server->IsStarted()) server->Connect();
    UpdateConnectCommand();
}

LRESULT CMainFrame::OnConnectionChanged(WPARAM, LPARAM, BOOL&) {
    app::IServerController* first = Server(0);
    const bool loggedIn = first && first->GetConnectionState() == 2;
    std::string state = loggedIn ? "Подключен" : "Отключен";
    if (loggedIn && !first->IsConnectionEncrypted()) state += ", без шифрования";
    m_statusBar.SetPaneText(ID_PANE_CONNECTION, state.c_str());
    m_statusBar.SetPaneTipText(ID_PANE_CONNECTION, loggedIn ? (first->IsConnectionEncrypted()
                                                                   ? "Вы подключены к серверу"
                                                                   : "Вы подключены к серверу без шифрования")
                                                            : "Вы отключены от сервера");
    std::string title = m_services.title;
    if (loggedIn) {
        for (size_t k = 0; k < m_services.servers.size(); ++k) {
            app::IServerController* server = m_services.servers[k];
            if (!server || server->GetConnectionState() != 2) continue;
            title += "     ";
            if (k == 1) title += "Tessamar: ";
            title += "\"" + server->GetConnectionUser() + "\" @ \"" + server->GetConnectionHost() + ":" +
                     std::to_string(server->GetConnectionPort()) + "\"";
        }
        m_statusBar.SetPaneText(
            ID_PANE_INFO,
            (first->GetConnectionHost() + ":" + std::to_string(first->GetConnectionPort())).c_str());
    } else {
        m_statusBar.SetPaneText(ID_PANE_INFO, "Off-Line");
    }
    SetWindowText(m_hWnd, title.c_str());
    UpdateConnectCommand();
    return 0;
}

void CMainFrame::UpdateConnectCommand() {
    app::IServerController* first = Server(0);
    const int state = first ? first->GetConnectionState() : 0;
    UIEnable(ID_FILE_CONNECT, state == 0 || state == 2);
}

}  // namespace mainframe
