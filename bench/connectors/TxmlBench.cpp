// The Transaq connector's documents through the router's own path, with our stand-in of the connector
// library bound as the program binds it:
// - a "securities" document of 5*10^4 securities, taken ten times as the library's callback takes it
//   (the bare "&" escaped, logged, read into a tree) and handled by the router's parser, beside expat
//   parsing the same UTF-8 text alone; bytes a second of each, and how much the process grew from the
//   second pass to the last (a security reported again replaces its record);
// - 10^4 "orders" updates a second delivered by the stand-in's thread, queued for this thread and
//   written into LOCAL_EXT_ORDERS of 10^5 rows: the 99th percentile from the callback's hand-off to
//   the row written.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/RatioReporter.h"
#include "connectors/TimedRoutes.h"
#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/TransaqDll.h"
#include "terminal/connectors/TxmlConnector.h"
#include "terminal/connectors/TxmlOrderHistory.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

using bench_routes::Clock;

constexpr int kSecurities = 50000;
constexpr int kTableRows = 100000;
constexpr int kUpdates = 10000;

// The UTF-8 document, as the library hands it over.
const std::string& SecuritiesDocument() {
    static const std::string document = [] {
        std::string d = "<securities>";
        for (int i = 1; i <= kSecurities; ++i) {
            const std::string n = std::to_string(i);
            d += "<security secid=\"" + n + "\" active=\"true\"><seccode>SC" + n +
                 "</seccode><board>TQBR</board>" + "<market>1</market><shortname>" +
                 platform::text::Cp1251ToUtf8("Бумага ") + n +
                 "</shortname><decimals>2</decimals><minstep>0.01</minstep><lotsize>10</lotsize>"
                 "<sectype>SHARE</sectype></security>";
        }
        return d + "</securities>";
    }();
    return document;
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The router over the stand-in, connected, with the markets it needs.
struct STxmlRun {
    STxmlRun() : routes(bench) {
        std::filesystem::create_directories(homes.Data());
        std::filesystem::create_directories(GetLogFolder());
        ConnectorsManager::Reset();
        settings.Load(*Win32::CConfigNode::Create("TXML"));
        settings.login = "bench", settings.password = "bench", settings.host = "127.0.0.1",
        settings.port = "1";
        ConnectorsSettings::RegisterSettings(&settings);
        TransaqDll::Instance().SetLibraryName(TXMLCONNECTOR_STANDIN);
        library = LoadLibrary(TXMLCONNECTOR_STANDIN);
        play = reinterpret_cast<int (*)(const char*)>(GetProcAddress(library, "StandIn_Play"));
        wait = reinterpret_cast<int (*)(int)>(GetProcAddress(library, "StandIn_Wait"));
        play(("reset\ndemo|0\nconnect|" +
              platform::text::Cp1251ToUtf8("<markets><market id=\"1\">ММВБ</market></markets>"))
                 .c_str());
        router = std::make_unique<CRouter_TXML>();
        routes.active = router.get();
        while (router->get_status() != 2) {
            wait(10000);
            routes.Drain(latencies);
        }
        latencies.clear();
    }
    ~STxmlRun() {
        router.reset();
        TransaqDll::Instance().SetLibraryName("txmlconnector.dll");
        FreeLibrary(library);
        ConnectorsManager::Reset();
        TxmlTransactionKeys().clear();
        TxmlOrderNumberKeys().clear();
    }

    app_testing::CUserHomes homes;
    orders_test::SOrdersBench bench{0, false};
    bench_routes::CTimedRoutes routes;
    CTxmlConnectorSettings settings;
    HMODULE library = nullptr;
    int (*play)(const char*) = nullptr;
    int (*wait)(int) = nullptr;
    std::unique_ptr<CRouter_TXML> router;
    std::vector<double> latencies;
};

void Securities_Ours(benchmark::State& state) {
    STxmlRun run;
    const std::string& document = SecuritiesDocument();
    long first = 0, last = 0;
    int pass = 0;
    for (auto _ : state) {
        // The library's buffer, which the callback releases.
        char* buffer = static_cast<char*>(std::malloc(document.size() + 1));
        std::memcpy(buffer, document.c_str(), document.size() + 1);
        TransaqDll::TXMLCallback(buffer);
        run.routes.Drain(run.latencies);
        // The first pass fills the tables and the allocator's free lists; from the second on the
        // process keeps its size.
        if (++pass == 2) first = ResidentKilobytes();
        last = ResidentKilobytes();
    }
    if (run.router->data.securities.size() != static_cast<std::size_t>(kSecurities))
        state.SkipWithError("the securities were not all taken");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
    state.counters["growth_mb"] = static_cast<double>(last - first) / 1024.0;
    state.SetLabel("bytes");
}

void OnStart(void*, const char*, const char**) {}
void OnEnd(void*, const char*) {}
void OnText(void*, const char*, int) {}

void Securities_Peer(benchmark::State& state) {
    const std::string document =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + SecuritiesDocument();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        benchmark::DoNotOptimize(
            XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE));
        XML_ParserFree(parser);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
    state.SetLabel("bytes");
}

