// The three signal calculators against the same formulas evaluated exactly (Python's fractions, see
// the cases' comment), the inputs they refuse, and the closing-only rule of a paused strategy.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "terminal/strategies/auto/SignalCalculators.h"

namespace {

// The inputs every calculator reads.
SSignalCalcInput Common(double ps, double cs, double pq, int cur, double R, double P) {
    // Fields not set here keep the struct's defaults, so each test has to fill in the prices,
    // margins or lot size that its calculator divides by. cur counts pieces or contracts, and R is
    // their signed value: -30 at 100 is -3000.
    SSignalCalcInput in;
    in.modelPositionPart = ps;
    in.modelChangePart = cs;
    in.positionQuota = pq;
    in.currentPosition = cur;
    in.currentPositionValue = R;
    in.managedSum = P;
    return in;
}

// The nmodel of a case is not compared here. A wrong one shows through the order size, which is
// nmodel less the lots held: with cur = -30 in lots of 10, 29 - (-3) = 32. The tolerance suits
// maxima written to ten decimals.
void ExpectResults(const ICalculateSignal& calc, int order, int kind, double maximum) {
    EXPECT_EQ(calc.GetOrderSize(), order);
    EXPECT_EQ(calc.GetCapKind(), kind);
    EXPECT_NEAR(calc.GetMaximumSize(), maximum, 1e-7);
}

// Expected values: nmodel, order size, cap kind and maximum computed with fractions.Fraction from
// the same inputs (python3: the formulas of each calculator, floor/ceil toward zero).
struct SMicexCase {
    double ps, cs, pq;
    // In pieces, while nmodel, order and maximum are in lots: 70 in lots of 10 is a position of 7.
    int cur;
    double R, P, F, s, p;
    int L;
    bool margin;
    double Lv, Sv;
    // In the rows below, kinds 1 and 2 are a buy and a sale without margin. With margin, 3 is a
    // buy on top of a long position, 4 a buy against a short one, 5 a sale out of a long one and 6
    // a sale on top of a short one.
    int nmodel, order, kind;
    // Kinds 4 and 5 trade against the held position, so its lots are added to the room: with cur =
    // -30, 180,000 / 1,010 = 178.2178, and the 3 short lots make 181.2178. These margin maxima
    // stay fractions.
    double maximum;
};

// The third row shows where slippage counts. The position part, 0.3 of 1,000,000 at 12,340 a lot,
// is 24.31 and is cut to 24; slippage there would give 23. The cap does take the price with its
// 2%: 200,000 / 12,586.8 = 15.89, cut to 15.
TEST(SignalCalculatorsTest, StockCalculatorMatchesExactFormulasForLotsOf1_10And1000AndEveryCapKind) {
    const SMicexCase cases[] = {
        {0.1, 0.05, 0.1, 0, 0, 100000, 50000, 0.01, 250.5, 1, false, 0, 0, 59, 59, 1, 197.0},
        {0.1, 0.05, 0.1, 0, 0, 100000, 50000, 0.01, 250.5, 10, false, 0, 0, 5, 5, 1, 19.0},
        {0.3, 0, 0.1, 0, 0, 1000000, 200000, 0.02, 12.34, 1000, false, 0, 0, 24, 24, 1, 15.0},
        {0.0, 0, 0.2, 70, 7000, 100000, 1000, 0.01, 100, 10, false, 0, 0, 0, -7, 2, 7.0},
        {0.2, 0.1, 0.1, -30, -3000, 100000, 1000, 0.01, 100, 10, true, -20000, -5000, 29, 32, 4,
         181.2178217822},
        {0.2, -0.3, 0.1, 30, 3000, 100000, 1000, 0.01, 100, 10, true, -20000, -5000, -9, -12, 5,
         97.0594059406},
        {0.2, 0, 0.1, 10, 1000, 100000, 1000, 0, 100, 1, true, -20000, 0, 200, 190, 3, 1800.0},
        {0.0, -0.1, 0.0, -10, -1000, 100000, 1000, 0.005, 100, 1, true, 0, -7000, -99, -89, 6,
         925.3731343284},
    };
    for (const SMicexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "L=" << c.L << " cur=" << c.cur << " kind=" << c.kind);
        SSignalCalcInput in = Common(c.ps, c.cs, c.pq, c.cur, c.R, c.P);
        in.freeMoney = c.F;
        in.slippage = c.s;
        in.price = c.p;
        in.lotSize = c.L;
        in.useMargin = c.margin;
        in.longValue = c.Lv;
        in.shortValue = c.Sv;
        CCalculateMicex calc;
        ASSERT_TRUE(calc.Calculate(in));
        ExpectResults(calc, c.order, c.kind, c.maximum);
    }
}

