// The orders and deals the server publishes: the local copies for the trading connector, the order
// dialog's answer wait, the alarms, and the planned portfolios, kept back until the initial load has
// ended.

#include "terminal/server/orders/ServerOrders.h"

#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/Model.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/server/DataSourceUpdater.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/PlannedPortfolio.h"
#include "terminal/server/valuation/ServerValuation.h"

namespace {

constexpr ULONG kTraderSystem = 25;
constexpr ULONG kExecuted = 14;

// Conditions in which a new order row counts nothing.
bool IsInactiveOrderCondition(ULONG condition) {
    switch (condition) {
        case 16:
        case 19:
        case 23:
        case 128:
        case 129:
            return true;
        default:
            return false;
    }
}

// Conditions from which an order's execution is announced.
bool IsExecutableOrderCondition(ULONG condition) {
    return condition == 12 || condition == 13 || condition == 15;
}

ULONG OrderCellAt(const QvDb2::CRow& row, int column) {
    // A column the table lacks reads as 0, which is in neither condition list below or above, so
    // such an order is treated as active and not executable.
    return column < 0 ? 0 : row.GetField(static_cast<unsigned>(column)).GetULong();
}

}  // namespace

CServerOrders::CServerOrders(CServerController& owner) : m_owner(owner), m_routing(&m_defaultRouting) {
    using Row = QvDb2::CRow;
    // The order handler is the one registered without the final false, since OnOrderRow compares
    // the old row's condition with the new one.
    m_owner.SetTableHandler(ETableHandler::Orders, [this](QvDb2::CTable& t, const Row& n, const Row& o,
                                                          int c) { return OnOrderRow(t, n, o, c); });
    // These read the new row alone.
    m_owner.SetTableHandler(
        ETableHandler::Deals,
        [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) { return OnDealRow(t, n, o, c); }, false);
    m_owner.SetTableHandler(
        ETableHandler::Activity,
        [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) { return OnActivityRow(t, n, o, c); },
        false);
    m_owner.SetTableHandler(
        ETableHandler::SettleCodes,
        [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) { return OnSettleCodeRow(t, n, o, c); },
        false);
    m_owner.SetTableHandler(
        ETableHandler::LimitTypes,
        [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) { return OnLimitTypeRow(t, n, o, c); },
        false);
    // Lets the valuation hand over its portfolio rows without knowing about the local tables.
    m_owner.GetValuation().SetPortfolioMirror(
        [this](QvDb2::CTable& table, const Row& row) { MirrorPortfolioRow(table, row); });
}

CServerOrders::~CServerOrders() = default;

// A null argument restores the default routing, so m_routing can be used everywhere without a
// check.
void CServerOrders::SetRouting(IOrderRouting* routing) { m_routing = routing ? routing : &m_defaultRouting; }

CServerController* CServerOrders::FirstController() const {
    // The mirror tables live in controller 0 only, whichever controller receives the row. The
    // host's answer may be null, and the two functions below pass that on as null.
    return m_owner.GetIndex() == 0 ? &m_owner : m_owner.GetHost().GetServerController(0);
}

QvDb2::CTable* CServerOrders::FirstControllerTable(const char* name) const {
    CServerController* first = FirstController();
    QvDb2::CDataSource* dataSource = first ? first->GetDataSource() : nullptr;
    return dataSource ? dataSource->FindTable(name) : nullptr;
}

CServerDataSource* CServerOrders::FirstDataSource() const {
    CServerController* first = FirstController();
    return first ? first->GetServerDataSource() : nullptr;
}

// ---- order rows ----

// The table's name tells the sounds of the tables of one event apart.
void CServerOrders::PlayAlarm(const std::string& event, const std::string& table) {
    m_owner.GetHost().PlayAlarm(event, GetAlarmSoundKind(event), table);
}

