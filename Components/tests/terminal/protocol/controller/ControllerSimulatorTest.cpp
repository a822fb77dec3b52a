// The base controller against the simulator: from the catalog to the end of the initial load, the
// rows in the tables and the consumers told in order, the dictionaries kept current, and the row
// requests as the simulator received them, decoded here from its record of the raw bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/protocol/GeneratedFeed.h"
#include "platform/text/Text.h"
#include "terminal/protocol/controller/ControllerTestSupport.h"
#include "terminal/protocol/controller/SecurityLog.h"

namespace {

using controller_test::CRecorder;
using controller_test::CTestController;
using controller_test::Notation;
using Events = std::vector<std::string>;

// Scenario lines are UTF-8; the literals here are CP1251.
std::string Utf8(const std::string& cp1251) { return platform::text::Cp1251ToUtf8(cp1251); }

// The frames of a byte stream cut at every FS pair, as any reader of the protocol would, without
// the terminal's own reader.
std::vector<std::string> Frames(const std::string& bytes) {
    std::vector<std::string> frames;
    std::size_t start = bytes.find('\x1c');
    while (start != std::string::npos) {
        const std::size_t end = bytes.find('\x1c', start + 1);
        if (end == std::string::npos) break;
        frames.push_back(Notation(bytes.substr(start, end - start + 1)));
        start = bytes.find('\x1c', end + 1);
    }
    return frames;
}

std::vector<std::string> Of(const Events& events, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.find(prefix) != std::string::npos) out.push_back(e);
    return out;
}

// Every stored row of a table as "id:value" of two of its columns.
std::set<std::string> Stored(QvDb2::CTable& table, const char* id, const char* acronym) {
    std::vector<QvDb2::CRow> rows;
    table.GetAllRows(rows);
    std::set<std::string> out;
    for (const QvDb2::CRow& row : rows)
        out.insert(std::string(row.GetField(table, id).GetString()) + ":" +
                   row.GetField(table, acronym).GetString());
    return out;
}

std::map<std::string, std::string> Dictionary(CTestController& controller, const char* name) {
    std::map<CVarType, CVarType> entries;
    QvController::CDictionaryCtrl& d = controller.GetDictionaryCtrl();
    d.FillList(d.FindDictionary(name), entries);
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : entries) out[key.GetString()] = value.GetString();
    return out;
}

class ControllerWithSimulator : public ::testing::Test {
protected:
    // The simulator with the test catalog and this scenario; the controller started and connected.
    void StartWith(const std::string& scenario, std::vector<std::string> extra = {}) {
        testing_support::WriteAll(files.file("scenario.txt"), Utf8(scenario));
        std::vector<std::string> args = {"--catalog",  controller_test::TestCatalogPath(),
                                         "--scenario", files.file("scenario.txt"),
                                         "--record",   files.file("received")};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<protocol_test::CSimulator>(args);
        ASSERT_NE(sim->Port(), 0);
        controller.Start();
        controller.port = sim->Port();
        ASSERT_TRUE(controller.Connect());
    }
    bool Loaded() {
        return controller.PumpUntil([&] { return controller.IsLoadComplete(); });
    }
    bool StatusCame(const std::string& code) {
        return controller.PumpUntil([&] {
            return std::any_of(controller.statuses.begin(), controller.statuses.end(),
                               [&](const std::string& s) { return s.rfind(code + " ", 0) == 0; });
        });
    }

    testing_support::TempDir files;
    std::unique_ptr<protocol_test::CSimulator> sim;
    CTestController controller{files.folder()};
};

const char* const kInitialRows =
    "data SECURITIES 1 1=Сбербанк 2=EQBR 3=250.5 4=5000000000 5=SBER\n"
    "data SECURITIES 2 1=Газпром 2=EQBR 3=160.1 4=7 5=GAZP\n"
    "data CLIENTS 1 1=C1 2=Иванов 3=1\n"
    "data CLIENTS 2 1=C2 2=Петров 3=0\n"
    "data CLIENTS 3 1=C3 2=Сидоров 3=1\n"
    "data ORDERS 10 3=SBER 5=250.5 6=10 7=1 8=7\n";

