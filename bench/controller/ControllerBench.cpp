// Rows per second from the bytes a socket hands over to the table and its consumers, through the
// controller's reader, queue and dispatch: live updates with a sorted representation attached, and
// the load of a 10^5-row snapshot. Each beside a peer doing the same work plainly (a frame split and
// an unordered_map of the rows), and the stages one by one: decode, dispatch, store, consumers,
// representation. The run ends with the ratio of ours to the peer and the share of each stage.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/BenchController.h"
#include "common/RatioReporter.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/MessageReader.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

constexpr int kRows = 10000;      // rows the live updates cycle over
constexpr int kUpdates = 200000;  // live updates in one stream
constexpr int kSnapshotRows = 100000;
constexpr int kBatch = 200;  // rows per snapshot message

const char* const kCatalog = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1"><acronyms>
<I_KEY fieldtype="22"/><I_NAME fieldtype="2" length="12"/><I_BOARD fieldtype="2" length="4"/>
<I_PRICE fieldtype="11"/><I_QTY fieldtype="9"/><I_BID fieldtype="11"/><I_ASK fieldtype="11"/>
<I_TIME fieldtype="2" length="8"/>
</acronyms><tables>
<QUOTES type="4"><struct><I_KEY num="0"/><I_NAME num="1"/><I_BOARD num="2"/><I_PRICE num="3"/><I_QTY num="4"/>
<I_BID num="5"/><I_ASK num="6"/><I_TIME num="7"/></struct></QUOTES>
<NOSTORE type="3"><struct><I_KEY num="0"/><I_NAME num="1"/><I_BOARD num="2"/><I_PRICE num="3"/><I_QTY num="4"/>
<I_BID num="5"/><I_ASK num="6"/><I_TIME num="7"/></struct></NOSTORE>
</tables></catalog>)";

enum { PRICE = 3 };

class CCounter : public QvController::CDataConsumer {
public:
    CCounter(QvController::CDataConsumerSupport* support, const char* table) : CDataConsumer(support) {
        AddTable(table);
    }
    void DoUpdate(QvDb2::CTable&, const QvDb2::CRow& row, const QvDb2::CRow&, bool) override {
        sum += row.GetField(PRICE).GetDouble();
        ++count;
    }
    double sum = 0;
    long count = 0;
};

class CView : public QvDb2::IRepresentationEvents {
public:
    void OnRowChanged(int index, const QvDb2::CRow&, QvDb2::CTable&) override { last = index; }
    int last = 0;
};

// The socket's role: the whole stream in reads of at most 64 KiB.
class CMemoryStream : public QvComm2::CInputStream {
public:
    explicit CMemoryStream(const std::string& bytes) : m_bytes(&bytes) {}
    int Read(char* buffer, int capacity, HANDLE) override {
        std::size_t n = m_bytes->size() - m_position;
        if (n == 0) throw Win32::CException("CMemoryStream::Read", "end of the stream");
        if (n > static_cast<std::size_t>(capacity)) n = static_cast<std::size_t>(capacity);
        if (n > 65536) n = 65536;
        std::memcpy(buffer, m_bytes->data() + m_position, n);
        m_position += n;
        return static_cast<int>(n);
    }

private:
    const std::string* m_bytes;
    std::size_t m_position = 0;
};

std::string Fields(long long key, unsigned step) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "\x1e"
                  "0\x1f%lld\x1e"
                  "1\x1fSEC%lld\x1e"
                  "2\x1fTQBR\x1e"
                  "3\x1f%lld.%02u\x1e"
                  "4\x1f%u\x1e"
                  "5\x1f%lld.%02u\x1e"
                  "6\x1f%lld.%02u\x1e"
                  "7\x1f"
                  "10:00:%02u",
                  key, key, 100 + key % 900, step % 100, step % 1000, 99 + key % 900, step % 100,
                  101 + key % 900, step % 100, step % 60);
    return text;
}

// Live changes of code 3, cycling over the rows.
std::string UpdateStream(const char* table) {
    std::string out;
    for (int i = 0; i < kUpdates; ++i) {
        const long long key = i % kRows + 1;
        out += std::string(
                   "\x1c"
                   "3\x1d") +
               table + "\x1d" + std::to_string(key) + Fields(key, static_cast<unsigned>(i / kRows)) + "\x1c";
    }
    return out;
}

// Snapshot messages of kBatch rows, then the end of the snapshot.
std::string SnapshotStream() {
    std::string out;
    for (int first = 1; first <= kSnapshotRows; first += kBatch) {
        out +=
            "\x1c"
            "201\x1dQUOTES";
        for (int key = first; key < first + kBatch && key <= kSnapshotRows; ++key) {
            out += '\x1d';
            out += Fields(key, 0);
        }
        out += "\x1c";
    }
    return out +
           "\x1c"
           "201\x1dQUOTES\x1c";
}

