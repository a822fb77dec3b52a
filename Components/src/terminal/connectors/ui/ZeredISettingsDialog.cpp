#include "terminal/connectors/ui/ZeredISettingsDialog.h"

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/res/Resource.h"
#include "terminal/res/connectors/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

struct SZeredIMarketControls {
    int sendAll, strategy, loadDeals;
};
constexpr SZeredIMarketControls kZeredIMarkets[2] = {
    {IDC_ZEREDI_SEND_ALL, IDC_ZEREDI_STRATEGY, IDC_ZEREDI_LOAD_DEALS},
    {IDC_ZEREDI_SEND_ALL_F, IDC_ZEREDI_STRATEGY_F, IDC_ZEREDI_LOAD_DEALS_F},
};

using ConnectorsSettings::ConnectorSettings_ZeredI;

int& SendAllOf(ConnectorSettings_ZeredI& s, int market) {
    return market == 0 ? s.send_all_deals : s.send_all_deals_f;
}
int& LoadDealsOf(ConnectorSettings_ZeredI& s, int market) {
    return market == 0 ? s.load_deals_on_connect : s.load_deals_on_connect_f;
}
std::string& StrategyOf(ConnectorSettings_ZeredI& s, int market) {
    return market == 0 ? s.strategyid : s.strategyid_f;
}

}  // namespace

ConnectorSettingsDlg_ZeredI::ConnectorSettingsDlg_ZeredI(ConnectorSettings_ZeredI& settings, int userType)
    : CFormDialog(IDD_ZEREDI_CONNECTOR_SETTINGS), m_settings(settings), m_userType(userType) {
    res::RegisterAll();
}

ConnectorSettingsDlg_ZeredI::~ConnectorSettingsDlg_ZeredI() {
    for (HWND tip : m_tips)
        if (tip && IsWindow(tip)) ::DestroyWindow(tip);
}

BOOL ConnectorSettingsDlg_ZeredI::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    for (int m = 0; m < 2; ++m) {
        const SZeredIMarketControls& c = kZeredIMarkets[m];
        SetDlgItemText(m_hWnd, c.strategy, StrategyOf(m_settings, m).c_str());
        CheckDlgButton(m_hWnd, c.sendAll, BST_UNCHECKED);
        CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
    }
    for (int m = 0; m < 2; ++m) {
        const SZeredIMarketControls& c = kZeredIMarkets[m];
        if (m_userType == 2) {
            EnableWindow(GetDlgItem(c.sendAll), TRUE);
            CheckDlgButton(m_hWnd, c.sendAll, SendAllOf(m_settings, m) ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(m_hWnd, c.loadDeals, LoadDealsOf(m_settings, m) ? BST_CHECKED : BST_UNCHECKED);
            UpdateMarket(m);
            continue;
        }
        // A user of type 1 never sends all deals: OK clears the switches, cancel keeps the record as
        // it was. Type 0 (unknown) changes nothing but the strategy numbers.
        for (int id : {c.sendAll, c.loadDeals, c.strategy}) EnableWindow(GetDlgItem(id), FALSE);
    }

    m_tipText = ConnectorText(IDS_QV_LOAD_DEALS_TIP);
    for (int m = 0; m < 2; ++m) {
        m_tips[m] = CreateControlTip(m_hWnd, GetDlgItem(kZeredIMarkets[m].loadDeals), m_tipText, 400,
                                     WS_POPUP, WS_EX_TOPMOST, 0);
    }
    return TRUE;
}

void ConnectorSettingsDlg_ZeredI::UpdateMarket(int market) {
    const SZeredIMarketControls& c = kZeredIMarkets[market];
    const bool checked = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED;
    EnableWindow(GetDlgItem(c.strategy), checked);
    const bool on = checked && IsWindowEnabled(GetDlgItem(c.sendAll));
    EnableWindow(GetDlgItem(c.loadDeals), on);
    if (!on) CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
}

BOOL ConnectorSettingsDlg_ZeredI::OnCommand(WORD id, WORD code, HWND control) {
    for (int m = 0; m < 2; ++m)
        if (id == kZeredIMarkets[m].sendAll && code == BN_CLICKED) {
            UpdateMarket(m);
            return TRUE;
        }
    return CFormDialog::OnCommand(id, code, control);
}

void ConnectorSettingsDlg_ZeredI::OnOK() {
    for (int m = 0; m < 2; ++m) {
        const SZeredIMarketControls& c = kZeredIMarkets[m];
        StrategyOf(m_settings, m) = ItemText(c.strategy);
        if (m_userType == 0) continue;
        SendAllOf(m_settings, m) = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED ? 1 : 0;
        LoadDealsOf(m_settings, m) = IsDlgButtonChecked(m_hWnd, c.loadDeals) == BST_CHECKED ? 1 : 0;
    }
    EndDialog(IDOK);
}

namespace connectors_ui {

void RunZeredISettingsDialog(ConnectorSettings_ZeredI& settings, HWND owner) {
    ConnectorSettingsDlg_ZeredI dialog(settings, ConnectorsSettings::GetCurrentTMUserType());
    dialog.DoModal(owner ? owner : GetActiveWindow());
}

}  // namespace connectors_ui
