// The manager's handlers of the strategy, signal and portfolio tables on the follower's market of
// the test: which signal rows are taken, the order a taken signal sends and the status it gets only
// once the order went, the portfolio change that frees a key, and the notices of new strategies.

#include <gtest/gtest.h>

#include <string>

#include "StrategyMarket.h"

namespace {

using autotrading_test::CStrategyMarket;
using autotrading_test::Int;
using autotrading_test::Real;
using autotrading_test::Text;

// One signal row and what is expected of it. The field taken decides the count of orders, status
// updates and notices together, and logged is a piece of text to be found anywhere in the log.
struct SSignalCase {
    const char* name;
    std::int64_t rid;
    std::int64_t client;
    const char* expiration;  // the server's time is 2026.01.01 10:00:00
    int status;
    bool follower;
    bool deliveredTwice;
    bool taken;
    const char* logged;
};

// Expiry texts checked with Python's datetime: the same second is not past, one second before is.
const SSignalCase kSignalCases[] = {
    {"Taken", 3000000001LL, 77, "2026.01.01 11:00:00", 0, true, false, true, "Signal 3000000001 taken."},
    {"DeliveredTwice", 11, 77, "2026.01.01 11:00:00", 0, true, true, true,
     "Signal 11 has already been executed."},
    {"ExpiresThisSecond", 12, 77, "2026.01.01 10:00:00", 0, true, false, true, "Signal 12 taken."},
    {"ExpiredASecondAgo", 13, 77, "2026.01.01 09:59:59", 0, true, false, false, "Signal 13 is expired."},
    {"UnreadableExpiry", 14, 77, "2026.13.01 10:00:00", 0, true, false, false,
     "Signal 14 has an unreadable expiration time"},
    {"ExecutedAlready", 15, 77, "2026.01.01 11:00:00", 14, true, false, false,
     "Signal 15 has status 'EXECUTED'."},
    {"AnotherClient", 16, 78, "2026.01.01 11:00:00", 0, true, false, false,
     "Signal 16 is for client 78, not this user's."},
    {"NotAFollower", 17, 77, "2026.01.01 11:00:00", 0, false, false, false,
     "5_SBER_77:\t id = 17 | pos.size = 0.2000"},
};

class SignalRowsTest : public CStrategyMarket, public testing::WithParamInterface<SSignalCase> {};

// Each case sends one signal for SBER through a freshly started manager; the cases differ in one
// property from the plain one that is taken.
TEST_P(SignalRowsTest, OnlyALiveSignalOfTheFollowersOwnTradingStrategyIsTakenOnce) {
    const SSignalCase& c = GetParam();
    // Set ahead of Start so that the manager comes up with this user type already in place.
    if (!c.follower) host.userType = 2;
    Start();
    const QvDb2::CRow row = SignalRow(c.rid, 5, "TQBR", "SBER", 0.2, 0, 0, c.expiration, c.client, c.status);
    Signal(row);
    if (c.deliveredTwice) Signal(row);
    // DeliveredTwice also expects exactly one of each, so a second delivery must not add an order,
    // a status update or a notice.
    EXPECT_EQ(host.sent.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(MarkedSignals().size(), c.taken ? 1u : 0u);
    EXPECT_EQ(host.notified.size(), c.taken ? 1u : 0u);
    EXPECT_TRUE(Logged(c.logged)) << Log();
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalRowsTest, testing::ValuesIn(kSignalCases),
                         [](const testing::TestParamInfo<SSignalCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters and digits.
                             return std::string(info.param.name);
                         });

class StrategyTablesTest : public CStrategyMarket {};

TEST_F(StrategyTablesTest, ATakenSignalSendsItsOrderAndTurnsExecutedOnlyOnceTheOrderWent) {
    Start();
    // A managed sum of 100000 at 250 a piece in lots of 10: a fifth of it is 8 lots.
    Signal(SignalRow(3000000001LL, 5, "TQBR", "SBER", 0.2, 0));
    ASSERT_EQ(host.sent.size(), 1u);
    const SOrderDescription& order = host.sent[0].d;
    EXPECT_EQ(host.sent[0].kind, 0);
    EXPECT_EQ(order.source, "Str5");
    EXPECT_EQ(order.shortName, "SBER");
    EXPECT_EQ(order.board, "TQBR");
    EXPECT_EQ(order.clientId, 77);
    EXPECT_EQ(order.direction, 1);
    EXPECT_EQ(order.orderType, 1);  // at the market on a stock board
    // 0.2 of 100000 is 20000, and one lot costs 250 * 10 = 2500, so 20000 / 2500 = 8 lots.
    EXPECT_EQ(order.quantity, 8);
    EXPECT_EQ(MarkedSignals(), (std::vector<std::int64_t>{3000000001LL}));
    EXPECT_EQ(host.notified, (std::vector<long>{5}));
    EXPECT_TRUE(Logged("Signal 3000000001 status changed to EXECUTED. SBER, Strategy id = 5")) << Log();
    // The key is strategy, code and client. It stays locked after the order went, because no
    // portfolio change has been reported yet.
    EXPECT_TRUE(manager.GetSignalsHandler().IsLocked("5_SBER_77"));
}

TEST_F(StrategyTablesTest, ASignalWhoseOrderIsRefusedKeepsItsStatusAndSaysWhy) {
    Start();
    host.acceptOrders = false;
    Signal(SignalRow(21, 5, "TQBR", "SBER", 0.2, 0));
    // The host records an order it refuses, so one entry means one attempt and not one accepted
    // order.
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(MarkedSignals().empty());
    EXPECT_TRUE(Logged("Order Str5 - SBER was not sent.")) << Log();
    // No portfolio change will follow a refused order, so a key left locked would hold back later
    // signals of this instrument.
    EXPECT_FALSE(manager.GetSignalsHandler().IsLocked("5_SBER_77"));
    // Taken once: the same row again sends nothing.
    host.acceptOrders = true;
    // Orders are accepted again by now, so the count stays at 1 only because signal 21 is already
    // known.
    Signal(SignalRow(21, 5, "TQBR", "SBER", 0.2, 0));
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(StrategyTablesTest, ASignalQueuedStartsOnlyThreeSecondsAfterTheStart) {
    // Start is not used here: the signal has to arrive before the manager runs, and the clock has
    // to be moved by hand.
    Signal(SignalRow(22, 5, "TQBR", "SBER", 0.2, 0));
    EXPECT_TRUE(host.sent.empty());
    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    // The timer fires with the clock unmoved since the start, so the signal stays queued; after
    // 3001 more the same timer sends it.
    manager.OnTimer(7);
    EXPECT_TRUE(host.sent.empty());
    host.now += 3001;
    manager.OnTimer(7);
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(StrategyTablesTest, ASignalQueuedAtTheStartSendsNothingOnceTheConnectionIsLost) {
    manager.OnConnect();
    // The signal comes between the connection and the start, so it is already waiting when the
    // manager starts.
    Signal(SignalRow(23, 5, "TQBR", "SBER", 0.2, 0));
    host.loaded[0] = host.loaded[1] = true;
    manager.OnServerConnected(1);
    ASSERT_TRUE(manager.IsStarted());
    manager.OnConnectionLost(0, "");
    // Well past the three-second delay, so the delay cannot be what keeps the order back; only the
    // lost connection can.
    host.now += 5000;
    for (unsigned timer : {7u, 9u, 18u}) manager.OnTimer(timer);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(MarkedSignals().empty());
    EXPECT_TRUE(Logged("127.0.0.1:9000 Connection Lost.")) << Log();
}

TEST_F(StrategyTablesTest, TheNextSignalOfAKeyWaitsForThePortfolioToFollowTheOrder) {
    Start();
    Signal(SignalRow(31, 5, "TQBR", "SBER", 0.2, 0));
    ASSERT_EQ(host.sent.size(), 1u);
    // A position size of 0 asks to leave the instrument, but the key is still locked by signal 31,
    // so this one waits.
    Signal(SignalRow(32, 5, "TQBR", "SBER", 0, 0));
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(Logged("Prepare Signal: 5_SBER_77 is waiting for portfolio update.")) << Log();
    // Half the order filled: 40 pieces are 4 of the 8 lots.
    MovePortfolio("S_PORTFOLIO", 1, 0, 40);
    // The order was for 8 lots, or 80 pieces; with 40 reported the key is still locked and signal
    // 32 goes on waiting.
    EXPECT_EQ(host.sent.size(), 1u);
    MovePortfolio("S_PORTFOLIO", 1, 40, 80);
    // The second step completes the 80 pieces, which frees the key and sends the waiting signal
    // from within the portfolio update itself, with no timer call.
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].d.direction, 2);  // the model left the instrument: all 8 lots go
    EXPECT_EQ(host.sent[1].d.quantity, 8);
}

TEST_F(StrategyTablesTest, APortfolioChangeCountsWholeLotsOnAStockBoard) {
    struct SCase {
        std::int32_t from, to;
        bool frees;
    } const cases[] = {{0, 15, true}, {0, 5, false}, {0, -15, true}};
    // In lots of 10, a change of 15 holds one whole lot and frees the key, 5 holds none and does
    // not, and -15 shows that the direction does not matter.
    Start();
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Clears what the previous case left and locks the key afresh. No order size is set, so
        // one whole lot is enough to free it.
        manager.GetSignalsHandler().UnlockAll();
        manager.GetSignalsHandler().Lock("5_SBER_77");
        MovePortfolio("S_PORTFOLIO", 1, c.from, c.to);
        EXPECT_EQ(!manager.GetSignalsHandler().IsLocked("5_SBER_77"), c.frees);
    }
}

TEST_F(StrategyTablesTest, AFuturesPortfolioChangeCountsContracts) {
    Start();
    manager.GetSignalsHandler().Lock("6_RIH6_77");
    // With an order of 2 set for the key, the first contract leaves it locked and the second frees
    // it. Each contract counts as one, without any division by a lot size.
    manager.GetSignalsHandler().SetOrder("6_RIH6_77", 2);
    MovePortfolio("S_PORTFOLIO_PSFU", 3, 0, 1);
    EXPECT_TRUE(manager.GetSignalsHandler().IsLocked("6_RIH6_77"));
    MovePortfolio("S_PORTFOLIO_PSFU", 3, 1, 2);
    EXPECT_FALSE(manager.GetSignalsHandler().IsLocked("6_RIH6_77"));
}

TEST_F(StrategyTablesTest, ANewSubscriptionIsAnnouncedAtTheStartForTheUsersOwnRowsAndLaterWithoutASum) {
    QvDb2::CTable& strategies = *host.trading.GetTable("S_STRATEGIES");
    // Row ids start from 900 to stay clear of the fixture's own strategy rows, 127 and 137.
    // Leaving out the sum means the field is not set at all, which differs from a sum of 0.
    const auto subscribe = [&](std::int32_t id, std::int64_t client, const char* name, bool withSum) {
        Values values = {{"I_RID", Int(900 + id)},
                         {"I_STRATEGYID", Int(id)},
                         {"I_STRATEGYNAME", Text(name)},
                         {"I_CLIENT_NAME", Int(client)},
                         {"I_TRADINGFLAG", Int(119)}};
        if (withSum) values["I_LIMITCURR"] = Real(5000);
        const QvDb2::CRow row = host.trading.Store("S_STRATEGIES", values);
        manager.OnUpdate(strategies, row, QvDb2::CRow(), false);
    };
    subscribe(40, 77, "Своя", true);
    subscribe(41, 78, "Чужая", true);
    EXPECT_TRUE(host.messages.empty());
    Start();
    // Strategy 41 belongs to client 78 and brings no message; neither do the fixture's strategies
    // 5 and 6, which are trading already.
    ASSERT_EQ(host.messages.size(), 2u);  // the connector's notice, then the subscription
    EXPECT_NE(host.messages[1].find("Внимание. Новая стратегия.|Вы подписались на стратегию Своя."),
              std::string::npos);
    subscribe(42, 77, "С суммой", true);
    // Once started, a new row that already has a sum is not announced; the row without one, added
    // next, is.
    EXPECT_EQ(host.messages.size(), 2u);
    subscribe(43, 77, "Без суммы", false);
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_NE(host.messages[2].find("Вы подписались на стратегию Без суммы."), std::string::npos);
}

TEST_F(StrategyTablesTest, AStrategyTradesOnlyWithItsTradingFlag) {
    Strategy(9, "TQBR", 119, 1000, 1000);
    EXPECT_TRUE(manager.IsStrategyTrading(5, 77));
    EXPECT_FALSE(manager.IsStrategyTrading(9, 77));
    // Strategy 5 has no row for client 78, so the answer goes by strategy and client together and
    // a missing row means not trading.
    EXPECT_FALSE(manager.IsStrategyTrading(5, 78));
    Start();
    // Apart from the strategy's flag this signal is like the ones taken above, so the flag alone
    // accounts for the missing order.
    Signal(SignalRow(50, 9, "TQBR", "SBER", 0.2, 0));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(Logged("Strategy #9 isn't trading. Signal 50 canceled.")) << Log();
}

}  // namespace
