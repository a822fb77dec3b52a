// OpenSSL's own tools as the other side: s_client against the simulator's TLS and s_server against
// the connection. Neither knows the in-band switch, so a relay on the loopback takes its place: it
// consumes the simulator's 200/2008 before joining s_client to it, or sends 200/2008 to the connection
// before joining it to s_server.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/ChildProcess.h"
#include "common/Shell.h"
#include "terminal/protocol/LoopbackPeer.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using connection_test::CTestOwner;
using connection_test::CTestRegistry;
using connection_test::SCertificates;
using connection_test::Wire;
using Items = std::vector<std::string>;

// Joins the first connection to its port with a connection to the target once the prefix is done.
class CRelay {
public:
    CRelay(int target, std::string toClient, std::string fromTarget)
        : m_listen(protocol_test::ListenLoopback(&m_port)) {
        m_thread = std::thread([this, target, toClient, fromTarget] { Run(target, toClient, fromTarget); });
    }
    ~CRelay() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // What went wrong before the two sides were joined.
    std::string Error() const { return m_error; }

private:
    void Run(int target, const std::string& toClient, const std::string& fromTarget) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return;
        const int client = ::accept(m_listen, nullptr, nullptr);
        QvComm2::CSocket upstream;
        upstream.Create();
        if (upstream.Connect("127.0.0.1", target) != 0) {
            m_error = "no target";
        } else {
            protocol_test::WriteBytes(client, toClient);
            if (protocol_test::ReadBytes(upstream.GetHandle(), fromTarget.size()) != fromTarget)
                m_error = "the target did not begin with the expected bytes";
            else
                Pump(client, upstream.GetHandle());
        }
        ::close(client);
    }
    void Pump(int a, int b) {
        char buffer[16384];
        while (!m_stop) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (::poll(p, 2, 100) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!p[i].revents) continue;
                const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                protocol_test::WriteBytes(i == 0 ? b : a, std::string(buffer, static_cast<std::size_t>(n)));
            }
        }
    }

    int m_port = 0;
    int m_listen;
    std::atomic<bool> m_stop{false};
    std::string m_error;
    std::thread m_thread;
};

class OpenSslPeers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(certs.error, ""); }
    // s_server on a free port with the options, every line it reads sent back reversed (-rev), for one
    // session; its port once it accepts, else 0. What it tells of the session goes to its standard
    // error: joined to the output `server` reads.
    int StartSServer(const std::string& options) {
        const int port = protocol_test::FreePort();
        server = std::make_unique<testing_support::CChildProcess>(
            std::vector<std::string>{"sh", "-c",
                                     "exec openssl s_server -accept " + std::to_string(port) + " " + options +
                                         " -rev -naccept 1 2>&1"});
        std::string line;
        for (int i = 0; i < 20 && line != "ACCEPT"; ++i) line = server->ReadLine(500);
        // The rest of what it prints comes after the session.
        return line == "ACCEPT" ? port : 0;
    }
    const SCertificates& certs = SCertificates::Get();
    std::unique_ptr<testing_support::CChildProcess> server;
};

TEST_F(OpenSslPeers, SClientChecksTheSimulatorAndLogsInWithItsCertificate) {
    protocol_test::CSimulator sim({"--tls-cert", certs.serverCertificate, "--tls-key", certs.serverKey,
                                   "--tls-client-ca", certs.authority, "--greeting", "2007"});
    ASSERT_NE(sim.Port(), 0);
    CRelay relay(sim.Port(), "", Wire("|200^2008|"));
    // s_client keeps the session until the time runs out; what it printed by then is the answer.
    const auto result = testing_support::Shell(
        "printf '\\034100\\0351\\037trader\\034' | timeout 3 openssl s_client -connect 127.0.0.1:" +
        std::to_string(relay.Port()) + " -CAfile '" + certs.authority + "' -verify_return_error -cert '" +
        certs.clientCertificate + "' -key '" + certs.clientKey + "' -pass pass:keypass -brief -ign_eof 2>&1");
    EXPECT_EQ(relay.Error(), "");
    EXPECT_NE(result.output.find("Verification: OK"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(Wire("|200^2007|")), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(Wire("|200^1|")), std::string::npos) << result.output;
}

TEST_F(OpenSslPeers, TheConnectionShowsItsCertificateToSServerAndTalksThroughIt) {
    CTestRegistry registry;
    registry.Set(QvComm2::IRegistryReader::Hive::CurrentUser, "SOFTWARE\\QJX\\QvSecMP", certs.withClient);
    // -Verify: a client certificate is required.
    const int port = StartSServer("-cert '" + certs.serverCertificate + "' -key '" + certs.serverKey +
                                  "' -CAfile '" + certs.authority + "' -Verify 1");
    ASSERT_NE(port, 0) << server->Error();
    CRelay relay(port, Wire("|200^2008|"), "");

    CTestOwner owner;
    {
        QvController::CBaseConnection connection(owner);
        connection_test::Configure(connection, relay.Port(), "", true);
        connection.SetCompressionMode(0);
        ASSERT_TRUE(connection.SetSslPasswords("keypass", nullptr, nullptr));
        ASSERT_TRUE(connection.startUp());
        EXPECT_EQ(owner.Until("secured"), Items{"secured"});
        // FS "001" GS "002" FS and a line end come back as FS "200" GS "100" FS.
        EXPECT_TRUE(connection.Write((Wire("|001^002|") + "\n").c_str(), -1, true));
        EXPECT_EQ(owner.Until("msg "), Items{"msg |200^100|"});
    }
    std::string printed;
    for (std::string l = server->ReadLine(1000); !l.empty(); l = server->ReadLine(300)) printed += l + "\n";
    EXPECT_NE(printed.find("CONNECTION ESTABLISHED"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Peer certificate: CN = trader"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Verification: OK"), std::string::npos) << printed;
}

// s_server shows the certificate for localhost only to a client that names localhost in its hello;
// to any other it shows one of an authority the terminal does not trust.
TEST_F(OpenSslPeers, TheConnectionNamesTheHostItConnectsToInItsHello) {
    CTestRegistry registry;
    registry.Set(QvComm2::IRegistryReader::Hive::CurrentUser, "SOFTWARE\\QJX\\QvSecMP", certs.trustOnly);
    const std::string folder = certs.authority.substr(0, certs.authority.rfind('/') + 1);
    const int port = StartSServer("-cert '" + folder + "other.pem' -key '" + folder +
                                  "other.key' -servername localhost -cert2 '" + certs.serverCertificate +
                                  "' -key2 '" + certs.serverKey + "'");
    ASSERT_NE(port, 0) << server->Error();
    CRelay relay(port, Wire("|200^2008|"), "");

    CTestOwner owner;
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, relay.Port(), "", true);
    QvComm2::SLoginInfo login = connection.GetLoginInfo();
    login.host = "localhost";
    connection.SetLoginInfo(login);
    connection.SetCompressionMode(0);
    ASSERT_TRUE(connection.startUp());
    EXPECT_EQ(owner.Until("secured"), Items{"secured"});
    EXPECT_TRUE(connection.Write((Wire("|001^002|") + "\n").c_str(), -1, true));
    EXPECT_EQ(owner.Until("msg "), Items{"msg |200^100|"});
}

}  // namespace
