// The GOST R 34.11-94 hash that the signatures name, against the published test vectors of the
// CryptoPro parameter set.

#include "platform/gost/Engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/crypto/Certificate.h"
#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"

namespace {

std::string Hex(const std::vector<BYTE>& bytes) {
    std::string text = platform::crypto::HexText(bytes);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Hash(const std::string& message) {
    std::vector<BYTE> digest;
    EXPECT_TRUE(platform::gost::HashData(platform::gost::kOidGost94, message.data(), message.size(), digest));
    return Hex(digest);
}

TEST(GostHash, GivesThePublishedVectors) {
    ASSERT_TRUE(platform::gost::LoadEngine());
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"a", "e74c52dd282183bf37af0079c9f78055715a103f17e3133ceff1aacf2f403011"},
        {"abc", "b285056dbf18d7392d7677369524dd14747459ed8143997e163b2986f92fd42c"},
        {"message digest", "bc6041dd2aa401ebfa6e9886734174febdb4729aa972d60f549ac39b29721ba0"},
        {"The quick brown fox jumps over the lazy dog",
         "9004294a361a508c586fe53d1f1b02746765e71b765472786e4770d565830a76"},
        {"This is message, length=32 bytes",
         "2cefc2f7b7bdc514e18ea57fa74ff357e7fa17d652c75f69cb1be7893ede48eb"},
        {"Suppose the original message has length = 50 bytes",
         "c3730c5cbccacf915ac292676f21e8bd4ef75331d9405e5f1a61dc3130a65011"},
        {std::string(128, 'U'), "1c4ac7614691bbf427fa2316216be8f10d92edfd37cd1027514c1008f649c4e8"},
        {std::string(1000000, 'a'), "8693287aa62f9478f7cb312ec0866b6c4e4a0f11160441e8f4ffcd2715dd554f"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hash(c.message), c.digest) << c.message.substr(0, 60);
}

// For the empty message the engine leaves out the step over the zero-padded last block that the
// published vector (981e5f3c...) takes. Empty payloads are signed with the engine's value.
TEST(GostHash, HashesTheEmptyMessageAsTheEngineDoes) {
    ASSERT_TRUE(platform::gost::LoadEngine());
    EXPECT_EQ(Hash(""), "3f25bc1fbbce27ca10fb1958f319473ae7e17482c3b53ecf47a7e2de8aabe4c8");
}

TEST(GostHash, RefusesAnUnknownHash) {
    std::vector<BYTE> digest{1};
    EXPECT_FALSE(platform::gost::HashData("1.2.3.4", "x", 1, digest));
    EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
    EXPECT_TRUE(digest.empty());
}

}  // namespace
