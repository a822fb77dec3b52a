// One tick of the market scanners' timer with 200 scanners over the first server's quotes, as the
// program wires them (the scanner list, each scanner's value read through the server controller's
// market table, its second of history and its deviation), beside a plain loop that reads the same
// rows from the same index table and keeps the same history by hand. The run ends with how many times
// the peer's rate ours reaches.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/clients/MarketScanners.h"
#include "terminal/clients/ScannerServices.h"
#include "terminal/server/ValuationTestSupport.h"

namespace {

constexpr int kScanners = 200;
constexpr int kPeriodMinutes = 1;

std::string Code(int instrument) {
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", instrument);
    return text;
}

// The quotes of kScanners instruments of TQBR on a server controller of the valuation catalog.
struct SQuotes {
    SQuotes() {
        for (int i = 0; i < kScanners; ++i)
            bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType(Code(i).c_str())},
                                        {"TRADEBOARD", CVarType("TQBR")},
                                        {"I_LAST", CVarType(100.0 + i)}});
        last = bench.Table("QUOTES_TQBR").GetColumnIndex("I_LAST", -1);
    }
    valuation_test::SValuationBench bench{0, false};
    int last = -1;
};

SQuotes& Quotes() {
    static SQuotes quotes;
    return quotes;
}

void BM_ScannerTick_Ours(benchmark::State& state) {
    SQuotes& quotes = Quotes();
    clients::CMarketScanners scanners;
    for (int i = 0; i < kScanners; ++i) {
        std::unique_ptr<clients::CMarketScanner> scanner = scanners.MakeScanner();
        scanner->m_MarketCode = "TQBR";
        scanner->m_Instrument = Code(i);
        scanner->m_Field = quotes.last;
        scanner->m_Delta = 1000;  // never alerts
        scanner->m_Period = kPeriodMinutes;
        scanner->m_TableType = 1;
        scanners.Add(std::move(scanner));
    }
    clients::CServerScannerValues values(
        [&quotes]() -> CServerController* { return quotes.bench.controller.get(); });
    std::time_t now = 1'000'000;
    scanners.EvaluateAll(values, now, nullptr);
    for (auto _ : state) scanners.EvaluateAll(values, ++now, nullptr);
    benchmark::DoNotOptimize(scanners.Get(kScanners - 1)->GetDeviation());
    state.SetItemsProcessed(state.iterations() * kScanners);
}

// The same rows read by hand from the index table found once, the same one-second history.
void BM_ScannerTick_Peer(benchmark::State& state) {
    SQuotes& quotes = Quotes();
    QvDb2::CTable* table = quotes.bench.controller->GetDataSource()->GetTable("QUOTES_TQBR*");
    std::vector<std::string> codes;
    std::vector<std::deque<double>> history(kScanners);
    std::vector<double> deviation(kScanners, 0);
    for (int i = 0; i < kScanners; ++i) codes.push_back(Code(i));
    const auto read = [&](int i) {
        const std::int32_t key = table->FindIndexedKey(codes[i].c_str(), "TQBR");
        return table->GetRow(CVarType(static_cast<ULONG>(key)))
            .GetField(static_cast<unsigned>(quotes.last))
            .GetDouble();
    };
    for (int i = 0; i < kScanners; ++i) history[i].assign(kPeriodMinutes * 60, read(i));
    for (auto _ : state) {
        for (int i = 0; i < kScanners; ++i) {
            const double current = read(i);
            history[i].pop_front();
            history[i].push_back(current);
            const double oldest = history[i].front();
            deviation[i] = oldest == 0 ? 0 : std::fabs((current - oldest) / oldest) * 100;
        }
    }
    benchmark::DoNotOptimize(deviation.back());
    state.SetItemsProcessed(state.iterations() * kScanners);
}

BENCHMARK(BM_ScannerTick_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScannerTick_Peer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
