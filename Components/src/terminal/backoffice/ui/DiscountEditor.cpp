/*
 * Edits one discount row, with a layout that depends on the market and rules that depend on the
 * discount type. ArrangeForMarket chooses among an instrument with discounts, a currency pair with
 * discounts, and a currency pair with limit coefficients; OnOK branches on the same conditions, so
 * the two have to be changed together. ApplyTypeRules derives m_type from the type combo and
 * enables or clears controls, after which CheckAcronyms closes those whose column the table lacks.
 * A stored type that the combo can't show is held in m_keptType until saving.
 */
#include "terminal/backoffice/ui/DiscountEditor.h"

#include <algorithm>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kDiscountLists = "discount_dict";
// On this board a row names a currency pair instead of an instrument, which changes both the
// controls shown and the meaning of I_NAME and I_SHORTNAME.
constexpr const char* kCurrencyBoard = "CETS";

// The four discounts a range list takes the place of.
constexpr int kDiscountEdits[] = {IDC_DISCOUNT_BUY, IDC_DISCOUNT_SELL, IDC_DISCOUNT_MIN_BUY,
                                  IDC_DISCOUNT_MIN_SELL};

// Columns the edited table may lack, each with its control. CheckAcronyms disables the control
// when the column is absent.
constexpr SEditedField kOptionalColumns[] = {{IDC_DISCOUNT_BUY, "I_DISCOUNT"},
                                             {IDC_DISCOUNT_SELL, "I_DISCOUNT_SELL"},
                                             {IDC_DISCOUNT_USE_CCP, "I_USE_RISK_CCP"},
                                             {IDC_DISCOUNT_MIN_BUY, "I_MIN_DISCOUNT_BUY"},
                                             {IDC_DISCOUNT_MIN_SELL, "I_MIN_DISCOUNT_SELL"}};

// For the discount edits the enabled state carries information: a disabled one belongs to a column
// the table lacks or to a type that doesn't use it, and OnOK skips the minimum discounts on that
// ground.
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

}  // namespace

UINT CTabEdit_Discount::GetDialogId() const { return IDD_DISCOUNT; }

// Divides the dialog into the list, the discounts, the currency part and the buttons.
// ArrangeForMarket hides and shows these as whole sections, so a control missing from its section
// would stay on screen when the rest of it is hidden.
void CTabEdit_Discount::DefineGroups() {
    AddSection(IDC_ROW_MARKET, IDC_DISCOUNT_LIST);
    for (int id : {IDC_ROW_MARKET, 1068, IDC_DISCOUNT_LIST}) AddControl(id, true);
    AddSection(IDC_EDITOR_INSTRUMENT, IDC_DISCOUNT_BUY);
    for (int id : {IDC_DISCOUNT_INSTRUMENT_LABEL, IDC_EDITOR_INSTRUMENT, 1332, IDC_DISCOUNT_BUY, 2135,
                   IDC_DISCOUNT_SELL, 2025, IDC_DISCOUNT_PLAN_LIST, 1069, IDC_DISCOUNT_TYPE, 2098,
                   IDC_DISCOUNT_DATE_TO, IDC_DISCOUNT_USE_CCP, IDC_DISCOUNT_MIN_BUY, IDC_DISCOUNT_MIN_SELL,
                   2134, 2133})
        AddControl(id, true);
    AddSection(IDC_DISCOUNT_CURRENCY, IDC_DISCOUNT_LIMIT_SUM);
    for (int id : {2099, IDC_DISCOUNT_CURRENCY_CODE, IDC_DISCOUNT_CURRENCY, 2071, IDC_DISCOUNT_LIMIT_SUM,
                   2073, IDC_DISCOUNT_LIMIT_DEPO})
        AddControl(id, true);
    AddSection(IDOK, IDCANCEL);
    for (int id : {IDOK, IDCANCEL, IDC_EDITOR_ANSWER}) AddControl(id, true);
}

