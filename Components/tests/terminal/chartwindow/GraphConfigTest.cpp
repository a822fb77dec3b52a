/*
 * Checks how a chart's interval is read from its zones and when two indicators count as the same.
 * GetGraphPeriod throws if it finds no instrument, while GetInterval answers minutes by 1 for the
 * same config. IsSameIndicator is tried with changes of look, which must not matter, and with
 * single changes that must.
 */
#include "terminal/chartwindow/GraphConfig.h"

#include <gtest/gtest.h>

#include "terminal/foundation/Exception.h"

namespace {

SGraphConfigInstrument Instrument(const char* code, int type, int period) {
    SGraphConfigInstrument instrument;
    instrument.seccode = code;
    instrument.market = "TQBR";
    instrument.intervalType = type;
    instrument.intervalPeriod = period;
    return instrument;
}

// Zone 0 is empty, so the search goes on to zone 1 and takes its first instrument: days by 1, not
// GAZP's minutes by 5.
TEST(GraphConfig, TheIntervalIsThatOfTheFirstZoneWithAnInstrument) {
    GraphConfig config(2);
    config[1].instruments = {Instrument("SBER", kIntervalDays, 1), Instrument("GAZP", kIntervalMinutes, 5)};
    EXPECT_EQ(GetGraphPeriod(config).seccode, "SBER");
    // GetInterval takes the period before the type. Both are int, so swapped arguments would still
    // compile.
    int period = 0, type = 0;
    GetInterval(config, period, type);
    EXPECT_EQ(type, kIntervalDays);
    EXPECT_EQ(period, 1);
    EXPECT_EQ(config[1].instruments[0].ModelName(), "TQBRSBER");
}

TEST(GraphConfig, WithoutInstrumentsTheIntervalIsOneMinute) {
    const struct {
        GraphConfig config;
        const char* message;
    } cases[] = {{GraphConfig(), "m_graphConfig is empty"},
                 {GraphConfig(3), "No instrument in graph was found"}};
    for (const auto& c : cases) {
        try {
            GetGraphPeriod(c.config);
            // Reached when nothing was thrown; it records the failure and lets the GetInterval
            // checks below still run.
            ADD_FAILURE() << c.message;
        } catch (const Win32::CException& e) {
            EXPECT_STREQ(e.GetWhere(), "CGraphWindow::GetGraphPeriod");
            EXPECT_STREQ(e.GetMessage(), c.message);
        }
        int period = 0, type = 0;
        GetInterval(c.config, period, type);
        EXPECT_EQ(period, 1);
        EXPECT_EQ(type, kIntervalMinutes);
    }
}

TEST(GraphConfig, IndicatorsAreEqualWhateverTheirLinesLookLike) {
    QvGraph::CMathModelConfig base;
    base.functionName = "SMA";
    base.parameters = {CVarType(30.0)};
    QvGraph::CMathModelConfig look = base;
    look.color1 = RGB(255, 0, 0);
    look.linewidth2 = 4;
    look.style3 = QvGraph::kLineHistogram;
    look.linestyle1 = PS_DOT;
    EXPECT_TRUE(IsSameIndicator(base, look));

    using Change = void (*)(QvGraph::CMathModelConfig&);
    // Each change touches one field of a fresh copy of base, so the index in a failure message
    // points to the field the comparison missed.
    const Change changes[] = {
        [](QvGraph::CMathModelConfig& c) { c.functionName = "EMA"; },
        [](QvGraph::CMathModelConfig& c) { c.displacementOX = 1; },
        [](QvGraph::CMathModelConfig& c) { c.displacementOY = 0.5; },
        [](QvGraph::CMathModelConfig& c) { c.settlementEmaType = 1; },
        [](QvGraph::CMathModelConfig& c) { c.extraInteger = 1; },
        [](QvGraph::CMathModelConfig& c) { c.inputPriceType = 3; },
        [](QvGraph::CMathModelConfig& c) { c.axis = 1; },
        [](QvGraph::CMathModelConfig& c) { c.parameters[0] = CVarType(31.0); },
        [](QvGraph::CMathModelConfig& c) { c.parameters.push_back(CVarType(2.0)); },
        [](QvGraph::CMathModelConfig& c) { c.precision = 5; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        QvGraph::CMathModelConfig changed = base;
        changes[i](changed);
        EXPECT_FALSE(IsSameIndicator(base, changed)) << "change " << i;
    }
}

}  // namespace
