// The tab control: its tabs and selection by message, which notify nothing, and the user's clicks,
// which tell the parent (and which it may refuse); a strip's close buttons and dragged tabs.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls/Notify.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"

namespace {

// Stands in for the tab control's owner. It records each WM_NOTIFY in order and can refuse a
// change of selection, so a test can compare the exact sequence of notices a user action causes.
class TabParent : public platform::ui::WindowImpl {
public:
    std::vector<UINT> notices;
    // The tab places the close and drag notices carried.
    std::vector<std::pair<int, int>> items;
    // While true, TCN_SELCHANGING is answered with a nonzero result, which keeps the old
    // selection.
    bool refuse = false;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        if (message != WM_NOTIFY) return FALSE;
        // Each notice starts with an NMHDR, so the code can be read before the full type is known.
        // The wider NMTCITEMS is read only for the four codes that carry it.
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        notices.push_back(code);
        if (code == TCN_CLOSE || code == TCN_BEGINITEMDRAG || code == TCN_ACCEPTITEMDRAG ||
            code == TCN_CANCELITEMDRAG) {
            const auto* notice = reinterpret_cast<const NMTCITEMS*>(lParam);
            items.emplace_back(notice->item, notice->to);
        }
        // Just TCN_SELCHANGING can get a nonzero result; the other notices get 0 even while refuse
        // is set.
        result = code == TCN_SELCHANGING && refuse;
        return TRUE;
    }
};

// The buffer starts zeroed, so a tab that can't be read gives an empty string. It has room for 63
// bytes and the terminator.
std::string Text(HWND tab, int index) {
    char text[64] = {};
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

void Insert(HWND tab, int index, const char* text) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Both clicks as the window system gives them: press, release, and the second press as a double click.
void DoubleClick(QTabBar* bar, QPoint at) {
    QWindow* window = bar->window()->windowHandle();
    // The click goes to the top-level QWindow and not to the bar, so the point is mapped from the
    // bar to the screen and from there into that window.
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(bar->mapToGlobal(at)));
    QCoreApplication::processEvents();
}

TEST(TabControl, TabsBySelectionByMessageAndTheUsersClicksWithTheirNotices) {
    TabParent parent;
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 400, 100}, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    const HWND tab = CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | TCS_BOTTOM, 0, 0, 400, 25,
                                    parent.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), -1);
    Insert(tab, 0, "Основной");
    Insert(tab, 1, "Второй");
    Insert(tab, 2, "Третий");
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(tab, 0), "Основной");
    // TCM_SETCURSEL returns the previous selection. It is 0 because the first tab inserted became
    // the selected one by itself, where the empty control had -1.
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 2, 0), 0);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 2);
    TCITEM rename;
    rename.mask = TCIF_TEXT;
    rename.pszText = const_cast<char*>("Новый");
    SendMessage(tab, TCM_SETITEM, 1, reinterpret_cast<LPARAM>(&rename));
    EXPECT_EQ(Text(tab, 1), "Новый");
    // This removes the selected tab. Which neighbour takes over is not assumed: the selection is
    // read again below, and with two tabs left, 1 - selected is the other one.
    SendMessage(tab, TCM_DELETEITEM, 2, 0);
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(parent.notices.empty()) << "nothing by message notifies";

    auto* bar = qobject_cast<QTabBar*>(platform::ui::WidgetOf(tab));
    ASSERT_NE(bar, nullptr);
    RECT first{};
    ASSERT_TRUE(SendMessage(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    TCHITTESTINFO hit{{first.left + 3, first.top + 3}, 0};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    const int selected = static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0));
    const int other = 1 - selected;
    RECT target{};
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(other), reinterpret_cast<LPARAM>(&target));
    // The refused click stops after TCN_SELCHANGING and the accepted one goes on to TCN_SELCHANGE,
    // which makes the three notices compared below.
    parent.refuse = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(target.left + 5, target.top + 5));
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), selected) << "the parent kept it";
    parent.refuse = false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(target.left + 5, target.top + 5));
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), other);
    EXPECT_EQ(parent.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));
    parent.notices.clear();
    DoubleClick(bar, QPoint(target.left + 5, target.top + 5));
    EXPECT_EQ(parent.notices, (std::vector<UINT>{NM_DBLCLK})) << "a double click on the selected tab";
    parent.notices.clear();
    RECT back{};
    // By now selected is the tab that was current before the accepted click, so it is the one not
    // selected.
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&back));
    DoubleClick(bar, QPoint(back.left + 5, back.top + 5));
    EXPECT_EQ(parent.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_DBLCLK}))
        << "the first press selects the other tab, the second reports the double click";
    parent.DestroyWindow();
}

