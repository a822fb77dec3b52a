/*
 * Edits a liquidity coefficient of an instrument, and the name of a list with, on request, a copy
 * of all its coefficients. In the coefficient editor the type decides which input is open, so
 * OnTypeChanged runs after the start, after a row is shown and after each choice. Copying a list
 * takes two stages: OnOK saves the new list and sets m_copyAwaitsList, then OnRowAnswer catches
 * the server's answer and StartCopy sends the coefficients as a batch under the new list's number.
 * EndCopy ends the second stage, whether the batch ran or could not be started.
 */
#include "terminal/backoffice/ui/LiquidityEditors.h"

#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/backoffice/ui/MarginEditors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/Table.h"

namespace {

// Used for filling the combo and for turning its text to and from I_LIQUIDITY_LIST; these must
// name the same dictionary.
constexpr const char* kLiquidityLists = "liquidity_dict";

// Fields without a dictionary. BindControls and OnOK loop over them, but FillControlsFromRow shows
// each by its own call, so a field added here has to be added there as well.
constexpr SEditedField kLiquidityFields[] = {{IDC_EDITOR_INSTRUMENT, "I_SHORTNAME"},
                                             {IDC_LIQUIDITY_VALUE, "I_LIQUIDITY"},
                                             {IDC_LIQUIDITY_PRIORITY, "I_PRIORITY"}};

}  // namespace

// ---- a coefficient ----

UINT CTabEdit_Liquidity::GetDialogId() const { return IDD_LIQUIDITY; }

BOOL CTabEdit_Liquidity::OnInitDialog(HWND, LPARAM) {
    m_instrument.SubclassWindow(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    // The picker starts without a date, and OnOK writes I_DATE_TO only once one is set.
    const HWND picker = GetDlgItem(IDC_LIQUIDITY_DATE_TO);
    ::SendMessage(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd.MM.yyyy"));
    ::SendMessage(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    // This and the other combos are filled before InitDialogControls, so that a shown row finds
    // its texts in them.
    FillDictionaryCombo(GetDlgItem(IDC_LIQUIDITY_LIST), kLiquidityLists, true);
    QvController::CBaseController* controller = GetController();
    const HWND types = GetDlgItem(IDC_LIQUIDITY_TYPE);
    AddDictionaryKeys(types, controller, {kByDiscountPlan, kOwnDiscount});
    // A new coefficient is one of its own until the user chooses a plan list's.
    const std::string own = DictionaryKeyText(controller, kDictionaryValues, kOwnDiscount);
    ::SendMessage(types, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(own.c_str()));
    FillDiscountPlanLists(GetDlgItem(IDC_LIQUIDITY_PLAN_LIST), controller);
    InitDialogControls();
    // Selecting a string by message sends no CBN_SELCHANGE, so the default type chosen above has
    // to be applied by a call.
    OnTypeChanged();
    return TRUE;
}

// The plan list has no binding here; OnTypeChanged sets its state from the type.
void CTabEdit_Liquidity::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_LIQUIDITY_LIST, table, "I_LIQUIDITY_LIST");
    for (const SEditedField& plain : kLiquidityFields) BindControlToField(plain.id, table, plain.field);
    BindControlToField(IDC_LIQUIDITY_DATE_TO, table, "I_DATE_TO");
    BindControlToField(IDC_LIQUIDITY_TYPE, table, "I_TYPE");
    ApplyControlStates();
}

bool CTabEdit_Liquidity::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    // If the row is to be saved under a market other than the one just chosen, the combo must
    // offer the instruments of the row's market, since OnOK looks the name up there.
    if (MarketToSave() != market.code) ListRowMarketInstruments();
    return true;
}

// The type decides which of the coefficient and the plan list is given; the other is greyed.
void CTabEdit_Liquidity::OnTypeChanged() {
    // A row opened for viewing must not have its inputs enabled by the type.
    if (GetEditContext().m_nOperation == SEditRowRequest::kView) return;
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_LIQUIDITY_TYPE));
    QvController::CBaseController* controller = GetController();
    bool plan = false;
    // The combo holds the dictionary's text and not the key, so the texts are compared. The empty
    // text is ruled out first: otherwise it would match a key that has no text. An empty or other
    // type leaves both controls as they are.
    if (!text.empty() && text == DictionaryKeyText(controller, kDictionaryValues, kByDiscountPlan))
        plan = true;
    else if (text.empty() || text != DictionaryKeyText(controller, kDictionaryValues, kOwnDiscount))
        return;
    const auto states = GetControlStates();
    const auto bound = states.find(IDC_LIQUIDITY_VALUE);
    // The binding can have found the coefficient's column missing, and then the type must not open
    // the control: with a type of its own and a state of false, both inputs are grey. A control
    // without an entry counts as known.
    const bool known = bound == states.end() || bound->second;
    ::EnableWindow(GetDlgItem(IDC_LIQUIDITY_PLAN_LIST), plan ? TRUE : FALSE);
    ::EnableWindow(GetDlgItem(IDC_LIQUIDITY_VALUE), !plan && known ? TRUE : FALSE);
}