// R follows the contract's value, dp / ms * sp, so -5 contracts at 100,000 are -500,000. nmodel is
// counted by margin and fee instead: 0.3 of 1,000,000 / 15,002 = 19.997, cut to 19, where a fee of
// 0 would give 20.
struct SFortsCase {
    double ps, cs, pq;
    int cur;
    double R, P, F, B, fee, dp, sp, ms;
    bool futures;
    double Bm, Sm;
    int nmodel, order, kind;
    double maximum;
};

// The kind need not match the sign of the order: the third row buys 2 and has kind 5, with a
// maximum of 0. Its nmodel is taken at the sell margin, 100,000 / 14,002 = 7.14, less the 5 held.
// In the second row the blocked money counts as free, 501,000 / 15,002 = 33.3955, and the 5 short
// contracts are added.
TEST(SignalCalculatorsTest, DerivativesCalculatorMatchesExactFormulasForFuturesAndOptions) {
    const SFortsCase cases[] = {
        {0.2, 0.1, 0.1, 0, 0, 1000000, 500000, 0, 2, 100000, 10, 10, true, 15000, 14000, 19, 19, 3,
         33.3288894814},
        {0.2, 0.1, 0.1, -5, -500000, 1000000, 500000, 1000, 2, 100000, 10, 10, true, 15000, 14000, 19, 24, 4,
         38.3955472604},
        {0.2, -0.1, 0.1, 5, 500000, 1000000, 500000, 1000, 2, 100000, 10, 10, true, 15000, 14000, 7, 2, 5,
         0.0},
        {0.0, -0.2, 0.1, -3, -300000, 1000000, 500000, 0, 2, 100000, 10, 10, true, 15000, 14000, -14, -11, 6,
         35.7091844022},
        {0.1, 0.05, 0.1, 0, 0, 300000, 100000, 0, 1.5, 2500, 1, 1, false, 3000, 3000, 14, 14, 3,
         33.3166749958},
        {0.1, -0.05, 0.1, 4, 10000, 300000, 100000, 0, 1.5, 2500, 1, 1, false, 3000, 3000, 5, 1, 5, 0.0},
    };
    for (const SFortsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cur=" << c.cur << " kind=" << c.kind);
        SSignalCalcInput in = Common(c.ps, c.cs, c.pq, c.cur, c.R, c.P);
        in.freeMoney = c.F;
        in.blocked = c.B;
        in.contractFee = c.fee;
        in.dealPrice = c.dp;
        in.stepPrice = c.sp;
        in.minimumStep = c.ms;
        // Without the flag the sell side of an option takes b x fee off the margin. The last row
        // gives 15,000 / (3,000 - 0.05 x 1.5) = 5.0001, so 5; margin plus fee would give 4.9975
        // and so 4.
        in.valuationFlag = c.futures;
        in.buyMargin = c.Bm;
        in.sellMargin = c.Sm;
        CCalculateForts calc;
        ASSERT_TRUE(calc.Calculate(in));
        ExpectResults(calc, c.order, c.kind, c.maximum);
    }
}

struct SAllmCase {
    double ps, cs, pq;
    int cur;
    double R, P, s, p;
    int L;
    double sp, ms;
    bool derivative;
    double Lv, Sv;
    int nmodel, order, kind;
    double maximum;
};

