#include "terminal/tables/values/FieldType.h"

namespace QvDb2 {

VARTYPE FieldTypeToVarType(int fieldType) {
    static constexpr VARTYPE kTypes[] = {
        VT_NULL, VT_I4, VT_BSTR, VT_NULL, VT_I4,   VT_I4,   VT_NULL, VT_I4,   VT_I4,   VT_I4,   VT_UI4, VT_R8,
        VT_R8,   VT_R8, VT_R8,   VT_BSTR, VT_DATE, VT_BSTR, VT_BSTR, VT_DATE, VT_BSTR, VT_NULL, VT_I8,
    };
    if (fieldType < 0 || fieldType >= static_cast<int>(sizeof kTypes / sizeof kTypes[0])) return VT_NULL;
    return kTypes[fieldType];
}

}  // namespace QvDb2
