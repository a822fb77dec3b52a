// The option desk in the running program against the options market, offscreen at 800 by 600: the
// desk of МануВо with its eighteen calls and puts, fed 1,000 option quotes a second stored through
// the server's data source as the wire's rows are (the desk engine prices each, its views take the
// desk row's change). Per frame of 1/60 s: its changes, then the frame that shows them; the time from
// the first change to the end of that frame (p50, p99), and the paint of the three option lists.
// Beside it: three plain QTableViews over item models of the same rows in an 800 by 600 window, a
// change a dataChanged of its row. Targets: p99 under 33 ms and within 1.5x of the peer.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QTableView>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using Clock = std::chrono::steady_clock;

// Integer division gives 16 changes a frame, which makes 960 a second at 60 frames.
constexpr int kChangesPerFrame = 1000 / 60;
// Ten seconds of the market at 60 frames a second. The frames follow one another without waiting,
// so the run itself may be shorter or longer.
constexpr int kFrames = 600;
constexpr int kColumns = 20;

// Times in milliseconds; `paint` is the mean a frame for the three lists together. The zeros mark
// a bench that did not finish, and main prints nothing then.
struct SFigures {
    double p50 = 0, p99 = 0, paint = 0;
    int rows = 0;
};
SFigures g_ours, g_peer;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Sorts the caller's samples in place, so their order in time is lost. There must be at least one.
// With 600 frames the p50 is element 300 and the p99 element 594. `paint` comes in as a total and
// is divided here.
void Summarise(std::vector<double>& frames, double paint, SFigures& figures) {
    std::sort(frames.begin(), frames.end());
    figures.p50 = frames[frames.size() / 2];
    figures.p99 = frames[frames.size() * 99 / 100];
    figures.paint = paint / static_cast<double>(frames.size());
}

// Gives the first desk among the child windows, or null if none is open.
mainframe::CSplitChildFrame* FindDesk(mainframe::CMainFrame& frame) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows())
        if (auto* desk = dynamic_cast<mainframe::CSplitChildFrame*>(child)) return desk;
    return nullptr;
}

void BM_DeskFrames_Ours(benchmark::State& state) {
    program_test::CDemoRun run(program_test::OptionsMarket());
    run.Run([&](program::CProgram& program) {
        // A failed step marks the bench as skipped and returns before the timed loop. The figures
        // then keep no times, and the peer can still run.
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                               std::chrono::seconds(60))) {
            state.SkipWithError("the load did not end");
            return;
        }
        CServerController& server = program.GetBinding(0)->GetController();
        // The engine is tested for null first, as the wait may begin before the controller has
        // one.
        program.PumpUntil(
            [&] { return server.GetCalculationOption() && server.GetCalculationOption()->IsReady(); },
            std::chrono::seconds(20));
        mainframe::CMainFrame& frame = *program.GetFrame();
        frame.OnIdle();
        // The dialog is modal, so its answer is handed over as a callback to run while it is open:
        // it selects the first issuer in the list and presses OK. The desk is looked for after
        // that.
        program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            ::SendMessage(GetDlgItem(dialog, IDC_EMITENT_LIST), LB_SETCURSEL, 0, 0);
            ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        mainframe::CSplitChildFrame* desk = FindDesk(frame);
        if (!desk) {
            state.SkipWithError("no desk");
            return;
        }
        // SWP_NOMOVE makes the two zeros count for nothing: the size alone changes, to that of the
        // peer's window.
        SetWindowPos(desk->m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
        std::vector<QWidget*> lists;
        for (CTableView_OptionCalculator* view : desk->CollectPaneViews())
            if (view->GetViewKind() >= kOptionViewCalls && view->GetViewKind() <= kOptionViewPuts)
                lists.push_back(platform::ui::FindWindow(view->GetList())->Client());
        QWidget* window = platform::ui::WidgetOf(desk->m_hWnd);
        CServerDataSource* source = server.GetServerDataSource();
        QvDb2::CTable* quotes = source ? source->GetTable("QUOTES_PSOP") : nullptr;
        QvDb2::CTable* index = source ? source->GetTable("QUOTES_PSOP*") : nullptr;
        if (!quotes || !index || lists.size() != 3) {
            state.SkipWithError("no option quotes");
            return;
        }
        // The issuer's options as the board quotes them: each change moves one of them.
        std::vector<QvDb2::CRow> options;
        // Copies of the issuer's rows, taken before the loop. They serve as the fixed base of the
        // prices and are not touched by the changes.
        index->ForEachRow([&](const QvDb2::CRow& row) {
            if (std::string(row.GetField(*index, "I_ROOT").GetString()) == "МануВо") options.push_back(row);
        });
        // The condition draws the window and then yields false, so the pump always runs its full
        // 300 ms. Pending layout and the first, slower paints are thus over before the timing
        // starts.
        program.PumpUntil([&] { return window->grab(), false; }, std::chrono::milliseconds(300));
        // An empty list would make the modulo in the loop a division by zero.
        if (options.empty()) {
            state.SkipWithError("no options of the issuer");
            return;
        }
        g_ours.rows = static_cast<int>(options.size());
        const int last = quotes->GetColumnIndex("I_LAST", -1);
        const int bid = quotes->GetColumnIndex("I_BID", -1);
        const int ask = quotes->GetColumnIndex("I_ASK", -1);
        std::vector<double> frames;
        double paint = 0;
        int count = 0;
        for (auto _ : state) {
            for (int f = 0; f < kFrames; ++f) {
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < kChangesPerFrame; ++i, ++count) {
                    // Steps of 7 spread the changes over the desk and reach all the rows unless
                    // their number is a multiple of 7; with 36 rows they go 0, 7, 14, 21, 28, 35,
                    // 6. The row is a fresh copy, so a move is counted from the first price and
                    // does not add up: with a last of 1000 and count 13 the price is 1000 + 2 - 5
                    // = 997, the bid 992 and the ask 1002.
                    QvDb2::CRow row = options[static_cast<size_t>(count * 7) % options.size()];
                    const double price =
                        row.GetField(static_cast<unsigned>(last)).GetDouble() + (count % 11 - 5);
                    row.SetField(static_cast<unsigned>(last), CVarType(price));
                    row.SetField(static_cast<unsigned>(bid), CVarType(price - 5));
                    row.SetField(static_cast<unsigned>(ask), CVarType(price + 5));
                    source->StoreRow(*quotes, row, false, true);
                }
                // grab() draws before it returns, so the clock stops once the frame is complete.
                window->grab();
                frames.push_back(Ms(Clock::now() - start));
                // The lists are drawn a second time under a clock of their own, so this is not
                // part of the frame's time.
                const Clock::time_point drawn = Clock::now();
                for (QWidget* list : lists) list->grab();
                paint += Ms(Clock::now() - drawn);
            }
        }
        Summarise(frames, paint, g_ours);
        state.SetItemsProcessed(static_cast<std::int64_t>(frames.size()));
    });
}

