// The ruble valuation of a PORTFOLIO_TQ of 10^4 positions (1000 instruments, ten clients each) on a
// server controller with the account model, as the running program values it: the portfolio open in
// a portfolio view (row menu 1) on the controller's view server, and the valuation timer's message
// (WM_USER+71) handing the keys of the view's shown rows to the ruble calculator.
// - QuoteStorm: a second of a storm of 10^4 quote changes a second, each quote's fields set in a row
//   kept from one quote to the next and emptied after its store, as the controller's decode of a row
//   message keeps it, stored with its row event, then the timer's pass over the view.
// - TimerPass: the pass alone, after 10^4 quote changes stored outside the timing.
// - FullRecalc: the calculator over every row with the quotes unchanged.
// Each beside a peer doing the same arithmetic plainly (a price map by the instrument's code and a
// vector of positions, the same kopeck rounding); both sides take the codes and quote values made
// beforehand. The run ends with ours per second over the peer's (0.5: twice the peer's time).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RatioReporter.h"
#include "common/TableViewBenchSupport.h"
#include "common/TablesBenchSupport.h"
#include "platform/ui/Application.h"
#include "terminal/res/Resource.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/server/ValuationTestSupport.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

constexpr int kInstruments = 1000;
constexpr int kClients = 10;
constexpr int kLotSize = 10;
// The quote changes of a second, and the valuation timer's period of a second.
constexpr int kQuotesPerPass = 10000;
// The message the valuation timer's pass sends to every portfolio view.
constexpr UINT kRecalculatePortfolios = WM_USER + 71;

std::string Code(int instrument) {
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", instrument);
    return text;
}

// Each round of the storm over the instruments moves every price, as a storm's quotes do: the pass
// after it has every position's figures to write.
double Price(int instrument, long tick) { return 100 + instrument % 97 + (tick / kInstruments % 200) * 0.01; }

double Position(int instrument, int client) { return 1 + (instrument * 7 + client * 3) % 50; }

// The portfolio on a controller: TQBR values the opening position at the previous close and the rest
// at the last price; the rows of instrument i are the keys i * kClients + 1 and up.
struct SPortfolio {
    SPortfolio() {
        bench.BoardTypes("TQBR", 6, 5);
        for (int i = 0; i < kInstruments; ++i) {
            const std::string code = Code(i);
            bench.Instrument("SECURITIES_TQBR", i + 1, code.c_str(), kLotSize);
            Quote(i, 0);
            for (int c = 0; c < kClients; ++c) {
                const long long key = static_cast<long long>(i) * kClients + c + 1;
                const double amount = Position(i, c);
                bench.Store("PORTFOLIO_TQ", key,
                            {{"I_CLIENT_NAME", CVarType(c + 1)},
                             {"I_SHORTNAME", CVarType(code.c_str())},
                             {"I_NAME", CVarType(code.c_str())},
                             {"I_INSTRUMENT_TYPE", CVarType(2)},
                             {"I_OPEN_PORTFOLIO", CVarType(amount)},
                             {"I_CURRENT_PORTFOLIO", CVarType(amount + 1)},
                             {"I_TOTAL", CVarType(amount + 2)},
                             {"I_TOTAL_WITH_REPO", CVarType(amount + 2)},
                             {"I_CURRENT_PORTFOLIO_0", CVarType(amount)},
                             {"I_CURRENT_PORTFOLIO_1", CVarType(1.0)}});
                keys.push_back(key);
            }
        }
    }
    void Quote(int instrument, long tick) {
        const std::string code = Code(instrument);
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType(code.c_str())},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(Price(instrument, tick))},
                                    {"I_PREVCLOSE", CVarType(Price(instrument, 0) - 1)}});
    }
    // The storm's quote messages: each instrument's code and previous close, converted once as the
    // peer's codes are made once.
    void MakeQuoteMessages() {
        QvDb2::CTable& quotes = bench.Table("QUOTES_TQBR");
        const auto column = [&](const char* acronym) {
            return static_cast<unsigned>(quotes.GetColumnIndex(acronym, -1));
        };
        nameColumn = column("I_NAME");
        boardColumn = column("TRADEBOARD");
        prevCloseColumn = column("I_PREVCLOSE");
        lastColumn = column("I_LAST");
        for (int i = 0; i < kInstruments; ++i) {
            SQuoteMessage message{CVarType(Code(i).c_str()), CVarType(Price(i, 0) - 1)};
            message.name.ChangeType(quotes.GetColumnType(nameColumn));
            message.prevClose.ChangeType(quotes.GetColumnType(prevCloseColumn));
            quoteMessages.push_back(std::move(message));
        }
    }
    void Value(const std::vector<std::int64_t>& rows) {
        bench.Valuation().RecalcRubPortfolio("TQBR", bench.Table("PORTFOLIO_TQ"), rows);
    }
    // A second of the storm's quotes, from `tick` on, each stored with its row event. Each quote's
    // fields are set in the decode's row and emptied after the store, as the controller decodes a row
    // message.
    void Storm(long& tick) {
        if (quoteMessages.empty()) MakeQuoteMessages();
        QvDb2::CTable& quotes = bench.Table("QUOTES_TQBR");
        CVarType board("TQBR");
        board.ChangeType(quotes.GetColumnType(boardColumn));
        const CVarType key(0u);
        QvDb2::CRow row(quotes);
        for (int n = 0; n < kQuotesPerPass; ++n, ++tick) {
            const int instrument = static_cast<int>(tick % kInstruments);
            const SQuoteMessage& message = quoteMessages[static_cast<std::size_t>(instrument)];
            row.SetField(0, key);
            row.SetField(nameColumn, message.name);
            row.SetField(boardColumn, board);
            row.SetField(prevCloseColumn, message.prevClose);
            row.SetField(lastColumn, CVarType(Price(instrument, tick)));
            bench.controller->GetDataSource()->StoreRow(quotes, row, false, true);
            row.Empty();
        }
    }
    double Current(long long key) { return bench.Number("PORTFOLIO_TQ", key, "I_CURRENT_PORTFOLIO_RUB"); }

    // The program's services: no export or other test consumer hears the rows.
    valuation_test::SValuationBench bench{0, false};
    std::vector<std::int64_t> keys;
    struct SQuoteMessage {
        CVarType name, prevClose;
    };
    std::vector<SQuoteMessage> quoteMessages;
    unsigned nameColumn = 0, boardColumn = 0, prevCloseColumn = 0, lastColumn = 0;
};

