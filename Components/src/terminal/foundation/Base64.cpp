#include "terminal/foundation/Base64.h"

#include <array>

namespace Win32 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr signed char kPad = -2, kSkip = -3, kInvalid = -1;

constexpr std::array<signed char, 256> MakeValues() {
    std::array<signed char, 256> values{};
    for (auto& v : values) v = kInvalid;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    values['='] = kPad;
    values['\r'] = values['\n'] = values[' '] = values['\t'] = kSkip;
    return values;
}
constexpr auto kValues = MakeValues();

}  // namespace

size_t Base64Encode(const void* bytes, size_t length, std::vector<BYTE>& output) {
    const auto* in = static_cast<const BYTE*>(bytes);
    output.clear();
    output.reserve(4 * ((length + 2) / 3) + 20);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) output.push_back(kAlphabet[(v >> shift) & 0x3F]);
    }
    if (length - i == 1) {
        const unsigned v = in[i] << 16;
        output.insert(output.end(), {BYTE(kAlphabet[v >> 18]), BYTE(kAlphabet[(v >> 12) & 0x3F]), '=', '='});
    } else if (length - i == 2) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        output.insert(output.end(), {BYTE(kAlphabet[v >> 18]), BYTE(kAlphabet[(v >> 12) & 0x3F]),
                                     BYTE(kAlphabet[(v >> 6) & 0x3F]), '='});
    }
    return output.size();
}

size_t Base64Decode(const char* text, size_t length, std::vector<BYTE>& output) {
    output.clear();
    output.reserve(3 * ((length + 3) / 4) + 20);
    bool failed = false;
    signed char group[4];
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        const signed char v = kValues[static_cast<unsigned char>(text[i])];
        if (v == kSkip) continue;
        if (v == kInvalid) {
            failed = true;
            continue;
        }
        group[count++] = v;
        if (count < 4) continue;
        count = 0;
        const bool full = group[0] >= 0 && group[1] >= 0 && group[2] >= 0 && group[3] >= 0;
        const unsigned bits = ((group[0] & 0x3F) << 18) | ((group[1] & 0x3F) << 12) |
                              ((group[2] & 0x3F) << 6) | (group[3] & 0x3F);
        if (full) {
            output.insert(output.end(), {BYTE(bits >> 16), BYTE(bits >> 8), BYTE(bits)});
            continue;
        }
        if (group[0] >= 0 && group[1] >= 0 && group[2] == kPad && group[3] == kPad) {
            output.push_back(BYTE(bits >> 16));
        } else if (group[0] >= 0 && group[1] >= 0 && group[2] >= 0 && group[3] == kPad) {
            output.insert(output.end(), {BYTE(bits >> 16), BYTE(bits >> 8)});
        }
        break;
    }
    return failed ? 0 : output.size();
}

}  // namespace Win32
