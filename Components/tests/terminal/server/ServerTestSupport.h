#pragma once
// What the server controller's tests share: a host and a model that write down what they are asked,
// stand-in services that write their life into one journal, a recording database export, and a
// controller over the tests' catalog in a folder of the test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Resource.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/WireNotation.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/res/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/tables/Table.h"

namespace server_test {

using Journal = std::vector<std::string>;

inline std::string FixturePath(const std::string& name) {
    return std::string(SERVER_TEST_DIR) + "/fixtures/" + name;
}

// Two servers' settings, the first one the simulator on the loopback at that port, where it logs in
// as the trader of the simulator's users.
inline void PointAtSimulator(CSettings& settings, int port) {
    settings.m_servers.resize(2);
    SConnectionSettings& connection = settings.m_servers[0].Connection;
    connection.hosts.push_back({"127.0.0.1", port, "simulator"});
    connection.User = "trader";
    connection.Passwd = "s3cret";
}

// The tests' catalog with `extraTables` put into its tables section.
inline std::string CatalogDocument(const std::string& extraTables = {}) {
    std::string document = testing_support::ReadAll(FixturePath("server-catalog.xml"));
    if (!extraTables.empty()) document.insert(document.find(" </tables>"), extraTables);
    return document;
}

class CTestHost : public IServerHost {
public:
    struct SError {
        std::string caption;
        std::string text;
        int kind;
        bool log;
        bool show;
    };
    std::vector<SError> errors;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> posted;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> sent;
    std::vector<LONG> currentClients;
    int language = 0;
    CSettings* settings = nullptr;

    CTestHost() { res::RegisterAll(); }

    void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                   bool show) override {
        errors.push_back({caption, text, kind, log, show});
    }
    // The connection thread asks for drains: those are counted apart from what the GUI thread posts.
    std::atomic<int> drainRequests{0};
    void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == server_messages::kDrainQueue) {
            ++drainRequests;
            return;
        }
        posted.emplace_back(message, wParam, lParam);
    }
    LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        sent.emplace_back(message, wParam, lParam);
        return 0;
    }
    // The second language is the first's text behind "en:".
    std::string LoadString(UINT id) override {
        const std::string text = platform::ui::LoadStringText(id);
        return language == 1 && !text.empty() ? "en:" + text : text;
    }
    CSettings* GetSettings() override { return settings; }
    // "event kind key" of every alarm, and the texts of the notice boxes.
    std::vector<std::string> alarms;
    std::vector<std::string> notices;
    bool noticesFail = false;
    void PlayAlarm(const std::string& event, int kind, const std::string& key) override {
        alarms.push_back(event + " " + std::to_string(kind) + " " + key);
    }
    bool PostNotice(const std::string& text) override {
        if (noticesFail) return false;
        notices.push_back(text);
        return true;
    }
    int GetLanguage() override { return language; }
    int settingsSaves = 0;
    void SaveSettings() override { ++settingsSaves; }
    void SetCurrentClient(LONG clientId) override { currentClients.push_back(clientId); }
    // "kind caption | text" of every event-log entry.
    std::vector<std::string> events;
    void AddEvent(int kind, const std::string& text, const std::string& caption) override {
        events.push_back(std::to_string(kind) + " " + caption + " | " + text);
    }

    // "caption | text" of every error.
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        for (const SError& e : errors) lines.push_back(e.caption + " | " + e.text);
        return lines;
    }
};

// A model with what the test puts into it; it writes down the instruments and extras it is given.
class CTestModel : public IServerModel {
public:
    int subscribed = 0;
    std::map<std::string, std::string> tableMarkets;  // table name to market code
    std::map<std::string, QvModel::CMarket> markets;
    std::map<LONG, QvModel::SClientInfo> clients;
    std::map<std::string, std::map<std::string, SSecurityInfo>> instruments;  // market, short name
    std::vector<std::pair<std::string, SSecurityInfo>> added;
    std::vector<std::pair<std::string, QvModel::SInstrumentExtra>> extras;
    std::vector<std::string> chosen;
    bool chosenFilter = false;