// The portfolio open in a portfolio view of the running program, on the controller's view server.
struct SPortfolioView {
    SPortfolioView() : host(800, 400), server(*portfolio.bench.controller) {
        TableViewOptions options;
        options.table = "PORTFOLIO_TQ";
        options.market = "TQBR";
        options.ctxMenu = 1;
        view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 800, 400});
    }
    // The valuation timer's pass as the main window relays it; false when the view valued nothing.
    bool Pass() { return view->OnFrameMessage(kRecalculatePortfolios, 0, 0) == 0; }
    unsigned ShownRows() const { return view->GetRepresentation()->GetCachedRowCount(); }

    SPortfolio portfolio;
    table_bench::CBenchHost host;
    CServerTableViewServer server;
    std::unique_ptr<CTableView> view;
};

// The same figures kept plainly.
struct SPeerPortfolio {
    struct SPosition {
        int instrument;
        double open, current, total, withRepo, first, second;
        double openRub, currentRub, plannedRub, totalRub, withRepoRub, netto, income;
    };
    struct SQuote {
        double last, prevClose;
    };
    SPeerPortfolio() {
        for (int i = 0; i < kInstruments; ++i) {
            codes.push_back(Code(i));
            quotes[codes.back()] = {Price(i, 0), Price(i, 0) - 1};
            for (int c = 0; c < kClients; ++c) {
                const double amount = Position(i, c);
                positions.push_back(
                    {i, amount, amount + 1, amount + 2, amount + 2, amount, 1.0, 0, 0, 0, 0, 0, 0, 0});
            }
        }
    }
    static double Round2(double x) { return RoundToDecimals(x, 2); }
    void Storm(long& tick) {
        for (int n = 0; n < kQuotesPerPass; ++n, ++tick) {
            const int instrument = static_cast<int>(tick % kInstruments);
            quotes[codes[static_cast<std::size_t>(instrument)]].last = Price(instrument, tick);
        }
    }
    void Value(std::size_t first, std::size_t count) {
        for (std::size_t n = first; n < first + count; ++n) {
            SPosition& p = positions[n];
            const SQuote& q = quotes.find(codes[static_cast<std::size_t>(p.instrument)])->second;
            p.openRub = Round2(p.open * q.prevClose);
            p.currentRub = Round2(p.current * q.last);
            p.plannedRub = Round2(p.total * q.last);
            p.totalRub = Round2(p.total * q.last);
            p.withRepoRub = Round2(p.withRepo * q.last);
            p.netto = p.first * q.prevClose + p.second * q.prevClose;
            p.income = Round2(p.totalRub - p.openRub);
        }
    }
    std::vector<std::string> codes;
    std::unordered_map<std::string, SQuote> quotes;
    std::vector<SPosition> positions;
};

