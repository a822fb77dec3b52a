// The chart's trade-info overlay in the running program against the demo market: the server holds
// 10^4 more of the trader's orders and deals on TQBR, TQOB and EQRP, and a chart of 10^5 minute
// candles with 5 indicators follows them. Times each order or deal row reaching the overlay as a new
// row (its p99 against the target of 2 ms: a row costs no full recalculation) and the overlay's full
// rebuild from the tables (target 200 ms).

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/ChartAverages.h"
#include "common/RatioReporter.h"
#include "common/TempDir.h"
#include "platform/ui/Application.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// Both tables together: seven of every ten rows are orders, which makes 7,000 orders and 3,000
// deals.
constexpr int kRows = 10000;
constexpr int kCandles = 100000;
constexpr int kIndicators = 5;
constexpr const char* kCode = "WRYI";
constexpr const char* kPrice = "tabTradesMin.I_LAST";

// Set by the benchmark and printed by main once the run is over. A rebuild time of 0 means that
// the timed loop was not reached.
double g_p99Ms = 0, g_rebuildMs = 0;
std::size_t g_marks = 0;

// The demo's extra rows: orders (70%) and deals of the chart's instrument, of other instruments of
// its board and of two other boards, all the trader's.
std::string WriteRows(const testing_support::TempDir& folder) {
    const std::string path = folder.file("trade-rows.txt");
    std::ofstream out(path);
    const char* boards[] = {"TQBR", "TQOB", "EQRP"};
    const char* codes[] = {kCode, "CCIT", "NFHH"};
    for (int i = 0; i < kRows; ++i) {
        // The nine pairs of board and code repeat every nine rows: i = 0 gives TQBR with kCode, i
        // = 1 gives TQOB with the same code, and i = 3 gives TQBR with CCIT.
        const char* board = boards[i % 3];
        const char* code = codes[(i / 3) % 3];
        // Prices run from 3600 to 3999 and then start again, a range that covers the candles of
        // 3700 to 3796 made in FillChart.
        const double price = 3600 + (i % 400);
        if (i % 10 < 7)
            out << "data ORDERS_TQ " << 100000 + i << " 1=" << code << " 2=1 3=" << price
                << " 4=" << (i % 2 ? 3 : 4) << " 5=13 6=2 7=" << 200000 + i << " 8=0 9=1 10=" << code
                << " 11=" << board << " 12=1\n";
        else
            out << "data DEALS_TQ " << 100000 + i << " 1=" << code << " 2=1 3=" << price
                << " 4=" << (i % 2 ? "B" : "S") << " 5=" << 100000 + i << " 6=2 7=" << 300000 + i
                << " 8=" << code << " 9=" << 400000 + i << "\n";
    }
    // The stream is flushed and closed as the function returns, so the file is complete before the
    // caller can use its path.
    return path;
}

// Also waits for the overlay to have its tables, since the benchmark feeds it rows of those
// tables.
CGraphWindow* FindChart(program::CProgram& program) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView()))
                if (chart->m_hWnd && chart->GetGraph() && !chart->GetGraph()->GetZones().empty() &&
                    chart->GetTradeInfo() && !chart->GetTradeInfo()->GetTables().empty())
                    return chart;
    return nullptr;
}

// Five moving averages over the chart's price, then its candles.
bool FillChart(CGraphWindow& chart) {
    GraphConfig& config = chart.GetGraphConfig();
    if (config.empty() || config[0].instruments.empty()) return false;
    const std::string model = config[0].instruments[0].ModelName();
    AddMovingAverages(chart, model, kPrice, kIndicators, 1);
    chart.ApplyGraphConfig();
    chart.RestoreConfiguration();
    // Looked up after the restore, so that the candles go into the model the chart holds from then
    // on.
    QvGraph::CGraphModel* prices = chart.GetGraph()->FindGraphModel(model);
    if (!prices) return false;
    // Integer division drops the seconds, so that candles start on whole minutes: 125 becomes 120.
    const auto now = static_cast<TimeValue>(std::time(nullptr)) / 60 * 60;
    std::vector<TimeValue> times(kCandles);
    std::vector<std::vector<double>> values(1, std::vector<double>(kCandles));
    for (int i = 0; i < kCandles; ++i) {
        // The times ascend in steps of 60 seconds, from 6,000,000 seconds before the current
        // minute to one minute before it.
        times[static_cast<std::size_t>(i)] = now - 60 * static_cast<TimeValue>(kCandles - i);
        values[0][static_cast<std::size_t>(i)] = 3700.0 + (i % 97);
    }
    // The outer vector of values runs parallel to the list of keys: one key here, so one column of
    // 100,000 values.
    chart.GetGraph()->AddModelValues(prices, times, {kPrice}, values);
    chart.RefreshChart();
    return chart.GetGraph()->GetZones()[0]->GetMathModelDraws().size() == kIndicators;
}

