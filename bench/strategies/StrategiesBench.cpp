// A strategy's tick on a minute chart of 10^4 candles with five indicators and eight conditions: the
// strategy's step (its calculator's UpdateAll, then every condition's Check) beside the chart's own
// update of the same five indicators on the same data set, each after the same new trade; with the
// time a tick takes at the 50th and 99th percentile as counters. Then the indicator record's reads
// back from its cursor and by time over 10^4 entries. The strategy's step builds its candles and
// computes each indicator over the whole history on every tick, leaving the data set as it found it,
// where the chart's draws stay attached and take the new value alone: it stays far behind the chart.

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
    SChart() : chart(nullptr, &library, QvGraph::kTimeAxis, 0, 3, nullptr), window(chart) {
        chart.AddGraphModel(kModel, "SBER");
        QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kKey, kKey, true));
        data = model->FindCalcFunData(kKey);
        for (int i = 0; i < kCandles; ++i) data->AppendValue(Price(i), kStart + 60 * i + 5);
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
    int next = kCandles;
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
    c.data->AppendValue(Price(i), kStart + 60 * (kCandles + (i - kCandles) / 6) + 10 + (i % 6));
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

// The chart's draws update their indicators as the trade comes in.
void BM_StrategyTick_Peer(benchmark::State& state) {
    SChart c;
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
