// The controller's side of the connection: the compression request by mode and the "500" envelope,
// checked in the bytes the simulator received.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using connection_test::CTestOwner;
using connection_test::Wire;
using Items = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// What the simulator recorded once it holds `needle`, or whatever it holds after the time.
std::string Received(const std::string& path, const std::string& needle) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    std::string bytes;
    do {
        bytes = testing_support::ReadAll(path);
        if (bytes.find(needle) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return bytes;
}

class BaseConnection : public ::testing::Test {
protected:
    // Connected and greeted.
    void Start(QvController::CBaseConnection& connection, int mode) {
        connection_test::Configure(connection, sim.Port());
        connection.SetCompressionMode(mode);
        ASSERT_TRUE(connection.startUp());
        ASSERT_EQ(owner.Until("msg |200^2004|"), Items{"msg |200^2004|"});
    }

    testing_support::TempDir files;
    protocol_test::CSimulator sim{{"--record", files.file("received")}};
    CTestOwner owner;
};

TEST_F(BaseConnection, AsksForCompressionInTheFormOfItsModeOnceTheLoginIsAccepted) {
    ASSERT_NE(sim.Port(), 0);
    struct SCase {
        int mode;
        const char* request;  // none: nothing goes out
    };
    const SCase cases[] = {{1, "|100^1000|"}, {2, "|100^1000`2`0`0|"}, {0, nullptr}};
    for (const SCase& c : cases) {
        QvController::CBaseConnection connection(owner);
        Start(connection, c.mode);
        connection.Login(nullptr);
        EXPECT_EQ(owner.Until("login"), Items{"login 0"});
        // The mark goes out after whatever the login sent.
        const std::string mark = Wire("|100^52^mode" + std::to_string(c.mode) + "|");
        connection.SendRequest(mark, false);
        const std::string received = Received(files.file("received"), mark);
        const std::string run = received.substr(received.rfind(Wire("|100^1`")));
        const bool compressed = run.find(Wire("|100^1000")) != std::string::npos;
        EXPECT_EQ(compressed, c.request != nullptr) << c.mode;
        if (c.request) {
            EXPECT_NE(run.find(Wire(c.request)), std::string::npos) << c.mode;
        }
        connection.shutDown();
        owner.Pending();
    }
}

TEST_F(BaseConnection, WrapsRequestsInTheEnvelopeAndRefusesProviderOutputThatIsNoField) {
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    Start(connection, 0);
    const std::string request = Wire("|2^ORDERS`1`x|");
    const std::string head = Wire("|500^qv`trader.trader.qv`1^");

    // Refused before anything is framed: nothing is logged, nothing leaves.
    owner.security = true;
    for (const std::string& bad : {std::string(),
                                   std::string("ab\x1c"
                                               "cd"),
                                   std::string("ab\0cd", 5),
                                   std::string("a\x1f"
                                               "b")}) {
        owner.payload = bad;
        EXPECT_FALSE(connection.SendEnvelope(request)) << connection_test::Notation(bad);
    }
    owner.encryptFails = true;
    owner.payload = "cGF5bG9hZA==";
    EXPECT_FALSE(connection.SendEnvelope(request));
    EXPECT_EQ(owner.logged, Items{});

    owner.encryptFails = false;
    EXPECT_TRUE(connection.SendRequest(request, true));
    EXPECT_EQ(owner.lastInput, Wire("2^ORDERS`1`x"));
    owner.security = false;
    EXPECT_TRUE(connection.SendRequest(request, true));

    const std::string encrypted = head + Wire("3^cGF5bG9hZA==|");
    const std::string plain = head + Wire("1^2^ORDERS`1`x|");
    EXPECT_EQ(owner.logged, (Items{encrypted + " | " + Wire("2^ORDERS`1`x") + " | sig", plain}));
    const std::string received = Received(files.file("received"), plain);
    const std::string sent = received.substr(received.find(Wire("|500")));
    EXPECT_EQ(sent, encrypted + plain);
}

TEST_F(BaseConnection, SendsWhatTheSecurityContextEncryptedAndRefusesOutputThatIsNoField) {
    ASSERT_NE(sim.Port(), 0);
    QvController::CBaseConnection connection(owner);
    Start(connection, 0);
    const std::string request = Wire("|2^ORDERS`1`x|");
    const std::string provider = std::string(TEST_PROVIDERS) + "/QvSecTest12.dll";

    // The provider's self-test passes, but what it makes of a request holds a separator byte.
    QvController::CBaseSecurity spoilt(provider.c_str(), "output=separator", "trader", "server");
    owner.context = &spoilt;
    EXPECT_FALSE(connection.SendEnvelope(request));
    EXPECT_EQ(owner.logged, Items{});

    QvController::CBaseSecurity security(provider.c_str(), "", "trader", "server");
    owner.context = &security;
    ASSERT_TRUE(connection.SendEnvelope(request));
    const std::string head = Wire("|500^qv`trader.trader.qv`1^3^");
    const std::string received = Received(files.file("received"), head);
    const auto start = received.find(head);
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(received.find(Wire("|500"), start + 1), std::string::npos) << "one envelope went out";
    // What went out is the provider's text, which the other side decrypts back to the request.
    const auto end = received.find('\x1c', start + head.size());
    const std::string payload = received.substr(start + head.size(), end - start - head.size());
    std::vector<BYTE> plain;
    security.Decrypt(payload.data(), static_cast<LONG>(payload.size()), plain, nullptr);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), request.substr(1, request.size() - 2));
    EXPECT_EQ(owner.logged.size(), 1u);
}

}  // namespace
