#include "terminal/connectors/ui/QvSettingsDialog.h"

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/res/Resource.h"
#include "terminal/res/connectors/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

// The current client of the trading server; -1 without one.
long TradingClient() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* trading =
        services ? services->GetServerController(ConnectorsManager::IsQvConnectorActive() ? 1 : 0) : nullptr;
    if (!trading && services) trading = services->GetServerController(0);
    return trading ? trading->GetCurrentClientId() : -1;
}

}  // namespace

ConnectorSettingsDlg_QV::ConnectorSettingsDlg_QV(ConnectorsSettings::ConnectorSettings_QV& settings)
    : CFormDialog(IDD_QV_CONNECTOR_SETTINGS), m_settings(settings) {
    res::RegisterAll();
}

ConnectorSettingsDlg_QV::~ConnectorSettingsDlg_QV() {
    if (m_toolTip && IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
}

BOOL ConnectorSettingsDlg_QV::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetDlgItemText(m_hWnd, IDC_QV_LOGIN, m_settings.login.c_str());
    SetDlgItemText(m_hWnd, IDC_QV_PASSWORD, m_settings.password.c_str());
    SetDlgItemText(m_hWnd, IDC_QV_HOST, m_settings.host.c_str());
    SetDlgItemText(m_hWnd, IDC_QV_PORT, m_settings.port.c_str());
    const long client = TradingClient();
    const int type = client != -1 && client != 0 ? ConnectorsSettings::GetTMUserType(client) : 1;
    if (type == 1) {
        m_settings.send_all_deals = 0;
        m_settings.load_deals_on_connect = 0;
    }
    m_dealsAllowed = client != -1 && client != 0 && type != 1;
    EnableWindow(GetDlgItem(IDC_QV_SEND_ALL_DEALS), m_dealsAllowed);
    if (m_dealsAllowed) {
        SetDlgItemText(m_hWnd, IDC_QV_STRATEGY, m_settings.strategyid.c_str());
        CheckDlgButton(m_hWnd, IDC_QV_SEND_ALL_DEALS,
                       m_settings.send_all_deals > 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, IDC_QV_LOAD_DEALS,
                       m_settings.load_deals_on_connect ? BST_CHECKED : BST_UNCHECKED);
        UpdateSendAllDeals(m_settings.send_all_deals > 0);
        if (m_settings.send_all_deals <= 0) CheckDlgButton(m_hWnd, IDC_QV_LOAD_DEALS, BST_UNCHECKED);
    } else {
        EnableWindow(GetDlgItem(IDC_QV_STRATEGY), FALSE);
        EnableWindow(GetDlgItem(IDC_QV_LOAD_DEALS), FALSE);
        CheckDlgButton(m_hWnd, IDC_QV_LOAD_DEALS, BST_UNCHECKED);
    }
    m_tip = ConnectorText(IDS_QV_LOAD_DEALS_TIP);
    m_toolTip =
        CreateControlTip(m_hWnd, GetDlgItem(IDC_QV_LOAD_DEALS), m_tip, 400, WS_POPUP, WS_EX_TOPMOST, 0);
    return TRUE;
}

void ConnectorSettingsDlg_QV::UpdateSendAllDeals(bool checked) {
    EnableWindow(GetDlgItem(IDC_QV_STRATEGY), checked);
    EnableWindow(GetDlgItem(IDC_QV_LOAD_DEALS), checked);
    if (!checked) CheckDlgButton(m_hWnd, IDC_QV_LOAD_DEALS, BST_UNCHECKED);
}

BOOL ConnectorSettingsDlg_QV::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_QV_SEND_ALL_DEALS && code == BN_CLICKED) {
        UpdateSendAllDeals(IsDlgButtonChecked(m_hWnd, IDC_QV_SEND_ALL_DEALS) == BST_CHECKED);
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void ConnectorSettingsDlg_QV::OnOK() {
    m_settings.login = ItemText(IDC_QV_LOGIN);
    m_settings.password = ItemText(IDC_QV_PASSWORD);
    m_settings.host = ItemText(IDC_QV_HOST);
    m_settings.port = ItemText(IDC_QV_PORT);
    m_settings.strategyid = ItemText(IDC_QV_STRATEGY);
    if (m_dealsAllowed) {
        m_settings.send_all_deals = IsDlgButtonChecked(m_hWnd, IDC_QV_SEND_ALL_DEALS) == BST_CHECKED ? 1 : 0;
        m_settings.load_deals_on_connect =
            IsDlgButtonChecked(m_hWnd, IDC_QV_LOAD_DEALS) == BST_CHECKED ? 1 : 0;
    }
    EndDialog(IDOK);
}

namespace connectors_ui {

void RunQvSettingsDialog(ConnectorsSettings::ConnectorSettings_QV& settings, HWND owner) {
    ConnectorSettingsDlg_QV dialog(settings);
    dialog.DoModal(owner ? owner : GetActiveWindow());
}

}  // namespace connectors_ui
