/*
 * Drives a CEditEx through window messages and simulated Qt keys, and compares the text it then
 * shows with an expected one. The fixture puts a single CEditEx on the dialog's edit, and the
 * tables run all their rows through that one object, so style, step and maximum carry over from
 * row to row unless a row sets them again. Characters sent straight to the window test the filter
 * alone, while keys sent to the widget take the keyboard's path, with stepping, typing and
 * pasting. The last test swaps the fixture's control for a CMsgGrabber around another CEditEx, so
 * that an owner window can take keys before the edit.
 */
#include "terminal/controls/ui/EditEx.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <cstring>

#include "ControlsDialog.h"
#include "platform/ui/Clipboard.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/controls/ui/MsgGrabber.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::WindowText;

class EditExTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        edit = Item(kEdit);
        ASSERT_TRUE(control.SubclassWindow(edit));
    }
    // Brings the edit to a known state before a key is typed or a text pasted. The focus belongs
    // to that state, since the edit refuses characters without it.
    void Prepare(unsigned style, const char* text, int selStart, int selEnd) {
        // The full mask makes a row's style replace the last one: the row with style 0 takes ';'
        // right after rows with kEditNoPunctuation, and "-12" follows rows with kEditNotNegative.
        control.SetEditStyle(~0u, style);
        // Plain WM_SETTEXT has no use for wParam, but here the 1 matters: rows count on the text
        // standing exactly as given, such as "12," or "--12", whereas SetWindowText shows "12" as
        // "12.00".
        SendMessage(edit, WM_SETTEXT, 1, reinterpret_cast<LPARAM>(text));
        Focus(edit);
        // Last, because a new text or the arriving focus may move the selection.
        SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
    }
    // Sends the character without a key press, so just the filter is at work. The cast keeps a
    // char above 127 from being sign-extended into wParam.
    void Type(char c) { SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 1); }
    // EM_GETSEL reports the start of the selection, which is the caret as long as nothing is
    // selected.
    int Caret() const {
        DWORD start = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return static_cast<int>(start);
    }

    CEditEx control;
    HWND edit = nullptr;
};

// A digit is judged by the number it would make. With a maximum of 500, '9' before "45" would make
// 945 and is refused, while after it 459 fits. The sum 0.7 + 0.1 is a double slightly below 0.8,
// yet "0.8" must pass and "0.81" must not, so the comparison needs a small tolerance. A minus
// turns the sign wherever the caret stands and moves the caret with its digit: "-12" with caret 3
// becomes "12" with caret 2. A selection goes first, so "1300" with its last two digits selected
// becomes "-13".
TEST_F(EditExTest, FiltersTypedCharactersByStyleCaretAndBounds) {
    constexpr unsigned N = kEditNumeric;
    // The expected texts for a typed ',' depend on the desktop's decimal sign, so the table asks
    // for it and passes under either setting.
    const bool comma = IsDecimalComma();
    struct Case {
        unsigned style;
        // 0 sets no bound: with it, '0' typed after "5" still gives "50".
        double maximum;
        const char* text;
        // Equal values place a caret; different ones select the characters from selStart up to,
        // but not including, selEnd.
        int selStart, selEnd;
        char typed;
        const char* shown;
        int caret;  // -1: not checked
    } cases[] = {
        {N | kEditNotNegative, 0, "5", 1, 1, '-', "5", -1},
        {N | kEditInteger | kEditAtLeastOne, 0, "", 0, 0, '0', "", -1},
        {N | kEditInteger | kEditAtLeastOne, 0, "5", 0, 0, '0', "5", -1},
        {N | kEditInteger | kEditAtLeastOne, 0, "5", 1, 1, '0', "50", -1},
        {N, 0, "12", 2, 2, ',', comma ? "12," : "12.", -1},  // the desktop's decimal comma stays as typed
        {N, 0, "12,", 3, 3, '.', "12,", -1},
        {N, 0, "1.5", 0, 3, '.', "1.5", -1},
        {N | kEditInteger, 0, "12", 2, 2, '.', "12.", -1},  // shown, for "1,5" lots to be refused
        {N | kEditInteger | kEditNotNegative, 0, "1", 1, 1, ',', comma ? "1," : "1.", -1},
        {N, 0, "12", 2, 2, 'a', "12", -1},
        // The digit counts where it will stand: at the caret, or in place of the selection.
        {N, 500, "45", 0, 0, '9', "45", -1},
        {N, 500, "45", 2, 2, '9', "459", -1},
        {N, 500, "45", 1, 1, '0', "405", -1},
        {N, 500, "51", 2, 2, '9', "51", -1},
        {N, 520, "519", 2, 3, '0', "510", -1},
        {N, 0.7 + 0.1, "0.", 2, 2, '8', "0.8", -1},  // a computed maximum just under 0.8
        {N, 0.7 + 0.1, "0.8", 3, 3, '1', "0.8", -1},
        {N, 0, "-12", 3, 3, '-', "12", 2},
        {N, 0, "12", 0, 0, '-', "-12", 1},
        {N, 0, "--12", 2, 2, '-', "12", 1},
        {N, 0, "1300", 0, 4, '-', "-", 1},
        {N, 0, "1300", 2, 4, '-', "-13", 3},
        {kEditNoPunctuation, 0, "ab", 2, 2, '.', "ab", -1},
        {kEditNoPunctuation, 0, "ab", 2, 2, '_', "ab_", -1},
        {0, 0, "ab", 2, 2, ';', "ab;", -1},
    };
    for (const Case& c : cases) {
        // Set for every row, because the control would otherwise keep the bound of the row before.
        control.SetMaxValue(c.maximum);
        Prepare(c.style, c.text, c.selStart, c.selEnd);
        Type(c.typed);
        EXPECT_EQ(WindowText(edit), c.shown) << "'" << c.typed << "' into " << c.text;
        if (c.caret >= 0) {
            EXPECT_EQ(Caret(), c.caret) << "'" << c.typed << "' into " << c.text;
        }
    }
}

