// The connection over TLS through real proxies: dante for SOCKS 5 and tinyproxy for HTTP CONNECT.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TempDir.h"
#include "terminal/protocol/LoopbackPeer.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/RealProxies.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using connection_test::SCertificates;
using Items = std::vector<std::string>;
using QvComm2::CProxySettings;

// Starts a TLS simulator, a SOCKS 5 proxy and an HTTP CONNECT proxy on local ports, then logs one
// connection in through each proxy in turn. The servers are started once and outlive the loop,
// while the settings, the owner and the connection are made anew for each case, so nothing of the
// first run reaches the second. The owner gathers the connection's events as texts, and the test
// waits on them to keep its order: the login is asked for only after the server's 2004 status has
// come.
TEST(ProxiedConnection, LogsInOverTlsThroughSocks5AndHttpConnect) {
    const SCertificates& certs = SCertificates::Get();
    ASSERT_EQ(certs.error, "");
    connection_test::CTestRegistry registry;
    registry.Set(QvComm2::IRegistryReader::Hive::CurrentUser, "SOFTWARE\\QJX\\QvSecMP", certs.trustOnly);
    protocol_test::CSimulator sim(
        {"--user", "trader:s3cret", "--tls-cert", certs.serverCertificate, "--tls-key", certs.serverKey});
    ASSERT_NE(sim.Port(), 0);

    testing_support::TempDir dir;
    const int dantePort = protocol_test::FreePort();
    const auto dante = protocol_test::StartDante(dir, dantePort);
    ASSERT_EQ(dante->Error(), "") << testing_support::ReadAll(dir.file("danted.log"));
    const int httpPort = protocol_test::FreePort();
    const auto http = protocol_test::StartTinyproxy(dir, httpPort);
    ASSERT_EQ(http->Error(), "");

    struct SCase {
        int type;
        int port;
    };
    for (const SCase c :
         {SCase{CProxySettings::Socks5, dantePort}, SCase{CProxySettings::HttpConnect, httpPort}}) {
        CProxySettings proxy;
        proxy.type = c.type;
        proxy.port = c.port;
        // Both cases carry the user and password, but only HTTP CONNECT turns their use on.
        proxy.authenticate = c.type == CProxySettings::HttpConnect;
        proxy.user = "trader";
        proxy.password = "s3cret";
        // Declared before the connection that refers to it, so it is destroyed after it.
        connection_test::CTestOwner owner;
        QvController::CBaseConnection connection(owner);
        connection_test::Configure(connection, sim.Port(), "s3cret", true);
        connection.SetProxy(&proxy);
        ASSERT_TRUE(connection.startUp());
        // The whole list is compared, so an event between the securing and the status would fail
        // the case too.
        EXPECT_EQ(owner.Until("msg |200^2004|"), (Items{"secured", "msg |200^2004|"})) << c.type;
        EXPECT_TRUE(connection.Login(nullptr));
        EXPECT_EQ(owner.Until("login").back(), "login 0") << c.type;
    }
}

}  // namespace
