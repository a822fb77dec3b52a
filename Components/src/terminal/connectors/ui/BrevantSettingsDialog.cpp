#include "terminal/connectors/ui/BrevantSettingsDialog.h"

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/res/Resource.h"
#include "terminal/res/connectors/Resource.h"

namespace {

using ConnectorsSettings::ConnectorSettings_Brevant;

struct SBrevantMarketControls {
    int login, password, host, port, strategy, sendAll, loadDeals;
};
constexpr SBrevantMarketControls kBrevantMarkets[2] = {
    {IDC_BREVANT_LOGIN, IDC_BREVANT_PASSWORD, IDC_BREVANT_HOST, IDC_BREVANT_PORT, IDC_BREVANT_STRATEGY,
     IDC_BREVANT_SEND_ALL, IDC_BREVANT_LOAD_DEALS},
    {IDC_BREVANT_LOGIN_F, IDC_BREVANT_PASSWORD_F, IDC_BREVANT_HOST_F, IDC_BREVANT_PORT_F,
     IDC_BREVANT_STRATEGY_F, IDC_BREVANT_SEND_ALL_F, IDC_BREVANT_LOAD_DEALS_F},
};

// One market's fields of the record.
struct SBrevantMarketFields {
    std::string &login, &password, &host, &port, &strategy;
    int &sendAll, &loadDeals;
};

SBrevantMarketFields FieldsOf(ConnectorSettings_Brevant& s, int market) {
    if (market == 0)
        return {s.login, s.password, s.host, s.port, s.strategyid, s.send_all_deals, s.load_deals_on_connect};
    return {s.login_f,
            s.password_f,
            s.host_f,
            s.port_f,
            s.strategyid_f,
            s.send_all_deals_f,
            s.load_deals_on_connect_f};
}

}  // namespace

ConnectorSettingsDlg_Brevant::ConnectorSettingsDlg_Brevant(ConnectorSettings_Brevant& settings, int userType)
    : CFormDialog(IDD_BREVANT_CONNECTOR_SETTINGS), m_settings(settings), m_userType(userType) {
    res::RegisterAll();
}

ConnectorSettingsDlg_Brevant::~ConnectorSettingsDlg_Brevant() {
    for (HWND tip : m_tips)
        if (tip && IsWindow(tip)) ::DestroyWindow(tip);
}

BOOL ConnectorSettingsDlg_Brevant::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    EnableWindow(GetDlgItem(IDC_BREVANT_UNUSED), FALSE);
    ShowWindow(GetDlgItem(IDC_BREVANT_UNUSED), SW_HIDE);
    for (int m = 0; m < 2; ++m) {
        const SBrevantMarketControls& c = kBrevantMarkets[m];
        const SBrevantMarketFields f = FieldsOf(m_settings, m);
        SetDlgItemText(m_hWnd, c.login, f.login.c_str());
        SetDlgItemText(m_hWnd, c.password, f.password.c_str());
        SetDlgItemText(m_hWnd, c.host, f.host.c_str());
        SetDlgItemText(m_hWnd, c.port, f.port.c_str());
        SetDlgItemText(m_hWnd, c.strategy, f.strategy.c_str());
        // Type 2 may send all deals; 1 and a type that cannot be read may not.
        const bool mayChoose = m_userType == 2;
        EnableWindow(GetDlgItem(c.sendAll), mayChoose);
        EnableWindow(GetDlgItem(c.strategy), mayChoose && f.sendAll);
        CheckDlgButton(m_hWnd, c.sendAll, f.sendAll ? BST_CHECKED : BST_UNCHECKED);
        // The last deals follow the send-all box, whether or not the user may change that one.
        const bool loads = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED;
        EnableWindow(GetDlgItem(c.loadDeals), loads);
        CheckDlgButton(m_hWnd, c.loadDeals, loads && f.loadDeals ? BST_CHECKED : BST_UNCHECKED);
    }
    m_tipText = ConnectorText(IDS_QV_LOAD_DEALS_TIP);
    for (int m = 0; m < 2; ++m)
        m_tips[m] = CreateControlTip(m_hWnd, GetDlgItem(kBrevantMarkets[m].loadDeals), m_tipText, 400,
                                     WS_POPUP, WS_EX_TOPMOST, 0);
    return TRUE;
}

void ConnectorSettingsDlg_Brevant::OnSendAllClicked(int market) {
    const SBrevantMarketControls& c = kBrevantMarkets[market];
    const bool checked = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED;
    EnableWindow(GetDlgItem(c.strategy), checked);
    EnableWindow(GetDlgItem(c.loadDeals), checked);
    if (!checked) CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
}

BOOL ConnectorSettingsDlg_Brevant::OnCommand(WORD id, WORD code, HWND control) {
    for (int m = 0; m < 2; ++m)
        if (id == kBrevantMarkets[m].sendAll && code == BN_CLICKED) {
            OnSendAllClicked(m);
            return TRUE;
        }
    return CFormDialog::OnCommand(id, code, control);
}

void ConnectorSettingsDlg_Brevant::OnOK() {
    for (int m = 0; m < 2; ++m) {
        const SBrevantMarketControls& c = kBrevantMarkets[m];
        SBrevantMarketFields f = FieldsOf(m_settings, m);
        f.login = ItemText(c.login);
        f.password = ItemText(c.password);
        f.host = ItemText(c.host);
        f.port = ItemText(c.port);
        f.strategy = ItemText(c.strategy);
        if (m_userType == 0) {
            // A user whose type cannot be read never sends all deals.
            f.sendAll = 0;
            continue;
        }
        f.sendAll = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED ? 1 : 0;
        f.loadDeals = IsDlgButtonChecked(m_hWnd, c.loadDeals) == BST_CHECKED ? 1 : 0;
    }
    EndDialog(IDOK);
}

namespace connectors_ui {

void RunBrevantSettingsDialog(ConnectorSettings_Brevant& settings, HWND owner) {
    ConnectorSettingsDlg_Brevant dialog(settings, ConnectorsSettings::GetCurrentTMUserType());
    dialog.DoModal(owner ? owner : GetActiveWindow());
}

}  // namespace connectors_ui
