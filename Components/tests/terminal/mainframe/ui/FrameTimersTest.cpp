// The main window's periodic jobs on a tick count of the test's own: the reconnect wait and its
// attempts, the ping's drop of a dead connection, the log clean-up's hour after midnight, and a job
// that ends itself.
#include "terminal/mainframe/ui/FrameTimers.h"

#include <gtest/gtest.h>

#include "terminal/app/TestParts.h"
#include "terminal/foundation/TimeHelpers.h"

namespace {

using namespace mainframe;

// Calls the periodic jobs' OnTimer by hand while this counter serves as their tick count, so long
// waits pass at once. The fixture installs the clock, two fake servers and a period callback, and
// withdraws clock and services afterwards. A fake server notes its connection attempts and drops
// and changes its own state, which the job then sees at its next tick. In these tests state 3 is a
// lost connection, 2 a connected one and 1 an attempt still under way.
ULONGLONG g_timersNow = 0;
ULONGLONG TimersTestClock() { return g_timersNow; }

class CReconnectingServer : public app_testing::CTestServerController {
public:
    CReconnectingServer() : CTestServerController(0, journal) {}
    int GetConnectionState() const override { return state; }
    bool IsConnectionAlive() const override { return alive; }
    bool Connect() override {
        connects.push_back(g_timersNow);
        // The new state is 1 unless a test changes it, so the next tick meets an attempt in
        // progress and not another loss.
        state = afterConnect;
        return true;
    }
    void Disconnect(bool notifyLoss, bool clearQueue, bool final) override {
        ++drops;
        EXPECT_TRUE(notifyLoss) << "the user is told of the loss";
        EXPECT_FALSE(clearQueue) << "the connection's report of the loss is handled";
        EXPECT_FALSE(final) << "a drop, after which AutoConnection decides";
        // A dropped server now looks lost instead of connected, which lets the next ping tick move
        // on to the second server.
        state = 3;
    }

    app_testing::Journal journal;
    int state = 0;
    int afterConnect = 1;
    bool alive = true;
    int drops = 0;
    std::vector<ULONGLONG> connects;
};

class FrameTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTickSource(&TimersTestClock);
        g_timersNow = 1000000;
        services.servers = {&first, &second};
        // The array is read at the time of the call, so a test can change a period after set-up.
        services.reconnectPeriod = [this](int index) { return periods[index]; };
        SetMainFrameTimerServices(&services);
    }
    void TearDown() override {
        // The registered pointer leads to a member of this fixture and must not outlive it.
        SetMainFrameTimerServices(nullptr);
        SetTickSource(nullptr);
    }
    // One tick of the job every second up to `until`.
    void TickUntil(CMainFrameTimer& timer, ULONGLONG until) {
        while (g_timersNow < until) {
            // The clock moves before the tick, so a tick at exactly `until` is included, and a
            // call with `until` already reached does nothing.
            g_timersNow += 1000;
            timer.OnTimer();
        }
    }

    CReconnectingServer first, second;
    int periods[2] = {10, 10};
    SMainFrameTimerServices services;
};

TEST_F(FrameTimersTest, AServerLostIsConnectedAgainItsPeriodAfterTheTickThatSawIt) {
    CReconnectTimer timer(1000);
    timer.OnTimer();
    EXPECT_TRUE(first.connects.empty()) << "nobody lost: the timer stays idle";
    first.state = 3;
    // The loss happens between two ticks, so the wait is counted from the next one. With a period
    // of 10 s, the tick at seen + 10000 is not yet past it and the one at seen + 11000 is.
    const ULONGLONG seen = g_timersNow + 1000;
    TickUntil(timer, seen + 10000);
    EXPECT_TRUE(first.connects.empty()) << "not before the period has passed";
    TickUntil(timer, seen + 11000);
    ASSERT_EQ(first.connects.size(), 1u);
    EXPECT_EQ(first.connects[0], seen + 11000) << "the first tick more than the period later";

    // Still connecting: the next attempt comes a period later, once it waits again.
    TickUntil(timer, seen + 15000);
    // The second wait runs from the attempt, not from this renewed loss: 11000 + 11000 gives
    // 22000, while a wait from the tick at 16000 would end at 27000.
    first.state = 3;
    TickUntil(timer, seen + 21000);
    EXPECT_EQ(first.connects.size(), 1u);
    TickUntil(timer, seen + 22000);
    EXPECT_EQ(first.connects.size(), 2u);

    // Connected: the wait ends, and a later loss waits anew.
    first.afterConnect = 2;
    first.state = 2;
    TickUntil(timer, seen + 60000);
    EXPECT_EQ(first.connects.size(), 2u);
}

