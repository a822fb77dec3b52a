// The strategy explorer over the follower's tables of the test: its arithmetic against the same
// formulas evaluated exactly (Python's fractions: fractions.Fraction over the inputs below, floor and
// trunc as the comments say), what a synchronisation sends for whole portfolios and single
// instruments, the refusals of a repeated or paused one, the recalculation for a new managed sum and
// the closing of a position.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StrategyMarket.h"
#include "terminal/strategies/auto/StrategyExplorer.h"

namespace {

using autotrading_test::CStrategyMarket;
using autotrading_test::Int;
using autotrading_test::Real;
using autotrading_test::Text;

// One row of the table below. The rows are filled by position, so the order of the fields must
// match them.
struct SDerivativesCase {
    const char* name;
    // The sum is in money and pq, y and z are shares of it. In the first case q = 0.05 * 1,000,000
    // / 15,000 = 3.33, which gives 3 lots.
    double sum, pq, y, z, last, prevClose, buyDeposit, sellDeposit, depositNP, divisor;
    // Chooses between the two denominators: a deposit for one contract, or the price with its 1
    // per cent margin.
    bool byDeposit;
    const char* board;
    bool stepPriceKnown;
    // Positive buys, negative sells. The rounding works on the magnitude, so -10.71 becomes -10
    // and not -11; a sale does not exceed what the quota asks for.
    int lots;
};

// lots = sign(q) * floor(|q| / divisor), q = (pq + y - z) * sum / deposit (PSOP: I_DEPOSIT_NP; else
// the buyer's for y > 0, the seller's otherwise), or by price: / (factor * price), factor 0.99 when
// z > pq + y else 1.01, price I_LAST or I_PREVCLOSE.
constexpr SDerivativesCase kDerivativesCases[] = {
    {"FuturesBuyByTheBuyersDeposit", 1e6, 0.1, 0.05, 0.1, 100000, 0, 15000, 14000, 0, 1, true, "PSFU", true,
     3},
    {"FuturesSaleByTheSellersDeposit", 1e6, 0.2, -0.15, 0.2, 100000, 0, 15000, 14000, 0, 1, true, "PSFU",
     true, -10},
    {"ShortModelMovesUp", 1e6, -0.1, 0.03, -0.1, 100000, 0, 15000, 14000, 0, 1, true, "PSFU", true, 2},
    {"OptionByTheUncoveredDeposit", 1e6, 0, 0.013, 0, 0, 0, 0, 0, 2500, 1, true, "PSOP", true, 5},
    {"StockBuyByThePrice", 1e5, 0, 0.2, 0, 1950, 0, 0, 0, 0, 1, false, "TQBR", true, 10},
    {"StockSaleByThePrice", 1e5, 0.2, -0.2, 0.2, 1950, 0, 0, 0, 0, 1, false, "TQBR", true, -10},
    {"PreviousCloseWithoutALastInLotsOf10", 1e6, 0, 0.05, 0, 0, 200, 0, 0, 0, 10, false, "TQBR", true, 24},
    {"AtTheModelNothing", 1e6, 0.1, 0, 0.1, 100000, 0, 15000, 14000, 0, 1, true, "PSFU", true, 0},
    {"NoDepositNothing", 1e6, 0, 0.1, 0, 100000, 0, 0, 0, 0, 1, true, "PSFU", true, 0},
    {"NoStepPriceNothing", 1e6, 0, 0.1, 0, 100000, 0, 15000, 14000, 0, 1, true, "PSFU", false, 0},
    {"NoPriceNothing", 1e6, 0, 0.1, 0, 0, 0, 0, 0, 0, 1, false, "TQBR", true, 0},
    {"ZeroDivisorNothing", 1e6, 0, 0.1, 0, 100, 0, 0, 0, 0, 0, false, "TQBR", true, 0},
};

// Runs one named test for each row, so a failure names the case and the others still run.
class DerivativesDeltaTest : public testing::TestWithParam<SDerivativesCase> {};

TEST_P(DerivativesDeltaTest, MatchesTheExactFormula) {
    const SDerivativesCase& c = GetParam();
    // Fields not set here keep their defaults. The calculation is static and needs neither a
    // manager nor a host. The 0.99 or 1.01 factor matters in the previous close case: 50,000 / 202
    // / 10 = 24.75 gives 24 lots, where the bare price of 200 would give 25.
    SQuoteInfo quote;
    quote.last = c.last;
    quote.prevClose = c.prevClose;
    quote.buyDeposit = c.buyDeposit;
    quote.sellDeposit = c.sellDeposit;
    quote.depositNP = c.depositNP;
    SSecurityInfo info;
    info.board = c.board;
    EXPECT_EQ(CStrategyExplorer::CalcDerivativesDelta(c.sum, c.pq, c.y, c.z, quote, c.divisor, c.byDeposit,
                                                      info, c.stepPriceKnown),
              c.lots);
}

INSTANTIATE_TEST_SUITE_P(Cases, DerivativesDeltaTest, testing::ValuesIn(kDerivativesCases),
                         [](const testing::TestParamInfo<SDerivativesCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// First row traced: pp = 10,000 / 100 = 100, dl = 1,000,000 * 0.0015 / (10 * 100) = 1.5, n = 1,
// threshold = 100 * 10 / 1,000,000 = 0.001. A distance of 0.0009 is inside it and 0.0011 is not.
// Because the comparison is strict, the last row with threshold 0 is not synchronised even though
// both quotas are equal.
TEST(StockArithmeticTest, TheToleranceIsTheQuotaOfTheLotsThatATenthAndAHalfPerCentBuys) {
    // pp = value / cp, dl = sum * 0.0015 / (lot * pp), n = trunc(dl) above 1 else 1,
    // threshold = n * pp * lot / sum; synchronised when |pq - mq| < threshold.
    struct SCase {
        double sum;
        int lot;
        double value;
        int cp;
        double pq, mq;
        bool synchronised;
        double threshold;
    } const cases[] = {
        {1e6, 10, 10000, 100, 0.1009, 0.1, true, 0.001},    // dl 1.5: one lot
        {1e6, 10, 10000, 100, 0.1011, 0.1, false, 0.001},   //
        {1e6, 1, 4054, 10, 0.0512, 0.05, true, 0.0012162},  // dl 3.70: three lots
        {1e6, 1, 4054, 10, 0.05125, 0.05, false, 0.0012162},
        {1e6, 1, 0, 10, 0.05, 0.05, false, 0},  // no value of the position: no tolerance
    };
    for (const auto& c : cases) {
        // Starts at a value the formula cannot give, so the check shows that the threshold is
        // written in the zero case too.
        double threshold = -1;
        EXPECT_EQ(CStrategyExplorer::IsStockSynchronized(c.sum, c.lot, c.value, c.cp, c.pq, c.mq, nullptr,
                                                         nullptr, &threshold),
                  c.synchronised)
            << c.pq;
        EXPECT_NEAR(threshold, c.threshold, 1e-12);
    }
}

// Third row: x = 0.2, the slippage factor is 1 - 0.1 * 0.2 = 0.98, and 19,600 / 101 = 194.06 gives
// 194. Fourth row: x = 0.1 - 500 * 251 / 200,000 = -0.5275, and -105,500 / 2,510 = -42.03 gives
// -42. Truncation goes towards zero on both sides. The last three rows put 0 in each divisor in
// turn and expect no lots instead of a division.
TEST(StockArithmeticTest, LotsComeFromTheModelQuotaAtTodaysValueLessTheSlippage) {
    // x = mq - cp * price / value; lots = trunc((1 - s / 100 * |x|) * x * value / (lot * price)).
    struct SCase {
        double mq;
        int cp;
        double price, value, slippage;
        int lot, lots;
    } const cases[] = {
        {0.2, 0, 260, 100000, 0, 10, 7},     {0.2, 0, 101, 100000, 0, 1, 198},
        {0.2, 0, 101, 100000, 10, 1, 194},   {0.1, 500, 251, 200000, 0, 10, -42},
        {0.1, 500, 251, 200000, 5, 10, -40}, {0.2, 0, 260, 0, 0, 10, 0},
        {0.2, 0, 0, 100000, 0, 10, 0},       {0.2, 0, 260, 100000, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStrategyExplorer::CalcStockLots(c.mq, c.cp, c.price, c.value, c.slippage, c.lot), c.lots)
            << c.mq << " " << c.cp << " " << c.price << " " << c.value;
}

// Strategy 5 on TQBR holds SBER (lot 10 at 260), GAZP (lot 1 at 160) and LKOH (lot 100 at 500);
// strategy 6 on PSFU holds RIH6.
class StrategyExplorerTest : public CStrategyMarket {
protected:
    StrategyExplorerTest() {
        host.AddInstrument("TQBR", "LKOH", 100, 0.5, "S_PORTFOLIO");
        Quote("TQBR", "SBER", 260, 10);
        Quote("TQBR", "LKOH", 500, 100);
        // The least time between two synchronisations, in seconds. Tests that want a second run to
        // go ahead move the clock on by 11,000 milliseconds.
        host.params[5].BlockSynch = 10;
        host.params[6].BlockSynch = 10;
    }
    // Stores one portfolio row under its rid; a test calls it again with the same rid to change a
    // position. The holding cp is in pieces or contracts, not lots, and is negative for a short
    // one, while pq and mq are shares of the managed sum.
    void Position(const char* table, std::int64_t rid, std::int32_t strategy, const char* code,
                  std::int32_t cp, double pq, double mq, double value = 0) {
        host.trading.Store(table, {{"I_RID", Int(rid)},
                                   {"I_STRATEGYID", Int(strategy)},
                                   {"I_CLIENT_NAME", Int(77)},
                                   {"I_SHORTNAME", Text(code)},
                                   {"I_CURRENT_PORTFOLIO", Int(cp)},
                                   {"I_POSITIONQUOTA", Real(pq)},
                                   {"I_MODELQUOTA", Real(mq)},
                                   {"I_CURRENT_PORTFOLIO_RUB", Real(value)}});
    }
    // An empty code means the whole portfolio. Each call builds a new explorer, so whatever
    // refuses a repeated run has to be remembered outside that object. The false marks a run asked
    // for by the user, who gets the messages.
    bool Synchronize(std::int32_t strategy, const char* table, const char* code = "") {
        return CStrategyExplorer(manager, strategy, 77, table, code, code).Synchronize(false);
    }
    // Compares the whole text, with title, body and number joined by bars. Tests that know only a
    // part of a message search for it themselves.
    bool Told(const std::string& message) const {
        return std::find(host.messages.begin(), host.messages.end(), message) != host.messages.end();
    }
    // Picks the sent orders of one kind in sending order, which leaves out cancels, recorded with
    // kind -1.
    std::vector<autotrading_test::SSentOrder> Orders(int kind) const {
        std::vector<autotrading_test::SSentOrder> found;
        for (const auto& s : host.sent)
            if (s.kind == kind) found.push_back(s);
        return found;
    }
    // The S_STRATEGIES changes sent.
    std::vector<double> SentSums() {
        std::vector<double> sums;
        const QvDb2::CTable& t = *host.trading.GetTable("S_STRATEGIES");
        // Reads the requests and not the table, so it shows what was asked of the server whether
        // or not the server took it.
        for (const auto& request : host.trading.updates)
            if (request.table == "S_STRATEGIES")
                sums.push_back(request.row.GetField(t, "I_LIMITCURR").GetDouble());
        return sums;
    }
    // The route's row of an order of strategy 5 in SBER comes, as the connector stores it.
    void Echo(std::int64_t rid, int condition, double price = 0) {
        // The row goes to two places that have to agree: the order table, from which the manager
        // is told, and the host's list of orders. The empty previous row marks it as new.
        // Condition 13 is an active order and 14 an executed one.
        QvDb2::CTable& orders = *host.orderSource.GetTable("LOCAL_EXT_ORDERS");
        const QvDb2::CRow row =
            host.orderSource.Store("LOCAL_EXT_ORDERS", {{"I_RID", Int(rid)},
                                                        {"I_ORDER_CODE", Int(rid + 8100)},
                                                        {"I_CLIENT_NAME", Int(77)},
                                                        {"I_SHORTNAME", Text("SBER")},
                                                        {"TRADEBOARD", Text("TQBR")},
                                                        {"I_ORDER_CONDITION", Int(condition)},
                                                        {"I_DIRECTION", Int(3)},
                                                        {"I_PRICE", Real(price)},
                                                        {"I_PRICESIZE", Int(17)},
                                                        {"I_EXTREF", Text("Str5")}});
        manager.Update_ExtOrders(orders, row, QvDb2::CRow(), false);
        host.orders.push_back({rid, rid + 8100, "SBER", "TQBR", condition, 3, "Str5", price, 77});
    }
    static constexpr const char* kSynchronised =
        "Синхронизация позиций|Позиции уже синхронизированы с точностью до лота|2";
};

// The strategy's value is 100,000 of free money plus 250 * 500 = 125,000 in LKOH. SBER's share of
// 0.2 is 45,000, and at 2,600 a lot that is 17.3, so 17 lots. For LKOH only whole lots can be
// sold: 2 go and 50 pieces remain.
TEST_F(StrategyExplorerTest, AWholePortfolioBuysTheModelsShareAndSellsWhatTheModelLeft) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    Position("S_PORTFOLIO", 2, 5, "GAZP", 0, 0, 0);      // nothing held, nothing modelled: skipped
    Position("S_PORTFOLIO", 4, 5, "LKOH", 250, 0.5, 0);  // the model left it
    // A client other than the strategy's 77, so the checks below can tell which of the two the
    // orders carry.
    host.currentClient = 2;
    host.accounts[{2, "TQBR"}] = "L01-00000F00  -  TR01";
    EXPECT_TRUE(Synchronize(5, "S_PORTFOLIO"));
    const auto orders = Orders(IAutoTradingHost::kSynchOrder);
    ASSERT_EQ(orders.size(), 2u) << Log();
    // SBER: 0.2 of the free money and LKOH at today's price, 225,000, in lots of 10 at 260.
    EXPECT_EQ(orders[0].d.shortName, "SBER");
    EXPECT_EQ(orders[0].d.direction, 1);
    EXPECT_EQ(orders[0].d.quantity, 17);
    EXPECT_EQ(orders[0].d.orderType, 1);
    // 250 pieces in lots of 100.
    EXPECT_EQ(orders[1].d.shortName, "LKOH");
    EXPECT_EQ(orders[1].d.direction, 2);
    EXPECT_EQ(orders[1].d.quantity, 2);
    for (const auto& o : orders) {
        EXPECT_EQ(o.d.source, "Str5");
        // The own-server connector's orders go for its current client, on that client's account.
        EXPECT_EQ(o.d.clientId, 2);
        EXPECT_EQ(o.d.account, "L01-00000F00  -  TR01");
        EXPECT_EQ(o.d.useMargin, 1);
    }
    EXPECT_FALSE(Told(kSynchronised));
}

TEST_F(StrategyExplorerTest, OneInstrumentAtTheModelIsReportedSynchronisedOnlyWhenAskedByTheUser) {
    Position("S_PORTFOLIO", 2, 5, "GAZP", 0, 0, 0);
    EXPECT_FALSE(Synchronize(5, "S_PORTFOLIO", "GAZP"));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(Told(kSynchronised));
    EXPECT_TRUE(Logged("Strategy 5 GAZP is synched; order size in lots = 0")) << Log();
    host.messages.clear();
    // Moves past the interval, so that a refusal for coming too early cannot be the reason why the
    // second run stays silent.
    host.now += 11000;
    EXPECT_FALSE(CStrategyExplorer(manager, 5, 77, "S_PORTFOLIO", "GAZP", "GAZP").Synchronize(true));
    EXPECT_TRUE(host.messages.empty());
}

// Three refusals in a row, each for its own reason: the interval, an order sent but not yet seen
// in the order rows, and an order seen as active. Dropping any of them would let a second run buy
// the same difference twice.
TEST_F(StrategyExplorerTest, ASecondRunWaitsForTheIntervalAndForTheFirstRunsOrders) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    ASSERT_TRUE(Synchronize(5, "S_PORTFOLIO"));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_FALSE(Synchronize(5, "S_PORTFOLIO"));
    EXPECT_TRUE(Logged("Strategy 5 was synchronized less than 10 seconds ago.")) << Log();
    // Past the interval, the order is still on its way, then active.
    host.now += 11000;
    EXPECT_FALSE(Synchronize(5, "S_PORTFOLIO"));
    Echo(900, 13);
    EXPECT_FALSE(Synchronize(5, "S_PORTFOLIO"));
    EXPECT_TRUE(Logged("Strategy 5: the orders of its last synchronization are still active.")) << Log();
    EXPECT_EQ(host.sent.size(), 1u);
    // Executed: the next run goes.
    host.orders.back().condition = 14;
    EXPECT_TRUE(Synchronize(5, "S_PORTFOLIO"));
    EXPECT_EQ(host.sent.size(), 2u);
}

TEST_F(StrategyExplorerTest, ADeclinedOrderNoLongerHoldsTheNextRun) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    ASSERT_TRUE(Synchronize(5, "S_PORTFOLIO"));
    host.now += 11000;
    // The route lets the key go: the order was declined.
    manager.Unlock("5_SBER_77");
    EXPECT_TRUE(Synchronize(5, "S_PORTFOLIO"));
}

// The sale works out as 0.125 * 1,000,000 / 15,000 = 8.33, so 8 contracts, but only 5 are held. It
// is cut to 5, because going further would open a short position in a paused strategy.
TEST_F(StrategyExplorerTest, APausedStrategyOnlyClosesItsPosition) {
    Strategy(6, "PSFU", 119, 1000000, 1000000);
    // Computed: a sale of 8 (quota 0.2 to 0.075 of 1,000,000 at the seller's deposit of 15,000).
    Position("S_PORTFOLIO_PSFU", 3, 6, "RIH6", 5, 0.2, 0.075);
    EXPECT_TRUE(Synchronize(6, "S_PORTFOLIO_PSFU"));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.direction, 2);
    EXPECT_EQ(host.sent[0].d.quantity, 5);
    EXPECT_EQ(host.sent[0].d.orderType, 2);
    EXPECT_EQ(host.sent[0].d.price, 95000);  // the lower price limit
    EXPECT_EQ(host.sent[0].d.useMargin, 0);
    // A buy would add to it: nothing goes, and the user is told why.
    host.now += 11000;
    // Clearing the orders, freeing the key and moving the clock remove the other grounds for a
    // refusal, which leaves the pause as the one being tested.
    host.orders.clear();
    Position("S_PORTFOLIO_PSFU", 3, 6, "RIH6", 5, 0.2, 0.4);
    manager.Unlock("6_RIH6_77");
    EXPECT_FALSE(Synchronize(6, "S_PORTFOLIO_PSFU"));
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(Told("Синхронизация позиций|Стратегия 6 приостановлена. Возможно только закрытие позиций|2"));
}

