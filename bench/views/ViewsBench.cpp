// A table view over a 10^5-row quote table, offscreen: the paint of one visible page, and live price
// updates at 10^4, 10^5 and 10^6 a second, measured from an update's arrival to the end of the frame
// that follows it (p50 and p99 in milliseconds, and paints a second). The peer does the same work
// in a plain item view: a table view over an item model that signals each changed cell.
//
// Keys are drawn evenly over the table, with every tenth update on a row of the visible page (the
// liquid rows a trader watches), so frames carry repaints. The update runs stand in for a socket: the GUI
// thread takes every update that arrived while it painted (their arrival times spread evenly over that time),
// stores them, then lets the pending repaints run. A run lasts two seconds of wall time, so a side that
// cannot keep up shows it as a growing latency rather than a run that never ends.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "common/TablesBenchSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace table_bench;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Of every column of both views.
constexpr int kColumnWidth = 100;
constexpr auto kRunTime = std::chrono::seconds(2);
constexpr auto kFrame = std::chrono::milliseconds(16);

double Price(long long key, unsigned tick) {
    return 100.0 + static_cast<double>(key % 97) + tick % 200 * 0.01;
}

std::string Name(long long key) { return "S" + std::to_string(key); }

QvDb2::CRow MakeRow(long long key, double price) {
    QvDb2::CRow row(4);
    row.SetField(KEY, CVarType(key));
    row.SetField(NAME, CVarType(Name(key).c_str(), -1, true));
    row.SetField(PRICE, CVarType(price));
    row.SetField(QTY, CVarType(static_cast<int>(key % 1000)));
    return row;
}

constexpr int kPageRows = 30;

long long NextKey(std::mt19937_64& random) {
    const unsigned long long draw = random();
    return static_cast<long long>(draw % 10 == 0 ? draw / 10 % kPageRows : draw % kRows);
}

// Counts the paints a widget takes.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    long long paints = 0;
};

// Latencies in milliseconds; the counters of a run. The run's time is the time the GUI thread was
// busy (storing and painting), so items a second are the updates a second it could take at most.
void ReportLatencies(benchmark::State& state, std::vector<double>& latencies, long long paints, double wall) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies[std::min(latencies.size() - 1, static_cast<size_t>(share * latencies.size()))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["paints/s"] = static_cast<double>(paints) / wall;
    state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
}

// Arrivals at `rate` a second for two seconds; each frame (at most one every 16 ms, as a 60 Hz
// screen takes them) `apply` stores every update that arrived since the last frame (its sequence
// number), then the event loop runs the repaints they asked for.
template <class Apply>
void RunUpdates(benchmark::State& state, QWidget* viewport, Apply apply) {
    CPaintCounter counter(viewport);
    const double rate = static_cast<double>(state.range(0));
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(rate * 3));
    double wall = 0;
    for (auto _ : state) {
        double busy = 0;
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        double owed = 0;  // arrivals not yet taken, fractional
        unsigned tick = 0;
        while (Clock::now() - start < kRunTime) {
            const Clock::time_point now = Clock::now();
            const double span = std::chrono::duration<double>(now - last).count();
            owed += span * rate;
            const long long count = static_cast<long long>(owed);
            owed -= static_cast<double>(count);
            for (long long i = 0; i < count; ++i) apply(tick++);
            QApplication::processEvents();
            const Clock::time_point painted = Clock::now();
            busy += std::chrono::duration<double>(painted - now).count();
            // The i-th of `count` arrived at last + span * (i + 1) / count.
            const double sinceLast = std::chrono::duration<double, std::milli>(painted - last).count();
            for (long long i = 0; i < count; ++i)
                latencies.push_back(sinceLast -
                                    span * 1000.0 * static_cast<double>(i + 1) / static_cast<double>(count));
            last = now;
            std::this_thread::sleep_until(now + kFrame);
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(busy);
    }
    ReportLatencies(state, latencies, counter.paints, wall);
}

