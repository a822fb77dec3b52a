/*
 * Runs a modal prompt whose text is copied into a member while the edit control still exists,
 * because the caller reads it only after DoModal has returned and the window is gone.
 */
#include "terminal/orders/ui/BexMatchref.h"

#include "platform/ui/Window.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/res/orders/BexResource.h"

CTabEdit_BexMatchref::CTabEdit_BexMatchref() : platform::ui::Dialog(IDD_BEX_MATCHREF) {}

BOOL CTabEdit_BexMatchref::OnInitDialog(HWND, LPARAM) {
    m_edit = GetDlgItem(IDC_BEX_MATCHREF);
    app::IMainWindowServices* window = OrderServices().window;
    HWND main = window ? window->GetMainWindow() : nullptr;
    if (main) {
        RECT dialog{}, over{};
        ::GetWindowRect(m_hWnd, &dialog);
        ::GetWindowRect(main, &over);
        // Half the sum of the edges less the width centres it: a main window from 100 to 1100 puts
        // a 300 wide dialog at 450.
        const int width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
        ::SetWindowPos(m_hWnd, nullptr, (over.left + over.right - width) / 2,
                       (over.top + over.bottom - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return FALSE;
}

BOOL CTabEdit_BexMatchref::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        m_matchRef = platform::ui::WindowText(m_edit);
        EndDialog(IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return platform::ui::Dialog::OnCommand(id, code, control);
}

bool AskBexMatchRef(std::string& matchRef) {
    CTabEdit_BexMatchref dialog;
    // A failed DoModal also differs from IDOK, so the caller's string changes only on OK.
    if (dialog.DoModal(::GetActiveWindow()) != IDOK) return false;
    matchRef = dialog.GetMatchRef();
    return true;
}
