// A sized dialog's controls follow their flags, the controls of a group share the change in
// proportion, the dialog stops at its first size, and its size grip sits in the corner.
#include "platform/ui/dialogs/DialogResize.h"

#include <gtest/gtest.h>

#include <QSizeGrip>

#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using platform::ui::DialogResize;

constexpr int kList = 10, kLeft = 11, kRight = 12, kOk = 13;

const platform::ui::DialogTemplate kSized{0,
                                          "sized",
                                          200,
                                          100,
                                          "MS Shell Dlg",
                                          8,
                                          DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_THICKFRAME,
                                          {
                                              {"Edit", kList, "", 5, 5, 120, 60, WS_BORDER},
                                              {"Edit", kLeft, "", 5, 70, 60, 12, WS_BORDER},
                                              {"Edit", kRight, "", 75, 70, 50, 12, WS_BORDER},
                                              {"Button", kOk, "OK", 140, 80, 50, 14, BS_PUSHBUTTON},
                                          }};

class CSizedDialog : public platform::ui::WindowImpl {
public:
    DialogResize resize;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_INITDIALOG) {
            resize.Init(m_hWnd,
                        {{kList, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                         {kLeft, DLSZ_SIZE_X | DLSZ_MOVE_Y, 1},
                         {kRight, DLSZ_SIZE_X | DLSZ_MOVE_Y, 1},
                         {kOk, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                        true, true);
            result = TRUE;
            return TRUE;
        }
        return resize.OnMessage(message, wParam, lParam, result);
    }
};

RECT Place(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    return {corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
}

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

TEST(DialogResize, ControlsFollowTheirFlagsAGroupSharesTheChangeAndTheDialogStopsAtItsFirstSize) {
    CSizedDialog impl;
    const HWND dialog = platform::ui::CreateDialogFromTemplate(kSized, nullptr, &impl, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    const SIZE first = ClientSize(dialog);
    const RECT list = Place(dialog, kList), left = Place(dialog, kLeft), right = Place(dialog, kRight),
               ok = Place(dialog, kOk);

    RECT frame{};
    GetWindowRect(dialog, &frame);
    MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left + 90, frame.bottom - frame.top + 40,
               TRUE);
    // What the client area gained, whatever frame the window system draws.
    const int dx = ClientSize(dialog).cx - first.cx, dy = ClientSize(dialog).cy - first.cy;
    ASSERT_GT(dx, 80);
    ASSERT_GT(dy, 30);
    const RECT grownList = Place(dialog, kList);
    EXPECT_EQ(grownList.right - list.right, dx);
    EXPECT_EQ(grownList.bottom - list.bottom, dy);
    EXPECT_EQ(grownList.left, list.left);
    const RECT movedOk = Place(dialog, kOk);
    EXPECT_EQ(movedOk.left - ok.left, dx);
    EXPECT_EQ(movedOk.top - ok.top, dy);
    // The group's room runs from the left edit's left to the right one's right: each grows by its share.
    const int room = right.right - left.left;
    const RECT grownLeft = Place(dialog, kLeft), grownRight = Place(dialog, kRight);
    EXPECT_EQ(grownLeft.left, left.left);
    EXPECT_EQ(grownLeft.right, left.left + MulDiv(left.right - left.left, room + dx, room));
    EXPECT_EQ(grownRight.left, left.left + MulDiv(right.left - left.left, room + dx, room));
    EXPECT_EQ(grownRight.right, right.right + dx);
    EXPECT_EQ(grownLeft.top - left.top, dy);

    auto* grip = platform::ui::WidgetOf(dialog)->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().right() + 1, first.cx + dx);
    EXPECT_EQ(grip->geometry().bottom() + 1, first.cy + dy);

    MoveWindow(dialog, frame.left, frame.top, 60, 40, TRUE);
    EXPECT_EQ(ClientSize(dialog).cx, first.cx) << "no smaller than at first";
    EXPECT_EQ(ClientSize(dialog).cy, first.cy);
    EXPECT_EQ(Place(dialog, kList).right, list.right);
    DestroyWindow(dialog);
}

}  // namespace
