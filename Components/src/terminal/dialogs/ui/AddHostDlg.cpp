#include "terminal/dialogs/ui/AddHostDlg.h"

#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/Strings.h"
#include "terminal/dialogs/ConnectionForms.h"
#include "terminal/res/Resource.h"
#include "terminal/res/dialogs/Resource.h"

namespace {

std::string ItemText(HWND dialog, int id) {
    const HWND item = GetDlgItem(dialog, id);
    std::vector<char> text(static_cast<size_t>(GetWindowTextLength(item)) + 1);
    GetWindowText(item, text.data(), static_cast<int>(text.size()));
    return text.data();
}

}  // namespace

CAddHostDlg::CAddHostDlg() : Dialog(IDD_ADD_HOST) { res::RegisterAll(); }

BOOL CAddHostDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    if (m_port.empty()) m_port = kDefaultPortText;
    SetDlgItemText(m_hWnd, IDC_HOST_ADDRESS, m_address.c_str());
    SetDlgItemText(m_hWnd, IDC_HOST_PORT, m_port.c_str());
    SetDlgItemText(m_hWnd, IDC_HOST_DESCRIPTION, m_description.c_str());
    return TRUE;
}

BOOL CAddHostDlg::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

void CAddHostDlg::OnOK() {
    const std::string port = ItemText(m_hWnd, IDC_HOST_PORT);
    // The address list and the connection read the port as a number: an empty or impossible one
    // would become port 0 there.
    if (!IsValidPortText(port)) {
        ::MessageBox(m_hWnd, app::LoadText(IDS_PORT_OUT_OF_RANGE).c_str(),
                     app::LoadText(app::IDS_SERVER).c_str(), MB_OK | MB_ICONWARNING);
        const HWND edit = GetDlgItem(IDC_HOST_PORT);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        return;
    }
    m_address = ItemText(m_hWnd, IDC_HOST_ADDRESS);
    m_port = port;
    m_description = ItemText(m_hWnd, IDC_HOST_DESCRIPTION);
    EndDialog(IDOK);
}

void CAddHostDlg::OnCancel() { EndDialog(IDCANCEL); }
