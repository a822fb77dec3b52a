/*
 * Shows a modal list of strategy names and keeps the one picked: Run blocks until the dialog ends,
 * and after IDOK the caller reads the name with GetSelectedName.
 */
#include "terminal/chartwindow/ui/StrategyChooser.h"

#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"

INT_PTR CStrategyChooser::Run(HWND owner) {
    // The list needs LBS_NOTIFY to report the double click that OnCommand handles. It has no
    // LBS_SORT, so a list index is also an index into m_names.
    static const platform::ui::DialogTemplate chooser{
        0,
        "Стратегии",
        180,
        120,
        "MS Shell Dlg",
        8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        {
            {"ListBox", kList, "", 7, 7, 166, 86, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
            {"Button", IDOK, "OK", 69, 99, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"Button", IDCANCEL, "Отмена", 123, 99, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        }};
    return DoModalIndirect(chooser, owner);
}

BOOL CStrategyChooser::OnInitDialog(HWND, LPARAM) {
    for (const std::string& name : m_names)
        SendDlgItemMessage(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (!m_names.empty()) SendDlgItemMessage(m_hWnd, kList, LB_SETCURSEL, 0, 0);
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    return TRUE;
}

BOOL CStrategyChooser::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDOK || (id == kList && code == LBN_DBLCLK)) {
        const LRESULT at = SendDlgItemMessage(m_hWnd, kList, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives -1 with nothing selected, as in an empty list; OK then does nothing
        // and the dialog stays open.
        if (at < 0 || static_cast<size_t>(at) >= m_names.size()) return TRUE;
        m_chosen = m_names[static_cast<size_t>(at)];
        EndDialog(IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}
