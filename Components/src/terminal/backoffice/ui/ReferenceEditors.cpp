#include "terminal/backoffice/ui/ReferenceEditors.h"

#include <string>
#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kPlanDictionary = "discount_plan_dict";

struct SPlainField {
    int id;
    const char* field;
};

constexpr SPlainField kPlanFields[] = {{IDC_PLAN_VALUE_FROM, "I_VALUE_FROM"},
                                       {IDC_PLAN_VALUE_TO, "I_VALUE_TO"},
                                       {IDC_PLAN_DISCOUNT_BUY, "I_DISCOUNT"},
                                       {IDC_PLAN_DISCOUNT_SELL, "I_DISCOUNT_SELL"}};
constexpr SPlainField kPlanMinimums[] = {{IDC_PLAN_MIN_BUY, "I_MIN_DISCOUNT_BUY"},
                                         {IDC_PLAN_MIN_SELL, "I_MIN_DISCOUNT_SELL"}};

}  // namespace

UINT CTabEdit_DiscountPlan::GetDialogId() const { return IDD_DISCOUNT_PLAN; }

BOOL CTabEdit_DiscountPlan::OnInitDialog(HWND, LPARAM) {
    FillPlanLists();
    InitDialogControls();
    checkAcronyms();
    return TRUE;
}

void CTabEdit_DiscountPlan::FillPlanLists() {
    const HWND combo = GetDlgItem(IDC_PLAN_LIST);
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* lists = source ? source->GetTable("DISCOUNT_PLAN_LISTS") : nullptr;
    const int name = lists ? lists->GetColumnIndex("I_LIST_NAME", -1) : -1;
    if (name < 0) return;
    std::vector<QvDb2::CRow> rows;
    lists->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        const char* text = row.GetField(static_cast<unsigned>(name)).GetString();
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_DiscountPlan::checkAcronyms() {
    try {
        const QvDb2::CTable& table = FindEditedTable();
        for (const SPlainField& minimum : kPlanMinimums)
            if (table.GetColumnIndex(minimum.field, -1) < 0) ::EnableWindow(GetDlgItem(minimum.id), FALSE);
    } catch (const Win32::CException& e) {
        if (CQvAdminController* controller = GetAdminController())
            controller->ShowError("CTabEdit_DiscountPlan::checkAcronyms", e.GetMessage(), kEventError, 0,
                                  false, true);
    }
}

void CTabEdit_DiscountPlan::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_PLAN_LIST, table, "I_DISCOUNT_PLAN_LIST");
    for (const SPlainField& plain : kPlanFields) BindControlToField(plain.id, table, plain.field);
    ApplyControlStates();
}

void CTabEdit_DiscountPlan::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST", kPlanDictionary);
    for (const SPlainField& plain : kPlanFields)
        FieldToControl(GetDlgItem(plain.id), row, table, plain.field, nullptr);
    for (const SPlainField& minimum : kPlanMinimums)
        if (::IsWindowEnabled(GetDlgItem(minimum.id)))
            FieldToControl(GetDlgItem(minimum.id), row, table, minimum.field, nullptr);
}

void CTabEdit_DiscountPlan::OnOK() {
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST", kPlanDictionary, false);
        for (const SPlainField& plain : kPlanFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
        for (const SPlainField& minimum : kPlanMinimums)
            if (::IsWindowEnabled(GetDlgItem(minimum.id)))
                ControlToField(GetDlgItem(minimum.id), row, table, minimum.field, nullptr, false);
    });
}
