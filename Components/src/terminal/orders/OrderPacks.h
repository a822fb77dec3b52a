#pragma once
// Order packs: named lists of prepared orders that the user gathers from the order ticket and sends
// later, whole or one by one. The model holds every pack while the program runs and keeps them in
// orderpacks.xml of the configuration folder, written after each change; the views follow it as
// IOrderPacksViewer. A stored order keeps its transaction's values by field acronym and the ticket's
// control texts and check states, so the ticket can be filled again. GUI thread only.
//
// orderpacks.xml: root "orderpacks", a child "pack%d" per pack (name, created, changed), in it an
// "order%d" per order with the description texts, ServerType, transactionName, the control texts and
// states as attributes, and a child "row" with a "field" (acronym, value) per value. An order without
// "new_order_pack_save" is of the older layout: its "row" keeps the values as f0, f1, ... in the
// transaction's field order.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/ControllerParts.h"
#include "terminal/tables/values/VarType.h"

class CServerController;

namespace Win32 {
class CConfigNode;
}
namespace QvDb2 {
class CRow;
}
namespace QvMeta {
class CCatalog;
}

// One stored order.
struct SOrderFormState {
    static constexpr int kControlTextCount = 25;
    static constexpr int kCheckStateCount = 13;
    // The ticket's control names, in the record's order: they are the attribute names in the file.
    static const std::array<const char*, kControlTextCount> kControlTextNames;
    static const std::array<const char*, kCheckStateCount> kCheckStateNames;

    // Only while the record is handed to the main window: the pack (hand-over 0) or the order of the
    // current pack (hand-over 1) it goes to. Never stored.
    int targetIndex = 0;
    std::string user, account, brokerref, market, instrument;
    std::string direction;  // "Покупка" or "Продажа"
    std::string price, volume;
    // The transaction row's values by acronym, in the transaction's field order: what is sent.
    std::vector<std::pair<std::string, CVarType>> fields;
    int ServerType = 0;  // 0 the broker's server, 1 the second connection
    std::string transactionName;
    std::array<std::string, kControlTextCount> controlTexts;
    std::array<int, kCheckStateCount> checkStates{};

    bool IsEmpty() const { return fields.empty(); }
    // How the order is named to the user: instrument, direction, volume, price and account.
    std::string Describe() const;
    // The instrument, direction, price, volume and account shown are those of the fields that go:
    // a file's attributes never show one order while its fields send another.
    void ShowFields();
    // The row's values paired with the transaction's field names of that catalog, as far as the
    // transaction has fields, without I_CLIENTCODE; empty without the catalog or the transaction.
    void SetFieldsFromRow(const QvDb2::CRow* row, const QvMeta::CCatalog* catalog);
    void Save(Win32::CConfigNode& node) const;
    // `catalogOf` gives the catalog of a server (null: none) for the older layout.
    void Load(const Win32::CConfigNode& node,
              const std::function<const QvMeta::CCatalog*(int serverType)>& catalogOf);
    bool operator==(const SOrderFormState& other) const;
};

// "dd.mm.yyyy / hh:mm:ss" of the local time now.
std::string FormatLocalTimeStamp();

struct SOrderPack {
    std::deque<SOrderFormState> orders;
    std::string name;
    std::string created;
    std::string changed;

    void AddOrder(const SOrderFormState& order) { orders.push_back(order); }
    int GetOrderCount() const { return static_cast<int>(orders.size()); }
    // Null outside the pack.
    const SOrderFormState* GetOrder(int index) const;
    // False outside the pack; else removes it and stamps changed.
    bool RemoveOrder(int index);
    void StampCreated();
    void StampChanged();
    void Save(Win32::CConfigNode& node) const;
    void Load(const Win32::CConfigNode& node,
              const std::function<const QvMeta::CCatalog*(int serverType)>& catalogOf);

    // The clock the stamps read; null: the local time. For tests.
    static std::function<std::string()> s_clock;
};

class COrderPacksModel;

class IOrderPacksViewer {
public:
    // Registers with the model; the destructor unregisters.
    explicit IOrderPacksViewer(COrderPacksModel& model);
    virtual ~IOrderPacksViewer();
    IOrderPacksViewer(const IOrderPacksViewer&) = delete;
    IOrderPacksViewer& operator=(const IOrderPacksViewer&) = delete;

    // A pack was added or removed.
    virtual void OnPackListChanged() {}
    // The current pack changed, or orders of a pack were added, replaced or removed.
    virtual void OnPackContentChanged() {}

protected:
    COrderPacksModel& m_packs;
};

