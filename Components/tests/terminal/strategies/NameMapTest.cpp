// The indicator name map turns the picker's old display names into function names.

#include <gtest/gtest.h>

#include "terminal/strategies/IndicatorNameMap.h"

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
    for (const auto& c : cases) EXPECT_EQ(map.GetFunctionName(c.in), c.out) << c.in;
}
