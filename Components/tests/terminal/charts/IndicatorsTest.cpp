// The indicator catalogue: its groups, hints and default look-backs, which functions draw over the
// price, and computations over a calculator's candles: look-back aligned series, single-bar updates,
// the result codes of bad calls, price inputs with and without volumes, and the values against
// numpy's and pandas' averages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/talib/Functions.h"
#include "terminal/charts/Calc.h"
#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Indicators.h"

using namespace QvGraph;

namespace {

// n one-minute candles, each fed open, high, low and close in that order.
void FillBars(CandleCalc& calc, int n) {
    // Bar i opens in minute i + 1, so bar 0 has ticks at 60, 70, 80 and 90 seconds with prices
    // 100, 101.5, 98.8 and 100.3. The price 1.5 above the open becomes the high and the one 1.2
    // below it the low. The last tick sets the close, so the order of the four calls matters.
    for (int i = 0; i < n; ++i) {
        const double p = 100 + 10 * std::sin(i / 7.0) + i * 0.1;
        const TimeValue t = 60 * (i + 1);
        calc.Append(p, t);
        calc.Append(p + 1.5, t + 10);
        calc.Append(p - 1.2, t + 20);
        calc.Append(p + 0.3, t + 30);
    }
}

// Each test gets a fresh catalogue and 100 candles, numbered 0 to 99. The outputs and begin
// outlive a single call, which the tests of single-bar updates and of failures rely on: they look
// at what a second call does to the series the first one left.
class IndicatorsTest : public testing::Test {
protected:
    // The members are built before this body runs, so the candles can already take ticks here.
    IndicatorsTest() { FillBars(bars, 100); }

    // A computation straight through the catalogue, into the test's own outputs.
    int Compute(const std::string& function, const IndicatorParameters& parameters, int first, int last,
                int compatibility = 0) {
        // Calculate can write the range back, as when it widens an update to all bars. Here first
        // and last are copies, so a test that checks the range calls Calculate itself with its own
        // variables.
        int input = kInputClose;
        return library.Calculate(function, &bars, parameters, outputs, first, last, begin, compatibility,
                                 input);
    }
    // For double outputs only: GetDoubleValues is null for the other kinds, and at() throws when
    // there is no output i.
    std::vector<double>& Doubles(int i) { return *outputs.at(i)->GetDoubleValues(); }

