/*
 * Tests two modal dialogs for option positions: one asks for a new position's name, the other for
 * the side, price and quantity of a record to add. The fixture records message boxes in
 * g_positionBoxes, so the name tests can compare the exact refusal or require that there was none.
 * The record tests instead watch the callback given to the dialog, which reports whether it should
 * be shown again. Results are read from the dialog object after RunModal returns.
 */
#include "terminal/backoffice/ui/OptionPositionDialogs.h"

#include <gtest/gtest.h>

#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "common/UiDialog.h"
#include "common/UiSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/dialogs/ui/DialogDriver.h"
#include "terminal/res/options/Resource.h"

using dialogs_testing::Click;
using dialogs_testing::RunModal;
using testing_support::WindowText;

namespace {

std::vector<std::string> g_positionBoxes;

// The owner and the warning icon become suffixes of the entry, so comparing one string checks them
// too: an expected text with "(warning)" but no "(owned)" also requires a box without an owner.
int RecordPositionBox(HWND owner, const char* text, const char* caption, UINT type) {
    g_positionBoxes.push_back(std::string(caption) + ": " + text + (owner ? " (owned)" : "") +
                              ((type & MB_ICONWARNING) ? " (warning)" : ""));
    return IDOK;
}

// A side chosen as a click leaves it: checked, then told.
void ChooseSide(HWND dialog, int id) {
    for (int side : {IDC_POSITION_BUY, IDC_POSITION_SELL})
        CheckDlgButton(dialog, side, side == id ? BST_CHECKED : BST_UNCHECKED);
    // The message carries the button's handle in lParam, as a real click notification does;
    // checking the buttons alone would not tell the dialog that the side has changed.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class OptionPositionDialogsTest : public testing::Test {
protected:
    // Keeps the handler that was in place, so the destructor can restore it, and empties the
    // global list left by an earlier test.
    OptionPositionDialogsTest() : m_previous(platform::SetMessageBoxHandler(&RecordPositionBox)) {
        g_positionBoxes.clear();
    }
    ~OptionPositionDialogsTest() override { platform::SetMessageBoxHandler(m_previous); }

private:
    platform::MessageBoxHandler m_previous;
};

}  // namespace

// The name is to name the position's point file: what the edit's filter lets through is checked at OK.
TEST_F(OptionPositionDialogsTest, ANameThatCannotNameItsPointFileKeepsTheDialogOpenAndSaysWhy) {
    const struct {
        std::string name;
        std::string said;
    } refused[] = {
        {"", "Наименование позиции не может быть пустым"},
        {std::string(201, 'x'), "Имя слишком длинное"},
        {std::string(198, 'x'), "Имя слишком длинное"},  // with ".pt" over 200 bytes
    };
    for (const auto& c : refused) {
        // The fixture empties the list only once per test, so without this the second case would
        // also see the first one's box.
        g_positionBoxes.clear();
        CTabEdit_AddOptionPosition dialog;
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            EXPECT_EQ(WindowText(h), "Добавление позиции");
            SetDlgItemText(h, IDC_POSITION_NAME, c.name.c_str());
            Click(h, IDOK);
            EXPECT_TRUE(IsWindowVisible(h)) << c.name;
            // The refused OK has left the dialog running, so Cancel is what ends it. The name must
            // then still be empty, even where text was in the field.
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(g_positionBoxes,
                  std::vector<std::string>{"Внимание, пользователь!: " + c.said + " (warning)"})
            << c.name;
        EXPECT_EQ(dialog.GetPositionName(), "");
    }
}

TEST_F(OptionPositionDialogsTest, ANewPositionsNameLosesItsPunctuationTypedOrPastedAndIsReadAtOk) {
    CTabEdit_AddOptionPosition dialog;
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        const HWND edit = GetDlgItem(h, IDC_POSITION_NAME);
        SetFocus(edit);
        // Waits until the edit really has the focus, so that the key clicks below go to a field
        // ready for typing.
        ASSERT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == edit; }));
        // The literal types St/r.a\d: the slash, the dot and the backslash are dropped and "Strad"
        // remains.
        QTest::keyClicks(platform::ui::WidgetOf(edit), QStringLiteral("St/r.a\\d"));
        EXPECT_EQ(WindowText(edit), "Strad");
        // Setting the text involves no key presses, so the filter must also act on a change of the
        // whole text: "../" goes and the Cyrillic letters stay.
        SetWindowText(edit, "../Стрэддл");
        EXPECT_EQ(WindowText(edit), "Стрэддл");
        Click(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(g_positionBoxes.empty());
    EXPECT_EQ(dialog.GetPositionName(), "Стрэддл");
}

TEST_F(OptionPositionDialogsTest, TheSideChoosesThePriceAndTheSignAndTheCheckBoxStopsTheNextQuestions) {
    const struct {
        bool sell;
        const char* typedPrice;  // null: the side's price as proposed
        bool hide;
        double price;
        int quantity;
    } cases[] = {
        {false, nullptr, false, 2300.5, 5},
        {true, nullptr, true, 2250, -5},
        {false, "2280.25", false, 2280.25, 5},
    };
    for (const auto& c : cases) {
        // Empty until the callback runs, so the final comparison tells a call that never came from
        // one with false. The callback gets the opposite of the check box: ticked means don't show
        // again.
        std::optional<bool> shown;
        CTabEdit_Add_Position_Record dialog("WR100C", 2250, 2300.5, [&](bool show) { shown = show; });
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            EXPECT_EQ(WindowText(h), "Добавление в позицию");
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_POSITION_BUY)), "Купить WR100C");
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_POSITION_SELL)), "Продать WR100C");
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_POSITION_QUANTITY)), "1");
            // Compared as a number, so the test doesn't depend on how the field formats the price.
            EXPECT_EQ(ReadNumber(WindowText(GetDlgItem(h, IDC_POSITION_PRICE))), 2300.5)
                << "the offer, to buy";
            SetDlgItemText(h, IDC_POSITION_QUANTITY, "5");
            // The side goes before the typed price, because a click on a side writes that side's
            // price into the field.
            if (c.sell) ChooseSide(h, IDC_POSITION_SELL);
            if (c.typedPrice) SetDlgItemText(h, IDC_POSITION_PRICE, c.typedPrice);
            if (c.hide) CheckDlgButton(h, IDC_POSITION_HIDE_DIALOG, BST_CHECKED);
            Click(h, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_DOUBLE_EQ(dialog.GetPrice(), c.price);
        EXPECT_EQ(dialog.GetQuantity(), c.quantity);
        EXPECT_EQ(shown, std::optional<bool>(!c.hide));
    }
}

TEST_F(OptionPositionDialogsTest, ASideClickOverwritesATypedPriceAndCancelLeavesTheSettingAlone) {
    bool called = false;
    CTabEdit_Add_Position_Record dialog("WRIPH7", 101000, 101500, [&](bool) { called = true; });
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        SetDlgItemText(h, IDC_POSITION_PRICE, "99999");
        // Buying is already the side whose price the dialog opens with, yet the click must still
        // replace the typed 99999 with the proposed 101500.
        ChooseSide(h, IDC_POSITION_BUY);
        EXPECT_EQ(ReadNumber(WindowText(GetDlgItem(h, IDC_POSITION_PRICE))), 101500);
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The callback belongs to OK; after Cancel it must not have run at all, with either value.
    EXPECT_FALSE(called);
}