void BM_ChartTradeInfo(benchmark::State& state) {
    // Declared before the run and so destroyed after it, which keeps the data file in place for as
    // long as the demo may read it.
    testing_support::TempDir folder;
    program_test::CDemoRun run(program_test::DemoMarket({"--data", WriteRows(folder)}));
    run.Run([&](program::CProgram& program) {
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 120s)) {
            state.SkipWithError("the demo did not load");
            return;
        }
        program.GetController()->OpenChart("TQBR", kCode, 0);
        CGraphWindow* chart = nullptr;
        program.PumpUntil([&] { return (chart = FindChart(program)) != nullptr; }, 30s);
        if (!chart || !FillChart(*chart)) {
            state.SkipWithError("the chart was not built");
            return;
        }
        CServerDataSource* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source ? source->FindTable("ORDERS_TQ") : nullptr;
        QvDb2::CTable* deals = source ? source->FindTable("DEALS_TQ") : nullptr;
        // A lower bound of 5,000 orders, to catch a run in which the written rows did not arrive.
        // For the deals it is enough that the table exists.
        if (!orders || !deals || orders->GetRowCount() < kRows / 2) {
            state.SkipWithError("the rows did not come");
            return;
        }
        // Copied out before any timing starts, each with its table, because DoUpdate needs both.
        std::vector<std::pair<QvDb2::CTable*, QvDb2::CRow>> rows;
        for (QvDb2::CTable* table : {orders, deals}) {
            std::vector<QvDb2::CRow> all;
            table->GetAllRows(all);
            for (QvDb2::CRow& row : all) rows.emplace_back(table, std::move(row));
        }
        CTradeInfoOverlay& overlay = *chart->GetTradeInfo();
        std::vector<double> perRow;
        // Far above the written keys of 100000 to 109999, and counted up for every row, so no
        // fresh row repeats one of them.
        std::int64_t next = 10000000;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            // Timed before the single rows are sent, so the rebuild is measured without their
            // additions to the overlay.
            overlay.Rebuild();
            g_rebuildMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // Each row again under a key of its own, as a new row of the feed.
            perRow.clear();
            for (auto& [table, row] : rows) {
                // The copy and its new key are made before the clock is read, so the sample holds
                // the overlay's work alone. The row goes straight to the overlay and is not stored
                // in the table here.
                QvDb2::CRow fresh = row;
                fresh.SetField(0, CVarType(static_cast<long long>(next++)));
                const auto one = std::chrono::steady_clock::now();
                overlay.DoUpdate(*table, fresh, fresh, false);
                perRow.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - one)
                        .count());
            }
        }
        std::sort(perRow.begin(), perRow.end());
        // The index stays below the size for any list that is not empty: 10,000 samples give
        // 9,900, and a single one gives 0. The sort above is what makes this position the
        // percentile.
        if (!perRow.empty()) g_p99Ms = perRow[perRow.size() * 99 / 100];
        const QvGraph::CGraphModel* model =
            chart->GetGraph()->FindGraphModel(chart->GetGraphConfig()[0].instruments[0].ModelName());
        // Counted after the fresh rows went in, so the marks are not those of the rebuild alone.
        g_marks = model ? model->GetTradeMarks().size() : 0;
        state.counters["rows"] = static_cast<double>(rows.size());
        state.counters["marks"] = static_cast<double>(g_marks);
    });
}

// One iteration is a rebuild and a pass over all rows. A second would time the rebuild of an
// overlay that had already taken the fresh rows. The time the library reports covers the whole
// pass, copies included, so the figures to compare with the targets are the ones main prints.
BENCHMARK(BM_ChartTradeInfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    const int result = bench_ratio::Main(argc, argv);
    // A skipped benchmark leaves the time at 0, and no summary is printed for it.
    if (g_rebuildMs > 0)
        std::printf(
            "trade info of %d rows on %d candles x %d indicators: a row p99 %.3f ms (target 2 ms), "
            "the full rebuild %.1f ms (target 200 ms), %zu marks\n",
            kRows, kCandles, kIndicators, g_p99Ms, g_rebuildMs, g_marks);
    return result;
}
