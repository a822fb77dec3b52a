// Order and deal rows through the controller's handlers: the changes kept until the initial load has
// ended and forgotten at a loss or a new subscription, the alarms, the local mirror tables with the
// server's date, the row cache.

#include <gtest/gtest.h>

#include <ctime>

#include "terminal/server/OrdersTestSupport.h"

namespace {

using orders_test::OrderValues;
using orders_test::SOrdersBench;
using orders_test::Values;

// Stays in the connecting state after construction, so stored orders are kept back instead of
// counted until Loaded() switches it to logged in.
struct SDeferBench : SOrdersBench {
    SDeferBench() {
        Client(5, 0);
        Board("TQBR", 133);
        // Set last, because the base constructor has already started the controller and this has
        // to override whatever state that left.
        controller->m_connectionState = CServerController::kConnecting;
    }
    // Gives -999999 while no planned row exists, so a missing row can't pass for a figure of zero.
    double Bought() { return Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"); }
};

// Both stores use key 1, yet two changes are kept: one per store, not one per order. Replayed,
// they must end at the second remainder, 4; adding the two remainders would give 14.
TEST(OrderRowsTest, ChangesBeforeTheEndOfTheInitialDataAreAppliedAfterwardsInOrder) {
    SDeferBench bench;
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 10, 0));
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 4, 0));
    EXPECT_EQ(bench.controller->GetDeferredPlannedPortfolio().size(), 2u);
    EXPECT_EQ(bench.Table("PORTFOLIO_TQ").GetRowCount(), 0u);
    bench.Loaded();
    EXPECT_DOUBLE_EQ(bench.Bought(), 4);
    EXPECT_TRUE(bench.controller->GetDeferredPlannedPortfolio().empty());
}

TEST(OrderRowsTest, KeptChangesAreForgottenAtALossAndAtTheNextSubscription) {
    // Each turn builds its own bench, so nothing kept in the first turn can reach the second.
    for (const bool loss : {true, false}) {
        SDeferBench bench;
        bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 10, 0));
        if (loss) {
            bench.controller->ProcessConnectionLost();
        } else {
            std::vector<std::string> requests;
            // The built requests are not looked at; the call matters only for dropping the kept
            // changes.
            bench.controller->BuildSubscription(requests, false);
        }
        // The server sends the order again after the new login; it counts once.
        bench.controller->m_connectionState = CServerController::kConnecting;
        // Key 2 makes this a different row from the one stored before. Had the change of row 1
        // survived, both would be counted and the figure would be 20 instead of 10.
        bench.Store("ORDERS", 2, OrderValues(5, "SBER", "TQBR", 12, 3, 10, 0));
        bench.Loaded();
        EXPECT_DOUBLE_EQ(bench.Bought(), 10) << loss;
    }
}

TEST(OrderRowsTest, ChangesWhileDisconnectedAreDropped) {
    SDeferBench bench;
    // Unlike the connecting state, this one keeps nothing for later: the list stays empty after
    // the store.
    bench.controller->m_connectionState = CServerController::kDisconnected;
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 10, 0));
    EXPECT_TRUE(bench.controller->GetDeferredPlannedPortfolio().empty());
}

