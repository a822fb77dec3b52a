#include "terminal/backoffice/ui/ClientRowEditors.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kTypeDictionary = "dictionary_values";

// The key a field of the row holds as a number; -1 when it holds none.
long FieldKey(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    CVarType value = row.GetFieldOrDefault(table, field, CVarType());
    return value.HasValue() && value.ChangeType(VT_I4) ? value.GetLong() : -1;
}

// One button of a pair checked, the other cleared.
void CheckOneOf(HWND dialog, int first, int second, int checked) {
    ::CheckDlgButton(dialog, first, checked == first ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, second, checked == second ? BST_CHECKED : BST_UNCHECKED);
}

void SelectItemText(HWND combo, const std::string& text) {
    const LRESULT item = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, item == CB_ERR ? 0 : static_cast<WPARAM>(item), 0);
}

constexpr SEditedField kDrawdownFields[] = {
    {IDC_RISK_PARAM_MIN, "I_DRAWDOWN_PARAM_MIN"}, {IDC_RISK_PARAM_MAX, "I_DRAWDOWN_PARAM_MAX"},
    {IDC_RISK_STEP, "I_DRAWDOWN_STEP"},           {IDC_RISK_START_DRAWDOWN, "I_START_DRAWDOWN"},
    {IDC_RISK_START_DEPOSIT, "I_START_DEPOSIT"},  {IDC_RISK_MAX_DRAWDOWN, "I_MAX_DRAWDOWN"}};
constexpr int kDynamicOn = 118;
constexpr int kDynamicOff = 119;

constexpr int kMinimumType = 120;
constexpr int kDerivativesType = 182;

}  // namespace

bool IsDecimalNumberText(const std::string& text) {
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i == 0) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// ---- a client's drawdown control ----

UINT CTabEdit_RiskControlParam::GetDialogId() const { return IDD_RISK_CONTROL_PARAM; }

BOOL CTabEdit_RiskControlParam::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    OnDynamicChanged();
    return TRUE;
}

void CTabEdit_RiskControlParam::OnDynamicChanged() {
    if (GetEditContext().m_nOperation == SEditRowRequest::kView) return;
    ::EnableWindow(GetDlgItem(IDC_RISK_CRITICAL), Checked(m_hWnd, IDC_RISK_DYNAMIC) ? FALSE : TRUE);
}

void CTabEdit_RiskControlParam::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    ShowRowClient(row, table);
    for (const SEditedField& plain : kDrawdownFields)
        FieldToControl(GetDlgItem(plain.id), row, table, plain.field, nullptr);
    // The start values of a running control are the server's.
    ::EnableWindow(GetDlgItem(IDC_RISK_START_DRAWDOWN), FALSE);
    ::EnableWindow(GetDlgItem(IDC_RISK_START_DEPOSIT), FALSE);
    ::CheckDlgButton(m_hWnd, IDC_RISK_DYNAMIC,
                     FieldKey(row, table, "I_DYNAMIC_LIMITS") == kDynamicOn ? BST_CHECKED : BST_UNCHECKED);
    FieldToControl(GetDlgItem(IDC_RISK_CRITICAL), row, table, "I_DRAWDOWNLEVEL2", nullptr);
    OnDynamicChanged();
}

BOOL CTabEdit_RiskControlParam::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_RISK_DYNAMIC && code == BN_CLICKED) {
        OnDynamicChanged();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

void CTabEdit_RiskControlParam::OnOK() {
    const std::string market = MarketToSave();
    const unsigned client = ClientToSave();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(client));
        // Greyed start values are sent as shown.
        for (const SEditedField& plain : kDrawdownFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
        row.TrySetField(table, "I_DYNAMIC_LIMITS",
                        CVarType(Checked(m_hWnd, IDC_RISK_DYNAMIC) ? kDynamicOn : kDynamicOff));
        ControlToField(GetDlgItem(IDC_RISK_CRITICAL), row, table, "I_DRAWDOWNLEVEL2", nullptr, false);
    });
}

// ---- the BEX limit check ----

UINT CTabEdit_RiskParamsBex::GetDialogId() const { return IDD_RISK_PARAMS_BEX; }

BOOL CTabEdit_RiskParamsBex::OnInitDialog(HWND, LPARAM) {
    CheckOneOf(m_hWnd, IDC_RISK_BEX_ON, IDC_RISK_BEX_OFF, IDC_RISK_BEX_ON);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_RiskParamsBex::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_RISK_BEX_FIRM), row, table, "I_FIRMID", nullptr);
    FieldToControl(GetDlgItem(IDC_RISK_BEX_SETTLE_CODE), row, table, "I_BANKACCID", nullptr);
    const long param = FieldKey(row, table, "I_PARAM");
    if (param == 33 || param == 32)
        CheckOneOf(m_hWnd, IDC_RISK_BEX_ON, IDC_RISK_BEX_OFF,
                   param == 33 ? IDC_RISK_BEX_ON : IDC_RISK_BEX_OFF);
}

