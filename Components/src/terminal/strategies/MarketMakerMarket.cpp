/*
 * Answers the robot's requests from one server connection: tables, model and connection state come
 * from m_server, and orders and cancels go to the order placement with that server's index.
 */
#include "terminal/strategies/MarketMakerMarket.h"

#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/ServerValuation.h"

QvController::CDataConsumerSupport* CServerMarketMakerMarket::GetConsumers() { return &m_server; }

// An empty market gives an empty name, which GetTable answers with null, so the robot can treat
// both as a missing table.
std::string CServerMarketMakerMarket::GetMarketTableName(const std::string& market, int kind) {
    return market.empty() ? std::string() : m_server.GetMarketTableName(market, kind);
}

QvDb2::CTable* CServerMarketMakerMarket::GetTable(const std::string& name) {
    CServerDataSource* source = m_server.GetServerDataSource();
    return source && !name.empty() ? source->GetTable(name.c_str()) : nullptr;
}

const QvModel::CModel& CServerMarketMakerMarket::GetModel() { return m_server.GetValuation().GetModel(); }

bool CServerMarketMakerMarket::IsConnectionActive() { return m_server.IsConnectionActive(); }

bool CServerMarketMakerMarket::PlaceOrder(const SOrder& order) {
    // A named local lives until the order placement has returned; a temporary would be gone before
    // the call.
    const QvOrder::CUnattendedOrders robot;
    return orderbook::PlaceOrder(order.client, order.market, order.code, order.buy, order.price, "%.6lf",
                                 order.quantity, false, order.account, -1, m_server.GetIndex(), false,
                                 order.reference.c_str());
}

bool CServerMarketMakerMarket::CancelOrder(const std::string& market, const std::string& code,
                                           std::int64_t number) {
    // False makes the robot drop its note of the cancel, so it asks again later.
    if (!m_server.IsLoggedIn()) return false;
    return orderbook::delOrder(market, code, number, m_server.GetIndex(), std::string());
}
