#pragma once
// The texts of the local table service: rows go out as the text forms of their values in column
// order, text values in UTF-8; texts that come in become values of their column's type, checked.

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {
class CRow;
}

namespace extproto {

// The text that stands for an empty value.
constexpr std::string_view kNullText = "<null>";

// The row's values from `first` on, each in its text form; text values in UTF-8.
std::vector<std::string> OutgoingTexts(const QvDb2::CRow& row);
std::vector<std::string> OutgoingTexts(const std::vector<CVarType>& values);

// The value of a text that came in for a column of the type. "<null>" is the empty value, and so is
// an empty text in a column that is not a text one; a text column takes the UTF-8 text in CP1251. False,
// with the reason, for a text that is not a value of the type (a number with other characters, one
// out of its type's range, a date not in dd.mm.yyyy, a text with characters CP1251 lacks).
bool IncomingValue(std::string_view text, VARTYPE type, CVarType& value, std::string& why);

// A filter value of a history request: a text value, in CP1251 for a text column. False, with the
// reason, when the text has characters CP1251 lacks.
bool FilterValue(std::string_view text, VARTYPE type, CVarType& value, std::string& why);

}  // namespace extproto
