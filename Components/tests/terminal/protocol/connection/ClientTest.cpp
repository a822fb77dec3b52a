// The connection thread against tools/market-sim: logins in the clear and over TLS, the certificate
// login, pings, zlib behind TLS, the traffic dump, and servers that withhold or stall the handshake.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using connection_test::CTestOwner;
using connection_test::CTestRegistry;
using connection_test::SCertificates;
using connection_test::Wire;
using protocol_test::CSimulator;
using Hive = QvComm2::IRegistryReader::Hive;
using Items = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr const char* kKeyPath = "SOFTWARE\\QJX\\QvSecMP";

// What the simulator recorded, once it holds `needle` or the time is up.
std::string RecordWith(const std::string& path, const std::string& needle, int milliseconds = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::string bytes;
    while (Clock::now() < end) {
        bytes = testing_support::ReadAll(path);
        if (bytes.find(needle) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return bytes;
}

class Connection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(certs.error, "");
        registry.Set(Hive::CurrentUser, kKeyPath, certs.trustOnly);
    }
    std::vector<std::string> Tls(std::vector<std::string> args) const {
        args.insert(args.end(), {"--tls-cert", certs.serverCertificate, "--tls-key", certs.serverKey});
        return args;
    }
    std::string DumpText() const { return testing_support::ReadAll(dir.file("Tessamar.log")); }

    const SCertificates& certs = SCertificates::Get();
    CTestRegistry registry;
    CTestOwner owner;
    testing_support::TempDir dir;
};

TEST_F(Connection, LogsInWithAPasswordInTheClearAndDumpsOnlyTheUser) {
    CSimulator sim({"--user", "trader:s3cret"});
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port());
    connection.SetDump("Tessamar", dir.folder().c_str(), 0);
    ASSERT_TRUE(connection.startUp());

    EXPECT_EQ(owner.Until("msg |200^2004|"), Items{"msg |200^2004|"});
    EXPECT_FALSE(connection.IsSecured());
    EXPECT_TRUE(connection.Login(nullptr));
    EXPECT_FALSE(connection.Login(nullptr)) << "one password login per run";
    // The compression request went out before the login result was queued: its answer follows.
    EXPECT_EQ(owner.Until("msg |200^1000|"), (Items{"login 0", "msg |200^1000|"}));
    EXPECT_TRUE(connection.IsLoggedIn());
    QvComm2::STrafficCounters traffic;
    connection.GetTraffic(traffic);
    EXPECT_GT(traffic.written, 0);
    EXPECT_GT(traffic.delivered, 0);

    EXPECT_TRUE(connection.shutDown());
    EXPECT_EQ(owner.Until("disconnected"), Items{"disconnected"});
    EXPECT_FALSE(connection.IsLoggedIn());

    const std::string dump = DumpText();
    EXPECT_NE(dump.find("*trader/password*"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("s3cret"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ShutDown: "), std::string::npos) << dump;
    EXPECT_NE(dump.find("interrupted by EventShutdown"), std::string::npos) << dump;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("Tessamar.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Connection, ARefusedLoginComesAsItsResultThenItsStatusAndTheNextRunLogsInAgain) {
    CSimulator sim({"--user", "trader:s3cret"});
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port(), "wrong");
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(connection.startUp());
        EXPECT_EQ(owner.Until("msg |200^2004|"), Items{"msg |200^2004|"}) << run;
        EXPECT_TRUE(connection.Login(nullptr)) << run;
        EXPECT_EQ(owner.Until("disconnected"), (Items{"login 1", "msg |200^2|", "disconnected"})) << run;
        EXPECT_FALSE(connection.IsLoggedIn());
    }
}

TEST_F(Connection, AStartOnARunningConnectionEndsTheOldRunFirst) {
    CSimulator sim({});
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port());
    ASSERT_TRUE(connection.startUp());
    EXPECT_EQ(owner.Until("msg |200^2004|"), Items{"msg |200^2004|"});
    ASSERT_TRUE(connection.startUp());
    EXPECT_EQ(owner.Until("msg |200^2004|"), (Items{"disconnected", "msg |200^2004|"}));
    const auto start = Clock::now();
    EXPECT_TRUE(connection.shutDown());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(connection.IsRunning());
}

