#pragma once
// The controller of one server connection: index 0 the broker's server, index 1 the second connection
// of the own-server trading connector. On top of the base controller it owns the catalog file, the
// server data source and its stored tables, the per-connection model, a priority queue for envelopes
// after the initial load, the per-table handling of every row event (handler, consumers, export), the
// alert list, the look-ups the rest of the terminal asks, and the per-server services, which it
// creates, stops and deletes in a fixed order.
//
// GUI thread only, but for QueueMessage (the connection thread) and the alert list (any thread).

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/Sync.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/server/AlertList.h"
#include "terminal/server/HeldSecurityRows.h"
#include "terminal/server/RowAnswerWait.h"
#include "terminal/server/ServerModel.h"
#include "terminal/server/ServerRecords.h"
#include "terminal/server/ServerServices.h"

struct SServerSettings;
class CServerDataSource;
class CServerValuation;
class CServerOrders;
class IDataSourceUpdater;
class IServerHost;

// The services' classes, in their own areas. An accessor names its class as a default template
// argument, so a caller that includes the class's header calls it as written.
class CHistoryProvider;
class CHistoryCache;
class COrderBookMonitorConsumer;
class COrderBookExcelExportManager;
class CExportTechAnalysis;
class CRequestData;
class CTrustManagerDll;
class CQv3DGraphDll;
class CQvTickerTapeManager;
class CStrategyController;
class CDataOnDemandManager;
class CDynamicOrdersManager;
class CExtProtoServer;
class CCalculationOption;
class CNewsLogController;
class CMessageLogController;
class CFileLogController;

// What the program gives a controller beyond its index. Empty parts take the program's own.
struct SServerControllerSetup {
    IServerHost* host = nullptr;   // not owned; null: CProgramServerHost
    ServerModelFactory makeModel;  // null: a model that holds nothing
    CServerServiceFactories services;
    std::string userDataFolder;     // the user's data folder, ending in "/"; empty: the program's
    std::string securityLogFolder;  // empty: the program's "Seclog" folder
    std::string logFolder;  // where the traffic dumps and the feed's log go; empty: the user's log folder
};

// The per-table handler a table's name chooses, in the order the rules are tried.
enum class ETableHandler : int {
    Securities,
    Portfolio,
    Orders,
    StopLoss,
    TakeProfit,
    Deals,
    Activity,
    Transactions,
    MoneyDemand,
    RurTransactions,
    SettleCodes,
    LimitTypes,
    Currency,
    None,
};

class CServerController : public QvController::CBaseController {
public:
    // Connection states.
    enum : int {
        kDisconnected = 0,
        kConnecting = 1,
        kLoggedIn = 2,
        kLostWaitingToReconnect = 3,
    };
    // The change flag of a row event: added or changed.
    enum : int { kRowAdded = 0, kRowChanged = 1 };

    // A handler of the rows of one family of tables: (table, new row, old row, change flag) -> its
    // result, which nobody reads. Exceptions leave it to the event's own catch.
    using TableRowHandler =
        std::function<bool(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, int)>;

    explicit CServerController(int index, SServerControllerSetup setup = {});
    ~CServerController() override;

    int GetIndex() const { return m_index; }
    IServerHost& GetHost() const { return *m_host; }
    IServerModel& GetModel() const { return *m_model; }
    // The system name: "Tessamar" for index 0, "Quvalon" for index 1.
    const char* GetSystemName() const;
    // The data source as the server's own; null before Start and after Stop.
    CServerDataSource* GetServerDataSource() const;
    // The user's data folder the controller's files live in, ending in "/".
    const std::string& GetUserFolder() const { return m_userDataFolder; }

    // ---- life ----
    // Throws Win32::CException when the catalog, data source, connection or tables cannot be made.
    void Start() override;
    // The result of writing the last connection information.
    bool StopController();
    void Stop() override { StopController(); }
    bool Connect() override;
    bool IsStarted() const { return m_started; }

