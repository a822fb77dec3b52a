// The session against tools/market-sim: the time from "Connect" to the end of the initial load of a
// 10^5-row table, and the rate of row changes that reach the table over loopback, through the
// running program (its own composition and message loop, the drain its main window runs). Beside
// each, a peer doing the same work plainly: a socket client that logs in, subscribes the same
// tables, splits the frames and keeps the rows in an unordered_map. The run ends with the ratio of
// ours to the peer, and how long a message posted to the window thread waited during the burst.
//
// Tick to pixel: changes sent at 10^5 a second to a table that a table view of the running program
// shows; the time from a change's send to the end of the view's first paint after the table took
// it, for the changes of the rows on the view's page.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include "platform/ui/Application.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/GeneratedFeed.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tableview/TableViewOptions.h"

namespace {

using namespace server_test;

constexpr int kLoadRows = 100000;
constexpr int kFeedRows = 10000;
constexpr int kChanges = 1000000;  // the burst of generated changes, sent as fast as it is taken
constexpr int kRate = 10000000;    // row changes a second asked of the simulator: more than either takes
const char* const kTable = "SECURITIES_TQBR";

std::string Scenario(const std::string& name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

// The load: 10^5 generated rows of the demo market's share instruments. The updates: changes of
// 10^4 such rows at a rate above what either side takes.
std::vector<std::string> SimulatorArgs(bool load) {
    std::vector<std::string> args = {
        "--catalog", Scenario("demo-catalog.xml"), "--data", Scenario("demo-market.txt"), "--table", kTable};
    if (load)
        args.insert(args.end(), {"--rows", std::to_string(kLoadRows)});
    else
        args.insert(args.end(), {"--rows", std::to_string(kFeedRows), "--rate", std::to_string(kRate),
                                 "--changes", std::to_string(kChanges)});
    return args;
}

// Our controller over the demo catalog, its settings naming the simulator.
struct SOurs {
    explicit SOurs(int port) : bench(0, testing_support::ReadAll(Scenario("demo-catalog.xml"))) {
        settings.m_servers.resize(2);
        SConnectionSettings& connection = settings.m_servers[0].Connection;
        connection.hosts.push_back({"127.0.0.1", port, "bench"});
        connection.User = "trader";
        connection.Passwd = "demo";
        bench.host.settings = &settings;
        bench.controller->Start();
    }
    bool Load() {
        return bench.controller->Connect() &&
               bench.controller->PumpUntil([&] { return bench.controller->IsReady(); }, 120000);
    }
    SControllerBench bench;
    CSettings settings;
};

// The plain client: frames split at FS, the rows of the snapshots by table and key. It asks for
// compression as the controller does, so both get the same wire, and inflates the blocks with zlib.
class CPeer {
public:
    explicit CPeer(int port) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) m_socket = -1;
    }
    ~CPeer() {
        if (m_socket >= 0) ::close(m_socket);
        if (m_compressed) inflateEnd(&m_zlib);
    }
    bool Send(const std::string& notation) {
        const std::string bytes = protocol_test::Wire(notation);
        return m_socket >= 0 && ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                    static_cast<ssize_t>(bytes.size());
    }
    // Reads frames until `last` (wire bytes without the FS) has come or the socket ends.
    bool ReadUntil(const std::string& last) {
        return Read([&](const std::string& frame) { return frame == last; });
    }
    // Reads until `count` changes have come; false when the socket ended first.
    bool ReadChanges(std::size_t count) {
        return Read([&](const std::string&) { return changes >= count; });
    }
    // Frames, each taken in, until `enough` holds after one.
    template <class F>
    bool Read(F&& enough) {
        char chunk[1 << 16];
        for (;;) {
            for (;;) {
                const std::size_t begin = m_buffer.find('\034', m_at);
                if (begin == std::string::npos) break;
                const std::size_t end = m_buffer.find('\034', begin + 1);
                if (end == std::string::npos) break;
                const std::string frame = m_buffer.substr(begin + 1, end - begin - 1);
                m_at = end + 1;
                if (!m_compressed && frame == "200\0351000") {
                    // Everything after the switch is compressed blocks.
                    const std::string rest = m_buffer.substr(m_at);
                    m_buffer.erase(m_at);
                    m_compressed = inflateInit(&m_zlib) == Z_OK;
                    Inflate(rest.data(), rest.size());
                }
                Take(frame);
                if (enough(frame)) return true;
            }
            m_buffer.erase(0, m_at);
            m_at = 0;
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (got <= 0) return false;
            if (m_compressed)
                Inflate(chunk, static_cast<std::size_t>(got));
            else
                m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    std::size_t changes = 0;
    std::unordered_map<std::string, std::string> rows;  // "table key" to the row's fields

private:
    // Blocks of a 16-bit big-endian length and the bytes, one zlib stream, onto the frame buffer.
    void Inflate(const char* bytes, std::size_t size) {
        m_raw.append(bytes, size);
        std::size_t at = 0;
        for (;;) {
            if (m_blockLeft == 0) {
                if (m_raw.size() - at < 2) break;
                m_blockLeft =
                    (static_cast<unsigned char>(m_raw[at]) << 8) | static_cast<unsigned char>(m_raw[at + 1]);
                at += 2;
            }
            const std::size_t take = std::min(m_blockLeft, m_raw.size() - at);
            if (take == 0) break;
            m_zlib.next_in = reinterpret_cast<Bytef*>(m_raw.data() + at);
            m_zlib.avail_in = static_cast<uInt>(take);
            do {
                char out[1 << 16];
                m_zlib.next_out = reinterpret_cast<Bytef*>(out);
                m_zlib.avail_out = sizeof out;
                if (inflate(&m_zlib, Z_SYNC_FLUSH) == Z_DATA_ERROR) return;
                m_buffer.append(out, sizeof out - m_zlib.avail_out);
            } while (m_zlib.avail_in > 0 || m_zlib.avail_out == 0);
            at += take;
            m_blockLeft -= take;
        }
        m_raw.erase(0, at);
    }
    // "201" GS table (GS row)...: each row RS-separated, its first field the key.
    void Take(const std::string& frame) {
        if (frame.rfind("201\035", 0) == 0 || frame.rfind("205\035", 0) == 0) {
            const std::size_t tableEnd = frame.find('\035', 4);
            if (tableEnd == std::string::npos) return;
            const std::string table = frame.substr(4, tableEnd - 4);
            for (std::size_t at = tableEnd; at != std::string::npos;) {
                const std::size_t next = frame.find('\035', at + 1);
                const std::string row =
                    frame.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
                const std::size_t keyEnd = row.find('\036', 1);
                rows[table + " " + row.substr(0, keyEnd)] = row;
                at = next;
            }
        } else if (frame.rfind("3\035", 0) == 0) {
            // "3" GS table GS key RS number US value ...: the row's fields by key.
            const std::size_t tableEnd = frame.find('\035', 2);
            const std::size_t keyEnd = frame.find('\036', tableEnd + 1);
            if (tableEnd == std::string::npos) return;
            rows[frame.substr(2, tableEnd - 2) + " " + frame.substr(tableEnd + 1, keyEnd - tableEnd - 1)] =
                frame.substr(keyEnd == std::string::npos ? frame.size() : keyEnd);
            ++changes;
        }
    }
    int m_socket = -1;
    std::string m_buffer;
    std::size_t m_at = 0;
    bool m_compressed = false;
    z_stream m_zlib{};
    std::string m_raw;
    std::size_t m_blockLeft = 0;
};

// What the controller asks for the demo catalog's tables, as plain subscriptions.
const char* const kTables[] = {"SECURITIES_TQBR", "SECURITIES_PSFU", "CLIENTS",
                               "USERS",           "PORTFOLIO_TQ",    "NEWS"};

bool PeerLogin(CPeer& peer) {
    return peer.Send("|100^1`trader`demo|") && peer.ReadUntil(protocol_test::Wire("200^1")) &&
           peer.Send("|100^1000`2`0`0|") && peer.ReadUntil(protocol_test::Wire("200^1000"));
}

double g_loadOurs = 0, g_loadPeer = 0, g_rateOurs = 0, g_ratePeer = 0;

void BM_ConnectToEndOfLoad_Ours(benchmark::State& state) {
    protocol_test::CSimulator sim(SimulatorArgs(true));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ours = std::make_unique<SOurs>(sim.Port());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!ours->Load() || ours->bench.controller->Table(kTable).GetRowCount() < kLoadRows)
            state.SkipWithError("the load did not end");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        ours.reset();
        state.ResumeTiming();
    }
    g_loadOurs = total / static_cast<double>(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(kLoadRows / g_loadOurs);
}

void BM_ConnectToEndOfLoad_Peer(benchmark::State& state) {
    protocol_test::CSimulator sim(SimulatorArgs(true));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CPeer peer(sim.Port());
        bool loaded = PeerLogin(peer);
        for (const char* table : kTables) loaded = loaded && peer.Send(std::string("|101^") + table + "|");
        loaded = loaded && peer.Send("|100^50`EODL|") && peer.ReadUntil(protocol_test::Wire("200^50`EODL"));
        if (!loaded || peer.rows.size() < kLoadRows) state.SkipWithError("the peer's load did not end");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_loadPeer = total / static_cast<double>(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(kLoadRows / g_loadPeer);
}

// The program's own message loop until `done` holds, looked at every millisecond; false when the
// time ran out.
bool RunLoopUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    QEventLoop loop;
    QTimer check;
    bool held = false;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) {
            held = true;
            loop.quit();
        } else if (std::chrono::steady_clock::now() >= end) {
            loop.quit();
        }
    });
    check.start(1);
    loop.exec();
    return held;
}

