// The technical-analysis export pushing through QvDdi.so to an analysis program on the loopback: a
// server controller of the tests with the export started on the real library, one symbol streaming,
// its live trades queued through the export's table events and read whole by a client thread.
// Preset: the fast export's pauses (Packet 2000, Delay 1000), whose rate is the target. Unpaced:
// Packet 10^4, beside a plain socket writer sending the same trade packets to the same kind of
// reader. Printed besides the ratio: the p99 from a trade's queuing to its arrival, and the
// library's lock hold time (the longest DdiPushQuote of a run straight through the library).

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QvDdi/DbcClient.h"
#include "QvDdi/DbcPackets.h"
#include "common/LoopbackPort.h"
#include "common/RatioReporter.h"
#include "common/TempDir.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/export/ExportTechAnalysis.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/server/history/HistoryTypes.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPresetQuotes = 8000;
constexpr int kUnpacedQuotes = 50000;

constexpr char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1">
 <markets><TQBR name="Stocks T+" rank="5"/></markets>
 <acronyms>
  <I_RID fieldtype="9" name="N"/>
  <I_NAME fieldtype="2" length="30" name="Name"/>
  <I_LAST fieldtype="11" name="Last"/>
  <I_DATE fieldtype="2" length="12" name="Date"/>
  <I_TIME fieldtype="2" length="12" name="Time"/>
  <I_LASTVOLLOT fieldtype="9" name="Lots"/>
 </acronyms>
 <tables>
  <ALL_TRADES_TQ type="2" name="Trades T+">
   <parents><TQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_TIME num="2"/><I_DATE num="3"/><I_LAST num="4"/><I_LASTVOLLOT num="5"/></struct>
  </ALL_TRADES_TQ>
 </tables>
</catalog>
)";

long long Micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Reads whole packets until `count` trade packets came; each trade's last price names its quote, whose
// queuing time the feeder wrote down.
class CReader {
public:
    CReader(ddi_test::CDbcClient& client, int count, const std::vector<long long>* queued)
        : m_thread([this, &client, count, queued] {
              while (received < count) {
                  const ddi_test::Bytes packet = client.Read(5s);
                  if (packet.empty()) break;
                  if (packet[0] != 0xCD || packet[32] != 1) continue;
                  const std::size_t data = 40 + static_cast<std::size_t>(packet[36] | packet[37] << 8);
                  const int index = ddi_test::Get32(packet, data + 8) - 1;
                  const long long now = Micros();
                  arrivals.push_back(now);
                  if (queued && index >= 0 && index < static_cast<int>(queued->size()))
                      delays.push_back(now - (*queued)[static_cast<std::size_t>(index)]);
                  ++received;
              }
              finished = Clock::now();
          }) {}
    ~CReader() { Join(); }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    std::atomic<int> received{0};
    std::vector<long long> delays;
    // When each trade packet came, in the order they came.
    std::vector<long long> arrivals;
    Clock::time_point finished;

private:
    std::thread m_thread;
};

