// Which fields and sources a chart series may draw in which style.

#include "terminal/controls/ChartFields.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartFields, VolumeLikeFieldsAreLineOnlyBySubstring) {
    EXPECT_TRUE(IsLineOnlyField("I_LASTVOLLOT_X"));
    // The name is matched anywhere in the string, so a table prefix or a suffix does not hide it.
    EXPECT_TRUE(IsLineOnlyField("tabQuotes.I_TRENDPERCENT"));
    EXPECT_FALSE(IsLineOnlyField("I_LAST"));
    // Matching is case-sensitive, and a null field is accepted and simply gives false.
    EXPECT_FALSE(IsLineOnlyField("i_vollot"));
    EXPECT_FALSE(IsLineOnlyField(nullptr));
    EXPECT_TRUE(IsOpenInterestField("I_VOLOPEN"));
    EXPECT_FALSE(IsOpenInterestField("I_VOLLOT"));
}

TEST(ChartFields, SourcesAllowTheirStyles) {
    struct SCase {
        const char* source;
        bool allowed[5];  // points, line, bars, candles, column
    };
    // The joined source has its own row because it is not the intersection of its parts:
    // tabAllTrades alone allows points only.
    const SCase cases[] = {
        {"tabQuotes", {true, true, true, true, true}},
        {"tabAllTrades", {true, false, false, false, false}},
        {"tabTradesMin", {false, true, true, true, true}},
        {"tabEquity", {false, true, false, false, false}},
        {"tabAllTrades+tabQuotes", {true, true, true, true, true}},
        {"other", {false, false, false, false, false}},
    };
    // Styles are consecutive from 1, hence style - 1 as the index: kChartPoints reads allowed[0],
    // kChartColumn allowed[4].
    for (const SCase& c : cases)
        for (int style = kChartPoints; style <= kChartColumn; ++style)
            EXPECT_EQ(IsChartTypeAllowedForSource(c.source, style), c.allowed[style - 1])
                << c.source << " style " << style;
}

}  // namespace
