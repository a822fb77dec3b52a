/*
 * Tests the TA-Lib functions by value, look-back and result code. The fixture cases go through the
 * abstract interface: a case's settings are applied, its named series and options are bound to a
 * holder, and the output is compared with stored values. The other tests mostly call the functions
 * directly with small inputs whose results can be worked out by hand. Compatibility and unstable
 * periods are process-wide state that changes both look-backs and values, so tests that alter them
 * finish with TA_Initialize to restore the defaults.
 */
#include "platform/talib/Functions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/talib/Abstract.h"

namespace fixtures {
// One reference call and its expected answer. It has to be declared before Fixtures.inc is
// included, since the tables there use it. Options are stored as doubles in the order of the
// function's optional inputs, and integer ones are cast when they are set. Both start and end are
// included in the range, and each output list holds nb values, the first belonging to bar beg.
struct Case {
    const char* function;
    const char* inputs;  // the real inputs' series, comma-separated; price inputs take all of them
    std::vector<double> options;
    int compatibility;
    int unstable;
    int start, end;
    int beg, nb;
    std::vector<std::vector<double>> outputs;
};
}  // namespace fixtures

#include "platform/talib/Fixtures.inc"

namespace {

// The named price and helper series that fixture cases draw their inputs from. The order of the
// members matters, because Fixture fills them by position.
struct Series {
    std::vector<double> open, high, low, close, volume, unit, periods;

    static Series Fixture() {
        using namespace fixtures;
        // Each fixture array must hold at least kBars values; the copies let PoisonedBefore change
        // a series without touching the originals.
        auto v = [](const double* a) { return std::vector<double>(a, a + kBars); };
        return {v(kOpen), v(kHigh), v(kLow), v(kClose), v(kVolume), v(kUnit), v(kPeriods)};
    }

    // The same history with every bar before `from` unreadable.
    Series PoisonedBefore(int from) const {
        Series s = *this;
        // Overwrites bars 0 to from - 1, so from must lie between 0 and the series length; 0
        // changes nothing. NaN carries through arithmetic and fails the tolerance check, which
        // exposes a read of these bars.
        for (auto* series : {&s.open, &s.high, &s.low, &s.close, &s.volume, &s.unit, &s.periods})
            std::fill(series->begin(), series->begin() + from, std::numeric_limits<double>::quiet_NaN());
        return s;
    }

    const std::vector<double>& ByName(const std::string& name) const {
        // Maps a name to a member, not to data, so one static table serves every Series, poisoned
        // copies included.
        static const std::map<std::string, std::vector<double> Series::*> names = {
            {"open", &Series::open},      {"high", &Series::high},     {"low", &Series::low},
            {"close", &Series::close},    {"volume", &Series::volume}, {"unit", &Series::unit},
            {"periods", &Series::periods}};
        // An unknown name throws from at() instead of yielding an empty series. The reference is
        // valid as long as the Series lives, so its data pointer can be given to a holder.
        return this->*names.at(name);
    }
};

// Empty text gives no parts, which suits functions that take only price inputs. For "close,volume"
// the comma is at 5, so "close" is cut and the search resumes at 6.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t comma = text.find(',', from);
        // Without a further comma, comma - from is a huge count, which substr cuts down to the
        // rest of the text.
        parts.push_back(text.substr(from, comma - from));
        from = comma == std::string::npos ? text.size() : comma + 1;
    }
    return parts;
}

// What one call returned. The -1 defaults are not valid positions or counts, so a value the
// library did not write shows up in the comparisons. Integer outputs are stored as doubles too, so
// both kinds are compared in one way.
struct Result {
    TA_RetCode code = TA_SUCCESS;
    int lookback = -1;
    int beg = -1;
    int nb = -1;
    std::vector<std::vector<double>> outputs;
};

