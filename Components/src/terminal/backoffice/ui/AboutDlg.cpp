/*
 * Writes the program name plus a file version string into the about box's label, after the base
 * class has initialised the dialog, then centres it over its parent.
 */
#include "terminal/backoffice/ui/AboutDlg.h"

#include <string>

#include "terminal/foundation/System.h"
#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

CAboutDlg::CAboutDlg() : CFormDialog(IDD_ABOUTBOX) { res::RegisterAll(); }

BOOL CAboutDlg::OnInitDialog(HWND focus, LPARAM param) {
    const BOOL result = CFormDialog::OnInitDialog(focus, param);
    const std::string program = "Tessamar v" + Win32::GetFileVersionString(nullptr);
    SetDlgItemText(m_hWnd, IDC_ABOUT_PROGRAM, program.c_str());
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    return result;
}
