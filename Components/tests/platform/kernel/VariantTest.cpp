/*
 * Checks who owns what in the BSTR, VARIANT and SAFEARRAY calls: a copy has its own text, array
 * and object reference, and clearing or destroying the holder gives them back. Text is compared
 * through the CP1251 conversions, and references are counted by an object made for the purpose.
 */
#include "platform/kernel/Variant.h"

#include <gtest/gtest.h>

#include "platform/kernel/Unknown.h"

namespace {

TEST(Bstr, KeepsItsLengthAcrossEmbeddedNulls) {
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(s), 3u);
    // The length is kept apart from the text, so a null inside does not end it.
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
    // The source goes first; the text read from the copy afterwards can then only be its own.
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
    odd.vt = 64;  // a FILETIME: not held by this layer
    EXPECT_EQ(VariantCopy(&dest, &odd), DISP_E_BADVARTYPE);
}

TEST(Variant, BstrMeetsTheNarrowCodePage) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    BSTR s = platform::AllocBstrFromCp1251(all);
    EXPECT_EQ(SysStringLen(s), 256u);
    EXPECT_EQ(s[0xC0], u'А');
    // All 256 bytes must survive both ways, the null at 0 and 0x98, which the code page leaves
    // unassigned, among them.
    EXPECT_EQ(platform::Cp1251FromBstr(s), all);
    SysFreeString(s);

    // Characters the code page lacks, a surrogate pair among them, become one '?' each.
    const OLECHAR wide[] = {u'x', 0x4E2D, 0xD83D, 0xDE00, u'Ж'};
    BSTR w = SysAllocStringLen(wide, 5);
    // Five units make four characters: x, one '?' for 0x4E2D, one for the pair 0xD83D 0xDE00, and
    // the last letter.
    EXPECT_EQ(platform::Cp1251FromBstr(w), "x??Ж");
    SysFreeString(w);
}

// An object that only counts its references.
struct CCounted final : IUnknown {
    // The count starts with the test's own reference. Release never deletes, so the object can
    // live on the stack.
    ULONG references = 1;
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
};

TEST(SafeArray, AnArrayOfVariantsIsCopiedWholeAndFreedWithWhatItHolds) {
    CCounted object;
    // The lower bound is 1 and there are three elements, so valid indices run from 1 to 3.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, 3);
    ASSERT_NE(array, nullptr);
    VARIANT text, number, held;
    VariantInit(&text);
    VariantInit(&number);
    VariantInit(&held);
    text.vt = VT_BSTR;
    text.bstrVal = platform::AllocBstrFromCp1251("Заявка");
    number.vt = VT_I8;
    number.llVal = 1LL << 40;
    held.vt = VT_UNKNOWN;
    // This borrows the test's reference without AddRef, so `held` must not be cleared at the end.
    held.punkVal = &object;
    LONG at = 1;
    for (VARIANT* v : {&text, &number, &held}) {
        ASSERT_EQ(SafeArrayPutElement(array, &at, v), S_OK);
        ++at;
    }
    EXPECT_EQ(object.references, 2u) << "the array holds a reference of its own";
    SysFreeString(text.bstrVal);
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &bound), S_OK);
    EXPECT_EQ(bound, 3);
    // The array has one dimension, so asking about a second one fails.
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &bound), DISP_E_BADINDEX);
    at = 0;
    EXPECT_EQ(SafeArrayGetElement(array, &at, &number), DISP_E_BADINDEX);

    VARIANT whole, copy;
    VariantInit(&whole);
    VariantInit(&copy);
    whole.vt = VT_ARRAY | VT_VARIANT;
    whole.parray = array;
    ASSERT_EQ(VariantCopy(&copy, &whole), S_OK);
    EXPECT_NE(copy.parray, array);
    EXPECT_EQ(object.references, 3u);
    // This destroys `array` too, which must not be used from here on; of the three references, the
    // test's and the copy's remain.
    VariantClear(&whole);
    EXPECT_EQ(object.references, 2u);
    at = 1;
    VARIANT element;
    VariantInit(&element);
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &at, &element), S_OK);
    EXPECT_EQ(platform::Cp1251FromBstr(element.bstrVal), "Заявка") << "the copy's own text";
    VariantClear(&element);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(copy.parray, &data), S_OK);
    // The raw data counts from 0, so [1] is the element with index 2, the number.
    EXPECT_EQ(static_cast<VARIANT*>(data)[1].llVal, 1LL << 40);
    // Access locks the array: it can be destroyed only after the matching SafeArrayUnaccessData,
    // which is why VariantClear comes last.
    EXPECT_EQ(SafeArrayDestroy(copy.parray), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(copy.parray), S_OK);
    VariantClear(&copy);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(SafeArrayCreateVector(64, 0, 1), nullptr) << "no array of a type it cannot free";
}

}  // namespace