// Calls one function through the abstract interface, with output arrays of exactly the size asked for,
// so that a write past them is caught.
Result CallByName(const char* name, const Series& series, const std::string& inputs,
                  const std::vector<double>& options, int start, int end) {
    Result r;
    const TA_FuncHandle* handle;
    const TA_FuncInfo* info;
    TA_ParamHolder* holder;
    EXPECT_EQ(TA_GetFuncHandle(name, &handle), TA_SUCCESS) << name;
    EXPECT_EQ(TA_GetFuncInfo(handle, &info), TA_SUCCESS);
    EXPECT_EQ(TA_ParamHolderAlloc(handle, &holder), TA_SUCCESS);
    const std::vector<std::string> reals = Split(inputs);
    // Counts only the non-price inputs, so a price input does not use up one of the names in the
    // list.
    std::size_t nextReal = 0;
    for (unsigned int i = 0; i < info->nbInput; ++i) {
        const TA_InputParameterInfo* in;
        TA_GetInputParameterInfo(handle, i, &in);
        if (in->type == TA_Input_Price) {
            EXPECT_EQ(
                TA_SetInputParamPricePtr(holder, i, series.open.data(), series.high.data(), series.low.data(),
                                         series.close.data(), series.volume.data(), nullptr),
                TA_SUCCESS);
        } else {
            EXPECT_EQ(TA_SetInputParamRealPtr(holder, i, series.ByName(reals.at(nextReal++)).data()),
                      TA_SUCCESS);
        }
    }
    // The loop below runs over the case's options, so a count that differs from the function's own
    // is reported here first.
    EXPECT_EQ(options.size(), info->nbOptInput) << name;
    for (unsigned int i = 0; i < options.size(); ++i) {
        const TA_OptInputParameterInfo* opt;
        TA_GetOptInputParameterInfo(handle, i, &opt);
        if (opt->type == TA_OptInput_IntegerRange || opt->type == TA_OptInput_IntegerList)
            EXPECT_EQ(TA_SetOptInputParamInteger(holder, i, static_cast<int>(options[i])), TA_SUCCESS);
        else
            EXPECT_EQ(TA_SetOptInputParamReal(holder, i, options[i]), TA_SUCCESS);
    }
    // Both ends belong to the range: 0 to 99 needs 100 slots. Values are written from index 0 on,
    // not at their bar number, so this is enough for any start.
    const int size = end - start + 1;
    // Integer outputs need int storage, so they are written here first and copied into the result
    // after the call.
    std::vector<std::vector<int>> integers(info->nbOutput, std::vector<int>(size, -7));
    r.outputs.assign(info->nbOutput, std::vector<double>(size, -7.0));
    for (unsigned int i = 0; i < info->nbOutput; ++i) {
        const TA_OutputParameterInfo* out;
        TA_GetOutputParameterInfo(handle, i, &out);
        if (out->type == TA_Output_Integer)
            TA_SetOutputParamIntegerPtr(holder, i, integers[i].data());
        else
            TA_SetOutputParamRealPtr(holder, i, r.outputs[i].data());
    }
    // Asked after the options are set, since the look-back depends on them.
    EXPECT_EQ(TA_GetLookback(holder, &r.lookback), TA_SUCCESS);
    r.code = TA_CallFunc(holder, start, end, &r.beg, &r.nb);
    for (unsigned int i = 0; i < info->nbOutput; ++i) {
        const TA_OutputParameterInfo* out;
        TA_GetOutputParameterInfo(handle, i, &out);
        if (out->type == TA_Output_Integer)
            for (int k = 0; k < size; ++k) r.outputs[i][k] = integers[i][k];
        // Drops the unused filler so that the length equals the reported count. A negative count,
        // such as the initial -1, gives an empty list.
        r.outputs[i].resize(std::max(r.nb, 0));
    }
    TA_ParamHolderFree(holder);
    return r;
}

// Applies a compatibility mode and one unstable period for all functions during a scope. The
// destructor resets to the library's defaults, not to the values found before, so these objects
// should not be nested.
class Settings {
public:
    Settings(int compatibility, int unstable) {
        TA_SetCompatibility(static_cast<TA_Compatibility>(compatibility));
        // TA_FUNC_UNST_ALL gives the same period to each function that has one.
        TA_SetUnstablePeriod(TA_FUNC_UNST_ALL, unstable);
    }
    ~Settings() { TA_Initialize(); }
};

// Builds the label for failure messages. Options print with six decimals, so a period of 30 reads
// "SMA(30.000000 ) compatibility 0 unstable 0 range 0..99".
std::string Describe(const fixtures::Case& c) {
    std::string text = std::string(c.function) + "(";
    for (double o : c.options) text += std::to_string(o) + " ";
    return text + ") compatibility " + std::to_string(c.compatibility) + " unstable " +
           std::to_string(c.unstable) + " range " + std::to_string(c.start) + ".." + std::to_string(c.end);
}

void ExpectValues(const std::vector<std::vector<double>>& expected,
                  const std::vector<std::vector<double>>& actual, const std::string& what) {
    // A fatal failure inside this helper leaves only the helper; the calling test goes on with its
    // next case. Checking the sizes first keeps the indexing below in bounds.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t o = 0; o < expected.size(); ++o) {
        ASSERT_EQ(actual[o].size(), expected[o].size()) << what << " output " << o;
        for (std::size_t k = 0; k < expected[o].size(); ++k) {
            const double e = expected[o][k];
            // The tolerance is relative for values above 1 and absolute below: 2.5e-6 for an
            // expected 2500, but 1e-9 for 0.2. Purely relative, it would demand exact equality at
            // 0.
            ASSERT_NEAR(actual[o][k], e, 1e-9 * std::max(1.0, std::fabs(e)))
                << what << " output " << o << " value " << k;
        }
    }
}

