/*
 * Supplies the fixture that control tests derive from, a dialog with two edits, three buttons and
 * a label, and the means to answer a modal window from within its own event loop. SetUp()
 * registers the template, creates the dialog and activates it; tests then reach the controls by
 * id, give them the focus or grab them as images.
 */
#pragma once
// The dialog the common controls' tests drive: shown, active, and recording its commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <functional>
#include <QWidget>
#include <string>

#include "common/UiDialog.h"
#include "common/UiSupport.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/core/WindowObject.h"

enum : int {
    kEdit = 100,
    kOtherEdit = 101,
    kButton = 102,
    kLeftButton = 103,
    kTopButton = 104,
    kLabel = 105
};

// The id 9300 must match the one `impl` is built with. The two lower buttons differ from the first
// in their alignment bits and are named for the side where the caption ends up.
inline const platform::ui::DialogTemplate kControlsDialog{
    9300,
    "Controls",
    220,
    140,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Edit", kEdit, "", 5, 5, 80, 14, ES_AUTOHSCROLL | WS_TABSTOP},
        {"Edit", kOtherEdit, "", 5, 25, 80, 14, ES_AUTOHSCROLL | WS_TABSTOP},
        {"Button", kButton, "Купить", 100, 5, 60, 20, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", kLeftButton, "Лево", 100, 30, 60, 30, BS_PUSHBUTTON | BS_CENTER},
        {"Button", kTopButton, "Верх", 100, 65, 60, 30, BS_PUSHBUTTON | BS_VCENTER},
        {"Static", kLabel, "Пароль слишком короткий", 5, 50, 90, 10, SS_LEFT},
    }};

// Runs `act` on the GUI loop once `find` finds what it waits for (a modal dialog, a popup menu).
template <class W>
void WhenShown(std::function<W*()> find, std::function<void(W&)> act) {
    // The caller is usually about to block in a modal loop, so a timer looks every 10 ms from
    // inside that loop. The functions are captured by value because they outlive this call.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        if (W* shown = find()) {
            // Stopping comes first, since `act` may run events itself and a further tick would
            // call it twice. The timer is deleted later because its own signal is still being
            // handled.
            timer->stop();
            timer->deleteLater();
            act(*shown);
        }
    });
    timer->start(10);
}

class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        platform::ui::RegisterDialogTemplate(kControlsDialog);
        dialog = impl.Create(nullptr);
        // A failed assertion here keeps the test body from running without a dialog.
        ASSERT_TRUE(dialog);
        SetWindowPos(dialog, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(dialog, SW_SHOW);
        // Keyboard focus needs an active window, so the dialog is activated before a test calls
        // Focus().
        QWidget* window = platform::ui::WidgetOf(dialog);
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    void TearDown() override {
        // A test may have closed the dialog itself, so the handle is checked first.
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    // Focus can arrive through the event loop, so this waits until the control reports it.
    void Focus(HWND h) {
        SetFocus(h);
        ASSERT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == h; }));
    }
    // The window as it shows now.
    static QImage Grab(HWND h) {
        // The RGB32 format has no transparency, so pixels can be compared by colour alone.
        return platform::ui::WidgetOf(h)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    testing_support::TestDialog impl{9300, {}};
    HWND dialog = nullptr;
};
