#include "terminal/backoffice/ui/TransferEditors.h"

#include <cstdio>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/TransferResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

constexpr int kConfirmed = 14;
constexpr int kRejected = 27;
constexpr int kInstrumentRequest = 26;
constexpr const char* kRubles = "Рубли";
constexpr const char* kNoAccounts = "У клиента нет счетов на данном рынке";
constexpr const char* kCard = "Пластиковая карта";

// The transfer types in the order of the type list; the agreement's (185) only when the server
// names it.
constexpr int kTypes[] = {162, 156, 157, 177, 178, 185};
enum EPosition { kBetweenMarkets, kFromCard, kToCard, kInstrumentIn, kInstrumentOut, kByAgreement };

std::string Text(HWND dialog, int id) { return platform::ui::WindowText(::GetDlgItem(dialog, id)); }

void Show(HWND dialog, int id, bool on) { ::ShowWindow(::GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

void Redraw(HWND control, bool on) { ::SendMessage(control, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

void ResetCombo(HWND dialog, int id) { ::SendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0); }

void AddItem(HWND dialog, int id, const std::string& text, bool select) {
    const LRESULT at = ::SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (select) ::SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// The size the catalog gives the table's column; -1 for none.
int ColumnSize(const QvDb2::CTable* table, const char* field) {
    if (!table) return -1;
    for (const QvDb2::CColumn& column : table->GetColumns())
        if (column.acronym == field) return static_cast<int>(column.size);
    return -1;
}

void LimitEdit(HWND dialog, int id, int size) {
    if (size > 0) ::SendDlgItemMessage(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(size), 0);
}

// The code and broker reference of an account combo's "code  -  reference".
std::pair<std::string, std::string> AccountParts(const std::string& text) {
    std::string code, ref;
    SplitCodeAndName(text, code, ref);
    return {code, ref};
}

}  // namespace

bool IsPositiveNumber(const std::string& text, bool whole) {
    bool digits = false, point = false, nonZero = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
            nonZero = nonZero || c != '0';
        } else if ((c == '.' || c == ',') && !whole && !point && digits) {
            point = true;
        } else {
            return false;
        }
    }
    return digits && nonZero && text.back() != '.' && text.back() != ',';
}

// ---- the answers to pending requests ----

BOOL CRequestAnswerEditor::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

BOOL CRequestAnswerEditor::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_RUR_REJECT && code == BN_CLICKED) {
        Answer(kRejected);
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

void CRequestAnswerEditor::OnOK() { Answer(kConfirmed); }

void CRequestAnswerEditor::Answer(int condition) {
    if (IsAwaitingAnswer() || !Enabled(m_hWnd, IDC_RUR_REJECT)) return;
    // Only the condition changes: the request's other fields stay as the client sent them.
    if (SaveRowAs(ESave::Change, [condition](QvDb2::CRow& row, QvDb2::CTable& table) {
            row.TrySetField(table, "I_ORDER_CONDITION", CVarType(condition));
        }))
        Enable(m_hWnd, IDC_RUR_REJECT, false);
}

void CRequestAnswerEditor::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                       const QvDb2::CRow* row, const std::string& refusal) {
    // A taken answer closes the editor, which is gone with its window.
    const bool refused = IsAwaitingAnswer() && !row;
    CReferenceEditorBase::OnRowAnswer(server, table, key, row, refusal);
    if (refused && !IsAwaitingAnswer()) Enable(m_hWnd, IDC_RUR_REJECT, true);
}

void CRequestAnswerEditor::OnAnswerTimeout() {
    CReferenceEditorBase::OnAnswerTimeout();
    Enable(m_hWnd, IDC_RUR_REJECT, true);
}

void CRequestAnswerEditor::ShowFields(const QvDb2::CRow& row, const QvDb2::CTable& table,
                                      std::initializer_list<std::pair<int, const char*>> fields) {
    for (const auto& [id, field] : fields)
        ::SetDlgItemText(m_hWnd, id, ReferenceText(row.GetFieldOrDefault(table, field, CVarType())).c_str());
}

