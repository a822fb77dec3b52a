#pragma once
// Signed 64-bit key -> small value, open addressing with linear probing: a look-up costs one cache
// line instead of the tree walk or the bucket and node of the standard maps. A slot whose value equals
// V() is free, so callers store only values that differ from it.
//
// Keys that lie close together (row keys numbered by the server mostly do) need no hash: while they
// span at most about twice their number, the value of a key lies in an array at the key's offset,
// without the key beside it, so that a look-up among many rows touches less memory and misses the
// caches less. Keys that spread further move to the hash for good (until clear).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QvDb2 {

template <class V>
class CKeyMap {
public:
    V* Find(std::int64_t key) {
        if (m_dense) {
            const std::uint64_t at = Offset(key);
            if (at >= m_values.size()) return nullptr;
            V& value = m_values[at];
            return value == V() ? nullptr : &value;
        }
        if (m_slots.empty()) return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask) {
            SSlot& slot = m_slots[i];
            if (slot.value == V()) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    const V* Find(std::int64_t key) const { return const_cast<CKeyMap*>(this)->Find(key); }
    // Starts loading the slot where a look-up of the key begins, for a look-up that comes soon.
    void Prefetch(std::int64_t key) const {
        if (m_dense) {
            if (Offset(key) < m_values.size()) __builtin_prefetch(&m_values[Offset(key)]);
        } else if (!m_slots.empty()) {
            __builtin_prefetch(&m_slots[Home(key)]);
        }
    }

    // The value of the key, a fresh V() when the key was absent.
    V& operator[](std::int64_t key) {
        if (m_dense && !Reach(key)) LeaveDense();
        if (m_dense) {
            V& value = m_values[Offset(key)];
            if (value == V()) ++m_used;
            return value;
        }
        if (V* found = Find(key)) return *found;
        if ((m_used + 1) * 2 > m_slots.size()) Grow();
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Home(key);
        while (!(m_slots[i].value == V())) i = (i + 1) & mask;
        ++m_used;
        m_slots[i].key = key;
        return m_slots[i].value;
    }

    void erase(std::int64_t key) {
        if (m_dense) {
            if (Offset(key) >= m_values.size()) return;
            V& value = m_values[Offset(key)];
            if (!(value == V())) --m_used;
            value = V();
            return;
        }
        if (m_slots.empty()) return;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Home(key);
        for (;; i = (i + 1) & mask) {
            if (m_slots[i].value == V()) return;
            if (m_slots[i].key == key) break;
        }
        // Backward shift: later slots of the probe run move up, so no search stops at a hole.
        for (std::size_t j = (i + 1) & mask; !(m_slots[j].value == V()); j = (j + 1) & mask) {
            const std::size_t home = Home(m_slots[j].key);
            const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (between) continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i].value = V();
        --m_used;
    }

    // Keys from `low` to `high` are coming, about `count` of them: an empty map that would hold them
    // without the hash makes room for them at once, so that keys arriving out of order do not spread
    // the array past its reach and move it to the hash.
    void ReserveSpan(std::int64_t low, std::int64_t high, std::size_t count) {
        if (!m_dense || m_used != 0 || high < low) return;
        const std::uint64_t reach = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        if (reach >= 2 * count + kDenseSlack) return;
        m_base = low;
        m_values.assign(static_cast<std::size_t>(reach + 1), V());
    }

    // The keys holding a value (every operator[] that found none is taken as storing one).
    std::size_t size() const { return m_used; }

    void clear() {
        m_dense = true;
        m_values.clear();
        if (m_used == 0) return;
        for (SSlot& slot : m_slots) slot.value = V();
        m_used = 0;
    }

private:
    struct SSlot {
        std::int64_t key = 0;
        V value = V();
    };
    std::size_t Home(std::int64_t key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    static constexpr std::size_t kDenseSlack = 64;

    std::uint64_t Offset(std::int64_t key) const {
        return static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(m_base);
    }
    // Makes the array reach the key; false when the keys would then span too far for it.
    bool Reach(std::int64_t key) {
        if (m_values.empty()) {
            m_base = key;
            m_values.assign(kDenseSlack, V());
            return true;
        }
        if (Offset(key) < m_values.size()) return true;
        const std::int64_t last = m_base + static_cast<std::int64_t>(m_values.size() - 1);
        const std::int64_t low = std::min(key, m_base);
        const std::int64_t high = std::max(key, last);
        // The span less one, exact in unsigned arithmetic however far apart the keys lie.
        const std::uint64_t reach = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        if (reach >= 2 * (m_used + 1) + kDenseSlack) return false;
        // Grown by half again on the side the key lies, so that keys coming one by one grow it rarely.
        const std::size_t grown =
            static_cast<std::size_t>(reach + 1) + static_cast<std::size_t>(reach + 1) / 2;
        if (key < m_base) {
            const std::size_t shift = grown - m_values.size();
            std::vector<V> moved(grown, V());
            std::copy(m_values.begin(), m_values.end(), moved.begin() + static_cast<std::ptrdiff_t>(shift));
            m_values = std::move(moved);
            m_base -= static_cast<std::int64_t>(shift);
        } else {
            m_values.resize(grown, V());
        }
        return true;
    }
    // The keys spread too far: the hash takes them.
    void LeaveDense() {
        std::vector<V> values = std::move(m_values);
        m_values = std::vector<V>();
        m_dense = false;
        m_used = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!(values[i] == V())) (*this)[m_base + static_cast<std::int64_t>(i)] = values[i];
    }

    void Grow() {
        std::vector<SSlot> old = std::move(m_slots);
        const std::size_t size = old.empty() ? 16 : old.size() * 2;
        m_slots.assign(size, SSlot());
        m_shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --m_shift;
        m_used = 0;
        for (const SSlot& slot : old)
            if (!(slot.value == V())) (*this)[slot.key] = slot.value;
    }

    std::vector<SSlot> m_slots;
    std::size_t m_used = 0;
    unsigned m_shift = 64;
    // While m_dense: the value of key m_base + i at i.
    std::vector<V> m_values;
    std::int64_t m_base = 0;
    bool m_dense = true;
};

}  // namespace QvDb2
