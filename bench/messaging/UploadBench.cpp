// A file of 5 MiB less a byte sent through the talking-system window, beside a peer doing the same
// work plainly:
// - Upload: the window's slices of the accepted file (its FILES rows encoded into base64 slots and
//   handed to the server controller's connection to market-sim), then the end of the upload, beside
//   OpenSSL's EVP_EncodeBlock of the same 189-byte chunks into the same row texts and one plain write
//   of them to a file.
// Items are file bytes. Counter stall_ms: the longest slice, the longest the window keeps its events
// waiting. The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "terminal/foundation/Base64.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr std::size_t kFileBytes = 5242879;

std::string Scenario(const char* name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

std::string FileBytes() {
    std::string bytes(kFileBytes, '\0');
    for (std::size_t i = 0; i < kFileBytes; ++i) bytes[i] = static_cast<char>((i * 131 + i / 253) & 0xFF);
    return bytes;
}

// A controller of the first server logged in to the demo market, which keeps the uploads; with the
// file log the talking system's window listens to.
struct SDemoServer {
    SDemoServer()
        : bench(0, testing_support::ReadAll(Scenario("demo-catalog.xml")), {},
                [](CServerServiceFactories& factories) {
                    factories.Set(EServerService::FileLog, MakeFileLogFactory());
                }) {
        sim = std::make_unique<protocol_test::CSimulator>(
            std::vector<std::string>{"--catalog", Scenario("demo-catalog.xml"), "--data",
                                     Scenario("demo-market.txt"), "--uploads", uploads.path().string()});
        settings.m_servers.resize(2);
        settings.m_servers[0].Connection.hosts.push_back({"127.0.0.1", sim->Port(), "demo"});
        settings.m_servers[0].Connection.User = "trader";
        settings.m_servers[0].Connection.Passwd = "demo";
        bench.host.settings = &settings;
        bench.host.language = 0;
        bench.controller->Start();
        connected = bench.controller->Connect() &&
                    bench.controller->PumpUntil([&] { return bench.controller->IsReady(); }, 60000);
    }
    // The FILES_INFO flag of the row of that key; -1 without it.
    int Flag(int key) {
        QvDb2::CTable* table = bench.controller->GetDataSource()->FindTable("FILES_INFO");
        int flag = -1;
        table->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(*table, "I_RID").GetLong() == key)
                flag = row.GetField(*table, "I_FLAG").GetLong();
        });
        return flag;
    }
    // Before the controller, which reads them until it goes.
    CSettings settings;
    server_test::SControllerBench bench;
    testing_support::TempDir uploads;
    std::unique_ptr<protocol_test::CSimulator> sim;
    bool connected = false;
};

void Upload_Ours(benchmark::State& state) {
    SDemoServer server;
    if (!server.connected) {
        state.SkipWithError("the demo market did not load");
        return;
    }
    server_test::CTestServerController& controller = *server.bench.controller;
    CTalkingSystemWindow window(controller);
    const HWND hwnd = window.CreateViewWindow(nullptr, RECT{0, 0, 700, 400}, WS_POPUP);
    const std::string bytes = FileBytes();
    const std::string path = server.uploads.file("sent.bin");
    testing_support::WriteAll(path, bytes);
    double stall = 0;
    int last = -1;
    for (auto _ : state) {
        state.PauseTiming();
        // The registration is accepted and its row starts the upload (the file read whole) before the
        // clock runs; then the slices as the window's events would run them.
        window.RegisterUpload(CTalkingSystemWindow::kOperator, path);
        if (!controller.PumpUntil([&] { return window.GetUploadCount() > 0; }, 30000)) {
            state.SkipWithError("the upload was not accepted");
            break;
        }
        state.ResumeTiming();
        while (window.GetUploadCount() > 0) {
            const auto start = std::chrono::steady_clock::now();
            SendMessage(hwnd, CTalkingSystemWindow::kUploadSliceMessage, 0, 0);
            stall = std::max(
                stall,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        QvDb2::CTable* info = controller.GetDataSource()->FindTable("FILES_INFO");
        info->ForEachRow([&](const QvDb2::CRow& row) {
            last = std::max(last, static_cast<int>(row.GetField(*info, "I_RID").GetLong()));
        });
        if (!controller.PumpUntil([&] { return server.Flag(last) == 2; }, 60000)) {
            state.SkipWithError("the upload did not end");
            break;
        }
        state.ResumeTiming();
    }
    std::vector<BYTE> decoded;
    const std::string text = testing_support::ReadAll(server.uploads.file(std::to_string(last) + ".b64"));
    Win32::Base64Decode(text.data(), text.size(), decoded);
    if (std::string(decoded.begin(), decoded.end()) != bytes) state.SkipWithError("the upload differs");
    state.counters["stall_ms"] = stall;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}

void Upload_Peer(benchmark::State& state) {
    const std::string bytes = FileBytes();
    testing_support::TempDir folder;
    const std::string path = folder.file("rows.txt");
    std::vector<unsigned char> slot(4 * ((CTalkingSystemWindow::kFileChunk + 2) / 3) + 1);
    for (auto _ : state) {
        std::string rows;
        std::size_t at = 0;
        for (int block = 1; at < bytes.size(); ++block) {
            CRequestText row;
            row.Fs("2")
                .Gs("FILES")
                .Us("")
                .Rs("1")
                .UsNumber(0, true)
                .Rs("2")
                .UsNumber(1, true)
                .Rs("3")
                .UsNumber(block, true);
            for (int k = 0; k < CTalkingSystemWindow::kChunksPerRow && at < bytes.size(); ++k) {
                const std::size_t length = std::min(CTalkingSystemWindow::kFileChunk, bytes.size() - at);
                const int n =
                    EVP_EncodeBlock(slot.data(), reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                    static_cast<int>(length));
                row.RsNumber(4 + k, true).Us(std::string(reinterpret_cast<const char*>(slot.data()), n));
                at += length;
            }
            rows += row.Fs(nullptr).GetText();
        }
        std::FILE* written = std::fopen(path.c_str(), "wb");
        std::fwrite(rows.data(), 1, rows.size(), written);
        std::fclose(written);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}

BENCHMARK(Upload_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Upload_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
