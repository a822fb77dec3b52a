// Costs of the table engine's values: text forms, comparisons, row fields and condition matching.
// Text to R8 and R8 to text run beside std::from_chars and std::to_chars following the same rules
// (a fixed form with as many decimals as the magnitude leaves, trailing zeros dropped).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/RatioReporter.h"

#include "terminal/tables/Table.h"
#include "terminal/tables/filters/FilterCondition.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

namespace {

// Being a namespace-scope object, this sets up the values' thread storage before main starts and
// releases it at program exit, on the thread that runs main, so the CVarType objects made in the
// benchmarks live between the two.
struct ThreadStorage {
    ThreadStorage() { CVarType::InitThreadStorage(); }
    ~ThreadStorage() { CVarType::TermThreadStorage(); }
} g_storage;

// Makes n pseudo-random values of one type. The generator starts from the same seed on each call,
// so two calls with the same type and count return equal vectors, and runs can be compared with
// one another.
std::vector<CVarType> Values(VARTYPE type, std::size_t n) {
    std::mt19937_64 random(42);
    std::vector<CVarType> values;
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto r = random();
        switch (type) {
            case VT_I4:
                // The range is -1000000 to 999999; the modulus comes before the cast, so the
                // 64-bit draw fits an int.
                values.emplace_back(static_cast<int>(r % 2000000) - 1000000);
                break;
            case VT_R8:
                values.emplace_back(static_cast<double>(r % 100000000) / 1000.0);
                break;
            case VT_DATE: {
                // A whole day number from 36000 to 55999 plus a quarter of a day, so the date
                // carries a time of 06:00. It is built from a double and has to be turned into
                // VT_DATE afterwards.
                CVarType v(36000.0 + static_cast<double>(r % 20000) + 0.25);
                v.ChangeType(VT_DATE);
                values.push_back(v);
                break;
            }
            // Every type not listed above gets text, from "SEC0" to "SEC99999"; the callers ask
            // for it with VT_BSTR.
            default: {
                const std::string text = "SEC" + std::to_string(r % 100000);
                values.emplace_back(text.c_str(), -1, true);
            }
        }
    }
    return values;
}

// A negative mode times GetString; zero or more is handed to FormatNumber as its argument.
void TextForm(benchmark::State& state, VARTYPE type, int mode) {
    const auto values = Values(type, 1024);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division (1024 becomes 0). It works because the
        // vector holds exactly 1024 values, a power of two; change the count and the mask
        // together.
        const CVarType& v = values[i++ & 1023];
        benchmark::DoNotOptimize(mode < 0 ? v.GetString() : v.FormatNumber(mode));
    }
}
BENCHMARK_CAPTURE(TextForm, I4_GetString, VT_I4, -1);
BENCHMARK_CAPTURE(TextForm, I4_Grouped, VT_I4, 0);
BENCHMARK_CAPTURE(TextForm, R8_GetString, VT_R8, -1);
BENCHMARK_CAPTURE(TextForm, R8_Grouped, VT_R8, 0);
BENCHMARK_CAPTURE(TextForm, R8_Percent, VT_R8, 1);
BENCHMARK_CAPTURE(TextForm, DATE_GetString, VT_DATE, -1);

// Prices with up to three decimals, some whole and some below one.
std::vector<double> Prices(std::size_t n) {
    std::mt19937_64 random(5);
    std::vector<double> prices;
    for (std::size_t i = 0; i < n; ++i) {
        const auto r = random();
        // The two low bits pick the divisor, and the shift by 8 below keeps the magnitude
        // independent of them. A draw of 12345678 becomes 12345678 in a quarter of the cases,
        // 123.45678 in another quarter and 12345.678 in the rest.
        const double scale = r % 4 == 0 ? 1.0 : r % 4 == 1 ? 100000.0 : 1000.0;
        prices.push_back(static_cast<double>((r >> 8) % 100000000) / scale);
    }
    return prices;
}

void BM_R8ToText_Ours(benchmark::State& state) {
    std::vector<CVarType> values;
    for (double d : Prices(1024)) values.emplace_back(d);
    std::size_t i = 0, length = 0;
    for (auto _ : state) length += std::strlen(values[i++ & 1023].GetString());
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_R8ToText_Ours);

void BM_R8ToText_Peer(benchmark::State& state) {
    const std::vector<double> values = Prices(1024);
    char buffer[512];
    std::size_t i = 0, length = 0;
    for (auto _ : state) {
        const double value = values[i++ & 1023];
        // Zero is answered here as "0", which also keeps log10 below from being given 0.
        char* end = buffer + 1;
        buffer[0] = '0';
        if (value != 0) {
            const double m = value < 0 ? -value : value;
            // Below 1e9 six decimals are written; from there to 1e14 the decimals shrink to keep
            // 15 significant digits: 1.5e12 has a floor of 12 and gets 2. Larger values get none.
            const int decimals = m < 1e9    ? 6
                                 : m < 1e14 ? static_cast<int>(14 - std::floor(std::log10(m)))
                                            : 0;
            // One byte is held back for the terminator written below.
            end = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, decimals)
                      .ptr;
            // Only a form with a decimal point may lose zeros, or 100 would become 1. The point
            // stops the loop at the latest: 12345.678000 becomes 12345.678, and 100.000000 becomes
            // "100." and then 100.
            if (decimals > 0) {
                while (end[-1] == '0') --end;
                if (end[-1] == '.') --end;
            }
        }
        *end = '\0';
        length += static_cast<std::size_t>(end - buffer);
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_R8ToText_Peer);