BOOL CTabEdit_Discount::OnInitDialog(HWND, LPARAM) {
    // The picker starts with no date, and OnOK then leaves I_DATE_TO alone unless a date has been
    // chosen.
    const HWND picker = GetDlgItem(IDC_DISCOUNT_DATE_TO);
    ::SendMessage(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd.MM.yyyy"));
    ::SendMessage(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    Init();
    // ArrangeForMarket returns at once until this is set, so a market change arriving earlier
    // can't touch sections that aren't built yet.
    m_groupsReady = true;
    QvController::CBaseController* controller = GetController();
    FillDictionaryCombo(GetDlgItem(IDC_DISCOUNT_LIST), kDiscountLists, true);
    FillDiscountPlanLists(GetDlgItem(IDC_DISCOUNT_PLAN_LIST), controller);
    FillCetsCurrencies();
    const HWND types = GetDlgItem(IDC_DISCOUNT_TYPE);
    // Only these two types can be chosen here; a row with another type goes through m_keptType.
    AddDictionaryKeys(types, controller, {kByDiscountPlan, kOwnDiscount});
    // A new row starts as a fixed discount.
    const std::string own = DictionaryKeyText(controller, kDictionaryValues, kOwnDiscount);
    ::SendMessage(types, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(own.c_str()));
    // Comes after the lists are filled and Init has run, and gives the dialog the layout of the
    // market the row will be saved for.
    ArrangeForMarket(MarketToSave());
    InitDialogControls();
    // Needs a type selected in the combo, as it reads the type from the combo's text.
    ApplyTypeRules();
    return TRUE;
}

// The range list and the two minimum discounts aren't bound here: their enabled state is set by
// ApplyTypeRules and CheckAcronyms.
void CTabEdit_Discount::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    for (const auto& [id, field] :
         std::initializer_list<std::pair<int, const char*>>{{IDC_DISCOUNT_LIST, "I_DISCOUNT_LIST"},
                                                            {IDC_EDITOR_INSTRUMENT, "I_SHORTNAME"},
                                                            {IDC_DISCOUNT_TYPE, "I_TYPE"},
                                                            {IDC_DISCOUNT_DATE_TO, "I_DATE_TO"},
                                                            {IDC_DISCOUNT_SELL, "I_DISCOUNT_SELL"},
                                                            {IDC_DISCOUNT_BUY, "I_DISCOUNT"},
                                                            {IDC_DISCOUNT_USE_CCP, "I_USE_RISK_CCP"},
                                                            {IDC_DISCOUNT_LIMIT_SUM, "I_LIMIT_SUM_COEF"},
                                                            {IDC_DISCOUNT_LIMIT_DEPO, "I_LIMIT_DEPO_COEF"}})
        BindControlToField(id, table, field);
    ApplyControlStates();
}

// True for CETS on a server that doesn't announce QV_CETS. Such a row carries limit coefficients
// for a currency pair and no discounts.
bool CTabEdit_Discount::IsOldCets(const std::string& market) const {
    return market == kCurrencyBoard && !ServerAnnounces(*this, "QV_CETS");
}

// Three layouts result. Old CETS shows the currency section in place of the discounts; other CETS
// shows the discounts with the pair standing in for the instrument; every other market shows the
// discounts with the instrument. It can be called repeatedly, since each path sets the visibility
// of both sections anew.
void CTabEdit_Discount::ArrangeForMarket(const std::string& market) {
    if (!m_groupsReady) return;
    SetSectionHidden(kListSection, false);
    const HWND instrument = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    const HWND currency = GetDlgItem(IDC_DISCOUNT_CURRENCY);
    const HWND code = GetDlgItem(IDC_DISCOUNT_CURRENCY_CODE);
    if (IsOldCets(market)) {
        SetSectionHidden(kDiscountSection, true);
        SetSectionHidden(kCurrencySection, false);
    } else {
        SetSectionHidden(kDiscountSection, false);
        // The whole section is hidden first; on CETS its pair and code controls are then shown
        // singly, which would be undone if the order were reversed.
        SetSectionHidden(kCurrencySection, true);
        if (market != kCurrencyBoard) {
            SetControlVisible(instrument, true);
            ::ShowWindow(currency, SW_HIDE);
            ::ShowWindow(code, SW_HIDE);
        } else {
            // The pair stands where the instrument stood, its code a little below that row's top.
            SetControlVisible(instrument, false);
            // GetWindowRect gives screen coordinates while MoveWindow wants those of the dialog,
            // hence the mapping of both corners. The pair takes the instrument's full rectangle;
            // the code keeps its left edge and size and only moves vertically, to 45 if the
            // instrument's top is at 40.
            RECT place{}, own{};
            ::GetWindowRect(instrument, &place);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
            ::GetWindowRect(code, &own);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&own), 2);
            ::MoveWindow(currency, place.left, place.top, place.right - place.left, place.bottom - place.top,
                         TRUE);
            ::MoveWindow(code, own.left, place.top + 5, own.right - own.left, own.bottom - own.top, TRUE);
            ::ShowWindow(currency, SW_SHOW);
            ::ShowWindow(code, SW_SHOW);
        }
    }
    SetSectionHidden(kButtonsSection, false);
}

