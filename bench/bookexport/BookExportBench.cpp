// The workbook export of the listed order books against tessamar-sheet over the DDE library: twenty
// books of 50 levels a side whose volumes change 10^4 times a second in all through the order-book
// monitor, written by the export manager's worker as blocks of eight lines, beside a plain client
// poking the same blocks in one conversation (blocks per second); the time from a change going into
// the monitor to the stand-in's acknowledgement of the block that holds it (p50, p99); and a
// change's time on the monitor's thread (the monitor's change and the export's notice, which queues
// the book unless it waits already), FillItemColumns alone (the worker's, for the books it writes),
// and the notice of a book without levels, which bounds the manager's lock's hold.
//
// A change's volume is its number plus 2, so the largest volume of a written block names the newest
// change it holds; the acknowledgements are seen where this program hands its pokes to the library.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/BookMonitor.h"
#include "common/RatioReporter.h"
#include "common/SheetProcess.h"
#include "terminal/export/ComExcelExport.h"
#include "terminal/export/DdeHelpers.h"
#include "terminal/export/OrderBookExportManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBooks = 20;
constexpr int kLevelsASide = 50;
constexpr int kLevels = 2 * kLevelsASide;
constexpr int kChangesASecond = 10000;
constexpr int kSeconds = 5;
constexpr int kChanges = kChangesASecond * kSeconds;
constexpr int kLines = 8;
constexpr int kBlockRows = kLines + 1;  // RowLineSpacing 1
const std::string kTable = "ORDERBOOK_TQ";
const std::string kBoard = "TQBR";
const std::string kToday = "16.12.2026";

std::string Code(int book) { return "S" + std::to_string(book); }
std::int64_t KeyOf(int book, int level) { return static_cast<std::int64_t>(book) * kLevels + level; }
double PriceOf(int level) {
    const bool sell = level >= kLevelsASide;
    return 100.0 + (sell ? 1 : -1) * 0.01 * (1 + level % kLevelsASide);
}
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

// What the acknowledged pokes of the manager's blocks tell.
class CProbe {
public:
    CProbe() : m_changed(kChanges) { Reset(); }

    void Changed(int change) { m_changed[static_cast<std::size_t>(change)] = Clock::now(); }

    // A poke the stand-in acknowledged: a data line of a block ("R..C4:R..C..") or one of its cells.
    // Read with from_chars: what the probe costs is ours alone, the peer running without it.
    void Acknowledged(std::string_view item, std::string_view text, Clock::time_point sent,
                      Clock::time_point at) {
        int row = 0, column = 0;
        if (item.size() < 4 || item[0] != 'R') return;
        const char* end = item.data() + item.size();
        const auto rowEnd = std::from_chars(item.data() + 1, end, row);
        if (rowEnd.ec != std::errc() || rowEnd.ptr == end || *rowEnd.ptr != 'C' ||
            std::from_chars(rowEnd.ptr + 1, end, column).ec != std::errc() || row < 1)
            return;
        const int block = (row - 1) / kBlockRows;
        const int first = (row - 1) % kBlockRows;
        if (block >= kBooks) return;
        std::lock_guard lock(m_lock);
        if (column == 1 && first == 0) m_started[block] = sent;  // the board: the block's first poke
        if (column < 4) return;
        std::size_t at0 = 0;
        for (int line = first; at0 <= text.size(); ++line) {
            const std::size_t lineEnd = std::min(text.find('\n', at0), text.size());
            if (line == 1 || line == 5) {
                for (const char* p = text.data() + at0; p < text.data() + lineEnd;) {
                    int volume = 0;
                    const auto next = std::from_chars(p, text.data() + lineEnd, volume);
                    if (next.ec != std::errc()) break;
                    m_newest[block] = std::max(m_newest[block], volume - 2);
                    p = next.ptr + (next.ptr < text.data() + lineEnd && *next.ptr == '\t');
                }
            }
            if (line == kLines - 1) Delivered(block, at);
            at0 = lineEnd + 1;
        }
    }

