/*
 * Checks how the client tree is shaped, filtered and marked, and how clients are searched and
 * captioned. The tree tests fill a fake source with rows, pass it with an in-memory tree to the
 * class under test, call Rebuild with the own client's id and compare the printed nesting. Both
 * fakes are declared before the tree object in each test, so they are destroyed after it. Most
 * search tests use the fake source just to build the client map.
 */
#include "terminal/clients/ClientTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "common/Shell.h"
#include "platform/text/Text.h"

namespace {

using clients::CClientTree;
using QvModel::CClientMap;
using QvModel::SClientInfo;

// A tree in memory that prints itself as "name(data)[children]".
class CFakeTree : public clients::IClientTreeTarget {
public:
    // A node is owned by its parent's kids through a unique_ptr, so its address, which serves as
    // the Node handle, stays put while siblings are added.
    struct SNode {
        std::string text;
        int image = 0;
        LONG data = 0;
        SNode* parent = nullptr;
        std::vector<std::unique_ptr<SNode>> kids;
        bool expanded = false;
    };

    Node Insert(Node parent, const std::string& text, int image, LONG data) override {
        SNode* owner = parent ? static_cast<SNode*>(parent) : &m_root;
        owner->kids.push_back(std::make_unique<SNode>(SNode{text, image, data, owner, {}, false}));
        return owner->kids.back().get();
    }
    LONG GetData(Node node) override { return static_cast<SNode*>(node)->data; }
    // Children come before their parent, so deleting in list order never meets a node already
    // freed with its parent. For Own[S[X] Z] the order is X, S, Z, Own.
    void CollectSubtree(Node node, std::vector<Node>& nodes) override {
        for (auto& kid : static_cast<SNode*>(node)->kids) CollectSubtree(kid.get(), nodes);
        nodes.push_back(node);
    }
    // Erasing the owning pointer destroys the whole subtree, so handles to the nodes below become
    // invalid too.
    void Delete(Node node) override {
        auto* n = static_cast<SNode*>(node);
        auto& siblings = n->parent->kids;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [n](auto& k) { return k.get() == n; }));
    }
    void DeleteAll() override { m_root.kids.clear(); }
    void Expand(Node node) override { static_cast<SNode*>(node)->expanded = true; }
    // The hidden m_root is never handed out: a top-level node reports null, the same value that
    // Insert takes for the top level.
    Node GetParent(Node node) override {
        SNode* parent = static_cast<SNode*>(node)->parent;
        return parent == &m_root ? nullptr : parent;
    }
    Node GetFirstRoot() override { return m_root.kids.empty() ? nullptr : m_root.kids.front().get(); }
    bool HasChildren(Node node) override { return !static_cast<SNode*>(node)->kids.empty(); }
    void SetText(Node node, const std::string& text) override { static_cast<SNode*>(node)->text = text; }
    int GetImage(Node node) override { return static_cast<SNode*>(node)->image; }
    void SetImage(Node node, int image) override { static_cast<SNode*>(node)->image = image; }

    std::string Print() const { return Print(m_root); }

private:
    // Siblings are joined by one space and children go in brackets, as in "A S[D]". Images do not
    // appear here, so tests read them through GetImage.
    static std::string Print(const SNode& node) {
        std::string out;
        for (const auto& kid : node.kids) {
            if (!out.empty()) out += " ";
            out += kid->text;
            if (!kid->kids.empty()) out += "[" + Print(*kid) + "]";
        }
        return out;
    }
    SNode m_root;
};

class CFakeSource : public clients::IClientSource {
public:
    bool HasClients() override { return !clients.empty(); }
    SClientInfo GetClient(LONG id) override {
        const auto it = clients.find(static_cast<ULONG>(id));
        return it == clients.end() ? SClientInfo{} : it->second;
    }
    bool IsOnline(LONG id) override { return online.count(id) != 0; }

    void Add(LONG id, LONG status, LONG broker, const std::string& name, const std::string& email = {}) {
        clients[static_cast<ULONG>(id)] = SClientInfo{id, status, broker, name, "login" + name, email};
    }
    CClientMap clients;
    std::set<LONG> online;
};

struct STreeCase {
    const char* name;
    LONG ownStatus;
    LONG ownBroker;
    const char* expected;
};

// The own client "Own" (id 10) under the broker B (id 1); A (2) and C (3) under the own client, S (4)
// a sub-broker of the own client with D (5) below; E (6) and F (7) share the own broker code.
class ClientTreeShapes : public testing::TestWithParam<STreeCase> {};

