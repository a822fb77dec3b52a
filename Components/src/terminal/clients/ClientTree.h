#pragma once
// The clients pane's state without its windows: the search over a copy of the model's clients, and
// the tree of the logged-in user's clients by the own client's broker status, built through a small
// target that the pane's tree control (or a test's tree) implements.
//
// Shapes by the own client's broker status: 0 and others, every client directly under the own one;
// 1 and -1, the clients whose broker code is the own id, the status-1 ones (brokers) with their own
// clients below them; 4 and 5, the clients that share the own broker code. A status-5 user of broker
// code 0 also gets the client 0, whose node stands for the own client.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/tables/values/KeyMap.h"

namespace clients {

// Lower case under windows-1251 (Latin and Cyrillic, with Ё and the other letters of the code
// page); other bytes stay. No process-wide locale is read.
char LowerCp1251(char c);
std::string LowerCp1251(std::string_view text);

// The clients matching the search text (a substring of the full name, login or e-mail, compared in
// lower case) with their ancestors by broker code; an empty text keeps them all. `stopRequested` is
// asked before every tenth client: true ends the pass, which then returns false.
bool FilterClients(const QvModel::CClientMap& clients, const std::string& filter, QvModel::CClientMap& result,
                   const std::function<bool()>& stopRequested = {});

// "Клиенты 3/120": with fewer than two clients the total is shown twice.
std::string FormatClientsCaption(const std::string& title, size_t total, int online);

// A node's image: the broker status plus 1, or plus 11 while the client is online.
int ClientImage(LONG brokerStatus, bool online);

// What the tree is made of.
class IClientTreeTarget {
public:
    using Node = void*;
    virtual ~IClientTreeTarget() = default;
    // Appended to the parent's children (null: the top level).
    virtual Node Insert(Node parent, const std::string& text, int image, LONG data) = 0;
    // The data the node was inserted with.
    virtual LONG GetData(Node node) = 0;
    // The node and everything below it, deepest first, then the node.
    virtual void CollectSubtree(Node node, std::vector<Node>& nodes) = 0;
    virtual void Delete(Node node) = 0;
    virtual void DeleteAll() = 0;
    virtual void Expand(Node node) = 0;
    virtual Node GetParent(Node node) = 0;
    virtual Node GetFirstRoot() = 0;
    virtual bool HasChildren(Node node) = 0;
    virtual void SetText(Node node, const std::string& text) = 0;
    // -1 when the node cannot be read.
    virtual int GetImage(Node node) = 0;
    virtual void SetImage(Node node, int image) = 0;
};

// What the tree reads of the model and the server.
class IClientSource {
public:
    virtual ~IClientSource() = default;
    virtual bool HasClients() = 0;
    // Id -1 when the model has no such client.
    virtual QvModel::SClientInfo GetClient(LONG id) = 0;
    virtual bool IsOnline(LONG id) = 0;
};

class CClientTree {
public:
    using Node = IClientTreeTarget::Node;

    CClientTree(IClientTreeTarget& target, IClientSource& source) : m_target(target), m_source(source) {}

    void SetOnlineOnly(bool on) { m_onlineOnly = on; }
    bool IsOnlineOnly() const { return m_onlineOnly; }
    // A search text is typed: brokers with matches below them are expanded.
    void SetSearching(bool searching) { m_searching = searching; }

    // The tree of `clients` (the search's result) under the own client; false (an empty tree) when
    // the model does not know the own client.
    bool Rebuild(const QvModel::CClientMap& clients, LONG ownClientId);
    void Clear();

    // Single row events between rebuilds.
    void AddClient(LONG id);
    void UpdateClient(LONG id);
    void RemoveClient(LONG id);
    void SetClientOnline(LONG id, bool online);

    // Null when the client has no node.
    Node Find(LONG id) const;
    size_t GetNodeCount() const { return m_nodes.size(); }

private:
    // The clients of each broker code in ascending id order, in one array grouped by code.
    class CBrokerIndex {
    public:
        explicit CBrokerIndex(const QvModel::CClientMap& clients);
        std::span<const QvModel::SClientInfo* const> Find(LONG code) const;

    private:
        QvDb2::CKeyMap<size_t> m_groupOf;  // the code's group plus one
        std::vector<size_t> m_starts;      // group g at [m_starts[g], m_starts[g + 1])
        std::vector<const QvModel::SClientInfo*> m_clients;
    };

    Node InsertClient(Node parent, const QvModel::SClientInfo& client, bool online);
    // Whether a node remains under `parentNode`.
    bool FillBranch(const CBrokerIndex& index, const QvModel::CClientMap& clients,
                    const QvModel::SClientInfo& parent, LONG key, Node parentNode);
    void FillFlat(const QvModel::CClientMap& clients, const QvModel::SClientInfo& root, Node rootNode);
    void RemoveNode(Node node);

    IClientTreeTarget& m_target;
    IClientSource& m_source;
    bool m_onlineOnly = false;
    bool m_searching = false;
    // A client's node by id; a node's client is its data (RemoveNode reads it back).
    QvDb2::CKeyMap<Node> m_nodes;
};

}  // namespace clients
