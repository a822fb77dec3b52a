#pragma once
// OLE Automation values: BSTR texts and the VARIANT record with the automation type tags. Texts are
// UTF-16 with a length prefix, as the automation functions lay them out.

#include <string>
#include <string_view>

#include "platform/kernel/Types.h"

using HRESULT = LONG;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using VARIANT_BOOL = std::int16_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        std::int16_t iVal;
        BYTE bVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        DATE date;
        BSTR bstrVal;
        void* punkVal;
    };
};
using VARIANTARG = VARIANT;

// Null `text` gives a string of `length` zero characters. SysFreeString accepts null.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

void VariantInit(VARIANTARG* value);
// Frees an owned text and leaves the value empty.
HRESULT VariantClear(VARIANTARG* value);
// Clears `dest` and copies `source` into it; a text gets its own copy.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source);

namespace platform {

// BSTR <-> the system's narrow text (code page 1251); characters the code page lacks become '?'.
BSTR AllocBstrFromCp1251(std::string_view text);
std::string Cp1251FromBstr(BSTR text);
void Cp1251FromBstr(BSTR text, std::string& out);

}  // namespace platform