// The texts come from GetString, so both parsing benchmarks read the same strings.
std::vector<std::string> PriceTexts() {
    std::vector<std::string> texts;
    for (double d : Prices(1024)) texts.emplace_back(CVarType(d).GetString());
    return texts;
}

void BM_TextToR8_Ours(benchmark::State& state) {
    std::vector<CVarType> values;
    for (const std::string& text : PriceTexts()) values.emplace_back(text.c_str(), -1, true);
    std::size_t i = 0;
    double sum = 0;
    for (auto _ : state) sum += values[i++ & 1023].GetDouble();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToR8_Ours);

void BM_TextToR8_Peer(benchmark::State& state) {
    const std::vector<std::string> texts = PriceTexts();
    std::size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ & 1023];
        // Reset for each text, because from_chars leaves it untouched when nothing parses.
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        sum += value;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToR8_Peer);

// With the same type on both sides the two vectors are equal, so each pair compares equal and a
// text comparison meets no early difference.
void Compare(benchmark::State& state, VARTYPE left, VARTYPE right) {
    const auto a = Values(left, 1024), b = Values(right, 1024);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 1023;
        benchmark::DoNotOptimize(a[k] < b[k]);
    }
}
BENCHMARK_CAPTURE(Compare, I4_I4, VT_I4, VT_I4);
BENCHMARK_CAPTURE(Compare, R8_R8, VT_R8, VT_R8);
BENCHMARK_CAPTURE(Compare, Text_Text, VT_BSTR, VT_BSTR);
BENCHMARK_CAPTURE(Compare, I4_R8, VT_I4, VT_R8);
BENCHMARK_CAPTURE(Compare, I4_Text, VT_I4, VT_BSTR);

// Sorts 10000 values, 2500 of each of four types, so operator< must give a consistent strict order
// across types, as std::sort requires.
void SortMixed(benchmark::State& state) {
    std::vector<CVarType> mixed;
    for (VARTYPE t : {VT_I4, VT_R8, VT_DATE, VT_BSTR})
        for (CVarType& v : Values(t, 2500)) mixed.push_back(v);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CVarType> copy = mixed;
        // A fresh generator with a fixed seed gives every iteration the same starting order, and
        // the copy keeps a sorted result from being sorted again. Both stay outside the timing.
        std::shuffle(copy.begin(), copy.end(), std::mt19937(7));
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mixed.size()));
}
BENCHMARK(SortMixed);

struct QuoteTable {
    QuoteTable() : table(nullptr, "SECURITIES", "", -1, true, false) {
        static const char* const kAcronyms[] = {"I_KEY",  "I_NAME", "I_SHORTNAME", "TRADEBOARD", "I_LAST",
                                                "I_BID",  "I_ASK",  "I_VOLUME",    "I_TIME",     "I_CHANGE",
                                                "I_OPEN", "I_HIGH", "I_LOW",       "I_CLOSE",    "I_TXID"};
        std::vector<QvDb2::CColumn> columns;
        // The bound must match the number of acronyms. The first four columns are text and the
        // others R8, so I_BID is the R8 column at index 5.
        for (unsigned i = 0; i < 15; ++i)
            columns.emplace_back(i, std::to_string(i).c_str(), i < 4 ? VT_BSTR : VT_R8, kAcronyms[i], 8, "",
                                 0, 0, true, 10, false, false);
        table.SetColumns(columns.data(), static_cast<int>(columns.size()));
    }
    QvDb2::CTable table;
};

void RowFieldByIndex(benchmark::State& state) {
    QuoteTable t;
    QvDb2::CRow row(t.table);
    double price = 100.0;
    for (auto _ : state) {
        row.SetField(5, CVarType(price));
        // The price moves on so that each write stores a value different from the last.
        price += 0.01;
        benchmark::DoNotOptimize(row.GetField(5).GetDouble());
    }
}
BENCHMARK(RowFieldByIndex);

// Writes and reads the same I_BID column as RowFieldByIndex does, so the difference between the
// two is the cost of naming the column by acronym.
void RowFieldByAcronym(benchmark::State& state) {
    QuoteTable t;
    QvDb2::CRow row(t.table);
    double price = 100.0;
    for (auto _ : state) {
        row.TrySetField(t.table, "I_BID", CVarType(price));
        price += 0.01;
        benchmark::DoNotOptimize(row.GetField(t.table, "I_BID").GetDouble());
    }
}
BENCHMARK(RowFieldByAcronym);

void ConditionMatch(benchmark::State& state, const char* condition, VARTYPE columnType) {
    const auto values = Values(columnType, 100000);
    bool plain = true;
    const auto c = QvDb2::CreateFilterCondition(CVarType(condition, -1, true), plain);
    // A comparison such as ">1000" has its operand brought to the column's type once, ahead of the
    // timed loop. A text condition such as "like %12%" keeps its text even over a number column.
    if (!c->IsTextCondition()) c->ChangeType(columnType);
    for (auto _ : state) {
        int passed = 0;
        for (const CVarType& v : values) passed += c->IsMatch(v);
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
// About half of the I4 values exceed 1000, and about half of the R8 values in the next case pass,
// so neither outcome dominates.
BENCHMARK_CAPTURE(ConditionMatch, Greater_I4, ">1000", VT_I4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConditionMatch, LessOrEqual_R8, "<=50000.5", VT_R8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConditionMatch, Contains_Text, "like %12%", VT_BSTR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConditionMatch, Contains_I4, "like %12%", VT_I4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ConditionMatch, EndsWith_R8, "like %.5", VT_R8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
