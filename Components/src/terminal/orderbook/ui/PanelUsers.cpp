#include "terminal/orderbook/ui/PanelUsers.h"

#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/res/orderbook/Resource.h"

namespace {

void Refill(HWND list, const std::vector<std::string>& items) {
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

// One item, selected; "-" stands for an empty one where the connector names nothing.
void ShowOne(HWND list, const std::string& text, bool dashWhenEmpty) {
    Refill(list, {text.empty() && dashWhenEmpty ? std::string("-") : text});
    SendMessage(list, CB_SETCURSEL, 0, 0);
}

}  // namespace

CPanelUsers::CPanelUsers(IEvents_PanelUsers* events)
    : CPanelDialog(IDD_PANEL_USERS, true), m_events(events) {}

std::string CPanelUsers::GetAccountText() const {
    const HWND list = GetDlgItem(IDC_PANEL_ACCOUNTS);
    return list && IsWindowEnabled(list) ? ControlText(list) : std::string();
}

void CPanelUsers::RaiseAccount() {
    if (m_events) m_events->OnAccountChanged(GetAccountText());
}

void CPanelUsers::Refresh() {
    if (!m_hWnd) return;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (services && services->IsExternalConnectorActive()) {
        RefreshConnector();
        return;
    }
    const QvModel::CModel* model = Model();
    if (!model) return;
    QvModel::CClientMap clients;
    model->GetClients(clients);
    std::vector<std::string> logins;
    for (const auto& [id, client] : clients) logins.push_back(client.login);
    Refill(GetDlgItem(IDC_PANEL_CLIENTS), logins);
    SelectClient();
}

void CPanelUsers::RefreshConnector() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (!services->GetActiveRouter()) return;
    const HWND clients = GetDlgItem(IDC_PANEL_CLIENTS), accounts = GetDlgItem(IDC_PANEL_ACCOUNTS);
    Refill(clients, {});
    Refill(accounts, {});
    EnableWindow(accounts, TRUE);
    const std::string id = services->GetActiveConnectorId();
    const std::string& board = m_context.m_strMarket;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    if (id == "Quik") {
        ShowOne(clients, services->GetConnectorSetting(id, "code"), true);
        const char* key = QvModel::CModel::IsBexMarket(board) ? "acc_bex" : derivatives ? "acc_f" : "account";
        ShowOne(accounts, services->GetConnectorSetting(id, key), true);
    } else if (id == "Brevant") {
        const std::string futures = derivatives ? services->GetBrevantAccount(true) : std::string();
        const std::string securities = futures.empty() ? services->GetBrevantAccount(false) : std::string();
        if (!futures.empty()) {
            ShowOne(clients, services->GetConnectorSetting(id, "login_f"), false);
            ShowOne(accounts, futures, false);
        } else if (!securities.empty()) {
            ShowOne(clients, services->GetConnectorSetting(id, "login"), false);
            ShowOne(accounts, securities, false);
        }
    } else if (id == "TXML") {
        ShowOne(clients, services->GetConnectorSetting(id, "login"), true);
        ShowOne(accounts, "", false);
    }
    RaiseAccount();
}

void CPanelUsers::SelectClient() {
    const QvModel::CModel* model = Model();
    if (!model) return;
    const QvModel::SClientInfo current = model->GetCurrentClient();
    const HWND clients = GetDlgItem(IDC_PANEL_CLIENTS);
    if (clients && (SendMessage(clients, CB_GETCURSEL, 0, 0) < 0 || ControlText(clients) != current.login))
        SendMessage(clients, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(current.login.c_str()));
    FillAccounts(current.id);
}

void CPanelUsers::FillAccounts(LONG clientId) {
    const QvModel::CModel* model = Model();
    const HWND list = GetDlgItem(IDC_PANEL_ACCOUNTS);
    if (!model || !list) return;
    std::vector<QvModel::CAccount> accounts;
    model->GetAccounts(clientId, m_context.m_strMarket, accounts);
    if (accounts.empty()) {
        ShowOne(list, PanelText(IDS_CLIENT_NO_ACCOUNT), false);
        EnableWindow(list, FALSE);
        return;
    }
    std::vector<std::string> texts;
    for (const QvModel::CAccount& account : accounts) texts.push_back(account.GetDisplayText());
    Refill(list, texts);
    EnableWindow(list, TRUE);
    LRESULT chosen = 0;
    if (const app::IServerAccess* servers = OrderBookServices().servers)
        if (const std::string* remembered = servers->GetRememberedAccount()) {
            const LRESULT found = SendMessage(list, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(remembered->c_str()));
            if (found >= 0) chosen = found;
        }
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    InvalidateRect(list, nullptr, TRUE);
    RaiseAccount();
}

BOOL CPanelUsers::OnInitDialog(HWND, LPARAM) {
    m_accounts.SubclassWindow(GetDlgItem(IDC_PANEL_ACCOUNTS));
    m_clients.SubclassWindow(GetDlgItem(IDC_PANEL_CLIENTS));
    Refresh();
    return FALSE;
}

BOOL CPanelUsers::OnCommand(WORD id, WORD code, HWND) {
    if (code != CBN_SELCHANGE) return FALSE;
    if (id == IDC_PANEL_ACCOUNTS) {
        RaiseAccount();
        return TRUE;
    }
    if (id != IDC_PANEL_CLIENTS) return FALSE;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (services && services->IsExternalConnectorActive()) return TRUE;
    const QvModel::CModel* model = Model();
    if (!model) return TRUE;
    // The list shows logins; the model's own look-up goes by full name.
    const std::string login = ControlText(GetDlgItem(IDC_PANEL_CLIENTS));
    QvModel::CClientMap clients;
    model->GetClients(clients);
    for (const auto& [id, client] : clients)
        if (client.login == login) {
            if (client.id != model->GetCurrentClientId())
                if (app::IServerAccess* servers = OrderBookServices().servers)
                    servers->SetCurrentClient(client.id);
            break;
        }
    SelectClient();
    return TRUE;
}

BOOL CPanelUsers::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    if (message == WM_DESTROY) {
        m_accounts.UnsubclassWindow();
        m_clients.UnsubclassWindow();
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
