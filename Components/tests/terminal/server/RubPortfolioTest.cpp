// The ruble valuation of portfolio tables: the base calculator (opening, current and planned values by
// the board's valuation types, income, the CETS totals) and the PORTFOLIO_TQ calculator (instruments
// by short name in the tables' markets, currency positions by rate, kopeck rounding, net values, the
// EQBR quote in place of a missing TQ one, a changed quote read as an emptied cache reads it); which
// calculator a request gets. Kopeck figures are Python's decimal:
// Decimal(a * b).quantize(Decimal("0.01"), ROUND_HALF_UP) of the decimal inputs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/app/EventLog.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ValuationTestSupport.h"
#include "terminal/server/valuation/ValuationSupport.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

using namespace valuation_test;

TEST(RoundToDecimals, RoundsHalvesAwayFromZeroAsDecimalArithmeticDoes) {
    const struct {
        double x;
        int n;
        double expected;
    } cases[] = {
        {0.125, 2, 0.13},        {-0.125, 2, -0.13}, {2.5, 0, 3},        {-2.5, 0, -3},
        {1234.5678, 2, 1234.57}, {1.005, 2, 1.01},   {-1.005, 2, -1.01}, {0.05, 1, 0.1},
        {12.3455, 3, 12.346},    {2.5, -1, 3},       {0.004, 2, 0},      {-0.004, 2, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToDecimals(c.x, c.n), c.expected) << c.x << " to " << c.n;
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.004, 2)));
}

class RubPortfolio : public ::testing::Test {
protected:
    RubPortfolio() {
        // EQBR opens at the previous close (method 6) and values the current position at the last (5).
        bench.BoardTypes("EQBR", 6, 5);
        bench.Instrument("SECURITIES_EQBR", 1, "GAZP", 10);
        bench.Quote("QUOTES_EQBR", {{"I_NAME", CVarType("GAZP")},
                                    {"TRADEBOARD", CVarType("EQBR")},
                                    {"I_LAST", CVarType(160.0)},
                                    {"I_PREVCLOSE", CVarType(150.0)}});
        bench.Instrument("SECURITIES_EQBR", 2, "NOQUOTE", 1);
    }
    // A row of client 5; the ruble columns as given (absent: empty).
    void Row(const char* table, long long key, const char* name, LONG type, const Values& more) {
        Values values = {{"I_CLIENT_NAME", CVarType(5)},
                         {"I_NAME", CVarType(name)},
                         {"I_INSTRUMENT_TYPE", CVarType(type)}};
        values.insert(values.end(), more.begin(), more.end());
        bench.Store(table, key, values);
    }
    void Value(const char* board, const char* table, const std::vector<std::int64_t>& keys) {
        bench.Valuation().RecalcRubPortfolio(board, bench.Table(table), keys);
    }
    // The columns of the row, "-" for an empty one.
    std::string Columns(const char* table, long long key, std::initializer_list<const char*> acronyms) {
        std::string out;
        for (const char* acronym : acronyms) {
            const CVarType value = bench.Field(table, key, acronym);
            out += value.HasValue() ? FormatAmount(value.GetDouble()) : std::string("-");
            out += " ";
        }
        out.pop_back();
        return out;
    }
    static std::string FormatAmount(double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }

    SValuationBench bench;
};

