#pragma once
// The sorted entries of a representation. A move under a quote storm must not shift the whole order,
// so the entries live in a tree that gives positions (ranks) as well as ordered placement: a treap
// whose nodes count their subtrees and know their parents. Entries are also found by their identity
// (key and member table) in a hash map, so finding the entry of a changed row never depends on the
// sort value it had before.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "terminal/tables/TableRepresentationBase.h"

namespace QvDb2 {

// The order the entries are kept in; it must be total (ties broken by identity) for placement to be
// exact, but a faulty order only misplaces entries, it never breaks the tree.
class IEntryOrder {
public:
    virtual bool IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const = 0;

protected:
    ~IEntryOrder() = default;
};

class CRepresentationOrder {
public:
    struct SNode : SRepresentationEntry {
        SNode* left = nullptr;
        SNode* right = nullptr;
        SNode* parent = nullptr;
        std::uint32_t size = 1;
        std::uint32_t priority = 0;
    };

    explicit CRepresentationOrder(const IEntryOrder& order) : m_order(order) {}
    ~CRepresentationOrder() { Clear(); }
    CRepresentationOrder(const CRepresentationOrder&) = delete;
    CRepresentationOrder& operator=(const CRepresentationOrder&) = delete;

    unsigned GetCount() const { return m_root ? m_root->size : 0; }
    bool IsEmpty() const { return m_root == nullptr; }
    void Clear();

    // A new entry, not yet in the order.
    static std::unique_ptr<SNode> MakeEntry(std::int64_t key, CVarType sortValue, std::uint32_t tableIndex);
    SNode* Find(std::int64_t key, std::uint32_t tableIndex) const;
    // Places the entry after every entry that does not go after it; returns its position. An entry
    // of the same identity is replaced.
    unsigned Insert(std::unique_ptr<SNode> entry);
    void Erase(SNode* entry);
    // Positions are stored (ascending) positions.
    unsigned PositionOf(const SNode* entry) const;
    SNode* At(unsigned position) const;
    SNode* First() const;
    static SNode* Next(const SNode* entry);
    // True when the entry is not out of order against its neighbours.
    bool IsInPlace(const SNode* entry) const;
    // Takes the entry out and places it again by the order.
    void Reposition(SNode* entry);

    // A full build: entries appended in any order, then one sort.
    void Append(std::unique_ptr<SNode> entry);
    // Sorts every entry (the appended ones included) and rebuilds the tree. `stable` keeps equal
    // entries in their present order and stays safe with an order that is not a strict weak order.
    void Sort(bool stable);
    // Every entry in stored order, for recomputing sort values before Sort.
    template <class F>
    void ForEach(F&& f) {
        for (SNode* n = First(); n; n = Next(n)) f(*n);
        for (SNode* n : m_pending) f(*n);
    }
    // Removes the entries that `drop` picks.
    template <class F>
    void EraseIf(F&& drop) {
        std::vector<SNode*> all;
        Collect(all);
        std::vector<SNode*> kept;
        kept.reserve(all.size());
        for (SNode* n : all) {
            if (drop(static_cast<const SRepresentationEntry&>(*n))) {
                m_byKey[n->tableIndex].erase(n->key);
                delete n;
            } else {
                kept.push_back(n);
            }
        }
        Build(kept);
    }

private:
    struct SKeyHash {
        std::size_t operator()(std::int64_t key) const {
            const auto v = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(v ^ (v >> 32));
        }
    };
    using KeyMap = std::unordered_map<std::int64_t, SNode*, SKeyHash>;
    KeyMap& MapOf(std::uint32_t tableIndex);
    static std::uint32_t SizeOf(const SNode* n) { return n ? n->size : 0; }
    std::uint32_t NextPriority();
    void RotateUp(SNode* n);
    void Link(SNode* entry);
    void Unlink(SNode* entry);
    void Collect(std::vector<SNode*>& out);
    void Build(std::vector<SNode*>& sorted);
    SNode* BuildRange(std::vector<SNode*>& sorted, std::size_t first, std::size_t last, SNode* parent);
    static void SiftDown(SNode* n);

    const IEntryOrder& m_order;
    SNode* m_root = nullptr;
    std::vector<SNode*> m_pending;
    // Per member table: key -> entry.
    std::vector<KeyMap> m_byKey;
    std::uint32_t m_seed = 0x2545F491u;
};

}  // namespace QvDb2
