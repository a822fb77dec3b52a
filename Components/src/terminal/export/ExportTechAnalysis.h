#pragma once
// The technical-analysis export of the first server: it loads the quote-server library QvDdi.so,
// starts its server (127.0.0.1:2189) and the stub program beside the terminal, and hands the library
// one quote record at a time from a worker of its own. For every symbol the analysis program asks for
// (and the settings' symbol map knows), a queue holds the day's trades it has not received yet (from a
// history request), then the live trades and quote changes of the server's tables.
//
// It starts only once the symbol map holds an instrument: with no export configured, no library, stub
// or port is taken. The library's thread only records what the program asks for; every start and
// removal of a symbol, and every event-log entry, is handed to the GUI thread.
//
// Locks: the library's, then the history provider's, then the export's; the export never calls the
// library or the provider while it holds its own.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QvDdi/QvDdi.h"
#include "terminal/foundation/Sync.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"
#include "terminal/server/history/HistoryConsumer.h"

class CServerController;
class CSettings;
namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

// One pending quote: a trade (last not 0) or a quote change.
struct SExportTAQuote {
    TimeValue time = 0;  // seconds since 1970 of the trade's local date and time
    double last = 0;
    std::int32_t volume = 0;
    double bid = 0;
    double ask = 0;
    double high = 0;
    double low = 0;
};

class CSymbolHistoryQueue {
public:
    enum EState { kNew = 0, kWaitingForHistory = 1, kHistoryAnswered = 2, kStreaming = 3 };

    explicit CSymbolHistoryQueue(std::string symbol) : m_symbol(std::move(symbol)) {}

    void PushHistory(const SExportTAQuote& quote) { m_history.push_back(quote); }
    void PushLive(const SExportTAQuote& quote) { m_live.push_back(quote); }
    bool PopHistory(SExportTAQuote& quote);
    bool PopLive(SExportTAQuote& quote);
    // By time, ascending.
    void SortHistory();
    TimeValue GetNewestHistoryTime() const { return m_history.empty() ? 0 : m_history.back().time; }
    std::size_t GetHistorySize() const { return m_history.size(); }
    std::size_t GetLiveSize() const { return m_live.size(); }

    // A queue whose history was answered and handed over streams from then on.
    EState GetState();
    void SetState(EState state) { m_state = state; }
    std::int32_t GetRequestId() const { return m_requestId; }
    void SetRequestId(std::int32_t id) { m_requestId = id; }
    const std::string& GetSymbol() const { return m_symbol; }

private:
    std::string m_symbol;
    EState m_state = kNew;
    std::int32_t m_requestId = -1;
    std::deque<SExportTAQuote> m_history;
    std::deque<SExportTAQuote> m_live;
};

// Where the export finds what it loads, starts and keeps.
struct SExportTAPaths {
    std::string library;    // QvDdi.so
    std::string stub;       // vorova.exe
    std::string lastTimes;  // lasttime.dat
    static SExportTAPaths ProgramDefaults();
};

// The export status the main window reports: the library or the stub program is missing, or it runs.
enum EExportTAStatus { kExportTALibraryMissing = 0, kExportTAStubMissing = 1, kExportTARunning = 2 };

