/*
 * Pins down a value type that carries a type tag with a number, a date or a text: how it is built,
 * copied, converted, printed, compared and written as bytes. Many of the tests walk a table of
 * cases and name the failing one in their trace. Texts may be owned, held inside the value or
 * referred to in a caller's buffer, and several tests overwrite that buffer afterwards to see who
 * still depends on it. Numbers are formatted into a block belonging to the running thread, which
 * InitThreadStorage and TermThreadStorage manage and the last test exercises.
 */
#include "terminal/tables/values/VarType.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "terminal/foundation/Exception.h"

namespace {

// Length -1 means up to the terminator, and true makes the value keep its own copy, so a passing
// buffer may be given.
CVarType Text(const char* s) { return CVarType(s, -1, true); }

// A plain double becomes VT_R8, so the date tag has to be set by a conversion, which keeps the
// number.
CVarType Date(double d) {
    CVarType v(d);
    EXPECT_TRUE(v.ChangeType(VT_DATE));
    return v;
}

// Copies the characters out at once, so that two formatted values can stand in one comparison
// without sharing the thread's buffer.
std::string Str(const CVarType& v) { return v.GetString(); }

// A text of up to eight bytes as a word: its bytes, zeroes after them.
std::uint64_t PaddedWord(const char* text) {
    // Starting from zero is what fills the bytes after the text. The copy has no bound of its own,
    // so a text longer than eight bytes must not be passed.
    std::uint64_t word = 0;
    std::memcpy(&word, text, std::strlen(text));
    return word;
}

// Types of the same width and sign share a tag: int and LONG both give VT_I4, long long and
// std::int64_t both give VT_I8.
TEST(VarTypeConstruction, TypedConstructorsMakeTheirTags) {
    EXPECT_EQ(CVarType().GetType(), VT_EMPTY);
    EXPECT_EQ(CVarType(5).GetType(), VT_I4);
    EXPECT_EQ(CVarType(5u).GetType(), VT_UI4);
    EXPECT_EQ(CVarType(LONG{5}).GetType(), VT_I4);
    EXPECT_EQ(CVarType(ULONG{5}).GetType(), VT_UI4);
    EXPECT_EQ(CVarType(std::int64_t{5}).GetType(), VT_I8);
    EXPECT_EQ(CVarType(std::uint64_t{5}).GetType(), VT_UI8);
    EXPECT_EQ(CVarType(5LL).GetType(), VT_I8);
    EXPECT_EQ(CVarType(5ULL).GetType(), VT_UI8);
    EXPECT_EQ(CVarType(5.0).GetType(), VT_R8);
    EXPECT_EQ(Text("5").GetType(), VT_BSTR);

    const CVarType empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.HasValue());
    EXPECT_STREQ(empty.GetString(), "");
    // Null is a state apart from empty and is built here by its tag, with no payload.
    EXPECT_TRUE(CVarType(VT_NULL, nullptr, 0).IsNull());
}

TEST(VarTypeConstruction, TextOwnershipRules) {
    // A null pointer makes an empty value, not an empty text, whatever the length and ownership
    // arguments say.
    const CVarType fromNull(static_cast<const char*>(nullptr), -1, true);
    EXPECT_EQ(fromNull.GetType(), VT_EMPTY);

    const CVarType emptyText("", -1, true);
    const CVarType emptyRef("", 0, false);
    EXPECT_EQ(emptyText.GetType(), VT_BSTR);
    // Both share the one constant empty string: nothing was allocated.
    EXPECT_EQ(emptyText.GetString(), emptyRef.GetString());
    // The payload size counts the terminator, so "" has size 1 and the three bytes 'a', 0, 'b'
    // below have size 4.
    EXPECT_EQ(emptyText.GetPayloadSize(), 1u);

    // A given length takes exactly that many bytes, zeros included.
    const CVarType part("abcdef", 3, true);
    EXPECT_STREQ(part.GetString(), "abc");
    const char withZero[] = {'a', '\0', 'b'};
    EXPECT_EQ(CVarType(withZero, 3, true).GetPayloadSize(), 4u);

    char buffer[] = "referred";
    // Without ownership the value points straight at the caller's buffer, as the equal addresses
    // show, so the buffer must outlive the value.
    CVarType ref(buffer, -1, false);
    EXPECT_EQ(ref.GetString(), buffer);
    CVarType copy(ref);
    CVarType assigned;
    assigned = ref;
    // Moving out of a referring value copies the characters as well; handing over the pointer
    // would tie the new value to the buffer.
    CVarType moved(std::move(CVarType(buffer, -1, false)));
    // Eight bytes replace the word and leave its terminator. A value still pointing at the buffer
    // would now read as X's.
    std::memcpy(buffer, "XXXXXXXX", 8);
    EXPECT_STREQ(copy.GetString(), "referred");
    EXPECT_STREQ(assigned.GetString(), "referred");
    EXPECT_STREQ(moved.GetString(), "referred");
}

TEST(VarTypeConstruction, SelfAssignmentAndMoveKeepTheText) {
    // At 14 characters the text is too long to lie inside the value, so its address can be
    // followed through the assignment and the move.
    CVarType v = Text("keep this text");
    const char* before = v.GetString();
    CVarType& alias = v;
    // Letting go of the old text before taking the new one would destroy it here, as both are the
    // same.
    v = alias;
    EXPECT_EQ(v.GetString(), before);
    CVarType target = Text("old");
    target = std::move(v);
    EXPECT_STREQ(target.GetString(), "keep this text");
    EXPECT_EQ(target.GetString(), before);  // the owned text was handed over, not copied
}

