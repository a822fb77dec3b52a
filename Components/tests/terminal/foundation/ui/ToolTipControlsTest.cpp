/*
 * Checks the tooltips that CToolTipListBox and CToolTipComboBox show for texts too wide for their
 * control. The fixture builds a dialog from a template, gives the list and the combo box the same
 * two items, a short one at index 0 and a long one at index 1, and subclasses both. The tests send
 * mouse messages straight to a control and then look at the tip's visibility, place, text and
 * colours. Such a message does not move the real cursor, which is placed separately where a tip
 * must stay up or must vanish by itself.
 */
#include "terminal/foundation/ui/ToolTipControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QWidget>
#include <string>

#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::WaitUntil;

constexpr int kList = 20;
constexpr int kCombo = 21;
const char* const kLong = "Облигации федерального займа с переменным купоном, выпуск 29006";
const char* const kShort = "ОФЗ";

const platform::ui::DialogTemplate kDialog{
    9100,
    "Tips",
    220,
    140,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"ListBox", kList, "", 10, 10, 100, 80, LBS_NOTIFY | WS_TABSTOP},
        {"ComboBox", kCombo, "", 120, 10, 80, 80, CBS_DROPDOWNLIST | WS_TABSTOP},
        {"Button", IDOK, "OK", 160, 120, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// The tip finds its tool by the owner window together with the id, which stays zero from the
// initialiser, so the owner must be the control that the tip serves. The text is copied into the
// local buffer, whose size goes along as the limit.
std::string TipText(HWND tip, HWND owner) {
    char buffer[256] = {};
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.lpszText = buffer;
    SendMessage(tip, TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&info));
    return buffer;
}

POINT TopLeft(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return {r.left, r.top};
}