TEST_F(RubPortfolio, InstrumentRowsAreValuedByTheBoardsTypesAndMoneyRowsGetTheirIncome) {
    const auto positions = [](double open, double current, double planned, Values more = {}) {
        // The controller plans the position itself as it stores the row: current plus the buy orders.
        Values values = {{"I_OPEN_PORTFOLIO", CVarType(open)},
                         {"I_CURRENT_PORTFOLIO", CVarType(current)},
                         {"I_PLANNED_PORTFOLIO", CVarType(planned)},
                         {"I_IN_BUY_ORDERS", CVarType(3.0)}};
        values.insert(values.end(), more.begin(), more.end());
        return values;
    };
    const auto rubles = [](double open, double current) {
        return Values{{"I_OPEN_PORTFOLIO_RUB", CVarType(open)},
                      {"I_CURRENT_PORTFOLIO_RUB", CVarType(current)}};
    };
    Row("PORTFOLIO_EQ", 1, "GAZP", 2, positions(10, 12, 15));
    Row("PORTFOLIO_EQ", 2, "GAZP", 2, positions(20, 12, 15, {{"I_OPEN_PORTFOLIO_RUB", CVarType(1500.0)}}));
    Row("PORTFOLIO_EQ", 3, "GAZP", 2, positions(20, 12, 15, {{"I_OPEN_PORTFOLIO_RUB", CVarType(1e-9)}}));
    Row("PORTFOLIO_EQ", 4, "GAZP", 0, positions(10, 0, 0));
    Row("PORTFOLIO_EQ", 5, "GAZP", -1, positions(0, 1, 0));
    Row("PORTFOLIO_EQ", 6, "GAZP", 3, positions(10, 12, 15));
    Row("PORTFOLIO_EQ", 7, "OTHER", 2, positions(10, 12, 15));
    Row("PORTFOLIO_EQ", 8, "NOQUOTE", 2, positions(10, 12, 15));
    Row("PORTFOLIO_EQ", 11, "MONEY", 1, rubles(1000, 1100));
    Row("PORTFOLIO_EQ", 12, "MONEY", 1, rubles(0, 250));
    Row("PORTFOLIO_EQ", 13, "MONEY", 1, rubles(250, 0));
    Row("PORTFOLIO_EQ", 14, "MONEY", 1, rubles(0, 0));
    Value("EQBR", "PORTFOLIO_EQ", {1, 2, 3, 4, 5, 6, -1, 7, 8, 11, 12, 13, 14});

    const auto all = {"I_OPEN_PORTFOLIO_RUB", "I_CURRENT_PORTFOLIO_RUB", "I_PLANNED_PORTFOLIO_RUB",
                      "I_DOHODN", "I_DOHODN_PERCENT"};
    const struct {
        long long key;
        const char* columns;
    } cases[] = {
        {1, "1500 1920 2400 420 28"},     // 10 x 150, 12 x 160, 15 x 160
        {2, "1500 1920 2400 420 28"},     // a stored opening value stays
        {3, "3000 1920 2400 -1080 -36"},  // 1e-9 is no opening value
        {4, "1500 0 480 -1500 -100"},
        {5, "0 160 0 160 100"},      // negative odd kinds are valued
        {6, "- - - - -"},            // other odd kinds are not
        {7, "- - - - -"},            // no such instrument on the board
        {8, "- - - - -"},            // no quote
        {11, "1000 1100 - 100 10"},  // money: income from its stored ruble columns only
        {12, "0 250 - 250 100"},
        {13, "250 0 - -250 -100"},
        {14, "0 0 - 0 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Columns("PORTFOLIO_EQ", c.key, all), c.columns) << "row " << c.key;
}

TEST_F(RubPortfolio, TheOpeningValueIsComputedAgainOnlyWhenThePositionChanged) {
    Row("PORTFOLIO_EQ", 1, "GAZP", 2,
        {{"I_OPEN_PORTFOLIO", CVarType(10.0)}, {"I_CURRENT_PORTFOLIO", CVarType(10.0)}});
    Value("EQBR", "PORTFOLIO_EQ", {1});
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_OPEN_PORTFOLIO_RUB"), 1500);
    bench.Quote(
        "QUOTES_EQBR",
        {{"I_NAME", CVarType("GAZP")}, {"TRADEBOARD", CVarType("EQBR")}, {"I_PREVCLOSE", CVarType(155.0)}});
    Value("EQBR", "PORTFOLIO_EQ", {1});
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_OPEN_PORTFOLIO_RUB"), 1500);
    Row("PORTFOLIO_EQ", 1, "GAZP", 2, {{"I_OPEN_PORTFOLIO", CVarType(11.0)}});
    Value("EQBR", "PORTFOLIO_EQ", {1});
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_OPEN_PORTFOLIO_RUB"), 11 * 155);
}

TEST_F(RubPortfolio, ThePortfolioTableFindsInstrumentsInItsMarketsAndSubtractsThePositionVolume) {
    bench.BoardTypes("TQBR", 1, 1);
    Row("PORTFOLIO", 1, "GAZP", 2,
        {{"I_CURRENT_PORTFOLIO", CVarType(2.0)}, {"I_POSITION_VOLUME", CVarType(20.0)}});
    Row("PORTFOLIO", 2, "MONEY", 1,
        {{"I_OPEN_PORTFOLIO_RUB", CVarType(1000.0)},
         {"I_CURRENT_PORTFOLIO_RUB", CVarType(1100.0)},
         {"I_POSITION_VOLUME", CVarType(30.0)}});
    // Asked for TQBR, GAZP is found on EQBR, a market of PORTFOLIO, and valued by EQBR's types.
    Value("TQBR", "PORTFOLIO", {1, 2});
    EXPECT_EQ(Columns("PORTFOLIO", 1,
                      {"I_OPEN_PORTFOLIO_RUB", "I_CURRENT_PORTFOLIO_RUB", "I_DOHODN", "I_DOHODN_PERCENT"}),
              "0 320 300 100");
    EXPECT_EQ(Columns("PORTFOLIO", 2, {"I_DOHODN", "I_DOHODN_PERCENT"}), "70 10");
}

TEST_F(RubPortfolio, CurrencyTotalsInRublesComeFromTheTomorrowQuoteOrTheOneCetsRate) {
    bench.Quote(
        "QUOTES_CETS",
        {{"I_NAME", CVarType("USDRUB_TOM")}, {"TRADEBOARD", CVarType("CETS")}, {"I_LAST", CVarType(90.0)}});
    bench.Store("CURRENCY_CETS", 1, {{"I_CURRCODE", CVarType("EUR")}, {"I_VALUTA", CVarType("100.5")}});
    bench.Store("CURRENCY_CETS", 2, {{"I_CURRCODE", CVarType("CNY")}, {"I_VALUTA", CVarType("12.5")}});
    bench.Store("CURRENCY_CETS", 3, {{"I_CURRCODE", CVarType("CNY")}, {"I_VALUTA", CVarType("12.7")}});
    const char* codes[] = {"RUB", "USD", "EUR", "CNY", "GBP"};
    for (long long key = 1; key <= 5; ++key)
        Row("PORTFOLIO_CETS", key, codes[key - 1], 2,
            {{"I_TOTAL", CVarType(100.0)}, {"I_CURRENT_PORTFOLIO", CVarType(1.0)}});
    Value("CETS", "PORTFOLIO_CETS", {1, 2, 3, 4, 5});
    // No CETS instrument is known: the current value stays empty, the total does not.
    const auto columns = {"I_TOTAL_RUB", "I_CURRENT_PORTFOLIO_RUB"};
    EXPECT_EQ(Columns("PORTFOLIO_CETS", 1, columns), "100 -");
    EXPECT_EQ(Columns("PORTFOLIO_CETS", 2, columns), "9000 -");
    EXPECT_EQ(Columns("PORTFOLIO_CETS", 3, columns), "10050 -");
    EXPECT_EQ(Columns("PORTFOLIO_CETS", 4, columns), "- -");  // two rates are no rate
    EXPECT_EQ(Columns("PORTFOLIO_CETS", 5, columns), "- -");
    // The planned position without its ruble column is said once, not at every row or pass.
    Value("CETS", "PORTFOLIO_CETS", {1, 2});
    int said = 0;
    for (const std::string& line : bench.host.ErrorLines())
        said +=
            line.find("PORTFOLIO_CETS: the table has I_PLANNED_PORTFOLIO but no I_PLANNED_PORTFOLIO_RUB") !=
            std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST_F(RubPortfolio, ARowThatFailsIsLoggedForItsTableAndThePassGoesOn) {
    Row("PORTFOLIO_EQ", 1, "GAZP", 2, {{"I_CURRENT_PORTFOLIO", CVarType(1.0)}});
    bench.host.errors.clear();  // what the catalog load said
    Value("EQBR", "PORTFOLIO_EQ", {999, 1});
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_CURRENT_PORTFOLIO_RUB"), 160);
    // The trader reads what happened in the journal; the failure itself goes to the file.
    ASSERT_EQ(bench.host.errors.size(), 2u);
    EXPECT_EQ(bench.host.errors[0].text, "Не все позиции оценены в рублях: оценка строки не удалась.");
    EXPECT_NE(bench.host.errors[1].text.find("PORTFOLIO_EQ: a row was not valued"), std::string::npos);
    for (const auto& error : bench.host.errors) {
        EXPECT_TRUE(error.log);
        EXPECT_FALSE(error.show);
        EXPECT_EQ(CEventLogController::IsDiagnostic(error.kind, error.caption, error.text),
                  &error != &bench.host.errors[0])
            << error.caption << ": " << error.text;
    }
}

TEST_F(RubPortfolio, TheCalculatorIsKeptForItsBoardAndTableTheTQOneForPortfolioTQ) {
    CServerValuation& valuation = bench.Valuation();
    CCalcRubPortfolioBase* first = &valuation.GetRubPortfolioCalculator("EQBR", "PORTFOLIO_EQ");
    EXPECT_EQ(&valuation.GetRubPortfolioCalculator("EQBR", "PORTFOLIO_EQ"), first);
    CCalcRubPortfolioBase& tq = valuation.GetRubPortfolioCalculator("TQBR", "PORTFOLIO_TQ");
    EXPECT_NE(dynamic_cast<CCalcRubPortfolioTQ*>(&tq), nullptr);
    EXPECT_EQ(tq.GetBoardCode(), "TQBR");
    CCalcRubPortfolioBase& other = valuation.GetRubPortfolioCalculator("TQOB", "PORTFOLIO_TQ");
    EXPECT_NE(dynamic_cast<CCalcRubPortfolioTQ*>(&other), nullptr);
    EXPECT_EQ(other.GetBoardCode(), "TQBR");
    CCalcRubPortfolioBase& base = valuation.GetRubPortfolioCalculator("EQBR", "PORTFOLIO");
    EXPECT_EQ(dynamic_cast<CCalcRubPortfolioTQ*>(&base), nullptr);
    EXPECT_EQ(base.GetTableName(), "PORTFOLIO");
}

class RubPortfolioTQ : public RubPortfolio {
protected:
    RubPortfolioTQ() {
        // TQBR opens at the previous close and values the rest at the last price.
        bench.BoardTypes("TQBR", 6, 5);
        bench.Instrument("SECURITIES_TQBR", 1, "SBER", 10);
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("SBER")},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(250.55)},
                                    {"I_PREVCLOSE", CVarType(249.99)}});
        bench.Instrument("SECURITIES_TQBR", 2, "CNY", 1);
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("CNY")},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(13.0)},
                                    {"I_PREVCLOSE", CVarType(13.0)}});
        bench.Instrument("SECURITIES_TQBR", 3, "MTSS", 1);  // quoted on EQBR only
        bench.Quote(
            "QUOTES_EQBR",
            {{"I_NAME", CVarType("MTSS")}, {"TRADEBOARD", CVarType("EQBR")}, {"I_LAST", CVarType(300.0)}});
        bench.Instrument("SECURITIES_TQBR", 4, "DEAD", 1);  // quoted nowhere
        bench.Instrument("SECURITIES_CETS", 1, "GLDRUB", 1);
        bench.Instrument("SECURITIES_CETS", 2, "YNDX", 1);
        bench.Instrument("SECURITIES_EQBR", 3, "YNDX", 1);
        bench.Quote("QUOTES_EQBR", {{"I_NAME", CVarType("YNDX")},
                                    {"TRADEBOARD", CVarType("EQBR")},
                                    {"I_LAST", CVarType(40.0)},
                                    {"I_PREVCLOSE", CVarType(41.0)}});
        bench.Store("CURRENCY", 1, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(95.5)}});
        bench.Store("CURRENCY", 2, {{"I_CURRCODE", CVarType("CNY")}, {"I_RATE", CVarType(12.7)}});
    }
    void Tq(long long key, const char* shortName, LONG type, Values more) {
        Values values = {{"I_CLIENT_NAME", CVarType(5)},
                         {"I_SHORTNAME", CVarType(shortName)},
                         {"I_NAME", CVarType(shortName)},
                         {"I_INSTRUMENT_TYPE", CVarType(type)}};
        values.insert(values.end(), more.begin(), more.end());
        bench.Store("PORTFOLIO_TQ", key, values);
    }
    std::string TqColumns(long long key) {
        return Columns("PORTFOLIO_TQ", key,
                       {"I_OPEN_PORTFOLIO_RUB", "I_CURRENT_PORTFOLIO_RUB", "I_PLANNED_PORTFOLIO_RUB",
                        "I_TOTAL_RUB", "I_TOTAL_WITH_REPO_RUB", "I_NETTO", "I_DOHODN"});
    }
};

