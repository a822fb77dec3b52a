/*
 * Takes filter conditions from their text form to their answers on single values. The first tests
 * turn texts into a kind number and an operand, write the pair back as text and look up display
 * names. The factory test shows that the same texts yield condition objects, while other values
 * yield null and set a flag. The match tests build conditions through that factory or through the
 * classes' own Create calls and run them on numbers, dates, texts and empty values. Comparison
 * operands start as texts and have to be converted before they are compared with numbers or dates.
 */
#include "terminal/tables/filters/FilterCondition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QvDb2;

CVarType Text(const char* s) { return CVarType(s, -1, true); }

// The double is a day number that ChangeType relabels as a date: 45237.0 is 07.11.2023.
CVarType Date(double d) {
    CVarType v(d);
    v.ChangeType(VT_DATE);
    return v;
}

TEST(FilterConditionText, ParseGivesKindAndOperand) {
    struct Case {
        std::string text;
        int kind;
        const char* operand;
    };
    // Only the outer percent signs mark the kind. "like 50%%" loses its last one and keeps "50%",
    // and "like %a%b%" keeps the inner one. "like %%" is kind 8 with the operand "%", not a
    // contains condition with nothing to look for.
    const Case cases[] = {
        {"!=5", 1, "5"},
        {">5", 2, "5"},
        {">=5", 3, "5"},
        {"<5", 4, "5"},
        {"<=5", 5, "5"},
        {">", 2, ""},
        {"<", 4, ""},
        {"like %ab%", 10, "ab"},
        {"like %%", 8, "%"},
        {"like %ab", 8, "ab"},
        {"like ab%", 6, "ab"},
        {"likely%", 6, "likely"},
        {"not like ab%", 7, "ab"},
        {"not like %ab", 9, "ab"},
        {"not like %ab%", 11, "ab"},
        {"like 50%%", 6, "50%"},
        {"like %a%b%", 10, "a%b"},
    };
    for (const Case& c : cases) {
        // The preset text shows that the parser writes the operand even when nothing follows the
        // sign, as in ">".
        std::string operand = "unset";
        EXPECT_EQ(ParseFilterCondition(c.text, operand), c.kind) << c.text;
        EXPECT_EQ(operand, c.operand) << c.text;
    }
    // Kind 0 means a plain value. The keywords are case-sensitive, "!" needs its "=", and a lone
    // percent sign after "like" makes no pattern.
    for (const char* plain : {"!5", "like %", "LIKE %ab%", "Like ab%", "abc", "", "=5", "not like", "like"}) {
        std::string operand;
        EXPECT_EQ(ParseFilterCondition(plain, operand), 0) << plain;
    }
}

TEST(FilterConditionText, FormatThenParseGivesTheKindBack) {
    for (int kind = 0; kind < FILTER_KIND_COUNT; ++kind) {
        std::string text = "abc";
        FormatFilterCondition(kind, text);
        std::string operand;
        EXPECT_EQ(ParseFilterCondition(text, operand), kind) << text;
        // Kind 0 writes the bare text, so only the kind is compared there; the other kinds must
        // also return the operand.
        if (kind != 0) {
            EXPECT_EQ(operand, "abc") << text;
        }
    }
    std::string text = "abc";
    FormatFilterCondition(FILTER_NOT_CONTAIN, text);
    EXPECT_EQ(text, "not like %abc%");
    text = "abc";
    FormatFilterCondition(FILTER_EQUALS, text);
    EXPECT_EQ(text, "abc");
    // 12 is past the last kind, and formatting with it leaves the text as it was.
    FormatFilterCondition(12, text);
    EXPECT_EQ(text, "abc");
}

TEST(FilterConditionText, DisplayNames) {
    EXPECT_EQ(GetFilterConditionName(3, true), "greater than or equal to");
    EXPECT_EQ(GetFilterConditionName(3, false), "больше или равно");
    EXPECT_EQ(GetFilterConditionName(7, true), "doesn`t starts with");
    EXPECT_EQ(GetFilterConditionName(11, false), "не содержит");
    EXPECT_EQ(GetFilterConditionName(12, true), "");
    EXPECT_EQ(GetFilterConditionName(-1, false), "");
}

// The flag is reset to false before each plain value, so a true result must come from the factory.
// It is still true when "<=100.5" arrives, which shows that the factory also clears it.
TEST(FilterConditionFactory, OnlyConditionTextsMakeConditions) {
    bool plain = false;
    EXPECT_EQ(CreateFilterCondition(CVarType(5), plain), nullptr);
    EXPECT_TRUE(plain);
    plain = false;
    EXPECT_EQ(CreateFilterCondition(Text("SBER"), plain), nullptr);
    EXPECT_TRUE(plain);
    plain = false;
    EXPECT_EQ(CreateFilterCondition(CVarType(30, nullptr, 0), plain), nullptr);
    EXPECT_TRUE(plain);

    const auto c = CreateFilterCondition(Text("<=100.5"), plain);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(plain);
    EXPECT_NE(dynamic_cast<CLessOrEqualCondition*>(c.get()), nullptr);
    EXPECT_FALSE(c->IsTextCondition());
    EXPECT_EQ(c->GetOperand().GetType(), VT_BSTR);
    EXPECT_STREQ(c->GetOperand().GetString(), "100.5");
    // The operand stays the text "100.5" until this call, after which it reads as the number
    // 100.5.
    EXPECT_TRUE(c->ChangeType(VT_R8));
    EXPECT_EQ(c->GetOperand().GetDouble(), 100.5);

    const auto t = CreateFilterCondition(Text("not like %x%"), plain);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(dynamic_cast<CNotContainCondition*>(t.get()), nullptr);
    EXPECT_TRUE(t->IsTextCondition());
}

