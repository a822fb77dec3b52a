#include "platform/ui/controls/ComboBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "ControlDialog.h"
#include "common/UiInput.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::WindowText;

TEST_F(Controls, ComboBoxSortsKeepsItemDataAndReportsTheUsersChoice) {
    const HWND combo = GetDlgItem(h, 12);
    for (const char* item : {"Юг", "Альфа", "бета"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    char text[32] = {};
    const char* expected[] = {"Альфа", "бета", "Юг"};
    for (int i = 0; i < 3; ++i) {
        SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, expected[i]);
    }
    EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 2, 1234), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 1234);
    EXPECT_EQ(
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("БЕТА")), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Notified(12, CBN_SELCHANGE), 0u) << "a selection by message notifies nobody";
    EXPECT_EQ(WindowText(combo), "Альфа");
    QTest::keyClick(WidgetOf(combo), Qt::Key_Down);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Notified(12, CBN_SELCHANGE), 1u);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(text)), CB_ERR);
}

TEST_F(Controls, ComboBoxCueBannerShowsInTheEditOfAnEditableComboOnly) {
    const HWND editable = GetDlgItem(h, 18);
    EXPECT_EQ(SendMessage(editable, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>("Вводите текст")), TRUE);
    char text[32] = {};
    SendMessage(editable, CB_GETCUEBANNER, reinterpret_cast<WPARAM>(text), sizeof text);
    EXPECT_STREQ(text, "Вводите текст");
    EXPECT_EQ(WindowText(editable), "") << "the banner is no text of the combo";
    SendMessage(editable, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(""));
    SendMessage(editable, CB_GETCUEBANNER, reinterpret_cast<WPARAM>(text), sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(SendMessage(GetDlgItem(h, 12), CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>("x")), FALSE)
        << "a drop-down list has no edit to show it in";
}

// A drop-down combo box is as tall as its field, the height of its template being its list's, and
// stays so when moved with another height.
TEST_F(Controls, ADropDownComboBoxIsAsTallAsItsField) {
    for (int id : {12, 18}) {
        const HWND combo = GetDlgItem(h, id);
        const int field = WidgetOf(combo)->sizeHint().height();
        RECT rect{};
        GetWindowRect(combo, &rect);
        EXPECT_EQ(rect.bottom - rect.top, field) << id;
        MoveWindow(combo, 0, 0, 100, 300, TRUE);
        GetWindowRect(combo, &rect);
        EXPECT_EQ(rect.bottom - rect.top, field) << id;
        EXPECT_EQ(rect.right - rect.left, 100) << id;
    }
}

}  // namespace

TEST_F(Controls, ComboBoxEditSelectionPutsTheCaretWhereAsked) {
    const HWND editable = GetDlgItem(h, 18);
    SetWindowText(editable, "TR0123");
    QLineEdit* edit = static_cast<QComboBox*>(WidgetOf(editable))->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(SendMessage(editable, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
    EXPECT_EQ(edit->selectedText(), "R0");
    SendMessage(editable, CB_SETEDITSEL, 0, MAKELPARAM(6, 6));
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 6) << "the caret after the last character";
    EXPECT_EQ(SendMessage(GetDlgItem(h, 12), CB_SETEDITSEL, 0, 0), CB_ERR) << "a drop-down list has no edit";
}

namespace {

// Typing goes on into the edit of a combo box while its list is down, as the list's program drops it
// after each letter; the arrows still move in the list.
TEST_F(Controls, TypingGoesOnIntoTheEditOfADroppedComboBox) {
    const HWND combo = GetDlgItem(h, 18);
    for (const char* item : {"кз1", "кз2", "кс"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    ASSERT_NE(box, nullptr);
    box->lineEdit()->setFocus();
    ui_input::Type("к");
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    ui_input::Type("з");
    EXPECT_EQ(WindowText(combo), "кз") << "the letter typed over the list";
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    ui_input::Key(Qt::Key_Down);
    EXPECT_EQ(box->view()->currentIndex().row(), 1) << "the arrow moved in the list";
    ui_input::Key(Qt::Key_Escape);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

}  // namespace