    // ---- the session: login, last connection information, loss, status ----
    // The connection thread's reports, dispatched by the base.
    void OnLoginComplete(QvController::CCommMessage& item) override;
    void OnRecognizeLogin(QvController::CCommMessage& item) override;
    void OnSecured() override;
    // 0 is success; any other result changes nothing (the loss follows).
    virtual void OnLoginComplete(int result);
    // The login the server recognized (certificate logins) becomes the current record's login.
    void OnLoginRecognized(const std::string& login);
    void OnHandshakeComplete();
    // The server-time request, then the version, catalog and start requests in one text.
    virtual void SendLoginRequests();
    // The new password to the server, protected; the result of SendText, 21 for a password holding
    // separator bytes.
    int RequestPasswordChange(const std::string& password);
    // The password change the user asked for: sent as RequestPasswordChange does, and once sent
    // the next login tries the new password. The connection record keeps the old one until that
    // login is accepted; a refused login drops the new one. 0 when sent.
    int ChangePassword(const std::string& password);
    bool IsPasswordChangePending() const { return m_passwordPending; }
    // "lastconninfo.xml" in the controller's data folder, written through "_tmp".
    std::string GetLastConnInfoPath();
    bool SaveLastConnInfo(const SLastConnInfo& info);
    // Fields read before a failure keep their values.
    bool LoadLastConnInfo(SLastConnInfo& info);
    // The connection thread's end of a run.
    virtual void ProcessConnectionLost();
    using CBaseController::Disconnect;
    bool Disconnect(bool showNotice, bool clearQueue, bool final);
    void OnStatus(std::unique_ptr<QvComm2::CStatusInfo> status, QvComm2::CMessage* message) override;
    virtual void OnInitialLoadEnd();
    bool OnSnapshotMessage(QvComm2::CMessage& message) override;
    bool OnCode220(QvComm2::CMessage& message) override;
    bool OnCode230(QvComm2::CMessage& message) override;
    bool OnCode203(QvComm2::CMessage& message) override;
    bool OnCode224(QvComm2::CMessage& message) override;
    bool OnTableSnapshot(QvComm2::CMessage& message) { return OnSnapshotMessage(message); }
    bool OnRequestAnswer(QvComm2::CMessage& message) { return OnCode220(message); }
    bool OnTableRefresh(QvComm2::CMessage& message) { return OnCode230(message); }
    bool OnTableReset(QvComm2::CMessage& message) { return OnCode203(message); }
    bool OnInstrumentList(QvComm2::CMessage& message) { return OnCode224(message); }
    // Encodes (signs and encrypts) or decodes through the security context; a failure is shown.
    bool ApplySecurity(const std::string& text, std::string& output, bool encode, std::vector<BYTE>* buffer);
    // Through ApplySecurity: false, and the failure shown, where the base would throw.
    bool EncryptDecrypt(const std::string& input, std::string& output, bool encrypt,
                        std::vector<BYTE>* signature) override;
    bool GetShowLossNotice() const { return m_showLossNotice; }
    bool IsSessionChanged() const { return m_sessionChanged; }
    bool IsQvTessamar() const { return m_qvTessamar; }
    bool IsMarketsParameterMissing() const { return m_noMarketsParameter; }
    bool IsRiskControlRequested() const { return m_riskControlRequested; }
    bool IsExtConnectorEnabled() const { return m_extConnectorEnabled; }
    const std::set<std::string>& GetSignedOrderNames() const { return m_signedOrderNames; }
    bool IsSignedOrderName(const std::string& name) const { return m_signedOrderNames.count(name) != 0; }
    // The comma-separated transaction names join the set (empty parts skipped).
    void AddSignedOrderNames(const std::string& names);
    // The order document of the template, filled from the client's CLIENTS row and the order row of
    // the named table, signed with the security context: base64 into I_ORDER_TEXT, the signature's
    // text into I_ORDER_SIGN. False, both fields cleared and `failure` told why, without a context,
    // either table, the template or a signature a field can carry; the order must not be sent then.
    bool AddSignedOrderDocument(LONGLONG clientId, const std::string& tableName, QvDb2::CRow& row,
                                const std::string& templatePath, std::string* failure = nullptr);
    // The template's placeholders replaced from the rows; one that names a missing column stays.
    static std::string BuildOrderDocument(const std::string& templateText, const QvDb2::CTable& clients,
                                          const QvDb2::CRow& client, const QvDb2::CTable& orders,
                                          const QvDb2::CRow& order);

    // ---- subscription after login, catalog transfer ----
    using CBaseController::BuildSubscription;
    // Exactly one request text: every table of the catalog as its state asks, then the end-of-load
    // marker.
    virtual void BuildSubscription(std::vector<std::string>& requests, bool fullReload);
    // The "CATALOG" answers: blocks gathered until the end marker, then unpacked, written and reloaded;
    // the subscription follows. Always true.
    bool OnCatalogAnswer(QvComm2::CMessage& message);
    bool IsCatalogReceived() const { return m_catalogReceived; }
    // ---- files ----
    // Any thread: the number of a numbered request (file, news list, news text, file status).
    LONG NextRequestNumber();
    // Asks for the file of the record's id, to be written at its local path; the request number.
    LONG RequestFile(const SLogFile& file);
    // The "FILES" answers of a pending download: blocks kept per request, the file written at the
    // end once blocks 1..N are all there. An answer without blocks, a gap, more bytes than the record
    // announced (or than kMaxDownloadBytes) or a write failure ends the download unwritten, in the
    // event log; the file log is told of the request either way. False for a request number that is
    // not pending.
    bool OnFilesAnswer(QvComm2::CMessage& message);
    bool OnFileAnswer(QvComm2::CMessage& message) { return OnFilesAnswer(message); }
    std::size_t GetPendingFileCount() const { return m_fileDownloads.size(); }
    static constexpr std::size_t kMaxDownloadBytes = std::size_t{256} << 20;
    // The client's answer about a FILES_INFO row, sent protected; false without the table or its
    // columns, for a signature holding separator bytes, and when the request could not be sent.
    bool SetFileStatus(LONG rowKey, bool agreed, const std::string& signature);
    bool SendFileSignature(LONG rowKey, bool agreed, const std::string& signature) {
        return SetFileStatus(rowKey, agreed, signature);
    }

