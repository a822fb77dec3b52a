// Orders placed against the simulator: the order desk answers the catalog's order transaction with
// order rows, a fill with the execution and the client's position; the controller mirrors the orders,
// sounds the execution and keeps the planned portfolio.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "terminal/protocol/MarketSim.h"
#include "terminal/server/OrdersTestSupport.h"

namespace {

using orders_test::SOrdersBench;

// The simulator's order desk over client 5 on TQBR with SBER last at 250.5, the bench's controller
// pointed at it; Load connects and waits for the end of the initial data.
struct SOrderDesk {
    SOrderDesk() {
        testing_support::WriteAll(bench.folder.file("orders-catalog.xml"), orders_test::OrdersCatalog());
        testing_support::WriteAll(bench.folder.file("orders-data.txt"),
                                  "data CLIENTS 5 1=Trader 2=trader 4=0 5=0\n"
                                  "data RS8 1 1=TQBR 2=1 3=1 4=133\n"
                                  "data QUOTES_TQBR 1 1=SBER 2=TQBR 3=250.5\n");
        sim = std::make_unique<protocol_test::CSimulator>(
            std::vector<std::string>{"--catalog", bench.folder.file("orders-catalog.xml"), "--data",
                                     bench.folder.file("orders-data.txt")});
        server_test::PointAtSimulator(settings, sim->Port());
        bench.host.settings = &settings;
    }
    bool Load() {
        orders_test::COrdersTestController& controller = *bench.controller;
        if (sim->Port() == 0 || !controller.Connect() ||
            !controller.PumpUntil([&] { return controller.IsLoadComplete(); }))
            return false;
        controller.m_ordersToPortfolio = {{"ORDERS", "PORTFOLIO_TQ"}};
        return true;
    }
    void Place(double price, LONG quantity) {
        QvDb2::CTable& request = bench.Table("NEW_ORDER");
        bench.controller->GetDataSource()->InsertRow(request,
                                                     server_test::MakeRow(request, 0,
                                                                          {{"I_SECCODE", CVarType("SBER")},
                                                                           {"I_QUANTITY", CVarType(quantity)},
                                                                           {"I_PRICE", CVarType(price)}}));
    }

    SOrdersBench bench;
    std::unique_ptr<protocol_test::CSimulator> sim;
    CSettings settings;
};

TEST(OrdersWithSimulator, PlacedOrdersAreMirroredPlannedAndFilled) {
    SOrderDesk desk;
    SOrdersBench& bench = desk.bench;
    bench.host.qvActive = true;
    bench.routing.connected = true;
    orders_test::COrdersTestController& controller = *bench.controller;
    ASSERT_TRUE(desk.Load());

    const auto place = [&](double price, LONG quantity) { desk.Place(price, quantity); };
    // Below the last price: the order stays active and counts in the planned portfolio.
    place(200, 10);
    ASSERT_TRUE(controller.PumpUntil([&] { return bench.Table("ORDERS").GetRowCount() == 1; }));
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 10);
    EXPECT_EQ(bench.Table("LOCAL_EXT_ORDERS").GetRowCount(), 1u);

    // At the last price: filled at once, the execution sounds, the planned figures give it back.
    place(260, 5);
    ASSERT_TRUE(controller.PumpUntil([&] { return bench.Table("PORTFOLIO").GetRowCount() == 1; }));
    EXPECT_EQ(bench.host.alarms, (std::vector<std::string>{"order_execution 5 ORDERS"}));
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 10);
    EXPECT_EQ(bench.Table("LOCAL_EXT_ORDERS").GetRowCount(), 2u);
    // Moved away from the price, then cancelled: what the first order held goes step by step.
    const auto request = [&](const char* transaction, const orders_test::Values& values) {
        QvDb2::CTable& table = bench.Table(transaction);
        controller.GetDataSource()->InsertRow(table, server_test::MakeRow(table, 0, values));
    };
    request("MOVE_ORDER", {{"I_ORDER_CODE", CVarType(1)}, {"I_QUANTITY", CVarType(4)}});
    ASSERT_TRUE(controller.PumpUntil(
        [&] { return bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS") == 4; }));
    request("KILL_ORDER", {{"I_ORDER_CODE", CVarType(1)}});
    ASSERT_TRUE(controller.PumpUntil(
        [&] { return bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS") == 0; }));
    EXPECT_EQ(bench.host.alarms.size(), 1u);
    std::vector<QvDb2::CRow> positions;
    bench.Table("PORTFOLIO").GetAllRows(positions);
    EXPECT_DOUBLE_EQ(positions[0].GetField(bench.Table("PORTFOLIO"), "I_CURRENT_PORTFOLIO").GetDouble(), 5);

    // After a reconnect the server sends the orders again: nothing is counted twice, nothing sounds.
    controller.Disconnect(false, true, false);
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }));
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsLoadComplete() && controller.IsReady(); }));
    ASSERT_TRUE(controller.PumpUntil([&] { return bench.Table("ORDERS").GetRowCount() == 2; }));
    // The placeholder row of the orders that hold nothing any more went with them.
    EXPECT_EQ(bench.PlannedRow("PORTFOLIO_TQ", 5, "SBER"), nullptr);
    EXPECT_EQ(bench.host.alarms.size(), 1u);
    EXPECT_TRUE(controller.GetDeferredPlannedPortfolio().empty());

    // A reload of the portfolio rebuilds the planned figures from the orders in memory at once and
    // enables the refresh again when the server's snapshot has come.
    place(200, 3);
    ASSERT_TRUE(controller.PumpUntil([&] { return bench.Table("ORDERS").GetRowCount() == 3; }));
    controller.ReloadTable("PORTFOLIO_TQ");
    EXPECT_FALSE(controller.IsReady());
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 3);
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsReady(); }));
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 3);
}

TEST(OrdersWithSimulator, AnOrderActiveAcrossAReconnectCountsOnce) {
    SOrderDesk desk;
    SOrdersBench& bench = desk.bench;
    orders_test::COrdersTestController& controller = *bench.controller;
    ASSERT_TRUE(desk.Load());
    desk.Place(200, 10);
    ASSERT_TRUE(controller.PumpUntil([&] { return bench.Table("ORDERS").GetRowCount() == 1; }));
    const std::string rubles = QvModel::kRublesReserve;
    const auto figures = [&] {
        std::vector<double> all;
        for (const std::string& code : {std::string("SBER"), rubles})
            for (const char* acronym : {"I_IN_BUY_ORDERS", "I_PLANNED_PORTFOLIO"})
                all.push_back(bench.Figure("PORTFOLIO_TQ", 5, code, acronym));
        return all;
    };
    const std::vector<double> before = figures();
    EXPECT_DOUBLE_EQ(before[0], 10);
    EXPECT_DOUBLE_EQ(before[1], 10);
    EXPECT_GT(before[2], 0);

    // The server sends the active order again into tables the subscription cleared.
    controller.Disconnect(false, true, false);
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }));
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsLoadComplete() && controller.IsReady(); }));
    ASSERT_TRUE(controller.PumpUntil([&] { return bench.Table("ORDERS").GetRowCount() == 1; }));
    controller.ProcessMessages(75);
    EXPECT_EQ(figures(), before);
}

}  // namespace
