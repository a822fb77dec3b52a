// Idle handlers as the loop runs them: once a message has been handled since their last pass, and at
// most every 100 ms for wake-ups that brought no message, a skipped pass still coming.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/ui/frame/Frame.h"

namespace {

constexpr UINT kPing = WM_USER + 701;

class CCountingIdle : public platform::ui::IdleHandler {
public:
    int passes = 0;
    BOOL OnIdle() override {
        ++passes;
        return FALSE;
    }
};

class CPinged : public platform::ui::WindowImpl {
public:
    int pings = 0;
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message != kPing) return FALSE;
        ++pings;
        return TRUE;
    }
};

// Runs the loop for that long, blocking between events as the program's loop does.
void RunLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class IdleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 200, 100}, "pinged", WS_OVERLAPPEDWINDOW));
        platform::ui::AddIdleHandler(&idle);
        RunLoopFor(150);
    }
    void TearDown() override {
        platform::ui::RemoveIdleHandler(&idle);
        window.DestroyWindow();
    }

    CPinged window;
    CCountingIdle idle;
};

TEST_F(IdleTest, EachPostedMessageIsFollowedByAPass) {
    for (int k = 1; k <= 5; ++k) {
        const int before = idle.passes;
        ASSERT_TRUE(PostMessage(window.m_hWnd, kPing, 0, 0));
        RunLoopFor(20);
        EXPECT_EQ(window.pings, k);
        EXPECT_GT(idle.passes, before) << "after message " << k;
    }
}

TEST_F(IdleTest, WakeUpsWithoutAMessageRunItAtMostEveryTenthOfASecondAndASkippedPassStillComes) {
    // Qt's own timers wake the loop every 5 ms for 300 ms: no window message among them.
    QTimer ticks;
    ticks.setInterval(5);
    int wakeUps = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ++wakeUps; });
    const int before = idle.passes;
    QElapsedTimer clock;
    clock.start();
    ticks.start();
    RunLoopFor(300);
    ticks.stop();
    const qint64 took = clock.elapsed();
    EXPECT_GT(wakeUps, 20);
    EXPECT_LE(idle.passes - before, took / 100 + 1) << wakeUps << " wake-ups in " << took << " ms";

    // A message's pass, then 30 ms later a wake-up whose pass is skipped, and nothing more: the
    // skipped pass follows by itself.
    RunLoopFor(150);
    int atWakeUp = -1;
    QTimer::singleShot(0, [&] { PostMessage(window.m_hWnd, kPing, 0, 0); });
    QTimer::singleShot(30, [&] { atWakeUp = idle.passes; });
    RunLoopFor(300);
    ASSERT_GE(atWakeUp, 0);
    EXPECT_GT(idle.passes, atWakeUp);
}

}  // namespace