    charts_test::CTimeZoneGuard zone{"UTC"};
    CIndicatorLibrary library;
    CandleCalc bars{60};
    SeriesOutputs outputs;
    // No bar has the number -1, so a begin that a computation failed to set shows up in the
    // checks.
    int begin = -1;
};

TEST_F(IndicatorsTest, TheCatalogueListsTheTenGroupsWithHintsAndDefaultLookbacks) {
    const IndicatorGroupMap& groups = library.GetGroupMap();
    ASSERT_EQ(groups.size(), 10u);
    for (const char* group : {"Math Operators", "Math Transform", "Overlap Studies", "Volatility Indicators",
                              "Momentum Indicators", "Cycle Indicators", "Volume Indicators",
                              "Pattern Recognition", "Statistic Functions", "Price Transform"})
        EXPECT_EQ(groups.count(group), 1u) << group;
    // The total pins the function list of the TA-Lib build in use: a library with more or fewer
    // functions fails here even when its groups are the same.
    std::size_t functions = 0;
    for (const auto& [group, names] : groups) functions += names.size();
    EXPECT_EQ(functions, 158u);
    const TA_FuncInfo* info = nullptr;
    ASSERT_EQ(library.GetFuncInfo("SMA", &info), TA_SUCCESS);
    EXPECT_EQ(groups.at("Overlap Studies").at("SMA"), info->hint);
    // Names are case sensitive: the lower case spelling is another, unknown function.
    EXPECT_NE(library.GetFuncInfo("sma", &info), TA_SUCCESS);

    // A look-back is the number of bars before the first value. SMA over its default 30 closes
    // needs 29 earlier ones, and MACD needs 25 for its slow average of 26 plus 8 for its signal of
    // 9, which makes 33. An unknown or empty name also gives 0, the same as ADD, so 0 does not
    // tell whether the function exists.
    const struct {
        const char* name;
        int lookback;
    } lookbacks[] = {{"SMA", 29}, {"RSI", 14}, {"MACD", 33}, {"ADD", 0}, {"NOSUCH", 0}, {"", 0}};
    for (const auto& c : lookbacks)
        EXPECT_EQ(library.GetCatalogue().GetDefaultLookback(c.name), c.lookback) << c.name;

    // A group already in the map keeps its entry; the other nine come in.
    IndicatorGroupMap mine{{"Overlap Studies", {{"MINE", "kept"}}}};
    library.GetGroups(mine);
    EXPECT_EQ(mine.size(), 10u);
    EXPECT_EQ(mine.at("Overlap Studies").size(), 1u);
    EXPECT_EQ(mine.at("Momentum Indicators").count("RSI"), 1u);
}

// Membership of a group is not the whole rule: TA-Lib files MIN, MAX and MINMAX under the math
// operators, yet their values are prices and belong on the price scale. MINMAXINDEX gives bar
// numbers instead and stays off it. Unknown names and wrong case answer false rather than fail.
TEST_F(IndicatorsTest, OverlapStudiesPriceTransformsAndTheExtremesDrawOverThePrice) {
    const struct {
        const char* name;
        bool overlay;
    } cases[] = {{"SMA", true},  {"BBANDS", true}, {"AVGPRICE", true}, {"MIN", true},
                 {"MAX", true},  {"MINMAX", true}, {"RSI", false},     {"MINMAXINDEX", false},
                 {"sma", false}, {"NOSUCH", false}};
    for (const auto& c : cases) EXPECT_EQ(library.IsOverlayIndicator(c.name), c.overlay) << c.name;
}

// Kind 0 has the integer vector, kind 1 the double one, and kind 2 neither. The getter of a vector
// that is not there returns null, and GetSize must still answer 0 when both are missing.
TEST_F(IndicatorsTest, SeriesHoldTheVectorOfTheirKindOnly) {
    const struct {
        int kind;
        bool integers, doubles;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto& c : cases) {
        SSeriesValues series(c.kind);
        EXPECT_EQ(series.GetType(), c.kind);
        EXPECT_EQ(series.GetSize(), 0);
        EXPECT_EQ(series.GetIntValues() != nullptr, c.integers) << c.kind;
        EXPECT_EQ(series.GetDoubleValues() != nullptr, c.doubles) << c.kind;
    }
}

TEST_F(IndicatorsTest, AMovingAverageIsAlignedToItsLookbackAndASingleBarRewritesOnlyItsValue) {
    ASSERT_EQ(Compute("SMA", {CVarType(30.0)}, 0, 99), TA_SUCCESS);
    EXPECT_EQ(begin, 29);
    ASSERT_EQ(outputs.size(), 1u);
    // 100 bars less the 29 of the look-back leave 71 values. Value k belongs to bar k + begin, so
    // value 70 is bar 99's.
    ASSERT_EQ(Doubles(0).size(), 71u);
    const double* close = bars.GetHLOCVData()->GetClose();
    double sum = 0;
    for (int j = 0; j < 30; ++j) sum += close[j];
    EXPECT_NEAR(Doubles(0)[0], sum / 30, 1e-9);  // value 0 is bar 29's

    // The update of bar 99 writes value 70 and leaves the others as they were.
    const double good = Doubles(0)[70];
    // The closes all lie far above zero, so no average can be -1. The marks show which values the
    // next call writes: the one at 70 must be replaced and the one at 0 must survive.
    Doubles(0)[0] = -1;
    Doubles(0)[70] = -1;
    int first = 99, last = 99, input = 0, compatibility = 0;
    ASSERT_EQ(
        library.Calculate("SMA", &bars, {CVarType(30.0)}, outputs, first, last, begin, compatibility, input),
        TA_SUCCESS);
    EXPECT_EQ(first, 99);
    EXPECT_EQ(Doubles(0).size(), 71u);
    EXPECT_EQ(Doubles(0)[0], -1);
    EXPECT_DOUBLE_EQ(Doubles(0)[70], good);

    // An exponential average depends on every bar before: the update computes everything.
    ASSERT_EQ(Compute("EMA", {CVarType(10.0)}, 0, 99), TA_SUCCESS);
    // This time the mark at value 0 must disappear, since the call has to start again from bar 0
    // although it was asked for bar 99 alone.
    Doubles(0)[0] = -1;
    first = last = 99;
    ASSERT_EQ(
        library.Calculate("EMA", &bars, {CVarType(10.0)}, outputs, first, last, begin, compatibility, input),
        TA_SUCCESS);
    // The widened range comes back in first, which tells the caller that all values are new and
    // not just the last. The size is 100 - 9 = 91.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Doubles(0).size(), 91u);
    EXPECT_NE(Doubles(0)[0], -1);
}

// Too little history is not an error: the call succeeds and there is one output with no values in
// it.
TEST_F(IndicatorsTest, FewerBarsThanTheLookbackLeaveTheSeriesEmptyAndSkipSingleBarUpdates) {
    CandleCalc few(60);
    FillBars(few, 20);
    int first = 0, last = 19, input = 0, compatibility = 0;
    ASSERT_EQ(
        library.Calculate("SMA", &few, {CVarType(30.0)}, outputs, first, last, begin, compatibility, input),
        TA_SUCCESS);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->GetSize(), 0);
    // Bar 19 would be value 19 - 29 = -10, which does not exist. The update has to notice this and
    // leave the empty series alone instead of writing in front of it.
    first = last = 19;
    ASSERT_EQ(
        library.Calculate("SMA", &few, {CVarType(30.0)}, outputs, first, last, begin, compatibility, input),
        TA_SUCCESS);
    EXPECT_EQ(outputs[0]->GetSize(), 0);
}