    void SubscribeTables() override { ++subscribed; }
    std::string GetTableMarketCode(const std::string& tableName) override {
        const auto found = tableMarkets.find(tableName);
        return found == tableMarkets.end() ? std::string() : found->second;
    }
    void AddInstrument(const std::string& marketCode, const SSecurityInfo& instrument) override {
        added.emplace_back(marketCode, instrument);
        instruments[marketCode].emplace(instrument.shortName, instrument);
    }
    // 0: the model cannot say what it still holds.
    std::uint64_t revision = 0;
    std::uint64_t GetInstrumentsRevision() override { return revision; }
    void SetInstrumentExtra(const std::string& shortName, const QvModel::SInstrumentExtra& extra) override {
        extras.emplace_back(shortName, extra);
    }
    QvModel::CMarket GetMarket(const std::string& code) override {
        const auto found = markets.find(code);
        return found == markets.end() ? QvModel::CMarket() : found->second;
    }
    QvModel::SClientInfo GetClient(LONG id) override {
        const auto found = clients.find(id);
        return found == clients.end() ? QvModel::SClientInfo() : found->second;
    }
    std::map<std::pair<LONG, std::string>, ULONG> limitTypes;  // client and board; 201 when absent
    ULONG GetLimitType(LONG clientId, const std::string& board) override {
        const auto found = limitTypes.find({clientId, board});
        return found == limitTypes.end() ? 201 : found->second;
    }
    SSecurityInfo GetInstrument(const std::string& marketCode, const std::string& shortName) override {
        const auto market = instruments.find(marketCode);
        if (market == instruments.end()) return {};
        const auto found = market->second.find(shortName);
        return found == market->second.end() ? SSecurityInfo() : found->second;
    }
    SSecurityInfo GetInstrumentBySecCode(const std::string& marketCode, const std::string& code) override {
        const auto market = instruments.find(marketCode);
        if (market == instruments.end()) return {};
        for (const auto& [shortName, instrument] : market->second)
            if (instrument.name == code) return instrument;
        return {};
    }
    bool GetInstrumentMap(const std::string& marketCode, std::map<std::string, SSecurityInfo>& out) override {
        const auto market = instruments.find(marketCode);
        out = market == instruments.end() ? std::map<std::string, SSecurityInfo>() : market->second;
        return !out.empty();
    }
    bool SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn) override {
        chosen = codes;
        chosenFilter = filterOn;
        return filterOn;
    }
    bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) override {
        out = markets;
        return !out.empty();
    }
    std::string GetCurrentMarketCode() override { return currentMarket; }
    bool SetCurrentMarket(const std::string& code) override {
        if (code == currentMarket || !markets.count(code)) return false;
        currentMarket = code;
        return true;
    }
    QvModel::SClientInfo GetCurrentClient() override { return GetClient(currentClient); }
    bool SetCurrentClientId(LONG id) override {
        if (id == currentClient) return false;
        currentClient = id;
        return true;
    }
    QvModel::SClientInfo FindClientByFullName(const std::string& fullName) override {
        for (const auto& [id, client] : clients)
            if (client.fullName == fullName) return client;
        return {};
    }
    bool IsMarketChosen(const std::string& code) override { return !filterOn || chosenMarkets.count(code); }
    void Clear() override { ++cleared; }
    void SetClientsLoaded() override { clientsLoaded = true; }
    void ResetMarketList() override { serverMarkets.clear(); }
    std::vector<QvModel::CAccount> accounts;
    bool GetAccounts(LONG clientId, const std::string& board, std::vector<QvModel::CAccount>& out) override {
        out.clear();
        for (const QvModel::CAccount& account : accounts)
            if (static_cast<LONG>(account.clientId) == clientId && account.board == board)
                out.push_back(account);
        return true;
    }
    std::vector<QvModel::SClientInfo> GetClients() override {
        std::vector<QvModel::SClientInfo> list;
        for (const auto& [id, client] : clients) list.push_back(client);
        return list;
    }
    bool IsMarketFilterOn() override { return filterOn; }
    void ClearMarkets() override { catalogMarkets.clear(); }
    void AddMarket(const std::string& code, const std::string& name, LONG, LONG id, const std::string& group,
                   LONG) override {
        catalogMarkets.push_back(code + " " + name + " " + std::to_string(id) + " " + group);
    }
    void ClearServerMarkets() override { serverMarkets.clear(); }
    void AddServerMarket(const std::string& code) override { serverMarkets.insert(code); }
    bool HasServerMarkets() override { return !serverMarkets.empty(); }

    int cleared = 0;
    bool clientsLoaded = false;
    bool filterOn = false;
    std::set<std::string> chosenMarkets;
    std::set<std::string> serverMarkets;
    // "code name id group" of each catalog market, in the order added.
    std::vector<std::string> catalogMarkets;
    std::string currentMarket;
    LONG currentClient = -1;

    void AddMarket(const std::string& code, int kind) {
        markets[code] = QvModel::CMarket(code, code + " board", kind, 0);
    }
    void AddInstrumentOf(const std::string& market, const std::string& shortName, const std::string& name,
                         LONG rowId, const std::string& board) {
        SSecurityInfo instrument;
        instrument.shortName = shortName;
        instrument.name = name;
        instrument.rowId = rowId;
        instrument.board = board;
        instruments[market][shortName] = instrument;
    }
};