class CExportTechAnalysis : public IServerService,
                            public CHistoryConsumer,
                            public QvController::CDataConsumer {
public:
    static constexpr const char* kStubMutex = "ZIR_VOROVA_STUB_SERVER_MUTEX";

    CExportTechAnalysis(CServerController& controller,
                        SExportTAPaths paths = SExportTAPaths::ProgramDefaults());
    ~CExportTechAnalysis() override;

    // ---- IServerService ----
    // Starts the export when the settings' symbol map holds an instrument.
    void Start() override;
    void Stop() override;

    // Loads the library, starts its server, the stub and the worker, subscribes the trades and quotes
    // tables; false (and the status says why when a file is missing) when any of it failed.
    bool StartExport();
    bool IsRunning() const { return m_running.load(); }
    bool IsClientConnected() const { return m_clientConnected.load(); }
    // Quotes the library refused to send since the export started.
    std::uint64_t GetFailedPushes() const { return m_failedPushTotal.load(); }

    // ---- the settings dialog, GUI thread ----
    void PruneLastSentTimes();
    void ClearLastSentTimes();

    // ---- the library's thread ----
    int OnDdiEvent(const char* text, int code);

    // ---- symbols and their queues (GUI thread) ----
    void StartSymbol(const std::string& symbol);
    void CreateSymbolQueue(const std::string& symbol);
    void RemoveSymbolQueue(const std::string& symbol);
    void RemoveAllSymbolQueues();
    void RequestSymbolHistory(const std::string& symbol);

    // ---- the worker's half; tests call them ----
    bool PickNextQuote(SDdiQuote& record, std::string& symbol, TimeValue& time);
    static void BuildQuoteRecord(const std::string& symbol, const SExportTAQuote& quote, bool bidAsk,
                                 SDdiQuote& record);
    void LoadLastSentTimes();
    void SaveLastSentTimes();
    TimeValue GetLastSentTime(const std::string& symbol);
    void SetLastSentTime(const std::string& symbol, TimeValue time);
    // What a symbol's queue holds now; false when the symbol has none.
    struct SQueueState {
        int state = 0;
        std::int32_t requestId = -1;
        std::size_t history = 0;
        std::size_t live = 0;
    };
    bool DescribeQueue(const std::string& symbol, SQueueState& out);
    std::set<std::string> GetRequestedSymbols();

    // ---- history and table events (GUI thread) ----
    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest& request) override;
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

    // The time of a trade from its date value (an automation date or a "DD.MM.YYYY" text) and its
    // "HH:MM:SS" text, as local time; 0 when either cannot be read.
    static TimeValue DateTimeFromDateAndTime(const CVarType& date, const std::string& time);

private:
    class CWorker;
    friend class CWorker;
    struct SQuotesRow;

    int ExportThread();
    void PushFailed();
    // Every table the catalog has of that type.
    std::vector<std::string> CatalogTables(int type) const;
    void Subscribe();
    // Hands `work` to the GUI thread; dropped when the export is gone by then.
    void Post(std::function<void()> work);
    void Log(const std::string& text);
    const CSettings* Settings() const;
    // The settings' entry of a symbol, empty texts when it has none.
    SExportTASymbol FindSymbol(const std::string& symbol) const;
    bool FindQuotesRow(const SExportTASymbol& entry, SQuotesRow& row);
    std::string FindTradesTable(const std::string& marketCode) const;
    CSymbolHistoryQueue* FindQueue(const std::string& symbol);
    bool BidAskOn() const;
    void ReleaseAll();

    CServerController& m_controller;
    SExportTAPaths m_paths;

    Win32::CCriticalSection m_lock;
    SDdiFunctions m_functions{};
    void* m_server = nullptr;
    HANDLE m_stubMutex = nullptr;
    HMODULE m_library = nullptr;
    std::unique_ptr<Win32::CAutoResetEvent> m_wake;
    std::unique_ptr<CWorker> m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_loadComplete{false};
    std::atomic<bool> m_clientConnected{false};
    TimeValue m_newestTradeTime = 0;
    std::map<std::string, TimeValue> m_lastSent;
    std::set<std::string> m_requested;
    std::map<std::string, std::unique_ptr<CSymbolHistoryQueue>> m_queues;
    std::string m_lastLive;
    std::string m_lastHistory;
    // GUI thread only.
    std::vector<std::string> m_tradesTables;
    std::vector<std::string> m_quotesTables;

    std::atomic<std::uint64_t> m_failedPushes{0};
    std::atomic<std::uint64_t> m_failedPushTotal{0};
    std::atomic<bool> m_failureReportPending{false};
    // Goes with the export: work posted to the GUI thread checks it is still there.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

ServerServiceFactory MakeTechAnalysisExportFactory();
