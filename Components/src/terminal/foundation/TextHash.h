#pragma once
// A hash of texts that looks a std::string key up by a string_view or a literal without making a
// string of it (with std::equal_to<> as the map's equality).

#include <cstddef>
#include <functional>
#include <string_view>

struct STextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>()(text);
    }
};
