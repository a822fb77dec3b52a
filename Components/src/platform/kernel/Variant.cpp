/*
 * Implements the automation strings, VARIANTs and one-dimensional SAFEARRAYs on the C heap.
 * Strings and arrays are handed out as pointers into the middle of a block, with hidden data in
 * front, so they must be released by the matching functions here. VARIANTs and arrays own their
 * strings, objects and nested arrays, and copying duplicates these or adds a reference.
 * VariantCopy and SafeArrayCopy call each other for nested values, as do VariantClear and
 * SafeArrayDestroy.
 */
#include "platform/kernel/Variant.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/kernel/Unknown.h"
#include "platform/text/Text.h"

namespace {

// The byte count of the text sits in the four bytes before the first character.
UINT* Header(BSTR text) { return reinterpret_cast<UINT*>(reinterpret_cast<char*>(text) - sizeof(UINT)); }

}  // namespace

// The length ends at the first zero character; text with zeros inside needs SysAllocStringLen.
// Null gives null, not an empty string.
BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Widened before multiplying, so a large length does not overflow 32 bits.
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    // Byte count, characters, closing zero: three characters of two bytes each take 4 + 6 + 2 = 12
    // bytes. The count excludes the closing zero.
    void* block = std::malloc(sizeof(UINT) + bytes + sizeof(OLECHAR));
    if (!block) throw std::bad_alloc();
    *static_cast<UINT*>(block) = static_cast<UINT>(bytes);
    auto* chars = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(UINT));
    // Null text asks for a zeroed string of that length, which the caller then fills in, as
    // AllocBstrFromCp1251 does.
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

// Overwrites without releasing, so it is for raw memory; a VARIANT that already holds something
// needs VariantClear.
void VariantInit(VARIANTARG* value) {
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->llVal = 0;
}

namespace {

// The element types an array or a VARIANT may hold here, with their sizes; 0 for any other.
ULONG ElementSize(VARTYPE type) {
    // The zero doubles as a refusal: SafeArrayCreateVector makes no array of such a type, and
    // VariantCopy rejects it except for VT_EMPTY and VT_NULL, which it handles apart.
    switch (type) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
            return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
            return 8;
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return sizeof(IUnknown*);
        case VT_VARIANT:
            return sizeof(VARIANT);
        default:
            return 0;
    }
}

// Uses the stored length, so zeros inside the text survive, and keeps null distinct from an empty
// string.
BSTR CopyBstr(BSTR text) { return text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr; }

// The array and the element type it was made for, in one block.
struct SArrayBlock {
    // Sits in front of the SAFEARRAY that callers see; it decides how elements are copied and
    // freed.
    VARTYPE type;
    SAFEARRAY array;
};

// Valid only for arrays made by SafeArrayCreateVector; for any other SAFEARRAY the step back would
// land in foreign memory.
SArrayBlock* BlockOf(SAFEARRAY* array) {
    return reinterpret_cast<SArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(SArrayBlock, array));
}

void* ElementAt(SAFEARRAY* array, ULONG offset) {
    return static_cast<char*>(array->pvData) + std::size_t{offset} * array->cbElements;
}

// The element's offset from the start; false outside the bounds.
bool Offset(SAFEARRAY* array, const LONG* index, ULONG& offset) {
    if (!array || !index || array->cDims != 1) return false;
    // Worked out in 64 bits, since the difference of two LONGs may not fit in one. With lower
    // bound 5, index 7 gives offset 2, and index 4 gives -1, which is refused.
    const long long at = static_cast<long long>(*index) - array->rgsabound[0].lLbound;
    if (at < 0 || at >= static_cast<long long>(array->rgsabound[0].cElements)) return false;
    offset = static_cast<ULONG>(at);
    return true;
}

// Strings and objects are nulled after release, so freeing the same element again does nothing.
// Plain numbers own nothing and are left as they are.
void FreeElement(VARTYPE type, void* element) {
    if (type == VT_BSTR) {
        BSTR& text = *static_cast<BSTR*>(element);
        SysFreeString(text);
        text = nullptr;
    } else if (type == VT_UNKNOWN || type == VT_DISPATCH) {
        IUnknown*& object = *static_cast<IUnknown**>(element);
        if (object) object->Release();
        object = nullptr;
    } else if (type == VT_VARIANT) {
        VariantClear(static_cast<VARIANT*>(element));
    }
}

