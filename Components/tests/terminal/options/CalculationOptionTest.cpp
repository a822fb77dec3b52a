// The option desk's engine over a server controller whose tables are filled by the server's answers:
// which futures and options reach the desk, their statistics, expiry headers, prices and Greeks,
// and how choosing and releasing an underlying builds and removes them.
#include "terminal/options/CalculationOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/options/DeskBench.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using server_test::DispatchAnswer;

using options_test::Catalog;
using options_test::Fields;
using options_test::FuturesRow;
using options_test::OptionRow;

using options_test::SDeskBench;

using Codes = std::vector<std::string>;
const Codes kManuvoOptions{"WR100C/PSOP", "WR100C/PSOP_FORLAST", "WR100P/PSOP", "WR100P/PSOP_FORLAST",
                           "WR105C/PSOP"};

TEST(CalculationOption, FillsTheDeskForTheChosenUnderlyingOnly) {
    SDeskBench b;
    ASSERT_NE(b.engine, nullptr);
    b.engine->AddEmitent("МануВо");
    b.Load();
    ASSERT_TRUE(b.engine->IsReady());
    // The base asset on the futures board is no futures; СлобВо is not chosen.
    EXPECT_EQ(b.Codes("FUTURES_CALCOPTION"), Codes{"WRIPH7/PSFU"});
    EXPECT_EQ(b.Codes("OPTION_CALCOPTION"), kManuvoOptions);
    EXPECT_EQ(b.Futures("WRIPH7", "I_STRIKES_COUNT_CALCOPTION").GetLong(), 2);
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_PREV_CALCOPTION").GetDouble(), 1000);
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_PREVPERCENT_CALCOPTION").GetDouble(), 1.0);
}

TEST(CalculationOption, HeadsEachExpiryAndKindWithItsCaption) {
    SDeskBench b;
    b.engine->AddEmitent("МануВо");
    b.Load();
    struct {
        const char* firstOption;
        int kind;
    } const headers[] = {{"WR100C", 'y'}, {"WR100P", 'z'}};
    std::vector<LONG> keys;
    for (const auto& h : headers) {
        const auto value = [&](const char* acronym) {
            return b.Option(h.firstOption, acronym, "PSOP_FORLAST");
        };
        keys.push_back(value("I_RID").GetLong());
        EXPECT_EQ(value("I_COLUMN_TYPE_CALCOPTION").GetLong(), 0);
        EXPECT_EQ(value("I_EXTRACTED_CALCOPTION").GetLong(), 1);
        EXPECT_EQ(value("I_CALLPUT").GetLong(), h.kind);
        EXPECT_DOUBLE_EQ(value("I_STRIKE").GetDouble(), 0);
        EXPECT_STREQ(value("I_POSITION_NAME_CALCOPTION").GetString(),
                     "WRIPH7 (Дней до экспирации 30 ) Маржируемый");
    }
    EXPECT_EQ(b.Option("WR100C", "I_COLUMN_TYPE_CALCOPTION").GetLong(), 1);
    EXPECT_EQ(b.Option("WR100C", "I_EXTRACTED_CALCOPTION").GetLong(), 1);
}

TEST(CalculationOption, PricesEachOptionFromItsQuoteAndTheUnderlyingsSettings) {
    SDeskBench b;
    b.engine->AddEmitent("МануВо");
    b.Load();
    // QuantLib's prices at 30.05 % come back as 30.0 on the search's grid.
    EXPECT_DOUBLE_EQ(b.Option("WR100C", "I_IV_CALCOPTION").GetDouble(), 30.0);
    EXPECT_DOUBLE_EQ(b.Option("WR100P", "I_IV_CALCOPTION").GetDouble(), 30.0);
    // No last price and no earlier one: no volatility, and the cell stays empty rather than 0.
    EXPECT_TRUE(b.Option("WR105C", "I_IV_CALCOPTION").IsNull());
    // The settings' defaults: rate 10, volatility 25.
    const double theor = CBlackScholes::RoundToDigits(
        CBlackScholes::CalcOptionPrice(30, 100000, 102000, 10, 25, kOptionCall, true), 4);
    EXPECT_DOUBLE_EQ(b.Option("WR100C", "I_THEOR_DEPRICATION_CALCOPTION").GetDouble(), theor);
    const double putDelta = CBlackScholes::CalcOptionDelta(30, 100000, 102000, 10, 25, kOptionPut, true, 1);
    ASSERT_LT(putDelta, 0);
    EXPECT_DOUBLE_EQ(b.Option("WR100P", "I_DELTA_CALCOPTION").GetDouble(),
                     CBlackScholes::RoundToDigits(-putDelta, 2));
    // The intrinsic value from the futures' last trade, 101500.
    EXPECT_DOUBLE_EQ(b.Option("WR100C", "I_DEPRICATION_CALCOPTION").GetDouble(), 1500);
    EXPECT_DOUBLE_EQ(b.Option("WR100P", "I_DEPRICATION_CALCOPTION").GetDouble(), 0);
    // No previous close: no change, in figures or in per cent, rather than the price itself or 100 %.
    EXPECT_TRUE(b.Option("WR100C", "I_PREV_CALCOPTION").IsNull());
    EXPECT_TRUE(b.Option("WR100C", "I_PREVPERCENT_CALCOPTION").IsNull());
}

