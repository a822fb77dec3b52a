#pragma once
// What a server controller does with the orders and deals the server publishes and with the small
// reference rows it keeps: the local mirror tables of the own-server trading connector (the orders,
// deals and positions copied into LOCAL_EXT_ORDERS, LOCAL_EXT_DEALS and LOCAL_EXT_PORTFOLIO of the
// first controller), the release of an order dialog's answer wait, the alarms of a trader's new
// order and of an execution, the planned portfolios kept current (deferred until the initial load
// has ended), the reload of a table with what was derived from it, the active clients, settlement
// codes, stock-market limit clients and the logged-in user's own client row.
//
// One per controller, made with it; it registers the controller's handlers of the orders, deals,
// ACTIVITY, SETTLECODES and LIMIT_TYPES tables. GUI thread only.

#include <cstdint>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/tables/Table.h"

class CServerController;
class CServerDataSource;
namespace QvModel {
class CModel;
struct SClientInfo;
}  // namespace QvModel

// The trading-connector layer as the order rows need it. The default answers as a program without
// routers: none is connected, the deals are synchronised.
class IOrderRouting {
public:
    virtual ~IOrderRouting() = default;
    // A router has been made and the active one is connected.
    virtual bool IsRouterConnected() { return false; }
    // The outside systems manager has ended its first synchronisation of the local deals.
    virtual bool IsDealsSynchronised() { return true; }
};

class CServerOrders {
public:
    explicit CServerOrders(CServerController& owner);
    ~CServerOrders();
    CServerOrders(const CServerOrders&) = delete;
    CServerOrders& operator=(const CServerOrders&) = delete;

    // Not owned; null: the default routing.
    void SetRouting(IOrderRouting* routing);
    // Not owned; the model whose order amounts a reload of an orders table resets. Null: none.
    void SetModel(QvModel::CModel* model) { m_model = model; }

    // ---- order and deal rows ----
    // Always true.
    bool OnOrderRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, int change);
    // True when the deal was stored into LOCAL_EXT_DEALS.
    bool OnDealRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, int change);
    // The order changes kept while the initial data came, applied in arrival order, then forgotten.
    void ReplayDeferredOrderChanges();
    // A lost connection or a new subscription: a kept change would be counted again from the rows the
    // server sends anew.
    void ForgetDeferredOrderChanges();
    // Copies made while no router was connected; the outside systems manager stores them later.
    std::vector<QvDb2::CRow>& GetPendingExtOrders() { return m_pendingExtOrders; }
    std::vector<QvDb2::CRow>& GetPendingExtDeals() { return m_pendingExtDeals; }

    // ---- local mirrors ----
    // False when the order or deal is not of today (by the server's clock) or lacks a column.
    bool FillExtDealRow(const QvDb2::CTable& target, QvDb2::CRow& row, const QvDb2::CTable& deals,
                        const QvDb2::CRow& deal);
    bool FillExtOrderRow(const QvDb2::CTable& target, QvDb2::CRow& row, const QvDb2::CTable& orders,
                         const QvDb2::CRow& order);
    void MirrorPortfolioRow(QvDb2::CTable& portfolio, const QvDb2::CRow& row);
    // Inserts or replaces the LOCAL_EXT_PORTFOLIO row of the row's I_SHORTNAME.
    void StoreExtPortfolioRow(const QvDb2::CRow& row);
    // The date "%d.%m.%Y" of today on the server's clock (the local one while its time is unknown).
    std::string TodayText() const;
    static std::string DateText(std::time_t when);

    // ---- planned portfolios ----
    // `operation` 0 an insert, 1 a change: a change is counted whatever the new condition (an order
    // leaving the active states gives back what it held).
    void calcPlannedPortfolio(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                              const QvDb2::CRow& oldRow, int operation);

    // ---- the row cache and the row-key index of the planned portfolios ----
    bool CacheRowIfAbsent(const std::string& tableName, const QvDb2::CRow& row);
    bool MergeCachedRow(const std::string& tableName, const QvDb2::CRow& row);
    bool RemoveCachedRow(const std::string& tableName, std::int64_t key);
    void ClearCachedRows(const std::string& tableName);
    bool AddRowKey(const std::string& tableName, const std::string& secCode, std::int64_t client,
                   std::int64_t key);
    bool FindRowKey(const std::string& tableName, const std::string& secCode, std::int64_t client,
                    std::int64_t& key) const;
    void RemoveRowKey(const std::string& tableName, const std::string& secCode, std::int64_t client);
    void ClearRowKeys(const std::string& tableName);

    // ---- table reload ----
    void ReloadTable(const std::string& name);
    // The orders table is cleared and its orders will come again: what they held goes from the
    // planned portfolios (their placeholder rows, row cache and row keys with them), so that none is
    // counted twice.
    void ForgetCountedOrders(const std::string& ordersName);
    // The orders table is kept across a new subscription and only its later orders come, while its
    // portfolio is loaded anew: what the kept orders held goes from the planned portfolios now, and
    // every order the table holds at the end of the load is counted once then.
    void RecountOrdersAtLoadEnd(const std::string& ordersName);
    int ReloadTableData(const std::string& name);

    // ---- reference rows ----
    bool OnActivityRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                       int change);
    bool OnSettleCodeRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                         int change);
    bool OnLimitTypeRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                        int change);
    // The model's CLIENTS row of a client: the logged-in user's own row sets the own client id, the
    // connection record's key identifier and last entry, and, for broker staff on the first server,
    // the administrator view for this session.
    void OnOwnClientRow(const QvModel::SClientInfo& client, const QvDb2::CTable& table,
                        const QvDb2::CRow& row);
    // Granted by the server's row for the session only; the settings are not written (the server
    // enforces the rights of every request).
    bool IsAdminViewGranted() const { return m_adminViewGranted; }
    void OnConnectionLost();

private:
    void PlayAlarm(const std::string& event, const std::string& table);
    CServerController* FirstController() const;
    QvDb2::CTable* FirstControllerTable(const char* name) const;
    CServerDataSource* FirstDataSource() const;
    void ResetOrdersPortfolio(const std::string& portfolio, bool fromTotal);
    void ReplayOrdersInto(const std::string& portfolio, const std::string& orders);
    void SendReloadRequests(const std::string& name);

    CServerController& m_owner;
    IOrderRouting m_defaultRouting;
    IOrderRouting* m_routing;
    QvModel::CModel* m_model = nullptr;
    std::vector<QvDb2::CRow> m_pendingExtOrders;
    std::vector<QvDb2::CRow> m_pendingExtDeals;
    std::set<std::string> m_recountAtLoadEnd;
    bool m_adminViewGranted = false;
};