// ---- ours: the table view over the table engine ----

struct SOurView {
    SOurView() {
        const auto columns = Columns();
        table = server.source.CreateTable("QUOTES", "", columns.data(), 4, false, false, true, false);
        table->Open();
        for (long long key = 0; key < kRows; ++key)
            server.source.StoreNewRow(*table, MakeRow(key, Price(key, 0)), false, true);
        TableViewOptions options;
        options.table = "QUOTES";
        for (int column = 0; column < 4; ++column) options.sizes[column] = kColumnWidth;
        view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, kWidth, kHeight});
        list = platform::ui::FindWindow(view->GetList())->Client();
        list->grab();
        QApplication::processEvents();
    }
    void Change(long long key, double price) {
        change.SetField(KEY, CVarType(key));
        change.SetField(PRICE, CVarType(price));
        server.source.StoreUpdatedRow(*table, change, false, true);
    }

    table_bench::ThreadStorage storage;
    CBenchHost host{kWidth + 20, kHeight + 20};
    CBenchViewServer server{"QUOTES"};
    QvDb2::CTable* table = nullptr;
    std::unique_ptr<CTableView> view;
    QWidget* list = nullptr;
    QvDb2::CRow change{3};
};

// ---- the peer: an item model over plain rows ----

struct SPeerRow {
    long long key;
    QString name;
    double price;
    int qty;
};

class CPeerModel : public QAbstractTableModel {
public:
    CPeerModel() {
        rows.reserve(kRows);
        for (long long key = 0; key < kRows; ++key)
            rows.push_back(
                {key, QString::fromStdString(Name(key)), Price(key, 0), static_cast<int>(key % 1000)});
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const SPeerRow& row = rows[static_cast<size_t>(index.row())];
        switch (index.column()) {
            case KEY:
                return QString::number(row.key);
            case NAME:
                return row.name;
            case PRICE:
                return QString::number(row.price, 'f', 2);
            default:
                return QString::number(row.qty);
        }
    }
    void Change(long long key, double price) {
        rows[static_cast<size_t>(key)].price = price;
        const QModelIndex cell = index(static_cast<int>(key), PRICE);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
    }

    std::vector<SPeerRow> rows;
};

struct SPeerView {
    SPeerView() {
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(17);
        view.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
        view.resize(kWidth, kHeight);
        view.show();
        view.viewport()->grab();
        QApplication::processEvents();
    }
    CPeerModel model;
    QTableView view;
};

// ---- the benchmarks ----

void PagePaint(benchmark::State& state, QWidget* viewport) {
    for (auto _ : state) benchmark::DoNotOptimize(viewport->grab());
    state.SetItemsProcessed(state.iterations());
}

void PagePaint_Ours(benchmark::State& state) {
    SOurView ours;
    PagePaint(state, ours.list);
}

void PagePaint_Peer(benchmark::State& state) {
    SPeerView peer;
    PagePaint(state, peer.view.viewport());
}

void Updates_Ours(benchmark::State& state) {
    SOurView ours;
    std::mt19937_64 random(5);
    RunUpdates(state, ours.list, [&](unsigned tick) {
        const long long key = NextKey(random);
        ours.Change(key, Price(key, tick));
    });
}

void Updates_Peer(benchmark::State& state) {
    SPeerView peer;
    std::mt19937_64 random(5);
    RunUpdates(state, peer.view.viewport(), [&](unsigned tick) {
        const long long key = NextKey(random);
        peer.model.Change(key, Price(key, tick));
    });
}

BENCHMARK(PagePaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(PagePaint_Peer)->Unit(benchmark::kMillisecond);
// The three rates, each run once for two seconds of wall time, timed by the GUI thread's busy time.
void UpdateRates(benchmark::internal::Benchmark* bench) {
    bench->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

BENCHMARK(Updates_Ours)->Apply(UpdateRates);
BENCHMARK(Updates_Peer)->Apply(UpdateRates);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
