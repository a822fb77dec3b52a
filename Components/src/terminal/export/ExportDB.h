#pragma once
// The database export of one server controller: its entries mirror server tables into outside tables
// over ODBC. The GUI thread only copies each row event's values into the entry's bounded queue; the
// entry's worker connects, runs the statements in order (one transaction per batch of queued events)
// and reports to the event log through the host. A connected entry's start empties the output table
// and inserts every current row in one transaction; an entry whose queue overflows is started afresh
// the same way. An active entry that is not connected is tried again 30 s after its last stop.
// Between a lost connection and the end of the next load the server's tables are emptied or made
// anew and filled again, their instruments perhaps under other keys: their row events are not
// exported then, and at the load's end every started entry is started afresh from the tables.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/export/DBHelper.h"
#include "terminal/export/ExportDBSettings.h"
#include "terminal/server/ServerServices.h"

namespace QvDb2 {
class CTable;
}

struct SExportDBHost {
    // The owning controller's table of that name, or null.
    std::function<QvDb2::CTable*(const std::string& name)> findTable;
    // Any thread: one event-log line (kind 0 failures, 5 notices, 2 warnings).
    std::function<void(int kind, const std::string& text)> log;
    // Milliseconds of the tick counter; null: the system's.
    std::function<DWORD()> tick;
};

struct SExportDBConnection;

class CExportDB : public IServerService, public IDatabaseExport {
public:
    static constexpr DWORD kRetryMs = 30000;
    static constexpr size_t kMaxQueue = 200000;  // queued row events of one entry before it reloads
    static constexpr size_t kMaxBatch = 5000;    // row events of one transaction

    explicit CExportDB(SExportDBHost host);
    ~CExportDB() override;
    CExportDB(const CExportDB&) = delete;
    CExportDB& operator=(const CExportDB&) = delete;

    void AddExport(const SExportDBSettings& settings);
    bool GetExport(int index, SExportDBSettings& settings) const;
    void SetExport(int index, const SExportDBSettings& settings);
    int GetExportCount() const { return static_cast<int>(m_entries.size()); }
    void RemoveExport(int index);
    void RemoveAllExports();
    void SetActive(int index, bool active);
    void GetSettings(std::vector<SExportDBSettings>& destination) const;
    int LoadSettings(const std::vector<SExportDBSettings>& source);
    void RetryConnections();
    // The entry's worker has connected and exported its rows (and has not stopped since).
    bool IsConnected(int index) const;
    // Waits until every entry's worker has run what was queued; for tests and the program's close.
    void WaitIdle() const;

    void OnConnectionLost() override;
    void OnLoadEnded() override;

    void OnRowsChanged(const std::string& tableName, const QvDb2::CRow& row, bool isNew) override;
    void OnRowDeleted(const std::string& tableName, std::int64_t key) override;
    void OnTableCleared(const std::string& tableName) override;

    // The four statements of an entry, as its worker prepares them with the driver's quote.
    struct SStatements {
        std::string insert, update, remove, clear;
    };
    static SStatements BuildStatements(const SExportDBSettings& settings, const std::string& quote);

private:
    void Start(int index);
    void Stop(int index);
    void RetryConnection(int index);
    void RebuildTableMap();
    // The values of a row in the order of the insert statement's parameters.
    std::vector<QvAdmin::SDbValue> RowValues(int index, int table, const QvDb2::CRow& row);
    // One row event for a started entry; an entry whose queue is full starts afresh instead.
    void QueueEvent(int index, int table, int kind, std::vector<QvAdmin::SDbValue> values);
    bool IsLive(int index) const;
    // The table whose rows stand for a source table: the table of its name when it keeps rows, else
    // its instrument table (the name with "*"); null when neither does.
    QvDb2::CTable* RowsTable(int index, int table) const;
    DWORD Tick() const;

    SExportDBHost m_host;
    std::vector<SExportDBSettings> m_entries;
    std::vector<std::unique_ptr<SExportDBConnection>> m_connections;
    std::multimap<std::string, std::pair<int, int>> m_tableMap;
    bool m_reloading = false;  // the connection was lost and its next load has not ended
};

// The factory of the controller's DatabaseExport slot: tables of the owning controller, reports to
// the event log on the GUI thread.
ServerServiceFactory MakeExportDBFactory();

namespace QvDb2 {
class CDataSource;
}

// The entry's source tables and columns against the tables the data source now holds: missing
// tables leave the entry, the columns are built anew (the record number, in a composite entry the
// table name, then the tables' columns) and every destination column follows its source column to
// its new place. True when something changed; `report` says what.
bool CheckExportSources(QvDb2::CDataSource& source, SExportDBSettings& settings, std::string& report);
