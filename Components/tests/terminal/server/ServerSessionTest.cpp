// The server controller's session against the simulator's demo market: the login and what follows
// it, the catalog transfer, the loss of the connection and the reconnection, and the data on demand.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Shell.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;
using testing_support::Shell;

std::string Scenario(const std::string& name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The demo market on a free port, a controller of the first server with the demo catalog file and
// settings that name the simulator (twice, for the address rotation), and the bytes the simulator
// received.
struct SDemo {
    explicit SDemo(std::vector<std::string> extra = {},
                   const std::string& scenario = Scenario("demo-session.txt"))
        : bench(0, DemoCatalog(), {}, [](CServerServiceFactories& f) {
              f.Set(EServerService::DataOnDemand, MakeDataOnDemandFactory());
          }) {
        std::vector<std::string> args = {"--catalog",  Scenario("demo-catalog.xml"),
                                         "--data",     Scenario("demo-market.txt"),
                                         "--scenario", scenario,
                                         "--record",   bench.folder.file("received.bin")};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<protocol_test::CSimulator>(args);
        settings.m_servers.resize(2);
        SConnectionSettings& connection = settings.m_servers[0].Connection;
        connection.hosts.push_back({"127.0.0.1", sim->Port(), "demo"});
        connection.hosts.push_back({"127.0.0.1", sim->Port(), "demo again"});
        connection.User = "trader";
        connection.Passwd = "demo";
        bench.host.settings = &settings;
        bench.host.language = 0;
        for (const char* table : {"SECURITIES_TQBR", "QUOTES_TQ", "ALL_TRADES_TQ", "ORDERS_TQ", "DEALS_TQ"})
            bench.model->tableMarkets[table] = "TQBR";
        for (const char* table : {"SECURITIES_PSFU", "QUOTES_PSFU", "ALL_TRADES_PSFU"})
            bench.model->tableMarkets[table] = "PSFU";
    }
    static std::string DemoCatalog() { return testing_support::ReadAll(Scenario("demo-catalog.xml")); }
    // The demo catalog's own version, which its every change raises.
    static int DemoCatalogVersion() {
        const std::string catalog = DemoCatalog();
        const std::string tag = "<catalog ver=\"";
        return std::stoi(catalog.substr(catalog.find(tag) + tag.size()));
    }

    CTestServerController& Controller() { return *bench.controller; }
    bool ConnectAndLoad() {
        return Controller().Connect() &&
               Controller().PumpUntil([&] { return Controller().IsReady(); }, 20000);
    }
    std::string Received() { return testing_support::ReadAll(bench.folder.file("received.bin")); }
    std::vector<LPARAM> Posted(UINT message, WPARAM wParam) const {
        std::vector<LPARAM> values;
        for (const auto& [m, w, l] : bench.host.posted)
            if (m == message && w == wParam) values.push_back(l);
        return values;
    }

    SControllerBench bench;
    std::unique_ptr<protocol_test::CSimulator> sim;
    CSettings settings;
};

TEST(ServerSession, LogsInLoadsTheDemoMarketToTheEndOfLoadAndWritesTheConnectionRecord) {
    SDemo demo;
    ASSERT_NE(demo.sim->Port(), 0);
    CTestServerController& controller = demo.Controller();
    controller.lastConnInfoFile = true;
    controller.Start();
    ASSERT_TRUE(demo.ConnectAndLoad());
    EXPECT_EQ(controller.GetConnectionState(), CServerController::kLoggedIn);
    EXPECT_TRUE(controller.IsLoggedIn());
    EXPECT_TRUE(controller.GetStatusFlag());

    // Every catalog table had its request, the load counted each, and nothing was asked twice.
    EXPECT_EQ(controller.Table("QUOTES_TQ*").GetRowCount(), 150u);
    EXPECT_EQ(controller.Table("QUOTES_PSFU*").GetRowCount(), 50u);
    EXPECT_EQ(controller.Table("SECURITIES_TQBR").GetRowCount(), 150u);
    EXPECT_EQ(controller.Table("ORDERS_TQ").GetRowCount(), 13u);
    // The tables asked for once the load is over (FE, INDEXES, the margin calls) may have come in
    // meanwhile and count too.
    EXPECT_GE(controller.m_loadedCount, controller.m_subscribedCount);
    const std::string received = demo.Received();
    EXPECT_EQ(Count(received, protocol_test::Wire("|100^50`EODL|")), 1u);
    EXPECT_EQ(Count(received, protocol_test::Wire("|120^CATALOG`0~0~3~4^~1`=ALL~2`!" +
                                                  std::to_string(SDemo::DemoCatalogVersion()) + "|")),
              1u);
    EXPECT_EQ(Count(received, protocol_test::Wire("|100^54|")), 1u);
    EXPECT_EQ(Count(received, protocol_test::Wire("|105^QUOTES_TQ|")), 1u);
    // The time request goes before the login requests.
    EXPECT_LT(received.find(protocol_test::Wire("|100^52|")),
              received.find(protocol_test::Wire("|100^55`tm")));

    // Progress: begun at the login, percentages that only grow up to 100, ended at the end of load.
    EXPECT_EQ(demo.Posted(server_messages::kLoadProgress, 0).size(), 1u);
    const std::vector<LPARAM> percents = demo.Posted(server_messages::kLoadProgress, 1);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(demo.Posted(server_messages::kLoadProgress, 2).size(), 1u);

    // The server's parameters, session and time.
    EXPECT_FALSE(controller.IsQvTessamar()) << "the demo terminal runs in its full form";
    EXPECT_EQ(demo.bench.model->serverMarkets,
              (std::set<std::string>{"EQRP", "PSFU", "PSRP", "TQBR", "TQOB"}));
    EXPECT_FALSE(controller.IsDiskStorage());
    EXPECT_EQ(controller.GetCurrentConnInfo().session, 20261215u);
    EXPECT_TRUE(controller.IsServerTimeKnown());
    EXPECT_LE(std::abs(controller.GetServerTimeOffset()), 5);
    EXPECT_EQ(demo.bench.model->added.size(), 200u);
    EXPECT_EQ(demo.bench.host.events.front(), "6 Внимание! | Соединение установлено");
    // The demo market's waiting withdrawal request logs its alert beside the end of the load.
    const auto& events = demo.bench.host.events;
    const char* const loaded = "5 Внимание! | Загрузка завершена";
    EXPECT_TRUE(controller.PumpUntil(
        [&] { return std::find(events.begin(), events.end(), loaded) != events.end(); }));
    EXPECT_EQ(controller.GetLastConnInfo(), controller.GetCurrentConnInfo());

    // Stop writes the record; a well-formed file that gives the record back.
    ASSERT_TRUE(controller.StopController());
    const std::string path = controller.GetLastConnInfoPath();
    EXPECT_EQ(Shell("xmllint --noout '" + path + "' 2>&1").output, "");
    auto attribute = [&](const std::string& name) {
        std::string value =
            Shell("xmllint --xpath 'string(/LastConnInfo/@" + name + ")' '" + path + "'").output;
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    };
    EXPECT_EQ(attribute("zentiSession"), "20261215");
    EXPECT_EQ(attribute("login"), "trader");
    EXPECT_FALSE(std::ifstream(path + "_tmp").good());
    SLastConnInfo read;
    ASSERT_TRUE(controller.LoadLastConnInfo(read));
    EXPECT_EQ(read, controller.GetLastConnInfo());
    // Saved again, the same bytes.
    const std::string written = testing_support::ReadAll(path);
    ASSERT_TRUE(controller.SaveLastConnInfo(read));
    EXPECT_EQ(testing_support::ReadAll(path), written);
}

TEST(ServerSession, TheLostConnectionTakesTheNextAddressAndTheReconnectionReloadsWithoutDuplicates) {
    // Cut once the terminal has had time to take the end of the first load.
    SDemo demo({"--drop-after", "3"});
    demo.settings.m_servers[0].Connection.AutoConnection = 1;
    demo.settings.m_servers[0].Connection.GoThroughList = 1;
    CTestServerController& controller = demo.Controller();
    controller.Start();
    ASSERT_TRUE(demo.ConnectAndLoad());
    const SLastConnInfo loaded = controller.GetCurrentConnInfo();
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }, 20000));

    EXPECT_EQ(controller.GetConnectionState(), CServerController::kLostWaitingToReconnect);
    EXPECT_FALSE(controller.IsReady());
    EXPECT_EQ(controller.GetCurrentClientId(), -1);
    EXPECT_EQ(demo.settings.m_servers[0].Connection.LastHost, 1);
    ASSERT_FALSE(demo.bench.host.errors.empty());
    const CTestHost::SError& notice = demo.bench.host.errors.back();
    EXPECT_EQ(notice.caption, "Ошибка связи");
    EXPECT_EQ(notice.text,
              "Восстановление подключения будет производиться каждые 10 сек, для отключения этого режима "
              "нажмите кнопку \"Подключиться\".");
    EXPECT_TRUE(notice.show);

    // The same server, login, session and day: the orders continue from their last transaction, the
    // instruments stay as loaded today, the quotes come again; each row once.
    ASSERT_TRUE(demo.ConnectAndLoad());
    EXPECT_EQ(controller.GetCurrentConnInfo(), loaded);
    EXPECT_EQ(controller.Table("ORDERS_TQ").GetRowCount(), 13u);
    EXPECT_EQ(controller.Table("SECURITIES_TQBR").GetRowCount(), 150u);
    EXPECT_EQ(controller.Table("QUOTES_TQ*").GetRowCount(), 150u);
    const std::string received = demo.Received();
    EXPECT_EQ(Count(received, protocol_test::Wire("|100^50`EODL|")), 2u);
    EXPECT_EQ(Count(received, protocol_test::Wire("|101^SECURITIES_TQBR|")), 1u);
    EXPECT_EQ(Count(received, protocol_test::Wire("|105^QUOTES_TQ|")), 2u);
    EXPECT_EQ(Count(received, protocol_test::Wire("120^ORDERS_TQ`Request120^~7`>1013|")), 1u);
    // Rotated round the list, the second connection went to the next address.
    EXPECT_EQ(controller.GetCurrentConnInfo().host, "127.0.0.1");
}

