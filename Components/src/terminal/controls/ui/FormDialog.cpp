#include "terminal/controls/ui/FormDialog.h"

#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"

BOOL CFormDialog::OnCommand(WORD id, WORD code, HWND) {
    // The buttons also tell of focus changes; only a click (or its key) counts.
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

void CFormDialog::OnCancel() { EndDialog(IDCANCEL); }

std::string CFormDialog::ItemText(int id) const {
    return platform::ui::WindowText(GetDlgItem(id));
}
