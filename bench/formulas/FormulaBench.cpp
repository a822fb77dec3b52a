// Compile time of a long formula, and evaluations per second of a formula column over 10^5 rows,
// with its five variables set per row as the formula columns do: through handles found once by name
// (beside muparser on the same rows, its variables bound by address and the text's length given as
// a number, as muparser has no text variables) and by name. Then a view of 10^5 quotes under live
// updates beside the same view without formula columns: each update changes a row, the view repaints
// it (the row fetched, its formula cells computed and their highlight states read); the counters give
// the updates per second of both and their ratio.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TablesBenchSupport.h"
#include "terminal/formulas/engine/FormulaParser.h"
#include "terminal/formulas/store/FormulaSettings.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"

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
    double sum = 0;
    for (auto _ : state) {
        for (const SRow& row : Rows().rows) {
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

void BM_EvaluateRowsByName(benchmark::State& state) {
    QVFP::CFormulaParser engine;
    DeclareRowVariables(engine);
    engine.Compile(kRowFormula);
    double sum = 0;
    for (auto _ : state) {
        for (const SRow& row : Rows().rows) {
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
BENCHMARK(BM_EvaluateRowsByName)->Unit(benchmark::kMillisecond);

double Round(double value, double decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
}

void BM_EvaluateRows_Peer(benchmark::State& state) {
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
BENCHMARK(BM_EvaluateRows_Peer)->Unit(benchmark::kMillisecond);

// ---- a view under live updates ----

enum { KEY, NAME, PRICE, QTY, BID, ASK, COLUMNS };
constexpr int kQuotes = 100000;

// Repaints the changed row as a table view does: its cells, and the colours of its formula cells.
class CRepaintingView : public QvDb2::IRepresentationEvents {
public:
    void OnRowChanged(int displayIndex, const QvDb2::CRow&, QvDb2::CTable&) override {
        if (!view || displayIndex < 0) return;
        const QvDb2::CRow& row = view->GetRow(static_cast<unsigned>(displayIndex));
        for (unsigned i = 0; i < row.GetFieldCount(); ++i) shown += row.GetField(i).GetDouble();
        const std::int64_t key = view->GetRowKeyAt(static_cast<unsigned>(displayIndex));
        for (const std::string& formula : formulas)
            shown += store->GetHighlightState(formula, key).textColour;
    }

    QvDb2::CTableRepresentationBase* view = nullptr;
    const CFormulaSettings* store = nullptr;
    std::vector<std::string> formulas;
    double shown = 0;
};

// A quote table of its own, with its view and its formula store.
class CQuoteView {
public:
    explicit CQuoteView(bool withFormulas) : m_view(m_source, "SECURITIES", &m_painter, nullptr) {
        const std::vector<QvDb2::CColumn> columns{
            QvDb2::CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
            QvDb2::CColumn(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 0, true, 10, false, false),
            QvDb2::CColumn(2, "price", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false),
            QvDb2::CColumn(3, "qty", VT_I4, "I_QTY", 4, "Qty", 0, 0, true, 10, false, false),
            QvDb2::CColumn(4, "bid", VT_R8, "I_BID", 8, "Bid", 0, 0, true, 10, false, false),
            QvDb2::CColumn(5, "ask", VT_R8, "I_ASK", 8, "Ask", 0, 0, true, 10, false, false)};
        m_table = m_source.CreateTable("SECURITIES", "", columns.data(), COLUMNS, false, false, true, false);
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
            m_source.StoreNewRow(*m_table, row, false, false);
        }
        if (withFormulas) AddFormulas();
        std::vector<SFormulaFields*> formulas;
        m_store.GetTableFormulas("SECURITIES", formulas);
        m_view.AddDynamicColumn(std::vector<QvDb2::IColumn*>(formulas.begin(), formulas.end()));
        m_connected = m_view.Connect();
        m_painter.view = &m_view;
        m_painter.store = &m_store;
    }

    bool IsConnected() const { return m_connected; }
    std::size_t HighlightStates() const { return m_store.GetHighlightStateCount(); }
    double Shown() const { return m_painter.shown; }

    // One quote moves.
    void Update(std::uint32_t x) {
        m_row = m_table->GetRow(CVarType(static_cast<long long>((x >> 8) % kQuotes)));
        const double move = static_cast<double>((x >> 4) % 200) / 100.0 - 1.0;
        m_row.SetField(PRICE, CVarType(100.0 + move));
        m_row.SetField(BID, CVarType(99.5 + move));
        m_row.SetField(ASK, CVarType(100.5 + move));
        m_source.StoreUpdatedRow(*m_table, m_row, false, false);
    }

private:
    // An amount coloured by a condition, a spread coloured by a range, a text.
    void AddFormulas() {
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
            m_store.AddFormula("SECURITIES", std::move(formula));
            m_painter.formulas.push_back(f.name);
        }
    }

    table_bench::CBenchSource m_source;
    CFormulaSettings m_store;
    CRepaintingView m_painter;
    QvDb2::CTable* m_table = nullptr;
    QvDb2::CFormulaTableRepresentation m_view;
    QvDb2::CRow m_row;
    bool m_connected = false;
};

// Batches of the same updates, in turn, to the view with three formula columns and to the one
// without.
void BM_ViewUpdatesWithAndWithoutFormulas(benchmark::State& state) {
    constexpr int kBatch = 1000;
    CQuoteView formulas(true);
    CQuoteView plain(false);
    if (!formulas.IsConnected() || !plain.IsConnected()) state.SkipWithError("not connected");
    using Clock = std::chrono::steady_clock;
    Clock::duration withTime{}, withoutTime{};
    std::uint32_t x = 12345;
    for (auto _ : state) {
        const std::uint32_t start = x;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) formulas.Update(x = x * 1664525u + 1013904223u);
        const Clock::time_point t1 = Clock::now();
        x = start;
        for (int i = 0; i < kBatch; ++i) plain.Update(x = x * 1664525u + 1013904223u);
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
    benchmark::DoNotOptimize(formulas.Shown() + plain.Shown());
}
BENCHMARK(BM_ViewUpdatesWithAndWithoutFormulas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