bool CTabEdit_Discount::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    // If the row's market isn't the one switched to, the instruments are listed again for the
    // row's market, the one the row is saved under.
    if (MarketToSave() != market.code) ListRowMarketInstruments();
    ArrangeForMarket(MarketToSave());
    return true;
}

// Reads the pairs of CURRENCY_CETS into m_pairs and the combo. OnInitDialog calls it while the
// combo is still empty; since the combo isn't emptied here, a repeated call would need that first,
// or its indexes would no longer match m_pairs.
void CTabEdit_Discount::FillCetsCurrencies() {
    m_pairs.clear();
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* currencies = source ? source->GetTable("CURRENCY_CETS") : nullptr;
    const int code = currencies ? currencies->GetColumnIndex("I_CURRCODE", -1) : -1;
    const int valuta = currencies ? currencies->GetColumnIndex("I_VALUTA", -1) : -1;
    // A missing controller, table or column ends in the same way: no pairs and an empty combo.
    if (code < 0 || valuta < 0) return;
    std::vector<QvDb2::CRow> rows;
    currencies->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        m_pairs.emplace_back(ReferenceText(row.GetField(static_cast<unsigned>(code))),
                             ReferenceText(row.GetField(static_cast<unsigned>(valuta))));
    // By instrument, then by currency: a combo index is the pair's index.
    std::sort(m_pairs.begin(), m_pairs.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    const HWND combo = GetDlgItem(IDC_DISCOUNT_CURRENCY);
    for (const auto& [currency, instrument] : m_pairs)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(instrument.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no notification, so the code of the first pair is put in place by this
    // call.
    OnCurrencyChanged();
}

void CTabEdit_Discount::OnCurrencyChanged() {
    const LRESULT index = ::SendDlgItemMessage(m_hWnd, IDC_DISCOUNT_CURRENCY, CB_GETCURSEL, 0, 0);
    // With nothing selected the index is CB_ERR, that is -1, and the code text is left as it is.
    if (index >= 0 && static_cast<size_t>(index) < m_pairs.size())
        ::SetDlgItemText(m_hWnd, IDC_DISCOUNT_CURRENCY_CODE,
                         m_pairs[static_cast<size_t>(index)].first.c_str());
}

// Recognises the type by comparing the combo's text with the dictionary's wording of the two known
// keys. An own discount opens the four discount edits and closes the range list; a discount by
// plan does the reverse and empties the edits. Any other text gives m_type 0 and leaves the
// enabled states alone.
void CTabEdit_Discount::ApplyTypeRules() {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_DISCOUNT_TYPE));
    QvController::CBaseController* controller = GetController();
    m_type = 0;
    if (!text.empty() && text == DictionaryKeyText(controller, kDictionaryValues, kByDiscountPlan))
        m_type = kByDiscountPlan;
    else if (!text.empty() && text == DictionaryKeyText(controller, kDictionaryValues, kOwnDiscount))
        m_type = kOwnDiscount;
    // m_type is already set at this point, so it is right for a viewed row too; only the changes
    // to the controls are left out.
    if (GetEditContext().m_nOperation == SEditRowRequest::kView) return;
    if (m_type == kOwnDiscount) {
        ::EnableWindow(GetDlgItem(IDC_DISCOUNT_PLAN_LIST), FALSE);
        for (int id : kDiscountEdits) ::EnableWindow(GetDlgItem(id), TRUE);
    } else if (m_type == kByDiscountPlan) {
        ::EnableWindow(GetDlgItem(IDC_DISCOUNT_PLAN_LIST), TRUE);
        // Emptied as well as disabled, so that discounts typed under the other type aren't saved
        // with a row that follows a range list.
        for (int id : kDiscountEdits) {
            ::SetDlgItemText(m_hWnd, id, "");
            ::EnableWindow(GetDlgItem(id), FALSE);
        }
    }
    // Has to follow the branches above: an own discount enables all four edits, including any
    // whose column doesn't exist.
    CheckAcronyms();
}

// It only disables, and never enables, so it can be run after any other rule. If the edited table
// can't be found, the exception is reported and goes no further.
void CTabEdit_Discount::CheckAcronyms() {
    try {
        const QvDb2::CTable& table = FindEditedTable();
        for (const SEditedField& column : kOptionalColumns)
            if (table.GetColumnIndex(column.field, -1) < 0) ::EnableWindow(GetDlgItem(column.id), FALSE);
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->ShowError("Exception in CTabEdit_Discount::CheckAcronyms", e.GetMessage(), kEventError,
                                0, false, true);
    }
}

