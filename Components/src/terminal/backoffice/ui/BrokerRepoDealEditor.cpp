#include "terminal/backoffice/ui/BrokerRepoDealEditor.h"

#include <algorithm>
#include <utility>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

constexpr int kRepoBuy = 3, kRepoSell = 4;
constexpr const char* kRepoClients = "clients_list";
constexpr const char* kRepoCurrencies = "currency_dict";
constexpr const char* kRepoPartners = "partners_dict";
constexpr const char* kRepoAgents = "agents_dict";
constexpr const char* kRepoAccountSeparator = "  -  ";

// What an edit leaves as it was: everything but the reverse leg (and what an update does not send).
constexpr int kFixedOnEdit[] = {IDC_REPO_TICKET,
                                IDC_REPO_NAME,
                                IDC_REPO_PRICE,
                                IDC_REPO_QUANTITY,
                                IDC_REPO_ACCRUED,
                                IDC_REPO_PREPAY,
                                IDC_REPO_RATE,
                                IDC_REPO_COMMENT,
                                IDC_REPO_AGENT_COMMISSION,
                                IDC_REPO_MONEY_DATE,
                                IDC_REPO_SHARES_DATE,
                                IDC_REPO_AGREEMENT_DATE,
                                IDC_REPO_EXEC_DATE,
                                IDC_REPO_EXEC_TIME,
                                IDC_REPO_PRICE_CURRENCY,
                                IDC_REPO_PAY_CURRENCY,
                                IDC_REPO_PAY_CONDITION,
                                IDC_REPO_ACCOUNT,
                                IDC_REPO_AGENT_ON,
                                IDC_REPO_AGENT,
                                IDC_REPO_AGENT_CURRENCY,
                                IDC_REPO_PARTNER_ACCOUNT,
                                IDC_REPO_INTERNAL,
                                IDC_REPO_OUTSIDE};

void SelectRepoText(HWND combo, const std::string& text) {
    const LRESULT item = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
    if (item != CB_ERR) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

std::string RepoAccountText(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* account,
                            const char* reference) {
    return ReferenceText(row.GetFieldOrDefault(table, account, CVarType())) + kRepoAccountSeparator +
           ReferenceText(row.GetFieldOrDefault(table, reference, CVarType()));
}

}  // namespace

CTabEdit_DealsBrokRpeo::CTabEdit_DealsBrokRpeo() : m_buy(RGB(0, 255, 0)), m_sell(RGB(255, 0, 0)) {}

UINT CTabEdit_DealsBrokRpeo::GetDialogId() const { return IDD_BROKER_REPO_DEAL; }

BOOL CTabEdit_DealsBrokRpeo::OnInitDialog(HWND, LPARAM) {
    // The colour buttons paint their own caption, which subclassing empties.
    for (auto [button, id] : {std::pair{&m_buy, IDC_REPO_BUY}, {&m_sell, IDC_REPO_SELL}}) {
        const HWND window = GetDlgItem(id);
        const std::string caption = platform::ui::WindowText(window);
        button->SubclassWindow(window);
        ::SetWindowText(window, caption.c_str());
    }
    FillDictionaryCombo(GetDlgItem(IDC_REPO_PARTNER), kRepoClients, true);
    FillDictionaryCombo(GetDlgItem(IDC_REPO_TRADER), kRepoClients, true);
    for (int id : {IDC_REPO_PRICE_CURRENCY, IDC_REPO_PAY_CURRENCY, IDC_REPO_AGENT_CURRENCY})
        FillDictionaryCombo(GetDlgItem(id), kRepoCurrencies, true);
    FillDictionaryCombo(GetDlgItem(IDC_REPO_BANK), kRepoPartners, true);
    FillDictionaryCombo(GetDlgItem(IDC_REPO_AGENT), kRepoAgents, true);
    // The settlement condition is the user's choice, never a default.
    AddDictionaryKeys(GetDlgItem(IDC_REPO_PAY_CONDITION), GetController(), {144, 145, 146});
    ::SendDlgItemMessage(m_hWnd, IDC_REPO_PAY_CONDITION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Check(m_hWnd, IDC_REPO_INTERNAL, true);
    OnInternalPartner();
    OnAgentToggled();
    OnBuy();
    // A new deal is of the market it was asked on, else of the current one.
    const std::string& market = GetEditContext().m_strMarket;
    QvModel::CModel* model = GetModel();
    if (!market.empty() && model && !model->GetMarket(market).code.empty()) KeepMarket(market);
    // A shown row sets the market line, the instruments and the accounts itself.
    InitDialogControls();
    if (!GetEditContext().ReadsRow()) {
        ShowMarket();
        ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_SETCURSEL, 0, 0);
        OnInstrumentSelected();
        OnPartnerSelected();
        OnTraderSelected();
    }
    return TRUE;
}

