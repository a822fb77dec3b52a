#pragma once
// What a percentage field takes: a number from 0 to 100 with at most one "." (the form the server
// reads; "," typed becomes "."), no leading zero before another digit and no separator first.

#include <optional>
#include <string>

namespace backoffice {

struct SPercentEdit {
    std::string text;
    int caret = 0;
};

// The field after the character typed over the selection [start, end) of `text` (backspace deletes
// the selection or the character before the caret); nothing when the character is refused. A
// field holding `limit` characters takes no more.
std::optional<SPercentEdit> TypePercentChar(const std::string& text, int start, int end, char typed,
                                            int limit);

// Whether the whole text is what typing could have made: empty, or a percentage as above.
bool IsPercentText(const std::string& text);

}  // namespace backoffice