void CRequestAnswerEditor::ShowMarket(int label, const QvDb2::CRow& row, const QvDb2::CTable& table,
                                      const char* field) {
    QvController::CBaseController* controller = GetController();
    const CVarType board = row.GetFieldOrDefault(table, field, CVarType());
    const std::string name = controller ? ReferenceText(controller->DictionaryKeyToText("markets", board)) : "";
    ::SetDlgItemText(m_hWnd, label, (name.empty() ? ReferenceText(board) : name).c_str());
}

UINT CTabEdit_RurTransactions::GetDialogId() const { return IDD_RUR_TRANSACTION; }

void CTabEdit_RurTransactions::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowMarket(IDC_RUR_FROM_MARKET, row, table, "TRADEBOARD");
    ShowMarket(IDC_RUR_TO_MARKET, row, table, "I_TOTRADEBOARD");
    ShowFields(row, table,
               {{IDC_RUR_FROM_ACCOUNT, "I_ACCOUNT"}, {IDC_RUR_TO_ACCOUNT, "I_TOACCOUNT"}, {IDC_RUR_AMOUNT, "I_PRICESIZE"}});
}

UINT CTab_Edit_Ex_Security_Transaction_Inquiry::GetDialogId() const { return IDD_SECURITY_INQUIRY; }

void CTab_Edit_Ex_Security_Transaction_Inquiry::FillControlsFromRow(const QvDb2::CRow& row,
                                                                    QvDb2::CTable& table) {
    CVarType code = row.GetFieldOrDefault(table, "I_CODE", CVarType());
    const long number = code.HasValue() && code.ChangeType(VT_I4) ? code.GetLong() : -1;
    const std::pair<long, int> names[] = {{10, IDS_INQUIRY_DEPOSIT},
                                          {16, IDS_INQUIRY_WITHDRAWAL},
                                          {35, IDS_INQUIRY_DEPOSIT_NDC},
                                          {38, IDS_INQUIRY_WITHDRAWAL_NDC}};
    for (const auto& [known, text] : names)
        if (number == known)
            ::SetDlgItemText(m_hWnd, IDC_INQUIRY_OPERATION, platform::ui::LoadStringText(text).c_str());
    ShowMarket(IDC_INQUIRY_MARKET, row, table, "I_SECBOARD");
    ShowFields(row, table,
               {{IDC_INQUIRY_CODE, "I_CODE"},
                {IDC_INQUIRY_INSTRUMENT, "I_SHORTNAME"},
                {IDC_INQUIRY_VOLUME, "I_VOLUME"},
                {IDC_INQUIRY_RECEIVER_ACCOUNT, "I_ORECEIVER_ACCOUNT"},
                {IDC_INQUIRY_RECEIVER, "I_ORECEIVER"},
                {IDC_INQUIRY_INITIATOR_ACCOUNT, "I_OINITIATOR_ACCOUNT"},
                {IDC_INQUIRY_INITIATOR, "I_OINITIATOR"}});
}

// ---- the money transfer request ----

UINT CTabEdit_RemittanceBig::GetDialogId() const { return IDD_REMITTANCE; }

void CTabEdit_RemittanceBig::SyncClientSelection() {
    if (m_client < 0) CReferenceEditorBase::SyncClientSelection();
}

