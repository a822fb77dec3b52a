/*
 * Implements the dialogs that edit a tariff band and the exchange's commission of a market. In
 * both, a stored row goes into the controls through FillControlsFromRow, and OnOK hands SaveRow a
 * callback that copies the controls back into a row. In the tariff dialog the market decides which
 * commission types are listed, and the chosen type decides whether the minimum can be entered, so
 * a change of either runs back through FillTypes or ApplyType. The exchange dialog has no such
 * dependency; its work lies in the checks before saving, which turn the chosen market name into a
 * code and look for another row of that market.
 */
#include "terminal/backoffice/ui/CommissionEditors.h"

#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kTariffPlans = "tariff_dict";
// The commission types: a percent of the turnover, fixed per deal, a percent with a minimum, per
// lot, per contract (derivatives only).
constexpr int kTurnoverPercent = 17;
// The one type that uses I_COMMISSION2: ApplyType opens the minimum edit for it, and OnOK writes
// the column for it.
constexpr int kWithMinimum = 120;
constexpr int kPerContract = 182;
// The types offered on every market, in list order. Type 182 is left out because FillTypes adds it
// by market. The first entry is also the fallback selection, so reordering changes the default.
constexpr int kTypes[] = {kTurnoverPercent, 18, kWithMinimum, 154};

// Pairs each number edit with its column for binding and for showing. OnOK names the same columns
// one by one, so a new number has to be added there as well.
constexpr SEditedField kTariffNumbers[] = {{IDC_TARIFF_FROM, "I_COMMISSION_FROM"},
                                           {IDC_TARIFF_TO, "I_COMMISSION_TO"},
                                           {IDC_TARIFF_SIZE, "I_COMMISSION"},
                                           {IDC_TARIFF_MINIMUM, "I_COMMISSION2"}};

}  // namespace

// ---- tariff bands ----

UINT CTabEdit_Tariffs::GetDialogId() const { return IDD_TARIFFS; }

BOOL CTabEdit_Tariffs::OnInitDialog(HWND, LPARAM) {
    m_plan.SubclassWindow(GetDlgItem(IDC_TARIFF_PLAN));
    m_type.SubclassWindow(GetDlgItem(IDC_TARIFF_TYPE));
    FillDictionaryCombo(GetDlgItem(IDC_TARIFF_PLAN), kTariffPlans, false);
    FillTypes();
    InitDialogControls();
    return TRUE;
}

// ApplyType comes after ApplyControlStates because it may only narrow the result: it reads the
// bound state of the minimum and disables the edit for types other than 120.
void CTabEdit_Tariffs::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_TARIFF_PLAN, table, "I_TARIFF");
    BindControlToField(IDC_TARIFF_TYPE, table, "I_COMMISSION_TYPE");
    for (const SEditedField& number : kTariffNumbers) BindControlToField(number.id, table, number.field);
    ApplyControlStates();
    ApplyType();
}

void CTabEdit_Tariffs::FillTypes() {
    const HWND types = GetDlgItem(IDC_TARIFF_TYPE);
    // Read before the list is emptied, since CB_RESETCONTENT clears the combo's text along with
    // its items.
    const std::string chosen = platform::ui::WindowText(types);
    ::SendMessage(types, CB_RESETCONTENT, 0, 0);
    QvController::CBaseController* controller = GetController();
    for (int key : kTypes) {
        const std::string text = DictionaryKeyText(controller, kDictionaryValues, key);
        ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const std::string perContract = DictionaryKeyText(controller, kDictionaryValues, kPerContract);
    // An empty text means the dictionary gave no wording for 182; it is then not offered, even on
    // a derivatives market.
    if (!perContract.empty() && QvModel::CModel::IsDerivativesMarket(MarketToSave()))
        ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(perContract.c_str()));
    // The choice is carried over by its exact text, not its index. With 182 chosen on a
    // derivatives board, a switch to another board no longer finds the text, and index 0, type 17,
    // is selected instead.
    const LRESULT kept = chosen.empty() ? CB_ERR
                                        : ::SendMessage(types, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(chosen.c_str()));
    ::SendMessage(types, CB_SETCURSEL, kept == CB_ERR ? 0 : static_cast<WPARAM>(kept), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the minimum edit has to be brought in line here.
    ApplyType();
}

// Turns the combo's text back into its dictionary key. Without a controller, a text or a numeric
// key the answer is 0, which equals no offered type, so callers treat it as a type without a
// minimum.
int CTabEdit_Tariffs::ChosenType() const {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_TARIFF_TYPE));
    QvController::CBaseController* controller = GetController();
    if (!controller || text.empty()) return 0;
    CVarType key = controller->DictionaryCode(kDictionaryValues, CVarType(text.c_str()));
    return key.HasValue() && key.ChangeType(VT_I4) ? static_cast<int>(key.GetLong()) : 0;
}