    // ---- news ----
    // The headlines of the news table; -1 without a news table.
    LONG RequestNewsList();
    // The full text of the news item of that number: its parts, joined in order and turned from the
    // OEM code page, go to the main window as kNewsText (a heap text, the item's id) at the end of
    // the answer. -1 without a news table. `window` is the asker's, kept with the request.
    LONG RequestNewsText(HWND window, const SLogNews& item);
    std::size_t GetPendingNewsTextCount() const { return m_newsTextRequests.size(); }
    // Every answer about the news table: the pending list's records collected (one of an id, the
    // later kept) and handed to the news log at its end; any other answer is a news text's. Always
    // true.
    bool OnNewsAnswer(QvComm2::CMessage& message);

    // ---- other table answers ----
    // A 220 answer of a data-source table that no other handler took: without rows the table is
    // cleared (CLIENTS then counts as loaded); otherwise its rows are merged by key, those an addressed
    // table marks with I_RECTYPE 1 deleted. False for a table or catalog table that does not exist,
    // and for the history tag's answers.
    bool OnTableAnswer(QvComm2::CMessage& message);

    // At the end of the initial load, in one send each: the forex and index rows again (FE and
    // INDEXES, those the catalog has), then the margin calls, which the subscription leaves out.
    void SubscribeFeAndIndexes();
    void SubscribeMoneyDemand();
    // Null empties the model's server markets; otherwise the comma-separated codes.
    void SetServerMarkets(const char* codes);
    void EnableExtConnector(bool enabled);
    std::time_t GetLastFullLoadDay() const { return m_lastFullLoadDay; }
    const std::string& GetOrdersPortfolioTable(const std::string& orders) const;
    const std::map<std::string, std::string>& GetMarketQuotesTables() const { return m_marketQuotes; }

    // ---- order-answer wait, server time, small services ----
    // Any thread. A wait for a row of an orders table (category 11); false while one is pending.
    bool QueueTableRequest(const std::string& tableName, std::int64_t rowKey, LONG value);
    // Frees the wait and is true when the row is the awaited one. Throws for a null table name
    // while a wait is pending.
    bool TakeTableRequest(const char* tableName, const QvDb2::CRow& row);
    bool IsTableRequestPending() const;
    // Frees a pending wait and tells the answer window with no row.
    void CancelTableRequest();
    void NotifyAnswerWindow(const std::string& tableName, std::int64_t rowKey, const QvDb2::CRow* row);
    // The answer to the row an editor is about to send goes to the host (NotifyRowAnswer): the row
    // coming back, or the refusal of an error status first. Replaces an earlier wait.
    void AwaitRowAnswer(const std::string& tableName, std::int64_t rowKey, const QvDb2::CRow& row) {
        m_rowAnswer.Start(tableName, rowKey, row);
    }
    void AwaitRowDelete(const std::string& tableName, std::int64_t rowKey) {
        m_rowAnswer.StartDelete(tableName, rowKey);
    }
    void CancelRowAnswer() { m_rowAnswer.Cancel(); }
    bool IsRowAnswerPending() const { return m_rowAnswer.IsPending(); }
    void RequestServerTime();
    void OnServerTime() override;
    bool IsServerTimeKnown() const { return m_serverTimeKnown; }
    void SetClientCodeInLogs(const std::string& clientCode);
    void ClearVariationMarginSums() { m_variationMarginSums.clear(); }
    void RefreshDataOnDemand();

    // ---- sending ----
    // 0 sent, 21 not: the connection is down (the text goes to OnSendFailed) or refused it.
    int SendText(const std::string& text, bool secure);
    virtual void OnSendFailed(std::string text);
    void OnRequestNotSent(std::string request) override { OnSendFailed(std::move(request)); }

    // ---- the queue ----
    // The messages the queue holds before the connection thread stops reading the socket.
    static constexpr unsigned kQueueMessages = 32768;
    // Connection thread: into the bounded ordinary queue (waiting while it holds the limit, until
    // room or the stop handle), or, once the initial load has ended, an envelope into the priority
    // queue.
    void QueueMessage(std::unique_ptr<QvController::CCommMessage> item, HANDLE stopEvent) {
        Post(std::move(item), stopEvent);
    }
    // GUI thread: at most one message, the priority queue first; true while ordinary ones wait.
    bool ProcessNextMessage() { return ProcessMessage(); }
    std::size_t GetPriorityQueueSize() const;
    // The main frame's progress bar gets the loaded percentage; nothing while no table is subscribed.
    void OnLoadProgress(int subscribed, int loaded) override;