// Texts of up to seven characters lie inside the value: copies, moves and assignments in every
// direction between inline, owned and referred texts keep each value's own characters.
TEST(VarTypeConstruction, ShortTextsTravelWithTheirValue) {
    char buffer[] = "ref";
    const CVarType referred(buffer, -1, false);
    struct SCase {
        CVarType from;
        const char* text;
    };
    // The lengths stand on both sides of the inline limit: "1234567" still fits, "12345678" does
    // not. The entry made from the referred value must stay at index 4, which is read by number
    // after the loops.
    const SCase cases[] = {{Text("SBER"), "SBER"},
                           {Text("1234567"), "1234567"},
                           {Text("12345678"), "12345678"},
                           {Text("a long text held outside"), "a long text held outside"},
                           {referred, "ref"},
                           {Text("ab"), "ab"},
                           {Text("x"), "x"},
                           {CVarType(""), ""}};
    for (const SCase& from : cases) {
        for (const SCase& over : cases) {
            SCOPED_TRACE(std::string(from.text) + " over " + over.text);
            CVarType copied = over.from;
            copied = from.from;
            EXPECT_STREQ(copied.GetString(), from.text);
            EXPECT_EQ(copied.GetStringView(), from.text);
            EXPECT_EQ(copied, from.from);
            CVarType real = over.from;
            // Putting a number over a text has to replace the tag along with the characters, or
            // the comparison with a plain 2.5 would fail.
            real.SetReal(2.5);
            EXPECT_EQ(real, CVarType(2.5));
            CVarType moved = over.from;
            CVarType source = from.from;
            moved = std::move(source);
            EXPECT_STREQ(moved.GetString(), from.text);
            // The index keys and quote snapshots take a short text's word from the value: no byte of
            // the text it replaced may stay behind the new one.
            if (std::strlen(from.text) <= kShortTextBytes) {
                EXPECT_EQ(copied.GetShortTextWord(), PaddedWord(from.text));
                EXPECT_EQ(moved.GetShortTextWord(), PaddedWord(from.text));
                EXPECT_EQ(ShortTextWord(from.text), PaddedWord(from.text));
            }
            // Twenty more values make the vector reallocate several times, so the first one is
            // carried from place to place and must arrive with its text.
            std::vector<CVarType> grown{moved};
            for (int i = 0; i < 20; ++i) grown.push_back(over.from);
            EXPECT_STREQ(grown.front().GetString(), from.text);
            EXPECT_STREQ(grown.back().GetString(), over.text);
            // The order of two texts must have the same sign as strcmp gives: "12345678" comes
            // before "SBER", and "" before all the others.
            EXPECT_EQ(grown.front() < grown.back(), std::strcmp(from.text, over.text) < 0);
        }
        CVarType self = from.from;
        // Converting to the tag the value already has must not disturb the text, wherever it is
        // held.
        self.ChangeType(VT_BSTR);
        EXPECT_STREQ(self.GetString(), from.text);
        // Room for the longest case: 6 bytes of header, 24 characters and a terminator make 31.
        unsigned char item[64];
        int length = 0;
        from.from.Serialize(item, sizeof item, &length);
        int consumed = 0;
        EXPECT_STREQ(CVarType::Deserialize(item, sizeof item, &consumed).GetString(), from.text);
    }
    // Done only after the loops, since the cases are compared with "ref" until then.
    std::memcpy(buffer, "XYZ", 3);
    EXPECT_STREQ(referred.GetString(), "XYZ") << "a referred text stays referred";
    EXPECT_STREQ(cases[4].from.GetString(), "ref") << "a copy of a referred text owns its characters";
    // Numbers read from a short text as from any other, and give their text form with its length.
    EXPECT_EQ(Text("42").GetLong(), 42);
    EXPECT_EQ(CVarType(-2.5).GetStringView(), "-2.5");
    EXPECT_DOUBLE_EQ(Text("1.25").GetDouble(), 1.25);
}

// A number assigned over a text of each kind leaves no characters behind, and a text of each kind
// assigned over a number is the value's own (a referred one is copied: its buffer changes after).
TEST(VarTypeConstruction, NumbersAndTextsAssignedOverEachOther) {
    char buffer[] = "ref";
    const CVarType numbers[] = {CVarType(7), CVarType(-3LL), CVarType(2.5), CVarType()};
    for (const CVarType& number : numbers) {
        const CVarType texts[] = {Text("SBER"), Text("a long text held outside"), CVarType(buffer, -1, false),
                                  CVarType("")};
        const char* const expected[] = {"SBER", "a long text held outside", "ref", ""};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(expected[i]) + " and " + number.GetString());
            // First direction: the text is there and the number replaces it, taking over the tag
            // too.
            CVarType v = texts[i];
            v = number;
            EXPECT_EQ(v.GetType(), number.GetType());
            EXPECT_EQ(v, number);
            // Second direction: the number is there and the text replaces it.
            CVarType w = number;
            w = texts[i];
            // Only the referred case notices this. Had w kept the pointer, it would read "XYZ"
            // instead of "ref".
            std::memcpy(buffer, "XYZ", 3);
            EXPECT_EQ(w.GetType(), VT_BSTR);
            EXPECT_STREQ(w.GetString(), expected[i]);
            // Restored because texts[2] of the next round refers to this same buffer.
            std::memcpy(buffer, "ref", 3);
        }
    }
}

TEST(VarTypeConstruction, RawConstructorTakesTagAndPayload) {
    const std::int32_t i = -7;
    const CVarType a(VT_I4, &i, sizeof i);
    EXPECT_EQ(a.GetLong(), -7);
    const double d = 2.5;
    const CVarType b(VT_DATE, &d, sizeof d);
    EXPECT_EQ(b.GetType(), VT_DATE);
    EXPECT_EQ(b.GetDouble(), 2.5);
    // The size 8 covers the inner zero and the terminator, yet GetString, read as a C string, ends
    // at "abc".
    const CVarType t(VT_BSTR, "abc\0def", 8);
    EXPECT_STREQ(t.GetString(), "abc");
    // A text without its terminator is cut at the given size.
    const CVarType cut(VT_BSTR, "abcdef", 2);
    EXPECT_STREQ(cut.GetString(), "ab");
    // A tag the value does not know is kept as given, but its payload is not interpreted: the text
    // is empty and the number 0, not -7.
    const CVarType other(11, &i, sizeof i);
    EXPECT_EQ(other.GetType(), 11);
    EXPECT_STREQ(other.GetString(), "");
    EXPECT_EQ(other.GetLong(), 0);
}

// Clearing puts the zero of the type in place of the value. For a date that is day 0, printed as
// 30.12.1899.
TEST(VarTypeConstruction, ClearKeepsTheTag) {
    CVarType i(7);
    i.Clear();
    EXPECT_EQ(i.GetType(), VT_I4);
    EXPECT_EQ(i.GetLong(), 0);
    CVarType t = Text("abc");
    t.Clear();
    EXPECT_EQ(t.GetType(), VT_BSTR);
    EXPECT_STREQ(t.GetString(), "");
    CVarType d = Date(45000.5);
    d.Clear();
    EXPECT_STREQ(d.GetString(), "30.12.1899");
}