TEST(TaLibFunctions, MatchTheReferenceValuesWithTheirLookbackAndRange) {
    const Series series = Series::Fixture();
    for (const fixtures::Case& c : fixtures::kCases) {
        const std::string what = Describe(c);
        // Must stay alive through both calls of this iteration, because the look-back and the
        // values depend on it.
        const Settings settings(c.compatibility, c.unstable);
        const Result r = CallByName(c.function, series, c.inputs, c.options, c.start, c.end);
        ASSERT_EQ(r.code, TA_SUCCESS) << what;
        EXPECT_EQ(r.beg, c.beg) << what;
        EXPECT_EQ(r.nb, c.nb) << what;
        // Only a range from bar 0 begins at the look-back. With a later start, beg is the larger
        // of the two: a look-back of 29 and a start of 50 give 50.
        if (c.start == 0) {
            EXPECT_EQ(r.lookback, c.beg) << what;
        }
        ExpectValues(c.outputs, r.outputs, what);

        // Bars before the look-back's reach are never read (the Metastock EMA reads from bar 0 by
        // design).
        if (c.compatibility == TA_COMPATIBILITY_DEFAULT) {
            // With beg 50 and a look-back of 29, bars 0 to 20 become NaN and bar 21 is the first
            // one the function may use. For a start of 0 the difference is 0 and nothing is
            // overwritten.
            const Series poisoned = series.PoisonedBefore(c.beg - r.lookback);
            const Result again = CallByName(c.function, poisoned, c.inputs, c.options, c.start, c.end);
            ExpectValues(c.outputs, again.outputs, what + " with the bars before the look-back unreadable");
        }
    }
}

