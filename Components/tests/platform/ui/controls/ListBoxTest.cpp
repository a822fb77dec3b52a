#include "platform/ui/controls/ListBox.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ControlDialog.h"

namespace {

using platform::ui::WidgetOf;

TEST_F(Controls, ListBoxReportsClicksButNotSelectionsByMessage) {
    const HWND list = GetDlgItem(h, 13);
    for (const char* item : {"один", "два", "три"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(list, LB_SETITEMDATA, 1, 99);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 0u);
    RECT item{};
    ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 1);
    QWidget* viewport = platform::ui::FindWindow(list)->Client();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(item.left + 3, item.top + 2));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, SendMessage(list, LB_GETCURSEL, 0, 0), 0), 99);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 1u);
    const LRESULT hit = SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(item.left + 3, item.top + 2));
    EXPECT_EQ(hit, MAKELONG(1, 0));
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(HIWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, client.bottom - 2))), 1)
        << "below the last item is outside";
}

}  // namespace
