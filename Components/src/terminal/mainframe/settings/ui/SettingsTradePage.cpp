#include "terminal/mainframe/settings/ui/SettingsTradePage.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/settings/SettingsPages.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/res/settings/Resource.h"

using namespace settings_ui;

namespace {

constexpr char kAttention[] = "Внимание, пользователь!";
constexpr char kRegisterPlace[] =
    "Для того, чтобы осуществить регистрацию, перейдите в каталог с установленной программой "
    "\"Бревант-Трейд\" "
    "и запустите скрипт \"Скрипты\\Reg_COM.bat\"";

}  // namespace

CSettingsTradePage::CSettingsTradePage(STradePageServices services, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_TRADE_COMPACT : IDD_SETTINGS_TRADE),
      m_services(std::move(services)) {}

void CSettingsTradePage::MarkChanged() {
    m_unchanged = false;
    SetModified(true);
}

// The stored text selects the first item that begins with it; none, the first item.
void CSettingsTradePage::FillCombo(int id, const std::vector<std::string>& items, const std::string& chosen,
                                   bool enabled) {
    const HWND combo = ::GetDlgItem(m_hWnd, id);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) ComboAdd(m_hWnd, id, item);
    if (chosen.empty())
        SendMessage(combo, CB_SETCURSEL, 0, 0);
    else if (SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(chosen.c_str())) == CB_ERR)
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EnableItem(m_hWnd, id, enabled);
}

void CSettingsTradePage::FillAccounts() {
    const int market = ComboSelection(m_hWnd, IDC_TRADE_MARKET);
    const int client = ComboSelection(m_hWnd, IDC_TRADE_CLIENT);
    const std::string marketText = market < 0 ? std::string() : ComboItem(m_hWnd, IDC_TRADE_MARKET, market);
    const std::string clientText = client < 0 ? std::string() : ComboItem(m_hWnd, IDC_TRADE_CLIENT, client);
    SendDlgItemMessage(m_hWnd, IDC_TRADE_ACCOUNT, CB_RESETCONTENT, 0, 0);
    if (marketText.empty() || clientText.empty()) {
        EnableItem(m_hWnd, IDC_TRADE_ACCOUNT, m_trade.UseDefaultAccount);
        return;
    }
    std::vector<std::string> accounts;
    if (!m_services.accounts || !m_services.accounts(marketText, clientText, accounts)) return;
    FillCombo(IDC_TRADE_ACCOUNT, accounts, m_trade.DefaultAccount, m_trade.UseDefaultAccount);
}

void CSettingsTradePage::UpdateMoveButtons(int index) {
    const int count = static_cast<int>(m_trade.Controls.size());
    EnableItem(m_hWnd, IDC_TRADE_UP, index > 0);
    EnableItem(m_hWnd, IDC_TRADE_DOWN, index >= 0 && index + 1 < count);
}

void CSettingsTradePage::ShowCursorOrder(int index) {
    const HWND list = ::GetDlgItem(m_hWnd, IDC_TRADE_CURSOR_ORDER);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const STradeControl& control : m_trade.Controls)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(control.name.c_str()));
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    UpdateMoveButtons(index);
}

void CSettingsTradePage::Move(int by) {
    const int index =
        static_cast<int>(SendDlgItemMessage(m_hWnd, IDC_TRADE_CURSOR_ORDER, LB_GETCURSEL, 0, 0));
    const int target = index + by;
    if (index < 0 || target < 0 || target >= static_cast<int>(m_trade.Controls.size())) {
        UpdateMoveButtons(index);
        return;
    }
    std::swap(m_trade.Controls[static_cast<size_t>(index)], m_trade.Controls[static_cast<size_t>(target)]);
    ShowCursorOrder(target);
    MarkChanged();
}