// Period 3 gives a smoothing factor of 2 / (3 + 1) = 0.5. The default mode seeds with the mean of
// 0, 1, 2, which is 1, then moves halfway to 3 and to 4, giving 2 and 3. Metastock starts from 0
// and passes 0.5 at bar 1, then gives 1.25, 2.125 and 3.0625.
TEST(TaLibFunctions, MetastockSeedsTheEmaWithTheFirstValue) {
    const double in[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    double out[10];
    int beg, nb;
    struct {
        TA_Compatibility compatibility;
        double first, second, third;
    } const cases[] = {{TA_COMPATIBILITY_DEFAULT, 1.0, 2.0, 3.0},
                       {TA_COMPATIBILITY_METASTOCK, 1.25, 2.125, 3.0625}};
    for (const auto& c : cases) {
        const Settings settings(c.compatibility, 0);
        ASSERT_EQ(TA_EMA(0, 9, in, 3, &beg, &nb, out), TA_SUCCESS);
        // The seed changes the values but not the range: in both modes the first one is at bar 2,
        // leaving 8 of 10.
        EXPECT_EQ(beg, 2);
        EXPECT_EQ(nb, 8);
        EXPECT_DOUBLE_EQ(out[0], c.first);
        EXPECT_DOUBLE_EQ(out[1], c.second);
        EXPECT_DOUBLE_EQ(out[2], c.third);
    }
}

TEST(TaLibFunctions, RefuseBadArgumentsAndAnswerMinusOneForBadLookbacks) {
    double in[40] = {};
    double out[40], a[40], b[40], hist[40];
    int integers[40];
    int beg, nb;
    // The calls are stored as lambdas and run in the loop after the table, so, unlike a table of
    // results, no row depends on the position of another. Each row names the one argument that
    // decides the answer. The TRIX row succeeds although its default look-back of 88 exceeds the
    // 40 bars: too little data is not an error.
    const struct {
        const char* what;
        std::function<TA_RetCode()> call;
        TA_RetCode expected;
    } cases[] = {
        {"negative start", [&] { return TA_SMA(-1, 10, in, 5, &beg, &nb, out); },
         TA_OUT_OF_RANGE_START_INDEX},
        {"negative end", [&] { return TA_SMA(0, -1, in, 5, &beg, &nb, out); }, TA_OUT_OF_RANGE_END_INDEX},
        {"end before start", [&] { return TA_SMA(5, 4, in, 5, &beg, &nb, out); }, TA_OUT_OF_RANGE_END_INDEX},
        {"null input", [&] { return TA_SMA(0, 10, nullptr, 5, &beg, &nb, out); }, TA_BAD_PARAM},
        {"null output", [&] { return TA_SMA(0, 10, in, 5, &beg, &nb, nullptr); }, TA_BAD_PARAM},
        {"null count", [&] { return TA_SMA(0, 10, in, 5, &beg, nullptr, out); }, TA_BAD_PARAM},
        {"period below range", [&] { return TA_SMA(0, 10, in, 1, &beg, &nb, out); }, TA_BAD_PARAM},
        {"period above range", [&] { return TA_EMA(0, 10, in, 100001, &beg, &nb, out); }, TA_BAD_PARAM},
        {"second input null", [&] { return TA_CORREL(0, 10, in, nullptr, 5, &beg, &nb, out); }, TA_BAD_PARAM},
        {"low null", [&] { return TA_MIDPRICE(0, 10, in, nullptr, 5, &beg, &nb, out); }, TA_BAD_PARAM},
        {"moving-average code 9", [&] { return TA_MA(0, 10, in, 5, TA_MAType(9), &beg, &nb, out); },
         TA_BAD_PARAM},
        {"volume factor above 1", [&] { return TA_T3(0, 39, in, 3, 1.5, &beg, &nb, out); }, TA_BAD_PARAM},
        {"fast limit below 0.01", [&] { return TA_MAMA(0, 39, in, 0.001, 0.05, &beg, &nb, out, out); },
         TA_BAD_PARAM},
        {"negative acceleration", [&] { return TA_SAR(0, 10, in, in, -0.1, 0.2, &beg, &nb, out); },
         TA_BAD_PARAM},
        {"deviations beyond the real range", [&] { return TA_STDDEV(0, 10, in, 5, 4e37, &beg, &nb, out); },
         TA_BAD_PARAM},
        {"minimum period above the maximum",
         [&] { return TA_MAVP(0, 39, in, in, 20, 10, TA_MAType_SMA, &beg, &nb, out); }, TA_BAD_PARAM},
        {"default period", [&] { return TA_SMA(0, 39, in, TA_INTEGER_DEFAULT, &beg, &nb, out); }, TA_SUCCESS},
        {"default volume factor", [&] { return TA_T3(0, 39, in, 3, TA_REAL_DEFAULT, &beg, &nb, out); },
         TA_SUCCESS},
        {"RSI of 1", [&] { return TA_RSI(0, 39, in, 1, &beg, &nb, a); }, TA_BAD_PARAM},
        {"ATR without close", [&] { return TA_ATR(0, 39, in, in, nullptr, 14, &beg, &nb, a); }, TA_BAD_PARAM},
        {"ADX of 1", [&] { return TA_ADX(0, 39, in, in, in, 1, &beg, &nb, a); }, TA_BAD_PARAM},
        {"PLUS_DM of 0", [&] { return TA_PLUS_DM(0, 39, in, in, 0, &beg, &nb, a); }, TA_BAD_PARAM},
        {"MACD signal of 0", [&] { return TA_MACD(0, 39, in, 12, 26, 0, &beg, &nb, a, b, hist); },
         TA_BAD_PARAM},
        {"MACD without a histogram", [&] { return TA_MACD(0, 39, in, 12, 26, 9, &beg, &nb, a, b, nullptr); },
         TA_BAD_PARAM},
        {"MACDEXT signal type 9",
         [&] {
             return TA_MACDEXT(0, 39, in, 12, TA_MAType_EMA, 26, TA_MAType_EMA, 9, TA_MAType(9), &beg, &nb, a,
                               b, hist);
         },
         TA_BAD_PARAM},
        {"APO fast of 1", [&] { return TA_APO(0, 39, in, 1, 26, TA_MAType_SMA, &beg, &nb, a); },
         TA_BAD_PARAM},
        {"STOCH fast-K of 0",
         [&] { return TA_STOCH(0, 39, in, in, in, 0, 3, TA_MAType_SMA, 3, TA_MAType_SMA, &beg, &nb, a, b); },
         TA_BAD_PARAM},
        {"STOCHRSI period of 1",
         [&] { return TA_STOCHRSI(0, 39, in, 1, 5, 3, TA_MAType_SMA, &beg, &nb, a, b); }, TA_BAD_PARAM},
        {"ULTOSC third period of 0", [&] { return TA_ULTOSC(0, 39, in, in, in, 7, 14, 0, &beg, &nb, a); },
         TA_BAD_PARAM},
        {"MFI without volume", [&] { return TA_MFI(0, 39, in, in, in, nullptr, 14, &beg, &nb, a); },
         TA_BAD_PARAM},
        {"ADOSC slow of 1", [&] { return TA_ADOSC(0, 39, in, in, in, in, 3, 1, &beg, &nb, a); },
         TA_BAD_PARAM},
        {"OBV without volume", [&] { return TA_OBV(0, 39, in, nullptr, &beg, &nb, a); }, TA_BAD_PARAM},
        {"HT_SINE without the lead", [&] { return TA_HT_SINE(0, 39, in, &beg, &nb, a, nullptr); },
         TA_BAD_PARAM},
        {"HT_TRENDMODE from -1", [&] { return TA_HT_TRENDMODE(-1, 59, in, &beg, &nb, integers); },
         TA_OUT_OF_RANGE_START_INDEX},
        {"AROON ending before it starts", [&] { return TA_AROON(9, 8, in, in, 5, &beg, &nb, a, b); },
         TA_OUT_OF_RANGE_END_INDEX},
        {"TRIX at its default", [&] { return TA_TRIX(0, 39, in, TA_INTEGER_DEFAULT, &beg, &nb, a); },
         TA_SUCCESS},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;

    // These look-backs are computed while the table is filled, under the default settings. The
    // same period can be judged differently: 1 is refused by SMA with -1 but accepted by MA, which
    // then needs no earlier bars. T3 of 5 needs 6 * 4 = 24. BBANDS takes the longer wait of its
    // two parts, 49 bars for the deviation over 50 against 32 for MAMA.
    const struct {
        const char* what;
        int lookback;
        int expected;
    } lookbacks[] = {
        {"SMA of the default 30", TA_SMA_Lookback(TA_INTEGER_DEFAULT), 29},
        {"SMA of 1", TA_SMA_Lookback(1), -1},
        {"MA of 1", TA_MA_Lookback(1, TA_MAType_EMA), 0},
        {"T3 with a bad factor", TA_T3_Lookback(5, -0.1), -1},
        {"T3 of 5", TA_T3_Lookback(5, 0.7), 24},
        {"TRIMA of 10", TA_TRIMA_Lookback(10), 9},
        {"BETA of 5", TA_BETA_Lookback(5), 5},
        {"MAMA", TA_MAMA_Lookback(0.5, 0.05), 32},
        {"HT_TRENDLINE", TA_HT_TRENDLINE_Lookback(), 63},
        {"SAR", TA_SAR_Lookback(0.02, 0.2), 1},
        {"BBANDS with MAMA over 50 bars waits for the deviation",
         TA_BBANDS_Lookback(50, 2, 2, TA_MAType_MAMA), 49},
    };
    for (const auto& l : lookbacks) EXPECT_EQ(l.lookback, l.expected) << l.what;
}

// The look-backs as published, and how the compatibility and the unstable periods move them.
TEST(TaLibFunctions, IndicatorLookbacksFollowTheSettings) {
    // Combined indicators add up the waits of their stages. ADX of 14 needs 2 * 14 - 1 = 27, and
    // ADXR 13 more, so 40. MACD needs 25 for the slow average and 8 for the signal, 33, whichever
    // way round the periods are given. STOCH needs 4 + 2 + 2 = 8, STOCHRSI 14 + 4 + 2 = 20 and
    // TRIX 3 * 29 + 1 = 88. ULTOSC instead follows its longest period, wherever that is passed.
    const struct {
        const char* what;
        std::function<int()> lookback;
        int expected;
    } defaults[] = {
        {"ADX", [] { return TA_ADX_Lookback(14); }, 27},
        {"ADXR", [] { return TA_ADXR_Lookback(14); }, 40},
        {"DX", [] { return TA_DX_Lookback(14); }, 14},
        {"PLUS_DM", [] { return TA_PLUS_DM_Lookback(14); }, 13},
        {"MINUS_DI of 1", [] { return TA_MINUS_DI_Lookback(1); }, 1},
        {"ATR", [] { return TA_ATR_Lookback(14); }, 14},
        {"RSI", [] { return TA_RSI_Lookback(14); }, 14},
        {"MACD, slow and fast the other way round", [] { return TA_MACD_Lookback(26, 12, 9); }, 33},
        {"MACDFIX", [] { return TA_MACDFIX_Lookback(9); }, 33},
        {"MACDEXT of simple averages",
         [] { return TA_MACDEXT_Lookback(12, TA_MAType_SMA, 26, TA_MAType_SMA, 9, TA_MAType_SMA); }, 33},
        {"PPO", [] { return TA_PPO_Lookback(12, 26, TA_MAType_SMA); }, 25},
        {"STOCH", [] { return TA_STOCH_Lookback(5, 3, TA_MAType_SMA, 3, TA_MAType_SMA); }, 8},
        {"STOCHRSI", [] { return TA_STOCHRSI_Lookback(14, 5, 3, TA_MAType_SMA); }, 20},
        {"TRIX", [] { return TA_TRIX_Lookback(30); }, 88},
        {"ULTOSC", [] { return TA_ULTOSC_Lookback(28, 7, 14); }, 28},
        {"WILLR", [] { return TA_WILLR_Lookback(14); }, 13},
        {"AROON", [] { return TA_AROON_Lookback(14); }, 14},
        {"ADOSC", [] { return TA_ADOSC_Lookback(10, 3); }, 9},
        {"HT_DCPERIOD", [] { return TA_HT_DCPERIOD_Lookback(); }, 32},
        {"HT_TRENDMODE", [] { return TA_HT_TRENDMODE_Lookback(); }, 63},
        {"RSI of 1", [] { return TA_RSI_Lookback(1); }, -1},
        {"STOCH with an unknown average",
         [] { return TA_STOCH_Lookback(5, 3, TA_MAType(10), 3, TA_MAType_SMA); }, -1},
    };
    for (const auto& l : defaults) EXPECT_EQ(l.lookback(), l.expected) << l.what;

    {
        // The surrounding block ends the Metastock mode before the unstable periods below are set.
        // In this mode RSI and CMO need one bar less, 13 for a period of 14, and STOCHRSI inherits
        // that: 13 + 4 + 2 = 19. ATR does not change.
        const Settings metastock(TA_COMPATIBILITY_METASTOCK, 0);
        EXPECT_EQ(TA_RSI_Lookback(14), 13);
        EXPECT_EQ(TA_CMO_Lookback(14), 13);
        EXPECT_EQ(TA_STOCHRSI_Lookback(14, 5, 3, TA_MAType_SMA), 19);
        EXPECT_EQ(TA_ATR_Lookback(14), 14);
    }
    // ADXR and STOCHRSI move with the ADX and the RSI they are built on.
    ASSERT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_ADX, 3), TA_SUCCESS);
    ASSERT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_RSI, 4), TA_SUCCESS);
    ASSERT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_HT_SINE, 5), TA_SUCCESS);
    // ADX grows from 27 to 30 and ADXR follows with 30 + 13 = 43. DX stays at 14, since it does
    // not use the period set for ADX.
    EXPECT_EQ(TA_ADX_Lookback(14), 30);
    EXPECT_EQ(TA_ADXR_Lookback(14), 43);
    EXPECT_EQ(TA_DX_Lookback(14), 14);
    // RSI now needs 14 + 4 = 18 bars, and the two stochastic stages add 4 and 2.
    EXPECT_EQ(TA_STOCHRSI_Lookback(14, 5, 3, TA_MAType_SMA), 24);
    // HT_SINE and HT_DCPHASE share the base of 63, but each has its own unstable period, so only
    // the first moves, to 68.
    EXPECT_EQ(TA_HT_SINE_Lookback(), 68);
    EXPECT_EQ(TA_HT_DCPHASE_Lookback(), 63);
    // Restores the defaults, since the periods set above would shift the look-backs in later
    // tests.
    TA_Initialize();
}

