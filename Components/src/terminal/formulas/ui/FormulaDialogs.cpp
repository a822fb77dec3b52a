/*
 * Runs two modal dialogs: one lists messages collected through AddMessage before it opens, the
 * other asks for a formula name and checks it against the store before closing with IDOK.
 */
#include "terminal/formulas/ui/FormulaDialogs.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/formulas/ui/UiText.h"
#include "terminal/res/formulas/Resource.h"

CFormulaMasterErrors::CFormulaMasterErrors() : Dialog(IDD_FORMULA_ERRORS) {}

BOOL CFormulaMasterErrors::OnInitDialog(HWND, LPARAM) {
    const HWND list = GetDlgItem(IDC_FORMULA_ERROR_LIST);
    RECT client{};
    ::GetClientRect(list, &client);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    // One column as wide as the client area; in report view, items need a column to be seen.
    column.cx = client.right - client.left;
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    for (size_t i = 0; i < m_messages.size(); ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        // LVITEM wants a non-const pointer, but an insertion only reads the text.
        item.pszText = const_cast<char*>(m_messages[i].c_str());
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    return TRUE;
}

BOOL CFormulaMasterErrors::OnCommand(WORD id, WORD code, HWND) {
    // Both buttons end the same way, as there is nothing to decide.
    if (code != BN_CLICKED || (id != IDOK && id != IDCANCEL)) return FALSE;
    EndDialog(IDOK);
    return TRUE;
}

CFormulaNameDlg::CFormulaNameDlg(std::string& name, IFormulaMasterServices& services)
    : Dialog(IDD_FORMULA_NAME), m_name(name), m_services(services) {}

BOOL CFormulaNameDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetFocus(GetDlgItem(IDC_FORMULA_NAME));
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it.
    return FALSE;
}

void CFormulaNameDlg::OnOK() {
    // Writes to the caller's string before the checks, so it may hold a refused name: use it only
    // after IDOK.
    m_name = WindowString(GetDlgItem(IDC_FORMULA_NAME));
    if (m_name.empty())
        m_services.MessageBoxById(MB_OK | MB_ICONWARNING, IDS_FORMULA_NAME_EMPTY, IDS_FORMULA_ATTENTION);
    else if (m_services.GetFormulaSettings().IsFormulaNameUsed(m_name))
        m_services.MessageBoxById(MB_OK | MB_ICONWARNING, IDS_FORMULA_NAME_USED, IDS_FORMULA_ATTENTION);
    else
        EndDialog(IDOK);
}

BOOL CFormulaNameDlg::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}
