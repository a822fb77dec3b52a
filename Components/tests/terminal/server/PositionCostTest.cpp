// Position cost: the nineteen valuation methods over one quote (and over one without a last and an
// average price), the settlement types 111 and 112 with the CURRENCY rates, the valuation rules of
// method 19 through the model, and the wrapper that reads the quote itself. The expected values are
// the formulas worked by hand (python3 printed them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "terminal/server/ValuationTestSupport.h"

namespace {

using namespace valuation_test;

void ExpectAmount(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

class PositionCost : public ::testing::Test {
protected:
    CServerValuation& Valuation() { return bench.Valuation(); }
    SValuationBench bench;
};

TEST_F(PositionCost, EveryMethodValuesTheQuoteItsOwnWay) {
    SQuoteInfo quote;
    quote.last = 120;
    quote.prevClose = 100;
    quote.faceValue = 1000;
    quote.accruedInterest = 12.3;
    quote.average = 115;
    quote.prevAverage = 110;
    quote.open = 50;
    SQuoteInfo unpriced = quote;  // no last and no average price: L' and V' fall back
    unpriced.last = 0;
    unpriced.average = 0;
    // Lot size 10, quantity 3.
    const struct {
        LONG method;
        double priced;
        double unpriced;
    } cases[] = {
        {0, 0, 0},
        {1, 3600, 3000},
        {2, 3600, 0},
        {3, 3000, 3000},
        {4, 360, 300},
        {5, 360, 0},
        {6, 300, 300},
        {7, 36369, 30369},
        {8, 36369, 369},
        {9, 30369, 30369},
        {10, 3636.9, 3036.9},
        {11, 3636.9, 36.9},
        {12, 3036.9, 3036.9},
        {13, 34869, 33369},
        {14, 34869, 369},
        {15, 33369, 33369},
        {16, 3486.9, 3336.9},
        {17, 3486.9, 36.9},
        {18, 3336.9, 3336.9},
        {19, 0, 0},
        {20, 0, 0},
        {-1, 0, 0},
    };
    const QvModel::CMarket market("TQBR", "Stocks T+", 0, 0);
    for (const auto& c : cases) {
        const std::string what = "method " + std::to_string(c.method);
        ExpectAmount(Valuation().CalcPositionCost(false, c.method, 10, quote, 3, market, {}), c.priced, what);
        ExpectAmount(Valuation().CalcPositionCost(false, c.method, 10, unpriced, 3, market, {}), c.unpriced,
                     what);
        // The previous-day flag belongs to the settlement rules only.
        ExpectAmount(Valuation().CalcPositionCost(true, c.method, 10, quote, 3, market, {}), c.priced, what);
    }
    // The two worked examples of the rule: method 1 without a last price, method 7 of a bond.
    SQuoteInfo example;
    example.prevClose = 100;
    ExpectAmount(Valuation().CalcPositionCost(false, 1, 10, example, 2, market, {}), 2000, "method 1");
    example = SQuoteInfo();
    example.faceValue = 1000;
    example.last = 98.5;
    example.accruedInterest = 12.3;
    ExpectAmount(Valuation().CalcPositionCost(false, 7, 1, example, 3, market, {}), 2991.9, "method 7");
}

TEST_F(PositionCost, SettlementTypesValueInTheirCurrenciesWhateverTheMethodAndLot) {
    bench.Store("CURRENCY", 1, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(90.0)}});
    bench.Store("CURRENCY", 2, {{"I_CURRCODE", CVarType("EUR")}, {"I_RATE", CVarType(100.0)}});
    bench.Store("CURRENCY", 3, {{"I_CURRCODE", CVarType("CHF")}, {"I_RATE", CVarType(0.0)}});
    const QvModel::CMarket market("CETS", "Currency", 0, 0);
    const auto quoteOf = [](LONG settle, double last, double prev, const char* currency, const char* pay) {
        SQuoteInfo q;
        q.settleType = settle;
        q.last = last;
        q.prevClose = prev;
        q.open = 50;
        q.faceValue = 1000;
        q.accruedInterest = 12.3;
        q.currency = currency;
        q.payCurrency = pay;
        return q;
    };
    const struct {
        const char* what;
        bool previousDay;
        SQuoteInfo quote;
        double quantity;
        double expected;
    } cases[] = {
        // 111: the price in the payment currency; the previous day's close, else the open.
        {"111 previous day, no close, no rate", true, quoteOf(111, 70, 0, "", "JPY"), 4, 200},
        {"111 previous day", true, quoteOf(111, 70, 60, "", "USD"), 4, 60 * 4 * 90},
        {"111 last", false, quoteOf(111, 70, 60, "", "USD"), 4, 70 * 4 * 90},
        {"111 no last", false, quoteOf(111, 0, 60, "", "USD"), 4, 60 * 4 * 90},
        {"111 zero rate counts 1", false, quoteOf(111, 70, 60, "", "CHF"), 4, 280},
        // 112: percent of the face value in the price currency, the accrued income in the payment one.
        {"112 last", false, quoteOf(112, 98.5, 97, "EUR", "USD"), 2,
         2 * (1000 * 100 / 100.0 * 98.5 + 12.3 * 90)},
        {"112 previous day", true, quoteOf(112, 98.5, 97, "EUR", "USD"), 2,
         2 * (100 * 1000 / 100.0 * 97 + 12.3 * 90)},
        {"112 no rates", false, quoteOf(112, 98.5, 97, "XXX", "YYY"), 2, 2 * (1000 / 100.0 * 98.5 + 12.3)},
    };
    for (const auto& c : cases)
        for (const LONG method : {1, 5, 19})
            for (const LONG lot : {1, 10})
                ExpectAmount(
                    Valuation().CalcPositionCost(c.previousDay, method, lot, c.quote, c.quantity, market, {}),
                    c.expected, c.what);
}

