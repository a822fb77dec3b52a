// The connect and disconnect commands, the connection state display, and the progress window the
// frame shows during long loads.
#include "terminal/mainframe/ui/MainFrame.h"

#include "platform/kernel/MessageBox.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/mainframe/ui/ProgressDlg.h"

namespace mainframe {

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
    if (m_services.connectionSettingsCount &&
        m_services.connectionSettingsCount() < m_services.servers.size()) {
        Ask("Необходимо произвести настройку соединений.", "Ошибка", MB_ICONERROR | MB_OK);
        return;
    }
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

}  // namespace mainframe