TEST_F(IndicatorsTest, BadCallsAnswerTheLibrarysCodesAndAFailedComputationEmptiesItsSeries) {
    ASSERT_EQ(Compute("SMA", {CVarType(30.0)}, 0, 99), TA_SUCCESS);
    // One bar is no computation; nothing changes.
    EXPECT_EQ(Compute("SMA", {CVarType(30.0)}, 0, 0), TA_BAD_PARAM);
    // The refused range leaves the earlier 71 values in place. This has to be checked before the
    // calls below, because a computation that fails inside the library empties the series.
    EXPECT_EQ(Doubles(0).size(), 71u);
    // MACD has three optional inputs.
    EXPECT_EQ(Compute("MACD", {CVarType(12.0), CVarType(26.0)}, 0, 99), TA_BAD_PARAM);
    EXPECT_NE(Compute("NOSUCH", {}, 0, 99), TA_SUCCESS);
    // A period outside the function's range fails the call itself.
    EXPECT_NE(Compute("SMA", {CVarType(1.0)}, 0, 99), TA_SUCCESS);
    // The output object itself stays, so a reader may still take outputs[0] after a failure and
    // finds no values there, not those of the earlier success.
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->GetSize(), 0);

    // Through a computation: the code is kept, and no limits come of it.
    CMathModelCalc failed(&library, "SMA", {CVarType(1.0)}, 0, 0);
    failed.CalculateAll(bars);
    EXPECT_NE(failed.GetResult(), TA_SUCCESS);
    double min = 0, max = 0;
    EXPECT_FALSE(failed.GetMinMax(min, max));
}

// The last parameter of BBANDS, 0.0, is the simple moving average. With look-backs of 33, 29 and 4
// bars the three cases hold 67, 71 and 96 values per output, which is what 100 - begin checks.
TEST_F(IndicatorsTest, OutputsTakeTheKindsTheFunctionDeclares) {
    const struct {
        const char* name;
        IndicatorParameters parameters;
        std::size_t count;
        int kind;
    } cases[] = {
        {"MACD", {CVarType(12.0), CVarType(26.0), CVarType(9.0)}, 3, SSeriesValues::kDouble},
        {"MINMAXINDEX", {CVarType(30.0)}, 2, SSeriesValues::kInteger},
        {"BBANDS", {CVarType(5.0), CVarType(2.0), CVarType(2.0), CVarType(0.0)}, 3, SSeriesValues::kDouble}};
    for (const auto& c : cases) {
        ASSERT_EQ(Compute(c.name, c.parameters, 0, 99), TA_SUCCESS) << c.name;
        ASSERT_EQ(outputs.size(), c.count) << c.name;
        for (const auto& series : outputs) {
            EXPECT_EQ(series->GetType(), c.kind) << c.name;
            EXPECT_EQ(series->GetSize(), 100 - begin) << c.name;
        }
    }
    // The indexes are bars of each one's window.
    ASSERT_EQ(Compute("MINMAXINDEX", {CVarType(30.0)}, 0, 99), TA_SUCCESS);
    // Value k belongs to bar k + 29, whose window of 30 bars runs from k to k + 29. The indexes
    // count from the first candle, not from the start of the window.
    for (int k = 0; k < outputs[0]->GetSize(); ++k)
        for (const auto& series : outputs) {
            EXPECT_GE(series->GetIntValues()->at(k), k);
            EXPECT_LE(series->GetIntValues()->at(k), k + 29);
        }
}

