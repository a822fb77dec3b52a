#include "platform/kernel/Variant.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/text/Text.h"

namespace {

// The byte count of the text sits in the four bytes before the first character.
UINT* Header(BSTR text) { return reinterpret_cast<UINT*>(reinterpret_cast<char*>(text) - sizeof(UINT)); }

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    void* block = std::malloc(sizeof(UINT) + bytes + sizeof(OLECHAR));
    if (!block) throw std::bad_alloc();
    *static_cast<UINT*>(block) = static_cast<UINT>(bytes);
    auto* chars = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(UINT));
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

void SysFreeString(BSTR text) {
    if (text) std::free(Header(text));
}

UINT SysStringLen(BSTR text) { return text ? *Header(text) / sizeof(OLECHAR) : 0; }

void VariantInit(VARIANTARG* value) {
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* value) {
    if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
    if (dest == source) return S_OK;
    if (source->vt == VT_BSTR) {
        // Copy first: the source may live inside the destination's text.
        BSTR copy =
            source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
        VariantClear(dest);
        dest->vt = VT_BSTR;
        dest->bstrVal = copy;
        return S_OK;
    }
    if (source->vt > VT_UINT) return DISP_E_BADVARTYPE;
    VariantClear(dest);
    *dest = *source;
    return S_OK;
}

namespace platform {

BSTR AllocBstrFromCp1251(std::string_view text) {
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<OLECHAR>(text::Cp1251ToCodePoint(static_cast<unsigned char>(text[i])));
    return out;
}

void Cp1251FromBstr(BSTR text, std::string& out) {
    out.clear();
    const UINT length = SysStringLen(text);
    out.reserve(length);
    for (UINT i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) ++i;  // a surrogate pair is never in CP1251
        char byte;
        if (c < 0x80)
            byte = static_cast<char>(c);
        else if (!text::CodePointToCp1251(c, byte))
            byte = '?';
        out += byte;
    }
}

std::string Cp1251FromBstr(BSTR text) {
    std::string out;
    Cp1251FromBstr(text, out);
    return out;
}

}  // namespace platform
