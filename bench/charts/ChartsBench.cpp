// The chart's data layer at ticks per second: 10^6 ticks fed live through the chart into one-minute
// candles and volume bars, and a 10^5-row history block inserted while the model is loading and
// recalculated when loading ends. Each beside a peer building the same OHLCV vectors from the same
// ticks in a plain loop. The run ends with the ratio of ours to the peer.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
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

// A chart of one-minute candles over their volume columns, as the chart window builds it.
std::unique_ptr<QvGraph::CGraph> MakeChart() {
    auto chart = std::make_unique<QvGraph::CGraph>(nullptr, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr);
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

void LiveTicks_Ours(benchmark::State& state) {
    const STicks& ticks = Ticks(state.range(0));
    FeedFreshCharts(state, ticks, [&](QvGraph::CGraph& chart) {
        for (std::size_t i = 0; i < ticks.times.size(); ++i)
            chart.AddModelValue(kModel, ticks.times[i], {{kPrice, ticks.prices[i]}, {kLots, ticks.lots[i]}});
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