// Every source tag against every number reader.
TEST(VarTypeConversion, NumberReadersFollowTheTable) {
    // One source value with the result expected from each of the five readers.
    struct Case {
        CVarType value;
        LONG l;
        ULONG ul;
        std::int64_t i64;
        std::uint64_t u64;
        double d;
    };
    // Texts that are too large stop at the reader's limit, so "99999999999" gives 2147483647 as
    // LONG. Integers wrap instead: 0x123456789 keeps its low 32 bits, 0x23456789. Doubles drop the
    // fraction towards zero and stop at the limits, so -2.9 gives -2 and 1e30 gives 2147483647. An
    // exponent counts only for GetDouble: "1.5e3" is 1 to the integer readers and 1500 to that
    // one. Dates give 0 to the integer readers and their number to GetDouble alone.
    const Case cases[] = {
        {Text("42abc"), 42, 42, 42, 42, 42},
        {Text("abc"), 0, 0, 0, 0, 0},
        {Text("  -17"), -17, 4294967279u, -17, 18446744073709551599ull, -17},
        {Text("+8"), 8, 8, 8, 8, 8},
        {Text("7"), 7, 7, 7, 7, 7},
        {Text("-1"), -1, 4294967295u, -1, 18446744073709551615ull, -1},
        {Text("99999999999"), 2147483647, 4294967295u, 99999999999, 99999999999ull, 99999999999.0},
        {Text("-99999999999"), -2147483647 - 1, 4294967295u, -99999999999, 18446743973709551617ull,
         -99999999999.0},
        {Text("99999999999999999999"), 2147483647, 4294967295u, 9223372036854775807, 9223372036854775807ull,
         1e20},
        {Text("1.5e3"), 1, 1, 1, 1, 1500},
        {CVarType(-1), -1, 4294967295u, -1, 4294967295ull, -1},
        {CVarType(4294967295u), -1, 4294967295u, 4294967295, 4294967295ull, 4294967295.0},
        {CVarType(std::int64_t{0x123456789}), 0x23456789, 0x23456789, 0x123456789, 0x123456789, 4886718345.0},
        {CVarType(std::int64_t{-1}), -1, 4294967295u, -1, 18446744073709551615ull, -1},
        {CVarType(std::uint64_t{18446744073709551615ull}), -1, 4294967295u, -1, 18446744073709551615ull,
         18446744073709551615.0},
        {CVarType(-2.9), -2, 4294967294u, -2, 18446744073709551614ull, -2.9},
        {CVarType(2.9), 2, 2, 2, 2, 2.9},
        {CVarType(1e30), 2147483647, 4294967295u, 9223372036854775807, 18446744073709551615ull, 1e30},
        {CVarType(std::nan("")), 0, 0, 0, 0, std::nan("")},
        {Date(45000.75), 0, 0, 0, 0, 45000.75},
        {CVarType(), 0, 0, 0, 0, 0},
        {CVarType(VT_NULL, nullptr, 0), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.value.GetType()) + " " + c.value.GetString());
        EXPECT_EQ(c.value.GetLong(), c.l);
        // The cast operators must agree with the named readers.
        EXPECT_EQ(static_cast<LONG>(c.value), c.l);
        EXPECT_EQ(c.value.GetULong(), c.ul);
        EXPECT_EQ(static_cast<ULONG>(c.value), c.ul);
        EXPECT_EQ(c.value.GetInt64(), c.i64);
        EXPECT_EQ(c.value.GetUInt64(), c.u64);
        // NaN equals nothing, itself included, so it needs a check of its own.
        if (std::isnan(c.d))
            EXPECT_TRUE(std::isnan(c.value.GetDouble()));
        else
            EXPECT_DOUBLE_EQ(c.value.GetDouble(), c.d);
    }
}

TEST(VarTypeConversion, DoubleParseIgnoresTheProgramLocale) {
    EXPECT_DOUBLE_EQ(Text("2.75").GetDouble(), 2.75);
    EXPECT_DOUBLE_EQ(Text("0").GetDouble(), 0.0);
    // Leading spaces are skipped and reading ends at the first character that cannot belong to the
    // number.
    EXPECT_DOUBLE_EQ(Text(" -0.5x").GetDouble(), -0.5);
}

// The C library's reading in the C locale is the rule; every text must give the same bits.
TEST(VarTypeConversion, TextToDoubleReadsAsTheCLibraryDoes) {
    // An explicit C locale keeps the reference reading independent of whatever locale the process
    // has set.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    std::vector<std::string> texts = {
        "",
        " ",
        "+",
        "-",
        ".",
        "+.",
        "-.5",
        "+-1",
        "-+1",
        "--1",
        "++1",
        " \t\n\v\f\r7",
        "1 ",
        "1e",
        "1e+",
        "1e-2",
        "1E3",
        ".e1",
        "5.",
        "0005.2500",
        "1,5",
        "0x1p3",
        "-0X1.8P1",
        "0x",
        "0xg",
        "+0x10",
        "inf",
        "-INF",
        "Infinity",
        "infinit",
        "nan",
        "-NaN",
        "nan(123)",
        "nan(",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "2.2250738585072011e-308",
        "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179775872070"
        "9633028641669288791094655554785194040263065748867150582068190890200070838367627385484581771153176447"
        "5730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904"
        "174",
        "0.1000000000000000055511151231257827021181583404541015625",
        "12345678901234567890",
        "9007199254740993",
        "-0",
        "1.5e3x",
        "  -17",
        "42abc",
        "abc"};
    // Random texts over the characters of the grammar.
    std::mt19937 random(19);
    // Digits, signs, points, exponents and the letters of hex and infinity forms make many texts
    // that are nearly or partly numbers, where readers tend to disagree. The fixed seed repeats
    // the same texts on each run.
    const char alphabet[] = "0123456789..eE+-  xXpPinfaINF";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 12);
        // One is taken off the size to leave out the terminator, which would otherwise end some
        // texts early.
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        texts.push_back(text);
    }
    for (int i = 0; i < 20000; ++i) {
        // Two 32-bit draws fill the whole bit pattern, so subnormals, infinities and NaN can turn
        // up as well.
        const double d = std::bit_cast<double>((static_cast<std::uint64_t>(random()) << 32) | random());
        char buffer[64];
        // Seventeen significant digits identify a double exactly; the six-decimal form gives long
        // runs of digits. A huge value is cut to 63 characters, which still reads as a number.
        std::snprintf(buffer, sizeof buffer, i % 2 ? "%.17g" : "%.6f", d);
        texts.push_back(buffer);
    }
    for (const std::string& text : texts) {
        const double expected = strtod_l(text.c_str(), nullptr, c);
        const double got = Text(text.c_str()).GetDouble();
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << text;
            // For NaN only the sign is compared, not the remaining bits.
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
        } else {
            // Comparing bits catches an error in the last place and tells -0 from 0, which == on
            // doubles would let pass.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << text;
        }
    }
    // The text's own length bounds the reading, as the terminator bounds the library's.
    EXPECT_EQ(CVarType("12\0"
                       "34",
                       5, true)
                  .GetDouble(),
              12.0);
    freelocale(c);
}

