#include "platform/ui/controls/ToolTip.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

#include "ControlDialog.h"

namespace {

using platform::ui::WidgetOf;

bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(10);
    return done();
}

class ToolTips : public Controls {
protected:
    void SetUp() override {
        Controls::SetUp();
        tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, h, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tip);
    }
    void TearDown() override {
        DestroyWindow(tip);
        Controls::TearDown();
    }
    LRESULT Delay(WPARAM which) const { return SendMessage(tip, TTM_GETDELAYTIME, which, 0); }
    HWND tip = nullptr;
};

// Each delay alone, all three from the initial one, and -1 back to the defaults of a 500 ms
// double-click time.
TEST_F(ToolTips, KeepsTheDelaysTheyAreGiven) {
    EXPECT_EQ(Delay(TTDT_INITIAL), 500);
    EXPECT_EQ(Delay(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(Delay(TTDT_RESHOW), 100);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 1000);
    EXPECT_EQ(Delay(TTDT_INITIAL), 1000);
    EXPECT_EQ(Delay(TTDT_AUTOPOP), 10000);
    EXPECT_EQ(Delay(TTDT_RESHOW), 200);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 7000);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 700);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 0);
    EXPECT_EQ(Delay(TTDT_INITIAL), 700);
    EXPECT_EQ(Delay(TTDT_AUTOPOP), 7000);
    EXPECT_EQ(Delay(TTDT_RESHOW), 0);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, -1);
    EXPECT_EQ(Delay(TTDT_INITIAL), 500);
    EXPECT_EQ(Delay(TTDT_AUTOPOP), 5000);
}

// A TTF_SUBCLASS tool needs no relaying: the pointer resting on it shows its tip after the initial
// delay, and the tip goes after the auto-pop delay though the pointer stays.
TEST_F(ToolTips, ASubclassedToolsTipShowsWhileThePointerRestsAndGoesAfterTheAutoPopDelay) {
    const HWND edit = GetDlgItem(h, 11);
    static char text[] = "Поиск по именам";
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
    tool.hwnd = h;
    tool.uId = reinterpret_cast<UINT_PTR>(edit);
    tool.lpszText = text;
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)));
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 600);

    RECT r{};
    GetWindowRect(edit, &r);
    // Started before the move: the delays run from it, however late this thread gets back.
    QElapsedTimer clock;
    clock.start();
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseMove(WidgetOf(edit), WidgetOf(edit)->rect().center());
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_GE(clock.elapsed(), 150) << "shown only after the initial delay";
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); }));
    EXPECT_GE(clock.elapsed(), 700) << "gone only after the auto-pop delay";
}

}  // namespace
