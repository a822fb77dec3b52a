/*
 * Checks a plain list that the user clicks and an owner-drawn list whose parent measures and draws
 * the rows. Clicks go to the Qt viewport at points taken from the item rectangles the list
 * reports. The owner-drawn test has a dialog class of its own, because the requests to measure and
 * draw arrive as messages at the parent.
 */
#include "platform/ui/controls/ListBox.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "ControlDialog.h"

namespace {

using platform::ui::WidgetOf;

TEST_F(Controls, ListBoxReportsClicksButNotSelectionsByMessage) {
    const HWND list = GetDlgItem(h, 13);
    // The list has no LBS_SORT, so the items keep this order and index 1 is the second string.
    for (const char* item : {"один", "два", "три"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // The value 99 marks the second item, so that the click can be checked by the item's data as
    // well as by its index.
    SendMessage(list, LB_SETITEMDATA, 1, 99);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 0u);
    RECT item{};
    ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 1);
    // Item rectangles are in client coordinates, so the click has to go to the client widget.
    QWidget* viewport = platform::ui::FindWindow(list)->Client();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(item.left + 3, item.top + 2));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, SendMessage(list, LB_GETCURSEL, 0, 0), 0), 99);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 1u);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(item.left + 3, item.top + 2));
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 2u) << "a click on the selected item is reported too";
    SendMessage(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 2u);
    const LRESULT hit = SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(item.left + 3, item.top + 2));
    // The low word is the item and the high word is 1 for a point outside the items, so this means
    // item 1, hit inside.
    EXPECT_EQ(hit, MAKELONG(1, 0));
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(HIWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, client.bottom - 2))), 1)
        << "below the last item is outside";
}

// Registered templates are kept by reference.
const platform::ui::DialogTemplate kOwnerDrawn{
    9002,
    "Owner draw",
    200,
    200,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION,
    {{"ListBox", 20, "", 5, 5, 150, 150, LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT}}};

// A dialog over an owner-drawn list that measures row r at 20 + 10 r pixels and records what it is
// asked to draw.
class OwnerDrawHost : public testing_support::TestDialog {
public:
    OwnerDrawHost() : TestDialog(9002) {}
    std::vector<UINT> measured;
    std::vector<std::pair<UINT, int>> drawn;  // row, height of its rectangle

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(measure->CtlType, ODT_LISTBOX);
            measured.push_back(measure->itemID);
            // The item id is the row, so rows 0, 1 and 2 become 20, 30 and 40 pixels tall.
            measure->itemHeight = 20 + 10 * measure->itemID;
            result = TRUE;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Nothing is painted; the row and the height of its rectangle are enough to tell that
            // the list hands on the right heights.
            drawn.emplace_back(item->itemID, item->rcItem.bottom - item->rcItem.top);
            result = TRUE;
            return TRUE;
        }
        return TestDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

TEST(OwnerDrawListBox, RowsTakeMeasuredHeightsAndAreDrawnByTheParent) {
    platform::ui::RegisterDialogTemplate(kOwnerDrawn);
    OwnerDrawHost host;
    const HWND h = host.Create(nullptr);
    ASSERT_TRUE(h);
    ShowWindow(h, SW_SHOW);
    const HWND list = GetDlgItem(h, 20);
    // Inserting at the current count appends the row.
    for (int i = 0; i < 3; ++i)
        SendMessage(list, LB_INSERTSTRING, SendMessage(list, LB_GETCOUNT, 0, 0),
                    reinterpret_cast<LPARAM>(""));
    // With LBS_OWNERDRAWVARIABLE the parent is asked once for each row, as it is inserted.
    EXPECT_EQ(host.measured, (std::vector<UINT>{0, 1, 2}));
    RECT second{};
    ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)), 1);
    // Row 1 starts below the 20 pixels of row 0 and is itself 20 + 10 * 1 = 30 tall.
    EXPECT_EQ(second.top, 20);
    EXPECT_EQ(second.bottom - second.top, 30);

    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 50), 0);
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 256), LB_ERR) << "a row is at most 255 pixels";
    // The refused 256 leaves the 50 set before it, and row 2 keeps its measured 40.
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 50);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 2, 0), 40);
    QWidget* viewport = platform::ui::FindWindow(list)->Client();
    viewport->repaint();
    QApplication::processEvents();
    ASSERT_FALSE(host.drawn.empty());
    // Row 0 may also have been drawn at its first height of 20, so the checks look for the wanted
    // pairs and do not compare the whole record.
    EXPECT_NE(std::find(host.drawn.begin(), host.drawn.end(), std::make_pair(UINT{0}, 50)), host.drawn.end());
    EXPECT_NE(std::find(host.drawn.begin(), host.drawn.end(), std::make_pair(UINT{2}, 40)), host.drawn.end());
    DestroyWindow(h);
}

}  // namespace