const std::string& Updates() {
    static const std::string stream = UpdateStream("QUOTES");
    return stream;
}

std::vector<QvComm2::CMessage*> Decode(const std::string& stream) {
    CMemoryStream input(stream);
    QvComm2::CMessageReader reader(input, nullptr, nullptr, nullptr);
    std::vector<QvComm2::CMessage*> messages;
    try {
        for (;;) messages.push_back(reader.GetMessage(nullptr, true));
    } catch (const Win32::CException&) {
    }
    return messages;
}

// Fills QUOTES with the rows the updates change.
void Preload(CBenchController& controller) {
    std::string first;
    for (int key = 1; key <= kRows; ++key)
        first +=
            "\x1c"
            "2\x1dQUOTES\x1d" +
            std::to_string(key) + Fields(key, 0) + "\x1c";
    for (QvComm2::CMessage* m : Decode(first)) {
        controller.DispatchMessage(*m);
        m->Release();
    }
}

// ---- the stages ----

void Stage_Decode(benchmark::State& state) {
    for (auto _ : state) {
        CMemoryStream input(Updates());
        QvComm2::CMessageReader reader(input, nullptr, nullptr, nullptr);
        try {
            for (;;) reader.GetMessage(nullptr, true)->Release();
        } catch (const Win32::CException&) {
        }
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

// Dispatches decoded updates; `store` picks the table that keeps them, then consumers and a view.
void Dispatched(benchmark::State& state, bool store, bool consumer, bool representation) {
    CBenchController controller(kCatalog);
    Preload(controller);
    static const std::string noStore = UpdateStream("NOSTORE");
    std::vector<QvComm2::CMessage*> messages = Decode(store ? Updates() : noStore);
    std::unique_ptr<CCounter> counter;
    if (consumer) counter = std::make_unique<CCounter>(&controller, "QUOTES");
    CView view;
    std::unique_ptr<QvDb2::CTableRepresentation> sorted;
    if (representation) {
        sorted = std::make_unique<QvDb2::CTableRepresentation>(*controller.GetDataSource(), "QUOTES", &view,
                                                               nullptr);
        sorted->SetSortOrder(PRICE, true);
        if (!sorted->Connect()) state.SkipWithError("not connected");
    }
    for (auto _ : state)
        for (QvComm2::CMessage* m : messages) controller.DispatchMessage(*m);
    state.SetItemsProcessed(state.iterations() * kUpdates);
    for (QvComm2::CMessage* m : messages) m->Release();
    if (counter) benchmark::DoNotOptimize(counter->sum);
}

void Stage_Dispatch(benchmark::State& s) { Dispatched(s, false, false, false); }
void Stage_Store(benchmark::State& s) { Dispatched(s, true, false, false); }
void Stage_Consumer(benchmark::State& s) { Dispatched(s, true, true, false); }
void Stage_Representation(benchmark::State& s) { Dispatched(s, true, true, true); }

// ---- socket to consumers ----

// Reads the stream as the connection thread does, queues every message as its item and drains the
// queue as the GUI thread does.
void ThroughTheQueue(CBenchController& controller, const std::string& stream) {
    CMemoryStream input(stream);
    QvComm2::CMessageReader reader(input, nullptr, nullptr, nullptr);
    int queued = 0;
    try {
        for (;;) {
            QvComm2::CMessage* m = reader.GetMessage(nullptr, true);
            controller.Post(std::make_unique<QvController::CCommMessageSingleMessage>(m), nullptr);
            m->Release();
            if (++queued == 256) {
                while (controller.ProcessMessage()) {
                }
                queued = 0;
            }
        }
    } catch (const Win32::CException&) {
    }
    while (controller.ProcessMessage()) {
    }
}

void LiveUpdates_Ours(benchmark::State& state) {
    CBenchController controller(kCatalog);
    Preload(controller);
    CCounter counter(&controller, "QUOTES");
    CView view;
    QvDb2::CTableRepresentation sorted(*controller.GetDataSource(), "QUOTES", &view, nullptr);
    sorted.SetSortOrder(PRICE, true);
    if (!sorted.Connect()) state.SkipWithError("not connected");
    for (auto _ : state) ThroughTheQueue(controller, Updates());
    state.SetItemsProcessed(state.iterations() * kUpdates);
    benchmark::DoNotOptimize(counter.sum);
}

void SnapshotLoad_Ours(benchmark::State& state) {
    static const std::string stream = SnapshotStream();
    CBenchController controller(kCatalog);
    CCounter counter(&controller, "QUOTES");
    QvDb2::CTable& table = *controller.GetDataSource()->FindTable("QUOTES");
    for (auto _ : state) {
        ThroughTheQueue(controller, stream);
        state.PauseTiming();
        if (table.GetRowCount() != kSnapshotRows) state.SkipWithError("rows missing");
        controller.GetDataSource()->ClearTable(table);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSnapshotRows);
    benchmark::DoNotOptimize(counter.sum);
}

// ---- the peer: a frame split and an unordered_map of rows, each row handed to one callback ----

struct SPeerStore {
    std::unordered_map<long long, std::vector<std::string>> rows;
    double sum = 0;
    void Tell(const std::vector<std::string>& row) { sum += std::strtod(row[PRICE].c_str(), nullptr); }
};

// Splits the frames at FS and the fields at the other separators: a row message is one row, a
// snapshot a row per GS field; every row is merged into its stored row and handed on.
void PeerRun(SPeerStore& store, const std::string& stream) {
    std::vector<std::string> row(8);
    bool open = false;
    const auto flush = [&] {
        if (!open) return;
        auto& stored = store.rows[std::strtoll(row[0].c_str(), nullptr, 10)];
        if (stored.empty()) stored.resize(8);
        for (std::size_t i = 0; i < 8; ++i)
            if (!row[i].empty()) stored[i].swap(row[i]);
        store.Tell(stored);
        for (std::string& v : row) v.clear();
        open = false;
    };
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t end = stream.find('\x1c', at + 1);
        if (end == std::string::npos) break;
        bool snapshot = false;
        int field = 0, number = -1;
        for (std::size_t f = at + 1; f < end; ++field) {
            std::size_t next = f;
            while (next < end && (stream[next] < 0x1c || stream[next] > 0x1f)) ++next;
            const char separator = field == 0 ? '\x1c' : stream[f - 1];
            if (field == 0) {
                snapshot = stream.compare(f, next - f, "201") == 0;
            } else if (separator == '\x1d' && field >= 2) {
                if (snapshot) flush();
                open = true;
            } else if (separator == '\x1e') {
                number = std::atoi(stream.c_str() + f);
            } else if (separator == '\x1f' && number >= 0 && number < 8) {
                row[static_cast<std::size_t>(number)].assign(stream, f, next - f);
                number = -1;
            }
            f = next + 1;
        }
        flush();
        at = end + 1;
    }
}

void LiveUpdates_Peer(benchmark::State& state) {
    SPeerStore store;
    for (auto _ : state) PeerRun(store, Updates());
    state.SetItemsProcessed(state.iterations() * kUpdates);
    benchmark::DoNotOptimize(store.sum);
}

void SnapshotLoad_Peer(benchmark::State& state) {
    static const std::string stream = SnapshotStream();
    for (auto _ : state) {
        SPeerStore store;
        PeerRun(store, stream);
        if (store.rows.size() != static_cast<std::size_t>(kSnapshotRows)) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(store.sum);
    }
    state.SetItemsProcessed(state.iterations() * kSnapshotRows);
}

BENCHMARK(Stage_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(Stage_Dispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(Stage_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(Stage_Consumer)->Unit(benchmark::kMillisecond);
BENCHMARK(Stage_Representation)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveUpdates_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveUpdates_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotLoad_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotLoad_Peer)->Unit(benchmark::kMillisecond);

// The usual table and ours against the peer, then what each stage adds to the time of a row.
class CStageReporter : public bench_ratio::CRatioReporter {
public:
    void Finalize() override {
        CRatioReporter::Finalize();
        // Each stage's time per row less the stage before it; the dispatch includes the decode only
        // in the full path, so the decode stands on its own.
        const char* stages[] = {"Stage_Decode", "Stage_Dispatch", "Stage_Store", "Stage_Consumer",
                                "Stage_Representation"};
        double previous = 0, total = 0;
        std::vector<std::pair<std::string, double>> shares;
        for (const char* stage : stages) {
            const auto it = Rates().find(stage);
            if (it == Rates().end() || it->second <= 0) return;
            const double perRow = 1e9 / it->second;
            const double own = std::string(stage) == "Stage_Decode" ? perRow : perRow - previous;
            if (std::string(stage) != "Stage_Decode") previous = perRow;
            shares.emplace_back(stage + 6, own);
            total += own;
        }
        std::printf("\n%-16s %10s %8s\n", "stage", "ns/row", "share");
        for (const auto& [name, ns] : shares)
            std::printf("%-16s %10.1f %7.1f%%\n", name.c_str(), ns, 100.0 * ns / total);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CStageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
