/*
 * Checks the switch of a chart from one period to another: the menu command gives an interval,
 * SwitchConfigPeriod edits the config and tells whether history must be loaded again, and the
 * mouse wheel picks the next command. MinuteChart builds a chart with the price and volume of both
 * trade tables and a bid, and Find looks up a series after the switch. Periods of days and longer
 * are counted in minutes here, so a day is 1440.
 */
#include "terminal/chartwindow/PeriodSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace period_switch_test {

SGraphConfigParam Series(const char* key, bool check, int axis = 2, bool legend = false) {
    SGraphConfigParam param;
    param.key = key;
    param.check = check;
    param.style = 2;
    param.startstyle = 2;
    param.axis = axis;
    param.legendvisible = legend;
    return param;
}

// Sets the current and the start interval type alike, as on a chart that has not been switched
// yet.
SGraphConfigInstrument Instrument(std::vector<SGraphConfigParam> params, int type, int period) {
    SGraphConfigInstrument instrument;
    instrument.seccode = "SBER";
    instrument.market = "TQBR";
    instrument.intervalType = instrument.startIntervalType = type;
    instrument.intervalPeriod = period;
    instrument.params = std::move(params);
    return instrument;
}

// Last price and volume of both trade tables and the quotes' bid, as a chart opened on minutes has.
GraphConfig MinuteChart(int type, int period) {
    GraphConfig config(1);
    const bool ticks = type == kIntervalTicks;
    // The minute price has axis 1 and a legend, the tick price axis 2 and none, so a look carried
    // over can be told from the one the target had.
    config[0].instruments.push_back(Instrument(
        {Series("tabTradesMin.I_LAST", !ticks, 1, true), Series("tabAllTrades.I_LAST", ticks, 2, false),
         Series("tabTradesMin.I_LASTVOLLOT", false), Series("tabAllTrades.I_LASTVOLLOT", false),
         Series("tabQuotes.I_BID", true)},
        type, period));
    // Params 2 and 3 are the two volumes. The one on the chart's own side is created but not
    // shown, a state the switch has to carry over too.
    config[0].instruments[0].params[2].onlycreate = !ticks;
    config[0].instruments[0].params[3].onlycreate = ticks;
    return config;
}

// Returns a reference, so a missing key cannot be answered with null; it throws, and gtest reports
// that as a failure of the test.
const SGraphConfigParam& Find(const GraphConfig& config, const std::string& key) {
    for (const SGraphConfigParam& param : config[0].instruments[0].params)
        if (param.key == key) return param;
    throw std::runtime_error(key);
}

// 33221 and 33233 lie just outside the known commands. A month counts as 30 days: 30 * 1440 =
// 43200.
TEST(PeriodSwitch, CommandsMapToTheirIntervals) {
    const struct {
        unsigned command;
        bool known;
        int type, period;
    } cases[] = {{33222, true, kIntervalTicks, 1},
                 {33224, true, kIntervalMinutes, 5},
                 {33229, true, kIntervalMinutes, 60},
                 {33230, true, kIntervalDays, 1440},
                 {33232, true, kIntervalMonths, 43200},
                 {33221, false, 0, 0},
                 {33233, false, 0, 0}};
    for (const auto& c : cases) {
        int type = 0, period = 0;
        EXPECT_EQ(PeriodOfCommand(c.command, type, period), c.known) << c.command;
        if (!c.known) continue;
        EXPECT_EQ(type, c.type) << c.command;
        EXPECT_EQ(period, c.period) << c.command;
    }
}

// A longer period alone does not force a reload: 20 to 40 minutes and days to weeks or months do
// without, while 5 to 10 minutes needs one. Ticks to minutes reloads although the period is 1 on
// both sides.
TEST(PeriodSwitch, TheTimeGridAndTheIntervalKindDecideTheReload) {
    const struct {
        int oldType, oldPeriod, newType, newPeriod;
        bool reload;
    } cases[] = {
        {kIntervalMinutes, 1, kIntervalMinutes, 5, true},
        {kIntervalMinutes, 20, kIntervalMinutes, 40, false},
        {kIntervalMinutes, 5, kIntervalMinutes, 10, true},
        {kIntervalDays, 1440, kIntervalWeeks, 10080, false},
        {kIntervalDays, 1440, kIntervalMonths, 43200, false},
        {kIntervalMinutes, 1, kIntervalTicks, 1, true},
        {kIntervalTicks, 1, kIntervalMinutes, 1, true},
    };
    for (const auto& c : cases) {
        GraphConfig config = MinuteChart(c.oldType, c.oldPeriod);
        EXPECT_EQ(SwitchConfigPeriod(config, c.oldType, c.oldPeriod, c.newType, c.newPeriod, {}), c.reload)
            << c.oldPeriod << " -> " << c.newPeriod;
        const SGraphConfigInstrument& instrument = config[0].instruments[0];
        EXPECT_EQ(instrument.intervalChanged, c.reload);
        EXPECT_EQ(instrument.intervalType, c.newType);
        EXPECT_EQ(instrument.intervalPeriod, c.newPeriod);
        // Raised in every case, also where the history is kept, because the shown series still
        // have to be built for the new period.
        EXPECT_TRUE(instrument.seriesChanged);
    }
}

