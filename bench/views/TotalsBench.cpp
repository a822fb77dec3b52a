// The table views' sums and orders: the TQ portfolio strip summing the 10^4 rows a view shows (its
// current, entry and yield figures written to its window), beside a plain loop adding the same fields
// of the same rows; and a view's representation of 10^5 rows sorted by a manual row order (each run by
// the reverse of the order before), beside std::sort of the keys by an unordered_map of their positions.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "common/TablesBenchSupport.h"
#include "platform/ui/Application.h"
#include "terminal/res/Resource.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/ui/TotalsPanels.h"

namespace {

using namespace table_bench;

constexpr int kPortfolioRows = 10000;
constexpr int kOrderRows = 100000;

// Positions of the fields in a portfolio row. They must match the column numbers 0 to 5 in
// PortfolioColumns, because SetField and GetField are given the number alone.
enum { P_KEY, P_CLIENT, P_TYPE, P_TOTAL, P_OPEN, P_NETTO };

std::vector<QvDb2::CColumn> PortfolioColumns() {
    return {QvDb2::CColumn(0, "key", VT_I8, "I_RID", 8, "Key", 0, 0, true, 10, false, false),
            QvDb2::CColumn(1, "client", VT_I4, "I_CLIENT_NAME", 4, "Client", 0, 0, true, 10, false, false),
            QvDb2::CColumn(2, "type", VT_I4, "I_INSTRUMENT_TYPE", 4, "Type", 0, 0, true, 10, false, false),
            QvDb2::CColumn(3, "total", VT_R8, "I_TOTAL_RUB", 8, "Total", 0, 0, true, 10, false, false),
            QvDb2::CColumn(4, "open", VT_R8, "I_OPEN_PORTFOLIO_RUB", 8, "Open", 0, 0, true, 10, false, false),
            QvDb2::CColumn(5, "netto", VT_R8, "I_NETTO", 8, "Netto", 0, 0, true, 10, false, false)};
}

// The server handed to CreateTotals, with fixed answers: only type 10 names a market table, and
// the text arguments are ignored.
class CPortfolioServer : public CBenchViewServer {
public:
    CPortfolioServer() : CBenchViewServer("PORTFOLIO_TQ") {}
    std::string GetMarketTableName(const std::string&, int type) override {
        return type == 10 ? "PORTFOLIO_TQ" : "";
    }
    std::string GetTableMarketCode(const std::string&) override { return "TQBR"; }
    // Clients run from 0 to 49 in these rows, so the multiples of 7 (0, 7 and so on up to 49) give
    // 8 clients of the 50 REPO limits.
    bool HasRepoLimits(std::int64_t client, const std::string&) override { return client % 7 == 0; }
};

// The constructor does the whole setup, so a benchmark times its loop alone. It opens the table,
// stores the rows, then makes the view and last the strip, so the view is created over a filled
// table and no row is stored while the loop runs.
struct SPortfolio {
    SPortfolio() : host(800, 200) {
        const std::vector<QvDb2::CColumn> columns = PortfolioColumns();
        table = server.source.CreateTable("PORTFOLIO_TQ", "", columns.data(),
                                          static_cast<int>(columns.size()), false, true, true, false);
        table->Open();
        for (long long key = 1; key <= kPortfolioRows; ++key) {
            QvDb2::CRow row(6);
            row.SetField(P_KEY, CVarType(key));
            row.SetField(P_CLIENT, CVarType(static_cast<int>(key % 50)));
            // Of every ten keys one gets type 3, one type 1 and eight type 2: key 20 gives 3, key
            // 21 gives 1, key 25 gives 2. The peer skips type 3, so it adds up 9000 of the 10000
            // rows.
            row.SetField(P_TYPE, CVarType(static_cast<int>(key % 10 == 0 ? 3 : key % 10 == 1 ? 1 : 2)));
            // The amounts repeat after 997, 991 and 13 keys, so they drift against each other from
            // row to row. Each is a multiple of 0.25, which a double holds exactly, so sums of
            // this size do not depend on the order of the rows. Key 1000 gives a total of 1000 + 3
            // * 1.25 = 1003.75.
            row.SetField(P_TOTAL, CVarType(1000.0 + static_cast<double>(key % 997) * 1.25));
            row.SetField(P_OPEN, CVarType(990.0 + static_cast<double>(key % 991) * 1.25));
            row.SetField(P_NETTO, CVarType(static_cast<double>(key % 13) * 0.5));
            server.source.StoreNewRow(*table, row, true, false);
        }
        view.reset(
            QvDb2::CreateTableRepresentation(server.source, "PORTFOLIO_TQ", nullptr, nullptr, 0, true, true));
        totals = CreateTotals(kTotalsPortfolio, "TQBR", host.m_hWnd, server);
        totals->Create();
    }

