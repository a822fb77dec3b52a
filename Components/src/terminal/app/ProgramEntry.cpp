#include "terminal/app/ProgramEntry.h"

#include <exception>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Module.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/StartupDefaults.h"
#include "terminal/app/Strings.h"
#include "terminal/foundation/CrashReporter.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/SehHandler.h"
#include "terminal/tables/values/VarType.h"

namespace app {

// What the crash report reads of the running program.
class CProgramEntry::CCrashInfo : public ICrashInfoProvider {
public:
    std::string GetConnectionHost() const override {
        const IProgramController* controller = GetProgramController();
        return controller ? controller->GetConnectionHost() : std::string();
    }
    std::string GetConnectionUser() const override {
        const IProgramController* controller = GetProgramController();
        return controller ? controller->GetConnectionUser() : std::string();
    }
    DWORD GetProgramStartTickCount() const override { return StartTickCount; }
};

CProgramEntry::CProgramEntry() : m_crashInfo(std::make_unique<CCrashInfo>()) {}

CProgramEntry::~CProgramEntry() = default;

int CProgramEntry::WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
    Dumps::SetFolder(GetLogFolder());
    CSehHandler seh;
    SetCrashInfoProvider(m_crashInfo.get());
    CSingleInstanceGuard* guard = CSingleInstanceGuard::Acquire();
    bool refused = false;
    try {
        refused = guard->IsAnotherInstanceRunning(commandLine ? commandLine : "", m_restartWait);
        if (!refused) {
            RunController(instance);
            ShutDown();
        }
    } catch (const Win32::CException& e) {
        ReportCrash(e.GetWhere(), e.GetMessage());
    } catch (const std::exception& e) {
        // The system's errors: the counterpart of a COM error, with its text and no place.
        ReportCrash("", e.what());
    } catch (...) {
        ReportCrash(nullptr, nullptr);
    }
    if (refused) {
        // The process ends with the guard still held.
        ShowRefusal(LoadProgramString(IDS_CANNOT_START), LoadProgramString(IDS_ALREADY_RUNNING));
    } else {
        CSingleInstanceGuard::Release();
    }
    SetCrashInfoProvider(nullptr);
    return 0;
}

// OLE, the common controls and the rich edit library have no counterpart here: the window layer
// brings its controls with it.
void CProgramEntry::RunController(HINSTANCE instance) {
    CVarType::InitThreadStorage();
    InitWindowing(instance);
    m_controller = CreateController();
    SetProgramController(m_controller.get());
    m_controller->SetOwnResourceInstance(::GetModuleHandle(nullptr));
    m_secondLanguage = ::LoadLibrary("QvAdminResourceDll.dll");
    m_controller->SetSecondLanguageInstance(m_secondLanguage);
    m_controller->Init();
    m_controller->EnterRun(0);
    m_controller->Exit();
}

void CProgramEntry::ShutDown() {
    DeleteController();
    if (m_secondLanguage) ::FreeLibrary(m_secondLanguage);
    m_secondLanguage = nullptr;
    CVarType::TermThreadStorage();
    TermWindowing();
}

// The short road: the report, the guard's claim ended so that a copy started from the report is not
// refused, the controller gone; libraries, buffers and the window layer stay until the process ends.
void CProgramEntry::ReportCrash(const char* where, const char* text) {
    ShowCrashReport(where, text);
    CSingleInstanceGuard::Release();
    DeleteController();
}

void CProgramEntry::DeleteController() {
    if (m_controller) ReleaseController();
    SetProgramController(nullptr);
    m_controller.reset();
}

void CProgramEntry::ShowRefusal(const std::string& caption, const std::string& text) {
    ::MessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
}

void CProgramEntry::ShowCrashReport(const char* where, const char* text) {
    const bool system = where && std::string(where).find("SEH") != std::string::npos;
    std::string report = std::string("Exception type: ") +
                         (system ? "System Exception(SEH)" : "Application Exception") + "\r\n";
    if (where && *where) report += std::string("Where: ") + where + "\r\n";
    if (text && *text) report += std::string("Text: ") + text + "\r\n";
    ::MessageBox(nullptr, report.c_str(), "Ошибка", MB_ICONERROR | MB_OK);
}

}  // namespace app
