/*
 * Collects reported errors as text in one edit control, each new entry going in at the end. The
 * control's handle is taken when the dialog is initialised and dropped when it is destroyed;
 * outside that span AddMessage does nothing, so the window has to be created before the first
 * message is added.
 */
#include "terminal/mainframe/ui/ErrorMessageDlg.h"

#include <cstdio>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/res/Resource.h"

namespace mainframe {
namespace {

std::string ErrorEntryText(const SLastError& error) {
    std::string entry = " " + error.caption + "\r\n" + error.text;
    // A text that already ends in a newline gets no second one, so the time stamp follows without
    // a blank line.
    if (error.text.empty() || error.text.back() != '\n') entry += "\r\n";
    char stamp[64];
    const SYSTEMTIME& t = error.time;
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%4d %2.2d:%2.2d:%2.2d", t.wDay, t.wMonth, t.wYear, t.wHour,
                  t.wMinute, t.wSecond);
    return entry + stamp + "\r\n" + std::string(56, '_') + "\r\n";
}

}  // namespace

CErrorMessageDlg::CErrorMessageDlg() : Dialog(IDD_ERROR_MESSAGE) { res::RegisterAll(); }

void CErrorMessageDlg::AddMessage(const SLastError& error) {
    if (!m_text) return;
    const int end = GetWindowTextLength(m_text);
    // An empty selection at the end makes the replacement below an insertion; otherwise it would
    // overwrite whatever the user had selected.
    SendMessage(m_text, EM_SETSEL, static_cast<WPARAM>(end), end);
    const std::string entry = ErrorEntryText(error);
    SendMessage(m_text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(entry.c_str()));
    SendMessage(m_text, EM_SCROLLCARET, 0, 0);
}

BOOL CErrorMessageDlg::OnInitDialog(HWND, LPARAM) {
    m_text = GetDlgItem(IDC_ERROR_MESSAGE_TEXT);
    return TRUE;
}

// OK and the close box close it; Escape does not.
BOOL CErrorMessageDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDOK)) {
        // The dialog is modeless, so it is destroyed directly; EndDialog is for modal ones.
        DestroyWindow();
        result = 0;
        return TRUE;
    }
    // Escape reaches a dialog as IDCANCEL, so it is swallowed here before the base class can act
    // on it.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        result = 0;
        return TRUE;
    }
    // Clears the handle so that a later AddMessage does not write to a dead control; the message
    // still goes on to the base class.
    if (message == WM_DESTROY) m_text = nullptr;
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace mainframe
