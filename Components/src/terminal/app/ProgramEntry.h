#pragma once
// The program entry: brings the process up in a fixed order, runs the application controller's
// three phases and takes everything down again, refusing to start a second copy of the installation
// and turning every exception that escapes the controller into a crash report. What needs windows
// (the window layer, the crash report dialog) a subclass adds; the program's own subclass also makes
// the controller.

#include <memory>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/SingleInstanceGuard.h"

namespace app {

class CProgramEntry {
public:
    CProgramEntry();
    virtual ~CProgramEntry();
    CProgramEntry(const CProgramEntry&) = delete;
    CProgramEntry& operator=(const CProgramEntry&) = delete;

    // `commandLine` holds the program's arguments without its name. Returns 0 in every case: after a
    // refusal and after a crash report too.
    int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

    void SetRestartWait(DWORD milliseconds) { m_restartWait = milliseconds; }

protected:
    virtual std::unique_ptr<IProgramController> CreateController() = 0;
    // Before the controller CreateController made is deleted: what was given its services lets go.
    virtual void ReleaseController() {}
    // The window layer, up before the controller is made and down after the controller is gone.
    virtual void InitWindowing(HINSTANCE instance) { (void)instance; }
    virtual void TermWindowing() {}
    // A box without owner, error icon and OK: text 40176, caption 40177.
    virtual void ShowRefusal(const std::string& caption, const std::string& text);
    // The crash report, modal; `where` and `text` describe the exception, both null for one of
    // unknown type. Here: a message box with the report's text.
    virtual void ShowCrashReport(const char* where, const char* text);

private:
    class CCrashInfo;

    void RunController(HINSTANCE instance);
    void ShutDown();
    void ReportCrash(const char* where, const char* text);
    void DeleteController();

    DWORD m_restartWait = CSingleInstanceGuard::kRestartWait;
    std::unique_ptr<IProgramController> m_controller;
    HMODULE m_secondLanguage = nullptr;
    std::unique_ptr<CCrashInfo> m_crashInfo;
};

}  // namespace app
