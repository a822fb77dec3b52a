/*
 * Computes an MD5 digest over input given in pieces of any length. Update collects bytes in a
 * 64-byte buffer and passes each full block to Transform, which mixes it into the four state
 * words; Final adds the padding and the bit length through Update, writes out the digest and wipes
 * the object. Call Update any number of times, then Final once. MD5ToHex only formats a finished
 * digest.
 */
#include "terminal/foundation/MD5.h"

#include <algorithm>
#include <cstring>

namespace Win32 {
namespace {

// `n` must lie between 1 and 31, as a shift by 32 is undefined; the table below holds 4 to 23.
constexpr DWORD Rotate(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                             5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                             4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                             6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32)
constexpr DWORD kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

// The state begins with the values the MD5 standard sets. m_count is one 64-bit count of bits, low
// word first.
CMD5::CMD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_count{0, 0}, m_buffer{} {}

CMD5::~CMD5() = default;

void CMD5::Transform(const BYTE block[64]) {
    DWORD x[16];
    // Words are put together from bytes, low byte first, so the result does not depend on the
    // machine's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = DWORD(block[4 * i]) | (DWORD(block[4 * i + 1]) << 8) | (DWORD(block[4 * i + 2]) << 16) |
               (DWORD(block[4 * i + 3]) << 24);
    DWORD a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Each round of 16 steps has its own mixing function and its own order of the words: step 17
    // takes word (5 * 17 + 1) % 16 = 6.
    for (int i = 0; i < 64; ++i) {
        DWORD f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const DWORD next = b + Rotate(a + f + kSines[i] + x[g], kShifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMD5::Update(const void* bytes, size_t length) {
    if (!bytes || length == 0) return;
    const auto* in = static_cast<const BYTE*>(bytes);
    // The fill of m_buffer is not stored but follows from the bit count: after 70 bytes the count
    // is 560, and 560 / 8 modulo 64 is 6. It must be read before the count is raised.
    size_t used = (m_count[0] >> 3) & 0x3F;
    const ULONGLONG bits = ((ULONGLONG(m_count[1]) << 32) | m_count[0]) + (ULONGLONG(length) << 3);
    m_count[0] = static_cast<DWORD>(bits);
    m_count[1] = static_cast<DWORD>(bits >> 32);
    if (used) {
        const size_t take = std::min<size_t>(64 - used, length);
        std::memcpy(m_buffer + used, in, take);
        in += take;
        length -= take;
        used += take;
        // Still short of a block, so the input is used up and waits in m_buffer.
        if (used < 64) return;
        Transform(m_buffer);
    }
    for (; length >= 64; in += 64, length -= 64) Transform(in);
    // Fewer than 64 bytes are left, and they start the buffer, whose earlier contents have been
    // processed.
    std::memcpy(m_buffer, in, length);
}

void CMD5::Final(BYTE digest[16]) {
    // Saved first, because the padding also goes through Update and raises m_count, while the
    // length in the digest is that of the message alone.
    BYTE bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = static_cast<BYTE>(m_count[0] >> (8 * i));
        bits[i + 4] = static_cast<BYTE>(m_count[1] >> (8 * i));
    }
    const size_t used = (m_count[0] >> 3) & 0x3F;
    static const BYTE padding[64] = {0x80};
    // Pads to 56 bytes modulo 64, which leaves room for the 8 length bytes. With 10 bytes in the
    // buffer 46 are added; with 60 there is no room, so 60 more run into a second block. At least
    // one byte is added, and at most 64, the size of `padding`.
    Update(padding, used < 56 ? 56 - used : 120 - used);
    Update(bits, 8);
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<BYTE>(m_state[i / 4] >> (8 * (i % 4)));
    // Volatile stores, so the wipe is not dropped as a dead store.
    auto wipe = [](void* p, size_t n) {
        volatile BYTE* b = static_cast<volatile BYTE*>(p);
        while (n--) *b++ = 0;
    };
    // The state is now zero and not MD5's starting values, so another message needs a new object.
    wipe(m_state, sizeof m_state);
    wipe(m_count, sizeof m_count);
    wipe(m_buffer, sizeof m_buffer);
}

std::string MD5ToHex(const BYTE digest[16]) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(32);
    for (int i = 0; i < 16; ++i) {
        // High half first, so a byte of 10 gives "0A" and the text is always 32 characters long.
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace Win32
