/*
 * Labels a table column for refusal messages and turns typed text into the value to store, sending
 * text for numeric columns through the number reader first.
 */
#include "terminal/tables/values/TypedField.h"

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/tables/Table.h"

namespace QvDb2 {

std::string FieldLabel(const CTable& table, unsigned column) {
    const CColumn& info = table.GetColumnRef(column);
    // A caption starting with '#' counts as missing, just like an empty one.
    return info.displ.empty() || info.displ[0] == '#' ? info.acronym : info.displ;
}

CVarType TypedFieldValue(const CTable& table, unsigned column, std::string_view text,
                         std::string_view label) {
    const VARTYPE type = table.GetColumnType(column);
    const bool whole = type == VT_I4 || type == VT_UI4 || type == VT_I8 || type == VT_I2 || type == VT_UI1;
    // Emptiness is judged on the normalized text, but the value returned here keeps the typed text
    // unchanged.
    if ((!whole && type != VT_R8 && type != VT_R4) || TypedNumberText(text).empty())
        return CVarType(std::string(text).c_str());
    double value = 0;
    const std::string refusal = ReadTypedField(label, text, value, whole);
    if (!refusal.empty()) throw Win32::CException("QvDb2::TypedFieldValue", refusal.c_str());
    return CVarType(TypedNumberText(text).c_str());
}

}  // namespace QvDb2
