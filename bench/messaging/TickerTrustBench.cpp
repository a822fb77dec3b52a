// The ticker tape and the trust manager bridges on a server controller of the demo catalog, each
// beside a peer doing the same work plainly:
// - TapeFeed: 10^4 QUOTES_TQ changes over the tape's 200 chosen tickers (a table of 1,000
//   instruments) stored through the controller's data source as the wire's updates are, the tape of
//   qvtickertape.so shown and told of each, then its window's events processed; beside the same
//   changes into a controller without the tape.
// - TrustPush: a PORTFOLIO_TQ of 50,000 rows asked for by tavrimel.so, its description handed to the
//   library with every row; beside the same rows turned into per-field text arrays in a plain loop.
// Counter library_us (library_ms): the library's own part, the same calls made straight to it from
// here after the runs. The libraries' record variables stay unset: no file is written in a timed
// run. The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "qvtickertape/QvTickerTape.h"
#include "tavrimel/Tavrimel.h"
#include "terminal/messaging/TickerTape.h"
#include "terminal/messaging/TrustManager.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// An entry point of a library the bridge has loaded already.
template <typename Fn>
Fn LoadedSymbol(const char* library, const char* name) {
    void* module = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!module) return nullptr;
    auto* symbol = reinterpret_cast<Fn>(dlsym(module, name));
    dlclose(module);
    return symbol;
}

std::string DemoCatalog() {
    return testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// A controller of the demo catalog without the program's services, its initial data loaded.
struct SController {
    SController()
        : bench(0, DemoCatalog(), {},
                [](CServerServiceFactories& factories) { factories = CServerServiceFactories(); }) {
        bench.controller->Start();
    }
    server_test::CTestServerController& Server() { return *bench.controller; }
    server_test::SControllerBench bench;
};

// ---- the tape ----

constexpr int kInstruments = 1000;
constexpr int kTickers = 200;
constexpr int kChanges = 10000;

std::string SecCode(long long key) { return "SEC" + std::to_string(key); }

struct SQuotes : SController {
    SQuotes() {
        bench.model->AddMarket("TQBR", 0);
        quotes = &Server().Table("QUOTES_TQ");
        for (long long key = 1; key <= kInstruments; ++key)
            Server().GetDataSource()->StoreInsert(*quotes, Row(key, 0));
        Server().NotifyDataLoadComplete();
    }
    const QvDb2::CRow& Row(long long key, long i) {
        row = server_test::MakeRow(*quotes, key,
                                   {{"I_NAME", CVarType(SecCode(key).c_str())},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(100.0 + static_cast<double>(i % 1000) / 100)},
                                    {"I_BID", CVarType(99.5 + static_cast<double>(i % 1000) / 100)},
                                    {"I_OFFER", CVarType(100.5 + static_cast<double>(i % 1000) / 100)},
                                    {"I_LASTVOLLOT", CVarType(i)},
                                    {"I_PREVCLOSE", CVarType(100.0)}});
        return row;
    }
    // Change `i` of the feed: the chosen tickers in turn.
    void Change(long i) { Server().GetDataSource()->StoreUpdate(*quotes, Row(i % kTickers + 1, i)); }
    void Feed(long& i) {
        for (int n = 0; n < kChanges; ++n) Change(i++);
        QApplication::processEvents();
    }

    QvDb2::CTable* quotes = nullptr;
    QvDb2::CRow row;
};

void TapeFeed_Ours(benchmark::State& state) {
    SQuotes quotes;
    CQvTickerTapeManager tape(quotes.Server(), QVTICKERTAPE_LIBRARY,
                              quotes.bench.folder.file("qvtickertape.xml"));
    tape.Start();
    std::set<std::string> codes;
    for (long long key = 1; key <= kTickers; ++key) codes.insert(SecCode(key));
    tape.SetChosenTickers({{"TQBR", codes}});
    QApplication::processEvents();
    if (!tape.IsInited() || !tape.IsTickerShown()) {
        state.SkipWithError("the tape did not come up");
        return;
    }
    // One change, recorded, shows that the feed reaches the tape; the record ends before the runs.
    const std::string record = quotes.bench.folder.file("tape.txt");
    setenv(QvTickerTape::kRecordVariable, record.c_str(), 1);
    long i = 0;
    quotes.Change(i++);
    unsetenv(QvTickerTape::kRecordVariable);
    const std::vector<std::string> lines = Lines(record);
    if (lines.size() != 1 || lines[0].rfind("Update TQBR SEC1 ", 0) != 0) {
        state.SkipWithError("the change did not reach the tape");
        return;
    }
    for (auto _ : state) quotes.Feed(i);
    state.SetItemsProcessed(state.iterations() * kChanges);

    // The library alone: the same updates of the same tickers, then the window's events.
    const auto update =
        LoadedSymbol<QvTickerTapeUpdateTickerInfoFn>(QVTICKERTAPE_LIBRARY, "QvTickerTapeUpdateTickerInfo");
    if (!update) return;
    std::vector<std::string> tickers;
    for (long long key = 1; key <= kTickers; ++key) tickers.push_back(SecCode(key));
    const auto start = Clock::now();
    for (long n = 0; n < kChanges; ++n, ++i) {
        const double last = 100.0 + static_cast<double>(i % 1000) / 100;
        update("TQBR", tickers[static_cast<size_t>(i % kTickers)].c_str(), last,
               CQvTickerTapeManager::ChangePercent(last, 100.0), "TQBR board", 0);
    }
    QApplication::processEvents();
    state.counters["library_us"] =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kChanges;
}

