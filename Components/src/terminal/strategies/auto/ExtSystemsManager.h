#pragma once
// The engine of the automatic strategies: it follows the connections (connect, the end of the initial
// data load, the connector's synchronisation, the loss of a connection) and starts and stops
// automatic trading with them; it owns the signals handler, the limited-order handler, the order
// slicer and the automatic-trading log "ZUZoraz", which every strategy, connector and confirmation
// component writes through GetLogFile; it receives the strategy and connector tables through its
// table consumers and is ticked by the main frame's timers 7, 8, 9 and 18. It is the routers' and
// strategy orders' IStrategyOrders. Its orders and cancels leave through the active router and so
// through the program's one order gate. GUI thread only.
//
// The program gives it an IAutoTradingHost: the servers, the connectors, the settings and the
// clock, so that the state here is tested without a server.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "terminal/connectors/RouteServices.h"
#include "terminal/strategies/auto/ExtOrdersHandler.h"
#include "terminal/strategies/auto/OrderSlicer.h"
#include "terminal/strategies/auto/SignalsHandler.h"

namespace Win32 {
class CLogFile;
struct SLogHeader;
}  // namespace Win32

class IAutoTradingHost {
public:
    virtual ~IAutoTradingHost() = default;

    // ---- clock ----
    virtual std::uint64_t Now() = 0;             // monotonic ms
    virtual long long LocalTime() = 0;           // seconds since 1970
    virtual std::string FormatServerTime() = 0;  // "%Y.%m.%d %H:%M:%S", the trading server's clock

    // ---- the log ----
    // A server has sent QV_TESSAMAR = "1": it runs automatic strategies.
    virtual bool IsAutoTradingServer() = 0;
    // The log's header, folder and size limit in bytes; null: none can be opened.
    virtual std::unique_ptr<Win32::CLogFile> OpenLog() = 0;

    // ---- connections ----
    virtual bool IsQvConnectorActive() = 0;
    virtual bool ConnectorsEnabled() = 0;
    virtual bool IsServerLoaded(int index) = 0;
    virtual std::string GetServerAddress(int index) = 0;  // "host:port"
    virtual std::int64_t GetServerClientId(int index) = 0;
    virtual std::int64_t GetTradingClientId() = 0;
    virtual int GetTMUserType(std::int64_t client) = 0;
    virtual void SetFollowerConnectorOptions() = 0;  // send-all and load-on-connect off
    virtual void CheckSendAllDealsStrategies() = 0;
    virtual void SelectFirstRouter() = 0;
    virtual bool MakeRouter() = 0;  // a router exists or the selected one could be made
    virtual void DisconnectServers() = 0;
    // kind 0 error, 2 information: recorded in the event log and shown; below 0: only recorded.
    virtual void ShowMessage(const std::string& caption, const std::string& text, int kind) = 0;
    // The table consumers of server 0 and, with the QV connector, server 1, forwarding to OnUpdate.
    virtual void CreateConsumers(bool tradingServer) = 0;
    virtual void DeleteConsumers() = 0;
    // The connection's deals and orders into LOCAL_EXT_DEALS and LOCAL_EXT_ORDERS: the rows the
    // server controller kept while no router was connected, or the server's own tables.
    virtual void ImportConnectionRows(bool fromServerTables) = 0;

    // ---- settings and market ----
    virtual SStrategyTradeParams GetTradeParams(long strategy) = 0;
    virtual bool HasOrdersTable() = 0;
    // Active rows of LOCAL_EXT_ORDERS; with a reference, board and short name only those.
    virtual std::vector<SActiveOrder> GetActiveOrders(const std::string& extRef, const std::string& board,
                                                      const std::string& shortName) = 0;
    virtual double GetTheoreticalPrice(const std::string& board, const std::string& shortName) = 0;
    virtual double GetMinimumStep(const std::string& board, const std::string& shortName) = 0;
    // The upper and lower price limits of a derivative; false without a quote.
    virtual bool GetPriceLimits(const std::string& board, const std::string& shortName, double& upper,
                                double& lower) = 0;
    virtual bool GetBidOffer(const std::string& board, const std::string& shortName, double& bid,
                             double& offer) = 0;
    virtual std::string GetConnectorId() = 0;