// A consumer that writes each notification into a journal: "consumer new T key", "consumer changed
// T key", "consumer deleted T key", "consumer cleared T".
class CJournalConsumer : public QvController::CDataConsumer {
public:
    CJournalConsumer(QvController::CDataConsumerSupport* support, Journal& journal,
                     std::vector<const char*> tables)
        : CDataConsumer(support), m_journal(journal) {
        for (const char* table : tables) AddTable(table);
    }
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                  bool changed) override {
        m_journal.push_back(std::string("consumer ") + (changed ? "changed " : "new ") + table.GetName() +
                            " " + newRow.GetField(0).GetString());
    }
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        m_journal.push_back("consumer deleted " + table.GetName() + " " + row.GetField(0).GetString());
    }
    void OnTableCleared(QvDb2::CTable& table) override {
        m_journal.push_back("consumer cleared " + table.GetName());
    }

private:
    Journal& m_journal;
};

// What a stand-in service does wrong, when asked.
struct SStandInFaults {
    bool make = false;
    bool start = false;
    bool stop = false;
};

// A service that writes its life into the journal as "make X", "start X", "stop X", "save X",
// "delete X".
class CStandIn : public IServerService {
public:
    CStandIn(Journal& journal, std::string name, SStandInFaults faults)
        : m_journal(journal), m_name(std::move(name)), m_faults(faults) {
        m_journal.push_back("make " + m_name);
        if (m_faults.make)
            throw Win32::CException("CStandIn::CStandIn", (m_name + " cannot be made").c_str());
    }
    ~CStandIn() override { m_journal.push_back("delete " + m_name); }
    void Start() override {
        m_journal.push_back("start " + m_name);
        if (m_faults.start) throw Win32::CException("CStandIn::Start", (m_name + " did not start").c_str());
    }
    void Stop() override {
        m_journal.push_back("stop " + m_name);
        if (m_faults.stop) throw Win32::CException("CStandIn::Stop", (m_name + " did not stop").c_str());
    }
    void Save() override { m_journal.push_back("save " + m_name); }
    const std::string& Name() const { return m_name; }

private:
    Journal& m_journal;
    std::string m_name;
    SStandInFaults m_faults;
};

// The export of the tests: "new T key", "changed T key", "deleted T key", "cleared T"; it may fail.
class CRecordingExport : public CStandIn, public IDatabaseExport {
public:
    CRecordingExport(Journal& journal, Journal& rows)
        : CStandIn(journal, "DatabaseExport", {}), m_rows(rows) {}
    std::function<void()> onRow;

    void OnRowsChanged(const std::string& tableName, const QvDb2::CRow& row, bool isNew) override {
        if (onRow) onRow();
        m_rows.push_back(std::string(isNew ? "new " : "changed ") + tableName + " " +
                         row.GetField(0).GetString());
    }
    void OnRowDeleted(const std::string& tableName, std::int64_t key) override {
        m_rows.push_back("deleted " + tableName + " " + std::to_string(key));
    }
    void OnTableCleared(const std::string& tableName) override { m_rows.push_back("cleared " + tableName); }

private:
    Journal& m_rows;
};

// Every slot's short name, as the journal shows it.
inline const char* SlotName(EServerService slot) {
    static const char* const names[kServerServiceCount] = {"HistoryProvider",
                                                           "HistoryCache",
                                                           "OrderBookMonitor",
                                                           "OrderBookExcelExport",
                                                           "DatabaseExport",
                                                           "TechAnalysisExport",
                                                           "RequestData",
                                                           "TrustManager",
                                                           "Graph3D",
                                                           "TickerTape",
                                                           "StrategyController",
                                                           "DataOnDemand",
                                                           "DynamicOrders",
                                                           "ExtProtoServer",
                                                           "OptionCalculator",
                                                           "NewsLog",
                                                           "MessageLog",
                                                           "FileLog"};
    return names[static_cast<int>(slot)];
}

// A stand-in in every slot; the export records rows into `rows`.
inline CServerServiceFactories StandIns(Journal& journal, Journal& rows,
                                        std::map<EServerService, SStandInFaults> faults = {}) {
    CServerServiceFactories factories;
    for (int i = 0; i < kServerServiceCount; ++i) {
        const auto slot = static_cast<EServerService>(i);
        if (slot == EServerService::DatabaseExport) {
            factories.Set(slot, [&journal, &rows](CServerController&) {
                return std::make_unique<CRecordingExport>(journal, rows);
            });
            continue;
        }
        const SStandInFaults f = faults.count(slot) ? faults[slot] : SStandInFaults();
        factories.Set(slot, [&journal, slot, f](CServerController&) {
            return std::make_unique<CStandIn>(journal, SlotName(slot), f);
        });
    }
    return factories;
}

