// A program that starts through the program entry, for the tests of the single instance:
//   probe <run|throw> <release file> <restart wait ms> [the program's arguments...]
// Its controller says "running" and runs until the release file appears; "throw" makes Init throw.
// What the user would be shown comes out as "box|caption|text" and "crash|where|text" lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Process.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramEntry.h"
#include "terminal/foundation/Exception.h"

namespace {

void Say(const std::string& cp1251) {
    std::printf("%s\n", platform::text::Cp1251ToUtf8(cp1251).c_str());
    std::fflush(stdout);
}

int PrintBox(HWND, const char* text, const char* caption, UINT) {
    Say(std::string("box|") + caption + "|" + text);
    return IDOK;
}

class CProbeController : public app::IProgramController {
public:
    CProbeController(bool throwInInit, std::string release)
        : m_throw(throwInInit), m_release(std::move(release)) {}
    void SetOwnResourceInstance(HMODULE) override {}
    void SetSecondLanguageInstance(HMODULE) override {}
    void Init() override {
        if (m_throw) throw Win32::CException("CProbeController::Init", "broken");
    }
    int EnterRun(int) override {
        Say("running");
        for (int i = 0; i < 3000 && !std::filesystem::exists(m_release); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 0;
    }
    void Exit() override {}
    HWND GetMainWindow() const override { return nullptr; }
    std::string LoadResourceText(UINT) const override { return {}; }

private:
    bool m_throw;
    std::string m_release;
};

class CProbeEntry : public app::CProgramEntry {
public:
    CProbeEntry(bool throwInInit, std::string release)
        : m_throw(throwInInit), m_release(std::move(release)) {}

protected:
    std::unique_ptr<app::IProgramController> CreateController() override {
        return std::make_unique<CProbeController>(m_throw, m_release);
    }
    void ShowCrashReport(const char* where, const char* text) override {
        Say(std::string("crash|") + (where ? where : "") + "|" + (text ? text : ""));
    }

private:
    bool m_throw;
    std::string m_release;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    platform::SetMessageBoxHandler(PrintBox);
    std::string commandLine;
    for (int i = 4; i < argc; ++i) commandLine += platform::QuoteCommandLineArgument(argv[i]) + " ";
    CProbeEntry entry(std::string(argv[1]) == "throw", argv[2]);
    entry.SetRestartWait(static_cast<DWORD>(std::atol(argv[3])));
    return entry.WinMain(::GetModuleHandle(nullptr), nullptr, commandLine.c_str(), 0);
}
