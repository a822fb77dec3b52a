/*
 * Keeps entries in a tree that answers by position, with m_byKey finding the same nodes by
 * identity. Single changes go through Link and Unlink, which use RotateUp to hold two rules at
 * once: entries in order from left to right, and no child with a higher priority than its parent.
 * Bulk loads go through Append, which parks entries in m_pending until a rebuild collects tree and
 * list together and links them anew. Until then a parked entry can be found by key but has no
 * place in the tree.
 */
#include "terminal/tables/RepresentationOrder.h"

#include <algorithm>

namespace QvDb2 {

std::unique_ptr<CRepresentationOrder::SNode> CRepresentationOrder::MakeEntry(std::int64_t key,
                                                                             CVarType sortValue,
                                                                             std::uint32_t tableIndex) {
    auto node = std::make_unique<SNode>();
    node->key = key;
    node->sortValue = std::move(sortValue);
    node->tableIndex = tableIndex;
    return node;
}

CRepresentationOrder::KeyMap& CRepresentationOrder::MapOf(std::uint32_t tableIndex) {
    // The table index is a plain subscript, so index 5 in an empty order makes six maps. Growing
    // may move the maps, so a reference returned earlier must not be kept across a call.
    if (tableIndex >= m_byKey.size()) m_byKey.resize(tableIndex + 1);
    return m_byKey[tableIndex];
}

void CRepresentationOrder::Clear() {
    std::vector<SNode*> all;
    Collect(all);
    // The pointers are gathered first because Next reads the links of nodes that would already be
    // freed.
    for (SNode* n : all) delete n;
    m_root = nullptr;
    m_byKey.clear();
}

std::uint32_t CRepresentationOrder::NextPriority() {
    // xorshift32: priorities only need to look random to the tree.
    std::uint32_t x = m_seed;
    // Zero would map to itself for ever; from a nonzero seed these steps never reach it.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_seed = x;
    return x;
}

CRepresentationOrder::SNode* CRepresentationOrder::Find(std::int64_t key, std::uint32_t tableIndex) const {
    if (tableIndex >= m_byKey.size()) return nullptr;
    const KeyMap& map = m_byKey[tableIndex];
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// ---- tree ----

void CRepresentationOrder::RotateUp(SNode* n) {
    // The node must have a parent. The subtree between the two changes sides, which leaves the
    // left-to-right order as it was.
    SNode* p = n->parent;
    SNode* g = p->parent;
    if (p->left == n) {
        p->left = n->right;
        if (n->right) n->right->parent = p;
        n->right = p;
    } else {
        p->right = n->left;
        if (n->left) n->left->parent = p;
        n->left = p;
    }
    p->parent = n;
    n->parent = g;
    if (!g)
        m_root = n;
    else if (g->left == p)
        g->left = n;
    else
        g->right = n;
    // The old parent is now the child, so it is counted first. Sizes further up stay right, since
    // the subtree holds the same nodes.
    p->size = SizeOf(p->left) + SizeOf(p->right) + 1;
    n->size = SizeOf(n->left) + SizeOf(n->right) + 1;
}

void CRepresentationOrder::Link(SNode* z) {
    z->left = z->right = nullptr;
    z->size = 1;
    z->priority = NextPriority();
    if (!m_root) {
        z->parent = nullptr;
        m_root = z;
        return;
    }
    SNode* x = m_root;
    for (;;) {
        // Each node passed on the way down gains the new entry, so sizes are already right when
        // the rotations start to recompute them from the children.
        ++x->size;
        if (m_order.IsBefore(*z, *x)) {
            if (!x->left) {
                x->left = z;
                break;
            }
            x = x->left;
        } else {
            if (!x->right) {
                x->right = z;
                break;
            }
            x = x->right;
        }
    }
    z->parent = x;
    while (z->parent && z->parent->priority < z->priority) RotateUp(z);
}

// With two children, the one of higher priority rises each time, so it may rightly become the
// parent of the other. This ends when at most one child is left to take the node's place.
void CRepresentationOrder::Unlink(SNode* z) {
    while (z->left && z->right) RotateUp(z->left->priority > z->right->priority ? z->left : z->right);
    SNode* child = z->left ? z->left : z->right;
    SNode* p = z->parent;
    if (child) child->parent = p;
    if (!p)
        m_root = child;
    else if (p->left == z)
        p->left = child;
    else
        p->right = child;
    // The rotations still counted the node, so each remaining ancestor loses one.
    for (; p; p = p->parent) --p->size;
    z->left = z->right = z->parent = nullptr;
    z->size = 1;
}

unsigned CRepresentationOrder::Insert(std::unique_ptr<SNode> entry) {
    SNode* z = entry.release();
    KeyMap& map = MapOf(z->tableIndex);
    auto [it, inserted] = map.try_emplace(z->key, z);
    if (!inserted) {
        // The replaced node has to leave the tree before it is deleted; its map slot is then
        // reused for the new one.
        SNode* old = it->second;
        Unlink(old);
        delete old;
        it->second = z;
    }
    Link(z);
    return PositionOf(z);
}

void CRepresentationOrder::Erase(SNode* entry) {
    Unlink(entry);
    // The map is addressed through the entry's own fields, so the delete comes last.
    m_byKey[entry->tableIndex].erase(entry->key);
    delete entry;
}

void CRepresentationOrder::Reposition(SNode* entry) {
    // Unlinking follows links and compares nothing, so the entry's sort value may already have
    // changed.
    Unlink(entry);
    Link(entry);
}

unsigned CRepresentationOrder::PositionOf(const SNode* entry) const {
    unsigned position = SizeOf(entry->left);
    // Climbing from a right child adds the parent and its left subtree. With 2 nodes to its own
    // left and 3 to its parent's left, an entry under the root is at 2 + 3 + 1 = 6.
    for (const SNode* x = entry; x->parent; x = x->parent)
        if (x == x->parent->right) position += SizeOf(x->parent->left) + 1;
    return position;
}

CRepresentationOrder::SNode* CRepresentationOrder::At(unsigned position) const {
    SNode* x = m_root;
    while (x) {
        const unsigned left = SizeOf(x->left);
        if (position < left) {
            x = x->left;
        } else if (position == left) {
            return x;
        } else {
            // Skips the left subtree and this node: with 3 nodes on the left, position 5 becomes
            // position 1 of the right subtree. A position past the end runs into null.
            position -= left + 1;
            x = x->right;
        }
    }
    return nullptr;
}

CRepresentationOrder::SNode* CRepresentationOrder::First() const {
    SNode* x = m_root;
    while (x && x->left) x = x->left;
    return x;
}

CRepresentationOrder::SNode* CRepresentationOrder::Next(const SNode* x) {
    // Without a right subtree, the successor is the first ancestor reached from its left side; the
    // last entry climbs past the root to null.
    if (x->right) {
        SNode* y = x->right;
        while (y->left) y = y->left;
        return y;
    }
    while (x->parent && x->parent->right == x) x = x->parent;
    return x->parent;
}

namespace {

const CRepresentationOrder::SNode* Previous(const CRepresentationOrder::SNode* x) {
    if (x->left) {
        const CRepresentationOrder::SNode* y = x->left;
        while (y->right) y = y->right;
        return y;
    }
    while (x->parent && x->parent->left == x) x = x->parent;
    return x->parent;
}

}  // namespace

// Looking at both neighbours is enough while the other entries are in order. An entry equal to a
// neighbour counts as in place.
bool CRepresentationOrder::IsInPlace(const SNode* entry) const {
    const SNode* before = Previous(entry);
    if (before && m_order.IsBefore(*entry, *before)) return false;
    const SNode* after = Next(entry);
    return !(after && m_order.IsBefore(*after, *entry));
}

// ---- full builds ----

void CRepresentationOrder::Append(std::unique_ptr<SNode> entry) {
    SNode* z = entry.release();
    KeyMap& map = MapOf(z->tableIndex);
    auto [it, inserted] = map.try_emplace(z->key, z);
    if (!inserted) {
        // The newer entry of an identity wins; the older one may still be in the tree.
        SNode* old = it->second;
        // A parked entry has no links, so it must leave the list instead: unlinking it would take
        // it for the root and set m_root to null.
        const auto pending = std::find(m_pending.begin(), m_pending.end(), old);
        if (pending != m_pending.end())
            m_pending.erase(pending);
        else
            Unlink(old);
        delete old;
        it->second = z;
    }
    m_pending.push_back(z);
}

void CRepresentationOrder::Collect(std::vector<SNode*>& out) {
    // Tree entries come first, in order, then the parked ones as they arrived. The old links stay
    // in the nodes, so the caller must rebuild or delete them.
    out.reserve(out.size() + GetCount() + m_pending.size());
    for (SNode* n = First(); n; n = Next(n)) out.push_back(n);
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

void CRepresentationOrder::Sort(bool stable) {
    std::vector<SNode*> all;
    Collect(all);
    const auto before = [this](const SNode* a, const SNode* b) { return m_order.IsBefore(*a, *b); };
    if (stable)
        std::stable_sort(all.begin(), all.end(), before);
    else
        std::sort(all.begin(), all.end(), before);
    // The nodes are only linked anew, so the pointers in m_byKey stay good.
    Build(all);
}

void CRepresentationOrder::Build(std::vector<SNode*>& sorted) {
    m_root = sorted.empty() ? nullptr : BuildRange(sorted, 0, sorted.size(), nullptr);
}

CRepresentationOrder::SNode* CRepresentationOrder::BuildRange(std::vector<SNode*>& sorted, std::size_t first,
                                                              std::size_t last, SNode* parent) {
    if (first >= last) return nullptr;
    // For the range 0 to 5 the middle is 2, leaving two entries on either side, so the recursion
    // stays shallow.
    const std::size_t middle = first + (last - first) / 2;
    SNode* n = sorted[middle];
    n->parent = parent;
    n->priority = NextPriority();
    n->left = BuildRange(sorted, first, middle, n);
    n->right = BuildRange(sorted, middle + 1, last, n);
    n->size = static_cast<std::uint32_t>(last - first);
    // Both subtrees are heaps by now; moving priorities (not nodes) keeps the shape balanced.
    SiftDown(n);
    return n;
}

void CRepresentationOrder::SiftDown(SNode* n) {
    for (;;) {
        SNode* top = n;
        if (n->left && n->left->priority > top->priority) top = n->left;
        if (n->right && n->right->priority > top->priority) top = n->right;
        if (top == n) return;
        // With priority 3 above children of 7 and 5, the 7 moves up and the 3 goes on down from
        // that child.
        std::swap(n->priority, top->priority);
        n = top;
    }
}

}  // namespace QvDb2