// A connection found dead before its report of the loss was handled, as the main window's ping finds
// it: the drop keeps the report, so the loss is handled and told once all the same, and a reconnect
// that comes first waits for it. The server's "session open" (507) comes a moment after the load and is
// handled only after the drop, when the connection is no longer logged in: it is no refusal of a login
// and leaves the loss to be told.
TEST(ServerSession, ADropOfAConnectionFoundDeadStillHandlesAndTellsItsLoss) {
    testing_support::TempDir scratch;
    std::string scenario = testing_support::ReadAll(Scenario("demo-session.txt"));
    const std::string load = "await load\n";
    ASSERT_NE(scenario.find(load), std::string::npos);
    scenario.insert(scenario.find(load) + load.size(), "pause 500\n");
    testing_support::WriteAll(scratch.file("session.txt"), scenario);
    SDemo demo({"--drop-after", "3"}, scratch.file("session.txt"));
    demo.settings.m_servers[0].Connection.AutoConnection = 1;
    CTestServerController& controller = demo.Controller();
    controller.Start();
    ASSERT_TRUE(demo.ConnectAndLoad());
    // Nothing handled meanwhile: the connection's thread ends and its report waits in the queue.
    for (int k = 0; k < 200 && controller.IsConnectionAlive(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(controller.IsConnectionAlive());
    const std::size_t before = demo.bench.host.errors.size();
    controller.Disconnect(true, false, false);
    // The reconnect timer's attempt comes before the report is read: it waits for the loss.
    EXPECT_FALSE(controller.Connect());
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }, 20000));
    // A server message read before the drop may be told in the same pass: only the loss counts here.
    const auto losses = [&] {
        return std::count_if(demo.bench.host.errors.begin() + static_cast<std::ptrdiff_t>(before),
                             demo.bench.host.errors.end(),
                             [](const CTestHost::SError& error) { return error.caption == "Ошибка связи"; });
    };
    // On a busy machine the loss is told a moment after the login ends; then no second one comes.
    controller.PumpUntil([&] { return losses() >= 1; }, 5000);
    controller.PumpUntil([] { return false; }, 300);

    EXPECT_EQ(controller.GetConnectionState(), CServerController::kLostWaitingToReconnect);
    EXPECT_FALSE(controller.IsReady());
    EXPECT_EQ(controller.GetCurrentClientId(), -1);
    EXPECT_EQ(losses(), 1);
    // Once the loss is handled, the reconnect goes.
    ASSERT_TRUE(controller.Connect());
    EXPECT_TRUE(controller.PumpUntil([&] { return controller.IsLoggedIn(); }, 20000));
}