void CTabEdit_Liquidity::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    // The order matters: the row's market decides what MarketToSave gives, that fills the
    // instrument combo, and only then can the row's instrument be shown in it.
    ShowRowMarket(row, table);
    FillInstrumentCombo(MarketToSave(), IDC_EDITOR_INSTRUMENT);
    ShowRowInstrument(row, table);
    FieldToControl(GetDlgItem(IDC_LIQUIDITY_VALUE), row, table, "I_LIQUIDITY", nullptr);
    FieldToControl(GetDlgItem(IDC_LIQUIDITY_PRIORITY), row, table, "I_PRIORITY", nullptr);
    FieldToControl(GetDlgItem(IDC_LIQUIDITY_LIST), row, table, "I_LIQUIDITY_LIST", kLiquidityLists);
    FieldToControl(GetDlgItem(IDC_LIQUIDITY_DATE_TO), row, table, "I_DATE_TO", nullptr);
    FieldToControl(GetDlgItem(IDC_LIQUIDITY_TYPE), row, table, "I_TYPE", kDictionaryValues);
    FieldToControl(GetDlgItem(IDC_LIQUIDITY_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST",
                   kDiscountPlanLists);
    // A shown row's type greys what it does not use, as choosing it does.
    OnTypeChanged();
}

// Only a choice made by the user arrives here; the calls in OnInitDialog and FillControlsFromRow
// cover the types set by code.
BOOL CTabEdit_Liquidity::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_LIQUIDITY_TYPE && code == CBN_SELCHANGE) {
        OnTypeChanged();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

void CTabEdit_Liquidity::OnOK() {
    const std::string market = MarketToSave();
    // Looked up in the same market that is written to TRADEBOARD below, so the name and the board
    // belong together.
    const std::string name = ChosenInstrumentName(market);
    SYSTEMTIME until{};
    const HWND picker = GetDlgItem(IDC_LIQUIDITY_DATE_TO);
    // A picker without a date answers GDT_NONE, and I_DATE_TO is then left unwritten.
    const bool dated =
        ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&until)) == GDT_VALID;
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        for (const SEditedField& plain : kLiquidityFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
        ControlToField(GetDlgItem(IDC_LIQUIDITY_LIST), row, table, "I_LIQUIDITY_LIST", kLiquidityLists,
                       false);
        ControlToField(GetDlgItem(IDC_LIQUIDITY_TYPE), row, table, "I_TYPE", kDictionaryValues, false);
        // A coefficient of its own keeps no plan list; the server's lists may be none.
        ControlToField(GetDlgItem(IDC_LIQUIDITY_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST",
                       kDiscountPlanLists, true);
        if (dated) DateToField(picker, row, table, "I_DATE_TO");
    });
}

// ---- the lists ----

UINT CTabEdit_LiquidityLists::GetDialogId() const { return IDD_LIQUIDITY_LISTS; }

BOOL CTabEdit_LiquidityLists::OnInitDialog(HWND, LPARAM) {
    const SEditRowRequest& context = GetEditContext();
    // Only a liquidity list's coefficients can be copied: the discount lists have none of theirs here.
    if (context.m_nOperation == SEditRowRequest::kCopy && context.m_strTable == "LIQUIDITY_LISTS")
        ::CheckDlgButton(m_hWnd, IDC_LIQUIDITY_COPY_ALL, BST_CHECKED);
    else
        ::ShowWindow(GetDlgItem(IDC_LIQUIDITY_COPY_ALL), SW_HIDE);
    // Called after the copy box is settled; a hidden box also tells OnOK that there is nothing to
    // copy.
    InitDialogControls();
    CaptionByCatalogTable(*this);
    return TRUE;
}

void CTabEdit_LiquidityLists::BindControls() {
    BindControlToField(IDC_LIST_NAME, GetEditContext().m_strTable, "I_LIST_NAME");
    ApplyControlStates();
}

void CTabEdit_LiquidityLists::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_LIST_NAME), row, table, "I_LIST_NAME", nullptr);
}

void CTabEdit_LiquidityLists::OnOK() {
    const HWND box = GetDlgItem(IDC_LIQUIDITY_COPY_ALL);
    // Read before the row is sent, so it is the choice at the moment of OK that counts.
    const bool copies =
        ::IsWindowVisible(box) && ::IsDlgButtonChecked(m_hWnd, IDC_LIQUIDITY_COPY_ALL) == BST_CHECKED;
    const bool sent = SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_LIST_NAME), row, table, "I_LIST_NAME", nullptr, false);
    });
    // Assigned on each OK, so a save that was not sent also clears a wish left from before.
    m_copyAwaitsList = sent && copies;
}