void CTabEdit_RemittanceBig::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                         const QvDb2::CRow* row, const std::string& refusal) {
    if (table == "RUR_TRANSACTIONS")
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

int CTabEdit_RemittanceBig::ColumnLimit(const char* field) const {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    return ColumnSize(source ? source->GetTable("RUR_TRANSACTIONS") : nullptr, field);
}

BOOL CTabEdit_RemittanceBig::OnInitDialog(HWND, LPARAM) {
    for (const auto& [id, field] : {std::pair{IDC_REMIT_AGREEMENT, "I_AGREEMENT"},
                                    {IDC_REMIT_EXTREF, "I_EXTREF"},
                                    {IDC_REMIT_COMMENT, "I_COMMENT"},
                                    {IDC_REMIT_CLIENT_NAME, "I_CLIENT_FULLNAME"}})
        LimitEdit(m_hWnd, id, ColumnLimit(field));
    InitDialogControls();
    // The request belongs to the client current now, not to whichever is chosen later.
    QvModel::CModel* model = GetModel();
    m_client = model ? model->GetCurrentClientId() : -1;
    QvModel::CMarketMap markets;
    if (model) model->GetAvailableMarkets(markets);
    for (const int combo : {IDC_REMIT_FROM_MARKET, IDC_REMIT_TO_MARKET}) {
        Redraw(::GetDlgItem(m_hWnd, combo), false);
        for (const auto& [code, market] : markets) {
            m_marketCodes[market.name] = market.code;
            AddItem(m_hWnd, combo, market.name, false);
        }
        Redraw(::GetDlgItem(m_hWnd, combo), true);
        ::SendDlgItemMessage(m_hWnd, combo, CB_SETCURSEL, 0, 0);
    }
    QvController::CBaseController* controller = GetController();
    for (const int type : kTypes) {
        const std::string text =
            controller ? ReferenceText(controller->DictionaryKeyToText("dictionary_values", CVarType(type))) : "";
        if (type == 185 && text.empty()) continue;
        const LRESULT at = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(text.c_str()));
        ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_SETITEMDATA, static_cast<WPARAM>(at), type);
    }
    ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_SETCURSEL, 0, 0);
    OnTypeChange();
    return TRUE;
}

