#include "platform/gost/Packet.h"

#include <cstdint>

namespace platform::gost {
namespace {

void PutLength(std::vector<BYTE>& out, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

std::uint32_t LengthAt(const std::vector<BYTE>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

std::vector<BYTE> BuildPacket(const void* payload, std::size_t payloadLength,
                              const std::vector<BYTE>& signature) {
    std::vector<BYTE> packet;
    packet.reserve(8 + payloadLength + signature.size());
    PutLength(packet, payloadLength);
    PutLength(packet, signature.size());
    const auto* bytes = static_cast<const BYTE*>(payload);
    if (payloadLength) packet.insert(packet.end(), bytes, bytes + payloadLength);
    packet.insert(packet.end(), signature.begin(), signature.end());
    return packet;
}

bool ParsePacket(const std::vector<BYTE>& packet, std::vector<BYTE>& payload, std::vector<BYTE>& signature) {
    if (packet.size() < 8) return false;
    const std::uint64_t p = LengthAt(packet, 0);
    const std::uint64_t s = LengthAt(packet, 4);
    // In 64 bits two lengths near 2^32 cannot wrap round to a small total.
    if (8 + p + s > packet.size()) return false;
    const auto begin = packet.begin() + 8;
    payload.assign(begin, begin + static_cast<std::ptrdiff_t>(p));
    signature.assign(begin + static_cast<std::ptrdiff_t>(p), begin + static_cast<std::ptrdiff_t>(p + s));
    return true;
}

}  // namespace platform::gost
