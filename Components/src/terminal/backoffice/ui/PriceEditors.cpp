#include "terminal/backoffice/ui/PriceEditors.h"

#include <set>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/PercentText.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kRecommendations = "recommends_dict";
constexpr const char* kTariffLists = "expire_tariff_dict";
constexpr const char* kFuturesBoard = "FOB";
constexpr const char* kFuturesBoardName = "ММВБ Фьючерсы";

constexpr SEditedField kRecommendFields[] = {
    {IDC_RECOMMEND_FIRM, "I_FIRMNAME"},   {IDC_RECOMMEND_AUTHOR, "I_AUTHOR"},
    {IDC_RECOMMEND_INSTRUMENT, "I_NAME"}, {IDC_RECOMMEND_PRICE, "I_PRICE"},
    {IDC_RECOMMEND_NOTICE, "I_NOTICE"},   {IDC_RECOMMEND_COMMENT, "I_COMMENT"}};

struct SPercentField {
    int id;
    const char* field;
    const char* label;
};

constexpr SPercentField kPercentFields[] = {
    {IDC_PRICE_DEFLECTION, "I_DEFLECTION", "Допустимое отклонение, %"},
    {IDC_PRICE_MARGIN_SALES, "I_MARGIN_TRADES", "Откл. при марж. продажах, %"},
    {IDC_PRICE_MARKET_ORDERS, "I_DELTA", "Откл. при рыночн. заявке, %"}};

}  // namespace

// ---- recommendations ----

UINT CTabEdit_Recommends::GetDialogId() const { return IDD_RECOMMENDS; }

BOOL CTabEdit_Recommends::OnInitDialog(HWND, LPARAM) {
    FillDictionaryCombo(GetDlgItem(IDC_RECOMMEND_KIND), kRecommendations, true);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_Recommends::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_RECOMMEND_KIND, table, "I_RECOMMEND");
    for (const SEditedField& plain : kRecommendFields) BindControlToField(plain.id, table, plain.field);
    ApplyControlStates();
}

void CTabEdit_Recommends::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_RECOMMEND_KIND), row, table, "I_RECOMMEND", kRecommendations);
    for (const SEditedField& plain : kRecommendFields)
        FieldToControl(GetDlgItem(plain.id), row, table, plain.field, nullptr);
}

void CTabEdit_Recommends::OnOK() {
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_RECOMMEND_KIND), row, table, "I_RECOMMEND", kRecommendations, false);
        for (const SEditedField& plain : kRecommendFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
    });
}

// ---- price corridors ----

UINT CTabEdit_PriceLimit::GetDialogId() const { return IDD_PRICE_LIMIT; }

BOOL CTabEdit_PriceLimit::OnInitDialog(HWND, LPARAM) {
    m_deflection.SubclassWindow(GetDlgItem(IDC_PRICE_DEFLECTION));
    m_marginSales.SubclassWindow(GetDlgItem(IDC_PRICE_MARGIN_SALES));
    m_marketOrders.SubclassWindow(GetDlgItem(IDC_PRICE_MARKET_ORDERS));
    try {
        m_hasDelta = FindEditedTable().GetColumnIndex("I_DELTA", -1) >= 0;
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
    InitDialogControls();
    return TRUE;
}

void CTabEdit_PriceLimit::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    // Without I_DELTA the market orders' field is bound to nothing there is: greyed.
    for (const SPercentField& percent : kPercentFields) BindControlToField(percent.id, table, percent.field);
    ApplyControlStates();
}

void CTabEdit_PriceLimit::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    for (const SPercentField& percent : kPercentFields)
        if (percent.id != IDC_PRICE_MARKET_ORDERS || m_hasDelta)
            FieldToControl(GetDlgItem(percent.id), row, table, percent.field, nullptr);
}

