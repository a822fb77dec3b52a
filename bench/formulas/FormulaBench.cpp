// Compile time of a long formula, and evaluations per second of a formula column over 10^5 rows,
// with its five variables set per row as the formula columns do: through handles found once by name,
// and by name; each beside muparser on the same rows, its variables bound by address and the text's
// length given as a number, as muparser has no text variables. Then a table view of 10^5 quotes with the
// three formula columns of the program's formula store under live updates, beside the same view
// without them, each offscreen: each update changes a row, the view repaints the cells on its page
// that the change reaches (the row fetched and its formula cells computed); the counters give the
// updates per second of both and their ratio.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "common/TablesBenchSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/formulas/engine/FormulaParser.h"
#include "terminal/formulas/store/FormulaSettings.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

VARIANT Number(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT Text(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = platform::AllocBstrFromCp1251(text);
    return v;
}

void DeclareRowVariables(QVFP::CFormulaParser& engine) {
    VARIANT text = Text("sample");
    engine.AddVariable("PRICE", Number(1.0), 0);
    engine.AddVariable("QTY", Number(1.0), 0);
    engine.AddVariable("BID", Number(1.0), 0);
    engine.AddVariable("ASK", Number(1.0), 0);
    engine.AddVariable("NAME", text, 0);
    VariantClear(&text);
}

// 100 terms mixing arithmetic, comparisons, texts and calls: about 6 KB of formula.
std::string LongFormula() {
    std::string formula;
    for (int i = 0; i < 100; ++i) {
        if (i) formula += " + ";
        formula += "IIF(PRICE * " + std::to_string(i) +
                   ".5 > (BID + ASK) / 2, ROUND(PRICE * QTY, 2), ABS(BID - ASK)) + " +
                   "LEN(SUBSTR(NAME + 'x', 2, " + std::to_string(i % 7) + "))";
    }
    return formula;
}

void BM_CompileLongFormula(benchmark::State& state) {
    const std::string formula = LongFormula();
    QVFP::CFormulaParser engine;
    DeclareRowVariables(engine);
    for (auto _ : state) {
        engine.Compile(formula.c_str());
        benchmark::DoNotOptimize(engine.Evaluate());
    }
    state.counters["chars"] = static_cast<double>(formula.size());
}
BENCHMARK(BM_CompileLongFormula)->Unit(benchmark::kMicrosecond);

constexpr int kRows = 100000;
constexpr const char* kRowFormula = "ROUND(PRICE * QTY, 2) + ABS(BID - ASK) * 100 + LEN(NAME)";

struct SRow {
    VARIANT price, qty, bid, ask, name;
};

struct SRows {
    SRows() : rows(kRows) {
        for (int i = 0; i < kRows; ++i)
            rows[i] = {Number(100 + i % 97 * 0.25), Number(1 + i % 13), Number(99.5 + i % 89 * 0.25),
                       Number(100.5 + i % 83 * 0.25), Text("Instrument " + std::to_string(i % 1000))};
    }
    ~SRows() {
        for (SRow& row : rows) VariantClear(&row.name);
    }
    std::vector<SRow> rows;
};

const SRows& Rows() {
    static const SRows rows;
    return rows;
}

void BM_EvaluateRows_Ours(benchmark::State& state) {
    QVFP::CFormulaParser engine;
    DeclareRowVariables(engine);
    engine.Compile(kRowFormula);
    const auto price = engine.FindVariableHandle("PRICE"), qty = engine.FindVariableHandle("QTY"),
               bid = engine.FindVariableHandle("BID"), ask = engine.FindVariableHandle("ASK"),
               name = engine.FindVariableHandle("NAME");
    // The shared rows are made before the first run is timed.
    const std::vector<SRow>& rows = Rows().rows;
    double sum = 0;
    for (auto _ : state) {
        for (const SRow& row : rows) {
            engine.SetVariable(price, row.price);
            engine.SetVariable(qty, row.qty);
            engine.SetVariable(bid, row.bid);
            engine.SetVariable(ask, row.ask);
            engine.SetVariable(name, row.name);
            sum += engine.Evaluate()->dblVal;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EvaluateRows_Ours)->Unit(benchmark::kMillisecond);

void BM_EvaluateRowsByName_Ours(benchmark::State& state) {
    QVFP::CFormulaParser engine;
    DeclareRowVariables(engine);
    engine.Compile(kRowFormula);
    // The shared rows are made before the first run is timed.
    const std::vector<SRow>& rows = Rows().rows;
    double sum = 0;
    for (auto _ : state) {
        for (const SRow& row : rows) {
            engine.SetVariable("PRICE", row.price);
            engine.SetVariable("QTY", row.qty);
            engine.SetVariable("BID", row.bid);
            engine.SetVariable("ASK", row.ask);
            engine.SetVariable("NAME", row.name);
            sum += engine.Evaluate()->dblVal;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EvaluateRowsByName_Ours)->Unit(benchmark::kMillisecond);

double Round(double value, double decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
}

// muparser over the same rows; the peer of the variables set by handle and of those set by name.
void MuparserRows(benchmark::State& state) {
    struct SPeerRow {
        double price, qty, bid, ask, nameLength;
    };
    std::vector<SPeerRow> rows;
    for (const SRow& row : Rows().rows)
        rows.push_back({row.price.dblVal, row.qty.dblVal, row.bid.dblVal, row.ask.dblVal,
                        static_cast<double>(SysStringLen(row.name.bstrVal))});
    mu::Parser parser;
    double price = 0, qty = 0, bid = 0, ask = 0, nameLength = 0;
    parser.DefineVar("PRICE", &price);
    parser.DefineVar("QTY", &qty);
    parser.DefineVar("BID", &bid);
    parser.DefineVar("ASK", &ask);
    parser.DefineVar("NAMELEN", &nameLength);
    parser.DefineFun("ROUND", Round);
    parser.SetExpr("ROUND(PRICE * QTY, 2) + abs(BID - ASK) * 100 + NAMELEN");
    double sum = 0;
    for (auto _ : state) {
        for (const SPeerRow& row : rows) {
            price = row.price;
            qty = row.qty;
            bid = row.bid;
            ask = row.ask;
            nameLength = row.nameLength;
            sum += parser.Eval();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}
void BM_EvaluateRows_Peer(benchmark::State& state) { MuparserRows(state); }
void BM_EvaluateRowsByName_Peer(benchmark::State& state) { MuparserRows(state); }
BENCHMARK(BM_EvaluateRows_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateRowsByName_Peer)->Unit(benchmark::kMillisecond);

// ---- a table view under live updates ----

enum { KEY, NAME, PRICE, QTY, BID, ASK, COLUMNS };
constexpr int kQuotes = 100000;
constexpr int kPageRows = 30;
constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 600;
constexpr int kColumnWidth = 100;

// The three formulas of the program's store: an amount coloured by a condition, a spread coloured by
// a range, a text.
void AddFormulas(CFormulaSettings& store) {
    struct SFormula {
        const char* name;
        const char* text;
        std::map<std::string, SFormulaAcronym> acronyms;
        SFormulaHighlight highlight;
    };
    SFormulaHighlight range{2, 2};
    range.leftValue = 0.5;
    range.rightValue = 1.5;
    const SFormula formulas[] = {
        {"Сумма", "I_PRICE * I_QTY", {{"I_PRICE", {-1, 11}}, {"I_QTY", {-1, 11}}}, {1, 1, 1, 1000.0}},
        {"Спред, %",
         "(I_ASK - I_BID) / I_PRICE * 100",
         {{"I_ASK", {-1, 11}}, {"I_BID", {-1, 11}}, {"I_PRICE", {-1, 11}}},
         range},
        {"Метка", "LEFT(I_NAME, 6)", {{"I_NAME", {-1, 2}}}, {}},
    };
    for (const SFormula& f : formulas) {
        auto formula = std::make_unique<SFormulaFields>();
        formula->name = f.name;
        formula->formulaText = f.text;
        formula->acronyms = f.acronyms;
        formula->visible = true;
        formula->engine = PrepareEngine(f.acronyms, f.text);
        formula->highlight = std::make_shared<SFormulaHighlight>(f.highlight);
        store.AddFormula("SECURITIES", std::move(formula));
    }
}

// The program's server gives a view the formulas of the program's store.
class CFormulaViewServer : public table_bench::CBenchViewServer {
public:
    using CBenchViewServer::CBenchViewServer;
    void FindFormulaColumns(const std::string& table, std::vector<QvDb2::IColumn*>& columns) override {
        SFormulaFields::FindByName(table, columns);
    }
};

// A quote table of its own under a table view offscreen, with or without the store's formulas.
class CQuoteView {
public:
    explicit CQuoteView(bool withFormulas)
        : m_server(withFormulas ? std::make_unique<CFormulaViewServer>("SECURITIES")
                                : std::make_unique<table_bench::CBenchViewServer>("SECURITIES")) {
        const std::vector<QvDb2::CColumn> columns{
            QvDb2::CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
            QvDb2::CColumn(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 0, true, 10, false, false),
            QvDb2::CColumn(2, "price", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false),
            QvDb2::CColumn(3, "qty", VT_I4, "I_QTY", 4, "Qty", 0, 0, true, 10, false, false),
            QvDb2::CColumn(4, "bid", VT_R8, "I_BID", 8, "Bid", 0, 0, true, 10, false, false),
            QvDb2::CColumn(5, "ask", VT_R8, "I_ASK", 8, "Ask", 0, 0, true, 10, false, false)};
        QvDb2::CDataSource& source = m_server->GetDataSource();
        m_table = source.CreateTable("SECURITIES", "", columns.data(), COLUMNS, false, false, true, false);
        m_table->Open();
        QvDb2::CRow row(COLUMNS);
        for (int k = 0; k < kQuotes; ++k) {
            const std::string name = "Бумага " + std::to_string(k);
            row.SetField(KEY, CVarType(static_cast<long long>(k)));
            row.SetField(NAME, CVarType(name.c_str()));
            row.SetField(PRICE, CVarType(100.0 + k % 97 * 0.25));
            row.SetField(QTY, CVarType(1 + k % 13));
            row.SetField(BID, CVarType(99.5 + k % 89 * 0.25));
            row.SetField(ASK, CVarType(100.5 + k % 83 * 0.25));
            source.StoreNewRow(*m_table, row, false, false);
        }
        TableViewOptions options;
        options.table = "SECURITIES";
        // Widths a trader gives the columns, so that their values show.
        for (int column = 0; column < COLUMNS + 3; ++column) options.sizes[column] = kColumnWidth;
        m_view = std::make_unique<CTableView>(options, *m_server, m_host.m_hWnd);
        m_view->Create(m_host.m_hWnd, RECT{0, 0, kViewWidth, kViewHeight});
        m_list = platform::ui::FindWindow(m_view->GetList())->Client();
        m_list->grab();
        QApplication::processEvents();
    }

    int GetColumnCount() const {
        QvDb2::CTableRepresentationBase* representation = m_view->GetRepresentation();
        return representation ? representation->GetDisplayedColumnCount() : 0;
    }
    std::size_t HighlightStates() const {
        const CFormulaSettings* store = GetFormulaSettings();
        return store ? store->GetHighlightStateCount() : 0;
    }

    // One quote moves, as a change from the server carries it: the key and the fields that moved.
    void Update(std::uint32_t x) {
        const long long key = x % 10 == 0 ? (x >> 8) % kPageRows : (x >> 8) % kQuotes;
        const double move = static_cast<double>((x >> 4) % 200) / 100.0 - 1.0;
        m_change.SetField(KEY, CVarType(key));
        m_change.SetField(PRICE, CVarType(100.0 + move));
        m_change.SetField(BID, CVarType(99.5 + move));
        m_change.SetField(ASK, CVarType(100.5 + move));
        m_server->GetDataSource().StoreUpdatedRow(*m_table, m_change, false, false);
    }

private:
    table_bench::ThreadStorage m_storage;
    table_bench::CBenchHost m_host{kViewWidth + 20, kViewHeight + 20};
    std::unique_ptr<table_bench::CBenchViewServer> m_server;
    QvDb2::CTable* m_table = nullptr;
    std::unique_ptr<CTableView> m_view;
    QWidget* m_list = nullptr;
    QvDb2::CRow m_change{COLUMNS};
};

// Batches of the same updates, in turn, to the view with three formula columns and to the one
// without, each followed by the paint of what it invalidated, as a frame of the window thread does.
// Every tenth update moves a row of the visible page (the liquid rows a trader watches), the others
// rows anywhere in the table.
void BM_ViewUpdatesWithAndWithoutFormulas(benchmark::State& state) {
    constexpr int kBatch = 1000;
    CFormulaSettings store;
    SetFormulaSettings(&store);
    AddFormulas(store);
    CQuoteView formulas(true);
    CQuoteView plain(false);
    if (formulas.GetColumnCount() != COLUMNS + 3 || plain.GetColumnCount() != COLUMNS)
        state.SkipWithError("the views do not show the columns");
    using Clock = std::chrono::steady_clock;
    Clock::duration withTime{}, withoutTime{};
    std::uint32_t x = 12345;
    for (auto _ : state) {
        const std::uint32_t start = x;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) formulas.Update(x = x * 1664525u + 1013904223u);
        QApplication::processEvents();
        const Clock::time_point t1 = Clock::now();
        x = start;
        for (int i = 0; i < kBatch; ++i) plain.Update(x = x * 1664525u + 1013904223u);
        QApplication::processEvents();
        const Clock::time_point t2 = Clock::now();
        withTime += t1 - t0;
        withoutTime += t2 - t1;
    }
    const double updates = static_cast<double>(state.iterations()) * kBatch;
    const double with = updates / std::chrono::duration<double>(withTime).count();
    const double without = updates / std::chrono::duration<double>(withoutTime).count();
    state.counters["formulas up/s"] = with;
    state.counters["none up/s"] = without;
    state.counters["ratio"] = with / without;
    state.counters["highlight states"] = static_cast<double>(formulas.HighlightStates());
    state.SetItemsProcessed(state.iterations() * 2 * kBatch);
    SetFormulaSettings(nullptr);
}
BENCHMARK(BM_ViewUpdatesWithAndWithoutFormulas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
