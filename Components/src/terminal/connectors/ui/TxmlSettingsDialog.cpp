#include "terminal/connectors/ui/TxmlSettingsDialog.h"

#include <cstdio>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/TransaqDll.h"
#include "terminal/connectors/TxmlCommands.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/res/Resource.h"
#include "terminal/res/connectors/Resource.h"

namespace {

// The controls of one market: stock, derivatives, the SPB exchange.
struct STxmlMarket {
    int account, sendAll, strategy, label, loadDeals, number;
};
constexpr STxmlMarket kTxmlMarkets[3] = {
    {IDC_TXML_ACCOUNT, IDC_TXML_SEND_ALL, IDC_TXML_STRATEGY, IDC_TXML_STRATEGY_LABEL, IDC_TXML_LOAD_DEALS, 1},
    {IDC_TXML_ACCOUNT_F, IDC_TXML_SEND_ALL_F, IDC_TXML_STRATEGY_F, IDC_TXML_STRATEGY_F_LABEL,
     IDC_TXML_LOAD_DEALS_F, 4},
    {IDC_TXML_ACCOUNT_BEX, IDC_TXML_SEND_ALL_BEX, IDC_TXML_STRATEGY_BEX, IDC_TXML_STRATEGY_BEX_LABEL,
     IDC_TXML_LOAD_DEALS_BEX, 7},
};

constexpr const char* kAttention = "Внимание, пользователь!";

using ConnectorsSettings::ConnectorSettings_TXML;

std::string& Account(ConnectorSettings_TXML& s, int market) {
    return market == 0 ? s.account : market == 1 ? s.account_f : s.account_bex;
}
int& SendAll(ConnectorSettings_TXML& s, int market) {
    return market == 0 ? s.send_all_deals : market == 1 ? s.send_all_deals_f : s.send_all_deals_bex;
}
int& LoadDeals(ConnectorSettings_TXML& s, int market) {
    return market == 0   ? s.load_deals_on_connect
           : market == 1 ? s.load_deals_on_connect_f
                         : s.load_deals_on_connect_bex;
}
std::string& Strategy(ConnectorSettings_TXML& s, int market) {
    return market == 0 ? s.strategyid : market == 1 ? s.strategyid_f : s.strategyid_bex;
}

void TellUser(const std::string& text) {
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        services->ShowError(kAttention, text, 1, true, true);
}

std::string ListText(HWND dialog, int id) {
    const LRESULT chosen = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    if (chosen < 0) return {};
    char text[256] = {};
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

// ---- the settings ----

ConnectorSettingsDlg_TXML::ConnectorSettingsDlg_TXML(CTxmlConnectorSettings& settings, int userType)
    : CFormDialog(IDD_TXML_CONNECTOR_SETTINGS), m_settings(settings), m_userType(userType) {
    res::RegisterAll();
    m_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

ConnectorSettingsDlg_TXML::~ConnectorSettingsDlg_TXML() {
    for (HWND tip : m_tips)
        if (tip && IsWindow(tip)) ::DestroyWindow(tip);
    if (m_settings.openDialog == this) m_settings.openDialog = nullptr;
    if (m_linkFont) DeleteObject(m_linkFont);
    if (m_brush) DeleteObject(m_brush);
}

BOOL ConnectorSettingsDlg_TXML::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_settings.openDialog = this;
    m_live = IsTxmlRouterLive();
    const HWND link = GetDlgItem(IDC_TXML_ACCOUNTS_LINK);
    ShowWindow(link, m_live ? SW_HIDE : SW_SHOW);
    EnableWindow(GetDlgItem(IDC_TXML_CHANGE_PASSWORD), m_live);
    if (!m_live) {
        LOGFONT font{};
        if (GetObject(reinterpret_cast<HFONT>(SendMessage(m_hWnd, WM_GETFONT, 0, 0)), sizeof font, &font)) {
            font.lfUnderline = TRUE;
            m_linkFont = CreateFontIndirect(&font);
            SendMessage(link, WM_SETFONT, reinterpret_cast<WPARAM>(m_linkFont), TRUE);
        }
    }
    SetDlgItemText(m_hWnd, IDC_TXML_LOGIN, m_settings.login.c_str());
    SetDlgItemText(m_hWnd, IDC_TXML_PASSWORD, m_settings.password.c_str());
    SetDlgItemText(m_hWnd, IDC_TXML_HOST, m_settings.host.c_str());
    SetDlgItemText(m_hWnd, IDC_TXML_PORT, m_settings.port.c_str());
    for (int m = 0; m < 3; ++m) {
        const STxmlMarket& c = kTxmlMarkets[m];
        SetDlgItemText(m_hWnd, c.strategy, Strategy(m_settings, m).c_str());
        CheckDlgButton(m_hWnd, c.sendAll, BST_UNCHECKED);
        CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
        if (m_userType == 1) {
            SendAll(m_settings, m) = 0;
            LoadDeals(m_settings, m) = 0;
            for (int id : {c.sendAll, c.strategy, c.label}) EnableWindow(GetDlgItem(id), FALSE);
            EnableWindow(GetDlgItem(c.loadDeals), TRUE);
        } else {
            CheckDlgButton(m_hWnd, c.sendAll, SendAll(m_settings, m) ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(m_hWnd, c.loadDeals, LoadDeals(m_settings, m) ? BST_CHECKED : BST_UNCHECKED);
            UpdateMarket(m);
        }
    }
    RefillAccounts();
    m_tipText = ConnectorText(IDS_QV_LOAD_DEALS_TIP);
    for (int m = 0; m < 3; ++m)
        m_tips[m] = CreateControlTip(m_hWnd, GetDlgItem(kTxmlMarkets[m].loadDeals), m_tipText, 400, WS_POPUP,
                                     WS_EX_TOPMOST, 0);
    return TRUE;
}

void ConnectorSettingsDlg_TXML::UpdateMarket(int market) {
    const STxmlMarket& c = kTxmlMarkets[market];
    const bool on = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED;
    EnableWindow(GetDlgItem(c.strategy), on);
    EnableWindow(GetDlgItem(c.label), on);
    EnableWindow(GetDlgItem(c.loadDeals), on);
    if (!on) CheckDlgButton(m_hWnd, c.loadDeals, BST_UNCHECKED);
}

void ConnectorSettingsDlg_TXML::RefillAccounts() {
    for (int m = 0; m < 3; ++m) {
        const STxmlMarket& c = kTxmlMarkets[m];
        SendDlgItemMessage(m_hWnd, c.account, CB_RESETCONTENT, 0, 0);
        const std::string& stored = Account(m_settings, m);
        if (m_settings.clients.empty()) {
            if (stored.empty()) continue;
            SendDlgItemMessage(m_hWnd, c.account, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(stored.c_str()));
            SendDlgItemMessage(m_hWnd, c.account, CB_SETCURSEL, 0, 0);
            continue;
        }
        for (const auto& [id, number] : m_settings.clients)
            if (number == c.number)
                SendDlgItemMessage(m_hWnd, c.account, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
        LRESULT chosen = 0;
        if (!stored.empty()) {
            chosen = SendDlgItemMessage(m_hWnd, c.account, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(stored.c_str()));
            if (chosen < 0) chosen = 0;
        }
        if (SendDlgItemMessage(m_hWnd, c.account, CB_GETCOUNT, 0, 0) > 0)
            SendDlgItemMessage(m_hWnd, c.account, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    }
    EnableWindow(GetDlgItem(IDC_TXML_ACCOUNTS_LINK), TRUE);
    ReleaseLibrary();
}

void ConnectorSettingsDlg_TXML::ReleaseLibrary() {
    if (!IsTxmlRouterLive() && TransaqDll::Instance().IsLoaded()) TransaqDll::Instance().Unload();
}

void ConnectorSettingsDlg_TXML::RequestAccounts() {
    const HWND link = GetDlgItem(IDC_TXML_ACCOUNTS_LINK);
    EnableWindow(link, FALSE);
    TransaqDll& library = TransaqDll::Instance();
    if (!library.ConnectToDll(true)) {
        EnableWindow(link, TRUE);
        return;
    }
    const std::string login = ItemText(IDC_TXML_LOGIN), password = ItemText(IDC_TXML_PASSWORD),
                      host = ItemText(IDC_TXML_HOST), port = ItemText(IDC_TXML_PORT);
    if (login.empty() || password.empty() || host.empty() || port.empty()) {
        TellTxml("Для получения списка счетов введите параметры подключения.", kEventConnectorMessage);
        library.Unload();
        EnableWindow(link, TRUE);
        return;
    }
    TXML::OutputConnect connect(login, password, host, port);
    if (!library.Send(connect)) {
        TellTxml("Не удалось получить список счетов. Проверьте правильность параметров подключения.",
                 kEventConnectorMessage);
        library.Unload();
        EnableWindow(link, TRUE);
        return;
    }
    // The connector's clients arrive through the dialog's callback, each posted to this thread.
    m_settings.clients.clear();
    m_settings.openDialog = this;
}

void ConnectorSettingsDlg_TXML::ChangePassword() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    auto* router = services ? dynamic_cast<CRouter_TXML*>(services->GetActiveRouter()) : nullptr;
    if (!services || services->GetActiveConnectorId() != "TXML" || !router || router->get_status() != 2 ||
        !TransaqDll::Instance().IsLoaded())
        return;
    const HWND button = GetDlgItem(IDC_TXML_CHANGE_PASSWORD);
    EnableWindow(button, FALSE);
    CTxmlPswdDlg dialog(m_settings.password);
    if (dialog.DoModal(m_hWnd) == IDOK) {
        TXML::OutputNewPswd command(dialog.GetNewPassword(), m_settings.password);
        if (TransaqDll::Instance().Send(command)) {
            if (app::IMessages* messages = ConnectorServices().messages)
                messages->ShowConnectorMessage(kAttention, "Смена пароля прошла успешно.");
            else
                services->ShowError(kAttention, "Смена пароля прошла успешно.", kEventWarning, true, true);
            m_settings.password = dialog.GetNewPassword();
            SetDlgItemText(m_hWnd, IDC_TXML_PASSWORD, m_settings.password.c_str());
        } else {
            const Win32::CConfigNode* answer = command.GetAnswer();
            const Win32::CConfigNode* message = answer ? answer->FindChild("message") : nullptr;
            TellTxml(std::string("Смена пароля не удалась. ") + (message ? message->GetText() : ""),
                     kEventConnectorMessage);
        }
    }
    EnableWindow(button, TRUE);
}

BOOL ConnectorSettingsDlg_TXML::OnCommand(WORD id, WORD code, HWND control) {
    for (int m = 0; m < 3; ++m)
        if (id == kTxmlMarkets[m].sendAll && code == BN_CLICKED) {
            UpdateMarket(m);
            return TRUE;
        }
    if (id == IDC_TXML_ACCOUNTS_LINK && code == STN_CLICKED) {
        RequestAccounts();
        return TRUE;
    }
    if (id == IDC_TXML_CHANGE_PASSWORD && code == BN_CLICKED) {
        ChangePassword();
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void ConnectorSettingsDlg_TXML::OnOK() {
    m_settings.login = ItemText(IDC_TXML_LOGIN);
    m_settings.password = ItemText(IDC_TXML_PASSWORD);
    m_settings.host = ItemText(IDC_TXML_HOST);
    m_settings.port = ItemText(IDC_TXML_PORT);
    for (int m = 0; m < 3; ++m) {
        const STxmlMarket& c = kTxmlMarkets[m];
        Strategy(m_settings, m) = ItemText(c.strategy);
        Account(m_settings, m) = ListText(m_hWnd, c.account);
        if (m_userType != 0) {
            SendAll(m_settings, m) = IsDlgButtonChecked(m_hWnd, c.sendAll) == BST_CHECKED ? 1 : 0;
            LoadDeals(m_settings, m) = IsDlgButtonChecked(m_hWnd, c.loadDeals) == BST_CHECKED ? 1 : 0;
        }
    }
    EndDialog(IDOK);
}

BOOL ConnectorSettingsDlg_TXML::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                     LRESULT& result) {
    if (message == WM_CTLCOLORSTATIC &&
        reinterpret_cast<HWND>(lParam) == GetDlgItem(IDC_TXML_ACCOUNTS_LINK)) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 255));
        result = reinterpret_cast<LRESULT>(m_brush);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        if (m_settings.openDialog == this) m_settings.openDialog = nullptr;
        ReleaseLibrary();
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the password ----

CTxmlPswdDlg::CTxmlPswdDlg(std::string current)
    : CFormDialog(IDD_TXML_PASSWORD), m_current(std::move(current)) {
    res::RegisterAll();
}

BOOL CTxmlPswdDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

BOOL CTxmlPswdDlg::OnCommand(WORD id, WORD code, HWND control) {
    constexpr int kEdits[3] = {IDC_TXML_OLD_PASSWORD, IDC_TXML_NEW_PASSWORD, IDC_TXML_REPEAT_PASSWORD};
    for (int i = 0; i < 3; ++i) {
        if (id != kEdits[i] || code != EN_CHANGE) continue;
        const std::string text = ItemText(id);
        if (text.size() <= static_cast<std::size_t>(kLongestPassword)) {
            m_accepted[i] = text;
            return TRUE;
        }
        SetDlgItemText(m_hWnd, id, m_accepted[i].c_str());
        char message[80];
        std::snprintf(message, sizeof message, "Максиально допустимая длинна пароля %d символов",
                      kLongestPassword);
        TellUser(message);
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CTxmlPswdDlg::OnOK() {
    const std::string old = ItemText(IDC_TXML_OLD_PASSWORD);
    const std::string fresh = ItemText(IDC_TXML_NEW_PASSWORD);
    const std::string again = ItemText(IDC_TXML_REPEAT_PASSWORD);
    if (old != m_current) {
        TellUser("Введенный старый пароль не совпадает с текущим.");
    } else if (fresh != again) {
        m_accepted[1].clear();
        TellUser("Введенные новые пароли не совпадают.");
    } else if (fresh.empty()) {
        TellUser("Длина пароля должна быть больше нуля.");
    } else {
        m_new = fresh;
        EndDialog(IDOK);
    }
}

void CTxmlPswdDlg::OnCancel() { EndDialog(0); }

namespace connectors_ui {

void RunTxmlSettingsDialog(CTxmlConnectorSettings& settings, HWND owner) {
    ConnectorSettingsDlg_TXML dialog(settings, ConnectorsSettings::GetCurrentTMUserType());
    dialog.DoModal(owner ? owner : GetActiveWindow());
}

}  // namespace connectors_ui