TEST_F(ControllerWithSimulator, LoadsEverySubscribedTableToTheEndOfLoadAndServesTheConsumersInOrder) {
    CRecorder consumer(&controller, {"SECURITIES", "ORDERS", "CLIENTS", "NEWS"});
    // Taken at the end of the load, before any live update.
    std::map<std::string, std::string> atLoad;
    struct CAtLoad : QvController::CDataConsumer {
        using CDataConsumer::CDataConsumer;
        std::function<void()> then;
        void OnDataLoadComplete() override { then(); }
    } loadWatch(&controller);
    loadWatch.then = [&] { atLoad = Dictionary(controller, "clients_list"); };

    StartWith(std::string(kInitialRows) +
              "await load\n"
              "insert ORDERS 11 3=GAZP 5=160 6=5 7=3 8=7\n"
              "change ORDERS 10 6=20\n"
              "delete ORDERS 11\n"
              "change CLIENTS 1 3=0\n"
              "change CLIENTS 2 3=1\n"
              "change CLIENTS 3 2=Сидорова\n"
              "insert CLIENTS 4 1=C4 2=Кузнецов 3=0\n"
              "delete CLIENTS 3\n"
              "status 507 done\n");
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(StatusCame("507"));
    const Events events = consumer.Take();

    // Each table: its rows, then the end of its snapshot; the end of the load after every table.
    for (const char* table : {"SECURITIES", "ORDERS", "CLIENTS"}) {
        const auto loaded = std::find(events.begin(), events.end(), std::string("loaded ") + table);
        ASSERT_NE(loaded, events.end()) << table;
        const auto firstUpdate = std::find_if(events.begin(), events.end(), [&](const std::string& e) {
            return e.rfind(std::string("update ") + table, 0) == 0;
        });
        EXPECT_LT(firstUpdate - events.begin(), loaded - events.begin()) << table;
    }
    // The subscription empties every table first; a table of type 3 is not subscribed.
    EXPECT_EQ(Of(events, "NEWS"), Events{"cleared NEWS"});
    EXPECT_EQ(events.front().rfind("cleared ", 0), 0u);
    EXPECT_EQ(Of(events, "load complete").size(), 1u);
    const auto complete = std::find(events.begin(), events.end(), "load complete") - events.begin();
    EXPECT_EQ(Events(events.begin() + complete + 1, events.end()),
              (Events{"update ORDERS 11 new", "update ORDERS 10 changed", "deleted ORDERS 11",
                      "update CLIENTS 1 changed", "update CLIENTS 2 changed", "update CLIENTS 3 changed",
                      "update CLIENTS 4 new", "deleted CLIENTS 3"}));

    // Every subscribed table, the built-in ones too, ended its snapshot.
    ASSERT_FALSE(controller.progress.empty());
    EXPECT_EQ(controller.progress.back().first, controller.GetSubscribedCount());
    EXPECT_EQ(controller.progress.back().second, controller.GetSubscribedCount());
    EXPECT_GE(controller.GetSubscribedCount(), 6);

    EXPECT_EQ(controller_test::Field(controller.Table("ORDERS"), 10, "I_QUANTITY"), "20");
    EXPECT_EQ(controller_test::Field(controller.Table("ORDERS"), 11, "I_QUANTITY"), "<none>");
    // The quotes table keeps its rows in its name-index table; the 64-bit volume keeps every digit.
    EXPECT_EQ(Stored(controller.Table("SECURITIES*"), "I_SHORTNAME", "I_VOLUME"),
              (std::set<std::string>{"SBER:5000000000", "GAZP:7"}));

    // The filtered dictionary: active clients at the load; then one moved away, one joined, one
    // changed its value and was deleted, and one came inactive.
    EXPECT_EQ(atLoad, (std::map<std::string, std::string>{{"1", "Иванов"}, {"3", "Сидоров"}}));
    EXPECT_EQ(Dictionary(controller, "clients_list"), (std::map<std::string, std::string>{{"2", "Петров"}}));
    EXPECT_EQ(controller.TranslateByDictionary("clients_list", CVarType(2)).GetString(),
              std::string("Петров"));
    EXPECT_EQ(controller.FindDictionaryKey("clients_list", CVarType("Петров")).GetString(), std::string("2"));
}