// In the first row the position part gives 50,000 / 1,500 = 33.33 lots and the change part, with
// slippage, 50,000 / 1,515 = 33.00: 66.34 together, cut to 66. A derivative is worth p / ms * sp =
// 100,000 a contract, so in the third row 25,000 is 0.25 of one, cut to 0, and the 3 held are
// sold.
TEST(SignalCalculatorsTest, AllMarketsCalculatorValuesStocksByLotAndDerivativesByContract) {
    const SAllmCase cases[] = {
        {0.1, 0.1, 0.1, 0, 0, 500000, 0.01, 150, 10, 0, 0, false, -100000, 0, 66, 66, 3, 264.0264026403},
        {0.1, 0.1, 0.1, -20, -3000, 500000, 0.01, 150, 10, 0, 0, false, -100000, 0, 66, 68, 4,
         266.0264026403},
        {0.1, -0.05, 0.1, 3, 300000, 500000, 0.0, 100000, 1, 10, 10, true, 0, -200000, 0, -3, 5, 0.0},
        {0.0, 0.0, 0.1, 2, 200000, 500000, 0.0, 100000, 1, 10, 10, true, 0, -200000, 0, -2, 5, 0.0},
    };
    for (const SAllmCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cur=" << c.cur << " derivative=" << c.derivative);
        SSignalCalcInput in = Common(c.ps, c.cs, c.pq, c.cur, c.R, c.P);
        in.slippage = c.s;
        in.price = c.p;
        in.lotSize = c.L;
        in.stepPrice = c.sp;
        in.minimumStep = c.ms;
        in.valuationFlag = c.derivative;
        in.longValue = c.Lv;
        in.shortValue = c.Sv;
        CCalculateAllm calc;
        ASSERT_TRUE(calc.Calculate(in));
        ExpectResults(calc, c.order, c.kind, c.maximum);
    }
}

TEST(SignalCalculatorsTest, StockOrderOfZeroLeavesCapUnsetWhileDerivativesStillSetIt) {
    SSignalCalcInput in;
    in.modelPositionPart = 0.1;
    in.positionQuota = 0.1;
    in.managedSum = 100000;
    in.price = 100;
    in.lotSize = 10;
    in.currentPosition = 100;  // u = 10 lots, the position holds 10
    CCalculateMicex stock;
    ASSERT_TRUE(stock.Calculate(in));
    EXPECT_EQ(stock.GetOrderSize(), 0);
    EXPECT_EQ(stock.GetCapKind(), kCapNone);

    // The minimum step and the margins are divisors, and Calculate returns false when they are
    // zero. With them set, an otherwise default input is a valid calculation with an order of 0.
    SSignalCalcInput f;
    f.minimumStep = 1;
    f.buyMargin = f.sellMargin = 1000;
    CCalculateForts forts;
    ASSERT_TRUE(forts.Calculate(f));
    EXPECT_EQ(forts.GetOrderSize(), 0);
    // So a kind other than kCapNone does not mean that there is something to trade; the order size
    // has to be looked at as well.
    EXPECT_EQ(forts.GetCapKind(), kCapMarginSellNeg);
}

