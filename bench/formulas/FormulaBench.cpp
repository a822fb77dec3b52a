// Compile time of a long formula, and evaluations per second of a formula column over 10^5 rows,
// with its five variables set per row as the formula columns do. Then a view of 10^5 quotes under
// live updates, with three formula columns and without: each update changes a row, the view repaints
// it (the row fetched, its formula cells computed and their highlight states read). The run ends with
// the updates per second of the two and their ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

void BM_EvaluateRows(benchmark::State& state) {
    constexpr int kRows = 100000;
    struct SRow {
        VARIANT price, qty, bid, ask, name;
    };
    std::vector<SRow> rows(kRows);
    for (int i = 0; i < kRows; ++i)
        rows[i] = {Number(100 + i % 97 * 0.25), Number(1 + i % 13), Number(99.5 + i % 89 * 0.25),
                   Number(100.5 + i % 83 * 0.25), Text("Instrument " + std::to_string(i % 1000))};

    QVFP::CFormulaParser engine;
    DeclareRowVariables(engine);
    engine.Compile("ROUND(PRICE * QTY, 2) + ABS(BID - ASK) * 100 + LEN(NAME)");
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
    for (SRow& row : rows) VariantClear(&row.name);
}
BENCHMARK(BM_EvaluateRows)->Unit(benchmark::kMillisecond);

// ---- a view under live updates ----

class CQuoteSource : public QvDb2::CDataSource {
public:
    CQuoteSource() : QvDb2::CDataSource(nullptr) {}
    bool Open() override { return true; }
    bool Close() override { return CloseAllTables(); }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    bool InsertRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool UpdateRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool DeleteRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
};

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
            shown += SFormulaFields::GetHighlight(formula, key).textColour;
    }

    QvDb2::CTableRepresentationBase* view = nullptr;
    std::vector<std::string> formulas;
    double shown = 0;
};

void ViewUpdates(benchmark::State& state, bool withFormulas) {
    CQuoteSource source;
    const std::vector<QvDb2::CColumn> columns{
        QvDb2::CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
        QvDb2::CColumn(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 0, true, 10, false, false),
        QvDb2::CColumn(2, "price", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false),
        QvDb2::CColumn(3, "qty", VT_I4, "I_QTY", 4, "Qty", 0, 0, true, 10, false, false),
        QvDb2::CColumn(4, "bid", VT_R8, "I_BID", 8, "Bid", 0, 0, true, 10, false, false),
        QvDb2::CColumn(5, "ask", VT_R8, "I_ASK", 8, "Ask", 0, 0, true, 10, false, false)};
    QvDb2::CTable& table =
        *source.CreateTable("SECURITIES", "", columns.data(), COLUMNS, false, false, true, false);
    table.Open();
    QvDb2::CRow row(COLUMNS);
    for (int k = 0; k < kQuotes; ++k) {
        const std::string name = "Бумага " + std::to_string(k);
        row.SetField(KEY, CVarType(static_cast<long long>(k)));
        row.SetField(NAME, CVarType(name.c_str()));
        row.SetField(PRICE, CVarType(100.0 + k % 97 * 0.25));
        row.SetField(QTY, CVarType(1 + k % 13));
        row.SetField(BID, CVarType(99.5 + k % 89 * 0.25));
        row.SetField(ASK, CVarType(100.5 + k % 83 * 0.25));
        source.StoreNewRow(table, row, false, false);
    }

    CFormulaSettings store;
    SetFormulaSettings(&store);
    CRepaintingView painter;
    if (withFormulas) {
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
            painter.formulas.push_back(f.name);
        }
    }
    QvDb2::CFormulaTableRepresentation view(source, "SECURITIES", &painter, nullptr);
    std::vector<QvDb2::IColumn*> formulaColumns;
    SFormulaFields::FindByName("SECURITIES", formulaColumns);
    view.AddDynamicColumn(formulaColumns);
    if (!view.Connect()) state.SkipWithError("not connected");
    painter.view = &view;

    std::uint32_t x = 12345;
    for (auto _ : state) {
        x = x * 1664525u + 1013904223u;
        const long long key = (x >> 8) % kQuotes;
        row = table.GetRow(CVarType(key));
        const double move = static_cast<double>((x >> 4) % 200) / 100.0 - 1.0;
        row.SetField(PRICE, CVarType(100.0 + move));
        row.SetField(BID, CVarType(99.5 + move));
        row.SetField(ASK, CVarType(100.5 + move));
        benchmark::DoNotOptimize(source.StoreUpdatedRow(table, row, false, false));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["highlight states"] = static_cast<double>(store.GetHighlightStateCount());
    benchmark::DoNotOptimize(painter.shown);
    SetFormulaSettings(nullptr);
}

void BM_ViewUpdates_ThreeFormulas(benchmark::State& s) { ViewUpdates(s, true); }
void BM_ViewUpdates_NoFormulas(benchmark::State& s) { ViewUpdates(s, false); }
BENCHMARK(BM_ViewUpdates_ThreeFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewUpdates_NoFormulas)->Unit(benchmark::kMicrosecond);

// The usual table, then the view's updates per second with and without its formula columns.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) m_rates[run.run_name.function_name] = it->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto with = m_rates.find("BM_ViewUpdates_ThreeFormulas");
        const auto without = m_rates.find("BM_ViewUpdates_NoFormulas");
        if (with == m_rates.end() || without == m_rates.end()) return;
        std::printf("\n%-24s %16s %16s %8s\n", "view of 10^5 rows", "3 formulas up/s", "none up/s", "ratio");
        std::printf("%-24s %16.3e %16.3e %8.2f\n", "live updates", with->second, without->second,
                    with->second / without->second);
    }

private:
    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