TEST_F(RubPortfolioTQ, PositionsAreValuedInKopecksCurrenciesByTheirRate) {
    const auto amounts = [](double open, double current, double planned, double total, double withRepo,
                            double first, double second) {
        return Values{{"I_OPEN_PORTFOLIO", CVarType(open)},       {"I_CURRENT_PORTFOLIO", CVarType(current)},
                      {"I_PLANNED_PORTFOLIO", CVarType(planned)}, {"I_TOTAL", CVarType(total)},
                      {"I_TOTAL_WITH_REPO", CVarType(withRepo)},  {"I_CURRENT_PORTFOLIO_0", CVarType(first)},
                      {"I_CURRENT_PORTFOLIO_1", CVarType(second)}};
    };
    auto currency = amounts(10, 1000.005, 1000, 1000, 1000, 600, 400.005);
    currency.push_back({"I_SETTLETYPE", CVarType(115)});
    Tq(1, "SBER", 2, amounts(10, 12.345, 15, 13, 14, 5, 7));
    Tq(2, "USD", 2, currency);
    Tq(3, "XAU", 2, currency);  // a currency without a rate
    Tq(4, "CNY", 2, currency);  // a currency that is also a quoted instrument of TQBR
    Values money = amounts(0, 0, 0, 0, 0, 100.5, 20.25);
    money.push_back({"I_TOTAL_RUB", CVarType(500.0)});
    money.push_back({"I_OPEN_PORTFOLIO_RUB", CVarType(200.0)});
    Tq(5, "RUB", 1, money);
    Tq(6, "ODD", 3, {{"I_TOTAL_RUB", CVarType(10.0)}, {"I_OPEN_PORTFOLIO_RUB", CVarType(4.0)}});
    Tq(7, "GLDRUB", 2, amounts(1, 1, 1, 1, 1, 1, 1));  // on CETS only, no market of PORTFOLIO has it
    Tq(8, "YNDX", 2, amounts(1, 2, 0, 2, 0, 1, 1));    // on CETS and on EQBR, a market of PORTFOLIO
    Tq(9, "MTSS", 2, amounts(0, 2, 0, 2, 0, 0, 0));    // the EQBR quote stands in for TQBR's
    Tq(10, "DEAD", 2, amounts(1, 1, 1, 1, 1, 1, 1));   // no quote on either board: not stored
    Value("TQBR", "PORTFOLIO_TQ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

    const struct {
        long long key;
        const char* columns;
    } cases[] = {
        // open 10 x 249.99; the rest x 250.55 in kopecks; the net value at the opening price, unrounded;
        // the income against the stored (empty) opening value; the planned position is the total, as the
        // controller planned it when the row was stored
        {1, "2499.9 3093.04 3257.15 3257.15 3507.7 2999.88 3257.15"},
        // x 95.5: 95500.4775 is 95500.48
        {2, "955 95500.5 95500 95500 95500 95500.5 95500"},
        {3, "- - - - - - -"},
        {4, "130 13000.1 13000 13000 13000 13000.1 13000"},  // the quote replaces the rate's values
        {5, "200 - - 500 - 120.75 300"},  // money: its net value, the income from its stored columns
        {6, "4 - - 10 - - 6"},
        {7, "- - - - - - 0"},
        {8, "41 80 80 80 0 82 80"},
        {9, "0 600 600 600 0 0 600"},
        {10, "- - - - - - -"},
    };
    for (const auto& c : cases) EXPECT_EQ(TqColumns(c.key), c.columns) << "row " << c.key;
    // The six digits shown hide the kopecks: these are exact.
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 2, "I_CURRENT_PORTFOLIO_RUB"), 95500.48);
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 2, "I_NETTO"), 95500.48);
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 4, "I_CURRENT_PORTFOLIO_RUB"), 13000.07);
}

