// The texts of the local table service: values into texts and back, checked against the column's
// type, and the code page crossing compared with iconv's.
#include "terminal/extproto/ExtProtoValues.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/tables/values/Row.h"

namespace {

TEST(ExtProtoValues, AnIncomingTextBecomesAValueOfItsColumnsTypeOrIsRefused) {
    // The texts sit at the edges of their types: 2147483648 is one past the largest VT_I4,
    // 4294967295 is the largest VT_UI4, and 18446744073709551616 is one past the largest VT_UI8.
    // "<null>" empties even a text column, while an empty text stays a text for VT_BSTR and
    // becomes VT_EMPTY for VT_I4.
    const struct {
        VARTYPE type;
        const char* text;
        bool taken;
        // Read for taken texts only, so a refused case fills this and shown with VT_EMPTY and an
        // empty text.
        VARTYPE made;
        const char* shown;
    } cases[] = {
        {VT_I4, "<null>", true, VT_EMPTY, ""},
        {VT_BSTR, "<null>", true, VT_EMPTY, ""},
        {VT_BSTR, "", true, VT_BSTR, ""},
        {VT_I4, "", true, VT_EMPTY, ""},
        {VT_I4, "-42", true, VT_I4, "-42"},
        {VT_I4, "42x", false, VT_EMPTY, ""},
        {VT_I4, "2147483648", false, VT_EMPTY, ""},
        {VT_I4, " 42", false, VT_EMPTY, ""},
        {VT_UI4, "-1", false, VT_EMPTY, ""},
        {VT_UI4, "4294967295", true, VT_UI4, "4294967295"},
        {VT_I8, "9223372036854775807", true, VT_I8, "9223372036854775807"},
        {VT_UI8, "18446744073709551616", false, VT_EMPTY, ""},
        {VT_R8, "12.5", true, VT_R8, "12.5"},
        {VT_R8, "+0.25", true, VT_R8, "0.25"},
        {VT_R8, "12,5", false, VT_EMPTY, ""},
        {VT_R8, "nan", false, VT_EMPTY, ""},
        {VT_R8, "1e400", false, VT_EMPTY, ""},
        {VT_DATE, "31.12.2025", true, VT_DATE, "31.12.2025"},
        {VT_DATE, "31.02.2025", false, VT_EMPTY, ""},
        {VT_DATE, "2025-12-31", false, VT_EMPTY, ""},
        {VT_BSTR, "\xff\xfe", false, VT_EMPTY, ""},
    };
    for (const auto& c : cases) {
        CVarType value;
        std::string why;
        const bool taken = extproto::IncomingValue(c.text, c.type, value, why);
        const std::string label = std::string(c.text) + " as " + std::to_string(c.type);
        EXPECT_EQ(taken, c.taken) << label;
        // A reason has to come with a refusal and with nothing else; why is new in each pass, so a
        // reason from an earlier case cannot reach this check.
        EXPECT_EQ(why.empty(), c.taken) << label;
        if (!taken) continue;
        EXPECT_EQ(value.GetType(), c.made) << label;
        EXPECT_STREQ(value.GetString(), c.shown) << label;
    }
}

TEST(ExtProtoValues, AFilterValueStaysItsTextOnceItReadsAsTheColumnsType) {
    CVarType value;
    std::string why;
    // The column type only decides whether the text is let through. The value stays VT_BSTR, so
    // "007" keeps the zeros that a VT_I4 would lose, and the empty text below passes for VT_R8 as
    // a text, not as VT_EMPTY.
    EXPECT_TRUE(extproto::FilterValue("007", VT_I4, value, why));
    EXPECT_EQ(value.GetType(), VT_BSTR);
    EXPECT_STREQ(value.GetString(), "007");
    EXPECT_FALSE(extproto::FilterValue("seven", VT_I4, value, why));
    EXPECT_TRUE(extproto::FilterValue("", VT_R8, value, why));
    EXPECT_EQ(value.GetType(), VT_BSTR);
}

// Every letter of the code page and a few signs, through iconv in both directions.
TEST(ExtProtoValues, TextsCrossTheCodePageBoundaryAsIconvCrossesThem) {
    std::string cp1251;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int c = 0xC0; c <= 0xFF; ++c) cp1251 += static_cast<char>(c);
    cp1251 += "\xA8\xB8 \xB9 -; \"text\"";
    testing_support::TempDir folder;
    testing_support::WriteAll(folder.file("cp1251.txt"), cp1251);
    const auto utf8 = testing_support::Shell("iconv -f CP1251 -t UTF-8 '" + folder.file("cp1251.txt") + "'");
    ASSERT_EQ(utf8.status, 0);

    QvDb2::CRow row(3);
    row.SetField(0, CVarType(7));
    row.SetField(1, CVarType(cp1251.c_str()));
    row.SetField(2, CVarType(2.5));
    // Each field gives one text, in field order. Only the middle one holds bytes above 0x7F, so it
    // alone shows whether the code page was converted.
    const std::vector<std::string> texts = extproto::OutgoingTexts(row);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "7");
    EXPECT_EQ(texts[1], utf8.output);
    EXPECT_EQ(texts[2], "2.5");

    CVarType back;
    std::string why;
    ASSERT_TRUE(extproto::IncomingValue(utf8.output, VT_BSTR, back, why)) << why;
    EXPECT_EQ(back.GetString(), cp1251);
    // A character the code page lacks is refused, not replaced.
    EXPECT_FALSE(extproto::IncomingValue("\xE4\xB8\xAD", VT_BSTR, back, why));
}

}  // namespace