TEST(SignalCalculatorsTest, ZeroAndNonFiniteInputsGiveNoOrder) {
    struct SCase {
        const char* what;
        // Lambdas without captures convert to this pointer, so each row applies its own change to
        // a fresh input that is valid before it.
        void (*change)(SSignalCalcInput&);
    };
    // Unchanged, the input asks for 5e7 / 1,000 = 50,000 lots. At a price of 1e-6 it would be
    // 5e12, more than a 32-bit order size can hold, and the calculation is refused, not cut down.
    const SCase stock[] = {
        {"price 0", [](SSignalCalcInput& in) { in.price = 0; }},
        {"lot 0", [](SSignalCalcInput& in) { in.lotSize = 0; }},
        {"buy slippage -100%", [](SSignalCalcInput& in) { in.slippage = -1; }},
        {"infinite sum",
         [](SSignalCalcInput& in) { in.managedSum = std::numeric_limits<double>::infinity(); }},
        {"beyond 32 bits", [](SSignalCalcInput& in) { in.price = 1e-6; }},
    };
    for (const SCase& c : stock) {
        SCOPED_TRACE(c.what);
        SSignalCalcInput in;
        in.modelPositionPart = 0.5;
        in.managedSum = 1e8;
        in.price = 100;
        in.lotSize = 10;
        c.change(in);
        CCalculateMicex micex;
        EXPECT_FALSE(micex.Calculate(in));
        CCalculateAllm allm;
        EXPECT_FALSE(allm.Calculate(in));
    }
    // The divisors of both sides are checked, whichever side the order is on: a sell margin of 0
    // is refused although the model here is a long half. The options row needs b = 0 too, so that
    // margin and b x fee are both 0.
    const SCase derivatives[] = {
        {"minimum step 0", [](SSignalCalcInput& in) { in.minimumStep = 0; }},
        {"fee + buy margin 0", [](SSignalCalcInput& in) { in.contractFee = 0, in.buyMargin = 0; }},
        {"sell margin + fee 0", [](SSignalCalcInput& in) { in.contractFee = 0, in.sellMargin = 0; }},
        {"options: sell margin = b x fee",
         [](SSignalCalcInput& in) { in.valuationFlag = false, in.modelPositionPart = 0, in.sellMargin = 0; }},
    };
    for (const SCase& c : derivatives) {
        SCOPED_TRACE(c.what);
        SSignalCalcInput in;
        in.modelPositionPart = 0.5;
        in.managedSum = 1e6;
        in.minimumStep = 1;
        in.stepPrice = 1;
        in.contractFee = 0;
        in.buyMargin = 1000;
        in.sellMargin = 1000;
        in.valuationFlag = true;
        c.change(in);
        CCalculateForts forts;
        EXPECT_FALSE(forts.Calculate(in));
    }
    SSignalCalcInput allmDerivative;
    allmDerivative.modelPositionPart = 0.5;
    allmDerivative.managedSum = 1e6;
    allmDerivative.price = 100;
    allmDerivative.valuationFlag = true;
    allmDerivative.stepPrice = 10;  // minimum step 0
    CCalculateAllm allm;
    EXPECT_FALSE(allm.Calculate(allmDerivative));
}

// 2.7 tells truncation from rounding to the nearest, which gives 3, and -2.5 tells it from floor,
// which gives -3.
TEST(SignalCalculatorsTest, RoundingGoesTowardZero) {
    // Derivatives: D = 2.7 gives 2, D = -2.5 gives -2 (b = 0.27 or -0.25 of 10 margins).
    for (const auto& [b, expected] : {std::pair{0.27, 2}, std::pair{-0.25, -2}}) {
        SSignalCalcInput in;
        in.modelPositionPart = b;
        in.managedSum = 10000;
        in.minimumStep = 1;
        in.buyMargin = in.sellMargin = 1000;
        in.valuationFlag = true;
        CCalculateForts forts;
        ASSERT_TRUE(forts.Calculate(in));
        EXPECT_EQ(forts.GetOrderSize(), expected) << b;
    }
    // Stocks: u = 4.9 gives 4, u = -4.9 gives -4.
    for (const auto& [b, expected] : {std::pair{0.49, 4}, std::pair{-0.49, -4}}) {
        SSignalCalcInput in;
        in.modelPositionPart = b;
        in.managedSum = 1000;
        in.price = 100;
        CCalculateMicex micex;
        ASSERT_TRUE(micex.Calculate(in));
        EXPECT_EQ(micex.GetOrderSize(), expected) << b;
    }
}

// The size is positive and the side comes apart from it. An order against the position is cut to
// what is held, so buying 5 against -3 leaves 3. An order that would open or add is refused, and
// its size is left as it was.
TEST(SignalCalculatorsTest, PausedStrategyOnlyCloses) {
    struct SCase {
        std::int32_t lots;
        bool buy;
        std::int32_t position;
        bool allowed;
        std::int32_t result;
    } const cases[] = {
        {5, true, -3, true, 3}, {2, true, -3, true, 2}, {5, true, 3, false, 5},   {5, true, 0, false, 5},
        {5, false, 3, true, 3}, {2, false, 3, true, 2}, {5, false, -3, false, 5},
    };
    for (const SCase& c : cases) {
        // A copy, because LimitToClosingOrder writes the reduced size back through its argument.
        std::int32_t lots = c.lots;
        EXPECT_EQ(LimitToClosingOrder(lots, c.buy, c.position), c.allowed) << c.lots << c.buy << c.position;
        EXPECT_EQ(lots, c.result);
    }
}

}  // namespace
