// The local table service under a live feed: QUOTES_TQ of a server controller of the demo catalog
// changes 10^4 rows a second through the controller's consumers while a client of the service's
// generated C++ code polls GetUpdates every 10 ms; the bench thread is the GUI thread and applies the
// requests every 500 ms, as main-window timer 11 does. Beside it, a plain TSimpleServer answers the
// same polls with TableUpdates prepared beforehand, as many rows a poll. Then the snapshot of a
// 50,000-row QUOTES_TQ, from Subscribe to the last row at the client, beside the plain server's one
// prepared answer of as many rows. Printed besides the ratio: the p99 from a row's change to its
// arrival and the GUI thread's time per 500 ms tick.

#include <benchmark/benchmark.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/server/TSimpleServer.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TServerSocket.h>
#include <thrift/transport/TSocket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <extproto_idl/DalvynExtProto_Tables.h>
#include <string>
#include <thread>
#include <vector>

#include "common/LoopbackPort.h"
#include "common/RatioReporter.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/extproto/ExtProtoServer.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::transport::TBufferedTransport;
using apache::thrift::transport::TSocket;

constexpr int kChangesPerSecond = 10000;
constexpr int kQuotes = 500;
constexpr int kSnapshotRows = 50000;
constexpr auto kPoll = 10ms;
constexpr auto kTick = 500ms;

long long Micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// A client of the service: polls every 10 ms, counts the rows and, from the stamp each row carries in
// column `stamp` (microseconds of this clock), how long it took to come.
class CPoller {
public:
    CPoller(int port, int stamp) : m_stamp(stamp) {
        for (int attempt = 0; attempt < 500 && !m_client; ++attempt) {
            try {
                auto socket = std::make_shared<TSocket>("127.0.0.1", port);
                auto transport = std::make_shared<TBufferedTransport>(socket);
                transport->open();
                m_transport = transport;
                m_client = std::make_unique<DalvynExtProto_TablesClient>(
                    std::make_shared<TBinaryProtocol>(transport));
            } catch (const apache::thrift::TException&) {
                std::this_thread::sleep_for(10ms);
            }
        }
    }
    ~CPoller() { StopPolling(); }
    DalvynExtProto_TablesClient& Client() { return *m_client; }

    void StartPolling() {
        m_polling = true;
        m_thread = std::thread([this] {
            while (m_polling) {
                const auto next = Clock::now() + kPoll;
                Take();
                std::this_thread::sleep_until(next);
            }
        });
    }
    void StopPolling() {
        m_polling = false;
        if (m_thread.joinable()) m_thread.join();
    }
    // Polls until `rows` rows came; the time it took.
    Clock::duration TakeUntil(long long rows) {
        const auto start = Clock::now();
        while (m_rows < rows) Take();
        return Clock::now() - start;
    }
    long long Rows() const { return m_rows; }
    double Percentile(double share) {
        if (m_delays.empty()) return 0;
        std::sort(m_delays.begin(), m_delays.end());
        return m_delays[static_cast<std::size_t>(share * static_cast<double>(m_delays.size() - 1))] / 1000.0;
    }

private:
    void Take() {
        TableUpdates updates;
        m_client->GetUpdates(updates);
        const long long now = Micros();
        for (const TableUpdate& update : updates.updates) {
            if (update.fields.empty()) continue;
            ++m_rows;
            if (m_stamp >= 0 && static_cast<std::size_t>(m_stamp) < update.fields.size())
                m_delays.push_back(now -
                                   std::atoll(update.fields[static_cast<std::size_t>(m_stamp)].c_str()));
        }
    }

    int m_stamp;
    std::shared_ptr<apache::thrift::transport::TTransport> m_transport;
    std::unique_ptr<DalvynExtProto_TablesClient> m_client;
    std::atomic<bool> m_polling{false};
    std::thread m_thread;
    std::atomic<long long> m_rows{0};
    std::vector<long long> m_delays;
};

