// A rebuild of the 2-D option graph's seven charts (P/L and the four Greeks on the price axis, the
// smile and the initial margin) for 20 curve groups of 5 instruments each (four options and a
// futures) over memory tables, beside a plain loop of the same closed-form prices over the same
// 200-point grid: two prices a point for the P/L, nine for the Greeks. A rebuild runs on the GUI
// thread every 40 seconds, so it should stay well under 100 ms.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/OptionGraphPlot.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace {

using namespace optgraph_test;

constexpr int kGroups = 20;
constexpr int kOptionsPerGroup = 4;

struct SBench {
    SBench() {
        sources.models["Si"] = {25.0, 10.0};
        sources.margin = &margin;
        margin.prices["SiH5"] = {50, 100000};
        int key = 1;
        std::vector<std::string> names;
        for (int g = 0; g < kGroups; ++g) {
            const std::string name = "P" + std::to_string(g);
            names.push_back(name);
            tables.Position(key++, name.c_str(), "20.3.2025", 30);
            for (int o = 0; o < kOptionsPerGroup; ++o)
                tables.Option(key++, name.c_str(), o % 2 ? kOptionPut : kOptionCall, 90000 + 5000 * o, 1000,
                              o % 3 ? 1 : -1, 30, "20.3.2025");
            tables.Futures(key++, name.c_str(), 100000, -1, 100000);
        }
        for (int s = 0; s < 30; ++s)
            for (int kind : {kOptionCall, kOptionPut})
                tables.DeskOption(key++, "SiH5", "Si", "20.3.2025", 80000 + 1000 * s, kind, 25, 24, 26, 27);
        tables.DeskFutures(key++, "SiH5", "Si", "15.03.2025");
        tables.Quote(key++, "SiH5", 100000);
        plot.GetPositions().names = names;
        plot.LoadCurveGroups();
    }

    STables tables;
    CFakeMarginClient margin;
    CFakeSources sources{tables.source};
    COptionGraphPlot plot{sources, nullptr, nullptr};
};

SBench& Bench() {
    static SBench bench;
    return bench;
}

void BM_OptionGraphRebuild_Ours(benchmark::State& state) {
    SBench& b = Bench();
    for (auto _ : state) b.plot.BuildAll(true);
    state.SetItemsProcessed(state.iterations());
}

// The prices alone: per group, option and grid point the two P/L prices and the nine of the Greeks.
void BM_OptionGraphRebuild_Peer(benchmark::State& state) {
    SBench& b = Bench();
    b.plot.CalcPLByPrice();
    const std::vector<float> grid = b.plot.GetX(kChartPL);
    const double h = grid.size() > 1 ? grid[1] - grid[0] : 1;
    std::vector<float> sums(grid.size() * 6);
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int g = 0; g < kGroups; ++g)
            for (int o = 0; o < kOptionsPerGroup; ++o) {
                const int kind = o % 2 ? kOptionPut : kOptionCall;
                const double k = 90000 + 5000 * o, q = o % 3 ? 1 : -1;
                for (std::size_t j = 0; j < grid.size(); ++j) {
                    const double s = grid[j];
                    float* r = &sums[j * 6];
                    r[0] +=
                        static_cast<float>(CBlackScholes::CalcOptionPrice(30, k, s, 10, 25, kind, true) * q);
                    r[1] +=
                        static_cast<float>(CBlackScholes::CalcOptionPrice(0, k, s, 10, 25, kind, true) * q);
                    r[2] += static_cast<float>(
                        CBlackScholes::CalcOptionDelta(30, k, s, 10, 25, kind, false, h) * q);
                    r[3] += static_cast<float>(
                        CBlackScholes::CalcOptionGamma(30, k, s, 10, 25, kind, false, h, 2 * h) * q);
                    r[4] += static_cast<float>(
                        CBlackScholes::CalcOptionVega(30, k, s, 10, 25, kind, false, 1) * q);
                    r[5] += static_cast<float>(
                        CBlackScholes::CalcOptionTheta(30, k, s, 10, 25, kind, false, 1) * -q);
                }
            }
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_OptionGraphRebuild_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionGraphRebuild_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

// The charts' fonts need a GUI application, offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