TEST_F(StrategyExplorerTest, ALargeOrderIsSlicedAsTheSettingsSay) {
    // The share of 0.2 in 1,565,000 is 313,000, and at 2,600 a lot that makes 120 lots, above the
    // limit of 50 set below.
    Strategy(5, "TQBR", 118, 100000, 1565000);
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    // A reference into the host's settings, so the changes are seen by the run.
    SStrategyTradeParams& params = host.params[5];
    params.SeparateOrders = true;
    params.SeparateMaxVol = 50;
    params.SeparateCurVol = 10;
    params.SeparateTime = 200;
    EXPECT_TRUE(Synchronize(5, "S_PORTFOLIO"));
    // The slicer holds the rest under strategy, instrument and client. While it does, the
    // synchronisation counts as active, though just one order has gone out.
    EXPECT_TRUE(manager.GetSlicer().Holds({5, "SBER", 77}));
    // The first slice goes at once, the other 110 lots wait.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].kind, IAutoTradingHost::kSynchOrder);
    EXPECT_EQ(host.sent[0].d.quantity, 10);
    EXPECT_TRUE(manager.IsSynchronizationActive(5));
}

// Sending nothing has two meanings, being at the model or being unable to calculate. The second
// must not be reported as the first, or the user would take an unbalanced position for a finished
// one.
TEST_F(StrategyExplorerTest, AMissingQuoteWarnsAndSuppressesTheSynchronisedMessage) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    host.quotes.erase({"TQBR", "SBER"});
    EXPECT_FALSE(Synchronize(5, "S_PORTFOLIO"));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(std::any_of(host.messages.begin(), host.messages.end(), [](const std::string& m) {
        return m.find("Котировки по инструменту SBER отсутствуют.") != std::string::npos;
    }));
    EXPECT_FALSE(Told(kSynchronised));
}

