// The signals handler and the signal execution of the manager, on the test's host and clock: the
// queue keeps one entry a key, locks count the expected quantity down, drop waits end by the order's
// drop or their timer, expired signals are skipped, and the order rows' status changes free keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "AutoTradingFake.h"

namespace {

using autotrading_test::CFakeHost;
using autotrading_test::MakeOrderRow;
using autotrading_test::MakeOrdersTable;
using autotrading_test::SOrderRow;

// A signal whose processing is recorded; it sends nothing.
class CRecordedSignal : public CSignal {
public:
    // The row is taken by value and moved into the base. The result is copied here, so a later
    // change of the manager's flag does not reach a signal already made.
    CRecordedSignal(SSignalRow row, std::vector<std::int64_t>& processed, bool result)
        : CSignal(std::move(row)), m_processed(processed), m_result(result) {}
    bool Process() override {
        m_processed.push_back(GetRow().rid);
        return m_result;
    }

private:
    // A reference to the manager's vector, so the signals of one manager append to one common list
    // and must not be processed after that manager is gone.
    std::vector<std::int64_t>& m_processed;
    bool m_result;
};

// Replaces the manager's factory for signals, so the real queueing, locking and timers run while
// the last step, sending the order, is only noted down by rid.
class CRecordingManager : public CExtSystemsManager {
public:
    using CExtSystemsManager::CExtSystemsManager;
    std::vector<std::int64_t> processed;
    // What the signals made from now on return from Process; false stands for an order that could
    // not be sent.
    bool result = true;

    std::shared_ptr<CSignal> MakeSignal(const SSignalRow& row) override {
        return std::make_shared<CRecordedSignal>(row, processed, result);
    }
};

// The strategy, name and client form the key, here 5_SBER_77; the rid is no part of it. Two calls
// that differ in the rid alone therefore give two signals competing for one key. The default
// expiration lies two hours after the 10:00:00 server time that the expiry test relies on.
SSignalRow Signal(std::int64_t rid, std::int32_t strategy = 5, const char* name = "SBER",
                  const char* expiration = "2026.01.01 12:00:00") {
    SSignalRow row;
    row.rid = rid;
    row.strategy = strategy;
    row.shortName = name;
    row.client = 77;
    row.board = "TQBR";
    row.expiration = expiration;
    row.positionSize = 0.1;
    return row;
}

class SignalsHandlerTest : public testing::Test {
protected:
    // The wait for a drop is given in seconds, while the host's clock counts milliseconds.
    // Strategies other than 5 get their own value in the test that needs it.
    SignalsHandlerTest() {
        manager.Init();
        host.params[5].WaitForDrop = 5;
    }
    // Connected over the own server and started: timers and signals work.
    void Start() {
        // Both load flags are set before the connection calls, since the assertion below expects
        // the manager to be started as soon as the server connection is reported.
        host.loaded[0] = host.loaded[1] = true;
        manager.OnConnect();
        manager.OnServerConnected(1);
        ASSERT_TRUE(manager.IsStarted());
    }
    CSignalsHandler& handler() { return manager.GetSignalsHandler(); }

    // Declared before the manager, which is constructed from it, so the host is built first and
    // destroyed last.
    CFakeHost host;
    CRecordingManager manager{host};
    std::unique_ptr<QvDb2::CTable> orders = MakeOrdersTable();
};

// A second signal for a queued key replaces the content but not the position: after rids 1, 2 and
// 3 the queue holds two entries and gives out 3, then 2, then null. Taking a signal empties its
// queue entry only, and the stored signal can still be found by key.
TEST_F(SignalsHandlerTest, QueueKeepsOneEntryPerKeyInArrivalOrderWithTheLatestSignal) {
    handler().Put(Signal(1));
    handler().Put(Signal(2, 6));
    handler().Put(Signal(3));  // same key as the first: keeps its place
    EXPECT_EQ(handler().GetQueueSize(), 2u);
    CSignal* first = handler().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRow().rid, 3);
    EXPECT_EQ(first->GetKey(), "5_SBER_77");
    EXPECT_EQ(handler().Get()->GetRow().rid, 2);
    EXPECT_EQ(handler().Get(), nullptr);
    ASSERT_NE(handler().GetSignal("5_SBER_77"), nullptr);  // stored after it was taken
    EXPECT_EQ(handler().GetSignal("5_SBER_77")->GetRow().rid, 3);
}