// Into a zeroed (or freed) element.
HRESULT CopyElement(VARTYPE type, void* to, const void* from, ULONG size) {
    if (type == VT_BSTR) {
        *static_cast<BSTR*>(to) = CopyBstr(*static_cast<const BSTR*>(from));
    } else if (type == VT_UNKNOWN || type == VT_DISPATCH) {
        IUnknown* object = *static_cast<IUnknown* const*>(from);
        if (object) object->AddRef();
        *static_cast<IUnknown**>(to) = object;
    } else if (type == VT_VARIANT) {
        // VariantCopy clears its destination first, so that must hold a valid VARIANT and not raw
        // bytes, as in SafeArrayPutElement.
        VariantInit(static_cast<VARIANT*>(to));
        return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    } else {
        std::memcpy(to, from, size);
    }
    return S_OK;
}

}  // namespace

HRESULT VariantClear(VARIANTARG* value) {
    // A VT_BYREF value only points at somebody else's data, so nothing is released for it.
    if (!(value->vt & VT_BYREF)) {
        if (value->vt & VT_ARRAY)
            SafeArrayDestroy(value->parray);
        else if (value->vt == VT_BSTR)
            SysFreeString(value->bstrVal);
        else if ((value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) && value->punkVal)
            value->punkVal->Release();
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
    if (dest == source) return S_OK;
    // Splits the type number from the array and by-reference bits, which are judged separately:
    // VT_VARIANT alone is refused, VT_VARIANT with VT_BYREF accepted.
    const VARTYPE type = source->vt & VT_TYPEMASK;
    const VARTYPE flags = source->vt & ~VT_TYPEMASK;
    // A VARIANT holds another only through a pointer or in an array.
    const bool known = type == VT_EMPTY || type == VT_NULL
                           ? flags == 0
                           : ElementSize(type) != 0 && (type != VT_VARIANT || flags != 0);
    // Refused before anything is touched, so the destination keeps its old value.
    if (!known || (flags & ~(VT_ARRAY | VT_BYREF)) != 0) return DISP_E_BADVARTYPE;
    // Copy first: the source may live inside what the destination holds.
    VARIANT copy = *source;
    // A by-reference value is copied as the bare pointer, and both VARIANTs then refer to the same
    // data.
    if (!(source->vt & VT_BYREF)) {
        if (source->vt & VT_ARRAY) {
            // The structure copy above duplicated the source's pointer; it is dropped so the two
            // never share one array.
            copy.parray = nullptr;
            if (source->parray) {
                const HRESULT result = SafeArrayCopy(source->parray, &copy.parray);
                if (FAILED(result)) return result;
            }
        } else if (source->vt == VT_BSTR) {
            copy.bstrVal = CopyBstr(source->bstrVal);
        } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
            source->punkVal->AddRef();
        }
    }
    // The old content goes only once the copy is complete; a failed array copy has already
    // returned with the destination intact.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
    const ULONG size = ElementSize(type);
    if (size == 0) return nullptr;
    auto* block = static_cast<SArrayBlock*>(std::calloc(1, sizeof(SArrayBlock)));
    if (!block) return nullptr;
    // Zeroed memory means null strings and objects, which FreeElement accepts, so even a partly
    // filled array can be destroyed. An empty array has null data and is still valid.
    void* data = elements ? std::calloc(elements, size) : nullptr;
    if (elements && !data) {
        std::free(block);
        return nullptr;
    }
    block->type = type;
    SAFEARRAY& array = block->array;
    array.cDims = 1;
    array.cbElements = size;
    array.pvData = data;
    array.rgsabound[0] = {elements, lowerBound};
    if (type == VT_VARIANT)
        for (ULONG i = 0; i < elements; ++i) VariantInit(static_cast<VARIANT*>(ElementAt(&array, i)));
    // Points inside the block, so the caller must use SafeArrayDestroy and never free.
    return &array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) return S_OK;
    // Refused while somebody holds the data pointer from SafeArrayAccessData; the array stays
    // whole and may be destroyed after the last unlock.
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    SArrayBlock* block = BlockOf(array);
    // Elements first, as they may own strings or objects that would be lost with the data. The
    // type is read from the block, which is therefore freed last.
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) FreeElement(block->type, ElementAt(array, i));
    std::free(array->pvData);
    std::free(block);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
    if (!array || !type) return E_INVALIDARG;
    *type = BlockOf(array)->type;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (!array || !bound) return E_INVALIDARG;
    // Dimensions are numbered from 1, and there is just one.
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

