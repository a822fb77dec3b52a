// The surface graph on a 70 × 70 grid at 800 × 600: the scene's rebuild, a frame while rotating, a
// mouse move (labels and grid rebuilt) and an idle Draw; beside Qt DataVisualization's Q3DSurface
// drawing the same data at the same size through OpenGL (run under Xvfb with Mesa for the peer).
#include <benchmark/benchmark.h>

#include <QWidget>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <cmath>
#include <memory>

#include "Qv3DGraph/GraphDX.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// Sine times cosine stays within -1 and 1, so the height stays within 10 and 190, the limits
// GetRange gives for axis 2.
float Surface(float x, float y) { return 100 + 90 * std::sin(x / 20) * std::cos(y / 30); }

class Builder : public Qv3DGraph::IGraph3DBuilder {
public:
    int size = 70;
    void Build(int n) override { size = n; }
    void GetData(Qv3DGraph::SSurfaceData** out) override {
        // Allocated anew on each call; the caller hands it back through FreeData, whose delete
        // matches this new.
        auto* d = new Qv3DGraph::SSurfaceData;
        for (int i = 0; i < size; ++i) {
            // Dividing by size - 1 puts the last point exactly on 100: with 70 points, i = 69
            // gives 100 * 69 / 69. The size must therefore be at least 2.
            d->x.push_back(100.0f * static_cast<float>(i) / static_cast<float>(size - 1));
            d->y.push_back(100.0f * static_cast<float>(i) / static_cast<float>(size - 1));
        }
        // One row of heights for each x, with y running inside the row.
        for (float x : d->x) {
            d->z.emplace_back();
            for (float y : d->y) d->z.back().push_back(Surface(x, y));
        }
        *out = d;
    }
    // Clears the caller's pointer as well, so a second call with it deletes null, which does
    // nothing.
    void FreeData(Qv3DGraph::SSurfaceData** d) override {
        delete *d;
        *d = nullptr;
    }
    void GetRange(int axis, float* minimum, float* maximum) override {
        *minimum = axis == 2 ? 10 : 0;
        *maximum = axis == 2 ? 190 : 100;
    }
    bool IsReady() override { return true; }
    float GetValue(float x, float y) override { return Surface(x, y); }
    float GetGridValue(float x, float y) override { return Surface(x, y); }
    Qv3DGraph::I3DLegend* GetLegend() override { return nullptr; }
    void SetMode(int) override {}
    std::int16_t GetMode() override { return 0; }
    void GetAxisNames(std::string* x, std::string* y, std::string* v) override {
        *x = "x";
        *y = "y";
        *v = "z";
    }
    int GetPrecision() override { return 2; }
};

struct Ours {
    Ours() {
        window = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                nullptr, nullptr);
        graph = std::make_unique<Qv3dGraphDX>(&builder);
        // The graph's own grid size replaces the default before Create and Draw, so any data they
        // ask for already has that size.
        builder.Build(graph->m_gridSize);
        graph->Create(window);
        // The first frame is drawn here, in the setup, and stays out of the timed loops.
        graph->Draw();
    }
    ~Ours() {
        // Members are destroyed after this body, so without the reset the graph would outlive its
        // window.
        graph.reset();
        DestroyWindow(window);
    }
    HWND window;
    // Declared before the graph, which holds a pointer to it, and so destroyed after it.
    Builder builder;
    std::unique_ptr<Qv3dGraphDX> graph;
};

void Rebuild_Ours(benchmark::State& state) {
    Ours ours;
    for (auto _ : state) ours.graph->Rebuild();
}
BENCHMARK(Rebuild_Ours)->Unit(benchmark::kMillisecond);

void RotatingFrame_Ours(benchmark::State& state) {
    Ours ours;
    // One press before the loop starts the drag; the passes then move to x = 32, 34, 36 and so on,
    // so no pass repeats the position before it.
    ours.graph->OnLButtonDown(30, 560);
    int x = 30;
    for (auto _ : state) {
        x += 2;
        ours.graph->OnMouseMove(x, 560, true, false);
        ours.graph->Draw();
    }
}
BENCHMARK(RotatingFrame_Ours)->Unit(benchmark::kMillisecond);

// The same drag as in RotatingFrame_Ours without the Draw, so the difference between the two is
// the cost of drawing.
void MouseMove_Ours(benchmark::State& state) {
    Ours ours;
    ours.graph->OnLButtonDown(30, 560);
    int x = 30;
    for (auto _ : state) ours.graph->OnMouseMove(x += 2, 560, true, false);
}
BENCHMARK(MouseMove_Ours)->Unit(benchmark::kMillisecond);

// Among as many other widgets as a terminal with its tables open has: the device finds its window
// once, not on every Draw.
void IdleDraw_Ours(benchmark::State& state) {
    Ours ours;
    QWidget others;
    // The parent owns these widgets and deletes them when it goes out of scope.
    for (int i = 0; i < 5000; ++i) new QWidget(&others);
    // Taken after the setup's Draw, so the counter shows just the growth of m_renders during the
    // idle passes.
    const int rendered = ours.graph->m_renders;
    for (auto _ : state) ours.graph->Draw();
    state.counters["frames"] = ours.graph->m_renders - rendered;
}
BENCHMARK(IdleDraw_Ours)->Unit(benchmark::kMillisecond);

void RotatingFrame_Peer(benchmark::State& state) {
    Q3DSurface surface;
    surface.resize(800, 600);
    auto* rows = new QSurfaceDataArray;
    for (int i = 0; i < 70; ++i) {
        auto* row = new QSurfaceDataRow(70);
        // The divisor 69 is 70 - 1, which gives the same 0 to 100 points as Builder::GetData at
        // size 70.
        const float x = 100.0f * static_cast<float>(i) / 69;
        for (int j = 0; j < 70; ++j) {
            // Qt's vertical axis is the second coordinate, so the height goes there; y runs along
            // a row and x from row to row.
            const float y = 100.0f * static_cast<float>(j) / 69;
            (*row)[j].setPosition(QVector3D(y, Surface(x, y), x));
        }
        rows->append(row);
    }
    auto* series = new QSurface3DSeries;
    // The proxy takes ownership of the array and its rows, and addSeries below gives the series to
    // the graph, so nothing is deleted here.
    series->dataProxy()->resetArray(rows);
    series->setDrawMode(QSurface3DSeries::DrawSurfaceAndWireframe);
    surface.addSeries(series);
    // A trial frame before the loop: a null image means nothing can be rendered, and a good one
    // keeps the first frame's setup out of the timing.
    if (surface.renderToImage(0, QSize(800, 600)).isNull()) {
        state.SkipWithError("no OpenGL context: run under Xvfb with Mesa (QT_QPA_PLATFORM=xcb)");
        return;
    }
    float angle = 0;
    for (auto _ : state) {
        // The camera turns 0.2 degrees a pass, so each frame shows a new view.
        surface.scene()->activeCamera()->setXRotation(angle += 0.2f);
        benchmark::DoNotOptimize(surface.renderToImage(0, QSize(800, 600)));
    }
}
BENCHMARK(RotatingFrame_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, since they create widgets and windows, and it outlives
    // them all.
    platform::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