// The money flow index is 0 where no typical price moved in the period, and a percentage of the flows
// however small they are.
TEST(TaLibFunctions, MoneyFlowOfQuietAndOfSmallMarkets) {
    std::vector<double> high, low, close, volume;
    for (int i = 0; i < 40; ++i) {
        // The price cycles through 100, 100.7 and 101.4 for 20 bars, then stands at 101. High and
        // low lie evenly around it, so the typical price equals the price.
        const double price = i < 20 ? 100.0 + (i % 3) * 0.7 : 101.0;
        high.push_back(price + 0.5);
        low.push_back(price - 0.5);
        close.push_back(price);
        volume.push_back(1000.0 + 37.0 * i);
    }
    std::vector<double> out(40);
    int beg, nb;
    ASSERT_EQ(TA_MFI(0, 39, high.data(), low.data(), close.data(), volume.data(), 14, &beg, &nb, out.data()),
              TA_SUCCESS);
    // The first value belongs to bar 14, whose window holds rising bars. The last belongs to bar
    // 39, whose 14 bars all lie in the flat part: there is no flow in either direction, and the
    // answer has to be 0 rather than the result of 0 / 0.
    EXPECT_GT(out[0], 0.0);
    EXPECT_EQ(out[nb - 1], 0.0);

    for (int i = 0; i < 40; ++i) {
        // A steady rise makes all flow positive. The 14 flows of the first window sum to only
        // about 0.15, and the index must still be the full 100, not 0 because the total is small.
        high[i] = low[i] = close[i] = 0.01 + 0.0001 * i;
        volume[i] = 1.0;
    }
    ASSERT_EQ(TA_MFI(0, 39, high.data(), low.data(), close.data(), volume.data(), 14, &beg, &nb, out.data()),
              TA_SUCCESS);
    EXPECT_DOUBLE_EQ(out[0], 100.0);
}

