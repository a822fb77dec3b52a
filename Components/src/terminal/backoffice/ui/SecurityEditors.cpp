/*
 * Edits two sorts of instruments, each in its own dialog. For an exchange's instrument a valuation
 * rule decides which inputs are visible, which are filled from the row and which are saved; the
 * rule is never stored but worked out from the combo's text each time. The market chosen for
 * valuation in turn decides which instruments are offered, so the combos must be set in that
 * order. The forex editor works mostly from a table of controls and columns, with separate
 * handling for the trading status, where the text shown differs from the code stored. Both editors
 * save through SaveRow with a function that fills the row.
 */
#include "terminal/backoffice/ui/SecurityEditors.h"

#include <iterator>
#include <set>
#include <string>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

// The valuation rules: by the instrument's own price, by a market's instrument, at a fixed price.
constexpr int kOwnPrice = 41;
constexpr int kByInstrument = 42;
constexpr int kFixedPrice = 43;
// The instrument's types.
constexpr int kShare = 111;
constexpr int kBond = 112;

// Each group holds the labels together with their inputs, so ApplyValuationRule shows or hides
// them as one.
constexpr int kFixedPriceControls[] = {IDC_SECURITY_PRICE_LABEL, IDC_SECURITY_PRICE};
constexpr int kByInstrumentControls[] = {IDC_SECURITY_BY_MARKET_LABEL, IDC_SECURITY_BY_MARKET,
                                         IDC_SECURITY_BY_INSTRUMENT_LABEL, IDC_SECURITY_BY_INSTRUMENT};

// Used for saving only. FillControlsFromRow sets the same controls line by line, so a field added
// here also needs a line there to be shown.
constexpr SEditedField kPlainFields[] = {{IDC_SECURITY_SHORTNAME, "I_SHORTNAME"},
                                         {IDC_SECURITY_LOTSIZE, "I_LOTSIZE"},
                                         {IDC_SECURITY_FACEVALUE, "I_FACEVALUE"},
                                         {IDC_SECURITY_DOHPRO, "I_DOHPRO"}};

// The forex instrument's controls and columns, in the order the editor binds them.
constexpr SEditedField kFevFields[] = {{IDC_FEV_CROSSCURRENCY, "I_CROSSCURRENCY"},
                                       {IDC_FEV_CURRENCY, "I_CURRENCY"},
                                       {IDC_FEV_NAME, "I_NAME"},
                                       {IDC_FEV_SHORTNAME, "I_SHORTNAME"},
                                       {IDC_FEV_FULLNAME, "I_FULLNAME"},
                                       {IDC_FEV_LOTSIZE, "I_LOTSIZE"},
                                       {IDC_FEV_MINSTEP, "I_MINSTEP"},
                                       {IDC_FEV_DELTA, "I_DELTA"},
                                       {IDC_FEV_LONGSWAP, "I_LONGSWAPRATE"},
                                       {IDC_FEV_SHORTSWAP, "I_SHORTSWAPRATE"}};

// The trading statuses in the order of their items.
constexpr struct {
    // The position in this array is also the item's index in the combo: OnInitDialog adds the
    // texts in this order and OnOK uses the selected index to find the code. Reordering the array
    // is harmless, but the combo must keep the order of insertion.
    const char* text;
    const char* code;
} kStatuses[] = {{"Активны", "T"}, {"Переговорный режим", "M"}, {"Не активны", "N"}};