TEST(OrderRowsTest, AlarmsAndPlannedChangesFollowTheOrderConditions) {
    SOrdersBench bench;
    bench.Client(5, 0);
    bench.Board("TQBR", 133);
    bench.Loaded();
    Values trader = OrderValues(5, "SBER", "TQBR", 12, 3, 10, 0);
    // The added I_SYSTEM value is what sets this row apart from the plain ones; order 2 is
    // inserted without it and raises no add_order_trader alarm.
    trader.emplace_back("I_SYSTEM", CVarType(25));
    bench.Store("ORDERS", 1, trader);
    // The same key moves from condition 12 to 14 with nothing remaining: this raises the execution
    // alarm and gives back the 10 counted before.
    bench.Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 14, 3, 0, 0));
    // Inserted already executed: counted, no execution alarm.
    bench.Store("ORDERS", 2, OrderValues(5, "SBER", "TQBR", 14, 3, 3, 0));
    // A change from a state other than 12, 13 or 15 is not counted at all.
    bench.Store("ORDERS", 2, OrderValues(5, "SBER", "TQBR", 12, 3, 8, 0));
    EXPECT_EQ(bench.host.alarms,
              (std::vector<std::string>{"add_order_trader 6 ORDERS", "order_execution 5 ORDERS"}));
    // Order 1 adds 10 and then gives it back, order 2 adds 3 on insertion, and its later change to
    // 8 is ignored, which leaves 3.
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 3);
}

// ---- the local mirrors ----

std::string OrdersDay(int daysFromNow) {
    // Uses the production formatter, so the text has the same form as the date the mirroring
    // compares with. An argument of -1 goes back 86400 seconds, to yesterday.
    return CServerOrders::DateText(std::time(nullptr) + daysFromNow * 86400);
}

// Fills the columns that the mirror takes over. The date is a parameter because only orders of the
// current day are copied.
Values MirroredOrder(long long code, const std::string& date) {
    return {{"I_ORDER_CODE", CVarType(code)},   {"I_CLIENT_NAME", CVarType(5)},
            {"I_NAME", CVarType("SBER")},       {"I_SHORTNAME", CVarType("SBER")},
            {"TRADEBOARD", CVarType("PSEQ")},   {"I_ORDER_CONDITION", CVarType(12)},
            {"I_DIRECTION", CVarType(3)},       {"I_TIME", CVarType("10:00:00")},
            {"I_DATE", CVarType(date.c_str())}, {"I_BROKERREF", CVarType("R1")},
            {"I_PRICE", CVarType(250.5)},       {"I_PRICESIZE", CVarType(10)},
            {"I_PRICEVOL", CVarType(2505.0)},   {"I_REMAINDER_SIZE", CVarType(10.0)},
            {"I_ORDERREF", CVarType("ext-7")}};
}

TEST(OrderRowsTest, OrdersAreMirroredOnlyWithTheConnectorAndQueuedWhileNoRouterIsConnected) {
    SOrdersBench bench;
    bench.Loaded();
    // With the connector off the order is neither mirrored nor queued, although its date is
    // today's.
    bench.Store("ORDERS", 1, MirroredOrder(77, OrdersDay(0)));
    EXPECT_EQ(bench.Table("LOCAL_EXT_ORDERS").GetRowCount(), 0u);
    EXPECT_TRUE(bench.Orders().GetPendingExtOrders().empty());

    bench.host.qvActive = true;
    bench.routing.connected = true;
    bench.Store("ORDERS", 2, MirroredOrder(77, OrdersDay(0)));
    QvDb2::CTable& local = bench.Table("LOCAL_EXT_ORDERS");
    ASSERT_EQ(local.GetRowCount(), 1u);
    // The mirror row is found by the order code 77, not by the key 2 that the row has in ORDERS.
    const QvDb2::CRow row = local.GetRow(CVarType(77LL));
    // I_ORDERREF of the order arrives under another name, I_EXTREF.
    EXPECT_EQ(std::string(row.GetField(local, "I_EXTREF").GetString()), "ext-7");
    EXPECT_EQ(row.GetField(local, "I_ORDER_CODE").GetInt64(), 77);

    // Not connected: queued, even though the table holds the order.
    bench.routing.connected = false;
    bench.Store("ORDERS", 2, MirroredOrder(77, OrdersDay(0)));
    EXPECT_EQ(bench.Orders().GetPendingExtOrders().size(), 1u);
    // Yesterday's order is not copied at all.
    bench.Store("ORDERS", 3, MirroredOrder(78, OrdersDay(-1)));
    // The router is still disconnected, so an accepted order would have raised the queue to 2. The
    // count of 1 shows that the date is checked before queueing.
    EXPECT_EQ(bench.Orders().GetPendingExtOrders().size(), 1u);
}

