// The ticket's figures as arithmetic: lot values, order sums and quantities for a sum, the discount
// and its lots, the classic maximum with and without margin credit, the planned margin, the volume
// texts and the iceberg lots. Expected values were worked out with Python's decimal module.
#include "terminal/orders/OrderFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "terminal/foundation/Exception.h"

namespace {

using namespace QvOrder;

SQuoteInfo Bond(double price, double face, double accrued) {
    SQuoteInfo q;
    q.last = price;
    q.faceValue = face;
    q.accruedInterest = accrued;
    return q;
}

TEST(OrderFigures, ValuesLotsByType) {
    SQuoteInfo shares;
    shares.last = 0;  // no trade today: the "last or previous" types take the previous close
    shares.prevClose = 250;
    shares.average = 0;
    shares.prevAverage = 97;
    shares.faceValue = 1000;
    shares.accruedInterest = 20;
    struct {
        int type;
        double n;
        SQuoteInfo quote;
        double expected;
    } cases[] = {
        {1, 10, shares, 2500},
        {2, 10, shares, 0},
        {3, 10, shares, 2500},
        {10, 7, Bond(98.5, 1000, 20), 1005},  // one bond whatever n is
        {7, 2, Bond(98.5, 1000, 20), 2010},
        {13, 2, shares, 2 * (970 + 20)},  // average or previous average
        {16, 5, shares, 990},
        {19, 1, shares, 0},  // the futures rule is the caller's
        {0, 1, shares, 0},
        {20, 1, shares, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalcLotValueByType(c.type, c.n, c.quote), c.expected) << "type " << c.type;
}

TEST(OrderFigures, SumsAndQuantitiesBySettlementType) {
    // Face value 1000, price 99.5, lot 1, accrued 12.3, 10 lots.
    EXPECT_NEAR(OrderSum(112, 10, 99.5, 1, 1000, 12.3), 10073, 1e-9);
    EXPECT_DOUBLE_EQ(OrderSum(111, 4, 250, 10, 0, 0), 10000);
    EXPECT_DOUBLE_EQ(OrderSum(205, 4, 250, 10, 0, 0), 0);
    EXPECT_THROW(OrderSum(0, 4, 250, 10, 0, 0), Win32::CException);

    EXPECT_DOUBLE_EQ(QuantityForSum(100000, 111, 250, 10, 0, 0), 40);
    // 10000 / (980 + 15) = 10.05..., shown as 10.
    EXPECT_EQ(Truncated(QuantityForSum(10000, 112, 98, 1, 1000, 15)), 10);
    EXPECT_DOUBLE_EQ(QuantityForSum(100000, 111, 0, 10, 0, 0), 0);
    EXPECT_DOUBLE_EQ(QuantityForSum(100000, 0, 250, 10, 0, 0), 0);
}

TEST(OrderFigures, ZeroDivisorsGiveZeroNotInfinity) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Quotient(5, 0), 0);
    EXPECT_EQ(Quotient(inf, 1), 0);
    EXPECT_EQ(Truncated(std::nan("")), 0);
    EXPECT_EQ(QuantityForSum(1000, 111, 250, 0, 0, 0), 0);  // lot size 0
    EXPECT_EQ(QuantityForSum(1000, 112, 98, 1, 0, 0), 0);   // face 0, no accrued
    EXPECT_EQ(DiscountLots(1000, 0, 10), 0);                // lot value 0
    EXPECT_EQ(DiscountLots(1000, 10, 0), 0);                // lot size 0
    SDiscountInputs noDiscount;
    noDiscount.margin = true;
    noDiscount.totalCurrent = 1000;
    EXPECT_EQ(DiscountAmount(noDiscount), 0);  // D 0: the free margin money is 0

    // Margin on: M - (M - 1) L = 0 (M 2, L 2) and (1 - L)(M - 1) = 0 (L 1).
    SClassicInputs m;
    m.margin = true;
    m.MV = 2, m.CM = 1, m.M = 2, m.L = 2, m.CPR = 100, m.LV = 10;
    EXPECT_EQ(*ClassicMaxQuantity(m), 0);
    m.L = 1;
    m.M = 1;
    m.MM = 10;
    EXPECT_EQ(*ClassicMaxQuantity(m), 0);
    m.buy = false;  // price factors all 0
    EXPECT_EQ(*ClassicMaxQuantity(m), 0);
}

TEST(OrderFigures, DiscountIsSquaredUnlessMarginValueIsTwo) {
    EXPECT_NEAR(SquaredDiscount(0.2, true, false), 0.36, 1e-12);
    EXPECT_NEAR(SquaredDiscount(0.3, false, false), 0.69, 1e-12);
    EXPECT_DOUBLE_EQ(SquaredDiscount(0.2, true, true), 0.2);
    EXPECT_DOUBLE_EQ(SquaredDiscount(0.3, false, true), 0.3);
    EXPECT_DOUBLE_EQ(SquaredDiscount(1.0, true, false), 1);  // no discount row, no risk row
    EXPECT_DOUBLE_EQ(SquaredDiscount(1.0, false, false), 3);
}