void CTabEdit_DealsBrokRpeo::ShowMarket() {
    QvModel::CModel* model = GetModel();
    const std::string board = MarketToSave();
    const QvModel::CMarket market = model ? model->GetMarket(board) : QvModel::CMarket();
    ::SetDlgItemText(m_hWnd, IDC_REPO_MARKET, market.name.empty() ? board.c_str() : market.name.c_str());
    ListRowMarketInstruments();
    FillAccounts();
}

void CTabEdit_DealsBrokRpeo::FillAccounts() {
    ::SendDlgItemMessage(m_hWnd, IDC_REPO_ACCOUNT, CB_RESETCONTENT, 0, 0);
    FillAccountCombo(MarketToSave(), static_cast<LONG>(ClientToSave()), IDC_REPO_ACCOUNT);
}

bool CTabEdit_DealsBrokRpeo::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    if (!m_hWnd) return true;
    ShowMarket();
    OnPartnerSelected();
    OnTraderSelected();
    OnInstrumentSelected();
    return true;
}

bool CTabEdit_DealsBrokRpeo::OnClientChanged(const QvModel::SClientInfo& client) {
    CMarketRowEditor::OnClientChanged(client);
    if (m_hWnd) FillAccounts();
    return true;
}

void CTabEdit_DealsBrokRpeo::Press(int pushed, int released) {
    ::SendDlgItemMessage(m_hWnd, released, BM_SETSTATE, FALSE, 0);
    ::UpdateWindow(GetDlgItem(released));
    ::SendDlgItemMessage(m_hWnd, pushed, BM_SETSTATE, TRUE, 0);
    ::UpdateWindow(GetDlgItem(pushed));
    ::SetFocus(GetDlgItem(IDOK));
}

void CTabEdit_DealsBrokRpeo::OnBuy() { Press(IDC_REPO_BUY, IDC_REPO_SELL); }
void CTabEdit_DealsBrokRpeo::OnSell() { Press(IDC_REPO_SELL, IDC_REPO_BUY); }

