#include "terminal/tables/representations/RepresentationOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace QvDb2 {

namespace {

// Full builds fill blocks to three quarters, so that inserts do not split them at once.
constexpr std::size_t kBuildBlock = CRepresentationOrder::kMaxBlock * 3 / 4;
// A block that falls below this joins its next neighbour when both fit one block.
constexpr std::size_t kMinBlock = CRepresentationOrder::kMaxBlock / 4;

}  // namespace

CRepresentationOrder::KeyMap& CRepresentationOrder::MapOf(std::uint32_t tableIndex) {
    if (tableIndex >= m_byKey.size()) m_byKey.resize(tableIndex + 1);
    return m_byKey[tableIndex];
}

void CRepresentationOrder::Clear() {
    m_blocks.clear();
    m_ids.clear();
    m_sizes.clear();
    m_fences.clear();
    m_tree.clear();
    m_byId.clear();
    m_freeIds.clear();
    m_byKey.clear();
    m_pending.clear();
    m_count = 0;
}

CRepresentationOrder::SLocation* CRepresentationOrder::Locate(std::int64_t key,
                                                              std::uint32_t tableIndex) const {
    if (tableIndex >= m_byKey.size()) return nullptr;
    return m_byKey[tableIndex].Find(key);
}

std::size_t CRepresentationOrder::OffsetIn(SLocation& location, std::int64_t key,
                                           std::uint32_t tableIndex) const {
    const SBlock& block = BlockOf(location);
    const std::size_t n = block.size;
    const auto is = [&](std::size_t i) {
        return block.entries[i].key == key && block.entries[i].tableIndex == tableIndex;
    };
    const std::size_t h = std::min<std::size_t>(location.hint, n - 1);
    for (std::size_t d = 0; d <= h || h + d < n; ++d) {
        if (h + d < n && is(h + d)) return location.hint = static_cast<std::uint32_t>(h + d);
        if (d > 0 && d <= h && is(h - d)) return location.hint = static_cast<std::uint32_t>(h - d);
    }
    return n;
}

const SRepresentationEntry* CRepresentationOrder::Find(std::int64_t key, std::uint32_t tableIndex) const {
    SLocation* location = Locate(key, tableIndex);
    if (!location) return nullptr;
    const std::size_t offset = OffsetIn(*location, key, tableIndex);
    return &BlockOf(*location).entries[offset];
}

unsigned CRepresentationOrder::PositionOf(std::int64_t key, std::uint32_t tableIndex) const {
    SLocation* location = Locate(key, tableIndex);
    const std::size_t offset = OffsetIn(*location, key, tableIndex);
    return StartOf(IndexOf(BlockOf(*location))) + static_cast<unsigned>(offset);
}

const SRepresentationEntry& CRepresentationOrder::At(unsigned position) const {
    const std::size_t b = BlockAt(position);
    return m_blocks[b]->entries[position - StartOf(b)];
}

// ---- the Fenwick tree of block sizes ----

unsigned CRepresentationOrder::StartOf(std::size_t index) const {
    unsigned sum = 0;
    for (std::size_t i = index; i > 0; i &= i - 1) sum += m_tree[i];
    return sum;
}

std::size_t CRepresentationOrder::BlockAt(unsigned position) const {
    // The last block whose start is at or before the position; no block is empty.
    const std::size_t n = m_blocks.size();
    std::size_t index = 0;
    unsigned rest = position;
    for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        if (index + step <= n && m_tree[index + step] <= rest) {
            index += step;
            rest -= m_tree[index];
        }
    }
    return index;
}

void CRepresentationOrder::Resized(std::size_t index, int by) {
    m_sizes[index] = static_cast<std::uint32_t>(static_cast<int>(m_sizes[index]) + by);
    m_count = static_cast<unsigned>(static_cast<int>(m_count) + by);
    for (std::size_t i = index + 1; i < m_tree.size(); i += i & (0 - i))
        m_tree[i] = static_cast<std::uint32_t>(static_cast<int>(m_tree[i]) + by);
}

void CRepresentationOrder::Renumber(std::size_t fromIndex) {
    for (std::size_t b = fromIndex; b < m_ids.size(); ++b)
        m_byId[m_ids[b]].index = static_cast<std::uint32_t>(b);
    // The tree is made again in one pass, each node passing its sum to its parent.
    const std::size_t n = m_sizes.size();
    m_tree.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_sizes[i - 1];
        const std::size_t parent = i + (i & (0 - i));
        if (parent <= n) m_tree[parent] += m_tree[i];
    }
}

// ---- blocks ----

