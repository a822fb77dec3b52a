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

// The same layout without base64, as the updater keeps it. PackBytes packs empty data too (its
// header says 0, which UnpackBytes refuses). UnpackBytes takes at most `maxLength` bytes of unpacked
// data: the length field is checked against it before anything is allocated.
void PackBytes(const std::vector<BYTE>& data, std::vector<BYTE>& packed);
void UnpackBytes(const std::vector<BYTE>& packed, std::vector<BYTE>& data, size_t maxLength = 64u << 20);

// Room enough for base64 of `n` bytes, and for the bytes of `n` base64 characters, with 20 to spare.
constexpr size_t Base64EncodedSizeBound(size_t n) { return (n + 2) / 3 * 4 + 20; }
constexpr size_t Base64DecodedSizeBound(size_t n) { return (n + 3) / 4 * 3 + 20; }

}  // namespace Win32
