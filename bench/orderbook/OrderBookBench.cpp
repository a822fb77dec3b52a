// The order-book monitor at changes per second: 10^6 prepared quote changes through UpdateRow into
// 100 books of 50 levels a side, a viewer each, beside a plain hash map of the same quotes that
// merges the same changes and calls the same viewer; and the ladder of a 100-level book. The run
// ends with the ratio of ours to the peer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/BookMonitor.h"
#include "common/RatioReporter.h"
#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

constexpr int kBooks = 100;
constexpr int kLevelsASide = 50;
constexpr int kQuotesABook = 2 * kLevelsASide;
constexpr int kChanges = 1000000;
constexpr int kBatch = 100000;
constexpr double kStep = 0.5;
const std::string kTable = "ORDERBOOK_TQ";
const std::string kBoard = "TQBR";

std::string Code(int book) { return "S" + std::to_string(book); }

using CMonitor = bench_books::CMonitor;

class CViewer : public IOrderBookViewer {
public:
    void OnOrderBookChanged(COrderBookSubscription*) override { ++changes; }
    long changes = 0;
};

std::int64_t KeyOf(int book, int level) { return static_cast<std::int64_t>(book) * kQuotesABook + level; }

// A whole level: what the book's history answer brings.
std::unique_ptr<SOrderBookQuote> Level(int book, int level) {
    auto quote = std::make_unique<SOrderBookQuote>();
    quote->key = KeyOf(book, level);
    const bool sell = level >= kLevelsASide;
    quote->time = CVarType("10:00:00");
    quote->date = CVarType("16.12.2026");
    quote->price = CVarType(100.0 + (sell ? 1 : -1) * kStep * (1 + level % kLevelsASide));
    quote->volume = CVarType(10 + level);
    quote->side = CVarType(sell ? 1 : 0);
    return quote;
}

// The moves of the books, a volume and a time each, spread over every level of every book.
std::vector<std::unique_ptr<SOrderBookQuote>> Changes(int first) {
    std::vector<std::unique_ptr<SOrderBookQuote>> changes;
    changes.reserve(kBatch);
    for (int i = first; i < first + kBatch; ++i) {
        auto change = std::make_unique<SOrderBookQuote>();
        // Book and level step by numbers prime to their counts: every level of every book in turn.
        const int book = static_cast<int>((static_cast<std::int64_t>(i) * 37) % kBooks);
        const int level = static_cast<int>((static_cast<std::int64_t>(i) * 53 + i / kBooks) % kQuotesABook);
        change->key = KeyOf(book, level);
        change->volume = CVarType(1 + i % 500);
        change->time = CVarType("10:00:01");
        changes.push_back(std::move(change));
    }
    return changes;
}

void BM_BookChanges_Ours(benchmark::State& state) {
    CMonitor monitor(kTable);
    std::vector<CViewer> viewers(kBooks);
    for (int b = 0; b < kBooks; ++b) {
        monitor.Subscribe({kTable, kBoard, Code(b)}, &viewers[b]);
        for (int level = 0; level < kQuotesABook; ++level)
            monitor.UpdateRow(kTable, kBoard, Code(b), Level(b, level), true);
    }
    for (auto _ : state) {
        for (int first = 0; first < kChanges; first += kBatch) {
            state.PauseTiming();
            std::vector<std::unique_ptr<SOrderBookQuote>> changes = Changes(first);
            state.ResumeTiming();
            for (auto& change : changes) monitor.UpdateRow(kTable, kBoard, "", std::move(change), false);
        }
    }
    long told = 0;
    for (const CViewer& viewer : viewers) told += viewer.changes;
    // Every change reached a held quote and its viewer.
    if (told != state.iterations() * kChanges + kBooks * kQuotesABook) state.SkipWithError("changes lost");
    state.SetItemsProcessed(state.iterations() * kChanges);
}

// The peer: the quotes in a hash map by key, each with its book's viewer; a change merges its
// values and calls the viewer.
struct SPeerQuote {
    SOrderBookQuote values;
    IOrderBookViewer* viewer = nullptr;
};

void BM_BookChanges_Peer(benchmark::State& state) {
    std::unordered_map<std::int64_t, SPeerQuote> quotes;
    std::vector<CViewer> viewers(kBooks);
    for (int b = 0; b < kBooks; ++b)
        for (int level = 0; level < kQuotesABook; ++level) {
            SPeerQuote& quote = quotes[KeyOf(b, level)];
            quote.values = std::move(*Level(b, level));
            quote.viewer = &viewers[b];
        }
    for (auto _ : state) {
        for (int first = 0; first < kChanges; first += kBatch) {
            state.PauseTiming();
            std::vector<std::unique_ptr<SOrderBookQuote>> changes = Changes(first);
            state.ResumeTiming();
            for (auto& change : changes) {
                const auto found = quotes.find(change->key);
                if (found == quotes.end()) continue;
                SOrderBookQuote& held = found->second.values;
                for (auto [to, from] : {std::pair{&held.time, &change->time},
                                        {&held.date, &change->date},
                                        {&held.price, &change->price},
                                        {&held.volume, &change->volume},
                                        {&held.side, &change->side},
                                        {&held.yield, &change->yield},
                                        {&held.bank, &change->bank},
                                        {&held.marketMaker, &change->marketMaker}})
                    if (!from->IsEmpty()) *to = *from;
                found->second.viewer->OnOrderBookChanged(nullptr);
                change.reset();
            }
        }
    }
    benchmark::DoNotOptimize(viewers[0].changes);
    state.SetItemsProcessed(state.iterations() * kChanges);
}

// A book of 50 levels a side on the step's grid, as a window asks for it each refresh.
void BM_Ladder100(benchmark::State& state) {
    CMonitor monitor(kTable);
    CViewer viewer;
    COrderBookSubscription* book = monitor.Subscribe({kTable, kBoard, Code(0)}, &viewer);
    for (int level = 0; level < kQuotesABook; ++level)
        monitor.UpdateRow(kTable, kBoard, Code(0), Level(0, level), true);
    std::vector<SOrderBookRow> rows;
    for (auto _ : state) benchmark::DoNotOptimize(book->GetLadder(rows, 0, 0, kStep));
    state.counters["levels"] = static_cast<double>(rows.size());
    state.SetItemsProcessed(state.iterations());
}

// A fixed count: preparing the changes, outside the timing, takes longer than sending them.
BENCHMARK(BM_BookChanges_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BookChanges_Peer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ladder100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