// The key of the burst's last change and the step it leaves: once the table holds it, every change
// before it has been stored too (the queue keeps the order).
constexpr long long kLastKey = (kChanges - 1) % kFeedRows + 1;

int StoredStep(QvDb2::CTable& table, long long key) {
    try {
        const QvDb2::CRow row = table.GetRow(CVarType(key));
        const double value = row.GetField(table, "I_MINSTEP").GetDouble();
        return static_cast<int>(std::lround((value - std::floor(value + 1e-9)) * 100)) % 100;
    } catch (...) {
        return -1;
    }
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value below which the fraction `p` of the sorted values lies.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// Posts a callback to the window thread every 20 ms, as a timer or another thread of the program
// does, and writes down how long each waited for its run. The queue is the process's: a stamp
// still waiting when the probe goes runs in the next program, so the stamps share the waits.
class CWindowThreadProbe {
public:
    CWindowThreadProbe()
        : m_poster([this] {
              while (!m_done) {
                  CCustomCallbackQueue::Instance().Post(new CStamp(m_waits));
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~CWindowThreadProbe() { Stop(); }
    void Stop() {
        m_done = true;
        if (m_poster.joinable()) m_poster.join();
    }
    // "p50 p99 max" in milliseconds of the callbacks that ran.
    std::string Summary() {
        std::vector<double> waits;
        {
            std::lock_guard<std::mutex> hold(m_waits->lock);
            waits = m_waits->values;
        }
        std::sort(waits.begin(), waits.end());
        char text[128];
        std::snprintf(text, sizeof text, "p50 %.1f ms, p99 %.1f ms, max %.1f ms of %zu",
                      Percentile(waits, 0.5), Percentile(waits, 0.99), waits.empty() ? 0 : waits.back(),
                      waits.size());
        return text;
    }

private:
    struct SWaits {
        std::mutex lock;
        std::vector<double> values;
    };

    class CStamp : public CustomCallback {
    public:
        explicit CStamp(std::shared_ptr<SWaits> waits) : m_waits(std::move(waits)), m_posted(Clock::now()) {}
        void Run() override {
            {
                std::lock_guard<std::mutex> hold(m_waits->lock);
                m_waits->values.push_back(Milliseconds(Clock::now() - m_posted));
            }
            delete this;
        }

    private:
        std::shared_ptr<SWaits> m_waits;
        Clock::time_point m_posted;
    };

    std::shared_ptr<SWaits> m_waits = std::make_shared<SWaits>();
    std::atomic<bool> m_done{false};
    std::thread m_poster;
};

std::string g_burstWaits, g_pixelWaits;

void BM_SustainedRowChanges_Ours(benchmark::State& state) {
    for (auto _ : state) {
        program_test::CDemoRun run(SimulatorArgs(false));
        run.Run([&](program::CProgram& program) {
            if (!RunLoopUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                              std::chrono::seconds(120))) {
                state.SkipWithError("the load did not end");
                return;
            }
            // The burst began with the end of the load.
            const auto start = std::chrono::steady_clock::now();
            CWindowThreadProbe probe;
            QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->FindTable(kTable);
            const int last = protocol_test::GeneratedFinalStep(kLastKey, kChanges, kFeedRows);
            if (!table || !RunLoopUntil([&] { return StoredStep(*table, kLastKey) == last; },
                                        std::chrono::seconds(300)))
                state.SkipWithError("the burst did not reach the table");
            g_rateOurs =
                kChanges / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            probe.Stop();
            g_burstWaits = probe.Summary();
        });
    }
    state.counters["changes/s"] = benchmark::Counter(g_rateOurs);
}

void BM_SustainedRowChanges_Peer(benchmark::State& state) {
    protocol_test::CSimulator sim(SimulatorArgs(false));
    for (auto _ : state) {
        CPeer peer(sim.Port());
        bool loaded = PeerLogin(peer);
        for (const char* table : kTables) loaded = loaded && peer.Send(std::string("|101^") + table + "|");
        loaded = loaded && peer.Send("|100^50`EODL|") && peer.ReadUntil(protocol_test::Wire("200^50`EODL"));
        if (!loaded) state.SkipWithError("the peer's load did not end");
        const auto start = std::chrono::steady_clock::now();
        peer.changes = 0;
        if (!peer.ReadChanges(kChanges)) state.SkipWithError("the peer's burst did not end");
        g_ratePeer =
            kChanges / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["changes/s"] = benchmark::Counter(g_ratePeer);
}

// ---- tick to pixel ----

constexpr int kPixelRows = 10000;
constexpr int kPixelRate = 100000;
// Five seconds of the rate, less than the 100 steps of every row: a change's key and step name its
// serial, and so the time the simulator's schedule sent it.
constexpr int kPixelChanges = 500000;

// When the table took each change of the rows on the view's page, and the earliest a change was
// taken after its scheduled send, which stands for the schedule's start.
class CStoreTimes : public QvController::CDataConsumer {
public:
    CStoreTimes(QvController::CDataConsumerSupport* support, int pageRows)
        : CDataConsumer(support), m_pageRows(pageRows) {
        AddTable(kTable);
    }
    bool TakesOldRow(const QvDb2::CTable&) const override { return false; }
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& row, const QvDb2::CRow&, bool changed) override {
        if (!changed) return;
        if (m_column < 0) m_column = table.GetColumnIndex("I_MINSTEP", -1);
        const long long key = row.GetField(0).GetInt64();
        const double value = row.GetField(static_cast<unsigned>(m_column)).GetDouble();
        const long long step = std::lround((value - std::floor(value + 1e-9)) * 100) % 100;
        const long long serial = step * kPixelRows + key - 1;
        const Clock::time_point now = Clock::now();
        const Clock::time_point start =
            now - std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(static_cast<double>(serial) / kPixelRate));
        if (taken == 0 || start < scheduleStart) scheduleStart = start;
        ++taken;
        if (watching && key <= m_pageRows) pending.push_back({serial, now});
    }
    Clock::time_point SentAt(long long serial) const {
        return scheduleStart + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(static_cast<double>(serial) / kPixelRate));
    }

    struct STaken {
        long long serial;
        Clock::time_point at;
    };
    std::vector<STaken> pending;
    bool watching = false;
    long long taken = 0;
    Clock::time_point scheduleStart{};

private:
    int m_pageRows;
    int m_column = -1;
};

// The end of every frame that paints the view's widgets: the changes the table took before its
// first paint began are on the screen once the frame's paints have returned to the event loop.
class CPaintEnds : public QObject {
public:
    explicit CPaintEnds(CStoreTimes& stores) : m_stores(stores) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_frameOpen) return false;
        m_frameOpen = true;
        const Clock::time_point begin = Clock::now();
        auto& pending = m_stores.pending;
        const auto shown = std::partition(pending.begin(), pending.end(),
                                          [&](const CStoreTimes::STaken& t) { return t.at >= begin; });
        m_frame.assign(shown, pending.end());
        pending.erase(shown, pending.end());
        QTimer::singleShot(0, this, [this] {
            const Clock::time_point end = Clock::now();
            for (const CStoreTimes::STaken& t : m_frame) painted.push_back({t.serial, end});
            m_frame.clear();
            m_frameOpen = false;
        });
        return false;
    }
    std::vector<CStoreTimes::STaken> painted;

