/*
 * Exercises TA-Lib's abstract layer, where a function is found by name, described by information
 * tables and run through a parameter holder. Small helpers turn a group name into function names,
 * and a name into a handle or its information, reporting a failed lookup on the way. The tests
 * first compare the tables with expected names, counts, defaults and flags, then bind inputs and
 * outputs to a holder and call through it. A holder must have its inputs and outputs bound before
 * TA_CallFunc accepts it, and one test walks through the refusals in that order.
 */
#include "platform/talib/Abstract.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Order, spelling and case all matter: the group table is compared with this array element by
// element, and the strings are also passed to TA_FuncTableAlloc, which refuses "Overlap studies"
// with a small s.
const char* const kGroups[] = {"Math Operators",        "Math Transform",      "Overlap Studies",
                               "Volatility Indicators", "Momentum Indicators", "Cycle Indicators",
                               "Volume Indicators",     "Pattern Recognition", "Statistic Functions",
                               "Price Transform"};

// Copies the C strings into std::string, so the result stays valid after the table is freed. The
// table must not be null; callers check the allocation first.
std::vector<std::string> Names(TA_StringTable* table) {
    std::vector<std::string> names(table->string, table->string + table->size);
    return names;
}

// The names are copied out before the table is released. Failures are reported with EXPECT because
// GoogleTest's fatal ASSERT macros need a function that returns void.
std::vector<std::string> FunctionsOf(const char* group) {
    TA_StringTable* table = nullptr;
    EXPECT_EQ(TA_FuncTableAlloc(group, &table), TA_SUCCESS) << group;
    // After the reported failure, an empty list makes the callers' loops do nothing instead of
    // reading through a null table.
    if (table == nullptr) return {};
    std::vector<std::string> names = Names(table);
    TA_FuncTableFree(table);
    return names;
}

// An unknown name is reported here and yields null, so a caller that dereferences the result
// relies on the name being in the tables.
const TA_FuncHandle* Handle(const char* name) {
    const TA_FuncHandle* handle = nullptr;
    EXPECT_EQ(TA_GetFuncHandle(name, &handle), TA_SUCCESS) << name;
    return handle;
}

// A null from Handle goes straight into TA_GetFuncInfo, which answers TA_BAD_PARAM for it, so an
// unknown name is reported by both lookups.
const TA_FuncInfo* Info(const char* name) {
    const TA_FuncInfo* info = nullptr;
    EXPECT_EQ(TA_GetFuncInfo(Handle(name), &info), TA_SUCCESS) << name;
    return info;
}

// A rising and falling history long enough for every look-back at its default.
struct History {
    std::vector<double> open, high, low, close, volume;
    explicit History(int n) {
        for (int i = 0; i < n; ++i) {
            // A sine wave of about 30 bars on a slow upward drift, so the series holds both gains
            // and losses. Bar 0 closes at 100 and opens at 99.7, which gives a high of 100.4 and a
            // low of 99.3.
            const double c = 100.0 + 10.0 * std::sin(i * 0.21) + 0.05 * i;
            close.push_back(c);
            open.push_back(c - 0.3 * std::cos(i * 0.7));
            // Open must already be pushed for this bar, since high and low are taken around the
            // larger and smaller of open and close. That keeps low < open, close < high on each
            // bar.
            high.push_back(std::max(c, open.back()) + 0.4);
            low.push_back(std::min(c, open.back()) - 0.4);
            // Cycles from 1000 to 1160 over 17 bars, so volume changes from bar to bar and is
            // never zero.
            volume.push_back(1000.0 + 10 * (i % 17));
        }
    }
};