    // Members are destroyed from the last to the first, so the strip goes before the view, and
    // both go before the server and the host window they were created with. Keep this order when
    // adding members.
    ThreadStorage storage;
    CBenchHost host;
    CPortfolioServer server;
    QvDb2::CTable* table = nullptr;
    std::unique_ptr<QvDb2::CTableRepresentationBase> view;
    std::unique_ptr<ITotals> totals;
};

void PortfolioTotals_Ours(benchmark::State& state) {
    SPortfolio portfolio;
    for (auto _ : state) portfolio.totals->OnViewReloaded(*portfolio.view);
    // Counts all 10000 rows of a pass, those of type 3 included. The peer counts the same way, so
    // the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kPortfolioRows);
}

// The same rows in the view's order, the same fields added, the same rule for type and REPO.
void PortfolioTotals_Peer(benchmark::State& state) {
    SPortfolio portfolio;
    QvDb2::CTableRepresentationBase& view = *portfolio.view;
    for (auto _ : state) {
        double current = 0, entry = 0;
        for (unsigned i = 0; i < view.GetCachedRowCount(); ++i) {
            // The view yields only the key at a position, so the peer pays for a table lookup on
            // every row besides the additions.
            const QvDb2::CRow& row =
                portfolio.table->GetRow(CVarType(static_cast<long long>(view.GetRowKeyAt(i))));
            const LONG type = row.GetField(P_TYPE).GetLong();
            if (type != 1 && type != 2) continue;
            current += row.GetField(P_TOTAL).GetDouble();
            // Entry is open plus netto: key 1 adds 991.25 + 0.5 = 991.75.
            entry += row.GetField(P_OPEN).GetDouble() + row.GetField(P_NETTO).GetDouble();
        }
        // Nothing else reads the sums, so without these two calls the compiler could drop the loop
        // that makes them.
        benchmark::DoNotOptimize(current);
        benchmark::DoNotOptimize(entry);
    }
    state.SetItemsProcessed(state.iterations() * kPortfolioRows);
}

// Two manual orders of every row, each the reverse of the other: a sort by one starts from the other.
struct SOrdered {
    SOrdered() : server("QUOTES") {
        const std::vector<QvDb2::CColumn> columns = Columns();
        QvDb2::CTable* table = server.source.CreateTable(
            "QUOTES", "", columns.data(), static_cast<int>(columns.size()), false, true, true, false);
        table->Open();
        for (long long key = 0; key < kOrderRows; ++key) {
            QvDb2::CRow row(4);
            row.SetField(KEY, CVarType(key));
            // Name, price and quantity are the same on every row, so only the key tells rows
            // apart.
            row.SetField(NAME, CVarType("S", -1, true));
            row.SetField(PRICE, CVarType(1.0));
            row.SetField(QTY, CVarType(1));
            server.source.StoreNewRow(*table, row, true, false);
            // Key 0 gets position 100000 in the first order and 0 in the second; key 99999 gets 1
            // and 99999. No position occurs twice within an order, so each order has exactly one
            // sorted result.
            orders[0][key] = static_cast<int>(kOrderRows - key);
            orders[1][key] = static_cast<int>(key);
        }
        view.reset(
            QvDb2::CreateTableRepresentation(server.source, "QUOTES", nullptr, nullptr, 0, true, true));
    }

    ThreadStorage storage;
    CBenchViewServer server;
    std::map<std::int64_t, int> orders[2];
    std::unique_ptr<QvDb2::CTableRepresentationBase> view;
};

// The view's representation sorted by a manual order, as a restored or dragged order sorts it.
void ManualOrderSort_Ours(benchmark::State& state) {
    SOrdered ordered;
    // Both comparators are filled before the loop, so copying the orders into them is not part of
    // the measured time.
    CCustomSortLessRowsOrder less[2];
    for (int i = 0; i < 2; ++i) less[i].SetRowsOrder(ordered.orders[i]);
    int turn = 0;
    // The turn alternates 0, 1, 0, 1. Setting the same order twice running would hand the sort
    // rows that already stand in place.
    for (auto _ : state) ordered.view->SetCustomSort(&less[turn++ % 2]);
    state.SetItemsProcessed(state.iterations() * kOrderRows);
}

void ManualOrderSort_Peer(benchmark::State& state) {
    SOrdered ordered;
    // Hash maps of the same positions, also built before the timing starts.
    std::unordered_map<std::int64_t, int> positions[2];
    for (int i = 0; i < 2; ++i)
        positions[i] =
            std::unordered_map<std::int64_t, int>(ordered.orders[i].begin(), ordered.orders[i].end());
    std::vector<std::int64_t> keys;
    // The map is walked by rising key, so the first sort, by the falling order, starts from an
    // exact reverse. Later passes start from what the pass before left in keys.
    for (const auto& entry : ordered.orders[0]) keys.push_back(entry.first);
    int turn = 0;
    for (auto _ : state) {
        const std::unordered_map<std::int64_t, int>& by = positions[turn++ % 2];
        // Both orders hold the same keys, so at() finds every one and does not throw.
        std::sort(keys.begin(), keys.end(),
                  [&](std::int64_t a, std::int64_t b) { return by.at(a) < by.at(b); });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kOrderRows);
}

BENCHMARK(PortfolioTotals_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(PortfolioTotals_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(ManualOrderSort_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ManualOrderSort_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, as Qt chooses its platform plugin when that is
    // built. A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    res::RegisterAll();
    return bench_ratio::Main(argc, argv);
}
