// The 2-D option graph window offscreen at 1280x800 with 20 curve groups: a paint of the P/L tab from
// its kept picture, a full paint of it (its picture drawn anew, no curve rebuilt) and a switch between
// the five P/L and Greek tabs with its paint. Beside each a plain QPainter: the kept picture copied
// into the window's image, and the same 20 groups' lines (two on the P/L, one on a Greek) of 200
// points with a grid of ten by ten drawn anew. Targets: the kept picture under 1 ms, a full paint
// under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <memory>
#include <vector>

#include "common/RatioReporter.h"
#include "optiongraph/OptionGraphBenchMarket.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/res/Resource.h"

namespace {

using namespace optgraph_bench;

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kPoints = 200;

class CHost : public platform::ui::WindowImpl {
public:
    CHost() { Create(nullptr, RECT{0, 0, kWidth, kHeight}, "host", WS_POPUP | WS_VISIBLE); }
    ~CHost() override {
        if (m_hWnd) DestroyWindow();
    }

protected:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

struct SWindow {
    SWindow() {
        auto sources = std::make_unique<CFakeSources>(market.tables.source);
        sources->models["Si"] = {25.0, 10.0};
        sources->steps["SiH5"] = 1;
        sources->lasts["SiH5"] = 100000;
        window = std::make_unique<COptionGraphWindow>(std::move(sources), COptionGraphWindow::SServices{});
        window->CreateViewWindow(host.m_hWnd, RECT{0, 0, kWidth, kHeight}, 0);
        auto node = Win32::CConfigNode::Create("graph_template_data");
        node->SetAttributeInt("showpos", 1);
        for (const std::string& name : market.names) node->AddChild("pos")->SetAttribute("pname", name.c_str());
        window->RestoreConfiguration(node.get());
        // The windows show once the application has run their events.
        QApplication::processEvents();
        Paint();
    }
    void Paint() {
        InvalidateRect(window->m_hWnd, nullptr, FALSE);
        UpdateWindow(window->m_hWnd);
    }

    SMarket market;
    CHost host;
    std::unique_ptr<COptionGraphWindow> window;
};

// Made at the first bench and let go before the application ends.
std::unique_ptr<SWindow> g_window;

SWindow& Window() {
    if (!g_window) g_window = std::make_unique<SWindow>();
    return *g_window;
}

void CachedPaint_Ours(benchmark::State& state) {
    SWindow& w = Window();
    w.window->OnTabSelected(kChartPL);
    w.Paint();
    const int full = w.window->GetFullPaints();
    for (auto _ : state) w.Paint();
    if (w.window->GetFullPaints() != full) state.SkipWithError("the kept picture was drawn anew");
    if (full == 0) state.SkipWithError("the window does not paint");
    state.SetItemsProcessed(state.iterations());
}

void FullPaint_Ours(benchmark::State& state) {
    SWindow& w = Window();
    w.window->OnTabSelected(kChartPL);
    const int full = w.window->GetFullPaints();
    // "Показать все" leaves the curves and marks the picture stale.
    for (auto _ : state) {
        SendMessage(w.window->m_hWnd, WM_COMMAND, COptionGraphWindow::kShowAll, 0);
        UpdateWindow(w.window->m_hWnd);
    }
    if (w.window->GetFullPaints() - full != static_cast<int>(state.iterations()))
        state.SkipWithError("a paint was not a full one");
    state.SetItemsProcessed(state.iterations());
}

void TabSwitch_Ours(benchmark::State& state) {
    SWindow& w = Window();
    int tab = 0;
    const int full = w.window->GetFullPaints();
    for (auto _ : state) {
        w.window->OnTabSelected(tab = (tab + 1) % (kChartVega + 1));
        UpdateWindow(w.window->m_hWnd);
    }
    if (w.window->GetFullPaints() - full != static_cast<int>(state.iterations()))
        state.SkipWithError("a switch was not painted");
    state.SetItemsProcessed(state.iterations());
}

// Lines of 200 points for every group, `perGroup` a group, over a grid of ten by ten.
void PlainChart(QImage& image, int perGroup, int shift) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
    for (int i = 1; i < 10; ++i) {
        painter.drawLine(i * kWidth / 10, 0, i * kWidth / 10, kHeight);
        painter.drawLine(0, i * kHeight / 10, kWidth, i * kHeight / 10);
    }
    QPolygonF line;
    line.reserve(kPoints);
    for (int g = 0; g < kGroups; ++g)
        for (int c = 0; c < perGroup; ++c) {
            line.clear();
            for (int i = 0; i < kPoints; ++i)
                line << QPointF(i * static_cast<double>(kWidth) / kPoints,
                                kHeight / 2 + (kHeight / 3) * std::tanh((i - 100 + g + shift) / (30.0 + c * 10)));
            painter.setPen(QPen(QColor::fromHsv((g * 17) % 360, 255, 200), c + 1));
            painter.drawPolyline(line);
        }
}

void CachedPaint_Peer(benchmark::State& state) {
    QImage kept(kWidth, kHeight, QImage::Format_RGB32), shown(kWidth, kHeight, QImage::Format_RGB32);
    PlainChart(kept, 2, 0);
    for (auto _ : state) {
        QPainter painter(&shown);
        painter.drawImage(0, 0, kept);
        painter.end();
        benchmark::DoNotOptimize(shown.bits());
    }
    state.SetItemsProcessed(state.iterations());
}

void FullPaint_Peer(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        PlainChart(image, 2, 0);
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations());
}

void TabSwitch_Peer(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    int tab = 0;
    for (auto _ : state) {
        tab = (tab + 1) % 5;
        PlainChart(image, tab == 0 ? 2 : 1, tab);
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(CachedPaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedPaint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(FullPaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FullPaint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(TabSwitch_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TabSwitch_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    res::RegisterAll();
    const int result = bench_ratio::Main(argc, argv);
    g_window.reset();
    return result;
}