// Asks for the rectangle on each call, because tabs can change place and width during a drag.
QPoint Middle(HWND tab, int index) {
    RECT r{};
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Press on a tab, move in steps to a point, release; the release is looked at from the loop.
void Drag(QTabBar* bar, QPoint from, QPoint to) {
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // Multiplying before dividing makes the tenth step land exactly on the target. The small steps
    // let the bar see the pointer cross each tab on the way, as in a real drag.
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(bar, from + (to - from) * step / 10);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
}

TEST(TabControl, AStripsTabsDraggedToAnotherPlaceOrBackAndTheirCloseButtons) {
    TabParent parent;
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 500, 100}, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    const HWND tab = CreateWindowEx(0, WC_TABCONTROL, "",
                                    WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_CLOSEBUTTON | TCS_DRAGREARRANGE,
                                    0, 0, 500, 25, parent.m_hWnd, nullptr, nullptr, nullptr);
    // Index 9 lies past the end each time, so every tab is appended and the names keep this order.
    for (const char* name : {"Основной", "Второй", "Третий"}) Insert(tab, 9, name);
    auto* bar = qobject_cast<QTabBar*>(platform::ui::WidgetOf(tab));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->window()));

    // Ends 10 pixels beyond the middle of the last tab, so that the dragged tab clearly passes it.
    Drag(bar, Middle(tab, 0), Middle(tab, 2) + QPoint(10, 0));
    EXPECT_EQ(Text(tab, 2), "Основной");
    EXPECT_EQ(Text(tab, 0), "Второй");
    const std::vector<UINT> drag = {TCN_BEGINITEMDRAG, TCN_ACCEPTITEMDRAG};
    ASSERT_GE(parent.notices.size(), 2u);
    // Only the last two notices are compared, which leaves room for others that the press sends
    // ahead of the drag.
    EXPECT_EQ(std::vector<UINT>(parent.notices.end() - 2, parent.notices.end()), drag);
    // Beginning a drag carries the tab's place and -1, as no target is known yet. Accepting it
    // carries both places, from 0 to 2.
    EXPECT_EQ(parent.items, (std::vector<std::pair<int, int>>{{0, -1}, {0, 2}}));
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 2) << "the dragged tab stays selected";

    // Over the neighbour and back: the drag began and was given up.
    parent.notices.clear();
    parent.items.clear();
    // The tab dragged before now sits at place 2 and is picked up again from there.
    const QPoint start = Middle(tab, 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(bar, start + (Middle(tab, 0) - start) * step / 10);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(bar, Middle(tab, 0) + (start - Middle(tab, 0)) * step / 10);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_EQ(Text(tab, 2), "Основной");
    EXPECT_EQ(parent.notices.back(), TCN_CANCELITEMDRAG);
    // A drag given up has no target, so the notice carries the starting place 2 and -1.
    EXPECT_EQ(parent.items.back(), (std::pair<int, int>{2, -1}));

    parent.notices.clear();
    parent.items.clear();
    // Emits the signal Qt sends for a click on a close button, here for the middle tab.
    emit bar->tabCloseRequested(1);
    EXPECT_EQ(parent.notices, std::vector<UINT>{TCN_CLOSE});
    EXPECT_EQ(parent.items, (std::vector<std::pair<int, int>>{{1, -1}}));
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3) << "the parent closes it, or not";
    parent.DestroyWindow();
}

}  // namespace