// On a steady price the transform's taps cancel exactly, so no rounding noise turns into a phase: the
// adaptive average then follows the first move at its fast limit.
TEST(TaLibFunctions, TheHilbertTransformOfASteadyPriceIsExactlyZero) {
    std::vector<double> in(101, 42.0);
    // Only the MAMA call reaches bar 100; the phasor call ends at 99 and sees nothing but the
    // steady price.
    in[100] = 43.0;
    std::vector<double> inPhase(101), quadrature(101), mama(101), fama(101);
    int beg, nb;
    ASSERT_EQ(TA_HT_PHASOR(0, 99, in.data(), &beg, &nb, inPhase.data(), quadrature.data()), TA_SUCCESS);
    // 100 bars less a look-back of 32.
    ASSERT_EQ(nb, 68);
    for (int i = 0; i < nb; ++i) {
        // Compared exactly, not within a tolerance: even a tiny remainder in both components could
        // form an arbitrary phase angle.
        EXPECT_EQ(inPhase[i], 0.0) << "bar " << beg + i;
        EXPECT_EQ(quadrature[i], 0.0) << "bar " << beg + i;
    }
    ASSERT_EQ(TA_MAMA(0, 100, in.data(), 0.5, 0.05, &beg, &nb, mama.data(), fama.data()), TA_SUCCESS);
    // The last two values belong to bars 99 and 100. The move from 42 to 43 at the fast limit of
    // 0.5 gives 0.5 * 43 + 0.5 * 42 = 42.5.
    EXPECT_EQ(mama[nb - 2], 42.0);
    EXPECT_EQ(mama[nb - 1], 42.5);
}

