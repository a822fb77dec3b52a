/*
 * Lets the user tick names in a checkbox list and hands the ticked set back through the caller's
 * pointer. OnInitDialog sorts the offered names into m_names and adds one row for each, so a row
 * number is also an index into m_names. OnCommand relies on that match when it reads the ticks
 * back on OK. Cancel leaves the caller's selection and m_exclude as they were.
 */
#include "terminal/orderbook/ui/FilterPopupDlg.h"

#include <algorithm>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/orderbook/TradingResource.h"

namespace {

// The tick lives in the state image index: 1 is an empty box, 2 a ticked one, so only index 2
// counts as checked.
bool IsChecked(HWND list, int item) {
    const auto state = static_cast<UINT>(
        SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetChecked(HWND list, int item, bool checked) {
    LVITEM state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

}  // namespace

CFilterPopupDlg::CFilterPopupDlg(const std::unordered_set<std::string>* values,
                                 std::set<std::string>* selection, int extra)
    : Dialog(IDD_FILTER_POPUP), m_values(values), m_selection(selection), m_extraFlag(extra) {}

BOOL CFilterPopupDlg::OnInitDialog(HWND, LPARAM) {
    m_list = GetDlgItem(IDC_NAME_FILTER_LIST);
    m_mode = GetDlgItem(IDC_NAME_FILTER_MODE);
    m_extra = GetDlgItem(IDC_NAME_FILTER_TODAY);
    if (m_extra && m_extraFlag == 0) ShowWindow(m_extra, SW_HIDE);
    for (const char* mode : {"Показывать выбранные", "Показывать все, кроме выбранных"})
        SendMessage(m_mode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
    SendMessage(m_mode, CB_SETCURSEL, 0, 0);
    // This comes before the rows, since the style supplies the state images that SetChecked picks
    // from.
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 200;
    char caption[] = "";
    column.pszText = caption;
    SendMessage(m_list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    m_names.clear();
    if (m_values) m_names.assign(m_values->begin(), m_values->end());
    std::sort(m_names.begin(), m_names.end());
    for (size_t i = 0; i < m_names.size(); ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = m_names[i].data();
        SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        SetChecked(m_list, static_cast<int>(i), m_selection && m_selection->count(m_names[i]) != 0);
    }
    return TRUE;
}

BOOL CFilterPopupDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDOK: {
            std::set<std::string> chosen;
            for (size_t i = 0; i < m_names.size(); ++i)
                if (IsChecked(m_list, static_cast<int>(i))) chosen.insert(m_names[i]);
            // With nothing ticked the mode box is ignored and m_exclude is false. It is worked out
            // before the next line moves chosen away.
            m_exclude = !chosen.empty() && SendMessage(m_mode, CB_GETCURSEL, 0, 0) == 1;
            if (m_selection) *m_selection = std::move(chosen);
            EndDialog(IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_NAME_FILTER_RESET:
            // Only the ticks in the list change here; the caller's selection keeps its names until
            // OK.
            for (size_t i = 0; i < m_names.size(); ++i) SetChecked(m_list, static_cast<int>(i), false);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}