TEST_F(SignalsHandlerTest, LockCountsTheExpectedQuantityDownToReady) {
    handler().SetOrder("5_SBER_77", 10);  // not locked: nothing
    bool found = true;
    EXPECT_EQ(handler().GetOrder("5_SBER_77", found), 0);
    EXPECT_FALSE(found);

    // From here 10 are expected. A report of 4 leaves 6 and is not enough; a report of 6 leaves 0
    // and makes the key ready. A report of 0 changes nothing and only asks whether the key is
    // locked.
    handler().Lock("5_SBER_77");
    handler().SetOrder("5_SBER_77", 10);
    EXPECT_TRUE(handler().IsPortfolioReady("5_SBER_77", 0));  // locked
    EXPECT_FALSE(handler().IsPortfolioReady("5_SBER_77", 4));
    EXPECT_EQ(handler().GetOrder("5_SBER_77", found), 6);
    EXPECT_TRUE(handler().IsPortfolioReady("5_SBER_77", 6));
    handler().Unlock("5_SBER_77");
    EXPECT_FALSE(handler().IsPortfolioReady("5_SBER_77", 0));
    // Unlocking zeroes the count but keeps the entry, so found is true here, unlike for the key
    // that had not been locked yet.
    EXPECT_EQ(handler().GetOrder("5_SBER_77", found), 0);
    EXPECT_TRUE(found);

    // The routers' sense: free with 0.
    EXPECT_TRUE(manager.IsPortfolioReady("5_SBER_77", 0));
    // The manager's answer for 0 is the reverse of the handler's: true means free, false means
    // locked. Mixing up the two would let orders through on a busy key.
    manager.Lock("5_SBER_77");
    EXPECT_FALSE(manager.IsPortfolioReady("5_SBER_77", 0));
    manager.ClearSignals();
    EXPECT_TRUE(manager.IsPortfolioReady("5_SBER_77", 0));
}

// Processing a signal successfully leaves its key locked. The second signal survives two refused
// attempts, and after the unlock it still takes another PrepareSignal to send it.
TEST_F(SignalsHandlerTest, LockedKeySendsNothingAndAFreedKeyGoesOn) {
    Start();
    handler().Put(Signal(1));
    manager.PrepareSignal();
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(handler().IsLocked("5_SBER_77"));  // its order is on its way
    handler().Put(Signal(2));
    manager.PrepareSignal();
    manager.PrepareSignal();
    EXPECT_EQ(manager.processed.size(), 1u);
    EXPECT_NE(host.ReadLog().find("5_SBER_77 is waiting for portfolio update."), std::string::npos);
    handler().Unlock("5_SBER_77");
    manager.PrepareSignal();
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{1, 2}));
}

// One PrepareSignal call goes through both signals, because a false result frees the key and moves
// on to the next entry. A lock left behind would block the key with no order on its way to free
// it.
TEST_F(SignalsHandlerTest, FailedProcessingUnlocksAndTakesTheNextSignal) {
    Start();
    manager.result = false;
    handler().Put(Signal(1));
    handler().Put(Signal(2, 6));
    manager.PrepareSignal();
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(handler().IsLocked("5_SBER_77"));
    EXPECT_FALSE(handler().IsLocked("6_SBER_77"));
}

