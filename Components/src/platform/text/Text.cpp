/*
 * Converts text between code page 1251, UTF-8, UTF-16 and code page 866, and maps the case of
 * CP1251 letters. Conversions out of CP1251 look each byte up in one table of code points, and
 * conversions into it from Unicode go through CodePointToCp1251, which uses the same table
 * backwards. UTF-8 input is read by a single strict decoder that moves forward on failure too, so
 * the loops built on it end on malformed input as well. Case and CP866 mappings go byte for byte
 * through constant tables. Nothing here keeps state between calls, and the functions can be called
 * in any order.
 */
#include "platform/text/Text.h"

#include <array>

namespace platform::text {
namespace {

// Indexed by byte - 0x80. The last 64 entries run without a gap from U+0410 to U+044F, and
// CodePointToCp1251 computes those instead of searching for them, so the two must stay in step.
// The entry for 0x98 is 0x0098 itself, which lets that byte survive a round trip.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Picks the shortest form by range: the lead byte holds the top bits and each byte after it six
// more. U+0416 takes two bytes: 0xC0 | 0x10 gives 0xD0, 0x80 | 0x16 gives 0x96. The value isn't
// checked, so the caller must pass a valid code point.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at `pos`; returns false (and skips one byte) for a malformed sequence.
bool NextUtf8(std::string_view s, size_t& pos, char32_t& cp) {
    // Needs pos < s.size(), which the callers' loop conditions ensure.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    int extra;
    // The smallest code point that needs this many bytes, for the overlong check below.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up can't start a character.
        ++pos;
        return false;
    }
    // pos + extra is the index of the last byte needed. For a two-byte lead at position 1 of a
    // 2-byte text, 1 + 1 >= 2: the sequence is cut short.
    if (pos + extra >= s.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible start: after a stray 0xD0 an 'A' is kept.
            ++pos;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (0xC0 0x80 decodes to 0, below the minimum 0x80), values past the
    // Unicode range and surrogates. Since one byte is skipped at a time, 0xED 0xA0 0x80 counts as
    // three malformed sequences.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    return true;
}

}  // namespace

char32_t Cp1251ToCodePoint(unsigned char byte) { return byte < 0x80 ? byte : kHigh[byte - 0x80]; }

// On false `out` is left as it was, so callers must look at the result before they read it.
bool CodePointToCp1251(char32_t cp, char& out) {
    if (cp < 0x80) {
        out = static_cast<char>(cp);
        return true;
    }
    // The main Cyrillic block is contiguous in both encodings: U+0416 gives 0xC0 + 6 = 0xC6.
    if (cp >= 0x0410 && cp <= 0x044F) {
        out = static_cast<char>(0xC0 + (cp - 0x0410));
        return true;
    }
    // Only the first 64 entries are left to search; the rest of the table is covered by the range
    // above.
    for (size_t i = 0; i < 0x40; ++i) {
        if (kHigh[i] == cp) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

bool IsMappedCp1251(unsigned char byte) { return byte != 0x98; }

std::string Cp1251ToUtf8(std::string_view in) {
    std::string out;
    // Two bytes a character is an estimate that fits Cyrillic; characters from U+0800 up take
    // three and may make the string grow.
    out.reserve(in.size() * 2);
    for (char c : in) AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view in, char replacement) {
    // Each character takes one byte at most: the text is written in place, runs of ASCII at once.
    std::string out(in.size(), '\0');
    // The write position can't overtake `pos`: each step writes one byte and consumes at least
    // one.
    char* o = out.data();
    size_t pos = 0;
    while (pos < in.size()) {
        if (static_cast<unsigned char>(in[pos]) < 0x80) {
            *o++ = in[pos++];
            continue;
        }
        // Both stay unset when decoding fails. The && stops before `cp` is used, and `c` is taken
        // only if both calls succeeded.
        char32_t cp;
        char c;
        *o++ = NextUtf8(in, pos, cp) && CodePointToCp1251(cp, c) ? c : replacement;
    }
    // Multi-byte characters shrink to one byte, so the unused tail is cut off.
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

bool IsCp1251Representable(std::string_view in) {
    size_t pos = 0;
    while (pos < in.size()) {
        char32_t cp;
        char c;
        if (!NextUtf8(in, pos, cp) || !CodePointToCp1251(cp, c)) return false;
    }
    return true;
}

// One unit per byte is enough: the code points in the table all lie below 0x10000.
std::u16string Cp1251ToUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (char c : in) out += static_cast<char16_t>(Cp1251ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16ToCp1251(std::u16string_view in, char replacement) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size()) {
            ++i;  // a surrogate pair is never in CP1251
            out += replacement;
            continue;
        }
        char c;
        out += CodePointToCp1251(cp, c) ? c : replacement;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    // An upper bound: a four-byte character gives two units, shorter ones and each skipped
    // malformed byte give one.
    out.reserve(in.size());
    size_t pos = 0;
    while (pos < in.size()) {
        char32_t cp;
        if (!NextUtf8(in, pos, cp)) {
            out += u'\uFFFD';
        } else if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600; its top ten bits, 0x3D, give 0xD83D and the low ten, 0x200,
            // give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

namespace {

// Upper-case pairs of the code page beyond A-Z and А-Я (lower, upper).
constexpr unsigned char kCasePairs[][2] = {{0xB8, 0xA8}, {0xB3, 0xB2}, {0xBA, 0xAA}, {0xBF, 0xAF},
                                           {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5}, {0xBE, 0xBD},
                                           {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                           {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}};

// Both directions for all 256 byte values, built at compile time. The tables start as the
// identity, so a byte without a case pair maps to itself; the later loops overwrite only the
// letters.
struct CaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
    constexpr CaseTables() : upper(), lower() {
        for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
        for (int i = 'a'; i <= 'z'; ++i) upper[i] = static_cast<unsigned char>(i - 32), lower[i - 32] = i;
        for (int i = 0xE0; i <= 0xFF; ++i) upper[i] = static_cast<unsigned char>(i - 32), lower[i - 32] = i;
        for (auto& p : kCasePairs) upper[p[0]] = p[1], lower[p[1]] = p[0];
    }
};
constexpr CaseTables kCase;

}  // namespace

// The cast to unsigned char comes first: where char is signed, a Cyrillic letter would otherwise
// be a negative index.
char ToUpperCp1251(char c) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]); }
char ToLowerCp1251(char c) { return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]); }
// A letter counts as upper case when it has a different lower-case form. Digits, signs and bytes
// without a pair map to themselves and so are neither upper, lower nor alphabetic.
bool IsUpperCp1251(char c) { return ToLowerCp1251(c) != c; }
bool IsLowerCp1251(char c) { return ToUpperCp1251(c) != c; }
bool IsAlphaCp1251(char c) { return IsUpperCp1251(c) || IsLowerCp1251(c); }

