// The chart's reload in the running program against the demo market: a chart of four instruments,
// each in a pane of its own with 20 series, 10 indicators and 100 drawings, saved and rebuilt from its
// configuration as an interval change rebuilds it (CGraphWindow::ReloadData), before any history has
// come. Beside a peer that builds the same engine objects (panes, series, indicators, drawings) straight
// from the lists, on a chart of its own. Prints the rebuild time against its target of 50 ms and the
// ratio of ours to the peer.

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kInstruments = 4;
// An upper limit rather than a fixed count: FillChart stops copying parameters at 20, and a first
// instrument with fewer gives panes with fewer series.
constexpr std::size_t kSeries = 20;
constexpr int kIndicators = 10;
constexpr int kDrawings = 100;
constexpr const char* kPrice = "tabTradesMin.I_LAST";

// What both sides build: per pane its instrument's model, its series and its indicators, and the
// drawings' anchors.
struct SPane {
    std::string model, name;
    std::vector<SGraphConfigParam> series;
    std::vector<SGraphConfigMathModel> indicators;
};
// Filled by FillChart and read by the peer, so the chart's own benchmark has to run first. An
// empty list tells the peer that there is nothing to copy.
std::vector<SPane> g_panes;
std::vector<QvGraph::Anchor> g_anchors;
// The mean time of one reload. It stays 0 when the benchmark was skipped, and main then prints no
// summary line.
double g_oursMs = 0;

// Gives null until some chart view has a window, a graph and at least one zone, so it can be
// polled while the chart is still opening.
CGraphWindow* FindChart(program::CProgram& program) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView()))
                if (chart->m_hWnd && chart->GetGraph() && !chart->GetGraph()->GetZones().empty())
                    return chart;
    return nullptr;
}

// The chart of the first demo instrument made into four panes of four instruments.
bool FillChart(program::CProgram& program, CGraphWindow& chart) {
    CServerController& server = program.GetBinding(0)->GetController();
    std::map<std::string, SSecurityInfo> instruments;
    if (!server.LoadInstruments("TQBR", instruments) || instruments.size() < kInstruments) return false;
    GraphConfig& config = chart.GetGraphConfig();
    if (config.empty() || config[0].instruments.empty()) return false;
    // A copy, not a reference: config.assign below destroys the element it is taken from.
    const SGraphConfigInstrument first = config[0].instruments[0];
    QvGraph::CGraph& graph = *chart.GetGraph();
    // Zones are only added here, never removed. A graph that already had more than four fails the
    // count check at the end.
    while (graph.GetZones().size() < kInstruments)
        graph.AddZone(std::make_unique<QvGraph::CZone>(&graph), true);
    // config refers to the chart's own configuration, so the four empty zones replace its content
    // at once and the loop below fills them in place.
    config.assign(kInstruments, SGraphConfigZone());
    auto code = instruments.begin();
    for (std::size_t z = 0; z < kInstruments; ++z, ++code) {
        SGraphConfigInstrument instrument = first;
        instrument.name = instrument.seccode = code->second.name;
        instrument.params.clear();
        for (const SGraphConfigParam& param : first.params) {
            // The limit is tested before the copy, so the list ends at exactly 20 entries when the
            // source has that many.
            if (instrument.params.size() == kSeries) break;
            SGraphConfigParam shown = param;
            shown.check = true;
            instrument.params.push_back(shown);
        }
        instrument.seriesChanged = true;
        SGraphConfigZone& zone = config[z];
        zone.name = "[" + std::to_string(z) + "] Область";
        for (int i = 0; i < kIndicators; ++i) {
            SGraphConfigMathModel sma;
            char key[33];
            // Eight hex digits of the pane and 24 of the indicator make 32 characters, and the
            // terminator fills the 33rd. Pane 2 with indicator 9 gives 00000002, then 23 zeros and
            // a 9, so no two indicators share a key.
            std::snprintf(key, sizeof key, "%08zX%024X", z, i);
            sma.key = key;
            sma.groupkey = instrument.ModelName();
            sma.curvekey = kPrice;
            sma.config.functionName = "SMA";
            sma.config.axis = 2;
            // The parameter runs from 5 for i = 0 to 14 for i = 9, so the ten indicators of a pane
            // differ from each other.
            sma.config.parameters = {CVarType(5 + i)};
            zone.mathmodels.push_back(sma);
        }
        // The move has to come after the indicator loop, which still asks the instrument for its
        // model name.
        zone.instruments.push_back(std::move(instrument));
    }
    // The graph reference taken above is used again below, so both calls must leave the chart's
    // CGraph object in place. The drawings are added after them, to the zones as they stand once
    // the configuration is restored.
    chart.ApplyGraphConfig();
    chart.RestoreConfiguration();
    const TimeValue now = static_cast<TimeValue>(std::time(nullptr));
    g_anchors = {{now - 3600, 250.0}, {now - 600, 260.0}};
    g_panes.clear();
    for (std::size_t z = 0; z < kInstruments; ++z) {
        // The first argument cycles through 1 to 8: d = 0 gives 1, d = 7 gives 8 and d = 8 gives 1
        // again. The peer repeats the same sequence, so a change here has to be made there too.
        for (int d = 0; d < kDrawings; ++d) graph.GetZones()[z]->AddModelDraw(1 + d % 8, {}, g_anchors, true);
        const SGraphConfigInstrument& instrument = config[z].instruments[0];
        // Copies, so the peer's lists outlive this chart and the program that owns it.
        g_panes.push_back({instrument.ModelName(), instrument.name, instrument.params, config[z].mathmodels});
    }
    return graph.GetZones().size() == kInstruments &&
           graph.GetZones()[0]->GetMathModelDraws().size() == static_cast<std::size_t>(kIndicators);
}

