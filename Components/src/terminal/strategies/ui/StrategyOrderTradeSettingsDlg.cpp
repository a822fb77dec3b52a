/*
 * Edits a strategy's order settings in place: order type, permitted deviation, client and account.
 * Initialisation fills the controls from the settings, and OnCommand keeps dependent controls in
 * step, with the order type and deviation tick enabling the deviation fields and the client
 * deciding which accounts are listed. The settings are written only in OnOK, after an account is
 * known to be chosen, so Cancel or a refused OK leaves them unchanged.
 */
#include "terminal/strategies/ui/StrategyOrderTradeSettingsDlg.h"

#include <charconv>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/Model.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

namespace {

// An entry's place is the value stored in deviationSubject, so the order must not change. OnOK's
// loop counts on three entries.
constexpr const char* kSubjects[] = {"Последняя", "Ask-Bid", "Лимит"};
constexpr int kSizeLimit = 10;

std::string SelectedText(HWND combo) {
    return platform::ui::ComboBoxItemText(combo, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
}

// The entry whose text is exactly the text; -1 when none is.
LRESULT FindExact(HWND combo, const std::string& text) {
    // Compared here rather than with CB_FINDSTRINGEXACT, which ignores case and could pick an
    // account whose text differs only in that.
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (platform::ui::ComboBoxItemText(combo, static_cast<int>(i)) == text) return i;
    return -1;
}

// A client's text in the list: its login, the full name of one without a login.
std::string ClientText(const QvModel::SClientInfo& client) {
    return client.login.empty() ? client.fullName : client.login;
}

double ReadNumber(const std::string& text) { return TypedNumberOr(text, 0); }

}  // namespace

// Both pointers are kept, not what they point to, so the objects must outlive the dialog. The
// settings must not be null; without a model the client and account lists just stay empty.
CStrategyOrderTradeSettingsDlg::CStrategyOrderTradeSettingsDlg(SStrategyTradeSettings* settings,
                                                               const QvModel::CModel* model)
    : Dialog(IDD_STRATEGY_ORDER), m_settings(settings), m_model(model) {
    res::RegisterAll();
}

CStrategyOrderTradeSettingsDlg::~CStrategyOrderTradeSettingsDlg() = default;

BOOL CStrategyOrderTradeSettingsDlg::OnInitDialog(HWND, LPARAM) {
    m_clients = GetDlgItem(IDC_SO_CLIENT);
    m_accounts = GetDlgItem(IDC_SO_ACCOUNT);
    // Subclassed before its styles are changed, since ModifyEditStyle and SetStep work on the
    // attached control.
    m_size.SubclassWindow(GetDlgItem(IDC_SO_SIZE));
    m_size.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    SendDlgItemMessage(m_hWnd, IDC_SO_SIZE, EM_LIMITTEXT, kSizeLimit, 0);
    const SStrategyTradeSettings& s = *m_settings;
    CheckDlgButton(m_hWnd, s.isMarketOrder ? IDC_SO_MARKET : IDC_SO_LIMIT, BST_CHECKED);
    // The stored deviation stays ticked under a market order, only disabled, so that OK keeps it.
    CheckDlgButton(m_hWnd, IDC_SO_DEVIATION, s.isCouldBeDeviation ? BST_CHECKED : BST_UNCHECKED);
    for (const char* subject : kSubjects)
        SendDlgItemMessage(m_hWnd, IDC_SO_SUBJECT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(subject));
    SendDlgItemMessage(m_hWnd, IDC_SO_SUBJECT, CB_SETCURSEL, static_cast<WPARAM>(s.deviationSubject), 0);
    CheckDlgButton(m_hWnd, s.isDeviationInProcents ? IDC_SO_PERCENT : IDC_SO_POINTS, BST_CHECKED);
    ShowSize(s.isDeviationInProcents);
    // Reads the state of the buttons, so it has to follow the lines that tick them.
    EnableDeviation();
    FillClients();
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    return TRUE;
}

// The tick box needs a limit order; the subject, unit and size need the limit order and the tick.
// A market order with the deviation still ticked therefore has all of them disabled, and choosing
// the limit order again brings them back as they were.
void CStrategyOrderTradeSettingsDlg::EnableDeviation() {
    const bool limit = IsDlgButtonChecked(m_hWnd, IDC_SO_LIMIT) == BST_CHECKED;
    const bool deviation = limit && IsDlgButtonChecked(m_hWnd, IDC_SO_DEVIATION) == BST_CHECKED;
    EnableWindow(GetDlgItem(IDC_SO_DEVIATION), limit);
    for (const int id : {IDC_SO_SUBJECT, IDC_SO_PERCENT, IDC_SO_POINTS})
        EnableWindow(GetDlgItem(id), deviation);
    m_size.EnableWindow(deviation);
}

// Percent drops the whole-number style and steps by 0.01; points bring it back and step by 1. The
// field is then filled from the stored settings, not from what was typed, so changing the unit
// shows the stored size again.
void CStrategyOrderTradeSettingsDlg::ShowSize(bool percent) {
    if (percent) {
        m_size.ModifyEditStyle(kEditInteger, 0);
        m_size.SetStep(0.01);
    } else {
        m_size.ModifyEditStyle(0, kEditInteger);
        m_size.SetStep(1);
    }
    SetDlgItemText(m_hWnd, IDC_SO_SIZE, FormatFixed(m_settings->deviationSize, 6).c_str());
}

// Lists the model's clients, each with its id as item data, and selects one. Its accounts are then
// loaded by a direct call, because CB_SETCURSEL raises no CBN_SELCHANGE.
void CStrategyOrderTradeSettingsDlg::FillClients() {
    SendMessage(m_clients, WM_SETREDRAW, FALSE, 0);
    SendMessage(m_clients, CB_RESETCONTENT, 0, 0);
    QvModel::CClientMap clients;
    if (m_model) m_model->GetClients(clients);
    LRESULT chosen = -1, current = -1;
    // With no model there is no current client, and -1 stands for that.
    const LONG currentId = m_model ? m_model->GetCurrentClientId() : -1;
    for (const auto& [id, client] : clients) {
        const std::string text = ClientText(client);
        const LRESULT at = SendMessage(m_clients, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(m_clients, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
        // The stored client is known by its text only, so the first entry with that text wins if
        // several share it.
        if (chosen < 0 && !m_settings->clientName.empty() && text == m_settings->clientName) chosen = at;
        if (static_cast<LONG>(id) == currentId) current = at;
    }
    SendMessage(m_clients, WM_SETREDRAW, TRUE, 0);
    // The stored client comes first, then the model's current one, then the first entry. If the
    // stored name is not listed and the current client is at 2, the choice is 2; without a current
    // client it is 0, and for an empty list -1, which clears the selection.
    if (chosen < 0) chosen = current >= 0 ? current : (clients.empty() ? -1 : 0);
    SendMessage(m_clients, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    FillAccounts(chosen < 0 ? -1
                            : static_cast<LONG>(
                                  SendMessage(m_clients, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0)));
}

// Lists the client's accounts on the current market; a client id of -1 leaves the list empty.
void CStrategyOrderTradeSettingsDlg::FillAccounts(LONG clientId) {
    SendMessage(m_accounts, WM_SETREDRAW, FALSE, 0);
    SendMessage(m_accounts, CB_RESETCONTENT, 0, 0);
    std::vector<QvModel::CAccount> accounts;
    if (m_model && clientId != -1) m_model->GetAccounts(clientId, m_model->GetCurrentMarketCode(), accounts);
    for (const QvModel::CAccount& account : accounts) {
        const std::string text = account.GetDisplayText();
        SendMessage(m_accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(m_accounts, WM_SETREDRAW, TRUE, 0);
    // The stored account is the text shown in this list, as OnOK saves it, so it is looked up by
    // text. If this client has no such account the first is taken, and with no accounts the
    // selection stays at -1.
    LRESULT chosen = FindExact(m_accounts, m_settings->clientAccount);
    if (chosen < 0 && !accounts.empty()) chosen = 0;
    SendMessage(m_accounts, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void CStrategyOrderTradeSettingsDlg::OnOK() {
    const std::string account = SelectedText(m_accounts);
    // The message depends on the reason: accounts are listed but none is chosen, or there are none
    // to choose from. The dialog stays open either way.
    if (account.empty()) {
        const bool listed = SendMessage(m_accounts, CB_GETCOUNT, 0, 0) > 0;
        ShowEditorBox(m_hWnd, MB_ICONINFORMATION | MB_OK, listed ? IDS_SE_CHOOSE_ACCOUNT : IDS_SE_NO_ACCOUNTS,
                      IDS_SE_EDITING);
        return;
    }
    SStrategyTradeSettings& s = *m_settings;
    s.clientAccount = account;
    s.clientName = SelectedText(m_clients);
    s.isMarketOrder = IsDlgButtonChecked(m_hWnd, IDC_SO_MARKET) == BST_CHECKED;
    // Taken from the tick alone, even if a market order has disabled the box, so the deviation is
    // still there when the strategy returns to limit orders.
    s.isCouldBeDeviation = IsDlgButtonChecked(m_hWnd, IDC_SO_DEVIATION) == BST_CHECKED;
    s.isDeviationInProcents = IsDlgButtonChecked(m_hWnd, IDC_SO_PERCENT) == BST_CHECKED;
    s.deviationSize = ReadNumber(platform::ui::WindowText(GetDlgItem(IDC_SO_SIZE)));
    // The text is turned back into its place in kSubjects: "Лимит" gives 2. A text that matches
    // none leaves the stored subject as it was.
    const std::string subject = SelectedText(GetDlgItem(IDC_SO_SUBJECT));
    for (int i = 0; i < 3; ++i)
        if (subject == kSubjects[i]) s.deviationSubject = i;
    EndDialog(IDOK);
}

BOOL CStrategyOrderTradeSettingsDlg::OnCommand(WORD id, WORD code, HWND control) {
    // Handled before the test for clicks below, which passes other notifications to the base
    // class.
    if (id == IDC_SO_CLIENT && code == CBN_SELCHANGE) {
        const LRESULT at = SendMessage(m_clients, CB_GETCURSEL, 0, 0);
        FillAccounts(
            at < 0 ? -1
                   : static_cast<LONG>(SendMessage(m_clients, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
        return TRUE;
    }
    // BN_CLICKED is 0, which is also the code that comes with IDOK and IDCANCEL from the Enter and
    // Escape keys, so they pass this test too.
    if (code != BN_CLICKED) return Dialog::OnCommand(id, code, control);
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_SO_DEVIATION:
        case IDC_SO_MARKET:
        case IDC_SO_LIMIT:
            EnableDeviation();
            return TRUE;
        case IDC_SO_PERCENT:
        case IDC_SO_POINTS:
            ShowSize(id == IDC_SO_PERCENT);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}
