// The clients pane's rebuild of 20,000 clients in three levels (the trader, 100 sub-brokers, their
// clients) through the pane's tree state (CClientTree) beside a tree built from a map of the clients
// by broker code; both insert into the same in-memory tree, so what differs is how the tree is found.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/clients/ClientTree.h"

namespace {

// The trader's id; MakeClients numbers the others from 2, so the brokers get ids 2 to 101 and the
// clients start at 102.
constexpr LONG kOwnId = 1;
constexpr int kBrokers = 100;
// Counts the whole map: 1 trader, 100 brokers and 19,899 clients.
constexpr int kClients = 20000;

QvModel::CClientMap MakeClients() {
    QvModel::CClientMap clients;
    clients[kOwnId] = {kOwnId, 1, 0, "Трейдер", "trader", ""};
    LONG id = 2;
    for (int b = 0; b < kBrokers; ++b, ++id)
        clients[static_cast<ULONG>(id)] = {
            id, 1, kOwnId, "Брокер " + std::to_string(b), "b" + std::to_string(b), ""};
    // The map's size ends the loop, so the trader and the brokers use up part of the 20,000.
    for (int k = 0; static_cast<int>(clients.size()) < kClients; ++k, ++id) {
        // Deals the clients out in turn: k = 0 goes to broker 2, k = 99 to 101 and k = 100 to 2
        // again. The ids must stay those given in the loop above, or clients would hang under a
        // broker that does not exist.
        const LONG broker = 2 + k % kBrokers;
        clients[static_cast<ULONG>(id)] = {
            id, 0, broker, "Клиент " + std::to_string(k), "c" + std::to_string(k), ""};
    }
    return clients;
}

// A tree of nodes in a vector; a node is its place plus one.
class CMemoryTree : public clients::IClientTreeTarget {
public:
    // Stores the parent's handle as a number, 0 for a root. The size after the push is the new
    // node's handle, so the first node gets 1 and null stays free to mean no node. Handles are
    // positions, not addresses, and so survive the vector's growth.
    Node Insert(Node parent, const std::string& text, int image, LONG data) override {
        nodes.push_back({Index(parent), text, image, data});
        return reinterpret_cast<Node>(nodes.size());
    }
    // Needs a handle from Insert: null would index before the first element.
    LONG GetData(Node node) override { return nodes[Index(node) - 1].data; }
    void CollectSubtree(Node node, std::vector<Node>& out) override { out.push_back(node); }
    void Delete(Node) override {}
    // Ends the validity of every handle given out. The vector keeps its capacity, so later
    // rebuilds of the same size do not grow it again.
    void DeleteAll() override { nodes.clear(); }
    void Expand(Node) override {}
    Node GetParent(Node node) override {
        const size_t at = Index(node);
        // A root's stored parent is 0, which turns back into null here.
        return at && at <= nodes.size() ? reinterpret_cast<Node>(nodes[at - 1].parent) : nullptr;
    }
    Node GetFirstRoot() override { return nodes.empty() ? nullptr : reinterpret_cast<Node>(size_t{1}); }
    bool HasChildren(Node) override { return false; }
    void SetText(Node, const std::string&) override {}
    int GetImage(Node) override { return 0; }
    void SetImage(Node, int) override {}

    struct SNode {
        size_t parent;
        std::string text;
        int image;
        LONG data;
    };
    std::vector<SNode> nodes;

private:
    static size_t Index(Node node) { return reinterpret_cast<size_t>(node); }
};

class CSource : public clients::IClientSource {
public:
    explicit CSource(const QvModel::CClientMap& clients) : m_clients(clients) {}
    bool HasClients() override { return true; }
    QvModel::SClientInfo GetClient(LONG id) override {
        const auto found = m_clients.find(static_cast<ULONG>(id));
        // An unknown id yields a default record instead of an error.
        return found == m_clients.end() ? QvModel::SClientInfo{} : found->second;
    }
    bool IsOnline(LONG) override { return false; }

private:
    // Held by reference, so the map must outlive the source.
    const QvModel::CClientMap& m_clients;
};

void PaneRebuild_Ours(benchmark::State& state) {
    const QvModel::CClientMap clients = MakeClients();
    CMemoryTree tree;
    CSource source(clients);
    clients::CClientTree pane(tree, source);
    for (auto _ : state) {
        // Inside the timed loop, as the peer's DeleteAll is, so emptying the old tree counts on
        // both sides.
        pane.Clear();
        pane.Rebuild(clients, kOwnId);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    // Looks at the tree the last pass left; nodes kept from earlier passes would fail it as well
    // as missing ones.
    if (tree.nodes.size() != clients.size()) state.SkipWithError("not every client has a node");
    // Sets the items per second from which the ratio summary is made.
    state.SetItemsProcessed(state.iterations() * kClients);
}

void PaneRebuild_Peer(benchmark::State& state) {
    const QvModel::CClientMap clients = MakeClients();
    CMemoryTree tree;
    for (auto _ : state) {
        tree.DeleteAll();
        // Built anew in each pass, so the grouping is part of the measured time. The pointers lead
        // into `clients`, which does not change during the run.
        std::unordered_map<LONG, std::vector<const QvModel::SClientInfo*>> byBroker;
        for (const auto& [id, client] : clients)
            if (client.id != kOwnId) byBroker[client.brokerCode].push_back(&client);
        const QvModel::SClientInfo& own = clients.at(kOwnId);
        const auto root =
            tree.Insert(nullptr, own.fullName, clients::ClientImage(own.brokerStatus, false), own.id);
        // Takes itself as an argument because a lambda cannot call itself by name.
        const auto fill = [&](auto& self, const QvModel::SClientInfo& parent,
                              CMemoryTree::Node node) -> void {
            const auto below = byBroker.find(parent.id);
            if (below == byBroker.end()) return;
            for (const QvModel::SClientInfo* client : below->second) {
                const auto child = tree.Insert(node, client->fullName,
                                               clients::ClientImage(client->brokerStatus, false), client->id);
                // Only brokers are searched for clients, so the calls go two deep: the trader,
                // then each broker.
                if (client->brokerStatus == 1) self(self, *client, child);
            }
        };
        fill(fill, own, root);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    if (tree.nodes.size() != clients.size()) state.SkipWithError("not every client has a node");
    state.SetItemsProcessed(state.iterations() * kClients);
}

// The names must differ only in _Ours and _Peer for the summary to pair them.
BENCHMARK(PaneRebuild_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneRebuild_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main.
BENCH_MAIN_WITH_RATIOS();