    // Forgets what the blocks delivered so far (the books' first fill).
    void Reset() {
        std::lock_guard lock(m_lock);
        for (int b = 0; b < kBooks; ++b) m_delivered[b] = b - kBooks;
        m_newest.fill(-1);
        m_latencies.clear();
        m_writes.clear();
        m_blocks = 0;
    }
    // Every book's last change is at the stand-in.
    bool AllDelivered() {
        std::lock_guard lock(m_lock);
        for (int b = 0; b < kBooks; ++b)
            if (m_delivered[b] < kChanges - kBooks + b) return false;
        return true;
    }
    long Blocks() {
        std::lock_guard lock(m_lock);
        return m_blocks;
    }
    std::vector<double> Latencies() {
        std::lock_guard lock(m_lock);
        return m_latencies;
    }
    std::vector<double> Writes() {
        std::lock_guard lock(m_lock);
        return m_writes;
    }

private:
    // The block's last line is at the stand-in: so is every change of its book up to the newest it holds.
    void Delivered(int block, Clock::time_point at) {
        const int newest = m_newest[block];
        for (int change = m_delivered[block] + kBooks; change <= newest; change += kBooks)
            m_latencies.push_back(Ms(at - m_changed[static_cast<std::size_t>(change)]));
        m_delivered[block] = std::max(m_delivered[block], newest);
        m_writes.push_back(Ms(at - m_started[block]));
        ++m_blocks;
    }

    std::mutex m_lock;
    std::vector<Clock::time_point> m_changed;  // by change number; written before the change goes in
    std::array<Clock::time_point, kBooks> m_started{};
    std::array<int, kBooks> m_newest{};
    std::array<int, kBooks> m_delivered{};
    std::vector<double> m_latencies;
    std::vector<double> m_writes;
    long m_blocks = 0;
};

std::atomic<CProbe*> g_probe{nullptr};

struct SFigures {
    double blocksPerSecond = 0, p50 = 0, p99 = 0, write = 0, noticeP50 = 0, noticeP99 = 0, noticeMax = 0;
    std::size_t changes = 0;
};
SFigures g_ours;
double g_fillUs = 0;
double g_emptyNoticeUs = 0;

bench_sheet::SSheet& Sheet() { return bench_sheet::Sheet("bookexport-bench"); }

std::unique_ptr<SOrderBookQuote> Level(int book, int level) {
    auto quote = std::make_unique<SOrderBookQuote>();
    quote->key = KeyOf(book, level);
    quote->time = CVarType("10:00:00");
    quote->date = CVarType(kToday.c_str());
    quote->price = CVarType(PriceOf(level));
    quote->volume = CVarType(1);
    quote->side = CVarType(level >= kLevelsASide ? 1 : 0);
    return quote;
}

SKvpExportSettings Settings() {
    SKvpExportSettings settings;
    settings.exportOn = 1;
    settings.workbook = "books";
    settings.sheet = "TQBR";
    std::vector<std::string>& names = settings.markets[kBoard];
    for (int b = 0; b < kBooks; ++b) names.push_back(Code(b));
    return settings;
}

SKvpExportServices Services() {
    SKvpExportServices services;
    services.bookTable = [](const std::string& market) { return market == kBoard ? kTable : std::string(); };
    services.market = [](const std::string& market, std::string& board, std::string& name) {
        board = market;
        name = "Т+ Акции";
        return true;
    };
    services.decimals = [](const std::string&, const std::string&) { return 2; };
    services.today = [] { return kToday; };
    return services;
}

