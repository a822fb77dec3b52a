#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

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

namespace {

// A click steps an automatic three-state box unchecked, checked, indeterminate, and leaves a plain
// three-state box as it was, for its parent decides.
TEST(Button, ThreeStateBoxesStepAsTheSystemDoes) {
    const struct {
        DWORD style;
        WPARAM start;
        std::vector<LRESULT> states;
    } cases[] = {
        {BS_AUTO3STATE, BST_UNCHECKED, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, BST_INDETERMINATE, {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}},
        {BS_3STATE, BST_CHECKED, {BST_CHECKED, BST_CHECKED}},
        {BS_3STATE, BST_UNCHECKED, {BST_UNCHECKED}},
        {BS_3STATE, BST_INDETERMINATE, {BST_INDETERMINATE}},
    };
    for (const auto& c : cases) {
        testing_support::Host host;
        const HWND box = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 80, 16,
                                        host.m_hWnd, reinterpret_cast<HMENU>(2182), nullptr, nullptr);
        SendMessage(box, BM_SETCHECK, c.start, 0);
        std::vector<LRESULT> states;
        for (size_t i = 0; i < c.states.size(); ++i) {
            SendMessage(box, BM_CLICK, 0, 0);
            states.push_back(SendMessage(box, BM_GETCHECK, 0, 0));
        }
        EXPECT_EQ(states, c.states) << c.style << " from " << c.start;
    }
}

}  // namespace
