// Row updates per second through representations (none, sorted by key, sorted by the R8 column that
// every update changes, filtered on a text column, a composite of three tables), and the cost of a
// full rebuild and re-sort by an I4, an R8 and a text column.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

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

CTable* MakeTable(CBenchSource& source, const char* name, long long rows, std::mt19937& random) {
    const auto columns = Columns();
    CTable* table = source.CreateTable(name, "", columns.data(), 4, false, false, true, false);
    table->Open();
    CRow row(4);
    for (long long k = 0; k < rows; ++k) {
        const std::string text = "SEC" + std::to_string(random() % 5000);
        row.SetField(KEY, CVarType(k));
        row.SetField(NAME, CVarType(text.c_str(), -1, true));
        row.SetField(PRICE, CVarType(static_cast<double>(random() % 100000) / 100.0));
        row.SetField(QTY, CVarType(static_cast<int>(random() % 1000)));
        source.StoreNewRow(*table, row, false, false);
    }
    return table;
}

enum class EKind { None, ByKey, ByPrice, Filtered, Composite };

// Every update changes the price of a random row; the composite's updates go to its three tables.
void Updates(benchmark::State& state, EKind kind) {
    const long long n = state.range(0);
    CBenchSource source;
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
    std::uint32_t x = 12345;
    for (auto _ : state) {
        x = x * 1664525u + 1013904223u;
        CTable& table = *tables[x % tables.size()];
        change.SetField(KEY,
                        CVarType(static_cast<long long>((x >> 8) % static_cast<std::uint32_t>(perTable))));
        change.SetField(PRICE, CVarType(static_cast<double>((x >> 4) % 100000) / 100.0));
        benchmark::DoNotOptimize(source.StoreUpdatedRow(table, change, false, false));
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(view.last);
}

void BM_UpdateNoRepresentation(benchmark::State& s) { Updates(s, EKind::None); }
void BM_UpdateSortedByKey(benchmark::State& s) { Updates(s, EKind::ByKey); }
void BM_UpdateSortedByChangedR8(benchmark::State& s) { Updates(s, EKind::ByPrice); }
void BM_UpdateFilteredOnText(benchmark::State& s) { Updates(s, EKind::Filtered); }
void BM_UpdateCompositeOfThree(benchmark::State& s) { Updates(s, EKind::Composite); }

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_UpdateNoRepresentation) SIZES;
BENCHMARK(BM_UpdateSortedByKey) SIZES;
BENCHMARK(BM_UpdateSortedByChangedR8) SIZES;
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