// The first item is taken only after a while, whatever the stop says: a controller that holds up
// the connection longer than its shut-down waits.
class CSlowOwner : public CTestOwner {
public:
    void Post(std::unique_ptr<QvController::CCommMessage> item, HANDLE stop) override {
        if (!m_held.exchange(true)) {
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(QvComm2::CClient::kShutdownWait +
                                                                  QvComm2::CClient::kShutdownWait / 10));
        }
        CTestOwner::Post(std::move(item), stop);
    }
    std::atomic<bool> entered{false};

private:
    std::atomic<bool> m_held{false};
};

TEST_F(Connection, ARunThatOutlastsTheShutDownEndsBeforeItsConnectionGoes) {
    CSimulator sim({});
    ASSERT_NE(sim.Port(), 0);
    CSlowOwner slow;
    auto connection = std::make_unique<QvController::CBaseConnection>(slow);
    connection_test::Configure(*connection, sim.Port());
    ASSERT_TRUE(connection->startUp());
    while (!slow.entered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(connection->shutDown()) << "the run outlasts the wait";
    connection.reset();
    // The run went on to its end, over a connection that was still there.
    EXPECT_EQ(slow.Pending(), (Items{"msg |200^2004|", "disconnected"}));
}

TEST_F(Connection, AnswersTheServersPingsAndPingsASilentServer) {
    testing_support::TempDir files;
    // Two pings of 17 bytes whose two characters at offsets 9 and 10 fall from 40 to 30: the second
    // is answered after a server-time request.
    testing_support::WriteAll(files.file("play.txt"), "frame |100^50^x40xxxxx|\nframe |100^50^x30xxxxx|\n");
    CSimulator sim({"--scenario", files.file("play.txt"), "--record", files.file("received")});
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port());
    connection.SetCompressionMode(0);
    connection.SetTimeout(400);
    ASSERT_TRUE(connection.startUp());
    EXPECT_EQ(owner.Until("msg |200^2004|"), Items{"msg |200^2004|"});
    connection.Login(nullptr);
    const Items items = owner.Until("msg |200^52^");
    EXPECT_EQ(items.front(), "login 0");
    const std::string first = Wire("|200^50^x40xxxxx|"), time = Wire("|100^52|"),
                      second = Wire("|200^50^x30xxxxx|");
    const std::string received = RecordWith(files.file("received"), second);
    const auto a = received.find(first), b = received.find(time), c = received.find(second);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Then silence: the client's own ping gets the server's answer, which the controller sees.
    EXPECT_EQ(owner.Until("msg |200^50|", 3000).back(), "msg |200^50|");
    for (const std::string& item : owner.Pending())
        EXPECT_EQ(item.find("msg |100^50"), std::string::npos) << item;
}

TEST_F(Connection, LogsInOverTlsAndReadsZlibBehindIt) {
    testing_support::TempDir files;
    testing_support::WriteAll(files.file("play.txt"), "frame |201^T~1`a|\nping\n");
    CSimulator sim(Tls({"--user", "trader:s3cret", "--scenario", files.file("play.txt"), "--record",
                        files.file("received")}));
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port(), "s3cret", true);
    ASSERT_TRUE(connection.startUp());

    EXPECT_EQ(owner.Until("secured"), Items{"secured"});
    EXPECT_TRUE(connection.IsSecured());
    // With SSL the compression request follows the handshake, not the login.
    EXPECT_EQ(owner.Until("msg |200^1000|"), (Items{"msg |200^2004|", "msg |200^1000|"}));
    EXPECT_TRUE(connection.Login(nullptr));
    EXPECT_EQ(owner.Until("msg |201^"), (Items{"login 0", "msg |201^T~1`a|"}));
    // The server's ping is answered, not passed on; nothing of the login crossed in the clear.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(owner.Pending(), Items{});
    const std::string received = testing_support::ReadAll(files.file("received"));
    EXPECT_FALSE(received.empty());
    EXPECT_EQ(received.find("s3cret"), std::string::npos);
    EXPECT_EQ(received.find(Wire("|100^1`")), std::string::npos);
}

