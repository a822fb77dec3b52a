// The talking system's contact list at its initial load, beside a peer doing the same work plainly:
// - Load: 1,000 and 5,000 CLIENTS_LIST rows stored through a server controller's data source as the
//   wire's rows are, the talking-system window open (its contact list takes every row, "Только
//   активные" off), the load's end, then the list's timer tick that rebuilds the tree; beside the same rows
//   put into a std::map and a QTreeWidget filled once from it.
// Items are rows; counter load_ms, the time of one load. Targets: within 2x of the peer, and linear
// (5,000 rows no more than five times 1,000). The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <QtGlobal>
#include <chrono>
#include <map>
#include <string>

#include "common/RatioReporter.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/Application.h"
#include "platform/ui/controls/Button.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/ui/TSContactListDlg.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

constexpr LONG kSelf = 2;
constexpr UINT kListTimer = 1;  // the contact list's 600 ms timer

std::string DemoCatalog() {
    return testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
}

std::string Name(long long key) { return "Клиент номер " + std::to_string(key); }

// A controller of the demo catalog with the tests' stand-in services and the file log the window
// listens to, the user's own client known.
struct SController {
    SController()
        : bench(0, DemoCatalog(), {}, [](CServerServiceFactories& factories) {
              factories.Set(EServerService::FileLog, MakeFileLogFactory());
          }) {
        bench.controller->Start();
        bench.controller->m_ownUserId = kSelf;
    }
    server_test::CTestServerController& Server() { return *bench.controller; }
    server_test::SControllerBench bench;
};

void Load_Ours(benchmark::State& state) {
    const auto rows = static_cast<long long>(state.range(0));
    SController controller;
    server_test::CTestServerController& server = controller.Server();
    QvDb2::CTable& list = server.Table("CLIENTS_LIST");
    CTalkingSystemWindow window(server);
    window.CreateViewWindow(nullptr, RECT{0, 0, 700, 500}, WS_POPUP);
    const HWND contacts = window.GetContactList()->m_hWnd;
    const HWND tree = window.GetContactList()->GetTree();
    // Every contact shown, not the active ones alone.
    SendMessage(GetDlgItem(contacts, IDC_TALK_ONLINE_ONLY), BM_CLICK, 0, 0);
    double loadMs = 0;
    LRESULT shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        server.GetDataSource()->StoreClear(list);
        SendMessage(contacts, WM_TIMER, kListTimer, 0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (long long key = 1; key <= rows; ++key)
            server.GetDataSource()->StoreInsert(
                list, server_test::MakeRow(list, key,
                                           {{"I_CLIENT_NAME", CVarType(static_cast<int>(key + 10))},
                                            {"I_CLIENT_FULLNAME", CVarType(Name(key).c_str())}}));
        server.NotifyDataLoadComplete();
        SendMessage(contacts, WM_TIMER, kListTimer, 0);
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        shown = SendMessage(tree, TVM_GETCOUNT, 0, 0);
        state.ResumeTiming();
    }
    // Every client and the operator.
    if (shown != rows + 1) state.SkipWithError(("the tree shows " + std::to_string(shown)).c_str());
    state.counters["load_ms"] = loadMs;
    state.SetItemsProcessed(state.iterations() * rows);
}

void Load_Peer(benchmark::State& state) {
    const auto rows = static_cast<long long>(state.range(0));
    QTreeWidget tree;
    tree.resize(230, 500);
    double loadMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::map<int, std::string> contacts;
        for (long long key = 1; key <= rows; ++key) contacts[static_cast<int>(key + 10)] = Name(key);
        contacts[0] = "Брокер";
        tree.setUpdatesEnabled(false);
        tree.clear();
        for (const auto& [id, name] : contacts)
            new QTreeWidgetItem(&tree, QStringList{platform::gdi::ToQString(name)}, id);
        tree.setUpdatesEnabled(true);
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["load_ms"] = loadMs;
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(Load_Ours)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Load_Peer)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