// Owns one parameter holder for the length of a scope, so a test that leaves early through an
// ASSERT still frees it. The constructor uses EXPECT because fatal assertions cannot be used in
// constructors.
class Holder {
public:
    explicit Holder(const char* name) { EXPECT_EQ(TA_ParamHolderAlloc(Handle(name), &m_holder), TA_SUCCESS); }
    ~Holder() { TA_ParamHolderFree(m_holder); }
    // Const on the wrapper does not extend to the library's holder, so a const Holder can still
    // have its parameters set.
    TA_ParamHolder* get() const { return m_holder; }

private:
    // Stays null if the allocation is refused; the destructor then frees null, which the library
    // answers with TA_SUCCESS.
    TA_ParamHolder* m_holder = nullptr;
};

TEST(TaLibAbstract, ListsTheTenGroupsInTheirPublishedOrder) {
    TA_StringTable* table = nullptr;
    ASSERT_EQ(TA_GroupTableAlloc(&table), TA_SUCCESS);
    EXPECT_EQ(Names(table), std::vector<std::string>(std::begin(kGroups), std::end(kGroups)));
    EXPECT_EQ(TA_GroupTableFree(table), TA_SUCCESS);
    // Group names are matched by case: only the small s differs from the listed "Overlap Studies".
    EXPECT_EQ(TA_FuncTableAlloc("Overlap studies", &table), TA_GROUP_NOT_FOUND);
    EXPECT_EQ(TA_FuncTableAlloc(nullptr, &table), TA_BAD_PARAM);
}

TEST(TaLibAbstract, EveryGroupListsItsFunctionsInOrderWithTheirInformation) {
    // The sizes add up to 158, the total checked again for the collected set and for the
    // TA_ForEachFunc visit. Adding a function means changing its group's size and both totals.
    const std::map<std::string, std::size_t> sizes = {
        {"Math Operators", 11},       {"Math Transform", 15},      {"Overlap Studies", 17},
        {"Volatility Indicators", 3}, {"Momentum Indicators", 30}, {"Cycle Indicators", 5},
        {"Volume Indicators", 3},     {"Pattern Recognition", 61}, {"Statistic Functions", 9},
        {"Price Transform", 4}};
    std::set<std::string> all;
    for (const char* group : kGroups) {
        const std::vector<std::string> names = FunctionsOf(group);
        EXPECT_EQ(names.size(), sizes.at(group)) << group;
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << group;
        for (const std::string& name : names) {
            // The set spans all groups, so insert also fails for a name that appears in two
            // different groups.
            EXPECT_TRUE(all.insert(name).second) << name << " listed twice";
            const TA_FuncHandle* handle = Handle(name.c_str());
            const TA_FuncInfo* info = Info(name.c_str());
            // Fatal, because the lines below read through info.
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->name, name);
            EXPECT_STREQ(info->group, group);
            EXPECT_EQ(info->handle, handle);
            EXPECT_GT(std::strlen(info->hint), 0u) << name;
            EXPECT_GT(std::strlen(info->camelCaseName), 0u) << name;
            EXPECT_GE(info->nbInput, 1u) << name;
            EXPECT_GE(info->nbOutput, 1u) << name;
            EXPECT_LE(info->nbOutput, 3u) << name;
            for (unsigned int i = 0; i < info->nbInput; ++i) {
                const TA_InputParameterInfo* in = nullptr;
                ASSERT_EQ(TA_GetInputParameterInfo(handle, i, &in), TA_SUCCESS);
                // rfind with position 0 can match only at the start, so this is a prefix test:
                // each input's parameter name has to begin with "in".
                EXPECT_EQ(std::string(in->paramName).rfind("in", 0), 0u) << name;
                // The flags name the price components an input needs, so they are set exactly for
                // price inputs and zero for the others.
                EXPECT_EQ(in->type == TA_Input_Price, in->flags != 0) << name;
            }
            for (unsigned int i = 0; i < info->nbOptInput; ++i) {
                const TA_OptInputParameterInfo* opt = nullptr;
                ASSERT_EQ(TA_GetOptInputParameterInfo(handle, i, &opt), TA_SUCCESS);
                ASSERT_NE(opt->dataSet, nullptr) << name;
                // Every default lies inside its own range or list.
                if (opt->type == TA_OptInput_IntegerRange) {
                    const auto* r = static_cast<const TA_IntegerRange*>(opt->dataSet);
                    EXPECT_GE(opt->defaultValue, r->min) << name << " " << opt->paramName;
                    EXPECT_LE(opt->defaultValue, r->max) << name << " " << opt->paramName;
                } else if (opt->type == TA_OptInput_RealRange) {
                    const auto* r = static_cast<const TA_RealRange*>(opt->dataSet);
                    EXPECT_GE(opt->defaultValue, r->min) << name << " " << opt->paramName;
                    EXPECT_LE(opt->defaultValue, r->max) << name << " " << opt->paramName;
                } else {
                    ASSERT_EQ(opt->type, TA_OptInput_IntegerList) << name;
                    const auto* l = static_cast<const TA_IntegerList*>(opt->dataSet);
                    // A list default is a code, not a position checked against min and max. The
                    // codes count from 0, so with nine entries the default has to be 8 or less.
                    EXPECT_LT(opt->defaultValue, l->nbElement) << name;
                }
            }
            const TA_OutputParameterInfo* out = nullptr;
            EXPECT_EQ(TA_GetOutputParameterInfo(handle, 0, &out), TA_SUCCESS);
            // Indexes run from 0 to nbOutput - 1, so nbOutput itself is the first one refused.
            EXPECT_EQ(TA_GetOutputParameterInfo(handle, info->nbOutput, &out), TA_BAD_PARAM);
            EXPECT_EQ(TA_GetOptInputParameterInfo(handle, info->nbOptInput, nullptr), TA_BAD_PARAM);
        }
    }
    EXPECT_EQ(all.size(), 158u);

    std::size_t visited = 0;
    // A lambda without captures converts to the plain function pointer the library expects, so the
    // counter travels through the void pointer instead of a capture.
    EXPECT_EQ(TA_ForEachFunc([](const TA_FuncInfo*, void* count) { ++*static_cast<std::size_t*>(count); },
                             &visited),
              TA_SUCCESS);
    EXPECT_EQ(visited, 158u);
}