std::string ToUpperCp1251(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToUpperCp1251(c);
    return out;
}

std::string ToLowerCp1251(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToLowerCp1251(c);
    return out;
}

namespace {

// Upper halves (bytes 0x80 to 0xFF) of the two code pages mapped onto each other; the lower halves are ASCII.
constexpr unsigned char kCp1251To866[128] = {
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xFF, 0xF6, 0xF7, 0x3F, 0xFD, 0x3F, 0x3F, 0x3F, 0xF0, 0x3F, 0xF2, 0x3F, 0x3F, 0x3F, 0x3F, 0xF4,
    0xF8, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xFA, 0xF1, 0xFC, 0xF3, 0x3F, 0x3F, 0x3F, 0x3F, 0xF5,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
};
constexpr unsigned char kCp866To1251[128] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0x3F, 0xB7, 0x3F, 0xB9, 0xA4, 0x3F, 0xA0,
};

// Replaces bytes from 0x80 up through the table and copies ASCII as it is, so the length stays the
// same. A byte without a counterpart turns into 0x3F ('?') and can't be recovered by converting
// back.
std::string MapHigh(std::string_view in, const unsigned char (&table)[128]) {
    std::string out(in);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) c = static_cast<char>(table[byte - 0x80]);
    }
    return out;
}

}  // namespace

std::string Cp1251ToCp866(std::string_view in) { return MapHigh(in, kCp1251To866); }
std::string Cp866ToCp1251(std::string_view in) { return MapHigh(in, kCp866To1251); }

}  // namespace platform::text
