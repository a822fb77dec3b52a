/*
 * Decides what happens to each character typed into the edit. ProcessWindowMessage takes WM_CHAR
 * alone and passes it to OnChar, which gives the text, the selection and the length limit to
 * TypePercentChar and puts the result back into the window.
 */
#include "terminal/backoffice/ui/ProcentageEdit.h"

#include <string>

#include "platform/ui/controls/Edit.h"
#include "terminal/backoffice/PercentText.h"

BOOL CProcentageEdit::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_CHAR) return FALSE;
    // The clipboard keys' characters (Ctrl+A, C, V, X, Z) are the edit's: a paste goes unfiltered, as
    // one from the edit's menu does.
    if (wParam < 0x20 && wParam != '\b') return FALSE;
    OnChar(static_cast<char>(wParam));
    result = 0;
    return TRUE;
}

void CProcentageEdit::OnChar(char typed) {
    const std::string text = platform::ui::WindowText(m_hWnd);
    DWORD start = 0, end = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto limit = static_cast<int>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
    // A limit of 0 or below counts as no limit, so -1 becomes 0x7FFFFFFE.
    const auto edited = backoffice::TypePercentChar(text, static_cast<int>(start), static_cast<int>(end),
                                                    typed, limit > 0 ? limit : 0x7FFFFFFE);
    // An empty result refuses the character: text and caret stay, and the key is still consumed.
    if (!edited) return;
    ::SetWindowText(m_hWnd, edited->text.c_str());
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(edited->caret), edited->caret);
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}