// The demo catalog's controller with the service of the first server on a port of its own.
struct SService {
    SService()
        : bench(0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
                [](CServerServiceFactories& factories) { factories = CServerServiceFactories(); }) {
        port = testing_support::FreeLoopbackPort();
        settings.m_beginPort = settings.m_endPort = static_cast<UINT>(port);
        bench.host.settings = &settings;
        bench.controller->Start();
        quotes = &bench.controller->Table("QUOTES_TQ");
        stamp = quotes->GetColumnIndex("I_TIME", -1);
        SExtProtoLimits limits;
        limits.answers = 10000000;
        server = std::make_unique<CExtProtoServer>(*bench.controller, limits);
        server->Start();
    }
    ~SService() { server->Stop(); }
    // The quote of instrument `i` changed now.
    void Change(int i, long long serial) {
        const QvDb2::CRow row =
            server_test::MakeRow(*quotes, i + 1,
                                 {{"I_NAME", CVarType(("S" + std::to_string(100000 + i)).c_str())},
                                  {"TRADEBOARD", CVarType("TQBR")},
                                  {"I_LAST", CVarType(100.0 + static_cast<double>(serial % 100) / 100)},
                                  {"I_SHORTNAME", CVarType("Бумага")},
                                  {"I_TIME", CVarType(std::to_string(Micros()).c_str())}});
        // As the controller stores a quote of the feed: an insert, which the keyed view merges.
        bench.controller->GetDataSource()->StoreRow(*quotes, row, false, true);
    }

    CSettings settings;
    server_test::SControllerBench bench;
    int port = 0;
    QvDb2::CTable* quotes = nullptr;
    int stamp = -1;
    std::unique_ptr<CExtProtoServer> server;
};

// The peer: a server of the same definition whose GetUpdates answers the prepared updates.
class CPlainHandler : public DalvynExtProto_TablesIf {
public:
    explicit CPlainHandler(TableUpdates prepared) : m_prepared(std::move(prepared)) {}
    bool Subscribe(const std::string&) override { return true; }
    int32_t RequestHistory(const std::string&, const Filters&) override { return 0; }
    void GetUpdates(TableUpdates& out) override {
        for (TableUpdate& update : m_prepared.updates)
            update.fields[m_stampColumn] = std::to_string(Micros());
        out = m_prepared;
    }
    void GetHistory(TableUpdates&) override {}
    bool Insert(const TableUpdate&) override { return true; }
    bool Delete(const std::string&, const int64_t) override { return true; }
    int64_t GetCurrentClient() override { return -1; }
    std::size_t m_stampColumn = 0;

private:
    TableUpdates m_prepared;
};

struct SPlainServer {
    SPlainServer(std::size_t rows, int stampColumn) {
        port = testing_support::FreeLoopbackPort();
        TableUpdates prepared;
        prepared.updates.resize(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            TableUpdate& update = prepared.updates[i];
            update.tableName = "QUOTES_TQ";
            update.fields.assign(20, "0");
            update.fields[0] = std::to_string(i + 1);
            update.fields[1] = "S" + std::to_string(100000 + i);
            update.fields[2] = "TQBR";
            update.fields[3] = "100.25";
            update.fields[11] = "\xD0\x91\xD1\x83\xD0\xBC\xD0\xB0\xD0\xB3\xD0\xB0";
            update.__set_deleted_id(0);
        }
        auto handler = std::make_shared<CPlainHandler>(std::move(prepared));
        handler->m_stampColumn = static_cast<std::size_t>(stampColumn);
        auto socket = std::make_shared<apache::thrift::transport::TServerSocket>("127.0.0.1", port);
        server = std::make_shared<apache::thrift::server::TSimpleServer>(
            std::make_shared<DalvynExtProto_TablesProcessor>(handler), socket,
            std::make_shared<apache::thrift::transport::TBufferedTransportFactory>(),
            std::make_shared<apache::thrift::protocol::TBinaryProtocolFactory>());
        thread = std::thread([this] { server->serve(); });
    }
    ~SPlainServer() {
        server->stop();
        thread.join();
    }
    int port = 0;
    std::shared_ptr<apache::thrift::server::TSimpleServer> server;
    std::thread thread;
};

