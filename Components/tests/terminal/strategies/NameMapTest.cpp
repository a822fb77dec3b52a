// The indicator name map turns the picker's old display names into function names.

#include <gtest/gtest.h>

#include "terminal/strategies/IndicatorNameMap.h"
#include "terminal/strategies/StrategyTestSupport.h"

// Each row runs the same lookup, which matches the whole name exactly. "Bollinger Bands" becomes
// BBANDS, while the lower-case spelling and "Moving Average " with its trailing space come back
// unchanged, as does the empty string. A name that is already a function name passes through too,
// so mapping twice is harmless.
TEST(IndicatorNameMapTest, DisplayNamesBecomeFunctionNamesAndOtherNamesPass) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Bollinger Bands", "BBANDS"},          {"BBANDS", "BBANDS"},
        {"bollinger bands", "bollinger bands"}, {"Awesome Oscillator - AO", "AO"},
        {"Williams Percent Range %R", "WILLR"}, {"Minus Directional Movement - DM-", "MINUS_DM"},
        {"Moving Average ", "Moving Average "}, {"", ""},
    };
    const CIndicatorNameMap map;
    // The input is printed on failure because EXPECT_EQ carries on with the remaining rows.
    for (const auto& c : cases) EXPECT_EQ(map.GetFunctionName(c.in), c.out) << c.in;
}

// Ties the map to the catalogue: a mapped name that the library cannot find fails here, so a
// changed entry on either side shows up.
TEST(IndicatorNameMapTest, EveryFunctionItNamesButTheAwesomeOscillatorIsInTheCatalogue) {
    const CIndicatorLibrary& library = strategies_test::Library();
    const CIndicatorNameMap map;
    for (const char* old : {"Aroon",
                            "Accumulation / Distribution AD",
                            "Average Directional Index - ADX",
                            "Average True Range - ATR",
                            "Bollinger Bands",
                            "Commodity Channel Index - CCI",
                            "Chaikin Oscillator",
                            "Momentum",
                            "Moving Average",
                            "Moving Average Convergence / Divergence MACD",
                            "Money Flow Index MFI",
                            "On-Balance Volume - OBV",
                            "Plus Directional Movement - DM+",
                            "Minus Directional Movement - DM-",
                            "Plus Directional Indicator - DI+",
                            "Minus Directional Indicator - DI-",
                            "Parabolic SAR",
                            "Price Rate Of Change - ROC",
                            "Relative Strength Index RSI",
                            "Stochastic Oscillator",
                            "Williams Percent Range %R",
                            "Triple exponential TRIX"}) {
        // Only the return code is checked; the pointer is just somewhere for the library to put
        // its answer.
        const TA_FuncInfo* info = nullptr;
        EXPECT_EQ(library.GetFuncInfo(map.GetFunctionName(old), &info), TA_SUCCESS) << old;
    }
    // "Awesome Oscillator - AO" does map, to AO, but the catalogue lookup of AO must fail.
    const TA_FuncInfo* info = nullptr;
    EXPECT_NE(library.GetFuncInfo(map.GetFunctionName("Awesome Oscillator - AO"), &info), TA_SUCCESS);
}
