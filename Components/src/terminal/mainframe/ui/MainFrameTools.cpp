// The frame's small handlers: the menu prompts in the status bar's first pane and the language
// switch, which restarts the program.
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/foundation/Restart.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace mainframe {
namespace {

constexpr UINT ID_LANGUAGE_ENGLISH = 33623;
constexpr UINT ID_LANGUAGE_RUSSIAN = 33624;
constexpr char kIdleText[] = "...";

// The connect command's prompt by the connection's state: 0 off, 1 connecting, 2 on, 3 going off.
UINT ConnectPrompt(int state) {
    switch (state) {
        case 0:
            return IDS_PROMPT_CONNECT;
        case 1:
            return IDS_PROMPT_CONNECTING;
        case 2:
            return IDS_PROMPT_DISCONNECT;
        default:
            return IDS_PROMPT_DISCONNECTING;
    }
}

}  // namespace

LRESULT CMainFrame::OnMenuSelect(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (!m_statusBar.m_hWnd) return 0;
    const UINT id = LOWORD(wParam);
    const UINT flags = HIWORD(wParam);
    std::string text;
    if (flags == 0xFFFF && lParam == 0) {
        text = kIdleText;
    } else if (flags & MF_POPUP) {
        return 0;
    } else {
        app::IServerController* first = Server(0);
        const UINT prompt =
            id == ID_FILE_CONNECT ? ConnectPrompt(first ? first->GetConnectionState() : 0) : id;
        text = platform::ui::LoadStringText(prompt).substr(0, 255);
        text = text.substr(0, text.find('\n'));
        if (text.empty()) text = kIdleText;
    }
    m_statusBar.SetPaneText(platform::ui::ID_DEFAULT_PANE, text.c_str());
    return 0;
}

bool CMainFrame::OnLanguageCommand(UINT id) {
    if (id != ID_LANGUAGE_ENGLISH && id != ID_LANGUAGE_RUSSIAN) return false;
    SwitchLanguage(id == ID_LANGUAGE_ENGLISH ? 1 : 0);
    return true;
}

// The program starts again in the other language; the desktop goes to the new language's exit file.
void CMainFrame::SwitchLanguage(int language) {
    CQvAdminController* controller = GetAdminController();
    CSettings* settings = controller ? controller->GetSettings() : nullptr;
    if (!settings || settings->m_general.Language == language) return;
    if (Ask(platform::ui::LoadStringText(IDS_LANGUAGE_RESTART),
            platform::ui::LoadStringText(IDS_LANGUAGE_CAPTION), MB_YESNO) != IDYES)
        return;
    settings->m_general.Language = language;
    if (m_services.saveSettings) m_services.saveSettings();
    if (m_services.restartProgram)
        m_services.restartProgram();
    else
        RestartApplication();
    SaveExitDesktop();
    if (m_services.releaseRouter) m_services.releaseRouter();
    CCustomCallbackQueue::Instance().Process();
    Quit();
}

}  // namespace mainframe