class ToolTipControls : public testing::Test {
protected:
    void SetUp() override {
        platform::ui::RegisterDialogTemplate(kDialog);
        dialog = platform::ui::CreateDialogFromTemplate(kDialog, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        // Away from the screen corner, so that the points near it, where the cursor is parked, lie
        // outside the dialog.
        SetWindowPos(dialog, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(dialog, SW_SHOW);
        list = GetDlgItem(dialog, kList);
        combo = GetDlgItem(dialog, kCombo);
        // The same order in both controls keeps index 0 the short text and index 1 the long one.
        for (const char* item : {kShort, kLong}) {
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        ASSERT_TRUE(tipList.SubclassWindow(list));
        ASSERT_TRUE(tipCombo.SubclassWindow(combo));
        // Parks the real cursor off the controls, so that a tip comes up only through the messages
        // a test sends.
        QCursor::setPos(5, 5);
    }
    void TearDown() override {
        // One test destroys the dialog itself, so the handle may already be dead here.
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }

    // Measured with the font the control really uses, so the expected widths hold whatever font
    // the machine supplies.
    int TextWidth(HWND control, const char* text) const {
        return QFontMetrics(WidgetOf(control)->font()).horizontalAdvance(platform::gdi::ToQString(text));
    }
    RECT ItemRect(int item) const {
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Aims 4 pixels into the row at half its height. SendMessage returns after the control has
    // handled the move, so the result can be checked on the next line.
    void MoveInList(int item) {
        const RECT r = ItemRect(item);
        SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2));
    }
    POINT ListScreenPoint(int item) const {
        const RECT r = ItemRect(item);
        POINT p{r.left + 4, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        return p;
    }
    void MoveInCombo(int x) {
        RECT client{};
        GetClientRect(combo, &client);
        SendMessage(combo, WM_MOUSEMOVE, 0, MAKELPARAM(x, client.bottom / 2));
    }

    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND combo = nullptr;
    // These objects are members and the windows go in TearDown, so the subclassed windows are
    // destroyed while their objects still exist.
    CToolTipListBox tipList;
    CToolTipComboBox tipCombo;
};

TEST_F(ToolTipControls, TooltipsAreBorderlessTrackingTipsInTheHighlightColours) {
    for (HWND tip : {tipList.GetToolTip(), tipCombo.GetToolTip()}) {
        ASSERT_TRUE(IsWindow(tip));
        char name[32] = {};
        GetClassName(tip, name, sizeof name);
        EXPECT_STREQ(name, TOOLTIPS_CLASS);
        EXPECT_EQ(GetWindowLong(tip, GWL_STYLE) & static_cast<LONG>(WS_BORDER), 0);
        EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessage(tip, TTM_GETMAXTIPWIDTH, 0, 0), 32767);
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(tip, TTM_GETTIPBKCOLOR, 0, 0)),
                  GetSysColor(COLOR_HIGHLIGHT));
        RECT margin{};
        SendMessage(tip, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
        EXPECT_EQ(margin.top, -1);
        EXPECT_EQ(margin.bottom, -1);
        EXPECT_FALSE(IsWindowVisible(tip));
    }
    EXPECT_FALSE(CToolTipListBox().SubclassWindow(nullptr));
}

TEST_F(ToolTipControls, ListItemShowsATipOnlyWhenWiderThanItsRowLessThreePixels) {
    const int text = TextWidth(list, kLong);
    // Width of the item row above the text: 3 fits, 2 is one pixel too narrow.
    for (const auto& [room, shown] : {std::pair{3, false}, std::pair{2, true}, std::pair{40, false}}) {
        RECT window{};
        GetWindowRect(list, &window);
        // Widening the window widens the row by the same amount. With a text of 300 pixels, a room
        // of 2 and a row of 90, the window grows by 212 and the row becomes 302; less three pixels
        // that is 299, too narrow, so the tip shows. A room of 3 leaves exactly 300, and the text
        // fits.
        const int grow = text + room - (ItemRect(1).right - ItemRect(1).left);
        // GetWindowRect gives screen coordinates, but MoveWindow places a child relative to its
        // parent's client area. Without the conversion the list would jump by the dialog's own
        // position.
        POINT corner{window.left, window.top};
        ScreenToClient(dialog, &corner);
        MoveWindow(list, corner.x, corner.y, window.right - window.left + grow, window.bottom - window.top,
                   TRUE);
        ASSERT_EQ(ItemRect(1).right - ItemRect(1).left, text + room);
        MoveInList(1);
        EXPECT_EQ(IsWindowVisible(tipList.GetToolTip()) != FALSE, shown) << room;
        EXPECT_EQ(tipList.IsTipShown(), shown) << room;
        if (shown) {
            RECT item = ItemRect(1);
            POINT expected{item.left, item.top};
            ClientToScreen(list, &expected);
            expected.y -= item.bottom - item.top;
            const POINT at = TopLeft(tipList.GetToolTip());
            EXPECT_EQ(at.x, expected.x);
            EXPECT_EQ(at.y, expected.y) << "one row above the item";
            EXPECT_EQ(TipText(tipList.GetToolTip(), list), kLong);
        }
        // This also takes down the tip of the row with room 2, so the next width starts without
        // one.
        MoveInList(0);
        EXPECT_FALSE(IsWindowVisible(tipList.GetToolTip())) << "the short item fits";
    }
}

TEST_F(ToolTipControls, ListTipGoesWhenThePointerLeavesEvenWithoutAMouseMove) {
    // The cursor is put on the item before the message is sent; otherwise the timer could find it
    // elsewhere and hide the tip too early.
    SetCursorPos(ListScreenPoint(1).x, ListScreenPoint(1).y);
    MoveInList(1);
    ASSERT_TRUE(IsWindowVisible(tipList.GetToolTip()));
    QCursor::setPos(2, 2);  // over no window: nothing tells the list but its timer
    // No events have been processed since the cursor moved, so the timer has had no chance to run
    // and the tip is still there. The wait below lets it run.
    EXPECT_TRUE(IsWindowVisible(tipList.GetToolTip()));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tipList.GetToolTip()); }, 2000));

    // Below the last item there is no item: no tip stays over the empty part.
    SetCursorPos(ListScreenPoint(1).x, ListScreenPoint(1).y);
    MoveInList(1);
    RECT client{};
    GetClientRect(list, &client);
    // Two items leave the lower part of the list empty, so a point 2 pixels above its bottom edge
    // lies on no item.
    SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(4, client.bottom - 2));
    EXPECT_FALSE(IsWindowVisible(tipList.GetToolTip()));
    EXPECT_FALSE(tipList.IsTipShown());
    // Brings the tip back first, so that the check after the next move shows a tip being hidden
    // and not one that was never up.
    MoveInList(1);
    SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(4, client.bottom + 5));
    EXPECT_FALSE(IsWindowVisible(tipList.GetToolTip())) << "out of the client area";
}

TEST_F(ToolTipControls, ReleasingTheLeftButtonHidesTheTipBeforeTheListHandlesTheClick) {
    SetCursorPos(ListScreenPoint(1).x, ListScreenPoint(1).y);
    MoveInList(1);
    ASSERT_TRUE(IsWindowVisible(tipList.GetToolTip()));
    const RECT r = ItemRect(1);
    // No button press is sent before it: the release alone has to hide the tip.
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 4, r.top + 2));
    EXPECT_FALSE(IsWindowVisible(tipList.GetToolTip()));
    EXPECT_FALSE(tipList.IsTipShown());
}