TEST_F(Connection, LogsInWithTheClientCertificateItShowedInTheHandshake) {
    registry.Set(Hive::CurrentUser, kKeyPath, certs.withClient);
    CSimulator sim(Tls({"--greeting", "2007", "--tls-client-ca", certs.authority}));
    ASSERT_NE(sim.Port(), 0);
    struct SCase {
        const char* loginText;
        Items expected;
    };
    const SCase cases[] = {
        {"trader", {"login 0"}},
        {"someone", {"login 1", "msg |200^2|", "disconnected"}},
    };
    for (const SCase& c : cases) {
        QvController::CBaseConnection connection(owner);
        connection_test::Configure(connection, sim.Port(), "", true);
        connection.SetCompressionMode(0);
        QvComm2::SSecuritySettings security = connection.GetSecuritySettings();
        security.certificateLogin = c.loginText;
        connection.SetSecuritySettings(security);
        ASSERT_TRUE(connection.SetSslPasswords("keypass", "", ""));
        connection.SetDump("Tessamar", dir.folder().c_str(), 0);
        ASSERT_TRUE(connection.startUp());
        EXPECT_EQ(owner.Until("msg |200^2007|"), (Items{"secured", "msg |200^2007|"})) << c.loginText;
        EXPECT_TRUE(connection.LoginWithCertificate());
        EXPECT_EQ(owner.Until(c.expected.back()), c.expected) << c.loginText;
        connection.shutDown();
        owner.Pending();
        EXPECT_NE(DumpText().find("*login with certificate*"), std::string::npos);
        connection.SetDump(nullptr, nullptr, 0);
    }
}

TEST_F(Connection, RefusesAServerItsKeyFileCannotVouchFor) {
    registry.Set(Hive::CurrentUser, kKeyPath, certs.otherTrust);
    CSimulator sim(Tls({}));
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port(), "s3cret", true);
    connection.SetDump("Tessamar", dir.folder().c_str(), 0);
    ASSERT_TRUE(connection.startUp());
    EXPECT_EQ(owner.Until("disconnected"), Items{"disconnected"});
    const std::string dump = DumpText();
    EXPECT_NE(dump.find("Handshake failed. Error:TLS handshake failed"), std::string::npos) << dump;
    EXPECT_NE(dump.find("certificate verify failed"), std::string::npos) << dump;
}

TEST_F(Connection, EndsTheRunWhenTheSslSetUpFails) {
    CSimulator sim({});
    ASSERT_NE(sim.Port(), 0);
    testing_support::TempDir empty;
    registry.Set(Hive::CurrentUser, std::string(kKeyPath) + "\\novalue", "", false);
    registry.Set(Hive::CurrentUser, std::string(kKeyPath) + "\\missing", dir.file("no-such.pem"));
    registry.Set(Hive::CurrentUser, std::string(kKeyPath) + "\\locked", certs.withClient);
    struct SCase {
        const char* container;
        std::string libraryFolder;
        const char* dumped;
    };
    const SCase cases[] = {
        {"nothing", "", "Base container dir not found in registry"},
        {"SYSTEM:", "", "Base container dir not found in registry"},
        {"user:novalue", "", "initialization failed: Error code: 2."},
        {"USER:missing", "", "initialization failed: Error code: 3."},
        {"USER:locked", "", "initialization failed: Error code: 4."},
        {"USER:", empty.folder(), "FAILED: QvSSLPro load failed"},
    };
    for (const SCase& c : cases) {
        const std::string previous = QvComm2::CSSLLibrary::SetFolder(c.libraryFolder);
        {
            QvController::CBaseConnection connection(owner);
            connection_test::Configure(connection, sim.Port(), "s3cret", true, c.container);
            connection.SetDump("Tessamar", dir.folder().c_str(), 0);
            ASSERT_TRUE(connection.startUp());
            EXPECT_EQ(owner.Until("disconnected"), Items{"disconnected"}) << c.container;
            connection.shutDown();
        }
        QvComm2::CSSLLibrary::SetFolder(previous);
        EXPECT_NE(DumpText().find(c.dumped), std::string::npos) << c.container << "\n" << DumpText();
        std::remove(dir.file("Tessamar.log").c_str());
    }
}

