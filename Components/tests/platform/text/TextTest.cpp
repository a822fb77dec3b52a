/*
 * Checks conversions between CP1251, UTF-8 and UTF-16, along with case mapping and letter tests.
 * Byte values are compared with the iconv command's output, then round trips and small tables
 * cover unmappable and malformed input. Plain literals here must be compiled as CP1251, while u8
 * and u literals supply the Unicode side.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace platform::text;

namespace {

// What iconv makes of the bytes: an independent reading of the code page.
std::string IconvToUtf8(const std::string& cp1251) {
    // A writable array, because mkstemp replaces the X's in place and the command and the removal
    // reuse the result.
    char name[] = "/tmp/tessamar-cp1251-XXXXXX";
    const int fd = mkstemp(name);
    FILE* f = fdopen(fd, "wb");
    fwrite(cp1251.data(), 1, cp1251.size(), f);
    // Closing flushes the buffered bytes, which iconv must find in the file when it starts.
    fclose(f);
    const std::string command = std::string("iconv -f CP1251 -t UTF-8 ") + name;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    std::remove(name);
    return out;
}

}  // namespace

TEST(Cp1251Text, AgreesWithIconvOnEveryMappedByte) {
    std::string all;
    // Zero is left out, and so is 0x98, which CP1251 leaves unassigned and iconv would reject.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);
    EXPECT_EQ(Cp1251ToUtf8(all), IconvToUtf8(all));
}

TEST(Cp1251Text, RoundTripsEveryByteThroughUtf8AndUtf16) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
}

// Eleven letters and a space make 12 bytes in CP1251, but would make 23 in UTF-8.
TEST(Cp1251Text, RussianLiteralIsCompiledAsCp1251) {
    const std::string literal = "Новая заявка";
    EXPECT_EQ(literal.size(), 12u);
    EXPECT_EQ(Cp1251ToUtf8(literal), std::string(reinterpret_cast<const char*>(u8"Новая заявка")));
}

// Malformed input gives one mark per bad byte, so the three-byte surrogate yields three, whereas a
// valid four-byte character yields one.
TEST(Cp1251Text, ReplacesWhatTheCodePageLacksAndMalformedUtf8) {
    struct Case {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"\xE4\xB8\xAD", "?"},          // a CJK character
        {"\xF0\x9F\x98\x80", "?"},      // outside the BMP
        {"a\xC3", "a?"},                // cut short at the end
        {"\xC0\x80", "??"},             // overlong NUL
        {"\xED\xA0\x80", "???"},        // a surrogate
        {"\xE2\x82\xAC", "\x88"},       // euro sign
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.expected) << c.utf8;
    EXPECT_FALSE(IsCp1251Representable("\xE4\xB8\xAD"));
    EXPECT_TRUE(IsCp1251Representable(Cp1251ToUtf8("Ёжик")));
}

TEST(Cp1251Text, CaseMappingKnowsCyrillic) {
    EXPECT_EQ(ToUpperCp1251(std::string("ёжик abc")), "ЁЖИК ABC");
    EXPECT_EQ(ToLowerCp1251(std::string("ЁЖИК ABC")), "ёжик abc");
    EXPECT_TRUE(IsAlphaCp1251('\xFF'));  // я
    EXPECT_FALSE(IsAlphaCp1251('\xB9'));  // №
    EXPECT_FALSE(IsAlphaCp1251('1'));
}

TEST(Cp1251Text, Utf8ToUtf16KeepsEveryCharacterAndMarksMalformedInput) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {reinterpret_cast<const char*>(u8"Ёжик €"), u"Ёжик €"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
        {"a\xC3", u"a\uFFFD"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},
        {"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
}