TEST_F(IndicatorsTest, HighLowCloseFunctionsComputeWithoutVolumesAndVolumeOnesNeedThem) {
    ASSERT_EQ(Compute("ATR", {CVarType(14.0)}, 0, 99), TA_SUCCESS);
    const IHLOCVData& data = *bars.GetHLOCVData();
    // Room for one value per bar is enough, as TA-Lib writes no more than that. With a look-back
    // of 14 it fills the first 86 and reports that number in n.
    std::vector<double> expected(100);
    int b = 0, n = 0;
    ASSERT_EQ(TA_ATR(0, 99, data.GetHigh(), data.GetLow(), data.GetClose(), 14, &b, &n, expected.data()),
              TA_SUCCESS);
    EXPECT_EQ(begin, b);
    ASSERT_EQ(static_cast<int>(Doubles(0).size()), n);
    for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(Doubles(0)[i], expected[i]) << i;

    // The accumulation line reads volumes, and these candles have no volume series linked.
    EXPECT_NE(Compute("AD", {}, 0, 99), TA_SUCCESS);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->GetSize(), 0);
}

// TA-Lib keeps the compatibility as one global setting, so a computation that did not put it back
// would change the averages of the next ones.
TEST_F(IndicatorsTest, TheCompatibilityOfOneComputationDoesNotStay) {
    ASSERT_EQ(Compute("EMA", {CVarType(10.0)}, 0, 99, 1), TA_SUCCESS);
    // A copy, because the next computation reuses the same outputs.
    const std::vector<double> metastock = Doubles(0);
    EXPECT_EQ(TA_GetCompatibility(), TA_COMPATIBILITY_DEFAULT);
    ASSERT_EQ(Compute("EMA", {CVarType(10.0)}, 0, 99, 0), TA_SUCCESS);
    // The two modes seed the average differently: the default one starts from the mean of the
    // first 10 closes, the other from the first close alone. The gap is widest at the first value
    // and fades later, so that is the one compared.
    EXPECT_NE(metastock.front(), Doubles(0).front());
}

TEST_F(IndicatorsTest, AveragesMatchNumpyAndPandas) {
    testing_support::TempDir folder;
    const std::string closes = folder.file("closes.csv"), reference = folder.file("reference.csv");
    {
        // The braces close the file before the script starts, so that everything is flushed to
        // disk. With 17 digits each double reads back as exactly the same number.
        std::ofstream file(closes);
        file.precision(17);
        const double* close = bars.GetHLOCVData()->GetClose();
        for (int i = 0; i < 100; ++i) file << close[i] << "\n";
    }
    const std::string command = std::string("/usr/bin/python3 ") + CHARTS_TEST_DIR + "/indicators.py " +
                                closes + " " + reference + " 20";
    // A missing interpreter, a missing module or an error in the script gives a status other than
    // 0 and ends the test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<double> sma, ema;
    std::ifstream file(reference);
    double a = 0, b = 0;
    char comma = 0;
    // Reads lines such as "101.5,101.7" and stops at the first one that is not two numbers. A
    // header or a blank average would therefore cut the list short, and the count of 100 - 19 = 81
    // below would catch it.
    while (file >> a >> comma >> b) {
        sma.push_back(a);
        ema.push_back(b);
    }
    ASSERT_EQ(sma.size(), 81u);
    CMathModelCalc average(&library, "SMA", {CVarType(20.0)}, 0, 0),
        exponential(&library, "EMA", {CVarType(20.0)}, 0, 0);
    average.CalculateAll(bars);
    exponential.CalculateAll(bars);
    int b1 = 0, b2 = 0;
    const SeriesOutputs& s = average.GetOutputs(b1);
    const SeriesOutputs& e = exponential.GetOutputs(b2);
    EXPECT_EQ(b1, 19);
    EXPECT_EQ(b2, 19);
    ASSERT_EQ(s[0]->GetSize(), 81);
    ASSERT_EQ(e[0]->GetSize(), 81);
    for (int i = 0; i < 81; ++i) {
        EXPECT_NEAR(s[0]->GetValue(i), sma[i], 1e-9) << i;
        EXPECT_NEAR(e[0]->GetValue(i), ema[i], 1e-9) << i;
    }
    double min = 0, max = 0;
    // The limits are those of the average's values and not of the candles, so they are compared
    // with the extremes of the reference column.
    ASSERT_TRUE(average.GetMinMax(min, max));
    EXPECT_NEAR(min, *std::min_element(sma.begin(), sma.end()), 1e-9);
    EXPECT_NEAR(max, *std::max_element(sma.begin(), sma.end()), 1e-9);
}