// The same number of rows in three item models, a change a dataChanged of its row.
class CDeskRows : public QAbstractTableModel {
public:
    // A row is a single number, and a cell shows it plus its column: a row at 105 shows 108 in
    // column 3.
    explicit CDeskRows(int rows) : m_values(static_cast<size_t>(rows), 100.0) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_values.size()); }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) return m_values[static_cast<size_t>(index.row())] + index.column();
        if (role == Qt::BackgroundRole) return QColor(128, 255, 128);
        return {};
    }
    void Change(int row, double value) {
        // Stored before the signal, since a view may read the model as soon as it hears of the
        // change. One signal covers the whole row.
        m_values[static_cast<size_t>(row)] = value;
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
    }

private:
    std::vector<double> m_values;
};

void BM_DeskFrames_Peer(benchmark::State& state) {
    // The row count comes from our bench, which therefore has to run first. Without it the count
    // is 0 and 36 is taken, which gives 36 / 2 + 2 = 20 rows a model.
    const int rows = std::max(g_ours.rows, 36);
    // Declared before the window, so that the window and the views it owns are destroyed while
    // their models still exist.
    CDeskRows calls(rows / 2 + 2), strikes(rows / 2 + 2), puts(rows / 2 + 2);
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QHBoxLayout(&window);
    QTableView* views[3];
    CDeskRows* models[3] = {&calls, &strikes, &puts};
    for (int i = 0; i < 3; ++i) {
        views[i] = new QTableView(&window);
        views[i]->setModel(models[i]);
        layout->addWidget(views[i]);
    }
    window.show();
    // The first paint, with its layout, is kept out of the times.
    window.grab();
    std::vector<double> frames;
    double paint = 0;
    int count = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kChangesPerFrame; ++i, ++count) {
                const int row = (count * 7) % calls.rowCount();
                // A change of a desk row reaches the calls or the puts and the strikes beside them.
                (count % 2 ? calls : puts).Change(row, 100 + count % 11);
                // The strikes change every time and the other two in turn, so a frame of 16
                // changes sends 32 signals.
                strikes.Change(row, 100 + count % 11);
            }
            window.grab();
            frames.push_back(Ms(Clock::now() - start));
            const Clock::time_point drawn = Clock::now();
            // The viewport leaves out the headers and scroll bars.
            for (QTableView* view : views) view->viewport()->grab();
            paint += Ms(Clock::now() - drawn);
        }
    }
    Summarise(frames, paint, g_peer);
    state.SetItemsProcessed(static_cast<std::int64_t>(frames.size()));
}

// One iteration holds all 600 frames. Ours is registered first because the peer reads its row
// count.
BENCHMARK(BM_DeskFrames_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DeskFrames_Peer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Set before the application is made, as Qt chooses its platform then; a platform already
    // chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    bench_ratio::CRatioReporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both must have finished. The p99 is never below the p50, so this test also keeps the ratio
    // from dividing by zero.
    if (g_ours.p50 > 0 && g_peer.p50 > 0)
        std::printf(
            "option desk, %d options at 1000 changes/s: change to frame p50 %.2f ms, p99 %.2f ms (peer %.2f, "
            "%.2f; p99 ours/peer %.2f; targets p99 under 33 ms and within 1.5x); paint of the three lists "
            "%.3f ms, peer %.3f ms\n",
            g_ours.rows, g_ours.p50, g_ours.p99, g_peer.p50, g_peer.p99, g_ours.p99 / g_peer.p99,
            g_ours.paint, g_peer.paint);
    return 0;
}
