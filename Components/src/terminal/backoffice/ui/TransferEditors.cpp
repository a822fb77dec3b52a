/*
 * Implements the back-office dialogs that confirm or reject a client's pending request and those
 * that file a new one: a money transfer, a move of lots between accounts, a securities transfer
 * order. The filing dialogs fill their combos from the model and the server's tables, check what
 * was typed in OnOK, build a row from the controls and send it to the server. From then on
 * IsAwaitingAnswer blocks a second send, and OnRowAnswer passes to the base class only the answers
 * of the table the dialog listens to. The enabled state of controls is shared state too: handlers
 * read it to decide whether the OK or reject button may be used.
 */
#include "terminal/backoffice/ui/TransferEditors.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/TransferResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

// The two conditions that CRequestAnswerEditor writes: 14 from the OK button, 27 from the reject
// button.
constexpr int kConfirmed = 14;
constexpr int kRejected = 27;
// The condition given to a new transfer request of the two instrument types; the other types leave
// I_ORDER_CONDITION unset.
constexpr int kInstrumentRequest = 26;
constexpr const char* kRubles = "Рубли";
constexpr const char* kNoAccounts = "У клиента нет счетов на данном рынке";
constexpr const char* kCard = "Пластиковая карта";

// The transfer types in the order of the type list; the agreement's (185) only when the server
// names it.
constexpr int kTypes[] = {162, 156, 157, 177, 178, 185};
// The positions match kTypes index by index: kBetweenMarkets is 0 and type 162, kFromCard is 1 and
// type 156, kByAgreement is 5 and type 185. The handlers compare the combo's selected index with
// these names, so a new type needs an entry at the same place in both, and the combo has to keep
// the order of insertion.
enum EPosition { kBetweenMarkets, kFromCard, kToCard, kInstrumentIn, kInstrumentOut, kByAgreement };

std::string Text(HWND dialog, int id) { return platform::ui::WindowText(::GetDlgItem(dialog, id)); }

