// The option chart filled with 10 curves over 1,000 and 10,000 X values, one value at a time as the
// option windows add them and as one batch, at values per second; the fill's time should grow with the
// points. Then a paint of the filled chart at 800 by 600 into a memory bitmap, beside a plain QPainter
// drawing the same 10 polylines into the same image from the same values. The run ends with the ratio
// of ours to the peer. A mouse move in crosshair mode over 1,000 X values in a shown window, as the user
// meets it: the move message, the curve hit test the next press makes, and the window's paint that
// follows (its lines on the overlay, the value boxes over the kept picture), in µs a move (p50, p99),
// beside the same window painting the chart whole on every move; and the hit test's samples near a
// column over 10^5 X values, beside a linear scan for the same column.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/Application.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/window/OptionChartHost.h"

namespace {

using namespace QvOptionGraph;

constexpr int kCurves = 10;
constexpr int kWidth = 800, kHeight = 600;

float X(int i) { return 50 + i * 0.01f; }
float Value(int curve, float x) { return std::sin(x * (1 + curve * 0.1f)) * (curve + 1) * 10; }

// A chart of one zone and one series of kCurves curves, left axis.
std::unique_ptr<CGraph> EmptyChart(HWND window = nullptr) {
    auto chart = std::make_unique<CGraph>(window, 0, 3, false);
    SGraphSettings look;
    look.backgroundBottom = RGB(220, 230, 240);
    chart->SetSettings(look);
    chart->AddZone(new CZone(chart.get()), true);
    chart->AddSeries("S", "S");
    CSeries* series = chart->FindSeries("S");
    for (int c = 0; c < kCurves; ++c) {
        const std::string key = "C" + std::to_string(c);
        series->AddCurve(new CCurve(series, key, key, false));
        SGraphDrawInfo info;
        info.side = 1;
        info.colour = RGB(20 * c, 0, 255 - 20 * c);
        info.id = c;
        chart->AddGraphDraw("S", 0, key, info);
    }
    return chart;
}

std::vector<float> Row(float x) {
    std::vector<float> row(kCurves);
    for (int c = 0; c < kCurves; ++c) row[c] = Value(c, x);
    return row;
}

void FillOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto chart = EmptyChart();
        for (int i = 0; i < n; ++i) chart->AddValues("S", X(i), Row(X(i)));
        benchmark::DoNotOptimize(chart.get());
    }
    state.SetItemsProcessed(state.iterations() * n * kCurves);
}

void FillBatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> xs;
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < n; ++i) {
        xs.push_back(X(i));
        rows.push_back(Row(X(i)));
    }
    for (auto _ : state) {
        auto chart = EmptyChart();
        chart->AddValues("S", xs, rows);
        benchmark::DoNotOptimize(chart.get());
    }
    state.SetItemsProcessed(state.iterations() * n * kCurves);
}

struct Bitmap {
    Bitmap() : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(nullptr, kWidth, kHeight)) {
        old = SelectObject(dc, bitmap);
    }
    ~Bitmap() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

void Paint_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto chart = EmptyChart();
    for (int i = 0; i < n; ++i) chart->AddValues("S", X(i), Row(X(i)));
    Bitmap target;
    const RECT r{0, 0, kWidth, kHeight};
    for (auto _ : state) chart->Draw(target.dc, r);
    state.SetItemsProcessed(state.iterations());
}

// The same lines over the same values, scaled to the same plot, on an image of the bitmap's kind.
void Paint_Peer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::vector<float>> values(kCurves);
    float min = 0, max = 0;
    for (int c = 0; c < kCurves; ++c)
        for (int i = 0; i < n; ++i) {
            values[c].push_back(Value(c, X(i)));
            min = std::min(min, values[c].back());
            max = std::max(max, values[c].back());
        }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const int left = 40, top = 0, right = kWidth, bottom = kHeight - 30;
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(240, 240, 240));
        const double xs = (right - left) / double(X(n - 1) - X(0)),
                     ys = (bottom - top - 30) / double(max - min);
        for (int c = 0; c < kCurves; ++c) {
            QPolygon line(n);
            for (int i = 0; i < n; ++i)
                line[i] =
                    QPoint(left + int((X(i) - X(0)) * xs), bottom - 16 - int((values[c][i] - min) * ys));
            p.setPen(QColor(20 * c, 0, 255 - 20 * c));
            p.drawPolyline(line);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

std::unique_ptr<CGraph> FilledChart(int n, Bitmap& target) {
    auto chart = EmptyChart();
    std::vector<float> xs;
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < n; ++i) {
        xs.push_back(X(i));
        rows.push_back(Row(X(i)));
    }
    chart->AddValues("S", xs, rows);
    chart->SetCursorMode(2);
    chart->Draw(target.dc, RECT{0, 0, kWidth, kHeight});
    return chart;
}

// Every move's time from the message to the end of the paint it asked for.
void MoveInWindow(benchmark::State& state, bool paintWhole) {
    optionchart_test::COptionChartHost host(kWidth, kHeight);
    host.chart = EmptyChart(host.m_hWnd);
    std::vector<float> xs;
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < state.range(0); ++i) {
        xs.push_back(X(i));
        rows.push_back(Row(X(i)));
    }
    host.chart->AddValues("S", xs, rows);
    host.chart->SetCursorMode(2);
    host.Repaint();
    host.paintWhole = paintWhole;
    std::vector<double> micros;
    int x = 100;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        host.Move(POINT{x, 200 + x % 50});
        benchmark::DoNotOptimize(host.chart->HitTestCurve());
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        x = x >= 700 ? 100 : x + 1;
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(share * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["full_paints"] = host.fullPaints;
    state.SetItemsProcessed(state.iterations());
}

void MouseMove_Ours(benchmark::State& state) { MoveInWindow(state, false); }
void MouseMove_Peer(benchmark::State& state) { MoveInWindow(state, true); }

void SamplesNear_Ours(benchmark::State& state) {
    Bitmap target;
    auto chart = FilledChart(static_cast<int>(state.range(0)), target);
    const CGraphDraw* draw = chart->GetZones()[0]->GetCurveDraws().begin()->second;
    std::vector<SSample> samples;
    int x = 100;
    for (auto _ : state) {
        samples.clear();
        benchmark::DoNotOptimize(draw->FindSamplesNear(x, samples));
        x = x >= 700 ? 100 : x + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// Every X value's pixel until the first at or right of the column.
void SamplesNear_Peer(benchmark::State& state) {
    Bitmap target;
    auto chart = FilledChart(static_cast<int>(state.range(0)), target);
    const CXAxis& axis = *chart->GetXAxis();
    const std::vector<float>& xs = chart->FindSeries("S")->GetXValues();
    int x = 100;
    for (auto _ : state) {
        size_t i = 0;
        while (i < xs.size() && axis.ValueToPixel(xs[i]) < x) ++i;
        benchmark::DoNotOptimize(i);
        x = x >= 700 ? 100 : x + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FillOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Paint_Ours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Paint_Peer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(MouseMove_Ours)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MouseMove_Peer)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SamplesNear_Ours)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SamplesNear_Peer)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The fonts and the window need the window layer's application, offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
