#include "platform/kernel/Uuid.h"

#include <sys/random.h>

#include <cstring>

RPC_STATUS UuidCreate(UUID* uuid) {
    if (!uuid) return RPC_S_UUID_NO_ADDRESS;
    std::uint8_t bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) {
            std::memset(uuid, 0, sizeof *uuid);
            return RPC_S_UUID_NO_ADDRESS;
        }
        got += static_cast<size_t>(n);
    }
    std::memcpy(uuid, bytes, sizeof bytes);
    // The version sits in the top four bits of Data3, the variant in the top two of Data4[0].
    uuid->Data3 = static_cast<std::uint16_t>((uuid->Data3 & 0x0FFF) | 0x4000);
    uuid->Data4[0] = static_cast<std::uint8_t>((uuid->Data4[0] & 0x3F) | 0x80);
    return RPC_S_OK;
}