void QuoteStorm_Ours(benchmark::State& state) {
    SPortfolioView open;
    if (!open.Pass() || open.ShownRows() != static_cast<unsigned>(kInstruments * kClients)) {
        state.SkipWithError("the portfolio view does not show and value every position");
        return;
    }
    long tick = 1;
    for (auto _ : state) {
        open.portfolio.Storm(tick);
        open.Pass();
    }
    benchmark::DoNotOptimize(open.portfolio.Current(1));
    state.SetItemsProcessed(state.iterations() * kQuotesPerPass);
    state.SetLabel("quotes");
}

void QuoteStorm_Peer(benchmark::State& state) {
    SPeerPortfolio portfolio;
    portfolio.Value(0, portfolio.positions.size());
    long tick = 1;
    for (auto _ : state) {
        portfolio.Storm(tick);
        portfolio.Value(0, portfolio.positions.size());
    }
    benchmark::DoNotOptimize(portfolio.positions[0].currentRub);
    state.SetItemsProcessed(state.iterations() * kQuotesPerPass);
    state.SetLabel("quotes");
}

void TimerPass_Ours(benchmark::State& state) {
    SPortfolioView open;
    open.Pass();
    long tick = 1;
    for (auto _ : state) {
        state.PauseTiming();
        open.portfolio.Storm(tick);
        state.ResumeTiming();
        open.Pass();
    }
    // The pass valued the last quotes: the first position's instrument was last quoted at this tick.
    const long last = (tick - 1) / kInstruments * kInstruments;
    if (open.portfolio.Current(1) != RoundToDecimals((Position(0, 0) + 1) * Price(0, last), 2)) {
        state.SkipWithError("the pass did not value the last quotes");
        return;
    }
    state.SetItemsProcessed(state.iterations() * kInstruments * kClients);
    state.SetLabel("positions");
}

void TimerPass_Peer(benchmark::State& state) {
    SPeerPortfolio portfolio;
    long tick = 1;
    for (auto _ : state) {
        state.PauseTiming();
        portfolio.Storm(tick);
        state.ResumeTiming();
        portfolio.Value(0, portfolio.positions.size());
    }
    benchmark::DoNotOptimize(portfolio.positions[0].currentRub);
    state.SetItemsProcessed(state.iterations() * kInstruments * kClients);
    state.SetLabel("positions");
}

void FullRecalc_Ours(benchmark::State& state) {
    SPortfolio portfolio;
    // Both sides reach the same kopecks, or the comparison means nothing; the income of the first pass is
    // against the opening value stored before it, so the second is compared.
    portfolio.Value(portfolio.keys);
    portfolio.Value(portfolio.keys);
    SPeerPortfolio peer;
    peer.Value(0, peer.positions.size());
    for (std::size_t n = 0; n < portfolio.keys.size(); n += 997)
        if (portfolio.Current(portfolio.keys[n]) != peer.positions[n].currentRub ||
            portfolio.bench.Number("PORTFOLIO_TQ", portfolio.keys[n], "I_DOHODN") !=
                peer.positions[n].income) {
            state.SkipWithError("ours and the peer's figures differ");
            return;
        }
    for (auto _ : state) portfolio.Value(portfolio.keys);
    benchmark::DoNotOptimize(portfolio.Current(1));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(portfolio.keys.size()));
    state.SetLabel("positions");
}

void FullRecalc_Peer(benchmark::State& state) {
    SPeerPortfolio portfolio;
    for (auto _ : state) portfolio.Value(0, portfolio.positions.size());
    benchmark::DoNotOptimize(portfolio.positions[0].currentRub);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(portfolio.positions.size()));
    state.SetLabel("positions");
}

BENCHMARK(QuoteStorm_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(QuoteStorm_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(TimerPass_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(TimerPass_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRecalc_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRecalc_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    table_bench::ThreadStorage storage;
    platform::ui::Application app(argc, argv);
    res::RegisterAll();
    return bench_ratio::Main(argc, argv);
}
