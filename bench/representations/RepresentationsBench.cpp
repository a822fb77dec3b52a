// Row updates per second through representations (none, sorted by key, sorted by the R8 column that
// every update changes, filtered on a text column, a composite of three tables), and the cost of a
// full rebuild and re-sort by an I4, an R8 and a text column. The plain table, the key order and the
// R8 order run beside peers on the same rows and updates: a hash map, and Boost.MultiIndex with a
// hashed index and a ranked (key) or ordered (price) one.
#include <benchmark/benchmark.h>

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/ranked_index.hpp>
#include <boost/multi_index_container.hpp>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TablesBenchSupport.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;

using namespace table_bench;

table_bench::ThreadStorage g_storage;

// What a view does with the events: remembers the last one.
class CCountingView : public QvDb2::IRepresentationEvents {
public:
    void OnRowChanged(int displayIndex, const CRow&, CTable&) override {
        last = displayIndex;
        ++changes;
    }
    int last = 0;
    long changes = 0;
};

// The sink of the data source that takes every changed row with its old one.
class CChangeSink : public QvDb2::IDataSourceEvents {
public:
    void OnSourceOpened() override {}
    void OnSourceClosed() override {}
    void OnTableAdded(CTable&) override {}
    void OnTableOpened(CTable&) override {}
    void OnTableCleared(CTable&) override {}
    void OnRowAdded(CTable&, const CRow&) override {}
    void OnRowChanged(CTable&, const CRow& newRow, const CRow& oldRow) override {
        sum += oldRow.GetField(PRICE).GetDouble() - newRow.GetField(PRICE).GetDouble();
    }
    void OnRowDeleted(CTable&, const CRow&) override {}
    double sum = 0;
};

// The rows of one table as the peers hold them; ours get the same values in the same order.
struct SPeerRow {
    std::int64_t key;
    std::string name;
    double price;
    int qty;
};

std::vector<SPeerRow> MakeRows(long long rows, std::mt19937& random) {
    std::vector<SPeerRow> out;
    out.reserve(static_cast<std::size_t>(rows));
    for (long long k = 0; k < rows; ++k) {
        std::string text = "SEC" + std::to_string(random() % 5000);
        const double price = static_cast<double>(random() % 100000) / 100.0;
        out.push_back({k, std::move(text), price, static_cast<int>(random() % 1000)});
    }
    return out;
}

CTable* MakeTable(CBenchSource& source, const char* name, long long rows, std::mt19937& random) {
    const auto columns = Columns();
    CTable* table = source.CreateTable(name, "", columns.data(), 4, false, false, true, false);
    table->Open();
    CRow row(4);
    for (const SPeerRow& r : MakeRows(rows, random)) {
        row.SetField(KEY, CVarType(static_cast<long long>(r.key)));
        row.SetField(NAME, CVarType(r.name.c_str(), -1, true));
        row.SetField(PRICE, CVarType(r.price));
        row.SetField(QTY, CVarType(r.qty));
        source.StoreNewRow(*table, row, false, false);
    }
    return table;
}

// The update stream: a key below `rows` and a new price per step.
struct SUpdates {
    explicit SUpdates(long long rows) : n(static_cast<std::uint32_t>(rows)) {}
    void Next() { x = x * 1664525u + 1013904223u; }
    std::int64_t Key() const { return static_cast<std::int64_t>((x >> 8) % n); }
    double Price() const { return static_cast<double>((x >> 4) % 100000) / 100.0; }
    std::uint32_t n;
    std::uint32_t x = 12345;
};

enum class EKind { None, TakingOldRow, ByKey, ByPrice, Filtered, Composite };

