// The terminal's security context with security type 2: QvSec.so from the program's folder, its
// self-test, what it encrypts, signs and decrypts checked by OpenSSL's own tool, and a request that
// goes to the simulator encrypted through it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "QvSec/ProviderSupport.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/protocol/security/SecLibrary.h"

namespace {

using namespace qvsec_test;
using QvController::CBaseSecurity;

// Copies by range, so zero bytes inside the data survive; building from a char pointer would stop
// at the first one.
std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class SecurityContext : public ::testing::Test {
protected:
    // The OpenSSL tool takes file paths, so the certificates are written out as PEM. The server's
    // private key is among them because a test signs a reply in the server's name.
    SecurityContext() {
        const Pki& pki = Certificates();
        caPem = env.File("ca.pem", testing_support::Pem(pki.ca.cert.get()));
        traderPem = env.File("trader.pem", testing_support::Pem(pki.trader.cert.get()));
        serverPem = env.File("server.pem", testing_support::Pem(pki.server.cert.get()));
        serverKey = env.File("server.key", testing_support::KeyPem(pki.server.key.get()));
    }

    // The content of a signed message of the provider's text, as OpenSSL verifies it; "" when it does not.
    std::string Verified(const std::string& text) {
        // The provider's text is base64 around a DER message, so it is decoded before the tool
        // reads it.
        const std::string message = env.File("message.der", Unbase64(text));
        const std::string content = env.Path("content.bin");
        // With -CAfile the signer's chain must lead to the test authority, so a correct signature
        // by an unknown signer fails too. With -certfile the trader's certificate is at hand even
        // if the message does not carry it, and -binary keeps line ends from being translated.
        const auto r = OpenSsl("cms -verify -inform DER -in '" + message + "' -CAfile '" + caPem +
                               "' -certfile '" + traderPem + "' -binary -out '" + content + "'");
        return r.status == 0 ? testing_support::ReadAll(content) : "";
    }

    const std::string library = QvSec::GetSecurityLibraryName(2);
    Environment env;
    std::string caPem, traderPem, serverPem, serverKey;
};

TEST_F(SecurityContext, OpensQvSecForTypeTwoAndSignsWhatTheServerChecks) {
    EXPECT_EQ(library, "QvSec.dll");
    // "@User" takes the default settings, which sign but do not encrypt. That is why the result of
    // Encrypt below can be verified as a signed message without any decryption.
    CBaseSecurity security(library.c_str(), "@User", kTrader, kServer);
    EXPECT_EQ(security.m_systemType, 10);
    EXPECT_FALSE(security.m_expiryKnown);

    std::vector<BYTE> encrypted, signature;
    // The length passed is the 12 characters of the text, without its terminating zero. The
    // signature buffer stays empty because the signature travels inside the message.
    security.Encrypt("2^ORDERS`1`x", 12, encrypted, &signature);
    EXPECT_TRUE(signature.empty());
    EXPECT_EQ(Verified(Text(encrypted)), "2^ORDERS`1`x");

    // Sign returns the signature alone, so the tool needs the data through -content. No -certfile
    // is given this time, so verification succeeds only if the signature carries the trader's
    // certificate.
    security.Sign("2^ORDERS`1`x", 12, &signature);
    const std::string detached = env.File("detached.der", Unbase64(Text(signature)));
    const auto r =
        OpenSsl("cms -verify -inform DER -in '" + detached + "' -content '" +
                env.File("data.bin", "2^ORDERS`1`x") + "' -binary -CAfile '" + caPem + "' -out /dev/null");
    EXPECT_EQ(r.status, 0) << r.output;

    // What the server signed comes back as plain text.
    const std::string reply = env.Path("reply.der");
    // -nodetach keeps the content inside the message. Without it the tool would write a bare
    // signature and Decrypt would have no text to return.
    const auto made =
        OpenSsl("cms -sign -nodetach -binary -outform DER -out '" + reply + "' -in '" +
                env.File("reply.bin", "1^OK") + "' -signer '" + serverPem + "' -inkey '" + serverKey + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string text = Base64(testing_support::ReadAll(reply));
    std::vector<BYTE> plain;
    security.Decrypt(text.data(), static_cast<LONG>(text.size()), plain, nullptr);
    EXPECT_EQ(Text(plain), "1^OK");
}

TEST_F(SecurityContext, ARefusedOpeningSaysWhyAndAFailedSelfTestToo) {
    // Turns either outcome into one string: the place and message of the exception, or "opened".
    // An opening that wrongly succeeds then shows up as a plain mismatch.
    const auto refusal = [&](const char* store, const char* peer) {
        try {
            CBaseSecurity security(library.c_str(), store, kTrader, peer);
        } catch (const Win32::CException& e) {
            return std::string(e.GetWhere()) + "|" + e.GetMessage();
        }
        return std::string("opened");
    };
    // Without "@" the settings must come from a record and none exists yet. The bracket at the end
    // carries the library's name and the provider's code.
    EXPECT_EQ(refusal("User", kServer),
              "CBaseSecurity::CBaseSecurity|Ошибка открытия контекста безопасности.\r\n"
              "Error opening registry\r\nThe system cannot find the file specified.\r\n[QvSec.dll : 2]\r\n");
    // Signing needs no peer, but a routine that encrypts does: the self-test then fails.
    env.Record(Location::CurrentUser, kTrader, kRoutineSignAndEncrypt);
    // The provider opens the context itself, hence the code 0 in the bracket. The refusal comes
    // from Encrypt, which the constructor runs as its self-test and which cannot find the peer's
    // certificate.
    const std::string failed = refusal("User", "99,Nobody");
    EXPECT_EQ(failed.rfind(
                  "CBaseSecurity::Encrypt|Ошибка кодирования.\r\n[QvSec.dll : 0]\r\nОшибка контекста:[", 0),
              0u)
        << failed;
    EXPECT_NE(failed.find("Failed to find certificate of intended recipient"), std::string::npos) << failed;
}

TEST_F(SecurityContext, ARequestReachesTheSimulatorAsTheProvidersSignedMessage) {
    testing_support::TempDir files;
    // The simulator writes what it receives to a file, which is how the test sees the bytes that
    // really went over the connection.
    protocol_test::CSimulator sim{{"--record", files.file("received")}};
    ASSERT_NE(sim.Port(), 0);
    connection_test::CTestOwner owner;
    QvController::CBaseConnection connection(owner);
    connection_test::Configure(connection, sim.Port());
    ASSERT_TRUE(connection.startUp());
    // The greeting must be in before the context is attached, so what was exchanged until then
    // went without it. Only the request sent afterwards passes through the provider.
    ASSERT_EQ(owner.Until("msg |200^2004|"), std::vector<std::string>{"msg |200^2004|"});

    CBaseSecurity security(library.c_str(), "@User", kTrader, kServer);
    owner.context = &security;
    const std::string request = protocol_test::Wire("|2^ORDERS`1`x|");
    ASSERT_TRUE(connection.SendEnvelope(request));
    const std::string head = protocol_test::Wire("|500^qv`trader.trader.qv`1^3^");
    // The envelope once the simulator holds all of it, up to the separator after it.
    std::string received;
    std::size_t start = std::string::npos, end = std::string::npos;
    // Polls every 20 ms, up to 150 times, so it gives up after about three seconds. The file is
    // read afresh on each pass because it can hold half an envelope, and the loop ends only when
    // the closing separator is there.
    for (int i = 0; i < 150 && end == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        received = testing_support::ReadAll(files.file("received"));
        start = received.find(head);
        if (start != std::string::npos) end = received.find('\x1c', start + head.size());
    }
    ASSERT_NE(end, std::string::npos) << received;
    const std::string payload = received.substr(start + head.size(), end - start - head.size());
    // The first and last characters of the request are dropped before comparing, so what is signed
    // is the text between the outer separators.
    EXPECT_EQ(Verified(payload), request.substr(1, request.size() - 2));
    // `security` was declared last and is destroyed first, while the owner still points to it.
    // Shutting down here ends the connection while the context still exists.
    connection.shutDown();
    owner.Pending();
}

}  // namespace