// Works from the general to the particular: the market sets the layout and the list of
// instruments, and only then can the row's instrument be selected in that list.
void CTabEdit_Discount::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    const std::string board = MarketToSave();
    ArrangeForMarket(board);
    FillInstrumentCombo(board, IDC_EDITOR_INSTRUMENT);
    FieldToControl(GetDlgItem(IDC_EDITOR_INSTRUMENT), row, table, "I_SHORTNAME", nullptr);
    for (const auto& [id, field] :
         {std::pair{IDC_DISCOUNT_BUY, "I_DISCOUNT"}, std::pair{IDC_DISCOUNT_SELL, "I_DISCOUNT_SELL"},
          std::pair{IDC_DISCOUNT_MIN_BUY, "I_MIN_DISCOUNT_BUY"},
          std::pair{IDC_DISCOUNT_MIN_SELL, "I_MIN_DISCOUNT_SELL"}})
        if (Enabled(m_hWnd, id)) FieldToControl(GetDlgItem(id), row, table, field, nullptr);
    // A type the editor does not offer selects nothing and is kept.
    const HWND types = GetDlgItem(IDC_DISCOUNT_TYPE);
    // Cleared for every row, so that the unlisted type of one row can't be saved into the next.
    m_keptType = CVarType();
    if (!FieldToControl(types, row, table, "I_TYPE", kDictionaryValues)) {
        ::SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        m_keptType = row.GetFieldOrDefault(table, "I_TYPE", CVarType());
    }
    FieldToControl(GetDlgItem(IDC_DISCOUNT_LIST), row, table, "I_DISCOUNT_LIST", kDiscountLists);
    FieldToControl(GetDlgItem(IDC_DISCOUNT_DATE_TO), row, table, "I_DATE_TO", nullptr);
    CVarType useCcp = row.GetFieldOrDefault(table, "I_USE_RISK_CCP", CVarType());
    // A value that is neither yes nor no leaves the check box in its present state.
    if (useCcp.HasValue() && useCcp.ChangeType(VT_I4) &&
        (useCcp.GetLong() == kFlagYes || useCcp.GetLong() == kFlagNo))
        ::CheckDlgButton(m_hWnd, IDC_DISCOUNT_USE_CCP,
                         useCcp.GetLong() == kFlagYes ? BST_CHECKED : BST_UNCHECKED);
    FieldToControl(GetDlgItem(IDC_DISCOUNT_LIMIT_DEPO), row, table, "I_LIMIT_DEPO_COEF", nullptr);
    FieldToControl(GetDlgItem(IDC_DISCOUNT_LIMIT_SUM), row, table, "I_LIMIT_SUM_COEF", nullptr);
    // Selecting the pair by message doesn't run OnCurrencyChanged, so the code is set from the
    // row's I_NAME. The stored code is therefore shown even if the pair is no longer in the list.
    const std::string pair = ReferenceText(row.GetFieldOrDefault(table, "I_SHORTNAME", CVarType()));
    if (!pair.empty())
        ::SendDlgItemMessage(m_hWnd, IDC_DISCOUNT_CURRENCY, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(pair.c_str()));
    ::SetDlgItemText(m_hWnd, IDC_DISCOUNT_CURRENCY_CODE,
                     ReferenceText(row.GetFieldOrDefault(table, "I_NAME", CVarType())).c_str());
    FieldToControl(GetDlgItem(IDC_DISCOUNT_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST",
                   kDiscountPlanLists);
    // Runs once the row's type and values are in the controls, to open or close the edits for that
    // type.
    ApplyTypeRules();
}

