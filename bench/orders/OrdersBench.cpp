// Outside order reports through the router's writer: 10^5 reports of 5 * 10^4 orders (each order
// new, then changed: half the reports are changes) stored as LOCAL_EXT_ORDERS rows of a server
// controller with the orders catalog, beside a peer that keeps the same fields of each report in a
// plain keyed store. And the order ticket's broker-reference search over 10^5 references, beside a
// peer that upper-cases a copy of each and finds the text in it. The run ends with how many times the
// peer's rate ours reaches.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/text/Text.h"
#include "terminal/connectors/RouteTestSupport.h"
#include "terminal/orders/OrderSending.h"

namespace {

constexpr int kOrders = 50000;
constexpr int kReports = 2 * kOrders;

// The report of order `n` (its first report when `filled` is false, its fill when true).
SExtOrder Report(std::int64_t n, bool filled) {
    SExtOrder o = route_test::KnownOrder();
    o.direction = n % 2 ? 1 : 2;
    o.price = 250 + static_cast<double>(n % 100) * 0.01;
    o.lotSize = 10;
    o.quantityFlags = STradeFigures::kLotsGiven;
    o.quantity = 1 + n % 9;
    o.remainder = filled ? 0 : o.quantity;
    o.preferredId = n + 1;
    o.orderCode = n + 1;
    o.extRef = "REF " + std::to_string(n);
    o.SetState(filled ? 14 : 12);
    return o;
}

void Reports_Ours(benchmark::State& state) {
    orders_test::SOrdersBench bench{0, false};
    route_test::CTestRoutes routes(bench);
    std::int64_t base = 0;
    for (auto _ : state) {
        for (int r = 0; r < kReports; ++r) {
            SExtOrder o = Report(base + r / 2, r % 2 == 1);
            CRouter::process_order(o);
        }
        base += kOrders;
    }
    if (bench.Table("LOCAL_EXT_ORDERS").GetRowCount() != static_cast<std::uint32_t>(base))
        state.SkipWithError("an order's rows were not one");
    state.SetItemsProcessed(state.iterations() * kReports);
    state.SetLabel("reports");
}

void Reports_Peer(benchmark::State& state) {
    struct SRecord {
        std::int64_t orderCode;
        std::string shortName, board, extRef;
        int condition, direction;
        double price, priceVolume;
        std::int64_t lots, remainder;
    };
    std::unordered_map<std::int64_t, SRecord> store;
    std::int64_t base = 0;
    for (auto _ : state) {
        for (int r = 0; r < kReports; ++r) {
            const SExtOrder o = Report(base + r / 2, r % 2 == 1);
            std::string ref;
            for (char c : o.extRef)
                if (c != ' ') ref += c;
            store[o.preferredId] = {o.orderCode,
                                    o.shortName,
                                    o.board,
                                    ref,
                                    CRouter::OrderStatusToCondition(o.status),
                                    o.direction == 1 ? 3 : 4,
                                    o.price,
                                    static_cast<double>(o.lotSize * o.quantity) * o.price,
                                    o.quantity,
                                    o.remainder};
        }
        base += kOrders;
    }
    benchmark::DoNotOptimize(store.size());
    state.SetItemsProcessed(state.iterations() * kReports);
    state.SetLabel("reports");
}

BENCHMARK(Reports_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Reports_Peer)->Unit(benchmark::kMillisecond);

// 10^5 references, mixed case, of which one in a hundred holds the lower-case text searched.
const std::vector<std::string>& References() {
    static const std::vector<std::string> refs = [] {
        std::vector<std::string> list;
        for (int i = 0; i < 100000; ++i)
            list.push_back((i % 100 == 7 ? "Счёт-ВОЛГА-" : "Счёт-Кама-") + std::to_string(i));
        return list;
    }();
    return refs;
}
const std::string kSearched = "волга-1";

void BrokerRefSearch_Ours(benchmark::State& state) {
    std::vector<std::string> hits;
    for (auto _ : state) {
        QvOrder::SearchBrokerRefs(References(), kSearched, hits, [] { return false; });
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(References().size()));
    state.SetLabel("references");
}

void BrokerRefSearch_Peer(benchmark::State& state) {
    std::vector<std::string> hits;
    const std::string wanted = platform::text::ToUpperCp1251(kSearched);
    for (auto _ : state) {
        hits.clear();
        for (const std::string& item : References()) {
            if (hits.size() >= QvOrder::kBrokerRefHits) break;
            if (platform::text::ToUpperCp1251(item).find(wanted) != std::string::npos) hits.push_back(item);
        }
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(References().size()));
    state.SetLabel("references");
}

BENCHMARK(BrokerRefSearch_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BrokerRefSearch_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