std::unique_ptr<CRepresentationOrder::SBlock> CRepresentationOrder::NewBlock() {
    auto block = std::make_unique<SBlock>();
    if (m_freeIds.empty()) {
        block->id = static_cast<std::uint32_t>(m_byId.size());
        m_byId.emplace_back();
    } else {
        block->id = m_freeIds.back();
        m_freeIds.pop_back();
    }
    m_byId[block->id].block = block.get();
    return block;
}

void CRepresentationOrder::InsertBlock(std::size_t index, std::unique_ptr<SBlock> block) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    m_ids.insert(m_ids.begin() + at, block->id);
    m_sizes.insert(m_sizes.begin() + at, block->size);
    m_fences.insert(m_fences.begin() + at, block->entries[block->size - 1]);
    m_blocks.insert(m_blocks.begin() + at, std::move(block));
    Renumber(index);
}

void CRepresentationOrder::RemoveBlock(std::size_t index) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    m_freeIds.push_back(m_ids[index]);
    m_byId[m_ids[index]].block = nullptr;
    m_ids.erase(m_ids.begin() + at);
    m_sizes.erase(m_sizes.begin() + at);
    m_fences.erase(m_fences.begin() + at);
    m_blocks.erase(m_blocks.begin() + at);
    Renumber(index);
}

// ---- changes ----

void CRepresentationOrder::Place(SRepresentationEntry entry, std::size_t& blockIndex, std::size_t& offset) {
    if (m_blocks.empty()) {
        auto block = NewBlock();
        MapOf(entry.tableIndex)[entry.key] = LocationOf(*block, 0);
        block->entries[0] = std::move(entry);
        block->size = 1;
        m_count = 1;
        InsertBlock(0, std::move(block));
        blockIndex = offset = 0;
        return;
    }
    // The first block whose last entry goes after the new one holds the upper bound.
    std::size_t lo = 0, hi = m_blocks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_order.IsBefore(entry, m_fences[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    const std::size_t b = lo == m_blocks.size() ? lo - 1 : lo;
    SBlock& block = *m_blocks[b];
    SRepresentationEntry* const first = block.entries;
    SRepresentationEntry* const end = first + block.size;
    SRepresentationEntry* const at = std::upper_bound(
        first, end, entry, [this](const SRepresentationEntry& x, const SRepresentationEntry& e) {
            return m_order.IsBefore(x, e);
        });
    offset = static_cast<std::size_t>(at - first);
    MapOf(entry.tableIndex)[entry.key] = LocationOf(block, offset);
    // Entries are shifted as bytes: an entry holds no pointer into itself, and the slot past the
    // end holds nothing of its own.
    std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at),
                 static_cast<std::size_t>(end - at) * sizeof(SRepresentationEntry));
    new (at) SRepresentationEntry(std::move(entry));
    ++block.size;
    Resized(b, 1);
    blockIndex = b;
    if (offset + 1 == block.size) RefreshFence(b);
    if (block.size <= kMaxBlock) return;
    // Split: the upper half moves to a new block after this one.
    auto upper = NewBlock();
    const std::size_t half = block.size / 2;
    upper->size = static_cast<std::uint32_t>(block.size - half);
    for (std::size_t i = 0; i < upper->size; ++i) {
        SRepresentationEntry& e = upper->entries[i];
        e = std::move(block.entries[half + i]);
        m_byKey[e.tableIndex][e.key] = LocationOf(*upper, i);
    }
    block.size = static_cast<std::uint32_t>(half);
    m_sizes[b] = block.size;
    RefreshFence(b);
    InsertBlock(b + 1, std::move(upper));
    if (offset >= half) {
        blockIndex = b + 1;
        offset -= half;
    }
}

unsigned CRepresentationOrder::Insert(SRepresentationEntry entry) {
    if (Locate(entry.key, entry.tableIndex)) Erase(entry.key, entry.tableIndex);
    std::size_t b = 0, offset = 0;
    Place(std::move(entry), b, offset);
    return StartOf(b) + static_cast<unsigned>(offset);
}

void CRepresentationOrder::RemoveAt(std::size_t b, std::size_t offset) {
    SBlock& block = *m_blocks[b];
    SRepresentationEntry* const first = block.entries;
    first[offset].~SRepresentationEntry();
    std::memmove(static_cast<void*>(first + offset), static_cast<const void*>(first + offset + 1),
                 (block.size - offset - 1) * sizeof(SRepresentationEntry));
    --block.size;
    // The last slot's bytes now belong to the entry before it.
    new (first + block.size) SRepresentationEntry();
    Resized(b, -1);
    if (block.size == 0) {
        RemoveBlock(b);
        return;
    }
    if (offset == block.size) RefreshFence(b);
    if (block.size >= kMinBlock || b + 1 >= m_blocks.size()) return;
    SBlock& next = *m_blocks[b + 1];
    if (block.size + next.size > kMaxBlock) return;
    for (std::uint32_t i = 0; i < next.size; ++i) {
        SRepresentationEntry& e = next.entries[i];
        m_byKey[e.tableIndex][e.key] = LocationOf(block, block.size);
        block.entries[block.size++] = std::move(e);
    }
    m_sizes[b] = block.size;
    RefreshFence(b);
    RemoveBlock(b + 1);
}