void Show(HWND dialog, int id, bool on) { ::ShowWindow(::GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// Switched off before a combo is filled and on again after it, so that a long list is not
// repainted for each added item.
void Redraw(HWND control, bool on) { ::SendMessage(control, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

void ResetCombo(HWND dialog, int id) { ::SendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0); }

// The index for the selection is the one CB_ADDSTRING returns, so the right item is selected
// wherever the combo put it.
void AddItem(HWND dialog, int id, const std::string& text, bool select) {
    const LRESULT at =
        ::SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (select) ::SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// The size the catalog gives the table's column; -1 for none.
int ColumnSize(const QvDb2::CTable* table, const char* field) {
    // A null table gives -1 like an unknown column, so callers can pass the result of a failed
    // lookup straight on.
    if (!table) return -1;
    for (const QvDb2::CColumn& column : table->GetColumns())
        if (column.acronym == field) return static_cast<int>(column.size);
    return -1;
}

// A size of 0 or below leaves the control's own limit, so the -1 of ColumnSize means that typing
// is not limited here.
void LimitEdit(HWND dialog, int id, int size) {
    if (size > 0) ::SendDlgItemMessage(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(size), 0);
}

// The code and broker reference of an account combo's "code  -  reference".
std::pair<std::string, std::string> AccountParts(const std::string& text) {
    // Both parts start empty and are filled by SplitCodeAndName through its output arguments.
    std::string code, ref;
    SplitCodeAndName(text, code, ref);
    return {code, ref};
}

}  // namespace

// Tells whether the text reads as a finite number above zero, and with `whole` as one without a
// fraction: "2.5" passes for an amount and fails for a count of lots, "3" passes for both. Text
// that is no number, zero, negatives, infinity and NaN all fail. The optional is tested first
// because the later tests read its value.
bool IsPositiveNumber(const std::string& text, bool whole) {
    const std::optional<double> value = ReadTypedNumber(text);
    return value && std::isfinite(*value) && *value > 0 && (!whole || *value == std::floor(*value));
}

// ---- the answers to pending requests ----

BOOL CRequestAnswerEditor::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

// The reject button is handled here; every other command, OK included, goes on to the base class.
BOOL CRequestAnswerEditor::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_RUR_REJECT && code == BN_CLICKED) {
        Answer(kRejected);
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

void CRequestAnswerEditor::OnOK() { Answer(kConfirmed); }

// Sends the chosen condition as a change of the shown row. The reject button doubles as the latch
// for both answers: it greys once the row has been sent, and while it is grey neither OK nor
// reject does anything. If SaveRowAs fails the button stays enabled and the user can answer again.
void CRequestAnswerEditor::Answer(int condition) {
    if (IsAwaitingAnswer() || !Enabled(m_hWnd, IDC_RUR_REJECT)) return;
    // Only the condition changes: the request's other fields stay as the client sent them.
    if (SaveRowAs(ESave::Change, [condition](QvDb2::CRow& row, QvDb2::CTable& table) {
            row.TrySetField(table, "I_ORDER_CONDITION", CVarType(condition));
        }))
        Enable(m_hWnd, IDC_RUR_REJECT, false);
}

// Lets the base class process the answer, then reopens the reject button if this was a refusal
// that ended the wait.
void CRequestAnswerEditor::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                       const QvDb2::CRow* row, const std::string& refusal) {
    // A taken answer closes the editor, which is gone with its window.
    const bool refused = IsAwaitingAnswer() && !row;
    // What is needed from the members is read before this call, since the editor may no longer
    // exist after it. With a row returned `refused` is false, and the test below stops there
    // without touching a member.
    CReferenceEditorBase::OnRowAnswer(server, table, key, row, refusal);
    if (refused && !IsAwaitingAnswer()) Enable(m_hWnd, IDC_RUR_REJECT, true);
}

// No answer came, so the request may be answered again: the button that Answer greyed is enabled
// once the base class has ended its part.
void CRequestAnswerEditor::OnAnswerTimeout() {
    CReferenceEditorBase::OnAnswerTimeout();
    Enable(m_hWnd, IDC_RUR_REJECT, true);
}

// Each pair names a control and the field shown in it. A field the row lacks becomes an empty
// value and still goes through ReferenceText, so the control is overwritten in either case.
void CRequestAnswerEditor::ShowFields(const QvDb2::CRow& row, const QvDb2::CTable& table,
                                      std::initializer_list<std::pair<int, const char*>> fields) {
    for (const auto& [id, field] : fields)
        ::SetDlgItemText(m_hWnd, id, ReferenceText(row.GetFieldOrDefault(table, field, CVarType())).c_str());
}

// Shows the market's name from the "markets" dictionary. Without a controller, or when the
// dictionary has no text for the code, the code itself is shown, so an unknown market is still
// recognisable.
void CRequestAnswerEditor::ShowMarket(int label, const QvDb2::CRow& row, const QvDb2::CTable& table,
                                      const char* field) {
    QvController::CBaseController* controller = GetController();
    const CVarType board = row.GetFieldOrDefault(table, field, CVarType());
    const std::string name =
        controller ? ReferenceText(controller->DictionaryKeyToText("markets", board)) : "";
    ::SetDlgItemText(m_hWnd, label, (name.empty() ? ReferenceText(board) : name).c_str());
}

UINT CTabEdit_RurTransactions::GetDialogId() const { return IDD_RUR_TRANSACTION; }

void CTabEdit_RurTransactions::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowMarket(IDC_RUR_FROM_MARKET, row, table, "TRADEBOARD");
    ShowMarket(IDC_RUR_TO_MARKET, row, table, "I_TOTRADEBOARD");
    ShowFields(row, table,
               {{IDC_RUR_FROM_ACCOUNT, "I_ACCOUNT"},
                {IDC_RUR_TO_ACCOUNT, "I_TOACCOUNT"},
                {IDC_RUR_AMOUNT, "I_PRICESIZE"}});
}

UINT CTab_Edit_Ex_Security_Transaction_Inquiry::GetDialogId() const { return IDD_SECURITY_INQUIRY; }

void CTab_Edit_Ex_Security_Transaction_Inquiry::FillControlsFromRow(const QvDb2::CRow& row,
                                                                    QvDb2::CTable& table) {
    // A non-const copy, because ChangeType converts the value in place; the row keeps its own
    // type.
    CVarType code = row.GetFieldOrDefault(table, "I_CODE", CVarType());
    // A code that is missing or cannot be read as an integer becomes -1, which matches none of the
    // known codes below.
    const long number = code.HasValue() && code.ChangeType(VT_I4) ? code.GetLong() : -1;
    // The operation's name comes from the string resources for these four codes. For another code
    // the label keeps the text it already has, while the code itself is shown further down through
    // I_CODE.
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

// The base class's synchronisation runs only while m_client is negative. Once OnInitDialog has
// stored a valid client id, a later change of selection no longer reaches this editor, and its
// account lists and the sent request stay with that client.
void CTabEdit_RemittanceBig::SyncClientSelection() {
    if (m_client < 0) CReferenceEditorBase::SyncClientSelection();
}

// The request goes to RUR_TRANSACTIONS, which need not be the table the editor was opened on.
// Answers for other tables are dropped, and the base class is given the edit context's table name
// in place of the real one.
void CTabEdit_RemittanceBig::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                         const QvDb2::CRow* row, const std::string& refusal) {
    if (table == "RUR_TRANSACTIONS")
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

// Returns -1 when the controller, the data source, the table or the column is missing. LimitEdit
// then sets no limit and CheckAgreement skips the length test.
int CTabEdit_RemittanceBig::ColumnLimit(const char* field) const {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    return ColumnSize(source ? source->GetTable("RUR_TRANSACTIONS") : nullptr, field);
}

BOOL CTabEdit_RemittanceBig::OnInitDialog(HWND, LPARAM) {
    // The typing limits come from the columns of RUR_TRANSACTIONS, the same sizes CheckAgreement
    // tests before sending.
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
    // Both market combos get the same list, and m_marketCodes maps each shown name back to its
    // code, which is what MarketCode looks up later. If two markets shared a name, both items
    // would lead to the code stored last.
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
    // The item data carries the type number that is sent, while the item's index selects the
    // dialog's layout.
    for (const int type : kTypes) {
        const std::string text =
            controller ? ReferenceText(controller->DictionaryKeyToText("dictionary_values", CVarType(type)))
                       : "";
        // Type 185 is the last of kTypes, so leaving it out moves no other position. The other
        // types are added even with an empty text, because skipping one would shift the indexes
        // that EPosition relies on.
        if (type == 185 && text.empty()) continue;
        const LRESULT at = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(text.c_str()));
        ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_SETITEMDATA, static_cast<WPARAM>(at), type);
    }
    ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_SETCURSEL, 0, 0);
    // Setting a combo's selection from code sends no CBN_SELCHANGE, so the layout and the lists of
    // the first type are set up by hand.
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

// Goes by the text the combo shows, not by its index. A text that is no market's name gives an
// empty code.
std::string CTabEdit_RemittanceBig::MarketCode(int combo) const {
    const auto found = m_marketCodes.find(Text(m_hWnd, combo));
    return found == m_marketCodes.end() ? std::string() : found->second;
}

// Fills one side's accounts for the market chosen on that side. With no accounts it puts the "no
// accounts" line in the list and greys both the list and OK; the greyed list then records that
// this side cannot be used.
void CTabEdit_RemittanceBig::FillSideAccounts(int market, int accounts) {
    if (!FillAccountCombo(MarketCode(market), m_client, accounts)) {
        ResetCombo(m_hWnd, accounts);
        AddItem(m_hWnd, accounts, kNoAccounts, true);
        Enable(m_hWnd, accounts, false);
        Enable(m_hWnd, IDOK, false);
        return;
    }
    // Having accounts on this side is not enough: a list greyed for the other side keeps OK
    // closed. If the destination has no accounts and the source has some, filling the source
    // leaves OK grey. A request still waiting for its answer keeps it closed as well.
    if (Enabled(m_hWnd, IDC_REMIT_FROM_ACCOUNT) && Enabled(m_hWnd, IDC_REMIT_TO_ACCOUNT) &&
        !IsAwaitingAnswer())
        Enable(m_hWnd, IDOK, true);
}

// Lists the client's rows of EXTERNAL_ACCOUNTS, used in place of a market's accounts on the card
// side of a transfer. When the table cannot be found the list is left empty, since it was cleared
// beforehand.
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
        // A row whose client is missing or not numeric is skipped rather than compared. The tests
        // go in this order because GetLong is read only after the conversion has worked.
        if (!client.HasValue() || !client.ChangeType(VT_I4) || client.GetLong() != m_client) continue;
        AddItem(m_hWnd, accounts, ReferenceText(row.GetFieldOrDefault(*external, "I_ACCOUNT", CVarType())),
                false);
    }
    ::SendDlgItemMessage(m_hWnd, accounts, CB_SETCURSEL, 0, 0);
}

