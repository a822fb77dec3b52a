#pragma once
// Base64 of messages and signatures: the standard alphabet with "=" padding on one line.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::crypto {

std::string Base64Encode(const void* bytes, std::size_t length);

// Whitespace (space, TAB, CR, LF) is skipped. False for any other character outside the alphabet,
// for padding anywhere but at the end, and for a text whose letters do not make whole groups of four.
bool Base64Decode(const char* text, std::size_t length, std::vector<BYTE>& bytes);

}  // namespace platform::crypto