TEST(TaLibAbstract, NamesAreFoundExactlyAndBadHandlesRefused) {
    const TA_FuncHandle* handle = nullptr;
    // Function names are matched by case as well: "MACD" exists, "macd" does not. An empty name is
    // a failed search, while a null one is a bad parameter.
    EXPECT_EQ(TA_GetFuncHandle("macd", &handle), TA_FUNC_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(TA_GetFuncHandle("", &handle), TA_FUNC_NOT_FOUND);
    EXPECT_EQ(TA_GetFuncHandle(nullptr, &handle), TA_BAD_PARAM);
    // A handle is a pointer to a number, so a local variable has the right type without being one
    // of the library's handles. It must be answered with TA_INVALID_HANDLE, and no holder may come
    // of it.
    const TA_FuncHandle stranger = 3;
    const TA_FuncInfo* info = nullptr;
    EXPECT_EQ(TA_GetFuncInfo(&stranger, &info), TA_INVALID_HANDLE);
    EXPECT_EQ(TA_GetFuncInfo(nullptr, &info), TA_BAD_PARAM);
    TA_ParamHolder* holder = nullptr;
    EXPECT_EQ(TA_ParamHolderAlloc(&stranger, &holder), TA_INVALID_HANDLE);
    EXPECT_EQ(holder, nullptr);
}

TEST(TaLibAbstract, DescribesTheOptionalInputsThePickersShow) {
    // MACD: fast, slow and signal periods with their defaults.
    const TA_FuncInfo* macd = Info("MACD");
    ASSERT_EQ(macd->nbOptInput, 3u);
    // Doubles, because defaultValue is a real number even for integer options.
    const double expected[] = {12, 26, 9};
    for (unsigned int i = 0; i < 3; ++i) {
        const TA_OptInputParameterInfo* opt;
        ASSERT_EQ(TA_GetOptInputParameterInfo(macd->handle, i, &opt), TA_SUCCESS);
        EXPECT_EQ(opt->type, TA_OptInput_IntegerRange);
        EXPECT_EQ(opt->defaultValue, expected[i]);
    }
    EXPECT_EQ(macd->nbOutput, 3u);

    // BBANDS: period, two real deviations and the moving-average list whose second entry is "EMA".
    const TA_FuncInfo* bands = Info("BBANDS");
    const TA_OptInputParameterType types[] = {TA_OptInput_IntegerRange, TA_OptInput_RealRange,
                                              TA_OptInput_RealRange, TA_OptInput_IntegerList};
    for (unsigned int i = 0; i < 4; ++i) {
        const TA_OptInputParameterInfo* opt;
        ASSERT_EQ(TA_GetOptInputParameterInfo(bands->handle, i, &opt), TA_SUCCESS);
        EXPECT_EQ(opt->type, types[i]);
        EXPECT_GT(std::strlen(opt->displayName), 0u);
        if (opt->type == TA_OptInput_IntegerList) {
            const auto* list = static_cast<const TA_IntegerList*>(opt->dataSet);
            ASSERT_EQ(list->nbElement, 9u);
            // A list entry pairs a display string with a code. Entry 1 is "EMA" and entry 8, the
            // last of nine, carries TA_MAType_T3.
            EXPECT_STREQ(list->data[1].string, "EMA");
            EXPECT_EQ(list->data[8].value, TA_MAType_T3);
        }
    }

    const TA_InputParameterInfo* in;
    ASSERT_EQ(TA_GetInputParameterInfo(Info("SAR")->handle, 0, &in), TA_SUCCESS);
    EXPECT_EQ(in->type, TA_Input_Price);
    // The parabolic SAR reads highs and lows only, so a caller may leave the other price pointers
    // null, as the holder test below does.
    EXPECT_EQ(in->flags, TA_IN_PRICE_HIGH | TA_IN_PRICE_LOW);
    const TA_OutputParameterInfo* out;
    ASSERT_EQ(TA_GetOutputParameterInfo(Info("MINMAXINDEX")->handle, 1, &out), TA_SUCCESS);
    EXPECT_EQ(out->type, TA_Output_Integer);
    EXPECT_STREQ(out->paramName, "outMaxIdx");
}

TEST(TaLibAbstract, FlagsTheUnstableFunctions) {
    // Checked in both directions: a function in this set must carry the flag, and one outside it
    // must not. A newly flagged function therefore has to be added here.
    const std::set<std::string> unstable = {
        "ADX",        "ADXR",      "ATR",      "CMO",          "DX",           "EMA",     "HT_DCPERIOD",
        "HT_DCPHASE", "HT_PHASOR", "HT_SINE",  "HT_TRENDLINE", "HT_TRENDMODE", "KAMA",    "MAMA",
        "MFI",        "MINUS_DI",  "MINUS_DM", "NATR",         "PLUS_DI",      "PLUS_DM", "RSI",
        "STOCHRSI",   "T3"};
    for (const char* group : kGroups)
        for (const std::string& name : FunctionsOf(group))
            EXPECT_EQ((Info(name.c_str())->flags & TA_FUNC_FLG_UNST_PER) != 0, unstable.contains(name))
                << name;
}

// Every function runs at its defaults over a whole history and starts at its look-back: none answers
// that it is not built.
TEST(TaLibAbstract, CallsEveryFunctionAtItsDefaults) {
    // Must exceed the longest default look-back, or the expected count n - lookback would not be
    // positive.
    const int n = 300;
    const History h(n);
    for (const char* group : kGroups) {
        for (const std::string& name : FunctionsOf(group)) {
            const TA_FuncInfo* info = Info(name.c_str());
            const Holder holder(name.c_str());
            for (unsigned int i = 0; i < info->nbInput; ++i) {
                const TA_InputParameterInfo* in;
                TA_GetInputParameterInfo(info->handle, i, &in);
                // A price input receives the whole bar apart from open interest, whose pointer
                // stays null. Any other input is fed the closes.
                if (in->type == TA_Input_Price)
                    ASSERT_EQ(
                        TA_SetInputParamPricePtr(holder.get(), i, h.open.data(), h.high.data(), h.low.data(),
                                                 h.close.data(), h.volume.data(), nullptr),
                        TA_SUCCESS);
                else
                    ASSERT_EQ(TA_SetInputParamRealPtr(holder.get(), i, h.close.data()), TA_SUCCESS);
            }
            // Both kinds of buffer are made for each output, and the output's type picks the one
            // that is bound. They are sized before their pointers are handed over, since a later
            // resize could move the storage.
            std::vector<std::vector<double>> reals(info->nbOutput, std::vector<double>(n));
            std::vector<std::vector<int>> integers(info->nbOutput, std::vector<int>(n));
            for (unsigned int i = 0; i < info->nbOutput; ++i) {
                const TA_OutputParameterInfo* out;
                TA_GetOutputParameterInfo(info->handle, i, &out);
                if (out->type == TA_Output_Integer)
                    ASSERT_EQ(TA_SetOutputParamIntegerPtr(holder.get(), i, integers[i].data()), TA_SUCCESS);
                else
                    ASSERT_EQ(TA_SetOutputParamRealPtr(holder.get(), i, reals[i].data()), TA_SUCCESS);
            }
            int lookback = -1, beg = -1, nb = -1;
            // With the range starting at bar 0, the first value falls on the look-back bar. For
            // SMA's default period of 30 the look-back is 29, so values start at bar 29 and there
            // are 300 - 29 = 271 of them.
            ASSERT_EQ(TA_GetLookback(holder.get(), &lookback), TA_SUCCESS) << name;
            ASSERT_EQ(TA_CallFunc(holder.get(), 0, n - 1, &beg, &nb), TA_SUCCESS) << name;
            EXPECT_EQ(beg, lookback) << name;
            EXPECT_EQ(nb, n - lookback) << name;
        }
    }
}

TEST(TaLibAbstract, HolderRefusesWhatDoesNotFitTheFunction) {
    const History h(50);
    std::vector<double> out(50);
    const Holder sma("SMA");
    int lookback, beg, nb;
    // The calls run while this array is being initialised, from top to bottom, and share one
    // holder. Each row thus depends on those above it: the input is missing until the "input" row,
    // and the period stays out of range until "good period". Moving a row changes what it tests.
    const struct {
        const char* what;
        TA_RetCode code;
        TA_RetCode expected;
    } cases[] = {
        {"real option on an integer input", TA_SetOptInputParamReal(sma.get(), 0, 3.0),
         TA_INVALID_PARAM_HOLDER_TYPE},
        {"option past the last", TA_SetOptInputParamInteger(sma.get(), 1, 3), TA_BAD_PARAM},
        {"price on a real input",
         TA_SetInputParamPricePtr(sma.get(), 0, h.open.data(), h.high.data(), h.low.data(), h.close.data(),
                                  nullptr, nullptr),
         TA_INVALID_PARAM_HOLDER_TYPE},
        {"null input", TA_SetInputParamRealPtr(sma.get(), 0, nullptr), TA_BAD_PARAM},
        {"integer output for a real one",
         TA_SetOutputParamIntegerPtr(sma.get(), 0, reinterpret_cast<int*>(out.data())),
         TA_INVALID_PARAM_HOLDER_TYPE},
        {"call before the input is set", TA_CallFunc(sma.get(), 0, 49, &beg, &nb),
         TA_INPUT_NOT_ALL_INITIALIZE},
        {"input", TA_SetInputParamRealPtr(sma.get(), 0, h.close.data()), TA_SUCCESS},
        {"call before the output is set", TA_CallFunc(sma.get(), 0, 49, &beg, &nb),
         TA_OUTPUT_NOT_ALL_INITIALIZE},
        {"output", TA_SetOutputParamRealPtr(sma.get(), 0, out.data()), TA_SUCCESS},
        {"period out of range", TA_SetOptInputParamInteger(sma.get(), 0, 1), TA_SUCCESS},
        // The look-back answers -1 for it, as the reference library's does; the call refuses it.
        {"lookback of a bad period", TA_GetLookback(sma.get(), &lookback), TA_SUCCESS},
        {"call with a bad period", TA_CallFunc(sma.get(), 0, 49, &beg, &nb), TA_BAD_PARAM},
        {"good period", TA_SetOptInputParamInteger(sma.get(), 0, 10), TA_SUCCESS},
        {"start out of range", TA_CallFunc(sma.get(), -1, 49, &beg, &nb), TA_OUT_OF_RANGE_START_INDEX},
        {"call", TA_CallFunc(sma.get(), 0, 49, &beg, &nb), TA_SUCCESS},
        {"null holder", TA_CallFunc(nullptr, 0, 49, &beg, &nb), TA_BAD_PARAM},
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, c.expected) << c.what;
    // Left by the bad-period row. beg and nb come from the successful call with period 10 on 50
    // bars: the first value is at bar 9, and 50 - 9 = 41 values follow.
    EXPECT_EQ(lookback, -1);
    EXPECT_EQ(beg, 9);
    EXPECT_EQ(nb, 41);

    // A price input needs only the components its flags name.
    const Holder sar("SAR");
    EXPECT_EQ(
        TA_SetInputParamPricePtr(sar.get(), 0, nullptr, h.high.data(), nullptr, nullptr, nullptr, nullptr),
        TA_BAD_PARAM);
    EXPECT_EQ(TA_SetInputParamPricePtr(sar.get(), 0, nullptr, h.high.data(), h.low.data(), nullptr, nullptr,
                                       nullptr),
              TA_SUCCESS);

    // Has the shape of a holder but points at unrelated data, so the library has to recognise that
    // it did not allocate it.
    TA_ParamHolder forged{&out};
    EXPECT_EQ(TA_CallFunc(&forged, 0, 49, &beg, &nb), TA_INVALID_PARAM_HOLDER);
    EXPECT_EQ(TA_ParamHolderFree(nullptr), TA_SUCCESS);
}

TEST(TaLibAbstract, MovingAverageListValueOutsideTheListIsRefused) {
    const Holder ma("MA");
    // The codes run from 0 to 8. Setting 9 is accepted because the setter does not check the
    // range; the look-back then answers -1 with a success code.
    EXPECT_EQ(TA_SetOptInputParamInteger(ma.get(), 1, 9), TA_SUCCESS);
    int lookback;
    EXPECT_EQ(TA_GetLookback(ma.get(), &lookback), TA_SUCCESS);
    EXPECT_EQ(lookback, -1);
    EXPECT_EQ(TA_SetOptInputParamInteger(ma.get(), 1, TA_MAType_T3), TA_SUCCESS);
    EXPECT_EQ(TA_GetLookback(ma.get(), &lookback), TA_SUCCESS);
    // T3 chains six exponential averages, each needing period - 1 bars. At the default period of
    // 30 that is 6 * 29 = 174.
    EXPECT_EQ(lookback, 6 * 29);
}

// Callers look functions up by the camel-case names the reference library gives, its misspellings too.
TEST(TaLibAbstract, CamelCaseNamesAreTheReferenceLibrarysOwn) {
    // The first three pairs keep the misspellings; the last is spelled normally. Correcting a
    // spelling here would break lookups by these names.
    const std::pair<const char*, const char*> names[] = {{"CDLHIGHWAVE", "CdlHignWave"},
                                                         {"CDLSEPARATINGLINES", "CdlSeperatingLines"},
                                                         {"CDLSTICKSANDWICH", "CdlStickSandwhich"},
                                                         {"CDLENGULFING", "CdlEngulfing"}};
    for (const auto& [name, camel] : names) EXPECT_STREQ(Info(name)->camelCaseName, camel) << name;
}

}  // namespace
