// The drawers of the table kinds offscreen: the paint of one page (30 rows) of a 1000-row table that
// has every field the drawers read, ours by kind beside the base drawer on the same view, and the
// plain item view of Qt over the same rows. Then the filter pop-up's search over 200,000 values
// beside a loop that folds each value into a buffer and looks for the folded text with memmem.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/tableview/FilterPopupModel.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace table_bench;

// Measures how long one page of a table view takes to paint with different drawers, and how long a
// substring search over many values takes. Each drawer run builds its own SDrawerView, so no view
// state passes from one kind to the next, and Paint times only repeated grabs of the finished
// widget. CItemModel computes its cells from the same Value function that fills the table. The two
// searches share one static set, and so the same iteration order.
constexpr int kRows = 1000;
constexpr int kWidth = 800;
constexpr int kHeight = 540;  // 30 rows

// The position in this list is the field number Value takes, and the table column is that number
// plus one, since column 0 is the key. Fields 0, 1, 3 and 4 are the integer ones, so inserting a
// name in the middle means changing Value and both type tests as well.
const char* const kFields[] = {"I_ORDER_CONDITION", "I_DIRECTION",  "I_PRICE",         "I_CREATE_OR_OPEN",
                               "I_LIMIT_TYPE",      "I_KDS",        "I_MIN_MARGIN",    "I_TOTAL_CURRENT",
                               "I_SORTFIELD",       "I_MODELQUOTA", "I_POSITIONQUOTA", "I_LAST"};
constexpr int kFieldCount = static_cast<int>(sizeof kFields / sizeof kFields[0]);

std::vector<QvDb2::CColumn> DrawerColumns() {
    std::vector<QvDb2::CColumn> columns;
    columns.emplace_back(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false);
    // I_PRICE, for example, has index 2 and becomes column 3 of type VT_R8, while I_CREATE_OR_OPEN
    // at index 3 becomes column 4 of type VT_I4.
    for (int i = 0; i < kFieldCount; ++i)
        columns.emplace_back(static_cast<std::uint32_t>(i + 1), kFields[i],
                             i < 2 || i == 3 || i == 4 ? VT_I4 : VT_R8, kFields[i], 8, kFields[i], 2, 0, true,
                             10, false, false);
    return columns;
}

// Fields 0, 1, 3 and 4 get small codes: 12 to 31, 3 or 4, 0 or 1, and a fixed 201. The others
// spread from -50 to 149, so both signs occur: field 2 is -24 for key 0 and 46 for key 10.
double Value(long long key, int field) {
    switch (field) {
        case 0:
            return static_cast<double>(12 + key % 20);
        case 1:
            return static_cast<double>(3 + key % 2);
        case 3:
            return static_cast<double>(key % 2);
        case 4:
            return 201;
        default:
            return static_cast<double>((key * 7 + field * 13) % 200) - 50;
    }
}

struct SDrawerView {
    explicit SDrawerView(int kind) : server("S_PORTFOLIO") {
        const auto columns = DrawerColumns();
        // The server, this table and options.table have to carry the same name for the view to
        // find its rows.
        QvDb2::CTable* table = server.source.CreateTable(
            "S_PORTFOLIO", "", columns.data(), static_cast<int>(columns.size()), false, false, true, false);
        table->Open();
        for (long long key = 0; key < kRows; ++key) {
            QvDb2::CRow row(kFieldCount + 1);
            row.SetField(0, CVarType(key));
            // The same test as in DrawerColumns: integer fields are stored as long and the rest as
            // double, so values match their declared column types.
            for (int f = 0; f < kFieldCount; ++f)
                row.SetField(static_cast<unsigned>(f + 1), f < 2 || f == 3 || f == 4
                                                               ? CVarType(static_cast<long>(Value(key, f)))
                                                               : CVarType(Value(key, f)));
            server.source.StoreNewRow(*table, row, false, true);
        }
        TableViewOptions options;
        options.table = "S_PORTFOLIO";
        options.draw = kind;
        STableViewHighlights& groups = options.viewSettings.highlights;
        // All four highlight groups are switched on for every kind, the base drawer included, so
        // the compared views differ only in options.draw.
        groups.rise.use = groups.fall.use = groups.stat.use = groups.alert.use = true;
        // The bound includes the key column: 13 columns of 60 pixels take 780, which fits the
        // width of 800.
        for (int column = 0; column <= kFieldCount; ++column) options.sizes[column] = 60;
        view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, kWidth, kHeight});
        list = platform::ui::FindWindow(view->GetList())->Client();
        // The first paint is thrown away, so work done only once stays out of the timed loop; the
        // events it and the creation left behind are then handled.
        list->grab();
        QApplication::processEvents();
    }

    // Destroyed in reverse order: the view goes before the server and the host window it was built
    // with. The list pointer is borrowed and must not be used once the view is gone.
    table_bench::ThreadStorage storage;
    CBenchHost host{kWidth + 20, kHeight + 20};
    CBenchViewServer server;
    std::unique_ptr<CTableView> view;
    QWidget* list = nullptr;
};