    // ---- catalog and tables ----
    // The catalog file in the user's data folder: "catalog.xml" for index 0, "tm_catalog.xml" for
    // index 1, the folder alone for any other index.
    const char* GetCatalogFilePath();
    // The catalog file, then the built-in catalog over it; the tables again when the data source
    // exists. The catalog file's failure is thrown on, the built-in catalog left out.
    virtual void ReloadCatalog();
    // The program's "XML" resource of that id into the catalog; false when missing or refused.
    bool LoadCatalogResource(WORD id);
    // The data folder of the controller's disk tables: "data/qv" or "data/tm" of the user's data
    // folder, both levels made when missing.
    const std::string& GetControllerDataFolder();
    // The tables' storage from the server parameter "DISK".
    bool IsDiskStorage();
    const std::string& GetNewsTableName() const { return m_newsTableName; }

    // ---- table events ----
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnRowAdded(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnRowChanged(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow) override;
    // The table's handler, if it reads the old row, or its consumers.
    bool TakesOldRow(const QvDb2::CTable& table) const override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    static ETableHandler ChooseTableHandler(const std::string& tableName);
    // The handler of a family; null removes it. The securities handler is the controller's own.
    // `readsOldRow` false: the handler reads nothing of a change's old row, which then need not be kept.
    void SetTableHandler(ETableHandler kind, TableRowHandler handler, bool readsOldRow = true);
    bool ProcessRowChange(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          int change);
    bool ProcessRowDelete(QvDb2::CTable& table, const QvDb2::CRow& row);
    // Instrument descriptors into the model. Throws the row's exception for a missing I_NAME (and,
    // for SECURITIES_BROK, I_SHORTNAME, I_LOTSIZE, I_MINSTEP, TRADEBOARD).
    bool OnSecurityRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                       int change);
    bool ForgetActiveClient(QvDb2::CTable& table, const QvDb2::CRow& row);
    // The notices of stop-loss (with price alerts) and take-profit rows: a reached condition's box and
    // alarm. Always true.
    bool OnStopLossRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                       int change);
    bool OnTakeProfitRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                         int change);
    // A withdrawal (TRANSACTIONS, waiting in 13) or transfer (RUR_TRANSACTIONS, waiting in 20) request:
    // one alert of the row while it waits, raised with an event-log line when it begins to wait and
    // withdrawn when it leaves the state or is deleted. Throws the row's exception for a missing
    // column. Always true.
    bool OnTransactionRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          int change);
    bool OnRurTransactionRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                             int change);
    // A margin call (MONEY_DEMAND, active in 20): one alert of the row while it is active, with its
    // event-log line, withdrawn when it leaves the state or is deleted. Always true.
    bool OnMoneyDemandRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          int change);
    bool ForgetLimitTypeClient(QvDb2::CTable& table, const QvDb2::CRow& row);

    // ---- services ----
    // The service of a slot, null when the slot is empty.
    IServerService* GetService(EServerService slot) const { return m_services[Slot(slot)].get(); }
    template <class T>
    T* FindService(EServerService slot) const {
        return dynamic_cast<T*>(GetService(slot));
    }
    // Throws Win32::CException with the slot's where-text and message when missing.
    template <class T>
    T& RequireService(EServerService slot) const {
        if (T* service = FindService<T>(slot)) return *service;
        const SServerServiceSlot& traits = GetServerServiceSlot(slot);
        throw Win32::CException(traits.missingWhere, traits.missingMessage);
    }
    IDatabaseExport* GetExportDB() const { return m_exportDB; }

    template <class T = CQvTickerTapeManager>
    T& GetQvTickerTapeManager() const {
        return RequireService<T>(EServerService::TickerTape);
    }
    template <class T = CMessageLogController>
    T& GetMessageLog() const {
        return RequireService<T>(EServerService::MessageLog);
    }
    // The message log's count of unread messages back to 0; nothing without a message log.
    void ClearMessageLog();
    template <class T = CFileLogController>
    T& GetFileLog() const {
        return RequireService<T>(EServerService::FileLog);
    }
    template <class T = CNewsLogController>
    T& GetNewsLog() const {
        return RequireService<T>(EServerService::NewsLog);
    }
    template <class T = CDataOnDemandManager>
    T& GetDataOnDemandManager() const {
        return RequireService<T>(EServerService::DataOnDemand);
    }
    template <class T = CDynamicOrdersManager>
    T& GetDynamicOrdersManager() const {
        return RequireService<T>(EServerService::DynamicOrders);
    }
    // These answer null when the service is missing.
    template <class T = CHistoryProvider>
    T* GetHistoryProvider() const {
        return FindService<T>(EServerService::HistoryProvider);
    }
    template <class T = CHistoryCache>
    T* GetHistoryCache() const {
        return FindService<T>(EServerService::HistoryCache);
    }
    template <class T = CCalculationOption>
    T* GetCalculationOption() const {
        return FindService<T>(EServerService::OptionCalculator);
    }
    template <class T = COrderBookMonitorConsumer>
    T* GetOrderBookMonitor() const {
        return FindService<T>(EServerService::OrderBookMonitor);
    }
    template <class T = COrderBookExcelExportManager>
    T* GetOrderBookExcelExportManager() const {
        return FindService<T>(EServerService::OrderBookExcelExport);
    }
    template <class T = CExportTechAnalysis>
    T* GetTechAnalysisExport() const {
        return FindService<T>(EServerService::TechAnalysisExport);
    }
    template <class T = CRequestData>
    T* GetRequestData() const {
        return FindService<T>(EServerService::RequestData);
    }
    template <class T = CTrustManagerDll>
    T* GetTrustManager() const {
        return FindService<T>(EServerService::TrustManager);
    }
    template <class T = CQv3DGraphDll>
    T* GetQv3DGraph() const {
        return FindService<T>(EServerService::Graph3D);
    }
    template <class T = CStrategyController>
    T* GetStrategyController() const {
        return FindService<T>(EServerService::StrategyController);
    }
    template <class T = CExtProtoServer>
    T* GetExtProtoServer() const {
        return FindService<T>(EServerService::ExtProtoServer);
    }
    // The export status shown to the user; 2 from construction.
    void SetTAExportStatus(int status) { m_taExportStatus = status; }
    int GetTAExportStatus() const { return m_taExportStatus; }

    // ---- state ----
    // Cleared by Start, set by a completed login.
    bool GetStatusFlag() const { return m_statusFlag; }
    // The host in use and the login of the connection, for a crash report.
    std::string GetConnectionHost() const { return m_currentConnInfo.host; }
    std::string GetConnectionUser() const { return m_currentConnInfo.login; }
    // The controller whose registry, catalog and dictionaries its model uses.
    QvController::CBaseController* GetModelController() { return this; }
    int GetControllerIndex() const { return m_index; }
    int GetConnectionState() const { return m_connectionState; }
    std::uint32_t GetConnectionLossTime() const { return m_lossTime; }
    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsReady() const { return m_dataReady; }
    bool IsTrustManagement() const { return m_trustManagement; }
    // Set once the trust manager has started for the logged-in client; a new start clears it.
    void SetTrustManagement(bool on) { m_trustManagement = on; }
    // The order books offer their group operations: trust management is on and the bridge exists.
    bool OffersGroupOperations() const {
        return m_trustManagement && GetService(EServerService::TrustManager);
    }
    std::int64_t GetServerTimeOffset() const { return m_serverTimeOffset; }
    LONG GetCurrentClientId() const { return m_ownUserId; }
    // The model's record of the own client; the empty record while the id is -1.
    QvModel::SClientInfo GetCurrentClient() const;
    const SLastConnInfo& GetCurrentConnInfo() const { return m_currentConnInfo; }
    const SLastConnInfo& GetLastConnInfo() const { return m_lastConnInfo; }
    CAlertController& GetAlertList() { return m_alerts; }
    // "%s;%s;%d;%d;%d" of the current connection record's login, host and port, the start of the
    // current local day and the session number, in kStoredInfoSize bytes.
    std::string BuildStoredInfo() const;

    // ---- look-ups ----
    // The market's quotes table; an unknown market enters the map with an empty name.
    std::string MapMarketToQuotesTable(const std::string& marketName);
    // The first catalog transaction of the type whose parents include the name; empty when none.
    std::string GetCatalogTransactionName(int transactionType, const std::string& parentName) const;
    // A broker market other than "BROK" goes through "BROK"; otherwise the first catalog table of
    // the type linked to the board.
    std::string GetTableNameForMarket(const QvModel::CMarket& market, int tableType);
    std::string GetMarketTableName(const std::string& marketCode, int tableType);
    // Null for a name the server has not sent.
    const std::string* GetServerParameter(const std::string& name) const;
    bool GetServerParameter(const std::string& name, std::string& value) const;
    // "QV_VERSION", "QV_RODORAZO" and "QV_VELMORAN" as decimal numbers; 0 when absent or not a number.
    int GetServerVersion() const { return ParameterNumber("QV_VERSION"); }
    int GetRodorazoParameter() const { return ParameterNumber("QV_RODORAZO"); }
    int GetExternalSystemMode() const { return ParameterNumber("QV_VELMORAN"); }
    bool IsOperatingStrategyMenuEnabled() const;
    bool IsClientOnline(LONGLONG clientId) const;
    // The key of the text in the named dictionary as an integer; 0 for an unknown dictionary or text.
    LONGLONG FindDictionaryKeyForText(const std::string& dictionary, const std::string& text);
    // The dictionaries "clients_list" and "markets" of the catalog, when it has them.
    void AddClientToDictionary(LONGLONG clientId, const std::string& fullName);
    void AddMarketToDictionary(const std::string& code, const std::string& name);
    void SetClientName(LONGLONG clientId, const std::string& fullName) {
        AddClientToDictionary(clientId, fullName);
    }
    void SetMarketName(const std::string& code, const std::string& name) {
        AddMarketToDictionary(code, name);
    }

    // A client being added: kept until its CLIENTS row arrives (an equal record is kept once).
    void AddPendingNewClient(const QvModel::SClientInfo& client);
    // A CLIENTS row, while the clients are loaded: the pending client of its full name and login is
    // taken off the list and made the current client.
    void NoteChangedClient(QvDb2::CTable& table, const QvDb2::CRow& row, bool clientsLoaded);
    std::size_t GetPendingNewClientCount() const { return m_pendingNewClients.size(); }

    // ---- table categories and catalog look-ups ----
    static constexpr int kTableCategoryCount = 41;
    void LoadTableCategoryNames();
    void ReloadTableCategoryNames() { LoadTableCategoryNames(); }
    // Empty for a number outside the list.
    std::string GetTableCategoryName(int category) const;
    LONG GetTableCategory(const std::string& tableName) const;
    // A table that has flags keeps them.
    void SetTableCategory(const std::string& tableName, LONG flags);
    // A trailing "*" of a table family is dropped first.
    const QvMeta::CTable* FindCatalogTable(const std::string& name) const;
    const QvMeta::CTable* FindCatalogTableByName(const char* name) const;
    int GetFieldIndex(const std::string& tableName, const char* acronym) const;
    // The catalog markets among the table's parents, in parent order; the number of parents.
    int GetTableMarkets(const std::string& tableName, std::vector<std::string>& markets) const;
    SSecurityInfo FindInstrumentInMarkets(const std::vector<std::string>& marketCodes,
                                          const std::string& name, bool byName) const;
    SSecurityInfo FindInstrumentForTable(const std::string& tableName, const std::string& name) const;
    std::string GetRowMarketCode(const QvDb2::CTable& table, const QvDb2::CRow& row) const;
    bool LoadInstruments(const std::string& marketCode, std::map<std::string, SSecurityInfo>& instruments);
    bool SetChosenMarkets(const std::vector<std::string>& marketCodes, bool useFilter);
    // The market code whose text the dictionary "markets" shows; empty when unknown.
    std::string GetMarketCodeByText(const std::string& text);
    // The fields of the instrument's row in the market's quotes table, in the order asked (0 for a
    // field the table lacks); false when there is no such row.
    bool GetQuoteFields(const std::string& marketCode, const std::string& secCode,
                        const std::vector<std::string>& acronyms, std::vector<double>& values);

    // ---- kept rows ----
    // The local rows of a table by key: put back when a portfolio table is cleared.
    std::map<std::string, std::map<std::int64_t, QvDb2::CRow>>& GetLocalRows() { return m_localRows; }
    std::map<SPlannedPortfolioKey, std::int64_t>& GetPlannedPortfolioRows() { return m_plannedPortfolioRows; }
    std::set<ULONG>& GetActiveClients() { return m_activeClients; }
    std::set<std::int64_t>& GetLimitTypeClients() { return m_limitTypeClients; }
    // The instruments the server listed for a table.
    std::map<std::string, std::vector<SSecurityInfo>>& GetInstrumentLists() { return m_instrumentLists; }
    IDataSourceUpdater& GetDataSourceUpdater();
    // Quotes, position costs, the recomputed portfolio columns and the valuations of this server.
    CServerValuation& GetValuation() const { return *m_valuation; }
    // The clients' variation-margin sums of PORTFOLIO_PSFU, by client and broker reference.
    std::map<SPositionKey, double>& GetVariationMarginSums() { return m_variationMarginSums; }

    // ---- orders, deals, local mirrors, reference rows and table reload (orders/) ----
    CServerOrders& GetOrders() const { return *m_orders; }
    std::vector<SDeferredPlannedPortfolio>& GetDeferredPlannedPortfolio() {
        return m_deferredPlannedPortfolio;
    }
    std::vector<std::string>& GetSettleCodes() { return m_settleCodes; }
    void SetOwnClientId(LONG id) { m_ownUserId = id; }
    // The own client's key identifier and last entry, into the current connection record.
    void SetOwnClientTexts(std::string cryptoKey, std::string lastEntry) {
        m_currentConnInfo.cryptoKey = std::move(cryptoKey);
        m_currentConnInfo.lastEntry = std::move(lastEntry);
    }
    const std::string& GetAwaitedTable() const { return m_awaitedTable; }
    void SetAwaitedTable(std::string name) { m_awaitedTable = std::move(name); }
    // The data-ready flag, and the main frame told to look at its refresh command again.
    void SetDataReady(bool ready);
    const std::map<std::string, std::string>& GetOrdersToPortfolio() const { return m_ordersToPortfolio; }
    void ReloadTable(const std::string& name);