private:
    CStoreTimes& m_stores;
    std::vector<CStoreTimes::STaken> m_frame;
    bool m_frameOpen = false;
};

double g_pixelP50 = 0, g_pixelP99 = 0, g_pixelFirst = 0, g_pixelLast = 0;
std::size_t g_pixelSamples = 0, g_queuedEarly = 0, g_queuedLate = 0;

void BM_TickToPixel_Ours(benchmark::State& state) {
    for (auto _ : state) {
        program_test::CDemoRun run({"--catalog", Scenario("demo-catalog.xml"), "--data",
                                    Scenario("demo-market.txt"), "--table", kTable, "--rows",
                                    std::to_string(kPixelRows), "--rate", std::to_string(kPixelRate),
                                    "--changes", std::to_string(kPixelChanges)});
        run.Run([&](program::CProgram& program) {
            CServerController& controller = program.GetBinding(0)->GetController();
            constexpr int kPageRows = 20;
            CStoreTimes stores(&controller, kPageRows);
            if (!RunLoopUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                              std::chrono::seconds(120))) {
                state.SkipWithError("the load did not end");
                return;
            }
            // The view of the table as the openers open one; its first rows are the first keys.
            mainframe::CMainFrame* frame = program.GetFrame();
            auto options = std::make_unique<TableViewOptions>();
            options->table = kTable;
            ::PostMessage(frame->m_hWnd, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.release()), 0);
            HWND list = nullptr;
            RunLoopUntil(
                [&] {
                    if (const HWND child = GetWindow(frame->GetMdiClient(), GW_CHILD))
                        if (const HWND view = GetWindow(child, GW_CHILD)) list = GetWindow(view, GW_CHILD);
                    return list && ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) == kPixelRows;
                },
                std::chrono::seconds(30));
            QWidget* widget = list ? platform::ui::WidgetOf(list) : nullptr;
            if (!widget) {
                state.SkipWithError("the view did not open");
                return;
            }
            if (::SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0) < kPageRows)
                state.SkipWithError("the view shows fewer rows than the page watched");
            CPaintEnds paints(stores);
            widget->installEventFilter(&paints);
            for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(&paints);
            stores.watching = true;

            CWindowThreadProbe probe;
            std::vector<std::size_t> queued;
            QTimer sample;
            QObject::connect(&sample, &QTimer::timeout,
                             [&] { queued.push_back(controller.GetQueuedMessages()); });
            sample.start(100);
            if (!RunLoopUntil([&] { return stores.taken >= kPixelChanges; }, std::chrono::seconds(120)))
                state.SkipWithError("the burst did not reach the table");
            RunLoopUntil([&] { return stores.pending.empty(); }, std::chrono::seconds(2));
            sample.stop();
            probe.Stop();
            g_pixelWaits = probe.Summary();
            widget->removeEventFilter(&paints);
            for (QWidget* child : widget->findChildren<QWidget*>()) child->removeEventFilter(&paints);

            // Latencies in the order of the changes' sending.
            std::sort(paints.painted.begin(), paints.painted.end(),
                      [](const auto& a, const auto& b) { return a.serial < b.serial; });
            std::vector<double> latencies;
            for (const auto& p : paints.painted)
                latencies.push_back(Milliseconds(p.at - stores.SentAt(p.serial)));
            const std::size_t fifth = latencies.size() / 5;
            const auto median = [](std::vector<double> v) {
                std::sort(v.begin(), v.end());
                return Percentile(v, 0.5);
            };
            g_pixelFirst = median({latencies.begin(), latencies.begin() + static_cast<long>(fifth)});
            g_pixelLast = median({latencies.end() - static_cast<long>(fifth), latencies.end()});
            std::sort(latencies.begin(), latencies.end());
            g_pixelP50 = Percentile(latencies, 0.5);
            g_pixelP99 = Percentile(latencies, 0.99);
            g_pixelSamples = latencies.size();
            const std::size_t seconds = std::min<std::size_t>(queued.size(), 10);
            g_queuedEarly = queued.empty() ? 0 : *std::max_element(queued.begin(), queued.begin() + seconds);
            g_queuedLate = queued.empty() ? 0 : *std::max_element(queued.end() - seconds, queued.end());
        });
    }
    state.counters["p99 ms"] = benchmark::Counter(g_pixelP99);
}

