#pragma once
// What the program's shell asks of the application controller, and the process-wide pointer through
// which every part reaches it. The application controller (CQvAdminController) implements it; the
// program entry creates it, publishes it here and takes it down again.

#include <string>

#include "platform/kernel/Types.h"

class CSettings;

namespace app {

class IProgramController {
public:
    virtual ~IProgramController() = default;

    // The two candidates for the resource module: the program's own and the second-language library
    // (null when that is missing).
    virtual void SetOwnResourceInstance(HMODULE module) = 0;
    virtual void SetSecondLanguageInstance(HMODULE module) = 0;
    virtual void Init() = 0;
    // Signals that the run has begun, then runs the GUI thread's loop until the main window has
    // closed; 0.
    virtual int EnterRun(int unused) = 0;
    virtual void Exit() = 0;

    // The main window, or null while there is none. Any thread may ask.
    virtual HWND GetMainWindow() const = 0;
    // Resource text `id` in the current language; empty when there is none.
    virtual std::string LoadResourceText(UINT id) const = 0;
    // The user's settings (GUI thread); null while there are none.
    virtual CSettings* GetSettings() { return nullptr; }
    // For the crash report: the host in use and the login of the active server connection, empty
    // when there is none. Must answer while the program is crashing.
    virtual std::string GetConnectionHost() const { return {}; }
    virtual std::string GetConnectionUser() const { return {}; }
};

// The controller from the end of its construction to the start of its deletion; null outside.
IProgramController* GetProgramController();
void SetProgramController(IProgramController* controller);

// Window messages from the layers without windows go through the window layer's PostMessage once the
// program has connected it (app/ui); until then a post is dropped and gives FALSE. Any thread.
using PostMessageFunction = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetPostMessageFunction(PostMessageFunction post);
BOOL PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Resource text `id` as the controller loads it (in the current language), or from the program's own
// texts while there is no controller.
std::string LoadText(UINT id);

}  // namespace app