bool CServerOrders::OnOrderRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                               int change) {
    const std::string& name = table.GetName();
    const int conditionColumn = table.GetColumnIndex("I_ORDER_CONDITION", -1);
    const int systemColumn = table.GetColumnIndex("I_SYSTEM", -1);
    const int codeColumn = table.GetColumnIndex("I_ORDER_CODE", -1);

    // The mirror and the answer wait come before the early returns below, so orders in inactive
    // conditions are copied and reported to the dialog too.
    if (m_owner.GetHost().IsQvConnectorActive()) {
        QvDb2::CTable* local = FirstControllerTable("LOCAL_EXT_ORDERS");
        CServerDataSource* dataSource = FirstDataSource();
        // Starts empty because a row can be built for the local table only once that table is
        // known to exist, which the condition below establishes first.
        QvDb2::CRow copy;
        if (local && dataSource &&
            (copy = QvDb2::CRow(*local), FillExtOrderRow(*local, copy, table, newRow))) {
            // Without a router connection the copy waits in a list instead of being stored and
            // exported.
            if (!m_routing->IsRouterConnected()) {
                m_pendingExtOrders.push_back(copy);
            } else {
                QvDb2::CTableFilter filter;
                // The cast is valid because FillExtOrderRow has just succeeded, and it requires
                // I_ORDER_CODE; the column index cannot be -1 here.
                filter.SetFilterValueAt(0, newRow.GetField(static_cast<unsigned>(codeColumn)));
                QvDb2::CRow found(*local);
                if (local->FindRow(found, filter))
                    dataSource->StoreRowAndExport(local, &copy, false, true);
                else
                    dataSource->StoreNewRowAndExport(local, &copy, false, true);
            }
        }
    }

    try {
        // If this row answers an outstanding table request, the waiting window is told, with the
        // row's key from field 0.
        if (m_owner.TakeTableRequest(name.c_str(), newRow))
            m_owner.NotifyAnswerWindow(name, newRow.GetField(0).GetInt64(), &newRow);
    } catch (...) {
        // The wait is the order dialog's; a failure there does not stop the row.
    }

    const bool inserted = change == CServerController::kRowAdded;
    if (inserted && OrderCellAt(newRow, systemColumn) == kTraderSystem && systemColumn >= 0)
        PlayAlarm("add_order_trader", name);

    const ULONG condition = OrderCellAt(newRow, conditionColumn);
    // A new order in one of these conditions has no effect on the planned portfolio, so there is
    // nothing to count or defer.
    if (inserted && IsInactiveOrderCondition(condition)) return true;
    if (!inserted) {
        // A change matters only if the order was in condition 12, 13 or 15 before it. Going from
        // 12 to 14 sounds the execution alarm; a later update from 14 to 14 returns here, so the
        // alarm is not repeated.
        if (!IsExecutableOrderCondition(OrderCellAt(oldRow, conditionColumn))) return true;
        if (condition == kExecuted) PlayAlarm("order_execution", name);
    }

    if (m_owner.IsInitialLoadComplete()) {
        // During the initial load the change is kept as a copy for ReplayDeferredOrderChanges.
        // When the controller is disconnected it is neither counted nor kept.
        calcPlannedPortfolio(table, newRow, oldRow, change);
    } else if (m_owner.GetConnectionState() != CServerController::kDisconnected) {
        m_owner.GetDeferredPlannedPortfolio().push_back({name, newRow, oldRow, change});
    }
    return true;
}

void CServerOrders::ReplayDeferredOrderChanges() {
    std::vector<SDeferredPlannedPortfolio> changes;
    // Swapping empties the shared lists before the replay starts, so a change deferred meanwhile
    // goes into a new list and the loop below is not disturbed. Both lists are also emptied when
    // there is no data source.
    changes.swap(m_owner.GetDeferredPlannedPortfolio());
    std::set<std::string> recounted;
    recounted.swap(m_recountAtLoadEnd);
    QvDb2::CDataSource* dataSource = m_owner.GetDataSource();
    if (!dataSource) return;
    // A recounted table's rows hold every change it had: its deferred changes would count twice.
    for (const SDeferredPlannedPortfolio& change : changes)
        if (const QvDb2::CTable* table = dataSource->FindTable(change.tableName.c_str());
            table && !recounted.count(change.tableName))
            calcPlannedPortfolio(*table, change.newRow, change.oldRow, change.flags);
    // The marked tables come last and are counted from their stored rows instead of from single
    // changes.
    for (const std::string& orders : recounted) ReplayOrdersInto(m_owner.GetOrdersPortfolioTable(orders), orders);
}

void CServerOrders::ForgetDeferredOrderChanges() {
    m_owner.GetDeferredPlannedPortfolio().clear();
    m_recountAtLoadEnd.clear();
}

void CServerOrders::RecountOrdersAtLoadEnd(const std::string& ordersName) {
    // What was counted so far is discarded first, as the later replay counts the table's orders
    // from the beginning. The names form a set, so marking a table twice still recounts it once.
    ForgetCountedOrders(ordersName);
    m_recountAtLoadEnd.insert(ordersName);
}

void CServerOrders::OnConnectionLost() {
    ForgetDeferredOrderChanges();
    // Allows the next login to grant the view again: OnOwnClientRow grants it only while this flag
    // is false.
    m_adminViewGranted = false;
}

// ---- deal rows ----

bool CServerOrders::OnDealRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                              int change) {
    IServerHost& host = m_owner.GetHost();
    // Only the first controller mirrors deals, and only added rows; changes to an existing deal
    // are ignored.
    if (m_owner.GetIndex() != 0 || change != CServerController::kRowAdded || !host.IsQvConnectorActive())
        return false;
    const ConnectorsSettings::ConnectorSettings_QV* settings = host.GetQvConnectorSettings();
    // With send_all_deals set, single deals are held off until the routing reports the deals as
    // synchronised. Without settings there is no such wait.
    if (settings && settings->send_all_deals && !m_routing->IsDealsSynchronised()) return false;
    QvDb2::CTable* local = FirstControllerTable("LOCAL_EXT_DEALS");
    CServerDataSource* dataSource = FirstDataSource();
    if (!local || !dataSource) return false;
    QvDb2::CRow copy(*local);
    if (!FillExtDealRow(*local, copy, table, newRow)) return false;
    if (m_routing->IsRouterConnected()) return dataSource->StoreNewRowAndExport(local, &copy, false, true);
    // The deal waits for the router, and false is returned because nothing has been stored yet.
    m_pendingExtDeals.push_back(copy);
    return false;
}