void CTabEdit_PriceLimit::OnOK() {
    for (const SPercentField& percent : kPercentFields)
        if (!backoffice::IsPercentText(platform::ui::WindowText(GetDlgItem(percent.id)))) {
            if (app::IMessages* messages = BackOfficeServices().messages)
                messages->MessageBoxText(m_hWnd,
                                         std::string("Неверное значение поля \"") + percent.label +
                                             "\": нужно число от 0 до 100 с точкой.",
                                         "Ошибка", MB_OK);
            return;
        }
    const std::string market = MarketToSave();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        for (const SPercentField& percent : kPercentFields)
            if (percent.id != IDC_PRICE_MARKET_ORDERS || m_hasDelta)
                ControlToField(GetDlgItem(percent.id), row, table, percent.field, nullptr, false);
    });
}

// ---- commissions at expiry ----

UINT CTabEdit_ExpireTariffs::GetDialogId() const { return IDD_EXPIRE_TARIFFS; }

BOOL CTabEdit_ExpireTariffs::OnInitDialog(HWND, LPARAM) {
    FillDictionaryCombo(GetDlgItem(IDC_EXPIRE_LIST), kTariffLists, true);
    const HWND market = GetDlgItem(IDC_EXPIRE_MARKET);
    ::SendMessage(market, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFuturesBoardName));
    ::SendMessage(market, CB_SETCURSEL, 0, 0);
    const HWND issuers = GetDlgItem(IDC_EXPIRE_EMITENT);
    FillIssuers(kFuturesBoard, issuers);
    // Sorted, the empty item (every issuer) comes first.
    ::SendMessage(issuers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    ::SendMessage(issuers, CB_SETCURSEL, 0, 0);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_ExpireTariffs::FillIssuers(const std::string& board, HWND combo) {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const std::string name = "SECURITIES_" + board;
    QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    if (!table) return;
    const int emitent = table->GetColumnIndex("I_EMITENT", -1);
    if (emitent < 0) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->ShowError("Ошибка структуры таблицы", "Не определен I_EMITENT в " + name, kEventError,
                                0, true, true);
        return;
    }
    QvModel::CModel* model = GetModel();
    QvModel::CInstrumentMap instruments;
    if (model) model->GetInstrumentMap(board, instruments);
    std::set<std::string> issuers;
    for (const auto& [code, instrument] : instruments) {
        const QvDb2::CRow row = table->GetRow(CVarType(static_cast<long long>(instrument.rowId)));
        if (row.GetFieldCount() > static_cast<unsigned>(emitent))
            issuers.insert(ReferenceText(row.GetField(static_cast<unsigned>(emitent))));
    }
    for (const std::string& issuer : issuers)
        if (!issuer.empty()) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(issuer.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_ExpireTariffs::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_EXPIRE_LIST, table, "I_EXPIRE_TARIFF_LIST");
    BindControlToField(IDC_EXPIRE_MARKET, table, "TRADEBOARD");
    BindControlToField(IDC_EXPIRE_EMITENT, table, "I_EMITENT");
    BindControlToField(IDC_EXPIRE_COMMISSION, table, "I_COMMISSION");
    ApplyControlStates();
}

void CTabEdit_ExpireTariffs::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_EXPIRE_LIST), row, table, "I_EXPIRE_TARIFF_LIST", kTariffLists);
    FieldToControl(GetDlgItem(IDC_EXPIRE_MARKET), row, table, "TRADEBOARD", "markets");
    FieldToControl(GetDlgItem(IDC_EXPIRE_EMITENT), row, table, "I_EMITENT", nullptr);
    FieldToControl(GetDlgItem(IDC_EXPIRE_COMMISSION), row, table, "I_COMMISSION", nullptr);
}

void CTabEdit_ExpireTariffs::OnOK() {
    // A market's name the markets' dictionary does not know is refused before anything goes.
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_EXPIRE_LIST), row, table, "I_EXPIRE_TARIFF_LIST", kTariffLists, false);
        ControlToField(GetDlgItem(IDC_EXPIRE_MARKET), row, table, "TRADEBOARD", "markets", false);
        ControlToField(GetDlgItem(IDC_EXPIRE_EMITENT), row, table, "I_EMITENT", nullptr, false);
        ControlToField(GetDlgItem(IDC_EXPIRE_COMMISSION), row, table, "I_COMMISSION", nullptr, false);
    });
}
