/*
 * Tests an edit box that holds a number: the arrow keys change it by a set step, and typed
 * characters are filtered so that the text stays a number. Each check sets the text and caret,
 * sends keys to the edit and reads the text back.
 */
#include "terminal/controls/ui/NumericEdit.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ControlsDialog.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::WindowText;

class NumericEditTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        edit = Item(kEdit);
        ASSERT_TRUE(control.SubclassWindow(edit));
        Focus(edit);
    }
    void Set(const char* text, int caret) {
        SetWindowText(edit, text);
        // Equal start and end place the caret without a selection, so typing inserts instead of
        // replacing.
        SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    }

    CNumericEdit control;
    HWND edit = nullptr;
};

TEST_F(NumericEditTest, ArrowsStepByTheStep) {
    control.SetStep(0.01);
    Set("1.5", 0);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Up);
    EXPECT_EQ(WindowText(edit), "1.51");
    // Empty text counts as zero, so one step up gives 0.01.
    Set("", 0);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Up);
    EXPECT_EQ(WindowText(edit), "0.01");
    control.SetStep(1);
    Set("3", 0);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Down);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Down);
    EXPECT_EQ(WindowText(edit), "1");
}

TEST_F(NumericEditTest, TypingKeepsOneLeadingMinusAndOnePoint) {
    struct Case {
        const char* text;
        int caret;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"12", 2, ",", "12."}, {"12", 2, ",,", "12."}, {"5", 0, "-", "-5"},  {"-5", 0, "-", "5"},
        {"-5", 0, "7", "75"},  {"12", 2, "a", "12"},   {"12", 2, "\b", "1"}, {"1-2", 3, "3", "123"},
    };
    // A comma becomes a point and a second one is dropped. A minus typed at the front toggles the
    // sign. A digit typed before the minus removes it, so 7 into -5 gives 75, and 3 after 1-2
    // drops the inner minus and gives 123.
    for (const Case& c : cases) {
        Set(c.text, c.caret);
        QTest::keyClicks(WidgetOf(edit), QString::fromLatin1(c.typed));
        EXPECT_EQ(WindowText(edit), c.shown) << "'" << c.typed << "' into " << c.text;
    }
    Set("12", 2);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Comma);
    DWORD caret = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    EXPECT_EQ(caret, 3u) << "the caret follows the point";
}

}  // namespace
