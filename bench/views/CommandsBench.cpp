// The main window's commands and views in the running program (its own composition) against the
// simulator's demo market with the optional tables the commands look for:
// - the idle pass over the command states, with the command map and the boards' answers kept (warm)
//   and with both emptied and filled again before every pass (cold, as a catalog or a load's end asks),
//   beside a plain hash look-up of the same commands' states;
// - one table view opened among 100 open views with the search for an open one of its table (the reuse
//   flag), beside the same open without the search.
// The run ends with ours beside the peer and the targets: a warm pass under 1 ms, the open with the
// search within 1.5 times the open without it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOpenViews = 100;

program::CProgram* g_program = nullptr;
// Milliseconds per pass or per open, by benchmark.
std::unordered_map<std::string, double> g_times;

mainframe::CMainFrame& Frame() { return *g_program->GetFrame(); }

double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The commands the frame keeps a state of: what one pass sets.
std::vector<UINT> FrameCommands() {
    std::vector<UINT> commands;
    for (UINT id = 1; id < 0xFFFF; ++id) {
        bool enabled = false;
        int check = 0;
        if (Frame().UIGetState(id, enabled, check)) commands.push_back(id);
    }
    return commands;
}

void CommandStates_Ours(benchmark::State& state) {
    mainframe::CMainFrame& frame = Frame();
    frame.OnIdle();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame.OnIdle();
        total += Milliseconds(Clock::now() - start);
    }
    g_times["warm"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// The map and the per-board answers emptied and asked again, then the pass.
void CommandStatesCold_Ours(benchmark::State& state) {
    mainframe::CMainFrame& frame = Frame();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ::SendMessage(frame.m_hWnd, mainframe::kCommandTablesMessage, 0, 0);
        total += Milliseconds(Clock::now() - start);
    }
    g_times["cold"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// Every command's state read from one hash map and written to another.
void CommandStates_Peer(benchmark::State& state) {
    const std::vector<UINT> commands = FrameCommands();
    std::unordered_map<UINT, bool> available, shown;
    for (size_t k = 0; k < commands.size(); ++k) available[commands[k]] = k % 3 != 0;
    for (auto _ : state) {
        for (UINT command : commands) {
            const auto found = available.find(command);
            shown[command] = found != available.end() && found->second;
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["commands"] = static_cast<double>(commands.size());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(CommandStates_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CommandStatesCold_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CommandStates_Peer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One open of a table that none of the open views shows, then its window closed (not timed).
void OpenView(benchmark::State& state, bool reuse, const char* name) {
    mainframe::CMainFrame& frame = Frame();
    TableViewOptions options;
    options.table = "POSITIONS_CCP";
    options.reuse = reuse;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const HWND window = frame.OpenTableView(options, true);
        QApplication::processEvents();
        total += Milliseconds(Clock::now() - start);
        state.PauseTiming();
        if (!window) state.SkipWithError("no view opened");
        for (IChildWindowConfiguration* child : frame.GetChildWindows())
            if (child->GetWindowHandle() == window) {
                child->Close();
                break;
            }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    g_times[name] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void OpenAmongViews_Ours(benchmark::State& state) { OpenView(state, true, "search"); }
void OpenAmongViews_Peer(benchmark::State& state) { OpenView(state, false, "plain"); }

BENCHMARK(OpenAmongViews_Ours)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();
BENCHMARK(OpenAmongViews_Peer)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

// The trader's views of the demo and the optional tables, in turn, until there are `count`.
bool OpenViews(int count) {
    static const char* const kTables[] = {
        "ORDERS_TQ", "DEALS_TQ",        "PORTFOLIO_TQ", "CLIENTS",       "USERS",           "COMMON_LIMITS",
        "POSITIONS", "ACCOUNT_BALANCE", "STOPLOSS_TQ",  "TAKEPROFIT_TQ", "SECURITIES_TQBR", "S_STRATEGIES"};
    mainframe::CMainFrame& frame = Frame();
    for (int k = 0; k < count; ++k) {
        TableViewOptions options;
        options.table = kTables[k % std::size(kTables)];
        if (!frame.OpenTableView(options, true)) return false;
    }
    QApplication::processEvents();
    return static_cast<int>(frame.GetChildWindows().size()) == count;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    program_test::CDemoRun run(
        program_test::DemoMarket({"--catalog", program_test::Scenario("views-catalog.xml"), "--data",
                                  program_test::Scenario("views-market.txt")}));
    int status = 0;
    run.Run([&](program::CProgram& program) {
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                               std::chrono::seconds(60)) ||
            !program_test::ChooseMarket(program, "TQBR")) {
            std::fprintf(stderr, "the demo market did not load\n");
            status = 1;
            return;
        }
        program.Pump(std::chrono::milliseconds(300));
        g_program = &program;
        if (!OpenViews(kOpenViews)) {
            std::fprintf(stderr, "the %d views did not open\n", kOpenViews);
            status = 1;
            return;
        }
        bench_ratio::CRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_program = nullptr;
    });
    benchmark::Shutdown();
    if (g_times.count("warm") && g_times.count("cold"))
        std::printf("command states, one pass: warm %.3f ms, cold %.3f ms (target: warm under 1 ms)\n",
                    g_times["warm"], g_times["cold"]);
    if (g_times.count("search") && g_times["plain"] > 0)
        std::printf(
            "one open among %d views: with the search %.2f ms, without %.2f ms, ratio %.2f (target: "
            "within 1.5)\n",
            kOpenViews, g_times["search"], g_times["plain"], g_times["search"] / g_times["plain"]);
    return status;
}
