// The chart's data layer at ticks per second: 10^6 ticks fed live through the chart into one-minute
// candles and volume bars, and a 10^5-row history block inserted while the model is loading and
// recalculated when loading ends. Each beside a peer building the same OHLCV vectors from the same
// ticks in a plain loop. Then its painting: frames of 10^5 one-minute candles over their volumes,
// offscreen at 1600 by 900 through a memory DC, the whole history and the last 500 bars, and a new
// minute's tick appended live with the next frame; beside a plain QPainter loop drawing the same
// wicks, bodies and columns from vectors. The same frames with an average of 20 bars over the price
// and an oscillator of 14 in a third zone, beside the plain loop drawing the same lines from values
// computed beforehand; and the average's update for a new value of the newest bar beside the whole
// average computed again. A frame of the last 500 bars with 100 figures of every kind over them,
// beside the plain loop drawing the same outlines and fills; and the crosshairs moved with the frame
// after each move. The run ends with the ratio of ours to the peer.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "common/PlainCandles.h"
#include "common/RatioReporter.h"
#include "platform/talib/Functions.h"
#include "platform/ui/Application.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"

namespace {

constexpr const char* kModel = "TQBR SBER";
constexpr const char* kPrice = "tabAllTrades.I_LAST";
constexpr const char* kLots = "tabAllTrades.I_LASTVOLLOT";
constexpr int kInterval = 60;

struct STicks {
    std::vector<TimeValue> times;
    std::vector<double> prices, lots;
};

// Two ticks a second from 10:00 to 18:45 on consecutive days, in the process' time zone.
const STicks& Ticks(std::size_t count) {
    static std::map<std::size_t, STicks> made;
    STicks& ticks = made[count];
    if (!ticks.times.empty()) return ticks;
    std::srand(11);
    TimeValue day = GetDayStart(1704067200);  // 1 January 2024
    double price = 250;
    while (ticks.times.size() < count) {
        for (int half = 0; half < 2 * 31500 && ticks.times.size() < count; ++half) {
            price += (std::rand() % 61 - 30) / 100.0;
            if (price < 1) price = 1;
            ticks.times.push_back(day + 36000 + half / 2);
            ticks.prices.push_back(price);
            ticks.lots.push_back(1 + std::rand() % 400);
        }
        day = GetNextDayStart(day);
    }
    return ticks;
}

// The program's one indicator library.
CIndicatorLibrary& Library() {
    static CIndicatorLibrary library;
    return library;
}

// A chart of one-minute candles over their volume columns, as the chart window builds it.
std::unique_ptr<QvGraph::CGraph> MakeChart() {
    auto chart = std::make_unique<QvGraph::CGraph>(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr);
    chart->AddZone(std::make_unique<QvGraph::CZone>(chart.get()), true);
    chart->AddZone(std::make_unique<QvGraph::CZone>(chart.get()), true);
    chart->AddGraphModel(kModel, "SBER");
    QvGraph::CGraphModel* model = chart->FindGraphModel(kModel);
    for (const char* key : {kPrice, kLots})
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(chart.get(), model, key, key, true));
    QvGraph::SGraphDrawParams candles;
    candles.style = QvGraph::kGraphCandles;
    candles.interval = kInterval;
    chart->AddGraphDraw(kModel, 0, kPrice, candles);
    QvGraph::SGraphDrawParams columns = candles;
    columns.style = QvGraph::kGraphColumns;
    chart->AddGraphDraw(kModel, 1, kLots, columns);
    return chart;
}

struct SPlainBars {
    std::vector<TimeValue> time;
    std::vector<double> open, high, low, close, volume;
    void Add(TimeValue t, double price, double lots) {
        const TimeValue start = RoundTimeToPeriod(t, kInterval);
        if (time.empty() || start != time.back()) {
            time.push_back(start);
            open.push_back(price);
            high.push_back(price);
            low.push_back(price);
            close.push_back(price);
            volume.push_back(lots);
            return;
        }
        high.back() = std::max(high.back(), price);
        low.back() = std::min(low.back(), price);
        close.back() = price;
        volume.back() += lots;
    }
};