// The controller with the protected parts the tests set or look at.
class CTestServerController : public CServerController {
public:
    CTestServerController(int index, SServerControllerSetup setup)
        : CServerController(index, std::move(setup)) {
        m_loginRequestDelay = 0;
    }
    ~CTestServerController() override { Stop(); }

    // The last connection information goes to its file and comes from it.
    bool lastConnInfoFile = false;
    bool diskTables = false;  // the disk flag the last connection information gives otherwise
    int lastConnInfoWrites = 0;
    bool lastConnInfoWritten = true;  // what writing it answers
    std::vector<std::string> notSent;

    using CServerController::m_connectionState;
    using CServerController::m_currentConnInfo;
    using CServerController::m_instrumentLists;
    using CServerController::m_lastConnInfo;
    using CServerController::m_loadedCount;
    using CServerController::m_loggedIn;
    using CServerController::m_marketQuotes;
    using CServerController::m_ownUserId;
    using CServerController::m_queueLimit;
    using CServerController::m_serverParameters;
    using CServerController::m_sessionNumber;
    using CServerController::m_subscribedCount;

    void OnSendFailed(std::string text) override {
        notSent.push_back(text);
        CServerController::OnSendFailed(std::move(text));
    }

    // Drains the queue as the main window's timer does until `done` holds or the time is up. The
    // default is patient: it only ends a test that would wait without end, and a loaded machine
    // running the sanitizer build took more than 10 s for a demo load.
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ProcessMessages(75);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    QvDb2::CTable& Table(const char* name) { return *GetDataSource()->FindTable(name); }

protected:
    bool ReadLastConnInfo() override {
        if (lastConnInfoFile) return CServerController::ReadLastConnInfo();
        m_lastConnInfo.disk = diskTables;
        return true;
    }
    bool WriteLastConnInfo() override {
        ++lastConnInfoWrites;
        if (lastConnInfoFile) return CServerController::WriteLastConnInfo();
        return lastConnInfoWritten;
    }
};

// A controller, its host, model and journals over a user folder of the test, the catalog file in it.
struct SControllerBench {
    explicit SControllerBench(int index = 0, const std::string& catalog = CatalogDocument(),
                              std::map<EServerService, SStandInFaults> faults = {},
                              const std::function<void(CServerServiceFactories&)>& adjust = {}) {
        if (!catalog.empty())
            testing_support::WriteAll(folder.folder() + (index == 1 ? "tm_catalog.xml" : "catalog.xml"),
                                      catalog);
        SServerControllerSetup setup;
        setup.host = &host;
        setup.makeModel = [this](CServerController&) {
            auto made = std::make_unique<CTestModel>();
            model = made.get();
            return made;
        };
        setup.services = StandIns(journal, rows, std::move(faults));
        if (adjust) adjust(setup.services);
        setup.userDataFolder = folder.folder();
        setup.securityLogFolder = folder.folder() + "Seclog/";
        setup.logFolder = folder.folder() + "Log/";
        controller = std::make_unique<CTestServerController>(index, std::move(setup));
    }

    testing_support::TempDir folder;
    CTestHost host;
    CTestModel* model = nullptr;
    Journal journal;
    Journal rows;
    std::unique_ptr<CTestServerController> controller;
};

// A row of a table from values by acronym; the key in field 0.
inline QvDb2::CRow MakeRow(QvDb2::CTable& table, long long key,
                           const std::vector<std::pair<const char*, CVarType>>& values) {
    QvDb2::CRow row(table);
    row.SetField(0, CVarType(static_cast<unsigned>(key)));
    for (const auto& [acronym, value] : values) {
        const int column = table.GetColumnIndex(acronym, -1);
        EXPECT_GE(column, 0) << acronym;
        if (column < 0) continue;
        CVarType converted = value;
        converted.ChangeType(table.GetColumnType(static_cast<unsigned>(column)));
        row.SetField(static_cast<unsigned>(column), converted);
    }
    return row;
}

inline CVarType Text(const char* text) { return CVarType(text); }

// A 220 answer in the scenarios' notation through the controller's dispatch of answers; whether it
// was taken.
inline bool DispatchAnswer(CServerController& controller, const std::string& notation) {
    const std::string frame = protocol_test::Wire(notation);
    auto* message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    const bool taken = controller.OnCode220(*message);
    message->Release();
    return taken;
}

// Every field, for comparing instruments in a test.
inline std::string Describe(const SSecurityInfo& i) {
    return i.shortName + "|" + i.name + "|" + i.board + "|" + std::to_string(i.lotSize) + "|" +
           std::to_string(i.rowId) + "|" + std::to_string(i.minStep) + "|" + std::to_string(i.delta) + "|" +
           i.currency + "|" + i.crossCurrency + "|" + i.primary + "|" + i.root + "|" + i.emitent;
}

}  // namespace server_test