TEST_F(EditExTest, RefusesCharactersWhileAnotherWindowHasTheFocus) {
    Prepare(kEditNumeric, "1", 1, 1);
    Focus(Item(kOtherEdit));
    // SendMessage delivers the character whoever has the focus, so the text stays "1" only if the
    // receiving edit refuses it.
    Type('2');
    EXPECT_EQ(WindowText(edit), "1");
}

TEST_F(EditExTest, TypedKeysStepAndTypeAsTheKeyboardDelivers) {
    control.SetEditStyle(0, kEditNumeric);
    control.SetStep(0.01);
    SetWindowText(edit, "1.5");
    Focus(edit);
    QWidget* w = WidgetOf(edit);
    // The step of 0.01 also sets the decimals shown: 1.5 goes up to 1.51 and comes back as 1.50,
    // not 1.5.
    QTest::keyClick(w, Qt::Key_Up);
    EXPECT_EQ(WindowText(edit), "1.51");
    QTest::keyClick(w, Qt::Key_Down);
    EXPECT_EQ(WindowText(edit), "1.50");
    // Plus and minus type: the plus is no character of a number, the minus turns the sign.
    QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(WindowText(edit), "1.50");
    SendMessage(edit, EM_SETSEL, 0, 0);
    QTest::keyClick(w, Qt::Key_Minus);
    EXPECT_EQ(WindowText(edit), "-1.50");
    // "-1.50" is five characters long, so 5 is its end. The '7' lands there although the step has
    // two decimals: typing is not held to the step. The 'x' is refused.
    SendMessage(edit, EM_SETSEL, 5, 5);
    QTest::keyClicks(w, QStringLiteral("7x"));
    EXPECT_EQ(WindowText(edit), "-1.507");
}

