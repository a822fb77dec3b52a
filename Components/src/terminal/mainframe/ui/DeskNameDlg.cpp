/*
 * Asks for a desk's name: the edit starts with the name given, OK copies its text into m_name for
 * GetName, and Cancel leaves m_name as it was.
 */
#include "terminal/mainframe/ui/DeskNameDlg.h"

#include <vector>

#include "platform/kernel/MessageBox.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace mainframe {

CWorkSpaceDlg::CWorkSpaceDlg(std::string name, std::string caption)
    : Dialog(IDD_DESK_NAME), m_name(std::move(name)), m_caption(std::move(caption)) {
    res::RegisterAll();
}

BOOL CWorkSpaceDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    if (!m_caption.empty()) SetWindowText(m_hWnd, m_caption.c_str());
    SetDlgItemText(m_hWnd, IDC_DESK_NAME, m_name.c_str());
    return TRUE;
}

BOOL CWorkSpaceDlg::OnCommand(WORD id, WORD, HWND) {
    if (id == IDOK) {
        const HWND edit = GetDlgItem(IDC_DESK_NAME);
        // The extra byte holds the terminating null, so an empty edit still gives a valid one-byte
        // buffer and m_name becomes empty.
        std::vector<char> text(static_cast<size_t>(GetWindowTextLength(edit)) + 1);
        GetWindowText(edit, text.data(), static_cast<int>(text.size()));
        m_name = text.data();
        EndDialog(IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace mainframe
