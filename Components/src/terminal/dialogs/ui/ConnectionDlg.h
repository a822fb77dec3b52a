#pragma once
// The login dialog (210, "Подключиться"): the login and password of one server and whether the
// password is remembered. The connect command runs it for a server it is about to connect; OK puts
// the answers into that server's connection record and saves the settings, where the password is
// kept only while "Запоминать пароль" is on (and then protected); otherwise it stays in memory.

#include <memory>

#include "platform/gdi/Gdi.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/app/settings/ServerSettings.h"

class CSettings;

class CConnectionDlg : public CFormDialog {
public:
    // The server's index in the settings (0 the broker's server).
    explicit CConnectionDlg(int serverIndex);
    ~CConnectionDlg() override;

    // DoModal gives IDOK once the answers are stored, IDCANCEL otherwise (and at once when the
    // settings have no such server).

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;
    void OnOK() override;

private:
    class CPicturePainter;

    // The program's settings when they have this server, else null.
    CSettings* FindSettings() const;

    int m_serverIndex;
    SConnectionParams m_params;  // the working copy
    HWND m_iconControl = nullptr;
    HBITMAP m_icon = nullptr;  // owned; made at the start, deleted when the window is gone
    std::unique_ptr<CPicturePainter> m_painter;
};
