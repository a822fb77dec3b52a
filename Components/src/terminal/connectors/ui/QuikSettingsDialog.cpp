#include "terminal/connectors/ui/QuikSettingsDialog.h"

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/res/Resource.h"
#include "terminal/res/connectors/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

// The controls of one market, stock, derivatives, BEX.
struct SMarketControls {
    int edit, list, sendAll, strategy, loadDeals;
};
constexpr SMarketControls kMarkets[3] = {
    {IDC_QUIK_CODE, IDC_QUIK_CODE_LIST, IDC_QUIK_SEND_ALL, IDC_QUIK_STRATEGY, IDC_QUIK_LOAD_DEALS},
    {IDC_QUIK_ACC_F, IDC_QUIK_ACC_F_LIST, IDC_QUIK_SEND_ALL_F, IDC_QUIK_STRATEGY_F, IDC_QUIK_LOAD_DEALS_F},
    {IDC_QUIK_CODE_BEX, IDC_QUIK_CODE_BEX_LIST, IDC_QUIK_SEND_ALL_BEX, IDC_QUIK_STRATEGY_BEX,
     IDC_QUIK_LOAD_DEALS_BEX},
};

using ConnectorsSettings::ConnectorSettings_Quik;

std::string& CodeField(ConnectorSettings_Quik& s, int market) {
    return market == 0 ? s.code : market == 1 ? s.acc_f : s.client_code_bex;
}
int& SendAll(ConnectorSettings_Quik& s, int market) {
    return market == 0 ? s.send_all_deals : market == 1 ? s.send_all_deals_f : s.send_all_deals_bex;
}
int& LoadDeals(ConnectorSettings_Quik& s, int market) {
    return market == 0   ? s.load_deals_on_connect
           : market == 1 ? s.load_deals_on_connect_f
                         : s.load_deals_on_connect_bex;
}
std::string& Strategy(ConnectorSettings_Quik& s, int market) {
    return market == 0 ? s.strategyid : market == 1 ? s.strategyid_f : s.strategyid_bex;
}

}  // namespace

ConnectorSettingsDlg_Quik::ConnectorSettingsDlg_Quik(ConnectorSettings_Quik& settings,
                                                     SQuikDialogChoices choices)
    : CFormDialog(IDD_QUIK_CONNECTOR_SETTINGS), m_settings(settings), m_choices(std::move(choices)) {
    res::RegisterAll();
}

ConnectorSettingsDlg_Quik::~ConnectorSettingsDlg_Quik() {
    for (HWND tip : m_tips)
        if (tip && IsWindow(tip)) ::DestroyWindow(tip);
}