void CTabEdit_RiskParamsBex::OnOK() {
    constexpr int kLimitCheckTransaction = 20;
    SaveTransaction(kLimitCheckTransaction, [this](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_PARAM", CVarType(Checked(m_hWnd, IDC_RISK_BEX_ON) ? "33" : "32"));
        ControlToField(GetDlgItem(IDC_RISK_BEX_FIRM), row, table, "I_FIRMID", nullptr, false);
        ControlToField(GetDlgItem(IDC_RISK_BEX_SETTLE_CODE), row, table, "I_BANKACCID", nullptr, false);
    });
}

// ---- a client's commission ----

UINT CTabEdit_Commissions::GetDialogId() const { return IDD_COMMISSIONS; }

BOOL CTabEdit_Commissions::OnInitDialog(HWND, LPARAM) {
    FillCommissionTypes();
    InitDialogControls();
    m_ready = true;
    OnCommissionTypeChanged();
    return TRUE;
}

void CTabEdit_Commissions::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_COMMISSION_TYPE, table, "I_COMMISSION_TYPE");
    BindControlToField(IDC_COMMISSION_FROM, table, "I_COMMISSION_FROM");
    BindControlToField(IDC_COMMISSION_TO, table, "I_COMMISSION_TO");
    BindControlToField(IDC_COMMISSION_SIZE, table, "I_COMMISSION");
    BindControlToField(IDC_COMMISSION_MINIMUM, table, "I_COMMISSION2");
    ApplyControlStates();
}

bool CTabEdit_Commissions::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    FillCommissionTypes();
    return true;
}

void CTabEdit_Commissions::FillCommissionTypes() {
    const HWND combo = GetDlgItem(IDC_COMMISSION_TYPE);
    const std::string chosen = platform::ui::WindowText(combo);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    QvController::CBaseController* controller = GetController();
    AddDictionaryKeys(combo, controller, {17, 18, kMinimumType, 154});
    const std::string derivatives = DictionaryKeyText(controller, kTypeDictionary, kDerivativesType);
    if (!derivatives.empty() && QvModel::CModel::IsDerivativesMarket(MarketToSave()))
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(derivatives.c_str()));
    SelectItemText(combo, chosen);
    if (m_ready) OnCommissionTypeChanged();
}

void CTabEdit_Commissions::OnCommissionTypeChanged() {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_COMMISSION_TYPE));
    const bool minimum =
        !text.empty() && text == DictionaryKeyText(GetController(), kTypeDictionary, kMinimumType);
    const bool viewed = GetEditContext().m_nOperation == SEditRowRequest::kView;
    if (!minimum) ::SetDlgItemText(m_hWnd, IDC_COMMISSION_MINIMUM, "");
    const auto states = GetControlStates();
    const auto bound = states.find(IDC_COMMISSION_MINIMUM);
    const bool known = bound == states.end() || bound->second;
    ::EnableWindow(GetDlgItem(IDC_COMMISSION_MINIMUM), minimum && known && !viewed ? TRUE : FALSE);
    ::EnableWindow(GetDlgItem(IDC_COMMISSION_MINIMUM_LABEL), minimum ? TRUE : FALSE);
}

void CTabEdit_Commissions::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    ShowRowClient(row, table);
    FillCommissionTypes();
    FieldToControl(GetDlgItem(IDC_COMMISSION_TYPE), row, table, "I_COMMISSION_TYPE", kTypeDictionary);
    FieldToControl(GetDlgItem(IDC_COMMISSION_FROM), row, table, "I_COMMISSION_FROM", nullptr);
    FieldToControl(GetDlgItem(IDC_COMMISSION_TO), row, table, "I_COMMISSION_TO", nullptr);
    FieldToControl(GetDlgItem(IDC_COMMISSION_SIZE), row, table, "I_COMMISSION", nullptr);
    FieldToControl(GetDlgItem(IDC_COMMISSION_MINIMUM), row, table, "I_COMMISSION2", nullptr);
    OnCommissionTypeChanged();
}