// A pass writes over the figures it wrote before, which it keeps: none known, then a value, then
// another, each landing in its own field and the row's texts left as they were. The export hears each
// pass that changed the row, once, and not one that found its figures as they were.
TEST_F(RubPortfolioTQ, APassWritesOverTheFiguresOfTheLastPassInTheirOwnFields) {
    Tq(3, "XAU", 2,
       {{"I_OPEN_PORTFOLIO", CVarType(1.0)},
        {"I_CURRENT_PORTFOLIO", CVarType(2.0)},
        {"I_PLANNED_PORTFOLIO", CVarType(3.0)},
        {"I_TOTAL", CVarType(4.0)},
        {"I_TOTAL_WITH_REPO", CVarType(5.0)},
        {"I_CURRENT_PORTFOLIO_0", CVarType(6.0)},
        {"I_CURRENT_PORTFOLIO_1", CVarType(7.0)},
        {"I_SETTLETYPE", CVarType(115)}});
    const struct {
        double rate;  // XAU's rate, 0 for none yet
        const char* columns;
        const char* again;  // after a second pass at the same rate
    } cases[] = {
        {0, "- - - - - - -", "- - - - - - -"},
        // the planned position is the total, as the controller planned it; the opening value is kept
        // from the first pass that knew it, the position unchanged; the income is against the stored
        // opening value, which the pass after has
        {10, "10 20 40 40 50 130 40", "10 20 40 40 50 130 30"},
        {100.5, "10 201 402 402 502.5 1306.5 392", "10 201 402 402 502.5 1306.5 392"},
    };
    for (const auto& c : cases) {
        if (c.rate != 0)
            bench.Store("CURRENCY", 3, {{"I_CURRCODE", CVarType("XAU")}, {"I_RATE", CVarType(c.rate)}});
        for (const bool again : {false, true}) {
            // The first pass at a rate writes its figures, over none stored at first.
            const char* columns = again ? c.again : c.columns;
            const bool changes = !again || std::string(c.again) != c.columns;
            bench.rows.clear();
            Value("TQBR", "PORTFOLIO_TQ", {3});
            EXPECT_EQ(TqColumns(3), columns) << "rate " << c.rate;
            EXPECT_STREQ(bench.Field("PORTFOLIO_TQ", 3, "I_SHORTNAME").GetString(), "XAU");
            EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 3, "I_CURRENT_PORTFOLIO"), 2);
            EXPECT_EQ(bench.rows,
                      changes ? server_test::Journal{"changed PORTFOLIO_TQ 3"} : server_test::Journal{})
                << "rate " << c.rate << ": " << columns;
        }
    }
}

