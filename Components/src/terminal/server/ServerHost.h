#pragma once
// What a server controller asks of the application that owns it: reports, the main window, texts in
// the interface language, the settings and the current client. The application controller supplies
// one for its controllers; without one the controller uses the program's own (CProgramServerHost).

#include <string>

#include "platform/kernel/Types.h"

class CSettings;

class IServerHost {
public:
    virtual ~IServerHost() = default;

    // The error service: into the event log when `log`, in a message box when `show`. `kind` is an
    // event kind of the event log.
    virtual void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                           bool show) = 0;
    // Any thread. Dropped while there is no main window.
    virtual void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // GUI thread; 0 while there is no main window.
    virtual LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Resource text in the current interface language; empty when there is none.
    virtual std::string LoadString(UINT id) = 0;
    // Null while there are none.
    virtual CSettings* GetSettings() = 0;
    // 1 English, 0 Russian: the language of the catalog's display names.
    virtual int GetLanguage() = 0;
    virtual void SetCurrentClient(LONG clientId) = 0;
};

// The program's host: the application controller published in the program's shell, the window
// layer's posting, the program's own texts. Without a window layer that sends, a sent message is
// dropped; errors without an application controller go nowhere.
class CProgramServerHost : public IServerHost {
public:
    void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                   bool show) override;
    void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::string LoadString(UINT id) override;
    CSettings* GetSettings() override;
    int GetLanguage() override { return 0; }
    void SetCurrentClient(LONG) override {}

    static CProgramServerHost& Instance();
};