// The catalog blob as the server packs it, made here by Python's own modules.
std::string PackWithPython(const std::string& documentPath, bool damage) {
    const std::string script =
        "import base64,hashlib,struct,sys,zlib\n"
        "data=open(sys.argv[1],'rb').read()\n"
        "blob=hashlib.md5(data).digest()+struct.pack('>I',len(data))+zlib.compress(data,9)\n"
        "if sys.argv[2]=='1': blob=blob[:20]+bytes([blob[20]^0xFF])+blob[21:]\n"
        "sys.stdout.write(base64.b64encode(blob).decode())\n";
    return Shell("python3 -c \"" + script + "\" '" + documentPath + "' " + (damage ? "1" : "0")).output;
}

TEST(ServerSession, ANewCatalogIsUnpackedWrittenAndReloadedADamagedOneLeavesTheOldFile) {
    // The server's catalog with a newer version and one table more.
    std::string newer = SDemo::DemoCatalog();
    const int demoVersion = SDemo::DemoCatalogVersion();
    const std::string version = std::to_string(demoVersion), next = std::to_string(demoVersion + 1);
    const std::string tag = "<catalog ver=\"" + version + "\">";
    newer.replace(newer.find(tag), tag.size(), "<catalog ver=\"" + next + "\">");
    newer.insert(
        newer.find(" </tables>"),
        "  <EXTRA_TABLE type=\"9\"><struct><I_RID num=\"0\"/><I_NAME num=\"1\"/></struct></EXTRA_TABLE>\n");
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        testing_support::TempDir scratch;
        testing_support::WriteAll(scratch.file("newer.xml"), newer);
        testing_support::WriteAll(scratch.file("blob.txt"),
                                  PackWithPython(scratch.file("newer.xml"), damaged));
        SDemo demo({"--catalog-blob", scratch.file("blob.txt")});
        CTestServerController& controller = demo.Controller();
        controller.Start();
        ASSERT_TRUE(demo.ConnectAndLoad());
        const std::string file = testing_support::ReadAll(controller.GetCatalogFilePath());
        EXPECT_FALSE(std::ifstream(std::string(controller.GetCatalogFilePath()) + "_tmp").good());
        EXPECT_TRUE(controller.IsCatalogReceived());
        if (!damaged) {
            EXPECT_EQ(file, newer);
            EXPECT_EQ(controller.GetCatalog().GetVersion(), next);
            EXPECT_NE(controller.FindCatalogTableByName("EXTRA_TABLE"), nullptr);
            EXPECT_NE(controller.GetDataSource()->FindTable("EXTRA_TABLE"), nullptr);
            EXPECT_EQ(demo.Posted(server_messages::kCatalogReceived, 0).size(), 1u);
            EXPECT_EQ(demo.Posted(server_messages::kTableViewsNotify, 0).size(), 1u);
        } else {
            EXPECT_EQ(file, SDemo::DemoCatalog());
            EXPECT_EQ(controller.FindCatalogTableByName("EXTRA_TABLE"), nullptr);
            ASSERT_FALSE(demo.bench.host.errors.empty());
            EXPECT_EQ(demo.bench.host.errors.front().caption, "Win32::Unpack");
            EXPECT_TRUE(demo.bench.host.errors.front().show);
        }
        // Loaded in both cases: the subscription followed the transfer.
        EXPECT_EQ(controller.Table("QUOTES_TQ*").GetRowCount(), 150u);
    }
}