// The export on a controller of the tests, one symbol asked for and streaming.
struct SExportRun {
    // With `history` the symbol waits for its day's trades, answered by AnswerHistory.
    SExportRun(int delay, int packet, bool history = false)
        : port(testing_support::FreeLoopbackPort()),
          bench(0, kCatalog, {}, [this](CServerServiceFactories& services) {
              services.Set(EServerService::HistoryProvider, MakeHistoryProviderFactory());
              services.Set(EServerService::TechAnalysisExport,
                           [this](CServerController& owner) -> std::unique_ptr<IServerService> {
                               return std::make_unique<CExportTechAnalysis>(
                                   owner,
                                   SExportTAPaths{QVDDI_PATH, VOROVA_PATH, folder.file("lasttime.dat")});
                           });
          }) {
        ::setenv("TESSAMAR_DDI_PORT", std::to_string(port).c_str(), 1);
        SExportTASettings block;
        block.symbols["SBERX"] = {"TQBR", "SBER", "SBERX", 1};
        block.ExportHistory = history ? 1 : 0;
        block.Delay = delay;
        block.Packet = packet;
        settings.SetExportTA(block);
        bench.host.settings = &settings;
        bench.model->AddMarket("TQBR", 0);
        bench.controller->Start();
        exporter = bench.controller->GetTechAnalysisExport();
        exporter->OnDataLoadComplete();
        for (int tries = 0; tries < 500 && !(client && client->connected); ++tries) {
            client = std::make_unique<ddi_test::CDbcClient>(port);
            if (!client->connected) std::this_thread::sleep_for(10ms);
        }
        client->Send(ddi_test::Realtime("SBERX"));
        client->Read();
        while (!exporter->DescribeQueue("SBERX", queue)) {
            CCustomCallbackQueue::Instance().Process();
            std::this_thread::sleep_for(1ms);
        }
        trades = &bench.controller->Table("ALL_TRADES_TQ");
        date = FormatLocalTime(std::time(nullptr), "%d.%m.%Y");
    }
    // The i-th trade, its last price i + 1 ten-thousandths, through the export's table event.
    void Feed(int i) {
        const QvDb2::CRow row = server_test::MakeRow(*trades, i + 1,
                                                     {{"I_NAME", CVarType("SBER")},
                                                      {"I_DATE", CVarType(date.c_str())},
                                                      {"I_TIME", CVarType("12:00:00")},
                                                      {"I_LAST", CVarType((i + 1) / 10000.0 + 0.00000001)},
                                                      {"I_LASTVOLLOT", CVarType(1)}});
        exporter->DoUpdate(*trades, row, row, false);
    }

    // The day's trades as the history answers them, the i-th at last price i + 1 ten-thousandths.
    void AnswerHistory(int count) {
        std::vector<SHistoryLastVolume> rows;
        const TimeValue opening = GetDayStart(std::time(nullptr)) + 10 * 3600;
        for (int i = 0; i < count; ++i)
            rows.push_back({i + 1, opening + i / 4, (i + 1) / 10000.0 + 0.00000001, 1, 100});
        SHistoryRequest request;
        request.number = queue.requestId;
        exporter->OnHistoryRows(request, SHistoryRows{kHistoryLastVolumes, count, rows.data()});
        exporter->OnHistoryEnd(request);
    }

    testing_support::TempDir folder;
    int port;
    CSettings settings;
    server_test::SControllerBench bench;
    CExportTechAnalysis* exporter = nullptr;
    CExportTechAnalysis::SQueueState queue;
    std::unique_ptr<ddi_test::CDbcClient> client;
    QvDb2::CTable* trades = nullptr;
    std::string date;
};

