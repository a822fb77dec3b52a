// Option quote changes through the option desk's engine: 2,000 options over 20 futures of one chosen
// underlying on a server controller, each change handed to the engine's DoUpdate as the consumer
// support hands it (three implied volatilities, four Greeks, a price, the futures' averages and the
// stored desk row), beside a plain loop that does the same pricing over an array. The run ends with
// how many times the plain loop's rate ours reaches. Then a futures tick over 200 positions of the
// client and 50 modelled members, beside the plain loop of the positions' Greeks.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tables/Table.h"

namespace {

constexpr int kFutures = 20;
constexpr int kStrikesPerSide = 50;  // 100 options a futures

struct SOption {
    std::string code;
    double strike;
    int kind;
    double last, bid, ask;
};

// The desk of one underlying, loaded; the options' quote rows as the engine is handed them.
struct SDesk {
    SDesk()
        : bench(0, options_test::Catalog(), {}, [](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
          }) {
        bench.controller->Start();
        engine = bench.controller->GetCalculationOption();
        engine->AddEmitent("Base");
        std::string futures = "|220^QUOTES_PSFU`0", optionRows = "|220^QUOTES_PSOP`0";
        int key = 1;
        for (int f = 0; f < kFutures; ++f) {
            const std::string code = "F" + std::to_string(f);
            futures += "^" + options_test::FuturesRow(f + 1, code.c_str(), "Base", "100000");
            for (int kind : {'y', 'z'})
                for (int s = 0; s < kStrikesPerSide; ++s) {
                    SOption option{code + (kind == 'y' ? "C" : "P") + std::to_string(s),
                                   80000.0 + 800 * s,
                                   kind,
                                   0,
                                   0,
                                   0};
                    option.last =
                        CBlackScholes::CalcOptionPrice(30, option.strike, 100000, 10, 30, kind, true);
                    option.bid = option.last * 0.98;
                    option.ask = option.last * 1.02;
                    optionRows +=
                        "^" + options_test::OptionRow(++key, option.code.c_str(), code.c_str(), "Base",
                                                      std::to_string(option.strike).c_str(), kind,
                                                      std::to_string(option.last).c_str(), "30");
                    options.push_back(option);
                }
        }
        server_test::DispatchAnswer(*bench.controller, futures + "|");
        server_test::DispatchAnswer(*bench.controller, optionRows + "|");
        bench.controller->NotifyDataLoadComplete();
        QvDb2::CTable& index = bench.controller->Table("QUOTES_PSOP*");
        index.ForEachRow([&](const QvDb2::CRow& row) { rows.push_back(row); });
        last = index.GetColumnIndex("I_LAST", -1);
    }

