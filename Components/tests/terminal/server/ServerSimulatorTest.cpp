// The server controller against the simulator over the tests' catalog: connected through its
// settings, loaded to the end of the initial load, every row event through the handler, the consumers
// and the export in order, securities rows in the model; and the orders kept across a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "terminal/protocol/MarketSim.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

// The journal's entries that name the table.
Journal Of(const Journal& journal, const std::string& table) {
    Journal out;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(out),
                 [&](const std::string& entry) { return entry.find(table) != std::string::npos; });
    return out;
}

TEST(ServerControllerWithSimulator, LoadsServesEveryRowEventInOrderAndKeepsTheOrdersAcrossARestart) {
    SControllerBench bench;
    testing_support::WriteAll(bench.folder.file("scenario.txt"),
                              "data SECURITIES_TQBR 1 1=SBER 2=Sber 3=10 4=0.01 5=RUB\n"
                              "data SECURITIES_TQBR 2 1=GAZP 2=Gazprom 3=10 4=0.01 5=RUB\n"
                              "data ORDERS_TQ 10 1=SBER 2=5 3=250.5 4=100\n"
                              "await load\n"
                              "insert ORDERS_TQ 11 1=GAZP 2=7 3=160 4=101\n"
                              "change ORDERS_TQ 10 2=3\n"
                              "delete ORDERS_TQ 11\n"
                              "status 507 done\n");
    protocol_test::CSimulator sim(
        {"--catalog", FixturePath("server-catalog.xml"), "--scenario", bench.folder.file("scenario.txt")});
    ASSERT_NE(sim.Port(), 0);

    CSettings settings;
    server_test::PointAtSimulator(settings, sim.Port());
    bench.host.settings = &settings;
    bench.model->tableMarkets["SECURITIES_TQBR"] = "TQBR";

    CTestServerController& controller = *bench.controller;
    Journal& journal = bench.rows;
    controller.SetTableHandler(ETableHandler::Orders, [&](QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                                          const QvDb2::CRow&, int change) {
        journal.push_back(std::string(change ? "handler changed " : "handler new ") + table.GetName() + " " +
                          newRow.GetField(0).GetString());
        return true;
    });
    CJournalConsumer consumer(&controller, journal, {"ORDERS_TQ"});
    controller.Start();
    journal.clear();
    ASSERT_TRUE(controller.Connect());
    EXPECT_EQ(controller.GetConnectionState(), CServerController::kConnecting);
    EXPECT_EQ(controller.GetCurrentConnInfo().host, "127.0.0.1");
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsLoadComplete(); }));
    ASSERT_TRUE(controller.PumpUntil([&] {
        return controller.Table("ORDERS_TQ").GetRowCount() == 1 &&
               std::count(journal.begin(), journal.end(), "deleted ORDERS_TQ 11");
    }));

    // The subscription empties each table first; then every event goes handler, consumers, export.
    EXPECT_EQ(Of(journal, "ORDERS_TQ"),
              (Journal{"consumer cleared ORDERS_TQ", "cleared ORDERS_TQ", "handler new ORDERS_TQ 10",
                       "consumer new ORDERS_TQ 10", "new ORDERS_TQ 10", "handler new ORDERS_TQ 11",
                       "consumer new ORDERS_TQ 11", "new ORDERS_TQ 11", "handler changed ORDERS_TQ 10",
                       "consumer changed ORDERS_TQ 10", "changed ORDERS_TQ 10",
                       "consumer deleted ORDERS_TQ 11", "deleted ORDERS_TQ 11"}));
    // The securities rows became the model's instruments of their market.
    ASSERT_EQ(bench.model->added.size(), 2u);
    EXPECT_EQ(bench.model->added[0].first, "TQBR");
    EXPECT_EQ(bench.model->added[1].second.shortName, "Gazprom");
    EXPECT_EQ(bench.model->added[1].second.lotSize, 10);
    EXPECT_EQ(bench.model->added[1].second.currency, "RUB");
    EXPECT_EQ(controller.SendText("\x1c"
                                  "100\x1d"
                                  "52\x1c",
                                  false),
              0);
    // The scenario's closing server message is the only thing shown.
    for (const std::string& line : bench.host.ErrorLines()) EXPECT_EQ(line, "Сообщение сервера | done \r\n");

    // The orders come back with the next Start, before any connection.
    controller.StopController();
    controller.Start();
    QvDb2::CTable& orders = controller.Table("ORDERS_TQ");
    ASSERT_EQ(orders.GetRowCount(), 1u);
    const QvDb2::CRow kept = orders.GetRow(CVarType(10u));
    EXPECT_EQ(std::string(kept.GetField(orders, "I_QUANTITY").GetString()), "3");
    EXPECT_EQ(std::string(kept.GetField(orders, "I_TXID").GetString()), "100");
}

}  // namespace
