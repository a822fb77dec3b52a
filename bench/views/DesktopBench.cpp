// The main frame offscreen restoring a desktop of 100 table views on 10 desks, beside the same frame
// given the same 10 desks and opening the same 100 views straight away, without what the restore
// looks up for each record (its kind's opener, the market check, the options built from the record).
// Each iteration closes the views of the one before. The target: within 1.5x of the peer, under 2 s.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Application.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

using namespace table_bench;

constexpr int kDesks = 10;
constexpr int kViews = 100;
constexpr int kRows = 200;

std::string TableName(int k) { return "TABLE_" + std::to_string(k); }

// One server whose data source holds the 100 tables the views show.
class CDesktopServer : public CBenchViewServer {
public:
    CDesktopServer() : CBenchViewServer("") {
        const std::vector<QvDb2::CColumn> columns = Columns();
        for (int k = 0; k < kViews; ++k) {
            QvDb2::CTable* table =
                source.CreateTable(TableName(k).c_str(), "", columns.data(), static_cast<int>(columns.size()),
                                   false, true, true, false);
            table->Open();
            for (long long key = 1; key <= kRows; ++key) {
                QvDb2::CRow row(4);
                row.SetField(KEY, CVarType(key));
                row.SetField(NAME, CVarType(("S" + std::to_string(key)).c_str(), -1, true));
                row.SetField(PRICE, CVarType(100.0 + static_cast<double>(key)));
                row.SetField(QTY, CVarType(static_cast<int>(key)));
                source.StoreNewRow(*table, row, false, false);
            }
        }
    }
    bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) override {
        if (!source.GetTable(name.c_str())) return false;
        info = {4, false, {}};
        return true;
    }
};

struct SDesktopBench {
    ThreadStorage storage;
    CDesktopServer server;
    std::unique_ptr<mainframe::CMainFrame> frame;
    SDesktopConfig desks;    // the desks alone
    SDesktopConfig desktop;  // the desks and the views

    SDesktopBench() {
        mainframe::SFrameServices services;
        services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
        services.tableViewServer = [this](int index) -> ITableViewServer* {
            return index == 0 ? &server : nullptr;
        };
        frame = std::make_unique<mainframe::CMainFrame>(std::move(services));
        frame->Create(RECT{0, 0, 1000, 700});
        ShowWindow(frame->m_hWnd, SW_SHOW);
        for (SDesktopConfig* record : {&desks, &desktop}) {
            record->tabs = 1;
            record->statusbar = 1;
            record->newtoolbar = record->toolbar = record->prikaztoolbar = record->owntabletoolbar = 1;
            record->admintoolbar = record->clienttoolbar = record->deletetoolbar = record->toolbargraph = 1;
            record->systime = 1;
            for (int d = 0; d < kDesks; ++d) {
                CViewConfig& desk = record->children.emplace_back();
                desk.atype = 2;
                desk.table = "Стол " + std::to_string(d + 1);
                desk.wkspid = d;
                desk.order = d == 0 ? 1 : 0;
            }
        }
        for (int k = 0; k < kViews; ++k) {
            CViewConfig& view = desktop.children.emplace_back();
            view.atype = 0;
            view.table = TableName(k);
            view.title = "Вид " + std::to_string(k);
            view.wkspid = k % kDesks;
        }
    }
    ~SDesktopBench() {
        frame->CloseAllChildWindows();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the loop has to do once the views went or came: their widgets, their paints.
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

void RestoreDesktop_Ours(benchmark::State& state) {
    SDesktopBench bench;
    for (auto _ : state) {
        bench.frame->RestoreDesktop(bench.desktop);
        SDesktopBench::Settle();
    }
    if (bench.frame->GetChildWindows().size() != kViews) state.SkipWithError("the views did not all open");
    state.SetItemsProcessed(state.iterations() * kViews);
}

void RestoreDesktop_Peer(benchmark::State& state) {
    SDesktopBench bench;
    std::vector<TableViewOptions> options(kViews);
    for (int k = 0; k < kViews; ++k) {
        options[k].table = TableName(k);
        options[k].title = "Вид " + std::to_string(k);
        options[k].workspace = k % kDesks;
    }
    for (auto _ : state) {
        bench.frame->RestoreDesktop(bench.desks);
        // The first desk's views show, as the restore leaves them.
        for (const TableViewOptions& view : options) bench.frame->OpenTableView(view, view.workspace == 0);
        SDesktopBench::Settle();
    }
    if (bench.frame->GetChildWindows().size() != kViews) state.SkipWithError("the views did not all open");
    state.SetItemsProcessed(state.iterations() * kViews);
}

BENCHMARK(RestoreDesktop_Ours)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(RestoreDesktop_Peer)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