TEST_P(ClientTreeShapes, FollowTheOwnBrokerStatus) {
    const STreeCase& c = GetParam();
    CFakeSource source;
    source.Add(1, 1, 0, "B");
    source.Add(2, 0, 10, "A");
    source.Add(3, 0, 10, "C");
    source.Add(4, 1, 10, "S");
    source.Add(5, 0, 4, "D");
    source.Add(6, 0, c.ownBroker, "E");
    source.Add(7, 0, c.ownBroker, "F");
    source.Add(10, c.ownStatus, c.ownBroker, "Own");
    // Row 0 exists in this case alone. Its broker code 99 matches no other row, so its place in
    // the expected tree comes from its id.
    if (std::string(c.name) == "status5Broker0") source.Add(0, 0, 99, "Zero");
    CFakeTree tree;
    CClientTree clients(tree, source);
    ASSERT_TRUE(clients.Rebuild(source.clients, 10));
    EXPECT_EQ(tree.Print(), c.expected);
}

// Status 0 puts every other client flat under the own one, even D, whose broker is S. Statuses 1
// and -1 take the own client's branch: A, C and S by broker code 10, then D below S by code 4.
// Statuses 4 and 5 take the clients that share the own broker code: E and F for code 1, and B as
// well for code 0.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ClientTreeShapes,
    testing::Values(STreeCase{"status0", 0, 1, "Own[B A C S D E F]"},
                    STreeCase{"status1", 1, 1, "Own[A C S[D]]"},
                    STreeCase{"statusMinus1", -1, 1, "Own[A C S[D]]"}, STreeCase{"status4", 4, 1, "Own[E F]"},
                    STreeCase{"status5", 5, 1, "Own[E F]"},
                    // Client 0 stands for the own client; B (broker code 0) is the own broker's peer.
                    STreeCase{"status5Broker0", 5, 0, "Own[Zero B E F]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero is shown below Own but is not registered under its id, so the count stays at 1 and Find(0)
// gives null.
TEST(ClientTree, ClientZeroNodeSelectsTheOwnClient) {
    CFakeSource source;
    source.Add(0, 0, 99, "Zero");
    source.Add(10, 5, 0, "Own");
    CFakeTree tree;
    CClientTree clients(tree, source);
    clients.Rebuild(source.clients, 10);
    EXPECT_EQ(tree.Print(), "Own[Zero]");
    EXPECT_EQ(clients.GetNodeCount(), 1u) << "the node of client 0 is not the client's";
    EXPECT_EQ(clients.Find(0), nullptr);
}

TEST(ClientTree, UnknownOwnClientLeavesTheTreeEmpty) {
    CFakeSource source;
    source.Add(1, 0, 0, "A");
    CFakeTree tree;
    CClientTree clients(tree, source);
    EXPECT_FALSE(clients.Rebuild(source.clients, 42));
    EXPECT_EQ(tree.Print(), "");
}

// Own (1, a broker) with the offline sub-brokers S (2) and T (3): S keeps the online client X below
// it, T keeps nothing; the empty T goes, S stays, and so does its online parent's branch.
TEST(ClientTree, OnlineOnlyKeepsAnOfflineBrokerWhileANodeRemainsUnderIt) {
    CFakeSource source;
    source.Add(1, 1, 0, "Own");
    source.Add(2, 1, 1, "S");
    source.Add(3, 1, 2, "T");
    source.Add(4, 0, 2, "X");
    source.Add(5, 0, 3, "Y");
    source.Add(6, 0, 1, "Z");
    source.online = {4, 6};
    CFakeTree tree;
    CClientTree clients(tree, source);
    // Set before Rebuild so that the filter applies while the tree is built. Y is offline and
    // drops out, which empties T, while X keeps S. Own is not in the online set either, yet it
    // stays as the root.
    clients.SetOnlineOnly(true);
    clients.Rebuild(source.clients, 1);
    EXPECT_EQ(tree.Print(), "Own[S[X] Z]");
    EXPECT_EQ(clients.Find(3), nullptr) << "the removed sub-broker leaves the node map";
    EXPECT_NE(clients.Find(2), nullptr);

    // X goes offline and is removed: its now empty broker goes with it, Own's other client stays.
    clients.RemoveClient(4);
    EXPECT_EQ(tree.Print(), "Own[Z]");
}

TEST(ClientTree, ADuplicateRowGetsOneNode) {
    CFakeSource source;
    source.Add(1, 0, 0, "Own");
    source.Add(2, 0, 1, "A");
    CFakeTree tree;
    CClientTree clients(tree, source);
    clients.Rebuild(source.clients, 1);
    clients.AddClient(2);
    EXPECT_EQ(tree.Print(), "Own[A]");
}

// For this client the online image is the offline one plus 10, so 2 becomes 12 and goes back.
// Repeating the call with true must not shift it again, to 22.
TEST(ClientTree, OnlineMarksMoveBetweenTheImageHalves) {
    CFakeSource source;
    source.Add(1, 0, 0, "Own");
    source.Add(2, 1, 1, "A");
    CFakeTree tree;
    CClientTree clients(tree, source);
    clients.Rebuild(source.clients, 1);
    EXPECT_EQ(tree.GetImage(clients.Find(2)), 2);
    clients.SetClientOnline(2, true);
    clients.SetClientOnline(2, true);
    EXPECT_EQ(tree.GetImage(clients.Find(2)), 12);
    clients.SetClientOnline(2, false);
    EXPECT_EQ(tree.GetImage(clients.Find(2)), 2);
}

// Only client 3 matches, in any letter case. Its broker 2 and that one's broker 1 come along so
// that the path down to the match is complete; the sibling 4 stays out.
TEST(ClientSearch, FindsByEmailWithTheAncestorsOfTheMatch) {
    CFakeSource source;
    source.Add(1, 1, 0, "Брокер");
    source.Add(2, 1, 1, "Субброкер");
    source.Add(3, 0, 2, "Клиент", "find.me@example.com");
    source.Add(4, 0, 2, "Другой", "other@example.com");
    CClientMap found;
    ASSERT_TRUE(clients::FilterClients(source.clients, "FIND.ME", found));
    std::vector<ULONG> ids;
    for (const auto& [id, client] : found) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<ULONG>{1, 2, 3}));
}