// A row of a quoted instrument, valued by plain factors, stores each figure into its field as it is
// made: it is exported when a figure differs from its field, and only then.
TEST_F(RubPortfolioTQ, AQuotedRowIsExportedWhenAFigureDiffersFromItsField) {
    Tq(1, "SBER", 2,
       {{"I_OPEN_PORTFOLIO", CVarType(1.0)},
        {"I_CURRENT_PORTFOLIO", CVarType(2.0)},
        {"I_TOTAL", CVarType(4.0)},
        {"I_TOTAL_WITH_REPO", CVarType(5.0)},
        {"I_CURRENT_PORTFOLIO_0", CVarType(6.0)},
        {"I_CURRENT_PORTFOLIO_1", CVarType(7.0)}});
    QvDb2::CTable& table = bench.Table("PORTFOLIO_TQ");
    const auto quote = [&](double last) {
        bench.Quote(
            "QUOTES_TQBR",
            {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(last)}});
    };
    const struct {
        const char* change;
        std::function<void()> make;
        const char* columns;
        bool exported;
    } cases[] = {
        // opened at the previous close, the rest at the last price, the planned position the total;
        // the income is against the stored opening value, which the pass after has
        {"the first pass", [] {}, "249.99 501.1 1002.2 1002.2 1252.75 3249.87 1002.2", true},
        {"the pass after", [] {}, "249.99 501.1 1002.2 1002.2 1252.75 3249.87 752.21", true},
        {"a pass with nothing changed", [] {}, "249.99 501.1 1002.2 1002.2 1252.75 3249.87 752.21", false},
        {"the last price moved", [&] { quote(251); }, "249.99 502 1004 1004 1255 3249.87 754.01", true},
        {"the same price again", [&] { quote(251); }, "249.99 502 1004 1004 1255 3249.87 754.01", false},
        {"a figure overwritten without event",
         [&] {
             const QvDb2::CRow change =
                 server_test::MakeRow(table, 1, {{"I_TOTAL_WITH_REPO_RUB", CVarType(1.0)}});
             bench.controller->GetDataSource()->StoreUpdatedRow(table, change, true, false);
         },
         "249.99 502 1004 1004 1255 3249.87 754.01", true},
    };
    for (const auto& c : cases) {
        c.make();
        bench.rows.clear();
        Value("TQBR", "PORTFOLIO_TQ", {1});
        EXPECT_EQ(TqColumns(1), c.columns) << c.change;
        EXPECT_EQ(bench.rows,
                  c.exported ? server_test::Journal{"changed PORTFOLIO_TQ 1"} : server_test::Journal{})
            << c.change;
    }
}

// A stored row that ends before the columns its valuation reads fails alone, is logged and keeps what
// it held; the rows around it, of the same instrument, are valued.
TEST_F(RubPortfolioTQ, ARowEndingBeforeItsPositionsFailsAloneAndIsLogged) {
    const Values amounts = {{"I_OPEN_PORTFOLIO", CVarType(1.0)},
                            {"I_CURRENT_PORTFOLIO", CVarType(2.0)},
                            {"I_TOTAL", CVarType(3.0)},
                            {"I_TOTAL_WITH_REPO", CVarType(3.0)},
                            {"I_CURRENT_PORTFOLIO_0", CVarType(1.0)},
                            {"I_CURRENT_PORTFOLIO_1", CVarType(1.0)}};
    Tq(1, "SBER", 2, amounts);
    Tq(3, "SBER", 2, amounts);
    // Up to the opening value in rubles: the net value's parts lie beyond it.
    QvDb2::CTable& table = bench.Table("PORTFOLIO_TQ");
    const auto column = [&](const char* acronym) {
        return static_cast<unsigned>(table.GetColumnIndex(acronym, -1));
    };
    QvDb2::CRow narrow(column("I_OPEN_PORTFOLIO_RUB") + 1);
    for (const auto& [acronym, value] : Values{{"I_RID", CVarType(2LL)},
                                               {"I_CLIENT_NAME", CVarType(5)},
                                               {"I_SHORTNAME", CVarType("SBER")},
                                               {"I_NAME", CVarType("SBER")},
                                               {"I_INSTRUMENT_TYPE", CVarType(2)},
                                               {"I_OPEN_PORTFOLIO", CVarType(1.0)},
                                               {"I_CURRENT_PORTFOLIO", CVarType(2.0)},
                                               {"I_TOTAL", CVarType(3.0)},
                                               {"I_TOTAL_WITH_REPO", CVarType(3.0)},
                                               {"I_OPEN_PORTFOLIO_RUB", CVarType(7.0)}})
        narrow.SetField(column(acronym), value);
    ASSERT_TRUE(bench.controller->GetDataSource()->StoreRow(table, narrow, false, false));
    ASSERT_LT(table.GetRow(CVarType(2LL)).GetFieldCount(), column("I_CURRENT_PORTFOLIO_0"));
    bench.host.errors.clear();
    for (int pass = 0; pass < 2; ++pass) {
        Value("TQBR", "PORTFOLIO_TQ", {1, 2, 3});
        EXPECT_EQ(TqColumns(1), TqColumns(3)) << "pass " << pass;
        EXPECT_NE(TqColumns(1), "- - - - - - -") << "pass " << pass;
        EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 2, "I_OPEN_PORTFOLIO_RUB"), 7) << "pass " << pass;
    }
    ASSERT_FALSE(bench.host.errors.empty());
    EXPECT_EQ(bench.host.errors[0].text, "Не все позиции оценены в рублях: оценка строки не удалась.");
}

TEST_F(RubPortfolioTQ, EachPassReadsTheQuotesAgainAndTheCacheServesTheRestOfThePass) {
    Tq(1, "SBER", 2,
       {{"I_CURRENT_PORTFOLIO", CVarType(1.0)},
        {"I_CURRENT_PORTFOLIO_0", CVarType(0.0)},
        {"I_CURRENT_PORTFOLIO_1", CVarType(0.0)}});
    Tq(2, "SBER", 2,
       {{"I_CURRENT_PORTFOLIO", CVarType(2.0)},
        {"I_CURRENT_PORTFOLIO_0", CVarType(0.0)},
        {"I_CURRENT_PORTFOLIO_1", CVarType(0.0)}});
    Value("TQBR", "PORTFOLIO_TQ", {1, 2});
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 2, "I_CURRENT_PORTFOLIO_RUB"), 501.1);
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(251.0)}});
    Value("TQBR", "PORTFOLIO_TQ", {1, 2});
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 1, "I_CURRENT_PORTFOLIO_RUB"), 251);
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 2, "I_CURRENT_PORTFOLIO_RUB"), 502);
}

