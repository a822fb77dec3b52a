#include "terminal/controls/ui/NumericEdit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls/Edit.h"
#include "terminal/tables/values/VarType.h"

namespace {

}  // namespace

BOOL CNumericEdit::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if ((message == WM_KEYDOWN && OnKeyDown(wParam)) || (message == WM_CHAR && OnChar(wParam))) {
        result = 0;
        return TRUE;
    }
    return FALSE;
}

bool CNumericEdit::OnKeyDown(WPARAM key) {
    if (key == VK_UP)
        StepUp();
    else if (key == VK_DOWN)
        StepDown();
    else
        return false;
    return true;
}

void CNumericEdit::StepBy(double amount) {
    const std::string text = platform::ui::WindowText(m_hWnd);
    const CVarType value(CVarType(text.c_str()).GetDouble() + amount);
    SetWindowText(m_hWnd, value.GetString());
}

bool CNumericEdit::OnChar(WPARAM wParam) {
    char c = static_cast<char>(wParam);
    std::string text = platform::ui::WindowText(m_hWnd);
    DWORD start = 0;
    SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    if (c == ',') c = '.';
    if (c == '.' && text.find('.') == std::string::npos) {
        const size_t at = std::min<size_t>(start, text.size());
        text.insert(at, 1, '.');
        SetWindowText(m_hWnd, text.c_str());
        SendMessage(m_hWnd, EM_SETSEL, at + 1, static_cast<LPARAM>(at + 1));
        SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
        return true;
    }
    const size_t minus = text.find('-');
    if (c == '-' && start == 0 && minus == std::string::npos) return false;
    if (minus != std::string::npos && (start == 0 || minus != 0)) {
        std::erase(text, '-');
        SetWindowText(m_hWnd, text.c_str());
        // The caret stays where it was typed, less the minus taken from before it.
        const DWORD caret = start > minus ? start - 1 : start;
        SendMessage(m_hWnd, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    }
    return !(c == '\b' || (c >= '0' && c <= '9'));
}