void BM_BookBlocks_Ours(benchmark::State& state) {
    const std::string path = (Sheet().folder / "kvp_exports.xml").string();
    bench_books::CMonitor monitor(kTable);
    std::atomic<int> errors{0};
    std::atomic<bool> stopped{false};
    SKvpExportServices services = Services();
    services.log = [&](const std::string&, bool error) { errors += error; };
    services.stopped = [&] { stopped = true; };
    COrderBookExcelExportManager manager(&monitor, std::move(services), path);
    manager.SetSettings(Settings());
    CProbe probe;
    g_probe = &probe;
    if (!manager.Start()) {
        g_probe = nullptr;
        state.SkipWithError("the export did not start");
        return;
    }
    for (int b = 0; b < kBooks; ++b)
        for (int level = 0; level < kLevels; ++level)
            monitor.UpdateRow(kTable, kBoard, Code(b), Level(b, level), true);
    // The first fill written, the worker idle.
    const Clock::time_point filled = Clock::now();
    while ((probe.Blocks() < kBooks || manager.GetQueuedCount() != 0) &&
           Clock::now() - filled < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    probe.Reset();

    std::vector<double> notices;
    notices.reserve(kChanges);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int change = 0; change < kChanges; ++change) {
            if (change % 10 == 0)
                std::this_thread::sleep_until(start + std::chrono::microseconds(100) * change);
            const int book = change % kBooks;
            auto quote = std::make_unique<SOrderBookQuote>();
            quote->key = KeyOf(book, (change / kBooks * 37) % kLevels);
            quote->volume = CVarType(change + 2);
            probe.Changed(change);
            const Clock::time_point changing = Clock::now();
            monitor.UpdateRow(kTable, kBoard, Code(book), std::move(quote), false);
            notices.push_back(Us(Clock::now() - changing));
        }
        const Clock::time_point driven = Clock::now();
        while (!probe.AllDelivered() && !stopped && Clock::now() - driven < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const long blocks = probe.Blocks();
    manager.Stop();
    g_probe = nullptr;
    if (stopped || errors) {
        state.SkipWithError("the export stopped or logged errors");
        return;
    }
    state.SetItemsProcessed(blocks);
    const std::vector<double> latencies = probe.Latencies();
    const std::vector<double> writes = probe.Writes();
    g_ours.changes = latencies.size();
    g_ours.p50 = Percentile(latencies, 50);
    g_ours.p99 = Percentile(latencies, 99);
    double sum = 0;
    for (double write : writes) sum += write;
    g_ours.write = writes.empty() ? 0 : sum / static_cast<double>(writes.size());
    g_ours.noticeP50 = Percentile(notices, 50);
    g_ours.noticeP99 = Percentile(notices, 99);
    g_ours.noticeMax = Percentile(notices, 100);
    state.counters["p99 ms"] = g_ours.p99;
}
BENCHMARK(BM_BookBlocks_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same blocks (board, the code's text format, code, titles, eight lines of 50 values) poked by a
// client that keeps one conversation.
void BM_BookBlocks_Peer(benchmark::State& state) {
    Sheet();
    std::array<std::string, kLines> lines;
    char text[32];
    for (int level = 0; level < kLevels; ++level) {
        const std::size_t first = level < kLevelsASide ? 0 : 4;
        const char* tab = level % kLevelsASide ? "\t" : "";
        std::snprintf(text, sizeof text, "%s%.2f", tab, PriceOf(level));
        lines[first] += text;
        std::snprintf(text, sizeof text, "%s%d", tab, 2 + level);
        lines[first + 1] += text;
        lines[first + 2] += tab;
        lines[first + 3] += std::string(tab) + "10:00:00";
    }
    DWORD instance = 0;
    DdeInitializeA(&instance, DdeClientCallback, APPCMD_CLIENTONLY, 0);
    HSZ service = DdeCreateStringHandleA(instance, "EXCEL", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(instance, "[books]TQBR", CP_WINANSI);
    HCONV conversation = DdeConnect(instance, service, topic, nullptr);
    int block = 0;
    for (auto _ : state) {
        const int b = 1 + kBlockRows * block;
        DdePoke(instance, conversation, CComExcelExport::CellName(b, 1).c_str(), kBoard.c_str());
        const std::string command =
            "[Select(\"" + CComExcelExport::CellName(b, 2) + "\")][FORMAT.NUMBER(\"@\")]";
        DdeExecuteCommand(instance, conversation, command.c_str());
        DdePoke(instance, conversation, CComExcelExport::CellName(b, 2).c_str(), Code(block).c_str());
        for (int k = 0; k < kLines; ++k)
            DdePoke(instance, conversation, CComExcelExport::CellName(b + k, 3).c_str(),
                    COrderBookExcelExportManager::kTitles[k]);
        for (int k = 0; k < kLines; ++k)
            DdePoke(instance, conversation,
                    CComExcelExport::RangeName(b + k, 4, b + k, 3 + kLevelsASide).c_str(),
                    lines[static_cast<std::size_t>(k)].c_str());
        block = (block + 1) % kBooks;
    }
    DdeDisconnect(conversation);
    DdeUninitialize(instance);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_BookBlocks_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The notice of a book without levels, which the running manager watches but does not list (it is
// queued, read and dropped unwritten): what is left is the queue's look under the lock.
void BM_NoticeOfAnEmptyBook(benchmark::State& state) {
    bench_books::CMonitor monitor(kTable);
    COrderBookExcelExportManager manager(&monitor, Services(), (Sheet().folder / "unused.xml").string());
    manager.SetSettings(Settings());
    if (!manager.Start()) {
        state.SkipWithError("the export did not start");
        return;
    }
    COrderBookSubscription* book = monitor.Subscribe({kTable, kBoard, "EMPTY"}, &manager);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) manager.OnOrderBookChanged(book);
    g_emptyNoticeUs = Us(Clock::now() - start) / static_cast<double>(state.iterations());
    monitor.Unsubscribe(book, &manager);
    manager.Stop();
}
BENCHMARK(BM_NoticeOfAnEmptyBook)->Unit(benchmark::kMicrosecond);

// FillItemColumns alone over a book of 50 levels a side, sorted as the worker sorts it.
void BM_FillItemColumns(benchmark::State& state) {
    std::vector<SOrderBookRow> rows(kLevels);
    for (int level = 0; level < kLevels; ++level) {
        SOrderBookRow& row = rows[static_cast<std::size_t>(level)];
        row.price = PriceOf(level);
        row.volume = 1 + level;
        row.side = level >= kLevelsASide ? 1 : 0;
        std::strcpy(row.time, "10:00:00");
        std::strcpy(row.date, kToday.c_str());
    }
    SKvpExportJob job;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        COrderBookExcelExportManager::FillItemColumns(rows, 2, kToday, job);
        benchmark::DoNotOptimize(job);
    }
    g_fillUs = Us(Clock::now() - start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FillItemColumns)->Unit(benchmark::kMicrosecond);

class CReporter : public bench_ratio::CRatioReporter {
public:
    void Finalize() override {
        CRatioReporter::Finalize();
        const auto ours = Rates().find("BM_BookBlocks_Ours");
        const auto peer = Rates().find("BM_BookBlocks_Peer");
        if (ours != Rates().end() && peer != Rates().end())
            std::printf("blocks a second: ours %.1f, the plain client %.1f, ratio %.3f (target 0.8)\n",
                        ours->second, peer->second, ours->second / peer->second);
        if (g_ours.changes)
            std::printf(
                "change to the stand-in over %zu changes: p50 %.1f ms, p99 %.1f ms (target p99 under "
                "200 ms); a block's write %.2f ms\n",
                g_ours.changes, g_ours.p50, g_ours.p99, g_ours.write);
        std::printf(
            "a change on the monitor's thread (with the notice): p50 %.1f us, p99 %.1f us, "
            "max %.1f us; FillItemColumns alone %.1f us; the notice of "
            "a book without levels, a bound of the lock's hold, %.2f us (target under 100 us an "
            "update)\n",
            g_ours.noticeP50, g_ours.noticeP99, g_ours.noticeMax, g_fillUs, g_emptyNoticeUs);
    }
};

}  // namespace

// The stand-in's acknowledgements, where this program hands a transaction to the DDE library: this
// definition comes before the library's and passes every call on to it.
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV conversation, HSZ item, UINT format,
                              UINT type, DWORD timeout, DWORD* result) {
    using Real = HDDEDATA (*)(const BYTE*, DWORD, HCONV, HSZ, UINT, UINT, DWORD, DWORD*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "DdeClientTransaction"));
    const Clock::time_point sent = Clock::now();
    const HDDEDATA answer = real(data, size, conversation, item, format, type, timeout, result);
    CProbe* probe = g_probe.load();
    if (probe && answer && type == XTYP_POKE && item && data && size != static_cast<DWORD>(-1) && size > 0) {
        char name[64];
        DdeQueryStringA(0, item, name, sizeof name, CP_WINANSI);
        probe->Acknowledged(name, std::string_view(reinterpret_cast<const char*>(data), size - 1), sent,
                            Clock::now());
    }
    return answer;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
