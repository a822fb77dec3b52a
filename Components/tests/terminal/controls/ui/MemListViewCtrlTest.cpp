/*
 * Exercises the list controls built on CMemListViewCtrl inside a Host window that records and
 * answers what they send to their parent. The lists are owner-data lists: they hold a row count
 * and states but no texts. A count set with SetItemCountDeferred waits for the next paint, so
 * tests call Paint before they look at rows. Host's onMessage and onNotify callbacks play the
 * parent's part, deciding whether the list gets its input and which tip text is shown.
 */
#include "terminal/controls/ui/MemListViewCtrl.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <thread>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/controls/ui/MsgListGrabber.h"
#include "platform/ui/controls/Host.h"

namespace {

using testing_support::ClientOf;
using testing_support::Host;
using testing_support::Hover;
using testing_support::WaitUntil;
using Counter = testing_support::MessageCounter;

constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA;

void AddColumns(HWND list, int count, int width = 60) {
    for (int c = 0; c < count; ++c) {
        LVCOLUMN column{LVCF_WIDTH, 0, width, nullptr, 0, c, 0, 0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
}

// Grabbing the client widget paints it at once, so a pending count is applied by the time this
// returns.
void Paint(HWND list) { ClientOf(list)->grab(); }

LRESULT Count(HWND list) { return SendMessage(list, LVM_GETITEMCOUNT, 0, 0); }
LRESULT Focused(HWND list) {
    // Starting from -1 searches all rows, and the answer is -1 when none matches.
    return SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
}
LRESULT FirstSelected(HWND list) {
    return SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
}

TEST(CountMemListViewCtrl, TheLastPendingCountIsAppliedOnceAtTheNextPaint) {
    Host host;
    CCountMemListViewCtrl list;
    ASSERT_TRUE(list.Create(host.m_hWnd, RECT{0, 0, 300, 200}, kListStyle, 0, 830));
    AddColumns(list.m_hWnd, 2);
    // Counts the messages that set the row count. That shows whether a paint applied anything,
    // which the count alone cannot tell when it stays at 20.
    Counter counts(LVM_SETITEMCOUNT);
    counts.SubclassWindow(list.m_hWnd);

    // All three calls come before any paint: 5 and 10 are overwritten, and 20 is sent as the one
    // message.
    for (int count : {5, 10, 20}) EXPECT_EQ(list.SetItemCountDeferred(count, LVSICF_NOSCROLL), 1);
    EXPECT_EQ(Count(list.m_hWnd), 0) << "nothing before the paint";
    Paint(list.m_hWnd);
    EXPECT_EQ(Count(list.m_hWnd), 20);
    EXPECT_EQ(counts.seen, 1);
    EXPECT_EQ(FirstSelected(list.m_hWnd), 0) << "the first rows of an empty list select and focus row 0";
    EXPECT_EQ(Focused(list.m_hWnd), 0);

    LVITEM select{};
    // stateMask names the bits to change and state their new values, so row 3 gets both the
    // selection and the focus.
    select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list.m_hWnd, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&select));
    list.SetItemCountDeferred(20, 0);
    Paint(list.m_hWnd);
    EXPECT_EQ(counts.seen, 1) << "a count equal to the current one changes nothing";
    list.SetItemCountDeferred(30, 0);
    Paint(list.m_hWnd);
    EXPECT_EQ(Count(list.m_hWnd), 30);
    EXPECT_EQ(SendMessage(list.m_hWnd, LVM_GETITEMSTATE, 3, LVIS_SELECTED), LVIS_SELECTED)
        << "later counts keep the selection";

    // From a worker, as the table views' representations set it; the paint it asks for applies it.
    std::thread worker([&] { list.SetItemCountDeferred(7, 0); });
    // Joined before the checks, since the worker uses the list by reference.
    worker.join();
    EXPECT_TRUE(WaitUntil([&] {
        Paint(list.m_hWnd);
        return Count(list.m_hWnd) == 7;
    }));
    // Lets go while the list's window still exists.
    counts.UnsubclassWindow();
}

TEST(CountMemListViewCtrl, ZeroOnAnEmptyListDoesNothing) {
    Host host;
    CCountMemListViewCtrl list;
    ASSERT_TRUE(list.Create(host.m_hWnd, RECT{0, 0, 300, 200}, kListStyle | LVS_SINGLESEL));
    Counter counts(LVM_SETITEMCOUNT);
    counts.SubclassWindow(list.m_hWnd);
    // Neither a message nor a change of item may follow: with no rows, there is no row 0 to
    // select.
    list.SetItemCountDeferred(0, 0);
    Paint(list.m_hWnd);
    EXPECT_EQ(counts.seen, 0);
    EXPECT_EQ(host.Count(LVN_ITEMCHANGED), 0u);
    counts.UnsubclassWindow();
}

TEST(MemListViewCtrl, HiddenScrollBarsNeverShowHoweverTheRowsOverflow) {
    Host host;
    // The expected visibility per code. -1 hides neither bar and shows that both are needed at
    // this size.
    const struct {
        int code;
        bool vertical;
        bool horizontal;
    } cases[] = {{-1, true, true}, {SB_VERT, false, true}, {SB_HORZ, true, false}, {SB_BOTH, false, false}};
    for (const auto& c : cases) {
        CMemListViewCtrl list;
        // Set before Create, so the list is created with the choice already made.
        list.SetHiddenScrollBars(c.code);
        ASSERT_TRUE(list.Create(host.m_hWnd, RECT{0, 0, 150, 120}, kListStyle));
        // Four columns of 60 make 240 in a list 150 wide, and 500 rows overflow its height of 120,
        // so both bars would appear if they were allowed.
        AddColumns(list.m_hWnd, 4);
        SendMessage(list.m_hWnd, LVM_SETITEMCOUNT, 500, 0);
        testing_support::Pump(20);
        auto* area = dynamic_cast<QAbstractScrollArea*>(platform::ui::WidgetOf(list.m_hWnd));
        ASSERT_TRUE(area);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.vertical) << c.code;
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.horizontal) << c.code;
        // The window style has to agree with the widget, as code may read WS_VSCROLL to learn
        // whether there is a bar.
        const DWORD style = static_cast<DWORD>(GetWindowLong(list.m_hWnd, GWL_STYLE));
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.code;
        list.DestroyWindow();
    }
}

