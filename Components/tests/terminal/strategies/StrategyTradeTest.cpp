// The order side of a strategy: prices from the deviation settings on the instrument's step (worked
// out with Python's decimal, ROUND_HALF_UP), derivatives' limits, exits from the client's position,
// refusals, the one-order-at-a-time rule and the confirmation that sends once.

#include <gtest/gtest.h>

#include <cmath>

#include "terminal/strategies/Conditions.h"
#include "terminal/strategies/RecordingMarket.h"
#include "terminal/strategies/StrategyTrade.h"

using strategies_test::CRecordingMarket;

namespace {

// The login and account fit the one client the recording market knows, whose id the exit tests
// read back as 7. The order kind is left at its default, which the tests rely on being a market
// order; a test of prices has to clear isMarketOrder first.
SStrategyTradeSettings Settings() {
    SStrategyTradeSettings s;
    s.clientName = "IVANOV";
    s.clientAccount = "L01-00000F00  -  REF";
    return s;
}

// The volume counts for entries. Exits take their size from the client's position, so the default
// of 3 does not show in the exit tests, where a holding of 250 with lots of 100 still gives 2.
SStrategyCondition Condition(int reaction, int volume = 3) {
    SStrategyCondition c;
    c.reaction = reaction;
    c.SetVolume(volume);
    return c;
}

TEST(StrategyTradeTest, LimitPriceFromDeviationRoundsHalfUpToTheStep) {
    struct SCase {
        int subject;
        bool percent;
        double size, base, step;
        bool buy;
        double expected;
    } const cases[] = {
        {1, true, 0.5, 100.0, 0.01, true, 100.5}, {0, false, 0.37, 100, 1, true, 100},
        {0, false, 0.62, 100, 1, true, 101},      {0, false, 2.345, 10, 10, true, 10},
        {0, true, 1, 123.45, 0.05, false, 122.2}, {1, true, 0.25, 250.13, 0.01, false, 249.5},
        {0, false, 5, 57.5, 10, true, 60},        {0, false, 0.005, 99.99, 0.01, true, 100},
        {2, false, 3, 1500, 1, true, 1497},       {2, false, 3, 1400, 1, false, 1403},
        {0, false, 150, 100, 0.01, false, 0},     {1, true, 0.1, 0.15, 0.1, true, 0.2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subject << " " << c.size << " " << c.base << " " << c.step);
        CRecordingMarket market;
        market.priceStep = c.step;
        // Subject 0 counts from the last price, subject 1 from the side the order would meet: the
        // ask for a buy, the bid for a sale. Subject 2 counts from the day's limits and turns the
        // sign round, so the price stays inside them: a buy is 1500 - 3 = 1497, a sale 1400 + 3 =
        // 1403.
        const char* field = c.subject == 0 ? "I_LAST" : c.buy ? "I_ASK" : "I_BID";
        market.quotes[field] = c.base;
        // The limits are given in every case, yet the share cases expect prices beyond them, such
        // as a buy at 100.5 with the upper limit at 100. Only derivatives are tied to the limits.
        market.limits = true;
        (c.buy ? market.high : market.low) = c.base;
        SStrategyTradeSettings s = Settings();
        s.isMarketOrder = false;
        s.isCouldBeDeviation = true;
        s.isDeviationInProcents = c.percent;
        s.deviationSize = c.size;
        s.deviationSubject = c.subject;
        // Subject 2 needs a derivatives board, hence PSFU for its rows and TQBR for the others.
        CStrategyTrade trade("S", s, c.subject == 2 ? "PSFU" : "TQBR", "SBER", &market);
        // The tolerance is there because multiples of steps such as 0.05 have no exact binary
        // form.
        EXPECT_NEAR(trade.GetPrice(c.buy ? kEnterLong : kEnterShort), c.expected, 1e-9);
    }
}

// A share's market order is priced 0 even with limits known. On the derivatives board a buy takes
// the upper limit and a sale the lower one, whether it enters or exits.
TEST(StrategyTradeTest, MarketOrdersArePricedZeroExceptAtTheDerivativesLimits) {
    CRecordingMarket market;
    market.quotes["I_LAST"] = 100;
    market.limits = true;
    market.low = 90;
    market.high = 110;
    SStrategyTradeSettings s = Settings();
    CStrategyTrade shares("S", s, "TQBR", "SBER", &market);
    EXPECT_EQ(shares.GetPrice(kEnterLong), 0.0);
    CStrategyTrade futures("S", s, "PSFU", "RIH7", &market);
    EXPECT_EQ(futures.GetPrice(kEnterLong), 110);
    EXPECT_EQ(futures.GetPrice(kExitShort), 110);
    EXPECT_EQ(futures.GetPrice(kEnterShort), 90);
    // With the limits unknown a derivative falls back to 0, the same as a share.
    market.limits = false;
    EXPECT_EQ(futures.GetPrice(kEnterLong), 0.0);
    // No quote: a market order, not a price of the offset alone.
    s.isMarketOrder = false;
    s.isCouldBeDeviation = true;
    s.deviationSize = 5;
    market.quotes.clear();
    CStrategyTrade unquoted("S", s, "TQBR", "SBER", &market);
    EXPECT_EQ(unquoted.GetPrice(kEnterLong), 0.0);
}

// Only whole lots are closed: 250 shares in lots of 100 sell 2 lots and leave 50, while a holding
// of 50 makes no order at all. A position on the wrong side for the exit, such as a short one for
// kExitLong, gives nothing either.
TEST(StrategyTradeTest, ExitsCloseTheClientsWholeLotsOnly) {
    struct SCase {
        int reaction;
        long long position;
        bool opposite;
        int lots;  // 0: nothing prepared
        bool buy;
    } const cases[] = {
        {kExitLong, 250, false, 2, false},  {kExitLong, 50, false, 0, false},
        {kExitLong, -250, false, 0, false}, {kExitShort, -250, false, 2, true},
        {kExitShort, 250, false, 0, true},  {kExitLong, -300, true, 3, true},
        {kExitShort, 300, true, 3, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reaction << " " << c.position << " " << c.opposite);
        CRecordingMarket market;
        market.lot = 100;
        // The second row belongs to another client. Were it added in, every case would turn into a
        // large short position and the expected sizes would fail.
        market.positions = {{7, "SBER", c.position}, {8, "SBER", -10000}};
        SStrategyTradeSettings s = Settings();
        // With orders sent the opposite way, the position to close is opposite too: kExitLong buys
        // back a short of 300, and kExitShort sells a long of 300.
        s.sendOrdersInOppositeWay = c.opposite;
        CStrategyTrade trade("S", s, "TQBR", "SBER", &market);
        const CStrategyTrade::EResult result = trade.Execute(Condition(c.reaction));
        if (c.lots == 0) {
            EXPECT_EQ(result, CStrategyTrade::EResult::kNotPrepared);
            EXPECT_TRUE(market.sent.empty());
            continue;
        }
        ASSERT_EQ(result, CStrategyTrade::EResult::kSent);
        ASSERT_EQ(market.sent.size(), 1u);
        EXPECT_EQ(market.sent[0].quantity, c.lots);
        EXPECT_EQ(market.sent[0].isBuy, c.buy);
        EXPECT_EQ(market.sent[0].clientId, 7);
    }
}

// Rows of one client and instrument are summed before the division into lots: 30 + 20 = 50, in
// lots of 10 makes 5. Client 8's row would raise it to 55, the GAZP row to 14.
TEST(StrategyTradeTest, ExitShortAddsUpOnlyTheClientsOwnRows) {
    CRecordingMarket market;
    market.lot = 10;
    market.positions = {{7, "SBER", -30}, {7, "SBER", -20}, {8, "SBER", -500}, {7, "GAZP", -90}};
    CStrategyTrade trade("S", Settings(), "TQBR", "SBER", &market);
    ASSERT_EQ(trade.Execute(Condition(kExitShort)), CStrategyTrade::EResult::kSent);
    EXPECT_EQ(market.sent.at(0).quantity, 5);
}

TEST(StrategyTradeTest, RefusesWhatMustNotTrade) {
    struct SCase {
        const char* what;
        // Breaks one condition on an otherwise working market, so the result can come from that
        // condition alone.
        std::function<void(CRecordingMarket&, SStrategyTradeSettings&)> set;
        int volume;
        CStrategyTrade::EResult result;
    } const cases[] = {
        {"volume -1", [](CRecordingMarket&, SStrategyTradeSettings&) {}, -1,
         CStrategyTrade::EResult::kBadVolume},
        {"volume 0", [](CRecordingMarket&, SStrategyTradeSettings&) {}, 0,
         CStrategyTrade::EResult::kBadVolume},
        {"not logged in", [](CRecordingMarket& m, SStrategyTradeSettings&) { m.ready = false; }, 1,
         CStrategyTrade::EResult::kNotReady},
        // "IVAN" is not "IVANOV": the client is found by the exact login.
        {"unknown client", [](CRecordingMarket&, SStrategyTradeSettings& s) { s.clientName = "IVAN"; }, 1,
         CStrategyTrade::EResult::kUnknownClient},
        {"active order", [](CRecordingMarket& m, SStrategyTradeSettings&) { m.activeReference = "S"; }, 1,
         CStrategyTrade::EResult::kActiveOrder},
        {"gate refuses", [](CRecordingMarket& m, SStrategyTradeSettings&) { m.accept = false; }, 1,
         CStrategyTrade::EResult::kRefused},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingMarket market;
        SStrategyTradeSettings s = Settings();
        c.set(market, s);
        CStrategyTrade trade("S", s, "TQBR", "SBER", &market);
        EXPECT_EQ(trade.Execute(Condition(kEnterLong, c.volume)), c.result);
        EXPECT_FALSE(CStrategyTrade::IsSent(c.result));
        // A refusal by the gate comes after the order was handed to the market, so the record is
        // not checked there. The other results have to stop the order earlier.
        if (c.result != CStrategyTrade::EResult::kRefused) {
            EXPECT_TRUE(market.sent.empty());
        }
    }
}

// The opposite-way setting turns a long entry into a sale without changing its size of 4. The
// strategy's name travels as the reference, the value by which the market finds an order of the
// strategy still active.
TEST(StrategyTradeTest, EntryCarriesTheSettingsAndTheStrategysReference) {
    CRecordingMarket market;
    SStrategyTradeSettings s = Settings();
    s.useMarginCredit = true;
    s.sendOrdersInOppositeWay = true;
    CStrategyTrade trade("SMA cross", s, "TQBR", "SBER", &market);
    ASSERT_EQ(trade.Execute(Condition(kEnterLong, 4)), CStrategyTrade::EResult::kSent);
    const SStrategyOrder& order = market.sent.at(0);
    EXPECT_FALSE(order.isBuy);
    EXPECT_EQ(order.quantity, 4);
    EXPECT_EQ(order.reference, "SMA cross");
    EXPECT_EQ(order.account, s.clientAccount);
    EXPECT_EQ(order.marketCode, "TQBR");
    EXPECT_EQ(order.securityCode, "SBER");
    EXPECT_TRUE(order.useMarginCredit);
}

// With the warning on, Execute only opens a box, and the order goes when the box is answered.
TEST(StrategyTradeTest, ConfirmationSendsOnceAndBlocksASecondOrderMeanwhile) {
    CRecordingMarket market;
    market.warning = true;
    CStrategyTrade trade("S", Settings(), "TQBR", "SBER", &market);
    EXPECT_EQ(trade.Execute(Condition(kEnterLong)), CStrategyTrade::EResult::kConfirming);
    EXPECT_TRUE(market.sent.empty());
    ASSERT_EQ(market.confirmations.size(), 1u);
    const std::string& text = market.confirmations[0].text;
    EXPECT_NE(text.find("\n Купить"), std::string::npos);
    EXPECT_NE(text.find("\n Количество: 3"), std::string::npos);
    EXPECT_NE(text.find("\n Тип: Рыночная"), std::string::npos);
    EXPECT_NE(text.find("Сбербанк(лот=10 шт.)"), std::string::npos);
    // Nothing has been sent yet, but an open box already counts as the strategy's active order;
    // otherwise two signals could leave two boxes and two orders.
    EXPECT_EQ(trade.Execute(Condition(kEnterLong)), CStrategyTrade::EResult::kActiveOrder);
    EXPECT_TRUE(market.Yes());
    // The box is used up by the first answer, so a second Yes finds nothing to confirm and the
    // count stays at 1.
    EXPECT_FALSE(market.Yes());
    EXPECT_EQ(market.sent.size(), 1u);
    // Answered, the next signal gets a box of its own.
    EXPECT_EQ(trade.Execute(Condition(kEnterLong)), CStrategyTrade::EResult::kConfirming);
    EXPECT_EQ(market.confirmations.size(), 2u);
}

TEST(StrategyTradeTest, LeavingTheWindowClosesItsBoxesUnsent) {
    CRecordingMarket market;
    market.warning = true;
    {
        // The inner scope destroys the trade while its box is still open. The market outlives it,
        // so a late Yes has to find no box rather than call into a destroyed object.
        CStrategyTrade trade("S", Settings(), "TQBR", "SBER", &market);
        trade.Execute(Condition(kEnterLong));
    }
    EXPECT_FALSE(market.Yes());
    EXPECT_TRUE(market.sent.empty());
}

}  // namespace