// What is typed into an emptied or a selected field is what it shows, whichever minus key is used.
TEST_F(EditExTest, AMinusTypedIntoAnEmptiedFieldShowsAsTyped) {
    struct Case {
        unsigned style;
        const char* text;
        bool selectAll;
        // The main and the keypad minus arrive as different virtual keys, VK_OEM_MINUS and
        // VK_SUBTRACT, so both are tried.
        Qt::KeyboardModifier pad;
        const char* shown;
    } const cases[] = {
        {kEditNumeric, "", false, Qt::NoModifier, "-3"},
        {kEditNumeric, "", false, Qt::KeypadModifier, "-3"},
        {kEditNumeric, "1300", true, Qt::NoModifier, "-3"},
        {kEditNumeric | kEditInteger | kEditNotNegative, "", false, Qt::NoModifier, "3"},
        {kEditNumeric | kEditInteger | kEditNotNegative, "12", true, Qt::KeypadModifier, "3"},
    };
    for (const Case& c : cases) {
        control.SetEditStyle(~0u, c.style);
        control.SetStep(0.1);
        SetWindowText(edit, c.text);
        Focus(edit);
        const auto length = static_cast<WPARAM>(std::strlen(c.text));
        // 0 to -1 selects the whole text; otherwise the caret goes to the end. The rows without
        // selectAll have an empty text, so length is 0 there. It measures the text handed in, not
        // the one shown, which the edit may have given decimals.
        SendMessage(edit, EM_SETSEL, c.selectAll ? 0 : length,
                    c.selectAll ? -1 : static_cast<LPARAM>(length));
        QTest::keyClick(WidgetOf(edit), Qt::Key_Minus, c.pad);
        // Where the style refuses the minus, the '3' still has to replace the selected "12". Had
        // the refused key merely dropped the selection, the digit would join the old text, as in
        // "123".
        QTest::keyClick(WidgetOf(edit), Qt::Key_3);
        EXPECT_EQ(WindowText(edit), c.shown) << "\"" << c.text << "\" with style " << c.style;
    }
}

