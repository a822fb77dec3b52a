// QUOTES_TQ rows changing on a server controller of the demo catalog, stored through its data source
// as the wire's updates are, into the database export of the program's services (one SQLite file; a
// PostgreSQL server of the bench's own where Debian's server starts), beside a plain loop of the same
// prepared update statements over ODBC in transactions of the export's batch size.
// - Throughput: 10^4 changes over 1,000 instruments stored as fast as they go, then the export
//   drained; items are rows committed. Counter gui_us: the window thread's time per change in the
//   store, with gui_export_us the part of it the export adds (the same store on a controller
//   without an export measured beside it).
// - Paced/<rate>: changes at 10^4 and 10^5 a second in 10 ms steps for one and for three seconds;
//   lag_1s_ms and lag_3s_ms, the time from the last change to its commit at the end of each: a lag
//   that grows with the time fed is an export falling behind.
// The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Postgres.h"
#include "common/RatioReporter.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/export/DBHelper.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/ExportDBSettings.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Shell;

constexpr int kInstruments = 1000;
constexpr int kChanges = 10000;
// The destination's columns, each the source field of the same place in kFields.
const char* const kDestination[] = {"name", "last", "bid", "offer", "volume"};
const char* const kFields[] = {"I_NAME", "I_LAST", "I_BID", "I_OFFER", "I_LASTVOLLOT"};
// Quoted, as the export quotes its names (PostgreSQL would fold a bare Q to q).
const char* const kCreate =
    "create table \"Q\" (id integer primary key, name varchar(12), last numeric(12,2), "
    "bid numeric(12,2), offer numeric(12,2), volume integer)";

// Where the rows go: a SQLite file, or a PostgreSQL server when one could be started.
struct SDatabase {
    explicit SDatabase(bool postgres) {
        if (postgres) {
            server = std::make_unique<testing_support::CPostgres>();
            if (!server->Running()) return;
            server->Psql(kCreate);
            connection = server->ConnectionString();
        } else {
            const std::string file = folder.file("quotes.db");
            if (Shell("sqlite3 '" + file + "' '" + kCreate + "'").status != 0) return;
            connection = "DRIVER=SQLite3;Database=" + file;
        }
    }
    bool Ready() const { return !connection.empty(); }

    testing_support::TempDir folder;
    std::unique_ptr<testing_support::CPostgres> server;
    std::string connection;
};

// A controller of the demo catalog holding QUOTES_TQ's instruments, with or without the export.
struct SQuotes {
    explicit SQuotes(bool withExport)
        : bench(0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
                [withExport](CServerServiceFactories& factories) {
                    factories = CServerServiceFactories();
                    if (withExport) factories.Set(EServerService::DatabaseExport, MakeExportDBFactory());
                }) {
        bench.controller->Start();
        quotes = &bench.controller->Table("QUOTES_TQ");
        for (long long key = 1; key <= kInstruments; ++key)
            bench.controller->GetDataSource()->StoreInsert(*quotes, Row(key, 0));
        exportDB = bench.controller->FindService<CExportDB>(EServerService::DatabaseExport);
    }
    // The entry the export dialog makes for these columns, started.
    bool StartExport(const std::string& connection) {
        if (!exportDB) return false;
        SExportDBSettings s;
        s.DisplayName = "Quotes";
        s.ConnectionString = connection;
        s.OutputTableName = "Q";
        s.tables = {{"QUOTES_TQ*", {}}};  // as the dialog names a table whose rows its instrument table keeps
        std::string report;
        CheckExportSources(*bench.controller->GetDataSource(), s, report);
        s.output[0] = "id";
        for (size_t j = 1; j < s.columns.size(); ++j)
            for (size_t f = 0; f < std::size(kFields); ++f)
                if (s.columns[j].acronym == kFields[f]) s.output[j] = kDestination[f];
        exportDB->AddExport(s);
        exportDB->SetActive(0, true);
        exportDB->WaitIdle();
        return exportDB->IsConnected(0);
    }
    const QvDb2::CRow& Row(long long key, long i) {
        row = server_test::MakeRow(*quotes, key,
                                   {{"I_NAME", CVarType(("SEC" + std::to_string(key)).c_str())},
                                    {"I_LAST", CVarType(100.0 + static_cast<double>(i % 1000) / 100)},
                                    {"I_BID", CVarType(99.5 + static_cast<double>(i % 1000) / 100)},
                                    {"I_OFFER", CVarType(100.5 + static_cast<double>(i % 1000) / 100)},
                                    {"I_LASTVOLLOT", CVarType(i)}});
        return row;
    }
    // Change `i` of the feed: the instruments in turn.
    void Change(long i) {
        bench.controller->GetDataSource()->StoreUpdate(*quotes, Row(i % kInstruments + 1, i));
    }
    void Drain() const {
        if (exportDB) exportDB->WaitIdle();
    }

    server_test::SControllerBench bench;
    QvDb2::CTable* quotes = nullptr;
    CExportDB* exportDB = nullptr;
    QvDb2::CRow row;
};

double StoreMicroseconds(SQuotes& quotes, long& i) {
    const auto start = Clock::now();
    for (int n = 0; n < kChanges; ++n) quotes.Change(i++);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kChanges;
}