// The pass writes its fields in place: a view sorted by one of them is sorted again, and one sorted
// by a column the pass does not write keeps its order and shows the new values.
TEST_F(RubPortfolioTQ, AViewSortedByAValuedColumnIsSortedAgainAfterThePass) {
    Tq(1, "SBER", 2, {{"I_CURRENT_PORTFOLIO", CVarType(10.0)}});
    Tq(2, "CNY", 2, {{"I_CURRENT_PORTFOLIO", CVarType(100.0)}});
    QvDb2::CTable& table = bench.Table("PORTFOLIO_TQ");
    const int rubles = table.GetColumnIndex("I_CURRENT_PORTFOLIO_RUB", -1);
    const int position = table.GetColumnIndex("I_CURRENT_PORTFOLIO", -1);
    ASSERT_GT(rubles, 0);
    ASSERT_GT(position, 0);
    QvDb2::CDataSource& source = *bench.controller->GetDataSource();
    const std::unique_ptr<QvDb2::CTableRepresentationBase> byRubles(
        QvDb2::CreateTableRepresentation(source, "PORTFOLIO_TQ", nullptr, nullptr, rubles, true, true));
    const std::unique_ptr<QvDb2::CTableRepresentationBase> byPosition(
        QvDb2::CreateTableRepresentation(source, "PORTFOLIO_TQ", nullptr, nullptr, position, true, true));
    const auto shown = [](QvDb2::CTableRepresentationBase& r) {
        std::vector<std::int64_t> keys;
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d) keys.push_back(r.GetRowKeyAt(d));
        return keys;
    };
    using Keys = std::vector<std::int64_t>;
    ASSERT_EQ(shown(*byRubles), (Keys{1, 2}));

    // 10 x 250.55 and 100 x 13, then 100 x 30.
    const struct {
        double cnyLast;
        Keys byRubles;
        double cnyRubles;
    } passes[] = {{13.0, {2, 1}, 1300}, {30.0, {1, 2}, 3000}};
    for (const auto& pass : passes) {
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("CNY")},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(pass.cnyLast)}});
        Value("TQBR", "PORTFOLIO_TQ", {1, 2});
        EXPECT_EQ(shown(*byRubles), pass.byRubles) << pass.cnyLast;
        EXPECT_EQ(shown(*byPosition), (Keys{1, 2})) << pass.cnyLast;
        EXPECT_EQ(byPosition->GetBaseField(1, rubles).GetDouble(), pass.cnyRubles) << pass.cnyLast;
    }
}

// A pass that finds every value as it was writes none, and the views still catch up with what another
// writer stored without telling them.
TEST_F(RubPortfolioTQ, APassThatChangesNoValueStillRefreshesTheViewsOfSilentChanges) {
    Tq(1, "SBER", 2, {{"I_CURRENT_PORTFOLIO", CVarType(10.0)}, {"I_IN_BUY_ORDERS", CVarType(1.0)}});
    Tq(2, "CNY", 2, {{"I_CURRENT_PORTFOLIO", CVarType(100.0)}, {"I_IN_BUY_ORDERS", CVarType(2.0)}});
    QvDb2::CTable& table = bench.Table("PORTFOLIO_TQ");
    const int buys = table.GetColumnIndex("I_IN_BUY_ORDERS", -1);
    ASSERT_GT(buys, 0);
    const std::unique_ptr<QvDb2::CTableRepresentationBase> byBuys(QvDb2::CreateTableRepresentation(
        *bench.controller->GetDataSource(), "PORTFOLIO_TQ", nullptr, nullptr, buys, true, true));
    const auto first = [&] { return byBuys->GetRowKeyAt(0); };
    Value("TQBR", "PORTFOLIO_TQ", {1, 2});
    ASSERT_EQ(first(), 1);

    QvDb2::CRow change = valuation::KeyRow(table, 1);
    change.SetField(static_cast<unsigned>(buys), CVarType(3.0));
    ASSERT_TRUE(bench.controller->GetServerDataSource()->StoreRowAndExport(&table, &change, true, false));
    ASSERT_EQ(first(), 1);
    Value("TQBR", "PORTFOLIO_TQ", {1, 2});
    EXPECT_EQ(first(), 2);
    EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 1, "I_CURRENT_PORTFOLIO_RUB"), 2505.5);
}

// A pass keeps what it read of the positions and reads a row again only once the table said it
// changed: every way a row's fields change between two passes reaches the second.
TEST_F(RubPortfolioTQ, EveryWayARowChangesBetweenPassesReachesTheNextPass) {
    QvDb2::CTable& table = bench.Table("PORTFOLIO_TQ");
    QvDb2::CDataSource& source = *bench.controller->GetDataSource();
    const auto row = [&](Values values) {
        values.insert(values.begin(), {{"I_CLIENT_NAME", CVarType(5)},
                                       {"I_SHORTNAME", CVarType("SBER")},
                                       {"I_NAME", CVarType("SBER")},
                                       {"I_INSTRUMENT_TYPE", CVarType(2)}});
        return server_test::MakeRow(table, 1, values);
    };
    const QvDb2::CRow twenty = row({{"I_CURRENT_PORTFOLIO", CVarType(20.0)}});
    const QvDb2::CRow overwritten = row({{"I_CURRENT_PORTFOLIO_RUB", CVarType(1.0)}});
    const struct {
        const char* change;
        std::function<void()> make;
        double rubles;  // 20 x 250.55, or the 10 x 250.55 written back
    } cases[] = {
        {"stored with its event", [&] { source.StoreRow(table, twenty, false, false); }, 5011},
        {"stored without event, the views not told",
         [&] { source.StoreUpdatedRow(table, twenty, true, false); }, 5011},
        {"stored without event, the views refreshed since",
         [&] {
             source.StoreUpdatedRow(table, twenty, true, false);
             source.RefreshTable(table);
         },
         5011},
        {"the table cleared and the row stored again",
         [&] {
             source.ClearTable(table);
             source.StoreRow(table, twenty, false, false);
         },
         5011},
        {"deleted without event and stored again",
         [&] {
             source.StoreDeletedRow(table, valuation::KeyRow(table, 1), true, false);
             source.RefreshTable(table);
             source.StoreRow(table, twenty, false, false);
         },
         5011},
        {"deleted without event and stored again, the views not told",
         [&] {
             source.StoreDeletedRow(table, valuation::KeyRow(table, 1), true, false);
             source.StoreRow(table, twenty, false, false);
         },
         5011},
        {"its ruble column overwritten with its event",
         [&] { source.StoreRow(table, overwritten, false, false); }, 2505.5},
        {"its ruble column overwritten without event",
         [&] { source.StoreUpdatedRow(table, overwritten, true, false); }, 2505.5},
    };
    for (const auto& c : cases) {
        Tq(1, "SBER", 2, {{"I_CURRENT_PORTFOLIO", CVarType(10.0)}});
        Value("TQBR", "PORTFOLIO_TQ", {1});
        ASSERT_EQ(bench.Number("PORTFOLIO_TQ", 1, "I_CURRENT_PORTFOLIO_RUB"), 2505.5) << c.change;
        c.make();
        Value("TQBR", "PORTFOLIO_TQ", {1});
        EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 1, "I_CURRENT_PORTFOLIO_RUB"), c.rubles) << c.change;
    }
}

