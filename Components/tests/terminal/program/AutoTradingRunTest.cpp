// The automatic strategies follow the connections of the running program on a market that runs them
// (QV_TESSAMAR=1): an outside connector starts the manager when it reports itself synchronised and
// its loss stops it, with "ZUZoraz" naming the server, the client and the loss; the own-server
// connector whose session names no client of its own ends the connection with the message; and on
// the strategies demo of scripts/run --strategies a follower's signal becomes an order of the trading
// server, its deal is reported to the strategies server and another client's signal stays as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "common/TempDir.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/tableview/ui/TableView.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;
using program_test::Told;

CExtSystemsManager* Manager(program::CProgram& program) {
    return dynamic_cast<CExtSystemsManager*>(&program.GetRoutes()->GetStrategies());
}

std::string StrategyLog() {
    return testing_support::ReadAll(platform::text::Cp1251ToUtf8(GetLogFolder()) + "ZUZoraz.log");
}

QvDb2::CTable* Table(program::CProgram& program, int server, const char* name) {
    CServerControllerBinding* binding = program.GetBinding(server);
    CServerDataSource* source = binding ? binding->GetController().GetServerDataSource() : nullptr;
    return source ? source->FindTable(name) : nullptr;
}

// The rows of the table on that server whose field holds the value.
int CountRows(program::CProgram& program, int server, const char* name, const char* acronym,
              const std::string& value) {
    QvDb2::CTable* table = Table(program, server, name);
    int count = 0;
    if (table)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            count += std::string(row.GetFieldOrDefault(*table, acronym, CVarType()).GetString()) == value;
        });
    return count;
}

// The connector's deals of the orders of strategy 1.
int StrategyDeals(program::CProgram& program) {
    QvDb2::CTable* orders = Table(program, 0, "LOCAL_EXT_ORDERS");
    QvDb2::CTable* deals = Table(program, 0, "LOCAL_EXT_DEALS");
    if (!orders || !deals) return -1;
    std::set<std::int64_t> codes;
    orders->ForEachRow([&](const QvDb2::CRow& row) {
        if (std::string(row.GetField(*orders, "I_EXTREF").GetString()) == "Str1")
            codes.insert(row.GetField(*orders, "I_ORDER_CODE").GetInt64());
    });
    int count = 0;
    deals->ForEachRow([&](const QvDb2::CRow& row) {
        count += codes.count(row.GetField(*deals, "I_ORDER_CODE").GetInt64());
    });
    return count;
}

// The strategies demo of scripts/run --strategies, its signals coming every `seconds`.
std::vector<std::string> StrategiesMarket(const testing_support::TempDir& dir, int seconds) {
    std::string session = testing_support::ReadAll(program_test::Scenario("strategies-session.txt"));
    for (std::size_t at; (at = session.find("pause 30000")) != std::string::npos;)
        session.replace(at, 11, "pause " + std::to_string(seconds * 1000));
    testing_support::WriteAll(dir.file("strategies-session.txt"), session);
    return program_test::DemoMarket({"--catalog", program_test::Scenario("strategies-catalog.xml"), "--data",
                                     program_test::Scenario("strategies-market.txt"), "--scenario-for",
                                     "trader_qv=" + dir.file("strategies-session.txt")});
}

TEST(AutoTradingRun, AnOutsideConnectorStartsTradingOnItsSynchronisationAndItsLossStopsIt) {
    const int port = program_test::FreeLoopbackPort();
    CDemoRun run(program_test::DemoMarket(
        {"--zeredi-gateway", std::to_string(port), "--server-param", "QV_TESSAMAR=1"}));
    run.Peers().zerediGatewayPort = port;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(manager->IsStarted()) << "connectors are off: only the first router";

        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "ZeredI";
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 15s));
        EXPECT_TRUE(manager->IsImported());
        const std::int64_t client = program.GetBinding(0)->GetController().GetCurrentClientId();
        EXPECT_EQ(manager->GetClientId(), client);
        EXPECT_NE(StrategyLog().find("server connected. Client Id - " + std::to_string(client) + "."),
                  std::string::npos)
            << StrategyLog();

        // A sliced strategy order goes out one slice a tick of the frame's timer 18, each through the
        // route as a strategy order of its own.
        SOrderDescription order;
        order.source = "Str5";
        order.shortName = "WRYI";
        order.secCode = "WRYI";
        order.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        order.board = "TQBR";
        order.boardKnown = 1;
        order.clientId = client;
        order.direction = 1;
        order.orderType = 2;
        order.price = 4200;
        order.mayConfirm = false;
        manager->AddSlicedOrder({5, "WRYI", client}, order, 3, 1, 300, SOrderSlice::kSignalOrder);
        QvDb2::CTable* orders =
            program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("LOCAL_EXT_ORDERS");
        ASSERT_NE(orders, nullptr);
        const auto strategyOrders = [&] {
            int count = 0;
            orders->ForEachRow([&](const QvDb2::CRow& row) {
                count += std::string(row.GetField(*orders, "I_EXTREF").GetString()) == "Str5";
            });
            return count;
        };
        EXPECT_TRUE(program.PumpUntil([&] { return strategyOrders() == 3; }, 15s))
            << strategyOrders() << [&] {
                   std::string all;
                   for (const std::string& e : program_test::Events(program)) all += e + "\n";
                   return all;
               }();
        EXPECT_EQ(manager->GetSlicer().GetCount(), 0u);
        EXPECT_TRUE(manager->IsOwnExtOrder("Str5", "WRYI"));

        run.StopSimulator();
        ASSERT_TRUE(program.PumpUntil([&] { return !manager->IsStarted(); }, 15s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return StrategyLog().find("Connection Lost.") != std::string::npos ||
                       StrategyLog().find("ZeredI") != std::string::npos;
            },
            5s))
            << StrategyLog();
    });
}

