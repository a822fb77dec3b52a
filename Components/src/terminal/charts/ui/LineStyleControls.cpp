/*
 * Greys out the width and line-type controls of each column whose style is not 0, going through
 * the edit object once it has a window and through the dialog item before that.
 */
#include "terminal/charts/ui/LineStyleControls.h"

#include "terminal/controls/ui/EditEx.h"

void UpdateLineControls(HWND page, const int (&styles)[3], CEditEx* const (&widthEdits)[3]) {
    for (int line = 0; line < 3; ++line) {
        const bool drawn = styles[line] == 0;
        if (widthEdits[line] && widthEdits[line]->m_hWnd) {
            widthEdits[line]->EnableWindow(drawn);
        } else {
            EnableWindow(GetDlgItem(page, kIndicatorLineControls[line].width), drawn);
        }
        EnableWindow(GetDlgItem(page, kIndicatorLineControls[line].lineType), drawn);
    }
}
