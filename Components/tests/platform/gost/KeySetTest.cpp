// The key sets in place of MessagePro-S: which signers their certificate checks let through and with
// which code, signatures made and checked, several signatures in one message, the key folder, and the
// revocation list's next update as OpenSSL's own tool reads it.

#include "platform/gost/KeySet.h"

#include <gtest/gtest.h>

#include <openssl/x509.h>

#include "security/GostPki.h"

namespace {

using namespace testing_support;
using platform::gost::KeySet;
using platform::gost::SignContext;

// Default initialisers run in declaration order, so ca must come before the certificates it
// issues, and otherCa before stranger and twin. The two offsets bound the validity in seconds
// relative to now.
struct KeySetCertificates {
    Issued ca = MakeGostCertificate({"O=Org/CN=Gost CA", {0x01}, -86400, 3650L * 86400, true, 0});
    Issued user = MakeGostCertificate({"O=Org/CN=Trader", {0x0A, 0x1B}, -3600, 365L * 86400, false, 1}, &ca);
    Issued peer = MakeGostCertificate({"O=Org/CN=Server", {0x02}, -3600, 365L * 86400, false, 2}, &ca);
    // Valid from ten days ago until yesterday, while early becomes valid tomorrow; both are
    // otherwise properly issued, so the date is their one fault.
    Issued expired = MakeGostCertificate({"O=Org/CN=Expired", {0x06}, -10 * 86400, -86400, false, 1}, &ca);
    Issued early = MakeGostCertificate({"O=Org/CN=Early", {0x09}, 86400, 10 * 86400, false, 1}, &ca);
    Issued revoked = MakeGostCertificate({"O=Org/CN=Revoked", {0x07}, -3600, 365L * 86400, false, 1}, &ca);
    Issued otherCa = MakeGostCertificate({"O=Elsewhere/CN=Other CA", {0x01}, -86400, 3650L * 86400, true, 3});
    // Issued by an authority that Load does not add, so no issuer can be found for it.
    Issued stranger = MakeGostCertificate({"CN=Stranger", {0x05}, -3600, 365L * 86400, false, 2}, &otherCa);
    // Shares number 02 with peer under a different authority. The fixture does not write it to the
    // certificate folder; the test of ambiguous numbers adds it itself.
    Issued twin = MakeGostCertificate({"CN=Twin", {0x02}, -3600, 365L * 86400, false, 3}, &otherCa);
};

// The local static is built on first use and then shared by the tests of this process, so key
// generation is paid for once. Tests get a const reference and must not change what is behind it.
const KeySetCertificates& KeySetPki() {
    static const KeySetCertificates pki;
    return pki;
}

// A key folder with the user's and the peer's keys, and the certificates in a folder of their own.
class GostKeySet : public ::testing::Test {
protected:
    GostKeySet() {
        const KeySetCertificates& p = KeySetPki();
        folders.File("keys/user.key", KeyPem(p.user.key.get()));
        folders.File("keys/peer.key", KeyPem(p.peer.key.get()));
        // Load expects the key folder to be read with code 0, so a file that is no key must be
        // passed over rather than fail the folder.
        folders.File("keys/readme.txt", "not a key");
        caFile = folders.File("ca.pem", Pem(p.ca.cert.get()));
        // The list holds pointers, so the certificates are not copied. otherCa and twin are left
        // out on purpose: the tests depend on their absence.
        for (const auto& [name, issued] : {std::pair{"user", &p.user},
                                           {"peer", &p.peer},
                                           {"expired", &p.expired},
                                           {"early", &p.early},
                                           {"revoked", &p.revoked},
                                           {"stranger", &p.stranger}})
            folders.File(std::string("certs/") + name + ".pem", Pem(issued->cert.get()));
    }

    // Returns void because the ASSERT macros need it. A failed assertion leaves this helper but
    // not the calling test, which then runs on with a partly filled set.
    void Load(KeySet& keys) {
        ASSERT_EQ(keys.AddPrivateKeys(folders.Path("keys"), nullptr), 0);
        ASSERT_EQ(keys.AddCa(caFile), 0);
        ASSERT_EQ(keys.AddCertificates(folders.Path("certs")), 0);
    }