long long Percentile(std::vector<long long> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

void RunExport(benchmark::State& state, int delay, int packet, int quotes, const char* what) {
    for (auto _ : state) {
        SExportRun run(delay, packet);
        std::vector<long long> queued(static_cast<std::size_t>(quotes));
        CReader reader(*run.client, quotes, &queued);
        const auto started = Clock::now();
        for (int i = 0; i < quotes; ++i) {
            queued[static_cast<std::size_t>(i)] = Micros();
            run.Feed(i);
        }
        reader.Join();
        const double seconds = std::chrono::duration<double>(reader.finished - started).count();
        state.SetIterationTime(seconds);
        state.SetItemsProcessed(reader.received);
        std::printf("%s: %d quotes in %.2f s, %.0f quotes/s, p99 queued to received %.1f ms\n", what,
                    reader.received.load(), seconds, reader.received / seconds,
                    Percentile(reader.delays, 0.99) / 1000.0);
    }
}

// The preset paces only a backlog (a drained queue is taken again as soon as it fills): a day of four
// packets' worth of trades answered at once, as when an analysis program catches up; the rate from
// the end of the first packet to the last quote spans whole pauses.
void BM_Preset_Export(benchmark::State& state) {
    constexpr int kDelay = 1000, kPacket = 2000;
    for (auto _ : state) {
        SExportRun run(kDelay, kPacket, true);
        if (run.queue.requestId <= 0) {
            state.SkipWithError("the day's trades were not asked for");
            break;
        }
        CReader reader(*run.client, kPresetQuotes, nullptr);
        run.AnswerHistory(kPresetQuotes);
        reader.Join();
        if (reader.arrivals.size() < static_cast<std::size_t>(kPresetQuotes)) {
            state.SkipWithError("not every quote came");
            break;
        }
        const double seconds =
            static_cast<double>(reader.arrivals.back() - reader.arrivals[kPacket - 1]) / 1e6;
        const int paced = kPresetQuotes - kPacket;
        state.SetIterationTime(seconds);
        state.SetItemsProcessed(paced);
        std::printf("preset (Packet %d, Delay %d ms): %.0f quotes/s over %d quotes (target %d within 10%%)\n",
                    kPacket, kDelay, paced / seconds, paced, kPacket * 1000 / kDelay);
    }
}
BENCHMARK(BM_Preset_Export)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Unpaced_Ours(benchmark::State& state) {
    RunExport(state, 1, 10000, kUnpacedQuotes, "unpaced export");
}
BENCHMARK(BM_Unpaced_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same trade packets, built beforehand, written by a plain loop to a plain listening socket.
void BM_Unpaced_Peer(benchmark::State& state) {
    for (auto _ : state) {
        const int port = testing_support::FreeLoopbackPort();
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ddi_test::CDbcClient client(port);
        const int connection = ::accept(listener, nullptr, nullptr);
        std::vector<qvddi::Bytes> packets;
        qvddi::SDbcUpdate update;
        for (int i = 0; i < kUnpacedQuotes; ++i) {
            update.values[0] = i + 1;
            packets.push_back(
                qvddi::TradePacket("SBERX", update, static_cast<std::uint32_t>(i + 1), std::time(nullptr)));
        }
        CReader reader(client, kUnpacedQuotes, nullptr);
        const auto started = Clock::now();
        for (const qvddi::Bytes& packet : packets)
            for (std::size_t sent = 0; sent < packet.size();) {
                const ssize_t wrote =
                    ::send(connection, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) break;
                sent += static_cast<std::size_t>(wrote);
            }
        reader.Join();
        state.SetIterationTime(std::chrono::duration<double>(reader.finished - started).count());
        state.SetItemsProcessed(reader.received);
        ::close(connection);
        ::close(listener);
    }
}
BENCHMARK(BM_Unpaced_Peer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int Callback(const char*, int) { return 0; }

// The library's lock is held for a whole push: its longest push, straight through the library, to a
// program that reads.
void BM_LockHold(benchmark::State& state) {
    for (auto _ : state) {
        const int port = testing_support::FreeLoopbackPort();
        ::setenv("TESSAMAR_DDI_PORT", std::to_string(port).c_str(), 1);
        void* library = dlopen(QVDDI_PATH, RTLD_NOW | RTLD_LOCAL);
        auto exported = reinterpret_cast<QvDdiFunction>(dlsym(library, "QvDdi"));
        SDdiFunctions functions{};
        exported(&functions);
        void* server = functions.start(&Callback);
        std::unique_ptr<ddi_test::CDbcClient> client;
        for (int tries = 0; tries < 500 && !(client && client->connected); ++tries) {
            client = std::make_unique<ddi_test::CDbcClient>(port);
            if (!client->connected) std::this_thread::sleep_for(10ms);
        }
        client->Send(ddi_test::Realtime("MESSAGE_CONNECT"));
        client->Read();
        CReader reader(*client, kUnpacedQuotes, nullptr);
        SDdiQuote quote{};
        std::memcpy(quote.symbol, "SBERX", 5);
        std::vector<long long> holds;
        const auto started = Clock::now();
        for (int i = 0; i < kUnpacedQuotes; ++i) {
            quote.prices[0] = (i + 1) / 10000.0 + 0.00000001;
            const long long before = Micros();
            functions.push(server, &quote, 1);
            holds.push_back(Micros() - before);
        }
        reader.Join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        state.SetItemsProcessed(kUnpacedQuotes);
        std::printf("library lock hold per push: p99 %.3f ms, longest %.3f ms (target under 2 ms)\n",
                    Percentile(holds, 0.99) / 1000.0, Percentile(holds, 1.0) / 1000.0);
        functions.stop(server);
        dlclose(library);
    }
}
BENCHMARK(BM_LockHold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS();
