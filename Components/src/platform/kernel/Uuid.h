#pragma once
// Fresh random identities laid out as the Windows UUID record: the first three fields are read and
// written in the machine's (little-endian) byte order, the last eight bytes as they stand.

#include <cstdint>

#include "platform/kernel/Types.h"

struct UUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

using RPC_STATUS = long;
constexpr RPC_STATUS RPC_S_OK = 0;
constexpr RPC_STATUS RPC_S_UUID_NO_ADDRESS = 1739;

// A version-4 (random) UUID with the RFC 4122 variant; RPC_S_UUID_NO_ADDRESS when the system gave no
// random bytes (the record is then zero).
RPC_STATUS UuidCreate(UUID* uuid);
