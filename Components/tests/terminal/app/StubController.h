#pragma once
// An application controller that does nothing but name its main window, for the parts that ask the
// controller for it.

#include <string>

#include "terminal/app/ProgramController.h"

namespace app_testing {

class CStubController : public app::IProgramController {
public:
    explicit CStubController(HWND window = nullptr) : mainWindow(window) {}
    void SetOwnResourceInstance(HMODULE) override {}
    void SetSecondLanguageInstance(HMODULE) override {}
    void Init() override {}
    int EnterRun(int) override { return 0; }
    void Exit() override {}
    HWND GetMainWindow() const override { return mainWindow; }
    std::string LoadResourceText(UINT) const override { return {}; }

    HWND mainWindow;
};

}  // namespace app_testing
