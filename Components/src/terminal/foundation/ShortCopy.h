#pragma once
// A copy of a few dozen bytes, such as a short frame or a variable's text set row after row, without
// a call to the C library's copy, whose set-up costs more than such a copy.

#include <cstddef>
#include <cstring>

namespace short_copy {

namespace detail {

// Both runs are read before either is written, so the ranges may overlap.
template <std::size_t Half>
void CopyOverlappingRuns(void* to, const void* from, std::size_t n) {
    char head[Half], tail[Half];
    std::memcpy(head, from, Half);
    std::memcpy(tail, static_cast<const char*>(from) + n - Half, Half);
    std::memcpy(to, head, Half);
    std::memcpy(static_cast<char*>(to) + n - Half, tail, Half);
}

}  // namespace detail

// As memmove.
inline void Copy(void* to, const void* from, std::size_t n) {
    if (n >= 8 && n <= 16)
        detail::CopyOverlappingRuns<8>(to, from, n);
    else if (n > 16 && n <= 32)
        detail::CopyOverlappingRuns<16>(to, from, n);
    else
        std::memmove(to, from, n);
}

}  // namespace short_copy