void TapeFeed_Peer(benchmark::State& state) {
    SQuotes quotes;
    long i = 0;
    for (auto _ : state) quotes.Feed(i);
    state.SetItemsProcessed(state.iterations() * kChanges);
}

// ---- the trust manager ----

constexpr int kPositions = 50000;

struct SPortfolio : SController {
    SPortfolio() {
        portfolio = &Server().Table("PORTFOLIO_TQ");
        for (long long key = 1; key <= kPositions; ++key) {
            const double amount = static_cast<double>(key % 977);
            const std::string code = SecCode(key % kInstruments + 1);
            Server().GetDataSource()->StoreInsert(
                *portfolio, server_test::MakeRow(
                                *portfolio, key,
                                {{"I_CLIENT_NAME", CVarType(("client" + std::to_string(key % 500)).c_str())},
                                 {"I_SHORTNAME", CVarType(code.c_str())},
                                 {"I_CURRENT_PORTFOLIO", CVarType(amount)},
                                 {"TRADEBOARD", CVarType("TQBR")},
                                 {"I_SECCODE", CVarType(code.c_str())},
                                 {"I_NAME", CVarType(code.c_str())},
                                 {"I_OPEN_PORTFOLIO", CVarType(amount - 1)},
                                 {"I_PLANNED_PORTFOLIO", CVarType(amount + 1)},
                                 {"I_CURRENT_PORTFOLIO_LOT", CVarType(amount / 10)},
                                 {"I_CURRENT_PORTFOLIO_RUB", CVarType(amount * 101.25)},
                                 {"I_AVER", CVarType(100.5 + static_cast<double>(key % 100) / 100)}}));
        }
        Server().NotifyDataLoadComplete();
    }
    QvDb2::CTable* portfolio = nullptr;
};

void TrustPush_Ours(benchmark::State& state) {
    SPortfolio portfolio;
    CTrustManagerDll trust(portfolio.Server(), TAVRIMEL_LIBRARY);
    // One request, recorded, shows every row handed over; the record ends before the runs.
    const std::string record = portfolio.bench.folder.file("trust.txt");
    setenv(Tavrimel::kRecordVariable, record.c_str(), 1);
    const int answer = trust.OnRequestTable("PORTFOLIO_TQ", 0);
    unsetenv(Tavrimel::kRecordVariable);
    const std::string expected = "push PORTFOLIO_TQ " +
                                 std::to_string(portfolio.portfolio->GetColumnCount()) + " " +
                                 std::to_string(kPositions);
    const std::vector<std::string> lines = Lines(record);
    if (answer != 1 || lines.empty() || lines.front() != expected) {
        state.SkipWithError("the table was not handed over whole");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(trust.OnRequestTable("PORTFOLIO_TQ", 0));
    state.SetItemsProcessed(state.iterations() * kPositions);

    // The library alone: a record of the same rows, made beforehand, then the end marker.
    const auto push = LoadedSymbol<TrustPushHistoryRecordFn>(TAVRIMEL_LIBRARY, "pushHistoryRecord");
    if (!push) return;
    const QvDb2::CTable& table = *portfolio.portfolio;
    const auto fields = static_cast<unsigned>(table.GetColumnCount());
    std::vector<std::string> acronyms, texts;
    for (unsigned f = 0; f < fields; ++f) acronyms.push_back(table.GetColumns()[f].acronym);
    table.ForEachRow([&](const QvDb2::CRow& row) {
        for (unsigned f = 0; f < fields; ++f) texts.emplace_back(row.GetField(f).GetString());
    });
    std::vector<const char*> names, values;
    for (const std::string& acronym : acronyms) names.push_back(acronym.c_str());
    for (const std::string& text : texts) values.push_back(text.c_str());
    std::vector<const char* const*> rows;
    for (size_t at = 0; at < values.size(); at += fields) rows.push_back(values.data() + at);
    const std::vector<std::uint8_t> flags(fields, 0);
    const STrustHistoryRecord whole{"PORTFOLIO_TQ",
                                    names.data(),
                                    names.data(),
                                    rows.data(),
                                    flags.data(),
                                    flags.data(),
                                    static_cast<std::int32_t>(fields),
                                    static_cast<std::int32_t>(rows.size())};
    const STrustHistoryRecord end{"PORTFOLIO_TQ", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    constexpr int kPushes = 3;
    const auto start = Clock::now();
    for (int n = 0; n < kPushes; ++n) {
        push(&whole);
        push(&end);
    }
    state.counters["library_ms"] =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kPushes;
}

void TrustPush_Peer(benchmark::State& state) {
    SPortfolio portfolio;
    const auto fields = static_cast<unsigned>(portfolio.portfolio->GetColumnCount());
    for (auto _ : state) {
        std::vector<std::string> texts;
        texts.reserve(static_cast<size_t>(kPositions) * fields);
        portfolio.portfolio->ForEachRow([&](const QvDb2::CRow& row) {
            for (unsigned f = 0; f < fields; ++f) {
                const char* text = row.GetField(f).GetString();
                texts.emplace_back(text ? text : "");
            }
        });
        std::vector<const char*> pointers;
        pointers.reserve(texts.size());
        for (const std::string& text : texts) pointers.push_back(text.c_str());
        std::vector<const char* const*> rows;
        rows.reserve(static_cast<size_t>(kPositions));
        for (size_t at = 0; at < pointers.size(); at += fields) rows.push_back(pointers.data() + at);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
}

BENCHMARK(TapeFeed_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TapeFeed_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(TrustPush_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TrustPush_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
