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
#include "terminal/tables/values/Row.h"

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
    enum EOrderKind : int { kSignalOrder = 0, kSynchOrder = 1, kSimpleOrder = 2 };
    virtual void ResolveRequest(SOrderDescription& request) = 0;
    virtual void CancelOrder(const SOrderDescription& request) = 0;  // throws without a route
    // An EOrderKind. A simple order's confirmation is modal.
    virtual bool SendOrder(const SOrderDescription& request, int kind) = 0;
    // The order server's current client.
    virtual std::int64_t GetCurrentClientId() = 0;
    // The account a synchronisation order of the client names on the board: empty when the client
    // has none there.
    virtual std::string GetOrderAccount(std::int64_t client, const std::string& board) = 0;
    // The instrument's quote row carries a step price (I_STEPPRICE).
    virtual bool HasStepPrice(const std::string& board, const std::string& code) = 0;

    // ---- the strategy tables, the market and the connector, for the tables' handlers and the
    // signals ----
    enum EServer : int { kOrderServer = 0, kTradingServer = 1 };
    // A table of the order server (the connector's LOCAL_EXT_* tables) or of the trading server
    // (the strategy tables, S_DEALS); null when it has none.
    virtual QvDb2::CTable* FindTable(EServer server, const char* name) = 0;
    // The text of `key` in a dictionary of the trading server; false when it has none.
    virtual bool LookupDictionary(const char* dictionary, std::int64_t key, std::string& text) = 0;
    virtual std::string GetPortfolioTableName(const std::string& board) = 0;
    virtual bool GetInstrument(const std::string& board, const std::string& code, SSecurityInfo& info) = 0;
    virtual bool GetInstrumentOfTable(const std::string& table, const std::string& code, std::string& board,
                                      SSecurityInfo& info) = 0;
    virtual bool GetQuote(const std::string& board, const std::string& code, SQuoteInfo& quote) = 0;
    // Seconds the order server's clock is ahead of the local one.
    virtual long long GetServerTimeOffset() = 0;
    virtual bool IsTradingServerLoggedIn() = 0;
    // The trading server's logged-in client, or a client it is the broker of.
    virtual bool IsOwnClient(std::int64_t client) = 0;
    virtual bool IsRouterCreated() = 0;
    // The active connector is connected, or is the TXML one (which reports its deals itself).
    virtual bool IsConnectorWorking() = 0;
    virtual std::string GetConnectorName() = 0;
    virtual std::string GetConnectorLogin() = 0;
    virtual bool IsQuikConnectorActive() = 0;
    // The manager's send-all-deals mode for the deal's market and account; `strategy` the number its
    // settings name (empty for none).
    virtual bool IsSendAllDeals(const std::string& board, const std::string& account,
                                const std::string& clientCode, std::string& strategy) = 0;
    virtual bool IsLoadDealsOnConnect(const std::string& board) = 0;
    // The main frame's notice of a signal (WM_USER+92 with the strategy).
    virtual void NotifySignal(long strategy) = 0;
    virtual void PlaySignalSound() = 0;
    // The synchronisation question; true for "Да", with whether not to ask again.
    virtual bool AskSynchronization(const std::string& question, bool& dontAskAgain) = 0;
};