// The positions are kept in the order of the keys given: keys in another order, or one given twice,
// still value each row as it is now.
TEST_F(RubPortfolioTQ, KeysInAnotherOrderOrGivenTwiceValueEachRowAsItIsNow) {
    Tq(1, "SBER", 2, {{"I_CURRENT_PORTFOLIO", CVarType(10.0)}});
    Tq(2, "CNY", 2, {{"I_CURRENT_PORTFOLIO", CVarType(100.0)}});
    const struct {
        std::vector<std::int64_t> keys;
        double sber, cny;  // the positions stored before the pass
        double sberRubles, cnyRubles;
    } passes[] = {
        {{1, 2}, 10, 100, 2505.5, 1300},     {{2, 1}, 20, 100, 5011, 1300},
        {{2, 1, 2}, 20, 200, 5011, 2600},    {{2, 1, 2}, 20, 300, 5011, 3900},
        {{1, -1, 2}, 30, 300, 7516.5, 3900},
    };
    for (const auto& pass : passes) {
        Tq(1, "SBER", 2, {{"I_CURRENT_PORTFOLIO", CVarType(pass.sber)}});
        Tq(2, "CNY", 2, {{"I_CURRENT_PORTFOLIO", CVarType(pass.cny)}});
        Value("TQBR", "PORTFOLIO_TQ", pass.keys);
        EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 1, "I_CURRENT_PORTFOLIO_RUB"), pass.sberRubles) << pass.sber;
        EXPECT_EQ(bench.Number("PORTFOLIO_TQ", 2, "I_CURRENT_PORTFOLIO_RUB"), pass.cnyRubles) << pass.cny;
    }
}

// Nothing a pass keeps for the next stands in for the rows as they are then: after a row changed (its
// ruble column overwritten by the server too), one deleted, one added and a quote that came late, the
// next pass values every row as a pass over that state alone does. The income is against the opening
// value stored before the pass, so it is compared once a pass more has settled it on both sides.
TEST(RubPortfolioBetweenPasses, ASecondPassValuesTheRowsAsTheyAreNow) {
    const auto market = [](SValuationBench& bench) {
        bench.BoardTypes("TQBR", 6, 5);
        bench.Instrument("SECURITIES_TQBR", 1, "SBER", 10);
        bench.Instrument("SECURITIES_TQBR", 2, "GAZP", 1);
        bench.Instrument("SECURITIES_TQBR", 3, "LATE", 1);
        for (const auto& [code, last] : {std::pair{"SBER", 250.55}, std::pair{"GAZP", 160.17}})
            bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType(code)},
                                        {"TRADEBOARD", CVarType("TQBR")},
                                        {"I_LAST", CVarType(last)},
                                        {"I_PREVCLOSE", CVarType(last - 1)}});
    };
    const auto lateQuote = [](SValuationBench& bench) {
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("LATE")},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(33.33)},
                                    {"I_PREVCLOSE", CVarType(30.01)}});
    };
    const auto position = [](SValuationBench& bench, long long key, const char* code, double amount,
                             Values more = {}) {
        Values values = {{"I_CLIENT_NAME", CVarType(5)},
                         {"I_SHORTNAME", CVarType(code)},
                         {"I_NAME", CVarType(code)},
                         {"I_INSTRUMENT_TYPE", CVarType(2)},
                         {"I_OPEN_PORTFOLIO", CVarType(amount - 1)},
                         {"I_CURRENT_PORTFOLIO", CVarType(amount)},
                         {"I_TOTAL", CVarType(amount + 0.5)},
                         {"I_TOTAL_WITH_REPO", CVarType(amount + 0.5)},
                         {"I_CURRENT_PORTFOLIO_0", CVarType(amount)},
                         {"I_CURRENT_PORTFOLIO_1", CVarType(1.0)}};
        values.insert(values.end(), more.begin(), more.end());
        bench.Store("PORTFOLIO_TQ", key, values);
    };
    const std::vector<std::int64_t> now = {1, 2, 4, 5};
    const auto value = [](SValuationBench& bench, const std::vector<std::int64_t>& keys) {
        bench.Valuation().RecalcRubPortfolio("TQBR", bench.Table("PORTFOLIO_TQ"), keys);
    };
    const auto columns = [&](SValuationBench& bench, bool income) {
        std::string out;
        for (const std::int64_t key : now)
            for (const char* acronym :
                 {"I_OPEN_PORTFOLIO_RUB", "I_CURRENT_PORTFOLIO_RUB", "I_PLANNED_PORTFOLIO_RUB", "I_TOTAL_RUB",
                  "I_TOTAL_WITH_REPO_RUB", "I_NETTO", "I_DOHODN"}) {
                if (!income && std::string_view(acronym) == "I_DOHODN") continue;
                const CVarType field = bench.Field("PORTFOLIO_TQ", key, acronym);
                char text[32] = "-";
                if (field.HasValue()) std::snprintf(text, sizeof text, "%.17g", field.GetDouble());
                out += std::to_string(key) + ":" + acronym + "=" + text + " ";
            }
        return out;
    };

    SValuationBench before;
    market(before);
    position(before, 1, "SBER", 10);
    position(before, 2, "SBER", 20);
    position(before, 3, "GAZP", 5);
    position(before, 4, "LATE", 7);
    value(before, {1, 2, 3, 4});
    EXPECT_FALSE(before.Field("PORTFOLIO_TQ", 4, "I_CURRENT_PORTFOLIO_RUB").HasValue());
    position(before, 1, "SBER", 10, {{"I_CURRENT_PORTFOLIO_RUB", CVarType(1.0)}});
    position(before, 2, "SBER", 25);
    QvDb2::CTable& rows = before.Table("PORTFOLIO_TQ");
    ASSERT_TRUE(
        before.controller->GetDataSource()->StoreDeletedRow(rows, valuation::KeyRow(rows, 3), false, true));
    position(before, 5, "GAZP", 9);
    lateQuote(before);
    value(before, now);

    SValuationBench after;
    market(after);
    lateQuote(after);
    position(after, 1, "SBER", 10);
    position(after, 2, "SBER", 25);
    position(after, 4, "LATE", 7);
    position(after, 5, "GAZP", 9);
    value(after, now);
    EXPECT_EQ(columns(before, false), columns(after, false));
    value(before, now);
    value(after, now);
    EXPECT_EQ(columns(before, true), columns(after, true));
    EXPECT_EQ(before.Number("PORTFOLIO_TQ", 1, "I_CURRENT_PORTFOLIO_RUB"), 2505.5);
    EXPECT_EQ(before.Number("PORTFOLIO_TQ", 2, "I_CURRENT_PORTFOLIO_RUB"), 6263.75);
    EXPECT_EQ(before.Number("PORTFOLIO_TQ", 4, "I_CURRENT_PORTFOLIO_RUB"), 233.31);
    EXPECT_EQ(before.Number("PORTFOLIO_TQ", 5, "I_CURRENT_PORTFOLIO_RUB"), 1441.53);
}