void CSettingsTradePage::ConnectorSwitched() {
    MarkChanged();
    EnableItem(m_hWnd, IDC_TRADE_CONNECTOR, IsChecked(m_hWnd, IDC_TRADE_CONNECTOR_ON));
    EnableItem(m_hWnd, IDC_TRADE_CONNECTOR_SETTINGS, IsChecked(m_hWnd, IDC_TRADE_CONNECTOR_ON));
    m_connectorSwitched = true;
}

bool CSettingsTradePage::BrevantChosen() const {
    const int chosen = ComboSelection(m_hWnd, IDC_TRADE_CONNECTOR);
    return IsChecked(m_hWnd, IDC_TRADE_CONNECTOR_ON) && chosen >= 0 &&
           ComboItem(m_hWnd, IDC_TRADE_CONNECTOR, chosen).rfind("Brevant", 0) == 0;
}

bool CSettingsTradePage::KeepBrevantChoice() {
    if (!BrevantChosen() || !m_services.checkBrevantComServer || m_services.checkBrevantComServer())
        return true;
    ComboSelect(m_hWnd, IDC_TRADE_CONNECTOR, 0);
    SetCheck(m_hWnd, IDC_TRADE_CONNECTOR_ON, false);
    ConnectorSwitched();
    return false;
}

BOOL CSettingsTradePage::OnInitDialog(HWND, LPARAM) {
    m_unchanged = true;
    SetModified(false);
    m_trade = m_services.settings->m_trade;
    SetCheck(m_hWnd, IDC_TRADE_USE_MARKET, m_trade.UseDefaultMarket);
    SetCheck(m_hWnd, IDC_TRADE_USE_CLIENT, m_trade.UseDefaultClient);
    SetCheck(m_hWnd, IDC_TRADE_USE_ACCOUNT, m_trade.UseDefaultAccount);
    SetCheck(m_hWnd, IDC_TRADE_USE_PORTFOLIO, m_trade.UsePortfolio);
    SetCheck(m_hWnd, m_trade.UseUpSellDirection ? IDC_TRADE_SELL_ON_TOP : IDC_TRADE_BUY_ON_TOP, 1);
    if (m_trade.TimerRubPortfolioEstimate != 0)
        SetItemText(m_hWnd, IDC_TRADE_PERIOD, std::to_string(m_trade.TimerRubPortfolioEstimate));
    EnableItem(m_hWnd, IDC_TRADE_PERIOD, m_trade.UsePortfolio);

    FillCombo(IDC_TRADE_MARKET, m_services.markets ? m_services.markets() : std::vector<std::string>(),
              m_trade.DefaultMarket, m_trade.UseDefaultMarket);
    FillCombo(IDC_TRADE_CLIENT, m_services.clients ? m_services.clients() : std::vector<std::string>(),
              m_trade.DefaultClient, m_trade.UseDefaultClient);
    FillAccounts();
    // The stored order, as the order window uses it.
    if (m_services.text) settings_pages::KeepCursorOrder(m_trade.Controls, m_services.text);
    ShowCursorOrder(-1);

    const bool group = m_services.connectorsAllowed && m_services.connectorsAllowed();
    for (int id : {IDC_TRADE_CONNECTOR_GROUP, IDC_TRADE_CONNECTOR_LABEL, IDC_TRADE_CONNECTOR,
                   IDC_TRADE_CONNECTOR_SETTINGS, IDC_TRADE_CONNECTOR_ON})
        ShowItem(m_hWnd, id, group);
    if (group) {
        SendDlgItemMessage(m_hWnd, IDC_TRADE_CONNECTOR, CB_RESETCONTENT, 0, 0);
        for (const std::string& name : m_services.connectors()) ComboAdd(m_hWnd, IDC_TRADE_CONNECTOR, name);
        const int chosen = m_services.chosenConnector ? m_services.chosenConnector() : 0;
        ComboSelect(m_hWnd, IDC_TRADE_CONNECTOR, chosen < 0 ? 0 : chosen);
        const bool on = m_services.connectorsEnabled && m_services.connectorsEnabled();
        SetCheck(m_hWnd, IDC_TRADE_CONNECTOR_ON, on);
        EnableItem(m_hWnd, IDC_TRADE_CONNECTOR, on);
        EnableItem(m_hWnd, IDC_TRADE_CONNECTOR_SETTINGS, on);
    }
    return TRUE;
}

