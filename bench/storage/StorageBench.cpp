// Costs of disk-stored tables (append, change and read of one row in a Berkeley DB file, loading a
// file of a million records at start) and of saving and loading disk-table files.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TablesBenchSupport.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;

using table_bench::CBenchSource;
table_bench::ThreadStorage g_storage;

// A folder of its own for the run, removed at the end.
struct SFolder {
    SFolder() {
        path =
            std::filesystem::temp_directory_path() / ("tessamar-storage-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
    }
    ~SFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
} g_folder;

// Key, a name kept in the record cache for filtering, price, quantity, transaction number.
std::vector<CColumn> Columns() {
    std::vector<CColumn> columns = {
        CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
        CColumn(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 0, true, 10, false, true),
        CColumn(2, "price", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false),
        CColumn(3, "qty", VT_I4, "I_QTY", 4, "Qty", 0, 0, true, 10, false, false),
        CColumn(4, "tx", VT_UI4, "I_TXID", 4, "Tx", 0, 0, true, 10, false, false)};
    return columns;
}

CRow MakeRow(long long key) {
    CRow row(5);
    row.SetField(0, CVarType(key));
    row.SetField(1, CVarType(("SEC" + std::to_string(key % 1000)).c_str()));
    row.SetField(2, CVarType(100.0 + static_cast<double>(key % 97)));
    row.SetField(3, CVarType(static_cast<int>(key % 500)));
    row.SetField(4, CVarType(static_cast<unsigned>(key)));
    return row;
}

CTable* OpenStored(CBenchSource& source, const char* name, const std::filesystem::path& folder) {
    const auto columns = Columns();
    CTable* table = source.CreateTable(name, folder.c_str(), columns.data(), 5, false, false, true, true);
    table->Open();
    return table;
}

void BM_StoredAppend(benchmark::State& state) {
    const auto folder = g_folder.path / "append";
    std::filesystem::create_directories(folder);
    CBenchSource source;
    CTable* table = OpenStored(source, "APPEND", folder);
    long long key = 0;
    for (auto _ : state) benchmark::DoNotOptimize(table->insertRow(MakeRow(key++), true));
    state.SetItemsProcessed(state.iterations());
    table->Close(true);
}
BENCHMARK(BM_StoredAppend);

// A table of 10^5 stored rows for changes and reads spread over the whole file.
struct SStoredRows {
    static constexpr long long kRows = 100000;
    SStoredRows() {
        const auto folder = g_folder.path / "rows";
        std::filesystem::create_directories(folder);
        table = OpenStored(source, "ROWS", folder);
        for (long long key = 0; key < kRows; ++key) table->insertRow(MakeRow(key), true);
    }
    CBenchSource source;
    CTable* table;
};

SStoredRows& StoredRows() {
    static SStoredRows rows;
    return rows;
}

void BM_StoredPut(benchmark::State& state) {
    CTable* table = StoredRows().table;
    long long i = 0;
    CRow change(3);
    for (auto _ : state) {
        const long long key = (i * 7919) % SStoredRows::kRows;
        change.SetField(0, CVarType(key));
        change.SetField(2, CVarType(static_cast<double>(i++)));
        benchmark::DoNotOptimize(table->changeRow(change, nullptr, nullptr, true));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredPut);

void BM_StoredGet(benchmark::State& state) {
    CTable* table = StoredRows().table;
    long long i = 0;
    for (auto _ : state) {
        const long long key = (i++ * 7919) % SStoredRows::kRows;
        benchmark::DoNotOptimize(&table->getConstRowRef(CVarType(key)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredGet);

// Loading at start: the record cache of a file of 10^6 records.
void BM_LoadAtStart(benchmark::State& state) {
    const long long records = state.range(0);
    const auto folder = g_folder.path / ("load" + std::to_string(records));
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        CBenchSource source;
        CTable* table = OpenStored(source, "LOAD", folder);
        for (long long key = 0; key < records; ++key) table->insertRow(MakeRow(key), true);
    }
    double perEntry = 0;
    for (auto _ : state) {
        CBenchSource source;
        CTable* table = OpenStored(source, "LOAD", folder);
        const std::size_t before = mallinfo2().uordblks;
        benchmark::DoNotOptimize(table->loadDbData(false));
        perEntry =
            static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(table->GetRowCount());
    }
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(records) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/entry"] = perEntry;
}
BENCHMARK(BM_LoadAtStart)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Disk-table files of 10^5 rows.
struct SMemoryRows {
    SMemoryRows() {
        const auto columns = Columns();
        table = source.CreateTable("SAVED", "", columns.data(), 5, false, false, true, false);
        table->Open();
        for (long long key = 0; key < 100000; ++key) table->insertRow(MakeRow(key), true);
    }
    CBenchSource source;
    CTable* table;
};

void BM_DiskTableSave(benchmark::State& state) {
    static SMemoryRows rows;
    const std::string path = (g_folder.path / "saved.kwq").string();
    for (auto _ : state) benchmark::DoNotOptimize(rows.table->SaveToDiskTable(path.c_str()));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DiskTableSave)->Unit(benchmark::kMillisecond);

void BM_DiskTableLoad(benchmark::State& state) {
    static SMemoryRows rows;
    const std::string path = (g_folder.path / "loaded.kwq").string();
    rows.table->SaveToDiskTable(path.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        CBenchSource source;
        const auto columns = Columns();
        CTable* table = source.CreateTable("SAVED", "", columns.data(), 5, false, false, true, false);
        table->Open();
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->LoadFromDiskTable(path.c_str()));
        state.PauseTiming();
        source.CloseAllTables();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DiskTableLoad)->Unit(benchmark::kMillisecond);

}  // namespace