// Feeds the ticks into a fresh chart each iteration; the chart's making and going are not timed.
template <class Feed>
void FeedFreshCharts(benchmark::State& state, const STicks& ticks, Feed feed) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QvGraph::CGraph> chart = MakeChart();
        state.ResumeTiming();
        feed(*chart);
        benchmark::DoNotOptimize(chart->GetTimeAxis()->GetTotalSeconds());
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ticks.times.size());
}

// The row of the model's price and lots, as the chart window's feed hands it over.
struct STickRow {
    explicit STickRow(QvGraph::CGraph& chart)
        : model(chart.FindGraphModel(kModel)),
          values{{model->FindCalcFunData(kPrice), 0.0}, {model->FindCalcFunData(kLots), 0.0}} {}
    bool Add(QvGraph::CGraph& chart, TimeValue time, double price, double lots) {
        values[0].value = price;
        values[1].value = lots;
        return chart.AddModelRow(model, time, values);
    }
    QvGraph::CGraphModel* model;
    QvGraph::SRowValue values[2];
};

void LiveTicks_Ours(benchmark::State& state) {
    const STicks& ticks = Ticks(state.range(0));
    FeedFreshCharts(state, ticks, [&](QvGraph::CGraph& chart) {
        STickRow row(chart);
        for (std::size_t i = 0; i < ticks.times.size(); ++i)
            row.Add(chart, ticks.times[i], ticks.prices[i], ticks.lots[i]);
        // What the next frame would collect.
        chart.SettleAxes();
    });
}

void LiveTicks_Peer(benchmark::State& state) {
    const STicks& ticks = Ticks(state.range(0));
    for (auto _ : state) {
        SPlainBars bars;
        for (std::size_t i = 0; i < ticks.times.size(); ++i)
            bars.Add(ticks.times[i], ticks.prices[i], ticks.lots[i]);
        benchmark::DoNotOptimize(bars.close.data());
    }
    state.SetItemsProcessed(state.iterations() * ticks.times.size());
}

void HistoryBlock_Ours(benchmark::State& state) {
    const STicks& ticks = Ticks(state.range(0));
    const std::vector<std::vector<double>> values = {ticks.prices, ticks.lots};
    FeedFreshCharts(state, ticks, [&](QvGraph::CGraph& chart) {
        QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
        model->SetLoading(true);
        chart.AddModelValues(model, ticks.times, {kPrice, kLots}, values);
        model->SetLoading(false);
    });
}

void HistoryBlock_Peer(benchmark::State& state) {
    const STicks& ticks = Ticks(state.range(0));
    for (auto _ : state) {
        // The block is kept as it comes, then the bars are built from it.
        std::vector<TimeValue> times(ticks.times);
        std::vector<double> prices(ticks.prices), lots(ticks.lots);
        SPlainBars bars;
        for (std::size_t i = 0; i < times.size(); ++i) bars.Add(times[i], prices[i], lots[i]);
        benchmark::DoNotOptimize(bars.close.data());
    }
    state.SetItemsProcessed(state.iterations() * ticks.times.size());
}

// ---- frames ----

constexpr int kFrameWidth = 1600, kFrameHeight = 900;
constexpr int kBars = 100000;

// One-minute bars of a random walk on consecutive trading days from 10:00 to 18:45.
struct SMinuteBars {
    std::vector<TimeValue> time;
    std::vector<double> open, high, low, close, volume;
};

const SMinuteBars& MinuteBars() {
    static SMinuteBars bars = [] {
        SMinuteBars b;
        std::srand(5);
        TimeValue day = GetDayStart(1704067200);
        double price = 250;
        while (static_cast<int>(b.time.size()) < kBars) {
            for (int minute = 0; minute < 525 && static_cast<int>(b.time.size()) < kBars; ++minute) {
                const double open = price;
                price = std::max(1.0, price + (std::rand() % 41 - 20) / 100.0);
                b.time.push_back(day + 36000 + 60 * minute);
                b.open.push_back(open);
                b.high.push_back(std::max(open, price) + (std::rand() % 10) / 100.0);
                b.low.push_back(std::min(open, price) - (std::rand() % 10) / 100.0);
                b.close.push_back(price);
                b.volume.push_back(1 + std::rand() % 400);
            }
            day = GetNextDayStart(day);
        }
        return b;
    }();
    return bars;
}