BOOL CSettingsTradePage::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDC_TRADE_USE_MARKET:
        case IDC_TRADE_USE_CLIENT:
        case IDC_TRADE_USE_ACCOUNT:
            if (code != BN_CLICKED) return FALSE;
            {
                const bool on = IsChecked(m_hWnd, id);
                const int combo = id == IDC_TRADE_USE_MARKET   ? IDC_TRADE_MARKET
                                  : id == IDC_TRADE_USE_CLIENT ? IDC_TRADE_CLIENT
                                                               : IDC_TRADE_ACCOUNT;
                (id == IDC_TRADE_USE_MARKET   ? m_trade.UseDefaultMarket
                 : id == IDC_TRADE_USE_CLIENT ? m_trade.UseDefaultClient
                                              : m_trade.UseDefaultAccount) = on;
                EnableItem(m_hWnd, combo, on);
            }
            MarkChanged();
            return TRUE;
        case IDC_TRADE_BUY_ON_TOP:
        case IDC_TRADE_SELL_ON_TOP:
            if (code != BN_CLICKED) return FALSE;
            m_trade.UseUpSellDirection = IsChecked(m_hWnd, IDC_TRADE_SELL_ON_TOP);
            MarkChanged();
            return TRUE;
        case IDC_TRADE_USE_PORTFOLIO:
            if (code != BN_CLICKED) return FALSE;
            m_trade.UsePortfolio = IsChecked(m_hWnd, id);
            EnableItem(m_hWnd, IDC_TRADE_PERIOD, m_trade.UsePortfolio);
            MarkChanged();
            return TRUE;
        case IDC_TRADE_PERIOD:
            if (code == EN_CHANGE) MarkChanged();
            return TRUE;
        case IDC_TRADE_ACCOUNT:
            if (code == CBN_SELCHANGE) {
                m_accountChosen = true;
                MarkChanged();
            }
            return TRUE;
        case IDC_TRADE_MARKET:
        case IDC_TRADE_CLIENT:
            if (code == CBN_SELCHANGE) {
                (id == IDC_TRADE_MARKET ? m_marketChosen : m_clientChosen) = true;
                FillAccounts();
                MarkChanged();
            }
            return TRUE;
        case IDC_TRADE_CURSOR_ORDER:
            if (code == LBN_SELCHANGE)
                UpdateMoveButtons(static_cast<int>(SendDlgItemMessage(m_hWnd, id, LB_GETCURSEL, 0, 0)));
            return TRUE;
        case IDC_TRADE_UP:
        case IDC_TRADE_DOWN:
            if (code == BN_CLICKED) Move(id == IDC_TRADE_UP ? -1 : 1);
            return TRUE;
        case IDC_TRADE_CONNECTOR_ON:
            if (code != BN_CLICKED) return FALSE;
            ConnectorSwitched();
            return TRUE;
        case IDC_TRADE_CONNECTOR_SETTINGS:
            if (code != BN_CLICKED) return FALSE;
            MarkChanged();
            try {
                const int chosen = ComboSelection(m_hWnd, IDC_TRADE_CONNECTOR);
                if (m_services.showConnectorSettings)
                    m_services.showConnectorSettings(
                        chosen < 0 ? std::string() : ComboItem(m_hWnd, IDC_TRADE_CONNECTOR, chosen));
            } catch (...) {
                // The connector's dialog cannot break the page.
            }
            return TRUE;
        case IDC_TRADE_CONNECTOR:
            // Chosen with the keyboard alone, the connector is stored only with another edit.
            if (code == CBN_CLOSEUP) MarkChanged();
            if (code == CBN_SELCHANGE) m_connectorChosen = true;
            // The second of the two notifications of one choice finds the box unchecked already.
            if ((code == CBN_CLOSEUP || code == CBN_SELCHANGE) && !KeepBrevantChoice() &&
                m_services.showError)
                m_services.showError(
                    kAttention, std::string("Для работы с коннектором Brevant необходимо зарегистрировать "
                                            "COM-сервер (x86). ") +
                                    kRegisterPlace);
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CSettingsTradePage::OnApply() {
    if (m_unchanged) return PSNRET_NOERROR;
    STradeSettings trade = m_trade;
    const STradeSettings& stored = m_services.settings->m_trade;
    const auto comboText = [this](int id) {
        const int index = ComboSelection(m_hWnd, id);
        return index < 0 ? std::string() : ComboItem(m_hWnd, id, index);
    };
    trade.DefaultAccount = m_accountChosen ? comboText(IDC_TRADE_ACCOUNT) : stored.DefaultAccount;
    trade.DefaultMarket = m_marketChosen ? comboText(IDC_TRADE_MARKET) : stored.DefaultMarket;
    trade.DefaultClient = m_clientChosen ? comboText(IDC_TRADE_CLIENT) : stored.DefaultClient;
    trade.UseDefaultAccount = IsChecked(m_hWnd, IDC_TRADE_USE_ACCOUNT);
    trade.UseDefaultClient = IsChecked(m_hWnd, IDC_TRADE_USE_CLIENT);
    trade.UseDefaultMarket = IsChecked(m_hWnd, IDC_TRADE_USE_MARKET);
    trade.UsePortfolio = IsChecked(m_hWnd, IDC_TRADE_USE_PORTFOLIO);
    trade.UseUpSellDirection = IsChecked(m_hWnd, IDC_TRADE_SELL_ON_TOP);
    trade.TimerRubPortfolioEstimate = settings_pages::ReadPeriodText(ItemText(m_hWnd, IDC_TRADE_PERIOD));
    if (settings_pages::IsRefusedPeriod(trade.TimerRubPortfolioEstimate)) {
        ::MessageBox(m_hWnd, platform::ui::LoadStringText(IDS_TRADE_PERIOD_TOO_SHORT).c_str(),
                     platform::ui::LoadStringText(IDS_SETTINGS_ERROR).c_str(), MB_OK | MB_ICONERROR);
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    m_trade = trade;
    m_services.settings->SetTradeSettings(m_trade);
    if (m_services.restartPortfolioTimer) m_services.restartPortfolioTimer();

    const bool group = m_services.connectorsAllowed && m_services.connectorsAllowed();
    if (group && !KeepBrevantChoice()) {
        ::MessageBox(
            nullptr,
            (std::string("Для работы с коннектором Brevant необходимо зарегистрировать COM-сервер. ") +
             kRegisterPlace)
                .c_str(),
            kAttention, MB_OK);
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    if (group && m_services.applyConnector) {
        const int chosen = ComboSelection(m_hWnd, IDC_TRADE_CONNECTOR);
        const std::string name = chosen < 0 ? std::string() : ComboItem(m_hWnd, IDC_TRADE_CONNECTOR, chosen);
        const bool on = IsChecked(m_hWnd, IDC_TRADE_CONNECTOR_ON) && !name.empty();
        const bool routerExists = m_services.applyConnector(on, name);
        if (routerExists &&
            (m_connectorSwitched || m_connectorChosen || m_services.settings->GetConnectorsSaveFlag()))
            ::MessageBox(m_hWnd, platform::ui::LoadStringText(IDS_TRADE_RECONNECT).c_str(),
                         platform::ui::LoadStringText(IDS_SETTINGS_ATTENTION).c_str(), MB_OK | MB_TASKMODAL);
        m_connectorSwitched = m_connectorChosen = false;
        if (on && m_services.checkSendAllDeals) m_services.checkSendAllDeals();
    }
    m_unchanged = true;
    SetModified(false);
    return PSNRET_NOERROR;
}
