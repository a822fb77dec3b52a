#include "terminal/mainframe/ui/ProgressDlg.h"

#include "platform/ui/Styles.h"
#include "platform/ui/controls/Progress.h"

namespace mainframe {

HWND CDlg_Progress::Create(HWND parent) {
    // 316 x 25 dialog units at the dialog font: about 474 x 41 pixels.
    constexpr int kWidth = 474;
    constexpr int kHeight = 41;
    RECT owner{};
    GetWindowRect(parent, &owner);
    const int x = owner.left + ((owner.right - owner.left) - kWidth) / 2;
    const int y = owner.top + ((owner.bottom - owner.top) - kHeight) / 2;
    const RECT rect{x, y, x + kWidth, y + kHeight};
    return WindowImpl::Create(parent, rect, "", WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_EX_TOOLWINDOW);
}

void CDlg_Progress::SetPos(int position) {
    if (m_bar) SendMessage(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int CDlg_Progress::GetPos() const {
    return m_bar ? static_cast<int>(SendMessage(m_bar, PBM_GETPOS, 0, 0)) : 0;
}

BOOL CDlg_Progress::ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_CREATE) return FALSE;
    m_bar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 11, 453, 18, window,
                           reinterpret_cast<HMENU>(IDC_PROGRESS_BAR), nullptr, nullptr);
    SendMessage(m_bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    result = 0;
    return TRUE;
}

int ProgressPercent(int done, int total) {
    if (total <= 0) return 0;
    return static_cast<int>(static_cast<float>(done) * 100.0f / static_cast<float>(total));
}

}  // namespace mainframe
