// The signal families over the follower's tables of the test: what each reads and sends, the inputs
// that cancel a signal, the decision after a calculation (the closing rule of a paused strategy, a
// zero order, the cap), and the synchronisation question with its remembered answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "StrategyMarket.h"
#include "terminal/strategies/auto/SignalCalculators.h"

namespace {

using autotrading_test::CStrategyMarket;
using autotrading_test::Int;
using autotrading_test::Real;

// A calculation whose results the test gives.
class CFixedCalculation : public ICalculateSignal {
public:
    // Decide reads its numbers through the base's getters, so setting the three results here is
    // enough to bring about a combination of order, cap and kind without finding inputs that lead
    // to it.
    CFixedCalculation(std::int32_t order, double maximum, std::int32_t kind) : ICalculateSignal(nullptr) {
        m_orderSize = order;
        m_maximumSize = maximum;
        m_capKind = kind;
    }
    // The input is ignored and the results stay as constructed. Returning true reports a
    // calculation that succeeded.
    bool Calculate(const SSignalCalcInput&) override { return true; }
};

// Opens Decide to the tests, so that they can enter after the tables and the quote have been read.
// Nothing is overridden: the decision that runs is CMicexSignal's own.
class CDecidingSignal : public CMicexSignal {
public:
    using CMicexSignal::CMicexSignal;
    using CMicexSignal::Decide;
};

// The default expiration lies ahead of the test's clock. A test that wants an expired signal
// passes an earlier hour, such as 09:00.
SSignalRow SberSignal(const char* expiration = "2026.01.01 11:00:00") {
    return autotrading_test::SignalOf("TQBR", "SBER", expiration);
}

// The order is signed, negative for a sale, while sent is a plain number of lots, the side being
// checked by the order's direction. The maximum may be a fraction and is cut: 7.9 lets 7 lots go.
struct SDecisionCase {
    const char* name;
    std::int32_t order;
    double maximum;
    std::int32_t kind;
    // Signed as well. The part of an order that closes this position is not held to the cap: with
    // 3 held and a maximum of 0, a sale of 2 goes whole, and a sale of 5 offers 3.
    std::int32_t held;  // lots
    bool trading;
    double modelQuota;
    std::int32_t sent;     // lots of the one order, 0 for none
    const char* question;  // part of the question asked, "" for none
};

// The question is answered "Отмена": the allowed part goes.
const SDecisionCase kDecisionCases[] = {
    {"BuyWithinTheCapGoesWhole", 10, 10.9, kCapNoMarginBuy, 0, true, 0.1, 10, ""},
    {"BuyAboveTheCapAsksAndSendsTheCap", 10, 7.9, kCapNoMarginBuy, 0, true, 0.1, 7,
     "не более чем на 7 контрактов"},
    {"BuyClosingAShortPositionSkipsTheCap", 2, 0, kCapMarginBuyNeg, -3, true, 0.1, 2, ""},
    {"BuyPastAShortPositionAboveTheCapAsks", 5, 4, kCapMarginBuyNeg, -3, true, 0.1, 4, "не более чем на 4"},
    {"SaleWithinALongPositionSkipsTheCap", -2, 0, kCapMarginSellPos, 3, true, 0.1, 2, ""},
    {"SalePastALongPositionAboveTheCapAsks", -5, 4, kCapMarginSellPos, 3, true, 0.1, 4, "не более чем на 4"},
    {"SaleWithNoRoomOffersOnlyTheClosingPart", -5, 0, kCapMarginSellPos, 3, true, 0.1, 3,
     "не можете выставлять заявки на продажу"},
    {"PausedStrategyOpensNothing", 5, 10, kCapNoMarginBuy, 3, false, 0.1, 0, ""},
    {"PausedStrategySellsAtMostThePosition", -5, 10, kCapNoMarginSell, 3, false, 0.1, 3, ""},
    {"ZeroOrderSendsNothing", 0, 0, kCapNone, 3, true, 0.1, 0, ""},
};

class SignalDecisionTest : public CStrategyMarket, public testing::WithParamInterface<SDecisionCase> {};

// A paused strategy is limited to closing before anything is sent: with 3 held, a buy of 5 sends
// nothing and a sale of 5 becomes 3. In neither case is a question asked.
TEST_P(SignalDecisionTest, TheCapTheClosingRuleAndZeroOrdersDecideWhatGoes) {
    const SDecisionCase& c = GetParam();
    CDecidingSignal signal(SberSignal(), &manager);
    CFixedCalculation calculation(c.order, c.maximum, c.kind);
    // The answer tells whether an order went, so it has to agree with what the host received, also
    // when a question came in between.
    const bool went =
        signal.Decide(calculation, "MicexSignal", true, c.trading, c.held, c.modelQuota, false, {});
    EXPECT_EQ(went, c.sent != 0);
    ASSERT_EQ(host.sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
        EXPECT_EQ(host.sent[0].d.quantity, c.sent);
        EXPECT_EQ(host.sent[0].d.direction, c.order > 0 ? 1 : 2);
    }
    if (*c.question) {
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_NE(host.questions[0].find(c.question), std::string::npos) << host.questions[0];
    } else {
        EXPECT_TRUE(host.questions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalDecisionTest, testing::ValuesIn(kDecisionCases),
                         [](const testing::TestParamInfo<SDecisionCase>& info) {
                             // The name becomes the end of the test's name, so it has to be unique
                             // among the cases and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

class SignalFamiliesTest : public CStrategyMarket {
protected:
    // A buy without margin for a strategy that trades and holds nothing, so the cap is the one
    // thing left to limit it: an order of 10 against a maximum of 7 has to ask.
    bool Decide(CDecidingSignal& signal, std::int32_t order, double maximum) {
        CFixedCalculation calculation(order, maximum, kCapNoMarginBuy);
        return signal.Decide(calculation, "MicexSignal", true, true, 0, 0.1, false, {});
    }
};

// The first call asks, and the "yes" starts a synchronisation, so the signal's own order does not
// go. The ticked box is remembered with that "yes": the second call does not ask and sends the 7
// lots the cap allows. With a maximum of 0 there is no part left to send.
TEST_F(SignalFamiliesTest, ARememberedAnswerSendsTheCapWithoutAsking) {
    CDecidingSignal signal(SberSignal(), &manager);
    ASSERT_TRUE(signal.Init());
    host.answerYes = true;
    host.answerDontAsk = true;
    EXPECT_FALSE(Decide(signal, 10, 7));  // synchronised instead: its own orders go
    // The positions already match the model to a lot, so the synchronisation ends with this
    // message and has no orders to send.
    EXPECT_NE(std::find(host.messages.begin(), host.messages.end(),
                        "Синхронизация позиций|Позиции уже синхронизированы с точностью до лота|2"),
              host.messages.end());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(Logged("Synchronization started")) << Log();
    EXPECT_TRUE(Decide(signal, 10, 7));
    EXPECT_EQ(host.questions.size(), 1u);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.quantity, 7);
    EXPECT_FALSE(Decide(signal, 10, 0));
    EXPECT_TRUE(Logged("Max_NM_Buy <= 0.")) << Log();
}

// The box counts together with a "yes"; ticked beside "Отмена" it is not remembered, and the
// second call asks again. The question comes even for an expired signal, and the expiry then keeps
// the allowed 7 lots from going.
TEST_F(SignalFamiliesTest, AnAnswerWithoutTheBoxAsksAgainAndAnExpiredSignalSendsNothing) {
    CDecidingSignal signal(SberSignal("2026.01.01 09:00:00"), &manager);
    host.answerDontAsk = true;  // ticked, but "Отмена"
    EXPECT_FALSE(Decide(signal, 10, 7));
    EXPECT_TRUE(Logged("Signal 40 is expired.")) << Log();
    EXPECT_FALSE(Decide(signal, 10, 7));
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_TRUE(host.sent.empty());
}

// With a model quota of 0 and an order of 0, the strategy's waiting order is cancelled. Decide
// still returns false, as no new order went.
TEST_F(SignalFamiliesTest, AModelThatLeftTheInstrumentCancelsTheStrategysActiveOrder) {
    // The order carries the strategy's source "Str5", the instrument and the client 77. The
    // cancellation goes by the first number, 900, and the log line names the second, 9001.
    host.orders.push_back({900, 9001, "SBER", "TQBR", 13, 3, "Str5", 250, 77});
    CDecidingSignal signal(SberSignal(), &manager);
    CFixedCalculation calculation(0, 0, kCapNone);
    EXPECT_FALSE(signal.Decide(calculation, "MicexSignal", true, true, 3, 0, false, {}));
    ASSERT_EQ(host.sent.size(), 1u);
    // A kind of -1 marks a cancellation among the things sent.
    EXPECT_EQ(host.sent[0].kind, -1);
    EXPECT_EQ(host.sent[0].d.orderNumber, 900);
    EXPECT_TRUE(Logged("Order 9001 was dropped since I_MODEL_QUOTA = 0 & Order size = 0.")) << Log();
    EXPECT_TRUE(Logged("Order size = 0")) << Log();
}

// 0.25 x 110,000 = 27,500, and 27,500 / 160 = 171.875, cut to 171. The free money alone would give
// 156, so the quantity shows that the SBER position was counted in.
TEST_F(SignalFamiliesTest, AStockSignalValuesTheStrategysPositionsWithItsFreeMoney) {
    // 40 SBER at 250 and 100000 free: a sum of 110000, a quarter of it in GAZP at 160 is 171 lots.
    MovePortfolio("S_PORTFOLIO", 1, 0, 40);
    SSignalRow gazp = SberSignal();
    gazp.shortName = "GAZP";
    gazp.positionSize = 0.25;
    CMicexSignal buy(gazp, &manager);
    ASSERT_TRUE(buy.Process()) << Log();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.quantity, 171);
    EXPECT_EQ(host.sent[0].d.shortName, "GAZP");
    EXPECT_TRUE(Logged("Limit Cur New  = 110000.00")) << Log();
}

TEST_F(SignalFamiliesTest, AStockSignalWithoutItsRowsOrQuoteIsCanceled) {
    struct SCase {
        const char* name;
        const char* code;
        std::int32_t strategy;
        const char* logged;
    } const cases[] = {
        {"no portfolio row", "LKOH", 5, "Instrument LKOH was not found in S_PORTFOLIO."},
        {"no strategy row", "SBER", 8, "Strategy 8 for client 77 not found."},
    };
    // LKOH gets an instrument and a quote, so that the portfolio row is what the signal lacks.
    host.AddInstrument("TQBR", "LKOH", 1, 0.5, "S_PORTFOLIO");
    Quote("TQBR", "LKOH", 6000, 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SSignalRow row = SberSignal();
        row.shortName = c.code;
        row.strategy = c.strategy;
        CMicexSignal signal(row, &manager);
        EXPECT_FALSE(signal.Process());
        EXPECT_TRUE(Logged(c.logged)) << Log();
    }
    // Taken away after the loop, whose second case is an SBER signal that has to fail for its
    // strategy and not for its quote.
    host.quotes.erase({"TQBR", "SBER"});
    CMicexSignal unquoted(SberSignal(), &manager);
    EXPECT_FALSE(unquoted.Process());
    EXPECT_TRUE(Logged("Last quote for TQBR SBER not found.")) << Log();
    EXPECT_TRUE(host.sent.empty());
}

// The division comes out at exactly 20 with no fee in it; the smallest fee on top of the margin
// would cut it to 19. The order is a limit one at 105000, the upper limit for a buy, although its
// comment calls it a market order.
TEST_F(SignalFamiliesTest, AFuturesSignalBuysContractsAtTheLimitOfItsSide) {
    // 1000000 managed, 0.3 of it at a margin of 15000 a contract: 20 contracts.
    SSignalRow row = SberSignal();
    row.strategy = 6;
    row.board = "PSFU";
    row.shortName = "RIH6";
    row.positionSize = 0.3;
    CFortsSignal signal(row, &manager);
    ASSERT_TRUE(signal.Process()) << Log();
    ASSERT_EQ(host.sent.size(), 1u);
    const SOrderDescription& d = host.sent[0].d;
    EXPECT_EQ(d.quantity, 20);
    EXPECT_EQ(d.orderType, 2);
    EXPECT_DOUBLE_EQ(d.price, 105000);
    EXPECT_EQ(d.comment, "Рыночная");
    EXPECT_TRUE(Logged("Nmodel = 20, DealPrice = 100000.00, Order Size = 20; Direction = Buy")) << Log();

    // The model where the position stands already: nothing to do.
    MovePortfolio("S_PORTFOLIO_PSFU", 3, 0, 20);
    // The signal is cancelled by comparing quotas, not contracts, so I_POSITIONQUOTA has to become
    // 0.3 along with the position of 20. The changed row is then stored back into the table.
    QvDb2::CTable& portfolio = *host.trading.GetTable("S_PORTFOLIO_PSFU");
    QvDb2::CRow held = portfolio.GetRow(Int(3));
    held.TrySetField(portfolio, "I_POSITIONQUOTA", Real(0.3));
    host.trading.StoreRow(portfolio, held, false, false);
    CFortsSignal again(row, &manager);
    EXPECT_FALSE(again.Process());
    EXPECT_TRUE(Logged("Canceling signal #40, position quota = model quota = 0.30.")) << Log();
    EXPECT_EQ(host.sent.size(), 1u);
}

// "ALLM" is no board to trade on: the order goes to TQBR, found from the instrument. 0.2 of
// 100,000 is 20,000, which is 8 lots of 10 at 250.
TEST_F(SignalFamiliesTest, AnAllMarketsSignalFindsItsBoardAndTradesForTheLoggedInClient) {
    Strategy(7, "ALLM", 118, 0, 100000);
    Portfolio("S_PORTFOLIO", 20, 7, "SBER", 0);
    SSignalRow row = SberSignal();
    row.strategy = 7;
    row.board = "ALLM";
    row.positionSize = 0.2;
    CAllmSignal signal(row, &manager);
    ASSERT_TRUE(signal.Process()) << Log();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.board, "TQBR");
    EXPECT_EQ(host.sent[0].d.quantity, 8);
    EXPECT_EQ(signal.GetKey(), "7_SBER_77");  // the key stays the signal's own

    // Changing the row does not touch the checks above, which are done; the second signal is built
    // from it with a code that no board has.
    row.shortName = "NONE";
    CAllmSignal unknown(row, &manager);
    EXPECT_FALSE(unknown.Process());
    EXPECT_TRUE(Logged("Signal 40 canceled: unknown instrument NONE.")) << Log();
}

}  // namespace
