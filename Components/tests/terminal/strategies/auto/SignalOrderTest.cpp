// A signal's order as the strategy's settings price it, against prices worked out with Python's
// decimal (the cases' comment), a limit order without a price refused, and large orders sliced.

#include <gtest/gtest.h>

#include <string>

#include "StrategyMarket.h"

namespace {

using autotrading_test::CStrategyMarket;

// One row is one way to price an order. In mode 0 the signal's price is used, in mode 1 a price
// moved by the percent, in mode 2 the market or the last price with its indent. A price of 0
// stands for none.
struct SPricingCase {
    const char* name;
    const char* board;
    const char* code;
    int orderType;   // OrderType, or OptionOrderType on PSOP
    // Stocks and futures buy above and sell below their base price: 200 and 0.5 give 201 and 199.
    // Options go the other way from the theoretical price: 50 and 10 give 45 to buy and 55 to
    // sell.
    double percent;  // PricePerc, or OptionPerc on PSOP
    bool useLast;
    // A percent as well, applied before the cut to the step: 250.37 x 1.003 = 251.121 gives
    // 251.12, and 250.37 x 0.997 = 249.619 gives 249.61.
    double lastIndent;
    bool buy;
    double signalPrice;
    double last;         // the quote's last price
    double theoretical;  // PSOP
    // When false, the type, price and comment of the row are not looked at.
    bool sent;
    int type;  // 1 market, 2 limit
    // The cut to the step goes down for a sale too: 95500 x 0.995 = 95022.5 gives 95020. Outside
    // the limits the limit itself is taken: 104900 x 1.005 = 105424.5 gives 105000.
    double price;
    const char* comment;
};

// Expected prices from Python's decimal: the step truncation (p / s).to_integral_value(ROUND_DOWN) * s,
// factors 1 ± percent / 100. Futures limits 95000 and 105000, step 10 (RIH6) or 0.05 (SIH6); the
// option's bid 40 and offer 60 with OptionPerc 10 bound its prices to 36 and 66.
const SPricingCase kPricingCases[] = {
    {"ModeZeroFuturesTruncatedToTheStep", "PSFU", "SIH6", 0, 0, false, 0, true, 125.37, 125, 0, true, 2,
     125.35, ""},
    {"ModeZeroStockKeepsThePrice", "TQBR", "SBER", 0, 0, false, 0, true, 125.37, 250, 0, true, 2, 125.37, ""},
    {"ModeZeroStockWithoutPriceAtTheMarket", "TQBR", "SBER", 0, 0, false, 0, true, 0, 250, 0, true, 1, 0, ""},
    {"ModeZeroFuturesWithoutPriceBuysAtTheUpperLimit", "PSFU", "RIH6", 0, 0, false, 0, true, 0, 100000, 0,
     true, 1, 105000, ""},
    {"ModeZeroFuturesWithoutPriceSellsAtTheLowerLimit", "PSFU", "RIH6", 0, 0, false, 0, false, 0, 100000, 0,
     true, 1, 95000, ""},
    {"ModeOneBuyAboveTheLast", "TQBR", "SBER", 1, 0.5, false, 0, true, 0, 200, 0, true, 2, 201, ""},
    {"ModeOneSellBelowTheLast", "TQBR", "SBER", 1, 0.5, false, 0, false, 0, 200, 0, true, 2, 199, ""},
    {"ModeOneStockPriceOnTheStep", "TQBR", "SBER", 1, 0.5, false, 0, true, 125.37, 250, 0, true, 2, 125.99,
     ""},
    {"ModeOneFuturesClampedToTheUpperLimit", "PSFU", "RIH6", 1, 0.5, false, 0, true, 104900, 100000, 0, true,
     2, 105000, ""},
    {"ModeOneFuturesSellTruncatedInsideTheLimits", "PSFU", "RIH6", 1, 0.5, false, 0, false, 95500, 100000, 0,
     true, 2, 95020, ""},
    {"ModeOneFuturesClampedToTheLowerLimit", "PSFU", "RIH6", 1, 0.5, false, 0, false, 95100, 100000, 0, true,
     2, 95000, ""},
    {"ModeOneOptionBuyBelowTheTheoreticalPrice", "PSOP", "RI100BA6", 1, 10, false, 0, true, 0, 0, 50, true, 2,
     45, ""},
    {"ModeOneOptionSellAboveTheTheoreticalPrice", "PSOP", "RI100BA6", 1, 10, false, 0, false, 0, 0, 50, true,
     2, 55, ""},
    {"ModeZeroOptionAtTheTheoreticalPrice", "PSOP", "RI100BA6", 0, 10, false, 0, true, 30, 0, 50, true, 2, 50,
     ""},
    {"ModeTwoStockAtTheMarket", "TQBR", "SBER", 2, 0, false, 0, true, 250, 250, 0, true, 1, 250, ""},
    {"ModeTwoFuturesAtTheLimitOfItsSide", "PSFU", "RIH6", 2, 0, false, 0, true, 0, 100000, 0, true, 2, 105000,
     "Рыночная"},
    {"ModeTwoLastPriceWithOffsetBuy", "TQBR", "SBER", 2, 0, true, 0.3, true, 0, 250.37, 0, true, 2, 251.12,
     ""},
    {"ModeTwoLastPriceWithOffsetSell", "TQBR", "SBER", 2, 0, true, 0.3, false, 0, 250.37, 0, true, 2, 249.61,
     ""},
    {"ModeOneWithoutAnyPriceSendsNothing", "TQBR", "SBER", 1, 0.5, false, 0, true, 0, 0, 0, false, 0, 0, ""},
    {"ModeOneOptionWithoutTheoreticalPriceTakesTheSellSideBound", "PSOP", "RI100BA6", 1, 10, false, 0, true,
     0, 0, 0, true, 2, 36, ""},
};

class SignalPricingTest : public CStrategyMarket, public testing::WithParamInterface<SPricingCase> {
protected:
    // The bid and the offer give the option's bounds, 40 x 0.9 = 36 and 60 x 1.1 = 66. A missing
    // theoretical price is therefore raised to 36, where a stock without a price sends nothing in
    // mode 1.
    SignalPricingTest() {
        host.AddInstrument("PSFU", "SIH6", 1, 0.05);
        host.AddInstrument("PSOP", "RI100BA6", 1, 0.01);
        host.bid = 40;
        host.offer = 60;
    }
};

TEST_P(SignalPricingTest, TheOrderTakesThePriceOfTheStrategysMode) {
    const SPricingCase& c = GetParam();
    // A reference into the host's settings of strategy 5, the strategy passed to SendOrder below,
    // so the changes have to be made before that call.
    SStrategyTradeParams& settings = host.params[5];
    (std::string(c.board) == "PSOP" ? settings.OptionOrderType : settings.OrderType) = c.orderType;
    (std::string(c.board) == "PSOP" ? settings.OptionPerc : settings.PricePerc) = c.percent;
    settings.UseLast = c.useLast;
    settings.UseLastIndent = c.lastIndent;
    host.theoretical = c.theoretical;
    host.step = std::string(c.board) == "PSOP" ? 0.01 : 0;
    Quote(c.board, c.code, c.last, 10);
    CMicexSignal signal(autotrading_test::SignalOf(c.board, c.code), &manager);
    SQuoteInfo quote;
    quote.last = c.last;
    // The side is given apart from the quantity of 3, and the signal's price comes last. The
    // result has to be false when no order was sent.
    EXPECT_EQ(signal.SendOrder(3, c.buy, false, 5, c.code, c.board, quote, c.signalPrice), c.sent);
    ASSERT_EQ(host.sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) {
        EXPECT_TRUE(Logged("was not sent: no price for a limit order.")) << Log();
        // Nothing was sent, so there is no host.sent[0] to look at below.
        return;
    }
    const SOrderDescription& d = host.sent[0].d;
    EXPECT_EQ(d.orderType, c.type);
    EXPECT_NEAR(d.price, c.price, 1e-9);
    EXPECT_EQ(d.comment, c.comment);
    EXPECT_EQ(d.direction, c.buy ? 1 : 2);
    EXPECT_EQ(d.quantity, 3);
    // The source names the strategy, so that its orders can be told from others on the same
    // instrument.
    EXPECT_EQ(d.source, "Str5");
    EXPECT_EQ(d.board, c.board);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalPricingTest, testing::ValuesIn(kPricingCases),
                         [](const testing::TestParamInfo<SPricingCase>& info) {
                             return std::string(info.param.name);
                         });

class SignalSlicingTest : public CStrategyMarket {};

// The limit itself still goes whole: 10 lots with SeparateMaxVol 10 are one order, and 11 are
// sliced, with 4 sent at once and 7 left to the slicer. SendOrder returns true in both cases, so
// its result does not mean that the full quantity is out.
TEST_F(SignalSlicingTest, AnOrderAboveTheLimitGoesInSlicesAndTheSignalCountsAsExecuted) {
    SStrategyTradeParams& settings = host.params[5];
    settings.SeparateOrders = true;
    settings.SeparateMaxVol = 10;
    settings.SeparateCurVol = 4;
    settings.SeparateTime = 300;
    CMicexSignal signal(autotrading_test::SignalOf("TQBR", "SBER"), &manager);
    const SQuoteInfo quote;
    ASSERT_TRUE(signal.SendOrder(10, true, false, 5, "SBER", "TQBR", quote, 0));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.quantity, 10);
    // The slicer keeps its work by strategy, instrument and client. Holding nothing under this key
    // shows that the whole order passed it by.
    EXPECT_FALSE(manager.GetSlicer().Holds({5, "SBER", 77}));