TEST(AutoTradingRun, TheOwnServerConnectorWithoutAClientOfItsOwnEndsTheConnection) {
    CDemoRun run(program_test::DemoMarket({"--server-param", "QV_TESSAMAR=1"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "QV";
        program_test::ReconnectAndLoad(program);
        // The connector's session of the demo market has no CLIENTS row of its login.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Told(program, "Не удалось определить код клиента при подключении."); }, 30s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return !program.GetBinding(0)->GetController().IsConnected() &&
                       !program.GetBinding(1)->GetController().IsConnected();
            },
            10s))
            << program.GetBinding(0)->GetConnectionState() << " "
            << program.GetBinding(1)->GetConnectionState();
        EXPECT_FALSE(manager->IsStarted());
    });
}

TEST(AutoTradingRun, AFollowersSignalTradesTheDemoMarketAndItsDealIsReportedOnce) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 3));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) << StrategyLog();
        EXPECT_TRUE(Told(program, "Коннектор Tessamar подключен."));
        EXPECT_EQ(manager->GetClientId(), 2);
        EXPECT_TRUE(manager->IsFollower());

        // The first signal: 20 % of the managed sum in АртеВол (NFHH). Its order goes to the trading
        // server under the strategy's reference and comes back into "Свои заявки".
        ASSERT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 0, "LOCAL_EXT_ORDERS", "I_EXTREF", "Str1") > 0; }, 30s))
            << StrategyLog();
        EXPECT_GT(CountRows(program, 0, "ORDERS_TQ", "I_ORDERREF", "Str1"), 0);
        // Its deal reaches S_DEALS once, and the signal is executed on the server.
        ASSERT_TRUE(
            program.PumpUntil([&] { return CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") > 0; }, 30s))
            << StrategyLog();
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_SIGNALS", "I_STATUS", "14") >= 2; }, 10s));
        const std::string log = StrategyLog();
        EXPECT_NE(log.find("server connected. Client Id - 2."), std::string::npos) << log;
        EXPECT_NE(log.find("S_DEALS insert done. StrategyID = 1"), std::string::npos) << log;
        EXPECT_NE(log.find("is for client 3, not this user's."), std::string::npos) << log;
        // Petrova's signal stays as the server gave it.
        QvDb2::CTable* signalRows = Table(program, 1, "S_SIGNALS");
        ASSERT_NE(signalRows, nullptr);
        signalRows->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(*signalRows, "I_CLIENT_NAME").GetLong() == 3) {
                EXPECT_EQ(row.GetField(*signalRows, "I_STATUS").GetLong(), 0);
            }
        });

        // The next signal takes the share back to nothing: its sale follows once the position has.
        const int before = CountRows(program, 0, "LOCAL_EXT_ORDERS", "I_EXTREF", "Str1");
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 0, "LOCAL_EXT_ORDERS", "I_EXTREF", "Str1") > before; }, 30s))
            << StrategyLog();
        // Every deal of the strategy's orders is reported, each once.
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") == StrategyDeals(program); },
            20s))
            << CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") << " " << StrategyDeals(program);
        program.Pump(1s);
        EXPECT_EQ(CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1"), StrategyDeals(program));

        // "Свои заявки" shows the strategy's orders.
        SendMessage(program.GetFrame()->m_hWnd, WM_COMMAND, 33578, 0);
        CTableView* view = nullptr;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                view = program_test::FindTableView(*program.GetFrame(), "LOCAL_EXT_ORDERS");
                if (!view) return false;
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) >= 2;
            },
            10s));
        if (view)
            program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "strategies-own-orders");

        // "Список сигналов" shows the strategies server's signals.
        SendMessage(program.GetFrame()->m_hWnd, WM_COMMAND, 33566, 0);
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                CTableView* signalsView = program_test::FindTableView(*program.GetFrame(), "S_SIGNALS");
                if (!signalsView) return false;
                platform::ui::FindWindow(signalsView->GetList())->Client()->grab();
                return SendMessage(signalsView->GetList(), LVM_GETITEMCOUNT, 0, 0) >= 3;
            },
            10s));
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "strategies-signals");

        // The server goes and comes back: trading stops, and starts again once the user has connected
        // again and both connections have loaded, the connection's orders and deals imported anew.
        run.RestartSimulator(StrategiesMarket(dir, 3));
        EXPECT_TRUE(program.PumpUntil([&] { return !manager->IsStarted(); }, 20s));
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        EXPECT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) << StrategyLog();
        const std::string again = StrategyLog();
        const std::size_t first = again.find("server connected. Client Id - 2.");
        EXPECT_NE(again.find("Connection Lost.", first), std::string::npos);
        EXPECT_NE(again.find("server connected. Client Id - 2.", again.find("Connection Lost.", first)),
                  std::string::npos);
    });
}

}  // namespace
