// The server's messaging through a server controller of the demo catalog, each beside a peer doing
// the same work plainly:
// - News: a news-list answer's 10^5 records into the news log, newest first, beside the same records
//   put into a std::multimap by the same time key.
// - Download: a 16 MiB file in the server's FILES blocks (five unpadded base64 chunks a block), decoded
//   and written, beside OpenSSL's EVP_DecodeBlock of the same chunks and a plain write of the bytes.
// - TableAnswer: a 220 answer of 10^5 rows merged into LIMIT_TYPES, beside the same rows as the
//   table's snapshot.
// The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/foundation/Base64.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

// Reads the catalog from disk on each call, so every SController built pays for it once, before
// its timed loop.
std::string DemoCatalog() {
    return testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
}

// Each benchmark builds its own controller, so rows or news stored by one are not carried into
// another. The factories are reset to a default-constructed set, and Start() runs in the
// constructor, before any frame can be dispatched.
struct SController {
    SController()
        : bench(0, DemoCatalog(), {},
                [](CServerServiceFactories& factories) { factories = CServerServiceFactories(); }) {
        bench.controller->Start();
    }
    server_test::SControllerBench bench;
};

// Hands one whole frame to the controller synchronously, so a caller's timing covers the parsing
// and the storing. `snapshot` picks the handler and has to agree with the code inside the frame.
// The message is created on the heap because it is given up through Release(), not delete.
bool Dispatch(CServerController& controller, const std::string& frame, bool snapshot = false) {
    auto* message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    const bool taken = snapshot ? controller.OnSnapshotMessage(*message) : controller.OnCode220(*message);
    message->Release();
    return taken;
}

// ---- news ----

constexpr int kNews = 100000;

// Builds the same records on every call, so both news benchmarks get equal input. Ids start at 1,
// and the texts are made here, outside the timed loops.
std::vector<SLogNews> NewsItems() {
    std::vector<SLogNews> items(kNews);
    for (int i = 0; i < kNews; ++i) {
        SLogNews& item = items[static_cast<std::size_t>(i)];
        item.id = i + 1;
        item.msgnum = i + 1;
        item.msgflag = 0;
        // The prime step scatters the minutes, so records do not arrive in time order: i = 1 gives
        // 7919 % 1440 = 719, that is 02.12.2026 11:59:01. Day, minute and second together repeat
        // every 10,080 records, so up to ten records share one time.
        const int minute = (i * 7919) % (24 * 60);
        char time[32];
        std::snprintf(time, sizeof time, "%02d.12.2026 %02d:%02d:%02d", 1 + i % 28, minute / 60, minute % 60,
                      i % 60);
        item.datetime = time;
        item.msgtext = "Новость " + std::to_string(i);
    }
    return items;
}

