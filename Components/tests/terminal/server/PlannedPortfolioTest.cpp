// The planned-portfolio calculation of an order change, through the controller's orders handler: the
// instrument and money rows of PORTFOLIO_TQ, lots, accrued income, payment currencies, the broker-code
// chain and the portfolio tables without a calculator.

#include <gtest/gtest.h>

#include "terminal/app/model/AccountRecords.h"
#include "terminal/server/OrdersTestSupport.h"
#include "terminal/server/valuation/PlannedPortfolio.h"

namespace {

using orders_test::OrderValues;
using orders_test::SOrdersBench;
using orders_test::Values;

// The name under which the ruble money row is looked up: the host's string 280, or the model's
// constant when that string is empty. Asking the bench's own host keeps the look-ups right in
// either case.
std::string RublesCode(SOrdersBench& bench) {
    const std::string text = bench.controller->GetHost().LoadString(280);
    return text.empty() ? QvModel::kRublesReserve : text;
}

// Client 5 of broker 0 (known to the model), SBER with lot size 100 on TQBR in lots.
struct SPlannedBench : SOrdersBench {
    SPlannedBench() {
        Client(5, 0);
        Board("TQBR", 134);
        Quote("QUOTES_TQBR",
              {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LOTSIZE", CVarType(100)}});
        Loaded();
    }
};

// A buy of 10 lots of 100 has to appear as 1000 pieces in the SBER row, and its money as 25000 of
// volume plus 50 of accrued income in the ruble row. The planned money is negative because a buy
// spends it.
TEST(PlannedPortfolioTest, BuyOrderMovesInstrumentInPiecesAndRublesWithIncome) {
    SPlannedBench bench;
    // Read before the order is stored: the counter belongs to the process, so rows made by earlier
    // tests have already moved it and no fixed first key could be expected here.
    const std::uint32_t firstKey = CPlannedPortfolioCalculator::PeekNextRowKey();
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 10, 25000, 50));
    const std::string rubles = RublesCode(bench);

    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 1000);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_PLANNED_PORTFOLIO"), 1000);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, rubles, "I_IN_BUY_ORDERS"), 25050);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, rubles, "I_PLANNED_PORTFOLIO"), -25050);
    // Made rows take keys counted down from 4294967294, one process-wide counter.
    EXPECT_EQ(bench.PlannedRow("PORTFOLIO_TQ", 5, "SBER")->GetField(0).GetULong(), firstKey);
    // The instrument's row is made before the money row, so the money row holds the next key down.
    EXPECT_EQ(bench.PlannedRow("PORTFOLIO_TQ", 5, rubles)->GetField(0).GetULong(), firstKey - 1);

    // The order leaves the active states: everything it held is given back.
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 19, 3, 10, 25000, 50));
    // The expected value is 0 and not -999999: the made rows stay in the table, and only the
    // order's share is taken out of them.
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 0);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_PLANNED_PORTFOLIO"), 0);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, rubles, "I_PLANNED_PORTFOLIO"), 0);
}

TEST(PlannedPortfolioTest, InsertedConditionsDecideWhatCounts) {
    struct SCase {
        LONG condition;
        double planned;  // the ruble row's; -999999 when no row is made
    } cases[] = {{16, -999999},  {19, -999999}, {23, -999999}, {128, -999999},
                 {129, -999999}, {14, 25000},  // executed: the volume without the accrued income
                 {12, 25050}};
    // Kind 4 is a sell, so the planned rubles are positive. With a volume of 25000 and an income
    // of 50, condition 12 counts both and gives 25050, condition 14 gives 25000, and the other
    // five make no money row.
    for (const SCase& c : cases) {
        // A new bench for each case keeps order 1 an insertion; in a shared one the second case
        // would be a change of the order stored by the first.
        SPlannedBench bench;
        bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", c.condition, 4, 10, 25000, 50));
        EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, RublesCode(bench), "I_PLANNED_PORTFOLIO"), c.planned)
            << c.condition;
    }
}

TEST(PlannedPortfolioTest, BoardInPiecesTakesTheSizeAsItIs) {
    SPlannedBench bench;
    // Takes the place of the type 134 set by the bench, and has to come before the order. Under
    // 134 the size of 10 would count as 10 * 100 = 1000 pieces; under 133 it stays 10, negative in
    // the planned position because the order sells.
    bench.Board("TQBR", 133);
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 4, 10, 25000));
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_SELL_ORDERS"), 10);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_PLANNED_PORTFOLIO"), -10);
}

// Without a quote row there is no lot size to multiply by, so the size of 7 goes into the
// portfolio unchanged. The order still counts, and the host gets an error line naming the
// instrument and the board.
TEST(PlannedPortfolioTest, MissingQuoteRowIsReportedAndLeavesTheQuantity) {
    SPlannedBench bench;
    bench.Store("ORDERS", 1, OrderValues(5, "GAZP", "TQBR", 12, 3, 7, 1000));
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "GAZP", "I_IN_BUY_ORDERS"), 7);
    bool reported = false;
    for (const std::string& line : bench.host.ErrorLines())
        reported = reported || line.find("no quote row of GAZP on TQBR") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Exactly one money row is made for each payment currency. USD gets a row of its own, while SUR
