// A table view offscreen over 10^5 rows of 30 columns: Ctrl+A and Ctrl+C (the select-all command, then
// the copy's two texts) beside building the same tab-separated text with std::to_chars into one
// string; and one type-ahead keystroke (the list's LVN_ODFINDITEM) that finds the last row beside a
// plain case-folding prefix scan of the names. The copies report the bytes their texts hold.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "common/TablesBenchSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace table_bench;

// Times a large table view's copy and type-ahead against hand-written loops over the same data.
// Both measurements of the real view share one SWideView, which Wide() builds on first call and
// g_wide keeps. The peers build their own plain rows from the same Name, Price and Quantity
// functions, so both sides work on equal values. main has to drop g_wide after the run and before
// the application object goes, because the view needs a living application.
constexpr int kRows = 100000;
constexpr int kColumns = 30;
constexpr UINT kSelectAll = 57642;

std::string Name(long long key) { return "S" + std::to_string(key); }
// The remainder runs from 0 to 996, so prices lie between 100.0 and 349.0 in steps of a quarter,
// which a double holds exactly. Key 5 in column 2 gives 37, then 9.25, so 109.25.
double Price(long long key, int column) { return 100.0 + static_cast<double>((key * 7 + column) % 997) / 4; }
int Quantity(long long key, int column) { return static_cast<int>((key * 13 + column) % 100000); }

// The key, the name, then prices and quantities in turn.
std::vector<QvDb2::CColumn> WideColumns() {
    std::vector<QvDb2::CColumn> columns{
        QvDb2::CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
        QvDb2::CColumn(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 0, true, 10, false, false)};
    // CColumn is given bare char pointers, so the strings must outlive this function; a second
    // call clears them and leaves the pointers of the first call dangling.
    static std::vector<std::string> names;
    names.clear();
    for (int c = 2; c < kColumns; ++c) names.push_back("I_C" + std::to_string(c));
    // A separate loop on purpose: the pointers are taken only after the last push_back, since a
    // growing vector moves its strings and short ones keep their characters inside the moved
    // object.
    for (int c = 2; c < kColumns; ++c) {
        const char* acronym = names[static_cast<size_t>(c - 2)].c_str();
        // Even columns are doubles and odd ones integers: I_C2 is VT_R8 with 8 bytes, I_C3 is
        // VT_I4 with 4. The row filling in SWideView and the peer's output follow the same parity,
        // so change all three together.
        columns.emplace_back(c, acronym, c % 2 ? VT_I4 : VT_R8, acronym, c % 2 ? 4 : 8, acronym, 0, 0, true,
                             10, false, false);
    }
    return columns;
}

struct SWideView {
    SWideView() {
        const std::vector<QvDb2::CColumn> columns = WideColumns();
        table = server.source.CreateTable("WIDE", "", columns.data(), kColumns, false, false, true, false);
        table->Open();
        // One row object serves all keys; each pass sets all 30 fields, so nothing of the previous
        // key stays in it.
        QvDb2::CRow row(kColumns);
        for (long long key = 0; key < kRows; ++key) {
            row.SetField(0, CVarType(key));
            row.SetField(1, CVarType(Name(key).c_str(), -1, true));
            for (int c = 2; c < kColumns; ++c)
                row.SetField(c, c % 2 ? CVarType(Quantity(key, c)) : CVarType(Price(key, c)));
            server.source.StoreNewRow(*table, row, false, true);
        }
        TableViewOptions options;
        options.table = "WIDE";
        view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 800, 600});
        // Answers yes without showing anything, so no question about the copy can hold up an
        // unattended run.
        view->SetCopyQuestion([](const std::string&, const std::string&) { return true; });
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order: the view goes first, while the server and host
    // window it was given still exist, and the thread storage goes last.
    table_bench::ThreadStorage storage;
    CBenchHost host{820, 620};
    CBenchViewServer server{"WIDE"};
    // Comes from the server's data source; this struct does not delete it.
    QvDb2::CTable* table = nullptr;
    std::unique_ptr<CTableView> view;
};

// Made at first use, gone before the application.
std::unique_ptr<SWideView> g_wide;
// The first call stores 100,000 rows, so the benchmarks call it before their timed loop.
SWideView& Wide() {
    if (!g_wide) g_wide = std::make_unique<SWideView>();
    return *g_wide;
}

