#pragma once
// The Brevant connector's settings (660, "Brevant"): per market (stock, futures) the login, password
// and host of the broker's terminal (its port shown, not edited), the strategy number and the
// send-all-deals and load-deals switches, on the registered record itself. What the switches may be
// follows the user type: 1 sees them disabled, 2 may change them, and an unknown type has both
// send-all-deals switches cleared by OK. OK ends with IDOK, "Отмена" with IDCANCEL changing nothing.

#include "terminal/app/ConnectorSettings.h"
#include "terminal/controls/ui/FormDialog.h"

class ConnectorSettingsDlg_Brevant : public CFormDialog {
public:
    // `userType` as ConnectorsSettings::GetTMUserType gives it.
    ConnectorSettingsDlg_Brevant(ConnectorsSettings::ConnectorSettings_Brevant& settings, int userType);
    ~ConnectorSettingsDlg_Brevant() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnSendAllClicked(int market);

    ConnectorsSettings::ConnectorSettings_Brevant& m_settings;
    int m_userType;
    HWND m_tips[2] = {};
    std::string m_tipText;
};

namespace connectors_ui {
// Modal over the owner, for the current client of server 0.
void RunBrevantSettingsDialog(ConnectorsSettings::ConnectorSettings_Brevant& settings, HWND owner);
}  // namespace connectors_ui
