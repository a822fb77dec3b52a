#pragma once
// The password change dialog (330, "Изменение пароля"): the current password, checked against the
// one the server's connection record holds, and the new one typed twice. OK sends the new password
// to that server; the connection record takes it only once a login with it is accepted (the server
// drops the connection after a change).

#include <string>

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/FormDialog.h"

namespace app {
class IServerController;
}

class CChangePasswordDlg : public CFormDialog {
public:
    // The server's index in the settings and its controller, which sends the change.
    CChangePasswordDlg(int serverIndex, app::IServerController* controller);

    // DoModal gives IDOK once the change is sent, IDCANCEL otherwise.

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnCurrentChanged();
    void OnNewChanged();
    // OK only while the current password is right and the two new entries agree.
    bool CanChange() const;
    void UpdateOk();

    int m_serverIndex;
    app::IServerController* m_controller;
    HWND m_currentEdit = nullptr;
    HWND m_confirmEdit = nullptr;
    HWND m_newEdit = nullptr;
    CColoredStaticCtrl m_currentCheck;
    CColoredStaticCtrl m_match;
    HWND m_okButton = nullptr;
    std::string m_storedPassword;
};
