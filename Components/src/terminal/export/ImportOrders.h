#pragma once
// The order import: rows of an outside table (columns "record_id", "status" 0 new / 1 done,
// "transaction_name" and the fields by acronym) become orders of the first server, each through the
// order gate as any order is. A row is claimed (its status set to 1) before its order goes, and
// given back when the order could not go for a lost connection, so no row is sent twice, even when a
// pass fails half-way. Only transactions of the allow-list are sent; a table name in a row is
// refused. GUI thread only: the main window's timer 1 runs a pass.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/export/ExportDBSettings.h"

class CServerController;

namespace QvOrder {
struct SOrderAction;
}

namespace QvAdmin {
class CDbConnection;
class CDbStatement;
}  // namespace QvAdmin

struct SImportOrdersHost {
    // The first server's controller; null while there is none.
    std::function<CServerController*()> server;
    // One event-log line (kind 0 failures, 2 warnings, 5 notices).
    std::function<void(int kind, const std::string& text)> log;
    // Milliseconds of the tick counter; null: the system's.
    std::function<DWORD()> tick;
    // The first server is connected and knows its client; null: asked of the server.
    std::function<bool()> connected;
    // Sends one order through the gate; null: QvOrder::SendOrders.
    std::function<bool(QvOrder::SOrderAction& action)> send;
};

class CImportOrders {
public:
    static constexpr DWORD kRestartMs = 30000;

    explicit CImportOrders(SImportOrdersHost host);
    virtual ~CImportOrders();
    CImportOrders(const CImportOrders&) = delete;
    CImportOrders& operator=(const CImportOrders&) = delete;

    // Opens the database, checks the table and runs one pass; a failure is logged and stops it.
    void Start();
    void Stop();
    // Timer 1: restarts an active import that stopped 30 s ago or more, then a pass while the first
    // server is connected and knows its client.
    void ProcessNewOrders();
    // One row: its order through the gate; true when the row is done with (sent, or refused for
    // good), false when it should come again.
    bool ProcessRecord(const std::map<std::string, std::string>& record);

    const SImportOrdersSettings& GetImportSettings() const { return m_settings; }
    // The fields copied; an interval below 1 s becomes 1 s.
    void AssignSettings(const SImportOrdersSettings& settings);
    bool IsRunning() const { return m_running; }

    // The desktop's "import" element: read into the settings (stopping and restarting as they say),
    // and written from them.
    void SetSettings(const Win32::CConfigNode* element);
    void GetSettings(Win32::CConfigNode& element) const { m_settings.Save(element); }

private:
    void Pass();
    bool IsAllowed(const std::string& transaction) const;
    bool IsServerReady() const;
    void Log(int kind, const std::string& text) const;
    DWORD Tick() const;

    SImportOrdersHost m_host;
    SImportOrdersSettings m_settings;
    bool m_running = false;
    std::unique_ptr<QvAdmin::CDbConnection> m_db;
    std::unique_ptr<QvAdmin::CDbStatement> m_read;
    std::unique_ptr<QvAdmin::CDbStatement> m_claim;     // status 1 where record_id = ? and status = 0
    std::unique_ptr<QvAdmin::CDbStatement> m_giveBack;  // status 0 where record_id = ?
    // The last record ProcessRecord finished went to the server; refused and skipped ones did not.
    bool m_recordSent = false;
    DWORD m_lastStop = 0;
};