// The library may call this function several times while it settles the number of iterations. Each
// call starts the demo anew and overwrites the lists and the mean, so the last call's values
// stand.
void BM_ChartReload_Ours(benchmark::State& state) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s)) {
            state.SkipWithError("the demo did not load");
            return;
        }
        CServerController& server = program.GetBinding(0)->GetController();
        std::map<std::string, SSecurityInfo> instruments;
        server.LoadInstruments("TQBR", instruments);
        if (instruments.empty()) {
            state.SkipWithError("no instruments");
            return;
        }
        program.GetController()->OpenChart("TQBR", instruments.begin()->second.name, 0);
        CGraphWindow* chart = nullptr;
        // The result of the wait is not used: after a timeout chart is still null, and the check
        // below reports it.
        program.PumpUntil([&] { return (chart = FindChart(program)) != nullptr; }, 10s);
        if (!chart || !FillChart(program, *chart)) {
            state.SkipWithError("the chart was not built");
            return;
        }
        // One reload outside the measurement, so that the first timed one already starts from a
        // reloaded chart.
        chart->ReloadData();
        double total = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            chart->ReloadData();
            total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(chart->GetGraph()->GetZones().size());
        }
        // For example, 200 ms over 10 iterations gives 20 ms. Only the ReloadData calls are
        // summed, without the loop's own work.
        g_oursMs = total / static_cast<double>(state.iterations());
        const QvGraph::CGraph& graph = *chart->GetGraph();
        // Read after the last reload, these show whether the rebuilt chart still holds its zones
        // and, in the first pane, its drawings and indicators.
        state.counters["zones"] = static_cast<double>(graph.GetZones().size());
        state.counters["drawings"] = static_cast<double>(graph.GetZones()[0]->GetModelDraws().size());
        state.counters["indicators"] = static_cast<double>(graph.GetZones()[0]->GetMathModelDraws().size());
    });
    state.SetItemsProcessed(state.iterations());
}

// The same panes, series, indicators and drawings put on a new chart from the lists.
void BM_ChartReload_Peer(benchmark::State& state) {
    if (g_panes.empty()) {
        state.SkipWithError("ours built no chart to copy");
        return;
    }
    // Static, so that building the library stays out of the timed loop and happens once however
    // often the function is called.
    static CIndicatorLibrary library;
    for (auto _ : state) {
        // The chart lives for one iteration, so its destruction is part of the measured time as
        // well.
        QvGraph::CGraph chart(nullptr, &library, QvGraph::kTimeAxis, 0, 3, nullptr);
        for (std::size_t z = 0; z < g_panes.size(); ++z) {
            const SPane& pane = g_panes[z];
            // The zone goes in first: the series below name it by its index z, and GetZones()[z]
            // has to exist for the indicators and drawings.
            chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
            chart.AddGraphModel(pane.model, pane.name);
            QvGraph::CGraphModel* model = chart.FindGraphModel(pane.model);
            for (const SGraphConfigParam& param : pane.series) {
                // A key that occurs twice in the list gets one data object, while each of its
                // entries still gets a draw of its own.
                if (!model->FindCalcFunData(param.key))
                    model->AddCalcFunData(
                        std::make_unique<QvGraph::CCalcFunData>(&chart, model, param.key, param.name, true));
                QvGraph::SGraphDrawParams draw;
                draw.style = param.style;
                draw.axis = param.axis;
                draw.interval = 60;
                draw.title = param.name;
                chart.AddGraphDraw(pane.model, static_cast<int>(z), param.key, draw);
            }
            QvGraph::CZone& zone = *chart.GetZones()[z];
            for (const SGraphConfigMathModel& indicator : pane.indicators)
                zone.AddMathModelDraw(indicator.key, model, indicator.curvekey, indicator.config);
            for (int d = 0; d < kDrawings; ++d) zone.AddModelDraw(1 + d % 8, {}, g_anchors, true);
        }
        benchmark::DoNotOptimize(chart.GetZones().size());
    }
    state.SetItemsProcessed(state.iterations());
}

// The benchmarks run in the order of registration, and the peer depends on the lists left by ours.
// Real time is what decides the iteration count and the reported ratio.
BENCHMARK(BM_ChartReload_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChartReload_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object is created, because Qt picks its platform plugin at that
    // point. A value given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    const int result = bench_ratio::Main(argc, argv);
    if (g_oursMs > 0)
        std::printf(
            "reload of %zu instruments x %zu series x %d indicators x %d drawings: %.2f ms (target 50 ms)\n",
            kInstruments, kSeries, kIndicators, kDrawings, g_oursMs);
    return result;
}