// A short window's extremes are scanned whole, which holds the moving extremes' values only while no
// price is zero or NaN: with those the fast %K still places the close between MIN and MAX.
TEST(TaLibFunctions, FastKIsTheCloseBetweenTheWindowsExtremesWithZeroAndNaNPrices) {
    std::vector<double> high, low, close;
    for (int i = 0; i < 80; ++i) {
        // Prices are multiples of 0.25, which doubles hold exactly. Closes run from 10 to 12.5 and
        // no low falls below 8.75, so a planted zero low is clearly the lowest in its window.
        const double c = 10.0 + (i * 37 % 11) * 0.25;
        close.push_back(c);
        high.push_back(c + 0.5 + (i % 3) * 0.25);
        low.push_back(c - 0.5 - (i % 4) * 0.25);
    }
    const struct {
        const char* what;
        int bar;
        // Points at the series to alter, which also tells the loop whether the high or the low
        // copy receives the value.
        std::vector<double>* prices;
        double value;
    } cases[] = {{"a zero low", 20, &low, 0.0},
                 {"a negative zero high", 33, &high, -0.0},
                 {"a negative zero low", 34, &low, -0.0},
                 {"a NaN high", 50, &high, std::nan("")},
                 {"a NaN low", 64, &low, std::nan("")}};
    // Compares the bits, because == would treat 0.0 and -0.0 as equal and would reject a NaN that
    // matches another.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& c : cases) {
        // Fresh copies for each case, so only one bar differs from the clean history at a time.
        std::vector<double> h = high, l = low;
        (c.prices == &high ? h : l)[c.bar] = c.value;
        std::vector<double> fastK(80), fastD(80), highest(80), lowest(80);
        int beg, nb, mBeg, mNb;
        ASSERT_EQ(TA_STOCHF(0, 79, h.data(), l.data(), close.data(), 5, 3, TA_MAType_SMA, &beg, &nb,
                            fastK.data(), fastD.data()),
                  TA_SUCCESS);
        // Starting at beg, bar 6 here (4 for the window and 2 for the average), leaves the window
        // of 5 enough history. MAX and MIN therefore line up with fastK index by index, which the
        // check of mNb confirms.
        ASSERT_EQ(TA_MAX(beg, 79, h.data(), 5, &mBeg, &mNb, highest.data()), TA_SUCCESS);
        ASSERT_EQ(TA_MIN(beg, 79, l.data(), 5, &mBeg, &mNb, lowest.data()), TA_SUCCESS);
        ASSERT_EQ(mNb, nb);
        for (int i = 0; i < nb; ++i) {
            // The range is divided by 100 first and the distance then divided by that. Since
            // results are compared bit for bit, an algebraically equal formula could round
            // differently and fail.
            const double diff = (highest[i] - lowest[i]) / 100.0;
            // A window without any range gives 0 instead of a division by zero. A NaN range counts
            // as different from 0, so NaN carries into the expected value.
            const double expected = diff != 0.0 ? (close[beg + i] - lowest[i]) / diff : 0.0;
            EXPECT_TRUE(same(fastK[i], expected))
                << c.what << ", bar " << beg + i << ": " << fastK[i] << " for " << expected;
        }
    }
}

TEST(TaLibFunctions, ARangeInsideTheLookbackGivesNoValues) {
    double in[20] = {};
    double out[20];
    // Started at -1 to show that the call writes both even when it has nothing to return.
    int beg = -1, nb = -1;
    // A period of 10 has its first value at bar 9, one past the end of this range. That is a
    // success with a count of 0, so callers have to look at nb and not only at the code.
    EXPECT_EQ(TA_SMA(0, 8, in, 10, &beg, &nb, out), TA_SUCCESS);
    EXPECT_EQ(beg, 0);
    EXPECT_EQ(nb, 0);
}

TEST(TaLibFunctions, UnstablePeriodGrowsTheLookbackOfItsFunctionOnly) {
    ASSERT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_EMA, 7), TA_SUCCESS);
    EXPECT_EQ(TA_GetUnstablePeriod(TA_FUNC_UNST_EMA), 7u);
    // 9 bars for the period plus 7 unstable ones. DEMA runs one EMA over another and so needs
    // twice 16, while KAMA has a period of its own and SMA has none.
    EXPECT_EQ(TA_EMA_Lookback(10), 16);
    EXPECT_EQ(TA_DEMA_Lookback(10), 32);
    EXPECT_EQ(TA_KAMA_Lookback(10), 10);
    EXPECT_EQ(TA_SMA_Lookback(10), 9);
    // Replaces the individual settings too, and KAMA moves from 10 to 13.
    EXPECT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_ALL, 3), TA_SUCCESS);
    EXPECT_EQ(TA_KAMA_Lookback(10), 13);
    // TA_FUNC_UNST_ALL is the last id accepted. The lines below also refuse the id for no
    // function, an excessive period and an unknown compatibility mode.
    EXPECT_EQ(TA_SetUnstablePeriod(static_cast<TA_FuncUnstId>(TA_FUNC_UNST_ALL + 1), 3), TA_BAD_PARAM);
    EXPECT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_NONE, 3), TA_BAD_PARAM);
    EXPECT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_EMA, 1u << 30), TA_BAD_PARAM);
    EXPECT_EQ(TA_SetCompatibility(static_cast<TA_Compatibility>(2)), TA_BAD_PARAM);
    // The two checks that follow confirm what the other tests rely on: this call clears the
    // unstable periods and returns to the default mode.
    TA_Initialize();
    EXPECT_EQ(TA_GetUnstablePeriod(TA_FUNC_UNST_EMA), 0u);
    EXPECT_EQ(TA_GetCompatibility(), TA_COMPATIBILITY_DEFAULT);
}