void Copy_Ours(benchmark::State& state) {
    SWideView& wide = Wide();
    size_t bytes = 0;
    for (auto _ : state) {
        // SendMessage returns only once the command is handled, so the selection is in place
        // before the texts are built.
        SendMessage(wide.view->m_hWnd, WM_COMMAND, kSelectAll, 0);
        std::string text, links;
        wide.view->BuildCopyTexts(text, links);
        // Capacity counts what the strings have allocated, including room left over from growth;
        // the peer reports the same measure.
        bytes = text.capacity() + links.capacity();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Copy_Peer(benchmark::State& state) {
    struct SPlainRow {
        // Both arrays are indexed by the column number itself, so their values start at index 2.
        long long key;
        std::string name;
        double prices[kColumns];
        int quantities[kColumns];
    };
    std::vector<SPlainRow> rows(kRows);
    for (long long key = 0; key < kRows; ++key) {
        SPlainRow& row = rows[static_cast<size_t>(key)];
        row.key = key;
        row.name = Name(key);
        for (int c = 2; c < kColumns; ++c) {
            row.prices[c] = Price(key, c);
            row.quantities[c] = Quantity(key, c);
        }
    }
    size_t bytes = 0;
    for (auto _ : state) {
        // A new string in each iteration keeps the cost of growing it inside the measurement, as
        // in Copy_Ours.
        std::string text;
        char buffer[64];
        // The argument's type picks the to_chars overload. Doubles come out in their shortest
        // exact form, 109.25 or plain 100, so 64 characters are ample for these values.
        const auto put = [&](auto value) {
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
            text.append(buffer, end);
        };
        for (const SPlainRow& row : rows) {
            put(row.key);
            text += '\t';
            text += row.name;
            for (int c = 2; c < kColumns; ++c) {
                text += '\t';
                if (c % 2)
                    put(row.quantities[c]);
                else
                    put(row.prices[c]);
            }
            // The last row gets its line end too. The row of key 0 begins with 0, S0, 100.5 and 3,
            // separated by tabs.
            text += "\r\n";
        }
        bytes = text.capacity();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The text of the last row: the search goes through every row before it.
const std::string kTyped = "s" + std::to_string(kRows - 1);

void TypeAhead_Ours(benchmark::State& state) {
    SWideView& wide = Wide();
    NMLVFINDITEM find{};
    // The notification is filled in by hand as the list would send it, with the list as sender,
    // and goes straight to the view's window.
    find.hdr.hwndFrom = wide.view->GetList();
    find.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(wide.view->GetList()));
    find.hdr.code = LVN_ODFINDITEM;
    find.iStart = 0;
    // A partial match accepts any name that begins with the typed text. Only S99999 begins with
    // s99999, so no earlier row can end the search.
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL;
    find.lvfi.psz = kTyped.c_str();
    LRESULT found = -1;
    for (auto _ : state) {
        found = SendMessage(wide.view->m_hWnd, WM_NOTIFY, find.hdr.idFrom, reinterpret_cast<LPARAM>(&find));
        benchmark::DoNotOptimize(found);
    }
    // Rows were stored in key order from 0, so the expected row index equals the last key, 99999.
    // A view that listed them in another order would fail here.
    if (found != kRows - 1) state.SkipWithError("the last row was not found");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void TypeAhead_Peer(benchmark::State& state) {
    std::vector<std::string> names;
    for (long long key = 0; key < kRows; ++key) names.push_back(Name(key));
    // Folds ASCII letters only, which is enough for names made of an S and digits.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    long found = -1;
    for (auto _ : state) {
        found = -1;
        for (size_t row = 0; row < names.size() && found < 0; ++row) {
            const std::string& name = names[row];
            // Also guards the reads of name[k] below. It drops the 10,000 names from S0 to S9999,
            // which are shorter than the six typed characters.
            if (name.size() < kTyped.size()) continue;
            bool same = true;
            // Stops at the first difference: S10000 agrees on the first letter and fails on the
            // second character.
            for (size_t k = 0; k < kTyped.size() && same; ++k) same = lower(name[k]) == lower(kTyped[k]);
            if (same) found = static_cast<long>(row);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(Copy_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAhead_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAhead_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which reads the variable when it is constructed;
    // a platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    const int result = bench_ratio::Main(argc, argv);
    // As a namespace-scope object g_wide would otherwise be destroyed after main returns, when app
    // no longer exists.
    g_wide.reset();
    return result;
}
