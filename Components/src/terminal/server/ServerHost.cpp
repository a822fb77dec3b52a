#include "terminal/server/ServerHost.h"

#include <memory>

#include "terminal/app/ProgramController.h"
#include "terminal/server/ServerMessages.h"

void CProgramServerHost::ShowError(const std::string&, const std::string&, int, bool, bool) {}

void CProgramServerHost::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    app::IProgramController* controller = app::GetProgramController();
    if (HWND window = controller ? controller->GetMainWindow() : nullptr)
        app::PostWindowMessage(window, message, wParam, lParam);
}

bool CProgramServerHost::PostNotice(const std::string& text) {
    app::IProgramController* controller = app::GetProgramController();
    HWND window = controller ? controller->GetMainWindow() : nullptr;
    auto copy = std::make_unique<std::string>(text);
    if (!window ||
        !app::PostWindowMessage(window, server_messages::kShowNotice, reinterpret_cast<WPARAM>(copy.get()), 0))
        return false;
    copy.release();
    return true;
}

LRESULT CProgramServerHost::SendToMainWindow(UINT, WPARAM, LPARAM) { return 0; }

std::string CProgramServerHost::LoadString(UINT id) { return app::LoadText(id); }

CSettings* CProgramServerHost::GetSettings() {
    app::IProgramController* controller = app::GetProgramController();
    return controller ? controller->GetSettings() : nullptr;
}

CProgramServerHost& CProgramServerHost::Instance() {
    static CProgramServerHost host;
    return host;
}