// An empty volatility cell's tip says why the search found none, and only for the three volatility
// columns of the option desk.
TEST(CalculationOption, AnImpliedVolatilityNotFoundNamesItsReason) {
    SDeskBench b;
    b.engine->AddEmitent("МануВо");
    b.Load();
    // The put above its price at 301 %, the call below its intrinsic value of about 2000 (S 102000,
    // K 100000).
    b.Answer("QUOTES_PSOP", {Fields({{0, "12"}, {1, "WR100P"}, {2, "PSOP"}, {3, "99000"}})});
    b.Answer("QUOTES_PSOP", {Fields({{0, "11"}, {1, "WR100C"}, {2, "PSOP"}, {3, "1000"}})});
    struct {
        const char* table;
        const char* code;
        const char* acronym;
        const char* hint;
    } const cases[] = {
        {"OPTION_CALCOPTION", "WR105C", "I_IV_CALCOPTION", "Нет цены для расчёта"},
        {"OPTION_CALCOPTION", "WR100C", "I_IV_CALCOPTION", "Цена ниже внутренней стоимости"},
        {"OPTION_CALCOPTION", "WR100P", "I_IV_CALCOPTION", "Цена выше цены при волатильности 301 %"},
        {"OPTION_CALCOPTION", "WR105C", "I_IV_BID_CALCOPTION", "Нет цены для расчёта"},
        {"OPTION_CALCOPTION", "WR105C", "I_DELTA_CALCOPTION", ""},
        {"FUTURES_CALCOPTION", "WR105C", "I_IV_CALCOPTION", ""},
        {"OPTION_CALCOPTION", "ZW50C", "I_IV_CALCOPTION", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.acronym);
        EXPECT_EQ(b.engine->GetImpliedVolatilityHint(c.table, c.code, c.acronym), c.hint);
        if (*c.hint) {
            EXPECT_TRUE(b.Option(c.code, c.acronym).IsNull()) << "the cell stays empty";
        }
    }
    // A price the search finds again clears the reason.
    b.Answer("QUOTES_PSOP", {Fields({{0, "11"}, {1, "WR100C"}, {2, "PSOP"}, {3, "5045.9609"}})});
    EXPECT_EQ(b.engine->GetImpliedVolatilityHint("OPTION_CALCOPTION", "WR100C", "I_IV_CALCOPTION"), "");
    EXPECT_DOUBLE_EQ(b.Option("WR100C", "I_IV_CALCOPTION").GetDouble(), 30.0);
}

TEST(CalculationOption, AveragesEachSideOverItsOptionsWithAValue) {
    SDeskBench b;
    b.engine->AddEmitent("МануВо");
    b.Load();
    // Calls 20 and 30, the put 22; only the first call has an implied volatility.
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_AVG_CALL_VOLATILITY_FORTS_CALCOPTION").GetDouble(), 25);
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_AVG_PUT_VOLATILITY_FORTS_CALCOPTION").GetDouble(), 22);
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_AVG_CALL_VOLATILITY_CALCOPTION").GetDouble(), 30);
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_PUT_CALL_VOLUMERATIO_CALCOPTION").GetDouble(), 2);
    // A changed quote replaces its option's share.
    b.Answer("QUOTES_PSOP", {Fields({{0, "13"}, {1, "WR105C"}, {2, "PSOP"}, {12, "40"}})});
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_AVG_CALL_VOLATILITY_FORTS_CALCOPTION").GetDouble(), 30);
    EXPECT_DOUBLE_EQ(b.Option("WR105C", "I_VOLATILITY").GetDouble(), 40);
}