TEST_F(ControllerWithSimulator, AFailingConsumerIsLoggedAndTheOthersAreStillServed) {
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(files.folder().c_str()), 0);
    CRecorder first(&controller, {"SECURITIES"});
    CRecorder failing(&controller, {"SECURITIES"});
    CRecorder last(&controller, {"SECURITIES"});
    failing.onUpdate = [](const QvDb2::CRow& row) {
        if (row.GetField(0).GetInt64() == 2) throw Win32::CException("test", "bad 100% value");
    };
    StartWith(kInitialRows);
    ASSERT_TRUE(Loaded());
    const Events all = {"cleared SECURITIES", "update SECURITIES 1 new", "update SECURITIES 2 new",
                        "loaded SECURITIES", "load complete"};
    EXPECT_EQ(first.Take(), all);
    EXPECT_EQ(last.Take(), all);
    const std::string log = testing_support::ReadAll(files.file("ErrorLog.txt"));
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(log.rfind("ConsumersUpdate \"DoUpdate\" Win32::CException: bad 100% valueTime: \r\n\r\n", 0),
              0u)
        << log;
    EXPECT_NE(log.find("\r\nTable: SECURITIES\r\nRow count: 7\r\nSourceRow count: 7\r\nRow ID: 2\r\n"
                       "SourceRow ID: 2\r\n"),
              std::string::npos)
        << log;
}

