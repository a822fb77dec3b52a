/*
 * Converts bytes to Base64 text and back, three bytes to four letters at a time. Both directions
 * pack a group into one 24-bit number and cut it up again by shifts; the last group may be short
 * and is completed with "=".
 */
#include "platform/crypto/Base64.h"

namespace platform::crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(const void* bytes, std::size_t length) {
    const auto* in = static_cast<const BYTE*>(bytes);
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t n = length - i < 3 ? length - i : 3;
        // The first byte takes the top 8 of 24 bits, and missing bytes stay zero. The single byte
        // 0x4D gives 0x4D0000, thus the indexes 19 and 16 and the text "TQ==".
        unsigned v = static_cast<unsigned>(in[i]) << 16;
        if (n > 1) v |= static_cast<unsigned>(in[i + 1]) << 8;
        if (n > 2) v |= in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Earlier content of bytes is dropped. On false it may still hold the groups decoded before the
// offending character.
bool Base64Decode(const char* text, std::size_t length, std::vector<BYTE>& bytes) {
    bytes.clear();
    unsigned group = 0;
    int letters = 0;  // of the current group
    int padding = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Only the last one or two places of the last group.
            if (letters < 2 || letters + padding >= 4) return false;
            ++padding;
            continue;
        }
        const int v = Value(c);
        if (v < 0 || padding) return false;
        group = (group << 6) | static_cast<unsigned>(v);
        if (++letters == 4) {
            bytes.push_back(static_cast<BYTE>(group >> 16));
            bytes.push_back(static_cast<BYTE>(group >> 8));
            bytes.push_back(static_cast<BYTE>(group));
            group = 0;
            letters = 0;
        }
    }
    // Empty or all-whitespace text succeeds with no bytes.
    if (letters == 0) return padding == 0;
    if (letters + padding != 4) return false;
    // Moves the short group up to its 24-bit position: "TQ==" holds 1232 in 12 bits, is shifted by
    // 12, and its top byte is 0x4D.
    group <<= 6 * padding;
    bytes.push_back(static_cast<BYTE>(group >> 16));
    if (letters == 3) bytes.push_back(static_cast<BYTE>(group >> 8));
    return true;
}

}  // namespace platform::crypto