TEST(ServerSession, DataOnDemandSubscribesListedInstrumentsAndAppliesAChangedChoice) {
    SDemo demo({"--rate", "200"});
    const std::string board = "Московская биржа КЦБ Т+";
    demo.settings.m_dataOnDemand.enabled = true;
    demo.settings.m_dataOnDemand.blocks[board] = {board, true, {"WRYI", "CCIT"}};
    CTestServerController& controller = demo.Controller();
    controller.Start();
    ASSERT_TRUE(demo.ConnectAndLoad());
    auto& manager = controller.GetDataOnDemandManager();

    // Only the listed instruments of the board, each under its own number; the boards without a block
    // get nothing.
    QvDb2::CTable& quotes = controller.Table("QUOTES_TQ*");
    EXPECT_EQ(quotes.GetRowCount(), 2u);
    EXPECT_GE(controller.Table("ALL_TRADES_TQ*").GetRowCount(), 2u);
    EXPECT_EQ(controller.Table("QUOTES_PSFU*").GetRowCount(), 0u);
    // As in the whole load, a table asked for once the load is over may have come in and count too.
    EXPECT_GE(controller.m_loadedCount, controller.m_subscribedCount);
    const std::map<std::string, ULONG> requested = manager.GetInstrumentRequests().at("QUOTES_TQ");
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(manager.GetRequestCounter(), 5u);

    // The choice changes to {CCIT, NFHH}: WRYI is released, NFHH comes, CCIT stays.
    SDataOnDemandSettings after = demo.settings.m_dataOnDemand;
    after.blocks[board].tickers = {"CCIT", "NFHH"};
    manager.ApplyRequests(demo.settings.m_dataOnDemand, after);
    ASSERT_TRUE(controller.PumpUntil([&] { return quotes.GetRowCount() == 3u; }));
    EXPECT_EQ(manager.GetInstrumentRequests().at("QUOTES_TQ"),
              (std::map<std::string, ULONG>{{"CCIT", requested.at("CCIT")}, {"NFHH", 5}}));
    const std::string received = demo.Received();
    EXPECT_EQ(
        Count(received, protocol_test::Wire("|123^QUOTES_TQ`" + std::to_string(requested.at("WRYI")) + "|")),
        1u);
    EXPECT_EQ(Count(received, protocol_test::Wire("|122^QUOTES_TQ`0`5`OR^=~1`NFHH|")), 1u);

    // The walk goes on for what the terminal still asks; the released WRYI (row 1) moves no more. A quotes
    // table keeps no rows of its own: its moves, partial rows, go to the consumers as new rows.
    // A move of WRYI the simulator sent before it took the release may still come in: the count starts
    // once the walk has moved the other rows three times since.
    Journal moves;
    CJournalConsumer consumer(&controller, moves, {"QUOTES_TQ"});
    const auto walked = [&] {
        return std::count(moves.begin(), moves.end(), "consumer new QUOTES_TQ 2") >= 3;
    };
    ASSERT_TRUE(controller.PumpUntil(walked));
    moves.clear();
    ASSERT_TRUE(controller.PumpUntil(walked));
    controller.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "consumer new QUOTES_TQ 1"), 0);
}