TEST_F(ControllerWithSimulator, RowRequestsLeaveInTheEnvelopeAndComeBackAsRows) {
    CRecorder consumer(&controller, {"ORDERS"});
    ASSERT_TRUE(controller.CreateSecurityLog("Tessamar"));
    StartWith(std::string(kInitialRows) + "data ORDERS 5000000000 3=LKOH 6=1\n");
    ASSERT_TRUE(Loaded());
    consumer.Take();
    QvDb2::CTable& orders = controller.Table("ORDERS");

    QvDb2::CRow row(orders);
    row.SetField(1, CVarType("GMKN"));
    row.SetField(2, CVarType(1234567890.125));
    row.SetField(3, CVarType(3));
    EXPECT_TRUE(orders.AddRow(row));
    ASSERT_TRUE(controller.PumpUntil([&] { return !consumer.events.empty(); }));
    EXPECT_EQ(consumer.Take(), Events{"update ORDERS 5000000001 new"});
    EXPECT_EQ(controller_test::Field(orders, 5000000001LL, "I_PRICE"), "1234567890.125");

    QvDb2::CRow change(orders);
    change.SetField(0, CVarType(10LL));
    change.SetField(3, CVarType(15));
    EXPECT_TRUE(orders.UpdateRow(change));
    EXPECT_TRUE(orders.DeleteRowByKey(5000000000LL));
    ASSERT_TRUE(controller.PumpUntil([&] { return consumer.events.size() >= 2; }));
    EXPECT_EQ(consumer.Take(), (Events{"update ORDERS 10 changed", "deleted ORDERS 5000000000"}));

    // What the simulator took off the wire: the login, the start request with the subscription
    // closed by the end-of-load marker, then the three row requests in the plain envelope.
    const std::vector<std::string> frames = Frames(testing_support::ReadAll(files.file("received")));
    const auto at = [&](const std::string& frame) {
        return std::find(frames.begin(), frames.end(), frame) - frames.begin();
    };
    ASSERT_LT(at("|100^54|"), static_cast<long>(frames.size()));
    EXPECT_LT(at("|100^54|"), at("|105^SECURITIES|"));
    EXPECT_LT(at("|105^SECURITIES|"), at("|100^50`EODL|"));
    EXPECT_LT(at("|101^CLIENTS|"), at("|100^50`EODL|"));
    EXPECT_LT(at("|500^qv`trader.trader.qv`1^1^101^ORDERS|"), at("|100^50`EODL|"));
    EXPECT_EQ(at("|101^NEWS|"), static_cast<long>(frames.size()));
    const std::string head = "|500^qv`trader.trader.qv`1^1^";
    const std::vector<std::string> requests(frames.end() - 3, frames.end());
    EXPECT_EQ(requests,
              (std::vector<std::string>{head + "2^ORDERS`~3`GMKN~5`1234567890.125~6`3|",
                                        head + "3^ORDERS`10~0`10~6`15|", head + "1^ORDERS`5000000000|"}));

    // The security log has a record for each: the envelopes of ORDERS received and the requests sent.
    const std::string path = controller.GetSecurityLog()->GetPath();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto read = testing_support::Shell("python3 '" + std::string(CONTROLLER_TEST_DIR) +
                                             "/read_seclog.py' --notation '" + path + "' 2>&1");
    ASSERT_EQ(read.status, 0) << read.output;
    // Plain envelopes: no provider kind, no plain text, no signature.
    EXPECT_NE(read.output.find("kind=0 local->remote"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find(" B=0 C=0 " + head + "2^ORDERS`~3`GMKN~5`1234567890.125~6`3|\n"),
              std::string::npos)
        << read.output;
    EXPECT_NE(read.output.find("kind=0 remote->local"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find(" B=0 C=0 " + head + "201^ORDERS^~0`10~3`SBER"), std::string::npos)
        << read.output;
    EXPECT_EQ(read.output.find("#0 "), 0u) << "records are numbered from 0";
}

TEST_F(ControllerWithSimulator, LiveChangesOfTheGeneratorReachTheTableAfterTheLoad) {
    CRecorder consumer(&controller, {"SECURITIES"});
    StartWith("", {"--table", "SECURITIES", "--rows", "50", "--rate", "2000"});
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(controller.PumpUntil([&] { return consumer.events.size() >= 200; }));
    const Events events = consumer.Take();
    const auto complete = std::find(events.begin(), events.end(), "load complete") - events.begin();
    EXPECT_EQ(Of(Events(events.begin(), events.begin() + complete), " new").size(), 50u);
    // The generator cycles over the rows in key order.
    EXPECT_EQ(events[complete + 1], "update SECURITIES 1 changed");
    EXPECT_EQ(events[complete + 2], "update SECURITIES 2 changed");
    EXPECT_EQ(controller.Table("SECURITIES*").GetRowCount(), 50u);
}

TEST_F(ControllerWithSimulator, AReaderThatFallsBehindStallsTheSocketAndThenGetsEveryChangeInOrder) {
    constexpr int kRows = 100;
    constexpr int kChanges = 50000;
    constexpr unsigned kLimit = 2000;
    const std::string logPath = files.file("feed.log");
    controller.SetFeedLogFolder(files.folder());
    controller.SetQueueLimit(kLimit);
    protocol_test::CGeneratedFeedChecker feed(&controller, "SECURITIES", "I_LAST");
    StartWith("", {"--table", "SECURITIES", "--rows", std::to_string(kRows), "--rate", "10000000",
                   "--changes", std::to_string(kChanges)});
    ASSERT_TRUE(Loaded());

    // Nothing is taken for a while: the connection thread stops reading at the bound.
    std::string log;
    for (int i = 0; i < 500 && log.find("reading paused") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log = testing_support::ReadAll(logPath);
    }
    ASSERT_NE(log.find("reading paused"), std::string::npos) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // At most one batch of the socket's bytes beyond the bound.
    EXPECT_LE(controller.GetQueuedMessages(), kLimit + 4096u);

    ASSERT_TRUE(controller.PumpUntil([&] { return feed.changes >= kChanges; }, 60000)) << feed.changes;
    EXPECT_EQ(feed.changes, static_cast<std::uint64_t>(kChanges));
    EXPECT_EQ(feed.outOfOrder, 0u);
    EXPECT_EQ(feed.Mismatches(kChanges, kRows), 0);
    log = testing_support::ReadAll(logPath);
    EXPECT_NE(log.find("reading resumed", log.find("reading paused")), std::string::npos);
}

}  // namespace
