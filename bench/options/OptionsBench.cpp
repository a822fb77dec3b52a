// Option quote changes through the option desk's engine: 2,000 options over 20 futures of one chosen
// underlying on a server controller, each change handed to the engine's DoUpdate as the consumer
// support hands it (three implied volatilities, four Greeks, a price, the futures' averages and the
// stored desk row), beside a plain loop that does the same pricing over an array. The run ends with
// how many times the plain loop's rate ours reaches. Then a futures tick over 200 positions of the
// client and 50 modelled members, beside the plain loop of the positions' Greeks. Last a futures tick
// through the dynamic orders manager with 100 active volatility orders on its options (the look-ups
// and theoretical prices), beside a plain loop that prices the same 100 options.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tables/Table.h"

namespace {

// Twenty futures with fifty strikes on both sides give 20 * 50 * 2 = 2,000 options.
constexpr int kFutures = 20;
constexpr int kStrikesPerSide = 50;  // 100 options a futures

// One option as the peers price it. `kind` is 'y' for a call and 'z' for a put, the same letters
// the quote rows carry. `bid` and `ask` are filled in SDesk alone and stay 0 in the other two
// desks.
struct SOption {
    std::string code;
    double strike;
    int kind;
    double last, bid, ask;
};

// The desk of one underlying, loaded; the options' quote rows as the engine is handed them.
struct SDesk {
    // Everything costly happens here, outside the timed loops: the service is registered, the
    // controller started, the issuer chosen, the rows dispatched and the load declared complete.
    // The rows are copied out last, since the tables hold nothing to copy before the answers are
    // dispatched.
    SDesk()
        : bench(0, options_test::Catalog(), {}, [](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
          }) {
        bench.controller->Start();
        engine = bench.controller->GetCalculationOption();
        engine->AddEmitent("Base");
        // Both answers grow as text: the table's header first, then "^" before each row. The
        // closing "|" is added at dispatch, so nothing may be appended to them after that.
        std::string futures = "|220^QUOTES_PSFU`0", optionRows = "|220^QUOTES_PSOP`0";
        int key = 1;
        for (int f = 0; f < kFutures; ++f) {
            const std::string code = "F" + std::to_string(f);
            futures += "^" + options_test::FuturesRow(f + 1, code.c_str(), "Base", "100000");
            for (int kind : {'y', 'z'})
                for (int s = 0; s < kStrikesPerSide; ++s) {
                    // With futures 3, a call and s = 12 the code is "F3C12" and the strike 80000 +
                    // 800 * 12 = 89600. The strikes run from 80000 to 119200 around the futures
                    // price of 100000, so both sides hold options in and out of the money, and s =
                    // 25 lies exactly at it.
                    SOption option{code + (kind == 'y' ? "C" : "P") + std::to_string(s),
                                   80000.0 + 800 * s,
                                   kind,
                                   0,
                                   0,
                                   0};
                    // The last price is the model's own at rate 10 and volatility 30, so the
                    // search for an implied volatility starts from a price that has an answer.
                    option.last =
                        CBlackScholes::CalcOptionPrice(30, option.strike, 100000, 10, 30, kind, true);
                    // Two per cent either side of the last: a last of 1000 gives 980 and 1020. The
                    // peer's loop takes its second and third volatility from them.
                    option.bid = option.last * 0.98;
                    option.ask = option.last * 1.02;
                    // The key is raised before use, so options get 2 to 2001 while the futures
                    // have 1 to 20. The overlap does no harm, as the two sets of keys belong to
                    // different tables.
                    optionRows +=
                        "^" + options_test::OptionRow(++key, option.code.c_str(), code.c_str(), "Base",
                                                      std::to_string(option.strike).c_str(), kind,
                                                      std::to_string(option.last).c_str(), "30");
                    options.push_back(option);
                }
        }
        // The futures go in before the options that name them, and the load is declared complete
        // after both.
        server_test::DispatchAnswer(*bench.controller, futures + "|");
        server_test::DispatchAnswer(*bench.controller, optionRows + "|");
        bench.controller->NotifyDataLoadComplete();
        QvDb2::CTable& index = bench.controller->Table("QUOTES_PSOP*");
        index.ForEachRow([&](const QvDb2::CRow& row) { rows.push_back(row); });
        // Found once here, so that the timed loop sets the field by number and does not search for
        // the name.
        last = index.GetColumnIndex("I_LAST", -1);
    }