// Refreshes the source accounts and, for the two instrument types, the instruments of the source
// market. For the other types the instrument box holds the single rubles line set by ShowRubles,
// so it is left alone.
void CTabEdit_RemittanceBig::OnSourceMarketChange() {
    FillSideAccounts(IDC_REMIT_FROM_MARKET, IDC_REMIT_FROM_ACCOUNT);
    const auto position = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETCURSEL, 0, 0);
    if (position != kInstrumentIn && position != kInstrumentOut) return;
    // The instruments of the request's server, whichever server is current.
    const HWND combo = ::GetDlgItem(m_hWnd, IDC_REMIT_INSTRUMENT);
    Redraw(combo, false);
    ResetCombo(m_hWnd, IDC_REMIT_INSTRUMENT);
    // Stays empty without a model, and the combo is then left with no items.
    QvModel::CInstrumentMap instruments;
    if (QvModel::CModel* model = GetModel())
        model->GetInstrumentMap(MarketCode(IDC_REMIT_FROM_MARKET), instruments);
    for (const auto& [name, instrument] : instruments) AddItem(m_hWnd, IDC_REMIT_INSTRUMENT, name, false);
    Redraw(combo, true);
    ::EnableWindow(combo, TRUE);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_RemittanceBig::OnDestinationMarketChange() {
    FillSideAccounts(IDC_REMIT_TO_MARKET, IDC_REMIT_TO_ACCOUNT);
}

// Money transfers have nothing to choose here: the box gets one fixed line and is greyed.
// OnSourceMarketChange enables it again when an instrument type is chosen.
void CTabEdit_RemittanceBig::ShowRubles(bool select) {
    ResetCombo(m_hWnd, IDC_REMIT_INSTRUMENT);
    AddItem(m_hWnd, IDC_REMIT_INSTRUMENT, kRubles, select);
    Enable(m_hWnd, IDC_REMIT_INSTRUMENT, false);
}

// Rebuilds the dialog for the selected type. It first undoes what the previous type disabled, then
// shows either the account combos or the agreement fields, and last refills the lists the type
// uses. The fill handlers decide whether OK is open.
void CTabEdit_RemittanceBig::OnTypeChange() {
    // This has to come before the lists are filled, because FillSideAccounts reads the enabled
    // state of both account combos. A list left grey by the previous type would otherwise keep OK
    // closed.
    for (const int id :
         {IDC_REMIT_FROM_MARKET, IDC_REMIT_TO_MARKET, IDC_REMIT_FROM_ACCOUNT, IDC_REMIT_TO_ACCOUNT})
        Enable(m_hWnd, id, true);
    ::SetDlgItemText(m_hWnd, IDC_REMIT_FROM_NOTE, "");
    ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_NOTE, "");
    const auto position = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETCURSEL, 0, 0);
    const bool agreement = position == kByAgreement;
    // The agreement type hides the account combos behind its typed code and reference boxes. They
    // are still filled and still govern OK, since hiding a window does not change whether it is
    // enabled.
    for (const int id : {IDC_EDITOR_CLIENT, IDC_REMIT_FROM_ACCOUNT, IDC_REMIT_TO_ACCOUNT})
        Show(m_hWnd, id, !agreement);
    for (const int id : {IDC_REMIT_AGREEMENT, IDC_REMIT_EXTREF, IDC_REMIT_COMMENT, IDC_REMIT_CLIENT_NAME,
                         IDC_REMIT_FROM_CODE, IDC_REMIT_FROM_REF, IDC_REMIT_TO_CODE, IDC_REMIT_TO_REF,
                         IDC_REMIT_AGREEMENT_DATE, IDC_REMIT_AGREEMENT_LABEL, IDC_REMIT_AGREEMENT_DATE_LABEL,
                         IDC_REMIT_EXTREF_LABEL, IDC_REMIT_FROM_DASH, IDC_REMIT_TO_DASH})
        Show(m_hWnd, id, agreement);
    switch (position) {
        case kBetweenMarkets:
        case kByAgreement:
            // Selects the rubles line before the market handlers run; for these types they do not
            // touch the instrument box.
            ShowRubles(true);
            OnDestinationMarketChange();
            OnSourceMarketChange();
            ::SetDlgItemText(m_hWnd, IDC_REMIT_FROM_NOTE, " Перевод");
            ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_NOTE, agreement ? " Комментарий:" : " Перевод");
            Show(m_hWnd, IDC_REMIT_TAX_NOTE, false);
            if (agreement) FillAgreement();
            break;
        case kFromCard:
            // Money from a card has no source market. The source list takes external accounts
            // instead, and OnOK leaves TRADEBOARD out.
            Enable(m_hWnd, IDC_REMIT_FROM_MARKET, false);
            ShowRubles(true);
            OnDestinationMarketChange();
            FillExternalAccounts(IDC_REMIT_FROM_ACCOUNT);
            ::SetDlgItemText(m_hWnd, IDC_REMIT_FROM_NOTE, kCard);
            Show(m_hWnd, IDC_REMIT_TAX_NOTE, false);
            break;
        case kToCard:
            // The mirror of the previous case: the destination list takes external accounts and
            // the request carries no I_TOTRADEBOARD.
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
            // The destination account was greyed just above, so FillSideAccounts cannot open OK
            // for these types and it is opened here. It has to precede OnSourceMarketChange, which
            // closes OK again when the source market has no accounts.
            if (!IsAwaitingAnswer()) Enable(m_hWnd, IDOK, true);
            QvController::CBaseController* controller = GetController();
            const auto type =
                static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETITEMDATA, position, 0));
            // The destination market box shows the name of the transfer type, as these types have
            // no destination to choose.
            const std::string name =
                controller
                    ? ReferenceText(controller->DictionaryKeyToText("dictionary_values", CVarType(type)))
                    : "";
            ::SetDlgItemText(m_hWnd, IDC_REMIT_TO_MARKET, name.c_str());
            OnSourceMarketChange();
            break;
        }
        default:
            break;
    }
}

