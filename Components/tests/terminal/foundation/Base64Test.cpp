/*
 * Tests Base64 encoding and decoding in three ways: with fixed pairs in both directions, with
 * malformed or oddly spaced texts, and against the base64 command line tool. Small wrappers turn
 * the byte vectors of the tested functions into strings, so that expected values can be written as
 * literals. The comparison with the tool needs a shell that can run it.
 */
#include "terminal/foundation/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"

using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

std::string Encode(const std::string& bytes) {
    std::vector<BYTE> out;
    const size_t n = Win32::Base64Encode(bytes.data(), bytes.size(), out);
    // The returned count must agree with the bytes delivered; this is checked on every encoding.
    EXPECT_EQ(n, out.size());
    return {out.begin(), out.end()};
}

// Count and bytes are kept apart because they can disagree: "Zm*9vYmFy" gives 0 for failure, yet
// "foobar" was decoded.
struct Decoded {
    size_t result;
    std::string bytes;
};

Decoded Decode(const std::string& text) {
    std::vector<BYTE> out;
    const size_t n = Win32::Base64Decode(text.data(), text.size(), out);
    return {n, {out.begin(), out.end()}};
}

std::string RandomBytes(std::mt19937& random, size_t n) {
    std::string bytes(n, '\0');
    // Keeps the low eight bits of each number, so zero bytes and bytes above 127 occur as well.
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

}  // namespace

TEST(Base64, Rfc4648VectorsBothWays) {
    const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, text] : vectors) {
        EXPECT_EQ(Encode(plain), text);
        const Decoded d = Decode(text);
        EXPECT_EQ(d.result, plain.size()) << text;
        EXPECT_EQ(d.bytes, plain);
    }
}

TEST(Base64, DecodingRulesForOddTexts) {
    struct Case {
        const char* text;
        size_t result;
        std::string bytes;
    } cases[] = {
        {"Zm9v\r\nYmFy\t Zg==", 7, "foobarf"},  // white space is skipped silently
        {"Zm*9vYmFy", 0, "foobar"},             // an asterisk: decoded, but a failure
        {"Zg==Zm9v*%", 1, "f"},                 // nothing after the padded group is read
        {"Zm9vYg", 3, "foo"},                   // an incomplete last group is lost
        {"Zm9vY===", 3, "foo"},                 // a group of one character and padding gives nothing
        {"Zm9v*Zg=", 0, "foo"},                 // "Zg=" is cut short; the asterisk fails the text
        {"====", 0, ""},
        {"", 0, ""},
    };
    // A result of 0 is ambiguous: the empty text gives it just as a failed one does, so the bytes
    // are compared too.
    for (const auto& c : cases) {
        const Decoded d = Decode(c.text);
        EXPECT_EQ(d.result, c.result) << c.text;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
    }
}

TEST(Base64, AgreesWithCoreutilsOnRandomBuffers) {
    TempDir dir;
    // The fixed seed makes each run test the same buffers.
    std::mt19937 random(1234);
    // 57 bytes are 19 groups of three and fill exactly one line of 76 characters; 58 spill onto a
    // second line. 1, 58, 1000 and 4099 leave one byte over and end in "==", 2 ends in "=".
    for (size_t size : {size_t{1}, size_t{2}, size_t{57}, size_t{58}, size_t{1000}, size_t{4099}}) {
        const std::string bytes = RandomBytes(random, size);
        const std::string path = dir.file("buffer.bin");
        WriteAll(path, bytes);
        // With -w0 the tool adds no line breaks, so its output can be compared as it is.
        const auto oneLine = Shell("base64 -w0 '" + path + "'");
        ASSERT_EQ(oneLine.status, 0);
        EXPECT_EQ(Encode(bytes), oneLine.output) << size;
        // coreutils wraps at 76 characters.
        const auto wrapped = Shell("base64 '" + path + "'");
        // The line breaks in the wrapped text must be skipped without changing the result.
        const Decoded d = Decode(wrapped.output);
        EXPECT_EQ(d.result, size);
        EXPECT_EQ(d.bytes, bytes);
    }
}