protected:
    std::deque<std::unique_ptr<QvController::CCommMessage>>& QueueFor(
        QvController::CCommMessage& item) override;
    // The main window drains the queue at the posted kDrainQueue.
    void RequestDrain() override;
    void LoadCatalog() override;
    QvController::CBaseDataSrc* CreateDataSource() override;
    void CreateTables(bool disk) override;
    void OnLoadComplete() override;
    void OnConnectionClosed() override;

    // The last connection information: read at Start, written at Stop.
    virtual bool ReadLastConnInfo();
    virtual bool WriteLastConnInfo();
    // Where the security context's provider library of that type is; the program folder's by default.
    virtual std::string GetSecurityLibraryPath(int type);
    // Opens the security context of the settings; false, and the failure shown, when it fails.
    bool OpenServerSecurity(const SServerSettings& server);
    // Takes the other connection down when it depends on this one.
    void DisconnectDependent();
    void ApplyServerParameters(QvComm2::CMessage& message);
    void RebuildCatalogMaps();
    // A pending wait freed and its table and key handed on with no row.
    void DropTableRequest();

    static int Slot(EServerService slot) { return static_cast<int>(slot); }
    int ParameterNumber(const char* name) const;
    // Each stage of a row event on its own: a failure is logged as the event's stage and the next
    // stage still runs.
    template <class F>
    void RunStage(const char* event, const char* stage, const QvDb2::CTable& table, F&& run);
    // The rest of a row added or changed where the quick looks did not do all: the valuation's full
    // look unless its quick one did (`valued`), then the stages.
    [[gnu::noinline]] void OnRowStored(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                       const QvDb2::CRow& oldRow, int change, bool valued);
    // Whether a row added or changed needs none of the stages.
    bool StagesPassOver(const QvDb2::CTable& table);
    // Those after the valuation's, in order; `handled`: the table has a handler of its own.
    void RunStages(const char* event, QvDb2::CTable& table, const QvDb2::CRow& newRow,
                   const QvDb2::CRow& oldRow, int change, bool handled);
    // ChooseTableHandler of the table's name, kept for the table of the last row event.
    ETableHandler HandlerOf(const QvDb2::CTable& table) const;
    void ReportFailure(const std::string& where, const std::string& message);
    // The row, added or changed, as the answer an editor waits for.
    void TakeRowAnswer(const QvDb2::CTable& table, const QvDb2::CRow& row, bool added);
    void RegisterNoticeHandlers();
    // The dictionary "markets" of the board code in that column.
    std::string MarketName(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* acronym);
    void PlayTableAlarm(const char* event, const QvDb2::CTable& table);
    // The notice box, when the warning "take_stop_alert_go" is on.
    void PostLevelNotice(const char* format, const QvDb2::CTable& table, const QvDb2::CRow& row,
                         const char* levelColumn);
    bool IsRequestWaiting(const QvDb2::CTable& table, const QvDb2::CRow& row, ULONG waiting,
                          SAlertInfo& alert);
    void RaiseRequestAlert(const SAlertInfo& alert, const std::string& logText,
                           const std::string& logCaption);
    // The columns the notices read, by the table's generation (-1: the table lacks it).
    struct SNoticeColumns {
        int condition = -1, shortName = -1, board = -1, alertLevel = -1, marketLevel = -1, activation = -1;
    };
    const SNoticeColumns& NoticeColumns(const QvDb2::CTable& table);
    LONG AnnouncedCondition(const SNoticeColumns& columns, const QvDb2::CRow& newRow,
                            const QvDb2::CRow& oldRow, int change);
    void WithdrawRequestAlert(const QvDb2::CTable& table, const QvDb2::CRow& row);
    void CreateService(EServerService slot);
    void StartServices();
    void DeleteService(EServerService slot, bool stop, bool save);

    const int m_index;
    IServerHost* m_host;
    std::string m_userDataFolder;

    // In the order of the controller's members.
    SLastConnInfo m_currentConnInfo;
    SLastConnInfo m_lastConnInfo;
    bool m_latinAtLastLoad = false;
    bool m_loggedIn = false;
    bool m_started = false;
    bool m_qvTessamar = false;
    std::map<std::string, LONG> m_tableCategories;
    std::map<std::string, std::string> m_ordersToPortfolio;
    std::map<std::string, std::string> m_portfolioToOrders;
    std::map<std::string, std::string> m_marketQuotes;
    std::vector<SDeferredPlannedPortfolio> m_deferredPlannedPortfolio;
    std::unique_ptr<IServerModel> m_model;
    std::vector<std::string> m_settleCodes;
    LONG m_ownUserId = -1;
    std::set<std::string> m_signedOrderNames;
    std::map<std::string, std::string> m_serverParameters;
    ULONG m_sessionNumber = 0xFFFFFFFFu;
    bool m_sessionChanged = false;
    std::time_t m_lastFullLoadDay = 0;
    std::set<ULONG> m_activeClients;
    bool m_dataReady = false;
    std::string m_awaitedTable;
    std::map<std::string, std::map<std::int64_t, QvDb2::CRow>> m_localRows;
    CAlertController m_alerts;
    int m_connectionState = kDisconnected;
    std::uint32_t m_lossTime = 0;
    bool m_showLossNotice = true;
    // The new password sent and not yet taken by a login; never logged.
    std::string m_newPassword;
    bool m_passwordPending = false;
    std::int64_t m_serverTimeOffset = 0;
    bool m_noMarketsParameter = false;
    std::string m_newsTableName;
    std::set<std::int64_t> m_limitTypeClients;
    std::vector<std::string> m_tableCategoryNames;
    std::map<SPositionKey, double> m_variationMarginSums;
    std::map<std::string, std::vector<SSecurityInfo>> m_instrumentLists;
    std::string m_catalogFilePath;
    std::map<int, std::string> m_catalogBlocks;
    std::array<std::unique_ptr<IServerService>, kServerServiceCount> m_services;
    IDatabaseExport* m_exportDB = nullptr;

    // The session's.
    std::string m_logFolder;
    bool m_tablesOnDisk = false;
    bool m_catalogReceived = false;
    bool m_serverTimeKnown = false;
    bool m_extConnectorEnabled = false;
    bool m_riskControlRequested = false;
    // The wait before the login requests.
    DWORD m_loginRequestDelay = 500;
    mutable Win32::CCriticalSection m_tableRequestLock;
    std::string m_tableRequestName;
    std::int64_t m_tableRequestKey = -1;
    LONG m_tableRequestValue = 0;
    bool m_tableRequestWaiting = false;
    CRowAnswerWait m_rowAnswer;

    // The numbered requests and the downloads in progress, by request number.
    std::atomic<LONG> m_requestCounter{0};
    struct SFileDownload {
        std::string path;
        std::map<int, std::vector<BYTE>> blocks;
        std::size_t bytes = 0;  // in the blocks
        std::size_t limit = 0;
    };
    // Ends a download unwritten: the event log says why, the file log is told.
    void FailDownload(LONG request, const std::string& reason);
    // The answers whose end never came, dropped with the connection.
    void DropPendingDownloads();
    void DropPendingNews();
    std::map<LONG, SFileDownload> m_fileDownloads;
    // A chunk's text with its padding and its bytes, kept between answers.
    std::string m_chunkText;
    std::vector<BYTE> m_chunkBytes;
    LONG m_newsListRequest = -1;
    std::vector<SLogNews> m_collectedNews;
    // The position of each id in m_collectedNews.
    std::unordered_map<LONG, std::size_t> m_collectedNewsIndex;
    // The news texts asked for, by request number, each with its parts by part number (I_RID).
    struct SNewsTextRequest {
        HWND window = nullptr;
        SLogNews item;
        std::map<LONG, std::string> parts;
    };
    std::map<LONG, SNewsTextRequest> m_newsTextRequests;
    bool OnNewsTextAnswer(QvComm2::CMessage& message);
    std::vector<SLogNews> ReadNewsRecords(QvComm2::CMessage& message) const;
    std::string NewsFieldNumber(const char* acronym, int fallback) const;
    void AppendFeAndIndexes(CRequestText& text);

    // Beside the members above.
    std::string m_controllerDataFolder;
    CServerServiceFactories m_factories;
    std::array<TableRowHandler, static_cast<int>(ETableHandler::None)> m_tableHandlers;
    std::array<bool, static_cast<int>(ETableHandler::None)> m_handlerReadsOldRow{};
    // The handler of the table of the last row event, by its address and columns stamp.
    mutable const QvDb2::CTable* m_handlerTable = nullptr;
    mutable std::uint64_t m_handlerColumns = 0;
    mutable ETableHandler m_handler = ETableHandler::None;
    CHeldSecurityRows m_heldSecurities;
    // The name columns of a securities table, kept while its columns stay as they were: rows come in
    // runs of one table.
    struct SSecurityColumns {
        const QvDb2::CTable* table = nullptr;
        std::uint64_t columnsStamp = 0;
        int shortName = -1;  // I_SHORTNAME, else I_SECCODE, else I_NAME
        int code = -1;       // I_NAME
    };
    SSecurityColumns m_securityColumns;
    const SSecurityColumns& SecurityColumns(const QvDb2::CTable& table);
    std::map<SPlannedPortfolioKey, std::int64_t> m_plannedPortfolioRows;
    std::vector<QvModel::SClientInfo> m_pendingNewClients;
    std::unique_ptr<IDataSourceUpdater> m_updater;
    std::unique_ptr<CServerValuation> m_valuation;
    std::unique_ptr<CServerOrders> m_orders;
    int m_taExportStatus = 2;
    bool m_trustManagement = false;
    bool m_statusFlag = false;
    std::unordered_map<std::uint64_t, SNoticeColumns> m_noticeColumns;
    SNoticeColumns m_uncachedNoticeColumns;
    // The consumer registry's load flag as the connection thread reads it.
    std::atomic<bool> m_envelopesFirst{false};
};
