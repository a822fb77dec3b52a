/*
 * Runs the dialogs of many small reference tables from one static list of descriptions, where an
 * entry names the editor class, its table, its dialog and the control of each column.
 * CNameListEditor has no knowledge of a particular table: at every stage it walks the fields of
 * its entry. Opening fills the choice lists and hands over to the base class; binding and filling
 * link controls with columns; OK copies the controls back into a row through SaveRow. A new table
 * of this kind therefore needs an entry here, not a new class.
 */
#include "terminal/backoffice/ui/NameListEditors.h"

#include "platform/kernel/MessageBox.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/Table.h"

// The list is built on the first call and lives until the program ends. An editor keeps a
// reference to its entry, so the vector must stay unchanged once built.
const std::vector<SNameListEditor>& NameListEditors() {
    static const std::vector<SNameListEditor> editors = {
        {"CTabEdit_DelOrderReasons", "DEL_ORDER_REASONS", IDD_DEL_ORDER_REASONS, {{IDC_REASON, "I_COMMENT"}}},
        {"CTabEdit_ExpireTariffLists",
         "EXPIRE_TARIFF_LISTS",
         IDD_EXPIRE_TARIFF_LISTS,
         {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_InterestRateLists",
         "INTEREST_RATE_LISTS",
         IDD_INTEREST_RATE_LISTS,
         {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_MarginLists", "MARGIN_LISTS", IDD_MARGIN_LISTS, {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_MarginValuesLists",
         "MARGIN_VALUES_LISTS",
         IDD_MARGIN_VALUES_LISTS,
         {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_RejectLists", "REJECT_LISTS", IDD_REJECT_LISTS, {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_RejectPartnersLists",
         "REJECT_PARTNERS_LISTS",
         IDD_REJECT_PARTNERS_LISTS,
         {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_TariffPlans", "TARIFF_PLANS", IDD_TARIFF_PLANS, {{IDC_LIST_NAME, "I_TARIFF_NAME"}}},
        {"CTabEdit_AcceptPartnersLists",
         "ACCEPT_PARTNERS_LISTS",
         IDD_ACCEPT_PARTNERS_LISTS,
         {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        {"CTabEdit_ChangePortfReasons",
         "CHANGE_PORTF_REASONS",
         IDD_CHANGE_PORTF_REASONS,
         {{IDC_REASON, "I_COMMENT"}}},
        {"CTabEdit_CommonLimitsList",
         "COMMON_LIMITS_LIST",
         IDD_COMMON_LIMITS_LIST,
         {{IDC_LIST_NAME, "I_LIST_NAME"}}},
        // The parameter's name is shown, its value alone sent.
        {"CTabEdit_CommonParameters",
         "COMMON_PARAMETERS",
         IDD_COMMON_PARAMETERS,
         {{IDC_COMMON_PARAMETER, "I_PARAM", "dictionary_values", true}, {IDC_COMMON_VALUE, "I_VALUE"}}},
        {"CTabEdit_CurrencyRateToRur",
         "CURRENCY_RATE_TO_RUR",
         IDD_CURRENCY_RATE_TO_RUR,
         {{IDC_CURRENCY_CODE, "I_VALUTA"}, {IDC_CURRENCY_RATE, "I_RATE"}}},
        {"CTabEdit_Partners",
         "PARTNERS",
         IDD_PARTNERS,
         {{IDC_LIST_NAME, "I_FIRMNAME"}, {IDC_PARTNER_NOTICE, "I_NOTICE"}}},
        // The market's code is typed: the current market is not its concern.
        {"CTabEdit_QVMarkets",
         "QVMARKETS",
         IDD_QVMARKETS,
         {{IDC_QVMARKET_CODE, "TRADEBOARD"},
          {IDC_QVMARKET_NAME, "BOARDNAME"},
          {IDC_QVMARKET_CURRENCY, "I_VALUTA", nullptr, false, "currency_dict"}}},
    };
    return editors;
}

// The choice lists are filled first, so that whatever InitDialogControls puts into a combo box
// finds its items there. In the present list this concerns the currency of QVMARKETS, taken from
// currency_dict.
BOOL CNameListEditor::OnInitDialog(HWND, LPARAM) {
    for (const SNameListField& field : m_editor.fields)
        if (field.choices) FillDictionaryCombo(GetDlgItem(field.id), field.choices, true);
    InitDialogControls();
    return TRUE;
}

void CNameListEditor::BindControls() {
    for (const SNameListField& field : m_editor.fields)
        BindControlToField(field.id, GetEditContext().m_strTable, field.column);
    // Applied once, after all the fields are bound.
    ApplyControlStates();
}

// A field without a dictionary passes null and shows the column's value as it is.
void CNameListEditor::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    for (const SNameListField& field : m_editor.fields)
        FieldToControl(GetDlgItem(field.id), row, table, field.column, field.dictionary);
}

BOOL CNameListEditor::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        // Fields marked shownOnly are left out of the row: for COMMON_PARAMETERS, I_VALUE is
        // written and I_PARAM is not. The null dictionary stores the text of the control itself,
        // and the final false writes empty controls too, so clearing a field clears its column.
        SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
            for (const SNameListField& field : m_editor.fields)
                if (!field.shownOnly)
                    ControlToField(GetDlgItem(field.id), row, table, field.column, nullptr, false);
        });
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}
