#pragma once
// The ZeredI connector's settings (682, "Настройки коннектора ZeredI"): per market (stock, futures)
// the send-all-deals switch, its strategy number and the loading of the last deals at connect. Only
// a user of type 2 may change the switches; a user of type 1 has them cleared by OK (not by
// opening), and when the type cannot be read nothing but the strategy numbers is kept.

#include "terminal/connectors/ZeredIConnector.h"
#include "terminal/controls/ui/FormDialog.h"

class ConnectorSettingsDlg_ZeredI : public CFormDialog {
public:
    // `userType` as ConnectorsSettings::GetTMUserType gives it.
    ConnectorSettingsDlg_ZeredI(ConnectorsSettings::ConnectorSettings_ZeredI& settings, int userType);
    ~ConnectorSettingsDlg_ZeredI() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void UpdateMarket(int market);

    ConnectorsSettings::ConnectorSettings_ZeredI& m_settings;
    int m_userType;
    HWND m_tips[2] = {};
    std::string m_tipText;
};

namespace connectors_ui {
// Modal over the owner, for the current client of server 0.
void RunZeredISettingsDialog(ConnectorsSettings::ConnectorSettings_ZeredI& settings, HWND owner);
}  // namespace connectors_ui
