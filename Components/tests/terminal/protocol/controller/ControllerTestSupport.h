#pragma once
// What the controller tests share: a controller over a catalog document or the simulator's test
// catalog, a consumer that writes down what it is told, and the GUI thread's drain of the queue.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/Resource.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/StatusInfo.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/tables/Table.h"

namespace controller_test {

using protocol_test::Notation;
using protocol_test::Wire;

inline std::string TestCatalogPath() { return std::string(MARKET_SIM_SCENARIOS) + "/test-catalog.xml"; }

inline std::string BuiltinDocument() {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(504), "XML");
    if (!resource) return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                       SizeofResource(nullptr, resource));
}

// A catalog file with version "1" around `body`.
inline std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<catalog ver=\"1\">\n" + body +
           "\n</catalog>\n";
}

// The controller as the server controller uses it: the catalog from a document (the simulator's
// test catalog by default) with the built-in one merged, its files in a folder of the test.
class CTestController : public QvController::CBaseController {
public:
    explicit CTestController(const std::string& folder, std::string document = {})
        : m_document(std::move(document)) {
        SetDataFolder(folder);
        SetSecurityLogFolder(folder + "Seclog");
    }
    ~CTestController() override { Stop(); }

    // 0: Connect starts nothing.
    int port = 0;
    std::string user = "trader";
    bool mergeBuiltin = true;
    std::vector<std::string> statuses;  // "code text"
    std::vector<std::pair<int, int>> progress;
    std::vector<std::string> notSent;
    std::function<void()> loadCatalog;  // replaces the load when set
    int throwOnStatus = 0;              // a status of this code throws from its dispatch
    std::atomic<int> drainRequests{0};

    bool Connect() override {
        if (!m_connection || port == 0) return false;
        QvComm2::SLoginInfo login;
        login.host = "127.0.0.1";
        login.port = static_cast<WORD>(port);
        login.user = user;
        login.password = "s3cret";
        m_connection->SetLoginInfo(login);
        return m_connection->startUp();
    }

    // Drains the queue as the main window's timer does until `done` holds or the time is up.
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ProcessMessages(75);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    QvDb2::CTable& Table(const char* name) { return *GetDataSource()->FindTable(name); }

    using QvController::CBaseController::m_eodlReceived;

protected:
    void LoadCatalog() override {
        if (loadCatalog) return loadCatalog();
        m_catalog.SetStrictNumbering(false);
        if (m_document.empty()) {
            m_catalog.LoadFile(TestCatalogPath().c_str());
        } else {
            m_catalog.LoadFile(m_document.data(), m_document.size());
        }
        const std::string builtin = BuiltinDocument();
        if (mergeBuiltin && !builtin.empty()) m_catalog.AddFromResource(builtin.data(), builtin.size());
    }
    void RequestDrain() override { ++drainRequests; }
    void OnStatus(std::unique_ptr<QvComm2::CStatusInfo> status, QvComm2::CMessage*) override {
        if (throwOnStatus != 0 && status->GetCode() == throwOnStatus)
            throw Win32::CException("CTestController::OnStatus", "status refused");
        statuses.push_back(std::to_string(status->GetCode()) + " " + status->GetText());
    }
    void OnLoadProgress(int subscribed, int loaded) override { progress.emplace_back(subscribed, loaded); }
    void OnRequestNotSent(std::string request) override { notSent.push_back(Notation(request)); }

private:
    std::string m_document;
};

// Writes down every notification as a line: "update SECURITIES 1 new", "update ORDERS 5 changed",
// "deleted ORDERS 5", "cleared ORDERS", "loaded ORDERS", "load complete", "disconnected".
class CRecorder : public QvController::CDataConsumer {
public:
    explicit CRecorder(QvController::CDataConsumerSupport* support, std::vector<const char*> tables = {})
        : CDataConsumer(support) {
        for (const char* table : tables) AddTable(table);
    }
    std::vector<std::string> events;
    // Called before a DoUpdate is written down; may throw.
    std::function<void(const QvDb2::CRow&)> onUpdate;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                  bool changed) override {
        if (onUpdate) onUpdate(newRow);
        events.push_back("update " + table.GetName() + " " + newRow.GetField(0).GetString() +
                         (changed ? " changed" : " new"));
    }
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        events.push_back("deleted " + table.GetName() + " " + row.GetField(0).GetString());
    }
    void OnTableCleared(QvDb2::CTable& table) override { events.push_back("cleared " + table.GetName()); }
    void OnTableLoaded(QvDb2::CTable& table) override { events.push_back("loaded " + table.GetName()); }
    void OnDataLoadComplete() override { events.push_back("load complete"); }
    void OnDisconnected() override { events.push_back("disconnected"); }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

// Dispatches one frame as the queue does.
inline void Dispatch(QvController::CBaseController& controller, const std::string& frame) {
    QvComm2::CMessage* message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    QvController::CCommMessageSingleMessage item(message);
    message->Release();
    controller.DispatchCommMessage(item);
}

// The stored row's field as text; "<none>" when the table holds no such row.
inline std::string Field(QvDb2::CTable& table, long long key, const char* acronym) {
    try {
        const QvDb2::CRow row = table.GetRow(CVarType(key));
        return row.GetField(table, acronym).GetString();
    } catch (const Win32::CException&) {
        return "<none>";
    }
}

}  // namespace controller_test
