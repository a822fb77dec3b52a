#pragma once
// A hash of texts that looks a std::string key up by a string_view or a literal without making a
// string of it (with std::equal_to<> as the map's equality).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

struct STextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>()(text);
    }
};

// The longest text ShortTextWord keeps whole.
constexpr std::size_t kShortTextBytes = 8;

// Up to 8 bytes of a text as one word: its bytes in order, zeroes after them, read by two loads that
// may overlap (4 to 8 bytes) or by the first, middle and last byte, never past the text. A text of up
// to 7 characters kept in a CVarType is this word already. For texts of one length the words are
// equal exactly when the bytes are.
[[gnu::always_inline]] inline std::uint64_t ShortTextWord(const char* bytes, std::size_t count) {
    if (count >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + count - 4, 4);
        // The overlap's bytes are the same in both.
        return first | static_cast<std::uint64_t>(last) << (8 * (count - 4));
    }
    if (count == 0) return 0;
    const auto byte = [bytes](std::size_t n) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[n])) << (8 * n);
    };
    return byte(0) | byte(count / 2) | byte(count - 1);
}
[[gnu::always_inline]] inline std::uint64_t ShortTextWord(std::string_view text) {
    return ShortTextWord(text.data(), text.size());
}
