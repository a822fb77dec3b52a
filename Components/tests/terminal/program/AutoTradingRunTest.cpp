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