// An average over a fixed window can be computed for one bar from that window alone, while a
// recursive one carries its seed through all earlier bars. For BBANDS, STOCH and APO the chosen
// average type decides: BBANDS with TRIMA updates one bar, with EMA it starts from bar 0. In STOCH
// one recursive average out of the two is enough.
TEST_F(IndicatorsTest, ASingleBarUpdateComputesTheWholeSeriesOnlyWhereItsSeedNeedsIt) {
    // Turns the integer periods and the enum values into doubles, so that each parameter is a
    // CVarType made from a double.
    const auto v = [](double x) { return CVarType(x); };
    const struct {
        const char* name;
        IndicatorParameters parameters;
        bool whole;
    } cases[] = {
        {"SMA", {v(30)}, false},
        {"WMA", {v(30)}, false},
        {"EMA", {v(30)}, true},
        {"MACD", {v(12), v(26), v(9)}, true},
        {"TRIX", {v(10)}, true},
        {"BBANDS", {v(5), v(2), v(2), v(TA_MAType_SMA)}, false},
        {"BBANDS", {v(5), v(2), v(2), v(TA_MAType_TRIMA)}, false},
        {"BBANDS", {v(5), v(2), v(2), v(TA_MAType_EMA)}, true},
        {"STOCH", {v(5), v(3), v(TA_MAType_SMA), v(3), v(TA_MAType_SMA)}, false},
        {"STOCH", {v(5), v(3), v(TA_MAType_SMA), v(3), v(TA_MAType_DEMA)}, true},
        {"APO", {v(12), v(26), v(TA_MAType_T3)}, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Compute(c.name, c.parameters, 0, 99), TA_SUCCESS) << c.name;
        const int size = outputs.at(0)->GetSize();
        int first = 99, last = 99, input = kInputClose, compatibility = 0;
        ASSERT_EQ(
            library.Calculate(c.name, &bars, c.parameters, outputs, first, last, begin, compatibility, input),
            TA_SUCCESS)
            << c.name;
        // The last parameter is printed since it is the average type that tells the rows of BBANDS
        // and STOCH apart.
        EXPECT_EQ(first, c.whole ? 0 : 99) << c.name << " " << c.parameters.back().GetDouble();
        EXPECT_EQ(outputs.at(0)->GetSize(), size) << c.name;
    }
}

