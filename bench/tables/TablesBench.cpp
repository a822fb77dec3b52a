// Costs of the table engine's row changes (with and without an index table), lookups over a
// filter and filter matching.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/TablesBenchSupport.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;

using namespace table_bench;

table_bench::ThreadStorage g_storage;

// Names repeat every `names` keys, so an index table holds a quarter as many rows as its base.
CRow MakeRow(long long key, long long names, double price) {
    // A larger key wraps round in both derived fields: with 2,500 names, key 2503 gets the name S3
    // and the quantity 503. The quantity repeats every 1,000 keys whatever the size of the table.
    CRow row(4);
    row.SetField(KEY, CVarType(key));
    std::string name = "S";
    name += std::to_string(key % names);
    row.SetField(NAME, CVarType(name.c_str(), -1, true));
    row.SetField(PRICE, CVarType(price));
    row.SetField(QTY, CVarType(static_cast<int>(key % 1000)));
    return row;
}

// A loaded table for one benchmark, built outside the timed loop. Keys run from 0 to n - 1 without
// gaps, and the benchmarks rely on that to pick a row that exists or a key that is new.
struct Fixture {
    // The fallback to 1 keeps the modulo in MakeRow from dividing by zero when there are fewer
    // than four rows.
    Fixture(long long rows, bool withIndex) : n(rows), names(rows / 4 > 0 ? rows / 4 : 1) {
        const auto columns = Columns();
        table = source.CreateTable("QUOTES", "", columns.data(), 4, false, false, true, false);
        table->Open();
        // The index table is made while the base is still empty, so the load below goes through
        // the same row changes that are timed later.
        if (withIndex) source.CreateIndexTable(*table, NAME);
        for (long long k = 0; k < n; ++k)
            source.StoreNewRow(*table, MakeRow(k, names, 100.0 + k % 97), false, true);
    }
    CBenchSource source;
    CTable* table = nullptr;
    long long n;
    long long names;
};

// Keys go on from n, so each insert brings a new key, and the table grows through the run. The
// names still wrap at a quarter of the starting size.
void Insert(benchmark::State& state) {
    Fixture f(state.range(0), state.range(1) != 0);
    long long key = f.n;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.source.StoreNewRow(*f.table, MakeRow(key++, f.names, 1.5), false, true));
}

// The result lies between 0 and n - 1, which are the keys the fixture stored. n must not be zero.
long long RandomKey(std::mt19937_64& random, long long n) {
    return static_cast<long long>(random() % static_cast<unsigned long long>(n));
}

void Change(benchmark::State& state) {
    Fixture f(state.range(0), state.range(1) != 0);
    std::mt19937_64 random(7);
    // Only the key and the price are set, so the change carries no new value for the name, the
    // column that is indexed.
    CRow change(3);
    for (auto _ : state) {
        const long long key = RandomKey(random, f.n);
        change.SetField(KEY, CVarType(key));
        change.SetField(PRICE, CVarType(static_cast<double>(random() % 1000)));
        benchmark::DoNotOptimize(f.source.StoreUpdatedRow(*f.table, change, false, true));
    }
}

// A delete and the insert that puts the row back, so the table keeps its size.
void DeleteAndInsert(benchmark::State& state) {
    // One iteration is two row changes. The row is back before the next key is drawn, so a random
    // key finds its row each time.
    Fixture f(state.range(0), state.range(1) != 0);
    std::mt19937_64 random(11);
    CRow key(1);
    for (auto _ : state) {
        const long long k = RandomKey(random, f.n);
        key.SetField(KEY, CVarType(k));
        benchmark::DoNotOptimize(f.source.StoreDeletedRow(*f.table, key, false, true));
        benchmark::DoNotOptimize(f.source.StoreNewRow(*f.table, MakeRow(k, f.names, 2.5), false, true));
    }
}

void RowChangeArgs(benchmark::internal::Benchmark* b) {
    for (long long n : {10000LL, 100000LL, 1000000LL})
        for (int index : {0, 1}) b->Args({n, index});
    b->ArgNames({"rows", "index"});
}

void Select(benchmark::State& state) {
    // Prices are 100 + k % 97, so they pass 150 where the remainder is 51 to 96: 47,419 of the
    // 100,000 rows.
    Fixture f(100000, false);
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*f.table, "I_PRICE", CVarType(">150", -1, true));
    std::vector<CRow> rows;
    for (auto _ : state) {
        rows.clear();
        f.table->SelectRows(rows, filter);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["selected"] = static_cast<double>(rows.size());
}
BENCHMARK(Select)->Unit(benchmark::kMillisecond);

void Distinct(benchmark::State& state) {
    Fixture f(100000, false);
    for (auto _ : state) {
        // The set is built and destroyed inside the loop, so the cost of its nodes is part of the
        // time: 25,000 names out of 100,000 rows.
        std::set<CVarType> values;
        f.table->GetDistinctValues(NAME, values);
        benchmark::DoNotOptimize(values.size());
    }
}
BENCHMARK(Distinct)->Unit(benchmark::kMillisecond);

// One row against a set of plain values (0: 10 names, 1: 1000 names) or a range of two conditions.
void IsMatchValueSet(benchmark::State& state) {
    // The filter holds multiples of three and the rows draw on four times as many names, so both
    // hits and misses are timed. With 10 names, S0 to S27 are set and 258 of the 1,024 rows carry
    // one of them; with 1,000 names it is 342.
    const long long names = state.range(0);
    QvDb2::CTableFilter filter;
    for (long long i = 0; i < names; ++i) {
        std::string name = "S";
        name += std::to_string(i * 3);
        filter.SetFilterValueAt(NAME, CVarType(name.c_str(), -1, true));
    }
    std::vector<CRow> rows;
    for (long long k = 0; k < 1024; ++k) rows.push_back(MakeRow(k, names * 4, 1.0));
    std::size_t i = 0;
    // The mask cycles through the rows without a division; it works because their number, 1,024,
    // is a power of two.
    for (auto _ : state) benchmark::DoNotOptimize(filter.IsMatch(rows[i++ & 1023], nullptr));
}
BENCHMARK(IsMatchValueSet)->Arg(10)->Arg(1000);

void IsMatchConditions(benchmark::State& state) {
    QvDb2::CTableFilter filter;
    filter.SetFilterValueAt(PRICE, CVarType(">100.5", -1, true));
    filter.SetFilterValueAt(PRICE, CVarType("<150", -1, true));
    // Both price conditions have to hold. Joined by "or" they would reject nothing, as each price
    // is above 100.5 or below 150; joined by "and" they keep 101 to 149 out of the prices 90 to
    // 169.
    filter.Set_IsAndAt(PRICE, true);
    filter.SetFilterValueAt(NAME, CVarType("like S1%", -1, true));
    std::vector<CRow> rows;
    for (long long k = 0; k < 1024; ++k) rows.push_back(MakeRow(k, 1000, 90.0 + static_cast<double>(k % 80)));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(filter.IsMatch(rows[i++ & 1023], nullptr));
}
BENCHMARK(IsMatchConditions);

// Last: the large tables leave the allocator with millions of freed blocks, whose first sorting
// would be charged to whatever runs next.
BENCHMARK(Insert)->Apply(RowChangeArgs);
BENCHMARK(Change)->Apply(RowChangeArgs);
BENCHMARK(DeleteAndInsert)->Apply(RowChangeArgs);

}  // namespace