class CExtSystemsManager : public connectors::IStrategyOrders,
                           public ISignalsOwner,
                           public IExtOrdersOwner,
                           public ISignalContext {
public:
    explicit CExtSystemsManager(IAutoTradingHost& host);
    ~CExtSystemsManager() override;
    CExtSystemsManager(const CExtSystemsManager&) = delete;
    CExtSystemsManager& operator=(const CExtSystemsManager&) = delete;

    // Makes the handlers anew.
    void Init();

    // ---- the connections ----
    void OnConnect();
    void OnServerConnected(int index);
    void OnConnectorSynchronized();
    // Any server or connector disconnection: `text` says why (empty: the server's address).
    void OnConnectionLost(int index, const std::string& text) override;

    // ---- tables and timers ----
    void OnUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, bool changed);
    void OnTimer(unsigned id);

    // ---- the connector's orders and deals ----
    bool Update_ExtOrders(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          bool changed);
    bool Update_ExtDeals(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                         bool changed);
    // One S_DEALS row of the trading server for a deal of the strategy.
    void InsertIntoSDeals(const QvDb2::CRow& deal, const QvDb2::CTable& deals, const std::string& board,
                          std::int32_t strategy, std::int64_t client);
    // The connector's id, a blank and its login.
    std::string GetDealSource();
    // "dd.mm.yyyy" as "yyyy.mm.dd", day and month with two digits; "" when it is no such date.
    static std::string ToSortableDate(const std::string& date);
    // The manager's deal number of the signal that gave the client's position.
    bool GetManagerDealNumber(std::int64_t& number, std::int32_t strategy, const std::string& shortName);
    void RememberSentOrder(const std::string& reference, const std::string& shortName) {
        RegisterExtOrder(reference, shortName);
    }
    bool IsSentOrder(const std::string& reference, const std::string& shortName) {
        return IsOwnExtOrder(reference, shortName);
    }

    // ---- the strategy, signal and portfolio tables ----
    bool Update_SStrategies(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                            bool changed);
    bool Update_SSignals(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                         bool changed);
    bool Update_SPortfolio(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                           bool changed);
    // The client follows the strategy and trades it (I_TRADINGFLAG 'v').
    bool IsStrategyTrading(std::int32_t strategy, std::int64_t client);

    // ---- the portfolio checks ----
    // At the start: every strategy the client trades whose portfolio on the board is out of line is
    // synchronised (AutoSynch) or reported, once a strategy.
    void CheckPortfolioSynchOnStart(const std::string& board);
    // Reports the strategy when its portfolio is out of line otherwise than when last reported, and
    // sets its next deadline.
    void CheckStrategyPortfolioSynch(std::int32_t strategy);
    // The strategy's rows of the client that are out of line, with their positions and quotas.
    std::string OutOfLineRows(const QvDb2::CTable& portfolio, std::int32_t strategy,
                              const QvDb2::CRow& strategyRow, const QvDb2::CTable& strategies);
    // A deadline for every strategy the client trades.
    void ArmStrategyChecks();
    // Timer 8: the strategies whose deadline passed, in ascending id order.
    void CheckDueStrategies();
    // In CheckSynch seconds, or the given ones; 120 for less than 10.
    void SetStrategyCheckDeadline(std::int32_t strategy);
    void SetStrategyCheckDeadlineSeconds(std::int32_t strategy, int seconds);
    void RemoveStrategyCheckDeadline(std::int32_t strategy) { m_checkDeadlines.erase(strategy); }
    // The row's position differs from the model's by a lot or more; false for a row that cannot be
    // judged (no instrument, no quote).
    bool IsOutOfLine(const QvDb2::CTable& portfolio, const QvDb2::CRow& row, double managedSum);

    // ---- synchronisation, for the strategy explorers ----
    IAutoTradingHost& GetHost() { return m_host; }
    // A synchronisation of the strategy may run now: none ran within `blockSeconds`, and the orders of
    // the last one are neither on their way nor active. Marks the start of one.
    bool BeginSynchronization(std::int32_t strategy, int blockSeconds);
    bool IsSynchronizationActive(std::int32_t strategy);
    // An order of the strategy ("Str<id>") is active in LOCAL_EXT_ORDERS.
    bool HasActiveStrategyOrders(std::int32_t strategy);
    // When the strategy's last synchronisation began (monotonic ms); false before its first.
    bool GetSynchronizationStart(std::int32_t strategy, std::uint64_t& started) const {
        const auto found = m_synchronizations.find(strategy);
        if (found == m_synchronizations.end() || !found->second.ran) return false;
        started = found->second.started;
        return true;
    }
    // An explorer's order through the route (an IAutoTradingHost::EOrderKind): a synchronisation
    // order is followed until its row comes, a simple one may ask modally meanwhile.
    bool SendExplorerOrder(const SOrderDescription& request, int kind);
    // A question or a confirmation runs its own message loop: signals wait in the queue meanwhile.
    bool IsAsking() const { return m_asking > 0; }

    // ---- signals ----
    void PrepareSignal();
    void ProcessSignal(const std::string& key) override;
    bool CheckForActiveOrders(const std::string& strategyKey, const std::string& board,
                              const std::string& shortName, SActiveOrder& active) override;
    double GetDerivativeOrderPrice(const std::string& board, const std::string& shortName, bool buy,
                                   long strategy) override;
    double GetTheoreticalPrice(const std::string& board, const std::string& shortName) override {
        return m_host.GetTheoreticalPrice(board, shortName);
    }
    bool TakeLimitedCancelMark(const std::string& key) override;
    void ReleaseSynchKey(long strategy, const std::string& shortName, std::int64_t client);
    const std::vector<std::string>& GetBoardCodes() const { return m_boards; }

    // ---- what the strategy code hands over ----
    // A large order in slices: sent as the key's signal (kind 0) or synchronisation (kind 1) orders.
    void AddSlicedOrder(const SOrderSliceKey& key, const SOrderDescription& request, std::int32_t total,
                        std::int32_t slice, std::int32_t interval, std::int32_t kind) override;
    SStrategyTradeParams GetTradeParams(long strategy) override { return m_host.GetTradeParams(strategy); }
    void ResolveRequest(SOrderDescription& request) override { m_host.ResolveRequest(request); }
    void CancelOrder(const SOrderDescription& request) override { m_host.CancelOrder(request); }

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

    // ---- ISignalContext ----
    QvDb2::CTable* FindTradingTable(const char* name) override {
        return m_host.FindTable(IAutoTradingHost::kTradingServer, name);
    }
    std::string GetPortfolioTableName(const std::string& board) override {
        return m_host.GetPortfolioTableName(board);
    }
    std::int64_t GetTradingClientId() override { return m_host.GetTradingClientId(); }
    std::string FindBoard(const std::string& code) override;
    bool GetInstrument(const std::string& board, const std::string& code, SSecurityInfo& info) override {
        return m_host.GetInstrument(board, code, info);
    }
    bool GetInstrumentOfTable(const std::string& table, const std::string& code, std::string& board,
                              SSecurityInfo& info) override {
        return m_host.GetInstrumentOfTable(table, code, board, info);
    }
    bool GetQuote(const std::string& board, const std::string& code, SQuoteInfo& quote) override {
        return m_host.GetQuote(board, code, quote);
    }
    std::string FormatServerTime() override { return m_host.FormatServerTime(); }
    void ShowMessage(const std::string& caption, const std::string& text, int kind) override {
        m_host.ShowMessage(caption, text, kind);
    }
    bool SendSignalOrder(const SOrderDescription& request) override { return m_host.SendOrder(request, 0); }
    void RemoveSlicedOrder(const SOrderSliceKey& key) override { m_slicer.Remove(key); }
    std::int32_t& RememberedAnswer(std::int32_t strategy) override {
        return m_signals->RememberedAnswers()[strategy];
    }
    bool AskSynchronization(const std::string& question, bool& dontAskAgain) override;
    void SynchronizePortfolio(std::int32_t strategy, std::int64_t client, const std::string& table) override;