// Each case states the tag and the text after the attempt, for refused conversions too.
TEST(VarTypeConversion, ChangeTypeBetweenTags) {
    struct Case {
        CVarType from;
        VARTYPE to;
        bool ok;
        VARTYPE resultType;
        const char* text;
    };
    // Any value may become empty or null and then loses its content. Negative numbers wrap into
    // unsigned types: -7 becomes 4294967289. A double is accepted as a date, but the integer 9 is
    // not, and a text must be exactly ten characters in the form 07.11.2023 and name a day that
    // exists, so 29.02 passes for 2024 and fails for 2023.
    const Case cases[] = {
        {CVarType(5), VT_I4, true, VT_I4, "5"},
        {CVarType(5), VT_EMPTY, true, VT_EMPTY, ""},
        {Text("abc"), VT_NULL, true, VT_NULL, ""},
        {Text("-12"), VT_I4, true, VT_I4, "-12"},
        {Text("-1"), VT_UI4, true, VT_UI4, "4294967295"},
        {Text("-1"), VT_UI8, true, VT_UI8, "18446744073709551615"},
        {Text("9000000000"), VT_I8, true, VT_I8, "9000000000"},
        {Text("2.5"), VT_R8, true, VT_R8, "2.5"},
        {CVarType(-7), VT_I8, true, VT_I8, "-7"},
        {CVarType(-7), VT_UI4, true, VT_UI4, "4294967289"},
        {CVarType(std::int64_t{-7}), VT_I4, true, VT_I4, "-7"},
        {CVarType(3.99), VT_I4, true, VT_I4, "3"},
        {CVarType(12u), VT_R8, true, VT_R8, "12"},
        {CVarType(1234), VT_BSTR, true, VT_BSTR, "1234"},
        {CVarType(0.25), VT_BSTR, true, VT_BSTR, "0.25"},
        {CVarType(), VT_BSTR, true, VT_BSTR, ""},
        {CVarType(45237.0), VT_DATE, true, VT_DATE, "07.11.2023"},
        {Date(45237.0), VT_BSTR, true, VT_BSTR, "07.11.2023"},
        {Date(45237.5), VT_R8, true, VT_R8, "45237.5"},
        {Text("07.11.2023"), VT_DATE, true, VT_DATE, "07.11.2023"},
        {Text("29.02.2024"), VT_DATE, true, VT_DATE, "29.02.2024"},
        // Refused conversions leave the value as it was.
        {Text("15.13.2023"), VT_DATE, false, VT_BSTR, "15.13.2023"},
        {Text("29.02.2023"), VT_DATE, false, VT_BSTR, "29.02.2023"},
        {Text("7.11.2023"), VT_DATE, false, VT_BSTR, "7.11.2023"},
        {Text("07/11/2023"), VT_DATE, false, VT_BSTR, "07/11/2023"},
        {Text("07.1a.2023"), VT_DATE, false, VT_BSTR, "07.1a.2023"},
        {Text("07.11.20"), VT_DATE, false, VT_BSTR, "07.11.20"},
        {Text(""), VT_DATE, false, VT_BSTR, ""},
        {Text("07.11.2023 10:00"), VT_DATE, false, VT_BSTR, "07.11.2023 10:00"},
        {CVarType(9), VT_DATE, false, VT_I4, "9"},
        {CVarType(9), 11, false, VT_I4, "9"},
        {Text("x"), 22, false, VT_BSTR, "x"},
    };
    for (const Case& c : cases) {
        CVarType v = c.from;
        SCOPED_TRACE(std::string(c.from.GetString()) + " -> " + std::to_string(c.to));
        EXPECT_EQ(v.ChangeType(c.to), c.ok);
        EXPECT_EQ(v.GetType(), c.resultType);
        EXPECT_STREQ(v.GetString(), c.text);
    }
}

TEST(VarTypeConversion, DateTextReadsOnlyItsOwnBytes) {
    // A referred text of 9 characters inside a longer buffer must not borrow the tenth.
    const char buffer[] = "07.11.2023";
    // The nine bytes taken are "07.11.202"; the '3' behind them would complete a valid date.
    CVarType v(buffer, 9, false);
    EXPECT_FALSE(v.ChangeType(VT_DATE));
    EXPECT_EQ(v.GetType(), VT_BSTR);
}

