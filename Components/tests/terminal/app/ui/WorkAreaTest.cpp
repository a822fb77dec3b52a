// A pop-up's x stays where it is on a screen and comes into the nearest screen's work area off it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/Window.h"
#include "terminal/app/ui/WindowSystem.h"

namespace {

TEST(AdjustPointXToWorkArea, KeepsXOnAScreenAndMovesItIntoTheNearestWorkAreaOffIt) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect whole = screen->geometry();
    const QRect work = screen->availableGeometry();
    const int y = whole.top() + 10;
    EXPECT_EQ(app::ui::AdjustPointXToWorkArea(whole.left() + 5, y), whole.left() + 5);
    EXPECT_EQ(app::ui::AdjustPointXToWorkArea(whole.left() - 300, y), work.left());
    EXPECT_EQ(app::ui::AdjustPointXToWorkArea(whole.right() + 300, y), work.right());
    // Below the screen and off to its right: the nearest screen all the same.
    EXPECT_EQ(app::ui::AdjustPointXToWorkArea(whole.right() + 300, whole.bottom() + 300), work.right());
    EXPECT_EQ(MonitorFromPoint(POINT{whole.right() + 300, y}, MONITOR_DEFAULTTONULL), nullptr);
}

}  // namespace