    ASSERT_TRUE(signal.SendOrder(11, true, false, 5, "SBER", "TQBR", quote, 0));
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].d.quantity, 4);  // the first slice at once
    EXPECT_TRUE(manager.GetSlicer().Holds({5, "SBER", 77}));

    // A whole order of the key drops what is left of the slices.
    ASSERT_TRUE(signal.SendOrder(2, false, false, 5, "SBER", "TQBR", quote, 0));
    // The order of 2 was a sale, so the slices are dropped whatever the side of the new order.
    EXPECT_FALSE(manager.GetSlicer().Holds({5, "SBER", 77}));
}

// 0.2 of 100,000 is 8 lots of 2,500, above the limit of 5, so the slicer takes the order. Signal
// 70 is marked at that point, with no answer to a slice's order and with lots still to be sent.
TEST_F(SignalSlicingTest, ASlicedSignalTurnsExecutedWhenTheSlicerTakesIt) {
    host.params[5].SeparateOrders = true;
    host.params[5].SeparateMaxVol = 5;
    host.params[5].SeparateCurVol = 3;
    host.route = nullptr;  // the slices' sends report nothing back
    Start();
    Signal(SignalRow(70, 5, "TQBR", "SBER", 0.2, 0));  // 8 lots
    EXPECT_EQ(MarkedSignals(), (std::vector<std::int64_t>{70}));
    EXPECT_TRUE(manager.GetSlicer().Holds({5, "SBER", 77}));
}

}  // namespace