TEST_F(StrategyExplorerTest, TheStrategysActiveOrderIsCancelledFirstAndAFailedCancelStopsNothing) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    // An order of the strategy that no earlier run sent. It has to be cancelled before the new one
    // goes, or both could fill and the position would overshoot the model.
    host.orders.push_back({900, 9001, "SBER", "TQBR", 13, 3, "Str5", 250, 77});
    EXPECT_TRUE(Synchronize(5, "S_PORTFOLIO"));
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].kind, -1);
    EXPECT_EQ(host.sent[0].d.orderNumber, 900);
    EXPECT_EQ(host.sent[1].kind, IAutoTradingHost::kSynchOrder);

    // The new order came and was executed; another active order of the strategy stands.
    host.now += 11000;
    host.orders.clear();
    // Stands for the order of the first run, now executed, so it no longer blocks. Order 902 is
    // active but not from that run, so it is one to cancel and not a reason to refuse.
    Echo(901, 14);
    Echo(902, 13, 250);
    // The cancel now throws. The failure is told to the user with the order's number, and the new
    // order still goes out; it is the only entry because the failed cancel is not recorded.
    host.cancelThrows = true;
    host.sent.clear();
    EXPECT_TRUE(Synchronize(5, "S_PORTFOLIO")) << Log();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].kind, IAutoTradingHost::kSynchOrder);
    EXPECT_TRUE(std::any_of(host.messages.begin(), host.messages.end(), [](const std::string& m) {
        return m.find("Exception in CStrategyExplorer::Synchronize.|Order 902, Str5 - SBER") == 0;
    }));
}