// Prefills the agreement fields from the client's row in CLIENTS. A missing table or a row without
// fields leaves the boxes as they were, and an exception on the way is reported while the dialog
// stays open.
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
            // The limit of an edit box restricts typing only, not text set from code, so the text
            // is cut by hand. With a limit of 20, a contract of 25 characters loses its last 5;
            // uncut it would be turned down by CheckAgreement.
            const auto limit = static_cast<size_t>(::SendDlgItemMessage(m_hWnd, id, EM_GETLIMITTEXT, 0, 0));
            if (limit > 0 && text.size() > limit) text.resize(limit);
            ::SetDlgItemText(m_hWnd, id, text.c_str());
        };
        cut(IDC_REMIT_AGREEMENT, "I_CONTRACT");
        cut(IDC_REMIT_EXTREF, "I_BANK_ACCOUNT");
        const std::string date =
            ReferenceText(row.GetFieldOrDefault(*clients, "I_CONTRACT_DATE", CVarType()));
        int day = 0, month = 0, year = 0;
        // The date is expected as day.month.year, so "05.03.2024" gives day 5, month 3, year 2024.
        // If fewer than three numbers can be read, the picker keeps its current date.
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

// Checks the typed agreement texts in the order of the table below and stops at the first bad one,
// telling its message when the message service is there. False means that nothing may be sent.
bool CTabEdit_RemittanceBig::CheckAgreement() {
    struct SCheck {
        int id;
        const char* field;
        bool emptyPasses;
        int message;
    };
    // Only the comment may be left empty; the other three are required.
    const SCheck checks[] = {{IDC_REMIT_CLIENT_NAME, "I_CLIENT_FULLNAME", false, IDS_REMIT_BAD_CLIENT},
                             {IDC_REMIT_AGREEMENT, "I_AGREEMENT", false, IDS_REMIT_BAD_AGREEMENT},
                             {IDC_REMIT_EXTREF, "I_EXTREF", false, IDS_REMIT_BAD_EXTREF},
                             {IDC_REMIT_COMMENT, "I_COMMENT", true, IDS_REMIT_BAD_COMMENT}};
    for (const SCheck& check : checks) {
        // Texts are CP1251: their length is their size in bytes, as the column counts it.
        const size_t length = Text(m_hWnd, check.id).size();
        // A negative limit means the column's size is unknown, so only the test for emptiness
        // remains. With a limit of 20, a text of 20 bytes passes and one of 21 fails.
        const int limit = ColumnLimit(check.field);
        if ((limit >= 0 && length > static_cast<size_t>(limit)) || (length == 0 && !check.emptyPasses)) {
            if (app::IMessages* messages = BackOfficeServices().messages)
                messages->MessageBoxById(MB_OK, static_cast<UINT>(check.message), IDS_REMIT_ERROR);
            return false;
        }
    }
    return true;
}

// Checks the input, builds a RUR_TRANSACTIONS row with the fields the chosen type needs, and sends
// it as an insert whose answer is awaited. Each failed check tells the user and returns before
// anything is sent, leaving what was typed in place.
void CTabEdit_RemittanceBig::OnOK() {
    if (IsAwaitingAnswer()) return;
    const auto position = ::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETCURSEL, 0, 0);
    // With nothing selected the combo returns -1, which this range test catches before the
    // position is used to read the item data.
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
    // The row is laid out by the table's columns. TrySetField is given every field by name, and
    // its result is not used here.
    QvDb2::CRow row(*table);
    const auto set = [&](const char* field, const std::string& text) {
        row.TrySetField(*table, field, CVarType(text.c_str()));
    };
    const auto type =
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_REMIT_TYPE, CB_GETITEMDATA, position, 0));
    row.TrySetField(*table, "I_TYPE", CVarType(type));
    row.TrySetField(*table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(m_client)));
    ControlToField(GetDlgItem(IDC_REMIT_AMOUNT), row, *table, "I_PRICESIZE", nullptr, false);
    // An account combo shows code and broker reference in one line, so each is split into the two
    // fields sent. The agreement type ignores these parts and sends its separate boxes.
    const auto [fromCode, fromRef] = AccountParts(Text(m_hWnd, IDC_REMIT_FROM_ACCOUNT));
    const auto [toCode, toRef] = AccountParts(Text(m_hWnd, IDC_REMIT_TO_ACCOUNT));
    // Each type sends only the markets it has: both between markets and by agreement, only the
    // destination from a card, only the source to a card and for the instrument types.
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
        // Without the table or the client's row the request goes out with no I_CRYPTOKEY set.
        if (clients) {
            const QvDb2::CRow client = clients->GetRow(CVarType(static_cast<int>(m_client)));
            if (client.GetFieldCount())
                row.TrySetField(*table, "I_CRYPTOKEY",
                                client.GetFieldOrDefault(*clients, "I_CRYPTOKEY", CVarType()));
        }
    } else {
        set("I_ACCOUNT", fromCode);
        set("I_BROKERREF", fromRef);
        // The instrument types have no destination account, and their greyed list may still hold
        // an entry from an earlier type, so it is kept out of the row.
        if (position != kInstrumentIn && position != kInstrumentOut) {
            set("I_TOACCOUNT", toCode);
            set("I_TOBROKERREF", toRef);
        }
    }
    // Only these types name an instrument, and only they start with condition 26.
    if (position == kInstrumentIn || position == kInstrumentOut) {
        set("I_SHORTNAME", Text(m_hWnd, IDC_REMIT_INSTRUMENT));
        row.TrySetField(*table, "I_ORDER_CONDITION", CVarType(kInstrumentRequest));
    }
    // Being sent is not yet being accepted: the result arrives later through OnRowAnswer. Only a
    // failure to send is told here.
    if (!SendAwaited(*table, row, EAwaited::Insert)) ShowAnswer("Запрос не отправлен на сервер.");
}

// ---- the transfer of lots between two accounts ----

UINT CEntryOrderForTransfer::GetDialogId() const { return IDD_TRANSFER_ORDER; }