TEST(ServerSession, ATrafficDumpOfTwoGigabytesOrMoreIsNotCutAtAWrappedLimit) {
    SDemo demo;
    ASSERT_NE(demo.sim->Port(), 0);
    demo.settings.m_servers[0].Connection.Journal = 1;
    // 4097 megabytes in bytes wraps round to one megabyte in 32 bits.
    demo.settings.m_general.logssize = 4097;
    std::filesystem::create_directories(demo.bench.folder.folder() + "Log");
    CTestServerController& controller = demo.Controller();
    controller.Start();
    ASSERT_TRUE(controller.Connect());
    Win32::CLogFile* dump = controller.GetConnection()->GetDumpLog();
    ASSERT_NE(dump, nullptr);
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 20; ++i) dump->Write("test", block.c_str());
    controller.Disconnect(false, true, true);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(demo.bench.folder.folder() + "Log/"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"Tessamar.log"}));
}

TEST(ServerSession, APasswordChangeGoesProtectedStaysOutOfTheDumpAndHoldsFromTheNextLogin) {
    SDemo demo({"--user", "trader:demo"});
    ASSERT_NE(demo.sim->Port(), 0);
    demo.settings.m_servers[0].Connection.Journal = 1;
    std::filesystem::create_directories(demo.bench.folder.folder() + "Log");
    CTestServerController& controller = demo.Controller();
    controller.Start();
    EXPECT_EQ(controller.RequestPasswordChange("n3w-pass"), 21) << "not logged in";
    ASSERT_TRUE(demo.ConnectAndLoad());
    EXPECT_EQ(controller.RequestPasswordChange("bad\x1dpass"), 21);
    EXPECT_EQ(controller.RequestPasswordChange("n3w-pass"), 0);
    // The server takes it and closes the connection.
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }, 20000));
    EXPECT_EQ(Count(demo.Received(), protocol_test::Wire("|500^qv`trader.trader.qv`1^1^2000^n3w-pass|")), 1u);
    controller.Disconnect(false, true, true);
    const std::string dump = testing_support::ReadAll(demo.bench.folder.folder() + "Log/Tessamar.log");
    EXPECT_NE(dump.find("*password change*"), std::string::npos);
    EXPECT_EQ(dump.find("n3w-pass"), std::string::npos);
    for (const std::string& line : demo.bench.host.ErrorLines())
        EXPECT_EQ(line.find("n3w-pass"), std::string::npos) << line;

    // The old password no longer opens, the new one does.
    ASSERT_TRUE(controller.Connect());
    controller.PumpUntil([&] { return controller.IsLoggedIn(); }, 2000);
    EXPECT_FALSE(controller.IsLoggedIn());
    controller.Disconnect(false, true, true);
    demo.settings.m_servers[0].Connection.Passwd = "n3w-pass";
    demo.settings.m_servers[0].Connection.LastHost = 0;
    ASSERT_TRUE(demo.ConnectAndLoad());
}