// Reference dates computed with Python: datetime(...) - datetime(1899, 12, 30), with the time of day
// subtracted for dates before the epoch, as OLE dates are written.
TEST(VarTypeTextForm, DatesMatchIndependentlyComputedValues) {
    // A date number counts days from 30.12.1899. Before that day the fraction still runs forward
    // within the day: -1.25 is day -1 plus a quarter, 06:00 on 29.12.1899, so the day is found by
    // dropping the fraction, not by rounding down.
    struct Case {
        double ole;
        const char* text;
    } cases[] = {
        {45000.75, "15.03.2023"},            // 2023-03-15 18:00
        {45237.0, "07.11.2023"},             // 2023-11-07
        {2.0, "01.01.1900"},                 // 1900-01-01
        {-1.25, "29.12.1899"},               // 1899-12-29 06:00
        {-18109.5, "01.06.1850"},            // 1850-06-01 12:00
        {36585.99998842592, "29.02.2000"},   // 2000-02-29 23:59:59
        {25569.0, "01.01.1970"},             // 1970-01-01
        {2958465.0, "31.12.9999"},           // 9999-12-31
        {-657434.0, "01.01.0100"},           // 0100-01-01
        {46371.395833333336, "15.12.2026"},  // 2026-12-15 09:30
        {0.0, "30.12.1899"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Date(c.ole).GetString(), c.text) << c.ole;
        CVarType back = Text(c.text);
        ASSERT_TRUE(back.ChangeType(VT_DATE)) << c.text;
        // The text form has no time of day, so only the whole day comes back: 45000.75 returns as
        // 45000, and -18109.5 as -18109.
        EXPECT_DOUBLE_EQ(back.GetDouble(), std::trunc(c.ole)) << c.text;
    }
    // Outside the calendar range of the conversion.
    EXPECT_STREQ(Date(1e9).GetString(), "01.01.1970");
    // The tag is accepted for such numbers; it is the text form that falls back to a fixed date.
    EXPECT_STREQ(Date(std::nan("")).GetString(), "01.01.1970");
}

