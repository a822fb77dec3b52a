#pragma once
// The signed packet both signing providers exchange with the server, carried as base64 text:
//   offset 0      4  payload length P, unsigned little-endian
//   offset 4      4  signature length S, unsigned little-endian
//   offset 8      P  the payload, in clear
//   offset 8 + P  S  the detached signature of the payload (Signature.h)

#include <cstddef>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::gost {

std::vector<BYTE> BuildPacket(const void* payload, std::size_t payloadLength,
                              const std::vector<BYTE>& signature);

// False when the bytes are shorter than 8 + P + S (summed without overflow); the parts are then left
// as they were.
bool ParsePacket(const std::vector<BYTE>& packet, std::vector<BYTE>& payload, std::vector<BYTE>& signature);

}  // namespace platform::gost
