#pragma once
// Driving the table views' dialogs in a test: modal runs and their commands by control id.

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/dialogs/Dialog.h"

namespace tableview_test {

// The code the dialog ended with; `act` runs once it shows and must end it.
inline INT_PTR RunModal(platform::ui::Dialog& dialog, const std::function<void(HWND)>& act) {
    QTimer::singleShot(0, [&] { act(dialog.m_hWnd); });
    return dialog.DoModal(nullptr);
}

// The control's notification, as the control sends it to the dialog.
inline void SendCommand(HWND dialog, int id, WORD code = BN_CLICKED) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The texts of a dialog's list box, in order.
inline std::vector<std::string> ListBoxTexts(HWND dialog, int id) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

}  // namespace tableview_test
