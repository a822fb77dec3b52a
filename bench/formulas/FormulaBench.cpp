// Compile time of a long formula, and evaluations per second of a formula column over 10^5 rows,
// with its five variables set per row as the formula columns do: through handles found once by name
// (beside muparser on the same rows, its variables bound by address and the text's length given as
// a number, as muparser has no text variables) and by name.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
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

}  // namespace

BENCH_MAIN_WITH_RATIOS()