// The target comes from the model quota and the new sum, and the order is the target less the
// holding. For SBER the 153 pieces make 15 lots of 10. LKOH is left alone because its target
// equals the 40 held, although its position quota of 0.2 differs from the model's 0.1.
TEST_F(StrategyExplorerTest, ANewSumIsSentAndRecalculatesThePositions) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);     // trunc(0.2 * 200000 / 260) = 153 pieces
    Position("S_PORTFOLIO", 2, 5, "GAZP", 0, 0, -0.1);    // trunc(-20000 / 165) = -121
    Position("S_PORTFOLIO", 4, 5, "LKOH", 40, 0.2, 0.1);  // 20000 / 500 = 40: at the model
    Quote("TQBR", "GAZP", 165, 1);
    QvDb2::CTable& strategies = *host.trading.GetTable("S_STRATEGIES");
    CStrategyExplorer explorer(manager, 5, 77, "S_PORTFOLIO");
    // The strategy rows of the test market are keyed by ten times the strategy plus the client,
    // here 127.
    explorer.ChangeLimitCur(200000, "TQBR", strategies.GetRow(Int(5 * 10 + 77)));
    const auto orders = Orders(IAutoTradingHost::kSimpleOrder);
    ASSERT_EQ(orders.size(), 2u) << Log();
    EXPECT_EQ(orders[0].d.shortName, "SBER");
    EXPECT_EQ(orders[0].d.direction, 1);
    EXPECT_EQ(orders[0].d.quantity, 15);
    EXPECT_EQ(orders[1].d.shortName, "GAZP");
    EXPECT_EQ(orders[1].d.direction, 2);
    EXPECT_EQ(orders[1].d.quantity, 121);
    for (const auto& o : orders) {
        EXPECT_EQ(o.d.orderType, 1);
        EXPECT_EQ(o.d.clientId, 77);  // the strategy's client, not the current one
    }
    EXPECT_EQ(SentSums(), std::vector<double>{200000});
    EXPECT_TRUE(Logged("Strategy 5 LimitCurr changed.")) << Log();
}