// The chart of the bars (four ticks each: open, high, low, close, the lots with the open), the price
// zone 70 % of the height over the volume zone.
std::unique_ptr<QvGraph::CGraph> MakeFilledChart() {
    std::unique_ptr<QvGraph::CGraph> chart = MakeChart();
    chart->GetZones()[0]->SetHeight(70);
    chart->GetZones()[1]->SetHeight(30);
    const SMinuteBars& b = MinuteBars();
    std::vector<TimeValue> times;
    std::vector<std::vector<double>> values(2);
    for (std::size_t i = 0; i < b.time.size(); ++i) {
        const double prices[] = {b.open[i], b.high[i], b.low[i], b.close[i]};
        for (int k = 0; k < 4; ++k) {
            times.push_back(b.time[i] + 10 * k);
            values[0].push_back(prices[k]);
            values[1].push_back(k == 0 ? b.volume[i] : 0.0);
        }
    }
    QvGraph::CGraphModel* model = chart->FindGraphModel(kModel);
    model->SetLoading(true);
    chart->AddModelValues(model, times, {kPrice, kLots}, values);
    model->SetLoading(false);
    return chart;
}

// The view of the last `view` minutes of the packed trading time, or all of it.
void ShowLast(QvGraph::CGraph& chart, int view) {
    std::int64_t total = 0, width = 0, right = 0;
    chart.GetTimeAxisView(total, width, right);
    chart.SetVisibleRange(view > 0 ? std::min<std::int64_t>(total, 60LL * view) : total, total, 0);
}

