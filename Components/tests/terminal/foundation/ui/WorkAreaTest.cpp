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

}  // namespace