    // Declared first, so that it is built before the other members and destroyed after them: the
    // rows copied from its tables go before the controller does. `engine` is a plain pointer into
    // it and is not deleted here.
    server_test::SControllerBench bench;
    CCalculationOption* engine = nullptr;
    std::vector<SOption> options;
    std::vector<QvDb2::CRow> rows;
    int last = -1;
};

SDesk& Desk() {
    // Built at the first call and kept, so both benches of the pair and the repeated runs the
    // library makes to settle its iteration count share one load. The callers fetch it before
    // their loops, which keeps the build out of the times.
    static SDesk desk;
    return desk;
}

// One iteration is one change of one option. The row is altered in place and handed straight to
// the engine; the bench stores nothing in the table, so the time is that of DoUpdate and of
// setting one field.
void BM_OptionQuoteChange_Ours(benchmark::State& state) {
    SDesk& desk = Desk();
    QvDb2::CTable& quotes = desk.bench.controller->Table("QUOTES_PSOP");
    std::size_t i = 0;
    double step = 0;
    for (auto _ : state) {
        QvDb2::CRow& row = desk.rows[i];
        // The price is set from the option's first last and not from the row's present one, so the
        // step does not add up over the passes. The modulo keeps the index inside `options`
        // whatever number of rows the table gave.
        row.GetField(static_cast<unsigned>(desk.last))
            .SetReal(desk.options[i % desk.options.size()].last + step);
        desk.engine->DoUpdate(quotes, row, row, true);
        if (++i == desk.rows.size()) {
            i = 0;
            // A pass over the rows adds 0, the next adds 1, then 0 again. Within a run an option
            // therefore comes back with a different last from the one of its previous visit, and
            // an engine that compared the two would still see a change.
            step = step == 0 ? 1 : 0;
        }
    }
    // An item is one option change here and in the peer, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations());
}

// The same pricing of each changed option over an array: three volatilities, four Greeks, a price.
void BM_OptionQuoteChange_Peer(benchmark::State& state) {
    SDesk& desk = Desk();
    // Eight slots an option, in the order of the calls below: option 3 writes slots 24 to 31.
    std::vector<double> results(desk.options.size() * 8);
    std::size_t i = 0;
    double step = 0;
    for (auto _ : state) {
        const SOption& o = desk.options[i];
        // Rate and volatility are fixed: the volatilities found in the first three calls do not
        // feed the Greeks or the price.
        const double s = 100000, rate = 10, vol = 25;
        double* r = &results[i * 8];
        // The option's price is the third argument here and the futures price the fifth, while the
        // Greeks below take the futures price third. All are plain numbers, so swapping them would
        // still compile. Of the three prices, the last alone moves with the step.
        r[0] = CBlackScholes::CalcImpliedVolatility(30, o.strike, o.last + step, rate, s, o.kind);
        r[1] = CBlackScholes::CalcImpliedVolatility(30, o.strike, o.bid, rate, s, o.kind);
        r[2] = CBlackScholes::CalcImpliedVolatility(30, o.strike, o.ask, rate, s, o.kind);
        r[3] = CBlackScholes::CalcOptionGamma(30, o.strike, s, rate, vol, o.kind, true, 1, 2);
        r[4] = CBlackScholes::CalcOptionVega(30, o.strike, s, rate, vol, o.kind, true, 1);
        r[5] = CBlackScholes::CalcOptionTheta(30, o.strike, s, rate, vol, o.kind, true, 1);
        r[6] = CBlackScholes::CalcOptionDelta(30, o.strike, s, rate, vol, o.kind, true, 1);
        r[7] = CBlackScholes::CalcOptionPrice(30, o.strike, s, rate, vol, o.kind, true);
        if (++i == desk.options.size()) {
            i = 0;
            step = step == 0 ? 1 : 0;
        }
    }
    // Nothing reads the results, so without this the compiler would be free to drop the pricing
    // that fills them.
    benchmark::DoNotOptimize(results.data());
    state.SetItemsProcessed(state.iterations());
}

// ---- a futures tick over the client's positions and the modelled portfolio ----

constexpr int kPositions = 200;
// Spread over five groups by m % 5, ten members in each.
constexpr int kModelled = 50;
constexpr int kPortfolioStrikes = 50;  // 100 options of one futures

// One futures with its options on the desk, 200 positions in them (two per option) and 50 modelled
// members in five groups; each tick moves the futures and re-prices every position, member and header.
struct SPortfolioDesk {
    // The same sequence as SDesk with two additions: the client's positions are dispatched after
    // the options they name, and the modelled members are added through the engine once the load
    // is complete, because they are looked up by option code in a table of loaded rows.
    SPortfolioDesk()
        : bench(0, options_test::Catalog("I_LAST", true, true), {}, [](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
          }) {
        bench.controller->Start();
        engine = bench.controller->GetCalculationOption();
        engine->AddEmitent("Base");
        std::string optionRows = "|220^QUOTES_PSOP`0", positions = "|220^PORTFOLIO_PSOP`0";
        int key = 1;
        for (int kind : {'y', 'z'})
            for (int s = 0; s < kPortfolioStrikes; ++s) {
                SOption option{std::string("G") + (kind == 'y' ? "C" : "P") + std::to_string(s),
                               80000.0 + 800 * s,
                               kind,
                               0,
                               0,
                               0};
                option.last = CBlackScholes::CalcOptionPrice(30, option.strike, 100000, 10, 30, kind, true);
                optionRows += "^" + options_test::OptionRow(++key, option.code.c_str(), "G0", "Base",
                                                            std::to_string(option.strike).c_str(), kind,
                                                            std::to_string(option.last).c_str(), "30");
                // The calls are pushed first, so options 0 to 49 are calls and 50 to 99 puts. The
                // fifty modelled members below take the first fifty and are therefore all calls.
                options.push_back(option);
            }
        for (int p = 0; p < kPositions; ++p) {
            // Positions p and p + 100 fall on the same option, which gives two per option. Their
            // sizes run from -3 to 3 by p % 7 - 3: option 0 gets -3 from p = 0 and, as 100 % 7 is
            // 2, -1 from p = 100. Some sizes are 0, the first at p = 3. The peer repeats this
            // formula and must change with it.
            const SOption& option = options[p % options.size()];
            positions += "^" + options_test::Fields({{0, std::to_string(p + 1)},
                                                     {1, "2"},
                                                     {2, option.code},
                                                     {3, "PSOP"},
                                                     {4, option.code},
                                                     {5, "2"},
                                                     {6, std::to_string(p % 7 - 3)}});
        }
        server_test::DispatchAnswer(
            *bench.controller,
            "|220^QUOTES_PSFU`0^" + options_test::FuturesRow(1, "G0", "Base", "100000") + "|");
        server_test::DispatchAnswer(*bench.controller, optionRows + "|");
        server_test::DispatchAnswer(*bench.controller, positions + "|");
        bench.controller->NotifyDataLoadComplete();
        QvDb2::CTable& index = bench.controller->Table("OPTION_CALCOPTION*");
        for (int m = 0; m < kModelled; ++m) {
            const std::string group = "g" + std::to_string(m % 5);
            // The first five members are also the first of their groups g0 to g4, so a group is
            // made once and before anything is put into it.
            if (m < 5) engine->AddEmptyPosition(group);
            const std::int32_t found = index.FindIndexedKey(options[m].code.c_str(), "PSOP");
            const QvDb2::CRow row = index.GetRow(CVarType(static_cast<int>(found)));
            // The value is -1 for an even m and 2 for an odd one. Members of one group are five
            // apart, so the two alternate and a group holds five of each, 5 in sum.
            engine->AddPositionToDidedez("OPTION_CALCOPTION*", row, 0, true, true,
                                         {group, m % 2 ? 2.0 : -1.0});
        }
        QvDb2::CTable& futures = bench.controller->Table("QUOTES_PSFU*");
        // The walk keeps the last row it meets. One futures was dispatched, so that is the row
        // wanted; with more of them the tick would move whichever came last.
        futures.ForEachRow([&](const QvDb2::CRow& row) { tick = row; });
        last = futures.GetColumnIndex("I_LAST", -1);
    }