BOOL CTabEdit_RemittanceBig::OnCommand(WORD id, WORD code, HWND control) {
    if (code == CBN_SELCHANGE && id == IDC_REMIT_TYPE) {
        OnTypeChange();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_REMIT_FROM_MARKET) {
        OnSourceMarketChange();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_REMIT_TO_MARKET) {
        OnDestinationMarketChange();
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

std::string CTabEdit_RemittanceBig::MarketCode(int combo) const {
    const auto found = m_marketCodes.find(Text(m_hWnd, combo));
    return found == m_marketCodes.end() ? std::string() : found->second;
}

void CTabEdit_RemittanceBig::FillSideAccounts(int market, int accounts) {
    if (!FillAccountCombo(MarketCode(market), m_client, accounts)) {
        ResetCombo(m_hWnd, accounts);
        AddItem(m_hWnd, accounts, kNoAccounts, true);
        Enable(m_hWnd, accounts, false);
        Enable(m_hWnd, IDOK, false);
        return;
    }
    if (Enabled(m_hWnd, IDC_REMIT_FROM_ACCOUNT) && Enabled(m_hWnd, IDC_REMIT_TO_ACCOUNT) && !IsAwaitingAnswer())
        Enable(m_hWnd, IDOK, true);
}

void CTabEdit_RemittanceBig::FillExternalAccounts(int accounts) {
    ResetCombo(m_hWnd, accounts);
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const QvDb2::CTable* external = source ? source->GetTable("EXTERNAL_ACCOUNTS") : nullptr;
    if (!external) return;
    std::vector<QvDb2::CRow> rows;
    external->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        CVarType client = row.GetFieldOrDefault(*external, "I_CLIENT_NAME", CVarType());
        if (!client.HasValue() || !client.ChangeType(VT_I4) || client.GetLong() != m_client) continue;
        AddItem(m_hWnd, accounts, ReferenceText(row.GetFieldOrDefault(*external, "I_ACCOUNT", CVarType())), false);
    }
    ::SendDlgItemMessage(m_hWnd, accounts, CB_SETCURSEL, 0, 0);
}

void CTabEdit_RemittanceBig::OnSourceMarketChange() {
    FillSideAccounts(IDC_REMIT_FROM_MARKET, IDC_REMIT_FROM_ACCOUNT);
    const auto position = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETCURSEL, 0, 0);
    if (position != kInstrumentIn && position != kInstrumentOut) return;
    // The instruments of the request's server, whichever server is current.
    const HWND combo = ::GetDlgItem(m_hWnd, IDC_REMIT_INSTRUMENT);
    Redraw(combo, false);
    ResetCombo(m_hWnd, IDC_REMIT_INSTRUMENT);
    QvModel::CInstrumentMap instruments;
    if (QvModel::CModel* model = GetModel()) model->GetInstrumentMap(MarketCode(IDC_REMIT_FROM_MARKET), instruments);
    for (const auto& [name, instrument] : instruments) AddItem(m_hWnd, IDC_REMIT_INSTRUMENT, name, false);
    Redraw(combo, true);
    ::EnableWindow(combo, TRUE);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_RemittanceBig::OnDestinationMarketChange() {
    FillSideAccounts(IDC_REMIT_TO_MARKET, IDC_REMIT_TO_ACCOUNT);
}

void CTabEdit_RemittanceBig::ShowRubles(bool select) {
    ResetCombo(m_hWnd, IDC_REMIT_INSTRUMENT);
    AddItem(m_hWnd, IDC_REMIT_INSTRUMENT, kRubles, select);
    Enable(m_hWnd, IDC_REMIT_INSTRUMENT, false);
}

void CTabEdit_RemittanceBig::OnTypeChange() {
    for (const int id : {IDC_REMIT_FROM_MARKET, IDC_REMIT_TO_MARKET, IDC_REMIT_FROM_ACCOUNT, IDC_REMIT_TO_ACCOUNT})
        Enable(m_hWnd, id, true);
    ::SetDlgItemText(m_hWnd, IDC_REMIT_FROM_NOTE, "");
    ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_NOTE, "");
    const auto position = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETCURSEL, 0, 0);
    const bool agreement = position == kByAgreement;
    for (const int id : {IDC_EDITOR_CLIENT, IDC_REMIT_FROM_ACCOUNT, IDC_REMIT_TO_ACCOUNT}) Show(m_hWnd, id, !agreement);
    for (const int id :
         {IDC_REMIT_AGREEMENT, IDC_REMIT_EXTREF, IDC_REMIT_COMMENT, IDC_REMIT_CLIENT_NAME, IDC_REMIT_FROM_CODE,
          IDC_REMIT_FROM_REF, IDC_REMIT_TO_CODE, IDC_REMIT_TO_REF, IDC_REMIT_AGREEMENT_DATE,
          IDC_REMIT_AGREEMENT_LABEL, IDC_REMIT_AGREEMENT_DATE_LABEL, IDC_REMIT_EXTREF_LABEL, IDC_REMIT_FROM_DASH,
          IDC_REMIT_TO_DASH})
        Show(m_hWnd, id, agreement);
    switch (position) {
        case kBetweenMarkets:
        case kByAgreement:
            ShowRubles(true);
            OnDestinationMarketChange();
            OnSourceMarketChange();
            ::SetDlgItemText(m_hWnd, IDC_REMIT_FROM_NOTE, " Перевод");
            ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_NOTE, agreement ? " Комментарий:" : " Перевод");
            Show(m_hWnd, IDC_REMIT_TAX_NOTE, false);
            if (agreement) FillAgreement();
            break;
        case kFromCard:
            Enable(m_hWnd, IDC_REMIT_FROM_MARKET, false);
            ShowRubles(true);
            OnDestinationMarketChange();
            FillExternalAccounts(IDC_REMIT_FROM_ACCOUNT);
            ::SetDlgItemText(m_hWnd, IDC_REMIT_FROM_NOTE, kCard);
            Show(m_hWnd, IDC_REMIT_TAX_NOTE, false);
            break;
        case kToCard:
            Enable(m_hWnd, IDC_REMIT_TO_MARKET, false);
            ShowRubles(true);
            OnSourceMarketChange();
            FillExternalAccounts(IDC_REMIT_TO_ACCOUNT);
            ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_NOTE, kCard);
            Show(m_hWnd, IDC_REMIT_TAX_NOTE, true);
            break;
        case kInstrumentIn:
        case kInstrumentOut: {
            Enable(m_hWnd, IDC_REMIT_TO_MARKET, false);
            Enable(m_hWnd, IDC_REMIT_TO_ACCOUNT, false);
            if (!IsAwaitingAnswer()) Enable(m_hWnd, IDOK, true);
            QvController::CBaseController* controller = GetController();
            const auto type =
                static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETITEMDATA, position, 0));
            const std::string name =
                controller ? ReferenceText(controller->DictionaryKeyToText("dictionary_values", CVarType(type))) : "";
            ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_MARKET, name.c_str());
            OnSourceMarketChange();
            break;
        }
        default:
            break;
    }
}

