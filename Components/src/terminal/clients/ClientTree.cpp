/*
 * Shows clients as a tree under the user's own client and keeps it in step as clients are added,
 * renamed, removed or change their online state. Rebuild starts from an empty tree and, depending
 * on the own client's status, either nests clients under their brokers through an index by broker
 * code or lists them flat under the root. All later updates find their node through m_nodes, which
 * holds the first node inserted for each client id; it also prevents double insertion and must
 * lose its entries before their nodes are deleted. The free functions supply the text filter, the
 * caption and the image numbers.
 */
#include "terminal/clients/ClientTree.h"

#include <algorithm>
#include <cstdio>

namespace clients {

char LowerCp1251(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the range tests, hence
    // the unsigned copy. In both runs the lower case lies 0x20 higher: 0x41 becomes 0x61 and 0xC0
    // becomes 0xE0.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) return static_cast<char>(b + 0x20);
    // The letters outside the two runs: Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ.
    static constexpr unsigned char kUpper[] = {0x80, 0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0xA1,
                                               0xA3, 0xA5, 0xA8, 0xAA, 0xAF, 0xB2, 0xBD};
    // Paired with kUpper by position, so both tables must keep the same length and order.
    static constexpr unsigned char kLower[] = {0x90, 0x83, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA2,
                                               0xBC, 0xB4, 0xB8, 0xBA, 0xBF, 0xB3, 0xBE};
    const auto* it = std::find(std::begin(kUpper), std::end(kUpper), b);
    return it == std::end(kUpper) ? c : static_cast<char>(kLower[it - std::begin(kUpper)]);
}

std::string LowerCp1251(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerCp1251(c);
    return lower;
}

// `result` is written only on success: a stopped search returns false and leaves it as it was.
bool FilterClients(const QvModel::CClientMap& clients, const std::string& filter, QvModel::CClientMap& result,
                   const std::function<bool()>& stopRequested) {
    if (filter.empty()) {
        result = clients;
        return true;
    }
    const std::string wanted = LowerCp1251(filter);
    const auto matches = [&wanted](const std::string& text) {
        return LowerCp1251(text).find(wanted) != std::string::npos;
    };
    QvModel::CClientMap found;
    size_t count = 0;
    for (const auto& [id, client] : clients) {
        // The stop request is polled at every tenth client, so a map of fewer than ten is filtered
        // without asking.
        if (++count % 10 == 0 && stopRequested && stopRequested()) return false;
        if (!matches(client.fullName) && !matches(client.login) && !matches(client.email)) continue;
        found[id] = client;
        // A match brings in its chain of brokers, so that it can be placed in the tree. If client
        // 30 matches and has broker 20, whose broker is 10, all three are kept. The walk ends at
        // code 0 or -1, at an unknown broker, or at one already found, whose own chain is then in
        // place or being added; this also stops a circular chain.
        for (LONG code = client.brokerCode; code != 0 && code != -1;) {
            const auto broker = clients.find(static_cast<ULONG>(code));
            if (broker == clients.end() || found.count(broker->first)) break;
            found[broker->first] = broker->second;
            code = broker->second.brokerCode;
        }
    }
    result = std::move(found);
    return true;
}

std::string FormatClientsCaption(const std::string& title, size_t total, int online) {
    const int all = static_cast<int>(total);
    char text[300];
    // Below two clients the total is shown in place of the online count: 1 client with 0 online
    // gives "1/1", while 5 with 2 online give "2/5". Longer text is cut to fit the buffer.
    std::snprintf(text, sizeof text, "%s %i/%i", title.c_str(), all < 2 ? all : online, all);
    return text;
}

int ClientImage(LONG brokerStatus, bool online) {
    // Twenty images: ten statuses from -1, each with and without the online mark.
    const int image = std::clamp(static_cast<int>(brokerStatus) + 1, 0, 9);
    return online ? image + 10 : image;
}

CClientTree::CBrokerIndex::CBrokerIndex(const QvModel::CClientMap& clients) {
    // A counting sort by code: the map's order (ascending ids) stays within each group.
    std::vector<std::pair<size_t, const QvModel::SClientInfo*>> grouped;
    grouped.reserve(clients.size());
    std::vector<size_t> counts;
    for (const auto& [id, client] : clients) {
        // A new entry starts at 0, meaning no group yet, so group numbers are stored from 1 and
        // reduced by one when used as an index.
        size_t& group = m_groupOf[client.brokerCode];
        if (!group) {
            counts.push_back(0);
            group = counts.size();
        }
        ++counts[group - 1];
        // Pointers into the caller's map are kept, so the map must outlive the index and stay
        // unchanged while it is used.
        grouped.emplace_back(group - 1, &client);
    }
    m_starts.resize(counts.size() + 1);
    // Running sums turn sizes into start positions: counts of 2, 1 and 3 give starts 0, 2, 3 and
    // 6. The extra last element closes the final group.
    for (size_t g = 0; g < counts.size(); ++g) m_starts[g + 1] = m_starts[g] + counts[g];
    // A separate write position for each group, so m_starts stays intact for Find.
    std::vector<size_t> next(m_starts.begin(), m_starts.end() - 1);
    m_clients.resize(grouped.size());
    for (const auto& [group, client] : grouped) m_clients[next[group]++] = client;
}

// The span views the index's own array and is valid only as long as the index. An unknown code
// gives an empty span.
std::span<const QvModel::SClientInfo* const> CClientTree::CBrokerIndex::Find(LONG code) const {
    const size_t* group = m_groupOf.Find(code);
    if (!group) return {};
    return {m_clients.data() + m_starts[*group - 1], m_clients.data() + m_starts[*group]};
}

void CClientTree::Clear() {
    m_nodes.clear();
    m_target.DeleteAll();
}

CClientTree::Node CClientTree::InsertClient(Node parent, const QvModel::SClientInfo& client, bool online) {
    const Node node =
        m_target.Insert(parent, client.fullName, ClientImage(client.brokerStatus, online), client.id);
    // An entry already there is kept: the first node of a client is the one it is found by.
    if (node && !m_nodes.Find(client.id)) m_nodes[client.id] = node;
    return node;
}

// The old tree is cleared first, so a false result leaves it empty.
bool CClientTree::Rebuild(const QvModel::CClientMap& clients, LONG ownClientId) {
    Clear();
    // The map's first and last ids give the range to reserve; an empty map has neither.
    if (!clients.empty())
        m_nodes.ReserveSpan(static_cast<LONG>(clients.begin()->first),
                            static_cast<LONG>(clients.rbegin()->first), clients.size());
    // Taken from the source and not from `clients`, so a filtered map need not contain the own
    // client.
    const QvModel::SClientInfo own = m_source.GetClient(ownClientId);
    if (own.id == -1) return false;
    const Node root = InsertClient(nullptr, own, m_source.IsOnline(own.id));
    if (!root) return false;
    const LONG status = own.brokerStatus;
    if (status == -1 || status == 1 || status == 4 || status == 5) {
        // Built once: a scan of the whole map for every broker would be quadratic.
        const CBrokerIndex index(clients);
        // For statuses 4 and 5 the branch holds the clients of the own client's broker: own id 7
        // with broker code 3 lists those whose code is 3. For -1 and 1 it holds those whose code
        // is the own id.
        FillBranch(index, clients, own, status == 4 || status == 5 ? own.brokerCode : own.id, root);
    } else {
        FillFlat(clients, own, root);
    }
    m_target.Expand(root);
    return true;
}

void CClientTree::FillFlat(const QvModel::CClientMap& clients, const QvModel::SClientInfo& root,
                           Node rootNode) {
    for (const auto& [id, client] : clients) {
        if (client.id == root.id || m_nodes.Find(client.id)) continue;
        const bool online = m_source.IsOnline(client.id);
        if (m_onlineOnly && !online) continue;
        InsertClient(rootNode, client, online);
    }
}

// `parent` remains the own client through the whole recursion; only `key` and `parentNode` move
// down. The result tells the caller whether this level placed anything.
bool CClientTree::FillBranch(const CBrokerIndex& index, const QvModel::CClientMap& clients,
                             const QvModel::SClientInfo& parent, LONG key, Node parentNode) {
    int placed = 0;
    const bool ownNodeForClientZero = key == 0 && parent.brokerStatus == 5;
    if (ownNodeForClientZero) {
        // Client 0 stands for the own client: its node selects the own client.
        const auto zero = clients.find(0);
        if (zero != clients.end() && !(m_onlineOnly && !m_source.IsOnline(0))) {
            // Inserted directly and not through InsertClient, so m_nodes gets no entry for a node
            // that carries the own client's id.
            m_target.Insert(parentNode, zero->second.fullName,
                            ClientImage(zero->second.brokerStatus, m_source.IsOnline(0)), parent.id);
            ++placed;
        }
    }
    for (const QvModel::SClientInfo* client : index.Find(key)) {
        // The m_nodes test also ends the recursion when brokers refer to each other in a circle.
        if ((ownNodeForClientZero && client->id == 0) || client->id == parent.id || m_nodes.Find(client->id))
            continue;
        const bool online = m_source.IsOnline(client->id);
        // An offline client of status 1 is let through for now, since online clients may turn up
        // below it. If its branch stays empty, the node is removed again further down.
        if (m_onlineOnly && !online && client->brokerStatus != 1) continue;
        const Node node = InsertClient(parentNode, *client, online);
        if (!node) continue;
        ++placed;
        if (client->brokerStatus != 1) continue;
        if (!FillBranch(index, clients, parent, client->id, node)) {
            if (m_onlineOnly && !online) {
                RemoveNode(node);
                --placed;
            }
        } else if (m_onlineOnly || m_searching) {
            m_target.Expand(node);
        }
    }
    return placed > 0;
}

void CClientTree::RemoveNode(Node node) {
    std::vector<Node> nodes;
    // Ids are read from the nodes, so the subtree is collected and m_nodes cleaned before the
    // nodes are deleted.
    m_target.CollectSubtree(node, nodes);
    for (Node gone : nodes) {
        const LONG id = m_target.GetData(gone);
        // The client-0 node carries the own id but is not the own client's node.
        if (const Node* found = m_nodes.Find(id); found && *found == gone) m_nodes.erase(id);
    }
    m_target.Delete(node);
}

CClientTree::Node CClientTree::Find(LONG id) const {
    const Node* found = m_nodes.Find(id);
    return found ? *found : nullptr;
}

void CClientTree::AddClient(LONG id) {
    if (!m_source.HasClients()) {
        Clear();
        return;
    }
    const QvModel::SClientInfo client = m_source.GetClient(id);
    if (client.id == -1) return;
    Node parent = m_target.GetFirstRoot();
    // Without a root there is nothing to attach to, and a client already in the tree is not added
    // twice.
    if (!parent || m_nodes.Find(client.id)) return;
    if (client.brokerCode != 0) {
        if (Node broker = Find(client.brokerCode)) {
            parent = broker;
        } else if (m_onlineOnly) {
            // In online-only mode the broker may have been left out as offline, so it is inserted
            // under the root first, with the offline image. If its record is unknown, the client
            // goes under the root.
            const QvModel::SClientInfo record = m_source.GetClient(client.brokerCode);
            if (record.id != -1) {
                const Node inserted = m_target.Insert(parent, record.fullName,
                                                      ClientImage(record.brokerStatus, false), record.id);
                if (inserted && !m_nodes.Find(record.id)) m_nodes[record.id] = inserted;
                if (inserted) parent = inserted;
            }
        }
    }
    InsertClient(parent, client, m_source.IsOnline(client.id));
}

void CClientTree::UpdateClient(LONG id) {
    if (!m_source.HasClients()) {
        Clear();
        return;
    }
    // Only the text changes; the node keeps its place and image even if the broker or status is
    // now different.
    if (Node node = Find(id)) m_target.SetText(node, m_source.GetClient(id).fullName);
}

void CClientTree::RemoveClient(LONG id) {
    if (!m_source.HasClients()) {
        Clear();
        return;
    }
    const Node node = Find(id);
    if (!node) return;
    // Read before the removal, after which the node can no longer be asked for its parent.
    const Node parent = m_target.GetParent(node);
    RemoveNode(node);
    // A broker shown only for the sake of its clients goes with the last of them. The root always
    // stays, and the check goes one level up, not further.
    if (m_onlineOnly && parent && parent != m_target.GetFirstRoot() && !m_target.HasChildren(parent))
        RemoveNode(parent);
}

void CClientTree::SetClientOnline(LONG id, bool online) {
    const Node node = Find(id);
    if (!node) return;
    int image = m_target.GetImage(node);
    if (image < 0) image = online ? 1 : 0;
    // Images from 10 up are the online ones, so the shift is made only when the state differs: 4
    // becomes 14, and 14 stays 14 when set online again.
    if (online && image < 10) image += 10;
    if (!online && image >= 10) image -= 10;
    m_target.SetImage(node, image);
}

}  // namespace clients