BOOL CTabEdit_Commissions::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_COMMISSION_TYPE && code == CBN_SELCHANGE) {
        OnCommissionTypeChanged();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

void CTabEdit_Commissions::OnOK() {
    const std::string market = MarketToSave();
    const unsigned client = ClientToSave();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_COMMISSION_TYPE), row, table, "I_COMMISSION_TYPE", kTypeDictionary,
                       false);
        ControlToField(GetDlgItem(IDC_COMMISSION_SIZE), row, table, "I_COMMISSION", nullptr, false);
        ControlToField(GetDlgItem(IDC_COMMISSION_FROM), row, table, "I_COMMISSION_FROM", nullptr, true);
        ControlToField(GetDlgItem(IDC_COMMISSION_TO), row, table, "I_COMMISSION_TO", nullptr, true);
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(client));
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        if (FieldKey(row, table, "I_COMMISSION_TYPE") == kMinimumType)
            ControlToField(GetDlgItem(IDC_COMMISSION_MINIMUM), row, table, "I_COMMISSION2", nullptr, false);
    });
}

// ---- common limits ----

UINT CTabEdit_CommonLimits::GetDialogId() const { return IDD_COMMON_LIMITS; }

BOOL CTabEdit_CommonLimits::OnInitDialog(HWND, LPARAM) {
    CheckOneOf(m_hWnd, IDC_LIMIT_RUBLES, IDC_LIMIT_INSTRUMENT, IDC_LIMIT_RUBLES);
    ::EnableWindow(GetDlgItem(IDC_EDITOR_INSTRUMENT), FALSE);
    try {
        const QvDb2::CTable& table = FindEditedTable();
        if (table.GetColumnIndex("I_MAXSIZE", -1) < 0) ::EnableWindow(GetDlgItem(IDC_LIMIT_PER_ORDER), FALSE);
        // The list and the kind of an existing limit are fixed.
        if (GetEditContext().m_nOperation == SEditRowRequest::kEdit)
            for (int id : {IDC_LIMIT_LIST, IDC_LIMIT_RUBLES, IDC_LIMIT_INSTRUMENT})
                ::EnableWindow(GetDlgItem(id), FALSE);
        if (table.GetColumnIndex("I_COMMON_LIMITS_LIST", -1) < 0)
            ::EnableWindow(GetDlgItem(IDC_LIMIT_LIST), FALSE);
        else
            FillDictionaryCombo(GetDlgItem(IDC_LIMIT_LIST), "common_limits_dict", true);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
    InitDialogControls();
    return TRUE;
}

bool CTabEdit_CommonLimits::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    if (MarketToSave() != market.code) ListRowMarketInstruments();
    return true;
}

void CTabEdit_CommonLimits::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FillInstrumentCombo(MarketToSave(), IDC_EDITOR_INSTRUMENT);
    const bool instrument = FieldKey(row, table, "I_INSTRUMENT_TYPE") == 2;
    CheckOneOf(m_hWnd, IDC_LIMIT_RUBLES, IDC_LIMIT_INSTRUMENT,
               instrument ? IDC_LIMIT_INSTRUMENT : IDC_LIMIT_RUBLES);
    if (instrument) ShowRowInstrument(row, table);
    FieldToControl(GetDlgItem(IDC_LIMIT_TOTAL), row, table, "I_MAX_CREDIT", nullptr);
    FieldToControl(GetDlgItem(IDC_LIMIT_PER_ORDER), row, table, "I_MAXSIZE", nullptr);
    FieldToControl(GetDlgItem(IDC_LIMIT_LIST), row, table, "I_COMMON_LIMITS_LIST", "common_limits_dict");
    // The instrument of a shown limit stays; choosing the kind again frees it.
    ::EnableWindow(GetDlgItem(IDC_EDITOR_INSTRUMENT), FALSE);
}

BOOL CTabEdit_CommonLimits::OnCommand(WORD id, WORD code, HWND control) {
    if ((id == IDC_LIMIT_RUBLES || id == IDC_LIMIT_INSTRUMENT) && code == BN_CLICKED) {
        ::EnableWindow(GetDlgItem(IDC_EDITOR_INSTRUMENT), id == IDC_LIMIT_INSTRUMENT ? TRUE : FALSE);
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

void CTabEdit_CommonLimits::OnOK() {
    if (!IsDecimalNumberText(platform::ui::WindowText(GetDlgItem(IDC_LIMIT_PER_ORDER)))) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->MessageBoxByIdEx(m_hWnd, MB_OK, IDS_BAD_ORDER_LIMIT, IDS_REFERENCE_ERROR);
        return;
    }
    const std::string market = MarketToSave();
    const bool instrument = Checked(m_hWnd, IDC_LIMIT_INSTRUMENT);
    const std::string name = instrument ? ChosenInstrumentName(market) : std::string();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        if (instrument) row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
        row.TrySetField(table, "I_INSTRUMENT_TYPE", CVarType(instrument ? 2 : 1));
        ControlToField(GetDlgItem(IDC_LIMIT_TOTAL), row, table, "I_MAX_CREDIT", nullptr, false);
        ControlToField(GetDlgItem(IDC_LIMIT_PER_ORDER), row, table, "I_MAXSIZE", nullptr, false);
        ControlToField(GetDlgItem(IDC_LIMIT_LIST), row, table, "I_COMMON_LIMITS_LIST", "common_limits_dict",
                       false);
    });
}

