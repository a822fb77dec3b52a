// The terminal's security context with security types 1 and 3: qvsecure.so and QvSecMP.so from the
// program's folder, their self-test, a request that reaches the simulator as a signed packet whose
// signature OpenSSL verifies, and the server's signed reply taken back as plain text.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "security/PacketProviders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/protocol/security/SecLibrary.h"

namespace {

using namespace packet_test;
using QvController::CBaseSecurity;

std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Provider {
    int securityType;
    const char* file;
    LONG kind;
    const char* store;
    const char* own;
    const char* peer;
};

const Provider kProviders[] = {
    {1, "qvsecure.dll", 66, "", kTraderName, kServerName},
    {3, "QvSecMP.dll", 12, "USER:trader", kTraderSerial, kServerSerial},
};

class PacketContext : public ::testing::Test {
protected:
    PacketContext() {
        PutCapiStores();
        PutMpSettings(Location::CurrentUser, "trader",
                      PutMpFiles(folders, "trader", Pki().trader, Pki().server, true));
    }

    // The server's reply as the providers take it: a packet of the payload and the server's detached
    // signature, made by OpenSSL's own tool.
    std::string ServerReply(const std::string& payload) {
        const std::string in = folders.File("reply/in.bin", payload);
        const std::string cert = folders.File("reply/server.pem", Pem(Pki().server.cert.get()));
        const std::string key = folders.File("reply/server.key", KeyPem(Pki().server.key.get()));
        const std::string out = folders.Path("reply/signature.der");
        const ShellResult made = OpenSsl(
            "cms -sign -engine gost -md md_gost94 -noattr -nocerts -binary -outform DER"
            " -in '" +
            in + "' -signer '" + cert + "' -inkey '" + key + "' -out '" + out + "'");
        EXPECT_EQ(made.status, 0) << made.output;
        return Base64(PacketOf(payload, ReadAll(out)));
    }

    UserFolders folders;
};

TEST_F(PacketContext, EachTypeOpensItsProviderAndSignsWhatTheServerChecks) {
    for (const Provider& p : kProviders) {
        EXPECT_EQ(QvSec::GetSecurityLibraryName(p.securityType), p.file);
        CBaseSecurity security(p.file, p.store, p.own, p.peer);
        EXPECT_EQ(security.m_systemType, p.kind);

        std::vector<BYTE> output, signature;
        security.Encrypt("2^ORDERS`1`x", 12, output, &signature);
        const Packet packet = Parts(Unbase64(Text(output)));
        ASSERT_TRUE(packet.valid) << p.file;
        EXPECT_EQ(packet.payload, "2^ORDERS`1`x");
        EXPECT_EQ(Text(signature), p.kind == 66 ? Base64(packet.signature) : packet.signature) << p.file;
        const ShellResult checked = VerifyDetachedWithOpenSsl(folders, packet.signature, packet.payload,
                                                              Pki().trader.cert.get(), Pki().ca.cert.get());
        EXPECT_EQ(checked.status, 0) << p.file << checked.output;

        const std::string reply = ServerReply("1^OK");
        std::vector<BYTE> plain;
        security.Decrypt(reply.data(), static_cast<LONG>(reply.size()), plain, nullptr);
        EXPECT_EQ(Text(plain), "1^OK") << p.file;

        const std::string forged = Base64(PacketOf("1^NO", Parts(Unbase64(reply)).signature));
        EXPECT_THROW(security.Decrypt(forged.data(), static_cast<LONG>(forged.size()), plain, nullptr),
                     Win32::CException)
            << p.file;
    }
}

TEST_F(PacketContext, ARefusedOpeningCarriesTheProvidersText) {
    const auto refusal = [](const Provider& p, const char* own) {
        try {
            CBaseSecurity security(p.file, p.store, own, p.peer);
        } catch (const Win32::CException& e) {
            return std::string(e.GetMessage());
        }
        return std::string("opened");
    };
    EXPECT_EQ(refusal(kProviders[0], "Nobody"),
              "Ошибка открытия контекста безопасности.\r\nError: 0x80092004\n[internal:331] "
              "CertFindCertificateInStore\nCannot find object or property.\r\n\r\n[qvsecure.dll : "
              "-2146885628]\r\n");
    EXPECT_EQ(
        refusal(kProviders[1], "FFFF"),
        "Ошибка открытия контекста безопасности.\r\nОшибка библиотеки MessagePro-S.\nMessagePro: ошибка при "
        "чтении сертификата автора подписи\r\n[QvSecMP.dll : 104]\r\n");
}

TEST_F(PacketContext, ARequestReachesTheSimulatorAsASignedPacket) {
    for (const Provider& p : kProviders) {
        testing_support::TempDir files;
        protocol_test::CSimulator sim{{"--record", files.file("received")}};
        ASSERT_NE(sim.Port(), 0);
        connection_test::CTestOwner owner;
        QvController::CBaseConnection connection(owner);
        connection_test::Configure(connection, sim.Port());
        ASSERT_TRUE(connection.startUp());
        ASSERT_EQ(owner.Until("msg |200^2004|"), std::vector<std::string>{"msg |200^2004|"});

        CBaseSecurity security(p.file, p.store, p.own, p.peer);
        owner.context = &security;
        const std::string request = protocol_test::Wire("|2^ORDERS`1`x|");
        ASSERT_TRUE(connection.SendEnvelope(request));
        const std::string head = protocol_test::Wire("|500^qv`trader.trader.qv`1^3^");
        std::string received;
        std::size_t start = std::string::npos, end = std::string::npos;
        for (int i = 0; i < 150 && end == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            received = ReadAll(files.file("received"));
            start = received.find(head);
            if (start != std::string::npos) end = received.find('\x1c', start + head.size());
        }
        ASSERT_NE(end, std::string::npos) << p.file << ": " << received;
        const Packet packet =
            Parts(Unbase64(received.substr(start + head.size(), end - start - head.size())));
        ASSERT_TRUE(packet.valid) << p.file;
        EXPECT_EQ(packet.payload, request.substr(1, request.size() - 2)) << p.file;
        const ShellResult checked = VerifyDetachedWithOpenSsl(folders, packet.signature, packet.payload,
                                                              Pki().trader.cert.get(), Pki().ca.cert.get());
        EXPECT_EQ(checked.status, 0) << p.file << checked.output;
        connection.shutDown();
        owner.Pending();
    }
}

}  // namespace
