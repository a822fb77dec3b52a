// A strategy's tick on a minute chart of 10^4 candles with five indicators and eight conditions: the
// strategy's step (its calculator's UpdateAll, then every condition's Check) beside the chart's own
// update of the same five indicators on the same data set, each after the same new trade; with the
// time a tick takes at the 50th and 99th percentile as counters. The strategy keeps its own candles
// and indicators on the data set while it is attached, so a trade updates them as it updates the
// chart's: its tick costs the chart's update again, and the peer has the chart's draws alone. Then
// attaching (its indicators over the whole history, and its conditions replayed candle by candle)
// and the indicators alone beside the chart computing them once; ten strategies' tick; the indicator
// record's reads back from its cursor and by time over 10^4 entries.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/strategies/ChartWindow.h"
#include "terminal/strategies/IndicatorCalculator.h"
#include "terminal/strategies/Strategy.h"

namespace {

using strategies_test::CChartWindow;

constexpr const char* kModel = "TQBR SBER";
constexpr const char* kKey = "tabTradesMin.I_LAST";
constexpr TimeValue kStart = 1704103200;  // a whole minute
constexpr int kCandles = 10000;

HWND Window() { return reinterpret_cast<HWND>(std::uintptr_t{0x1000}); }

double Price(int i) { return 250.0 + (i * 7919 % 1000) / 100.0 - (i * 104729 % 700) / 100.0; }

// A chart of 10^4 minute candles whose draws show five indicators, and a strategy on it.
struct SChart {
    explicit SChart(int candles = kCandles)
        : chart(nullptr, &library, QvGraph::kTimeAxis, 0, 3, nullptr),
          window(chart),
          count(candles),
          next(candles) {
        chart.AddGraphModel(kModel, "SBER");
        QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kKey, kKey, true));
        data = model->FindCalcFunData(kKey);
        for (int i = 0; i < count; ++i) data->AppendValue(Price(i), kStart + 60 * i + 5);
        data->Attach(&draw, QvGraph::kGraphCandles, 60, 0, 0, 0, 0, 0);
        std::vector<SIndicatorValuesEx> indicators;
        for (const char* function : {"SMA", "EMA", "RSI", "MACD", "BBANDS"}) {
            SIndicatorValuesEx record(function, {}, 0, 0.0, 1, 2, &library);
            record.SetLineIndex(0);
            int compatibility = 0, input = 0;
            data->AttachIndicator(record.GetDisplayName(), &draw, function, record.parameters, compatibility,
                                  input);
            indicators.push_back(record);
        }
        CStrategyBuilder builder(strategy);
        builder.SetIndicators(indicators);
        std::vector<SStrategyCondition> conditions;
        const int ops[] = {kOperatorLess, kOperatorLarger, kOperatorCrossUp, kOperatorCrossDown};
        for (int i = 0; i < 8; ++i) {
            SStrategyCondition& c = conditions.emplace_back();
            c.indicatorName = indicators[i % indicators.size()].GetDisplayName();
            c.SetOperator(CreateOperator(ops[i % 4]));
            if (i % 2)
                c.SetSubject(std::make_unique<CSubjectTypeValue>(250.0));
            else
                c.SetSubject(std::make_unique<CSubjectTypeOther>(
                    indicators[(i + 1) % indicators.size()].GetDisplayName()));
            c.isSignal = i % 3 != 0;
            c.reaction = 1 << (i % 4);
        }
        builder.SetConditions(conditions);
        SStrategyWindowInfo info;
        info.modelName = kModel;
        info.dataKey = kKey;
        info.window = &window;
        binding = info;
        strategy.CreateCalculator().SetWindowInfo(Window(), info);
        strategy.GetCalculator()->CalculateAll(Window(), strategy.GetIndicators());
    }
    ~SChart() { data->Detach(&draw); }

    CIndicatorLibrary library;
    QvGraph::CGraph chart;
    CChartWindow window;
    QvGraph::CCalcFunData* data = nullptr;
    int draw = 0;
    CStrategy strategy;
    SStrategyWindowInfo binding;
    int count;
    int next;
};

void SetPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// One trade a tick, every sixth in a new minute.
void Trade(SChart& c) {
    const int i = c.next++;
    c.data->AppendValue(Price(i), kStart + 60 * (c.count + (i - c.count) / 6) + 10 + (i % 6));
}

void BM_StrategyTick_Ours(benchmark::State& state) {
    SChart c;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Trade(c);
        c.strategy.GetCalculator()->UpdateAll(Window(), c.strategy.GetIndicators());
        for (SStrategyCondition& condition : c.strategy.GetConditions())
            benchmark::DoNotOptimize(condition.Check(Window()));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations());
    SetPercentiles(state, micros);
}
BENCHMARK(BM_StrategyTick_Ours);