    server_test::SControllerBench bench;
    CCalculationOption* engine = nullptr;
    std::vector<SOption> options;
    std::vector<QvDb2::CRow> rows;
    int last = -1;
};

SDesk& Desk() {
    static SDesk desk;
    return desk;
}

void BM_OptionQuoteChange_Ours(benchmark::State& state) {
    SDesk& desk = Desk();
    QvDb2::CTable& quotes = desk.bench.controller->Table("QUOTES_PSOP");
    std::size_t i = 0;
    double step = 0;
    for (auto _ : state) {
        QvDb2::CRow& row = desk.rows[i];
        row.GetField(static_cast<unsigned>(desk.last))
            .SetReal(desk.options[i % desk.options.size()].last + step);
        desk.engine->DoUpdate(quotes, row, row, true);
        if (++i == desk.rows.size()) {
            i = 0;
            step = step == 0 ? 1 : 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The same pricing of each changed option over an array: three volatilities, four Greeks, a price.
void BM_OptionQuoteChange_Peer(benchmark::State& state) {
    SDesk& desk = Desk();
    std::vector<double> results(desk.options.size() * 8);
    std::size_t i = 0;
    double step = 0;
    for (auto _ : state) {
        const SOption& o = desk.options[i];
        const double s = 100000, rate = 10, vol = 25;
        double* r = &results[i * 8];
        r[0] = CBlackScholes::CalcImpliedVolatility(30, o.strike, o.last + step, rate, s, o.kind);
        r[1] = CBlackScholes::CalcImpliedVolatility(30, o.strike, o.bid, rate, s, o.kind);
        r[2] = CBlackScholes::CalcImpliedVolatility(30, o.strike, o.ask, rate, s, o.kind);
        r[3] = CBlackScholes::CalcOptionGamma(30, o.strike, s, rate, vol, o.kind, true, 1, 2);
        r[4] = CBlackScholes::CalcOptionVega(30, o.strike, s, rate, vol, o.kind, true, 1);
        r[5] = CBlackScholes::CalcOptionTheta(30, o.strike, s, rate, vol, o.kind, true, 1);
        r[6] = CBlackScholes::CalcOptionDelta(30, o.strike, s, rate, vol, o.kind, true, 1);
        r[7] = CBlackScholes::CalcOptionPrice(30, o.strike, s, rate, vol, o.kind, true);
        if (++i == desk.options.size()) {
            i = 0;
            step = step == 0 ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(results.data());
    state.SetItemsProcessed(state.iterations());
}

// ---- a futures tick over the client's positions and the modelled portfolio ----

constexpr int kPositions = 200;
constexpr int kModelled = 50;
constexpr int kPortfolioStrikes = 50;  // 100 options of one futures

// One futures with its options on the desk, 200 positions in them (two per option) and 50 modelled
// members in five groups; each tick moves the futures and re-prices every position, member and header.
struct SPortfolioDesk {
    SPortfolioDesk()
        : bench(0, options_test::Catalog("I_LAST", true, true), {}, [](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
          }) {
        bench.controller->Start();
        engine = bench.controller->GetCalculationOption();
        engine->AddEmitent("Base");
        std::string optionRows = "|220^QUOTES_PSOP`0", positions = "|220^PORTFOLIO_PSOP`0";
        int key = 1;
        for (int kind : {'y', 'z'})
            for (int s = 0; s < kPortfolioStrikes; ++s) {
                SOption option{std::string("G") + (kind == 'y' ? "C" : "P") + std::to_string(s),
                               80000.0 + 800 * s, kind, 0, 0, 0};
                option.last = CBlackScholes::CalcOptionPrice(30, option.strike, 100000, 10, 30, kind, true);
                optionRows += "^" + options_test::OptionRow(++key, option.code.c_str(), "G0", "Base",
                                                            std::to_string(option.strike).c_str(), kind,
                                                            std::to_string(option.last).c_str(), "30");
                options.push_back(option);
            }
        for (int p = 0; p < kPositions; ++p) {
            const SOption& option = options[p % options.size()];
            positions += "^" + options_test::Fields({{0, std::to_string(p + 1)}, {1, "2"}, {2, option.code},
                                                     {3, "PSOP"}, {4, option.code}, {5, "2"},
                                                     {6, std::to_string(p % 7 - 3)}});
        }
        server_test::DispatchAnswer(*bench.controller,
                                    "|220^QUOTES_PSFU`0^" + options_test::FuturesRow(1, "G0", "Base", "100000") + "|");
        server_test::DispatchAnswer(*bench.controller, optionRows + "|");
        server_test::DispatchAnswer(*bench.controller, positions + "|");
        bench.controller->NotifyDataLoadComplete();
        QvDb2::CTable& index = bench.controller->Table("OPTION_CALCOPTION*");
        for (int m = 0; m < kModelled; ++m) {
            const std::string group = "g" + std::to_string(m % 5);
            if (m < 5) engine->AddEmptyPosition(group);
            const std::int32_t found = index.FindIndexedKey(options[m].code.c_str(), "PSOP");
            const QvDb2::CRow row = index.GetRow(CVarType(static_cast<int>(found)));
            engine->AddPositionToDidedez("OPTION_CALCOPTION*", row, 0, true, true, {group, m % 2 ? 2.0 : -1.0});
        }
        QvDb2::CTable& futures = bench.controller->Table("QUOTES_PSFU*");
        futures.ForEachRow([&](const QvDb2::CRow& row) { tick = row; });
        last = futures.GetColumnIndex("I_LAST", -1);
    }

    server_test::SControllerBench bench;
    CCalculationOption* engine = nullptr;
    std::vector<SOption> options;
    QvDb2::CRow tick;
    int last = -1;
};

SPortfolioDesk& PortfolioDesk() {
    static SPortfolioDesk desk;
    return desk;
}

void BM_FuturesTickOverPositions_Ours(benchmark::State& state) {
    SPortfolioDesk& desk = PortfolioDesk();
    QvDb2::CTable& quotes = desk.bench.controller->Table("QUOTES_PSFU");
    double step = 0;
    for (auto _ : state) {
        desk.tick.GetField(static_cast<unsigned>(desk.last)).SetReal(100000 + step);
        desk.engine->DoUpdate(quotes, desk.tick, desk.tick, true);
        step = step == 0 ? 10 : 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The same Greeks of every position over an array, at the moved price.
void BM_FuturesTickOverPositions_Peer(benchmark::State& state) {
    SPortfolioDesk& desk = PortfolioDesk();
    std::vector<double> results(kPositions * 4);
    double step = 0;
    for (auto _ : state) {
        const double s = 100000 + step, rate = 10, vol = 25;
        for (int p = 0; p < kPositions; ++p) {
            const SOption& o = desk.options[p % desk.options.size()];
            const double q = p % 7 - 3;
            double* r = &results[p * 4];
            r[0] = q * CBlackScholes::CalcOptionGamma(30, o.strike, s, rate, vol, o.kind, true, 1, 2);
            r[1] = q * CBlackScholes::CalcOptionVega(30, o.strike, s, rate, vol, o.kind, true, 1);
            r[2] = q * CBlackScholes::CalcOptionTheta(30, o.strike, s, rate, vol, o.kind, true, 1);
            r[3] = q * CBlackScholes::CalcOptionDelta(30, o.strike, s, rate, vol, o.kind, true, 1);
        }
        step = step == 0 ? 10 : 0;
    }
    benchmark::DoNotOptimize(results.data());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_OptionQuoteChange_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptionQuoteChange_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuturesTickOverPositions_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuturesTickOverPositions_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
