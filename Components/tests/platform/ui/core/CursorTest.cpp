/*
 * Checks cursor loading and setting against the Win32 contract and against Qt's own state. The
 * first test loads predefined cursors and one registered from XPM text, comparing handles and the
 * hot spot and size read back. The second follows SetCursor through GetCursor and Qt's
 * application-wide override cursor.
 */
#include "platform/ui/Cursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <cstring>

namespace {

// A 4 x 3 cursor whose XPM names its hot spot (2, 1).
const char kCursorXpm[] =
    "/* XPM */\nstatic char* c[] = {\n\"4 3 2 1 2 1\",\n\". c None\",\n\"# c #000000\",\n"
    "\"#..#\",\n\".##.\",\n\"#..#\"};\n";

}  // namespace

TEST(Cursor, SystemAndResourceCursorsLoadOnceEach) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_SIZENS), arrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(901)), nullptr);  // neither the system's nor a resource

    // strlen leaves out the closing zero, so the registered size covers the XPM text alone.
    platform::RegisterResource(RT_CURSOR, 900, kCursorXpm, static_cast<DWORD>(std::strlen(kCursorXpm)));
    const HCURSOR own = LoadCursor(nullptr, MAKEINTRESOURCE(900));
    ASSERT_NE(own, nullptr);
    POINT hot{};
    SIZE size{};
    ASSERT_TRUE(platform::ui::CursorInfo(own, &hot, &size));
    EXPECT_EQ(hot.x, 2);
    EXPECT_EQ(hot.y, 1);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 3);
}

TEST(Cursor, SetCursorShowsItOverTheProgramUntilTheArrowComesBack) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR resize = LoadCursor(nullptr, IDC_SIZENS);
    // A known starting cursor makes the previous one, which the next SetCursor returns,
    // predictable.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(resize), arrow);
    EXPECT_EQ(GetCursor(), resize);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    // Null stands for the arrow: GetCursor then reports the arrow and the Qt override is gone.
    EXPECT_EQ(SetCursor(nullptr), resize);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