void CTabEdit_Tariffs::ApplyType() {
    // A viewed row keeps its controls as they are: nothing is cleared or enabled.
    if (GetEditContext().m_nOperation == SEditRowRequest::kView) return;
    const auto& states = GetControlStates();
    const auto bound = states.find(IDC_TARIFF_MINIMUM);
    // A control without an entry in the states counts as permitted; an entry of false keeps the
    // minimum closed even for type 120.
    const bool withMinimum = ChosenType() == kWithMinimum && (bound == states.end() || bound->second);
    // The text goes together with the right to edit it: switching from 120 to 17 and back leaves
    // the minimum empty, to be typed again.
    if (!withMinimum) ::SetDlgItemText(m_hWnd, IDC_TARIFF_MINIMUM, "");
    for (int id : {IDC_TARIFF_MINIMUM, IDC_TARIFF_MINIMUM_LABEL})
        ::EnableWindow(GetDlgItem(id), withMinimum ? TRUE : FALSE);
}

bool CTabEdit_Tariffs::OnMarketChanged(const QvModel::CMarket& market) {
    // The base handles the change first, because FillTypes then asks MarketToSave whether the
    // board is a derivatives one.
    CMarketRowEditor::OnMarketChanged(market);
    FillTypes();
    return true;
}

// The order matters: the row's market decides the list of types, and the list must be complete
// before the row's type is selected in it. Were the list still that of another board, a row of
// type 182 would find no entry.
void CTabEdit_Tariffs::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FillTypes();
    FieldToControl(GetDlgItem(IDC_TARIFF_PLAN), row, table, "I_TARIFF", kTariffPlans);
    FieldToControl(GetDlgItem(IDC_TARIFF_TYPE), row, table, "I_COMMISSION_TYPE", kDictionaryValues);
    for (const SEditedField& number : kTariffNumbers)
        ShowExactNumber(GetDlgItem(number.id), row, table, number.field);
    // Runs after the numbers are shown, so that it has the last word on the minimum: for a type
    // other than 120 the text just shown is cleared again, unless the row is only viewed.
    ApplyType();
}

BOOL CTabEdit_Tariffs::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_TARIFF_TYPE && code == CBN_SELCHANGE) {
        ApplyType();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

void CTabEdit_Tariffs::OnOK() {
    const std::string board = MarketToSave();
    // Taken from the combo before SaveRow, like the board, so the callback works with the values
    // of the moment OK was pressed.
    const bool withMinimum = ChosenType() == kWithMinimum;
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        ControlToField(GetDlgItem(IDC_TARIFF_PLAN), row, table, "I_TARIFF", kTariffPlans, false);
        ControlToField(GetDlgItem(IDC_TARIFF_TYPE), row, table, "I_COMMISSION_TYPE", kDictionaryValues,
                       false);
        ControlToField(GetDlgItem(IDC_TARIFF_SIZE), row, table, "I_COMMISSION", nullptr, false);
        ControlToField(GetDlgItem(IDC_TARIFF_FROM), row, table, "I_COMMISSION_FROM", nullptr, true);
        ControlToField(GetDlgItem(IDC_TARIFF_TO), row, table, "I_COMMISSION_TO", nullptr, true);
        // For the other types this callback leaves I_COMMISSION2 as it finds it.
        if (withMinimum)
            ControlToField(GetDlgItem(IDC_TARIFF_MINIMUM), row, table, "I_COMMISSION2", nullptr, false);
    });
}

// ---- the exchange's commissions ----