// A sum the server does not take changes nothing: no recalculation order goes, and the user is told.
TEST_F(StrategyExplorerTest, ANewSumTheServerDoesNotTakeSendsNoOrdersAndIsTold) {
    // At the new sum this position would need a purchase, so an empty list of orders really shows
    // that the refusal stopped the recalculation.
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    QvDb2::CTable& strategies = *host.trading.GetTable("S_STRATEGIES");
    host.trading.accept = false;
    EXPECT_FALSE(CStrategyExplorer(manager, 5, 77, "S_PORTFOLIO")
                     .ChangeLimitCur(200000, "TQBR", strategies.GetRow(Int(5 * 10 + 77))));
    EXPECT_TRUE(host.sent.empty()) << "no order went before the sum";
    EXPECT_TRUE(std::any_of(host.messages.begin(), host.messages.end(), [](const std::string& m) {
        return m.find("Ошибка изменения суммы под управлением|Новая сумма под управлением не отправлена") ==
               0;
    })) << ::testing::PrintToString(host.messages);
}

TEST_F(StrategyExplorerTest, AFuturesSumUpUsesTheBuyersDepositAndDownTheSellersWithinThePriceLimits) {
    // The two deposits must differ for the choice to show: 450,000 / 15,000 gives a target of 30,
    // while the seller's 14,000 would give 32. The price is set near the limit, as 1.01 * 104,500
    // = 105,545 has to be cut to 105,000.
    SQuoteInfo& quote = host.quotes[{"PSFU", "RIH6"}];
    quote.sellDeposit = 14000;
    quote.last = 104500;
    Position("S_PORTFOLIO_PSFU", 3, 6, "RIH6", 10, 0.15, 0.3);
    QvDb2::CTable& strategies = *host.trading.GetTable("S_STRATEGIES");
    // Up to 1,500,000: trunc(0.3 * 1500000 / 15000) = 30, a buy of 20 at 1.01 * last, at most 105,000.
    CStrategyExplorer(manager, 6, 77, "S_PORTFOLIO_PSFU")
        .ChangeLimitCur(1500000, "PSFU", strategies.GetRow(Int(6 * 10 + 77)));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.direction, 1);
    EXPECT_EQ(host.sent[0].d.quantity, 20);
    EXPECT_EQ(host.sent[0].d.price, 105000);
    // Down to 500,000: trunc(0.3 * 500000 / 14000) = 10, from 20 a sale of 10 at 0.99 * last, at least
    // the lower limit.
    Position("S_PORTFOLIO_PSFU", 3, 6, "RIH6", 20, 0.15, 0.3);
    // Just above 0.99 * 104,500 = 103,455, so the sale's price has to be raised to the limit.
    host.lower = 103500;
    host.sent.clear();
    CStrategyExplorer(manager, 6, 77, "S_PORTFOLIO_PSFU")
        .ChangeLimitCur(500000, "PSFU", strategies.GetRow(Int(6 * 10 + 77)));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.direction, 2);
    EXPECT_EQ(host.sent[0].d.quantity, 10);
    EXPECT_EQ(host.sent[0].d.price, 103500);
}

