#pragma once
// The user's data protection, in place of the Windows one: a secret is sealed with AES-256-GCM under a
// key that only this user can read, a file of 32 random bytes made owner-only (0600) on first use.
// A sealed blob is "TPD1", a 12-byte nonce, the cipher text and the 16-byte tag; the four leading
// bytes are authenticated with it, so a blob of another key or a changed byte never opens.

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::crypto {

enum class UnprotectResult {
    Ok,
    NotSealed,  // the bytes are no sealed blob at all (an older form of the value)
    Failed,     // a sealed blob that does not open: another user's or a lost key, or damage
};

// Seals `plain` under the key in `keyFile` (CP1251 path), making the key when the file is missing.
// False, with the reason in `error`, when the key can neither be read nor made.
bool ProtectData(const std::string& keyFile, std::string_view plain, std::vector<BYTE>& sealed,
                 std::string* error = nullptr);

// Opens a blob made by ProtectData under the same key; never makes a key.
UnprotectResult UnprotectData(const std::string& keyFile, const BYTE* sealed, size_t size,
                              std::string& plain);

}  // namespace platform::crypto