TEST_F(FrameTimersTest, EachServerWaitsItsOwnPeriodClampedToOneSecondAndUp) {
    // The attempt comes one tick after the clamped period: 3 s gives 4000 ms, 0 and -5 count as 1
    // s and give 2000, and 200000 is cut to 99999 s.
    const struct {
        int period;
        ULONGLONG attemptAfter;  // ms after the tick that saw the loss
    } cases[] = {{3, 4000}, {0, 2000}, {-5, 2000}, {200000, 99999000 + 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        CReconnectingServer lost;
        // The list is replaced with no new registration, and a fresh server and timer keep one
        // case's wait out of the next.
        services.servers = {&lost};
        periods[0] = c.period;
        CReconnectTimer timer(1000);
        lost.state = 3;
        g_timersNow += 1000;
        timer.OnTimer();
        const ULONGLONG seen = g_timersNow;
        TickUntil(timer, seen + c.attemptAfter - 1000);
        EXPECT_TRUE(lost.connects.empty());
        TickUntil(timer, seen + c.attemptAfter);
        EXPECT_EQ(lost.connects.size(), 1u);
    }
}

TEST_F(FrameTimersTest, APingDropsOneDeadConnectionATickInListOrder) {
    int pings = 0;
    services.pingConnector = [&] { ++pings; };
    CPingBrevantTimer timer(5000);
    first.state = second.state = 2;
    timer.OnTimer();
    EXPECT_EQ(first.drops + second.drops, 0) << "alive connections stay";
    first.alive = second.alive = false;
    timer.OnTimer();
    EXPECT_EQ(first.drops, 1);
    EXPECT_EQ(second.drops, 0);
    timer.OnTimer();
    EXPECT_EQ(second.drops, 1);
    // The connector is pinged on all three ticks, whether or not the tick dropped a server.
    EXPECT_EQ(pings, 3);
}

TEST_F(FrameTimersTest, TheLogCleanUpRunsOnTheTickWithinTheFirstHourAfterMidnight) {
    int cleanUps = 0;
    std::time_t now = 0;
    services.deleteOldLogFiles = [&] { ++cleanUps; };
    services.now = [&] { return now; };
    CLogManagerTimer timer(3600000);
    const std::time_t midnight = GetDayStart(std::time(nullptr));
    // The hour's end is included: 3600 s cleans and 3601 does not. The same timer cleans again at
    // 0, so an earlier clean-up does not block a later one.
    for (const auto& [after, cleans] :
         {std::pair{3600, 1}, std::pair{3601, 0}, std::pair{0, 1}, std::pair{7200, 0}}) {
        cleanUps = 0;
        now = midnight + after;
        timer.OnTimer();
        EXPECT_EQ(cleanUps, cleans) << after << " s after midnight";
    }
}

TEST_F(FrameTimersTest, StartingAgainWithTheSamePeriodKeepsAWaitAndAnotherPeriodMakesANewJob) {
    const HWND window =
        CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    StartMainFrameTimer(window, CReconnectTimer::kId, 1000);
    CMainFrameTimer* running = FindMainFrameTimer(CReconnectTimer::kId);
    ASSERT_NE(running, nullptr);
    StartMainFrameTimer(window, CReconnectTimer::kId, 1000);
    EXPECT_EQ(FindMainFrameTimer(CReconnectTimer::kId), running);
    StartMainFrameTimer(window, CReconnectTimer::kId, 2000);
    ASSERT_NE(FindMainFrameTimer(CReconnectTimer::kId), nullptr);
    // The period is compared and not the pointer, because a new object may be given the old one's
    // address.
    EXPECT_EQ(FindMainFrameTimer(CReconnectTimer::kId)->GetPeriod(), 2000);

    // Without a trust-manager bridge the group operation's job ends at its first tick.
    StartMainFrameTimer(window, 10, 3600000);
    ASSERT_NE(FindMainFrameTimer(10), nullptr);
    // The procedure is called directly; with a period of an hour no real tick would arrive during
    // the test.
    MainFrameTimerProc(window, WM_TIMER, 10, 0);
    EXPECT_EQ(FindMainFrameTimer(10), nullptr);
    StopAllMainFrameTimers(window);
    DestroyWindow(window);
}

}  // namespace
