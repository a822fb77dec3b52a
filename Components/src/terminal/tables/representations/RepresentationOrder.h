#pragma once
// The sorted entries of a representation. Under a quote storm every update finds its entry, often
// moves it and reports its position, so the order must give positions and logarithmic moves without
// chasing pointers through memory: the entries are kept by value in blocks of at most kMaxBlock, and
// the blocks' sizes in a Fenwick tree, so that a block's first position and the block of a position
// take log(blocks) steps and an entry entering or leaving a block one update. An entry is found by
// its identity (key and member table) through a hash map to its block, so finding the entry of a
// changed row never depends on the sort value it had before.

#include <cstdint>
#include <memory>
#include <vector>

#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tables/values/KeyMap.h"

namespace QvDb2 {

// The order the entries are kept in; it must be total (ties broken by identity) for placement to be
// exact, but a faulty order only misplaces entries, it never breaks the structure.
class IEntryOrder {
public:
    virtual bool IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const = 0;

protected:
    ~IEntryOrder() = default;
};

class CRepresentationOrder {
public:
    static constexpr std::size_t kMaxBlock = 64;

    explicit CRepresentationOrder(const IEntryOrder& order) : m_order(order) {}
    CRepresentationOrder(const CRepresentationOrder&) = delete;
    CRepresentationOrder& operator=(const CRepresentationOrder&) = delete;

    unsigned GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    void Clear();

    // Starts loading the entry of the identity, for a Find that comes soon.
    void Prefetch(std::int64_t key, std::uint32_t tableIndex) const {
        if (const SLocation* location = Locate(key, tableIndex)) {
            const SBlock& block = BlockOf(*location);
            // The block's size is read first, on a line of its own.
            __builtin_prefetch(&block.size);
            __builtin_prefetch(&block.entries[location->hint]);
        }
    }
    // The entry of an identity, or null; valid until the order changes.
    const SRepresentationEntry* Find(std::int64_t key, std::uint32_t tableIndex) const;
    // Places the entry after every entry that does not go after it; returns its stored position. An
    // entry of the same identity is replaced.
    unsigned Insert(SRepresentationEntry entry);
    // These take an identity that is in the order.
    unsigned PositionOf(std::int64_t key, std::uint32_t tableIndex) const;
    void Erase(std::int64_t key, std::uint32_t tableIndex);
    // A changed row: the entry takes `value` (null: the sort value stays) and, when a value is given
    // or `recheck` asks, is placed again if the order puts it elsewhere. True when the value changed
    // (the values' equality) or the entry moved.
    bool Update(std::int64_t key, std::uint32_t tableIndex, CVarType* value, bool recheck);
    // Stored (ascending) positions below GetCount.
    const SRepresentationEntry& At(unsigned position) const;
    // The entry at a display index of that direction, or null outside the order.
    const SRepresentationEntry* AtDisplay(unsigned displayIndex, bool ascending) const {
        if (displayIndex >= m_count) return nullptr;
        return &At(ascending ? displayIndex : m_count - 1 - displayIndex);
    }

    // A full build: entries of distinct identities appended in any order, then one Sort.
    void Append(SRepresentationEntry entry);
    // Sorts every entry (the appended ones included). `stable` keeps equal entries in their present
    // order and stays safe with an order that is not a strict weak order.
    void Sort(bool stable);
    // Every entry in stored order, then the appended ones; sort values may be changed before Sort.
    template <class F>
    void ForEach(F&& f) {
        for (auto& block : m_blocks)
            for (std::uint32_t i = 0; i < block->size; ++i) f(block->entries[i]);
        for (SRepresentationEntry& e : m_pending) f(e);
    }
    template <class F>
    void ForEach(F&& f) const {
        for (const auto& block : m_blocks)
            for (std::uint32_t i = 0; i < block->size; ++i)
                f(static_cast<const SRepresentationEntry&>(block->entries[i]));
    }
    // Removes the entries that `drop` picks; the others keep their order.
    template <class F>
    void EraseIf(F&& drop) {
        std::vector<SRepresentationEntry> kept;
        kept.reserve(m_count);
        for (auto& block : m_blocks)
            for (std::uint32_t i = 0; i < block->size; ++i)
                if (!drop(static_cast<const SRepresentationEntry&>(block->entries[i])))
                    kept.push_back(std::move(block->entries[i]));
        Build(kept);
    }

private:
    // The entries live in the block itself, so that the block's size and an entry are read at once.
    struct SBlock {
        // Fixed for the block's life: its slot in m_byId.
        std::uint32_t id = 0;
        std::uint32_t size = 0;
        SRepresentationEntry entries[kMaxBlock + 1];
    };
    // The block of an entry (its id plus 1, 0 being a free slot of the map) and where in it the
    // entry was last seen: inserts and erases shift it by little, so the search starts there and goes
    // outwards. Eight bytes keep the map small.
    struct SLocation {
        std::uint32_t block = 0;
        std::uint32_t hint = 0;
        bool operator==(const SLocation&) const = default;
    };
    // By block id: the block and its index in stored order.
    struct SBlockRef {
        SBlock* block = nullptr;
        std::uint32_t index = 0;
    };
    using KeyMap = CKeyMap<SLocation>;

    KeyMap& MapOf(std::uint32_t tableIndex);
    SLocation* Locate(std::int64_t key, std::uint32_t tableIndex) const;
    static SLocation LocationOf(const SBlock& block, std::size_t offset) {
        return SLocation{block.id + 1, static_cast<std::uint32_t>(offset)};
    }
    SBlock& BlockOf(const SLocation& location) const { return *m_byId[location.block - 1].block; }
    std::size_t OffsetIn(SLocation& location, std::int64_t key, std::uint32_t tableIndex) const;
    std::size_t IndexOf(const SBlock& block) const { return m_byId[block.id].index; }
    // The first stored position of the block at `index`, and the block holding a position.
    unsigned StartOf(std::size_t index) const;
    std::size_t BlockAt(unsigned position) const;
    void Resized(std::size_t index, int by);
    void Place(SRepresentationEntry entry, std::size_t& blockIndex, std::size_t& offset);
    void RemoveAt(std::size_t blockIndex, std::size_t offset);
    std::unique_ptr<SBlock> NewBlock();
    // A block joins or leaves the sequence at `index`: the arrays kept in block order follow, then the
    // ranks and the tree are made again from there.
    void InsertBlock(std::size_t index, std::unique_ptr<SBlock> block);
    void RemoveBlock(std::size_t index);
    void Renumber(std::size_t fromIndex);
    void RefreshFence(std::size_t index) {
        const SBlock& block = *m_blocks[index];
        m_fences[index] = block.entries[block.size - 1];
    }
    bool IsInPlace(std::size_t blockIndex, std::size_t offset) const;
    void Build(std::vector<SRepresentationEntry>& sorted);

    const IEntryOrder& m_order;
    // In stored order, with the blocks' ids and sizes, and a copy of the last entry of every block, so that
    // placing an entry searches one array.
    std::vector<std::unique_ptr<SBlock>> m_blocks;
    std::vector<std::uint32_t> m_ids;
    std::vector<std::uint32_t> m_sizes;
    std::vector<SRepresentationEntry> m_fences;
    // The Fenwick tree over m_sizes (1-based).
    std::vector<std::uint32_t> m_tree;
    std::vector<SBlockRef> m_byId;
    std::vector<std::uint32_t> m_freeIds;
    // Per member table: key -> the block that holds its entry.
    mutable std::vector<KeyMap> m_byKey;
    std::vector<SRepresentationEntry> m_pending;
    unsigned m_count = 0;
};

}  // namespace QvDb2
