// The extended order book in the running program over a book of 50 levels a side whose volumes change
// 10^4 times a second through the server's order-book monitor, offscreen at 800x600, beside a plain
// QTableView over an item model of the same levels (dataChanged per change). Per frame: the changes
// of a sixtieth of a second, then the frame that shows them; the time from the first change to the end
// of that frame (p50, p99), the rebuilds per frame, and the paint of the visible book alone. The
// default template runs first, then the whole display: own orders on ten levels, gradient, grid,
// overlays and the ten panels around the levels.

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QStyledItemDelegate>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "orderbook/BookFrames.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace book_frames;

SFigures g_ours[2], g_peer[2];

void BM_BookFrames_Ours(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    program_test::CDemoRun run(program_test::DemoMarket({"--book-depth", std::to_string(kLevelsASide)}));
    run.Run([&](program::CProgram& program) {
        const auto opened = OpenBook<COrderBookViewEx>(
            program, state,
            [](mainframe::CMainFrame& frame) { return frame.OpenOrderBookEx(0, "TQBR", "WRYI"); },
            [](COrderBookViewEx& book) { return book.GetBookList(); });
        COrderBookViewEx* book = opened.book;
        if (!book) return;
        const auto rows = [&]() -> const std::vector<SOrderBookRow>& { return book->GetRows(); };
        if (whole) {
            SOrderBookExColors& colors = book->GetTemplate().GetColors();
            colors.useGradient = colors.useGrid = colors.showLast = true;
            for (int panel = 0; panel < kPanelCount; ++panel)
                COrderBookPanels::Flag(book->GetTemplate().GetPanels(), panel) = true;
            book->ApplySettings();
            SetWindowPos(::GetParent(book->m_hWnd), nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
            PlaceOwnOrders(program, opened.window, rows);
        }
        const int rebuilt = book->GetRebuildCount();
        SFigures& figures = g_ours[whole ? 1 : 0];
        MeasureBook(program, book->GetRows(), opened.window, opened.list, state, figures);
        figures.rebuildsPerFrame = static_cast<double>(book->GetRebuildCount() - rebuilt) /
                                   static_cast<double>(kFrames * state.iterations());
    });
}

// The colours the book's template gives its cells, painted by a delegate.
class CColours : public QStyledItemDelegate {
public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const bool sell = row < kLevelsASide;
        const int distance = sell ? kLevelsASide - 1 - row : row - kLevelsASide;
        QColor back = index.column() == 1 ? (sell ? QColor(255, 170, 160) : QColor(128, 255, 128))
                                          : QColor(230, 230, 230);
        if (index.column() == 1) back = back.darker(100 + distance);
        if (row % 10 == 3) back = QColor(128, 255, 255);
        painter->fillRect(option.rect, back);
        painter->setPen(QColor(230, 230, 230));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data().toString());
    }
};

void BM_BookFrames_Peer(benchmark::State& state) {
    CColours colours;
    MeasurePeer(state.range(0) == 1 ? &colours : nullptr, state, g_peer[state.range(0) == 1 ? 1 : 0]);
}

BENCHMARK(BM_BookFrames_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BookFrames_Peer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    bench_ratio::CRatioReporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const char* names[] = {"default template", "whole display"};
    const double paintTargets[] = {2, 3};
    const double ratioTargets[] = {1.5, 2};
    for (int i = 0; i < 2; ++i) {
        const SFigures& o = g_ours[i];
        const SFigures& p = g_peer[i];
        if (o.p50 <= 0 || p.p50 <= 0) continue;
        std::printf(
            "%s: change to frame p50 %.2f ms, p99 %.2f ms (peer %.2f, %.2f; target p99 under 33 ms); "
            "rebuilds a frame %.2f (target 1); paint %.3f ms, peer %.3f ms, ours/peer %.2f (targets: under "
            "%.0f ms and %.1f)\n",
            names[i], o.p50, o.p99, p.p50, p.p99, o.rebuildsPerFrame, o.paint, p.paint, o.paint / p.paint,
            paintTargets[i], ratioTargets[i]);
    }
    return 0;
}
