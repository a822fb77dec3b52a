// The automatic strategies follow the connections of the running program on a market that runs them
// (QV_TESSAMAR=1): an outside connector starts the manager when it reports itself synchronised and
// its loss stops it, with "ZUZoraz" naming the server, the client and the loss; the own-server
// connector whose session names no client of its own ends the connection with the message.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/TempDir.h"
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

}  // namespace
