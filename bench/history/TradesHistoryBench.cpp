// The all-trades history view's rows: the end of an answer of 10^6 trades (the live trades that
// waited join, the rows go in key order, a trade that came twice is kept once, the shown rows are
// made) beside std::stable_sort and std::unique on the same rows; and the sliding window's cut of a
// minute's trades off the front of those rows and of the shown rows beside a plain loop that finds and
// erases the same rows.
// Items are trades; the run ends with the ratio of ours to the peer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/backoffice/TradesHistoryRows.h"

namespace {

constexpr int kTrades = 1000000;
// Columns: key, name, price, quantity, date, time.
constexpr int kDate = 4, kTime = 5;

std::string TimeText(int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600 % 24, second / 60 % 60, second % 60);
    return text;
}

// A day of trades, about twelve a second from 00:00 on, in key order but for every hundredth one
// answered late; the last thousand arrive twice (live, before the answer ended).
std::vector<backoffice::TradeRow> Answer() {
    std::vector<backoffice::TradeRow> rows;
    rows.reserve(kTrades);
    for (int i = 0; i < kTrades; ++i) {
        const int key = i % 100 == 0 && i > 0 ? i - 1 : i % 100 == 1 && i > 1 ? i + 1 : i;
        rows.push_back({CVarType(static_cast<std::int64_t>(key + 1)), CVarType("WRYI"),
                        CVarType(3800.0 + i % 50), CVarType(1 + i % 20), CVarType("15.12.2026"),
                        CVarType(TimeText(key / 12).c_str())});
    }
    return rows;
}

const std::vector<backoffice::TradeRow>& Rows() {
    static const std::vector<backoffice::TradeRow> rows = Answer();
    return rows;
}

void AnswerEnd_Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        backoffice::CTradesHistoryRows rows;
        rows.SetColumns({1, 2, 3, 5}, nullptr);
        rows.BeginAnswer();
        for (const backoffice::TradeRow& row : Rows()) rows.AddAnswered(row);
        for (int i = kTrades - 1000; i < kTrades; ++i) rows.AddLive(Rows()[static_cast<std::size_t>(i)], {});
        state.ResumeTiming();
        rows.EndAnswer({});
        benchmark::DoNotOptimize(rows.Shown().data());
    }
    state.SetItemsProcessed(state.iterations() * kTrades);
}

void AnswerEnd_Peer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<backoffice::TradeRow> rows = Rows();
        for (int i = kTrades - 1000; i < kTrades; ++i) rows.push_back(Rows()[static_cast<std::size_t>(i)]);
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(),
                         [](const backoffice::TradeRow& a, const backoffice::TradeRow& b) {
                             return static_cast<std::uint64_t>(a[0].GetInt64()) <
                                    static_cast<std::uint64_t>(b[0].GetInt64());
                         });
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // The rows shown, as ours makes them.
        std::vector<backoffice::TradeRow> shown;
        for (const backoffice::TradeRow& row : rows) shown.push_back({row[1], row[2], row[3], row[5]});
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations() * kTrades);
}

// The window's check once the minute turned: a minute's trades (720) go off the front. Each run loads
// the day again untimed, so a few runs are enough.
void WindowCut_Ours(benchmark::State& state) {
    backoffice::CTradesHistoryRows rows;
    rows.SetColumns({1, 2, 3, 5}, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        rows.BeginAnswer();
        for (const backoffice::TradeRow& row : Rows()) rows.AddAnswered(row);
        rows.EndAnswer({});
        backoffice::SWindowCut cut;
        cut.today = 20261215;
        cut.moment = 20261215000000LL + 100;  // 00:01:00
        state.ResumeTiming();
        benchmark::DoNotOptimize(rows.CutWindow(cut, kDate, kTime, {}));
    }
    state.SetItemsProcessed(state.iterations() * kTrades);
}

void WindowCut_Peer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<backoffice::TradeRow> rows = Rows();
        std::vector<backoffice::TradeRow> shown;
        for (const backoffice::TradeRow& row : rows) shown.push_back({row[1], row[2], row[3], row[5]});
        state.ResumeTiming();
        auto first = rows.begin();
        while (first != rows.end() && std::string((*first)[kTime].GetString()) <= "00:01:00") ++first;
        const auto count = first - rows.begin();
        rows.erase(rows.begin(), first);
        shown.erase(shown.begin(), shown.begin() + count);
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations() * kTrades);
}

BENCHMARK(AnswerEnd_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(AnswerEnd_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowCut_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowCut_Peer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
