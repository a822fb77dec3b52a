// The ruble valuation of a PORTFOLIO_TQ of 10^4 positions (1000 instruments, ten clients each) on a
// server controller with the account model: a quote storm, where each quote row is stored with its
// row event and the positions of its instrument, found by the valuation's position index, are
// revalued, and a full recomputation of every row.
// Each beside a peer doing the same arithmetic plainly (a price map and a vector of positions, the
// same kopeck rounding); the run ends with how many times the peer's time ours takes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/server/ValuationTestSupport.h"

namespace {

constexpr int kInstruments = 1000;
constexpr int kClients = 10;
constexpr int kLotSize = 10;

std::string Code(int instrument) {
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", instrument);
    return text;
}

double Price(int instrument, long tick) { return 100 + instrument % 97 + (tick % 200) * 0.01; }

double Position(int instrument, int client) { return 1 + (instrument * 7 + client * 3) % 50; }

// The portfolio on a controller: TQBR values the opening position at the previous close and the rest
// at the last price; the rows of instrument i are the keys i * kClients + 1 and up.
struct SPortfolio {
    SPortfolio() {
        bench.BoardTypes("TQBR", 6, 5);
        for (int i = 0; i < kInstruments; ++i) {
            const std::string code = Code(i);
            bench.Instrument("SECURITIES_TQBR", i + 1, code.c_str(), kLotSize);
            Quote(i, 0);
            for (int c = 0; c < kClients; ++c) {
                const long long key = static_cast<long long>(i) * kClients + c + 1;
                const double amount = Position(i, c);
                bench.Store("PORTFOLIO_TQ", key,
                            {{"I_CLIENT_NAME", CVarType(c + 1)},
                             {"I_SHORTNAME", CVarType(code.c_str())},
                             {"I_NAME", CVarType(code.c_str())},
                             {"I_INSTRUMENT_TYPE", CVarType(2)},
                             {"I_OPEN_PORTFOLIO", CVarType(amount)},
                             {"I_CURRENT_PORTFOLIO", CVarType(amount + 1)},
                             {"I_TOTAL", CVarType(amount + 2)},
                             {"I_TOTAL_WITH_REPO", CVarType(amount + 2)},
                             {"I_CURRENT_PORTFOLIO_0", CVarType(amount)},
                             {"I_CURRENT_PORTFOLIO_1", CVarType(1.0)}});
                keys.push_back(key);
            }
        }
    }
    void Quote(int instrument, long tick) {
        const std::string code = Code(instrument);
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType(code.c_str())},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(Price(instrument, tick))},
                                    {"I_PREVCLOSE", CVarType(Price(instrument, 0) - 1)}});
    }
    void Value(const std::vector<std::int64_t>& rows) {
        bench.Valuation().RecalcRubPortfolio("TQBR", bench.Table("PORTFOLIO_TQ"), rows);
    }
    // The instrument's positions, as the portfolio's row events indexed them.
    void ValueInstrument(int instrument) {
        bench.Valuation().RecalcRubPortfolioOfInstrument("TQBR", bench.Table("PORTFOLIO_TQ"),
                                                         Code(instrument));
    }
    double Current(long long key) { return bench.Number("PORTFOLIO_TQ", key, "I_CURRENT_PORTFOLIO_RUB"); }

    // The program's services: no export or other test consumer hears the rows.
    valuation_test::SValuationBench bench{0, false};
    std::vector<std::int64_t> keys;
};

// The same figures kept plainly.
struct SPeerPortfolio {
    struct SPosition {
        int instrument;
        double open, current, total, withRepo, first, second;
        double openRub, currentRub, plannedRub, totalRub, withRepoRub, netto, income;
    };
    struct SQuote {
        double last, prevClose;
    };
    SPeerPortfolio() {
        for (int i = 0; i < kInstruments; ++i) {
            quotes[Code(i)] = {Price(i, 0), Price(i, 0) - 1};
            for (int c = 0; c < kClients; ++c) {
                const double amount = Position(i, c);
                positions.push_back({i, amount, amount + 1, amount + 2, amount + 2, amount, 1.0});
            }
        }
    }
    static double Round2(double x) { return RoundToDecimals(x, 2); }
    void Value(std::size_t first, std::size_t count) {
        for (std::size_t n = first; n < first + count; ++n) {
            SPosition& p = positions[n];
            const SQuote& q = quotes.find(Code(p.instrument))->second;
            p.openRub = Round2(p.open * q.prevClose);
            p.currentRub = Round2(p.current * q.last);
            p.plannedRub = Round2(p.total * q.last);
            p.totalRub = Round2(p.total * q.last);
            p.withRepoRub = Round2(p.withRepo * q.last);
            p.netto = p.first * q.prevClose + p.second * q.prevClose;
            p.income = Round2(p.totalRub - p.openRub);
        }
    }
    std::unordered_map<std::string, SQuote> quotes;
    std::vector<SPosition> positions;
};

void QuoteStorm_Ours(benchmark::State& state) {
    SPortfolio portfolio;
    portfolio.Value(portfolio.keys);
    long tick = 1;
    for (auto _ : state) {
        const int instrument = static_cast<int>(tick % kInstruments);
        portfolio.Quote(instrument, tick);
        portfolio.ValueInstrument(instrument);
        ++tick;
    }
    benchmark::DoNotOptimize(portfolio.Current(1));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("quotes");
}

void QuoteStorm_Peer(benchmark::State& state) {
    SPeerPortfolio portfolio;
    portfolio.Value(0, portfolio.positions.size());
    long tick = 1;
    for (auto _ : state) {
        const int instrument = static_cast<int>(tick % kInstruments);
        portfolio.quotes[Code(instrument)].last = Price(instrument, tick);
        portfolio.Value(static_cast<std::size_t>(instrument) * kClients, kClients);
        ++tick;
    }
    benchmark::DoNotOptimize(portfolio.positions[0].currentRub);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("quotes");
}

void FullRecalc_Ours(benchmark::State& state) {
    SPortfolio portfolio;
    // Both sides reach the same kopecks, or the comparison means nothing; the income of the first pass is
    // against the opening value stored before it, so the second is compared.
    portfolio.Value(portfolio.keys);
    portfolio.Value(portfolio.keys);
    SPeerPortfolio peer;
    peer.Value(0, peer.positions.size());
    for (std::size_t n = 0; n < portfolio.keys.size(); n += 997)
        if (portfolio.Current(portfolio.keys[n]) != peer.positions[n].currentRub ||
            portfolio.bench.Number("PORTFOLIO_TQ", portfolio.keys[n], "I_DOHODN") !=
                peer.positions[n].income) {
            state.SkipWithError("ours and the peer's figures differ");
            return;
        }
    for (auto _ : state) portfolio.Value(portfolio.keys);
    benchmark::DoNotOptimize(portfolio.Current(1));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(portfolio.keys.size()));
    state.SetLabel("positions");
}

void FullRecalc_Peer(benchmark::State& state) {
    SPeerPortfolio portfolio;
    for (auto _ : state) portfolio.Value(0, portfolio.positions.size());
    benchmark::DoNotOptimize(portfolio.positions[0].currentRub);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(portfolio.positions.size()));
    state.SetLabel("positions");
}

BENCHMARK(QuoteStorm_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuoteStorm_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRecalc_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRecalc_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
