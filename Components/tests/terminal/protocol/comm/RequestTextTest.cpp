/*
 * Checks the builder that composes a request by appending fields, each call writing its separator
 * and then its text. The calls chain on one object, so their order is the order in the request.
 * Numbers are written as decimal text, and a text containing a zero byte or a separator is refused
 * with an exception.
 */
#include "terminal/protocol/comm/RequestText.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/StreamFakes.h"

namespace {

using protocol_test::Wire;

TEST(RequestText, ComposesFieldsWithTheirSeparators) {
    CRequestText text(128);
    // A null text writes the separator alone, which is how a request is closed.
    text.Fs("100").Gs("52").Fs(nullptr);
    EXPECT_EQ(text.GetText(), Wire("|100^52|"));

    // The 0 given here does not limit the text, which grows to 8 bytes.
    CRequestText all(0);
    all.Fs(std::string("a")).Gs(std::string()).Rs("r").Us("u").Add(nullptr).Add(std::string()).Add("z");
    EXPECT_EQ(all.GetText(), Wire("|a^~r`uz"));
    EXPECT_EQ(all.GetLength(), 8);
}

TEST(RequestText, WritesNumbersSignedAndUnsigned) {
    struct Case {
        std::int64_t value;
        bool wide;
        bool isSigned;
        const char* expected;
    };
    // The same -1 gives 2^32 - 1 or 2^64 - 1 when unsigned, depending on the width.
    const Case cases[] = {
        {0, false, false, "0"},
        {-1, false, false, "4294967295"},
        {-1, false, true, "-1"},
        {2147483647, false, true, "2147483647"},
        {-1, true, false, "18446744073709551615"},
        {INT64_MIN, true, true, "-9223372036854775808"},
        {1234567890123, true, false, "1234567890123"},
    };
    for (const Case& c : cases) {
        CRequestText text;
        if (c.wide)
            text.AddNumber64(c.value, c.isSigned);
        else
            text.AddNumber(static_cast<std::int32_t>(c.value), c.isSigned);
        EXPECT_EQ(text.GetText(), c.expected) << c.value;
    }
    CRequestText separated;
    separated.UsNumber(-1, false).FsNumber(7, true).GsNumber64(-2, true).RsNumber64(3, false);
    EXPECT_EQ(separated.GetText(), Wire("`4294967295|7^-2~3"));
}

TEST(RequestText, RefusesTextsThatWouldChangeTheStructure) {
    // The explicit length keeps the zero byte inside the first string; without it the text would
    // be just "a".
    const std::string bad[] = {std::string("a\0b", 3), "a\x1c", "\x1d", "x\x1ey", "\x1f"};
    for (const std::string& text : bad) {
        CRequestText request;
        request.Fs("2").Gs("ORDERS");
        const std::string before = request.GetText();
        EXPECT_THROW(request.Us(text), Win32::CException);
        EXPECT_THROW(request.Add(text), Win32::CException);
        // Nothing of the refused field, not even its separator, stays in the request.
        EXPECT_EQ(request.GetText(), before);
    }
    CRequestText request;
    EXPECT_THROW(request.Gs(Wire("|100")), Win32::CException);
    EXPECT_TRUE(request.GetText().empty());
    // Cyrillic and other high bytes are text.
    request.Us("Заявка");
    // One separator and six letters of one byte each, so the compiled literal must be in a
    // single-byte code page; as UTF-8 it would count 13.
    EXPECT_EQ(request.GetLength(), 7);
}

}  // namespace
