/*
 * Puts one yes-or-no question with a "don't ask again" box and hands back both answers.
 * AskSynchronizationQuestion builds the dialog, runs it and reads the two flags afterwards;
 * OnCommand sets them, and the number passed to EndDialog carries nothing.
 */
#include "terminal/strategies/auto/ui/SynchDlg.h"

#include "platform/ui/controls/Button.h"
#include "terminal/res/Resource.h"
#include "terminal/res/autostrategies/Resource.h"

CSynchDlg::CSynchDlg(std::string question) : Dialog(IDD_SYNCH_QUESTION), m_question(std::move(question)) {
    res::RegisterAll();
}

INT_PTR CSynchDlg::DoModal(HWND parent) {
    // Both flags are cleared before the window opens, so a window that fails to open, or a second
    // run of the same object, reads as a refusal.
    m_yes = m_dontShowAgain = false;
    Dialog::DoModal(parent);
    return 0;
}

BOOL CSynchDlg::OnInitDialog(HWND, LPARAM) {
    SetDlgItemText(m_hWnd, IDC_SYNCH_QUESTION, m_question.c_str());
    CheckDlgButton(m_hWnd, IDC_SYNCH_DONT_ASK, BST_UNCHECKED);
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

BOOL CSynchDlg::OnCommand(WORD id, WORD code, HWND) {
    if (code != 0) return FALSE;
    if (id == IDOK) {
        // The box is read while its window still exists; the cancel branch skips it, so a tick
        // there is dropped.
        m_dontShowAgain = IsDlgButtonChecked(m_hWnd, IDC_SYNCH_DONT_ASK) == BST_CHECKED;
        m_yes = true;
        EndDialog(0);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(0);
        return TRUE;
    }
    return FALSE;
}

BOOL CSynchDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT& result) {
    if (message == WM_CLOSE) {
        EndDialog(0);
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

bool AskSynchronizationQuestion(const std::string& question, bool& dontAskAgain) {
    CSynchDlg dialog(question);
    dialog.DoModal(GetActiveWindow());
    dontAskAgain = dialog.IsDontShowAgain();
    return dialog.IsAnsweredYes();
}
