// Compile time of a long formula, and evaluations per second of a formula column over 10^5 rows,
// with its five variables set per row as the formula columns do.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "terminal/formulas/engine/FormulaParser.h"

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

}  // namespace
