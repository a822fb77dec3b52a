#pragma once
// The Transaq XML connector's settings (635, "Transaq TXML"): login, password, host and port, and per
// market (stock, derivatives, the SPB exchange) the account with the send-all-deals switches and
// strategy numbers. Without a live TXML route the link "Запросить список счетов клиента" asks the
// connector library for the client's accounts (loading it for the request); with one, "Сменить
// пароль" changes the connector's password (686, "Смена пароля для Transaq XML Connector").

#include <string>

#include "terminal/connectors/TxmlConnector.h"
#include "terminal/controls/ui/FormDialog.h"

class ConnectorSettingsDlg_TXML : public CFormDialog, public ITxmlAccountLists {
public:
    // `userType` as ConnectorsSettings::GetTMUserType gives it.
    ConnectorSettingsDlg_TXML(CTxmlConnectorSettings& settings, int userType);
    ~ConnectorSettingsDlg_TXML() override;

    // The three account lists from the settings' list (or their stored accounts).
    void RefillAccounts() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void UpdateMarket(int market);
    void RequestAccounts();
    void ChangePassword();
    // The library leaves with the dialog unless the route uses it.
    void ReleaseLibrary();

    CTxmlConnectorSettings& m_settings;
    int m_userType;
    bool m_live = false;
    HBRUSH m_brush = nullptr;
    HFONT m_linkFont = nullptr;
    HWND m_tips[3] = {};
    std::string m_tipText;
};

class CTxmlPswdDlg : public CFormDialog {
public:
    static constexpr int kLongestPassword = 19;

    explicit CTxmlPswdDlg(std::string current);
    // On OK.
    const std::string& GetNewPassword() const { return m_new; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
    // Cancel and the close box end the dialog with 0.
    void OnCancel() override;

private:
    std::string m_current;
    std::string m_accepted[3];
    std::string m_new;
};

namespace connectors_ui {
// Modal over the owner, for the current client of server 0.
void RunTxmlSettingsDialog(CTxmlConnectorSettings& settings, HWND owner);
}  // namespace connectors_ui
