#include "terminal/dialogs/ui/AddHostDlg.h"

#include "platform/ui/Window.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/Strings.h"
#include "terminal/dialogs/ConnectionForms.h"
#include "terminal/res/Resource.h"
#include "terminal/res/dialogs/Resource.h"

CAddHostDlg::CAddHostDlg() : CFormDialog(IDD_ADD_HOST) { res::RegisterAll(); }

BOOL CAddHostDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    if (m_port.empty()) m_port = kDefaultPortText;
    SetDlgItemText(m_hWnd, IDC_HOST_ADDRESS, m_address.c_str());
    SetDlgItemText(m_hWnd, IDC_HOST_PORT, m_port.c_str());
    SetDlgItemText(m_hWnd, IDC_HOST_DESCRIPTION, m_description.c_str());
    return TRUE;
}

void CAddHostDlg::Refuse(UINT text, int edit) {
    ::MessageBox(m_hWnd, app::LoadText(text).c_str(), app::LoadText(app::IDS_SERVER).c_str(),
                 MB_OK | MB_ICONWARNING);
    const HWND control = GetDlgItem(edit);
    SetFocus(control);
    SendMessage(control, EM_SETSEL, 0, -1);
}

void CAddHostDlg::OnOK() {
    const std::string address = ItemText(IDC_HOST_ADDRESS);
    if (!IsGivenAddressText(address)) {
        Refuse(IDS_ADDRESS_EMPTY, IDC_HOST_ADDRESS);
        return;
    }
    const std::string port = ItemText(IDC_HOST_PORT);
    // The address list and the connection read the port as a number: an empty or impossible one
    // would become port 0 there.
    if (!IsValidPortText(port)) {
        Refuse(IDS_PORT_OUT_OF_RANGE, IDC_HOST_PORT);
        return;
    }
    m_address = address;
    m_port = port;
    m_description = ItemText(IDC_HOST_DESCRIPTION);
    EndDialog(IDOK);
}
