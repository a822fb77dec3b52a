#pragma once
// The local table service of the first server's connection: a thread of its own listens on the
// loopback address, on the first port of the settings' range (Plugins BeginPort..EndPort) that it can
// listen on, and serves one Thrift connection at a time, of programs of the user who runs the
// terminal only. The service calls never touch a table: they append to, or drain, the queues below
// under one lock. The GUI thread applies the request queues every 500 ms (ProcessRequests) and fills
// the answer queues from the table and history events.
//
// Writes go only to the tables the settings name (Plugins WritableTables, comma-separated) and never
// to orders, stop-loss or take-profit tables, whatever the settings say.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "terminal/extproto/ExtProtoTypes.h"
#include "terminal/foundation/Sync.h"
#include "terminal/foundation/Thread.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"
#include "terminal/server/history/HistoryConsumer.h"

class CServerController;

namespace apache::thrift::server {
class TSimpleServer;
}

// A client's history request, as it came.
struct SExtProtoHistoryRequest {
    std::string table;
    std::vector<SExtProtoFilter> filters;
    std::int32_t number = 0;
};

struct SExtProtoDelete {
    std::string table;
    std::int64_t id = 0;
};

// One answer entry: a row (field texts in UTF-8) or an event (no fields; the id tells which).
struct SExtProtoUpdate {
    std::string table;
    std::vector<std::string> fields;
    std::int64_t id = 0;
};

// What one client may bring and leave: a string of a call (the method's name, a table's, a field's
// text), a list, and one call as a whole; and the entries an answer queue holds, beyond which they
// are lost and the queue ends with one loss marker (kLossMarkerTable, no fields, the id the number of
// entries lost) until it is drained.
struct SExtProtoLimits {
    int strings = 1 << 20;
    int lists = 1 << 16;
    int message = 16 << 20;
    std::size_t answers = 250000;
};

// What the server thread takes from the settings when it starts.
struct SExtProtoPorts {
    long long begin = 9090;
    long long end = 9099;
};

class CExtProtoServer : public IServerService,
                        public QvController::CDataConsumer,
                        public CSimpleHistoryConsumer {
public:
    // The writable tables when the settings name none: the talking system's messages.
    static constexpr const char* kDefaultWritableTables = "MESSAGES";

    explicit CExtProtoServer(CServerController& controller, SExtProtoLimits limits = {});
    ~CExtProtoServer() override;

    // ---- IServerService: the thread's life ----
    // Throws Win32::CException "Thread already running" while the thread runs.
    void Start() override;
    // Interrupts the serving (a pending accept and a connected client's read return) and waits for
    // the thread to end.
    void Stop() override;

    bool IsRunning();
    // -1 until a port was found; the found one after the thread ended.
    int GetPort() const { return m_port; }

    // ---- GUI thread: main-window timer 11 ----
    void ProcessRequests();

    // ---- the service calls, on the server thread ----
    bool Subscribe(const std::string& table);
    std::int32_t RequestHistory(const std::string& table, const std::vector<SExtProtoFilter>& filters);
    void GetUpdates(std::vector<SExtProtoUpdate>& out);
    void GetHistory(std::vector<SExtProtoUpdate>& out);
    bool Insert(const std::string& table, const std::vector<std::string>& fields);
    bool Delete(const std::string& table, std::int64_t id);
    std::int64_t GetCurrentClient() const;
    void ClearQueues();
    Win32::CManualResetEvent& GetStopEvent();

    // ---- the table and history events (GUI thread) ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override { m_connected = false; }
    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest& request) override;

    // The loss marker's table name: no table has it.
    static constexpr const char* kLossMarkerTable = "";

private:
    class CServerThread;
    friend class CServerThread;

    int Run();
    // The server thread's reports wait here for the GUI thread, which writes them to the event log.
    void Report(int kind, const std::string& caption, const std::string& text);
    void WriteReports();

    // Under m_lock.
    void Append(std::vector<SExtProtoUpdate>& queue, std::size_t& lost, SExtProtoUpdate entry);
    void Drain(std::vector<SExtProtoUpdate>& queue, std::size_t& lost, std::vector<SExtProtoUpdate>& out);

    // The GUI thread's half.
    void ApplySubscription(const std::string& table);
    void ApplyInsert(const SExtProtoInsert& insert);
    void ApplyDelete(const SExtProtoDelete& request);
    void ApplyHistoryRequest(const SExtProtoHistoryRequest& request);
    // Why a write to the table is refused; empty when it may be written.
    std::string WriteRefusal(const std::string& table) const;
    // The refusal of a request, in the event log (once per table and reason in a run).
    void Refuse(const std::string& what, const std::string& table, const std::string& why);

    CServerController& m_controller;
    const SExtProtoLimits m_limits;
    std::unique_ptr<CServerThread> m_thread;
    SExtProtoPorts m_ports;

    mutable Win32::CCriticalSection m_lock;
    std::vector<std::string> m_pendingSubscriptions;
    std::vector<SExtProtoHistoryRequest> m_pendingHistory;
    std::vector<SExtProtoInsert> m_pendingInserts;
    std::vector<SExtProtoDelete> m_pendingDeletes;
    std::vector<SExtProtoUpdate> m_updateAnswers;
    std::vector<SExtProtoUpdate> m_historyAnswers;
    std::size_t m_updatesLost = 0;
    std::size_t m_historyLost = 0;
    struct SReport {
        int kind;
        std::string caption;
        std::string text;
    };
    std::vector<SReport> m_reports;

    // The server of the serving run, while it serves; Stop reaches it only through this.
    std::mutex m_runningLock;
    std::shared_ptr<apache::thrift::server::TSimpleServer> m_running;

    std::atomic<int> m_port{-1};
    std::atomic<std::int64_t> m_currentClient{-1};
    std::atomic<bool> m_connected{false};
    // The refusals told so far, "what table why".
    std::set<std::string> m_told;
};
