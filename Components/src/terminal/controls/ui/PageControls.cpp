#include "terminal/controls/ui/PageControls.h"

#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/Dialog.h"

namespace settings_ui {

std::string ItemText(HWND page, int id) {
    const HWND control = GetDlgItem(page, id);
    const int length = control ? GetWindowTextLength(control) : 0;
    if (length <= 0) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowText(control, text.data(), length + 1);
    return text.data();
}

void SetItemText(HWND page, int id, const std::string& text) { SetDlgItemText(page, id, text.c_str()); }

bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void SetCheck(HWND page, int id, int value) {
    CheckDlgButton(page, id, value >= 0 && value <= 2 ? static_cast<UINT>(value) : BST_UNCHECKED);
}

void ShowItem(HWND page, int id, bool show) {
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void EnableItem(HWND page, int id, bool enable) {
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enable);
}

int ComboCount(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCOUNT, 0, 0));
}

int ComboSelection(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
}

void ComboSelect(HWND page, int id, int index) {
    SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboAdd(HWND page, int id, const std::string& text) {
    return static_cast<int>(
        SendDlgItemMessage(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::string ComboItem(HWND page, int id, int index) {
    const LRESULT length = SendDlgItemMessage(page, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    SendDlgItemMessage(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

void Refuse(HWND page, int id) {
    MessageBeep(static_cast<UINT>(-1));
    if (HWND control = GetDlgItem(page, id)) SetFocus(control);
}

}  // namespace settings_ui