TEST(OrderFigures, DiscountAmountByBoardAndMargin) {
    SDiscountInputs in;
    in.moneyTotal = 50000;
    in.moneyCurrent = 30000;
    in.totalCurrent = 80000;
    in.plannedMargin = 10000;
    in.discount = 0.5;
    in.holdingTotal = 12000;
    in.holdingCurrent = 5000;
    in.sellOrders = 1000;
    // Buy without margin: min(money, TC - PM - CS - Bnm); on an "EQ" board the smaller money.
    EXPECT_DOUBLE_EQ(DiscountAmount(in), 50000);
    in.eqOrRepoBoard = true;
    EXPECT_DOUBLE_EQ(DiscountAmount(in), 30000);
    // Buy on margin: the free margin money (70000 / 0.5).
    in.margin = true;
    EXPECT_DOUBLE_EQ(DiscountAmount(in), 140000);
    // Sell without margin: total holding on a TQ board, the smaller on an EQ board.
    in.buy = false;
    in.margin = false;
    in.eqOrRepoBoard = false;
    EXPECT_DOUBLE_EQ(DiscountAmount(in), 11000);
    in.eqOrRepoBoard = true;
    EXPECT_DOUBLE_EQ(DiscountAmount(in), 4000);
    EXPECT_EQ(DiscountLots(11000, 250, 10), 4);
    EXPECT_EQ(DiscountLots(-11000, 250, 10), -4);
}

TEST(OrderFigures, ClassicMaximumWithoutMargin) {
    SClassicInputs in;
    in.Bmax = 40;
    in.Smax = 12;
    EXPECT_EQ(*ClassicMaxQuantity(in), 40);
    in.buy = false;
    EXPECT_EQ(*ClassicMaxQuantity(in), 12);
    in.fevMarket = true;
    EXPECT_EQ(*ClassicMaxQuantity(in), 0);
    in.fevMarket = false;
    in.buy = true;
    in.Bmax = -3;  // negative free money
    EXPECT_EQ(*ClassicMaxQuantity(in), 0);
}

TEST(OrderFigures, ClassicMaximumOnMargin) {
    SClassicInputs in;
    in.margin = true;
    in.M = 2, in.MV = 2, in.CM = 0.5, in.CPR = 100000, in.CP = 20000, in.SM = 0, in.MM = 0;
    in.BR = 0, in.SC = 0, in.L = 0.5, in.LV = 1000, in.Bmax = 10;
    // X = (200000 + 20000) / (2 - 0.5) = 146666.67 >= CPR, so X / LV.
    EXPECT_NEAR(*ClassicMaxQuantity(in), 146.6666666667, 1e-9);
    // MV 2, CM 0.004: 1 / 200 = 0.005 > 0.004, the leverage fails and L is not 1.
    in.CM = 0.004;
    EXPECT_EQ(*ClassicMaxQuantity(in), 0);
    // MV 0 with L 1: the buy is limited by the money lots.
    in.MV = 0;
    in.L = 1;
    EXPECT_EQ(*ClassicMaxQuantity(in), 10);
    in.buy = false;
    in.PV = 7;
    EXPECT_EQ(*ClassicMaxQuantity(in), 7);
    // A sell of FEV with no market price cannot be computed.
    in.fevInstrument = true;
    EXPECT_FALSE(ClassicMaxQuantity(in).has_value());
    in.last = 1.1;
    in.LV = 2;
    EXPECT_DOUBLE_EQ(*ClassicMaxQuantity(in), 3.5);
}

TEST(OrderFigures, PlannedMarginBothWays) {
    SPlannedMarginInputs in;
    in.Q = 10, in.V = 1000, in.CPR = 50000, in.CP = 20000, in.SM = 0, in.MM = 0, in.L = 0.5, in.N = 0;
    // Buy: D 40000, C 5000 + 20000, S 0, E 0: (65000 - 0) x 100 / 65000.
    EXPECT_DOUBLE_EQ(PlannedMargin(in), 100);
    // Sell with no position: D 60000, C 20000, S 10 / 0.5 x 1000 = 20000: 60000 x 100 / 80000.
    in.buy = false;
    EXPECT_DOUBLE_EQ(PlannedMargin(in), 75);
    // Nothing held: G 0 gives 0.
    SPlannedMarginInputs empty;
    empty.Q = 1;
    EXPECT_DOUBLE_EQ(PlannedMargin(empty), 0);
    // Liquidity 0 divides by 1 in S but still multiplies by 0 in C.
    in.L = 0;
    EXPECT_DOUBLE_EQ(PlannedMargin(in), (80000.0 - 10000) * 100 / 80000);
}

TEST(OrderFigures, VolumeTexts) {
    struct {
        const char* text;
        int volume;
    } parsed[] = {{"1.5M", 1500000}, {"250T", 250000}, {"7", 7}, {"", 0}, {"0,05m", 50000}, {"2t", 2000}};
    for (const auto& c : parsed) EXPECT_EQ(ParseVolumeText(c.text), c.volume) << c.text;
    struct {
        int volume;
        const char* text;
    } shown[] = {{1500000, "1.5M"}, {3000000, "3M"}, {250000, "0.25M"}, {50000, "0.05M"}};
    for (const auto& c : shown) EXPECT_EQ(VolumeText(c.volume), c.text) << c.volume;
    EXPECT_EQ(VolumePresets().size(), 19u);
}

TEST(OrderFigures, IcebergLotsStayConsistent) {
    struct {
        EIcebergField changed;
        bool focused;
        SIcebergLots before;
        SIcebergLots after;
    } cases[] = {
        {EIcebergField::Visible, false, {100, 400, 0}, {100, 400, 500}},
        {EIcebergField::Total, true, {100, 0, 300}, {100, 200, 300}},
        {EIcebergField::Total, true, {100, 50, 60}, {100, 0, 60}},    // below the visible lots
        {EIcebergField::Total, false, {100, 0, 300}, {100, 0, 300}},  // the program's own write
        {EIcebergField::Hidden, true, {100, 300, 0}, {100, 300, 400}},
    };
    for (auto c : cases) {
        UpdateIcebergLots(c.changed, c.focused, c.before);
        EXPECT_EQ(c.before.visible, c.after.visible);
        EXPECT_EQ(c.before.hidden, c.after.hidden);
        EXPECT_EQ(c.before.total, c.after.total);
    }
}

}  // namespace