void Throughput_Ours(benchmark::State& state) {
    SDatabase database(state.range(0) != 0);
    SQuotes quotes(true);
    if (!database.Ready() || !quotes.StartExport(database.connection)) {
        state.SkipWithError("the database could not be reached");
        return;
    }
    SQuotes plain(false);
    long i = 0;
    long plainI = 0;
    double gui = 0;
    double plainGui = 0;
    for (auto _ : state) {
        gui += StoreMicroseconds(quotes, i);
        quotes.Drain();
        state.PauseTiming();
        plainGui += StoreMicroseconds(plain, plainI);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    // Every change reached the database: the last volume of each instrument is its last change.
    const auto last =
        Shell("sqlite3 '" + database.folder.file("quotes.db") + "' 'select max(volume) from \"Q\"'");
    if (state.range(0) == 0 && std::stol(last.output) != i - 1) state.SkipWithError("changes were lost");
    state.counters["gui_us"] = gui / runs;
    state.counters["gui_export_us"] = (gui - plainGui) / runs;
    state.SetItemsProcessed(state.iterations() * kChanges);
}

// ---- the plain loop over ODBC ----

// The same update statement prepared once through the ODBC helpers, its parameters set per change
// and committed every batch of the export's size.
class CPlainOdbc {
public:
    explicit CPlainOdbc(const std::string& connection)
        : m_connection(connection, "bench", "connect"),
          m_update(m_connection,
                   "update \"Q\" set name = ?, last = ?, bid = ?, offer = ?, volume = ? where id = ?",
                   "bench", "prepare") {
        const std::vector<QvAdmin::SDBColumnInfo> columns = m_connection.GetColumnInfo("Q");
        const char* const order[] = {"name", "last", "bid", "offer", "volume", "id"};
        for (int p = 0; p < 6; ++p)
            for (const QvAdmin::SDBColumnInfo& column : columns)
                if (column.name == order[p]) m_update.DeclareParameter(p + 1, column);
        m_update.Bind("bench", "bind");
    }
    // Updates `count` changes from `i` on.
    void Run(long& i, int count) {
        m_connection.Begin();
        std::string error;
        for (int n = 0; n < count; ++n, ++i) {
            const long long key = i % kInstruments + 1;
            m_update.SetParameter(1, QvAdmin::SDbValue::Text("SEC" + std::to_string(key)));
            m_update.SetParameter(2, QvAdmin::SDbValue::Real(100.0 + static_cast<double>(i % 1000) / 100));
            m_update.SetParameter(3, QvAdmin::SDbValue::Real(99.5 + static_cast<double>(i % 1000) / 100));
            m_update.SetParameter(4, QvAdmin::SDbValue::Real(100.5 + static_cast<double>(i % 1000) / 100));
            m_update.SetParameter(5, QvAdmin::SDbValue::Integer(i));
            m_update.SetParameter(6, QvAdmin::SDbValue::Integer(key));
            m_update.Execute(error);
            if ((n + 1) % static_cast<int>(CExportDB::kMaxBatch) == 0 || n + 1 == count) {
                m_connection.Commit();
                if (n + 1 < count) m_connection.Begin();
            }
        }
    }

private:
    QvAdmin::CDbConnection m_connection;
    QvAdmin::CDbStatement m_update;
};

void Throughput_Peer(benchmark::State& state) {
    SDatabase database(state.range(0) != 0);
    if (!database.Ready()) {
        state.SkipWithError("the database could not be reached");
        return;
    }
    {
        // The rows the updates find, as the export's start writes them.
        SQuotes quotes(true);
        if (!quotes.StartExport(database.connection)) {
            state.SkipWithError("the database could not be reached");
            return;
        }
    }
    CPlainOdbc plain(database.connection);
    long i = 0;
    for (auto _ : state) plain.Run(i, kChanges);
    state.SetItemsProcessed(state.iterations() * kChanges);
}

// ---- paced ----

double FeedThenLag(SQuotes& quotes, long rate, double seconds, long& i) {
    const auto start = Clock::now();
    const long perStep = rate / 100;
    for (long step = 0; step < static_cast<long>(seconds * 100); ++step) {
        for (long n = 0; n < perStep; ++n) quotes.Change(i++);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (step + 1)));
    }
    const auto fed = Clock::now();
    quotes.Drain();
    return std::chrono::duration<double, std::milli>(Clock::now() - fed).count();
}

void Paced_Ours(benchmark::State& state) {
    SDatabase database(false);
    SQuotes quotes(true);
    if (!database.Ready() || !quotes.StartExport(database.connection)) {
        state.SkipWithError("the database could not be reached");
        return;
    }
    long i = 0;
    double one = 0;
    double three = 0;
    for (auto _ : state) {
        one = FeedThenLag(quotes, state.range(0), 1, i);
        three = FeedThenLag(quotes, state.range(0), 3, i);
    }
    state.counters["lag_1s_ms"] = one;
    state.counters["lag_3s_ms"] = three;
    state.SetItemsProcessed(i);
}

BENCHMARK(Throughput_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Throughput_Peer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Paced_Ours)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS()
