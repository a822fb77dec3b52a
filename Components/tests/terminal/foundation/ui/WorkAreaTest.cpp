/*
 * Checks two placement helpers: one gives an x for a point, the other shifts a rectangle into a
 * work area. The point test reads the primary screen through Qt and builds its inputs and expected
 * values from that geometry, so it holds at whatever resolution the display has, but it needs a
 * running QGuiApplication. The rectangle test passes its own work area and touches no screen.
 */
#include "terminal/foundation/ui/WorkArea.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

// Against the one screen of the test's display: a point on it keeps its x, wherever that is; one off
// it is moved sideways into the work area only.
TEST(WorkArea, APointOffTheMonitorsHasItsXClampedIntoTheNearestWorkArea) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect whole = screen->geometry();
    const QRect work = screen->availableGeometry();
    // QRect::right() is left + width - 1, so the edge is computed here as the exclusive right that
    // a RECT uses.
    const int workRight = work.left() + work.width();
    struct SCase {
        int x, y, expected;
        const char* what;
    } const cases[] = {
        {whole.left() + 5, whole.top() + 5, whole.left() + 5, "on the monitor"},
        {whole.left() + whole.width() - 1, whole.top(), whole.left() + whole.width() - 1, "its last column"},
        {whole.left() - 300, whole.top() + 10, work.left(), "left of it"},
        {whole.left() + whole.width() + 300, whole.top() + 10, workRight, "right of it"},
        {whole.left() + 40, whole.top() + whole.height() + 200, whole.left() + 40, "below it, x within"},
        {whole.left() - 40, whole.top() - 200, work.left(), "above and left of it"},
    };
    for (const SCase& c : cases) EXPECT_EQ(AdjustPointXToWorkArea(c.x, c.y), c.expected) << c.what;
}

// A work area from (100, 50) to (900, 650); a dialog of 300 x 200 unless the case says otherwise.
TEST(WorkArea, ADialogIsMovedIntoTheWorkAreaAndKeepsItsSize) {
    const RECT work{100, 50, 900, 650};
    struct SCase {
        RECT rect, expected;
        const char* what;
    } const cases[] = {
        {{200, 100, 500, 300}, {200, 100, 500, 300}, "inside stays"},
        {{800, 100, 1100, 300}, {600, 100, 900, 300}, "past the right edge goes left"},
        {{0, 100, 300, 300}, {100, 100, 400, 300}, "past the left edge goes right"},
        {{200, 600, 500, 800}, {200, 450, 500, 650}, "below the bottom goes up"},
        {{200, 0, 500, 200}, {200, 50, 500, 250}, "above the top goes down"},
        {{850, 620, 1150, 820}, {600, 450, 900, 650}, "off the corner comes back whole"},
        {{0, 0, 1000, 700}, {100, 50, 1100, 750}, "larger than the area keeps its left and top inside"},
    };
    // A fitted rectangle is shifted, not cut: 800..1100 passes the right edge 900 by 200, so both
    // sides drop by 200 to 600..900. When it is wider than the area, the left edge wins: 0..1000
    // becomes 100..1100.
    for (const SCase& c : cases) {
        const RECT r = FitRectToWorkArea(c.rect, work);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

}  // namespace
