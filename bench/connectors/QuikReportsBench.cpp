// QUIK order reports into LOCAL_EXT_ORDERS: 10^4 reports played by the stand-in of the terminal's
// library on its own thread, read by the router there, queued for this thread (the GUI thread's part)
// and written into a table that already holds 10^5 rows, beside a plain loop that hands the same
// records to the router base's writer. Ours reports the 99th percentile of the time from the
// router's hand-off on the library's thread to the row written, and so does a run paced at 10^4
// reports a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/RatioReporter.h"
#include "connectors/TimedRoutes.h"
#include "platform/kernel/Module.h"
#include "terminal/app/UserHomes.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QuikConnector.h"
#include "terminal/connectors/RouteTestSupport.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

using bench_routes::Clock;

constexpr int kTableRows = 100000;
constexpr int kReports = 10000;

using CQueuedRoutes = bench_routes::CTimedRoutes;

// A derivatives order report of the settings' account: new (status 1) with its number.
std::string ReportLine(std::int64_t number) {
    return "order|0|" + std::to_string(number % 100000 + 1) + "|" + std::to_string(number) + "|SPBFUT|RIH4|" +
           std::to_string(100000 + number % 500) + "|1|100000|" + std::to_string(number % 2) +
           "|1|1|20240115|93005|SPBFUT001|\n";
}

// The record the router makes of that report.
SExtOrder ReportRecord(std::int64_t number) {
    SExtOrder o;
    o.board = "PSFU";
    o.secCode = "RIH4";
    o.direction = number % 2 ? 2 : 1;
    o.orderType = 2;
    o.price = static_cast<double>(100000 + number % 500);
    o.quantityFlags = STradeFigures::kLotsGiven;
    o.quantity = 1;
    o.orderCode = o.preferredId = number;
    o.status = 0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x200;
    o.time = "09:30:05";
    o.date = "15.01.2024";
    o.remainder = 1;
    o.extRef = "Str" + std::to_string(number % 100000 + 1);
    return o;
}

// The orders table with 10^5 rows of earlier orders.
void FillTable() {
    for (std::int64_t n = 1; n <= kTableRows; ++n) {
        SExtOrder o = ReportRecord(n);
        CRouter::process_order(o);
    }
}

// The router over the stand-in, the table filled; `slices` of the reports played one after the other,
// each slice due `slice` after the one before (zero: all at once), each drained into rows before the
// next is played.
void PlayReports(benchmark::State& state, int slices, std::chrono::microseconds slice) {
    app_testing::CUserHomes homes;
    std::filesystem::create_directories(homes.Data());
    orders_test::SOrdersBench bench{0, false};
    CQueuedRoutes routes(bench);
    ConnectorsManager::Reset();
    CQuikConnectorSettings settings;
    settings.Load(*Win32::CConfigNode::Create("Quik"));
    settings.dir = homes.Dir().folder();
    settings.acc_f = "SPBFUT001";
    ConnectorsSettings::RegisterSettings(&settings);
    HMODULE library = LoadLibrary(TRANS2QUIK_STANDIN);
    auto play = reinterpret_cast<int (*)(const char*)>(GetProcAddress(library, "StandIn_Play"));
    play("reset");
    std::vector<double> latencies;
    {
        auto router = std::make_unique<CRouter_Quik>(TRANS2QUIK_STANDIN);
        FillTable();
        routes.Drain(latencies);
        latencies.clear();
        QvDb2::CTable& table = bench.Table("LOCAL_EXT_ORDERS");
        std::int64_t next = kTableRows + 1;
        const int perSlice = kReports / slices;
        for (auto _ : state) {
            state.PauseTiming();
            std::vector<std::string> scripts(static_cast<std::size_t>(slices));
            for (int i = 0; i < kReports; ++i)
                scripts[static_cast<std::size_t>(i / perSlice)] += ReportLine(next + i);
            std::uint32_t wanted = table.GetRowCount();
            state.ResumeTiming();
            Clock::time_point due = Clock::now();
            for (const std::string& script : scripts) {
                std::this_thread::sleep_until(due);
                due += slice;
                wanted += static_cast<std::uint32_t>(perSlice);
                play(script.c_str());
                while (table.GetRowCount() < wanted) routes.Drain(latencies);
            }
            next += kReports;
        }
        router->drop_connection();
        router->detach();
    }
    FreeLibrary(library);
    ConnectorsManager::Reset();
    state.SetItemsProcessed(state.iterations() * kReports);
    state.SetLabel("reports");
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100] / 1000.0;
    }
}

// As fast as the library's thread and this thread go.
void Reports_Ours(benchmark::State& state) { PlayReports(state, 1, std::chrono::microseconds(0)); }

// At 10^4 reports a second, in slices of 100 every 10 ms: the latency a row has at that rate.
void PacedReports(benchmark::State& state) { PlayReports(state, 100, std::chrono::microseconds(10000)); }

void Reports_Peer(benchmark::State& state) {
    orders_test::SOrdersBench bench{0, false};
    route_test::CTestRoutes routes(bench);
    FillTable();
    std::int64_t next = kTableRows + 1;
    for (auto _ : state) {
        for (int i = 0; i < kReports; ++i) {
            SExtOrder o = ReportRecord(next + i);
            CRouter::process_order(o);
        }
        next += kReports;
    }
    state.SetItemsProcessed(state.iterations() * kReports);
    state.SetLabel("reports");
}

BENCHMARK(Reports_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reports_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PacedReports)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS()