// The return value and the instrument's flag can differ: the step from 1 to 5 minutes asks for a
// reload, but an instrument that shows no trades is not marked for it.
TEST(PeriodSwitch, AQuotesOnlyInstrumentKeepsItsHistory) {
    GraphConfig config(1);
    config[0].instruments.push_back(Instrument({Series("tabQuotes.I_BID", true)}, kIntervalMinutes, 1));
    EXPECT_TRUE(SwitchConfigPeriod(config, kIntervalMinutes, 1, kIntervalMinutes, 5, {}));
    EXPECT_FALSE(config[0].instruments[0].intervalChanged);
    EXPECT_TRUE(config[0].instruments[0].params[0].check) << "quotes fit every interval";
}

TEST(PeriodSwitch, TicksAndBarsExchangeTheirTradeSeriesWithTheirLook) {
    GraphConfig config = MinuteChart(kIntervalMinutes, 5);
    SwitchConfigPeriod(config, kIntervalMinutes, 5, kIntervalTicks, 1, {});
    EXPECT_FALSE(Find(config, "tabTradesMin.I_LAST").check);
    EXPECT_TRUE(Find(config, "tabAllTrades.I_LAST").check);
    EXPECT_EQ(Find(config, "tabAllTrades.I_LAST").axis, 1);
    EXPECT_TRUE(Find(config, "tabAllTrades.I_LAST").legendvisible);
    EXPECT_FALSE(Find(config, "tabTradesMin.I_LASTVOLLOT").onlycreate);
    EXPECT_TRUE(Find(config, "tabAllTrades.I_LASTVOLLOT").onlycreate) << "created, not shown, as before";
    EXPECT_FALSE(Find(config, "tabAllTrades.I_LASTVOLLOT").check);
    EXPECT_TRUE(Find(config, "tabQuotes.I_BID").check);

    // Runs on the config the first switch left, so the minute price gets its axis back from the
    // tick price that held it meanwhile.
    SwitchConfigPeriod(config, kIntervalTicks, 1, kIntervalMinutes, 5, {});
    EXPECT_TRUE(Find(config, "tabTradesMin.I_LAST").check);
    EXPECT_FALSE(Find(config, "tabAllTrades.I_LAST").check);
    EXPECT_EQ(Find(config, "tabTradesMin.I_LAST").axis, 1);
    EXPECT_TRUE(Find(config, "tabTradesMin.I_LASTVOLLOT").onlycreate);
    EXPECT_FALSE(Find(config, "tabAllTrades.I_LASTVOLLOT").onlycreate);
    EXPECT_TRUE(Find(config, "tabQuotes.I_BID").check);
}

// The minute period is held within 1 to 1440: 0 becomes 1 and 5000 becomes 1440.
TEST(PeriodSwitch, PeriodsOutsideTheRangeAreBrought) {
    GraphConfig config = MinuteChart(kIntervalMinutes, 1);
    SwitchConfigPeriod(config, kIntervalMinutes, 1, kIntervalMinutes, 0, {});
    EXPECT_EQ(config[0].instruments[0].intervalPeriod, 1);
    SwitchConfigPeriod(config, kIntervalMinutes, 1, kIntervalMinutes, 5000, {});
    EXPECT_EQ(config[0].instruments[0].intervalPeriod, 1440);
}

// The wheel walks nine commands, 33222 (ticks) to 33230 (days), at positions 0 to 8. Weeks and
// months act as positions 9 and 10, and the sum wraps by nine: months plus 1 is 11, which gives 2
// and so 33224, while months minus 1 is 9, which gives 0 and so 33222.
TEST(PeriodSwitch, TheWheelWalksTheListAndWrapsAtItsEnds) {
    const struct {
        int type, period, steps;
        unsigned command;
    } cases[] = {
        {kIntervalMinutes, 60, 1, 33230},                                    // 60 minutes to days
        {kIntervalDays, 1440, 1, 33222},                                     // days wrap to ticks
        {kIntervalWeeks, 10080, 1, 33223},                                   // weeks go on to 1 minute
        {kIntervalMonths, 43200, 1, 33224}, {kIntervalTicks, 1, -1, 33230},  // ticks back to days
        {kIntervalTicks, 1, 1, 33223},      {kIntervalMinutes, 5, -1, 33223},
        {kIntervalMinutes, 5, 2, 33226},    {kIntervalMinutes, 7, 1, 33223},  // off the list counts as ticks
        {kIntervalWeeks, 10080, -1, 33230}, {kIntervalMonths, 43200, -1, 33222},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelPeriodCommand(c.type, c.period, c.steps), c.command)
            << c.type << "/" << c.period << " " << c.steps;
}

// A notch is 120, and a smaller delta waits for the next one: 30 gives no step, then 90 completes
// it. After 60, the first -60 drops that rest and starts its own, and the second makes -120, one
// step back.
TEST(PeriodSwitch, WheelDeltasMakeWholeNotches) {
    const struct {
        std::vector<int> deltas;
        std::vector<int> steps;
    } cases[] = {
        {{120}, {1}},
        {{240}, {2}},
        {{60, 60}, {0, 1}},
        {{30, 90}, {0, 1}},
        {{-120, -40, -80}, {-1, 0, -1}},
        {{60, -60, -60}, {0, 0, -1}},  // a turn the other way drops what the first made
        {{1}, {0}},
    };
    for (const auto& c : cases) {
        // A new counter for each case, since it keeps the unfinished part of a notch between calls
        // to Add.
        CWheelSteps wheel;
        for (size_t k = 0; k < c.deltas.size(); ++k) EXPECT_EQ(wheel.Add(c.deltas[k]), c.steps[k]) << k;
    }
}

}  // namespace period_switch_test