UINT CTabEdit_XCommissions::GetDialogId() const { return IDD_EXCHANGE_COMMISSIONS; }

BOOL CTabEdit_XCommissions::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

// A shown row's market stays chosen when the terminal's changes.
void CTabEdit_XCommissions::SyncMarketSelection() {
    if (!m_rowShown) CReferenceEditorBase::SyncMarketSelection();
}

void CTabEdit_XCommissions::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    // Set before the selector is touched and not reset in this class: from the first shown row on,
    // SyncMarketSelection no longer follows the terminal.
    m_rowShown = true;
    ShowExactNumber(GetDlgItem(IDC_XCOMMISSION_SIZE), row, table, "I_COMMISSION");
    // The row holds the market's code while the selector works with names, so the code is
    // translated through the "markets" dictionary. OnOK goes the opposite way.
    QvController::CBaseController* controller = GetController();
    const std::string name = controller
                                 ? ReferenceText(controller->DictionaryText(
                                       "markets", row.GetFieldOrDefault(table, "TRADEBOARD", CVarType())))
                                 : "";
    GetMarketSelector().SelectMarket(name.c_str());
}

// Each check that fails tells the user and returns before SaveRow, so the dialog keeps what was
// entered and nothing is sent.
void CTabEdit_XCommissions::OnOK() {
    app::IMessages* messages = BackOfficeServices().messages;
    const std::string size = platform::ui::WindowText(GetDlgItem(IDC_XCOMMISSION_SIZE));
    if (size.empty()) {
        if (messages) messages->MessageBoxById(MB_OK, IDS_XCOMMISSION_EMPTY, IDS_XCOMMISSION_ATTENTION);
        return;
    }
    // The selector yields only a name; the code stored in TRADEBOARD is that of the first
    // available market bearing it. No selection or no model leaves the code empty, which is
    // refused below.
    const std::string chosen = GetMarketSelector().GetSelectedText();
    QvModel::CMarketMap markets;
    if (QvModel::CModel* model = GetModel()) model->GetAvailableMarkets(markets);
    std::string code;
    for (const auto& [marketCode, market] : markets)
        if (code.empty() && !chosen.empty() && market.name == chosen) code = marketCode;
    if (code.empty()) {
        ShowAnswer("Не выбран рынок: запись не отправлена.");
        return;
    }
    const SEditRowRequest& context = GetEditContext();
    // A new or copied row has no stored row of its own, so every row of the table counts as
    // another one, including the row copied from.
    const bool adds =
        context.m_nOperation == SEditRowRequest::kNew || context.m_nOperation == SEditRowRequest::kCopy;
    try {
        // Another row of the market, be it added or edited into it, would be a second one.
        const QvDb2::CTable& table = FindEditedTable();
        const int board = table.GetColumnIndex("TRADEBOARD", -1);
        std::vector<QvDb2::CRow> rows;
        table.GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            // Column 0 is compared with the key of the edited row. When row 5 is edited, row 5
            // itself is passed over, while row 7 with the same board stops the save. A key that is
            // no integer counts as another row.
            CVarType key = row.GetField(0);
            const bool other = adds || !key.ChangeType(VT_I8) || key.GetInt64() != context.m_nRowKey;
            if (board >= 0 && other && ReferenceText(row.GetField(static_cast<unsigned>(board))) == code) {
                if (messages)
                    messages->MessageBoxById(MB_OK, IDS_XCOMMISSION_EXISTS, IDS_XCOMMISSION_ATTENTION);
                return;
            }
        }
    } catch (const Win32::CException& e) {
        // If the table can't be found or read, the duplicate check has no answer, so the save is
        // given up.
        ReportError(e.GetMessage(), true);
        return;
    }
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        // The type isn't asked for in this dialog: every saved row gets 17, the percent of the
        // turnover.
        row.TrySetField(table, "I_COMMISSION_TYPE", CVarType(kTurnoverPercent));
        ControlToField(GetDlgItem(IDC_XCOMMISSION_SIZE), row, table, "I_COMMISSION", nullptr, false);
        row.TrySetField(table, "TRADEBOARD", CVarType(code.c_str()));
    });
}
