// The extended order book in the running program over a book of 50 levels a side whose volumes change
// 10^4 times a second through the server's order-book monitor, offscreen at 800x600, beside a plain
// QTableView over an item model of the same levels (dataChanged per change). Per frame: the changes
// of a sixtieth of a second, then the frame that shows them; the time from the first change to the end
// of that frame (p50, p99), the rebuilds per frame, and the paint of the visible book alone. The
// default template runs first, then the whole display: own orders on ten levels, gradient, grid,
// overlays.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLevelsASide = 50;
constexpr int kChangesPerFrame = 10000 / 60;
constexpr int kFrames = 600;

struct SFigures {
    double p50 = 0, p99 = 0, paint = 0, rebuildsPerFrame = 0;
};
SFigures g_ours[2], g_peer[2];

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Percentiles(std::vector<double>& frames, SFigures& figures) {
    std::sort(frames.begin(), frames.end());
    figures.p50 = frames[frames.size() / 2];
    figures.p99 = frames[frames.size() * 99 / 100];
}

COrderBookViewEx* FindBook(mainframe::CMainFrame& frame) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (auto* book = childFrame ? dynamic_cast<COrderBookViewEx*>(childFrame->GetView()) : nullptr)
            return book;
    }
    return nullptr;
}

void BM_BookFrames_Ours(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    program_test::CDemoRun run(program_test::DemoMarket({"--book-depth", std::to_string(kLevelsASide)}));
    run.Run([&](program::CProgram& program) {
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                               std::chrono::seconds(60))) {
            state.SkipWithError("the load did not end");
            return;
        }
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND child = frame.OpenOrderBookEx(0, "TQBR", "WRYI");
        COrderBookViewEx* book = child ? FindBook(frame) : nullptr;
        QWidget* window = book ? platform::ui::WidgetOf(book->m_hWnd) : nullptr;
        QWidget* list = book ? platform::ui::WidgetOf(book->GetBookList()) : nullptr;
        if (!window || !list) {
            state.SkipWithError("no book");
            return;
        }
        SetWindowPos(child, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
        if (!program.PumpUntil(
                [&] {
                    window->grab();
                    return book->GetRows().size() == 2u * kLevelsASide;
                },
                std::chrono::seconds(30))) {
            state.SkipWithError("the levels did not come");
            return;
        }
        if (whole) {
            SOrderBookExColors& colors = book->GetTemplate().GetColors();
            colors.useGradient = colors.useGrid = colors.showLast = true;
            const int client = program.GetBinding(0)->GetCurrentClient().id;
            for (int i = 0; i < 10; ++i)
                orderbook::PlaceOrder(client, "TQBR", "WRYI", true,
                                      book->GetRows()[static_cast<size_t>(i)].price, "%.0lf", 1, false, "",
                                      -1, 0, true, nullptr);
            program.PumpUntil(
                [&] {
                    window->grab();
                    int own = 0;
                    for (const SOrderBookRow& row : book->GetRows()) own += row.ownVolume > 0;
                    return own == 10;
                },
                std::chrono::seconds(20));
        }
        auto* monitor = program.GetBinding(0)->GetController().GetOrderBookMonitor();
        std::vector<std::int64_t> keys;
        for (const SOrderBookRow& row : book->GetRows()) keys.push_back(row.quoteKey);
        std::vector<double> frames;
        double paint = 0;
        int change = 0;
        const int rebuilt = book->GetRebuildCount();
        for (auto _ : state) {
            for (int f = 0; f < kFrames; ++f) {
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < kChangesPerFrame; ++i, ++change) {
                    auto quote = std::make_unique<SOrderBookQuote>();
                    quote->key = keys[static_cast<size_t>(change * 37) % keys.size()];
                    quote->volume = CVarType(1 + change % 500);
                    monitor->UpdateRow("ORDERBOOK_TQ", "TQBR", "WRYI", std::move(quote), false);
                }
                window->grab();
                frames.push_back(Ms(Clock::now() - start));
                const Clock::time_point painted = Clock::now();
                list->grab();
                paint += Ms(Clock::now() - painted);
            }
        }
        SFigures& figures = g_ours[whole ? 1 : 0];
        Percentiles(frames, figures);
        figures.paint = paint / static_cast<double>(frames.size());
        figures.rebuildsPerFrame =
            static_cast<double>(book->GetRebuildCount() - rebuilt) / static_cast<double>(frames.size());
        state.SetItemsProcessed(static_cast<std::int64_t>(frames.size()));
    });
}

// The same levels in an item model, a change a dataChanged of its row.
class CLevels : public QAbstractTableModel {
public:
    CLevels() : m_volumes(2 * kLevelsASide, 100) {}
    int rowCount(const QModelIndex& = {}) const override { return 2 * kLevelsASide; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        const bool sell = row < kLevelsASide;
        if (role == Qt::DisplayRole) {
            if (index.column() == 1) return 3900 - row;
            if ((index.column() == 0) != sell) return m_volumes[static_cast<size_t>(row)];
            return {};
        }
        if (role == Qt::TextAlignmentRole) return Qt::AlignRight;
        return {};
    }
    void Change(int row, int volume) {
        m_volumes[static_cast<size_t>(row)] = volume;
        emit dataChanged(index(row, 0), index(row, 2));
    }

private:
    std::vector<int> m_volumes;
};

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
    const bool whole = state.range(0) == 1;
    CLevels levels;
    CColours colours;
    QTableView view;
    view.setModel(&levels);
    if (whole) view.setItemDelegate(&colours);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    std::vector<double> frames;
    double paint = 0;
    int change = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kChangesPerFrame; ++i, ++change)
                levels.Change((change * 37) % levels.rowCount(), 1 + change % 500);
            view.grab();
            frames.push_back(Ms(Clock::now() - start));
            const Clock::time_point painted = Clock::now();
            view.grab();
            paint += Ms(Clock::now() - painted);
        }
    }
    SFigures& figures = g_peer[whole ? 1 : 0];
    Percentiles(frames, figures);
    figures.paint = paint / static_cast<double>(frames.size());
    figures.rebuildsPerFrame = 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames.size()));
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