TEST(CalculationOption, ChangedQuotesOfTheChosenUnderlyingRepriceTheirRows) {
    SDeskBench b;
    b.engine->AddEmitent("МануВо");
    b.Load();
    const double gamma = b.Option("WR100C", "I_GAMMA_CALCOPTION").GetDouble();
    b.Answer("QUOTES_PSFU", {Fields({{0, "1"}, {1, "WRIPH7"}, {2, "PSFU"}, {3, "110000"}})});
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_LAST").GetDouble(), 110000);
    b.Answer("QUOTES_PSOP", {Fields({{0, "11"}, {1, "WR100C"}, {2, "PSOP"}, {3, "10500"}})});
    EXPECT_NE(b.Option("WR100C", "I_GAMMA_CALCOPTION").GetDouble(), gamma);
    EXPECT_DOUBLE_EQ(b.Option("WR100C", "I_LAST").GetDouble(), 10500);
    // An option of an underlying nobody chose stays off the desk.
    b.Answer("QUOTES_PSOP", {Fields({{0, "21"}, {1, "ZW50C"}, {2, "PSOP"}, {3, "1600"}})});
    EXPECT_EQ(b.Row("OPTION_CALCOPTION", "ZW50C", "PSOP").GetFieldCount(), 0u);
}

TEST(CalculationOption, ANewOptionSecurityOfAnUnknownUnderlyingGetsTheDefaultItem) {
    SDeskBench b;
    b.Load();
    ASSERT_EQ(b.engine->GetOptionsCalcItems().count("МануВо"), 1u);
    EXPECT_EQ(b.engine->GetOptionsCalcItems().count("ГаваВо"), 0u);
    b.Answer("SECURITIES_PSOP", {Fields({{0, "31"}, {1, "IT100C"}, {2, "ГаваВо"}})});
    ASSERT_EQ(b.engine->GetOptionsCalcItems().count("ГаваВо"), 1u);
    const SOptionsCalcItem item = b.engine->GetOptionsCalcItems().at("ГаваВо");
    EXPECT_EQ(item.volty_type, 0);
    EXPECT_EQ(item.volty, 25);
    EXPECT_EQ(item.stavka, 10);
}

TEST(CalculationOption, AnUnderlyingChosenTwiceStaysUntilReleasedTwiceAndComesBackWhenChosenAgain) {
    SDeskBench b;
    b.Load();
    EXPECT_TRUE(b.Codes("FUTURES_CALCOPTION").empty());
    b.engine->AddEmitent("МануВо");
    b.engine->AddEmitent("МануВо");
    ASSERT_EQ(b.Codes("OPTION_CALCOPTION"), kManuvoOptions);
    EXPECT_TRUE(b.engine->RemoveEmitent("МануВо"));
    EXPECT_EQ(b.Codes("OPTION_CALCOPTION"), kManuvoOptions);
    EXPECT_TRUE(b.engine->RemoveEmitent("МануВо"));
    EXPECT_TRUE(b.Codes("FUTURES_CALCOPTION").empty());
    EXPECT_TRUE(b.Codes("OPTION_CALCOPTION").empty());
    EXPECT_FALSE(b.engine->RemoveEmitent("МануВо"));
    b.engine->AddEmitent("МануВо");
    EXPECT_EQ(b.Codes("FUTURES_CALCOPTION"), Codes{"WRIPH7/PSFU"});
    EXPECT_EQ(b.Codes("OPTION_CALCOPTION"), kManuvoOptions);
    EXPECT_DOUBLE_EQ(b.Futures("WRIPH7", "I_AVG_CALL_VOLATILITY_FORTS_CALCOPTION").GetDouble(), 25);
}

TEST(CalculationOption, ACatalogWithoutTheDesksColumnsOrTablesLeavesTheDeskInactiveAndTheLoadEnds) {
    struct {
        const char* tradeLast;
        bool securities;
    } const cases[] = {{"I_PRICE", true}, {"I_LAST", false}};
    for (const auto& c : cases) {
        SDeskBench b(Catalog(c.tradeLast, c.securities));
        b.engine->AddEmitent("МануВо");
        b.Load();
        EXPECT_FALSE(b.engine->IsReady()) << c.tradeLast;
        EXPECT_TRUE(b.Codes("FUTURES_CALCOPTION").empty());
        EXPECT_TRUE(b.Codes("OPTION_CALCOPTION").empty());
        // No consumer of the table the server lacks: the controller waits for no load of it.
        EXPECT_FALSE(b.engine->HasTable("SECURITIES_PSOP"));
    }
}

TEST(CalculationOption, TheDeskEmptiesWhenTheConnectionIsLostAndFillsAgainOnTheNextLoad) {
    SDeskBench b;
    b.engine->AddEmitent("МануВо");
    b.Load();
    ASSERT_FALSE(b.Codes("OPTION_CALCOPTION").empty());
    b.bench.controller->NotifyDisconnected();
    EXPECT_TRUE(b.Codes("FUTURES_CALCOPTION").empty());
    EXPECT_TRUE(b.Codes("OPTION_CALCOPTION").empty());
    EXPECT_FALSE(b.engine->IsActive());
    b.Load();
    EXPECT_EQ(b.Codes("OPTION_CALCOPTION"), kManuvoOptions);
}

}  // namespace