// An update of an order this terminal sent: its transaction id known, a new state each time.
std::string UpdateLine(std::int64_t transaction, int round) {
    return "doc|<orders><order transactionid=\"" + std::to_string(transaction) + "\"><orderno>" +
           std::to_string(transaction + 5000000) + "</orderno><secid>1</secid><status>" +
           (round % 2 ? "matched" : "active") +
           "</status><buysell>B</buysell><time>15.01.2024 10:00:00</time><price>100</price>"
           "<quantity>1</quantity><balance>0</balance></order></orders>\n";
}

// At 10^4 updates a second, in slices of 100 every 10 ms, each slice written before the next goes.
void PacedOrders(benchmark::State& state) {
    STxmlRun run;
    const std::string security =
        "<securities><security secid=\"1\" active=\"true\"><seccode>WRYI</seccode><market>1</market>"
        "<shortname>X</shortname><lotsize>10</lotsize></security></securities>";
    run.router->Parse(*Win32::CConfigNode::LoadFromMemory(security.data(), security.size()));
    for (std::int64_t n = 1; n <= kTableRows; ++n) {
        SExtOrder o;
        o.preferredId = o.orderCode = n;
        o.board = "TQBR", o.shortName = "X", o.secCode = "WRYI";
        o.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        o.boardKnown = 1;
        o.orderType = 2, o.price = 100, o.quantity = 1, o.quantityFlags = STradeFigures::kLotsGiven;
        CRouter::process_order(o);
    }
    constexpr int kSlices = 100, kPerSlice = kUpdates / kSlices;
    for (std::int64_t t = kTableRows + 1; t <= kTableRows + kPerSlice * kSlices; ++t)
        TxmlTransactionKeys()[t] = "Str1";
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> scripts(kSlices);
        for (int i = 0; i < kUpdates; ++i)
            scripts[static_cast<std::size_t>(i / kPerSlice)] += UpdateLine(kTableRows + 1 + i, round);
        ++round;
        state.ResumeTiming();
        Clock::time_point due = Clock::now();
        for (const std::string& script : scripts) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(10);
            run.play(script.c_str());
            std::size_t drained = 0;
            while (drained < static_cast<std::size_t>(kPerSlice)) drained += run.routes.Drain(run.latencies);
        }
    }
    if (run.bench.Table("LOCAL_EXT_ORDERS").GetRowCount() !=
        static_cast<std::uint32_t>(kTableRows + kUpdates))
        state.SkipWithError("the updates were not all written");
    state.SetItemsProcessed(state.iterations() * kUpdates);
    state.SetLabel("updates");
    std::sort(run.latencies.begin(), run.latencies.end());
    if (!run.latencies.empty())
        state.counters["p99_ms"] = run.latencies[run.latencies.size() * 99 / 100] / 1000.0;
}

BENCHMARK(Securities_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(Securities_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PacedOrders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS()
