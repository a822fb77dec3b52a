/*
 * Checks that a source key splits at its dot into table and field, with a formula: prefix dropped,
 * and that a period maps to its time grid step.
 */
#include "terminal/chartwindow/SourceKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(SourceKeys, SplitIntoTableAndField) {
    struct {
        const char* key;
        const char* table;
        const char* field;
    } const cases[] = {
        {"tabQuotes.I_LAST", "tabQuotes", "I_LAST"},
        {"tabTradesMin.I_LAST", "tabTradesMin", "I_LAST"},
        {"tabQuotes.formula:Спред", "tabQuotes", "Спред"},
        {"I_LAST", "", "I_LAST"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitSourceTableKey(c.key), c.table) << c.key;
        EXPECT_EQ(SplitSourceFieldKey(c.key), c.field) << c.key;
    }
}

TEST(SourceKeys, TimeGridStepIsTheLargestStepDividingThePeriod) {
    // 45 is divisible by neither 30 nor 20, so it gets 15. A period of 0 is divisible by every
    // step and takes the largest, 1440.
    const std::pair<int, int> cases[] = {{2880, 1440}, {120, 60}, {90, 30}, {40, 20},  {45, 15},
                                         {70, 10},     {25, 5},   {7, 1},   {0, 1440}, {1440, 1440}};
    for (const auto& [period, step] : cases) EXPECT_EQ(GetTimeGridStep(period), step) << period;
}

}  // namespace