// Builds a condition the way a filter would and converts its operand if a type is given. EXPECT_NE
// does not stop the function, so the pointer is tested again before use, and callers must check
// the result for null.
std::unique_ptr<CFilterCondition> Make(const char* text, VARTYPE operandType = VT_BSTR) {
    bool plain = true;
    auto c = CreateFilterCondition(Text(text), plain);
    EXPECT_NE(c, nullptr) << text;
    // The table filter converts comparison operands to the column's type before it tests.
    if (c && operandType != VT_BSTR) {
        EXPECT_TRUE(c->ChangeType(operandType)) << text;
    }
    return c;
}

TEST(FilterConditionMatch, EveryKindOnItsValues) {
    struct Case {
        const char* condition;
        VARTYPE operandType;
        CVarType value;
        bool passes;
    };
    // Comparisons are tried on both sides of their limit: with 07.11.2023, day 45236 passes "<"
    // and day 45237 does not. The patterns work on written forms: 1234567 reads "1,234,567", which
    // holds "234" but not "1234", and 12345.5 reads "12,345.5", which ends with "45.5" but not
    // with "5,5".
    const Case cases[] = {
        {">100", VT_I4, CVarType(101), true},
        {">100", VT_I4, CVarType(100), false},
        {">=100", VT_I4, CVarType(100), true},
        {">=100", VT_I4, CVarType(99), false},
        {"<100", VT_I4, CVarType(99), true},
        {"<100", VT_I4, CVarType(100), false},
        {"<=100", VT_I4, CVarType(100), true},
        {"<=100", VT_I4, CVarType(101), false},
        {"!=5", VT_I4, CVarType(5), false},
        {"!=5", VT_I4, CVarType(6), true},
        {">2.5", VT_R8, CVarType(2.6), true},
        {"<07.11.2023", VT_DATE, Date(45236.0), true},
        {"<07.11.2023", VT_DATE, Date(45237.0), false},
        {">b", VT_BSTR, Text("c"), true},
        {">b", VT_BSTR, Text("B"), false},
        // An empty value sorts before every number.
        {"<5", VT_I4, CVarType(), true},
        {">=5", VT_I4, CVarType(), false},
        // Text kinds compare grouped text forms.
        {"like %234%", VT_BSTR, CVarType(1234567), true},
        {"like %1234%", VT_BSTR, CVarType(1234567), false},
        {"like %1,234%", VT_BSTR, CVarType(1234567), true},
        {"like ab%", VT_BSTR, Text("abc"), true},
        {"like ab%", VT_BSTR, Text("Abc"), false},
        {"like ab%", VT_BSTR, Text("cab"), false},
        {"not like ab%", VT_BSTR, Text("cab"), true},
        {"not like ab%", VT_BSTR, Text("abc"), false},
        {"like %bc", VT_BSTR, Text("abc"), true},
        {"like %bc", VT_BSTR, Text("bcd"), false},
        {"like %bc", VT_BSTR, Text("c"), false},
        {"not like %bc", VT_BSTR, Text("bcd"), true},
        {"like %.2023", VT_BSTR, CVarType(45237.0), false},
        {"like %5,5", VT_BSTR, CVarType(12345.5), false},
        {"like %45.5", VT_BSTR, CVarType(12345.5), true},
        {"not like %x%", VT_BSTR, Text("abc"), true},
        {"not like %b%", VT_BSTR, Text("abc"), false},
    };
    for (const Case& c : cases) {
        const auto condition = Make(c.condition, c.operandType);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->IsMatch(c.value), c.passes) << c.condition << " on " << c.value.GetString();
    }
}

TEST(FilterConditionMatch, DateTextsAndNumberOperandsKeepBothTexts) {
    // The operand's text form must survive the value's text form on the same thread.
    const auto dated = CEndsWithCondition::Create(CVarType(2023));
    CVarType date(45237.0);
    ASSERT_TRUE(date.ChangeType(VT_DATE));
    EXPECT_FALSE(dated->IsMatch(date));  // 2023 reads "2,023"
    // 234 is too short to be grouped, so it is found in "1,234,567" but not in "1,000".
    const auto number = CContainsCondition::Create(CVarType(234));
    EXPECT_TRUE(number->IsMatch(CVarType(1234567)));
    EXPECT_FALSE(number->IsMatch(CVarType(1000)));
}

// An empty operand is the start, the end and a part of every text, the empty one included. The
// three positive kinds therefore pass each value and their negations pass none.
TEST(FilterConditionMatch, EmptyOperandPassesEveryRowOrNone) {
    const CVarType values[] = {Text(""), Text("abc"), CVarType(12), CVarType()};
    const CVarType empty = Text("");
    // These are made directly because the text form cannot spell them all: "like %%" parses to the
    // operand "%", and "like %" is a plain value.
    const std::unique_ptr<CFilterCondition> passAll[] = {CStartsWithCondition::Create(empty),
                                                         CEndsWithCondition::Create(empty),
                                                         CContainsCondition::Create(empty)};
    const std::unique_ptr<CFilterCondition> passNone[] = {CNotStartWithCondition::Create(empty),
                                                          CNotEndWithCondition::Create(empty),
                                                          CNotContainCondition::Create(empty)};
    for (const CVarType& v : values) {
        for (const auto& c : passAll) EXPECT_TRUE(c->IsMatch(v)) << v.GetString();
        for (const auto& c : passNone) EXPECT_FALSE(c->IsMatch(v)) << v.GetString();
    }
}

}  // namespace
