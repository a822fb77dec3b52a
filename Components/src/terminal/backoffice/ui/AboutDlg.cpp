#include "terminal/backoffice/ui/AboutDlg.h"

#include "platform/ui/controls/Button.h"
#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

CAboutDlg::CAboutDlg() : Dialog(IDD_ABOUTBOX) { res::RegisterAll(); }

BOOL CAboutDlg::OnCommand(WORD id, WORD code, HWND) {
    // The buttons also tell of focus changes; only a click (or its key) ends the box.
    if (code != BN_CLICKED || (id != IDOK && id != IDCANCEL)) return FALSE;
    EndDialog(id);
    return TRUE;
}
