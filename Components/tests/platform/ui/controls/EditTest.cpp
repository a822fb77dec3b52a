/*
 * Types into the dialog's edits with simulated keys and also sets their text by message, to show
 * which of the two a style or a limit holds back.
 */
#include "platform/ui/controls/Edit.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ControlDialog.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::WindowText;

TEST_F(Controls, EditsKeepToTheirStyleAndLimit) {
    const HWND number = GetDlgItem(h, 10);
    // ES_NUMBER drops the letters one by one and keeps the digits around them.
    QTest::keyClicks(WidgetOf(number), QStringLiteral("1a2b"));
    EXPECT_EQ(WindowText(number), "12");
    const HWND plain = GetDlgItem(h, 11);
    SendMessage(plain, EM_LIMITTEXT, 3, 0);
    QTest::keyClicks(WidgetOf(plain), QStringLiteral("abcdef"));
    EXPECT_EQ(WindowText(plain), "abc");
    // One for each character that went in; the three the limit kept out report nothing.
    EXPECT_EQ(Notified(11, EN_CHANGE), 3u);
    SetWindowText(plain, "xy");
    EXPECT_EQ(Notified(11, EN_CHANGE), 4u) << "WM_SETTEXT changes an edit too";
    // From 0 to -1 selects the whole text, so the replacement leaves only the z.
    SendMessage(plain, EM_SETSEL, 0, -1);
    SendMessage(plain, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("z"));
    EXPECT_EQ(WindowText(plain), "z");

    // The limit holds for what the user types, not for a text the program sets.
    SetWindowText(plain, "12.50");
    EXPECT_EQ(WindowText(plain), "12.50");
    SendMessage(plain, EM_SETSEL, 5, 5);
    QTest::keyClicks(WidgetOf(plain), QStringLiteral("7"));
    EXPECT_EQ(WindowText(plain), "12.50");
    // Three backspaces cut 12.50 to 12, one short of the limit of 3, so the 8 goes in and the 9
    // does not.
    for (int i = 0; i < 3; ++i) QTest::keyClick(WidgetOf(plain), Qt::Key_Backspace);
    QTest::keyClicks(WidgetOf(plain), QStringLiteral("89"));
    EXPECT_EQ(WindowText(plain), "128") << "typed back to the limit only";
    SendMessage(plain, EM_LIMITTEXT, 2, 0);
    EXPECT_EQ(WindowText(plain), "128") << "a new limit leaves the text there";
}

}  // namespace
