// The main window's periodic jobs in the running program: a connection the demo server cuts is made
// again by the reconnect job its server's period after the cut.
#include <gtest/gtest.h>

#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

TEST(TimersRun, AConnectionCutByTheServerIsMadeAgainAfterItsPeriod) {
    CDemoRun run(DemoMarket({"--drop-after", "3"}));
    run.Run([&](program::CProgram& program) {
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 2;
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() == 3; }, 30s))
            << "the demo cuts the connection";
        const auto cut = std::chrono::steady_clock::now();
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() != 3; }, 30s))
            << "the reconnect job connects again";
        EXPECT_GE(std::chrono::steady_clock::now() - cut, 1s) << "not before the period";
        EXPECT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
    });
}

}  // namespace
