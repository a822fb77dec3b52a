/*
 * Shows a progress bar in a dialog that finds the bar and sets its range on creation, so a
 * position set earlier is dropped.
 */
#include "terminal/mainframe/ui/ProgressDlg.h"

#include "platform/ui/controls/Progress.h"
#include "terminal/res/Resource.h"

namespace mainframe {

CDlg_Progress::CDlg_Progress() : Dialog(IDD_PROGRESS) { res::RegisterAll(); }

HWND CDlg_Progress::Create(HWND parent) { return Dialog::Create(parent); }

void CDlg_Progress::SetPos(int position) {
    if (m_bar) SendMessage(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

BOOL CDlg_Progress::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_bar = GetDlgItem(IDC_PROGRESS_BAR);
    // The low word is the start of the range, the high word its end.
    SendMessage(m_bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    return TRUE;
}

}  // namespace mainframe