bool CTabEdit_DealsBrokRpeo::Buying() const {
    return (::SendDlgItemMessage(m_hWnd, IDC_REPO_BUY, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

void CTabEdit_DealsBrokRpeo::OnInternalPartner() {
    ::EnableWindow(GetDlgItem(IDC_REPO_PARTNER), TRUE);
    ::EnableWindow(GetDlgItem(IDC_REPO_PARTNER_ACCOUNT), TRUE);
    ::EnableWindow(GetDlgItem(IDC_REPO_BANK), FALSE);
}

void CTabEdit_DealsBrokRpeo::OnOutsidePartner() {
    ::EnableWindow(GetDlgItem(IDC_REPO_PARTNER), FALSE);
    ::EnableWindow(GetDlgItem(IDC_REPO_PARTNER_ACCOUNT), FALSE);
    ::EnableWindow(GetDlgItem(IDC_REPO_BANK), TRUE);
}

void CTabEdit_DealsBrokRpeo::OnAgentToggled() {
    const bool on = Checked(m_hWnd, IDC_REPO_AGENT_ON);
    for (int id : {IDC_REPO_AGENT, IDC_REPO_AGENT_COMMISSION, IDC_REPO_AGENT_CURRENCY})
        ::EnableWindow(GetDlgItem(id), on ? TRUE : FALSE);
}

void CTabEdit_DealsBrokRpeo::OnInstrumentSelected() {
    QvModel::CModel* model = GetModel();
    const std::string code = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    const SSecurityInfo instrument =
        model && !code.empty() ? model->GetInstrumentBySecCode(MarketToSave(), code) : SSecurityInfo();
    ::SetDlgItemText(m_hWnd, IDC_REPO_NAME, instrument.shortName.c_str());
}

void CTabEdit_DealsBrokRpeo::FillClientAccounts(int clientCombo, int accountCombo) {
    QvController::CBaseController* controller = GetController();
    const std::string name = platform::ui::WindowText(GetDlgItem(clientCombo));
    if (!controller || name.empty()) return;
    CVarType client = controller->DictionaryTextToKey(kRepoClients, CVarType(name.c_str()));
    if (!client.HasValue() || !client.ChangeType(VT_I8)) return;
    FillAccountCombo(MarketToSave(), static_cast<LONG>(client.GetInt64()), accountCombo);
}

void CTabEdit_DealsBrokRpeo::OnPartnerSelected() {
    FillClientAccounts(IDC_REPO_PARTNER, IDC_REPO_PARTNER_ACCOUNT);
}
void CTabEdit_DealsBrokRpeo::OnTraderSelected() {
    FillClientAccounts(IDC_REPO_TRADER, IDC_REPO_TRADER_ACCOUNT);
}

void CTabEdit_DealsBrokRpeo::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    // The row's board and client stay the editor's; the terminal's current ones are left alone.
    ShowRowMarket(row, table);
    ShowRowClient(row, table);
    ShowMarket();
    const auto text = [&](const char* field) {
        return ReferenceText(row.GetFieldOrDefault(table, field, CVarType()));
    };
    // The instrument by its short name among the board's.
    if (QvModel::CModel* model = GetModel()) {
        QvModel::CInstrumentMap instruments;
        model->GetInstrumentMap(MarketToSave(), instruments);
        for (const auto& [key, instrument] : instruments)
            if (instrument.shortName == text("I_NAME"))
                SelectRepoText(GetDlgItem(IDC_EDITOR_INSTRUMENT),
                               instrument.name.empty() ? key : instrument.name);
    }
    const SEditedField edits[] = {
        {IDC_REPO_TICKET, "I_DEAL_NUMBER"}, {IDC_REPO_NAME, "I_NAME"},
        {IDC_REPO_PRICE, "I_PRICE"},        {IDC_REPO_QUANTITY, "I_PRICESIZE"},
        {IDC_REPO_ACCRUED, "I_DOHPRO"},     {IDC_REPO_ACCRUED2, "I_DOHPRO2"},
        {IDC_REPO_PREPAY, "I_PREPAY"},      {IDC_REPO_RATE, "I_REPORATE"},
        {IDC_REPO_COMMENT, "I_COMMENT"},    {IDC_REPO_AGENT_COMMISSION, "I_AGENT_COMMISSION"}};
    // Nothing of an earlier row stays under this one's key.
    for (const SEditedField& edit : edits) {
        ::SetDlgItemText(m_hWnd, edit.id, "");
        FieldToControl(GetDlgItem(edit.id), row, table, edit.field, nullptr);
    }
    const SEditedField moments[] = {{IDC_REPO_MONEY_DATE, "I_MONEYPAYDATE"},
                                    {IDC_REPO_SHARES_DATE, "I_SHARESPAYDATE"},
                                    {IDC_REPO_MONEY_DATE2, "I_MONEYPAY2DATE"},
                                    {IDC_REPO_SHARES_DATE2, "I_SHARESPAY2DATE"},
                                    {IDC_REPO_AGREEMENT_DATE, "I_AGREEMENTDATE"},
                                    {IDC_REPO_EXEC_DATE, "I_EXECDATE"},
                                    {IDC_REPO_EXEC_TIME, "I_EXECTIME"}};
    for (const SEditedField& moment : moments)
        FieldToControl(GetDlgItem(moment.id), row, table, moment.field, nullptr);
    FieldToControl(GetDlgItem(IDC_REPO_PRICE_CURRENCY), row, table, "I_VALUTA", nullptr);
    FieldToControl(GetDlgItem(IDC_REPO_PAY_CURRENCY), row, table, "I_PAYVALUTA", nullptr);
    ::SendDlgItemMessage(m_hWnd, IDC_REPO_PAY_CONDITION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    FieldToControl(GetDlgItem(IDC_REPO_PAY_CONDITION), row, table, "I_PAY_CONDITION", kDictionaryValues);

    CVarType direction = row.GetFieldOrDefault(table, "I_DIRECTION", CVarType());
    if (direction.HasValue() && direction.ChangeType(VT_I4) && direction.GetLong() == kRepoBuy)
        OnBuy();
    else
        OnSell();

    SelectRepoText(GetDlgItem(IDC_REPO_ACCOUNT), RepoAccountText(row, table, "I_ACCOUNT", "I_BROKERREF"));
    FieldToControl(GetDlgItem(IDC_REPO_TRADER), row, table, "I_TRADERCODE", kRepoClients);
    OnTraderSelected();
    SelectRepoText(GetDlgItem(IDC_REPO_TRADER_ACCOUNT),
                   RepoAccountText(row, table, "I_TRADER_ACCOUNT", "I_TRADER_BROKERREF"));

    const bool agent = row.GetFieldOrDefault(table, "I_AGENT", CVarType()).HasValue();
    Check(m_hWnd, IDC_REPO_AGENT_ON, agent);
    OnAgentToggled();
    if (agent) {
        FieldToControl(GetDlgItem(IDC_REPO_AGENT), row, table, "I_AGENT", kRepoAgents);
        FieldToControl(GetDlgItem(IDC_REPO_AGENT_CURRENCY), row, table, "I_AGENT_VALUTA", nullptr);
    }

    const bool internal = row.GetFieldOrDefault(table, "I_PARTNER", CVarType()).HasValue();
    Check(m_hWnd, IDC_REPO_INTERNAL, internal);
    Check(m_hWnd, IDC_REPO_OUTSIDE, !internal);
    if (internal) {
        OnInternalPartner();
        FieldToControl(GetDlgItem(IDC_REPO_PARTNER), row, table, "I_PARTNER", kRepoClients);
        OnPartnerSelected();
        SelectRepoText(GetDlgItem(IDC_REPO_PARTNER_ACCOUNT),
                       RepoAccountText(row, table, "I_TOACCOUNT", "I_TOBROKERREF"));
    } else {
        OnOutsidePartner();
        FieldToControl(GetDlgItem(IDC_REPO_BANK), row, table, "I_BANK", kRepoPartners);
    }

    if (GetEditContext().m_nOperation == SEditRowRequest::kEdit)
        for (int id : kFixedOnEdit) ::EnableWindow(GetDlgItem(id), FALSE);
}

BOOL CTabEdit_DealsBrokRpeo::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_REPO_BUY:
                OnBuy();
                return TRUE;
            case IDC_REPO_SELL:
                OnSell();
                return TRUE;
            case IDC_REPO_INTERNAL:
                OnInternalPartner();
                return TRUE;
            case IDC_REPO_OUTSIDE:
                OnOutsidePartner();
                return TRUE;
            case IDC_REPO_AGENT_ON:
                OnAgentToggled();
                return TRUE;
            default:
                break;
        }
    }
    if (code == CBN_SELCHANGE) {
        switch (id) {
            case IDC_EDITOR_INSTRUMENT:
                OnInstrumentSelected();
                return TRUE;
            case IDC_REPO_PARTNER:
                OnPartnerSelected();
                return TRUE;
            case IDC_REPO_TRADER:
                OnTraderSelected();
                return TRUE;
            default:
                break;
        }
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

void CTabEdit_DealsBrokRpeo::OnOK() {
    if (IsAwaitingAnswer()) return;
    const auto refuse = [](const char* text) { ::MessageBox(nullptr, text, "Ошибка", MB_OK); };
    const auto of = [this](int id) { return platform::ui::WindowText(GetDlgItem(id)); };
    if (of(IDC_EDITOR_INSTRUMENT).empty()) return refuse("Не выбран инструмент");
    if (of(IDC_REPO_ACCOUNT).empty()) return refuse("Не выбран счет");
    std::string account, brokerRef, traderAccount, traderRef, partnerAccount, partnerRef;
    SplitCodeAndName(of(IDC_REPO_ACCOUNT), account, brokerRef);
    SplitCodeAndName(of(IDC_REPO_TRADER_ACCOUNT), traderAccount, traderRef);
    SplitCodeAndName(of(IDC_REPO_PARTNER_ACCOUNT), partnerAccount, partnerRef);
    if (of(IDC_REPO_PRICE).empty()) return refuse("Не задана цена");
    double priceValue = 0;
    const std::string priceRefusal = ReadTypedField("Цена", of(IDC_REPO_PRICE), priceValue);
    if (!priceRefusal.empty()) return refuse(priceRefusal.c_str());
    // Sent with the point and every digit typed.
    const std::string price = TypedNumberText(of(IDC_REPO_PRICE));
    const bool inserts = GetEditContext().m_nOperation == SEditRowRequest::kNew ||
                         GetEditContext().m_nOperation == SEditRowRequest::kCopy;
    // An empty text is no condition: the dictionary's key of it would be a guess.
    if (inserts && ::SendDlgItemMessage(m_hWnd, IDC_REPO_PAY_CONDITION, CB_GETCURSEL, 0, 0) == CB_ERR)
        return refuse("Не выбраны условия расчетов");
    const int direction = Buying() ? kRepoBuy : kRepoSell;
    const std::string board = MarketToSave();
    const bool agent = Checked(m_hWnd, IDC_REPO_AGENT_ON);
    const bool internal = Checked(m_hWnd, IDC_REPO_INTERNAL);
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        const auto edit = [&](int id, const char* field, bool skipEmpty = false) {
            ControlToField(GetDlgItem(id), row, table, field, nullptr, skipEmpty);
        };
        if (!inserts) {
            edit(IDC_REPO_ACCRUED2, "I_DOHPRO2");
            DateToField(GetDlgItem(IDC_REPO_MONEY_DATE2), row, table, "I_MONEYPAY2DATE");
            DateToField(GetDlgItem(IDC_REPO_SHARES_DATE2), row, table, "I_SHARESPAY2DATE");
            return;
        }
        edit(IDC_REPO_TICKET, "I_DEAL_NUMBER");
        edit(IDC_REPO_NAME, "I_NAME");
        row.TrySetField(table, "I_PRICE", CVarType(price.c_str()));
        edit(IDC_REPO_QUANTITY, "I_PRICESIZE");
        edit(IDC_REPO_ACCRUED, "I_DOHPRO");
        edit(IDC_REPO_ACCRUED2, "I_DOHPRO2", true);
        edit(IDC_REPO_PREPAY, "I_PREPAY", true);
        edit(IDC_REPO_RATE, "I_REPORATE", true);
        edit(IDC_REPO_COMMENT, "I_COMMENT");
        DateToField(GetDlgItem(IDC_REPO_MONEY_DATE), row, table, "I_MONEYPAYDATE");
        DateToField(GetDlgItem(IDC_REPO_SHARES_DATE), row, table, "I_SHARESPAYDATE");
        DateToField(GetDlgItem(IDC_REPO_MONEY_DATE2), row, table, "I_MONEYPAY2DATE");
        DateToField(GetDlgItem(IDC_REPO_SHARES_DATE2), row, table, "I_SHARESPAY2DATE");
        DateToField(GetDlgItem(IDC_REPO_AGREEMENT_DATE), row, table, "I_AGREEMENTDATE");
        DateToField(GetDlgItem(IDC_REPO_EXEC_DATE), row, table, "I_EXECDATE");
        TimeToField(GetDlgItem(IDC_REPO_EXEC_TIME), row, table, "I_EXECTIME");
        edit(IDC_REPO_PRICE_CURRENCY, "I_VALUTA");
        edit(IDC_REPO_PAY_CURRENCY, "I_PAYVALUTA");
        ControlToField(GetDlgItem(IDC_REPO_PAY_CONDITION), row, table, "I_PAY_CONDITION", kDictionaryValues,
                       false);
        row.TrySetField(table, "I_DIRECTION", CVarType(direction));
        row.TrySetField(table, "I_ACCOUNT", CVarType(account.c_str()));
        row.TrySetField(table, "I_BROKERREF", CVarType(brokerRef.c_str()));
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        row.TrySetField(table, "I_TRADER_ACCOUNT", CVarType(traderAccount.c_str()));
        row.TrySetField(table, "I_TRADER_BROKERREF", CVarType(traderRef.c_str()));
        if (agent) {
            ControlToField(GetDlgItem(IDC_REPO_AGENT), row, table, "I_AGENT", kRepoAgents, false);
            edit(IDC_REPO_AGENT_CURRENCY, "I_AGENT_VALUTA");
            edit(IDC_REPO_AGENT_COMMISSION, "I_AGENT_COMMISSION");
        }
        if (internal) {
            row.TrySetField(table, "I_TOACCOUNT", CVarType(partnerAccount.c_str()));
            row.TrySetField(table, "I_TOBROKERREF", CVarType(partnerRef.c_str()));
        } else {
            ControlToField(GetDlgItem(IDC_REPO_BANK), row, table, "I_BANK", kRepoPartners, false);
        }
    });
}