private:
    // ---- ISignalsOwner and IExtOrdersOwner ----
    std::uint64_t Now() override { return m_host.Now(); }
    long long LocalTime() override { return m_host.LocalTime(); }
    int GetWaitForDrop(long strategy) override { return m_host.GetTradeParams(strategy).WaitForDrop; }
    bool HasLimitedTimer(const std::string& orderKey, bool& market) override;
    std::string GetConnectorId() override { return m_host.GetConnectorId(); }
    std::shared_ptr<CSignal> MakeSignal(const SSignalRow& row) override;
    bool HasOrdersTable() override { return m_host.HasOrdersTable(); }
    std::vector<SActiveOrder> GetActiveOrders() override { return m_host.GetActiveOrders("", "", ""); }
    double GetMinimumStep(const std::string& board, const std::string& shortName) override {
        return m_host.GetMinimumStep(board, shortName);
    }
    bool SendOrder(const SOrderDescription& request, bool signalOrder) override {
        return m_host.SendOrder(request, signalOrder ? 0 : 2);
    }
    std::int32_t GetExpectedOrder(const std::string& key, bool& found) override {
        return m_signals->GetOrder(key, found);
    }
    void UnlockSignal(const std::string& key) override { m_signals->Unlock(key); }

    void Start();
    void ShowSubscriptionNotice(const std::string& strategyName);
    // The signal of the key went (to the route or the slicer): its S_SIGNALS row takes status 14.
    void MarkSignalExecuted(const std::string& key);
    // A deal of a strategy order, or of the manager's send-all mode, into S_DEALS.
    void ReportDeal(const QvDb2::CTable& deals, const QvDb2::CRow& deal);
    void DispatchTableUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                             bool changed);
    void FinishSlices();
    // The route sent a synchronisation order (or slice) of the key; its row is awaited.
    void NoteSynchOrder(const SOrderDescription& request);
    // An order row of a strategy came: its synchronisation order is no longer on its way.
    void NoteOrderRow(const std::string& extRef, const std::string& shortName, std::int64_t code);

    IAutoTradingHost& m_host;
    std::vector<std::string> m_boards;
    std::unique_ptr<CSignalsHandler> m_signals;
    std::unique_ptr<CExtOrdersHandler> m_extOrders;
    std::set<std::int64_t> m_executedSignals;
    std::map<std::int32_t, std::uint64_t> m_checkDeadlines;
    // By strategy, its rows out of line as last reported: the same again is not reported.
    std::map<std::int32_t, std::string> m_reportedOutOfLine;
    std::vector<std::pair<std::int64_t, std::string>> m_notices;
    std::set<std::pair<std::string, std::string>> m_sentOrders;
    std::map<SOrderSliceKey, std::int64_t> m_signalLinks;
    // What a deal needs of its order (reference, client), by the order's code: a deal finds its order
    // without walking LOCAL_EXT_ORDERS.
    struct SOrderReference {
        std::string extRef;
        std::int64_t client = 0;
    };
    std::map<std::int64_t, SOrderReference> m_orderReferences;
    // Deals that came before their order, by the order's code.
    std::map<std::int64_t, std::vector<QvDb2::CRow>> m_dealCache;
    // The I_RID of every deal put into S_DEALS: a deal changed before the server's echo goes once.
    std::set<std::int64_t> m_reportedDeals;
    // By signal key: the row of a signal taken whose order has not gone yet, with status 14.
    std::map<std::string, QvDb2::CRow> m_unmarkedSignals;
    std::int64_t m_clientId = 0;
    bool m_follower = true;
    bool m_started = false;
    bool m_imported = false;
    bool m_connected = false;
    std::uint64_t m_startDeadline = 0;
    std::unique_ptr<Win32::CLogFile> m_log;
    long long m_serverTimeAtLoad = 0;
    COrderSlicer m_slicer;
    // Per strategy: when its last synchronisation ran (monotonic ms), the instruments its orders went
    // for, those whose LOCAL_EXT_ORDERS row has not come yet and the codes of the rows that came.
    struct SSynchronization {
        bool ran = false;
        std::uint64_t started = 0;
        std::set<std::string> instruments;
        std::set<std::string> unechoed;
        std::set<std::int64_t> orders;
    };
    std::map<std::int32_t, SSynchronization> m_synchronizations;
    int m_asking = 0;
    bool m_sending = false;
    std::map<std::pair<std::int32_t, std::string>, std::int64_t> m_echoedWhileSending;
    // PrepareSignal was asked for while a question ran: timer 7 makes up for it.
    bool m_prepareDeferred = false;
};