TEST(OrderRowsTest, OrdersTableWithoutTheMirroredColumnsIsNotMirrored) {
    SOrdersBench bench;
    bench.host.qvActive = true;
    bench.routing.connected = true;
    QvDb2::CTable& local = bench.Table("LOCAL_EXT_ORDERS");
    // An empty row in the mirror's layout, for the call to fill.
    QvDb2::CRow copy(local);
    QvDb2::CTable& narrow = bench.Table("ORDERS_TQ");
    const QvDb2::CRow order = server_test::MakeRow(narrow, 1, {{"I_NAME", CVarType("SBER")}});
    // Called directly to see the result itself: false tells the caller that the source table can't
    // supply an order copy.
    EXPECT_FALSE(bench.Orders().FillExtOrderRow(local, copy, narrow, order));
}

TEST(OrderRowsTest, TodayIsTheServersDayOnceItsTimeIsKnown) {
    SOrdersBench bench;
    // Three days ahead, but without effect until the server time is marked as known; until then
    // the local clock decides.
    bench.controller->m_serverTimeOffset = 3 * 86400;
    EXPECT_EQ(bench.Orders().TodayText(), OrdersDay(0));
    bench.controller->m_serverTimeKnown = true;
    EXPECT_EQ(bench.Orders().TodayText(), OrdersDay(3));
}

TEST(OrderRowsTest, DealsOfTodayAreMirroredWithoutTheColumnsTheTableLacks) {
    SOrdersBench bench;
    bench.host.qvActive = true;
    bench.routing.connected = true;
    const auto deal = [](long long id, const std::string& date) {
        // The deal number is the key plus 1000, so the checks below can tell which of the two the
        // mirror uses as its key.
        return Values{{"I_DEAL_NUMBER", CVarType(id + 1000)}, {"I_ORDER_CODE", CVarType(77)},
                      {"I_SHORTNAME", CVarType("SBER")},      {"TRADEBOARD", CVarType("TQBR")},
                      {"I_DIRECTION", CVarType(3)},           {"I_DATE", CVarType(date.c_str())},
                      {"I_PRICE", CVarType(250.5)},           {"I_PRICESIZE", CVarType(10)}};
    };
    bench.Store("DEALS", 1, deal(1, OrdersDay(0)));
    // Yesterday's deal is skipped even with the router connected, hence one mirror row below.
    bench.Store("DEALS", 2, deal(2, OrdersDay(-1)));
    QvDb2::CTable& local = bench.Table("LOCAL_EXT_DEALS");
    ASSERT_EQ(local.GetRowCount(), 1u);
    // Deals keep their DEALS key in the mirror: the row is found under 1 while its I_DEAL_NUMBER
    // is 1001. Orders are keyed by order code instead.
    const QvDb2::CRow row = local.GetRow(CVarType(1LL));
    EXPECT_EQ(row.GetField(local, "I_DEAL_NUMBER").GetInt64(), 1001);
    // DEALS has no commission column, so the field stays without a value and the rest of the row
    // is still copied.
    EXPECT_FALSE(row.GetField(local, "I_COMMISSION").HasValue());

    // Not connected: the deal waits for the outside systems manager.
    bench.routing.connected = false;
    bench.Store("DEALS", 3, deal(3, OrdersDay(0)));
    EXPECT_EQ(bench.Orders().GetPendingExtDeals().size(), 1u);
    EXPECT_EQ(local.GetRowCount(), 1u);
}

