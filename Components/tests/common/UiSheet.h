#pragma once
// Driving a property sheet in a test.

#include <QTimer>
#include <functional>

#include "platform/ui/dialogs/PropertySheet.h"

namespace testing_support {

// Runs a property sheet modally; `act` gets its window once it shows, and a sheet `act` left open is
// cancelled (one it closed is gone before the post arrives). The sheet's own result.
template <class Sheet>
int RunSheet(Sheet& sheet, const std::function<void(HWND)>& act) {
    bool acted = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (acted || !sheet.m_hWnd || !IsWindowVisible(sheet.m_hWnd)) return;
        acted = true;
        act(sheet.m_hWnd);
        PostMessage(sheet.m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    timer.start(10);
    sheet.DoModal(nullptr);
    return sheet.GetResult();
}

}  // namespace testing_support
