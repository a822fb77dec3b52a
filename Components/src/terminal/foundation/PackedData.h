#pragma once
// Packed data: base64 of [MD5 of the data (16 bytes)][data length, 32-bit big-endian][zlib stream].

#include <vector>

#include "platform/kernel/Types.h"

namespace Win32 {

// `packed` holds the base64 text; `data` receives the checked data. Throws Win32::CException
// ("Win32::Unpack") naming the first check that failed.
void Unpack(const std::vector<BYTE>& packed, std::vector<BYTE>& data);

// The writer's side: zlib level 9. Throws Win32::CException ("Win32::Pack") for empty data, which
// the reader refuses, and when compression fails.
void Pack(const std::vector<BYTE>& data, std::vector<BYTE>& packed);

}  // namespace Win32
