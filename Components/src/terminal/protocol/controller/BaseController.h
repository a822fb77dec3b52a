#pragma once
// The spine of one server connection: the catalog, the dictionaries, the table data source, the
// connection thread, the security context and its log, the queue of what the connection thread
// receives, the consumer registry and the transliterator. It builds the local tables from the
// catalog, subscribes to them, turns the server's messages into table changes that reach the
// consumers, and builds and sends row requests.
//
// Everything runs on the GUI thread except Post, which the connection thread calls.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/foundation/Sync.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/protocol/controller/Dictionaries.h"
#include "terminal/tables/DataSource.h"

class CRequestText;

namespace QvComm2 {
class CMessage;
class CStatusInfo;
}  // namespace QvComm2

namespace QvController {

class CBaseDataSrc;
class CBaseSecurity;
class CCommMessage;
class CCommMessageBatch;
class CSecurityLog;
class CTransliterator;

class CBaseController : public QvDb2::IDataSourceEvents,
                        public CDataConsumerSupport,
                        public IConnectionOwner {
public:
    CBaseController();
    ~CBaseController() override;
    CBaseController(const CBaseController&) = delete;
    CBaseController& operator=(const CBaseController&) = delete;

    QvMeta::CCatalog& GetCatalog() { return m_catalog; }
    CDictionaryCtrl& GetDictionaryCtrl() { return m_dictionaries; }
    // Null before Start and after Stop.
    CBaseDataSrc* GetDataSource() const { return m_dataSource.get(); }
    CBaseConnection* GetConnection() const { return m_connection.get(); }
    CBaseSecurity* GetSecurity() const { return m_security.get(); }
    CSecurityLog* GetSecurityLog() const { return m_securityLog.get(); }

    void SetEnglishNames(bool english) { m_englishNames = english; }
    bool GetEnglishNames() const { return m_englishNames; }
    // The bound, in messages, at which the connection thread stops reading the socket until the GUI
    // thread has taken some; 0: none.
    void SetQueueLimit(unsigned limit);

    // A null name leaves the controller without a log. False (and no log) when making it fails.
    bool CreateSecurityLog(const char* name);
    void SetSecurityLogParties(const std::string& local, const std::string& remote, LONG kind);
    void LogSentMessage(const std::string& envelope, const std::string* plain,
                        const std::vector<BYTE>* signature) override;

    // The program file's folder without a trailing separator.
    const std::string& GetProgramFolder();
    // "%u.%u.%u.%u" of the program file; empty when it has none (asked again next time).
    const std::string& GetProgramVersion();
    const std::string& GetClientVersion() { return GetProgramVersion(); }
    // Where the tables keep their files and the security log its folder "Seclog"; both default to
    // the program folder. The owner points them at the user's folders before Start.
    void SetDataFolder(const std::string& folder) { m_dataFolder = folder; }
    const std::string& GetDataFolder();
    void SetSecurityLogFolder(const std::string& folder) { m_securityLogFolder = folder; }
    std::string GetSecurityLogFolder();
    // The folder of the feed's log "feed.log" (the reading paused and resumed, what escaped a
    // dispatch); empty: the program folder. Set before Start.
    void SetFeedLogFolder(const std::string& folder) { m_feedLogFolder = folder; }
    const std::string& GetFeedLogFolder() const { return m_feedLogFolder; }

    // A private copy of a catalog table for a view; ranked with the others.
    void AddTableCopy(const std::string& baseName, const std::string& newName, bool disk);
    void RemoveTableCopy(const std::string& name);
    void ForgetTable(const std::string& name) { RemoveTableCopy(name); }

    // ---- the data source's events ----
    void OnSourceOpened() override;
    void OnSourceClosed() override;
    void OnTableAdded(QvDb2::CTable& table) override;
    void OnTableOpened(QvDb2::CTable& table) override;
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnRowAdded(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnRowChanged(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow) override;
    // As the consumers of the table answer.
    bool TakesOldRow(const QvDb2::CTable& table) const override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;

    // ---- the queue ----
    virtual void ClearQueue();
    // On the connection thread: waits while the queue holds its limit of messages, until some are
    // taken out or `stopEvent` is set; the item is queued either way. The post that finds no drain
    // asked for asks for one (RequestDrain).
    void Post(std::unique_ptr<CCommMessage> item, HANDLE stopEvent) override;
    // Dispatches the oldest message (of a batch, or an item); true while more ordinary ones wait.
    // Whatever a dispatch throws is logged and goes no further.
    virtual bool ProcessMessage();
    // Dispatches until the queue is empty or `budget` ms have passed; at least one message. What is
    // left asks for the next drain.
    virtual void ProcessMessages(DWORD budget);
    // The drain that RequestDrain asked for: it begins, so the next may be asked for.
    void ProcessRequestedMessages(DWORD budget);
    // Set while items are queued.
    HANDLE GetQueueEvent() const { return m_queueNotEmpty.GetHandle(); }
    // Items queued (a batch counts once), and the messages they hold.
    std::size_t GetQueueSize() const;
    std::size_t GetQueuedMessages() const;

    // ---- dispatch ----
    virtual void DispatchCommMessage(CCommMessage& item);
    virtual void DispatchMessage(QvComm2::CMessage& message);
    virtual void OnLoginComplete(CCommMessage& item);
    virtual void OnRecognizeLogin(CCommMessage& item);
    virtual void OnSecured();
    virtual void OnConnectionClosed();
    virtual void OnLoadComplete();
    // The subclass reports LoadPercent of the two counts.
    virtual void OnLoadProgress(int subscribed, int loaded);
    virtual void OnServerTime();
    virtual void OnEnvelope(QvComm2::CMessage& message);
    // Owns the record; `message` is null for the terminal's own records.
    virtual void OnStatus(std::unique_ptr<QvComm2::CStatusInfo> status, QvComm2::CMessage* message);
    virtual void OnDeleteRowMessage(QvComm2::CMessage& message);
    virtual bool OnRowMessage(QvComm2::CMessage& message, bool add);
    virtual void OnClearTableMessage(QvComm2::CMessage& message);
    virtual bool OnSnapshotMessage(QvComm2::CMessage& message);
    virtual bool LoadSnapshot(QvComm2::CMessage& message, bool extraField);
    virtual bool OnCode220(QvComm2::CMessage& message);
    virtual bool OnCode230(QvComm2::CMessage& message);
    virtual bool OnCode203(QvComm2::CMessage& message);
    virtual bool OnCode224(QvComm2::CMessage& message);
    // The text converted to the column's type; an empty text in a column that is not text, or a text
    // the type does not take, becomes null.
    virtual void SetFieldFromText(QvDb2::CTable& table, QvDb2::CRow& row, int column, const char* text,
                                  int length = -1);
    // The rows of a message from field `from` on, as the snapshots and the table answers carry them:
    // each GS after the first, and the end, closes a row; names in English in Latin mode. A row whose
    // `markColumn` holds 1 goes to `marked` when that is given.
    void ReadRows(QvComm2::CMessage& message, int from, QvDb2::CTable& table,
                  const QvMeta::CStructure& structure, std::vector<QvDb2::CRow>& rows,
                  std::vector<QvDb2::CRow>* marked = nullptr, int markColumn = -1);
    // The first occurrence of the first known Russian phrase put into English.
    std::string TranslateFullName(const std::string& text) const;

    // The loaded percentage: 0 with nothing subscribed, never outside 0 to 100.
    static int LoadPercent(int subscribed, int loaded);

    // ---- requests ----
    // 0: the table type is not subscribed.
    virtual unsigned GetSubscriptionCode(int tableType);
    unsigned GetRequestCode(int tableType) { return GetSubscriptionCode(tableType); }
    virtual void FormatSubscription(std::string& text);
    virtual CRequestText& BuildSubscription(CRequestText& request);
    // False, and the request handed to OnRequestNotSent, before the login has completed. A
    // transaction, and a table marked addressed, always go in the envelope.
    virtual bool Send(const std::string& name, const std::string& request, bool secure);
    bool SendRequest(const std::string& name, const std::string& request, bool secure) {
        return Send(name, request, secure);
    }
    bool SendTableRequest(const std::string& name, const std::string& request, bool secure) {
        return Send(name, request, secure);
    }
    // One row request: operation "1" delete, "2" insert or transaction (key -1), "3" change. Empty
    // values are left out. Throws Win32::CException, with `request` as it was, for a name that is
    // no table or transaction of the catalog, a row longer than its structure, or a value holding a
    // zero or separator byte.
    virtual void CreateZentiMsg(CRequestText& request, const char* operation, const std::string& name,
                                std::int64_t key, const QvDb2::CRow* row);
    // The catalog's defaults into the row's empty values; the number of fields of the structure,
    // 0 for a name the catalog does not hold.
    virtual int FillDefaults(const std::string& name, QvDb2::CRow& row);
    int ApplyFieldDefaults(const std::string& n, QvDb2::CRow& r) { return FillDefaults(n, r); }
    int FillDefaultValues(const std::string& n, QvDb2::CRow& r) { return FillDefaults(n, r); }
    int FillRowDefaults(const std::string& n, QvDb2::CRow& r) { return FillDefaults(n, r); }
    int ApplyCatalogDefaults(const std::string& n, QvDb2::CRow& r) { return FillDefaults(n, r); }
    // The text of a value as the server reads it: numbers in decimal, doubles without grouping and
    // with every decimal they carry, dates dd.mm.yyyy.
    static std::string ValueText(const CVarType& value);
    virtual void OnRequestNotSent(std::string request);

    // ---- life ----
    virtual void Start();
    virtual void Stop();
    virtual bool Connect() = 0;
    virtual bool Disconnect();
    virtual bool IsConnected();
    bool IsConnectionRunning() { return IsConnected(); }
    bool IsConnectionAlive() { return IsConnected(); }
    bool IsConnectionActive() { return IsConnected(); }
    virtual void GetTrafficCounters(QvComm2::STrafficCounters& counters);

    // ---- security ----
    bool HasSecurity() override { return m_security != nullptr; }
    bool EncryptDecrypt(const std::string& input, std::string& output, bool encrypt,
                        std::vector<BYTE>* signature) override;
    virtual void OpenSecurity(const char* library, const char* storeSpec, const char* privateName,
                              const char* publicName);
    virtual void CloseSecurity();

    // ---- consumers and state ----
    virtual void RegisterConsumer(CDataConsumer* consumer) { Register(consumer); }
    virtual void UnregisterConsumer(CDataConsumer* consumer) { Unregister(consumer); }
    virtual bool IsLoadComplete() { return m_eodlReceived; }
    bool IsInitialLoadComplete() { return IsLoadComplete(); }
    virtual bool IsType10Loading() { return m_type10Loading; }
    bool IsTypeTenTableLoading() { return IsType10Loading(); }
    // True while a snapshot's rows are being stored and handed to the consumers.
    bool IsDispatchingUpdate() const { return m_dispatchingUpdate; }
    int GetSubscribedCount() const { return m_subscribedCount; }
    int GetLoadedCount() const { return m_loadedCount; }
    const std::string& GetServerTime() const { return m_serverTime; }

    // ---- dictionaries and names ----
    // The value of the key in the named dictionary; empty for an unknown dictionary or key.
    virtual CVarType TranslateByDictionary(const std::string& dictionary, const CVarType& key);
    // The key of the value in the named dictionary; empty for an unknown dictionary or value.
    virtual CVarType FindDictionaryKey(const std::string& dictionary, const CVarType& value);
    CVarType DictionaryText(const std::string& d, const CVarType& k) { return TranslateByDictionary(d, k); }
    CVarType TranslateDictionaryKey(const std::string& d, const CVarType& k) {
        return TranslateByDictionary(d, k);
    }
    CVarType TranslateDictionaryValue(const std::string& d, const CVarType& k) {
        return TranslateByDictionary(d, k);
    }
    CVarType DictionaryKeyToText(const std::string& d, const CVarType& k) {
        return TranslateByDictionary(d, k);
    }
    CVarType GetDictionaryText(const std::string& d, const CVarType& k) {
        return TranslateByDictionary(d, k);
    }
    CVarType LookupDictionary(const std::string& d, const CVarType& k) { return TranslateByDictionary(d, k); }
    CVarType Translate(const std::string& d, const CVarType& k) { return TranslateByDictionary(d, k); }
    CVarType DictionaryCode(const std::string& d, const CVarType& v) { return FindDictionaryKey(d, v); }
    CVarType TranslateDictionaryText(const std::string& d, const CVarType& v) {
        return FindDictionaryKey(d, v);
    }
    CVarType FindDictionaryKeyByValue(const std::string& d, const CVarType& v) {
        return FindDictionaryKey(d, v);
    }
    CVarType DictionaryTextToKey(const std::string& d, const CVarType& v) { return FindDictionaryKey(d, v); }
    CVarType GetDictionaryKey(const std::string& d, const CVarType& v) { return FindDictionaryKey(d, v); }
    // The column position of the field number, -1 when the structure has none.
    virtual int GetColumnIndex(const QvMeta::CStructure& structure, int fieldNumber);
    // With English names on, or forced: the Latin form; otherwise the text itself.
    virtual std::string Transliterate(const std::string& text, bool force = false);
    // With English names on: the server's name a Latin form was made from; otherwise the text.
    virtual std::string RestoreName(const std::string& text);
    std::string ToDisplayCode(const std::string& t, bool force = false) { return Transliterate(t, force); }
    std::string CodeFromServer(const std::string& t, bool force = false) { return Transliterate(t, force); }
    std::string TranslateSecCode(const std::string& t, bool force = false) { return Transliterate(t, force); }
    std::string ImportCode(const std::string& t) { return Transliterate(t); }
    std::string ToServerCode(const std::string& t) { return RestoreName(t); }
    std::string CodeToServer(const std::string& t) { return RestoreName(t); }
    std::string UntranslateSecCode(const std::string& t) { return RestoreName(t); }
    std::string ExportCode(const std::string& t) { return RestoreName(t); }

protected:
    // Fills m_catalog.
    virtual void LoadCatalog() = 0;
    virtual CBaseDataSrc* CreateDataSource();
    virtual CBaseConnection* CreateConnection();
    virtual void CreateDictionaries();
    virtual void CreateTables(bool disk);
    virtual void CreateTransactions();

    // The table that a row or snapshot message names: the data source's and the catalog's, both
    // there or null.
    QvDb2::CTable* FindMessageTable(const QvComm2::CMessage& message, const QvMeta::CTable** catalogTable);
    // The last table found, by the name as the message wrote it, while neither the data source's
    // tables nor the catalog changed: row messages come in runs of one table.
    struct SMessageTable {
        std::string text;
        std::uint64_t schemaVersion = 0;
        std::uint64_t catalogRevision = 0;
        QvDb2::CTable* table = nullptr;
        const QvMeta::CTable* object = nullptr;
    };
    SMessageTable m_messageTable;
    // The row a row message is decoded into, kept from one message to the next and emptied after the
    // store: a quote makes no row of its own. A store that runs a loop of its own may bring the next
    // message while the row is in use; that message decodes into a row of its own.
    struct SDecodeRow {
        QvDb2::CRow row;
        bool inUse = false;
    };
    SDecodeRow m_decodeRow;
    bool UsesSsl() const;
    // Under the queue lock, on the connection thread: the queue the item joins.
    virtual std::deque<std::unique_ptr<CCommMessage>>& QueueFor(CCommMessage& item);
    // The GUI thread is to drain the queue (ProcessMessages) soon: asked once until that drain has
    // begun, from the connection thread, or from a drain whose time ran out.
    virtual void RequestDrain() {}
    // The start request: FS "100" GS "54" FS, then the subscription, sent plain.
    void SendStartRequest();

    QvMeta::CCatalog m_catalog;
    CDictionaryCtrl m_dictionaries;
    std::unique_ptr<CBaseDataSrc> m_dataSource;
    std::unique_ptr<CBaseConnection> m_connection;
    std::unique_ptr<CBaseSecurity> m_security;
    std::unique_ptr<CSecurityLog> m_securityLog;
    std::string m_programFolder;
    std::string m_programVersion;
    std::string m_dataFolder;
    std::string m_securityLogFolder;
    std::string m_feedLogFolder;
    unsigned m_queueLimit = 0;
    std::deque<std::unique_ptr<CCommMessage>> m_queue;
    Win32::CManualResetEvent m_queueNotEmpty{false};
    Win32::CAutoResetEvent m_spaceFree{false};
    mutable Win32::CCriticalSection m_queueLock;
    // For a subclass that serves some items first (QueueFor); the base never fills it.
    std::deque<std::unique_ptr<CCommMessage>> m_priorityQueue;
    bool m_eodlReceived = false;
    int m_subscribedCount = 0;
    int m_loadedCount = 0;
    bool m_type10Loading = false;
    bool m_dispatchingUpdate = false;
    std::string m_serverTime;
    bool m_englishNames = false;
    std::unique_ptr<CTransliterator> m_transliterator;

private:
    // The oldest item, the priority queue first; `more` while ordinary items wait.
    std::unique_ptr<CCommMessage> TakeNext(bool& more);
    // The exception barrier of one dispatch.
    void DispatchGuarded(QvComm2::CMessage* message, CCommMessage* item);
    void WriteFeedLog(const char* prefix, const std::string& text) const;

    // Messages in the queues; the connection thread waits while they reach m_queueLimit.
    std::size_t m_queuedMessages = 0;
    bool m_readingPaused = false;
    // Whether m_queueNotEmpty is set: each post and take would otherwise set or reset it again.
    bool m_queueSignalled = false;
    // From asking for a drain (RequestDrain) until that drain begins, or a drain leaves the queues
    // empty: nothing asks for another meanwhile, so that one request waits in the window's queue,
    // whatever drains the timer runs beside it.
    bool m_drainRequested = false;
    // GUI thread: the batch being dispatched, and the count of ClearQueue calls, by which a dispatch
    // sees that the queue was cleared under it.
    std::unique_ptr<CCommMessageBatch> m_current;
    bool m_moreQueued = false;
    bool m_draining = false;
    unsigned m_clears = 0;
};

}  // namespace QvController