void News_Ours(benchmark::State& state) {
    SController controller;
    CNewsLogController log(*controller.bench.controller);
    const std::vector<SLogNews> items = NewsItems();
    for (auto _ : state) {
        log.AddHistory(items);
        benchmark::DoNotOptimize(log.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kNews);
}

void News_Peer(benchmark::State& state) {
    const std::vector<SLogNews> items = NewsItems();
    for (auto _ : state) {
        // A multimap, because records with equal times must all stay; std::greater puts the newest
        // first. TimeKey runs inside the timed loop, so turning the text time into a key counts as
        // part of the peer's work.
        std::multimap<std::int64_t, SLogNews, std::greater<>> ordered;
        for (const SLogNews& item : items) ordered.emplace(CNewsLogController::TimeKey(item.datetime), item);
        benchmark::DoNotOptimize(ordered.size());
    }
    state.SetItemsProcessed(state.iterations() * kNews);
}

// ---- download ----

constexpr std::size_t kFileBytes = 16u << 20;
// A multiple of 3, so a full chunk encodes to 200 characters with no padding. Only the last chunk,
// 16 bytes of the 16 MiB, ends in "==".
constexpr std::size_t kChunk = 150;

struct SDownload {
    SDownload() {
        // The pattern repeats every 251 bytes, which does not line up with 150-byte chunks, so a
        // lost chunk or two swapped neighbours change the file and fail the final comparison.
        for (std::size_t i = 0; i < kFileBytes; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            std::vector<BYTE> encoded;
            Win32::Base64Encode(bytes.data() + at, std::min(kChunk, bytes.size() - at), encoded);
            chunks.emplace_back(encoded.begin(), encoded.end());
        }
    }
    // The answers of request `number`, the end marker last.
    std::vector<std::string> Frames(LONG number) const {
        std::vector<std::string> frames;
        int block = 1;
        // The inner loop advances c, the outer one only the block number, which starts at 1. The
        // 111,849 chunks make 22,370 blocks, the last holding four chunks.
        for (std::size_t c = 0; c < chunks.size(); ++block) {
            CRequestText answer;
            answer.Fs("220").Gs("FILES").UsNumber(number, true).Gs(nullptr).Rs("3").UsNumber(block, true);
            for (int k = 0; k < 5 && c < chunks.size(); ++k, ++c) {
                std::string text = chunks[c];
                while (!text.empty() && text.back() == '=') text.pop_back();
                // Chunks take fields 4 to 8 in order, which is why a block holds no more than
                // five; field 9 follows them.
                answer.RsNumber(4 + k, true).Us(text);
            }
            answer.Rs("9").Us("1");
            frames.push_back(answer.Fs(nullptr).GetText());
        }
        // The end marker repeats the request number but carries no block fields.
        CRequestText end;
        end.Fs("220").Gs("FILES").UsNumber(number, true);
        frames.push_back(end.Fs(nullptr).GetText());
        return frames;
    }
    std::string bytes;
    std::vector<std::string> chunks;  // padded, as EVP_DecodeBlock takes them
    testing_support::TempDir folder;
};

void Download_Ours(benchmark::State& state) {
    SController controller;
    CServerController& server = *controller.bench.controller;
    SDownload download;
    SLogFile file;
    file.id = 1;
    file.localPath = download.folder.file("ours.bin");
    for (auto _ : state) {
        state.PauseTiming();
        // Every run makes a new request, and its frames must carry the number that request
        // returned. Building them stays outside the timing.
        const std::vector<std::string> frames = download.Frames(server.RequestFile(file));
        state.ResumeTiming();
        for (const std::string& frame : frames) Dispatch(server, frame);
    }
    // Every run writes to the same path, so this checks the file as the last run left it.
    if (testing_support::ReadAll(file.localPath) != download.bytes) state.SkipWithError("the file differs");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}

void Download_Peer(benchmark::State& state) {
    SDownload download;
    const std::string path = download.folder.file("peer.bin");
    std::vector<unsigned char> out(kChunk + 3);
    for (auto _ : state) {
        std::string decoded;
        for (const std::string& chunk : download.chunks) {
            const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(chunk.data()),
                                          static_cast<int>(chunk.size()));
            std::size_t size = static_cast<std::size_t>(n);
            // EVP_DecodeBlock counts padding as decoded zero bytes. For the last chunk it returns
            // 18 for 24 characters, and the two '=' bring that down to 16.
            for (std::size_t i = chunk.size(); i > 0 && chunk[i - 1] == '='; --i) --size;
            decoded.append(reinterpret_cast<const char*>(out.data()), size);
        }
        std::FILE* written = std::fopen(path.c_str(), "wb");
        std::fwrite(decoded.data(), 1, decoded.size(), written);
        std::fclose(written);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}

// ---- table answers ----

constexpr int kRows = 100000;

// One message of every row of LIMIT_TYPES: code and table, then the rows.
std::string RowsFrame(const char* code, bool request) {
    CRequestText text;
    text.Fs(code).Gs("LIMIT_TYPES");
    if (request) text.Us("0");
    // Keys are distinct, and the other values derive from them: key 57 gives 7 in field 1 and 1 in
    // field 6.
    for (int key = 1; key <= kRows; ++key) {
        text.Gs(nullptr).Rs("0").UsNumber(key, true).Rs("1").UsNumber(key % 50, true).Rs("2").Us("TQBR");
        text.Rs("4").UsNumber(118, true).Rs("5").UsNumber(119, true).Rs("6").UsNumber(key % 7, true);
    }
    return text.Fs(nullptr).GetText();
}

// `answer` sets both the frame's code and the handler: 220 goes to OnCode220, 201 to
// OnSnapshotMessage.
void TableAnswer(benchmark::State& state, bool answer) {
    SController controller;
    CServerController& server = *controller.bench.controller;
    QvDb2::CTable& table = controller.bench.controller->Table("LIMIT_TYPES");
    const std::string frame = RowsFrame(answer ? "220" : "201", answer);
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, runs after the first would meet rows already stored under the same keys.
        server.GetServerDataSource()->StoreClear(table);
        state.ResumeTiming();
        Dispatch(server, frame, !answer);
    }
    // Dispatch's result is dropped in the loop, so a refused frame shows up here as a wrong row
    // count.
    if (table.GetRowCount() != static_cast<std::uint32_t>(kRows)) state.SkipWithError("rows missing");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void TableAnswer_Ours(benchmark::State& state) { TableAnswer(state, true); }
// The peer here is the same controller's snapshot path, not a separate library.
void TableAnswer_Peer(benchmark::State& state) { TableAnswer(state, false); }

BENCHMARK(News_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(News_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(Download_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Download_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(TableAnswer_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TableAnswer_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
