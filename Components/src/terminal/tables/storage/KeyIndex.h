#pragma once
// Signed 64-bit key -> a 32-bit number and a value, found through a hash of the keys and visited in
// ascending key order. The number lies beside its key in the hash, so that finding it costs one probe
// where an ordered tree costs a cache miss per level. The entries lie in one array, with the key order
// a list of positions in it that grows as long as keys come in ascending order (as rows mostly do) and
// is sorted again at the next ordered visit after a key came out of order or an entry went.
//
// While every key has come in ascending order, a new key is known to be new without the hash: the
// hash is built at the first look-up that needs it, in one pass, so that a load that only appends
// and then reads in order never pays for it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "terminal/tables/values/KeyMap.h"

namespace QvDb2 {

template <class V>
class CKeyIndex {
public:
    std::size_t Size() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }

    bool Contains(std::int64_t key) const {
        if (!m_hashed && (m_entries.empty() || key > m_entries.back().key)) return false;
        return Places().Find(key) != nullptr;
    }
    const std::uint32_t* FindNumber(std::int64_t key) const {
        const SPlace* place = Places().Find(key);
        return place ? &place->number : nullptr;
    }
    V* Find(std::int64_t key) {
        const SPlace* place = Places().Find(key);
        return place ? &m_entries[place->position - 1].value : nullptr;
    }
    const V* Find(std::int64_t key) const { return const_cast<CKeyIndex*>(this)->Find(key); }
    // For keys asked in the order they came in: `hint` (kept by the caller, any value at first) names
    // the entry tried before the hash, and afterwards the entry after the one found.
    V* Find(std::int64_t key, std::uint32_t& hint) {
        if (hint < m_entries.size() && m_entries[hint].key == key) return &m_entries[hint++].value;
        const SPlace* place = Places().Find(key);
        if (!place) return nullptr;
        hint = place->position;
        return &m_entries[place->position - 1].value;
    }

    // The value of a new key and true; the present value and false when the key is there already
    // (which keeps its number and value).
    std::pair<V*, bool> Insert(std::int64_t key, std::uint32_t number, V value) {
        const bool ascending = m_entries.empty() || key > m_entries.back().key;
        if (!m_hashed && ascending) {
            m_entries.push_back(SEntry{key, number, std::move(value)});
            m_order.push_back(static_cast<std::uint32_t>(m_entries.size() - 1));
            return {&m_entries.back().value, true};
        }
        SPlace& place = Places()[key];
        if (place.position != 0) return {&m_entries[place.position - 1].value, false};
        m_entries.push_back(SEntry{key, number, std::move(value)});
        const auto position = static_cast<std::uint32_t>(m_entries.size());
        place = SPlace{position, number};
        if (m_ordered && (m_order.empty() || key > m_entries[m_order.back()].key))
            m_order.push_back(position - 1);
        else
            m_ordered = false;
        return {&m_entries.back().value, true};
    }

    bool Erase(std::int64_t key) {
        const SPlace* found = Places().Find(key);
        if (!found) return false;
        const std::uint32_t position = found->position - 1;
        m_places.erase(key);
        const std::uint32_t last = static_cast<std::uint32_t>(m_entries.size() - 1);
        if (position != last) {
            // The last entry fills the hole, so the array stays dense.
            m_entries[position] = std::move(m_entries[last]);
            m_places.Find(m_entries[position].key)->position = position + 1;
            m_ordered = false;
        } else if (m_ordered && m_order.back() == last) {
            m_order.pop_back();
        } else {
            m_ordered = false;
        }
        m_entries.pop_back();
        return true;
    }

    void Clear() {
        m_entries.clear();
        m_places.clear();
        m_hashed = false;
        m_order.clear();
        m_ordered = true;
    }

    // Visits (key, number, value) in ascending key order.
    template <class F>
    void ForEach(F&& visit) const {
        if (!m_ordered) Sort();
        for (const std::uint32_t position : m_order) {
            const SEntry& entry = m_entries[position];
            visit(entry.key, entry.number, entry.value);
        }
    }

private:
    struct SPlace {
        // In m_entries, + 1: 0 marks the key map's free slot.
        std::uint32_t position = 0;
        std::uint32_t number = 0;
        bool operator==(const SPlace& other) const {
            return position == other.position && number == other.number;
        }
    };
    struct SEntry {
        std::int64_t key;
        std::uint32_t number;
        V value;
    };

    CKeyMap<SPlace>& Places() const {
        if (!m_hashed) {
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                m_places[m_entries[i].key] = SPlace{static_cast<std::uint32_t>(i + 1), m_entries[i].number};
            m_hashed = true;
        }
        return m_places;
    }

    void Sort() const {
        m_order.resize(m_entries.size());
        std::iota(m_order.begin(), m_order.end(), 0u);
        std::sort(m_order.begin(), m_order.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return m_entries[a].key < m_entries[b].key; });
        m_ordered = true;
    }

    std::vector<SEntry> m_entries;
    // Every key once m_hashed is set; until then the keys have come in ascending order.
    mutable CKeyMap<SPlace> m_places;
    mutable bool m_hashed = false;
    mutable std::vector<std::uint32_t> m_order;
    mutable bool m_ordered = true;
};

}  // namespace QvDb2