// Every update changes the price of a random row; the composite's updates go to its three tables.
void Updates(benchmark::State& state, EKind kind) {
    const long long n = state.range(0);
    CChangeSink sink;
    CBenchSource source(kind == EKind::TakingOldRow ? &sink : nullptr);
    std::mt19937 random(42);
    const long long perTable = kind == EKind::Composite ? n / 3 : n;
    std::vector<CTable*> tables{MakeTable(source, "Q0", perTable, random)};
    if (kind == EKind::Composite) {
        tables.push_back(MakeTable(source, "Q1", perTable, random));
        tables.push_back(MakeTable(source, "Q2", perTable, random));
    }
    CCountingView view;
    std::unique_ptr<QvDb2::CTableRepresentationBase> representation;
    switch (kind) {
        case EKind::None:
        case EKind::TakingOldRow:
            break;
        case EKind::ByKey:
        case EKind::ByPrice:
        case EKind::Filtered: {
            auto plain = std::make_unique<QvDb2::CTableRepresentation>(source, "Q0", &view, nullptr);
            plain->SetSortOrder(kind == EKind::ByPrice ? PRICE : KEY, true);
            if (kind == EKind::Filtered) {
                QvDb2::CTableFilter filter;
                for (int i = 0; i < 2500; ++i) {
                    const std::string text = "SEC" + std::to_string(i * 2);
                    filter.SetFilterValueAt(NAME, CVarType(text.c_str(), -1, true));
                }
                plain->SetFilter(filter);
            }
            representation = std::move(plain);
            break;
        }
        case EKind::Composite: {
            QvDb2::SCompositeTableInfo info;
            std::vector<int> visible;
            QvDb2::CCompositeTableRepresentation::BuildColumns(source, {"Q0", "Q1", "Q2"}, info, visible);
            auto composite =
                std::make_unique<QvDb2::CCompositeTableRepresentation>(source, info, &view, nullptr);
            composite->SetSortOrder(2 + PRICE - 1, true);
            representation = std::move(composite);
            break;
        }
    }
    if (representation && !representation->Connect()) state.SkipWithError("not connected");
    CRow change(4);
    const bool notify = kind == EKind::TakingOldRow;
    SUpdates updates(perTable);
    // The composite's tables in turn, chosen without a division that the peers' loops do not make.
    std::size_t next = 0;
    for (auto _ : state) {
        updates.Next();
        CTable& table = *tables[next];
        if (++next == tables.size()) next = 0;
        change.SetField(KEY, CVarType(static_cast<long long>(updates.Key())));
        change.SetField(PRICE, CVarType(updates.Price()));
        benchmark::DoNotOptimize(source.StoreUpdatedRow(table, change, false, notify));
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(view.last);
    benchmark::DoNotOptimize(sink.sum);
}

void BM_UpdateNoRepresentation_Ours(benchmark::State& s) { Updates(s, EKind::None); }
void BM_UpdateTakingOldRow_Ours(benchmark::State& s) { Updates(s, EKind::TakingOldRow); }
void BM_UpdateSortedByKey_Ours(benchmark::State& s) { Updates(s, EKind::ByKey); }
void BM_UpdateSortedByChangedR8_Ours(benchmark::State& s) { Updates(s, EKind::ByPrice); }
void BM_UpdateFilteredOnText(benchmark::State& s) { Updates(s, EKind::Filtered); }
void BM_UpdateCompositeOfThree(benchmark::State& s) { Updates(s, EKind::Composite); }

// ---- peers ----

// A hash map of the rows; the old row is copied for the sink when `takeOld` asks.
void HashMapUpdates(benchmark::State& state, bool takeOld) {
    const long long n = state.range(0);
    std::mt19937 random(42);
    std::unordered_map<std::int64_t, SPeerRow> rows;
    for (SPeerRow& r : MakeRows(n, random)) rows.emplace(r.key, std::move(r));
    SUpdates updates(n);
    double sum = 0;
    for (auto _ : state) {
        updates.Next();
        SPeerRow& row = rows.find(updates.Key())->second;
        if (takeOld) {
            const SPeerRow old = row;
            row.price = updates.Price();
            sum += old.price - row.price;
        } else {
            row.price = updates.Price();
            benchmark::DoNotOptimize(&row);
        }
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(sum);
}

void BM_UpdateNoRepresentation_Peer(benchmark::State& s) { HashMapUpdates(s, false); }
void BM_UpdateTakingOldRow_Peer(benchmark::State& s) { HashMapUpdates(s, true); }

namespace mi = boost::multi_index;

// Found by key through the hash; the second index gives the row's position in key order.
using CRankedByKey = mi::multi_index_container<
    SPeerRow, mi::indexed_by<mi::hashed_unique<mi::member<SPeerRow, std::int64_t, &SPeerRow::key>>,
                             mi::ranked_unique<mi::member<SPeerRow, std::int64_t, &SPeerRow::key>>>>;

// Ordered by price, then key; the position of a row is not asked for.
using COrderedByPrice = mi::multi_index_container<
    SPeerRow, mi::indexed_by<mi::hashed_unique<mi::member<SPeerRow, std::int64_t, &SPeerRow::key>>,
                             mi::ordered_unique<
                                 mi::composite_key<SPeerRow, mi::member<SPeerRow, double, &SPeerRow::price>,
                                                   mi::member<SPeerRow, std::int64_t, &SPeerRow::key>>>>>;

// The container's update: the hash finds the row, modify places it again; with `Ranked` the key
// order's index gives its position as ours does.
template <class Container, bool Ranked>
void MultiIndexUpdates(benchmark::State& state) {
    const long long n = state.range(0);
    std::mt19937 random(42);
    Container rows;
    for (SPeerRow& r : MakeRows(n, random)) rows.insert(std::move(r));
    SUpdates updates(n);
    for (auto _ : state) {
        updates.Next();
        const auto it = rows.find(updates.Key());
        const double price = updates.Price();
        benchmark::DoNotOptimize(rows.modify(it, [price](SPeerRow& r) { r.price = price; }));
        if constexpr (Ranked)
            benchmark::DoNotOptimize(rows.template get<1>().rank(rows.template project<1>(it)));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UpdateSortedByKey_Peer(benchmark::State& s) { MultiIndexUpdates<CRankedByKey, true>(s); }
void BM_UpdateSortedByChangedR8_Peer(benchmark::State& s) { MultiIndexUpdates<COrderedByPrice, false>(s); }

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_UpdateNoRepresentation_Ours) SIZES;
BENCHMARK(BM_UpdateNoRepresentation_Peer) SIZES;
BENCHMARK(BM_UpdateTakingOldRow_Ours) SIZES;
BENCHMARK(BM_UpdateTakingOldRow_Peer) SIZES;
BENCHMARK(BM_UpdateSortedByKey_Ours) SIZES;
BENCHMARK(BM_UpdateSortedByKey_Peer) SIZES;
BENCHMARK(BM_UpdateSortedByChangedR8_Ours) SIZES;
BENCHMARK(BM_UpdateSortedByChangedR8_Peer) SIZES;
BENCHMARK(BM_UpdateFilteredOnText) SIZES;
BENCHMARK(BM_UpdateCompositeOfThree) SIZES;

// The representation's own share of an update: the stored row is changed in place and only the
// representation is told, so the table's row-set search and old-row copy are left out.
void RepresentationAlone(benchmark::State& state, int sortColumn) {
    const long long n = state.range(0);
    CBenchSource source;
    std::mt19937 random(42);
    CTable* table = MakeTable(source, "Q0", n, random);
    std::vector<CRow*> rows;
    for (long long k = 0; k < n; ++k) rows.push_back(const_cast<CRow*>(&table->getConstRowRef(CVarType(k))));
    CCountingView view;
    QvDb2::CTableRepresentation representation(source, "Q0", &view, nullptr);
    representation.SetSortOrder(sortColumn, true);
    representation.Connect();
    std::uint32_t x = 12345;
    for (auto _ : state) {
        x = x * 1664525u + 1013904223u;
        CRow& row = *rows[(x >> 8) % static_cast<std::uint32_t>(n)];
        row.GetField(PRICE) = CVarType(static_cast<double>((x >> 4) % 100000) / 100.0);
        representation.OnTableRowChanged(row, *table, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(view.last);
}

void BM_RepresentationAloneByKey(benchmark::State& s) { RepresentationAlone(s, KEY); }
void BM_RepresentationAloneByChangedR8(benchmark::State& s) { RepresentationAlone(s, PRICE); }
BENCHMARK(BM_RepresentationAloneByKey) SIZES;
BENCHMARK(BM_RepresentationAloneByChangedR8) SIZES;

// A full rebuild (Refresh: filter test, sort values, sort) and a re-sort of 10^5 rows by one column.
void Rebuild(benchmark::State& state, int column, bool resort) {
    CBenchSource source;
    std::mt19937 random(42);
    MakeTable(source, "Q0", 100000, random);
    QvDb2::CTableRepresentation representation(source, "Q0", nullptr, nullptr);
    representation.SetSortOrder(column, true);
    representation.Connect();
    for (auto _ : state) {
        if (resort)
            representation.Resort();
        else
            representation.Refresh();
        benchmark::DoNotOptimize(representation.GetRowKeyAt(0));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_RefreshByI4(benchmark::State& s) { Rebuild(s, QTY, false); }
void BM_RefreshByR8(benchmark::State& s) { Rebuild(s, PRICE, false); }
void BM_RefreshByText(benchmark::State& s) { Rebuild(s, NAME, false); }
void BM_ResortByI4(benchmark::State& s) { Rebuild(s, QTY, true); }
void BM_ResortByR8(benchmark::State& s) { Rebuild(s, PRICE, true); }
void BM_ResortByText(benchmark::State& s) { Rebuild(s, NAME, true); }
BENCHMARK(BM_RefreshByI4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshByR8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshByText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortByI4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortByR8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortByText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