void Show(HWND dialog, int id, bool shown) {
    ::ShowWindow(::GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

// ---- an exchange's instrument ----

UINT CTabEdit_Securities::GetDialogId() const { return IDD_SECURITIES; }

// One section runs from the quote basis to the last of the bond-like inputs, the other holds the
// buttons and the answer line. Each section's controls are added right after it.
void CTabEdit_Securities::DefineGroups() {
    AddSection(IDC_SECURITY_QUOTEBASIS, IDC_SECURITY_DOHPRO);
    for (int id : {IDC_SECURITY_QUOTEBASIS, IDC_SECURITY_DOHPRO, 1353, 1354, IDC_SECURITY_PDATE, 1355,
                   IDC_SECURITY_FACEVALUE, 1356})
        AddControl(id, true);
    AddSection(IDOK, IDCANCEL);
    for (int id : {IDOK, IDCANCEL, IDC_EDITOR_ANSWER}) AddControl(id, true);
}

// The steps depend on each other: the rule combo needs its texts before ApplyValuationRule can
// read them, and the markets must be listed and one selected before RefillInstruments can look up
// instruments.
BOOL CTabEdit_Securities::OnInitDialog(HWND, LPARAM) {
    QvController::CBaseController* controller = GetController();
    // Adds the dictionary's texts for the given keys and selects the first item. The keys
    // themselves are not stored with the items, which is why ChosenRule has to compare texts.
    const auto fill = [&](int id, std::initializer_list<int> keys) {
        const HWND items = GetDlgItem(id);
        for (int key : keys) {
            const std::string text = DictionaryKeyText(controller, kDictionaryValues, key);
            ::SendMessage(items, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        ::SendMessage(items, CB_SETCURSEL, 0, 0);
    };
    fill(IDC_SECURITY_VALUE_BY, {kOwnPrice, kByInstrument, kFixedPrice});
    fill(IDC_SECURITY_QUOTEBASIS, {kShare, kBond});
    // The minimum step stays out of sight in this dialog. FillControlsFromRow still sets it, but
    // OnOK does not write it.
    Show(m_hWnd, IDC_SECURITY_MINSTEP_LABEL, false);
    Show(m_hWnd, IDC_SECURITY_MINSTEP, false);
    ApplyValuationRule();
    const HWND markets = GetDlgItem(IDC_SECURITY_BY_MARKET);
    if (QvModel::CModel* model = GetModel()) {
        QvModel::CMarketMap offered;
        // With the filter on, the user is offered the markets chosen there; otherwise all
        // available ones.
        if (model->IsMarketFilterOn())
            model->GetChosenMarkets(offered);
        else
            model->GetAvailableMarkets(offered);
        ::SendMessage(markets, WM_SETREDRAW, FALSE, 0);
        // Redrawing is off during this loop, so the combo is not repainted for each name.
        for (const auto& [code, market] : offered)
            ::SendMessage(markets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(market.name.c_str()));
        ::SendMessage(markets, WM_SETREDRAW, TRUE, 0);
    }
    ::SendMessage(markets, CB_SETCURSEL, 0, 0);
    RefillInstruments();
    ::SendDlgItemMessage(m_hWnd, IDC_SECURITY_PDATE, DTM_SETFORMAT, 0,
                         reinterpret_cast<LPARAM>("dd.MM.yyyy"));
    ::SendDlgItemMessage(m_hWnd, IDC_SECURITY_PDATE, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    Init();
    SetSectionHidden(0, false);
    // An exchange's table of one board names no board in its rows: they are that board's.
    try {
        QvModel::CModel* model = GetModel();
        const std::string board = model ? model->GetTableMarketCode(GetEditContext().m_strTable) : "";
        // Both conditions are needed: the model must know the table's market, and the rows must
        // have no board column of their own. The table lookup can throw; the error is then
        // reported and the dialog still opens.
        if (!board.empty() && FindEditedTable().GetColumnIndex("TRADEBOARD", -1) < 0) KeepMarket(board);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
    InitDialogControls();
    return TRUE;
}

// Compares the combo's text with the dictionary's text for each rule. If the text is the one for
// key 42, the result is 42. An empty text is excluded first, so it cannot match a key whose text
// is empty too. No match gives 0.
int CTabEdit_Securities::ChosenRule() const {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_SECURITY_VALUE_BY));
    QvController::CBaseController* controller = GetController();
    for (int rule : {kOwnPrice, kByInstrument, kFixedPrice})
        if (!text.empty() && text == DictionaryKeyText(controller, kDictionaryValues, rule)) return rule;
    return 0;
}

void CTabEdit_Securities::ApplyValuationRule() {
    const int rule = ChosenRule();
    // A key of none of the three leaves the inputs as they are.
    if (rule == 0) return;
    // Each group is visible for its own rule alone. Rule 43 shows the price and hides the market
    // and instrument; rule 41 matches neither group and hides both.
    for (int id : kFixedPriceControls) Show(m_hWnd, id, rule == kFixedPrice);
    for (int id : kByInstrumentControls) Show(m_hWnd, id, rule == kByInstrument);
}

// The combo holds names while the rows and the model work with codes. Without a name or a
// controller the code is empty.
std::string CTabEdit_Securities::ChosenMarketCode() const {
    const std::string name = platform::ui::WindowText(GetDlgItem(IDC_SECURITY_BY_MARKET));
    QvController::CBaseController* controller = GetController();
    return name.empty() || !controller
               ? std::string()
               : ReferenceText(controller->DictionaryCode("markets", CVarType(name.c_str())));
}

// Rebuilds the instruments for the selected market and selects the first one, so an earlier choice
// is lost. A caller that wants a particular instrument has to select it afterwards. With no market
// selected the list is left alone.
void CTabEdit_Securities::RefillInstruments() {
    if (platform::ui::WindowText(GetDlgItem(IDC_SECURITY_BY_MARKET)).empty()) return;
    const std::string market = ChosenMarketCode();
    const HWND combo = GetDlgItem(IDC_SECURITY_BY_INSTRUMENT);
    ::SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The codes the market's quotes or trades know, as the model reads them.
    std::set<std::string> codes;
    QvModel::CInstrumentMap instruments;
    // The combo is already cleared at this point, so a missing model or a market without a code
    // leaves it empty.
    if (QvModel::CModel* model = GetModel(); model && !market.empty())
        model->LoadInstruments(market, instruments);
    // The model's map has its own keys, so a name can occur more than once; the set drops the
    // repeats and sorts the rest.
    for (const auto& [key, instrument] : instruments) codes.insert(instrument.name);
    for (const std::string& code : codes)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code.c_str()));
    ::SendMessage(combo, WM_SETREDRAW, TRUE, 0);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// The rule's combo is filled before anything that depends on the rule, because ChosenRule reads it
// back from the dialog and not from the row.
void CTabEdit_Securities::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FieldToControl(GetDlgItem(IDC_SECURITY_SHORTNAME), row, table, "I_SHORTNAME", nullptr);
    FieldToControl(GetDlgItem(IDC_SECURITY_NAME), row, table, "I_NAME", nullptr);
    FieldToControl(GetDlgItem(IDC_SECURITY_LOTSIZE), row, table, "I_LOTSIZE", nullptr);
    FieldToControl(GetDlgItem(IDC_SECURITY_MINSTEP), row, table, "I_MINSTEP", nullptr);
    FieldToControl(GetDlgItem(IDC_SECURITY_VALUE_BY), row, table, "I_VALUE_BY", kDictionaryValues);
    ApplyValuationRule();
    if (ChosenRule() == kByInstrument) {
        const std::string board =
            ReferenceText(row.GetFieldOrDefault(table, "I_VALUE_BY_SECBOARD", CVarType()));
        QvController::CBaseController* controller = GetController();
        // The row stores the board's code and the combo lists names, so the code is translated
        // before the search. An unknown board keeps the market selected so far.
        const std::string name =
            controller ? ReferenceText(controller->DictionaryText("markets", CVarType(board.c_str()))) : "";
        if (!name.empty())
            ::SendDlgItemMessage(m_hWnd, IDC_SECURITY_BY_MARKET, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(name.c_str()));
        // Selecting by message sends no CBN_SELCHANGE to the dialog, so OnCommand does not refill
        // the instruments and it must be done here, before the stored one is looked for.
        RefillInstruments();
        const std::string code =
            ReferenceText(row.GetFieldOrDefault(table, "I_VALUE_BY_SHORTNAME", CVarType()));
        const HWND instruments = GetDlgItem(IDC_SECURITY_BY_INSTRUMENT);
        const LRESULT item = ::SendMessage(instruments, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(code.c_str()));
        // A code that is not in the list keeps the first item, which RefillInstruments selected.
        if (item != CB_ERR) ::SendMessage(instruments, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    } else if (ChosenRule() == kFixedPrice) {
        FieldToControl(GetDlgItem(IDC_SECURITY_PRICE), row, table, "I_PRICE", nullptr);
    }
    FieldToControl(GetDlgItem(IDC_SECURITY_FACEVALUE), row, table, "I_FACEVALUE", nullptr);
    FieldToControl(GetDlgItem(IDC_SECURITY_DOHPRO), row, table, "I_DOHPRO", nullptr);
    FieldToControl(GetDlgItem(IDC_SECURITY_QUOTEBASIS), row, table, "I_QUOTEBASIS", kDictionaryValues);
    FieldToControl(GetDlgItem(IDC_SECURITY_PDATE), row, table, "I_PDATE", nullptr);
}

BOOL CTabEdit_Securities::OnCommand(WORD id, WORD code, HWND control) {
    // Changing the rule only shows and hides inputs. What was typed into a hidden one stays there,
    // and OnOK leaves it out by looking at the rule.
    if (id == IDC_SECURITY_VALUE_BY && code == CBN_SELCHANGE) {
        ApplyValuationRule();
        return TRUE;
    }
    if (id == IDC_SECURITY_BY_MARKET && code == CBN_SELCHANGE) {
        RefillInstruments();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

// The choices are read from the dialog once, before the row is built, so the rule that picks the
// columns and the market that goes into them belong together.
void CTabEdit_Securities::OnOK() {
    const int rule = ChosenRule();
    const std::string board = MarketToSave();
    const std::string market = ChosenMarketCode();
    const std::string listed = platform::ui::WindowText(GetDlgItem(IDC_SECURITY_BY_INSTRUMENT));
    // The model turns the listed code into the short name to save. For "RTSM" and "FEV" the listed
    // text is used as it is. Elsewhere, no model or no selected instrument gives an empty
    // reference.
    QvModel::CModel* model = GetModel();
    // The markets the model has no instrument table for name their instruments as the quotes do.
    const std::string reference =
        market == "RTSM" || market == "FEV"
            ? listed
            : (model && !listed.empty() ? model->GetInstrumentBySecCode(market, listed).shortName : "");
    // The function captures local variables by reference, so it is valid only while OnOK runs and
    // must not be kept for later.
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_SECURITY_NAME), row, table, "I_NAME", nullptr, false);
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        ControlToField(GetDlgItem(IDC_SECURITY_VALUE_BY), row, table, "I_VALUE_BY", kDictionaryValues, false);
        // Only the columns of the chosen rule are written. With the own price, or with no
        // recognised rule, neither branch runs and the price and instrument columns are not
        // touched here.
        if (rule == kByInstrument) {
            row.TrySetField(table, "I_VALUE_BY_SECBOARD", CVarType(market.c_str()));
            row.TrySetField(table, "I_VALUE_BY_SECCODE", CVarType(reference.c_str()));
        } else if (rule == kFixedPrice) {
            ControlToField(GetDlgItem(IDC_SECURITY_PRICE), row, table, "I_PRICE", nullptr, false);
        }
        for (const SEditedField& plain : kPlainFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
        ControlToField(GetDlgItem(IDC_SECURITY_QUOTEBASIS), row, table, "I_QUOTEBASIS", kDictionaryValues,
                       false);
        DateToField(GetDlgItem(IDC_SECURITY_PDATE), row, table, "I_PDATE");
    });
}

// ---- a forex instrument ----

UINT CTabEdit_SecuritiesFev::GetDialogId() const { return IDD_SECURITIES_FEV; }

BOOL CTabEdit_SecuritiesFev::OnInitDialog(HWND, LPARAM) {
    // Both currency combos offer the same dictionary. The statuses are a fixed list, and the first
    // is selected, so a dialog not filled from a row starts with "T".
    for (int combo : {IDC_FEV_CROSSCURRENCY, IDC_FEV_CURRENCY})
        FillDictionaryCombo(GetDlgItem(combo), "currency_dict", true);
    const HWND statuses = GetDlgItem(IDC_FEV_STATUS);
    for (const auto& status : kStatuses)
        ::SendMessage(statuses, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(status.text));
    ::SendMessage(statuses, CB_SETCURSEL, 0, 0);
    InitDialogControls();
    return TRUE;
}

// The status is missing from kFevFields because its text is not what gets stored, so the loops
// that copy fields would be wrong for it.
void CTabEdit_SecuritiesFev::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    for (const SEditedField& field : kFevFields) {
        BindControlToField(field.id, table, field.field);
        // Binding the status straight after the currency gives it its place in the order of
        // binding.
        if (field.id == IDC_FEV_CURRENCY) BindControlToField(IDC_FEV_STATUS, table, "I_TRADINGSTATUS");
    }
    ApplyControlStates();
}

void CTabEdit_SecuritiesFev::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    for (const SEditedField& field : kFevFields)
        FieldToControl(GetDlgItem(field.id), row, table, field.field, nullptr);
    // Kept so that OnOK can write back a status this editor has no item for.
    m_keptStatus = ReferenceText(row.GetFieldOrDefault(table, "I_TRADINGSTATUS", CVarType()));
    // "M" gives item 1. A code outside the three, such as "X", leaves -1, which clears the combo's
    // selection.
    int item = -1;
    for (int i = 0; i < static_cast<int>(std::size(kStatuses)); ++i)
        if (m_keptStatus == kStatuses[i].code) item = i;
    // Any other status is no choice of this editor's: it stays as it was unless one is made.
    ::SendDlgItemMessage(m_hWnd, IDC_FEV_STATUS, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

void CTabEdit_SecuritiesFev::OnOK() {
    const LRESULT item = ::SendDlgItemMessage(m_hWnd, IDC_FEV_STATUS, CB_GETCURSEL, 0, 0);
    // Item 2 gives "N". With nothing selected the index is negative, and the status read from the
    // row is saved again. The range check also protects the array access.
    const std::string status =
        item >= 0 && item < static_cast<LRESULT>(std::size(kStatuses)) ? kStatuses[item].code : m_keptStatus;
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        for (const SEditedField& field : kFevFields)
            ControlToField(GetDlgItem(field.id), row, table, field.field, nullptr, false);
        row.TrySetField(table, "I_TRADINGSTATUS", CVarType(status.c_str()));
    });
}