// The order is sent as a COMPLEX_TRANSFER transaction, but its answer is awaited on
// ACCOUNT_BALANCE, so only that table's answers go to the base class, under the edit context's
// table name.
void CEntryOrderForTransfer::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                         const QvDb2::CRow* row, const std::string& refusal) {
    if (table == "ACCOUNT_BALANCE")
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

BOOL CEntryOrderForTransfer::OnInitDialog(HWND, LPARAM) {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const QvDb2::CTable* transfer = source ? source->GetTable("COMPLEX_TRANSFER") : nullptr;
    // A table that cannot be found leaves the boxes unlimited, as ColumnSize then returns -1.
    LimitEdit(m_hWnd, IDC_TRANSFER_DEBIT, ColumnSize(transfer, "I_ACCOUNT"));
    LimitEdit(m_hWnd, IDC_TRANSFER_CREDIT, ColumnSize(transfer, "I_CPACCOUNT"));
    FillInstruments();
    InitDialogControls();
    // By the dialog convention FALSE tells the system not to set the default focus.
    return FALSE;
}

// Fills the combo with the names from SECURITIES_TRAN and m_codes with the short name behind each.
// OnOK finds the code to send through that map, so both have to be filled together.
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
            // For a repeated name emplace keeps the first code, though the combo lists the name
            // each time; either item then sends that first code.
            m_codes.emplace(name,
                            ReferenceText(row.GetFieldOrDefault(*securities, "I_SHORTNAME", CVarType())));
        }
    }
    Redraw(combo, true);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Checks instrument, lots and accounts, then sends the transfer along with a description of the