    server_test::SControllerBench bench;
    CCalculationOption* engine = nullptr;
    std::vector<SOption> options;
    // A copy of the futures' quote row, filled at the end of the constructor. The bench changes
    // this copy and leaves the table's row as loaded.
    QvDb2::CRow tick;
    int last = -1;
};

SPortfolioDesk& PortfolioDesk() {
    static SPortfolioDesk desk;
    return desk;
}

void BM_FuturesTickOverPositions_Ours(benchmark::State& state) {
    SPortfolioDesk& desk = PortfolioDesk();
    QvDb2::CTable& quotes = desk.bench.controller->Table("QUOTES_PSFU");
    double step = 0;
    for (auto _ : state) {
        // The price goes back and forth between 100000 and 100010, so from the second iteration on
        // it differs from the one before, and it never drifts away from the strikes.
        desk.tick.GetField(static_cast<unsigned>(desk.last)).SetReal(100000 + step);
        desk.engine->DoUpdate(quotes, desk.tick, desk.tick, true);
        step = step == 0 ? 10 : 0;
    }
    // An item is a whole tick over the portfolio, not a position; the peer counts in the same way.
    state.SetItemsProcessed(state.iterations());
}

// The same Greeks of every position over an array, at the moved price.
void BM_FuturesTickOverPositions_Peer(benchmark::State& state) {
    SPortfolioDesk& desk = PortfolioDesk();
    // Four Greeks a position, 800 numbers in all, written over at each tick.
    std::vector<double> results(kPositions * 4);
    double step = 0;
    for (auto _ : state) {
        const double s = 100000 + step, rate = 10, vol = 25;
        for (int p = 0; p < kPositions; ++p) {
            const SOption& o = desk.options[p % desk.options.size()];
            // The size given to the same position in SPortfolioDesk. Positions of size 0 are
            // priced too, so the loop does the same work for each of the 200.
            const double q = p % 7 - 3;
            double* r = &results[p * 4];
            r[0] = q * CBlackScholes::CalcOptionGamma(30, o.strike, s, rate, vol, o.kind, true, 1, 2);
            r[1] = q * CBlackScholes::CalcOptionVega(30, o.strike, s, rate, vol, o.kind, true, 1);
            r[2] = q * CBlackScholes::CalcOptionTheta(30, o.strike, s, rate, vol, o.kind, true, 1);
            r[3] = q * CBlackScholes::CalcOptionDelta(30, o.strike, s, rate, vol, o.kind, true, 1);
        }
        step = step == 0 ? 10 : 0;
    }
    benchmark::DoNotOptimize(results.data());
    state.SetItemsProcessed(state.iterations());
}

// ---- a futures tick through the dynamic orders ----

constexpr int kDynamicOrders = 100;

// The desk's catalog with the option orders and the futures quotes' move.
std::string DynamicCatalog() {
    // The additions are placed by searching for markers in the catalog's text, line breaks and
    // indents included. If a marker is not found, insert throws std::out_of_range, so a changed
    // layout of the catalog stops the set-up at once. Each search is made after the previous
    // insertion, so no position is out of date.
    std::string catalog = options_test::Catalog();
    catalog.insert(catalog.find(" </acronyms>"),
                   "  <I_ORDERREF fieldtype=\"2\" length=\"20\"/><I_PRIVPRICE fieldtype=\"11\"/>\n");
    catalog.insert(catalog.find("</struct>\n  </QUOTES_PSFU>"), "<I_PRIVPRICE num=\"14\"/>");
    // The numbers 0 to 6 are the field numbers under which SDynamicDesk writes its order rows; the
    // two lists have to stay in step.
    catalog.insert(catalog.find(" </tables>"),
                   "  <ORDERS_PSOP type=\"11\"><parents><PSOP/></parents><struct><I_RID num=\"0\"/>"
                   "<I_PRICE num=\"1\"/><I_ORDER_CONDITION num=\"2\"/><I_CLIENT_NAME num=\"3\"/>"
                   "<I_REMAINDER_SIZE num=\"4\"/><TRADEBOARD num=\"5\"/><I_ORDERREF num=\"6\"/></struct>"
                   "</ORDERS_PSOP>\n");
    return catalog;
}

// 100 options of one futures, each with a volatility order linked to its resting order; the tolerance
// keeps every order where it is, so a tick is the walk, the look-ups and the prices alone.
struct SDynamicDesk {
    // The gate keeps `this`, so the desk must stay at one address, which the static in DynamicDesk
    // gives it. `posted` is built after `bench`, so work may be posted from the constructor's body
    // on, where the controller is started.
    SDynamicDesk()
        : bench(0, DynamicCatalog(), {}, [this](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
              services.Set(EServerService::DynamicOrders, MakeDynamicOrdersFactory([this] {
                               SDynamicOrderGate gate;
                               // Placing and cancelling report success and do nothing, so no order
                               // leaves the bench.
                               gate.place = [](const SDynamicOrderPlacement&) { return true; };
                               gate.cancel = [](const std::string&, const std::string&, std::int64_t, int) {
                                   return true;
                               };
                               // Posted work is queued and not run on the spot; the constructor
                               // runs it at a point of its own choosing.
                               gate.post = [this](std::function<void()> work) {
                                   posted.push_back(std::move(work));
                               };
                               // The same 7 stands in I_CLIENT_NAME of the order rows below.
                               gate.currentClient = [](int) { return 7; };
                               return gate;
                           }));
          }) {
        bench.controller->Start();
        std::string optionRows = "|220^QUOTES_PSOP`0", orders = "|220^ORDERS_PSOP`0";
        for (int i = 0; i < kDynamicOrders; ++i) {
            const int kind = i % 2 ? 'z' : 'y';
            // Calls and puts alternate, with strikes from 80000 to 119600 in steps of 400. The
            // prices stay 0 because the peer takes just the strike and the kind from here; the
            // quote row is given a last of 100.
            SOption option{"D" + std::to_string(i), 80000.0 + 400 * i, kind, 0, 0, 0};
            options.push_back(option);
            optionRows +=
                "^" + options_test::OptionRow(i + 1, option.code.c_str(), "G0", "Base",
                                              std::to_string(option.strike).c_str(), kind, "100", "30");
            // The reference carries the key of the dynamic order: "do5" belongs to the row stored
            // under key 5 in DYNAMIC_ORDERS, although the resting order's own I_RID is 6.
            orders += "^" + options_test::Fields({{0, std::to_string(i + 1)},
                                                  {1, "100"},
                                                  {2, "13"},
                                                  {3, "7"},
                                                  {4, "1"},
                                                  {5, "PSOP"},
                                                  {6, "do" + std::to_string(i)}});
            bench.model->instruments["PSOP"].emplace(
                option.code, SSecurityInfo(option.code, option.code, "PSOP", 1, i + 1, 1, 0, "RUB", "", "N",
                                           "G0", "Base"));
        }
        server_test::DispatchAnswer(
            *bench.controller,
            "|220^QUOTES_PSFU`0^" + options_test::FuturesRow(1, "G0", "Base", "100000") + "|");
        server_test::DispatchAnswer(*bench.controller, optionRows + "|");
        bench.controller->NotifyDataLoadComplete();
        manager = &bench.controller->GetDynamicOrdersManager<CDynamicOrdersManager>();
        QvDb2::CTable& table = bench.controller->Table("DYNAMIC_ORDERS");
        for (int i = 0; i < kDynamicOrders; ++i) {
            QvDb2::CRow row(table);
            row.SetField(0, CVarType(static_cast<long long>(i)));
            row.TrySetField(table, "TRADEBOARD", CVarType("PSOP"));
            row.TrySetField(table, "I_SHORTNAME", CVarType(options[i].code.c_str()));
            row.TrySetField(table, "I_QUANTITY", CVarType(1));
            row.TrySetField(table, "I_DIRECTION", CVarType(3));
            // The tolerance. With a futures at 100000 the option prices are many orders of
            // magnitude below 1e12, so no change of price can reach it.
            row.TrySetField(table, "I_MINSTEP", CVarType(1e12));
            row.TrySetField(table, "I_VOLATILITY", CVarType(30.0));
            row.TrySetField(table, "I_ORDER_CONDITION", CVarType(20));
            bench.controller->GetServerDataSource()->StoreNewRowAndExport(&table, &row, false, true);
        }
        // The work is moved out and erased before it runs, because it may post more: that would
        // grow the vector and could leave a reference to its front dangling. The loop goes on
        // until the work posted by other work is done as well.
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.erase(posted.begin());
            work();
        }
        // The resting orders come last, when the dynamic orders that their references name are
        // stored and the posted work has run.
        server_test::DispatchAnswer(*bench.controller, orders + "|");
        QvDb2::CTable& quotes = bench.controller->Table("QUOTES_PSFU");
        // Built by hand rather than copied from the table: key 1 and the name G0 are those of the
        // futures dispatched above, and I_PRIVPRICE is the column DynamicCatalog adds.
        tick = QvDb2::CRow(quotes);
        tick.SetField(0, CVarType(1));
        tick.TrySetField(quotes, "I_NAME", CVarType("G0"));
        tick.TrySetField(quotes, "TRADEBOARD", CVarType("PSFU"));
        tick.TrySetField(quotes, "I_PRIVPRICE", CVarType(10.0));
    }

