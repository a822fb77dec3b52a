/*
 * Turns a GUID into its braced text and back. ParseGuid settles the length first, then walks the
 * text with one shared position that ReadHex and ReadDash advance, and gives up at the first
 * mismatch.
 */
#include "platform/kernel/Unknown.h"

#include <cstdio>

namespace platform {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `digits` hexadecimal digits at `at`, moved past them.
bool ReadHex(std::string_view text, std::size_t& at, int digits, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i, ++at) {
        // The end of the text counts as a bad digit, so a short text fails without a read past its
        // end.
        const int digit = at < text.size() ? HexDigit(text[at]) : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The position moves on even when the character is no dash; callers stop on false, so it is not
// used again.
bool ReadDash(std::string_view text, std::size_t& at) { return at < text.size() && text[at++] == '-'; }

}  // namespace

std::string GuidText(const GUID& g) {
    // The text takes 38 characters and the closing zero, which fits in 40.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

bool ParseGuid(std::string_view text, GUID& guid) {
    // Braces go only as a pair: a single one leaves 37 characters, which the next test refuses.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return false;
    std::size_t at = 0;
    std::uint32_t a = 0, b = 0, c = 0, byte = 0;
    // Filled on the side, so that `guid` keeps its old value when the text proves bad.
    GUID read{};
    if (!ReadHex(text, at, 8, a) || !ReadDash(text, at) || !ReadHex(text, at, 4, b) || !ReadDash(text, at) ||
        !ReadHex(text, at, 4, c) || !ReadDash(text, at))
        return false;
    read.Data1 = a;
    read.Data2 = static_cast<std::uint16_t>(b);
    read.Data3 = static_cast<std::uint16_t>(c);
    for (int i = 0; i < 8; ++i) {
        // The last dash stands after the second byte of Data4. With it the groups use up exactly
        // 36 characters, so no check for trailing text is needed.
        if (i == 2 && !ReadDash(text, at)) return false;
        if (!ReadHex(text, at, 2, byte)) return false;
        read.Data4[i] = static_cast<std::uint8_t>(byte);
    }
    guid = read;
    return true;
}

}  // namespace platform
