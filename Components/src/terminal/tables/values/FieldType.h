#pragma once

#include "platform/kernel/Types.h"

namespace QvDb2 {

// The value type of a column of the catalog's fieldtype: integers, unsigned, doubles, texts, dates and
// 64-bit integers; null for the codes that carry no value and every unknown code.
VARTYPE FieldTypeToVarType(int fieldType);

}  // namespace QvDb2
