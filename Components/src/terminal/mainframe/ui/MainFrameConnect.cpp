// The connect and disconnect commands, the connection state display, and the progress window the
// frame shows during long loads.
#include "terminal/mainframe/ui/MainFrame.h"

#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/Strings.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/dialogs/ui/ConnectionDlg.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/mainframe/ui/ProgressDlg.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/Resource.h"

namespace mainframe {
namespace {

// The second connection, which the own-server trading connector uses.
constexpr size_t kConnectorServer = 1;
constexpr int kLoggedIn = 2;

std::string FrameText(UINT id) {
    res::RegisterAll();
    return app::LoadText(id);
}

}  // namespace

// ---- the connection ----

app::IServerController* CMainFrame::Server(size_t index) const {
    return index < m_services.servers.size() ? m_services.servers[index] : nullptr;
}

int CMainFrame::CurrentServerIndex() const {
    return m_services.currentServerIndex ? m_services.currentServerIndex() : 0;
}

const SServerSettings* CMainFrame::ServerSettings(size_t index) const {
    return m_services.serverSettings ? m_services.serverSettings(static_cast<int>(index)) : nullptr;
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
    if (HasConnection()) {
        if (Win32::CLogFile* log = m_services.strategyLog ? m_services.strategyLog() : nullptr)
            log->Write("", "Отключение: через интерфейс");
        Disconnect(true);
    } else {
        Connect(true);
    }
}

void CMainFrame::Disconnect(bool ask) {
    if (!HasConnection()) return;
    if (ask && Ask(FrameText(IDS_CONFIRM_DISCONNECT), FrameText(IDS_WARNING_CAPTION),
                   MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    if (app::IServerController* first = Server(0)) first->SaveModelledPortfolio();
    for (app::IServerController* server : m_services.servers)
        if (server) server->Disconnect(false, true, true);
    SetConnectImages(1, 437);
    BOOL handled = TRUE;
    OnConnectionChanged(0, 0, handled);
}

// The login is asked for unless the saved settings allow a silent one (a remembered password with
// automatic connection, or a certificate login), or the one-time flag says to skip it this once. A
// remembered password that could not be opened is asked for whatever the settings allow: a silent
// login would go out with an empty one.
bool CMainFrame::AskLoginIfNeeded(int serverIndex) {
    const bool skip =
        m_services.takeConnectWithoutLoginDialog && m_services.takeConnectWithoutLoginDialog(serverIndex);
    const SServerSettings* settings = ServerSettings(static_cast<size_t>(serverIndex));
    if (skip || !settings) return true;
    const SConnectionSettings& connection = settings->Connection;
    const bool lost = !settings->LostPasswordWarning.empty();
    if (!lost &&
        ((connection.SavePasswd != 0 && connection.AutoConnection != 0) || settings->Security.UseSSL != 0))
        return true;
    if (lost) Ask(settings->LostPasswordWarning, app::LoadText(app::IDS_ATTENTION), MB_ICONWARNING | MB_OK);
    const HWND owner = ActiveWindowOr(m_hWnd);
    INT_PTR answer = IDCANCEL;
    if (m_services.loginDialog) {
        answer = m_services.loginDialog(serverIndex, owner);
    } else {
        CConnectionDlg dialog(serverIndex);
        answer = dialog.DoModal(owner);
    }
    return answer == IDOK;
}

void CMainFrame::Connect(bool) {
    if (HasConnection()) return;
    if (m_services.connectionSettingsCount &&
        m_services.connectionSettingsCount() < m_services.servers.size()) {
        Ask("Необходимо произвести настройку соединений.", "Ошибка", MB_ICONERROR | MB_OK);
        return;
    }
    for (size_t k = 0; k < m_services.servers.size(); ++k) {
        app::IServerController* server = m_services.servers[k];
        if (!server || !server->IsStarted()) continue;
        if (k == kConnectorServer) {
            std::string& chosen = ConnectorsSettings::NextConnector();
            if (!chosen.empty()) {
                ConnectorsSettings::DefaultConnector() = chosen;
                chosen.clear();
            }
            if (m_services.isQvConnectorActive && m_services.isQvConnectorActive()) server->Connect();
            continue;
        }
        if (!AskLoginIfNeeded(static_cast<int>(k))) {
            UISetCheck(ID_FILE_CONNECT, 0);
            UpdateConnectCommand();
            return;
        }
        if (server->Connect()) SetConnectImages(2, 467);
    }
    UpdateConnectCommand();
}

LRESULT CMainFrame::OnConnectionChanged(WPARAM wParam, LPARAM lParam, BOOL&) {
    app::IServerController* first = Server(0);
    const bool loggedIn = first && first->GetConnectionState() == kLoggedIn;
    // A plain connection says so: the user should know the traffic is readable.
    const bool plain = loggedIn && !first->IsConnectionEncrypted();
    std::string state = loggedIn ? "Подключен" : "Отключен";
    if (plain) state += ", без шифрования";
    m_statusBar.SetPaneText(ID_PANE_CONNECTION, state.c_str());
    m_statusBar.SetPaneIcon(ID_PANE_CONNECTION, PaneIcon(loggedIn ? IDI_CONNECTED : IDI_DISCONNECTED));
    if (loggedIn) RequestServerTime();
    const SServerSettings* settings = ServerSettings(0);
    const bool active = !settings || settings->Connection.Active != 0;
    m_statusBar.SetPaneTipText(ID_PANE_CONNECTION, !(active && loggedIn) ? "Вы отключены от сервера"
                                                   : plain ? "Вы подключены к серверу без шифрования"
                                                           : "Вы подключены к серверу");

    // The reduced frame (no server to trade with) shows nothing more.
    const int currentIndex = CurrentServerIndex();
    app::IServerController* current = currentIndex >= 0 ? Server(static_cast<size_t>(currentIndex)) : nullptr;
    if (!current) return 0;

    std::string title = m_services.title;
    if (current->GetConnectionState() == kLoggedIn) {
        ShowConnectionInfo(
            {"OK", current->GetConnectionUser(), current->GetConnectionHost(), current->GetConnectionPort()});
        for (size_t k = 0; k < m_services.servers.size(); ++k) {
            app::IServerController* server = m_services.servers[k];
            if (!server || server->GetConnectionState() != kLoggedIn) continue;
            title += "     ";
            if (k == kConnectorServer) title += "Tessamar: ";
            title += "\"" + server->GetConnectionUser() + "\" @ \"" + server->GetConnectionHost() + ":" +
                     std::to_string(server->GetConnectionPort()) + "\"";
        }
        // Posted after a login; wParam 1: the menus and the layout are rebuilt for the user.
        if (lParam == 1) {
            if (wParam == 1) {
                BuildMenus(1);
                ApplyUserLayout(true);
            }
            RelayToChildren(false, kViewTable, kTableViewsLoggedInMessage, 0, 0);
        }
        SetConnectImages(2, 467);
    } else {
        SInfoPaneState offline = m_infoPane;
        offline.status = "Off-Line";
        ShowConnectionInfo(offline);
        SetConnectImages(1, 437);
    }
    SetWindowText(m_hWnd, title.c_str());
    UpdateConnectCommand();
    return 0;
}

// The menu item waits while a connection is being made or waits to be made again; the bar's button
// (and the hot key) stays pressable then: it is what stops the reconnecting.
void CMainFrame::UpdateConnectCommand() {
    app::IServerController* first = Server(0);
    const int state = first ? first->GetConnectionState() : 0;
    UIEnable(ID_FILE_CONNECT, TRUE);
    m_connectDisplay.menuItemEnabled = state == 0 || state == kLoggedIn;
    if (state == 0)
        m_connectDisplay.commandText = FrameText(IDS_CONNECT);
    else if (state == kLoggedIn)
        m_connectDisplay.commandText = FrameText(IDS_DISCONNECT);
}

void CMainFrame::SetConnectImages(int buttonImage, int commandBarImages) {
    m_connectDisplay.connectButtonImage = buttonImage;
    m_connectDisplay.commandBarImages = commandBarImages;
    ShowConnectImage();
}

void CMainFrame::ShowConnectionInfo(const SInfoPaneState& state) {
    m_infoPane = state;
    if (m_services.showConnectionInfo) m_services.showConnectionInfo(m_infoPane);
}

HICON CMainFrame::PaneIcon(int id) {
    SOwnedIcon& owned = m_paneIcons[id];
    if (!owned.loaded) {
        owned.icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        owned.loaded = true;
    }
    return owned.icon;
}

// ---- the progress window ----

// At most one window; the frame is disabled exactly while it exists, and enabled again when it cannot
// be made.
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

}  // namespace mainframe