// ---- interest rates ----

UINT CTabEdit_InterestRate::GetDialogId() const { return IDD_INTEREST_RATE; }

namespace {

constexpr SEditedField kInterestRateFields[] = {{IDC_RATE_LOAN_FROM, "I_COMMISSION_FROM"},
                                                {IDC_RATE_LOAN_TO, "I_COMMISSION_TO"},
                                                {IDC_RATE_PERCENT, "I_RATE"},
                                                {IDC_RATE_FREE, "I_FREE"}};
constexpr const char* kInterestRateLists = "interest_rate_dict";

}  // namespace

BOOL CTabEdit_InterestRate::OnInitDialog(HWND, LPARAM) {
    QvController::CBaseController* controller = GetController();
    AddDictionaryKeys(GetDlgItem(IDC_RATE_ASSET), controller, {1, 2});
    AddDictionaryKeys(GetDlgItem(IDC_RATE_TYPE), controller, {46, 47});
    FillDictionaryCombo(GetDlgItem(IDC_RATE_LIST), kInterestRateLists, true);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_InterestRate::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_RATE_LIST, table, "I_INTEREST_RATE_LIST");
    BindControlToField(IDC_RATE_ASSET, table, "I_INSTRUMENT_TYPE");
    BindControlToField(IDC_RATE_TYPE, table, "I_TYPE");
    for (const SEditedField& plain : kInterestRateFields) BindControlToField(plain.id, table, plain.field);
    ApplyControlStates();
}

void CTabEdit_InterestRate::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_RATE_ASSET), row, table, "I_INSTRUMENT_TYPE", kTypeDictionary);
    FieldToControl(GetDlgItem(IDC_RATE_TYPE), row, table, "I_TYPE", kTypeDictionary);
    FieldToControl(GetDlgItem(IDC_RATE_LIST), row, table, "I_INTEREST_RATE_LIST", kInterestRateLists);
    for (const SEditedField& plain : kInterestRateFields)
        FieldToControl(GetDlgItem(plain.id), row, table, plain.field, nullptr);
}

void CTabEdit_InterestRate::OnOK() {
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_RATE_ASSET), row, table, "I_INSTRUMENT_TYPE", kTypeDictionary, false);
        ControlToField(GetDlgItem(IDC_RATE_TYPE), row, table, "I_TYPE", kTypeDictionary, false);
        ControlToField(GetDlgItem(IDC_RATE_LIST), row, table, "I_INTEREST_RATE_LIST", kInterestRateLists,
                       false);
        // The loan's bounds only when given; the rate and the free loan also when empty.
        for (const SEditedField& plain : kInterestRateFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr,
                           plain.id == IDC_RATE_LOAN_FROM || plain.id == IDC_RATE_LOAN_TO);
    });
}

// ---- price deviations ----

UINT CTabEdit_MarketpriceDelta::GetDialogId() const { return IDD_MARKETPRICE_DELTA; }

BOOL CTabEdit_MarketpriceDelta::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

void CTabEdit_MarketpriceDelta::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_EDITOR_INSTRUMENT, table, "I_NAME");
    BindControlToField(IDC_DELTA_DEFLECTION, table, "I_DEFLECTION");
    ApplyControlStates();
}

bool CTabEdit_MarketpriceDelta::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    if (MarketToSave() != market.code) ListRowMarketInstruments();
    return true;
}

void CTabEdit_MarketpriceDelta::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FillInstrumentCombo(MarketToSave(), IDC_EDITOR_INSTRUMENT);
    FieldToControl(GetDlgItem(IDC_DELTA_DEFLECTION), row, table, "I_DEFLECTION", nullptr);
    ShowRowInstrument(row, table);
}

void CTabEdit_MarketpriceDelta::OnOK() {
    const std::string market = MarketToSave();
    const std::string name = ChosenInstrumentName(market);
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
        ControlToField(GetDlgItem(IDC_DELTA_DEFLECTION), row, table, "I_DEFLECTION", nullptr, false);
    });
}