// Three strategies give three keys, so no signal replaces another. A single call passes over the
// two expired ones, the second of them late by one second, and processes the third.
TEST_F(SignalsHandlerTest, ExpiredSignalsAreDroppedOnTheWayToTheNextValidOne) {
    Start();
    handler().Put(Signal(1, 5, "SBER", "2025.12.31 23:59:59"));
    handler().Put(Signal(2, 6, "SBER", "2026.01.01 09:59:59"));
    handler().Put(Signal(3, 7, "SBER", "2026.01.01 10:00:00"));  // equal to the server time: valid
    manager.PrepareSignal();
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{3}));
    const std::string log = host.ReadLog();
    EXPECT_NE(log.find("Prepare Signal: Signal 1 is expired."), std::string::npos);
    EXPECT_NE(log.find("Prepare Signal: Signal 2 is expired."), std::string::npos);
}

TEST_F(SignalsHandlerTest, ExpireSignalDatesItADayAndAnHourBack) {
    // The zone is a setting of the whole process, so it is pinned to UTC for the expected text and
    // put back afterwards. The value is copied because setenv may invalidate the pointer; later
    // the pointer serves only to tell an unset variable from an empty one.
    const char* tz = std::getenv("TZ");
    const std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    handler().Put(Signal(1));
    // The shift is 90061 seconds: a day, an hour, a minute and a second.
    manager.ResetSignalTime("5_SBER_77");
    // python3: datetime.fromtimestamp(1766000000 - 90061, timezone.utc).strftime("%Y.%m.%d %H:%M:%S")
    EXPECT_EQ(handler().GetSignal("5_SBER_77")->GetExpiration(), "2025.12.16 18:32:19");
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(SignalsHandlerTest, LockedKeyWithAnOffMarketOrderCancelsItAndWaitsForItsDrop) {
    Start();
    handler().Put(Signal(1));
    manager.PrepareSignal();
    handler().Put(Signal(2));
    // An active order (condition 13) with a price, so not a market order. The cancel names it by
    // its rid, 900, while the wait for the drop is kept under its order code, 9001.
    host.orders.push_back({900, 9001, "SBER", "TQBR", 13, 3, "Str5", 250.5, 77});
    manager.PrepareSignal();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].kind, -1);
    EXPECT_EQ(host.sent[0].d.orderNumber, 900);
    EXPECT_EQ(host.sent[0].d.source, "Str5");
    EXPECT_TRUE(handler().IsWaitingForDrop(9001));
    manager.PrepareSignal();
    EXPECT_EQ(host.sent.size(), 1u);  // no second cancel
    EXPECT_NE(host.ReadLog().find("is already waiting for drop."), std::string::npos);

    // The drop goes on with the waiting signal.
    host.orders[0].condition = 16;
    const QvDb2::CRow before = MakeOrderRow(*orders, {900, 9001, "SBER", "TQBR", 13, 3, "Str5", 250.5, 77});
    // The change from 13 to 16 ends the wait and processes signal 2 inside OnUpdate, without a
    // further PrepareSignal.
    manager.OnUpdate(*orders, MakeOrderRow(*orders, host.orders[0]), before, true);
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(handler().IsWaitingForDrop(9001));
}

