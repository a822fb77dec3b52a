#include "terminal/foundation/MD5.h"

#include <gtest/gtest.h>

#include <random>

#include "common/Shell.h"
#include "common/TempDir.h"

using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Fed in pieces of the given size, to cross the 64-byte blocks at every offset.
std::string HexOf(const std::string& bytes, size_t piece) {
    Win32::CMD5 md5;
    for (size_t pos = 0; pos < bytes.size(); pos += piece)
        md5.Update(bytes.data() + pos, std::min(piece, bytes.size() - pos));
    md5.Update(nullptr, 5);
    md5.Update("x", 0);
    BYTE digest[16];
    md5.Final(digest);
    return Win32::MD5ToHex(digest);
}

}  // namespace

TEST(MD5, Rfc1321TestSuite) {
    const std::pair<std::string, std::string> suite[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, hex] : suite)
        for (size_t piece : {size_t{1}, size_t{7}, size_t{64}, size_t{1000}})
            EXPECT_EQ(HexOf(text, piece), hex) << text;
}

TEST(MD5, AgreesWithMd5sumOnRandomBuffers) {
    TempDir dir;
    std::mt19937 random(99);
    for (size_t size : {size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65}, size_t{100000}}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        WriteAll(dir.file("b.bin"), bytes);
        const auto sum = Shell("md5sum '" + dir.file("b.bin") + "'");
        ASSERT_EQ(sum.status, 0);
        std::string expected = sum.output.substr(0, 32);
        for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(HexOf(bytes, 13), expected) << size;
    }
}
