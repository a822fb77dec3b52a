#include "terminal/tables/representations/RepresentationOrder.h"

#include <algorithm>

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
    m_starts.clear();
    m_fences.clear();
    m_byKey.clear();
    m_pending.clear();
    m_count = 0;
}

CRepresentationOrder::SLocation* CRepresentationOrder::Locate(std::int64_t key,
                                                              std::uint32_t tableIndex) const {
    if (tableIndex >= m_byKey.size()) return nullptr;
    return m_byKey[tableIndex].Find(key);
}

std::size_t CRepresentationOrder::OffsetIn(SLocation& location, std::int64_t key, std::uint32_t tableIndex) {
    const std::vector<SRepresentationEntry>& entries = location.block->entries;
    const std::size_t n = entries.size();
    const std::size_t h = std::min<std::size_t>(location.hint, n - 1);
    const auto is = [&](std::size_t i) {
        return entries[i].key == key && entries[i].tableIndex == tableIndex;
    };
    for (std::size_t d = 0; d <= h || h + d < n; ++d) {
        if (h + d < n && is(h + d)) return location.hint = static_cast<std::uint32_t>(h + d);
        if (d > 0 && d <= h && is(h - d)) return location.hint = static_cast<std::uint32_t>(h - d);
    }
    return n;
}

const SRepresentationEntry* CRepresentationOrder::Find(std::int64_t key, std::uint32_t tableIndex) const {
    SLocation* location = Locate(key, tableIndex);
    return location ? &location->block->entries[OffsetIn(*location, key, tableIndex)] : nullptr;
}

unsigned CRepresentationOrder::PositionOf(std::int64_t key, std::uint32_t tableIndex) const {
    SLocation* location = Locate(key, tableIndex);
    return m_starts[location->block->index] + static_cast<unsigned>(OffsetIn(*location, key, tableIndex));
}

const SRepresentationEntry& CRepresentationOrder::At(unsigned position) const {
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const auto b = static_cast<std::size_t>(it - m_starts.begin()) - 1;
    return m_blocks[b]->entries[position - m_starts[b]];
}

// ---- changes ----

void CRepresentationOrder::Shift(std::size_t fromBlock, int by) {
    for (std::size_t b = fromBlock; b < m_starts.size(); ++b)
        m_starts[b] = static_cast<std::uint32_t>(m_starts[b] + by);
}

void CRepresentationOrder::Renumber(std::size_t fromBlock) {
    m_starts.resize(m_blocks.size());
    for (std::size_t b = fromBlock; b < m_blocks.size(); ++b) {
        m_blocks[b]->index = static_cast<std::uint32_t>(b);
        m_starts[b] =
            b == 0 ? 0 : static_cast<std::uint32_t>(m_starts[b - 1] + m_blocks[b - 1]->entries.size());
    }
}

void CRepresentationOrder::Place(SRepresentationEntry entry, std::size_t& blockIndex, std::size_t& offset) {
    if (m_blocks.empty()) {
        m_blocks.push_back(std::make_unique<SBlock>());
        m_starts.assign(1, 0);
        MapOf(entry.tableIndex)[entry.key] = SLocation{m_blocks[0].get(), 0};
        m_blocks[0]->entries.push_back(std::move(entry));
        m_fences.assign(1, m_blocks[0]->entries.back());
        m_count = 1;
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
    std::vector<SRepresentationEntry>& entries = m_blocks[b]->entries;
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry,
                                     [this](const SRepresentationEntry& e, const SRepresentationEntry& x) {
                                         return m_order.IsBefore(e, x);
                                     });
    offset = static_cast<std::size_t>(at - entries.begin());
    MapOf(entry.tableIndex)[entry.key] = SLocation{m_blocks[b].get(), static_cast<std::uint32_t>(offset)};
    entries.insert(at, std::move(entry));
    ++m_count;
    Shift(b + 1, 1);
    blockIndex = b;
    if (offset + 1 == entries.size()) RefreshFence(b);
    if (entries.size() <= kMaxBlock) return;
    // Split: the upper half moves to a new block after this one.
    auto upper = std::make_unique<SBlock>();
    const std::size_t half = entries.size() / 2;
    upper->entries.assign(std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(half)),
                          std::make_move_iterator(entries.end()));
    entries.resize(half);
    for (std::size_t i = 0; i < upper->entries.size(); ++i) {
        const SRepresentationEntry& e = upper->entries[i];
        m_byKey[e.tableIndex][e.key] = SLocation{upper.get(), static_cast<std::uint32_t>(i)};
    }
    m_fences.insert(m_fences.begin() + static_cast<std::ptrdiff_t>(b + 1), upper->entries.back());
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(upper));
    RefreshFence(b);
    Renumber(b + 1);
    if (offset >= half) {
        blockIndex = b + 1;
        offset -= half;
    }
}

