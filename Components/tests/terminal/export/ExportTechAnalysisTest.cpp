// The technical-analysis export on a server controller of the tests, with the real quote-server
// library and stub program: what an analysis program receives of a symbol it asks for (the day's
// trades in time order, then the live ones that waited for them), what the event log says, the file
// of last-sent times, the record handed to the library, and a start that cannot find its files.
#include "terminal/export/ExportTechAnalysis.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "QvDdi/DbcClient.h"
#include "common/LoopbackPort.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/Time.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/history/HistoryProvider.h"

namespace {

using namespace std::chrono_literals;
using ddi_test::Bytes;
using ddi_test::CDbcClient;
using ddi_test::Get32;
using ddi_test::Realtime;

constexpr char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1">
 <markets><TQBR name="Stocks T+" rank="5"/></markets>
 <acronyms>
  <I_RID fieldtype="9" name="N"/>
  <I_NAME fieldtype="2" length="30" name="Name"/>
  <TRADEBOARD fieldtype="2" length="4" name="Board"/>
  <I_PRICE fieldtype="11" name="Price"/>
  <I_LAST fieldtype="11" name="Last"/>
  <I_DATE fieldtype="2" length="12" name="Date"/>
  <I_TIME fieldtype="2" length="12" name="Time"/>
  <I_LASTVOLLOT fieldtype="9" name="Lots"/>
  <I_LASTVOLRUB fieldtype="9" name="Money"/>
 </acronyms>
 <tables>
  <QUOTES_TQ type="1" name="Quotes T+">
   <parents><TQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><TRADEBOARD num="2"/><I_LAST num="3"/></struct>
  </QUOTES_TQ>
  <ALL_TRADES_TQ type="2" name="Trades T+">
   <parents><TQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_PRICE num="2"/><I_TIME num="3"/><I_DATE num="4"/><I_LAST num="5"/><I_LASTVOLLOT num="6"/><I_LASTVOLRUB num="7"/></struct>
  </ALL_TRADES_TQ>
 </tables>
</catalog>
)";

template <class Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The library's events come to the GUI thread through the callback queue.
        CCustomCallbackQueue::Instance().Process();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

// Whether a process runs the program at that path.
bool ProgramRuns(const std::string& path) {
    DIR* proc = ::opendir("/proc");
    bool found = false;
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
        char target[4096];
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == path) found = true;
    }
    if (proc) ::closedir(proc);
    return found;
}

struct SExportBench {
    explicit SExportBench(SExportTAPaths paths = {})
        : port(testing_support::FreeLoopbackPort()),
          lastTimes(folder.file("lasttime.dat")),
          stub(folder.file("vorova.exe")),
          bench(0, kCatalog, {}, [this, paths](CServerServiceFactories& services) {
              services.Set(EServerService::HistoryProvider, MakeHistoryProviderFactory());
              services.Set(EServerService::TechAnalysisExport,
                           [this, paths](CServerController& owner) -> std::unique_ptr<IServerService> {
                               SExportTAPaths used = paths;
                               if (used.library.empty()) used.library = QVDDI_PATH;
                               if (used.stub.empty()) used.stub = stub;
                               if (used.lastTimes.empty()) used.lastTimes = lastTimes;
                               return std::make_unique<CExportTechAnalysis>(owner, used);
                           });
          }) {
        ::setenv("TESSAMAR_DDI_PORT", std::to_string(port).c_str(), 1);
        std::filesystem::copy_file(VOROVA_PATH, stub);
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
        settings.m_exportTA.symbols["SBERX"] = {"TQBR", "SBER", "SBERX", 1};
        settings.m_exportTA.symbols["GAZPX"] = {"TQBR", "GAZP", "GAZPX", 0};
        bench.host.settings = &settings;
        bench.model->AddMarket("TQBR", 0);
    }
    CExportTechAnalysis& Export() { return *bench.controller->GetTechAnalysisExport(); }
    bool Told(const std::string& part) const {
        for (const std::string& event : bench.host.events)
            if (event.find(part) != std::string::npos) return true;
        return false;
    }