    // ---- orders, through the active router ----
    virtual void ResolveRequest(SOrderDescription& request) = 0;
    virtual void CancelOrder(const SOrderDescription& request) = 0;  // throws without a route
    // kind 0 strategy signal order, 1 synchronisation order, 2 simple order.
    virtual bool SendOrder(const SOrderDescription& request, int kind) = 0;
};

// The table handlers of the strategy tables, which the signal processing brings; until then the
// rows are only logged.
class ITmTableHandlers {
public:
    virtual ~ITmTableHandlers() = default;
    virtual void Update_ExtDeals(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                 bool changed) = 0;
    virtual void Update_SStrategies(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                    const QvDb2::CRow& oldRow, bool changed) = 0;
    virtual void Update_SSignals(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                 bool changed) = 0;
    virtual void Update_SPortfolio(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                   bool changed) = 0;
};

class CExtSystemsManager : public connectors::IStrategyOrders, public ISignalsOwner, public IExtOrdersOwner {
public:
    explicit CExtSystemsManager(IAutoTradingHost& host);
    ~CExtSystemsManager() override;
    CExtSystemsManager(const CExtSystemsManager&) = delete;
    CExtSystemsManager& operator=(const CExtSystemsManager&) = delete;

    // Makes the handlers anew.
    void Init();
    void SetTableHandlers(ITmTableHandlers* handlers) { m_tableHandlers = handlers; }

    // ---- the connections ----
    void OnConnect();
    void OnServerConnected(int index);
    void OnConnectorSynchronized();
    // Any server or connector disconnection: `text` says why (empty: the server's address).
    void OnConnectionLost(int index, const std::string& text) override;