// A pass after a change of the quote values each position as a pass over an emptied cache does,
// whatever field the board's methods and the quote's settlement type read.
TEST(RubPortfolioQuoteChange, APassValuesTheChangedQuoteAsAnEmptiedCacheDoes) {
    const Values before = {{"I_LAST", CVarType(101.5)},       {"I_PREVCLOSE", CVarType(100.25)},
                           {"I_FACEVALUE", CVarType(1000.0)}, {"I_DOHPRO", CVarType(12.3)},
                           {"I_AVER", CVarType(101.0)},       {"I_PREVAVER", CVarType(99.5)},
                           {"I_OPEN", CVarType(99.0)},        {"I_SETTLETYPE", CVarType(0)},
                           {"I_VALUTA", CVarType("USD")},     {"I_PAYVALUTA", CVarType("USD")}};
    const struct {
        LONG openType, currentType;
        Values change;
    } cases[] = {
        {6, 5, {{"I_LAST", CVarType(102.75)}}},
        {3, 1, {{"I_LAST", CVarType(0.0)}, {"I_PREVCLOSE", CVarType(98.5)}}},
        {9, 8, {{"I_FACEVALUE", CVarType(500.0)}}},
        {9, 8, {{"I_DOHPRO", CVarType(15.1)}}},
        {15, 14, {{"I_AVER", CVarType(103.5)}}},
        {15, 13, {{"I_AVER", CVarType(0.0)}, {"I_PREVAVER", CVarType(97.25)}}},
        {6, 5, {{"I_SETTLETYPE", CVarType(111)}}},
        {6, 5, {{"I_SETTLETYPE", CVarType(111)}, {"I_PAYVALUTA", CVarType("EUR")}}},
        {6, 5, {{"I_SETTLETYPE", CVarType(111)}, {"I_PREVCLOSE", CVarType(0.0)}, {"I_OPEN", CVarType(97.0)}}},
        {6, 5, {{"I_SETTLETYPE", CVarType(112)}, {"I_VALUTA", CVarType("EUR")}}},
    };
    const auto quote = [](SValuationBench& bench, const Values& fields) {
        Values row = {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}};
        row.insert(row.end(), fields.begin(), fields.end());
        bench.Quote("QUOTES_TQBR", row);
    };
    const auto valued = [](SValuationBench& bench, LONG openType, LONG currentType) {
        bench.BoardTypes("TQBR", openType, currentType);
        bench.Instrument("SECURITIES_TQBR", 1, "SBER", 10);
        bench.Store("CURRENCY", 1, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(90.5)}});
        bench.Store("CURRENCY", 2, {{"I_CURRCODE", CVarType("EUR")}, {"I_RATE", CVarType(98.25)}});
        bench.Store("PORTFOLIO_TQ", 1,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_SHORTNAME", CVarType("SBER")},
                     {"I_NAME", CVarType("SBER")},
                     {"I_INSTRUMENT_TYPE", CVarType(2)},
                     {"I_OPEN_PORTFOLIO", CVarType(3.0)},
                     {"I_CURRENT_PORTFOLIO", CVarType(7.0)},
                     {"I_TOTAL", CVarType(6.0)},
                     {"I_TOTAL_WITH_REPO", CVarType(6.0)},
                     {"I_CURRENT_PORTFOLIO_0", CVarType(2.0)},
                     {"I_CURRENT_PORTFOLIO_1", CVarType(1.0)}});
    };
    const auto columns = [](SValuationBench& bench) {
        bench.Valuation().RecalcRubPortfolio("TQBR", bench.Table("PORTFOLIO_TQ"), {1});
        std::string out;
        for (const char* acronym : {"I_CURRENT_PORTFOLIO_RUB", "I_PLANNED_PORTFOLIO_RUB", "I_TOTAL_RUB",
                                    "I_TOTAL_WITH_REPO_RUB", "I_NETTO", "I_DOHODN"}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g ", bench.Number("PORTFOLIO_TQ", 1, acronym));
            out += text;
        }
        return out;
    };
    for (const auto& c : cases) {
        std::string valuedAfter[2];
        for (const bool emptied : {false, true}) {
            SValuationBench bench;
            valued(bench, c.openType, c.currentType);
            quote(bench, before);
            columns(bench);
            quote(bench, c.change);
            SQuoteInfo kept;
            if (emptied) bench.Valuation().GetCachedFullQuote("TQBR", "SBER", kept, true);
            valuedAfter[emptied] = columns(bench);
        }
        EXPECT_EQ(valuedAfter[false], valuedAfter[true])
            << "types " << c.openType << "/" << c.currentType << ", " << c.change.back().first << " changed";
    }
}

}  // namespace