TEST_F(StrategyExplorerTest, AnAllMarketsSumNeedsTheStockPortfolioBeforeAnythingChanges) {
    Strategy(7, "ALLM", 118, 100000, 100000);
    // Removed before the call. The check for the table comes ahead of sending the sum, otherwise
    // the server would hold a new sum while the positions stayed sized for the old one.
    host.trading.RemoveTable(host.trading.GetTable("S_PORTFOLIO"));
    QvDb2::CTable& strategies = *host.trading.GetTable("S_STRATEGIES");
    CStrategyExplorer(manager, 7, 77, "S_PORTFOLIO")
        .ChangeLimitCur(200000, "ALLM", strategies.GetRow(Int(7 * 10 + 77)));
    EXPECT_TRUE(SentSums().empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(std::any_of(host.messages.begin(), host.messages.end(), [](const std::string& m) {
        return m.find("Ошибка изменения суммы под управлением|Синхронизировать портфель не удалось.") == 0;
    }));
}

// Both positions are at their model, so the orders come from the holding alone. The 250 pieces in
// lots of 100 make 2 lots, sold at the market with type 1. The short of 7 contracts is bought back
// with type 2, priced at the upper limit.
TEST_F(StrategyExplorerTest, ClosingAPositionSellsLotsAtTheMarketOrBuysContractsAtTheLimit) {
    Position("S_PORTFOLIO", 4, 5, "LKOH", 250, 0.1, 0.1);
    Position("S_PORTFOLIO_PSFU", 3, 6, "RIH6", -7, 0.1, 0.1);
    QvDb2::CTable& stocks = *host.trading.GetTable("S_PORTFOLIO");
    QvDb2::CTable& futures = *host.trading.GetTable("S_PORTFOLIO_PSFU");
    EXPECT_TRUE(CStrategyExplorer(manager, 5, 77, "S_PORTFOLIO").ClosePortfolioPos(stocks.GetRow(Int(4))));
    EXPECT_TRUE(
        CStrategyExplorer(manager, 6, 77, "S_PORTFOLIO_PSFU").ClosePortfolioPos(futures.GetRow(Int(3))));
    const auto orders = Orders(IAutoTradingHost::kSimpleOrder);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].d.direction, 2);
    EXPECT_EQ(orders[0].d.quantity, 2);
    EXPECT_EQ(orders[0].d.orderType, 1);
    EXPECT_EQ(orders[1].d.direction, 1);
    EXPECT_EQ(orders[1].d.quantity, 7);
    EXPECT_EQ(orders[1].d.orderType, 2);
    EXPECT_EQ(orders[1].d.price, 105000);
    EXPECT_EQ(orders[1].d.source, "Str6");
    EXPECT_TRUE(Logged("Position closed: RIH6, Str6, cur portf = -7")) << Log();
    // Nothing held, nothing to close.
    Position("S_PORTFOLIO", 2, 5, "GAZP", 0, 0, 0);
    // A holding of 0 returns false, which tells the caller that no order went out.
    EXPECT_FALSE(CStrategyExplorer(manager, 5, 77, "S_PORTFOLIO").ClosePortfolioPos(stocks.GetRow(Int(2))));
}

}  // namespace
