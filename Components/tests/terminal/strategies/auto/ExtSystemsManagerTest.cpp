// The manager's lifecycle on the test's host: the two loads of the own-server connector, Start once,
// a client id that cannot be found, connectors off, an outside connector that starts on its
// synchronisation, a reconnect importing again, the timers, the log, and a stop in the middle of a
// sliced order.

#include <gtest/gtest.h>

#include <string>

#include "AutoTradingFake.h"

namespace {

using autotrading_test::CFakeHost;

// Drives a manager against a fake host whose flags stand for the terminal's state and whose
// counters and lists record what the manager asked for. A test sets the loaded flags, then calls
// OnConnect and OnServerConnected in that order, and reads IsStarted, host.imports and
// host.messages for the result. Time stands still unless a test moves host.now, and timers run
// only when OnTimer is called by hand. The host is declared before the manager because the manager
// is built on it and must be destroyed first.
class ExtSystemsManagerTest : public testing::Test {
protected:
    ExtSystemsManagerTest() { manager.Init(); }
    // Looks for the text anywhere inside a message, so a test can name a fragment and ignore what
    // surrounds it.
    bool Shown(const std::string& text) const {
        for (const std::string& m : host.messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }

    CFakeHost host;
    CExtSystemsManager manager{host};
};

TEST_F(ExtSystemsManagerTest, OwnServerConnectorStartsOnceBothServersHaveLoaded) {
    manager.OnConnect();
    EXPECT_EQ(host.consumersMade, 1);
    // One loaded server is not enough for the own-server connector: the first OnServerConnected
    // leaves the manager stopped, and only the second, with both flags set, starts it.
    host.loaded[0] = true;
    manager.OnServerConnected(0);
    EXPECT_FALSE(manager.IsStarted());
    host.loaded[1] = true;
    manager.OnServerConnected(1);
    EXPECT_TRUE(manager.IsStarted());
    EXPECT_TRUE(manager.IsFollower());
    EXPECT_EQ(host.followerOptions, 1);
    EXPECT_TRUE(Shown("Сообщение коннектора|Коннектор Tessamar подключен.|2"));
    EXPECT_EQ(host.imports, (std::vector<bool>{true}));  // the server's own deals and orders
    manager.OnConnectorSynchronized();
    // The synchronisation arrives after the start, so a second start here would show up as a
    // second entry in imports.
    EXPECT_EQ(host.imports.size(), 1u);  // Start once
    const std::string log = host.ReadLog();
    EXPECT_NE(log.find("127.0.0.1:9001 server connected. Client Id - 77."), std::string::npos);
    EXPECT_NE(log.find("trader"), std::string::npos);  // the header's login
}

TEST_F(ExtSystemsManagerTest, ClientIdThatCannotBeFoundEndsTheConnection) {
    // Zero and minus one are both treated as no client. Each id gets a fresh host and manager, so
    // the disconnect and message counts start from nothing.
    for (const std::int64_t id : {0LL, -1LL}) {
        CFakeHost h;
        CExtSystemsManager m(h);
        m.Init();
        h.clientId = id;
        h.loaded[0] = h.loaded[1] = true;
        m.OnConnect();
        m.OnServerConnected(1);
        EXPECT_FALSE(m.IsStarted());
        EXPECT_EQ(h.disconnects, 1);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_NE(h.messages[0].find("Не удалось определить код клиента при подключении."),
                  std::string::npos);
    }
}

TEST_F(ExtSystemsManagerTest, ConnectorsOffOnlySelectTheFirstRouterAndNoRouterDisconnects) {
    host.connectorsEnabled = false;
    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    EXPECT_EQ(host.firstRouters, 1);
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_TRUE(host.imports.empty());

    // Same manager, still not started, so a second server notice tries again. With connectors on
    // but no router made, the attempt ends in a message and one disconnect instead of a start.
    host.connectorsEnabled = true;
    host.routerMade = false;
    manager.OnServerConnected(1);
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_TRUE(Shown("Не удалось установить коннектор для Tessamar."));
    EXPECT_EQ(host.disconnects, 1);
}

TEST_F(ExtSystemsManagerTest, OutsideConnectorStartsOnItsSynchronisationWithTheRowsItStored) {
    host.qv = false;
    // Only the first server is loaded here, and that suffices for an outside connector to count as
    // imported; the start itself waits for SynchronizeOnConnect. The import is then recorded as
    // false, where the own-server connector records true.
    host.loaded[0] = true;
    manager.OnConnect();
    manager.OnServerConnected(0);
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_TRUE(manager.IsImported());
    manager.SynchronizeOnConnect();
    EXPECT_TRUE(manager.IsStarted());
    EXPECT_EQ(host.imports, (std::vector<bool>{false}));
}

TEST_F(ExtSystemsManagerTest, ConnectionLossStopsAndAReconnectImportsAgain) {
    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    // An empty reason makes the log name the server's address with a standard text; a reason that
    // is given, as in the second loss below, is logged itself.
    manager.OnConnectionLost(0, "");
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_FALSE(manager.IsImported());
    EXPECT_EQ(host.consumersDeleted, 1);
    EXPECT_NE(host.ReadLog().find("127.0.0.1:9000 Connection Lost."), std::string::npos);
    manager.OnConnectionLost(0, "Коннектор ZeredI отключен");
    EXPECT_NE(host.ReadLog().find("Коннектор ZeredI отключен"), std::string::npos);
    manager.OnConnect();
    manager.OnServerConnected(1);
    EXPECT_TRUE(manager.IsStarted());
    // The second entry shows that the loss cleared the imported state, otherwise the reconnect
    // would start without importing. The outer parentheses keep the macro from splitting its
    // arguments at the comma in the braces.
    EXPECT_EQ(host.imports, (std::vector<bool>{true, true}));
    EXPECT_EQ(manager.GetClientId(), 77);
}

TEST_F(ExtSystemsManagerTest, ServerWithoutAutomaticStrategiesHasNoLogAndEndsNoConnection) {
    host.autoServer = false;
    // This client id would end the connection on a server with automatic strategies, so zero
    // disconnects shows that the server check comes first.
    host.clientId = -1;
    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    EXPECT_EQ(manager.GetLogFile(), nullptr);
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_EQ(host.disconnects, 0);
    EXPECT_TRUE(host.messages.empty());
    // The flag is read anew on each call: once it is set, the log file appears and the same bad id
    // does cause the disconnect.
    host.autoServer = true;
    EXPECT_NE(manager.GetLogFile(), nullptr);
    manager.OnServerConnected(1);
    EXPECT_EQ(host.disconnects, 1);
}

TEST_F(ExtSystemsManagerTest,
       TimersWorkOnlyWhileStartedForAFollowerAndPrepareQueuedSignalsAfterThreeSeconds) {
    // Strategy 5, SBER and client 77 together give the key 5_SBER_77 checked below.
    SSignalRow row;
    row.rid = 1;
    row.strategy = 5;
    row.shortName = "SBER";
    row.client = 77;
    row.board = "TQBR";
    row.expiration = "2026.01.01 12:00:00";
    manager.GetSignalsHandler().Put(row);
    manager.OnTimer(7);
    EXPECT_EQ(manager.GetSignalsHandler().GetQueueSize(), 1u);  // not started

    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    // The wait must be exceeded, not just reached: at 3000 ms the signal is still queued, and one
    // millisecond more takes it out.
    host.now += 3000;
    manager.OnTimer(7);
    EXPECT_EQ(manager.GetSignalsHandler().GetQueueSize(), 1u);
    host.now += 1;
    manager.OnTimer(7);
    EXPECT_EQ(manager.GetSignalsHandler().GetQueueSize(), 0u);
    // The plain signal has no calculation: its key is let go.
    EXPECT_FALSE(manager.GetSignalsHandler().IsLocked("5_SBER_77"));

    // A strategy manager's terminal only reports deals.
    CFakeHost h;
    h.userType = 2;
    h.loaded[0] = h.loaded[1] = true;
    CExtSystemsManager m(h);
    m.Init();
    m.OnConnect();
    m.OnServerConnected(1);
    EXPECT_TRUE(m.IsStarted());
    EXPECT_FALSE(m.IsFollower());
    // Adding the order sends its first slice of 4 at once, even here. Timer 18 then comes 2000 ms
    // later, past the 1000 ms interval, yet sends nothing because this user is no follower, so the
    // count stays at 1.
    m.AddSlicedOrder({5, "SBER", 77}, SOrderDescription{}, 10, 4, 1000, SOrderSlice::kSignalOrder);
    h.now += 2000;
    m.OnTimer(18);
    EXPECT_EQ(h.sent.size(), 1u);
}

TEST_F(ExtSystemsManagerTest, StopMidSlicingDropsTheRestAndReleasesTheKey) {
    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    // Locked by hand so that the release after the stop can be seen.
    manager.Lock("5_SBER_77");
    manager.AddSlicedOrder({5, "SBER", 77}, SOrderDescription{}, 10, 4, 1000, SOrderSlice::kSignalOrder);
    // Of 10 lots, 4 went on adding and 4 go now, just past the interval, which leaves the 2 lots
    // the log reports as not sent.
    host.now += 1001;
    manager.OnTimer(18);
    EXPECT_EQ(host.sent.size(), 2u);
    manager.OnConnectionLost(0, "");
    EXPECT_EQ(manager.GetSlicer().GetCount(), 0u);
    EXPECT_FALSE(manager.GetSignalsHandler().IsLocked("5_SBER_77"));
    EXPECT_NE(host.ReadLog().find("Order slicing of 5_SBER_77 ended; 2 lots were not sent."),
              std::string::npos);
    host.loaded[0] = host.loaded[1] = true;
    manager.OnConnect();
    manager.OnServerConnected(1);
    // Well past the interval, so a slicing that had survived the stop would send its last 2 lots
    // here.
    host.now += 5000;
    manager.OnTimer(18);
    EXPECT_EQ(host.sent.size(), 2u);
}

}  // namespace
