#pragma once

#include <cstddef>
#include <vector>

#include "platform/kernel/Types.h"

namespace Win32 {

// The standard alphabet with "=" padding, one line. Replaces the output with the text and returns
// its length, 4 * ceil(length / 3).
size_t Base64Encode(const void* bytes, size_t length, std::vector<BYTE>& output);

// Replaces the output with the decoded bytes and returns their number. CR, LF, space and TAB are
// skipped; any other character outside the alphabet is skipped too but makes the result 0 (the
// bytes stay in the output). Decoding ends at the first group that is not four alphabet characters:
// "xx==" and "xxx=" give their bytes, anything else nothing, and nothing after that group is read.
size_t Base64Decode(const char* text, size_t length, std::vector<BYTE>& output);

}  // namespace Win32