// The second search reuses found and must replace the earlier result, or client 1 would still be
// in it. Ё lies outside the run from А to Я in the code page, so folding by that run's offset
// alone would miss it.
TEST(ClientSearch, UpperCaseCyrillicFindsLowerCase) {
    CFakeSource source;
    source.Add(1, 0, 0, "Иванов Иван");
    source.Add(2, 0, 0, "Петров Пётр");
    source.Add(3, 0, 0, "Ёлкин");
    CClientMap found;
    clients::FilterClients(source.clients, "ИВАН", found);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->first, 1u);
    clients::FilterClients(source.clients, "пЁТР", found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->first, 2u);
}

// Every byte folded as Python folds the code page (a byte whose lower case lies outside it stays).
TEST(ClientSearch, FoldsLikePythonsCp1251) {
    const auto result = testing_support::Shell(
        "python3 -c \"import sys\n"
        "out = []\n"
        "for b in range(256):\n"
        "    try: out.append(bytes([b]).decode('cp1251').lower().encode('cp1251')[0])\n"
        "    except Exception: out.append(b)\n"
        "print(' '.join(map(str, out)))\"");
    ASSERT_EQ(result.status, 0) << result.output;
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        if (b) expected += " ";
        // Where char is signed, bytes from 128 up would print as negative numbers without the cast
        // to unsigned char, while Python prints 128 to 255.
        expected += std::to_string(static_cast<unsigned char>(clients::LowerCp1251(static_cast<char>(b))));
    }
    EXPECT_EQ(result.output, expected + "\n");
}

TEST(ClientSearch, AStoppedPassPostsNothing) {
    CFakeSource source;
    for (LONG id = 1; id <= 30; ++id) source.Add(id, 0, 0, "A" + std::to_string(id));
    CClientMap found;
    int asked = 0;
    // All thirty names match "a", so a full pass would fill found. The callback asks to stop at
    // its second call, and the matches gathered by then must not be handed over.
    EXPECT_FALSE(clients::FilterClients(source.clients, "a", found, [&] { return ++asked == 2; }));
    EXPECT_TRUE(found.empty());
}

// The arguments are the total, then the online count, the reverse of the printed order. With none
// online the total stands on both sides, so 1 and 0 give 1/1. A total of 0 prints 0/0 even with 5
// online.
TEST(ClientsCaption, ShowsOnlineOfAllOrTheTotalTwice) {
    EXPECT_EQ(clients::FormatClientsCaption("Клиенты", 120, 3), "Клиенты 3/120");
    EXPECT_EQ(clients::FormatClientsCaption("Клиенты", 1, 0), "Клиенты 1/1");
    EXPECT_EQ(clients::FormatClientsCaption("Клиенты", 0, 5), "Клиенты 0/0");
}

}  // namespace