    void AddCrl(KeySet& keys, const CrlPtr& crl) {
        const std::string pem = CrlPem(crl.get());
        ASSERT_EQ(keys.AddCrl(pem.data(), pem.size()), 0);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If signing
    // fails, the test is marked failed and still gets whatever is in the vector.
    std::vector<BYTE> Signed(KeySet& keys, const std::string& serial, const std::string& data) {
        SignContext signing(keys);
        std::vector<BYTE> signature;
        EXPECT_EQ(signing.AddSigner(serial), 0);
        EXPECT_EQ(signing.SignBuffer(data.data(), data.size(), signature), 0);
        return signature;
    }

    UserFolders folders;
    // Path of the authority's certificate file. It also serves as a readable file of the wrong
    // kind for the revocation list reader.
    std::string caFile;
};

TEST_F(GostKeySet, AddSignerNamesTheFirstFaultOfTheSignersCertificate) {
    KeySet keys;
    Load(keys);
    struct Case {
        const char* serial;
        int code;
    };
    // Numbers are matched by value: letter case, spaces and leading zeros do not matter, and "9"
    // finds the certificate numbered 0x09. Text that is no hexadecimal number gives 104, unlike
    // "FF", which is well formed but unknown. Codes 9, 10 and 20 equal OpenSSL's verification
    // results for not yet valid, expired and issuer not found.
    const Case cases[] = {
        {"0A1B", 0},  {"0a1b", 0}, {"0A 1B", 0}, {"00A1B", 0}, {"FF", platform::gost::kMpSignerNotFound},
        {"xyz", 104}, {"", 104},   {"06", 10},   {"9", 9},     {"05", 20},
        {"07", 0},  // without the revocation flag nobody asks the list
    };
    // A new context for each case keeps the signer of one case out of the next.
    for (const Case& c : cases) EXPECT_EQ(SignContext(keys).AddSigner(c.serial), c.code) << c.serial;

    // One number, two authorities: neither is the signer.
    ASSERT_EQ(keys.AddCertificate(folders.File("twin.pem", Pem(KeySetPki().twin.cert.get()))), 0);
    EXPECT_EQ(SignContext(keys).AddSigner("02"), platform::gost::kMpSignerNotFound);
}

TEST_F(GostKeySet, WithTheRevocationFlagTheIssuersCurrentListMustClearTheSigner) {
    KeySet keys;
    Load(keys);
    // With this value set the signer is checked against a revocation list, and having no list
    // counts as a failure.
    keys.SetVerifyFlags(224);
    EXPECT_EQ(SignContext(keys).AddSigner("0A1B"), 3) << "no list at all";
    // This list stopped being current a day ago. It does not name 0A1B, yet an outdated list
    // cannot clear a signer.
    AddCrl(keys, MakeGostCrl(KeySetPki().ca, {}, -2 * 86400, -86400));
    EXPECT_EQ(SignContext(keys).AddSigner("0A1B"), platform::gost::kMpCrlExpired);
    // The outdated list is dropped first, so that the next results rest on the current list alone.
    keys.ClearCrls();
    AddCrl(keys, MakeGostCrl(KeySetPki().ca, {{0x07}}));
    EXPECT_EQ(SignContext(keys).AddSigner("0A1B"), 0);
    EXPECT_EQ(SignContext(keys).AddSigner("07"), platform::gost::kMpCertificateRevoked);
    // The list naming 07 is still loaded, but with this value it is not consulted. It is the flag
    // that decides, not the presence of a list.
    keys.SetVerifyFlags(768);
    EXPECT_EQ(SignContext(keys).AddSigner("07"), 0);
    EXPECT_EQ(keys.AddCrl("junk", 4), platform::gost::kMpCrlNotRead);
}

TEST_F(GostKeySet, ChecksASignatureAgainstTheRequiredSignerOnly) {
    KeySet keys;
    Load(keys);
    const std::string data = "2^ORDERS`1`x";
    const std::vector<BYTE> signature = Signed(keys, "0A1B", data);
    // OpenSSL's tool gives an independent verdict, so a mistake shared by signing and checking
    // here would still show.
    const ShellResult openssl =
        VerifyDetachedWithOpenSsl(folders, std::string(signature.begin(), signature.end()), data,
                                  KeySetPki().user.cert.get(), KeySetPki().ca.cert.get());
    EXPECT_EQ(openssl.status, 0) << openssl.output;

    struct Case {
        const char* what;
        const char* signer;
        std::vector<BYTE> signature;
        std::string data;
        int code;
    };
    // Each case breaks one thing. Signer 02 has a valid certificate, so AddSigner accepts it and
    // the mismatch appears in the check. The bytes 1, 2, 3 do not decode at all, whereas the data
    // message decodes but is not a signed one, which keeps the last two codes apart.
    const Case cases[] = {
        {"the required signer's", "0A1B", signature, data, 0},
        {"another signer required", "02", signature, data, platform::gost::kMpRequiredSignerMissing},
        {"other data", "0A1B", signature, data + " ", platform::gost::kMpSignatureNotConfirmed},
        {"no message", "0A1B", {1, 2, 3}, data, platform::gost::kMpDecodeFailed},
        {"a data message",
         "0A1B",
         {0x30, 0x0F, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x01, 0xA0, 0x02, 0x04,
          0x00},
         data,
         platform::gost::kMpUnknownMessage},
    };
    for (const Case& c : cases) {
        SignContext checking(keys);
        ASSERT_EQ(checking.AddSigner(c.signer), 0) << c.what;
        EXPECT_EQ(checking.CheckBufferSign(c.signature, c.data.data(), c.data.size()), c.code) << c.what;
    }
}

TEST_F(GostKeySet, SeveralSignaturesPassOnlyWhenEachIsTheRequiredSignersGoodOne) {
    KeySet keys;
    Load(keys);
    const std::string data = "1^OK";
    const std::string file = folders.File("data.bin", data);
    const std::string userPem = folders.Path("certs/user.pem"), peerPem = folders.Path("certs/peer.pem");
    const std::string out = folders.Path("two.der");
    // The tool puts two signers into one message. Its certificates are left out, so the check has
    // to find them in the key set. The statuses below expect the peer's signature at index 0.
    const ShellResult made = OpenSsl(
        "cms -sign -engine gost -md md_gost94 -noattr -nocerts -binary -outform DER"
        " -in '" +
        file + "' -out '" + out + "' -signer '" + peerPem + "' -inkey '" + folders.Path("keys/peer.key") +
        "' -signer '" + userPem + "' -inkey '" + folders.Path("keys/user.key") + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string bytes = ReadAll(out);
    const std::vector<BYTE> two(bytes.begin(), bytes.end());

    SignContext checking(keys);
    ASSERT_EQ(checking.AddSigner("0A1B"), 0);
    // The user's signature is good, but the peer's beside it is enough to fail the message as a
    // whole; the status by index tells which one was at fault.
    EXPECT_EQ(checking.CheckBufferSign(two, data.data(), data.size()),
              platform::gost::kMpUnconfirmedSignatures);
    EXPECT_EQ(checking.SignatureStatus(0), platform::gost::kMpRequiredSignerMissing)
        << "the peer's signature";
    EXPECT_EQ(checking.SignatureStatus(1), 0);
    // Two signatures have indexes 0 and 1, so index 2 is past the end and gets a code of its own.
    EXPECT_EQ(checking.SignatureStatus(2), platform::gost::kMpNoSignatures);
}

TEST_F(GostKeySet, SigningNeedsASignerAndItsKey) {
    KeySet keys;
    Load(keys);
    std::vector<BYTE> signature;
    EXPECT_EQ(SignContext(keys).SignBuffer("x", 1, signature), platform::gost::kMpSignerNotSet);
    // Holds the authority and the certificates but no private key. AddSigner still succeeds, since
    // checking a certificate needs no key; the lack shows when signing.
    KeySet withoutKeys;
    ASSERT_EQ(withoutKeys.AddCa(caFile), 0);
    ASSERT_EQ(withoutKeys.AddCertificates(folders.Path("certs")), 0);
    SignContext keyless(withoutKeys);
    ASSERT_EQ(keyless.AddSigner("0A1B"), 0);
    EXPECT_EQ(keyless.SignBuffer("x", 1, signature), platform::gost::kMpKeyNotForCertificate);
}

TEST_F(GostKeySet, TheKeyFolderMustGiveAKey) {
    KeySet keys;
    // An empty folder name has its own code, while a folder that is missing or yields no key gives
    // kMpKeyNotRead.
    EXPECT_EQ(keys.AddPrivateKeys("", nullptr), platform::gost::kMpNoKeyFolder);
    EXPECT_EQ(keys.AddPrivateKeys(folders.Path("certs"), nullptr), platform::gost::kMpKeyNotRead);
    EXPECT_EQ(keys.AddPrivateKeys(folders.Path("missing"), nullptr), platform::gost::kMpKeyNotRead);
    folders.File("locked/user.key", EncryptedKeyPem(KeySetPki().user.key.get(), "pw"));
    EXPECT_EQ(keys.AddPrivateKeys(folders.Path("locked"), nullptr), platform::gost::kMpKeyNotRead);
    // Stands in for the user: it ignores the file name and returns true to say that a password was
    // given.
    const auto answer = [](const std::string&, std::string& password) {
        password = "pw";
        return true;
    };
    EXPECT_EQ(keys.AddPrivateKeys(folders.Path("locked"), answer), 0);
    // A single key also shows that the failed calls before left nothing behind in the set.
    ASSERT_EQ(keys.Keys().size(), 1u);
    EXPECT_EQ(keys.AddCa(folders.Path("missing.pem")), platform::gost::kMpCertificateNotRead);
    EXPECT_EQ(keys.AddCertificates(folders.Path("missing")), platform::gost::kMpCertificateNotRead);
}

TEST_F(GostKeySet, GivesTheNextUpdateAsOpenSslReadsIt) {
    // X.509 writes dates up to the end of 2049 as UTCTime and later ones as GeneralizedTime, so
    // the last two values, one second apart, cover both sides of the change.
    for (const char* when : {"20090305102030Z", "20491231235959Z", "20500101000000Z"}) {
        CrlPtr crl = MakeGostCrl(KeySetPki().ca, {});
        ASN1_TIME* time = ASN1_TIME_new();
        ASSERT_TRUE(ASN1_TIME_set_string_X509(time, when));
        // The set1 call stores a copy, so the time is still owned here and has to be freed.
        X509_CRL_set1_nextUpdate(crl.get(), time);
        ASN1_TIME_free(time);
        // The new date changes the signed part of the list, so it has to be signed again
        // afterwards.
        X509_CRL_sign(crl.get(), KeySetPki().ca.key.get(), Gost94());
        const std::string file = folders.File("list.crl", CrlPem(crl.get()));
        const ShellResult read = OpenSsl("crl -noout -nextupdate -in '" + file + "'");
        ASSERT_EQ(read.status, 0) << read.output;
        // "nextUpdate=Mar  5 10:20:30 2009 GMT": a day below ten comes after two spaces.
        std::string expected = read.output.substr(read.output.find('=') + 1);
        while (!expected.empty() && expected.back() == '\n') expected.pop_back();
        // Erasing one of two adjacent spaces turns "Mar  5" into "Mar 5"; the search repeats until
        // no double space is left.
        for (std::size_t at; (at = expected.find("  ")) != std::string::npos;) expected.erase(at, 1);
        EXPECT_EQ(platform::gost::CrlNextUpdateText(file), expected) << when;
    }
    EXPECT_EQ(platform::gost::CrlNextUpdateText(folders.Path("missing.crl")), "");
    EXPECT_EQ(platform::gost::CrlNextUpdateText(caFile), "") << "a certificate is no list";
}

}  // namespace
