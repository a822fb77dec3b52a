#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ControlDialog.h"
#include "Host.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::WindowText;

TEST_F(Controls, AutoRadioButtonsAreExclusiveWithinTheirGroup) {
    const struct {
        int click;
        UINT first, second, other;
    } steps[] = {{14, 1, 0, 0}, {15, 0, 1, 0}, {16, 0, 1, 1}, {14, 1, 0, 1}};
    for (const auto& s : steps) {
        QTest::mouseClick(WidgetOf(GetDlgItem(h, s.click)), Qt::LeftButton);
        EXPECT_EQ(IsDlgButtonChecked(h, 14), s.first) << s.click;
        EXPECT_EQ(IsDlgButtonChecked(h, 15), s.second) << s.click;
        EXPECT_EQ(IsDlgButtonChecked(h, 16), s.other) << s.click;
        EXPECT_EQ(impl.commands.back().id, s.click);
    }
    EXPECT_EQ(WindowText(GetDlgItem(h, 17)), "Группа");
}

}  // namespace

namespace {

// A push-like auto check box stays down while checked, as a check box would stay ticked.
TEST(Button, APushLikeCheckBoxTogglesItsCheckOnEachClick) {
    testing_support::Host host;
    const HWND button =
        CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 0, 25, 25,
                       host.m_hWnd, reinterpret_cast<HMENU>(2181), nullptr, nullptr);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
}

}  // namespace
