#pragma once
// The own-server connector's settings (672, "Tessamar"): login, password, host and port of the
// second connection, and, for a known user who is not a plain client, the strategy that takes all
// deals with its two switches.

#include <string>

#include "terminal/controls/ui/FormDialog.h"

namespace ConnectorsSettings {
class ConnectorSettings_QV;
}

class ConnectorSettingsDlg_QV : public CFormDialog {
public:
    explicit ConnectorSettingsDlg_QV(ConnectorsSettings::ConnectorSettings_QV& settings);
    ~ConnectorSettingsDlg_QV() override;
    // The tip of "Подгружать последние сделки при подключении", while the dialog is open.
    HWND GetToolTip() const { return m_toolTip; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void UpdateSendAllDeals(bool checked);

    ConnectorsSettings::ConnectorSettings_QV& m_settings;
    HWND m_toolTip = nullptr;
    std::string m_tip;
    bool m_dealsAllowed = false;
};

namespace connectors_ui {
// Modal over the owner.
void RunQvSettingsDialog(ConnectorsSettings::ConnectorSettings_QV& settings, HWND owner);
}  // namespace connectors_ui