TEST_F(Connection, SendsNothingWhenTheServerWithholdsTheSslSwitch) {
    testing_support::TempDir files;
    CSimulator sim(Tls({"--withhold-tls", "--record", files.file("received")}));
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port(), "s3cret", true);
    connection.SetTimeout(800);
    connection.SetDump("Tessamar", dir.folder().c_str(), 0);
    ASSERT_TRUE(connection.startUp());
    // The greeting in the clear ends the run before anything reaches the controller.
    EXPECT_EQ(owner.Until("disconnected", 5000), Items{"disconnected"});
    EXPECT_FALSE(connection.Login(nullptr));
    EXPECT_FALSE(connection.LoginWithCertificate());
    EXPECT_NE(DumpText().find("message 200/2004 came in the clear before the SSL handshake"),
              std::string::npos)
        << DumpText();
    EXPECT_EQ(testing_support::ReadAll(files.file("received")), "");
}

TEST_F(Connection, TakesOnlyTheSwitchAndPingsInTheClearBeforeTheHandshake) {
    struct SCase {
        const char* clear;
        Items expected;
    };
    const SCase cases[] = {
        {"|3^T~1`a|", {"disconnected"}},  {"|200^1|", {"disconnected"}}, {"|200^2|", {"disconnected"}},
        {"|200^2004|", {"disconnected"}}, {"|100^50^x|", {"secured"}},
    };
    for (const SCase& c : cases) {
        CSimulator sim(Tls({"--before-tls", c.clear}));
        ASSERT_NE(sim.Port(), 0);
        QvController::CBaseConnection connection(owner);
        connection_test::Configure(connection, sim.Port(), "s3cret", true);
        ASSERT_TRUE(connection.startUp());
        EXPECT_EQ(owner.Until(c.expected.back(), 5000), c.expected) << c.clear;
        EXPECT_FALSE(connection.IsLoggedIn()) << c.clear;
        connection.shutDown();
        owner.Pending();
    }
}

TEST_F(Connection, IgnoresASecondSslSwitchBehindTheHandshake) {
    testing_support::TempDir files;
    testing_support::WriteAll(files.file("play.txt"), "frame |200^2008||201^T~1`a|\n");
    CSimulator sim(Tls({"--user", "trader:s3cret", "--scenario", files.file("play.txt")}));
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port(), "s3cret", true);
    connection.SetCompressionMode(0);
    ASSERT_TRUE(connection.startUp());
    EXPECT_EQ(owner.Until("msg |200^2004|"), (Items{"secured", "msg |200^2004|"}));
    EXPECT_TRUE(connection.Login(nullptr));
    EXPECT_EQ(owner.Until("msg |201^"), (Items{"login 0", "msg |201^T~1`a|"}));
    EXPECT_TRUE(connection.IsRunning());
    EXPECT_TRUE(connection.IsLoggedIn());
}

TEST_F(Connection, EndsAStalledHandshakeWithoutHoldingOtherWriters) {
    testing_support::TempDir files;
    CSimulator sim(Tls({"--stall-tls", "--record", files.file("received")}));
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port(), "s3cret", true);
    connection.SetTimeout(1500);
    connection.SetDump("Tessamar", dir.folder().c_str(), 0);
    const auto start = Clock::now();
    ASSERT_TRUE(connection.startUp());
    // The client hello is out: the handshake waits for an answer that does not come.
    const std::string hello = RecordWith(files.file("received"), "\x16\x03");
    ASSERT_NE(hello.find("\x16\x03"), std::string::npos);
    const auto before = Clock::now();
    EXPECT_FALSE(connection.Write("\034100\03550\034", -1, true));
    // Well under the 1.5 s the stalled handshake is given: the write did not wait for it.
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1000));

    EXPECT_EQ(owner.Until("disconnected", 6000), Items{"disconnected"});
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1400));
    EXPECT_NE(DumpText().find("Handshake failed. Error:no answer from the server within 1500 ms"),
              std::string::npos)
        << DumpText();
    EXPECT_EQ(testing_support::ReadAll(files.file("received")).find(Wire("|100^")), std::string::npos);
}

}  // namespace