// Every function of the catalogue at its defaults, and with each moving average where it takes one,
// fed as a live chart feeds it (a loaded history, then bar after bar of ticks, each tick recomputing the
// newest bar) holds the values and extremes a reload of the finished bars computes.
TEST_F(IndicatorsTest, LiveValuesOfEveryFunctionAreThoseOfAReload) {
    struct SConfig {
        std::string name;
        IndicatorParameters parameters;
    };
    std::vector<SConfig> configs;
    for (const auto& [group, functions] : library.GetGroupMap())
        for (const auto& [name, hint] : functions) {
            const TA_FuncInfo* info = nullptr;
            ASSERT_EQ(library.GetFuncInfo(name, &info), TA_SUCCESS);
            IndicatorParameters defaults;
            std::vector<unsigned> averages;
            // The defaults come from TA-Lib's own descriptions of the optional inputs, in the
            // order the function expects them. An input that is an integer list is a choice of
            // moving average.
            for (unsigned i = 0; i < info->nbOptInput; ++i) {
                const TA_OptInputParameterInfo* opt = nullptr;
                ASSERT_EQ(library.GetOptInputParameterInfo(name, i, &opt), TA_SUCCESS);
                defaults.emplace_back(opt->defaultValue);
                if (opt->type == TA_OptInput_IntegerList) averages.push_back(i);
            }
            configs.push_back({name, defaults});
            for (const unsigned i : averages)
                for (int type = TA_MAType_EMA; type <= TA_MAType_T3; ++type) {
                    // One choice is changed at a time and the rest stay at their defaults. STOCH,
                    // with two such inputs, gives 1 + 2 * 8 = 17 configurations. The loop starts
                    // at EMA because the simple average is the default already.
                    IndicatorParameters chosen = defaults;
                    chosen[i] = CVarType(static_cast<double>(type));
                    configs.push_back({name, chosen});
                }
        }

    // Three ticks a minute of a wandering price: a history of 60 minutes, then 100 minutes live.
    std::mt19937 random(91);
    std::normal_distribution<double> move(0.0, 0.6);
    std::vector<TimeValue> times;
    std::vector<double> prices, lots;
    double price = 100;
    for (int bar = 0; bar < 160; ++bar)
        for (int tick = 0; tick < 3; ++tick) {
            // The floor keeps the price positive, which functions such as logarithms and square
            // roots need.
            price = std::max(1.0, price + move(random));
            times.push_back(60 * (bar + 1) + 15 * tick);
            prices.push_back(price);
            lots.push_back(1 + (bar * 7 + tick * 3) % 11);
        }
    // 180 of the 480 ticks are history and the other 300 come live. Some functions have no value
    // yet after the history: TRIX at its default of 30 looks back 3 * 29 + 1 = 88 bars, so its
    // series begins in the live part.
    const std::size_t loaded = 60 * 3;
    CandleCalc live(60);
    VolumeCalc volumes(60);
    live.SetVolumeCalc(&volumes);
    volumes.Reload({times.begin(), times.begin() + loaded}, {lots.begin(), lots.begin() + loaded});
    live.Reload({times.begin(), times.begin() + loaded}, {prices.begin(), prices.begin() + loaded});
    // The position in the list serves as the key, because one function name occurs in several
    // configurations.
    for (std::size_t i = 0; i < configs.size(); ++i)
        ASSERT_TRUE(live.AddIndicator(std::to_string(i), configs[i].name, configs[i].parameters, 0,
                                      kInputClose, &library));
    for (std::size_t j = loaded; j < times.size(); ++j) {
        // The volume goes in before the price: the price tick sets off the recomputation, and
        // functions that read volumes would otherwise work with the lots of the tick before.
        volumes.Append(lots[j], times[j]);
        live.Append(prices[j], times[j]);
    }
    ASSERT_EQ(live.GetCount(), 160);

    for (std::size_t i = 0; i < configs.size(); ++i) {
        const SConfig& c = configs[i];
        std::string what = c.name;
        for (const CVarType& p : c.parameters) what += " " + std::to_string(p.GetDouble());
        // The reload runs over the very candles that were fed live, so a difference can come only
        // from the way the values were computed.
        CMathModelCalc reload(&library, c.name, c.parameters, 0, kInputClose);
        reload.CalculateAll(live);
        const CMathModelCalc& fed = *live.FindIndicator(std::to_string(i));
        ASSERT_EQ(reload.GetResult(), TA_SUCCESS) << what;
        ASSERT_EQ(fed.GetResult(), TA_SUCCESS) << what;
        int liveBegin = 0, reloadBegin = 0;
        const SeriesOutputs& a = fed.GetOutputs(liveBegin);
        const SeriesOutputs& b = reload.GetOutputs(reloadBegin);
        ASSERT_EQ(liveBegin, reloadBegin) << what;
        double liveMin = 0, liveMax = 0, reloadMin = 0, reloadMax = 0;
        // Both sides must also agree on having no extremes. MA with T3 over 30 bars looks back 6 *
        // 29 = 174 bars, more than the 160 there are, and has no values at all.
        ASSERT_EQ(fed.GetMinMax(liveMin, liveMax), reload.GetMinMax(reloadMin, reloadMax)) << what;
        EXPECT_NEAR(liveMin, reloadMin, 1e-9 * std::max(1.0, std::fabs(reloadMin))) << what;
        EXPECT_NEAR(liveMax, reloadMax, 1e-9 * std::max(1.0, std::fabs(reloadMax))) << what;
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t s = 0; s < a.size(); ++s) {
            ASSERT_EQ(a[s]->GetSize(), b[s]->GetSize()) << what << " output " << s;
            for (int k = 0; k < b[s]->GetSize(); ++k) {
                const double x = a[s]->GetValue(k), y = b[s]->GetValue(k);
                // NaN is not equal to itself, so two of them are matched explicitly: ACOS of a
                // price above 1 gives one. The tolerance is relative for values above 1 and
                // absolute below: 1e-9 near zero, 5e-6 at 5000.
                const bool same = (std::isnan(x) && std::isnan(y)) ||
                                  std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(y));
                ASSERT_TRUE(same) << what << " output " << s << " bar " << k + reloadBegin << ": live " << x
                                  << ", reload " << y;
            }
        }
    }
}