    testing_support::TempDir folder;
    int port;
    std::string lastTimes;
    std::string stub;
    CSettings settings;
    server_test::SControllerBench bench;
};

// Today's local date as the trades table writes it.
std::string Today() { return FormatLocalTime(std::time(nullptr), "%d.%m.%Y"); }

TimeValue TodayAt(int hour, int minute, int second) {
    return GetDayStart(std::time(nullptr)) + hour * 3600 + minute * 60 + second;
}

// Where a trade packet's data begins: after the symbol and its zero byte.
std::size_t TradeData(const Bytes& trade) {
    return 40 + static_cast<std::size_t>(trade[36] | trade[37] << 8);
}

TEST(ExportTechAnalysis, AnAnalysisProgramGetsTheDaysTradesInOrderAndThenTheLiveOnes) {
    SExportBench run;
    run.bench.controller->Start();
    CExportTechAnalysis& exporter = run.Export();
    ASSERT_TRUE(exporter.IsRunning());
    EXPECT_EQ(run.bench.controller->GetTAExportStatus(), kExportTARunning);
    EXPECT_TRUE(PumpUntil([&] { return ProgramRuns(run.stub); }));
    exporter.OnDataLoadComplete();

    auto client = std::make_unique<CDbcClient>(run.port);
    for (int tries = 0; tries < 200 && !client->connected; ++tries) {
        std::this_thread::sleep_for(20ms);
        client = std::make_unique<CDbcClient>(run.port);
    }
    ASSERT_TRUE(client->connected);
    Bytes login = ddi_test::Request("0300", 0, 244);
    std::memcpy(login.data() + 20 + 52, "secretpw", 8);
    ASSERT_TRUE(client->Send(login));
    ASSERT_EQ(client->Read().size(), login.size());
    ASSERT_TRUE(client->Send(Realtime("SBERX")));
    ASSERT_EQ(client->Read().size(), 94u);
    CExportTechAnalysis::SQueueState queue;
    ASSERT_TRUE(PumpUntil([&] { return exporter.DescribeQueue("SBERX", queue); }));
    ASSERT_EQ(queue.state, CSymbolHistoryQueue::kWaitingForHistory);
    ASSERT_GT(queue.requestId, 0);

    // A live trade while the history is asked for waits behind it.
    QvDb2::CTable& trades = run.bench.controller->Table("ALL_TRADES_TQ");
    const QvDb2::CRow live = server_test::MakeRow(trades, 7,
                                                  {{"I_NAME", CVarType("SBER")},
                                                   {"I_DATE", CVarType(Today().c_str())},
                                                   {"I_TIME", CVarType("12:00:03")},
                                                   {"I_LAST", CVarType(101.5)},
                                                   {"I_LASTVOLLOT", CVarType(4)}});
    exporter.DoUpdate(trades, live, live, false);
    // And one whose time cannot be read is dropped.
    const QvDb2::CRow undated = server_test::MakeRow(
        trades, 8, {{"I_NAME", CVarType("SBER")}, {"I_TIME", CVarType("12:00")}, {"I_LAST", CVarType(99.0)}});
    exporter.DoUpdate(trades, undated, undated, false);
    EXPECT_TRUE(client->Read(300ms).empty());

    const SHistoryLastVolume history[] = {{1, TodayAt(11, 0, 2), 100.5, 3, 300},
                                          {2, TodayAt(11, 0, 1), 100.0, 2, 200}};
    SHistoryRequest request;
    request.number = queue.requestId;
    exporter.OnHistoryRows(request, SHistoryRows{kHistoryLastVolumes, 2, history});
    exporter.OnHistoryEnd(request);
    std::vector<std::int32_t> lasts, volumes;
    for (int i = 0; i < 3; ++i) {
        const Bytes trade = client->Read();
        ASSERT_EQ(trade.size(), 5u + 169u) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&trade[40])), "SBERX");
        lasts.push_back(Get32(trade, TradeData(trade) + 8));
        volumes.push_back(Get32(trade, TradeData(trade) + 48));
    }
    EXPECT_EQ(lasts, (std::vector<std::int32_t>{1000000, 1005000, 1015000}));
    EXPECT_EQ(volumes, (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_TRUE(client->Read(300ms).empty());

    // A symbol the settings do not know is told of and gets nothing.
    ASSERT_TRUE(client->Send(Realtime("NOPE")));
    ASSERT_EQ(client->Read().size(), 94u);
    EXPECT_TRUE(PumpUntil([&] { return run.Told("ТА запросил обновления по NOPE"); }));
    EXPECT_FALSE(exporter.DescribeQueue("NOPE", queue));

    // Giving the symbol up removes its queue and keeps when it was last handed over.
    ASSERT_TRUE(client->Send(Realtime("SBERX", 1)));
    ASSERT_EQ(client->Read().size(), 94u);
    ASSERT_TRUE(PumpUntil([&] { return !exporter.DescribeQueue("SBERX", queue); }));
    const TimeValue liveTime =
        CExportTechAnalysis::DateTimeFromDateAndTime(CVarType(Today().c_str()), "12:00:03");
    EXPECT_EQ(testing_support::ReadAll(run.lastTimes), "SBERX," + std::to_string(liveTime) + "\n");
    client->Close();
    EXPECT_TRUE(PumpUntil([&] { return run.Told("ТА отключился"); }));
    EXPECT_FALSE(exporter.IsClientConnected());

    for (const char* told : {"ТА подключился: , ***, , , ", "ТА запросил обновления по SBERX",
                             "ТА прекратил обновления по SBERX"})
        EXPECT_TRUE(run.Told(told)) << told;
    for (const std::string& event : run.bench.host.events)
        EXPECT_EQ(event.find("secretpw"), std::string::npos);

    // The controller's stop ends and deletes the export: the port and the stub go with it.
    run.bench.controller->Stop();
    EXPECT_TRUE(PumpUntil([&] { return !ProgramRuns(run.stub); }, 10s));
    CDbcClient after(run.port);
    EXPECT_FALSE(after.connected);
}

TEST(ExportTechAnalysis, AStartThatCannotFindItsFilesSaysWhichAndHoldsNothing) {
    {
        SExportBench unconfigured;
        unconfigured.settings.m_exportTA.symbols.clear();
        unconfigured.bench.controller->Start();
        EXPECT_FALSE(unconfigured.Export().IsRunning());
        EXPECT_EQ(unconfigured.bench.controller->GetTAExportStatus(), kExportTARunning);
        EXPECT_FALSE(CDbcClient(unconfigured.port).connected);
    }
    struct SCase {
        const char* what;
        bool library;
        int status;
    };
    for (const SCase& c : {SCase{"no library", false, kExportTALibraryMissing},
                           SCase{"no stub", true, kExportTAStubMissing}}) {
        SCOPED_TRACE(c.what);
        SExportTAPaths paths;
        paths.library = c.library ? std::string(QVDDI_PATH) : "/nonexistent/QvDdi.so";
        paths.stub = c.library ? "/nonexistent/vorova.exe" : "";
        SExportBench run(paths);
        run.bench.controller->Start();
        EXPECT_FALSE(run.Export().IsRunning());
        EXPECT_EQ(run.bench.controller->GetTAExportStatus(), c.status);
        std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(CDbcClient(run.port).connected);
        run.bench.controller->Stop();
    }
}

TEST(ExportTechAnalysis, LastSentTimesReadUntilAMalformedLineAndWriteOneLineASymbol) {
    struct SCase {
        const char* file;
        std::string read;
    };
    const SCase cases[] = {
        {"SBERX,1000\nNOCOMMA\nGAZPX,2000\n", "SBERX 1000\n"},
        {"A,5\r\nB,0\nC,7\n", "A 5\n"},
        {"\n\n  \nA,5  \n\nB,6x\n", "A 5\nB 6\n"},
        {"", ""},
    };
    for (const SCase& c : cases) {
        SExportBench run;
        testing_support::WriteAll(run.lastTimes, c.file);
        CExportTechAnalysis exporter(*run.bench.controller, {QVDDI_PATH, run.stub, run.lastTimes});
        exporter.LoadLastSentTimes();
        exporter.SetLastSentTime("ZERO", 0);
        exporter.SaveLastSentTimes();
        // Read back by another reader of comma-separated lines.
        EXPECT_EQ(testing_support::Shell("awk -F, '{print $1\" \"$2}' " + run.lastTimes).output, c.read)
            << c.file;
    }
    // A code holding a comma, as an older version let it be typed: its time follows the last comma,
    // and the lines after it are read.
    SExportBench run;
    testing_support::WriteAll(run.lastTimes, "AB,CD,3000\nE,4\n");
    CExportTechAnalysis exporter(*run.bench.controller, {QVDDI_PATH, run.stub, run.lastTimes});
    exporter.LoadLastSentTimes();
    EXPECT_EQ(exporter.GetLastSentTime("AB,CD"), 3000);
    EXPECT_EQ(exporter.GetLastSentTime("E"), 4);
}

TEST(ExportTechAnalysis, TheRecordCarriesTheQuoteAsTheLibraryReadsIt) {
    SExportTAQuote quote;
    quote.time = 1766139015;  // 2025-12-19 10:10:15 UTC
    quote.last = 123.5;
    quote.volume = 7;
    quote.bid = 123.4;
    quote.ask = 123.6;
    quote.high = 125;
    quote.low = 120;
    for (const bool bidAsk : {false, true}) {
        SDdiQuote record;
        CExportTechAnalysis::BuildQuoteRecord("ABCDEFGHIJKLMNOPQRS", quote, bidAsk, record);
        EXPECT_EQ(record.size, 128u);
        EXPECT_EQ(std::string(record.symbol, 16), std::string("ABCDEFGHIJKLMNO") + '\0');
        EXPECT_EQ(record.time.year, 2025);
        EXPECT_EQ(record.time.month, 12);
        EXPECT_EQ(record.time.day, 19);
        EXPECT_EQ(record.time.hour, 10);
        EXPECT_EQ(record.time.minute, 10);
        EXPECT_EQ(record.time.second, 15);
        EXPECT_EQ(record.time.dayOfWeek, 0);
        EXPECT_EQ(record.counts[0], 7);
        EXPECT_EQ(record.counts[3], bidAsk ? 1 : 0);
        EXPECT_EQ(record.counts[4], bidAsk ? 1 : 0);
        EXPECT_EQ(record.prices[0], 123.5);
        EXPECT_EQ(record.prices[1], bidAsk ? 123.4 : 0);
        EXPECT_EQ(record.prices[2], bidAsk ? 123.6 : 0);
        EXPECT_EQ(record.prices[3], 125);
        EXPECT_EQ(record.prices[4], 120);
        EXPECT_EQ(record.prices[5], 0);
    }
}

TEST(ExportTechAnalysis, ATradesTimeComesFromItsDateAndAnEightCharacterTime) {
    const TimeValue expected = SystemTimeToTime(SYSTEMTIME{2025, 12, 0, 19, 10, 30, 15, 0});
    DATE automation = 0;
    SYSTEMTIME day{2025, 12, 0, 19, 0, 0, 0, 0};
    ASSERT_TRUE(::SystemTimeToVariantTime(&day, &automation));
    struct SCase {
        CVarType date;
        const char* time;
        TimeValue result;
    };
    const SCase cases[] = {
        {CVarType("19.12.2025"), "10:30:15", expected},
        {CVarType(VT_DATE, &automation, sizeof automation), "10:30:15", expected},
        {CVarType("19.12.2025"), "10:30", 0},
        {CVarType("19.12.2025"), "10:30:15.5", 0},
        {CVarType("nothing"), "10:30:15", 0},
        {CVarType(), "10:30:15", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CExportTechAnalysis::DateTimeFromDateAndTime(c.date, c.time), c.result)
            << c.date.GetString() << " " << c.time;
}

}  // namespace