// ---- planned portfolios ----

void CServerOrders::calcPlannedPortfolio(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                         const QvDb2::CRow& oldRow, int operation) {
    const int conditionColumn = orders.GetColumnIndex("I_ORDER_CONDITION", -1);
    // Deferred changes arrive here directly from the replay, so the condition is tested again and
    // not left to OnOrderRow alone.
    if (operation == 0 && IsInactiveOrderCondition(OrderCellAt(newRow, conditionColumn))) return;
    const int boardColumn = orders.GetColumnIndex("TRADEBOARD", -1);
    const std::string board =
        boardColumn >= 0 ? newRow.GetField(static_cast<unsigned>(boardColumn)).GetString() : std::string();
    // Orders on equity, negotiated and repo boards do not enter the planned portfolios. An orders
    // table without TRADEBOARD is tested with an empty board name.
    if (QvModel::CModel::IsEquityMarket(board) || QvModel::CModel::IsNegotiatedMarket(board) ||
        QvModel::CModel::IsRepoMarket(board))
        return;
    // An empty name means that no portfolio table belongs to these orders.
    const std::string& portfolio = m_owner.GetOrdersPortfolioTable(orders.GetName());
    if (portfolio.empty()) return;
    // A calculator is created for each change and released on return. It may be null, hence the
    // check before Process.
    const std::unique_ptr<CPlannedPortfolioCalculator> calculator = CPlannedPortfolioCalculator::Create(
        m_owner, m_owner.GetDataSourceUpdater(), portfolio, m_owner.GetLimitTypeClients());
    if (calculator) calculator->Process(orders, newRow, oldRow, operation);
}

// ---- the row cache and the row-key index ----

bool CServerOrders::CacheRowIfAbsent(const std::string& tableName, const QvDb2::CRow& row) {
    if (row.GetFieldCount() == 0) return false;
    // emplace leaves an existing row as it is, so true means that the key was new. The key is
    // field 0.
    return m_owner.GetLocalRows()[tableName].emplace(row.GetField(0).GetULong(), row).second;
}

bool CServerOrders::MergeCachedRow(const std::string& tableName, const QvDb2::CRow& row) {
    auto& cache = m_owner.GetLocalRows();
    const auto rows = cache.find(tableName);
    if (rows == cache.end() || row.GetFieldCount() == 0) return false;
    const auto cached = rows->second.find(row.GetField(0).GetULong());
    if (cached == rows->second.end()) return false;
    // Field 0 is the key and stays. Only fields that carry a value overwrite the cached ones: {7,
    // 10, 20} merged with {7, empty, 25} becomes {7, 10, 25}. Fields beyond the shorter row are
    // ignored.
    for (unsigned i = 1; i < row.GetFieldCount() && i < cached->second.GetFieldCount(); ++i)
        if (row.GetField(i).HasValue()) cached->second.GetField(i) = row.GetField(i);
    return true;
}

bool CServerOrders::RemoveCachedRow(const std::string& tableName, std::int64_t key) {
    auto& cache = m_owner.GetLocalRows();
    const auto rows = cache.find(tableName);
    return rows != cache.end() && rows->second.erase(key) != 0;
}

void CServerOrders::ClearCachedRows(const std::string& tableName) { m_owner.GetLocalRows().erase(tableName); }

bool CServerOrders::AddRowKey(const std::string& tableName, const std::string& secCode, std::int64_t client,
                              std::int64_t key) {
    // An existing entry keeps its key and the result is false. The client number is narrowed to
    // ULONG here, in FindRowKey and in RemoveRowKey alike, so all three address the same entry.
    return m_owner.GetPlannedPortfolioRows()
        .emplace(SPlannedPortfolioKey{static_cast<ULONG>(client), tableName, secCode}, key)
        .second;
}

bool CServerOrders::FindRowKey(const std::string& tableName, const std::string& secCode, std::int64_t client,
                               std::int64_t& key) const {
    const auto& keys = m_owner.GetPlannedPortfolioRows();
    const auto found = keys.find(SPlannedPortfolioKey{static_cast<ULONG>(client), tableName, secCode});
    // When nothing is found, the caller's key variable is left unchanged.
    if (found == keys.end()) return false;
    key = found->second;
    return true;
}

void CServerOrders::RemoveRowKey(const std::string& tableName, const std::string& secCode,
                                 std::int64_t client) {
    m_owner.GetPlannedPortfolioRows().erase(
        SPlannedPortfolioKey{static_cast<ULONG>(client), tableName, secCode});
}

void CServerOrders::ClearRowKeys(const std::string& tableName) {
    auto& keys = m_owner.GetPlannedPortfolioRows();
    // One map holds the keys of all tables, so it is walked in full. erase returns the next
    // iterator, which keeps the loop valid after a removal.
    for (auto it = keys.begin(); it != keys.end();)
        it = it->first.first == tableName ? keys.erase(it) : std::next(it);
}