// What the model takes of the program.
struct SOrderPacksServices {
    // The catalog and the controller of a server connection; null when it has none.
    std::function<const QvMeta::CCatalog*(int serverType)> catalog;
    std::function<CServerController*(int serverType)> server;
    // The logged-in client of that connection, whose order document a signed order carries.
    std::function<long long(int serverType)> clientId;
    std::string signTemplatePath;
    // A failure, in the event log and on screen.
    std::function<void(const std::string& caption, const std::string& text)> report;
    // A Yes/No question; null answers no.
    std::function<bool(const std::string& caption, const std::string& text)> ask;
    // Whether orders are confirmed before they go (the "order" warning).
    std::function<bool()> confirmOrders;
    // The file; empty: orderpacks.xml of the configuration folder.
    std::string path;
};

class COrderPacksModel {
public:
    COrderPacksModel() = default;
    COrderPacksModel(const COrderPacksModel&) = delete;
    COrderPacksModel& operator=(const COrderPacksModel&) = delete;

    void SetServices(SOrderPacksServices services) { m_services = std::move(services); }
    const SOrderPacksServices& GetServices() const { return m_services; }
    std::string GetPath() const;

    // Replaces the packs by the file's. A file that cannot be read whole is kept beside it as
    // ".bak" (".bak1"... when an earlier backup holds another text), reported, and its packs up to the
    // damage are kept; it is not written over until the user agrees. A file larger than
    // CConfigNode::kMaxFileSize is refused unread. Tells no viewer.
    void LoadOrderPacks();
    // Writes the file through "_tmp"; a failure is reported and the old file stays. After a damaged
    // load the first save asks; declined, the user is told that nothing is saved for the rest of the
    // run.
    void SaveOrderPacks();
    bool LoadFailed() const { return m_loadFailed; }

    void AddPack(const SOrderPack& pack);
    // A current pack behind the removed one moves down with its index; the removed one is no longer
    // current.
    void RemovePack(int index);
    int GetPackCount() const { return static_cast<int>(m_packs.size()); }
    SOrderPack* GetPack(int index);
    SOrderPack* GetCurrentPack() { return GetPack(m_current); }
    int GetCurrentPackIndex() const { return m_current; }
    void GetOrderPackNames(std::vector<std::string>& names) const;
    SOrderPack* FindPackByName(const std::string& name);
    int FindPackIndexByName(const std::string& name) const;
    void SetCurrentPack(int index);

    // The pack's orders (out of range: the current pack's), or those of the current pack at the
    // positions, or one order, as one action through the order gate: each order checked as it will
    // go, with the server's time and date, signed when its server asks; asked once, when the "order"
    // warning is on, naming every order by what it sends; then sent in order. Each order that cannot
    // go is reported and then none goes. False when an order did not go.
    bool SendPack(int index);
    bool SendCurrentPackOrders(const std::vector<int>& indices);
    bool SendOrder(const SOrderFormState& order);
    bool SendOrders(const std::vector<SOrderFormState>& orders, const std::string& packName);

    void PutOrderIntoCurrentPack(const SOrderFormState& order, int index);
    void AddOrderToPack(const SOrderFormState& order, int packIndex);
    // Appends to that pack without telling the viewers (the packs view's own inserts), then saves.
    void AppendQuietly(SOrderPack& pack, const SOrderFormState& order);
    const SOrderFormState* GetCurrentPackOrder(int index);
    // Removes the listed positions of the pack of that name (empty: the current pack).
    void RemovePackOrders(std::vector<int> indices, const std::string& packName);
    void ClearCurrentPack();

    void AddOrderPacksViewer(IOrderPacksViewer* viewer) { m_viewers.insert(viewer); }
    void RemoveOrderPacksViewer(IOrderPacksViewer* viewer) { m_viewers.erase(viewer); }

    // The file's tree and its reading, apart from the disk.
    std::unique_ptr<Win32::CConfigNode> SaveTree() const;
    void LoadTree(const Win32::CConfigNode& root);

private:
    void Report(const std::string& text) const;
    void ListChanged();
    void ContentChanged();

    int m_current = -1;
    std::deque<SOrderPack> m_packs;
    std::set<IOrderPacksViewer*> m_viewers;
    SOrderPacksServices m_services;
    bool m_loadFailed = false;
    bool m_overwriteAsked = false;
};

// orderpacks.xml among the stores that Init loads and Exit saves.
class COrderPacksStore : public app::IProgramStore {
public:
    explicit COrderPacksStore(COrderPacksModel& model) : m_model(model) {}
    std::string GetName() const override { return "orderpacks.xml"; }
    void Load() override { m_model.LoadOrderPacks(); }
    void Save() override { m_model.SaveOrderPacks(); }

private:
    COrderPacksModel& m_model;
};
