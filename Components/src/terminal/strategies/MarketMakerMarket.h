#pragma once
// The market-maker robot's market on one server connection: the server's tables and model, its
// orders and cancels through the order placement, which hands them to the order gate.

#include "terminal/strategies/MarketMakerRobot.h"

class CServerController;

class CServerMarketMakerMarket : public IMarketMakerMarket {
public:
    explicit CServerMarketMakerMarket(CServerController& server) : m_server(server) {}

    QvController::CDataConsumerSupport* GetConsumers() override;
    std::string GetMarketTableName(const std::string& market, int kind) override;
    QvDb2::CTable* GetTable(const std::string& name) override;
    const QvModel::CModel& GetModel() override;
    bool IsConnectionActive() override;
    // The gate asks its question when the user's order warning is on.
    bool PlaceOrder(const SOrder& order) override;
    // While the server is not logged in nothing is handed over: the cancel would only be refused.
    bool CancelOrder(const std::string& market, const std::string& code, std::int64_t number) override;

private:
    CServerController& m_server;
};
