#include "platform/kernel/Variant.h"

#include <gtest/gtest.h>

namespace {

TEST(Bstr, KeepsItsLengthAcrossEmbeddedNulls) {
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[3], 0);  // terminated after the length
    SysFreeString(s);
    BSTR z = SysAllocString(u"xyz");
    EXPECT_EQ(SysStringLen(z), 3u);
    SysFreeString(z);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Variant, CopyOwnsItsTextAndClearFreesIt) {
    VARIANT source, dest;
    VariantInit(&source);
    VariantInit(&dest);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
    EXPECT_NE(dest.bstrVal, source.bstrVal);
    VariantClear(&source);
    EXPECT_EQ(source.vt, VT_EMPTY);
    EXPECT_EQ(platform::Cp1251FromBstr(dest.bstrVal), "text");

    // Copying a number over a text frees the text.
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_R8;
    number.dblVal = 2.5;
    ASSERT_EQ(VariantCopy(&dest, &number), S_OK);
    EXPECT_EQ(dest.vt, VT_R8);
    EXPECT_EQ(dest.dblVal, 2.5);
    // A copy onto itself leaves the value as it was.
    EXPECT_EQ(VariantCopy(&dest, &dest), S_OK);
    EXPECT_EQ(dest.dblVal, 2.5);

    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 0x2005;  // an array of doubles: not held by this layer
    EXPECT_EQ(VariantCopy(&dest, &odd), DISP_E_BADVARTYPE);
}

TEST(Variant, BstrMeetsTheNarrowCodePage) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    BSTR s = platform::AllocBstrFromCp1251(all);
    EXPECT_EQ(SysStringLen(s), 256u);
    EXPECT_EQ(s[0xC0], u'А');
    EXPECT_EQ(platform::Cp1251FromBstr(s), all);
    SysFreeString(s);

    // Characters the code page lacks, a surrogate pair among them, become one '?' each.
    const OLECHAR wide[] = {u'x', 0x4E2D, 0xD83D, 0xDE00, u'Ж'};
    BSTR w = SysAllocStringLen(wide, 5);
    EXPECT_EQ(platform::Cp1251FromBstr(w), "x??Ж");
    SysFreeString(w);
}

}  // namespace
