// The demo server that scripts/run hands to the program: which settings take it, and a login with
// them to the demo market that names no users, as scripts/run starts it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/ScopedVariable.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

using CDemoEnvironment = testing_support::ScopedVariable;

std::string DemoScenario(const std::string& name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

TEST(DemoServer, TakesAWellFormedAddressOnlyWhileTheFirstServerNamesNone) {
    struct SCase {
        const char* address;
        bool named;  // the settings already name an address
        bool taken;
    };
    // Each refused address breaks one rule: no port, no host, port 0, a port above 65535, and text
    // after the digits. The third case is well formed but loses to the address already in the
    // settings.
    const SCase cases[] = {
        {"127.0.0.1:7001", false, true},   {nullptr, false, false},         {"127.0.0.1:7001", true, false},
        {"127.0.0.1", false, false},       {":7001", false, false},         {"127.0.0.1:0", false, false},
        {"127.0.0.1:70000", false, false}, {"127.0.0.1:70x", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(unset)");
        // The unset case passes nullopt, not an empty text, so that the variable is truly absent.
        CDemoEnvironment address("TESSAMAR_DEMO_SERVER",
                                 c.address ? std::optional<std::string>(c.address) : std::nullopt);
        CDemoEnvironment user("TESSAMAR_DEMO_USER", "trader");
        CSettings settings;
        // Two servers are needed to show that only the first one is filled in.
        settings.m_servers.resize(2);
        SConnectionSettings& connection = settings.m_servers[0].Connection;
        if (c.named) {
            connection.hosts.push_back({"10.0.0.1", 15100, "own"});
            connection.User = "me";
        }
        // connection is a reference and sees what UseDemoServer writes; this copy keeps the state
        // from before the call for comparison.
        const SConnectionSettings before = connection;
        EXPECT_EQ(UseDemoServer(settings), c.taken);
        if (!c.taken) {
            EXPECT_EQ(connection.hosts, before.hosts);
            EXPECT_EQ(connection.User, before.User);
            // A refused address must not switch on the automatic connection either, even when the
            // user has a server of their own.
            EXPECT_EQ(connection.AutoConnection, 0);
            continue;
        }
        // An assertion, because the next lines read through the pointer.
        ASSERT_NE(connection.GetLastHost(), nullptr);
        EXPECT_EQ(connection.GetLastHost()->Addr, "127.0.0.1");
        EXPECT_EQ(connection.GetLastHost()->Port, 7001);
        EXPECT_EQ(connection.User, "trader");
        EXPECT_TRUE(connection.Passwd.empty());
        EXPECT_EQ(connection.AutoConnection, 1) << "connected at start-up";
        EXPECT_TRUE(settings.m_servers[1].Connection.hosts.empty()) << "the second server is left alone";
    }
}

TEST(DemoServer, LogsInToTheDemoMarketWithoutAPasswordAndTellsTheMainWindow) {
    // The data-on-demand service is given its real factory here.
    SControllerBench bench(
        0, testing_support::ReadAll(DemoScenario("demo-catalog.xml")), {},
        [](CServerServiceFactories& f) { f.Set(EServerService::DataOnDemand, MakeDataOnDemandFactory()); });
    protocol_test::CSimulator sim({"--catalog", DemoScenario("demo-catalog.xml"), "--data",
                                   DemoScenario("demo-market.txt"), "--scenario",
                                   DemoScenario("demo-session.txt")});
    // The simulator's port is known only once it runs, and 0 means it has none; the address below
    // is built from it.
    ASSERT_NE(sim.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(sim.Port());
    // Both variables must be set before UseDemoServer reads them.
    CDemoEnvironment server("TESSAMAR_DEMO_SERVER", address);
    CDemoEnvironment user("TESSAMAR_DEMO_USER", "trader");
    CSettings settings;
    settings.m_servers.resize(2);
    ASSERT_TRUE(UseDemoServer(settings));
    // The host keeps a pointer to these settings, so they are filled in first and handed over
    // before the controller starts.
    bench.host.settings = &settings;
    bench.host.language = 0;
    for (const char* table : {"SECURITIES_TQBR", "QUOTES_TQ", "ALL_TRADES_TQ", "ORDERS_TQ", "DEALS_TQ"})
        bench.model->tableMarkets[table] = "TQBR";

    CTestServerController& controller = *bench.controller;
    controller.Start();
    ASSERT_TRUE(controller.Connect());
    // Connect only begins the work. The login is finished by pumping messages until the controller
    // is ready, with a limit so that a silent server fails the test and does not hang it.
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsReady(); }, 20000));
    EXPECT_EQ(controller.GetConnectionState(), CServerController::kLoggedIn);
    EXPECT_EQ(controller.GetConnectionUser(), "trader");
    // The port shows that the connection went to this simulator, by way of the variable and the
    // settings.
    EXPECT_EQ(controller.GetCurrentConnInfo().port, sim.Port());
    bool told = false;
    // Other messages may be posted before or after; one of this kind is enough.
    for (const auto& [message, wParam, lParam] : bench.host.posted)
        told = told || message == server_messages::kConnectionState;
    EXPECT_TRUE(told) << "the main window hears of the new connection state";
}

}  // namespace
