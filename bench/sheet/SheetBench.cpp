// The live spreadsheet export against tessamar-sheet over the DDE library: a quotes-like view of
// 2,000 rows x 20 columns written whole by the exporter beside a plain client poking the same blocks
// (cells per second delivered, and their ratio), the GUI thread's time to queue one changed row, and
// its stall when a 100,000-row view is queued whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/RatioReporter.h"
#include "common/SheetProcess.h"
#include "terminal/export/ComExcelExport.h"
#include "terminal/export/DdeHelpers.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

constexpr int kColumns = 20;

class CQuietHost : public IExcelExportHost {
public:
    void LogError(const std::string&) override {}
    void ShowError(const std::string&, const std::string&) override {}
    bool EditSettings(SExcelExportSettings&) override { return false; }
    void ExportSwitchedOff(HWND) override {}
};

// A table of `rows` rows of 20 fields and a representation over it.
struct SView {
    explicit SView(int rows) : source(nullptr) {
        std::vector<std::pair<const char*, VARTYPE>> fields;
        static std::vector<std::string> names;
        names.clear();
        for (int c = 1; c < kColumns; ++c) names.push_back("F" + std::to_string(c));
        for (const std::string& name : names) fields.emplace_back(name.c_str(), VT_R8);
        auto columns = tables_test::MakeColumns(VT_I8, fields);
        table = source.CreateTable("QUOTES", "", columns.data(), static_cast<int>(columns.size()), false,
                                   true, true, false);
        table->Open();
        for (long long key = 1; key <= rows; ++key) {
            std::vector<CVarType> values{CVarType(key)};
            for (int c = 1; c < kColumns; ++c) values.emplace_back(static_cast<double>(key) + c / 100.0);
            source.StoreNewRow(*table, tables_test::MakeRow(values), false, false);
        }
        representation = std::make_unique<QvDb2::CTableRepresentation>(source, "QUOTES", nullptr, nullptr);
        representation->Connect();
        representation->Refresh();
    }
    tables_test::CRecordingDataSource source;
    QvDb2::CTable* table = nullptr;
    std::unique_ptr<QvDb2::CTableRepresentationBase> representation;
};

STableViewExcelExport Settings() {
    STableViewExcelExport settings;
    settings.exportOn = 1;
    settings.workbook = "bench";
    settings.sheet = "TQBR";
    return settings;
}

void Sheet() { bench_sheet::Sheet("sheet-bench"); }

void FullView_Ours(benchmark::State& state) {
    Sheet();
    SView view(2000);
    CQuietHost host;
    for (auto _ : state) {
        CComExcelExport exporter(host);
        exporter.ApplySettings(Settings());
        exporter.StartWorker(&view.representation);
        exporter.QueueFullExport(false);
        while (exporter.GetQueuedJobCount() != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        exporter.Stop(true);  // waits for the job's last block
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2000 * kColumns);
}
BENCHMARK(FullView_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same blocks, poked by a client that keeps one conversation (the peer), or that opens a DDE
// instance and a conversation for each pass as the exporter does for each job (not the target's
// peer: it shows the conversation's part).
void PokeBlocks(benchmark::State& state, bool ownConversation) {
    Sheet();
    std::vector<std::string> blocks;
    std::string block;
    for (int r = 0; r < 2000; ++r) {
        std::string line = std::to_string(r + 1);
        for (int c = 1; c < kColumns; ++c) line += "\t" + std::to_string(r + 1 + c / 100.0);
        block += line + "\n";
        if (block.size() >= CComExcelExport::kBlockClose) blocks.push_back(std::move(block)), block.clear();
    }
    if (!block.empty()) blocks.push_back(block);
    DWORD instance = 0;
    HCONV conversation = nullptr;
    const auto open = [&] {
        instance = 0;
        DdeInitializeA(&instance, DdeClientCallback, APPCMD_CLIENTONLY, 0);
        HSZ service = DdeCreateStringHandleA(instance, "EXCEL", CP_WINANSI);
        HSZ topic = DdeCreateStringHandleA(instance, "[bench]TQBR", CP_WINANSI);
        conversation = DdeConnect(instance, service, topic, nullptr);
        DdeFreeStringHandle(instance, service);
        DdeFreeStringHandle(instance, topic);
    };
    const auto close = [&] {
        DdeDisconnect(conversation);
        DdeUninitialize(instance);
    };
    if (!ownConversation) open();
    for (auto _ : state) {
        if (ownConversation) open();
        int row = 2;
        for (const std::string& text : blocks) {
            const int rows = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            const std::string range = CComExcelExport::RangeName(row, 1, row + rows - 1, kColumns);
            DdePoke(instance, conversation, range.c_str(), text.c_str());
            row += rows;
        }
        if (ownConversation) close();
    }
    if (!ownConversation) close();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2000 * kColumns);
}
void FullView_Peer(benchmark::State& state) { PokeBlocks(state, false); }
BENCHMARK(FullView_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
void PlainClientConversationEachPass(benchmark::State& state) { PokeBlocks(state, true); }
BENCHMARK(PlainClientConversationEachPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GUI thread's part of a changed row: the snapshot and the queueing.
void QueueChangedRow(benchmark::State& state) {
    SView view(2000);
    CQuietHost host;
    CComExcelExport exporter(host);
    exporter.ApplySettings(Settings());
    exporter.Bind(&view.representation);
    exporter.QueueFullExport(false);
    int row = 0;
    for (auto _ : state) {
        exporter.QueueRowExport(row);
        row = (row + 1) % 2000;
        if (exporter.GetQueuedJobCount() > 10000) {
            state.PauseTiming();
            exporter.QueueFullExport(false);  // clears the queue
            state.ResumeTiming();
        }
    }
}
BENCHMARK(QueueChangedRow)->Unit(benchmark::kMicrosecond);

// The GUI thread's stall when a 100,000-row view is queued whole.
void QueueFullLargeView(benchmark::State& state) {
    SView view(100000);
    CQuietHost host;
    CComExcelExport exporter(host);
    exporter.ApplySettings(Settings());
    exporter.Bind(&view.representation);
    for (auto _ : state) exporter.QueueFullExport(false);
}
BENCHMARK(QueueFullLargeView)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
