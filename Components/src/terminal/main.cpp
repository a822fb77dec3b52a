// The terminal program. Start-up values and the user's folders come first, in every started process;
// then the program entry runs the application controller. Until the controller with its main window
// comes, a stand-in reports what the program is and what it runs on.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/kernel/Module.h"
#include "platform/kernel/Process.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Strings.h"
#include "terminal/app/ui/WindowProgramEntry.h"
#include "terminal/foundation/System.h"

namespace {

class CStandInController : public app::IProgramController {
public:
    void SetOwnResourceInstance(HMODULE) override {}
    void SetSecondLanguageInstance(HMODULE) override {}
    void Init() override {}
    int EnterRun(int) override {
        const std::string line = "Tessamar " + Win32::GetFileVersionString(nullptr) + " on " +
                                 Win32::GetOSName() + " " + Win32::GetOSVersionNumber();
        std::printf("%s\n", platform::text::Cp1251ToUtf8(line).c_str());
        return 0;
    }
    void Exit() override {}
    HWND GetMainWindow() const override { return nullptr; }
    std::string LoadResourceText(UINT id) const override { return app::LoadProgramString(id); }
};

class CTessamarEntry : public app::ui::CWindowProgramEntry {
public:
    using CWindowProgramEntry::CWindowProgramEntry;

protected:
    std::unique_ptr<app::IProgramController> CreateController() override {
        return std::make_unique<CStandInController>();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Started where there is no display at all (a server, a build machine), the program runs with its
    // windows offscreen instead of failing in the window layer.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetUpProgramFolders();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += platform::QuoteCommandLineArgument(platform::text::Utf8ToCp1251(argv[i]));
    }
    CTessamarEntry entry(argc, argv);
    return entry.WinMain(::GetModuleHandle(nullptr), nullptr, commandLine.c_str(), 0);
}
