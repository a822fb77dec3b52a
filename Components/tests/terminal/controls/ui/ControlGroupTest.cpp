/*
 * Checks groups of windows that are moved, shown, hidden and swapped as one, and whose places can
 * be saved and restored by number. The fixture makes small child windows in a host and reads their
 * places in the host's client coordinates. A group remembers which layout is current, and
 * restoring that one does nothing unless forced, so the tests move windows behind the group's back
 * to see whether a restore really acts.
 */
#include "terminal/controls/ui/ControlGroup.h"

#include <gtest/gtest.h>

#include "platform/ui/controls/Host.h"

namespace {

using testing_support::Host;

class ControlGroupTest : public testing::Test {
protected:
    HWND Make(int x, int y) {
        return CreateWindowEx(0, "Static", "c", WS_CHILD | WS_VISIBLE, x, y, 40, 20, host.m_hWnd, nullptr,
                              nullptr, nullptr);
    }
    // GetWindowRect() answers in screen coordinates. Mapping both corners to the host gives the
    // coordinates that MoveWindow() takes for a child.
    RECT Place(HWND control) const {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, host.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    Host host;
};

TEST_F(ControlGroupTest, ALayoutComesBackWhenItIsNoLongerCurrentOrWhenForced) {
    const HWND a = Make(10, 10), b = Make(60, 10);
    CControlGroup group;
    EXPECT_TRUE(group.AddControl(a));
    EXPECT_FALSE(group.AddControl(a)) << "one entry per window";
    EXPECT_TRUE(group.AddControl(b));
    // Saving also makes the layout current, so the plain restore below succeeds without moving
    // anything.
    group.SaveLayout(host.m_hWnd, 1);
    EXPECT_EQ(group.GetCurrentLayout(), 1);

    MoveWindow(a, 100, 100, 40, 20, TRUE);
    ShowWindow(b, SW_HIDE);
    EXPECT_TRUE(group.RestoreLayout(1));
    EXPECT_EQ(Place(a).left, 100) << "the current layout again, without force, moves nothing";
    EXPECT_TRUE(group.RestoreLayout(1, true));
    EXPECT_EQ(Place(a).left, 10);
    // A layout keeps visibility as well as place. The style bit belongs to the window itself,
    // whereas IsWindowVisible() would depend on its parents too.
    EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(group.RestoreLayout(7));

    // Moving, showing or adding makes the former layout apply again.
    const auto apply = [&](auto change) {
        change();
        MoveWindow(a, 150, 150, 40, 20, TRUE);
        EXPECT_TRUE(group.RestoreLayout(1));
        EXPECT_EQ(Place(a).left, 10);
    };
    apply([&] { EXPECT_TRUE(group.MoveTo(30, 40, host.m_hWnd)); });
    apply([&] { group.Show(SW_SHOW); });
    // The new window is not part of layout 1, and the restore still succeeds for the others.
    apply([&] { group.AddControl(Make(200, 200)); });

    MoveWindow(a, 5, 5, 40, 20, TRUE);
    group.SaveLayout(host.m_hWnd, 1);
    MoveWindow(a, 150, 150, 40, 20, TRUE);
    group.RestoreLayout(1, true);
    EXPECT_EQ(Place(a).left, 5) << "saving under the same number replaces the layout";

    // The group and its saved layout still hold this handle when the window is gone.
    DestroyWindow(b);
    MoveWindow(a, 150, 150, 40, 20, TRUE);
    EXPECT_TRUE(group.RestoreLayout(1, true)) << "a destroyed control is skipped";
    EXPECT_EQ(Place(a).left, 5);
}

TEST_F(ControlGroupTest, GroupsMoveHideAndSwapTogether) {
    CControlGroup left, right;
    left.AddControl(Make(10, 10));
    left.AddControl(Make(10, 40));
    right.AddControl(Make(200, 100));
    RECT r{};
    ASSERT_TRUE(left.GetBoundingRect(r, host.m_hWnd, false));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    // The lower window starts at 40 and is 20 high, so the group ends at 60.
    EXPECT_EQ(r.bottom, 60);

    // The groups trade their top left corners. The left one goes from (10, 10) to (200, 100), and
    // its height of 50 puts the bottom at 150.
    ASSERT_TRUE(left.SwapPositions(right, host.m_hWnd));
    ASSERT_TRUE(left.GetBoundingRect(r, host.m_hWnd, false));
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.bottom, 150) << "the controls keep their places within the group";
    ASSERT_TRUE(right.GetBoundingRect(r, host.m_hWnd, false));
    EXPECT_EQ(r.left, 10);

    left.HideAll();
    for (HWND c : left.GetControls()) EXPECT_FALSE(IsWindowVisible(c));
    RECT hidden{1, 2, 3, 4};
    // The last argument counts visible windows alone. When the group has windows but none is
    // visible, the call fails and sets the rectangle to -1, unlike the group without windows at
    // the end, which leaves it untouched.
    EXPECT_FALSE(left.GetBoundingRect(hidden, host.m_hWnd, true));
    EXPECT_EQ(hidden.left, -1);
    EXPECT_EQ(hidden.bottom, -1);
    EXPECT_TRUE(left.GetBoundingRect(hidden, host.m_hWnd, false)) << "hidden controls still count when asked";
    left.Show(SW_SHOW);
    for (HWND c : left.GetControls()) EXPECT_TRUE(IsWindowVisible(c));

    CControlGroup both;
    EXPECT_TRUE(both.AddGroup(left));
    // Adding the same group again brings no new window, and that is reported as false.
    EXPECT_FALSE(both.AddGroup(left));
    // True adds the group's windows to the other group and false takes them out: 2 + 1 gives 3,
    // and removing the left two leaves 1.
    right.ApplyTo(both, true);
    EXPECT_EQ(both.GetControls().size(), 3u);
    left.ApplyTo(both, false);
    EXPECT_EQ(both.GetControls().size(), 1u);
    CControlGroup empty;
    RECT untouched{7, 7, 7, 7};
    EXPECT_FALSE(empty.GetBoundingRect(untouched, host.m_hWnd, false));
    EXPECT_EQ(untouched.left, 7) << "a group without controls leaves the rectangle as it was";
}

}  // namespace