// One second of changes, 100 every 10 ms, with a tick every 500 ms; the GUI thread's time of each
// 500 ms (storing the changes with their consumers, then the tick) into `busy`.
void FeedSecond(SService& service, long long& serial, std::vector<double>& busy, std::vector<double>& ticks) {
    auto next = Clock::now();
    auto tick = next + kTick;
    double spent = 0;
    for (int slice = 0; slice < 100; ++slice) {
        const auto start = Clock::now();
        for (int k = 0; k < kChangesPerSecond / 100; ++k, ++serial)
            service.Change(static_cast<int>(serial % kQuotes), serial);
        spent += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (Clock::now() >= tick) {
            const auto begin = Clock::now();
            service.server->ProcessRequests();
            const double took = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            ticks.push_back(took);
            busy.push_back(spent + took);
            spent = 0;
            tick += kTick;
        }
        next += kPoll;
        std::this_thread::sleep_until(next);
    }
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

void Stream_Ours(benchmark::State& state) {
    SService service;
    long long serial = 0;
    // The feed alone first: the quotes' table has no consumer of the service yet.
    std::vector<double> alone, ticks;
    FeedSecond(service, serial, alone, ticks);
    CPoller poller(service.port, service.stamp);
    poller.Client().Subscribe("QUOTES_TQ");
    service.server->ProcessRequests();
    poller.StartPolling();
    std::vector<double> busy;
    ticks.clear();
    for (auto _ : state) FeedSecond(service, serial, busy, ticks);
    std::this_thread::sleep_for(100ms);
    poller.StopPolling();
    state.SetItemsProcessed(poller.Rows());
    state.counters["p99_ms"] = poller.Percentile(0.99);
    state.counters["tick_ms"] = ticks.empty() ? 0 : *std::max_element(ticks.begin(), ticks.end());
    // What the service adds to the GUI thread in each 500 ms: its consumer's entries and its tick.
    state.counters["service_ms"] = Mean(busy) - Mean(alone);
    std::printf(
        "stream: p99 from change to arrival %.1f ms (target under 600 ms); longest tick %.2f ms, the "
        "service's GUI time per 500 ms %.2f ms (target under 10 ms)\n",
        poller.Percentile(0.99), state.counters["tick_ms"].value, state.counters["service_ms"].value);
}

void Stream_Peer(benchmark::State& state) {
    // QUOTES_TQ's I_TIME, where the service's rows carry their stamp.
    constexpr int kStamp = 10;
    SPlainServer plain(kChangesPerSecond / 100, kStamp);
    CPoller poller(plain.port, kStamp);
    poller.StartPolling();
    for (auto _ : state) std::this_thread::sleep_for(1s);
    poller.StopPolling();
    state.SetItemsProcessed(poller.Rows());
    state.counters["p99_ms"] = poller.Percentile(0.99);
}

void Snapshot_Ours(benchmark::State& state) {
    SService service;
    for (int i = 0; i < kSnapshotRows; ++i) service.Change(i, i);
    CPoller poller(service.port, -1);
    long long expected = 0;
    double building = 0;
    for (auto _ : state) {
        expected += kSnapshotRows;
        poller.Client().Subscribe("QUOTES_TQ");
        const auto start = Clock::now();
        service.server->ProcessRequests();
        building += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        poller.TakeUntil(expected);
    }
    state.SetItemsProcessed(poller.Rows());
    // The GUI thread's part: the snapshot made in the tick.
    state.counters["tick_ms"] = building / static_cast<double>(state.iterations());
}

void Snapshot_Peer(benchmark::State& state) {
    SPlainServer plain(kSnapshotRows, 10);
    CPoller poller(plain.port, -1);
    long long expected = 0;
    for (auto _ : state) {
        expected += kSnapshotRows;
        poller.TakeUntil(expected);
    }
    state.SetItemsProcessed(poller.Rows());
}

BENCHMARK(Stream_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Stream_Peer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Snapshot_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Snapshot_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS()