TEST_F(EditExTest, SpinWheelAndKeysStepWithinTheBounds) {
    control.SetEditStyle(0, kEditNumeric);
    control.SetStep(0.01);
    control.SetMaxValue(100);
    SetWindowText(edit, "99.99");
    const HWND spin = control.GetSpin();
    ASSERT_TRUE(spin);
    RECT r{};
    GetClientRect(spin, &r);
    // Near the top edge the click hits the up arrow; r.bottom - 2 further down hits the down
    // arrow. 99.99 plus 0.01 reaches the maximum, and the next step would be 100.01.
    QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, {}, QPoint(r.right / 2, 2));
    EXPECT_EQ(WindowText(edit), "100.00") << "the spin's up arrow";
    QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, {}, QPoint(r.right / 2, 2));
    EXPECT_EQ(WindowText(edit), "100.00") << "a step past the maximum stays";
    // SetWindowText lets 150 stand above the maximum. One step down would be 149.99, still too
    // high, so the step goes to 100.
    SetWindowText(edit, "150");
    QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, {}, QPoint(r.right / 2, r.bottom - 2));
    EXPECT_EQ(WindowText(edit), "100.00") << "from above the maximum any step lands on it";

    SetWindowText(edit, "1.5");
    // The wheel's distance travels in the high word of wParam; the low word holds the key flags,
    // none here.
    SendMessage(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(WindowText(edit), "1.51");
    SendMessage(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(WindowText(edit), "1.51") << "half a notch is no step";
    // Two notches down take 1.51 to 1.49. Had the 60 from before been carried over, -180 would
    // hold just one whole notch and give 1.50. The cast cuts the negative distance to the 16 bits
    // of the high word.
    SendMessage(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
    EXPECT_EQ(WindowText(edit), "1.49");

    control.SetEditStyle(0, kEditInteger);
    control.SetStep(10);
    SetWindowText(edit, "7");
    SendMessage(edit, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(WindowText(edit), "8") << "whole steps of 1 in integer style";
}

// What is set or pasted keeps its number: the edit shows its own form of it, or the text as it came for
// the field's reader to refuse by name; nothing is cut at a character it does not take or rounded.
TEST_F(EditExTest, TextsSetOrPastedShowTheEditsFormOnlyOfTheNumberTheyHold) {
    control.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    SetWindowText(edit, "-5");
    EXPECT_EQ(WindowText(edit), "-5") << "not raised to 0";
    SetWindowText(edit, "12");
    EXPECT_EQ(WindowText(edit), "12.00");

    const unsigned quantity = kEditNumeric | kEditInteger | kEditAtLeastOne;
    const unsigned price = kEditNumeric;
    const bool comma = IsDecimalComma();
    struct Case {
        unsigned style;
        double step;
        // A QString, because the rows hold a no-break space, a narrow no-break space and a Unicode
        // minus, all of which people copy from formatted documents.
        QString pasted;
        const char* shown;
    } const cases[] = {
        {price, 0.01, QStringLiteral("12abc"), "12abc"},
        {price, 0.01, QStringLiteral("1 339"), "1339.00"},
        {price, 0.01, QStringLiteral("1\u00A0339\r\n"), "1339.00"},
        {price, 0.01, QStringLiteral("1\u202F339"), "1339.00"},
        {price, 0.01, QStringLiteral("-3"), "-3.00"},
        {price, 0.01, QStringLiteral("\u22123"), "-3.00"},
        {price, 1, QStringLiteral("1339.5"), "1339.5"},  // off the step: the gate refuses it as it is
        {price, 0.01, QStringLiteral("1e20"), "1e20"},
        {price, 0.01, QStringLiteral("1 230,5"), comma ? "1230.50" : "1 230,5"},
        {quantity, 1, QStringLiteral("1 339"), "1339"},
        {quantity, 1, QStringLiteral("3,7"), "3,7"},
        {quantity, 1, QStringLiteral("3.7"), "3.7"},
        {quantity, 1, QStringLiteral("0"), "0"},
    };
    for (const Case& c : cases) {
        // The step decides the decimals a pasted number gets: 1339 shows as "1339.00" with 0.01
        // and as "1339" with 1.
        control.SetStep(c.step);
        Prepare(c.style, "", 0, 0);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(WindowText(edit), c.shown) << c.pasted.toStdString();
    }

    control.SetStep(0.01);
    Prepare(price, "13", 0, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("1 339"));
    QTest::keyClick(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(WindowText(edit), "1339.00") << "in place of the selection";

    Prepare(quantity, "5", 1, 1);
    // Pasting seven digits behind "5" would make eight characters, one over the limit. A cut would
    // leave 5123456, so the paste is refused as a whole.
    SendMessage(edit, EM_LIMITTEXT, 7, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567"));
    QTest::keyClick(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(WindowText(edit), "5") << "a figure cut to the field's limit would be another one";
    // 0 restores the edit's default limit. Otherwise the 7 would stay in force for the next paste,
    // which is nine characters long.
    SendMessage(edit, EM_LIMITTEXT, 0, 0);

    // Without the numeric style the text is filtered character by character: '.' and ',' drop out,
    // '-' and '_' stay.
    Prepare(kEditNoPunctuation, "", 0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("a.b,c-d_e"));
    QTest::keyClick(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(WindowText(edit), "abc-d_e");
}

// The terminal's tables copy figures in their own form, "1,000" for a thousand, with their "Csv" form
// beside the text: pasted, they are the number the table showed, whatever the desktop types.
TEST_F(EditExTest, AFigureCopiedFromTheTerminalsTablesIsTheNumberTheyShowed) {
    // Fills the clipboard as a table would. The assertion inside ends just this lambda, not the
    // test that calls it.
    const auto copy = [](const std::string& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Drops whatever formats an earlier copy left, so that no other text can be pasted in
        // place of this one.
        EmptyClipboard();
        // The presence of this format is what sets the copy apart from plain text: a plain "3,7"
        // stays as it came, while here the comma in "1,000" separates thousands.
        SetClipboardBlock(RegisterClipboardFormatA("Csv"), "", 1);
        // CF_TEXT ends at its null character, hence the extra byte.
        SetClipboardBlock(CF_TEXT, text.c_str(), text.size() + 1);
        CloseClipboard();
    };
    struct Case {
        unsigned style;
        double step;
        const char* copied;
        const char* shown;
    } const cases[] = {
        {kEditNumeric | kEditInteger | kEditAtLeastOne, 1, "1,000", "1000"},
        {kEditNumeric, 1, "3,814", "3814"},
        {kEditNumeric, 0.5, "3,814.5", "3814.5"},
        {kEditNumeric, 0.01, "55.68", "55.68"},
        {kEditNumeric, 0.01, "CCIT", "CCIT"},
    };
    for (const Case& c : cases) {
        control.SetStep(c.step);
        Prepare(c.style, "", 0, 0);
        copy(c.copied);
        QTest::keyClick(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(WindowText(edit), c.shown) << c.copied;
    }
}

TEST_F(EditExTest, StyleDecidesTheSpinAndItsRoom) {
    EXPECT_FALSE(control.GetSpin());
    SetWindowText(edit, "3.5");
    // The first argument takes style bits away and the second adds them; the call further down
    // swaps them to switch the spin off again.
    control.ModifyEditStyle(0, kEditNumeric);
    const HWND spin = control.GetSpin();
    ASSERT_TRUE(spin);
    EXPECT_EQ(WindowText(edit), "3.50") << "switching the spin on normalises the text";
    RECT client{}, spinRect{};
    GetClientRect(edit, &client);
    GetClientRect(spin, &spinRect);
    EXPECT_EQ(spinRect.right, GetSystemMetrics(SM_CXVSCROLL));
    // The layout rectangle ends where the spin begins: with a spin 17 wide in a client area of
    // 100, at 83.
    EXPECT_EQ(control.GetLayoutRect().right, client.right - spinRect.right);
    // The high word of EM_GETMARGINS is the right margin. It has to match the spin's width, or
    // text would run beneath it.
    EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(SendMessage(edit, EM_GETMARGINS, 0, 0))), spinRect.right);
    control.ModifyEditStyle(kEditNumeric, 0);
    EXPECT_FALSE(control.GetSpin());
    // The handle was kept from before, to tell a destroyed spin from one that is just hidden.
    EXPECT_FALSE(IsWindow(spin));
}

TEST_F(EditExTest, ToolTipToolFollowsTheText) {
    ASSERT_TRUE(control.GetToolTip());
    EXPECT_EQ(SendMessage(control.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 0);
    control.SetToolTipText("Цена заявки");
    EXPECT_EQ(SendMessage(control.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    // A second text has to change the tool already there; adding another would make the count 2.
    control.SetToolTipText("Цена");
    EXPECT_EQ(SendMessage(control.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    control.SetToolTipText("");
    EXPECT_EQ(SendMessage(control.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 0);
    // Taken before the edit goes, since the test needs the handle to see that the tip's window
    // went with it.
    const HWND tip = control.GetToolTip();
    DestroyWindow(edit);
    EXPECT_FALSE(IsWindow(tip));
}

// The owner's answer to WM_KEYDOWN decides whether the edit steps.
class KeyOwner : public platform::ui::WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        // FALSE passes other messages on, so the dialog goes on working beneath this window.
        if (message != WM_KEYDOWN) return FALSE;
        keys.push_back(wParam);
        // 1 says the owner took the key, 0 leaves it to the edit; both count as handled. The main
        // minus is taken and the keypad's is not, which the test uses to compare them.
        result = wParam == VK_UP || wParam == VK_OEM_MINUS ? 1 : 0;
        return TRUE;
    }
    std::vector<WPARAM> keys;
};

TEST_F(EditExTest, GrabberLetsTheOwnerTakeKeysFirst) {
    // The fixture's control already sits on this edit. It lets go first, so that grabbed is the
    // one CEditEx acting on the window.
    control.UnsubclassWindow();
    KeyOwner owner;
    ASSERT_TRUE(owner.SubclassWindow(dialog));
    CMsgGrabber<CEditEx> grabbed;
    ASSERT_TRUE(grabbed.SubclassWindow(edit));
    grabbed.SetEditStyle(0, kEditNumeric | kEditInteger);
    SetWindowText(edit, "5");
    EXPECT_EQ(SendMessage(edit, WM_KEYDOWN, VK_UP, 0), 1);
    EXPECT_EQ(WindowText(edit), "5") << "the owner took Up";
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(WindowText(edit), "4") << "the edit got Down";
    EXPECT_EQ(owner.keys, (std::vector<WPARAM>{VK_UP, VK_DOWN}));

    // A key the owner took types nothing either: its '-' would turn the sign; the next keys type.
    Focus(edit);
    SendMessage(edit, EM_SETSEL, 0, 0);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Minus);
    EXPECT_EQ(WindowText(edit), "4");
    SendMessage(edit, EM_SETSEL, 1, 1);
    // Up is taken but brings no character of its own. Whatever holds back the character of a taken
    // key must not last until the next one, or the '2' would be lost.
    QTest::keyClick(WidgetOf(edit), Qt::Key_Up);
    QTest::keyClicks(WidgetOf(edit), QStringLiteral("2"));
    EXPECT_EQ(WindowText(edit), "42");
    SendMessage(edit, EM_SETSEL, 0, 0);
    QTest::keyClick(WidgetOf(edit), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(WindowText(edit), "-42") << "a key the owner leaves types as in the edit alone";
    // Both objects are locals while the dialog outlives the test body, so they let go of their
    // windows here, the last to subclass first.
    grabbed.UnsubclassWindow();
    owner.UnsubclassWindow();
}

}  // namespace
