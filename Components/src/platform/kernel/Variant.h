#pragma once
// OLE Automation values: BSTR texts, the VARIANT record with the automation type tags and the
// one-dimensional SAFEARRAY. Texts are UTF-16 with a length prefix, as the automation functions lay
// them out. A VARIANT owns what it holds: its text, its array, one reference of its interface.

#include <cstring>
#include <string>
#include <string_view>

#include "platform/kernel/Types.h"

using HRESULT = LONG;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using VARIANT_BOOL = std::int16_t;

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;
struct VARIANT;

// Flags over the element type: an array of it, a pointer to it.
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000D);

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
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        VARIANT* pvarVal;
    };
};
using VARIANTARG = VARIANT;

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    WORD cDims;
    WORD fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// Null `text` gives a string of `length` zero characters. SysFreeString accepts null.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// The byte count of the text sits in the four bytes before the first character; inline, as a formula
// column asks it for every row.
inline UINT SysStringLen(BSTR text) {
    UINT bytes = 0;
    if (text) std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* value);
// Frees an owned text and leaves the value empty.
HRESULT VariantClear(VARIANTARG* value);
// Clears `dest` and copies `source` into it: a text and an array get their own copies, an interface
// one more reference; a VT_BYREF value copies the pointer. DISP_E_BADVARTYPE for a type this layer
// does not hold.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source);

// One-dimensional arrays of numbers, dates, texts, interfaces or VARIANTs (elements zeroed, or
// empty); null for any other element type or when memory runs out.
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// Frees the elements as a VARIANT frees its value, then the array; null is accepted.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
// Dimension 1 only; DISP_E_BADINDEX for another.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
// A copy of the element at the index into `value` (a VARIANT the caller clears, a BSTR it frees, an
// interface it releases, a number); DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value);
// Replaces the element with a copy of `value`, freeing what it held.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, const void* value);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
// The elements in place while the array is locked (it cannot be destroyed then).
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

namespace platform {

// BSTR <-> the system's narrow text (code page 1251); characters the code page lacks become '?'.
BSTR AllocBstrFromCp1251(std::string_view text);
std::string Cp1251FromBstr(BSTR text);
void Cp1251FromBstr(BSTR text, std::string& out);

}  // namespace platform