TEST_F(SignalsHandlerTest, MarketOrderOnAStockBoardIsLeftToFill) {
    Start();
    handler().Put(Signal(1));
    manager.PrepareSignal();
    handler().Put(Signal(2));
    // Price 0 marks a market order. Nothing else differs from the order that the previous test
    // sees cancelled.
    host.orders.push_back({900, 9001, "SBER", "TQBR", 13, 3, "Str5", 0, 77});
    manager.PrepareSignal();
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(SignalsHandlerTest, DerivativeOrderAtTheLimitWaitsAndOneTickAwayIsCancelled) {
    Start();
    host.upper = 101.5;
    host.lower = 98.5;
    SSignalRow row = Signal(1, 5, "RIH6");
    row.board = "PSFU";
    handler().Put(row);
    manager.PrepareSignal();
    // The same key with a new rid, so this signal meets the lock taken by the first one.
    row.rid = 2;
    handler().Put(row);
    host.orders.push_back({900, 9001, "RIH6", "PSFU", 13, 3, "Str5", 101.5, 77});
    manager.PrepareSignal();
    EXPECT_TRUE(host.sent.empty());
    // The order now stands off the upper limit of 101.5, and the signal that was held back is
    // still there to trigger the cancel.
    host.orders[0].price = 101.4;
    manager.PrepareSignal();
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(SignalsHandlerTest, DropWaitsEndByTheirTimerOneATick) {
    Start();
    handler().Lock("5_SBER_77");
    handler().Lock("6_SBER_77");
    host.params[6].WaitForDrop = 5;
    handler().Put(Signal(1));
    handler().Put(Signal(2, 6));
    handler().WaitForDrop(11, *handler().GetSignal("5_SBER_77"));
    handler().WaitForDrop(12, *handler().GetSignal("6_SBER_77"));
    // Exactly 5 seconds have passed, and the deadline must be exceeded, not just reached. One
    // millisecond later both waits are over, yet each check ends only one, so the second signal
    // needs a second check.
    host.now += 5000;
    handler().CheckDropTimers();
    EXPECT_TRUE(manager.processed.empty());  // not past the deadline yet
    host.now += 1;
    handler().CheckDropTimers();
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{1}));
    handler().CheckDropTimers();
    EXPECT_EQ(manager.processed, (std::vector<std::int64_t>{1, 2}));

    // Without a wait the signal goes on at once.
    host.params[7].WaitForDrop = 0;
    handler().Put(Signal(3, 7));
    // With a wait of 0 the signal is processed inside this call and no wait is recorded for order
    // 13.
    handler().WaitForDrop(13, *handler().GetSignal("7_SBER_77"));
    EXPECT_EQ(manager.processed.back(), 3);
    EXPECT_FALSE(handler().IsWaitingForDrop(13));
}

TEST_F(SignalsHandlerTest, OrderRowsExecutedTwiceCountOnceAndAnUnknownCancelUnlocks) {
    // The handler hears of order rows only while trading runs.
    Start();
    const SOrderRow active{900, 9001, "SBER", "TQBR", 13, 3, "Str5", 250.5, 77};
    SOrderRow done = active;
    done.condition = 14;
    manager.OnUpdate(*orders, MakeOrderRow(*orders, done), MakeOrderRow(*orders, active), true);
    // The same row again: the first report is handled, the repeat is only logged, and the search
    // below finds that message exactly once.
    manager.OnUpdate(*orders, MakeOrderRow(*orders, done), MakeOrderRow(*orders, active), true);
    const std::string log = host.ReadLog();
    const std::size_t first = log.find("Status (14) update duplicate. Processing canceled.");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Status (14) update duplicate.", first + 1), std::string::npos);

    handler().Lock("5_SBER_77");
    SOrderRow cancelled = active;
    // A new rid, so the row is not taken for a repeat of the earlier one. No wait was set for
    // order 9001, which makes its cancel an unexpected one that must still free the key.
    cancelled.rid = 901;
    cancelled.condition = 16;
    manager.OnUpdate(*orders, MakeOrderRow(*orders, cancelled), MakeOrderRow(*orders, active), true);
    EXPECT_FALSE(handler().IsLocked("5_SBER_77"));
    EXPECT_NE(host.ReadLog().find("Unknown event: order 9001 was canceled. Unlocking 5_SBER_77. State = 16."),
              std::string::npos);

    // Not a strategy order: nothing.
    handler().Lock("5_SBER_77");
    SOrderRow plain = cancelled;
    plain.rid = 902;
    // Without a strategy number after Str the row belongs to no strategy, so the lock must stay
    // although the other fields would lead to the same key.
    plain.extRef = "Str";
    manager.OnUpdate(*orders, MakeOrderRow(*orders, plain), MakeOrderRow(*orders, active), true);
    EXPECT_TRUE(handler().IsLocked("5_SBER_77"));
}

}  // namespace
