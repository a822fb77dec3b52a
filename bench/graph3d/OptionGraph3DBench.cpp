// The 3-D option graph window opened for a modelled position of 50 options (five surface builders,
// each with three 70 x 70 surfaces, the five graphs of the real surface library) and closed again,
// beside a plain loop of the same closed-form prices over the same grids; and the CPU an open window
// takes while nothing moves (five views on 10 ms timers, only the shown one drawing). Opening runs
// on the GUI thread, so it should stay under a second.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Window.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/Surface3DBuilders.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"

namespace {

using namespace optgraph_test;

constexpr int kOptions = 50;
constexpr int kN = 70;

// A top-level window to hold the graph, as its frame does.
class CHost : public platform::ui::WindowImpl {
public:
    CHost() { Create(nullptr, RECT{0, 0, 800, 600}, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE); }
    ~CHost() override {
        if (m_hWnd) DestroyWindow();
    }
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

struct SBench {
    SBench() {
        sources.models["Si"] = {25.0, 10.0};
        sources.lasts["SiH5"] = 100000;
        for (int o = 0; o < kOptions; ++o)
            tables.Option(o + 1, "P", o % 2 ? kOptionPut : kOptionCall, 80000 + 1000 * o, 1000,
                          o % 3 ? 1 : -1, 10 + o % 40);
        graphs.Load();
    }

    std::unique_ptr<COptionGraph3DWindow> Open() {
        SOptionGraph3DServices services;
        services.graphs = &graphs;
        services.underlying = [](const std::string&) { return std::string("Si"); };
        auto window = std::make_unique<COptionGraph3DWindow>(std::move(services), "P");
        RECT client{};
        GetClientRect(host.m_hWnd, &client);
        window->CreateViewWindow(host.m_hWnd, client, 0);
        return window;
    }

    STables tables;
    CFakeSources sources{tables.source};
    CQv3DGraphDll graphs{{&sources}, QV3DGRAPH_PATH};
    CHost host;
};

SBench& Bench() {
    static SBench bench;
    return bench;
}

void BM_OpenGraph3D_Ours(benchmark::State& state) {
    SBench& b = Bench();
    for (auto _ : state) {
        std::unique_ptr<COptionGraph3DWindow> window = b.Open();
        if (b.graphs.GetGraphCount() != 5) state.SkipWithError("the library made no graphs");
        ::DestroyWindow(window->m_hWnd);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same prices alone: the builders' ranges and steps, each option's five quantities on the three
// grids (price and time, price and volatility, time and volatility) summed into plain arrays.
void BM_OpenGraph3D_Peer(benchmark::State& state) {
    SBench& b = Bench();
    PandL3DBuilder shape({0, 0, 0, 0, 0, 0, "P"}, &b.sources, true);
    const std::vector<SSurfacePosition> rows = shape.GetPositions();
    const SSurfaceRanges& r = shape.GetRanges();
    const double rate = shape.GetRate(), sigma = shape.GetVolatility();
    const double dp = (r.priceTo - r.priceFrom) / (kN - 1), dt = (r.timeTo - r.timeFrom) / (kN - 1),
                 dv = (r.volatilityTo - r.volatilityFrom) / (kN - 1);
    std::vector<float> sums(static_cast<std::size_t>(5 * 3 * kN * kN));
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int i = 0; i < kN; ++i) {
            const double t = r.timeFrom + i * dt, vol = r.volatilityFrom + i * dv;
            for (int j = 0; j < kN; ++j) {
                const double price = r.priceFrom + j * dp, vj = r.volatilityFrom + j * dv;
                const struct {
                    double days, underlying, volatility;
                } points[3] = {{t, price, sigma}, {0, price, vol}, {t, 0, vj}};
                for (const SSurfacePosition& p : rows)
                    for (int s = 0; s < 3; ++s) {
                        const double days = s == 1 ? p.days : points[s].days;
                        const double under = s == 2 ? p.underlying : points[s].underlying;
                        const double v = points[s].volatility;
                        float* out = &sums[static_cast<std::size_t>((s * kN + i) * kN + j)];
                        const std::size_t plane = static_cast<std::size_t>(3 * kN * kN);
                        out[0] += static_cast<float>(
                            (CBlackScholes::CalcOptionPrice(days, p.strike, under, rate, v, p.kind, true) -
                             p.open) *
                            p.quantity);
                        out[plane] += static_cast<float>(
                            CBlackScholes::CalcOptionDelta(days, p.strike, under, rate, v, p.kind, true, dp) *
                            p.quantity);
                        out[2 * plane] +=
                            static_cast<float>(CBlackScholes::CalcOptionGamma(days, p.strike, under, rate, v,
                                                                              p.kind, true, dp, 2 * dp) *
                                               p.quantity);
                        out[3 * plane] +=
                            static_cast<float>(-CBlackScholes::CalcOptionTheta(days, p.strike, under, rate, v,
                                                                               p.kind, true, dt) *
                                               p.quantity);
                        out[4 * plane] += static_cast<float>(
                            CBlackScholes::CalcOptionVega(days, p.strike, under, rate, v, p.kind, true, dv) *
                            p.quantity);
                    }
            }
        }
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetItemsProcessed(state.iterations());
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// An open window left alone: the process's CPU over a second of its event loop, in percent of a core.
void BM_IdleGraph3D(benchmark::State& state) {
    SBench& b = Bench();
    std::unique_ptr<COptionGraph3DWindow> window = b.Open();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const int drawsBefore = window->GetView(0).GetDrawCount();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        QElapsedTimer clock;
        clock.start();
        // The event loop waits as the program's does, between the views' timers.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += ProcessSeconds() - start;
        wall += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    }
    state.counters["idle_cpu_pct"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["draw_calls"] = window->GetView(0).GetDrawCount() - drawsBefore;
    ::DestroyWindow(window->m_hWnd);
}

BENCHMARK(BM_OpenGraph3D_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGraph3D_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleGraph3D)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

// The window and the library's fonts need a GUI application, offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
