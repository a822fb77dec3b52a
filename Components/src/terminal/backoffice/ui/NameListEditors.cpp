#include "terminal/backoffice/ui/NameListEditors.h"

#include "platform/kernel/MessageBox.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/Table.h"

const std::vector<SNameListEditor>& NameListEditors() {
    static const std::vector<SNameListEditor> editors = {
        {"CTabEdit_DelOrderReasons", "DEL_ORDER_REASONS", IDD_DEL_ORDER_REASONS, IDC_REASON, "I_COMMENT"},
        {"CTabEdit_ExpireTariffLists", "EXPIRE_TARIFF_LISTS", IDD_EXPIRE_TARIFF_LISTS, IDC_LIST_NAME,
         "I_LIST_NAME"},
        {"CTabEdit_InterestRateLists", "INTEREST_RATE_LISTS", IDD_INTEREST_RATE_LISTS, IDC_LIST_NAME,
         "I_LIST_NAME"},
        {"CTabEdit_MarginLists", "MARGIN_LISTS", IDD_MARGIN_LISTS, IDC_LIST_NAME, "I_LIST_NAME"},
        {"CTabEdit_MarginValuesLists", "MARGIN_VALUES_LISTS", IDD_MARGIN_VALUES_LISTS, IDC_LIST_NAME,
         "I_LIST_NAME"},
        {"CTabEdit_RejectLists", "REJECT_LISTS", IDD_REJECT_LISTS, IDC_LIST_NAME, "I_LIST_NAME"},
        {"CTabEdit_RejectPartnersLists", "REJECT_PARTNERS_LISTS", IDD_REJECT_PARTNERS_LISTS, IDC_LIST_NAME,
         "I_LIST_NAME"},
        {"CTabEdit_TariffPlans", "TARIFF_PLANS", IDD_TARIFF_PLANS, IDC_LIST_NAME, "I_TARIFF_NAME"},
    };
    return editors;
}

BOOL CNameListEditor::OnInitDialog(HWND, LPARAM) {
    m_edit = GetDlgItem(m_editor.editId);
    InitDialogControls();
    return TRUE;
}

void CNameListEditor::BindControls() {
    BindControlToField(m_editor.editId, GetEditContext().m_strTable, m_editor.column);
    ApplyControlStates();
}

void CNameListEditor::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(m_edit, row, table, m_editor.column, nullptr);
}

BOOL CNameListEditor::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
            ControlToField(m_edit, row, table, m_editor.column, nullptr, false);
        });
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}
