#pragma once
// A field of a row filled from what a user typed into a form: a number column takes the text only when
// it reads as a number the terminal's one way, and then with the point whatever the locale typed,
// so that "1000,5" never goes to a server as it was typed.

#include <string>
#include <string_view>

#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

class CTable;

// The field's name as a refusal tells it: its caption, else its acronym.
std::string FieldLabel(const CTable& table, unsigned column);

// The value the typed text gives the column: the text itself for a column that holds no number (and
// for an empty text), else the number's text with the point. Throws Win32::CException with the refusal
// naming the field by `label` when a number column's text holds no number, or a fraction where the
// column holds whole numbers.
CVarType TypedFieldValue(const CTable& table, unsigned column, std::string_view text, std::string_view label);

}  // namespace QvDb2
