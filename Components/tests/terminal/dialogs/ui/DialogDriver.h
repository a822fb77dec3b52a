#pragma once
// Driving a modal dialog in a test: what the test does runs on the dialog's window once it shows.

#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"

namespace dialogs_testing {

inline void Click(HWND dialog, int id) {
    QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(dialog, id)), Qt::LeftButton);
}

// The code the dialog ended with; `act` must end it. A dialog that ends while it starts never shows:
// run that one with DoModal alone, or `act` would run later, on whatever comes next.
inline INT_PTR RunModal(platform::ui::Dialog& dialog, const std::function<void(HWND)>& act) {
    QTimer::singleShot(0, [&] { act(dialog.m_hWnd); });
    return dialog.DoModal(nullptr);
}

}  // namespace dialogs_testing