// The bound is inclusive: lower bound 1 with 3 elements gives 3. An empty array gives one less
// than its lower bound, so a loop from lower to upper runs zero times.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (!array || !bound) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(array->rgsabound[0].lLbound +
                               static_cast<long long>(array->rgsabound[0].cElements) - 1);
    return S_OK;
}

// The caller receives its own copy and must release it. Whatever `value` held before is
// overwritten without being freed.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value) {
    ULONG offset = 0;
    if (!value) return E_INVALIDARG;
    // Tells a null array, a bad argument, from an index out of bounds.
    if (!Offset(array, index, offset)) return array ? DISP_E_BADINDEX : E_INVALIDARG;
    return CopyElement(BlockOf(array)->type, value, ElementAt(array, offset), array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, const void* value) {
    ULONG offset = 0;
    if (!value) return E_INVALIDARG;
    if (!Offset(array, index, offset)) return array ? DISP_E_BADINDEX : E_INVALIDARG;
    const VARTYPE type = BlockOf(array)->type;
    void* element = ElementAt(array, offset);
    // Copied aside first: `value` may be the element itself.
    alignas(VARIANT) char copy[sizeof(VARIANT)];
    const HRESULT result = CopyElement(type, copy, value, array->cbElements);
    if (FAILED(result)) return result;
    FreeElement(type, element);
    // Moves the bits and with them the ownership, so `copy` must not be released afterwards. The
    // caller still owns what `value` holds.
    std::memcpy(element, copy, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
    if (!copy) return E_INVALIDARG;
    *copy = nullptr;
    if (!source) return S_OK;
    const VARTYPE type = BlockOf(source)->type;
    const SAFEARRAYBOUND bound = source->rgsabound[0];
    SAFEARRAY* made = SafeArrayCreateVector(type, bound.lLbound, bound.cElements);
    if (!made) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < bound.cElements; ++i) {
        if (type == VT_VARIANT) VariantClear(static_cast<VARIANT*>(ElementAt(made, i)));
        const HRESULT result =
            CopyElement(type, ElementAt(made, i), ElementAt(source, i), source->cbElements);
        if (FAILED(result)) {
            // Releases the elements copied so far; the rest are still zero or VT_EMPTY. `*copy`
            // stays null.
            SafeArrayDestroy(made);
            return result;
        }
    }
    *copy = made;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) return E_INVALIDARG;
    // Each access counts as one lock and needs its own SafeArrayUnaccessData. The pointer is the
    // array's own storage, not a copy.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    // An unlock without a lock is refused, as the count would otherwise wrap and block
    // SafeArrayDestroy.
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

namespace platform {

BSTR AllocBstrFromCp1251(std::string_view text) {
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    // Each byte becomes exactly one character, so the length is known in advance. The unsigned
    // cast keeps bytes from 0x80 up from turning negative.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<OLECHAR>(text::Cp1251ToCodePoint(static_cast<unsigned char>(text[i])));
    return out;
}

// Replaces the content of `out`, so a caller can reuse one string. Characters outside CP1251
// become "?".
void Cp1251FromBstr(BSTR text, std::string& out) {
    out.clear();
    const UINT length = SysStringLen(text);
    out.reserve(length);
    for (UINT i = 0; i < length; ++i) {
        const char16_t c = text[i];
        // Skips the second half, so the pair yields one output byte and not two.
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
