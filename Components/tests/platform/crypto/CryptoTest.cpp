// The platform's certificate layer where the providers rely on its exact forms: base64 of messages,
// names in X.500 form, the registry file of their records, and the trust bits of OpenSSL's errors.

#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <cstring>

#include "common/TempDir.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Certificate.h"
#include "platform/crypto/Chain.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

namespace {

using namespace platform::crypto;

TEST(Base64, SkipsWhitespaceAndRefusesWhatIsNoBase64) {
    // Whitespace is dropped before the groups of four are judged. "dGVzdA" has six characters and
    // lacks its padding, "dG=zdA==" has padding inside a group, "dGVzdA==dGVz" goes on after the
    // padding, and "d===" leaves six bits, less than one byte.
    const struct {
        const char* text;
        bool ok;
        const char* bytes;
    } cases[] = {
        {"dGVzdA==", true, "test"},  {"dGVz\r\ndA ==", true, "test"},
        {"dGVzdDE=", true, "test1"}, {"", true, ""},
        {"dGVzdA", false, ""},       {"dGVz!A==", false, ""},
        {"dG=zdA==", false, ""},     {"dGVzdA==dGVz", false, ""},
        {"d===", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> bytes;
        EXPECT_EQ(Base64Decode(c.text, std::strlen(c.text), bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
        }
    }
    // Five bytes make one full group and a rest of two bytes, which takes three characters and a
    // single "=".
    EXPECT_EQ(Base64Encode("test1", 5), "dGVzdDE=");
    EXPECT_EQ(Base64Encode("", 0), "");
}

TEST(NameText, WritesTheMostSpecificPartFirstWithWindowsQuoting) {
    X509_NAME* name = X509_NAME_new();
    auto add = [&](const char* key, const char* value, int set) {
        // The first -1 lets OpenSSL measure the value, the second appends at the end. A set of 0
        // starts a new relative name, and -1 joins the previous one.
        X509_NAME_add_entry_by_txt(name, key, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value),
                                   -1, -1, set);
    };
    add("C", "RU", 0);
    // MBSTRING_UTF8 promises OpenSSL UTF-8, so the CP1251 text is converted first; NameText is
    // expected to give it back in the form of the literal.
    add("O", platform::text::Cp1251ToUtf8("Брокер, ООО").c_str(), 0);
    add("OU", "Desk", 0);
    add("1.2.3.4", " padded", -1);  // joins the relative name before it
    add("CN", "Test \"CA\"", 0);
    add("emailAddress", "ca@example.com", 0);
    // Parts come out in the reverse of the order they were added. A comma, a quote or a leading
    // space puts the value in quotes, and inner quotes are doubled: Test "CA" becomes "Test
    // ""CA""".
    EXPECT_EQ(NameText(name),
              "E=ca@example.com, CN=\"Test \"\"CA\"\"\", OID.1.2.3.4=\" padded\" + OU=Desk, O=\"Брокер, "
              "ООО\", C=RU");
    X509_NAME_free(name);
}

TEST(Registry, KeepsBinaryValuesUnderKeysThatIgnoreCase) {
    testing_support::TempDir dir;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether the variable was set at all.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    {
        Registry registry(Location::CurrentUser);
        std::vector<std::string> names;
        EXPECT_EQ(registry.EnumSubkeys("Software\\QJX\\Security", names),
                  static_cast<LONG>(ERROR_FILE_NOT_FOUND));
        // The length is passed explicitly, so the zero byte in the middle belongs to the value.
        ASSERT_EQ(registry.SetBinary("Software\\QJX\\Security\\02,B", "bin", "\x01\x00\x02", 3), 0);
        ASSERT_EQ(registry.SetBinary("Software\\QJX\\Security\\01,A]", "bin", "xy", 2), 0);
        // This spelling reaches the key written first and replaces its three bytes with one.
        ASSERT_EQ(registry.SetBinary("SOFTWARE\\QJX\\SECURITY\\02,b", "BIN", "\x05", 1), 0);
        EXPECT_EQ(registry.EnumSubkeys("software\\qjx\\security\\", names), 0);
        // The names come back sorted, though "02,B" was written first, and keep the spelling they
        // were created with.
        EXPECT_EQ(names, (std::vector<std::string>{"01,A]", "02,B"}));
        BYTE buffer[4] = {};
        DWORD size = 0;
        // With a size of 0 the call copies nothing useful but reports the one byte needed.
        EXPECT_EQ(registry.QueryBinary("Software\\QJX\\Security\\02,B", "bin", buffer, &size),
                  static_cast<LONG>(ERROR_MORE_DATA));
        EXPECT_EQ(size, 1u);
        // The size goes in as the room in the buffer and comes out as the length of the value, so
        // it must be set again before each read.
        size = sizeof buffer;
        EXPECT_EQ(registry.QueryBinary("Software\\QJX\\Security\\02,B", "bin", buffer, &size), 0);
        EXPECT_EQ(size, 1u);
        EXPECT_EQ(buffer[0], 5);
        EXPECT_EQ(registry.QueryBinary("Software\\QJX\\Security\\02,B", "other", buffer, &size),
                  static_cast<LONG>(ERROR_FILE_NOT_FOUND));
        EXPECT_TRUE(registry.KeyExists("Software\\QJX"));
        // Read and written again, the file is the same bytes.
        ASSERT_EQ(registry.SetValue("SOFTWARE\\QJX\\QvSecMP", "KeyDir", REG_SZ, "/keys", 6), 0);
        const std::string written = testing_support::ReadAll(registry.FilePath());
        // Storing the value the key already has changes no content, so any difference in the file
        // would come from how it is read and written.
        ASSERT_EQ(registry.SetBinary("Software\\QJX\\Security\\01,A]", "bin", "xy", 2), 0);
        EXPECT_EQ(testing_support::ReadAll(registry.FilePath()), written);
        EXPECT_EQ(registry.SetBinary("Software\\Bad\nKey", "bin", "x", 1),
                  static_cast<LONG>(ERROR_INVALID_PARAMETER));
        // Deleting a key takes its subkeys with it, as the next check on a key two levels down
        // shows.
        EXPECT_EQ(registry.DeleteKey("Software\\QJX"), 0);
        EXPECT_FALSE(registry.KeyExists("Software\\QJX\\Security\\01,A]"));
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(TrustBits, MapOpenSslErrorsAndAskForListsOnlyWhereTheRuleDoes) {
    // An unanswered question of revocation sets both bits together.
    constexpr DWORD kUnknown = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    const struct {
        int error;
        int depth;
        RevocationCheck rule;
        DWORD bits;
    } cases[] = {
        {X509_V_ERR_CERT_HAS_EXPIRED, 1, RevocationCheck::WhereListed, CERT_TRUST_IS_NOT_TIME_VALID},
        {X509_V_ERR_CERT_REVOKED, 0, RevocationCheck::WhereListed, CERT_TRUST_IS_REVOKED},
        {X509_V_ERR_CERT_SIGNATURE_FAILURE, 0, RevocationCheck::WhereListed,
         CERT_TRUST_IS_NOT_SIGNATURE_VALID},
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, 0, RevocationCheck::WhereListed,
         CERT_TRUST_IS_UNTRUSTED_ROOT},
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, 0, RevocationCheck::WhereListed,
         CERT_TRUST_IS_PARTIAL_CHAIN},
        {X509_V_ERR_INVALID_CA, 1, RevocationCheck::WhereListed, CERT_TRUST_INVALID_BASIC_CONSTRAINTS},
        {X509_V_ERR_CRL_HAS_EXPIRED, 0, RevocationCheck::WhereListed, kUnknown},
        {X509_V_ERR_UNABLE_TO_GET_CRL, 0, RevocationCheck::WhereListed, 0},
        {X509_V_ERR_UNABLE_TO_GET_CRL, 0, RevocationCheck::EndCertificate, kUnknown},
        {X509_V_ERR_UNABLE_TO_GET_CRL, 1, RevocationCheck::EndCertificate, 0},
        {X509_V_ERR_UNABLE_TO_GET_CRL, 1, RevocationCheck::WholeChain, kUnknown},
    };
    // Depth 0 is the end certificate. A missing list is no error under WhereListed, counts at
    // depth 0 but not at 1 under EndCertificate, and counts at depth 1 too under WholeChain. An
    // expired list leaves the status unknown even under WhereListed.
    for (const auto& c : cases)
        EXPECT_EQ(TrustBitsOf(c.error, c.depth, c.rule), c.bits) << c.error << " " << c.depth;
    DWORD status = 7;
    // A Certificate that holds nothing has no chain to judge, so the call itself must fail.
    EXPECT_FALSE(GetChainStatus(Certificate(), ChainParams{}, status));
}

}  // namespace