// and an empty currency both mean the ruble row.
TEST(PlannedPortfolioTest, PaymentCurrencyChoosesTheMoneyRow) {
    for (const char* pay : {"USD", "SUR", ""}) {
        SPlannedBench bench;
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("AAPL")},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LOTSIZE", CVarType(1)},
                                    {"I_PAYVALUTA", CVarType(pay)}});
        Values order = OrderValues(5, "AAPL", "TQBR", 12, 3, 2, 18000);
        // Given in all three cases, so the ruble ones also show that it is not used there: they
        // expect -18000 from the order's volume, and only USD expects -200 from this field.
        order.emplace_back("I_REMAINDER_CUR_VOLUME", CVarType(200.0));
        bench.Store("ORDERS", 1, order);
        const bool foreign = std::string(pay) == "USD";
        // A foreign payment currency is money: a buy spends it.
        EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "USD", "I_PLANNED_PORTFOLIO"),
                         foreign ? -200 : -999999)
            << pay;
        EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, RublesCode(bench), "I_PLANNED_PORTFOLIO"),
                         foreign ? -999999 : -18000)
            << pay;
    }
}

// Clients 7 and 8 name each other as broker, so a walk up the chain that did not remember whom it
// had met would not end. One lot of 100 gives each of them 100; a figure of 200 for client 7 would
// mean it was counted twice.
TEST(PlannedPortfolioTest, BrokerChainCarriesTheDeltaAndEndsAtAClientMetAgain) {
    SPlannedBench bench;
    bench.Client(7, 8);
    bench.Client(8, 7);
    bench.Store("ORDERS", 1, OrderValues(7, "SBER", "TQBR", 12, 3, 1, 0));
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 7, "SBER", "I_IN_BUY_ORDERS"), 100);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 8, "SBER", "I_IN_BUY_ORDERS"), 100);
}

TEST(PlannedPortfolioTest, UnknownZeroOrNegativeClientsChangeNothing) {
    SPlannedBench bench;
    // The keys come out as 10, 7 and 52, so each order is a row of its own and none is a change of
    // another. Client 42 is a plausible number that the bench never registered.
    for (long long client : {0LL, -3LL, 42LL})
        bench.Store("ORDERS", client + 10, OrderValues(client, "SBER", "TQBR", 12, 3, 1, 100));
    EXPECT_EQ(bench.Table("PORTFOLIO_TQ").GetRowCount(), 0u);
}

TEST(PlannedPortfolioTest, PortfolioTableWithoutCalculatorGetsNone) {
    SPlannedBench bench;
    // Sends the orders to a portfolio table for which no calculator is made; the order must then
    // leave no row there, nor in PORTFOLIO.
    bench.controller->m_ordersToPortfolio = {{"ORDERS", "PORTFOLIO_EQ"}};
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 1, 100));
    EXPECT_EQ(bench.Table("PORTFOLIO_EQ").GetRowCount(), 0u);
    EXPECT_EQ(bench.Table("PORTFOLIO").GetRowCount(), 0u);
    std::set<std::int64_t> none;
    // For a table name without a calculator the result is null and not an error, so whoever calls
    // Create has to test the pointer before using it.
    EXPECT_EQ(CPlannedPortfolioCalculator::Create(*bench.controller, bench.controller->GetDataSourceUpdater(),
                                                  "PORTFOLIO_FX", none),
              nullptr);
}

TEST(PlannedPortfolioTest, CetsOrderOfAnInstrumentTheBoardLacksChangesNothing) {
    SPlannedBench bench;
    bench.controller->m_ordersToPortfolio = {{"ORDERS", "PORTFOLIO_CETS"}};
    Values order = OrderValues(5, "USDRUB", "CETS", 12, 3, 1, 90);
    order.emplace_back("I_REMAINDER_CUR_VOLUME", CVarType(1.0));
    // The unknown instrument must neither throw out of the orders handler nor leave a money row
    // behind without its instrument row.
    EXPECT_NO_THROW(bench.Store("ORDERS", 1, order));
    EXPECT_EQ(bench.Table("PORTFOLIO_CETS").GetRowCount(), 0u);
}

TEST(PlannedPortfolioTest, EquityOrderOfAMarkedClientMovesTheTPlusPortfolioToo) {
    for (const bool marked : {true, false}) {
        SPlannedBench bench;
        bench.controller->m_ordersToPortfolio = {{"ORDERS", "PORTFOLIO"}};
        // The mark has to be set before the order is stored. With it, 2 lots of 100 reach
        // PORTFOLIO_TQ as 200 pieces and the rubles fall by 500; without it neither row is made,
        // and both look-ups give -999999.
        if (marked) bench.controller->GetLimitTypeClients().insert(5);
        bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 2, 500));
        // PORTFOLIO itself has no I_CREATE_OR_OPEN in this catalog and is left alone.
        EXPECT_EQ(bench.Table("PORTFOLIO").GetRowCount(), 0u);
        EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), marked ? 200 : -999999);
        EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, RublesCode(bench), "I_PLANNED_PORTFOLIO"),
                         marked ? -500 : -999999);
    }
}

}  // namespace
