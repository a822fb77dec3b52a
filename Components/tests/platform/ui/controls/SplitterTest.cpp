// The splitter control: its panes fill the two sides of the bar, the first pane keeps its size when
// the splitter grows, and a drag of the bar is the position the owner reads back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>

#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using testing_support::Host;

struct SplitterFixture {
    explicit SplitterFixture(DWORD style) {
        splitter = CreateWindowEx(0, SPLITTER_CLASS, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 400, 300,
                                  host.m_hWnd, nullptr, nullptr, nullptr);
        for (HWND& pane : panes)
            pane = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, splitter, nullptr,
                                  nullptr, nullptr);
        // Set in reverse, as an owner that made its panes in another order does.
        EXPECT_TRUE(SendMessage(splitter, SPM_SETPANE, 1, reinterpret_cast<LPARAM>(panes[1])));
        EXPECT_TRUE(SendMessage(splitter, SPM_SETPANE, 0, reinterpret_cast<LPARAM>(panes[0])));
    }
    QSplitter* Widget() const { return qobject_cast<QSplitter*>(platform::ui::WidgetOf(splitter)); }
    RECT PaneRect(int pane) const {
        RECT r{};
        EXPECT_TRUE(SendMessage(splitter, SPM_GETPANERECT, pane, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    RECT WindowRect(int pane) const {
        RECT r{};
        GetWindowRect(panes[pane], &r);
        MapWindowPoints(nullptr, splitter, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    Host host{400, 300};
    HWND splitter = nullptr;
    HWND panes[2] = {};
};

void ExpectRect(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(SplitterControl, LaysItsPanesOutAtThePositionAndKeepsTheFirstWhenSized) {
    const struct {
        DWORD style;
        RECT first, second, firstGrown, secondGrown;
    } cases[] = {
        {0, {0, 0, 120, 300}, {124, 0, 400, 300}, {0, 0, 120, 350}, {124, 0, 500, 350}},
        {SPS_HORIZONTAL, {0, 0, 400, 120}, {0, 124, 400, 300}, {0, 0, 500, 120}, {0, 124, 500, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        SplitterFixture f(c.style);
        ASSERT_NE(f.Widget(), nullptr);
        EXPECT_EQ(f.Widget()->widget(0), platform::ui::WidgetOf(f.panes[0]));
        EXPECT_TRUE(SendMessage(f.splitter, SPM_SETPOS, 120, TRUE));
        EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), 120);
        QApplication::processEvents();
        for (int pane : {0, 1}) {
            const RECT& want = pane ? c.second : c.first;
            ExpectRect(f.PaneRect(pane), want.left, want.top, want.right, want.bottom);
            ExpectRect(f.WindowRect(pane), want.left, want.top, want.right, want.bottom);
        }
        MoveWindow(f.splitter, 0, 0, 500, 350, TRUE);
        QApplication::processEvents();
        EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), 120);
        for (int pane : {0, 1}) {
            const RECT& want = pane ? c.secondGrown : c.firstGrown;
            ExpectRect(f.WindowRect(pane), want.left, want.top, want.right, want.bottom);
        }
    }
}

TEST(SplitterControl, ADragOfTheBarIsTheNewPosition) {
    SplitterFixture f(0);
    SendMessage(f.splitter, SPM_SETPOS, 100, TRUE);
    QApplication::processEvents();
    // What Qt reports when the user lets go of the bar at 180.
    ASSERT_NE(f.Widget(), nullptr);
    f.Widget()->splitterMoved(180, 1);
    EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), 180);
}

TEST(SplitterControl, RefusesAPaneThatIsNotItsChild) {
    SplitterFixture f(0);
    const HWND stranger =
        CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, f.host.m_hWnd, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SendMessage(f.splitter, SPM_SETPANE, 0, reinterpret_cast<LPARAM>(stranger)));
    EXPECT_FALSE(SendMessage(f.splitter, SPM_SETPANE, 2, reinterpret_cast<LPARAM>(f.panes[0])));
    RECT r{};
    EXPECT_FALSE(SendMessage(f.splitter, SPM_GETPANERECT, 2, reinterpret_cast<LPARAM>(&r)));
}

}  // namespace
