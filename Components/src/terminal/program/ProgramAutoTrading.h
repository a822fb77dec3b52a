/*
 * Declares the object through which the automatic strategies and the rest of the program reach
 * each other. Three server events come in with a server index, and the IAutoTradingHost overrides
 * carry calls the other way, for time, tables, instruments, orders, settings and dialogs. The
 * private helpers return the server controllers and the orders table. Its state is two borrowed
 * references, which must outlive the object, and three objects it owns.
 */
#pragma once
// The program's automatic strategies: the one external systems manager, made with the parts and
// living as long as they do, and its host over the program's server controllers, trading connectors,
// settings and clock. The server controllers tell it when they start connecting, finish their
// initial load and lose their connection; the routes hand it out as their strategies.

#include <memory>

#include "terminal/program/ControllerSlot.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/strategies/auto/TmDataConsumer.h"

namespace program {

class CProgramAutoTrading : public IAutoTradingHost {
public:
    CProgramAutoTrading(connectors::IRouteServices& routes, const CControllerSlot& controller);
    ~CProgramAutoTrading() override;
    CProgramAutoTrading(const CProgramAutoTrading&) = delete;
    CProgramAutoTrading& operator=(const CProgramAutoTrading&) = delete;

    // Dereferences without a check, so m_manager must be set whenever this is called. The
    // reference is valid only while this object lives; holders must drop it before then.
    CExtSystemsManager& GetManager() { return *m_manager; }

    void OnServerConnecting(int index);
    void OnServerLoaded(int index);
    void OnServerLost(int index);

    // ---- IAutoTradingHost ----
    std::uint64_t Now() override;
    long long LocalTime() override;
    std::string FormatServerTime() override;
    bool IsAutoTradingServer() override;
    // The caller owns the returned log and closes its lifetime; no log is kept among the members
    // here.
    std::unique_ptr<Win32::CLogFile> OpenLog() override;
    bool IsQvConnectorActive() override;
    bool ConnectorsEnabled() override;
    bool IsServerLoaded(int index) override;
    std::string GetServerAddress(int index) override;
    std::int64_t GetServerClientId(int index) override;
    std::int64_t GetTradingClientId() override;
    int GetTMUserType(std::int64_t client) override;
    void SetFollowerConnectorOptions() override;
    void CheckSendAllDealsStrategies() override;
    void SelectFirstRouter() override;
    bool MakeRouter() override;
    void DisconnectServers() override;
    void ShowMessage(const std::string& caption, const std::string& text, int kind) override;
    void CreateConsumers(bool tradingServer) override;
    void DeleteConsumers() override;
    void ImportConnectionRows(bool fromServerTables) override;
    SStrategyTradeParams GetTradeParams(long strategy) override;
    bool HasOrdersTable() override;
    // Order and price calls name an instrument by board and short name, while GetInstrument,
    // GetQuote and HasStepPrice take board and code. All of these are plain strings, so a swapped
    // argument compiles without complaint.
    std::vector<SActiveOrder> GetActiveOrders(const std::string& extRef, const std::string& board,
                                              const std::string& shortName) override;
    double GetTheoreticalPrice(const std::string& board, const std::string& shortName) override;
    double GetMinimumStep(const std::string& board, const std::string& shortName) override;
    // The bool is separate from the two prices, which leaves room to tell "no limits" from limits
    // of zero. GetTheoreticalPrice and GetMinimumStep return a bare double and have no such flag.
    bool GetPriceLimits(const std::string& board, const std::string& shortName, double& upper,
                        double& lower) override;
    bool GetBidOffer(const std::string& board, const std::string& shortName, double& bid,
                     double& offer) override;
    std::string GetConnectorId() override;
    void ResolveRequest(SOrderDescription& request) override;
    void CancelOrder(const SOrderDescription& request) override;
    bool SendOrder(const SOrderDescription& request, int kind) override;
    // Hands out a raw pointer, unlike OpenLog: no table is owned by this class, so callers must
    // not delete it.
    QvDb2::CTable* FindTable(EServer server, const char* name) override;
    bool LookupDictionary(const char* dictionary, std::int64_t key, std::string& text) override;
    std::string GetPortfolioTableName(const std::string& board) override;
    bool GetInstrument(const std::string& board, const std::string& code, SSecurityInfo& info) override;
    bool GetInstrumentOfTable(const std::string& table, const std::string& code, std::string& board,
                              SSecurityInfo& info) override;
    bool GetQuote(const std::string& board, const std::string& code, SQuoteInfo& quote) override;
    long long GetServerTimeOffset() override;
    bool IsTradingServerLoggedIn() override;
    bool IsOwnClient(std::int64_t client) override;
    bool IsRouterCreated() override;
    bool IsConnectorWorking() override;
    std::string GetConnectorName() override;
    std::string GetConnectorLogin() override;
    bool IsQuikConnectorActive() override;
    bool IsSendAllDeals(const std::string& board, const std::string& account, const std::string& clientCode,
                        std::string& strategy) override;
    bool IsLoadDealsOnConnect(const std::string& board) override;
    void NotifySignal(long strategy) override;
    void PlaySignalSound() override;
    bool AskSynchronization(const std::string& question, bool& dontAskAgain) override;
    std::int64_t GetCurrentClientId() override;
    std::string GetOrderAccount(std::int64_t client, const std::string& board) override;
    bool HasStepPrice(const std::string& board, const std::string& code) override;

private:
    CServerController* Server(int index);
    int TradingServerIndex();
    CServerController* TradingServer();
    QvDb2::CTable* OrdersTable();
    std::string SecCodeOf(const std::string& board, const std::string& shortName);

    connectors::IRouteServices& m_routes;
    // The slot is kept rather than the controller itself, because its Get() can return null; the
    // program's other classes check for that at each use.
    const CControllerSlot& m_controller;
    // Both consumers are owned here, so any that DeleteConsumers has not removed go with this
    // object at the latest.
    std::unique_ptr<CTmDataConsumer> m_orderConsumer;
    std::unique_ptr<CTmDataConsumer> m_tradingConsumer;
    // Declared last and therefore the first member to be destroyed: unless the destructor body
    // resets them earlier, the consumers and references above are still there while the manager
    // goes.
    std::unique_ptr<CExtSystemsManager> m_manager;
};

}  // namespace program