void CRepresentationOrder::Erase(std::int64_t key, std::uint32_t tableIndex) {
    SLocation* location = Locate(key, tableIndex);
    if (!location) return;
    SBlock* block = &BlockOf(*location);
    const std::size_t offset = OffsetIn(*location, key, tableIndex);
    m_byKey[tableIndex].erase(key);
    RemoveAt(IndexOf(*block), offset);
}

bool CRepresentationOrder::IsInPlace(std::size_t b, std::size_t offset) const {
    const SBlock& block = *m_blocks[b];
    const SRepresentationEntry& entry = block.entries[offset];
    const SRepresentationEntry* before = offset > 0 ? &block.entries[offset - 1]
                                         : b > 0    ? &m_fences[b - 1]
                                                    : nullptr;
    if (before && m_order.IsBefore(entry, *before)) return false;
    const SRepresentationEntry* after = offset + 1 < block.size   ? &block.entries[offset + 1]
                                        : b + 1 < m_blocks.size() ? &m_blocks[b + 1]->entries[0]
                                                                  : nullptr;
    return !(after && m_order.IsBefore(*after, entry));
}

bool CRepresentationOrder::Update(std::int64_t key, std::uint32_t tableIndex, CVarType* value, bool recheck) {
    SLocation* location = Locate(key, tableIndex);
    if (!location) return false;
    SBlock* block = &BlockOf(*location);
    const std::size_t offset = OffsetIn(*location, key, tableIndex);
    const std::size_t b = IndexOf(*block);
    SRepresentationEntry& entry = block->entries[offset];
    // The equality of values tolerates tiny differences of reals, the order does not: the new value
    // is always taken, and the order alone decides whether the entry stays.
    const bool changed = value && *value != entry.sortValue;
    if (value) entry.sortValue = std::move(*value);
    if (!(value || recheck) || IsInPlace(b, offset)) {
        if (value && offset + 1 == block->size) RefreshFence(b);
        return changed;
    }
    SRepresentationEntry moved = std::move(entry);
    RemoveAt(b, offset);
    std::size_t nb = 0, noffset = 0;
    Place(std::move(moved), nb, noffset);
    return true;
}

// ---- full builds ----

void CRepresentationOrder::Append(SRepresentationEntry entry) { m_pending.push_back(std::move(entry)); }

void CRepresentationOrder::Sort(bool stable) {
    std::vector<SRepresentationEntry> all;
    all.reserve(m_count + m_pending.size());
    ForEach([&all](SRepresentationEntry& e) { all.push_back(std::move(e)); });
    m_pending.clear();
    // Pointers are sorted, so that an order that throws (a custom one reading rows) loses no entry:
    // the entries stay, unsorted, and the failure reaches the caller.
    std::vector<SRepresentationEntry*> sorted;
    sorted.reserve(all.size());
    for (SRepresentationEntry& e : all) sorted.push_back(&e);
    const auto before = [this](const SRepresentationEntry* a, const SRepresentationEntry* b) {
        return m_order.IsBefore(*a, *b);
    };
    try {
        if (stable)
            std::stable_sort(sorted.begin(), sorted.end(), before);
        else
            std::sort(sorted.begin(), sorted.end(), before);
    } catch (...) {
        Build(all);
        throw;
    }
    std::vector<SRepresentationEntry> ordered;
    ordered.reserve(all.size());
    for (SRepresentationEntry* e : sorted) ordered.push_back(std::move(*e));
    Build(ordered);
}

void CRepresentationOrder::Build(std::vector<SRepresentationEntry>& sorted) {
    m_blocks.clear();
    m_ids.clear();
    m_sizes.clear();
    m_fences.clear();
    m_byId.clear();
    m_freeIds.clear();
    for (KeyMap& map : m_byKey) map.clear();
    m_count = static_cast<unsigned>(sorted.size());
    for (std::size_t first = 0; first < sorted.size(); first += kBuildBlock) {
        auto block = NewBlock();
        const std::size_t last = std::min(sorted.size(), first + kBuildBlock);
        for (std::size_t i = first; i < last; ++i) {
            MapOf(sorted[i].tableIndex)[sorted[i].key] = LocationOf(*block, i - first);
            block->entries[block->size++] = std::move(sorted[i]);
        }
        m_ids.push_back(block->id);
        m_sizes.push_back(block->size);
        m_fences.push_back(block->entries[block->size - 1]);
        m_blocks.push_back(std::move(block));
    }
    Renumber(0);
}

}  // namespace QvDb2