// balance row that will count as its answer. The tables and the server are looked up only after
// the input has passed.
void CEntryOrderForTransfer::OnOK() {
    if (IsAwaitingAnswer()) return;
    // The text is compared with the listed names exactly, so a name typed in part or in another
    // case is not found.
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
    // One client stands on both sides: the id logged in on the server goes into I_CLIENTCODE and
    // I_CPCLIENTCODE alike. Only the accounts tell the two sides apart.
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

// ---- the securities transfer order ----

namespace {

// The lengths that the pages and the order dialog allow in their boxes, for free texts, account
// numbers and sections. They are fixed here, unlike the limits read from a table's columns in the
// dialogs above.
constexpr int kTextLimit = 255;
constexpr int kAccountLimit = 12;
constexpr int kSectionLimit = 17;

// The order codes in the list's order, each with its type and page.
struct SOrderCode {
    const char* text;
    int code;
    unsigned type;
};
// The index is the position used by PageOf and Position, so the order matters: 10 and 16 share the
// first page, 35 has the second, 38 the third. The text is what the combo shows and what Position
// compares.
constexpr SOrderCode kOrderCodes[] = {{"10", 10, 160}, {"16", 16, 161}, {"35", 35, 158}, {"38", 38, 159}};

// Writes the picker's date as day.month.year with leading zeros, so 5 March 2024 becomes
// "05.03.2024". A picker that holds no date gives an empty text.
std::string DateText(HWND picker) {
    SYSTEMTIME time{};
    if (::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", time.wDay, time.wMonth, time.wYear);
    return text;
}

// Shows a stored date or time in a picker. It starts from the present moment, so a text with only
// a date keeps the current time, one with only a time keeps today's date, and a text that is
// neither shows now.
void ShowDate(HWND picker, const std::string& text) {
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    int first = 0, second = 0, third = 0;
    // "05.03.2024" yields three numbers here. "10:30:00" stops at the first colon with one number
    // and falls through to the time format below. A month of zero counts as no date.
    if (std::sscanf(text.c_str(), "%d.%d.%d", &first, &second, &third) == 3 && second != 0) {
        time.wDay = static_cast<WORD>(first);
        time.wMonth = static_cast<WORD>(second);
        time.wYear = static_cast<WORD>(third);
    } else if (std::sscanf(text.c_str(), "%d:%d:%d", &first, &second, &third) == 3) {
        time.wHour = static_cast<WORD>(first);
        time.wMinute = static_cast<WORD>(second);
        time.wSecond = static_cast<WORD>(third);
    }
    ::SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

// The label beside a page's box, for the message that names it.
std::string LabelOf(HWND page, int id) {
    // Walks the page's child windows for the one directly before the box. This relies on the
    // dialog template placing each label immediately ahead of its box; a control inserted between
    // them would be named instead.
    for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetWindow(child, GW_HWNDNEXT) == ::GetDlgItem(page, id)) return platform::ui::WindowText(child);
    return "";
}

}  // namespace

CRemittancePage::CRemittancePage(UINT templateId, std::vector<SPageBox> boxes)
    : Dialog(templateId), m_boxes(std::move(boxes)) {}

// The boxes have their windows only from here on, so the limits kept in m_boxes are applied now
// and not in the constructor.
BOOL CRemittancePage::OnInitDialog(HWND, LPARAM) {
    for (const SPageBox& box : m_boxes) LimitEdit(m_hWnd, box.id, box.limit);
    return TRUE;
}

// Writes the page's boxes into the row by their kind. An empty result means success; otherwise it
// is the text of the first problem, and the row is then only partly filled and must not be sent.
std::string CRemittancePage::BuildRow(int code, unsigned type, const QvDb2::CTable& table,
                                      const DocKey& docKey, QvDb2::CRow& row) const {
    row.TrySetField(table, "I_CODE", CVarType(code));
    row.TrySetField(table, "I_TYPE", CVarType(type));
    for (const SPageBox& box : m_boxes) {
        const std::string text = Text(m_hWnd, box.id);
        switch (box.kind) {
            case SPageBox::Text:
            case SPageBox::Shown:
                row.TrySetField(table, box.field, CVarType(text.c_str()));
                break;
            case SPageBox::Number:
                // An empty box is no number: sent as 0 it would name a bank that does not exist.
                if (text.empty()) return "Не заполнено поле \"" + LabelOf(m_hWnd, box.id) + "\"";
                // The base is given as 10 so that a leading zero is not taken for octal:
                // "045000001" is read as 45000001.
                row.TrySetField(table, box.field,
                                CVarType(static_cast<unsigned>(std::strtol(text.c_str(), nullptr, 10))));
                break;
            case SPageBox::DocType: {
                // The row takes the dictionary's key and not the shown text. Without a lookup
                // function, or with a text the dictionary does not know, the key has no value and
                // the order is refused.
                CVarType key = docKey ? docKey(text) : CVarType();
                if (!key.HasValue() || !key.ChangeType(VT_UI4))
                    return "Неизвестный тип документа \"" + text + "\"";
                row.TrySetField(table, box.field, key);
                break;
            }
            case SPageBox::Date:
                row.TrySetField(table, box.field, CVarType(DateText(::GetDlgItem(m_hWnd, box.id)).c_str()));
                break;
            // The checkbox is stored as a number, 1 for checked and 0 for everything else, which
            // FillFromRow reads back as nonzero or zero.
            case SPageBox::Check:
                row.TrySetField(table, box.field,
                                CVarType(::IsDlgButtonChecked(m_hWnd, box.id) == BST_CHECKED ? 1 : 0));
                break;
        }
    }
    return "";
}

// The reverse of BuildRow: the same list of boxes drives both, so a box added to a page's
// constructor is shown and sent without further code. A field the row lacks is shown as empty,
// unchecked or, in a date picker, as the present moment.
void CRemittancePage::FillFromRow(const QvDb2::CRow& row, const QvDb2::CTable& table,
                                  const DocText& docText) {
    for (const SPageBox& box : m_boxes) {
        const CVarType value = row.GetFieldOrDefault(table, box.field, CVarType());
        switch (box.kind) {
            case SPageBox::DocType:
                ::SetDlgItemText(m_hWnd, box.id, docText ? docText(value).c_str() : "");
                break;
            case SPageBox::Date:
                ShowDate(::GetDlgItem(m_hWnd, box.id), ReferenceText(value));
                break;
            case SPageBox::Check: {
                // Copied because ChangeType converts in place and `value` is const. A value that
                // is missing or not numeric leaves the box unchecked.
                CVarType flag = value;
                const bool on = flag.HasValue() && flag.ChangeType(VT_I4) && flag.GetLong() != 0;
                ::CheckDlgButton(m_hWnd, box.id, on ? BST_CHECKED : BST_UNCHECKED);
                break;
            }
            // Text, number and shown-only boxes all display the field's text.
            default:
                ::SetDlgItemText(m_hWnd, box.id, ReferenceText(value).c_str());
                break;
        }
    }
}

// The page of order codes 10 and 16. Each entry ties a control to its field, its kind and its
// length limit. Some control ids, such as IDC_PAGE_SENDER_ACCOUNT, occur on several pages; that
// works because each page looks up its boxes in its own window.
CTabEdit_RemittanceAdd::CTabEdit_RemittanceAdd()
    : CRemittancePage(IDD_REMITTANCE_ADD,
                      {{IDC_PAGE_SENDER_ACCOUNT, "I_SENDER_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_ADD_SENDER_NAME, "I_SENDER_NAME", SPageBox::Text, kTextLimit},
                       {IDC_ADD_SENDER_SECTION, "I_SENDER_IDENTIFIER", SPageBox::Text, kSectionLimit},
                       {IDC_ADD_FROM_DEPO_ACCOUNT, "I_FROM_DEPO_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_ADD_FROM_DEPO_NAME, "I_FROM_DEPO_NAME", SPageBox::Text, kTextLimit},
                       {IDC_ADD_FROM_DEPO_SECTION, "I_FROM_DEPO_SECTION", SPageBox::Text, kSectionLimit},
                       {IDC_ADD_TO_ACCOUNT, "I_TO_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_PAGE_RECEIVER, "I_RECEIVER", SPageBox::Text, kTextLimit},
                       {IDC_ADD_TO_SECTION, "I_TO_IDENTIFIER", SPageBox::Text, kSectionLimit},
                       {IDC_ADD_TO_DEPO_ACCOUNT, "I_TO_DEPO_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_ADD_TO_DEPO_NAME, "I_TO_DEPO_NAME", SPageBox::Text, kTextLimit},
                       {IDC_ADD_TO_DEPO_SECTION, "I_TO_DEPO_SECTION", SPageBox::Text, kSectionLimit}}) {}

// The page of order code 35. The sender's BIC is of the Number kind, so BuildRow refuses the order
// while it is empty, whereas an empty text box is sent as an empty text.
CTabEdit_RemittancePor::CTabEdit_RemittancePor()
    : CRemittancePage(IDD_REMITTANCE_POR,
                      {{IDC_PAGE_SENDER_ACCOUNT, "I_SENDER_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_POR_SENDER_BIC, "I_SENDER_BIC", SPageBox::Number},
                       {IDC_POR_SENDER_IDENTIFIER, "I_SENDER_IDENTIFIER", SPageBox::Text, kSectionLimit},
                       {IDC_POR_SENDER_NAME, "I_SENDER_NAME", SPageBox::Text, kTextLimit},
                       {IDC_POR_TO_ACCOUNT, "I_TO_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_POR_TO_SECTION, "I_TO_IDENTIFIER", SPageBox::Text, kSectionLimit},
                       {IDC_POR_RECEIVER, "I_RECEIVER", SPageBox::Text, kTextLimit},
                       {IDC_POR_RECEIVER_CLIENT, "I_RECEIVER_CLIENT", SPageBox::Text, kTextLimit}}) {}

// The receiver client's account box is shown only: the order's own client goes in I_CLIENT_NAME.
CTabEdit_RemittanceDel::CTabEdit_RemittanceDel()
    : CRemittancePage(IDD_REMITTANCE_DEL,
                      {{IDC_PAGE_SENDER_ACCOUNT, "I_SENDER_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_DEL_SENDER_NAME, "I_SENDER_NAME", SPageBox::Text, kTextLimit},
                       {IDC_DEL_SENDER_SECTION, "I_SENDER_IDENTIFIER", SPageBox::Text, kSectionLimit},
                       {IDC_DEL_SENDER_CLIENT, "I_SENDER_CLIENT", SPageBox::Text, kTextLimit},
                       {IDC_DEL_TO_ACCOUNT, "I_TO_ACCOUNT", SPageBox::Text, kAccountLimit},
                       {IDC_PAGE_RECEIVER, "I_RECEIVER", SPageBox::Text, kTextLimit},
                       {IDC_DEL_RECEIVER_TYPE, "I_RECEIVER_TYPE", SPageBox::Number},
                       {IDC_DEL_RECEIVER_BIC, "I_RECEIVER_BIC", SPageBox::Number},
                       {IDC_DEL_DOC_TYPE, "I_DOC_TYPE", SPageBox::DocType},
                       {IDC_DEL_DOC_NAME, "I_DOC_NAME", SPageBox::Text, kTextLimit},
                       {IDC_DEL_SERIE, "I_SERIE", SPageBox::Text, kTextLimit},
                       {IDC_DEL_DOC_NUMBER, "I_DOC_NUMBER", SPageBox::Text, kTextLimit},
                       {IDC_DEL_DOC_DATE, "I_DOC_DATE", SPageBox::Date},
                       {IDC_DEL_LOCATION, "I_LOCATION", SPageBox::Text, kTextLimit},
                       {IDC_DEL_ORG, "I_ORG", SPageBox::Text, kTextLimit},
                       {IDC_DEL_CLIENT_ACCOUNT, "I_CLIENT_NAME", SPageBox::Shown, kAccountLimit},
                       {IDC_DEL_EXT_NAME, "I_EXT_NAME", SPageBox::Text, kTextLimit},
                       {IDC_DEL_EXTREF, "I_EXTREF", SPageBox::Text, kTextLimit},
                       {IDC_DEL_BIK, "I_BIK", SPageBox::Number},
                       {IDC_DEL_PERSON_TYPE, "I_PERSON_TYPE", SPageBox::Check}}) {}

UINT CTabEdit_RemittanceVB::GetDialogId() const { return IDD_REMITTANCE_VB; }

// Passes on only the answers of EXT_SECURITY_TRANSACTIONS, the table OnOK sends to, again under
// the edit context's table name.
void CTabEdit_RemittanceVB::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                        const QvDb2::CRow* row, const std::string& refusal) {
    if (table == "EXT_SECURITY_TRANSACTIONS")
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

// Positions 0 and 1 share one page, so two different positions can return the same object. Code
// that shows or hides pages has to compare pages and not positions.
CRemittancePage& CTabEdit_RemittanceVB::PageOf(int position) {
    if (position <= 1) return m_add;
    return position == 2 ? static_cast<CRemittancePage&>(m_por) : m_del;
}

// Finds the order code by the combo's text and returns its index in kOrderCodes, or -1 when the
// text is none of the four.
int CTabEdit_RemittanceVB::Position() const {
    const std::string text = Text(m_hWnd, IDC_VB_CODE);
    for (int i = 0; i < 4; ++i)
        if (text == kOrderCodes[i].text) return i;
    return -1;
}

// Fills the code and market lists, creates the three pages as child windows and then lets the base
// class set up the rest. The order matters: OnCodeChange shows one of the pages, and filling from
// a row writes into them, so they must exist first.
BOOL CTabEdit_RemittanceVB::OnInitDialog(HWND, LPARAM) {
    for (const SOrderCode& code : kOrderCodes) AddItem(m_hWnd, IDC_VB_CODE, code.text, false);
    ::SendDlgItemMessage(m_hWnd, IDC_VB_CODE, CB_SETCURSEL, 0, 0);
    QvModel::CMarketMap markets;
    if (QvModel::CModel* model = GetModel()) model->GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets) {
        m_marketCodes[market.name] = market.code;
        AddItem(m_hWnd, IDC_VB_MARKET, market.name, false);
    }
    ::SendDlgItemMessage(m_hWnd, IDC_VB_MARKET, CB_SETCURSEL, 0, 0);
    // Needed here because selecting the first market from code sends no notification; the
    // instrument list would otherwise stay empty.
    OnMarketChange();
    // The area the pages occupy, in dialog units: 298 wide and 201 high, starting 69 below the
    // top. MapDialogRect turns it into pixels for this dialog's font, and all pages are laid over
    // each other there.
    RECT band{0, 69, 298, 270};
    ::MapDialogRect(m_hWnd, &band);
    for (CRemittancePage* page :
         {static_cast<CRemittancePage*>(&m_del), static_cast<CRemittancePage*>(&m_add),
          static_cast<CRemittancePage*>(&m_por)}) {
        // A page that could not be created is skipped and keeps a null window, which OnCodeChange
        // tests before showing or hiding it.
        if (!page->Create(m_hWnd)) continue;
        ::SetWindowPos(page->m_hWnd, nullptr, band.left, band.top, band.right - band.left,
                       band.bottom - band.top, SWP_NOZORDER);
        ::ShowWindow(page->m_hWnd, SW_HIDE);
    }
    // All pages are hidden at this point; this brings up the one for the first code and sets the
    // caption.
    OnCodeChange();
    for (const auto& [id, limit] : {std::pair{IDC_VB_RECEIVER_ACCOUNT, kAccountLimit},
                                    {IDC_VB_RECEIVER, kTextLimit},
                                    {IDC_VB_INITIATOR_ACCOUNT, kAccountLimit},
                                    {IDC_VB_INITIATOR, kTextLimit},
                                    {IDC_VB_GROUND, kTextLimit}})
        LimitEdit(m_hWnd, id, limit);
    InitDialogControls();
    // A moved order is only looked at: OK would send nothing.
    if (GetEditContext().m_nOperation == SEditRowRequest::kMove) Enable(m_hWnd, IDOK, false);
    return TRUE;
}

BOOL CTabEdit_RemittanceVB::OnCommand(WORD id, WORD code, HWND control) {
    if (code == CBN_SELCHANGE && id == IDC_VB_CODE) {
        OnCodeChange();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_VB_MARKET) {
        OnMarketChange();
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

// Refills the instruments for the chosen market and opens OK only if there are any. With none, the
// list shows a single explanatory line and is greyed.
void CTabEdit_RemittanceVB::OnMarketChange() {
    const auto found = m_marketCodes.find(Text(m_hWnd, IDC_VB_MARKET));
    FillInstrumentCombo(found == m_marketCodes.end() ? std::string() : found->second, IDC_VB_INSTRUMENT);
    // Counted before the explanatory line is added, since that line would make an empty market
    // look as if it had one instrument.
    const bool any = ::SendDlgItemMessage(m_hWnd, IDC_VB_INSTRUMENT, CB_GETCOUNT, 0, 0) > 0;
    if (!any) AddItem(m_hWnd, IDC_VB_INSTRUMENT, "Нет инструментов на рынке", true);
    Enable(m_hWnd, IDC_VB_INSTRUMENT, any);
    // A pending answer or a moved order keeps OK as it is, so changing the market cannot reopen
    // it.
    if (!IsAwaitingAnswer() && GetEditContext().m_nOperation != SEditRowRequest::kMove)
        Enable(m_hWnd, IDOK, any);
}

// Puts the name of the order's type into the caption and the operation label, and shows the page
// that belongs to the code. An unknown code changes nothing.
void CTabEdit_RemittanceVB::OnCodeChange() {
    const int position = Position();
    if (position < 0) return;
    QvController::CBaseController* controller = GetController();
    const std::string name = controller ? ReferenceText(controller->DictionaryKeyToText(
                                              "dictionary_values", CVarType(kOrderCodes[position].type)))
                                        : "";
    ::SetWindowText(m_hWnd, name.c_str());
    ::SetDlgItemText(m_hWnd, IDC_VB_OPERATION, name.c_str());
    // Compares pages and not indexes because positions 0 and 1 share one. With code 10 selected,
    // an index test would show the page at position 0 and hide the same page again at position 1.
    for (int i = 0; i < 4; ++i)
        if (PageOf(i).m_hWnd)
            ::ShowWindow(PageOf(i).m_hWnd, &PageOf(i) == &PageOf(position) ? SW_SHOW : SW_HIDE);
}

// Shows an existing order: first the common fields, then the market and its instruments, last the
// page of the order's code. Selections made here from code send no notification, so the change
// handlers are called directly.
void CTabEdit_RemittanceVB::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    for (const auto& [id, field] : {std::pair{IDC_VB_RECEIVER_ACCOUNT, "I_ORECEIVER_ACCOUNT"},
                                    {IDC_VB_RECEIVER, "I_ORECEIVER"},
                                    {IDC_VB_INITIATOR_ACCOUNT, "I_OINITIATOR_ACCOUNT"},
                                    {IDC_VB_INITIATOR, "I_OINITIATOR"}})
        FieldToControl(GetDlgItem(id), row, table, field, nullptr);
    QvController::CBaseController* controller = GetController();
    const std::string market = controller
                                   ? ReferenceText(controller->DictionaryKeyToText(
                                         "markets", row.GetFieldOrDefault(table, "I_SECBOARD", CVarType())))
                                   : "";
    ::SendDlgItemMessage(m_hWnd, IDC_VB_MARKET, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(market.c_str()));
    // Must come before the instrument is shown, because it rebuilds that list for the selected
    // market and would wipe a value set earlier.
    OnMarketChange();
    FieldToControl(GetDlgItem(IDC_VB_INSTRUMENT), row, table, "I_SHORTNAME", nullptr);
    FieldToControl(GetDlgItem(IDC_VB_VOLUME), row, table, "I_VOLUME", nullptr);
    FieldToControl(GetDlgItem(IDC_VB_GROUND), row, table, "I_COMMENT", nullptr);
    CVarType code = row.GetFieldOrDefault(table, "I_CODE", CVarType());
    // An absent or non-numeric code gives -1. The loop below then matches nothing, so no page is
    // filled and the code list stays open.
    const long number = code.HasValue() && code.ChangeType(VT_I4) ? code.GetLong() : -1;
    for (int i = 0; i < 4; ++i) {
        if (kOrderCodes[i].code != number) continue;
        ::SendDlgItemMessage(m_hWnd, IDC_VB_CODE, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // Brings the matching page to view before its boxes are filled, and updates the caption to
        // the order's type.
        OnCodeChange();
        // The kind of a shown order stays its own: a copy files the same kind.
        Enable(m_hWnd, IDC_VB_CODE, false);
        // Document types are stored as dictionary keys, so the page gets this function to turn a
        // key into text. BuildRow receives the opposite one in OnOK.
        PageOf(i).FillFromRow(row, table, [controller](const CVarType& key) {
            return controller ? ReferenceText(controller->DictionaryKeyToText("dictionary_values", key)) : "";
        });
    }
}

// Sends the order only when the dialog was opened for a new row or a copy; for other operations OK
// does nothing. The row is put together from the visible page first and the common fields
// afterwards.
void CTabEdit_RemittanceVB::OnOK() {
    const int operation = GetEditContext().m_nOperation;
    if (IsAwaitingAnswer() || (operation != SEditRowRequest::kNew && operation != SEditRowRequest::kCopy))
        return;
    const int position = Position();
    const auto market = m_marketCodes.find(Text(m_hWnd, IDC_VB_MARKET));
    // The market is found by the text shown, and its code is needed for I_SECBOARD further down,
    // so a text outside the list stops here.
    if (position < 0 || market == m_marketCodes.end()) {
        ShowAnswer("Выберите код поручения и рынок.");
        return;
    }
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* table = source ? source->GetTable("EXT_SECURITY_TRANSACTIONS") : nullptr;
    QvModel::CModel* model = GetModel();
    if (!table || !model) {
        ShowAnswer("Сервер не знает таблицы EXT_SECURITY_TRANSACTIONS: поручение не отправлено.");
        return;
    }
    QvDb2::CRow row(*table);
    // Only the page of the chosen code contributes; what was typed on the other pages is not sent.
    // The lookup function may use the controller without a test, because a table was found above
    // and that takes a controller.
    const std::string wrong = PageOf(position).BuildRow(
        kOrderCodes[position].code, kOrderCodes[position].type, *table,
        [controller](const std::string& text) {
            return controller->DictionaryTextToKey("dictionary_values", CVarType(text.c_str()));
        },
        row);
    // The partly filled row is dropped on return and the text from BuildRow is completed into the
    // message. The typed values stay in the dialog for correction.
    if (!wrong.empty()) {
        ShowAnswer(wrong + ": поручение не отправлено.");
        return;
    }
    for (const auto& [id, field] : {std::pair{IDC_VB_RECEIVER_ACCOUNT, "I_ORECEIVER_ACCOUNT"},
                                    {IDC_VB_RECEIVER, "I_ORECEIVER"},
                                    {IDC_VB_INITIATOR_ACCOUNT, "I_OINITIATOR_ACCOUNT"},
                                    {IDC_VB_INITIATOR, "I_OINITIATOR"},
                                    {IDC_VB_INSTRUMENT, "I_SHORTNAME"},
                                    {IDC_VB_GROUND, "I_COMMENT"}})
        row.TrySetField(*table, field, CVarType(Text(m_hWnd, id).c_str()));
    row.TrySetField(*table, "I_SECBOARD", CVarType(market->second.c_str()));
    ControlToField(GetDlgItem(IDC_VB_VOLUME), row, *table, "I_VOLUME", nullptr, false);
    // Must follow BuildRow: the page for code 38 also writes I_CLIENT_NAME from its shown account
    // box, and this line replaces that text with the id of the model's current client. Unlike the
    // money transfer, which fixes its client on opening, the id is read at the moment of sending.
    row.TrySetField(*table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(model->GetCurrentClientId())));
    if (!SendAwaited(*table, row, EAwaited::Insert)) ShowAnswer("Поручение не отправлено на сервер.");
}
