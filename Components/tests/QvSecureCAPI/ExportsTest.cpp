// qvsecure.so through its exports: the packet it signs as OpenSSL checks it, the peer's signature
// verified and nothing else, the peer's certificate found exactly and trusted, the commit, the
// handles it refuses, its error texts, and the interface's checker on it.

#include <gtest/gtest.h>

#include "security/PacketProviders.h"
#include "terminal/protocol/security/SecInterface.h"

namespace {

using namespace packet_test;

const Library& Provider() {
    static const Library library = BindLibrary(QVSECURE_PATH);
    return library;
}

std::string LastText() { return packet_test::LastText(Provider()); }

// The store choice is ignored.
struct OwnContext : Context {
    explicit OwnContext(const char* own) : Context(Provider(), "ignored", own) {}
};

// The payload, or "<refused>".
std::string Verified(const Context& context, const char* peer, const std::string& text,
                     std::string* error = nullptr) {
    Refusal refusal;
    const std::string plain = packet_test::Decrypt(context, peer, text, &refusal);
    if (error) *error = refusal.text;
    return plain;
}

class Capi : public ::testing::Test {
protected:
    Capi() { PutCapiStores(); }
    UserFolders folders;
};

TEST_F(Capi, SignsThePayloadIntoAPacketThatOpenSslVerifies) {
    EXPECT_EQ(Provider().QvSecSystemType(), 66);
    OwnContext trader(kTraderName);
    ASSERT_NE(trader.handle, nullptr) << LastText();
    const auto [text, signatureText] = Encrypt(trader, "2^ORDERS`1`x");
    const Packet packet = Parts(Unbase64(text));
    ASSERT_TRUE(packet.valid) << text;
    EXPECT_EQ(packet.payload, "2^ORDERS`1`x");
    EXPECT_EQ(signatureText, Base64(packet.signature)) << "the signature alone, as base64 text";
    const ShellResult checked = VerifyDetachedWithOpenSsl(folders, packet.signature, packet.payload,
                                                          Pki().trader.cert.get(), Pki().ca.cert.get());
    EXPECT_EQ(checked.status, 0) << checked.output;
    const std::string printed = PrintedMessage(folders, packet.signature);
    EXPECT_NE(printed.find("digestAlgorithm: algorithm: GOST R 34.11-94 (1.2.643.2.2.9)"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("serialNumber: 2587"), std::string::npos) << printed;

    const Packet empty = Parts(Unbase64(Encrypt(trader, "").text));
    ASSERT_TRUE(empty.valid);
    EXPECT_EQ(empty.payload, "");
    EXPECT_FALSE(empty.signature.empty());
    OwnContext server(kServerName);
    EXPECT_EQ(Verified(server, kTraderName, Base64(PacketOf("", empty.signature))), "");
}

TEST_F(Capi, DecryptsOnlyAPacketThePeerSigned) {
    OwnContext trader(kTraderName), server(kServerName);
    ASSERT_NE(server.handle, nullptr) << LastText();
    const std::string text = Encrypt(trader, "1^OK").text;
    EXPECT_EQ(Verified(server, kTraderName, text), "1^OK");

    const Packet packet = Parts(Unbase64(text));
    std::string flipped = packet.signature;
    flipped[flipped.size() - 3] ^= 0x01;
    const std::string byServer = Parts(Unbase64(Encrypt(server, "1^OK").text)).signature;
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"another payload", Base64(PacketOf("1^NO", packet.signature)), "[internal:896]"},
        {"a changed signature", Base64(PacketOf("1^OK", flipped)), "[internal:896]"},
        {"someone else's signature", Base64(PacketOf("1^OK", byServer)), "[internal:896]"},
        {"no signature", Base64(PacketOf("1^OK", "")), "[internal:896]"},
        {"a packet shorter than its lengths", Base64(Unbase64(text).substr(0, 20)),
         "QvSecDecryptEx\npacket is shorter than its lengths"},
        {"foreign characters", text.substr(0, 8) + "*" + text.substr(8),
         "QvSecDecryptEx\nbase64 decode failed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Verified(server, kTraderName, c.text, &error), "<refused>") << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    std::string broken;
    for (std::size_t i = 0; i < text.size(); i += 10)
        broken += text.substr(i, 10) + (i % 20 ? "\r\n" : " \t");
    EXPECT_EQ(Verified(server, kTraderName, broken), "1^OK") << "white space is skipped";
}

TEST_F(Capi, FindsThePeerByItsWholeFriendlyNameOrSubjectAlone) {
    // A certificate without a friendly name is not one named "".
    PutInStore("MY", "unnamed",
               MakeGostCertificate({"CN=Unnamed", {0x32}, -3600, 86400, false, 3}, &Pki().ca), false);
    OwnContext trader(kTraderName), server(kServerName);
    const std::string text = Encrypt(trader, "1^OK").text;
    struct Case {
        std::string peer;
        bool found;
    };
    const Case cases[] = {
        {"Trader key", true},
        {"CN=Trader, O=Org", true},
        {"Trader", false},
        {"trader key", false},
        {"CN=Trader", false},
        {"Trader key ", false},
        {std::string(300, 'T'), false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string plain = Verified(server, c.peer.c_str(), text, &error);
        EXPECT_EQ(plain, c.found ? "1^OK" : "<refused>") << c.peer;
        if (!c.found) {
            EXPECT_EQ(error.rfind("Error: 0x80092004\n[internal:852] read_cert_from_my\n", 0), 0u)
                << c.peer << error;
        }
    }
    // A second certificate with the same friendly name leaves the peer unknown.
    PutInStore("MY", "namesake",
               MakeGostCertificate({"CN=Namesake", {0x31}, -3600, 86400, false, 3}, &Pki().ca, kTraderName),
               false);
    std::string error;
    EXPECT_EQ(Verified(server, kTraderName, text, &error), "<refused>");
    EXPECT_EQ(
        error,
        "Error: 0xFFFFFFFF\n[internal:852] read_cert_from_my\nSeveral certificates match the identifier");
}

TEST_F(Capi, TrustsThePeerOnlyWithAValidUnrevokedChain) {
    const PacketPki& p = Pki();
    const Issued expired =
        MakeGostCertificate({"O=Org/CN=Expired", {0x06}, -10 * 86400, -86400, false, 3}, &p.ca, "Expired");
    const Issued revoked =
        MakeGostCertificate({"O=Org/CN=Revoked", {0x07}, -3600, 365L * 86400, false, 3}, &p.ca, "Revoked");
    const Issued otherCa = MakeGostCertificate({"CN=Other CA", {0x01}, -86400, 3650L * 86400, true, 4});
    const Issued stranger =
        MakeGostCertificate({"CN=Stranger", {0x05}, -3600, 365L * 86400, false, 3}, &otherCa, "Stranger");
    PutInStore("MY", "expired", expired, true);
    PutInStore("MY", "revoked", revoked, true);
    PutInStore("MY", "stranger", stranger, true);
    PutCrl("CA", "ca", MakeGostCrl(p.ca, {{0x07}}));
    OwnContext server(kServerName);
    struct Case {
        const char* peer;
        const char* code;
    };
    const Case cases[] = {
        {"Expired", "Error: 0x800B0101"},
        {"Revoked", "Error: 0x80092010"},
        {"Stranger", "Error: 0x800B010A"},
    };
    for (const Case& c : cases) {
        OwnContext signer(c.peer);
        ASSERT_NE(signer.handle, nullptr) << c.peer << ": " << LastText();
        std::string error;
        EXPECT_EQ(Verified(server, c.peer, Encrypt(signer, "1^OK").text, &error), "<refused>") << c.peer;
        EXPECT_EQ(error.rfind(std::string(c.code) + "\n[internal:870] CertGetCertificateChain\n", 0), 0u)
            << error;
    }
    // Without the authority's list the peer's revocation is unknown.
    std::filesystem::remove(StoreFolder("CA") + "ca.crl");
    OwnContext trader(kTraderName);
    std::string error;
    EXPECT_EQ(Verified(server, kTraderName, Encrypt(trader, "1^OK").text, &error), "<refused>");
    EXPECT_EQ(error.rfind("Error: 0x80092013\n", 0), 0u) << error;
}

TEST_F(Capi, OpensTheOwnCertificateByFriendlyNameBeforeAnyPartOfASubject) {
    const PacketPki& p = Pki();
    // "a..." comes first in the store, and its subject holds the name the other one has.
    const Issued subject =
        MakeGostCertificate({"O=Org/CN=Beta", {0x11}, -3600, 365L * 86400, false, 3}, &p.ca);
    const Issued named =
        MakeGostCertificate({"O=Org/CN=Gamma", {0x12}, -3600, 365L * 86400, false, 4}, &p.ca, "Beta");
    PutInStore("MY", "a-subject", subject, true);
    PutInStore("MY", "b-named", named, true);
    const auto signerOf = [&](const char* own) {
        OwnContext context(own);
        if (!context.handle) return LastText();
        const std::string printed =
            PrintedMessage(folders, Parts(Unbase64(Encrypt(context, "x").text)).signature);
        const std::size_t at = printed.find("serialNumber: ");
        return at == std::string::npos ? printed : printed.substr(at + 14, 2);
    };
    EXPECT_EQ(signerOf("Beta"), "18") << "the friendly name wins";
    EXPECT_EQ(signerOf("cn=beta"), "17") << "else the first subject that holds the text, in any case";
    EXPECT_EQ(signerOf("Delta"),
              "Error: 0x80092004\n[internal:331] CertFindCertificateInStore\nCannot find object or "
              "property.\r\n");

    PutInStore("MY", "c-keyless", MakeGostCertificate({"CN=Keyless", {0x13}, -3600, 86400, false, 3}, &p.ca),
               false);
    EXPECT_EQ(
        signerOf("Keyless").rfind("Error: 0x8009200B\n[internal:685] Cryptographic context could not be "
                                  "acquired.",
                                  0),
        0u);
    std::filesystem::remove_all(StoreFolder("MY"));
    EXPECT_EQ(signerOf(kTraderName).rfind("Error: 0x00000002\n[internal:214] CertOpenStore\n", 0), 0u)
        << signerOf(kTraderName);
}

TEST_F(Capi, CommitsIntoBuffersThatHoldTheResultsAndKeepsTheTransactionOtherwise) {
    const Library& l = Provider();
    OwnContext trader(kTraderName);
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(trader.handle, "peer");
    LONG length = 0, signature = 0;
    ASSERT_TRUE(l.QvSecEncryptEx(t, "test", 4, &length, &signature));
    std::string out(static_cast<std::size_t>(length), '\0'), sig(static_cast<std::size_t>(signature), '\0');
    LONG room = length - 1, sigRoom = signature;
    EXPECT_FALSE(l.QvSecCommitTransactEx(t, out.data(), &room, sig.data(), &sigRoom));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecCommitTransactEx\noutput buffer size is too small");
    room = length;
    sigRoom = signature - 1;
    EXPECT_FALSE(l.QvSecCommitTransactEx(t, out.data(), &room, sig.data(), &sigRoom));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecCommitTransactEx\nsign buffer size is too small");
    room = length;
    sigRoom = signature;
    ASSERT_TRUE(l.QvSecCommitTransactEx(t, out.data(), &room, sig.data(), &sigRoom));
    EXPECT_EQ(room, length);
    EXPECT_EQ(sigRoom, signature);
    EXPECT_STREQ(l.QvSecErrorString(0), "OK QvSecCommitTransactEx ");
    EXPECT_FALSE(l.QvSecCommitTransactEx(t, out.data(), &room, nullptr, nullptr));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecCommitTransactEx\nBad transact");
    EXPECT_STREQ(l.QvSecErrorString(5), "Error: 0x00000005");
}

TEST_F(Capi, RefusesHandlesItDidNotGiveOrHasFreed) {
    const Library& l = Provider();
    EXPECT_FALSE(l.QvSecConfigure("x", "y"));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecConfigure\nfunction not supported");
    QVSEC_CONTEXT context = l.QvSecOpenContext("", kTraderName);
    ASSERT_NE(context, nullptr);
    QVSEC_TRANSACTION t = l.QvSecBeginTransact(context, "peer");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(l.QvSecAbortTransact(t));
    EXPECT_FALSE(l.QvSecAbortTransactEx(t));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecAbortTransactEx\nBad transact");
    LONG length = 0;
    EXPECT_FALSE(l.QvSecEncrypt(t, "x", 1, &length));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecEncryptEx\nBad transact");
    EXPECT_TRUE(l.QvSecCloseContext(context));
    EXPECT_FALSE(l.QvSecCloseContext(context));
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecCloseContext\n");
    EXPECT_EQ(l.QvSecBeginTransactEx(context, "peer"), nullptr);
    EXPECT_EQ(LastText(), "Error: 0xFFFFFFFF\nQvSecBeginTransactEx\nBad context");
}

TEST_F(Capi, ConformsToTheInterfaceOfItsKind) {
    const ShellResult result =
        Shell("XDG_CONFIG_HOME='" + folders.Folder() + "user' " + ABI_CHECK + " '" + QVSECURE_PATH +
              "' --own '" + kTraderName + "' --peer '" + kServerName + "' 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("ok: kind 66 exports all of its names"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ok: a committed transaction is refused when committed again"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("ok: a transaction open when its context closed went with the context"),
              std::string::npos)
        << result.output;
}

}  // namespace