// The chart's draws update their indicators as the trade comes in; no strategy is attached.
void BM_StrategyTick_Peer(benchmark::State& state) {
    SChart c;
    c.strategy.ReleaseCalculator();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Trade(c);
        double value = 0;
        TimeValue time = 0;
        for (const auto& [name, indicator] : c.strategy.GetIndicators())
            benchmark::DoNotOptimize(c.data->GetLastIndicatorValue(&c.draw, name, value, time));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations());
    SetPercentiles(state, micros);
}
BENCHMARK(BM_StrategyTick_Peer);

// Attaching the strategy: every indicator over the whole history, then the history replayed candle
// by candle (the clock an hour past the last candle, so that every candle is history).
void BM_StrategyAttach_Ours(benchmark::State& state) {
    SChart c(static_cast<int>(state.range(0)));
    c.strategy.ReleaseCalculator();
    c.strategy.SetClock([&c] { return kStart + 60 * c.count + 3600; });
    for (auto _ : state) {
        c.strategy.GetBindings()[Window()] = c.binding;
        c.strategy.SetAttached(Window(), true);
        c.strategy.SetAttached(Window(), false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrategyAttach_Ours)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The indicators alone, as attaching computes them (the calculator attached anew each time).
void BM_StrategyIndicators_Ours(benchmark::State& state) {
    SChart c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c.strategy.ReleaseCalculator();
        c.strategy.CreateCalculator().SetWindowInfo(Window(), c.binding);
        c.strategy.GetCalculator()->CalculateAll(Window(), c.strategy.GetIndicators());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrategyIndicators_Ours)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_StrategyIndicators_Peer(benchmark::State& state) {
    SChart c(static_cast<int>(state.range(0)));
    c.strategy.ReleaseCalculator();
    int token = 0;
    for (auto _ : state) {
        c.data->Attach(&token, QvGraph::kGraphCandles, 60, 0, 0, 0, 0, 0);
        for (const auto& [name, indicator] : c.strategy.GetIndicators()) {
            int compatibility = 0, input = 0;
            c.data->AttachIndicator(name, &token, indicator.functionName, indicator.parameters, compatibility,
                                    input);
        }
        c.data->Detach(&token);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrategyIndicators_Peer)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The chart computing the same five indicators once on the same data.
void BM_StrategyAttach_Peer(benchmark::State& state) {
    SChart c(static_cast<int>(state.range(0)));
    c.strategy.ReleaseCalculator();
    int token = 0;
    for (auto _ : state) {
        c.data->Attach(&token, QvGraph::kGraphCandles, 60, 0, 0, 0, 0, 0);
        for (const auto& [name, indicator] : c.strategy.GetIndicators()) {
            int compatibility = 0, input = 0;
            c.data->AttachIndicator(name, &token, indicator.functionName, indicator.parameters, compatibility,
                                    input);
        }
        c.data->Detach(&token);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrategyAttach_Peer)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A new trade and ten strategies' steps on it (the indicators' newest values, every reaction), as the
// same strategy's step ten times on one chart of 5,000 candles.
void BM_TenStrategiesTick(benchmark::State& state) {
    SChart c(5000);
    c.strategy.ReleaseCalculator();
    TimeValue now = kStart + 60 * c.count + 30;
    c.strategy.SetClock([&now] { return now; });
    c.strategy.GetBindings()[Window()] = c.binding;
    c.strategy.SetAttached(Window(), true);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Trade(c);
        for (int s = 0; s < 10; ++s) c.strategy.Recalculate(Window());
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    SetPercentiles(state, micros);
}
BENCHMARK(BM_TenStrategiesTick);

void BM_RecordReads(benchmark::State& state) {
    CIndicatorLibrary library;
    SIndicatorValuesEx record("SMA", {}, 0, 0.0, 0, 0, &library);
    for (int i = 0; i < 10000; ++i) record.AddValue(Window(), kStart + 60 * i, CVarType(Price(i)));
    int i = 0;
    for (auto _ : state) {
        CVarType value;
        TimeValue time = 0;
        record.SetCursor(Window(), kStart + 60 * (i % 10000));
        benchmark::DoNotOptimize(record.GetValueBack(Window(), 1, value, time));
        benchmark::DoNotOptimize(record.GetBarsFromEnd(Window(), kStart + 60 * (i * 7 % 10000)));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordReads);

}  // namespace

BENCH_MAIN_WITH_RATIOS();