BOOL ConnectorSettingsDlg_Quik::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetDlgItemText(m_hWnd, IDC_QUIK_DIR, m_settings.dir.c_str());
    SetDlgItemText(m_hWnd, IDC_QUIK_ACCOUNT, m_settings.account.c_str());
    SetDlgItemText(m_hWnd, IDC_QUIK_ACC_BEX, m_settings.acc_bex.c_str());
    CheckDlgButton(m_hWnd, IDC_QUIK_DEMO_CLASS, m_settings.use_eqbr_emulation ? BST_CHECKED : BST_UNCHECKED);
    for (int m = 0; m < 3; ++m) {
        const SMarketControls& c = kMarkets[m];
        const std::string& stored = CodeField(m_settings, m);
        const bool free = m_choices.freeText[m];
        ShowWindow(GetDlgItem(c.edit), free ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(c.list), free ? SW_HIDE : SW_SHOW);
        if (free) {
            SetDlgItemText(m_hWnd, c.edit, stored.c_str());
            continue;
        }
        for (std::size_t i = 0; i < m_choices.texts[m].size(); ++i) {
            const std::string& text = m_choices.texts[m][i];
            SendDlgItemMessage(m_hWnd, c.list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (text == stored) SendDlgItemMessage(m_hWnd, c.list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
    }
    for (const SMarketControls& c : kMarkets) CheckDlgButton(m_hWnd, c.sendAll, BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_QUIK_SHORTNAME_F, m_settings.send_shortname_f ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(IDC_QUIK_SHORTNAME_F), TRUE);

    m_userType = ConnectorsSettings::GetCurrentTMUserType();
    if (m_userType == 2) {
        for (int m = 0; m < 3; ++m) {
            const SMarketControls& c = kMarkets[m];
            EnableWindow(GetDlgItem(c.sendAll), TRUE);
            CheckDlgButton(m_hWnd, c.sendAll, SendAll(m_settings, m) ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(m_hWnd, c.loadDeals, LoadDeals(m_settings, m) ? BST_CHECKED : BST_UNCHECKED);
            SetDlgItemText(m_hWnd, c.strategy, Strategy(m_settings, m).c_str());
            UpdateMarket(m);
        }
    } else {
        // A user of type 1 has the switches cleared when the dialog is saved, not by opening it.
        for (const SMarketControls& c : kMarkets) {
            EnableWindow(GetDlgItem(c.sendAll), FALSE);
            EnableWindow(GetDlgItem(c.loadDeals), FALSE);
            CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
            EnableWindow(GetDlgItem(c.strategy), FALSE);
        }
    }

    ::SetFocus(GetDlgItem(IDOK));
    m_tipTexts[0] =
        "Некоторые брокеры могут требовать указание полного биржевого кода инструмента при выставлении "
        "заявки.";
    m_tipTexts[1] = ConnectorText(IDS_QV_LOAD_DEALS_TIP);
    m_tips[0] = CreateControlTip(m_hWnd, GetDlgItem(IDC_QUIK_SHORTNAME_F), m_tipTexts[0], 300, WS_POPUP,
                                 WS_EX_TOPMOST, 0);
    m_tips[1] = CreateControlTip(m_hWnd, GetDlgItem(IDC_QUIK_LOAD_DEALS), m_tipTexts[1], 400, WS_POPUP,
                                 WS_EX_TOPMOST, 0);
    m_tips[2] = CreateControlTip(m_hWnd, GetDlgItem(IDC_QUIK_LOAD_DEALS_F), m_tipTexts[1], 400, WS_POPUP,
                                 WS_EX_TOPMOST, 0);
    return FALSE;
}

void ConnectorSettingsDlg_Quik::UpdateMarket(int market) {
    const SMarketControls& c = kMarkets[market];
    const bool on =
        IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED && IsWindowEnabled(GetDlgItem(c.sendAll));
    EnableWindow(GetDlgItem(c.strategy), on);
    EnableWindow(GetDlgItem(c.loadDeals), on);
    if (!on) CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
}

BOOL ConnectorSettingsDlg_Quik::OnCommand(WORD id, WORD code, HWND control) {
    for (int m = 0; m < 3; ++m)
        if (id == kMarkets[m].sendAll && code == BN_CLICKED) {
            UpdateMarket(m);
            return TRUE;
        }
    if (id == IDC_QUIK_BROWSE && code == BN_CLICKED) {
        std::string folder = ItemText(IDC_QUIK_DIR);
        if (BrowseForFolder(m_hWnd, "Путь к директории с терминалом QUIK", folder))
            SetDlgItemText(m_hWnd, IDC_QUIK_DIR, folder.c_str());
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

std::string ConnectorSettingsDlg_Quik::CodeOf(int market) const {
    const SMarketControls& c = kMarkets[market];
    if (IsWindowVisible(GetDlgItem(c.edit))) return ItemText(c.edit);
    const LRESULT chosen = SendDlgItemMessage(m_hWnd, c.list, CB_GETCURSEL, 0, 0);
    const auto& texts = m_choices.texts[market];
    return chosen >= 0 && static_cast<std::size_t>(chosen) < texts.size()
               ? texts[static_cast<std::size_t>(chosen)]
               : std::string();
}

void ConnectorSettingsDlg_Quik::OnOK() {
    m_settings.dir = ItemText(IDC_QUIK_DIR);
    m_settings.account = ItemText(IDC_QUIK_ACCOUNT);
    m_settings.use_eqbr_emulation = IsDlgButtonChecked(m_hWnd, IDC_QUIK_DEMO_CLASS) == BST_CHECKED ? 1 : 0;
    m_settings.code = CodeOf(0);
    m_settings.acc_f = CodeOf(1);
    m_settings.acc_bex = ItemText(IDC_QUIK_ACC_BEX);
    m_settings.client_code_bex = CodeOf(2);
    if (m_userType != 0) {
        for (int m = 0; m < 3; ++m) {
            SendAll(m_settings, m) = IsDlgButtonChecked(m_hWnd, kMarkets[m].sendAll) == BST_CHECKED ? 1 : 0;
            LoadDeals(m_settings, m) =
                IsDlgButtonChecked(m_hWnd, kMarkets[m].loadDeals) == BST_CHECKED ? 1 : 0;
        }
        m_settings.send_shortname_f =
            m_userType != 1 && IsDlgButtonChecked(m_hWnd, IDC_QUIK_SHORTNAME_F) == BST_CHECKED ? 1 : 0;
    }
    for (int m = 0; m < 3; ++m) Strategy(m_settings, m) = ItemText(kMarkets[m].strategy);
    EndDialog(IDOK);
}

namespace connectors_ui {

void RunQuikSettingsDialog(ConnectorSettings_Quik& settings, HWND owner) {
    ConnectorSettingsDlg_Quik dialog(settings, GetQuikDialogChoices());
    dialog.DoModal(owner ? owner : GetActiveWindow());
}

}  // namespace connectors_ui
