// Row changes of STOPLOSS_TQ and TRANSACTIONS stored on a server controller of the demo catalog with
// the notices switched on: mostly quantities and amounts, and one change in ten a state's (a stop-loss
// reaching its level or going back, with its notice and alarm; a withdrawal request entering its
// waiting state or leaving it, with its alert and event-log line). Beside the same feed on a
// controller whose stop-loss and withdrawal handlers are taken out; the run ends with ours per second
// over the peer's.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using Values = std::vector<std::pair<const char*, CVarType>>;

struct SFeed {
    explicit SFeed(bool handlers)
        // The program's services: no recording stand-in hears the rows.
        : bench(0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
                [](CServerServiceFactories& factories) { factories = CServerServiceFactories(); }) {
        settings.SetWarning("take_stop_alert_go", true);
        settings.SetAlarm("stoploss_deployment", 1, "");
        settings.SetAlarm("TRANSACTIONS", 1, "");
        bench.host.settings = &settings;
        bench.controller->Start();
        if (!handlers) {
            bench.controller->SetTableHandler(ETableHandler::StopLoss, nullptr);
            bench.controller->SetTableHandler(ETableHandler::Transactions, nullptr);
        }
        stopLoss = &bench.controller->Table("STOPLOSS_TQ");
        requests = &bench.controller->Table("TRANSACTIONS");
        for (long long key = 1; key <= kRows; ++key) {
            Store(*stopLoss, key, StopLoss(20));
            Store(*requests, key, Request(14));
        }
    }
    static Values StopLoss(LONG condition, long quantity = 1) {
        return {{"I_SHORTNAME", CVarType("МануВол")},
                {"TRADEBOARD", CVarType("TQBR")},
                {"I_ORDER_CONDITION", CVarType(condition)},
                {"I_MARKET_LEVEL", CVarType(251.5)},
                {"I_QUANTITY", CVarType(quantity)}};
    }
    static Values Request(ULONG condition, long amount = 1) {
        return {{"I_ORDER_CONDITION", CVarType(condition)},
                {"I_CLIENT_FULLNAME", CVarType("Петрова Анна")},
                {"I_ACCOUNT", CVarType("L01-7")},
                {"I_ORDER_NUMBER", CVarType(1077)},
                {"I_VOLUME", CVarType(static_cast<long long>(amount))}};
    }
    void Store(QvDb2::CTable& table, long long key, const Values& values) {
        bench.controller->GetDataSource()->StoreRow(table, server_test::MakeRow(table, key, values), false,
                                                    false);
    }
    // One change of each table's row `i`; every tenth change flips its state.
    void Step(long i) {
        const long long key = i % kRows + 1;
        char& reached = states[static_cast<std::size_t>(key)];
        if (i % 10 == 0) reached = !reached;
        Store(*stopLoss, key, StopLoss(reached ? 21 : 20, i));
        Store(*requests, key, Request(reached ? 13 : 14, i));
        // What the host writes down would grow without end.
        if (bench.host.notices.size() > 1000) {
            bench.host.notices.clear();
            bench.host.alarms.clear();
            bench.host.events.clear();
        }
    }

    static constexpr long long kRows = 100;
    CSettings settings;
    server_test::SControllerBench bench;
    QvDb2::CTable* stopLoss = nullptr;
    QvDb2::CTable* requests = nullptr;
    std::vector<char> states = std::vector<char>(kRows + 1, 0);
};

void Run(benchmark::State& state, bool handlers) {
    SFeed feed(handlers);
    long i = 0;
    for (auto _ : state) feed.Step(i++);
    state.SetItemsProcessed(state.iterations() * 2);
}

void AlertRows_Ours(benchmark::State& state) { Run(state, true); }
void AlertRows_Peer(benchmark::State& state) { Run(state, false); }

BENCHMARK(AlertRows_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(AlertRows_Peer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