unsigned CRepresentationOrder::Insert(SRepresentationEntry entry) {
    if (Locate(entry.key, entry.tableIndex)) Erase(entry.key, entry.tableIndex);
    std::size_t b = 0, offset = 0;
    Place(std::move(entry), b, offset);
    return m_starts[b] + static_cast<unsigned>(offset);
}

void CRepresentationOrder::RemoveAt(std::size_t b, std::size_t offset) {
    std::vector<SRepresentationEntry>& entries = m_blocks[b]->entries;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(offset));
    --m_count;
    Shift(b + 1, -1);
    if (entries.empty()) {
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
        m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(b));
        m_fences.erase(m_fences.begin() + static_cast<std::ptrdiff_t>(b));
        Renumber(b);
        return;
    }
    if (offset == entries.size()) RefreshFence(b);
    if (entries.size() >= kMinBlock || b + 1 >= m_blocks.size()) return;
    SBlock& next = *m_blocks[b + 1];
    if (entries.size() + next.entries.size() > kMaxBlock) return;
    for (SRepresentationEntry& e : next.entries) {
        m_byKey[e.tableIndex][e.key] =
            SLocation{m_blocks[b].get(), static_cast<std::uint32_t>(entries.size())};
        entries.push_back(std::move(e));
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1));
    m_fences.erase(m_fences.begin() + static_cast<std::ptrdiff_t>(b + 1));
    RefreshFence(b);
    Renumber(b);
}

void CRepresentationOrder::Erase(std::int64_t key, std::uint32_t tableIndex) {
    SLocation* location = Locate(key, tableIndex);
    if (!location) return;
    SBlock* block = location->block;
    const std::size_t offset = OffsetIn(*location, key, tableIndex);
    m_byKey[tableIndex].erase(key);
    RemoveAt(block->index, offset);
}

bool CRepresentationOrder::IsInPlace(std::size_t b, std::size_t offset) const {
    const std::vector<SRepresentationEntry>& entries = m_blocks[b]->entries;
    const SRepresentationEntry& entry = entries[offset];
    const SRepresentationEntry* before = offset > 0 ? &entries[offset - 1]
                                         : b > 0    ? &m_blocks[b - 1]->entries.back()
                                                    : nullptr;
    if (before && m_order.IsBefore(entry, *before)) return false;
    const SRepresentationEntry* after = offset + 1 < entries.size() ? &entries[offset + 1]
                                        : b + 1 < m_blocks.size()   ? &m_blocks[b + 1]->entries.front()
                                                                    : nullptr;
    return !(after && m_order.IsBefore(*after, entry));
}

bool CRepresentationOrder::Update(std::int64_t key, std::uint32_t tableIndex, CVarType* value, bool recheck) {
    SLocation* location = Locate(key, tableIndex);
    if (!location) return false;
    SBlock* block = location->block;
    const std::size_t b = block->index;
    const std::size_t offset = OffsetIn(*location, key, tableIndex);
    SRepresentationEntry& entry = block->entries[offset];
    // The equality of values tolerates tiny differences of reals, the order does not: the new value
    // is always taken, and the order alone decides whether the entry stays.
    const bool changed = value && *value != entry.sortValue;
    if (value) entry.sortValue = std::move(*value);
    if (!(value || recheck) || IsInPlace(b, offset)) {
        if (value && offset + 1 == block->entries.size()) RefreshFence(b);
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
    for (auto& block : m_blocks)
        for (SRepresentationEntry& e : block->entries) all.push_back(std::move(e));
    for (SRepresentationEntry& e : m_pending) all.push_back(std::move(e));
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
    m_starts.clear();
    m_fences.clear();
    for (KeyMap& map : m_byKey) map.clear();
    m_count = static_cast<unsigned>(sorted.size());
    for (std::size_t first = 0; first < sorted.size(); first += kBuildBlock) {
        auto block = std::make_unique<SBlock>();
        const std::size_t last = std::min(sorted.size(), first + kBuildBlock);
        block->entries.reserve(kMaxBlock + 1);
        for (std::size_t i = first; i < last; ++i) {
            MapOf(sorted[i].tableIndex)[sorted[i].key] =
                SLocation{block.get(), static_cast<std::uint32_t>(i - first)};
            block->entries.push_back(std::move(sorted[i]));
        }
        m_fences.push_back(block->entries.back());
        m_blocks.push_back(std::move(block));
    }
    Renumber(0);
}

}  // namespace QvDb2