void CTabEdit_LiquidityLists::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                          const QvDb2::CRow* row, const std::string& refusal) {
    // Only the answer to the list's own row may start the copy. The batch's answers come through
    // this method too, and the flag, the wait, the server and the table together keep them and
    // unrelated rows out.
    const bool listAnswer = m_copyAwaitsList && IsAwaitingAnswer() && !IsBatchRunning() &&
                            server == GetEditContext().m_nServer && table == GetEditContext().m_strTable;
    // Cleared on a refusal as well; the user's next OK sets it anew from the box.
    if (listAnswer) m_copyAwaitsList = false;
    if (listAnswer && row) {
        // The wait for the list ends before the batch starts its own. The return keeps the base
        // from handling this answer as the end of the editing.
        EndAnswerWait();
        StartCopy(*row);
        return;
    }
    CBatchEditorBase::OnRowAnswer(server, table, key, row, refusal);
}

// Collects the source list's coefficients as inserts under the new list's number. The new list is
// already saved at this point, so each failure ends in EndCopy with a message and does not undo
// it.
void CTabEdit_LiquidityLists::StartCopy(const QvDb2::CRow& newList) {
    std::vector<SBatchRow> copies;
    try {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        QvDb2::CTable* lists = source ? source->GetTable("LIQUIDITY_LISTS") : nullptr;
        QvDb2::CTable* coefficients = source ? source->GetTable("LIQUIDITY") : nullptr;
        if (!lists || !coefficients) {
            EndCopy("Сервер не знает таблиц LIQUIDITY_LISTS и LIQUIDITY: записи не скопированы.");
            return;
        }
        // Without a number from the server the copies would belong to no list, so nothing is sent.
        CVarType newId = newList.GetFieldOrDefault(*lists, "I_LIQUIDITY_LIST", CVarType());
        if (!newId.HasValue() || !newId.ChangeType(VT_I8)) {
            EndCopy("Сервер не дал новому списку его номер: записи не скопированы.");
            return;
        }
        // The source is the copied row itself, by its key: a name may be shared by several lists.
        const auto sourceKey = static_cast<long long>(GetEditContext().m_nRowKey);
        // A row without fields means the key is no longer in the table.
        if (lists->GetRow(CVarType(sourceKey)).GetFieldCount() == 0) {
            EndCopy("Копируемого списка больше нет на сервере: записи не скопированы.");
            return;
        }
        const int list = coefficients->GetColumnIndex("I_LIQUIDITY_LIST", -1);
        std::vector<QvDb2::CRow> rows;
        coefficients->GetAllRows(rows);
        for (const QvDb2::CRow& coefficient : rows) {
            // Without the I_LIQUIDITY_LIST column no coefficient can be matched to a list, so none
            // is collected.
            if (list < 0) break;
            CVarType of = coefficient.GetField(static_cast<unsigned>(list));
            // Both sides are compared as 64-bit integers. With source key 7 and new number 12, a
            // coefficient of list 7 is copied into 12, while one of list 9 or with an empty list
            // is passed over.
            if (!of.HasValue() || !of.ChangeType(VT_I8) || of.GetInt64() != sourceKey) continue;
            // Starts as the whole source row, so fields the editor does not show are carried over
            // too.
            SBatchRow copy{"LIQUIDITY", EAwaited::Insert, coefficient, {}};
            // The instrument a refusal names.
            copy.label =
                ReferenceText(coefficient.GetFieldOrDefault(*coefficients, "I_SHORTNAME", CVarType()));
            if (copy.label.empty())
                copy.label =
                    ReferenceText(coefficient.GetFieldOrDefault(*coefficients, "I_NAME", CVarType()));
            // Column 0 is emptied so that the insert does not repeat the source row's value in it.
            copy.row.SetField(0, CVarType());
            copy.row.TrySetField(*coefficients, "I_LIQUIDITY_LIST", newId);
            copies.push_back(std::move(copy));
        }
    } catch (const Win32::CException& e) {
        EndCopy(std::string("Записи не скопированы: ") + e.GetMessage());
        return;
    }
    StartBatch(std::move(copies));
}

// Puts the outcome into one line: 5 taken of 7 with A and B refused gives the counts 5 and 7
// followed by "A, B". The labels are those StartCopy set.
void CTabEdit_LiquidityLists::OnBatchEnd(size_t taken, size_t total,
                                         const std::vector<SBatchRefusal>& refused,
                                         const std::string& unanswered) {
    std::string text = std::to_string(taken) + " из " + std::to_string(total) + " скопировано";
    if (!refused.empty()) {
        text += "; не скопированы:";
        for (size_t i = 0; i < refused.size(); ++i) text += (i ? ", " : " ") + refused[i].label;
    }
    // Names the row whose answer did not come; the ones after it were not sent, so the counts need
    // not add up to the total.
    if (!unanswered.empty())
        text += "; нет ответа на " + unanswered + " за 30 секунд, остальные не копировались";
    EndCopy(text);
}

// The copy is over: its result stays on screen, and the editor, its list saved, only closes.
void CTabEdit_LiquidityLists::EndCopy(const std::string& text) {
    ::CheckDlgButton(m_hWnd, IDC_LIQUIDITY_COPY_ALL, BST_UNCHECKED);
    ::EnableWindow(GetDlgItem(IDC_LIQUIDITY_COPY_ALL), FALSE);
    OfferOnlyClose();
    ShowAnswer(text);
}