// A memory DC over a 1600 by 900 bitmap, as the chart window paints into.
struct SFrame {
    SFrame()
        : dc(CreateCompatibleDC(nullptr)),
          bitmap(CreateCompatibleBitmap(nullptr, kFrameWidth, kFrameHeight)) {
        old = SelectObject(dc, bitmap);
    }
    ~SFrame() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Paint(QvGraph::CGraph& chart) {
        chart.InvalidateAll();
        chart.DrawBackground(dc, RECT{0, 0, kFrameWidth, kFrameHeight});
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// The peer: the same wicks, bodies and columns from plain vectors with a QPainter, into an image of
// the same size, the prices over 70 % of the height.
struct SPlainChart {
    SMinuteBars bars = MinuteBars();
    QImage image{kFrameWidth, kFrameHeight, QImage::Format_RGB32};
    void Paint(int view) { PaintPlainCandles(image, bars, view); }
};

void Frame_Ours(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    std::unique_ptr<QvGraph::CGraph> chart = MakeFilledChart();
    SFrame frame;
    ShowLast(*chart, view);
    frame.Paint(*chart);
    for (auto _ : state) frame.Paint(*chart);
    state.SetItemsProcessed(state.iterations());
}

void Frame_Peer(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    SPlainChart plain;
    for (auto _ : state) plain.Paint(view);
    state.SetItemsProcessed(state.iterations());
}

// A new minute's tick through the model, then the next frame of the last 500 bars.
void AppendBar_Ours(benchmark::State& state) {
    std::unique_ptr<QvGraph::CGraph> chart = MakeFilledChart();
    SFrame frame;
    ShowLast(*chart, 500);
    frame.Paint(*chart);
    TimeValue t = MinuteBars().time.back();
    double price = MinuteBars().close.back();
    STickRow row(*chart);
    for (auto _ : state) {
        t += 60;
        price += (std::rand() % 41 - 20) / 100.0;
        row.Add(*chart, t, price, 10.0);
        ShowLast(*chart, 500);
        frame.Paint(*chart);
    }
    state.SetItemsProcessed(state.iterations());
}

void AppendBar_Peer(benchmark::State& state) {
    SPlainChart plain;
    double price = plain.bars.close.back();
    for (auto _ : state) {
        price += (std::rand() % 41 - 20) / 100.0;
        plain.bars.time.push_back(plain.bars.time.back() + 60);
        for (auto* v : {&plain.bars.open, &plain.bars.high, &plain.bars.low, &plain.bars.close})
            v->push_back(price);
        plain.bars.volume.push_back(10.0);
        plain.Paint(500);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- indicators ----

// The filled chart with SMA(20) over the price and RSI(14) in a third zone under the volumes.
std::unique_ptr<QvGraph::CGraph> MakeIndicatorChart() {
    std::unique_ptr<QvGraph::CGraph> chart = MakeFilledChart();
    chart->AddZone(std::make_unique<QvGraph::CZone>(chart.get()), true);
    const double heights[] = {55, 20, 25};
    for (int i = 0; i < 3; ++i) chart->GetZones()[i]->SetHeight(heights[i]);
    QvGraph::CZone& oscillator = *chart->GetZones()[2];
    oscillator.AddAxis(QvGraph::CAxis(chart.get(), &oscillator, 2, 2, 0, 20, 5));
    QvGraph::CGraphModel* model = chart->FindGraphModel(kModel);
    QvGraph::CMathModelConfig sma("SMA", "", 0, 0.0, 0, 0, &Library());
    sma.parameters = {CVarType(20.0)};
    sma.color1 = RGB(30, 90, 255);
    chart->GetZones()[0]->AddMathModelDraw("sma", model, kPrice, sma);
    QvGraph::CMathModelConfig rsi("RSI", "", 0, 0.0, 0, 0, &Library());
    rsi.color1 = RGB(160, 0, 160);
    oscillator.AddMathModelDraw("rsi", model, kPrice, rsi);
    chart->RecalcAll();
    return chart;
}

// The plain chart with the two lines drawn from their values: the average over the price rows, the
// oscillator over the lowest quarter of the frame.
struct SPlainIndicatorChart : SPlainChart {
    SPlainIndicatorChart() : sma(bars.time.size()), rsi(bars.time.size()) {
        const int n = static_cast<int>(bars.time.size());
        TA_SMA(0, n - 1, bars.close.data(), 20, &smaBegin, &smaCount, sma.data());
        TA_RSI(0, n - 1, bars.close.data(), 14, &rsiBegin, &rsiCount, rsi.data());
    }
    void Paint(int view) {
        SPlainChart::Paint(view);
        QPainter p(&image);
        const int n = static_cast<int>(bars.time.size());
        const int first = view > 0 ? std::max(0, n - view) : 0;
        const double low = *std::min_element(bars.low.begin() + first, bars.low.end());
        const double high = *std::max_element(bars.high.begin() + first, bars.high.end());
        const double step = static_cast<double>(kFrameWidth - 60) / (n - first);
        const int priceHeight = kFrameHeight * 55 / 100, rsiTop = kFrameHeight * 75 / 100,
                  rsiHeight = kFrameHeight / 4 - 20;
        const auto line = [&](const std::vector<double>& values, int begin, int count, QColor colour,
                              auto y) {
            QPolygon points;
            for (int i = std::max(first, begin); i < begin + count; ++i)
                points << QPoint(static_cast<int>((i - first + 0.5) * step), y(values[i - begin]));
            p.setPen(colour);
            p.drawPolyline(points);
        };
        line(sma, smaBegin, smaCount, QColor(30, 90, 255),
             [&](double v) { return static_cast<int>((high - v) / (high - low) * priceHeight); });
        line(rsi, rsiBegin, rsiCount, QColor(160, 0, 160),
             [&](double v) { return rsiTop + static_cast<int>((100 - v) / 100 * rsiHeight); });
    }
    std::vector<double> sma, rsi;
    int smaBegin = 0, smaCount = 0, rsiBegin = 0, rsiCount = 0;
};

void IndicatorFrame_Ours(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    std::unique_ptr<QvGraph::CGraph> chart = MakeIndicatorChart();
    SFrame frame;
    ShowLast(*chart, view);
    frame.Paint(*chart);
    for (auto _ : state) frame.Paint(*chart);
    state.SetItemsProcessed(state.iterations());
}

void IndicatorFrame_Peer(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    SPlainIndicatorChart plain;
    for (auto _ : state) plain.Paint(view);
    state.SetItemsProcessed(state.iterations());
}

// The candles of the bars, with their closes as the plain arrays the peer reads.
struct SCandles {
    SCandles() {
        const SMinuteBars& b = MinuteBars();
        for (std::size_t i = 0; i < b.time.size(); ++i) calc.Append(b.close[i], b.time[i]);
    }
    QvGraph::CandleCalc calc{kInterval};
};

// A new value of the newest bar: the average's last value only.
void SmaUpdate_Ours(benchmark::State& state) {
    SCandles candles;
    QvGraph::CMathModelCalc sma(&Library(), "SMA", {CVarType(20.0)}, 0, 0);
    sma.CalculateAll(candles.calc);
    const int last = candles.calc.GetCount() - 1;
    for (auto _ : state) {
        sma.Calculate(candles.calc, last, last);
        int begin = 0;
        benchmark::DoNotOptimize(sma.GetOutputs(begin).front()->GetDoubleValues()->back());
    }
    state.SetItemsProcessed(state.iterations());
}

// The same update as the whole average over every bar again.
void SmaUpdate_Peer(benchmark::State& state) {
    SCandles candles;
    const QvGraph::IHLOCVData& data = *candles.calc.GetHLOCVData();
    std::vector<double> out(data.GetCount());
    for (auto _ : state) {
        int begin = 0, count = 0;
        TA_SMA(0, data.GetCount() - 1, data.GetClose(), 20, &begin, &count, out.data());
        benchmark::DoNotOptimize(out[count - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}

// A new value of the newest bar of MACD, which is smoothed from its first bar: the whole series again.
void MacdUpdate_Ours(benchmark::State& state) {
    SCandles candles;
    QvGraph::CMathModelCalc macd(&Library(), "MACD", {CVarType(12.0), CVarType(26.0), CVarType(9.0)}, 0, 0);
    macd.CalculateAll(candles.calc);
    const int last = candles.calc.GetCount() - 1;
    for (auto _ : state) {
        macd.Calculate(candles.calc, last, last);
        int begin = 0;
        benchmark::DoNotOptimize(macd.GetOutputs(begin).front()->GetDoubleValues()->back());
    }
    state.SetItemsProcessed(state.iterations());
}

// The same update as the library's MACD over every bar into arrays kept from call to call.
void MacdUpdate_Peer(benchmark::State& state) {
    SCandles candles;
    const QvGraph::IHLOCVData& data = *candles.calc.GetHLOCVData();
    std::vector<double> line(data.GetCount()), signal(data.GetCount()), histogram(data.GetCount());
    for (auto _ : state) {
        int begin = 0, count = 0;
        TA_MACD(0, data.GetCount() - 1, data.GetClose(), 12, 26, 9, &begin, &count, line.data(),
                signal.data(), histogram.data());
        benchmark::DoNotOptimize(line[count - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- figures and the crosshair ----

// The filled chart's last 500 bars with 100 figures over the price, every kind of them in turn, each
// a few pixels on from the one before; and the pixel points they were drawn with.
struct SFigureChart {
    SFigureChart() : chart(MakeFilledChart()) {
        ShowLast(*chart, 500);
        frame.Paint(*chart);
        QvGraph::CZone& zone = *chart->GetZones()[0];
        const RECT r = zone.GetPlotRect();
        const int w = r.right - r.left, h = r.bottom - r.top;
        LOGFONT lf = QvGraph::DefaultChartLogFont();
        const HFONT font = CreateFontIndirect(&lf);
        for (int i = 0; i < 100; ++i) {
            const int kind = i % 15;
            const int x = r.left + 20 + (i * 13) % (w - 300), y = r.top + 20 + (i * 29) % (h - 200);
            std::vector<POINT> p;
            const POINT corners[5] = {
                {x, y + 150}, {x + 60, y}, {x + 120, y + 100}, {x + 180, y + 20}, {x + 240, y + 160}};
            const size_t counts[] = {2, 3, 1, 1, 2, 1, 2, 2, 2, 1, 4, 2, 2, 3, 5};
            p.assign(corners, corners + counts[kind]);
            if (kind == QvGraph::kFigurePercentRuler)
                p = {{x, y}, {x + 120, y}, {x + 120, y + 100}, {x, y + 100}};
            QvGraph::CGraphModelDraw* figure =
                kind == QvGraph::kFigureVLine || kind == QvGraph::kFigureFibZones
                    ? chart->AddChartFigure(kind, p, {}, 0)
                    : zone.AddModelDraw(kind, p, {}, false);
            if (kind == QvGraph::kFigureText) {
                figure->GetFont().SetFont(font);
                figure->GetFont().styletext = "note";
            }
            shapes.push_back(p);
        }
        DeleteObject(font);
        frame.Paint(*chart);
    }
    std::unique_ptr<QvGraph::CGraph> chart;
    SFrame frame;
    std::vector<std::vector<POINT>> shapes;
};

void FiguresFrame_Ours(benchmark::State& state) {
    SFigureChart figures;
    for (auto _ : state) figures.frame.Paint(*figures.chart);
    state.SetItemsProcessed(state.iterations());
}

// The plain chart with the same outlines, each shape's points joined and the closed ones filled at
// alpha 25, and as many labels as each kind writes (levels with their values, the angle, the
// pattern's letters and ratios...).
void FiguresFrame_Peer(benchmark::State& state) {
    SFigureChart figures;
    SPlainChart plain;
    const int labels[15] = {0, 0, 1, 1, 1, 0, 16, 0, 0, 1, 1, 0, 0, 0, 9};
    for (auto _ : state) {
        plain.Paint(500);
        QPainter p(&plain.image);
        for (size_t i = 0; i < figures.shapes.size(); ++i) {
            const std::vector<POINT>& shape = figures.shapes[i];
            const POINT at = shape.front();
            for (int k = 0; k < labels[i % 15]; ++k)
                p.drawText(at.x + 10, at.y + 12 * k, QStringLiteral("0.618"));
            QPolygon polygon;
            for (const POINT& point : shape) polygon << QPoint(point.x, point.y);
            p.setPen(Qt::black);
            p.setBrush(QColor(0, 0, 255, 25));
            if (shape.size() >= 3)
                p.drawPolygon(polygon);
            else if (shape.size() == 2)
                p.drawLine(polygon[0], polygon[1]);
            else
                p.drawLine(0, polygon[0].y(), kFrameWidth, polygon[0].y());
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The crosshairs following the mouse over the last 500 bars, every move repainted.
void CrosshairMove_Ours(benchmark::State& state) {
    std::unique_ptr<QvGraph::CGraph> chart = MakeFilledChart();
    SFrame frame;
    ShowLast(*chart, 500);
    chart->SetCursorMode(QvGraph::kToolCrosshairs);
    std::int64_t now = 0;
    chart->SetMonotonicClock([&] { return now += 1000; });
    frame.Paint(*chart);
    int x = 100;
    for (auto _ : state) {
        x = x % 1400 + 7;
        chart->OnMouseMove(POINT{x, 300});
        if (chart->IsDirty()) chart->DrawBackground(frame.dc, RECT{0, 0, kFrameWidth, kFrameHeight});
        chart->SetDirty(false);
    }
    state.SetItemsProcessed(state.iterations());
}

void CrosshairMove_Peer(benchmark::State& state) {
    SPlainChart plain;
    int x = 100;
    for (auto _ : state) {
        x = x % 1400 + 7;
        plain.Paint(500);
        QPainter p(&plain.image);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(QRect(x, 0, 1, kFrameHeight), Qt::black);
        p.fillRect(QRect(0, 300, kFrameWidth, 1), Qt::black);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FiguresFrame_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FiguresFrame_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(CrosshairMove_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CrosshairMove_Peer)->Unit(benchmark::kMillisecond);

BENCHMARK(IndicatorFrame_Ours)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(IndicatorFrame_Peer)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(SmaUpdate_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmaUpdate_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(MacdUpdate_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(MacdUpdate_Peer)->Unit(benchmark::kMicrosecond);

BENCHMARK(Frame_Ours)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_Peer)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendBar_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendBar_Peer)->Unit(benchmark::kMillisecond);

BENCHMARK(LiveTicks_Ours)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveTicks_Peer)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryBlock_Ours)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryBlock_Peer)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The chart's fonts need the window layer's application, offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