TEST(VarTypeTextForm, NumbersAndDoubles) {
    struct Case {
        CVarType value;
        const char* text;
    };
    // Only an exact zero loses its sign: -0.0 prints "0", while -0.0000001 rounds to "-0". The
    // decimals shrink as the number grows, so 1234567890.123456 keeps five and ends in .12346.
    const Case cases[] = {
        {CVarType(-5), "-5"},
        {CVarType(4294967295u), "4294967295"},
        {CVarType(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {CVarType(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {CVarType(2.50), "2.5"},
        {CVarType(1.5), "1.5"},
        {CVarType(100.0), "100"},
        {CVarType(0.0), "0"},
        {CVarType(-0.0), "0"},
        {CVarType(0.1234567), "0.123457"},
        {CVarType(1234567890.123456), "1234567890.12346"},
        {CVarType(0.0000001), "0"},
        {CVarType(-0.0000001), "-0"},
        {CVarType(-12.5), "-12.5"},
        {CVarType(999999999.9999999), "1000000000"},
        {CVarType(12345678901.23456), "12345678901.2346"},
        {CVarType(123456789012.3456), "123456789012.346"},
        {CVarType(1234567890123.456), "1234567890123.46"},
        {CVarType(12345678901234.56), "12345678901234.6"},
        {CVarType(1e14), "100000000000000"},
        {CVarType(123456789012345.6), "123456789012346"},
        {CVarType(-2e15), "-2000000000000000"},
        {CVarType(std::numeric_limits<double>::infinity()), "inf"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.value.GetString(), c.text);
    // Far beyond 64 characters the digits are written in full, never cut or overflowing.
    const std::string huge = CVarType(-std::numeric_limits<double>::max()).GetString();
    // A sign and 309 digits.
    EXPECT_EQ(huge.size(), 310u);
    EXPECT_EQ(huge.substr(0, 5), "-1797");
}

// The text form of a double is printf's fixed form with six decimals below 1e9 and one fewer for
// each further digit (none from 1e14), trailing zeros and point dropped: over every magnitude,
// over prices and over the values just around a kept decimal's rounding.
TEST(VarTypeTextForm, DoublesAreTheFixedFormWithoutTrailingZeros) {
    // An independent model of the rule, built on snprintf, to hold the value's own formatting
    // against.
    const auto expected = [](double d) {
        // The magnitude before rounding picks the decimals: 1e9 - 1e-7 is still below 1e9 and gets
        // six, even though it then rounds up to 1000000000.
        const double m = std::fabs(d);
        const int decimals = m < 1e9    ? 6
                             : m < 1e10 ? 5
                             : m < 1e11 ? 4
                             : m < 1e12 ? 3
                             : m < 1e13 ? 2
                             : m < 1e14 ? 1
                                        : 0;
        // The longest result, a sign with 309 digits, fits with room to spare.
        std::vector<char> buffer(400);
        std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, d);
        std::string text = buffer.data();
        // True for -0.0 as well, so the minus that snprintf would print is dropped.
        if (d == 0) return std::string("0");
        // Zeros are trimmed only behind a point: 100000000000000 must keep its own, and "inf" has
        // nothing to trim.
        if (decimals > 0 && text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text;
    };
    std::mt19937_64 random(23);
    // Values at the places where the number of decimals changes, and others at or near a half in
    // the sixth decimal.
    std::vector<double> values = {1e-6, 9.999999e-7, 5e-7,      4.9999999e-7, 1e9,       1e9 - 1e-7,
                                  1e14, 1e14 - 0.01, 0.0000015, 0.0000025,    2.0000005, 1.0000004999999,
                                  8.5,  1e13 + 0.05};
    for (int i = 0; i < 50000; ++i) {
        const auto r = random();
        switch (i % 4) {
            case 0:
                // A mantissa of up to 53 bits scaled by 2 to a power from -100 to 19, covering
                // very small to fairly large numbers.
                values.push_back(std::ldexp(static_cast<double>(r >> 11), static_cast<int>(r % 120) - 100));
                break;
            case 1:
                // Price-like numbers: up to nine digits with the point moved left by zero to eight
                // places.
                values.push_back(static_cast<double>(r % 1000000000) /
                                 std::pow(10.0, static_cast<int>(r % 9)));
                break;
            case 2:
                // The sum lies halfway between two values of the sixth decimal, and nextafter
                // moves it one representable step down or up, where a rounding slip would show.
                values.push_back(
                    std::nextafter(static_cast<double>(r % 100000) / 1e4 + 5e-7, r % 2 ? 0.0 : 1e300));
                break;
            default:
                // Any bit pattern at all, so the far ends of the range are reached too; the NaNs
                // among them are skipped below.
                values.push_back(std::bit_cast<double>(r));
        }
    }
    for (double d : values) {
        if (std::isnan(d)) continue;
        // Both signs are tried, and a failure prints the value in hex, which names the exact
        // double.
        for (double v : {d, -d}) EXPECT_EQ(CVarType(v).GetString(), expected(v)) << std::hexfloat << v;
    }
}

TEST(VarTypeTextForm, FormatNumberModes) {
    struct Case {
        CVarType value;
        int mode;
        const char* text;
    };
    // Modes 0 and 7 group the whole part by thousands, and a sign does not count as a digit:
    // -123456 gives "-123,456". Mode 2 leaves the plain form. Mode 1 shows numbers a hundredfold
    // with two decimals: 0.12346 becomes 12.346 and then "12.35". A half rounds away from zero, so
    // -0.00005 gives "-0.01", while -0.000049 rounds to zero and loses its sign. The text and date
    // cases come out unchanged.
    const Case cases[] = {
        {CVarType(std::uint64_t{1000}), 0, "1,000"},
        {CVarType(1234567), 0, "1,234,567"},
        {CVarType(-1234), 0, "-1,234"},
        {CVarType(-123), 0, "-123"},
        {CVarType(-123456), 0, "-123,456"},
        {CVarType(123), 0, "123"},
        {CVarType(1234.5), 0, "1,234.5"},
        {CVarType(-1234567.125), 0, "-1,234,567.125"},
        {CVarType(0.123456), 0, "0.123456"},
        {CVarType(std::numeric_limits<std::int64_t>::min()), 0, "-9,223,372,036,854,775,808"},
        {CVarType(4294967295u), 7, "4,294,967,295"},
        {Text("12345"), 0, "12345"},
        {Date(45000.0), 0, "15.03.2023"},
        {CVarType(), 0, ""},
        {CVarType(1234.5), 2, "1234.5"},
        {CVarType(1234567), 2, "1234567"},
        {CVarType(0.12346), 1, "12.35"},
        {CVarType(-0.12346), 1, "-12.35"},
        {CVarType(0.000049), 1, "0.00"},
        {CVarType(-0.000049), 1, "0.00"},
        {CVarType(-0.00005), 1, "-0.01"},
        {CVarType(0.00005), 1, "0.01"},
        {CVarType(3), 1, "300.00"},
        {CVarType(std::int64_t{50000000000}), 1, "5000000000000.00"},
        {CVarType(-1e7), 1, "-1000000000.00"},
        {Text("0.5"), 1, "0.5"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.value.FormatNumber(c.mode), c.text) << c.value.GetString() << " mode " << c.mode;
    const std::string grouped = CVarType(-std::numeric_limits<double>::max()).FormatNumber(0);
    // 309 digits form 103 groups of three, hence 102 commas on top of the 310 characters of the
    // plain form.
    EXPECT_EQ(grouped.size(), 310u + 102u);
    EXPECT_EQ(grouped.substr(0, 8), "-179,769");
}

TEST(VarTypeTextForm, LocaleStringUnderThePointLocale) {
    // The tests run in the C locale, whose separator is ".".
    EXPECT_STREQ(CVarType(2.5).GetLocaleString(), "2.5");
    EXPECT_STREQ(CVarType(25).GetLocaleString(), "25");
    EXPECT_STREQ(Text("a.b").GetLocaleString(), "a.b");
}

TEST(VarTypeComparison, EqualityNeedsTheSameTag) {
    EXPECT_FALSE(CVarType(5) == CVarType(5u));
    EXPECT_FALSE(CVarType(5) == Text("5"));
    EXPECT_FALSE(CVarType(1) == CVarType(std::int64_t{1}));
    EXPECT_TRUE(CVarType() == CVarType());
    EXPECT_TRUE(CVarType(VT_NULL, nullptr, 0) == CVarType(VT_NULL, nullptr, 0));
    // Doubles count as equal within a small tolerance: a difference of 5e-9 passes, one of 2e-8
    // does not.
    EXPECT_TRUE(CVarType(1.0) == CVarType(1.000000005));
    EXPECT_FALSE(CVarType(1.0) == CVarType(1.00000002));
    EXPECT_TRUE(CVarType(1.0) != CVarType(1.00000002));
    EXPECT_FALSE(Date(std::nan("")) == Date(std::nan("")));
    EXPECT_TRUE(Date(1.5) == Date(1.5));
    // Equality looks at the characters, not at who owns them.
    EXPECT_TRUE(Text("ab") == CVarType("ab", 2, false));
    EXPECT_FALSE(Text("ab") == Text("Ab"));
    const int i = 1;
    const CVarType other(11, &i, sizeof i);
    // A value with an unknown tag equals nothing, not even itself, so such values cannot be
    // compared with == after a round trip.
    EXPECT_FALSE(other == other);
}

TEST(VarTypeComparison, OperatorsOnValuesOfOneType) {
    EXPECT_TRUE(CVarType(-2) < CVarType(1));
    EXPECT_TRUE(CVarType(1u) < CVarType(4294967295u));
    EXPECT_TRUE(CVarType(std::int64_t{-5}) < CVarType(std::int64_t{3}));
    // The top bit is set on the right; read as signed, it would be negative and the order would
    // turn round.
    EXPECT_TRUE(CVarType(std::uint64_t{3}) < CVarType(std::uint64_t{1} << 63));
    // Texts are ordered by their bytes, not alphabetically: 'B' is 0x42 and 'a' is 0x61.
    EXPECT_TRUE(Text("B") < Text("a"));
    EXPECT_TRUE(Text("ab") < Text("abc"));
    EXPECT_TRUE(Text("\xC0") > Text("z"));  // bytes compare unsigned
    EXPECT_TRUE(CVarType(2.0) >= CVarType(2.0));
    EXPECT_TRUE(CVarType(2.0) <= CVarType(2.0));
    // None of the four order operators holds between two empty values, though == does.
    EXPECT_FALSE(CVarType() < CVarType());
    EXPECT_FALSE(CVarType() <= CVarType());
    EXPECT_FALSE(CVarType() >= CVarType());
    EXPECT_FALSE(CVarType() > CVarType());
    // The same question put from both sides: NaN does not stand at or below 1.0.
    EXPECT_FALSE(CVarType(std::nan("")) <= CVarType(1.0));
    EXPECT_FALSE(CVarType(1.0) >= CVarType(std::nan("")));
}

TEST(VarTypeComparison, OperatorsAcrossTypes) {
    const CVarType null(VT_NULL, nullptr, 0);
    // Across types the kind decides first: empty, then null, then numbers, then dates, then texts.
    // Even -100 comes after null.
    EXPECT_TRUE(CVarType() < CVarType(0));
    EXPECT_TRUE(CVarType(0) > CVarType());
    EXPECT_TRUE(CVarType() <= CVarType(0));
    EXPECT_TRUE(CVarType() < null);
    EXPECT_TRUE(null < CVarType(-100));
    // Numbers of different types compare by value.
    EXPECT_TRUE(CVarType(-1) < CVarType(0u));
    EXPECT_FALSE(CVarType(-1) > CVarType(0u));
    EXPECT_FALSE(CVarType(10) < CVarType(9.5));
    EXPECT_TRUE(CVarType(9.5) < CVarType(10));
    // Between types, <= and >= may hold both ways where == does not: 5 and 5.0 have the same place
    // in the order but different tags.
    EXPECT_FALSE(CVarType(5) < CVarType(5.0));
    EXPECT_TRUE(CVarType(5) <= CVarType(5.0));
    EXPECT_TRUE(CVarType(5) >= CVarType(5.0));
    EXPECT_TRUE(CVarType(std::int64_t{-1}) < CVarType(std::uint64_t{0}));
    EXPECT_TRUE(CVarType(std::uint64_t{18446744073709551615ull}) > CVarType(std::int64_t{-1}));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Converted, it would become
    // 9007199254740992 and seem equal, so the comparison must not go through double. The two lines
    // below meet the same trap on the negative side and at 2^63.
    EXPECT_TRUE(CVarType(std::uint64_t{9007199254740993ull}) > CVarType(9007199254740992.0));
    EXPECT_TRUE(CVarType(std::int64_t{-9007199254740993ll}) < CVarType(-9007199254740992.0));
    EXPECT_TRUE(CVarType(std::int64_t{9223372036854775807ll}) < CVarType(9223372036854775808.0));
    // Then dates, then texts.
    EXPECT_TRUE(CVarType(1e300) < Date(1.0));
    EXPECT_TRUE(Date(2958465.0) < Text(""));
    // The kind outweighs the content: a text is not read as a number here.
    EXPECT_TRUE(CVarType(99) < Text("1"));
}

// Sets and sorts need `<` to be a strict weak order over every mix of values.
TEST(VarTypeComparison, StrictWeakOrderOverAMixedTable) {
    const int unknown = 3;
    // A mix of empty, null, equal numbers under different tags, extremes, infinities, NaN as
    // number and as date, texts and two unknown tags. New kinds of value belong in this list,
    // since the loops below test each combination of three.
    const std::vector<CVarType> values = {
        CVarType(),
        CVarType(VT_NULL, nullptr, 0),
        CVarType(-1),
        CVarType(0),
        CVarType(5),
        CVarType(0u),
        CVarType(5u),
        CVarType(4294967295u),
        CVarType(std::int64_t{-1}),
        CVarType(std::int64_t{5}),
        CVarType(std::int64_t{4294967296}),
        CVarType(std::numeric_limits<std::int64_t>::min()),
        CVarType(std::uint64_t{0}),
        CVarType(std::numeric_limits<std::uint64_t>::max()),
        CVarType(-1.0),
        CVarType(-0.5),
        CVarType(0.0),
        CVarType(5.0),
        CVarType(9.5),
        CVarType(4294967296.0),
        CVarType(1.8446744073709552e19),
        CVarType(std::numeric_limits<double>::infinity()),
        CVarType(-std::numeric_limits<double>::infinity()),
        CVarType(std::nan("")),
        Date(0.0),
        Date(45000.5),
        Date(-1.25),
        Date(std::nan("")),
        Text(""),
        Text("10"),
        Text("9.5"),
        Text("a"),
        Text("B"),
        Text("\xE0\xE1"),
        CVarType(11, &unknown, sizeof unknown),
        CVarType(30, nullptr, 0),
    };
    const std::size_t n = values.size();
    for (std::size_t a = 0; a < n; ++a) {
        // No value may come before itself, NaN and the unknown tags included.
        EXPECT_FALSE(values[a] < values[a]) << a;
        for (std::size_t b = 0; b < n; ++b) {
            const bool ab = values[a] < values[b], ba = values[b] < values[a];
            EXPECT_FALSE(ab && ba) << a << " " << b;
            // The operator > has to be < with its sides exchanged.
            EXPECT_EQ(values[a] > values[b], ba) << a << " " << b;
            for (std::size_t c = 0; c < n; ++c) {
                const bool bc = values[b] < values[c];
                if (ab && bc) {
                    EXPECT_TRUE(values[a] < values[c]) << a << " " << b << " " << c;
                }
                // Equivalence is transitive too.
                const bool eab = !ab && !ba;
                // Sets take two values as the same key when neither is less. A plain comparison of
                // doubles would break this: NaN would match both 1 and 2, although 1 is less than
                // 2.
                const bool ebc = !bc && !(values[c] < values[b]);
                if (eab && ebc) {
                    EXPECT_TRUE(!(values[a] < values[c]) && !(values[c] < values[a]))
                        << a << " " << b << " " << c;
                }
            }
        }
    }
    std::vector<CVarType> sorted = values;
    // std::sort has undefined behaviour when the order is not a strict weak one, so this comes
    // after the checks above.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_TRUE(sorted.front().IsEmpty());
}

TEST(VarTypeBinaryItem, BytesOfEachKind) {
    struct Case {
        CVarType value;
        std::vector<unsigned char> bytes;
    };
    // An item is a two-byte tag, a four-byte payload length and the payload, low byte first. Empty
    // and null consist of the tag alone. The length of a text counts its terminator, so "ab" has 3
    // and "" has 1. An unknown tag without payload still writes its zero length.
    const Case cases[] = {
        {CVarType(1), {0x03, 0, 4, 0, 0, 0, 1, 0, 0, 0}},
        {Text("ab"), {0x08, 0, 3, 0, 0, 0, 'a', 'b', 0}},
        {Text(""), {0x08, 0, 1, 0, 0, 0, 0}},
        {CVarType(), {0, 0}},
        {CVarType(VT_NULL, nullptr, 0), {1, 0}},
        {CVarType(0x80000001u), {19, 0, 4, 0, 0, 0, 1, 0, 0, 0x80}},
        {CVarType(std::int64_t{-2}), {20, 0, 8, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {CVarType(std::uint64_t{0x0102030405060708}), {21, 0, 8, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}},
        {CVarType(1.0), {5, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {Date(-1.25), {7, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0xBF}},
        {CVarType(11, nullptr, 0), {11, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.GetString());
        // GetItemSize must give exactly the bytes that Serialize writes, as the comparison of the
        // whole vector checks.
        std::vector<unsigned char> out(c.value.GetItemSize());
        // Starts at a value no item can have, so a length that was not filled in shows.
        int length = -1;
        EXPECT_EQ(c.value.Serialize(out.data(), out.size(), &length), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(length, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(out, c.bytes);
        int consumed = 0;
        const CVarType back = CVarType::Deserialize(out.data(), out.size(), &consumed);
        EXPECT_EQ(consumed, length);
        EXPECT_EQ(back.GetType(), c.value.GetType());
        // Compared by tag and text, because == is false for the unknown tag even when the item
        // came back intact.
        EXPECT_EQ(Str(back), Str(c.value));
    }
}

TEST(VarTypeBinaryItem, ReaderRefusesDamagedItems) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int consumed;
        const char* text;
    };
    // A refused item reports 0 bytes consumed. A text may end before its stated length: the first
    // case reads "ab" yet consumes 6 + 10 = 16 bytes, which leads to the next item. With two items
    // in the record, only the first one's 10 bytes are consumed.
    const Case cases[] = {
        {"text shorter than its length", {8, 0, 10, 0, 0, 0, 'a', 'b', 0, 1, 2, 3, 4, 5, 6, 7}, 16, "ab"},
        {"I4 with length 8", {3, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0, ""},
        {"text without terminator", {8, 0, 2, 0, 0, 0, 'a', 'b', 0}, 0, ""},
        {"length beyond the record", {8, 0, 9, 0, 0, 0, 'a', 0}, 0, ""},
        {"header cut short", {3, 0, 4, 0}, 0, ""},
        {"tag only", {3}, 0, ""},
        {"nothing", {}, 0, ""},
        {"unknown tag with a payload", {11, 0, 4, 0, 0, 0, 1, 2, 3, 4}, 0, ""},
        {"two items: the first is read", {3, 0, 4, 0, 0, 0, 7, 0, 0, 0, 0, 0}, 10, "7"},
    };
    for (const Case& c : cases) {
        int consumed = -1;
        const CVarType v = CVarType::Deserialize(c.bytes.data(), c.bytes.size(), &consumed);
        EXPECT_EQ(consumed, c.consumed) << c.what;
        EXPECT_STREQ(v.GetString(), c.text) << c.what;
        if (c.consumed == 0) {
            // A refusal must give an empty value, not a half-read one that happens to print as "".
            EXPECT_TRUE(v.IsEmpty()) << c.what;
        }
    }
}

TEST(VarTypeBinaryItem, LongTextsAreRefusedNotCut) {
    // The longest text that can be written: 65535 characters and the terminator make a payload of
    // 65536. The length pointer may be null, as in the Serialize call below.
    const std::string longest(65535, 'x');
    const CVarType fits(longest.c_str(), static_cast<int>(longest.size()), true);
    std::vector<unsigned char> out(fits.GetItemSize());
    EXPECT_EQ(fits.Serialize(out.data(), out.size(), nullptr), 6 + 65536);
    int consumed = 0;
    EXPECT_EQ(std::strlen(CVarType::Deserialize(out.data(), out.size(), &consumed).GetString()), 65535u);
    EXPECT_EQ(consumed, 6 + 65536);

    const std::string tooLong(65536, 'x');
    const CVarType big(tooLong.c_str(), static_cast<int>(tooLong.size()), true);
    EXPECT_EQ(std::strlen(big.GetString()), 65536u);  // the value itself keeps the whole text
    // The buffer has the full size the item asks for, so the refusal comes from the length of the
    // text and not from lack of room.
    out.assign(big.GetItemSize(), 0);
    try {
        big.Serialize(out.data(), out.size(), nullptr);
        FAIL() << "a text of 65536 characters was written";
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "CVarType::Serialize");
        EXPECT_NE(std::string(e.GetMessage()).find("65536"), std::string::npos);
    }
    unsigned char small[5];
    // An I4 item takes 10 bytes, and five do not even hold the header.
    EXPECT_THROW(CVarType(1).Serialize(small, sizeof small, nullptr), Win32::CException);
}

TEST(VarTypeThreadStorage, EachThreadHasItsOwnTextBlock) {
    CVarType::InitThreadStorage();
    EXPECT_STREQ(CVarType(12).GetString(), "12");
    char* mainBuffer = CVarType::GetTextBuffer();
    // Both buffers lie in one block of the thread, the one for comparisons directly after the one
    // for text.
    EXPECT_EQ(CVarType::GetCompareBuffer(), mainBuffer + CVarType::kTextBufferSize);
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed and nothing is reallocated under them.
    std::vector<int> failures(4, 0);
    std::vector<char*> buffers(4, nullptr);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures, &buffers] {
            buffers[t] = CVarType::GetTextBuffer();
            for (int i = 0; i < 2000; ++i) {
                // The ranges of the threads do not overlap (thread 2 uses 200000 to 201999), so a
                // text written by another thread is recognised as wrong.
                const int value = t * 100000 + i;
                if (std::string(CVarType(value).GetString()) != std::to_string(value)) ++failures[t];
            }
        });
    }
    // The results may be read only after the threads have been joined.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(failures[t], 0);
        EXPECT_NE(buffers[t], mainBuffer);
    }
    // The other threads coming and going must not have moved the main thread's block.
    EXPECT_EQ(CVarType::GetTextBuffer(), mainBuffer);
    CVarType::TermThreadStorage();
    // Without a slot every thread still formats into a block of its own.
    EXPECT_STREQ(CVarType(34).GetString(), "34");
    // Storage can be set up again after it was taken down, and this second set-up is paired with
    // its own TermThreadStorage.
    CVarType::InitThreadStorage();
    EXPECT_STREQ(CVarType(56).GetString(), "56");
    CVarType::TermThreadStorage();
}

}  // namespace
