#pragma once
// The QUIK connector's settings (649, "Настройки коннектора QUIK"): the terminal's folder, and per
// market (stock, derivatives, the BEX board) its account and client code, typed or chosen from the
// broker's references, with the send-all-deals switches and strategy numbers of a user of type 2.

#include <string>

#include "terminal/connectors/QuikConnector.h"
#include "terminal/controls/ui/FormDialog.h"

class ConnectorSettingsDlg_Quik : public CFormDialog {
public:
    ConnectorSettingsDlg_Quik(ConnectorsSettings::ConnectorSettings_Quik& settings,
                              SQuikDialogChoices choices);
    ~ConnectorSettingsDlg_Quik() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void UpdateMarket(int market);
    // The code of a market from whichever of its edit and list is shown.
    std::string CodeOf(int market) const;

    ConnectorsSettings::ConnectorSettings_Quik& m_settings;
    SQuikDialogChoices m_choices;
    int m_userType = 0;
    HWND m_tips[3] = {};
    std::string m_tipTexts[2];
};

namespace connectors_ui {
// Modal over the owner, with the choices of the user's USERS rows.
void RunQuikSettingsDialog(ConnectorsSettings::ConnectorSettings_Quik& settings, HWND owner);
}  // namespace connectors_ui