// The indicators are computed as soon as they are added, and each Append then updates them without
// another call from the test.
TEST_F(IndicatorsTest, ACalculatorKeepsItsIndicatorsUpToDateAsBarsCome) {
    ASSERT_TRUE(bars.AddIndicator("sma", "SMA", {CVarType(30.0)}, 0, 0, &library));
    ASSERT_TRUE(bars.AddIndicator("rsi", "RSI", {CVarType(14.0)}, 0, 0, &library));
    int b = 0;
    EXPECT_EQ(bars.FindIndicator("sma")->GetOutputs(b)[0]->GetSize(), 71);
    // A value in the newest bar, then a new bar.
    bars.Append(500.0, 60 * 100 + 40);
    // Second 6040 still lies in bar 99, which runs from 6000 to 6059, and 6060 opens bar 100. The
    // average now has 101 - 29 = 72 values.
    bars.Append(90.0, 60 * 101);
    const SeriesOutputs& sma = bars.FindIndicator("sma")->GetOutputs(b);
    ASSERT_EQ(sma[0]->GetSize(), 72);
    const double* close = bars.GetHLOCVData()->GetClose();
    double sum = 0;
    for (int j = 71; j <= 100; ++j) sum += close[j];
    EXPECT_NEAR(sma[0]->GetValue(71), sum / 30, 1e-9);
    sum = 0;
    // Value 70 must hold the final close of bar 99: the new bar may not leave it at the average
    // from before the 500 came in.
    for (int j = 70; j <= 99; ++j) sum += close[j];
    EXPECT_NEAR(sma[0]->GetValue(70), sum / 30, 1e-9);  // bar 99 closed at 500
    EXPECT_EQ(bars.FindIndicator("rsi")->GetOutputs(b)[0]->GetSize(), 101 - 14);

    // The extremes follow the newest bar out and back in, as a look at every value gives them.
    for (double close : {1000.0, 900.0, 90.0, -50.0, 95.0, 96.0}) {
        // Each tick changes the close of bar 100 and so value 71 alone. At 1000 that value is the
        // maximum. At 90 it drops below value 70, because 90 is less than the close of about 101.9
        // that left the window, and the maximum has to go back to value 70. Extremes that could
        // only widen would stay at the old peak.
        bars.Append(close, 60 * 101 + 30);
        const SeriesOutputs& values = bars.FindIndicator("sma")->GetOutputs(b);
        const std::vector<double>& v = *values[0]->GetDoubleValues();
        double min = 0, max = 0;
        ASSERT_TRUE(bars.FindIndicator("sma")->GetMinMax(min, max));
        EXPECT_EQ(min, *std::min_element(v.begin(), v.end())) << close;
        EXPECT_EQ(max, *std::max_element(v.begin(), v.end())) << close;
    }
}

}  // namespace