TEST(MsgListGrabber, TheViewSeesTheListsInputFirstAndMayKeepItFromTheList) {
    Host host;
    std::vector<UINT> seen;
    bool take = true;
    host.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_LBUTTONDOWN && message != WM_KEYDOWN && message != WM_VSCROLL) return false;
        seen.push_back(message);
        // Returning true hands the result back to the grabber: 1 keeps the message from the list,
        // 0 lets the list have it. The same three messages are recorded in both cases.
        result = take;
        return true;
    };
    CMsgListGrabber<CCountMemListViewCtrl> list;
    ASSERT_TRUE(list.Create(host.m_hWnd, RECT{0, 0, 200, 100}, kListStyle, 0, 830));
    AddColumns(list.m_hWnd, 2);
    list.SetItemCountDeferred(50, 0);
    // This paint applies the 50 rows and, as the list was empty, selects and focuses row 0. The
    // checks below rely on that state.
    Paint(list.m_hWnd);
    // LVM_GETITEMRECT reads the wanted part from the left member before it fills in the rectangle.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list.m_hWnd, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    const QPoint onRow2(20, (row.top + row.bottom) / 2);
    auto* area = dynamic_cast<QAbstractScrollArea*>(platform::ui::WidgetOf(list.m_hWnd));

    QTest::mouseClick(ClientOf(list.m_hWnd), Qt::LeftButton, {}, onRow2);
    QTest::keyClick(ClientOf(list.m_hWnd), Qt::Key_Down);
    area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_KEYDOWN, WM_VSCROLL}));
    EXPECT_EQ(FirstSelected(list.m_hWnd), 0) << "a click the view took selects nothing";
    EXPECT_EQ(Focused(list.m_hWnd), 0);
    EXPECT_EQ(SendMessage(list.m_hWnd, LVM_GETTOPINDEX, 0, 0), 0) << "a scroll the view took moves nothing";

    // The same input again, now left to the list: the click selects row 2, Down moves the focus to
    // 3, and one scroll step makes row 1 the top row.
    take = false;
    QTest::mouseClick(ClientOf(list.m_hWnd), Qt::LeftButton, {}, onRow2);
    EXPECT_EQ(FirstSelected(list.m_hWnd), 2);
    QTest::keyClick(ClientOf(list.m_hWnd), Qt::Key_Down);
    EXPECT_EQ(Focused(list.m_hWnd), 3);
    area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(SendMessage(list.m_hWnd, LVM_GETTOPINDEX, 0, 0), 1);
}

