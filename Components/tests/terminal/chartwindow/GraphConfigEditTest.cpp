/*
 * Checks the functions that edit a chart's GraphConfig in place, the test for the price over
 * volume layout, and the way back from a chart to a template's fields. Series and Zone build a
 * small config, the function under test runs on it, and the looks and changed flags are read back.
 * The tests that apply field settings build the config anew for each case, since the flags and
 * looks of one run would otherwise leak into the next.
 */
#include "terminal/chartwindow/GraphConfigEdit.h"

#include <gtest/gtest.h>

namespace {

SGraphConfigParam Series(const char* key, bool check, int style = 2) {
    SGraphConfigParam param;
    param.key = key;
    param.check = check;
    param.style = style;
    return param;
}

SGraphConfigZone Zone(std::vector<SGraphConfigParam> params, int type = kIntervalMinutes, int period = 1) {
    SGraphConfigInstrument instrument;
    instrument.seccode = "SBER";
    instrument.market = "TQBR";
    instrument.intervalType = type;
    instrument.intervalPeriod = period;
    instrument.params = std::move(params);
    SGraphConfigZone zone;
    zone.instruments.push_back(std::move(instrument));
    return zone;
}

// An entry is matched by the column part of the key: "I_LAST" fits "tabTradesMin.I_LAST", while
// I_BID has no entry and takes defaultEntry. Graphtype 6 on a chart that is not point and figure
// comes out as 4, with the entry's width 3. With the flag set, style 2, width 1 and colour 0 are
// expected, so neither entry's look gets through.
TEST(GraphConfigEdit, ATemplatesFieldsGiveTheSeriesTheirLook) {
    SGraphFieldSettings fields;
    fields.entries[0].graphtype = 6;  // point and figure on "I_LAST"
    fields.entries[0].linewidth = 3;
    fields.defaultEntry.color1 = RGB(1, 2, 3);
    const struct {
        bool pointAndFigure;
        int lastStyle;
        int lastWidth;
        COLORREF bidColour;
    } cases[] = {{false, 4, 3, RGB(1, 2, 3)}, {true, 2, 1, 0}};
    for (const auto& c : cases) {
        GraphConfig config{Zone({Series("tabTradesMin.I_LAST", true), Series("tabQuotes.I_BID", false)})};
        // 0 differs from both expected styles, 4 and 2, so the startstyle check fails unless
        // ApplyFieldSettings writes the field.
        config[0].instruments[0].params[0].startstyle = 0;
        ApplyFieldSettings(config, fields, c.pointAndFigure);
        const auto& params = config[0].instruments[0].params;
        EXPECT_EQ(params[0].style, c.lastStyle) << c.pointAndFigure;
        EXPECT_EQ(params[0].startstyle, c.lastStyle);
        EXPECT_EQ(params[0].linewidth, c.lastWidth);
        EXPECT_EQ(params[1].color1, c.bidColour);
        EXPECT_TRUE(params[0].changed && params[1].changed);
        EXPECT_FALSE(config[0].instruments[0].intervalChanged) << "the same interval";
    }
}

// The two flags answer different questions. Any change of period raises seriesChanged, but 2 to 3
// minutes leaves intervalChanged down while 15 to 30 raises it, so comparing the periods is not
// enough to decide it.
TEST(GraphConfigEdit, APeriodOnAnotherGridOrAnotherKindNeedsTheHistoryAgain) {
    const struct {
        int type, period;
        int newType, newPeriod;
        bool intervalChanged, seriesChanged;
    } cases[] = {
        {kIntervalMinutes, 1, kIntervalMinutes, 1, false, false},
        {kIntervalMinutes, 2, kIntervalMinutes, 3, false, true},
        {kIntervalMinutes, 15, kIntervalMinutes, 30, true, true},
        {kIntervalMinutes, 1, kIntervalTicks, 1, true, true},
    };
    for (const auto& c : cases) {
        SGraphFieldSettings fields;
        fields.intervalType = c.newType;
        fields.intervalPeriod = c.newPeriod;
        GraphConfig config{Zone({Series("tabTradesMin.I_LAST", true)}, c.type, c.period)};
        ApplyFieldSettings(config, fields, false);
        const SGraphConfigInstrument& instrument = config[0].instruments[0];
        EXPECT_EQ(instrument.intervalChanged, c.intervalChanged) << c.period << " to " << c.newPeriod;
        EXPECT_EQ(instrument.seriesChanged, c.seriesChanged) << c.period << " to " << c.newPeriod;
        EXPECT_EQ(instrument.intervalPeriod, c.newPeriod);
    }
}

TEST(GraphConfigEdit, TheLastPriceFollowsTheIntervalBetweenTickAndMinuteTrades) {
    std::vector<SGraphConfigParam> params{
        Series("tabAllTrades.I_LAST", false), Series("tabTradesMin.I_LAST", true),
        Series("tabTradesMin.I_LASTVOLLOT", true), Series("tabQuotes.I_LAST", true)};
    // A check moves to the same column under the other trade table's prefix: tabTradesMin.I_LAST
    // hands its check to tabAllTrades.I_LAST.
    SwitchTradeSource(params, kIntervalTicks);
    EXPECT_TRUE(params[0].check);
    EXPECT_FALSE(params[1].check);
    EXPECT_TRUE(params[2].check) << "no tick volume to take its place";
    EXPECT_TRUE(params[3].check) << "quotes are no trade table";
    // Days take the minute trades' side. The call works on what the tick switch left, so it has to
    // bring the check back.
    SwitchTradeSource(params, kIntervalDays);
    EXPECT_FALSE(params[0].check);
    EXPECT_TRUE(params[1].check);
}

// The layout asks for exactly two zones, the trade price first and the volume second. The unshown
// bid in the price zone does not spoil it, but a first zone that shows the bid instead of the
// trade price does.
TEST(GraphConfigEdit, PriceOverVolumeIsTwoZonesOfOneInstrumentEach) {
    const auto price = [] {
        return Zone({Series("tabTradesMin.I_LAST", true), Series("tabQuotes.I_BID", false)});
    };
    const auto volume = [] { return Zone({Series("tabTradesMin.I_LASTVOLLOT", true)}); };
    SGraphConfigZone twoInstruments = price();
    twoInstruments.instruments.push_back(twoInstruments.instruments[0]);
    const struct {
        GraphConfig config;
        bool layout;
    } cases[] = {
        {{price(), volume()}, true},
        {{price(), volume(), volume()}, false},
        {{volume(), price()}, false},
        {{twoInstruments, volume()}, false},
        {{Zone({Series("tabQuotes.I_BID", true)}), volume()}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsPriceVolumeLayout(cases[i].config), cases[i].layout) << i;
}

// A template made from a chart keeps the first instrument's period, the shown series' looks in order
// and every pane's indicators; an empty chart gives minutes by one and no records.
TEST(GraphConfigEdit, ATemplateMadeFromAChartTakesItsPeriodShownSeriesAndIndicators) {
    GraphConfig config{
        Zone({Series("tabTradesMin.I_LAST", true, 4), Series("tabQuotes.I_BID", false)}, kIntervalMinutes, 5),
        Zone({Series("tabTradesMin.I_LASTVOLLOT", true, 5)})};
    config[0].instruments[0].historyDays = 3;
    config[0].instruments[0].params[0].color1 = RGB(9, 8, 7);
    config[0].instruments[0].params[0].axis = 1;
    // Put in the second pane, so a walk that stopped at the first would lose it.
    SGraphConfigMathModel rsi;
    rsi.config.functionName = "RSI";
    config[1].mathmodels.push_back(rsi);

    CGraphTemplateData data;
    FillTemplateFields(config, data);
    const SGraphFieldSettings& fields = data.GetFieldSettings();
    EXPECT_EQ(fields.intervalType, kIntervalMinutes);
    EXPECT_EQ(fields.intervalPeriod, 5);
    EXPECT_EQ(fields.histdays, 3);
    ASSERT_EQ(fields.entries.size(), 2u) << "the hidden bid left out";
    // The table prefix is dropped, so the entry fits I_LAST of the tick table as well as of the
    // minute one.
    EXPECT_EQ(fields.entries[0].key, "I_LAST");
    EXPECT_EQ(fields.entries[0].graphtype, 4);
    EXPECT_EQ(fields.entries[0].color1, RGB(9, 8, 7));
    EXPECT_EQ(fields.entries[0].axistype, 1);
    EXPECT_EQ(fields.entries[1].key, "I_LASTVOLLOT");
    EXPECT_EQ(fields.entries[1].graphtype, 5);
    ASSERT_EQ(data.GetIndicators().size(), 1u);
    EXPECT_EQ(data.GetIndicators()[0].functionName, "RSI");

    CGraphTemplateData empty;
    // A new CGraphTemplateData already holds two stock entries, so an empty chart has to clear
    // them, not just add nothing.
    FillTemplateFields(GraphConfig{}, empty);
    EXPECT_EQ(empty.GetFieldSettings().intervalType, kIntervalMinutes);
    EXPECT_EQ(empty.GetFieldSettings().intervalPeriod, 1);
    EXPECT_TRUE(empty.GetFieldSettings().entries.empty());
    EXPECT_TRUE(empty.GetIndicators().empty());
}

}  // namespace
