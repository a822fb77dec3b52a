#include "terminal/server/ServerHost.h"

#include "terminal/app/ProgramController.h"

void CProgramServerHost::ShowError(const std::string&, const std::string&, int, bool, bool) {}

void CProgramServerHost::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    app::IProgramController* controller = app::GetProgramController();
    if (HWND window = controller ? controller->GetMainWindow() : nullptr)
        app::PostWindowMessage(window, message, wParam, lParam);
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
