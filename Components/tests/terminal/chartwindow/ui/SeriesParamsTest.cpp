/*
 * Tests the two parameter dialogs, symbol and group for a market profile and box and reversal for
 * XO, along with the grid cells that open them. A dialog is run with a callback that types, clicks
 * and reads while it is open, and message boxes are recorded instead of being answered by hand.
 * Values are checked on the dialog object after it closes. The cells are checked in three ways: by
 * their text parts, by counting coloured pixels in a picture, and by activating them so that they
 * open their dialog.
 */
#include "terminal/chartwindow/ui/SeriesParams.h"

#include <gtest/gtest.h>

#include "../../../common/UiSupport.h"
#include "ChartDialogSupport.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/res/charts/DialogResource.h"

using namespace chartdlg_test;

namespace {

// Types into an edit as the user does, over what it holds.
void Retype(HWND dialog, int id, const char* text) {
    const HWND edit = GetDlgItem(dialog, id);
    // Emptied first because typed characters are inserted into the existing text. The new text
    // then goes in as single WM_CHAR messages, so the edit handles each one as typed input.
    SendMessage(edit, WM_SETTEXT, 1, reinterpret_cast<LPARAM>(""));
    // The edit takes typed characters only while it has the focus.
    SetFocus(edit);
    testing_support::WaitUntil([&] { return GetFocus() == edit; });
    // The cast keeps bytes above 127 from being sign-extended into a huge character code.
    for (const char* c = text; *c; ++c) SendMessage(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

// One attempt at the dialog: the two texts typed, the string id of the expected refusal, and the
// decimals expected on success.
struct SMPCase {
    const char* symbol;
    const char* group;
    UINT error;  // 0: accepted
    int decimals;
};

// With "0" in both fields only the symbol's message may appear, which fixes the order of the
// checks. Decimals come from the typed text: "0.05" gives 2 and "5" gives 0.
TEST(GraphMPParamsDlg, ChecksTheSymbolBeforeTheGroupAndCountsTheTypedDecimals) {
    const SMPCase cases[] = {
        {"0.05", "30", 0, 2},
        {"5", "30", 0, 0},
        {"0", "0", IDS_MP_SYMBOL_NOT_POSITIVE, 0},
        {"", "30", IDS_MP_SYMBOL_NOT_POSITIVE, 0},
        {"0.25", "0", IDS_MP_GROUP_NOT_POSITIVE, 0},
    };
    for (const SMPCase& c : cases) {
        // A recorder for each case, so that the count of one box below belongs to this case alone.
        CBoxRecorder boxes;
        CGraphMPParamsDlg dialog(10, 0.1, 0.01);
        std::string shownSymbol, typed;
        const INT_PTR result = RunDialog(dialog, [&](HWND window) {
            shownSymbol = ItemText(window, IDC_MPP_SYMBOL);
            Retype(window, IDC_MPP_SYMBOL, c.symbol);
            Retype(window, IDC_MPP_GROUP, c.group);
            // Read before OK, to prove that the edit accepted each typed character and that the
            // outcome is not due to a lost one.
            typed = ItemText(window, IDC_MPP_SYMBOL);
            Click(window, IDOK);
            if (c.error) Click(window, IDCANCEL);  // refused: it stays open
        });
        EXPECT_EQ(shownSymbol, "0.1") << "shown with its own decimals";
        EXPECT_EQ(typed, c.symbol);
        if (c.error) {
            EXPECT_EQ(result, IDCANCEL) << c.symbol;
            ASSERT_EQ(CBoxRecorder::Boxes().size(), 1u) << c.symbol;
            EXPECT_EQ(CBoxRecorder::Boxes()[0].text, platform::ui::LoadStringText(c.error));
            EXPECT_EQ(CBoxRecorder::Boxes()[0].caption, "Ошибка");
            // A refused entry must not reach the members: the group keeps the 10 it was
            // constructed with.
            EXPECT_EQ(dialog.m_groupSize, 10);
        } else {
            EXPECT_EQ(result, IDOK) << c.symbol;
            EXPECT_TRUE(CBoxRecorder::Boxes().empty());
            EXPECT_EQ(dialog.m_decimals, c.decimals) << c.symbol;
            EXPECT_DOUBLE_EQ(dialog.m_symbolSize, std::atof(c.symbol));
            EXPECT_EQ(dialog.m_groupSize, 30);
        }
    }
}

// A box of 0.005 lies below the step of 0.01 and gets a message that names the step with six
// decimals, whereas a box of 0 gets a message of its own. A reversal has to be at least 1.
TEST(GraphXOParamsDlg, RefusesBoxesBelowTheStepAndReversalsBelowOne) {
    // The dialog registers the string resources, so the texts by id are read after it is made.
    struct SCase {
        const char* box;
        const char* reversal;
        const char* errorText;  // both empty: accepted
        UINT errorId;
    } cases[] = {
        {"0.005", "3", "Величина порога должна быть числом больше 0.010000", 0},
        {"0", "3", "", IDS_XO_BOX_NOT_POSITIVE},
        {"0.25", "0", "", IDS_XO_REVERSAL_NOT_POSITIVE},
        {"0.25", "3", "", 0},
    };
    for (const SCase& c : cases) {
        CBoxRecorder boxes;
        CGraphXOParamsDlg dialog(0.5, 0.01, 2, 0);
        // The expected text is either loaded by id or taken literally. When it is empty, the code
        // below treats the case as accepted.
        const std::string error = c.errorId ? platform::ui::LoadStringText(c.errorId) : c.errorText;
        // Stops the test if a string fails to load; the empty text would otherwise turn a refusal
        // case into an accepted one.
        ASSERT_TRUE(c.errorId == 0 || !error.empty()) << c.box;
        const INT_PTR result = RunDialog(dialog, [&](HWND window) {
            Retype(window, IDC_XOP_BOX, c.box);
            Retype(window, IDC_XOP_REVERSAL, c.reversal);
            Click(window, IDOK);
            if (!error.empty()) Click(window, IDCANCEL);
        });
        if (error.empty()) {
            EXPECT_EQ(result, IDOK);
            EXPECT_DOUBLE_EQ(dialog.m_boxSize, 0.25);
            EXPECT_EQ(dialog.m_reversal, 3);
        } else {
            EXPECT_EQ(result, IDCANCEL) << c.box;
            ASSERT_EQ(CBoxRecorder::Boxes().size(), 1u) << c.box;
            EXPECT_EQ(CBoxRecorder::Boxes()[0].text, error);
            EXPECT_EQ(CBoxRecorder::Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
            // The box still has its constructor value, so the refused number was not stored.
            EXPECT_DOUBLE_EQ(dialog.m_boxSize, 0.5);
        }
    }
}

// The last constructor argument is the price type and doubles as the position in the combo box. A
// new choice is visible through GetPriceType at once, before OK is pressed.
TEST(GraphXOParamsDlg, OffersThePricesAndTakesTheChosenOneAtOnce) {
    CGraphXOParamsDlg dialog(0.5, 0.01, 2, 1);
    RunDialog(dialog, [&](HWND window) {
        const HWND combo = GetDlgItem(window, IDC_XOP_PRICE);
        EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(ItemText(window, IDC_XOP_BOX), "0.5");
        SendMessage(combo, CB_SETCURSEL, 3, 0);
        // CB_SETCURSEL changes the selection without notifying the parent, so the notification a
        // user's choice would cause is sent by hand.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_XOP_PRICE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo));
        EXPECT_EQ(dialog.GetPriceType(), 3);
        Click(window, IDCANCEL);
    });
}

// Price types 0, 1 and 3 read as Close, Hi and HiLo. The unknown type 7 leaves just the semicolon,
// and a step as fine as 1e-10 yields no parts at all.
TEST(PropertyXOParamsItem, ReadsBoxReversalAndPriceInTheirColours) {
    struct SCase {
        double box, step;
        int reversal, price;
        std::vector<SCellPart> parts;
    } cases[] = {
        {0.25, 0.01, 3, 0, {{"0.25", kRed}, {" X ", kBlack}, {"3", kBlue}, {"; Close", kBlack}}},
        {0.25, 0.01, 3, 3, {{"0.25", kRed}, {" X ", kBlack}, {"3", kBlue}, {"; HiLo", kBlack}}},
        {5, 1, 2, 1, {{"5", kRed}, {" X ", kBlack}, {"2", kBlue}, {"; Hi", kBlack}}},
        {0.5, 0.1, 4, 7, {{"0.5", kRed}, {" X ", kBlack}, {"4", kBlue}, {";", kBlack}}},
        {0.25, 1e-10, 3, 0, {}},
    };
    for (const SCase& c : cases) {
        CPropertyXOParamsItem item("XOParams", kRed, kBlue, 0, 1, c.box, c.step, c.reversal, c.price, 0);
        EXPECT_EQ(item.CellParts(), c.parts) << c.box << " " << c.step;
    }
}

// The symbol size is shown with at most five decimals in these cases, rounded and without trailing
// zeros: 0.123456 becomes "0.12346" and 5 stays "5".
TEST(PropertyMPParamsItem, ReadsSymbolAndGroup) {
    struct SCase {
        double symbol;
        int group;
        const char* text;
    } cases[] = {{0.1, 30, "0.1 X 30"}, {5, 3, "5 X 3"}, {0.123456, 2, "0.12346 X 2"}, {10, 1, "10 X 1"}};
    for (const SCase& c : cases)
        EXPECT_EQ(CPropertyMPParamsItem("MPParams", c.group, c.symbol, 0.01, 0).CellText(), c.text);
}

// Draws the cell into a white picture with the system font.
template <class Item>
void Draw(CPicture& picture, Item& item, const RECT& rect) {
    PROPERTYDRAWINFO info{};
    info.hDC = picture.dc;
    info.rcItem = rect;
    info.textFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // A marker colour. The profile cell draws its text in whatever colour is already set, and the
    // XO cell, which sets its own colours, has to restore this one.
    SetTextColor(picture.dc, RGB(0, 128, 0));
    item.DrawValue(info);
}

// The long box value does not fit into 25 pixels, so its red text is cut at the edge and the blue
// reversal is not drawn. Pixels to the right of the cell must stay untouched, since another cell
// would be there in the grid.
TEST(PropertyXOParamsItem, ANarrowCellShowsTheBoxCutAndNothingAfterIt) {
    CPropertyXOParamsItem item("XOParams", kRed, kBlue, 0, 1, 12345.25, 0.01, 3, 0, 0);
    const RECT all{0, 0, 300, 20};
    CPicture wide(300, 20), narrow(300, 20), blank(300, 20);
    Draw(wide, item, all);
    EXPECT_GT(wide.CountNear(all, kRed), 0);
    EXPECT_GT(wide.CountNear(all, kBlue), 0);
    EXPECT_GT(wide.CountNear(all, kBlack), 0);
    EXPECT_EQ(GetTextColor(wide.dc), RGB(0, 128, 0)) << "the text colour is put back";
    Draw(narrow, item, RECT{0, 0, 25, 20});
    EXPECT_GT(narrow.CountNear(all, kRed), 0);
    EXPECT_EQ(narrow.CountNear(all, kBlue), 0);
    EXPECT_EQ(narrow.CountNear(RECT{25, 0, 300, 20}, kRed), 0) << "clipped at the cell's edge";
    CPropertyXOParamsItem fine("XOParams", kRed, kBlue, 0, 1, 0.25, 1e-10, 3, 0, 0);
    Draw(blank, fine, all);
    // The step of 1e-10 leaves the cell without parts, so all 6000 pixels keep the white
    // background.
    EXPECT_EQ(blank.Count(all, RGB(255, 255, 255)), 300 * 20);
}

// Both numbers share one colour here, so the missing group shows as fewer green pixels than in the
// wide cell and none beyond pixel 20.
TEST(PropertyMPParamsItem, ANarrowCellShowsTheSymbolCutAndNoGroup) {
    CPropertyMPParamsItem item("MPParams", 30, 0.12345, 0.01, 0);
    const COLORREF green = RGB(0, 128, 0);
    CPicture wide(300, 20), narrow(300, 20);
    Draw(wide, item, RECT{0, 0, 300, 20});
    Draw(narrow, item, RECT{0, 0, 20, 20});
    EXPECT_GT(wide.CountNear(RECT{0, 0, 300, 20}, green), narrow.CountNear(RECT{0, 0, 300, 20}, green));
    EXPECT_GT(narrow.CountNear(RECT{0, 0, 20, 20}, green), 0);
    EXPECT_EQ(narrow.CountNear(RECT{20, 0, 300, 20}, green), 0);
}

// Activate returns true whether the dialog ends in OK or Cancel, so its result says nothing about
// a change; the members have to be read instead.
TEST(PropertyParamsItems, OkHandsTheGridItsValueAndCancelChangesNothing) {
    CPropertyXOParamsItem xo("XOParams", kRed, kBlue, 0, 1, 0.5, 0.01, 2, 0, 0);
    OnNextDialog([](HWND dialog) { Click(dialog, IDCANCEL); });
    EXPECT_TRUE(xo.Activate(PACTION_CLICK, 0));
    EXPECT_DOUBLE_EQ(xo.m_boxSize, 0.5);
    OnNextDialog([](HWND dialog) {
        Retype(dialog, IDC_XOP_BOX, "0.75");
        const HWND combo = GetDlgItem(dialog, IDC_XOP_PRICE);
        SendMessage(combo, CB_SETCURSEL, 2, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_XOP_PRICE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo));
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(xo.Activate(PACTION_EDITCHAR, 0));
    EXPECT_DOUBLE_EQ(xo.m_boxSize, 0.75);
    EXPECT_EQ(xo.m_priceType, 2);
    // No dialog action is queued for this call. A double click counts as handled although it does
    // nothing.
    EXPECT_TRUE(xo.Activate(PACTION_DBLCLICK, 0)) << "opens nothing";
    VARIANT r8{};
    r8.vt = VT_R8;
    VARIANT ui4{};
    ui4.vt = VT_UI4;
    // Each cell accepts only its own variant type: VT_R8 for XO and VT_UI4 for the profile, and
    // each refuses the other's.
    EXPECT_TRUE(xo.SetValue(r8));
    EXPECT_FALSE(xo.SetValue(ui4));

    CPropertyMPParamsItem mp("MPParams", 30, 0.1, 0.01, 0);
    OnNextDialog([](HWND dialog) {
        Retype(dialog, IDC_MPP_SYMBOL, "0.005");
        Retype(dialog, IDC_MPP_GROUP, "12");
        Click(dialog, IDOK);
    });
    // The symbol of 0.005 is accepted although it is below the 0.01 passed to the cell, unlike an
    // XO box of that size. Its three typed decimals are kept with it.
    mp.Activate(PACTION_CLICK, 0);
    EXPECT_EQ(mp.m_groupSize, 12);
    EXPECT_EQ(mp.m_decimals, 3);
    EXPECT_TRUE(mp.SetValue(ui4));
    EXPECT_FALSE(mp.SetValue(r8));
    VARIANT value{};
    // The profile cell reports its group size as its value; the symbol size has to be read from
    // the item.
    mp.GetValue(&value);
    EXPECT_EQ(value.vt, VT_UI4);
    EXPECT_EQ(value.ulVal, 12u);
}

}  // namespace