TEST_F(PositionCost, MethodNineteenValuesByTheInstrumentsRuleInTheMarketCurrency) {
    // The broker's market SPBX quotes in dollars at 90 rubles; its instruments carry their rules.
    bench.Store(
        "QVMARKETS", 7,
        {{"TRADEBOARD", CVarType("SPBX")}, {"BOARDNAME", CVarType("SPB")}, {"I_VALUTA", CVarType("USD")}});
    bench.Store("CURRENCY_RATE_TO_RUR", 1, {{"I_VALUTA", CVarType("USD")}, {"I_RATE", CVarType(90.0)}});
    const auto rule = [&](long long key, const char* name, LONG code, double price, const char* board,
                          const char* secCode) {
        bench.Store("SECURITIES_BROK", key,
                    {{"I_SHORTNAME", CVarType(name)},
                     {"I_NAME", CVarType(name)},
                     {"TRADEBOARD", CVarType("SPBX")},
                     {"I_LOTSIZE", CVarType(10)},
                     {"I_MINSTEP", CVarType(0.01)},
                     {"I_VALUE_BY", CVarType(code)},
                     {"I_PRICE", CVarType(price)},
                     {"I_VALUE_BY_SECBOARD", CVarType(board)},
                     {"I_VALUE_BY_SECCODE", CVarType(secCode)}});
    };
    rule(1, "FIXED", '+', 7, "", "");
    rule(2, "OWN", ')', 0, "", "");
    rule(3, "BYRTS", '*', 0, "RTSM", "RTS1");
    rule(4, "BYEQ", '*', 0, "EQBR", "GAZP");
    rule(5, "BYFX", '*', 0, "FEV", "USDRUB");
    rule(6, "BYNONE", '*', 0, "FEV", "NOPE");
    rule(7, "ODD", '?', 0, "", "");
    bench.Store("SECURITIES_RTSM", 1, {{"I_NAME", CVarType("RTS1")}, {"I_SHORTNAME", CVarType("RTS1")}});
    bench.Quote("QUOTES_RTSM",
                {{"I_NAME", CVarType("RTS1")}, {"I_BID", CVarType(3.5)}, {"I_LAST", CVarType(4.0)}});
    bench.Instrument("SECURITIES_EQBR", 1, "GAZP", 10);
    bench.Quote(
        "QUOTES_EQBR",
        {{"I_NAME", CVarType("GAZP")}, {"TRADEBOARD", CVarType("EQBR")}, {"I_LAST", CVarType(160.0)}});
    // USDRUB is no instrument of the model's FEV index, only a row of the FEV quotes.
    bench.Quote("QUOTES_FEV", {{"I_NAME", CVarType("USDRUB")}, {"I_LAST", CVarType(91.5)}});

    SQuoteInfo own;
    own.last = 12;
    const QvModel::CMarket spbx = bench.model->GetMarket("SPBX");
    ASSERT_EQ(spbx.kind, 1);
    const double base = 10 * 90 * 1;  // lot, rate, quantity
    const struct {
        const char* instrument;
        double expected;
    } cases[] = {
        {"FIXED", 7 * base},  {"OWN", 12 * base},    {"BYRTS", 3.5 * base},
        {"BYEQ", 160 * base}, {"BYFX", 91.5 * base}, {"BYNONE", 0},
        {"ODD", 0},           {"NORULE", 0},
    };
    for (const auto& c : cases) {
        SSecurityInfo instrument = bench.model->GetInstrument("SPBX", c.instrument);
        instrument.shortName = c.instrument;
        ExpectAmount(Valuation().CalcPositionCost(false, 19, 10, own, 1, spbx, instrument), c.expected,
                     c.instrument);
    }
    // The 6300 of the rule's example; nothing for a catalog market or a currency without a rate.
    SSecurityInfo fixed = bench.model->GetInstrument("SPBX", "FIXED");
    ExpectAmount(Valuation().CalcPositionCost(false, 19, 10, own, 1, spbx, fixed), 6300, "example");
    ExpectAmount(Valuation().CalcPositionCost(false, 19, 10, own, 1, bench.model->GetMarket("TQBR"), fixed),
                 0, "catalog market");
    QvModel::CMarket euro = spbx;
    euro.currency = "EUR";
    ExpectAmount(Valuation().CalcPositionCost(false, 19, 10, own, 1, euro, fixed), 0, "no rate");
}

TEST_F(PositionCost, TheWrapperReadsTheQuoteButNeverItsSettlementType) {
    bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("SBER")},
                                {"TRADEBOARD", CVarType("TQBR")},
                                {"I_LAST", CVarType(250.5)},
                                {"I_SETTLETYPE", CVarType(111)},
                                {"I_PAYVALUTA", CVarType("USD")}});
    bench.Store("CURRENCY", 1, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(90.0)}});
    SSecurityInfo sber;
    sber.name = "SBER";
    sber.lotSize = 10;
    const QvModel::CMarket tqbr = bench.model->GetMarket("TQBR");
    ExpectAmount(Valuation().CalcInstrumentCost(false, 2, 3, tqbr, sber), 3 * 10 * 250.5, "lots");
    sber.name = "NONE";
    EXPECT_EQ(Valuation().CalcInstrumentCost(false, 2, 3, tqbr, sber), 0);
}

}  // namespace