void CTabEdit_RemittanceBig::FillAgreement() {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* clients = source ? source->GetTable("CLIENTS") : nullptr;
    if (!clients) return;
    try {
        const QvDb2::CRow row = clients->GetRow(CVarType(static_cast<int>(m_client)));
        if (!row.GetFieldCount()) return;
        const auto cut = [&](int id, const char* field) {
            std::string text = ReferenceText(row.GetFieldOrDefault(*clients, field, CVarType()));
            const auto limit = static_cast<size_t>(::SendDlgItemMessage(m_hWnd, id, EM_GETLIMITTEXT, 0, 0));
            if (limit > 0 && text.size() > limit) text.resize(limit);
            ::SetDlgItemText(m_hWnd, id, text.c_str());
        };
        cut(IDC_REMIT_AGREEMENT, "I_CONTRACT");
        cut(IDC_REMIT_EXTREF, "I_BANK_ACCOUNT");
        const std::string date = ReferenceText(row.GetFieldOrDefault(*clients, "I_CONTRACT_DATE", CVarType()));
        int day = 0, month = 0, year = 0;
        if (std::sscanf(date.c_str(), "%d.%d.%d", &day, &month, &year) == 3) {
            SYSTEMTIME time{};
            time.wDay = static_cast<WORD>(day);
            time.wMonth = static_cast<WORD>(month);
            time.wYear = static_cast<WORD>(year);
            ::SendDlgItemMessage(m_hWnd, IDC_REMIT_AGREEMENT_DATE, DTM_SETSYSTEMTIME, GDT_VALID,
                                 reinterpret_cast<LPARAM>(&time));
        }
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
}

bool CTabEdit_RemittanceBig::CheckAgreement() {
    struct SCheck {
        int id;
        const char* field;
        bool emptyPasses;
        int message;
    };
    const SCheck checks[] = {{IDC_REMIT_CLIENT_NAME, "I_CLIENT_FULLNAME", false, IDS_REMIT_BAD_CLIENT},
                             {IDC_REMIT_AGREEMENT, "I_AGREEMENT", false, IDS_REMIT_BAD_AGREEMENT},
                             {IDC_REMIT_EXTREF, "I_EXTREF", false, IDS_REMIT_BAD_EXTREF},
                             {IDC_REMIT_COMMENT, "I_COMMENT", true, IDS_REMIT_BAD_COMMENT}};
    for (const SCheck& check : checks) {
        // Texts are CP1251: their length is their size in bytes, as the column counts it.
        const size_t length = Text(m_hWnd, check.id).size();
        const int limit = ColumnLimit(check.field);
        if ((limit >= 0 && length > static_cast<size_t>(limit)) || (length == 0 && !check.emptyPasses)) {
            if (CQvAdminController* admin = GetAdminController())
                admin->MessageBoxById(MB_OK, static_cast<UINT>(check.message), IDS_REMIT_ERROR);
            return false;
        }
    }
    return true;
}

void CTabEdit_RemittanceBig::OnOK() {
    if (IsAwaitingAnswer()) return;
    const auto position = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETCURSEL, 0, 0);
    if (position < kBetweenMarkets || position > kByAgreement) {
        ShowAnswer("Выберите тип перевода.");
        return;
    }
    if (!IsPositiveNumber(Text(m_hWnd, IDC_REMIT_AMOUNT), false)) {
        ShowAnswer("Объем перевода должен быть положительным числом.");
        return;
    }
    if (position == kByAgreement && !CheckAgreement()) return;
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* table = source ? source->GetTable("RUR_TRANSACTIONS") : nullptr;
    if (!table) {
        ShowAnswer("Сервер не знает таблицы RUR_TRANSACTIONS: запрос не отправлен.");
        return;
    }
    QvDb2::CRow row(*table);
    const auto set = [&](const char* field, const std::string& text) {
        row.TrySetField(*table, field, CVarType(text.c_str()));
    };
    const auto type = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETITEMDATA, position, 0));
    row.TrySetField(*table, "I_TYPE", CVarType(type));
    row.TrySetField(*table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(m_client)));
    ControlToField(GetDlgItem(IDC_REMIT_AMOUNT), row, *table, "I_PRICESIZE", nullptr, false);
    const auto [fromCode, fromRef] = AccountParts(Text(m_hWnd, IDC_REMIT_FROM_ACCOUNT));
    const auto [toCode, toRef] = AccountParts(Text(m_hWnd, IDC_REMIT_TO_ACCOUNT));
    if (position != kFromCard) set("TRADEBOARD", MarketCode(IDC_REMIT_FROM_MARKET));
    if (position == kBetweenMarkets || position == kFromCard || position == kByAgreement)
        set("I_TOTRADEBOARD", MarketCode(IDC_REMIT_TO_MARKET));
    if (position == kByAgreement) {
        set("I_ACCOUNT", Text(m_hWnd, IDC_REMIT_FROM_CODE));
        set("I_BROKERREF", Text(m_hWnd, IDC_REMIT_FROM_REF));
        set("I_TOACCOUNT", Text(m_hWnd, IDC_REMIT_TO_CODE));
        set("I_TOBROKERREF", Text(m_hWnd, IDC_REMIT_TO_REF));
        set("I_CLIENT_FULLNAME", Text(m_hWnd, IDC_REMIT_CLIENT_NAME));
        set("I_AGREEMENT", Text(m_hWnd, IDC_REMIT_AGREEMENT));
        set("I_EXTREF", Text(m_hWnd, IDC_REMIT_EXTREF));
        set("I_COMMENT", Text(m_hWnd, IDC_REMIT_COMMENT));
        DateToField(GetDlgItem(IDC_REMIT_AGREEMENT_DATE), row, *table, "I_AGREEMENTDATE");
        // The client's key name or certificate id, which the server checks the request against.
        QvDb2::CTable* clients = source->GetTable("CLIENTS");
        if (clients) {
            const QvDb2::CRow client = clients->GetRow(CVarType(static_cast<int>(m_client)));
            if (client.GetFieldCount())
                row.TrySetField(*table, "I_CRYPTOKEY", client.GetFieldOrDefault(*clients, "I_CRYPTOKEY", CVarType()));
        }
    } else {
        set("I_ACCOUNT", fromCode);
        set("I_BROKERREF", fromRef);
        if (position != kInstrumentIn && position != kInstrumentOut) {
            set("I_TOACCOUNT", toCode);
            set("I_TOBROKERREF", toRef);
        }
    }
    if (position == kInstrumentIn || position == kInstrumentOut) {
        set("I_SHORTNAME", Text(m_hWnd, IDC_REMIT_INSTRUMENT));
        row.TrySetField(*table, "I_ORDER_CONDITION", CVarType(kInstrumentRequest));
    }
    if (!SendAwaited(*table, row, EAwaited::Insert)) ShowAnswer("Запрос не отправлен на сервер.");
}

