// A follower's strategy portfolio synchronised by the strategy explorer over the automatic strategies'
// engine with a host of the tests' (its tables in memory, the orders it sends recorded and refused so
// that the next run may go at once), beside one plain pass over the same rows that reads each row, its
// instrument and its quote, values the portfolio once and computes each row's lots and cap. N = 200
// and 800 instruments show whether it stays linear; the log is off (it opens only on the automatic
// trading server), as it is in the peer. The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/strategies/auto/AutoTradingFake.h"
#include "terminal/strategies/auto/StrategyExplorer.h"

namespace {

using autotrading_test::CFakeHost;

constexpr std::int32_t kStrategy = 5;
constexpr std::int64_t kClient = 77;
constexpr double kSum = 1e7;

CVarType Int(std::int64_t value) { return CVarType(static_cast<long long>(value)); }
CVarType Real(double value) { return CVarType(value); }
CVarType Text(const std::string& value) { return CVarType(value.c_str()); }

// Strategy 5 on TQBR with N instruments: half held, every one modelled at an even share, so that
// every row moves by some lots.
struct SPortfolioMarket {
    explicit SPortfolioMarket(int count) {
        host.autoServer = false;
        host.acceptOrders = false;
        host.clientId = kClient;
        host.currentClient = kClient;
        host.params[kStrategy].BlockSynch = 0;
        manager.Init();
        host.trading.Store("S_STRATEGIES", {{"I_RID", Int(1)},
                                            {"I_STRATEGYID", Int(kStrategy)},
                                            {"I_STRATEGYNAME", Text("Пятая")},
                                            {"I_CLIENT_NAME", Int(kClient)},
                                            {"I_ACTIVEFLAG", Int(118)},
                                            {"I_TRADINGFLAG", Int(118)},
                                            {"TRADEBOARD", Text("TQBR")},
                                            {"I_LIMITCURR", Real(kSum)},
                                            {"I_LIMITFREE", Real(kSum / 2)},
                                            {"I_SLIPAGE_QUOTA", Real(0.5)},
                                            {"I_CONTRACT_FEE", Real(0)},
                                            {"I_USE_MARGIN", Int(119)}});
        for (int i = 0; i < count; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "S%04d", i);
            const LONG lot = i % 3 == 0 ? 10 : 1;
            host.AddInstrument("TQBR", code, lot, 0.01, i == 0 ? "S_PORTFOLIO" : nullptr);
            SQuoteInfo quote;
            quote.last = 100 + i % 50;
            quote.lotSize = lot;
            host.quotes[{"TQBR", code}] = quote;
            const std::int32_t held = i % 2 == 0 ? 50 * lot : 0;
            host.trading.Store("S_PORTFOLIO", {{"I_RID", Int(100 + i)},
                                               {"I_STRATEGYID", Int(kStrategy)},
                                               {"I_CLIENT_NAME", Int(kClient)},
                                               {"I_SHORTNAME", Text(code)},
                                               {"I_CURRENT_PORTFOLIO", Int(held)},
                                               {"I_CURRENT_PORTFOLIO_RUB", Real(held * quote.last)},
                                               {"I_POSITIONQUOTA", Real(held * quote.last / kSum)},
                                               {"I_MODELQUOTA", Real(0.9 / count)}});
        }
    }
    CFakeHost host;
    CExtSystemsManager manager{host};
};

void BM_Synchronize_Ours(benchmark::State& state) {
    SPortfolioMarket market(static_cast<int>(state.range(0)));
    std::size_t orders = 0;
    for (auto _ : state) {
        market.host.sent.clear();
        CStrategyExplorer explorer(market.manager, kStrategy, kClient, "S_PORTFOLIO");
        benchmark::DoNotOptimize(explorer.Synchronize(false));
        orders = market.host.sent.size();
    }
    state.counters["orders"] = static_cast<double>(orders);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Synchronize_Ours)->Arg(200)->Arg(800);

// The same values plainly: the rows read, the portfolio valued once, each row's lots at that value and
// the cap of the follower's free money on a buy.
void BM_Synchronize_Peer(benchmark::State& state) {
    SPortfolioMarket market(static_cast<int>(state.range(0)));
    CFakeHost& host = market.host;
    QvDb2::CTable& portfolio = *host.trading.GetTable("S_PORTFOLIO");
    QvDb2::CTable& strategies = *host.trading.GetTable("S_STRATEGIES");
    struct SRow {
        std::string code;
        std::int32_t cp;
        double mq, pq;
    };
    std::size_t orders = 0;
    for (auto _ : state) {
        const QvDb2::CRow strategy = strategies.GetRow(Int(1));
        const double freeMoney = strategy.GetField(strategies, "I_LIMITFREE").GetDouble();
        const double slippage = strategy.GetField(strategies, "I_SLIPAGE_QUOTA").GetDouble();
        std::vector<SRow> rows;
        portfolio.ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(portfolio, "I_CLIENT_NAME").GetInt64() != kClient ||
                row.GetField(portfolio, "I_STRATEGYID").GetInt64() != kStrategy)
                return;
            rows.push_back(
                {row.GetField(portfolio, "I_SHORTNAME").GetString(),
                 static_cast<std::int32_t>(row.GetField(portfolio, "I_CURRENT_PORTFOLIO").GetInt64()),
                 row.GetField(portfolio, "I_MODELQUOTA").GetDouble(),
                 row.GetField(portfolio, "I_POSITIONQUOTA").GetDouble()});
        });
        double value = freeMoney;
        for (const SRow& row : rows) {
            SQuoteInfo quote;
            if (row.cp != 0 && host.GetQuote("TQBR", row.code, quote)) value += row.cp * quote.last;
        }
        orders = 0;
        for (const SRow& row : rows) {
            std::string board;
            SSecurityInfo info;
            SQuoteInfo quote;
            if (!host.GetInstrumentOfTable("S_PORTFOLIO", row.code, board, info) ||
                !host.GetQuote(board, row.code, quote) || info.lotSize <= 0)
                continue;
            const double x = row.mq - row.cp * quote.last / value;
            auto lots = static_cast<std::int32_t>((1 - slippage / 100 * std::fabs(x)) * x * value /
                                                  (info.lotSize * quote.last));
            if (lots > 0)
                lots = std::min(lots, static_cast<std::int32_t>(freeMoney / (info.lotSize * quote.last)));
            if (lots != 0) ++orders;
        }
        benchmark::DoNotOptimize(orders);
    }
    state.counters["orders"] = static_cast<double>(orders);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Synchronize_Peer)->Arg(200)->Arg(800);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
