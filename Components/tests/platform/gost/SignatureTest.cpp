// Detached GOST signatures: what OpenSSL's own tool makes of them, what the check refuses, and the
// private keys they are made with, plain and under a passphrase.

#include "platform/gost/Signature.h"

#include <gtest/gtest.h>

#include "platform/crypto/Cms.h"
#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"
#include "security/GostPki.h"

namespace {

using namespace testing_support;
using platform::crypto::Certificate;
using platform::crypto::PrivateKey;

// ca is declared first because the initialisers of the other two take its address. Those share the
// issuer and differ in key and number, so a mix-up between them cannot be blamed on the chain.
struct SignatureCertificates {
    Issued ca = MakeGostCertificate({"O=Org/CN=Gost CA", {0x01}, -86400, 3650L * 86400, true, 0});
    Issued trader =
        MakeGostCertificate({"O=Org/CN=Trader", {0x0A, 0x1B}, -3600, 365L * 86400, false, 1}, &ca);
    Issued other = MakeGostCertificate({"O=Org/CN=Other", {0x0A, 0x1C}, -3600, 365L * 86400, false, 2}, &ca);
};

// Built on the first call and kept until the process ends, so pointers into it, such as those in
// the case tables below, stay valid.
const SignatureCertificates& SignaturePki() {
    static const SignatureCertificates pki;
    return pki;
}

Certificate Of(const Issued& issued) { return Certificate::Share(issued.cert.get()); }
PrivateKey KeyOf(const Issued& issued) {
    // The added reference is for the returned PrivateKey to give up. Without it, destroying that
    // object would release the key still held by the shared certificates.
    EVP_PKEY_up_ref(issued.key.get());
    return PrivateKey::Adopt(issued.key.get());
}

// Signs as the trader. A failure is recorded with EXPECT and the vector is returned all the same,
// since ASSERT needs a void function.
std::vector<BYTE> Signed(const std::string& data) {
    std::vector<BYTE> signature;
    EXPECT_TRUE(platform::gost::SignDetached(Of(SignaturePki().trader), KeyOf(SignaturePki().trader),
                                             platform::gost::kOidGost94, data.data(), data.size(),
                                             signature));
    return signature;
}

// Copies by range rather than as a C string, so zero bytes inside the signature survive.
std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(GostSignature, IsADetachedMessageThatOpenSslVerifies) {
    UserFolders folders;
    const std::string data = "2^ORDERS`1`x";
    const std::string signature = Text(Signed(data));
    const ShellResult checked =
        VerifyDetachedWithOpenSsl(folders, signature, data, SignaturePki().trader.cert.get(), SignaturePki().ca.cert.get());
    EXPECT_EQ(checked.status, 0) << checked.output;
    // The same signature is offered with the last character changed from x to y, which shows that
    // the tool's success above depends on the data.
    const ShellResult tampered = VerifyDetachedWithOpenSsl(folders, signature, "2^ORDERS`1`y",
                                                           SignaturePki().trader.cert.get(), SignaturePki().ca.cert.get());
    EXPECT_NE(tampered.status, 0) << tampered.output;

    const std::string printed = PrintedMessage(folders, signature);
    // The message carries neither content nor certificates, so a verifier must be given both. It
    // names the signer by issuer and number: 0x0A1B is 10 * 256 + 27 = 2587.
    for (const char* part : {"eContent: <ABSENT>", "certificates: <ABSENT>", "crls: <ABSENT>",
                             "signedAttrs: <ABSENT>", "issuer: O=Org, CN=Gost CA serialNumber: 2587",
                             "digestAlgorithm: algorithm: GOST R 34.11-94 (1.2.643.2.2.9)",
                             "signatureAlgorithm: algorithm: GOST R 34.10-2001"})
        EXPECT_NE(printed.find(part), std::string::npos) << part << "\n" << printed;
}

TEST(GostSignature, TheCheckRefusesWhatIsNotTheSignersSignatureOfTheData) {
    const std::string data = "1^OK";
    const std::vector<BYTE> good = Signed(data);
    std::vector<BYTE> flipped = good;
    // The signature value closes the message, so a bit changed five bytes from the end leaves the
    // structure readable and spoils the signature itself.
    flipped[flipped.size() - 5] ^= 0x01;
    std::vector<BYTE> attached;
    // Same signer, hash and data as the good signature, so what sets this message apart is the
    // content it carries.
    platform::crypto::SignParams params{Of(SignaturePki().trader), KeyOf(SignaturePki().trader), platform::gost::kOidGost94};
    params.signedAttributes = false;
    ASSERT_TRUE(platform::crypto::SignMessage(params, data.data(), data.size(), attached));
    struct Case {
        const char* what;
        std::vector<BYTE> signature;
        std::string data;
        const Issued* signer;
        bool verifies;
    };
    const Case cases[] = {
        {"the signer's signature", good, data, &SignaturePki().trader, true},
        {"other data", good, "1^OK ", &SignaturePki().trader, false},
        {"a changed signature", flipped, data, &SignaturePki().trader, false},
        {"another certificate's key", good, data, &SignaturePki().other, false},
        {"a message with its content inside", attached, data, &SignaturePki().trader, false},
        {"bytes that are no message", {0x30, 0x03, 0x02, 0x01, 0x01}, data, &SignaturePki().trader, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::gost::VerifyDetached(c.signature, c.data.data(), c.data.size(), Of(*c.signer)),
                  c.verifies)
            << c.what;
}

TEST(GostSignature, AnEmptyPayloadIsSignedToo) {
    UserFolders folders;
    // Length 0 is a valid payload rather than an error, and the tool must agree with the library
    // on its hash.
    const std::vector<BYTE> signature = Signed("");
    EXPECT_TRUE(platform::gost::VerifyDetached(signature, "", 0, Of(SignaturePki().trader)));
    const ShellResult checked =
        VerifyDetachedWithOpenSsl(folders, Text(signature), "", SignaturePki().trader.cert.get(), SignaturePki().ca.cert.get());
    EXPECT_EQ(checked.status, 0) << checked.output;
}

TEST(GostKeyFile, AsksForThePassphraseOfAnEncryptedKeyOnly) {
    UserFolders folders;
    // Borrowed from the shared certificates, so it must not be freed here.
    EVP_PKEY* key = SignaturePki().trader.key.get();
    const std::string plain = folders.File("plain.key", KeyPem(key));
    // The passphrase is not ASCII, so its bytes have to reach the decryption unchanged.
    const std::string locked = folders.File("locked.key", EncryptedKeyPem(key, "секрет"));
    struct Case {
        const char* what;
        std::string file;
        const char* answer;  // null: the prompt is cancelled
        bool prompted;
        bool read;
    };
    const Case cases[] = {
        {"a plain key", plain, "unused", false, true},
        {"the right passphrase", locked, "секрет", true, true},
        {"a wrong passphrase", locked, "secret", true, false},
        {"a cancelled prompt", locked, nullptr, true, false},
    };
    for (const Case& c : cases) {
        // Counts the prompts: a plain key must cause none, and a wrong passphrase must not lead to
        // a second question.
        int asked = 0;
        std::string file;
        const auto prompt = [&](const std::string& keyFile, std::string& password) {
            ++asked;
            file = keyFile;
            // Returning false reports a cancelled prompt, which is different from giving an empty
            // passphrase.
            if (!c.answer) return false;
            password = c.answer;
            return true;
        };
        bool encrypted = false;
        const PrivateKey read = platform::gost::ReadPrivateKey(c.file, prompt, &encrypted);
        EXPECT_EQ(asked, c.prompted ? 1 : 0) << c.what;
        // The flag tells that the file was encrypted even when reading it failed, so a caller can
        // distinguish that from other failures.
        EXPECT_EQ(encrypted, c.prompted) << c.what;
        EXPECT_EQ(static_cast<bool>(read), c.read) << c.what;
        if (c.prompted) {
            EXPECT_EQ(file, c.file) << c.what;
        }
        if (c.read) {
            // Decryption alone could yield some other key, so the result is compared with the
            // trader's certificate.
            EXPECT_TRUE(read.Matches(Of(SignaturePki().trader))) << c.what;
        }
    }
    // Without a prompt an encrypted key is not read, and nothing waits at the terminal for one.
    EXPECT_FALSE(platform::gost::ReadPrivateKey(locked, nullptr));
    EXPECT_EQ(GetLastError(), NTE_BAD_KEYSET);
}

}  // namespace
