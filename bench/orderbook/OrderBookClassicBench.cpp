// The classic order book in the running program over a book of 50 levels a side whose volumes change
// 10^4 times a second through the server's order-book monitor, offscreen at 800x600, beside a plain
// QTableView over an item model of the same levels (dataChanged per change). Per frame: the changes
// of a sixtieth of a second, then the frame that shows them; the time from the first change to the end
// of that frame (p50, p99) and the paint of the visible book alone. The default template runs first,
// then with own orders on ten levels (the gradient is on in both).

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <cstdio>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "orderbook/BookFrames.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace book_frames;

SFigures g_ours[2], g_peer[2];

void BM_ClassicFrames_Ours(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    program_test::CDemoRun run(program_test::DemoMarket({"--book-depth", std::to_string(kLevelsASide)}));
    run.Run([&](program::CProgram& program) {
        const auto opened = OpenBook<COrderBookView>(
            program, state,
            [](mainframe::CMainFrame& frame) { return frame.OpenOrderBook(0, "TQBR", "WRYI"); },
            [](COrderBookView& book) { return book.GetList(); });
        COrderBookView* book = opened.book;
        if (!book) return;
        const auto rows = [&]() -> const std::vector<SOrderBookRow>& { return book->GetRows(); };
        if (whole) PlaceOwnOrders(program, opened.window, rows);
        MeasureBook(program, book->GetRows(), opened.window, opened.list, state, g_ours[whole ? 1 : 0]);
    });
}

void BM_ClassicFrames_Peer(benchmark::State& state) {
    MeasurePeer(nullptr, state, g_peer[state.range(0) == 1 ? 1 : 0]);
}

BENCHMARK(BM_ClassicFrames_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ClassicFrames_Peer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    bench_ratio::CRatioReporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const char* names[] = {"default template", "own orders on ten levels"};
    for (int i = 0; i < 2; ++i) {
        const SFigures& o = g_ours[i];
        const SFigures& p = g_peer[i];
        if (o.p50 <= 0 || p.p50 <= 0) continue;
        std::printf(
            "%s: change to frame p50 %.2f ms, p99 %.2f ms (peer %.2f, %.2f; target p99 under 33 ms); paint "
            "%.3f ms, peer %.3f ms, ours/peer %.2f (target: under 2 ms)\n",
            names[i], o.p50, o.p99, p.p50, p.p99, o.paint, p.paint, o.paint / p.paint);
    }
    return 0;
}