    // ---- tables and timers ----
    void OnUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, bool changed);
    void OnTimer(unsigned id);

    // ---- signals ----
    void PrepareSignal();
    void ProcessSignal(const std::string& key) override;
    bool CheckForActiveOrders(const std::string& strategyKey, const std::string& board,
                              const std::string& shortName, SActiveOrder& active);
    double GetDerivativeOrderPrice(const std::string& board, const std::string& shortName, bool buy,
                                   long strategy) override;
    double GetTheoreticalPrice(const std::string& board, const std::string& shortName) override {
        return m_host.GetTheoreticalPrice(board, shortName);
    }
    bool TakeLimitedCancelMark(const std::string& key) override;
    void ReleaseSynchKey(long strategy, const std::string& shortName, std::int64_t client);
    // The board of an all-markets instrument: the first of the board list that knows it.
    const std::vector<std::string>& GetBoardCodes() const { return m_boards; }

    // ---- what the strategy code hands over ----
    // A large order in slices: sent as the key's signal (kind 0) or synchronisation (kind 1) orders.
    void AddSlicedOrder(const SOrderSliceKey& key, const SOrderDescription& request, std::int32_t total,
                        std::int32_t slice, std::int32_t interval, std::int32_t kind);

    // ---- connectors::IStrategyOrders ----
    Win32::CLogFile* GetLogFile() override;
    bool IsOwnExtOrder(const std::string& extRef, const std::string& shortName) override;
    void RegisterExtOrder(const std::string& source, const std::string& shortName) override;
    void SetStrategyTimeout(long strategy, int seconds) override;
    void SetLimitedOrderTimer(const SOrderDescription& order, long strategy) override;
    void SetOrder(const std::string& reference, long signedLots) override;
    void Lock(const std::string& reference) override;
    void Unlock(const std::string& reference) override;
    void ResetSignalTime(const std::string& reference) override;
    void SynchronizeOnConnect() override { OnConnectorSynchronized(); }
    void ClearSignals() override;
    bool IsPortfolioReady(const std::string& key, std::int64_t order) override;
    void CancelLimitedOrderTimerByKey(const std::string& key) override;
    void OnFrameTimer(unsigned id) override { OnTimer(id); }

    // ---- state ----
    bool IsStarted() const { return m_started; }
    bool IsFollower() const { return m_follower; }
    bool IsImported() const { return m_imported; }
    std::int64_t GetClientId() const { return m_clientId; }
    CSignalsHandler& GetSignalsHandler() { return *m_signals; }
    CExtOrdersHandler& GetExtOrdersHandler() { return *m_extOrders; }
    COrderSlicer& GetSlicer() { return m_slicer; }
    std::set<std::int64_t>& GetExecutedSignals() { return m_executedSignals; }
    std::map<std::int32_t, std::uint64_t>& GetStrategyCheckDeadlines() { return m_checkDeadlines; }
    std::vector<std::pair<std::int64_t, std::string>>& GetSubscriptionNotices() { return m_notices; }
    long long GetServerTimeAtLoad() const { return m_serverTimeAtLoad; }

    void Log(const char* prefix, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    // ---- ISignalsOwner and IExtOrdersOwner ----
    std::uint64_t Now() override { return m_host.Now(); }
    long long LocalTime() override { return m_host.LocalTime(); }
    int GetWaitForDrop(long strategy) override { return m_host.GetTradeParams(strategy).WaitForDrop; }
    bool HasLimitedTimer(const std::string& orderKey, bool& market) override;
    std::string GetConnectorId() override { return m_host.GetConnectorId(); }
    std::shared_ptr<CSignal> MakeSignal(const SSignalRow& row) override;
    SStrategyTradeParams GetTradeParams(long strategy) override { return m_host.GetTradeParams(strategy); }
    bool HasOrdersTable() override { return m_host.HasOrdersTable(); }
    std::vector<SActiveOrder> GetActiveOrders() override { return m_host.GetActiveOrders("", "", ""); }
    double GetMinimumStep(const std::string& board, const std::string& shortName) override {
        return m_host.GetMinimumStep(board, shortName);
    }
    void ResolveRequest(SOrderDescription& request) override { m_host.ResolveRequest(request); }
    void CancelOrder(const SOrderDescription& request) override { m_host.CancelOrder(request); }
    bool SendOrder(const SOrderDescription& request, bool signalOrder) override {
        return m_host.SendOrder(request, signalOrder ? 0 : 2);
    }
    std::int32_t GetExpectedOrder(const std::string& key, bool& found) override {
        return m_signals->GetOrder(key, found);
    }
    void UnlockSignal(const std::string& key) override { m_signals->Unlock(key); }

    void Start();
    void DispatchTableUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                             bool changed);
    void FinishSlices();

    IAutoTradingHost& m_host;
    ITmTableHandlers* m_tableHandlers = nullptr;
    std::vector<std::string> m_boards;
    std::unique_ptr<CSignalsHandler> m_signals;
    std::unique_ptr<CExtOrdersHandler> m_extOrders;
    std::set<std::int64_t> m_executedSignals;
    std::map<std::int32_t, std::uint64_t> m_checkDeadlines;
    std::vector<std::pair<std::int64_t, std::string>> m_notices;
    std::set<std::pair<std::string, std::string>> m_sentOrders;
    std::map<SOrderSliceKey, std::int64_t> m_signalLinks;
    std::int64_t m_clientId = 0;
    bool m_follower = true;
    bool m_started = false;
    bool m_imported = false;
    bool m_connected = false;
    std::uint64_t m_startDeadline = 0;
    std::unique_ptr<Win32::CLogFile> m_log;
    long long m_serverTimeAtLoad = 0;
    COrderSlicer m_slicer;
};
