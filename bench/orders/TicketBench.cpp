// The order ticket open in the running program (its own composition, against the demo market) while
// the quotes change: what a change of another instrument's row costs the ticket beside a consumer
// that does nothing with it, how long its own instrument's change takes to show as the last price
// (to the window's next pass of its messages), and one layout pass of the form. The run ends with
// the figures beside their targets.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kNewOrderKey = 32987;
constexpr const char* kInstrument = "WRYI";

double g_otherOurs = 0, g_otherPeer = 0;  // nanoseconds a change
double g_showP99 = 0;                     // milliseconds
double g_layout = 0;                      // milliseconds a pass

class CIdleConsumer : public QvController::CDataConsumer {
public:
    CIdleConsumer() : CDataConsumer(nullptr) {}
    void DoUpdate(QvDb2::CTable&, const QvDb2::CRow&, const QvDb2::CRow&, bool) override {}
};

// The ticket open on TQBR with the instrument chosen; `body` gets it and the board's quotes.
void WithTicket(benchmark::State& state,
                const std::function<void(program::CProgram&, CTabEdit_Order2&, QvDb2::CTable&)>& body) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                               std::chrono::seconds(60))) {
            state.SkipWithError("the load did not end");
            return;
        }
        program.GetController()->SetCurrentMarket(0, "TQBR");
        ::SendMessage(program.GetMainWindow(), WM_COMMAND, kNewOrderKey, 0);
        auto* ticket = dynamic_cast<CTabEdit_Order2*>(program.GetController()->GetOpenEditor());
        QvDb2::CTable* quotes =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("QUOTES_TQ*");
        if (!ticket || !quotes) {
            state.SkipWithError("no ticket");
            return;
        }
        const HWND dialog = ticket->GetEditorWindow();
        ::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(kInstrument));
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_INSTRUMENT, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT)));
        // The board's quotes come once the ticket asks for them.
        if (!program.PumpUntil([&] { return quotes->GetRowCount() > 100; }, std::chrono::seconds(30))) {
            state.SkipWithError("no quotes");
            return;
        }
        body(program, *ticket, *quotes);
    });
}

std::vector<QvDb2::CRow> Rows(QvDb2::CTable& quotes, bool own) {
    std::vector<QvDb2::CRow> rows, chosen;
    quotes.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        const char* name = row.GetField(quotes, "I_NAME").GetString();
        if ((name && std::string(name) == kInstrument) == own) chosen.push_back(row);
    }
    return chosen;
}

// Changes of every other instrument's row, through the consumer's entry as the registry calls it.
void RunOtherRows(benchmark::State& state, QvController::CDataConsumer& consumer, QvDb2::CTable& quotes,
                  double& result) {
    const std::vector<QvDb2::CRow> rows = Rows(quotes, false);
    if (rows.empty()) return state.SkipWithError("no quotes");
    std::size_t i = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const QvDb2::CRow& row = rows[i++ % rows.size()];
        consumer.DoUpdate(quotes, row, row, true);
    }
    result = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
             static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_OtherInstrumentChange_Ours(benchmark::State& state) {
    WithTicket(state, [&](program::CProgram&, CTabEdit_Order2& ticket, QvDb2::CTable& quotes) {
        RunOtherRows(state, ticket, quotes, g_otherOurs);
    });
}

void BM_OtherInstrumentChange_Peer(benchmark::State& state) {
    WithTicket(state, [&](program::CProgram&, CTabEdit_Order2&, QvDb2::CTable& quotes) {
        CIdleConsumer idle;
        RunOtherRows(state, idle, quotes, g_otherPeer);
    });
}

// The instrument's own change, a new last price each time, until the static shows it.
void BM_OwnChangeShown(benchmark::State& state) {
    WithTicket(state, [&](program::CProgram&, CTabEdit_Order2& ticket, QvDb2::CTable& quotes) {
        std::vector<QvDb2::CRow> own = Rows(quotes, true);
        const int last = quotes.GetColumnIndex("I_LAST", -1);
        if (own.empty() || last < 0) return state.SkipWithError("no quote of the instrument");
        QvDb2::CRow row = own.front();
        const HWND label = ::GetDlgItem(ticket.GetEditorWindow(), IDC_TICKET_LAST_PRICE);
        std::vector<double> times;
        int n = 0;
        for (auto _ : state) {
            const double price = 1000 + (n++ % 500);
            row.SetField(static_cast<unsigned>(last), CVarType(price));
            char wanted[32];
            std::snprintf(wanted, sizeof wanted, "%g", price);
            const auto start = Clock::now();
            ticket.DoUpdate(quotes, row, row, true);
            while (platform::ui::WindowText(label) != wanted) QApplication::processEvents();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        g_showP99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    });
}

void BM_LayoutPass(benchmark::State& state) {
    WithTicket(state, [&](program::CProgram&, CTabEdit_Order2& ticket, QvDb2::CTable&) {
        const auto start = Clock::now();
        for (auto _ : state) ticket.ApplyMarketLayout("TQBR", kInstrument);
        g_layout = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                   static_cast<double>(state.iterations());
    });
}

BENCHMARK(BM_OtherInstrumentChange_Ours)->Iterations(100000)->UseRealTime();
BENCHMARK(BM_OtherInstrumentChange_Peer)->Iterations(100000)->UseRealTime();
BENCHMARK(BM_OwnChangeShown)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPass)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_otherOurs > 0 && g_otherPeer > 0)
        std::printf(
            "another instrument's quote change: ours %.0f ns, peer %.0f ns, %.0f ns above the peer "
            "(target: under 1000 ns above)\n",
            g_otherOurs, g_otherPeer, g_otherOurs - g_otherPeer);
    if (g_showP99 > 0)
        std::printf("own instrument's change shown: p99 %.2f ms (target: under 50 ms)\n", g_showP99);
    if (g_layout > 0) std::printf("a layout pass: %.2f ms (target: under 5 ms)\n", g_layout);
    return 0;
}
