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
#include "optiongraph/OptionGraphBenchMarket.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/OptionGraphPlot.h"

namespace {

using namespace optgraph_bench;

struct SBench {
    SBench() {
        plot.GetPositions().names = market.names;
        plot.LoadCurveGroups();
    }

    SMarket market;
    COptionGraphPlot plot{market.sources, nullptr, nullptr};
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
