#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QTest>

#include <vector>

#include "ControlDialog.h"
#include "common/UiInput.h"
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

// BM_SETSTATE's pushed look stays while the focus moves on, as the system's does (Qt's button lets it
// go on a focus change); the user's next click on the button ends it.
TEST(Button, APushedStateStaysWhenTheFocusMovesAndEndsWithTheNextClick) {
    testing_support::Host host;
    const auto make = [&](int id, int x) {
        return CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 0, 60, 25,
                              host.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                              nullptr);
    };
    const HWND side = make(2182, 0);
    const HWND other = make(2183, 70);
    const auto pushed = [&] { return (SendMessage(side, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
    // The user's clicks (which bring the window forward, as a window manager does) move the focus.
    WidgetOf(host.m_hWnd)->window()->show();
    const auto click = [](HWND button) { ui_input::Click(button, ui_input::CentreOf(button)); };
    click(side);
    SendMessage(side, BM_SETSTATE, TRUE, 0);
    click(other);
    EXPECT_TRUE(pushed()) << "the focus went to the other button";
    click(side);
    EXPECT_FALSE(pushed()) << "the user's click ends it";
    SendMessage(side, BM_SETSTATE, TRUE, 0);
    SendMessage(side, BM_SETSTATE, FALSE, 0);
    click(other);
    EXPECT_FALSE(pushed()) << "taken back by BM_SETSTATE";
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

namespace {

// A multi-line check box breaks its text into lines that fit beside its mark, again when it is
// resized; its window text stays the one given.
TEST(Button, AMultiLineCheckBoxWrapsItsTextToItsWidth) {
    testing_support::Host host;
    const char* text = "Не давать закрепляемому трейдеру прав на совершение операций за клиента";
    const HWND button =
        CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_MULTILINE, 0, 0, 120,
                       60, host.m_hWnd, reinterpret_cast<HMENU>(2182), nullptr, nullptr);
    auto* check = qobject_cast<QCheckBox*>(platform::ui::WidgetOf(button));
    ASSERT_NE(check, nullptr);
    const QStringList lines = check->text().split('\n');
    EXPECT_GT(lines.size(), 1);
    const QFontMetrics metrics(check->font());
    for (const QString& line : lines) EXPECT_LT(metrics.horizontalAdvance(line), 120) << line.toStdString();
    EXPECT_EQ(testing_support::WindowText(button), text);
    MoveWindow(button, 0, 0, 2000, 60, TRUE);
    EXPECT_EQ(check->text().count('\n'), 0);
    SetWindowText(button, "Коротко");
    EXPECT_EQ(check->text().size(), 7);
}

}  // namespace

namespace {

// A click on the blank right of a wide check box or radio button, far past its text, checks it, as
// on the system's.
TEST(Button, AClickOnTheBlankOfAWideBoxChecksIt) {
    for (const DWORD style : {BS_AUTOCHECKBOX, BS_AUTOCHECKBOX | BS_MULTILINE, BS_AUTORADIOBUTTON}) {
        testing_support::Host host;
        const HWND box = CreateWindowEx(0, "Button", "Да", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 20,
                                        host.m_hWnd, reinterpret_cast<HMENU>(2183), nullptr, nullptr);
        QTest::mouseClick(WidgetOf(box), Qt::LeftButton, {}, QPoint(290, 10));
        EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED)) << style;
    }
}

}  // namespace