TEST(OrderRowsTest, PortfolioMirrorKeepsOneRowPerPositionAndTheStoreFindsItsName) {
    SOrdersBench bench;
    // The router stays disconnected here and the rows reach the mirror all the same, unlike orders
    // and deals.
    bench.host.qvActive = true;
    QvDb2::CTable& portfolio = bench.Table("PORTFOLIO_TQ");
    const auto position = [&](long long rid, double total) {
        return server_test::MakeRow(portfolio, rid,
                                    {{"I_CLIENT_NAME", CVarType(5)},
                                     {"I_SHORTNAME", CVarType("SBER")},
                                     {"I_NAME", CVarType("SBER")},
                                     {"I_INSTRUMENT_TYPE", CVarType(2)},
                                     {"I_TOTAL", CVarType(total)}});
    };
    bench.Orders().MirrorPortfolioRow(portfolio, position(1, 10));
    bench.Orders().MirrorPortfolioRow(portfolio, position(2, 20));
    // Repeats key 1 with a new total: the row is updated in place, so two rows remain and I_TOTAL
    // 30 replaces 10 in I_CURRENT_PORTFOLIO.
    bench.Orders().MirrorPortfolioRow(portfolio, position(1, 30));
    QvDb2::CTable& local = bench.Table("LOCAL_EXT_PORTFOLIO");
    ASSERT_EQ(local.GetRowCount(), 2u);
    EXPECT_DOUBLE_EQ(local.GetRow(CVarType(1LL)).GetField(local, "I_CURRENT_PORTFOLIO").GetDouble(), 30);
    // The position rows set no board, so this value is supplied by the mirroring.
    EXPECT_EQ(std::string(local.GetRow(CVarType(1LL)).GetField(local, "TRADEBOARD").GetString()), "TQBR");

    // A second bench has its own controller and tables, so this mirror starts without rows.
    SOrdersBench empty;
    QvDb2::CTable& target = empty.Table("LOCAL_EXT_PORTFOLIO");
    empty.Orders().StoreExtPortfolioRow(
        server_test::MakeRow(target, 99, {{"I_SHORTNAME", CVarType("GAZP")}}));
    ASSERT_EQ(target.GetRowCount(), 1u);
    // The row was passed with key 99 but is found under 0: the store chooses the key itself.
    EXPECT_EQ(std::string(target.GetRow(CVarType(0LL)).GetField(target, "I_SHORTNAME").GetString()), "GAZP");
}

TEST(OrderRowsTest, MergedCachedRowKeepsFieldsTheNewRowLeavesEmpty) {
    SOrdersBench bench;
    QvDb2::CTable& portfolio = bench.Table("PORTFOLIO_TQ");
    EXPECT_TRUE(bench.Orders().CacheRowIfAbsent(
        "PORTFOLIO_TQ",
        server_test::MakeRow(portfolio, 4, {{"I_NAME", CVarType("SBER")}, {"I_TOTAL", CVarType(5.0)}})));
    // Key 4 is already cached, so the empty row is refused and can't wipe the name and total.
    EXPECT_FALSE(bench.Orders().CacheRowIfAbsent("PORTFOLIO_TQ", server_test::MakeRow(portfolio, 4, {})));
    EXPECT_TRUE(bench.Orders().MergeCachedRow(
        "PORTFOLIO_TQ", server_test::MakeRow(portfolio, 4, {{"I_TOTAL", CVarType(7.0)}})));
    // Only I_TOTAL was set in the merged row, so it goes from 5 to 7 while I_NAME keeps its cached
    // value.
    const QvDb2::CRow& cached = bench.controller->GetLocalRows()["PORTFOLIO_TQ"][4];
    EXPECT_EQ(std::string(cached.GetField(portfolio, "I_NAME").GetString()), "SBER");
    EXPECT_DOUBLE_EQ(cached.GetField(portfolio, "I_TOTAL").GetDouble(), 7);
    // Merging needs a row cached under the same key; nothing was cached under 5.
    EXPECT_FALSE(bench.Orders().MergeCachedRow("PORTFOLIO_TQ", server_test::MakeRow(portfolio, 5, {})));
}

}  // namespace