BOOL CTabEdit_Discount::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_DISCOUNT_TYPE && code == CBN_SELCHANGE) {
        ApplyTypeRules();
        return TRUE;
    }
    if (id == IDC_DISCOUNT_CURRENCY && code == CBN_SELCHANGE) {
        OnCurrencyChanged();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

// Everything derived from the market, the pair and the instrument is gathered before SaveRow, and
// the callback then fills the row in one of two ways, depending on whether the board is an old
// CETS.
void CTabEdit_Discount::OnOK() {
    const std::string board = MarketToSave();
    const bool oldCets = IsOldCets(board);
    const std::string pairCode = platform::ui::WindowText(GetDlgItem(IDC_DISCOUNT_CURRENCY_CODE));
    const std::string instrument = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    QvModel::CModel* model = GetModel();
    // Looked up on the row's own board; with no model or no instrument chosen it stays empty.
    const std::string shortName =
        model && !instrument.empty() ? model->GetInstrumentBySecCode(board, instrument).shortName : "";
    SYSTEMTIME until{};
    const HWND picker = GetDlgItem(IDC_DISCOUNT_DATE_TO);
    // The picker answers GDT_VALID only when it holds a date. The structure serves this test
    // alone, as DateToField is given the picker itself.
    const bool dated =
        ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&until)) == GDT_VALID;
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        const auto read = [&](int id, const char* field, const char* dictionary) {
            ControlToField(GetDlgItem(id), row, table, field, dictionary, false);
        };
        if (oldCets) {
            row.TrySetField(table, "I_NAME", CVarType(pairCode.c_str()));
            // The type combo is hidden in this layout, so its selection doesn't count and the own
            // discount is written outright.
            row.TrySetField(table, "I_TYPE", CVarType(kOwnDiscount));
            read(IDC_DISCOUNT_CURRENCY, "I_SHORTNAME", nullptr);
            read(IDC_DISCOUNT_LIST, "I_DISCOUNT_LIST", kDiscountLists);
            read(IDC_DISCOUNT_LIMIT_SUM, "I_LIMIT_SUM_COEF", nullptr);
            read(IDC_DISCOUNT_LIMIT_DEPO, "I_LIMIT_DEPO_COEF", nullptr);
            // The discount columns, the date and the CCP flag have no visible controls in this
            // layout and are left untouched.
            return;
        }
        if (board == kCurrencyBoard) {
            // On CETS, I_NAME holds the currency code and I_SHORTNAME the pair. On other markets
            // I_SHORTNAME holds the text of the instrument combo, a code, and I_NAME the
            // instrument's short name.
            row.TrySetField(table, "I_NAME", CVarType(pairCode.c_str()));
            read(IDC_DISCOUNT_CURRENCY, "I_SHORTNAME", nullptr);
        } else {
            read(IDC_EDITOR_INSTRUMENT, "I_SHORTNAME", nullptr);
            row.TrySetField(table, "I_NAME", CVarType(shortName.c_str()));
        }
        read(IDC_DISCOUNT_BUY, "I_DISCOUNT", nullptr);
        read(IDC_DISCOUNT_SELL, "I_DISCOUNT_SELL", nullptr);
        // A minimum is read only while its edit is enabled, so neither a missing column nor a type
        // by plan causes a write.
        if (Enabled(m_hWnd, IDC_DISCOUNT_MIN_BUY)) read(IDC_DISCOUNT_MIN_BUY, "I_MIN_DISCOUNT_BUY", nullptr);
        if (Enabled(m_hWnd, IDC_DISCOUNT_MIN_SELL))
            read(IDC_DISCOUNT_MIN_SELL, "I_MIN_DISCOUNT_SELL", nullptr);
        if (::IsWindowVisible(GetDlgItem(IDC_DISCOUNT_LIST)))
            read(IDC_DISCOUNT_LIST, "I_DISCOUNT_LIST", kDiscountLists);
        // The kept type goes back unchanged only as long as the combo shows no known type. Once
        // the user picks one, m_type is no longer 0 and the choice replaces the stored type.
        if (m_type == 0 && m_keptType.HasValue())
            row.TrySetField(table, "I_TYPE", m_keptType);
        else
            read(IDC_DISCOUNT_TYPE, "I_TYPE", kDictionaryValues);
        // With an own discount the range list is closed, and this callback doesn't touch its
        // column.
        if (m_type == kByDiscountPlan)
            read(IDC_DISCOUNT_PLAN_LIST, "I_DISCOUNT_PLAN_LIST", kDiscountPlanLists);
        // Where the column exists, a cleared box is written as an explicit no, not left out.
        if (table.GetColumnIndex("I_USE_RISK_CCP", -1) >= 0)
            row.TrySetField(
                table, "I_USE_RISK_CCP",
                CVarType(::IsDlgButtonChecked(m_hWnd, IDC_DISCOUNT_USE_CCP) == BST_CHECKED ? kFlagYes
                                                                                           : kFlagNo));
        // Without a chosen date the field is skipped, so an edited row isn't given a blank date by
        // this callback.
        if (dated) DateToField(picker, row, table, "I_DATE_TO");
    });
}