BENCHMARK(BM_ConnectToEndOfLoad_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ConnectToEndOfLoad_Peer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SustainedRowChanges_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SustainedRowChanges_Peer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TickToPixel_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The window layer's application object, as the program's own main makes it; offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_loadOurs > 0 && g_loadPeer > 0)
        std::printf("connect to end of load, %d rows: ours/peer time %.2f\n", kLoadRows,
                    g_loadOurs / g_loadPeer);
    if (g_rateOurs > 0 && g_ratePeer > 0)
        std::printf("sustained row changes: ours/peer rate %.2f\n", g_rateOurs / g_ratePeer);
    if (!g_burstWaits.empty())
        std::printf("window thread during the burst, a posted message's wait: %s\n", g_burstWaits.c_str());
    if (g_pixelSamples > 0) {
        std::printf(
            "tick to pixel at %d changes/s: p50 %.1f ms, p99 %.1f ms over %zu changes of the page's rows\n",
            kPixelRate, g_pixelP50, g_pixelP99, g_pixelSamples);
        std::printf(
            "  the backlog: median latency %.1f ms in the first fifth of the burst, %.1f ms in the last; "
            "messages queued at most %zu in the first second, %zu in the last\n",
            g_pixelFirst, g_pixelLast, g_queuedEarly, g_queuedLate);
        std::printf("  window thread, a posted message's wait: %s\n", g_pixelWaits.c_str());
    }
    return 0;
}
