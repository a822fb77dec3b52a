#pragma once
// Signed 64-bit key -> small value, open addressing with linear probing: a look-up costs one cache
// line instead of the tree walk or the bucket and node of the standard maps. A slot whose value equals
// V() is free, so callers store only values that differ from it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QvDb2 {

template <class V>
class CKeyMap {
public:
    V* Find(std::int64_t key) {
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
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(key)]);
    }

    // The value of the key, a fresh V() when the key was absent.
    V& operator[](std::int64_t key) {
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

    void clear() {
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
};

}  // namespace QvDb2