// ---- the transfer of lots between two accounts ----

UINT CEntryOrderForTransfer::GetDialogId() const { return IDD_TRANSFER_ORDER; }

void CEntryOrderForTransfer::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                         const QvDb2::CRow* row, const std::string& refusal) {
    if (table == "ACCOUNT_BALANCE")
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

BOOL CEntryOrderForTransfer::OnInitDialog(HWND, LPARAM) {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const QvDb2::CTable* transfer = source ? source->GetTable("COMPLEX_TRANSFER") : nullptr;
    LimitEdit(m_hWnd, IDC_TRANSFER_DEBIT, ColumnSize(transfer, "I_ACCOUNT"));
    LimitEdit(m_hWnd, IDC_TRANSFER_CREDIT, ColumnSize(transfer, "I_CPACCOUNT"));
    FillInstruments();
    InitDialogControls();
    return FALSE;
}

void CEntryOrderForTransfer::FillInstruments() {
    const HWND combo = ::GetDlgItem(m_hWnd, IDC_TRANSFER_INSTRUMENT);
    Redraw(combo, false);
    ResetCombo(m_hWnd, IDC_TRANSFER_INSTRUMENT);
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const QvDb2::CTable* securities = source ? source->GetTable("SECURITIES_TRAN") : nullptr;
    if (securities) {
        std::vector<QvDb2::CRow> rows;
        securities->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            const std::string name = ReferenceText(row.GetFieldOrDefault(*securities, "I_NAME", CVarType()));
            AddItem(m_hWnd, IDC_TRANSFER_INSTRUMENT, name, false);
            m_codes.emplace(name, ReferenceText(row.GetFieldOrDefault(*securities, "I_SHORTNAME", CVarType())));
        }
    }
    Redraw(combo, true);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CEntryOrderForTransfer::OnOK() {
    if (IsAwaitingAnswer()) return;
    const std::string name = Text(m_hWnd, IDC_TRANSFER_INSTRUMENT);
    const auto code = m_codes.find(name);
    // A typed name the board does not list would go out as no instrument at all.
    if (code == m_codes.end() || code->second.empty()) {
        ShowAnswer("Инструмент \"" + name + "\" не найден среди инструментов перевода.");
        return;
    }
    if (!IsPositiveNumber(Text(m_hWnd, IDC_TRANSFER_LOTS), true)) {
        ShowAnswer("Число лотов должно быть целым положительным числом.");
        return;
    }
    const std::string debit = Text(m_hWnd, IDC_TRANSFER_DEBIT), credit = Text(m_hWnd, IDC_TRANSFER_CREDIT);
    if (debit.empty() || credit.empty()) {
        ShowAnswer("Укажите оба счёта перевода.");
        return;
    }
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* transfer = source ? source->GetTable("COMPLEX_TRANSFER") : nullptr;
    QvDb2::CTable* balances = source ? source->GetTable("ACCOUNT_BALANCE") : nullptr;
    app::IServerController* server = GetServer();
    if (!transfer || !balances || !server) {
        ShowAnswer("Сервер не знает транзакции COMPLEX_TRANSFER: заявка не отправлена.");
        return;
    }
    const auto client = static_cast<unsigned>(server->GetLoggedInClientId());
    QvDb2::CRow row(*transfer);
    row.TrySetField(*transfer, "I_SECCODE", CVarType(code->second.c_str()));
    row.TrySetField(*transfer, "I_SECBOARD", CVarType("TRAN"));
    row.TrySetField(*transfer, "I_ACCOUNT", CVarType(debit.c_str()));
    row.TrySetField(*transfer, "I_CPACCOUNT", CVarType(credit.c_str()));
    ControlToField(GetDlgItem(IDC_TRANSFER_LOTS), row, *transfer, "I_QUANTITY", nullptr, false);
    row.TrySetField(*transfer, "I_CLIENTCODE", CVarType(client));
    row.TrySetField(*transfer, "I_CPCLIENTCODE", CVarType(client));
    row.TrySetField(*transfer, "I_BUYSELL", CVarType("S"));
    // Taken, the lots arrive on the credit account's balance of the instrument.
    QvDb2::CRow echo(*balances);
    echo.TrySetField(*balances, "I_ACCOUNT", CVarType(credit.c_str()));
    echo.TrySetField(*balances, "I_SECCODE", CVarType(code->second.c_str()));
    if (!SendTransactionAwaited(*transfer, row, "ACCOUNT_BALANCE", echo))
        ShowAnswer("Заявка не отправлена на сервер.");
    else
        ShowAnswer("Заявка отправлена, ожидается ответ сервера...");
}