TEST_F(ToolTipControls, ComboShowsItsClippedTextOverItselfInWindowColoursWhenUnfocused) {
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    MoveInCombo(10);
    EXPECT_FALSE(IsWindowVisible(tipCombo.GetToolTip())) << "a text that fits";

    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // Focus decides the colours of the tip, so it is moved to the button to get the window colours
    // and not the highlight ones.
    SetFocus(GetDlgItem(dialog, IDOK));
    MoveInCombo(10);
    ASSERT_TRUE(IsWindowVisible(tipCombo.GetToolTip()));
    // An offset inside the client area of the combo box, turned into screen coordinates because
    // the position of the tip is read in those.
    POINT expected{1, 3};
    ClientToScreen(combo, &expected);
    const POINT at = TopLeft(tipCombo.GetToolTip());
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    EXPECT_EQ(TipText(tipCombo.GetToolTip(), combo), kLong);
    EXPECT_NE(GetFocus(), combo);
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(tipCombo.GetToolTip(), TTM_GETTIPBKCOLOR, 0, 0)),
              GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(tipCombo.GetToolTip(), TTM_GETTIPTEXTCOLOR, 0, 0)),
              GetSysColor(COLOR_WINDOWTEXT));

    RECT client{};
    GetClientRect(combo, &client);
    MoveInCombo(client.right - 3);
    EXPECT_FALSE(IsWindowVisible(tipCombo.GetToolTip())) << "the drop button is not the text";
}

TEST_F(ToolTipControls, FocusedComboTipUsesTheHighlightColours) {
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    QWidget* window = WidgetOf(dialog);
    // Focus takes hold only in an active window, and activation can arrive later through the event
    // loop. The dialog is therefore activated first, and the test waits until the combo box really
    // has the focus.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    SetFocus(combo);
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() == combo; }));
    MoveInCombo(10);
    ASSERT_TRUE(IsWindowVisible(tipCombo.GetToolTip()));
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(tipCombo.GetToolTip(), TTM_GETTIPBKCOLOR, 0, 0)),
              GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(tipCombo.GetToolTip(), TTM_GETTIPTEXTCOLOR, 0, 0)),
              GetSysColor(COLOR_HIGHLIGHTTEXT));
}

TEST_F(ToolTipControls, ComboTipGoesWhenThePointerLeavesTheTextArea) {
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    RECT client{};
    GetClientRect(combo, &client);
    POINT inside{10, client.bottom / 2};
    ClientToScreen(combo, &inside);
    // The real cursor must be over the text as well, or the tip could be taken down before the
    // pointer is moved away.
    QCursor::setPos(inside.x, inside.y);
    MoveInCombo(10);
    ASSERT_TRUE(IsWindowVisible(tipCombo.GetToolTip()));
    POINT button{client.right - 3, client.bottom / 2};
    ClientToScreen(combo, &button);
    // The pointer is still over the combo box, but on its drop button: leaving the text area is
    // enough to make the tip go.
    QCursor::setPos(button.x, button.y);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tipCombo.GetToolTip()); }, 2000));
}

TEST_F(ToolTipControls, ListPartIsAttachedOnlyWhenTheDropDownFirstShows) {
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    MoveInCombo(10);
    EXPECT_EQ(tipCombo.GetListPart().m_hWnd, nullptr);

    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    const HWND part = tipCombo.GetListPart().m_hWnd;
    ASSERT_TRUE(part);
    char name[32] = {};
    GetClassName(part, name, sizeof name);
    EXPECT_STREQ(name, "ComboLBox");
    EXPECT_EQ(GetParent(part), combo);
    ASSERT_TRUE(IsWindow(tipCombo.GetListPart().GetToolTip()));
    EXPECT_EQ(SendMessage(part, LB_GETCOUNT, 0, 0), 2);

    // The list part's items are measured like a list box's.
    RECT item{};
    SendMessage(part, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    SendMessage(part, WM_MOUSEMOVE, 0, MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2));
    // A condition for the checks that follow: the text must exceed the row less three pixels, the
    // same limit as in the list box, or no tip would be due.
    ASSERT_GT(TextWidth(combo, kLong), item.right - item.left - 3)
        << "the drop-down is as wide as the combo box";
    EXPECT_TRUE(IsWindowVisible(tipCombo.GetListPart().GetToolTip()));
    EXPECT_EQ(TipText(tipCombo.GetListPart().GetToolTip(), part), kLong);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Opening the list a second time must not attach it anew, so the handle is compared with the
    // one from the first opening.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(tipCombo.GetListPart().m_hWnd, part) << "attached once";
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ToolTipControls, DestroyingTheDialogTakesTheTipsAndDetachesTheListPart) {
    // The list part is attached at the first drop-down, so the list is opened and closed once to
    // give it a tip that can be followed below.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Copied before the dialog goes, because the objects give back null handles afterwards and
    // could no longer name the windows to check.
    const HWND tips[] = {tipList.GetToolTip(), tipCombo.GetToolTip(), tipCombo.GetListPart().GetToolTip()};
    DestroyWindow(dialog);
    for (HWND tip : tips) EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(tipList.GetToolTip(), nullptr);
    EXPECT_EQ(tipCombo.GetToolTip(), nullptr);
    EXPECT_EQ(tipCombo.GetListPart().m_hWnd, nullptr);
    EXPECT_EQ(tipCombo.m_hWnd, nullptr);
}

}  // namespace