TEST(ToolTipMemListViewCtrl, TheParentIsAskedOncePerCellAndTheListsShareTheLastCell) {
    Host host(500, 300);
    std::vector<std::pair<int, int>> asked;
    bool keep = false;
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code != TTN_GETDISPINFO) return 0;
        // The notification starts with an NMHDR and carries the cell behind it, so the header's
        // address is that of the whole structure.
        auto& info = reinterpret_cast<SCellToolTipInfo&>(h);
        asked.emplace_back(info.iItem, info.iSubItem);
        std::snprintf(info.tti.szText, sizeof info.tti.szText, "cell %d/%d", info.iItem, info.iSubItem);
        // 0 shows the text just written; non-zero leaves the tip as it was.
        return keep;
    };
    CToolTipMemListViewCtrl first, second;
    ASSERT_TRUE(first.Create(host.m_hWnd, RECT{0, 0, 200, 200}, kListStyle, 0, 830));
    ASSERT_TRUE(second.Create(host.m_hWnd, RECT{250, 0, 450, 200}, kListStyle, 0, 831));
    for (HWND list : {first.m_hWnd, second.m_hWnd}) {
        AddColumns(list, 3);
        SendMessage(list, LVM_SETITEMCOUNT, 3, 0);
    }
    ASSERT_TRUE(first.GetToolTip());
    EXPECT_EQ(SendMessage(first.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(first.m_hWnd, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const int y = (row.top + row.bottom) / 2;
    // The last cell is static and shared by the lists, so an earlier one could match the first
    // hover and suppress its question. -1 in both matches none of the cells hovered first.
    CToolTipMemListViewCtrl::s_lastItem = CToolTipMemListViewCtrl::s_lastSubItem = -1;

    // Columns are 60 wide, so x = 70 and 75 both lie in column 1, and 130 lies in column 2. The
    // second list's hover hits row 1, column 2 again, and since the last cell is shared it asks
    // nothing.
    Hover(ClientOf(first.m_hWnd), QPoint(70, y));
    Hover(ClientOf(first.m_hWnd), QPoint(75, y + 1));
    Hover(ClientOf(first.m_hWnd), QPoint(130, y));
    Hover(ClientOf(second.m_hWnd), QPoint(130, y));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}))
        << "within one cell, and on the same cell of the other list, nobody is asked";

    char text[80] = {};
    // A tool is found by its window and id, here the host and the handle of the list, so these two
    // must match what the control registered.
    TOOLINFO tool{
        sizeof(TOOLINFO), 0, host.m_hWnd, reinterpret_cast<UINT_PTR>(first.m_hWnd), {}, nullptr, text, 0,
        nullptr};
    SendMessage(first.GetToolTip(), TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "cell 1/2");

    RECT client{};
    GetClientRect(first.m_hWnd, &client);
    // Below the last row the item is -1 while the column still counts. The second hover stays in
    // that cell, so just one question is added.
    Hover(ClientOf(first.m_hWnd), QPoint(70, client.bottom - 3));
    Hover(ClientOf(first.m_hWnd), QPoint(72, client.bottom - 4));
    ASSERT_EQ(asked.size(), 3u) << "below the rows is a cell like any other";
    EXPECT_EQ(asked.back(), std::make_pair(-1, 1));

    keep = true;
    // This is a new cell, row 1 and column 0, so the parent is asked and writes "cell 1/0". Its
    // non-zero answer makes the control drop that text.
    Hover(ClientOf(first.m_hWnd), QPoint(10, y));
    SendMessage(first.GetToolTip(), TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "cell -1/1") << "a parent that answers non-zero keeps the tip";
    // Read before the list is destroyed, to check that the tip's window goes with it.
    const HWND tip = first.GetToolTip();
    first.DestroyWindow();
    EXPECT_FALSE(IsWindow(tip));
}

}  // namespace