TEST(TaLibFunctions, ResultCodesHaveTheirNamesAndTexts) {
    const struct {
        TA_RetCode code;
        const char* name;
        const char* text;
    } cases[] = {{TA_SUCCESS, "TA_SUCCESS", "No error"},
                 {TA_BAD_PARAM, "TA_BAD_PARAM", "A parameter is out of range"},
                 {TA_ALLOC_ERR, "TA_ALLOC_ERR", "Possibly out-of-memory"},
                 {TA_NOT_SUPPORTED, "TA_NOT_SUPPORTED", "No Info"},
                 {static_cast<TA_RetCode>(1234), "TA_UNKNOWN_ERR", "Unknown Error"}};
    // A code outside the enumeration, such as 1234, still fills both strings, with a general name
    // and text.
    for (const auto& c : cases) {
        TA_RetCodeInfo info;
        TA_SetRetCodeInfo(c.code, &info);
        EXPECT_STREQ(info.enumStr, c.name);
        EXPECT_STREQ(info.infoStr, c.text);
    }
}

// Two threads flip the compatibility and compute a DEMA (two EMAs) under it: each result is wholly
// one mode's, never an EMA of one mode fed to an EMA of the other.
TEST(TaLibFunctions, AComputationKeepsTheSettingItStartedWith) {
    const Series series = Series::Fixture();
    const int n = static_cast<int>(series.close.size());
    // Each call makes its own output vector, so the threads share only the input, which is read
    // and not changed, and the library's settings.
    auto dema = [&] {
        std::vector<double> out(n);
        int beg, nb;
        TA_DEMA(0, n - 1, series.close.data(), 10, &beg, &nb, out.data());
        out.resize(nb);
        return out;
    };
    TA_SetCompatibility(TA_COMPATIBILITY_DEFAULT);
    // The two reference results are computed before any thread starts, while the mode is known to
    // hold still.
    const std::vector<double> classic = dema();
    TA_SetCompatibility(TA_COMPATIBILITY_METASTOCK);
    const std::vector<double> metastock = dema();
    // If both modes gave the same values, a mixture could not be told from a pure result and the
    // test would prove nothing.
    ASSERT_NE(classic, metastock);

    // Workers only ever set this to true, so a single bad result is kept whatever the other thread
    // does. It is checked in the main thread after all joins.
    std::atomic<bool> mixed{false};
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        for (int i = 0; !stop; ++i)
            TA_SetCompatibility(i % 2 == 0 ? TA_COMPATIBILITY_DEFAULT : TA_COMPATIBILITY_METASTOCK);
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const std::vector<double> r = dema();
                // Exact comparison works because a repeat of the same computation on the same
                // input gives the same doubles.
                if (r != classic && r != metastock) mixed = true;
            }
        });
    }
    // The workers are joined before the flipper is told to stop, so the mode keeps changing until
    // their last computation is done.
    for (auto& t : workers) t.join();
    stop = true;
    flipper.join();
    // The flipper may have ended in either mode, so the default is restored, and only once no
    // thread can change it again.
    TA_Initialize();
    EXPECT_FALSE(mixed);
}

// The indicator engine's single-bar update of a stable function writes the newest value in place.
TEST(TaLibFunctions, ASingleBarUpdateGivesTheValueOfTheFullComputation) {
    const Series series = Series::Fixture();
    // Requires at least 100 bars in the fixture.
    const int last = 99;
    std::vector<double> full(last + 1);
    int beg, nb;
    ASSERT_EQ(TA_SMA(0, last, series.close.data(), 30, &beg, &nb, full.data()), TA_SUCCESS);
    EXPECT_EQ(beg, 29);
    EXPECT_EQ(nb, 71);
    double one = 0.0;
    // With start equal to end, exactly one value is written, so a single double can serve as the
    // output array.
    ASSERT_EQ(TA_SMA(last, last, series.close.data(), 30, &beg, &nb, &one), TA_SUCCESS);
    EXPECT_EQ(beg, last);
    EXPECT_EQ(nb, 1);
    // Bar 99 is at index 99 - 29 = 70 of the full result. A tolerance is used because a sum
    // reached over different bars may round differently.
    EXPECT_NEAR(one, full[70], 1e-9);
}

}  // namespace
