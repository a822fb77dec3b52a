// Costs of disk-stored tables (append, change and read of one row in a Berkeley DB file, loading a
// file of a million records at start) and of saving and loading disk-table files, each beside a peer
// doing the same work in the same run: raw Db/Dbc/Dbt calls in an environment opened with the same
// flags and cache, and plain fwrite/fread of a file of the same size. The run ends with the ratios.
#include <benchmark/benchmark.h>
#include <db_cxx.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TablesBenchSupport.h"
#include "common/RatioReporter.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/storage/BerkeleyEnvironment.h"
#include "terminal/tables/storage/BerkeleyStore.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;

using table_bench::CBenchSource;
table_bench::ThreadStorage g_storage;

constexpr long long kRows = 100000;
constexpr long long kLoadRecords = 1000000;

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
    std::filesystem::path Make(const std::string& name) const {
        std::filesystem::create_directories(path / name);
        return path / name;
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

// The record a stored table writes for the row: the binary items of its fields in column order.
std::vector<unsigned char> RecordOf(const CRow& row) {
    std::vector<unsigned char> record;
    for (unsigned i = 0; i < row.GetFieldCount(); ++i) {
        const std::size_t at = record.size();
        record.resize(at + row.GetField(i).GetItemSize());
        row.GetField(i).Serialize(record.data() + at, record.size() - at, nullptr);
    }
    return record;
}

// Where the key's payload lies in a record: after the tag and the payload length.
constexpr std::size_t kKeyOffset = 6;

CTable* OpenStored(CBenchSource& source, const char* name, const std::filesystem::path& folder) {
    const auto columns = Columns();
    CTable* table = source.CreateTable(name, folder.c_str(), columns.data(), 5, false, false, true, true);
    table->Open();
    return table;
}

// The peer: one record-number database in an environment of the same flags, cache and log settings
// as a table's, driven by the library's calls alone; each change is a transaction of its own.
struct SRawDb {
    SRawDb(const std::filesystem::path& folder, const char* file)
        : environment(QvDb2::CBerkeleyEnvironment::Acquire(folder.string())), db(&environment->Get(), 0) {
        db.open(nullptr, file, nullptr, DB_RECNO, DB_CREATE | DB_AUTO_COMMIT, 0);
    }
    ~SRawDb() { db.close(0); }

    // Record `number` into `buffer`; the library's result.
    int Get(db_recno_t number, unsigned char (&buffer)[256], Dbt& data) {
        Dbt key(&number, sizeof number);
        data.set_data(buffer);
        data.set_ulen(sizeof buffer);
        data.set_flags(DB_DBT_USERMEM);
        return db.get(nullptr, &key, &data, 0);
    }
    db_recno_t Append(std::vector<unsigned char>& record) {
        db_recno_t number = 0;
        Dbt key(&number, sizeof number);
        key.set_ulen(sizeof number);
        key.set_flags(DB_DBT_USERMEM);
        Dbt data(record.data(), static_cast<u_int32_t>(record.size()));
        DbTxn* txn = nullptr;
        environment->Get().txn_begin(nullptr, &txn, 0);
        db.put(txn, &key, &data, DB_APPEND);
        txn->commit(0);
        return number;
    }
    std::shared_ptr<QvDb2::CBerkeleyEnvironment> environment;
    Db db;
};

// ---- append ----

void BM_StoredAppend_Ours(benchmark::State& state) {
    CBenchSource source;
    CTable* table = OpenStored(source, "APPEND", g_folder.Make("append"));
    long long key = 0;
    CRow row = MakeRow(0);
    for (auto _ : state) {
        row.GetField(0) = CVarType(key++);
        benchmark::DoNotOptimize(table->insertRow(row, true));
    }
    state.SetItemsProcessed(state.iterations());
    table->Close(true);
}
BENCHMARK(BM_StoredAppend_Ours);

void BM_StoredAppend_Peer(benchmark::State& state) {
    const auto folder = g_folder.Make("append-peer");
    std::vector<unsigned char> record = RecordOf(MakeRow(0));
    {
        SRawDb raw(folder, "APPEND.dat");
        long long key = 0;
        for (auto _ : state) {
            ++key;
            std::memcpy(record.data() + kKeyOffset, &key, sizeof key);
            benchmark::DoNotOptimize(raw.Append(record));
        }
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoredAppend_Peer);

// ---- reads and changes of 10^5 rows spread over the whole file ----

long long Spread(long long i) { return (i * 7919) % kRows; }

struct SStoredRows {
    SStoredRows() : table(OpenStored(source, "ROWS", g_folder.Make("rows"))) {
        for (long long key = 0; key < kRows; ++key) table->insertRow(MakeRow(key), true);
    }
    CBenchSource source;
    CTable* table;
};

SStoredRows& StoredRows() {
    static SStoredRows rows;
    return rows;
}

// Record key + 1 holds the row of `key`, as in the table's file.
struct SRawRows : SRawDb {
    SRawRows() : SRawDb(g_folder.Make("rows-peer"), "ROWS.dat") {
        for (long long key = 0; key < kRows; ++key) {
            std::vector<unsigned char> record = RecordOf(MakeRow(key));
            Append(record);
        }
    }
};

SRawDb& RawRows() {
    static SRawRows raw;
    return raw;
}

void BM_StoredGet_Ours(benchmark::State& state) {
    CTable* table = StoredRows().table;
    long long i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(&table->getConstRowRef(CVarType(Spread(i++))));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredGet_Ours);

void BM_StoredGet_Peer(benchmark::State& state) {
    SRawDb& raw = RawRows();
    unsigned char buffer[256];
    long long i = 0;
    for (auto _ : state) {
        Dbt data;
        benchmark::DoNotOptimize(raw.Get(static_cast<db_recno_t>(Spread(i++) + 1), buffer, data));
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredGet_Peer);

// A change of the price: the stored row is read, changed and written back in its transaction.
void BM_StoredChange_Ours(benchmark::State& state) {
    CTable* table = StoredRows().table;
    long long i = 0;
    CRow change(3);
    for (auto _ : state) {
        change.SetField(0, CVarType(Spread(i)));
        change.SetField(2, CVarType(static_cast<double>(i++)));
        benchmark::DoNotOptimize(table->changeRow(change, nullptr, nullptr, true));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredChange_Ours);

void BM_StoredChange_Peer(benchmark::State& state) {
    SRawDb& raw = RawRows();
    unsigned char buffer[256];
    long long i = 0;
    for (auto _ : state) {
        db_recno_t number = static_cast<db_recno_t>(Spread(i) + 1);
        Dbt key(&number, sizeof number);
        Dbt data;
        raw.Get(number, buffer, data);
        // The price's payload is followed by the items of the quantity and the transaction number.
        const double price = static_cast<double>(i++);
        std::memcpy(buffer + data.get_size() - 2 * (kKeyOffset + 4) - sizeof price, &price, sizeof price);
        DbTxn* txn = nullptr;
        raw.environment->Get().txn_begin(nullptr, &txn, 0);
        raw.db.put(txn, &key, &data, 0);
        txn->commit(0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredChange_Peer);

// ---- loading at start: the record cache of a file of 10^6 records ----

std::filesystem::path LoadFolder() {
    static const std::filesystem::path folder = [] {
        const auto made = g_folder.Make("load");
        CBenchSource source;
        CTable* table = OpenStored(source, "LOAD", made);
        for (long long key = 0; key < kLoadRecords; ++key) table->insertRow(MakeRow(key), true);
        return made;
    }();
    return folder;
}

void BM_LoadAtStart_Ours(benchmark::State& state) {
    const auto folder = LoadFolder();
    double perEntry = 0;
    for (auto _ : state) {
        CBenchSource source;
        CTable* table = OpenStored(source, "LOAD", folder);
        const std::size_t before = mallinfo2().uordblks;
        benchmark::DoNotOptimize(table->loadDbData(false));
        perEntry =
            static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(table->GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kLoadRecords);
    state.counters["bytes/entry"] = perEntry;
}
BENCHMARK(BM_LoadAtStart_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cursor walks over the same file, each record copied out: many records a call, as the load reads,
// and (for information, without a ratio) a record a call.
void WalkLoadFile(benchmark::State& state, bool bulk) {
    const auto folder = LoadFolder();
    const std::string file =
        std::filesystem::path(QvDb2::ChooseTableFile(folder.string(), "LOAD", nullptr)).filename().string();
    std::vector<unsigned char> buffer(256u << 10);
    std::vector<unsigned char> record;
    for (auto _ : state) {
        SRawDb raw(folder, file.c_str());
        Dbc* cursor = nullptr;
        raw.db.cursor(nullptr, &cursor, 0);
        db_recno_t number = 0;
        Dbt key(&number, sizeof number);
        key.set_ulen(sizeof number);
        key.set_flags(DB_DBT_USERMEM);
        Dbt data(buffer.data(), static_cast<u_int32_t>(buffer.size()));
        data.set_ulen(static_cast<u_int32_t>(buffer.size()));
        data.set_flags(DB_DBT_USERMEM);
        long long records = 0;
        if (bulk) {
            while (cursor->get(&key, &data, DB_MULTIPLE_KEY | DB_NEXT) == 0) {
                DbMultipleRecnoDataIterator batch(data);
                Dbt item;
                while (batch.next(number, item)) {
                    const auto* bytes = static_cast<const unsigned char*>(item.get_data());
                    record.assign(bytes, bytes + item.get_size());
                    ++records;
                }
            }
        } else {
            while (cursor->get(&key, &data, DB_NEXT) == 0) {
                record.assign(buffer.data(), buffer.data() + data.get_size());
                ++records;
            }
        }
        cursor->close();
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kLoadRecords);
}

void BM_LoadAtStart_Peer(benchmark::State& state) { WalkLoadFile(state, true); }
BENCHMARK(BM_LoadAtStart_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordByRecordWalk(benchmark::State& state) { WalkLoadFile(state, false); }
BENCHMARK(BM_RecordByRecordWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- disk-table files of 10^5 rows ----

struct SMemoryRows {
    SMemoryRows() {
        const auto columns = Columns();
        table = source.CreateTable("SAVED", "", columns.data(), 5, false, false, true, false);
        table->Open();
        for (long long key = 0; key < kRows; ++key) table->insertRow(MakeRow(key), true);
        table->SaveToDiskTable(Path().c_str());
        bytes = std::filesystem::file_size(Path());
    }
    static std::string Path() { return (g_folder.path / "loaded.kwq").string(); }
    CBenchSource source;
    CTable* table;
    std::size_t bytes = 0;
};

SMemoryRows& MemoryRows() {
    static SMemoryRows rows;
    return rows;
}

void BM_DiskTableSave_Ours(benchmark::State& state) {
    SMemoryRows& rows = MemoryRows();
    const std::string path = (g_folder.path / "saved.kwq").string();
    for (auto _ : state) benchmark::DoNotOptimize(rows.table->SaveToDiskTable(path.c_str()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DiskTableSave_Ours)->Unit(benchmark::kMillisecond);

// As many bytes written to a new file and moved over the earlier one, as a save does.
void BM_DiskTableSave_Peer(benchmark::State& state) {
    const std::vector<unsigned char> bytes(MemoryRows().bytes, 1);
    const std::string path = (g_folder.path / "saved-peer.kwq").string();
    const std::string written = path + ".new";
    for (auto _ : state) {
        FILE* file = std::fopen(written.c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        std::rename(written.c_str(), path.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DiskTableSave_Peer)->Unit(benchmark::kMillisecond);

void BM_DiskTableLoad_Ours(benchmark::State& state) {
    const std::string path = SMemoryRows::Path();
    MemoryRows();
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
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DiskTableLoad_Ours)->Unit(benchmark::kMillisecond);

// The same file read whole into memory.
void BM_DiskTableLoad_Peer(benchmark::State& state) {
    const std::string path = SMemoryRows::Path();
    std::vector<unsigned char> bytes(MemoryRows().bytes);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DiskTableLoad_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