void Paint(benchmark::State& state, QWidget* viewport) {
    // grab() renders the widget into a pixmap before it returns, so each iteration paints the page
    // without waiting for the event loop.
    for (auto _ : state) benchmark::DoNotOptimize(viewport->grab());
    state.SetItemsProcessed(state.iterations());
}

void DrawerPage_Ours(benchmark::State& state) {
    SDrawerView view(static_cast<int>(state.range(0)));
    Paint(state, view.list);
}

// The base drawer over the same view.
void DrawerPage_Peer(benchmark::State& state) {
    // The kind argument is not read here. The peer is still registered with the same arguments,
    // which gives each kind's result a counterpart under the same number.
    SDrawerView view(kDrawerBase);
    Paint(state, view.list);
}

class CItemModel : public QAbstractTableModel {
public:
    // A valid parent means the view asks for children of a cell; a flat table has to answer 0
    // there, and likewise for columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kFieldCount + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // An empty variant for the other roles leaves font, colours and alignment to the view's
        // defaults.
        if (role != Qt::DisplayRole) return {};
        // Column 0 shows the row number, which equals the key in the other table; column c shows
        // field c - 1. The text is made anew on each call, so formatting is part of the measured
        // paint.
        return index.column() == 0 ? QString::number(index.row())
                                   : QString::number(Value(index.row(), index.column() - 1));
    }
};

void ItemViewPage(benchmark::State& state) {
    CItemModel model;
    QTableView view;
    view.setModel(&model);
    // At 17 pixels a row, at most 31 whole rows fit into the height of 540, less what the header
    // takes.
    view.verticalHeader()->setDefaultSectionSize(17);
    view.horizontalHeader()->setDefaultSectionSize(60);
    view.resize(kWidth, kHeight);
    view.show();
    view.viewport()->grab();
    QApplication::processEvents();
    Paint(state, view.viewport());
}

// ---- the search ----

const std::unordered_set<std::string>& SearchValues() {
    static const std::unordered_set<std::string> values = [] {
        std::unordered_set<std::string> v;
        const char* stems[] = {"Газпром", "Сбербанк", "Лукойл", "Норникель", "Магнит", "Полюс", "Татнефть"};
        // The running number makes each value unique, so no insert is lost and the loop ends at i
        // = 200000. Stem 6, the only one containing the searched letters, appears in 28,571 of
        // them, first as number 6.
        for (int i = 0; v.size() < 200000; ++i)
            v.insert(std::string(stems[i % 7]) + " ао " + std::to_string(i));
        return v;
    }();
    return values;
}

void Search_Ours(benchmark::State& state) {
    SearchValues();  // made outside the timing
    // The needle is folded once, before the loop.
    const std::string needle = FoldCp1251("ТНЕФ");
    std::vector<std::string> matches;
    for (auto _ : state) {
        CFilterSearch::RunPass(
            SearchValues(), needle, [] { return false; }, matches);
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Search_Peer(benchmark::State& state) {
    SearchValues();
    const std::string needle = FoldCp1251("ТНЕФ");
    std::vector<std::string> matches;
    std::string folded;
    for (auto _ : state) {
        matches.clear();
        for (const std::string& value : SearchValues()) {
            folded = FoldCp1251(value);
            // Compares bytes with explicit lengths and needs both sides folded alike; the value
            // kept below is the unfolded one.
            if (memmem(folded.data(), folded.size(), needle.data(), needle.size())) {
                matches.push_back(value);
                // The peer stops at the limit on listed values, so how much of the set it scans
                // depends on how early in the set's order enough matches turn up.
                if (matches.size() >= kFilterListedValues) break;
            }
        }
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Kinds(benchmark::internal::Benchmark* bench) {
    // Each number goes into options.draw through state.range(0). Applying the one list to both
    // page benchmarks keeps their results paired.
    for (const int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 19}) bench->Arg(kind);
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(DrawerPage_Ours)->Apply(Kinds);
BENCHMARK(DrawerPage_Peer)->Apply(Kinds);
BENCHMARK(ItemViewPage)->Unit(benchmark::kMillisecond);
BENCHMARK(Search_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Search_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which reads the variable on construction. No view needs
    // explicit release here, since each is local to its benchmark function.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