TEST(ServerSession, AChangedPasswordIsStoredOnlyOnceALoginWithItIsAccepted) {
    SDemo demo({"--user", "trader:demo"});
    ASSERT_NE(demo.sim->Port(), 0);
    CTestServerController& controller = demo.Controller();
    const std::string& stored = demo.settings.m_servers[0].Connection.Passwd;
    controller.Start();
    EXPECT_NE(controller.ChangePassword("n3w-pass"), 0) << "not logged in";
    EXPECT_FALSE(controller.IsPasswordChangePending());
    ASSERT_TRUE(demo.ConnectAndLoad());

    // A refused login drops the new password: the stored one is what the next login uses.
    ASSERT_EQ(controller.ChangePassword("n3w-pass"), 0);
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }, 20000));
    EXPECT_EQ(stored, "demo") << "kept until a login takes the new one";
    controller.OnLoginComplete(1);
    EXPECT_FALSE(controller.IsPasswordChangePending());
    EXPECT_EQ(stored, "demo");
    EXPECT_EQ(demo.bench.host.settingsSaves, 0);

    // The server took it: the old one no longer opens. Sent again, the next login carries the new one
    // and stores it.
    controller.Disconnect(false, true, true);
    demo.settings.m_servers[0].Connection.LastHost = 0;
    ASSERT_TRUE(controller.Connect());
    controller.PumpUntil([&] { return controller.IsLoggedIn(); }, 2000);
    EXPECT_FALSE(controller.IsLoggedIn());
    controller.Disconnect(false, true, true);
    demo.settings.m_servers[0].Connection.Passwd = "n3w-pass";
    demo.settings.m_servers[0].Connection.LastHost = 0;
    ASSERT_TRUE(demo.ConnectAndLoad());
    ASSERT_EQ(controller.ChangePassword("th1rd-pass"), 0);
    ASSERT_TRUE(controller.PumpUntil([&] { return !controller.IsLoggedIn(); }, 20000));
    controller.Disconnect(false, true, true);
    demo.settings.m_servers[0].Connection.LastHost = 0;
    ASSERT_TRUE(demo.ConnectAndLoad());
    EXPECT_EQ(stored, "th1rd-pass");
    EXPECT_FALSE(controller.IsPasswordChangePending());
    EXPECT_EQ(demo.bench.host.settingsSaves, 1);
    for (const std::string& line : demo.bench.host.events)
        EXPECT_EQ(line.find("th1rd-pass"), std::string::npos) << line;
}

TEST(ServerSession, AServerTimeTextThatDoesNotParseKeepsThePreviousOffset) {
    // A known time, then texts that are no time; each session number marks the frames before it as read
    // (the texts after the first keep its offset, so a pump that starts late may see the second).
    testing_support::TempDir scratch;
    testing_support::WriteAll(scratch.file("time.txt"),
                              "await load\n"
                              "frame |200^52^10:00:00^15.12.2026|\n"
                              "frame |200^101^1|\n"
                              "pause 300\n"
                              "frame |200^52^25:61:00^15.12.2026|\n"
                              "frame |200^52^10:00^15.12|\n"
                              "frame |200^52^^|\n"
                              "frame |200^101^2|\n");
    SDemo demo({}, scratch.file("time.txt"));
    CTestServerController& controller = demo.Controller();
    controller.Start();
    ASSERT_TRUE(demo.ConnectAndLoad());
    // Before the first session number the controller holds its "none" value, 0xFFFFFFFF.
    ASSERT_TRUE(controller.PumpUntil(
        [&] { return controller.m_sessionNumber == 1u || controller.m_sessionNumber == 2u; }));
    std::tm known{};
    known.tm_mday = 15;
    known.tm_mon = 11;
    known.tm_year = 2026 - 1900;
    known.tm_hour = 10;
    known.tm_isdst = -1;
    const std::int64_t offset = controller.GetServerTimeOffset();
    EXPECT_TRUE(controller.IsServerTimeKnown());
    EXPECT_LE(std::abs(offset - (std::mktime(&known) - std::time(nullptr))), 5);

    ASSERT_TRUE(controller.PumpUntil([&] { return controller.m_sessionNumber == 2u; }));
    EXPECT_EQ(controller.GetServerTimeOffset(), offset);
    EXPECT_TRUE(controller.IsServerTimeKnown());
}

}  // namespace