    server_test::SControllerBench bench;
    CDynamicOrdersManager* manager = nullptr;
    std::vector<SOption> options;
    std::vector<std::function<void()>> posted;
    QvDb2::CRow tick;
};

SDynamicDesk& DynamicDesk() {
    static SDynamicDesk desk;
    return desk;
}

void BM_FuturesTickOverDynamicOrders_Ours(benchmark::State& state) {
    SDynamicDesk& desk = DynamicDesk();
    QvDb2::CTable& quotes = desk.bench.controller->Table("QUOTES_PSFU");
    // The row stays the same from one iteration to the next, so the iterations differ in nothing
    // the bench sets.
    for (auto _ : state) desk.manager->DoUpdate(quotes, desk.tick, desk.tick, true);
    state.SetItemsProcessed(state.iterations());
}

// The same 100 theoretical prices on their grid over an array.
void BM_FuturesTickOverDynamicOrders_Peer(benchmark::State& state) {
    SDynamicDesk& desk = DynamicDesk();
    std::vector<double> prices(kDynamicOrders);
    for (auto _ : state) {
        for (int i = 0; i < kDynamicOrders; ++i) {
            const SOption& o = desk.options[static_cast<std::size_t>(i)];
            prices[static_cast<std::size_t>(i)] = CDynamicOrdersManager::RoundDownToStep(
                CBlackScholes::CalcOptionPrice(30, o.strike, 100000, 10, 30, o.kind, true), 1);
        }
        // Inside the loop, unlike in the other peers: the inputs here never change, so the
        // compiler could otherwise price once and drop the repeats.
        benchmark::DoNotOptimize(prices.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The benches run in the order of registration, so ours normally builds the shared desk. With a
// filter that leaves the peer alone, the peer builds it, still before its loop.
BENCHMARK(BM_OptionQuoteChange_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptionQuoteChange_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuturesTickOverPositions_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuturesTickOverPositions_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuturesTickOverDynamicOrders_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuturesTickOverDynamicOrders_Peer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
