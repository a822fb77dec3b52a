#pragma once

#include <cstddef>
#include <string>

#include "platform/kernel/Types.h"

namespace Win32 {

// One MD5 computation (RFC 1321). Serves one thread.
class CMD5 {
public:
    CMD5();
    ~CMD5();
    CMD5(const CMD5&) = delete;
    CMD5& operator=(const CMD5&) = delete;

    // Ignored for a null pointer or no bytes.
    void Update(const void* bytes, size_t length);
    // Writes the 16 digest bytes and wipes the state.
    void Final(BYTE digest[16]);

private:
    void Transform(const BYTE block[64]);

    DWORD m_state[4];
    DWORD m_count[2];  // bits processed, low word first
    BYTE m_buffer[64];
};

// The 16 digest bytes as 32 upper-case hexadecimal digits.
std::string MD5ToHex(const BYTE digest[16]);

}  // namespace Win32
