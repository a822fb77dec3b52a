#pragma once
// A contiguous array of plain values for series that only grow, read as a vector is (one pointer and
// a size). Past a few pages its room is mapped memory that grows by remapping, so the values already
// stored are never copied and never touched again as it doubles; below that it is an ordinary heap
// block. Values appended one by one or in blocks find their mapped pages made ready a stretch at a
// time, one call to the kernel instead of a page fault a page. The mapped memory of an array that goes
// is kept, up to kKeptBytes in all, for the next arrays to grow into with their pages already made:
// a chart dropped and made again, or its history asked again, fills the same megabytes.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace growing_array {

// Room in bytes from which the array is mapped memory.
constexpr std::size_t kMappedFrom = 64 * 1024;

// The most mapped memory of arrays gone that is kept for the next; what would pass it is unmapped.
constexpr std::size_t kKeptBytes = 64 * 1024 * 1024;

// Reallocates `block` of `used` bytes in use to `room` bytes (mapped or heap by kMappedFrom, as
// `oldRoom` was), and sets `room` to what the block holds: more when it is kept memory; throws
// std::bad_alloc when the memory cannot be had.
void* Resize(void* block, std::size_t oldRoom, std::size_t used, std::size_t& room);
void Release(void* block, std::size_t room);
// Bytes of the block's `room` that can be written without a page fault, at least `needed`: all of a
// heap block; of mapped memory the pages from the one holding byte `used` to `needed` or the stretch
// of kReadyStretch, whichever is longer, which it makes ready (a stretch at worst a stall of that
// many pages' faults, some 50 us on a virtual machine).
constexpr std::size_t kReadyStretch = 64 * 1024;
std::size_t Ready(void* block, std::size_t room, std::size_t used, std::size_t needed);

}  // namespace growing_array

template <class T>
class CGrowingArray {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");

public:
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = const T*;
    using iterator = T*;

    CGrowingArray() = default;
    ~CGrowingArray() { growing_array::Release(m_data, m_capacity * sizeof(T)); }
    CGrowingArray(const CGrowingArray& other) { *this = other; }
    CGrowingArray& operator=(const CGrowingArray& other) {
        if (this == &other) return *this;
        clear();
        insert(end(), other.begin(), other.end());
        return *this;
    }
    // A move hands over the memory itself.
    CGrowingArray(CGrowingArray&& other) noexcept { swap(other); }
    CGrowingArray& operator=(CGrowingArray&& other) noexcept {
        CGrowingArray taken(std::move(other));
        swap(taken);
        return *this;
    }
    void swap(CGrowingArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_ready, other.m_ready);
    }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    const T* data() const { return m_data; }
    T* data() { return m_data; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& front() const { return m_data[0]; }
    const T& back() const { return m_data[m_size - 1]; }
    T& back() { return m_data[m_size - 1]; }

    // Room for at least n values.
    void reserve(std::size_t n) {
        if (n > m_capacity) Regrow(n);
    }
    void clear() { m_size = 0; }
    void push_back(const T& value) {
        if (m_size >= m_ready) Prepare(m_size + 1);
        m_data[m_size++] = value;
    }
    // Drops the values from `first` on.
    void truncate(const T* first) { m_size = static_cast<std::size_t>(first - m_data); }
    void insert(const T* at, const T& value) { insert(at, &value, &value + 1); }
    // [first, last) may not lie in this array.
    void insert(const T* at, const T* first, const T* last) {
        const auto position = static_cast<std::size_t>(at - m_data);
        const auto n = static_cast<std::size_t>(last - first);
        if (n == 0) return;
        if (m_size + n > m_ready) Prepare(m_size + n);
        std::memmove(m_data + position + n, m_data + position, (m_size - position) * sizeof(T));
        std::memcpy(m_data + position, first, n * sizeof(T));
        m_size += n;
    }

    friend bool operator==(const CGrowingArray& a, std::span<const T> b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // At least twice the room, so that a series filled value by value grows a bounded number of times.
    void Regrow(std::size_t needed) {
        std::size_t room = m_capacity < 16 ? 16 : 2 * m_capacity;
        if (room < needed) room = needed;
        if (room > static_cast<std::size_t>(-1) / 2 / sizeof(T))
            throw std::length_error("CGrowingArray too long");
        std::size_t bytes = room * sizeof(T);
        m_data =
            static_cast<T*>(growing_array::Resize(m_data, m_capacity * sizeof(T), m_size * sizeof(T), bytes));
        m_capacity = bytes / sizeof(T);
    }
    // Room for `count` values, the pages from m_ready to them and the stretch after them ready.
    void Prepare(std::size_t count) {
        if (count > m_capacity) Regrow(count);
        m_ready =
            growing_array::Ready(m_data, m_capacity * sizeof(T), m_ready * sizeof(T), count * sizeof(T)) /
            sizeof(T);
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    // Values below this count are written without asking the kernel: no fewer than m_size, no more
    // than m_capacity.
    std::size_t m_ready = 0;
};
