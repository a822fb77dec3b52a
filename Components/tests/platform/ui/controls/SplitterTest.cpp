// The splitter control: its panes fill the two sides of the bar, the first pane keeps its size when
// the splitter grows unless the extended style keeps the shares or the second pane's size, a drag of
// the bar is the position the owner reads back, and one pane can fill the splitter alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>

#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using testing_support::Host;

// Builds a 400 by 300 splitter that fills its host, with two static panes as its children. The
// panes are made 10 by 10, so any other size the tests read was given to them by the splitter.
struct SplitterFixture {
    // The style picks the direction: 0 puts the panes side by side, SPS_HORIZONTAL puts one above
    // the other.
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
    // The rectangle the splitter reports for a pane. WindowRect reads where the pane's window
    // really is, and comparing both shows that the report and the layout agree.
    RECT PaneRect(int pane) const {
        RECT r{};
        EXPECT_TRUE(SendMessage(splitter, SPM_GETPANERECT, pane, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    RECT WindowRect(int pane) const {
        RECT r{};
        GetWindowRect(panes[pane], &r);
        // Window rectangles are in screen coordinates. Mapping from the null window to the
        // splitter converts them, with the RECT passed as its two corner points, hence the count
        // of 2.
        MapWindowPoints(nullptr, splitter, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    Host host{400, 300};
    HWND splitter = nullptr;
    HWND panes[2] = {};
};

// Compares edge by edge, so a failure names the edge that is off.
void ExpectRect(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(SplitterControl, LaysItsPanesOutAtThePositionAndKeepsTheFirstWhenSized) {
    // The position is the first pane's size along the split, and the bar takes 4 pixels: at 120
    // the second pane starts at 124. Growing to 500 by 350 leaves both numbers alone and gives all
    // the extra room along the split to the second pane.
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
        // Pane 0 comes first in the QSplitter although the fixture set it last; the index decides
        // the place, not the order of the calls.
        EXPECT_EQ(f.Widget()->widget(0), platform::ui::WidgetOf(f.panes[0]));
        EXPECT_TRUE(SendMessage(f.splitter, SPM_SETPOS, 120, TRUE));
        EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), 120);
        // Qt may put layout work off to the event loop, so the loop runs before the rectangles are
        // read.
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
    // Calling the signal emits it without moving the bar, so this covers only how the control
    // takes the report. Index 1 is the bar between the two panes, as Qt counts a hidden handle 0
    // before the first widget.
    f.Widget()->splitterMoved(180, 1);
    EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), 180);
}

TEST(SplitterControl, TheExtendedStyleDecidesWhereTheBarGoesWhenTheSplitterIsSized) {
    // 400 wide: 396 pixels between the panes; a quarter of them is 99. Grown to 804: 800 between.
    const struct {
        DWORD style;
        int grown;
    } cases[] = {
        {0, 99},                     // the first pane keeps its 99 pixels
        {SPS_EX_PROPORTIONAL, 200},  // a quarter of 800
        {SPS_EX_RIGHTALIGNED, 503},  // the second pane keeps its 400 - 99 - 4 = 297 pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        SplitterFixture f(0);
        // Setting the style returns the previous one, which is 0 on a new splitter.
        EXPECT_EQ(SendMessage(f.splitter, SPM_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(c.style)), 0);
        EXPECT_EQ(static_cast<DWORD>(SendMessage(f.splitter, SPM_GETEXTENDEDSTYLE, 0, 0)), c.style);
        // The share is given in ten-thousandths: 396 * 2500 / 10000 = 99. It is set before the
        // splitter grows, so all three cases start from the same position.
        EXPECT_TRUE(SendMessage(f.splitter, SPM_SETPROPORTIONALPOS, 2500, TRUE));
        EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), 99);
        MoveWindow(f.splitter, 0, 0, 804, 300, TRUE);
        QApplication::processEvents();
        EXPECT_EQ(SendMessage(f.splitter, SPM_GETPOS, 0, 0), c.grown);
        ExpectRect(f.WindowRect(0), 0, 0, c.grown, 300);
        // In the right-aligned case the pane starts at 503 + 4 = 507 and ends at 804, which gives
        // the 297 pixels it had before.
        ExpectRect(f.WindowRect(1), c.grown + kSplitterBarWidth, 0, 804, 300);
    }
}

TEST(SplitterControl, InSinglePaneModeOnePaneFillsTheSplitterAndTheOtherIsHidden) {
    SplitterFixture f(SPS_HORIZONTAL);
    // Set before any pane is shown alone, because the end of the test expects this position back.
    SendMessage(f.splitter, SPM_SETPOS, 120, TRUE);
    EXPECT_EQ(SendMessage(f.splitter, SPM_GETSINGLEPANEMODE, 0, 0), SPS_PANE_NONE);
    // The two constants also serve as indexes into panes, and 1 - pane names the other one. The
    // second round goes straight from one single pane to the other, without showing both in
    // between.
    for (const int pane : {SPS_PANE_FIRST, SPS_PANE_SECOND}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(SendMessage(f.splitter, SPM_SETSINGLEPANEMODE, static_cast<WPARAM>(pane), 0));
        QApplication::processEvents();
        EXPECT_EQ(SendMessage(f.splitter, SPM_GETSINGLEPANEMODE, 0, 0), pane);
        EXPECT_TRUE(IsWindowVisible(f.panes[pane]));
        EXPECT_FALSE(IsWindowVisible(f.panes[1 - pane]));
        ExpectRect(f.PaneRect(pane), 0, 0, 400, 300);
        ExpectRect(f.WindowRect(pane), 0, 0, 400, 300);
        // The hidden pane reports an empty rectangle and not the one it had last.
        ExpectRect(f.PaneRect(1 - pane), 0, 0, 0, 0);
    }
    EXPECT_TRUE(SendMessage(f.splitter, SPM_SETSINGLEPANEMODE, static_cast<WPARAM>(SPS_PANE_NONE), 0));
    QApplication::processEvents();
    EXPECT_TRUE(IsWindowVisible(f.panes[0]) && IsWindowVisible(f.panes[1]));
    // Leaving the mode brings the split back at 120: the bar lies from 120 to 124 and the second
    // pane gets the rest.
    ExpectRect(f.WindowRect(0), 0, 0, 400, 120);
    ExpectRect(f.WindowRect(1), 0, 124, 400, 300);
    // Pane numbers stop at 1, so 2 is refused.
    EXPECT_FALSE(SendMessage(f.splitter, SPM_SETSINGLEPANEMODE, 2, 0));
}

TEST(SplitterControl, RefusesAPaneThatIsNotItsChild) {
    SplitterFixture f(0);
    // A child of the host and so a sibling of the splitter: a valid window, but with the wrong
    // parent.
    const HWND stranger =
        CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, f.host.m_hWnd, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SendMessage(f.splitter, SPM_SETPANE, 0, reinterpret_cast<LPARAM>(stranger)));
    EXPECT_FALSE(SendMessage(f.splitter, SPM_SETPANE, 2, reinterpret_cast<LPARAM>(f.panes[0])));
    RECT r{};
    EXPECT_FALSE(SendMessage(f.splitter, SPM_GETPANERECT, 2, reinterpret_cast<LPARAM>(&r)));
}

}  // namespace
