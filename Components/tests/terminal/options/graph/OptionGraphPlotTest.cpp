// The 2-D option graph's curves over the calculator's tables: curve groups from the modelled
// positions, the price grid, the P/L and Greek curves against QuantLib, the volatility smile and the
// initial margin through a margin library in miniature, and the charts they assemble.
#include "terminal/options/OptionGraphPlot.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Canvas.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace {

using namespace optgraph_test;
using QvOptionGraph::CGraph;
using QvOptionGraph::CSeries;

struct SGraph {
    // The pair is the volatility and the rate, both in percent, that price the groups of the
    // underlying Si.
    SGraph() { sources.models["Si"] = {25.0, 10.0}; }
    // Sets the selection and the axis before LoadCurveGroups, which makes the groups from them. No
    // curve is computed here; a test calls the Calc or Build method it needs.
    void Select(std::vector<std::string> names, int axis = kAxisPrice) {
        plot.GetPositions().names = std::move(names);
        plot.GetPositions().axisKind = axis;
        plot.LoadCurveGroups();
    }
    const std::vector<float>& Values(int chart, std::size_t array) { return plot.GetValues(chart).at(array); }

    // The order of these members matters: the sources are built over the tables and the plot over
    // the sources, so they must be created in this order and destroyed in reverse.
    STables tables;
    CFakeSources sources{tables.source};
    COptionGraphPlot plot{sources, nullptr, nullptr};
};

// A valuation day is the position's date less its number of days: 20.3.2025 less 5 gives
// 15.03.2025 for A. A row without a date is passed over silently, while an impossible date or a
// day out of reach is reported as a load problem.
TEST(OptionGraphAssembly, LoadsAGroupPerSelectedDatedPositionRow) {
    SGraph g;
    g.tables.Position(1, "A", "20.3.2025", 5);                           // row 0
    // These rows only move B to row 7. The palette repeats after seven rows, so B gets the colour
    // of row 0.
    for (int k = 2; k <= 7; ++k) g.tables.Futures(k, "A", 100, 1, 100);  // rows 1 to 6
    g.tables.Position(8, "B", "1.1.2025", 0, "Eu");                      // row 7: another underlying
    g.tables.Position(9, "C", "", 3);
    g.tables.Position(10, "D", "31.02.2025", 3);
    g.tables.Position(11, "E", "1.1.2025", 0);
    g.tables.Position(12, "F", "1.1.2025", 800000);  // a valuation day before the calendar's first
    g.sources.models["Si"] = {30.5, 7.0};
    // Deliberately unlike Si's pair: B sits on Eu, yet must be priced with Si's 30.5 and 7.
    g.sources.models["Eu"] = {99.0, 99.0};
    g.Select({"A", "B", "C", "D", "F"});

    const auto& groups = g.plot.GetCurveGroups();
    ASSERT_EQ(groups.size(), 2u) << "C has no date, D no real one, E is not selected, F none in reach";
    EXPECT_EQ(g.plot.GetUnderlying(), "Si");
    struct {
        const char* name;
        const char* date;
        std::int64_t key;
    } const expected[] = {{"A", "15.03.2025", 1}, {"B", "01.01.2025", 8}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(groups[i].positionName, expected[i].name);
        EXPECT_EQ(groups[i].date, expected[i].date);
        EXPECT_EQ(groups[i].rowKey, expected[i].key);
        EXPECT_EQ(groups[i].firstColour, 0x00FF00u) << "rows 0 and 7 take the same palette colour";
        EXPECT_EQ(groups[i].secondColour, groups[i].firstColour);
        EXPECT_EQ(groups[i].firstWidth, 1);
        EXPECT_EQ(groups[i].secondWidth, 2);
        EXPECT_DOUBLE_EQ(groups[i].volatility, 30.5) << "the window's underlying prices every group";
        EXPECT_DOUBLE_EQ(groups[i].rate, 7.0);
    }
    ASSERT_EQ(g.plot.GetLoadProblems().size(), 2u);
    EXPECT_NE(g.plot.GetLoadProblems()[0].find("31.02.2025"), std::string::npos);
    EXPECT_NE(g.plot.GetLoadProblems()[1].find("\"F\""), std::string::npos);

    // With no model to ask, the group falls back to 25 and 10. `groups` is a reference, so it
    // shows the list as the second Select leaves it.
    g.sources.models.clear();
    g.Select({"A"});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_DOUBLE_EQ(groups[0].volatility, 25.0);
    EXPECT_DOUBLE_EQ(groups[0].rate, 10.0);
}

// A day or month may have one digit, but all three parts are needed, nothing may follow the year,
// and the day must exist: 29 February passes for 2024 and fails for 2025.
TEST(OptionGraphAssembly, PositionDatesAreCheckedCalendarDays) {
    struct {
        const char* text;
        bool valid;
    } const cases[] = {{"20.3.2025", true},  {"29.02.2024", true}, {"29.02.2025", false},
                       {"1.13.2025", false}, {"20.3", false},      {"20.3.2025x", false},
                       {"", false},          {"a.b.c", false}};
    for (const auto& c : cases) EXPECT_EQ(ParsePositionDate(c.text).has_value(), c.valid) << c.text;
    // Across the spring clock change and a leap day, whole days only.
    EXPECT_EQ(*ParsePositionDate("31.03.2025") - *ParsePositionDate("29.03.2025"), 2);
    // Parsed dates are day numbers, so plain subtraction steps over the month's end; formatting
    // pads day and month to two digits.
    EXPECT_EQ(FormatPositionDate(*ParsePositionDate("1.3.2024") - 1), "29.02.2024");
}

TEST(OptionGraphAssembly, SeriesNamesAndLabelsReadTheSameUnderAnyLocale) {
    SOptionCurveGroup group;
    group.positionName = "Позиция";
    group.date = "15.03.2025";
    group.volatility = 25.9;
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text that the returned pointer
    // shows.
    const std::string kept = saved ? saved : "C";
    for (const char* locale : {"C", "ru_RU.UTF-8"}) {
        // A machine without the locale skips that round instead of failing it.
        if (!std::setlocale(LC_NUMERIC, locale)) continue;
        // The series name keeps two decimals with a point, even where the locale writes a comma,
        // while the label cuts the fraction: 25.9 is 25.90 in one and 25 in the other.
        EXPECT_EQ(COptionGraphPlot::GetGroupSeriesName(group), "Позиция-15.03.2025-25.90") << locale;
        EXPECT_EQ(COptionGraphPlot::GetGroupLabel(group), "Позиция 15.03.2025 25%")
            << "truncated, " << locale;
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, kept.c_str());
}

// A position with a call of strike 100 and a futures quoted at 120.
void CallAndFutures(STables& t) {
    t.Position(1, "P", "20.3.2025", 30);
    t.Option(2, "P", kOptionCall, 100, 5, 1, 30);
    // The numbers are the opening price, the quantity and the quote; at 120 this row alone is 20
    // in profit.
    t.Futures(3, "P", 100, 1, 120);
}

// Without desk strikes the range runs from half the lowest price of the position, 100 / 2 = 50, to
// twice the highest, 120 * 2 = 240. With strikes 90 to 110 it starts at 90 and is stretched to 120
// to take in the futures' quote.
TEST(OptionGraphAssembly, ThePriceRangeComesFromTheDeskStrikesOrElseFromThePosition) {
    struct {
        std::vector<double> deskStrikes;
        double lo, hi;
        std::vector<float> margin;
    } const cases[] = {{{}, 50, 240, {50, 97.5, 145, 192.5, 240}},
                       {{90, 100, 110}, 90, 120, {90, 97.5, 105, 112.5, 120}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deskStrikes.size());
        SGraph g;
        CallAndFutures(g.tables);
        g.tables.OptionDesk();
        int key = 10;
        for (double k : c.deskStrikes) g.tables.DeskOption(key++, "SiH5", "Si", "20.3.2025", k, kOptionCall);
        // Counting this strike of 10 would pull the lower end far below 90, so the row proves that
        // other underlyings are left out.
        g.tables.DeskOption(key++, "EuH5", "Eu", "20.3.2025", 10, kOptionCall);  // another underlying
        CFakeMarginClient margin;
        g.sources.margin = &margin;
        g.Select({"P"});
        g.plot.CalcPLByPrice();
        const auto& x = g.plot.GetX(kChartPL);
        ASSERT_EQ(x.size(), 200u);
        EXPECT_FLOAT_EQ(x.front(), c.lo);
        EXPECT_LT(x.back(), c.hi);
        // The 200 points start at the lower end and stop short of the upper one. From 50 to 240 a
        // step is 0.95, so the last lies near 239.05; two steps are allowed because desk strikes
        // may displace points.
        EXPECT_GT(x.back(), c.hi - 2 * (c.hi - c.lo) / 200);
        g.plot.CalcMarginByPrice();
        // The margin grid has five points and does include both ends: (240 - 50) / 4 = 47.5 gives
        // 50, 97.5, 145, 192.5 and 240.
        EXPECT_EQ(g.plot.GetX(kChartMargin), c.margin);
    }
}

TEST(OptionGraphAssembly, DeskStrikesTakeThePlaceOfTheGridPointsAfterThem) {
    struct {
        std::vector<double> strikes;
        std::vector<float> after100;  // the points that follow 100.0
    } const cases[] = {{{80, 100.1, 120}, {100.1f, 100.4f, 100.6f}},
                       {{80, 100.05, 100.1, 120}, {100.05f, 100.1f, 100.6f}}};
    for (const auto& c : cases) {
        SGraph g;
        g.tables.Position(1, "P", "20.3.2025", 30);
        g.tables.Option(2, "P", kOptionCall, 100, 5, 1, 30);
        int key = 10;
        for (double k : c.strikes) g.tables.DeskOption(key++, "SiH5", "Si", "20.3.2025", k, kOptionCall);
        g.Select({"P"});
        g.plot.CalcPLByPrice();
        g.plot.CalcGreeksByPrice();
        const auto& x = g.plot.GetX(kChartPL);
        ASSERT_EQ(x.size(), 200u);
        // Looks for 100 by distance, since the points are floats reached by calculation, then
        // makes sure that three more follow.
        std::size_t at = 0;
        while (at < x.size() && std::fabs(x[at] - 100.0f) > 1e-4f) ++at;
        ASSERT_LT(at + 3, x.size());
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(x[at + 1 + i], c.after100[i], 1e-4) << i;
        EXPECT_EQ(g.plot.GetX(kChartDelta), x) << "the Greeks share the P/L grid";
    }
}

// The one strike is 100 and no days are left, so both axes have a length of zero. Each builder
// must still make the group's series, with no points in it.
TEST(OptionGraphAssembly, ARangeOfOnePriceAndNoDaysMakeNoPoint) {
    SGraph g;
    g.tables.Position(1, "P", "20.3.2025", 0);
    g.tables.Option(2, "P", kOptionCall, 100, 5, 1, 0);
    g.tables.DeskOption(10, "SiH5", "Si", "20.3.2025", 100, kOptionCall);
    g.tables.DeskFutures(20, "SiH5", "Si", "15.3.2025");
    g.tables.Quote(30, "SiH5", 100);
    g.Select({"P"});
    for (int axis : {kAxisPrice, kAxisDays}) {
        SCOPED_TRACE(axis);
        // The axis is changed without loading again, so both rounds use the same groups.
        g.plot.GetPositions().axisKind = axis;
        g.plot.BuildPLGraph();
        g.plot.BuildGreekGraphs();
        for (int chart : {kChartPL, kChartDelta, kChartVega}) {
            EXPECT_TRUE(g.plot.GetX(chart).empty());
            CSeries* series = g.plot.GetChart(chart)->FindSeries(
                COptionGraphPlot::GetGroupSeriesName(g.plot.GetCurveGroups()[0]));
            ASSERT_NE(series, nullptr);
            EXPECT_EQ(series->GetPointCount(), 0);
        }
    }
}

// Long call 100 at 5, two short puts 95 at 2, futures -2 at 100; 30 days, 25 %, 10 %.
struct SReferencePosition : SGraph {
    // The option rows carry 99 days while the reference is computed with 30, so a curve priced
    // from the row's own number would not match.
    SReferencePosition() {
        tables.Position(1, "Q", "20.3.2025", 30);
        tables.Option(2, "Q", kOptionCall, 100, 5, 1, 99, "20.3.2025");
        tables.Option(3, "Q", kOptionPut, 95, 2, -2, 99, "20.3.2025");
        tables.Futures(4, "Q", 100, -2, 100);
        // The strikes fix the grid at 80 to 120 with a step of 0.2. The inner ones, 95 and 100,
        // fall on the 75th and 100th step, so they shift no point.
        for (double k : {80.0, 95.0, 100.0, 120.0})
            tables.DeskOption(static_cast<int>(k), "SiH5", "Si", "20.3.2025", k, kOptionCall);
        Select({"Q"});
    }
    struct SOption {
        int kind;
        double strike, open, quantity;
    };
    // Repeats the two option rows above for the reference sums; change both together.
    const std::vector<SOption> options{{kOptionCall, 100, 5, 1}, {kOptionPut, 95, 2, -2}};
};

TEST(OptionGraphCurves, PLAndGreeksByPriceAgreeWithQuantLibAtEveryGridPoint) {
    SReferencePosition p;
    p.plot.CalcPLByPrice();
    p.plot.CalcGreeksByPrice();
    const auto& x = p.plot.GetX(kChartPL);
    ASSERT_EQ(x.size(), 200u);
    // The shift h used for the differences equals the grid step, 40 / 200.
    const double h = 0.2, days = 30, rate = 10, vol = 25;
    // Per point and option: P(S), P(S + h), P(S + 2h), P(v + 1), P(d - 1).
    std::vector<std::string> lines;
    // The nesting here, price outside and option inside with five lines for each pair, must be the
    // same as in the loop that reads the results, which moves on by five.
    for (float s : x)
        for (const auto& o : p.options) {
            lines.push_back(Line(o.kind, days, o.strike, s, rate, vol));
            lines.push_back(Line(o.kind, days, o.strike, s + h, rate, vol));
            lines.push_back(Line(o.kind, days, o.strike, s + 2 * h, rate, vol));
            lines.push_back(Line(o.kind, days, o.strike, s, rate, vol + 1));
            lines.push_back(Line(o.kind, days - 1, o.strike, s, rate, vol));
        }
    const std::vector<double> ql = ReferencePrices(lines);
    ASSERT_EQ(ql.size(), lines.size());
    std::size_t n = 0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const double s = x[j];
        // Starts from the futures alone: it has the same result now and at expiry, a delta equal
        // to its quantity and no other Greek. At 110 it gives -2 * 10 = -20.
        double now = -2 * (s - 100), expiry = now, delta = -2, gamma = 0, vega = 0, theta = 0;
        for (const auto& o : p.options) {
            const double* q = &ql[n];
            n += 5;
            const double intrinsic =
                o.kind == kOptionCall ? std::max(s - o.strike, 0.0) : std::max(o.strike - s, 0.0);
            // The present value is not let below the intrinsic one, whereas the Greeks below use
            // the raw prices.
            now += (std::max(q[0], intrinsic) - o.open) * o.quantity;
            // At 110 the call adds 10 - 5 = 5 and the two short puts (0 - 2) * -2 = 4, so the
            // expiry curve stands at -20 + 5 + 4 = -11.
            expiry += (intrinsic - o.open) * o.quantity;
            // Delta is a forward difference over h, and gamma is the change between two
            // neighbouring ones, divided by h again.
            delta += (q[1] - q[0]) / h * o.quantity;
            gamma += ((q[2] - q[1]) / h - (q[1] - q[0]) / h) / h * o.quantity;
            vega += (q[3] - q[0]) * o.quantity;
            // This is the change in value when one day passes, P(d - 1) - P(d), times the
            // quantity, so a long option that loses time value has a negative theta.
            theta += (q[0] - q[4]) * -o.quantity;
        }
        SCOPED_TRACE("S " + std::to_string(s));
        EXPECT_NEAR(p.Values(kChartPL, 0)[j], now, 2e-3);
        EXPECT_NEAR(p.Values(kChartPL, 1)[j], expiry, 2e-3);
        // A price error of the normal approximation (under 1e-5 here) grows by 1/h in a difference.
        EXPECT_NEAR(p.Values(kChartDelta, 0)[j], delta, 5e-4);
        // Wider than for delta, because gamma divides by h twice, which multiplies a price error
        // by about 25.
        EXPECT_NEAR(p.Values(kChartGamma, 0)[j], gamma, 3e-3);
        EXPECT_NEAR(p.Values(kChartVega, 0)[j], vega, 2e-4);
        EXPECT_NEAR(p.Values(kChartTheta, 0)[j], theta, 2e-4);
    }
}

// At 120 the call of strike 100 is worth 20 and cost 5, which leaves 15. The present curve may lie
// higher by its time value, but not lower.
TEST(OptionGraphCurves, ALongCallAt120ShowsItsIntrinsicValueAtExpiry) {
    SGraph g;
    CallAndFutures(g.tables);
    for (double k : {100.0, 120.0, 140.0})
        g.tables.DeskOption(static_cast<int>(k), "SiH5", "Si", "20.3.2025", k, kOptionCall);
    g.Select({"P"});
    g.plot.CalcPLByPrice();
    const auto& x = g.plot.GetX(kChartPL);
    // Compared with a tolerance because the grid point 120 is the sum of float steps and need not
    // be exact.
    const auto at = std::find_if(x.begin(), x.end(), [](float v) { return std::fabs(v - 120) < 1e-3; });
    ASSERT_NE(at, x.end());
    const std::size_t j = static_cast<std::size_t>(at - x.begin());
    // With the futures bought at 100: 20 more on both curves.
    EXPECT_NEAR(g.Values(kChartPL, 1)[j], 15 + 20, 1e-3);
    EXPECT_GE(g.Values(kChartPL, 0)[j], 15 + 20 - 1e-3);
}

// The axis runs from 0 in steps of 0.5, so entry 199 is 99.5 and entry 100 is a volatility of 50
// %. The price is held at the quote of 90, where a put of strike 100 bought at 0 is worth 10.
TEST(OptionGraphCurves, OnTheVolatilityAxisTheFirstPointIsIntrinsic) {
    SGraph g;
    g.tables.Position(1, "P", "20.3.2025", 30);
    g.tables.Option(2, "P", kOptionPut, 100, 0, 1, 30);
    g.tables.Quote(10, "SiH5", 90);
    g.Select({"P"}, kAxisVolatility);
    g.plot.CalcPLByVolatility();
    g.plot.CalcGreeksByVolatility();
    ASSERT_EQ(g.plot.GetX(kChartPL).size(), 200u);
    EXPECT_FLOAT_EQ(g.plot.GetX(kChartPL)[199], 99.5f);
    EXPECT_NEAR(g.Values(kChartPL, 0)[0], 10, 1e-4)
        << "a put without volatility is worth its intrinsic value";
    EXPECT_NEAR(g.Values(kChartDelta, 0)[0], -1, 1e-4) << "the slope of the intrinsic value";
    EXPECT_GT(g.Values(kChartPL, 0)[100], 10) << "volatility adds value";
}

// The labels rise from 0 to 30 * 199 / 200 = 29.85, while the days left fall along the same
// entries. The curve therefore reads from today on the left to expiry on the right.
TEST(OptionGraphCurves, OnTheDaysAxisValuesStandMirroredUnderTheirDayLabels) {
    SGraph g;
    CallAndFutures(g.tables);
    g.tables.Quote(10, "SiH5", 120);
    g.Select({"P"}, kAxisDays);
    g.plot.CalcPLByTime();
    g.plot.CalcGreeksByTime();
    const auto& x = g.plot.GetX(kChartPL);
    ASSERT_EQ(x.size(), 200u);
    EXPECT_FLOAT_EQ(x[0], 0);
    EXPECT_NEAR(x[199], 30.0 * 199 / 200, 1e-4);
    // Entry 199 is valued with 0 days left: the intrinsic 15 and the futures' 20.
    EXPECT_NEAR(g.Values(kChartPL, 0)[199], 35, 1e-3);
    // With nearly the full 30 days left, the call still has time value on top of the 35.
    EXPECT_GT(g.Values(kChartPL, 0)[0], 35.5);
    // The Greeks mirror alike: the call's delta is nearer 1 close to expiry.
    EXPECT_GT(g.Values(kChartDelta, 0)[199], g.Values(kChartDelta, 0)[0]);
}

TEST(OptionGraphCurves, AFuturesHasAFlatDeltaOnEveryAxis) {
    for (int axis : {kAxisPrice, kAxisVolatility, kAxisDays}) {
        SCOPED_TRACE(axis);
        SGraph g;
        g.tables.Position(1, "F", "20.3.2025", 30);
        g.tables.Futures(2, "F", 100, 3, 100);
        // The quantity of 0 keeps the option out of the sums, so the delta of 3 comes from the
        // futures alone.
        g.tables.Option(3, "F", kOptionCall, 100, 5, 0, 30);  // gives the days axis its length
        g.tables.DeskOption(10, "SiH5", "Si", "20.3.2025", 90, kOptionCall);
        g.tables.DeskOption(11, "SiH5", "Si", "20.3.2025", 110, kOptionCall);
        // The two strikes above give the price axis its range; on the other two axes the price
        // stands still at this quote.
        g.tables.Quote(20, "SiH5", 100);
        g.Select({"F"}, axis);
        g.plot.BuildGreekGraphs();
        ASSERT_EQ(g.plot.GetX(kChartDelta).size(), 200u);
        for (std::size_t j = 0; j < 200; ++j) {
            ASSERT_FLOAT_EQ(g.Values(kChartDelta, 0)[j], 3) << j;
            ASSERT_FLOAT_EQ(g.Values(kChartGamma, 0)[j], 0) << j;
            ASSERT_FLOAT_EQ(g.Values(kChartTheta, 0)[j], 0) << j;
            ASSERT_FLOAT_EQ(g.Values(kChartVega, 0)[j], 0) << j;
        }
    }
}

// The two positions differ in the sign of the quantity alone. The Greeks hold one array a group,
// in the order of the rows, so array 0 is L and array 1 is S.
TEST(OptionGraphCurves, AShortOptionTurnsTheSignOfEveryGreek) {
    SGraph g;
    g.tables.Position(1, "L", "20.3.2025", 30);
    g.tables.Option(2, "L", kOptionCall, 100, 5, 1, 30);
    g.tables.Position(3, "S", "20.3.2025", 30);
    g.tables.Option(4, "S", kOptionCall, 100, 5, -1, 30);
    g.tables.DeskOption(10, "SiH5", "Si", "20.3.2025", 80, kOptionCall);
    g.tables.DeskOption(11, "SiH5", "Si", "20.3.2025", 120, kOptionCall);
    g.Select({"L", "S"});
    g.plot.CalcGreeksByPrice();
    for (int chart : {kChartDelta, kChartGamma, kChartTheta, kChartVega}) {
        SCOPED_TRACE(chart);
        for (std::size_t j = 0; j < 200; ++j) ASSERT_FLOAT_EQ(g.Values(chart, 1)[j], -g.Values(chart, 0)[j]);
    }
    const auto& theta = g.Values(kChartTheta, 1);
    EXPECT_GT(*std::min_element(theta.begin(), theta.end()), 0) << "time works for the writer";
}

// With prices on the axis the P/L chart has two curves a group and each Greek chart one. Curve i
// must show the value array i, and the x values must be those of the calculation.
TEST(OptionGraphCharts, EachChartHasItsZoneCurvesAndCurrentPriceMark) {
    SReferencePosition p;
    p.tables.DeskFutures(20, "SiH5", "Si", "15.3.2025");
    // The step sets the number format of the axis, and the last price below it feeds the mark of
    // the current price.
    p.sources.steps["SiH5"] = 1;
    p.sources.lasts["SiH5"] = 101;
    p.plot.BuildPLGraph();
    p.plot.BuildGreekGraphs();
    const std::string name = COptionGraphPlot::GetGroupSeriesName(p.plot.GetCurveGroups()[0]);
    struct {
        int chart;
        const char* zone;
        std::vector<std::string> curves;
    } const charts[] = {{kChartPL, "P/L", {"PL_NOW", "PL_EXP"}},
                        {kChartDelta, "Дельта", {"DELTA"}},
                        {kChartGamma, "Гамма", {"GAMMA"}},
                        {kChartTheta, "Тета", {"THETA"}},
                        {kChartVega, "Вега", {"VEGA"}}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.zone);
        CGraph* chart = p.plot.GetChart(c.chart);
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(chart->GetZones().size(), 1u);
        const auto& zone = *chart->GetZones()[0];
        EXPECT_EQ(zone.GetTitle(), c.zone);
        EXPECT_EQ(zone.GetMainLegend().GetXAxisType(), 1);
        EXPECT_TRUE(zone.IsCurrentXShown());
        EXPECT_EQ(chart->GetXAxis()->GetFormat(), "%.0f") << "a step of 1";
        CSeries* series = chart->FindSeries(name);
        ASSERT_NE(series, nullptr);
        ASSERT_EQ(series->GetCurveCount(), static_cast<int>(c.curves.size()));
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            EXPECT_EQ(series->GetCurve(static_cast<int>(i))->GetKey(), c.curves[i]);
            EXPECT_EQ(series->GetCurve(static_cast<int>(i))->GetValues(), p.Values(c.chart, i));
        }
        EXPECT_EQ(series->GetXValues(), p.plot.GetX(c.chart));
        EXPECT_EQ(zone.GetCurveDraws().size(), c.curves.size());
    }

    p.plot.GetPositions().axisKind = kAxisVolatility;
    // Gives the volatility axis the underlying price at which its curve is computed.
    p.tables.Quote(30, "SiH5", 100);
    p.plot.BuildPLGraph();
    EXPECT_FALSE(p.plot.GetChart(kChartPL)->GetZones()[0]->IsCurrentXShown()) << "a mark only on prices";
    EXPECT_EQ(p.plot.GetChart(kChartPL)->GetXAxis()->GetFormat(), "%.0f");
    EXPECT_EQ(p.plot.GetChart(kChartPL)->FindSeries(name)->GetCurveCount(), 1) << "no expiry curve";
}

TEST(OptionGraphCharts, EveryChartDrawsItsCurvesInTheGroupsColours) {
    SReferencePosition p;
    p.tables.Position(10, "R", "20.3.2025", 30);  // row 4: the palette's fifth colour, blue
    p.tables.Option(11, "R", kOptionPut, 100, 4, 1, 30);
    p.tables.DeskFutures(20, "SiH5", "Si", "15.3.2025");
    // Calls and puts take turns at strikes 90 to 110, so that the smile has points on both sides.
    for (int i = 0; i < 5; ++i)
        p.tables.DeskOption(30 + i, "SiH5", "Si", "20.4.2025", 90 + 5 * i, i % 2 ? kOptionPut : kOptionCall,
                            20 + i);
    CFakeMarginClient margin;
    margin.prices["SiH5"] = {50, 100};
    p.sources.margin = &margin;
    p.Select({"Q", "R"});
    ASSERT_EQ(p.plot.GetCurveGroups().size(), 2u);
    EXPECT_EQ(p.plot.GetCurveGroups()[1].firstColour, 0xFF0000u);
    // One call has to leave all the charts in place, the margin chart included; `names` must list
    // them in the order of the chart numbers.
    p.plot.BuildAll(true);
    const char* names[] = {"pl", "delta", "gamma", "theta", "vega", "smile", "margin"};
    for (int chart = 0; chart < kOptionGraphChartCount; ++chart) {
        SCOPED_TRACE(names[chart]);
        ASSERT_NE(p.plot.GetChart(chart), nullptr);
        testing_support::Canvas canvas(640, 400);
        canvas.Fill(0xFFFFFF);
        RECT rect = canvas.rect();
        p.plot.GetChart(chart)->SetRect(rect);
        p.plot.GetChart(chart)->Draw(canvas.dc(), rect);
        canvas.Keep(std::string("optiongraph-") + names[chart]);
        int green = 0, blue = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            // Counts pixels of the group's exact colour; more than 50 means that a curve was
            // really drawn, not just made.
            green += testing_support::CountInRow(canvas, y, 0x00FF00);
            blue += testing_support::CountInRow(canvas, y, 0xFF0000);
        }
        // The smile draws its own colours: the calls' last-price curve is green too.
        EXPECT_GT(green, 50);
        if (chart != kChartSmile) {
            EXPECT_GT(blue, 50);
        }
    }
}

// The same position draws curves in the tests that add a futures row to the desk. Without that row
// the chart and its zone are made, but no series.
TEST(OptionGraphCharts, WithoutTheFuturesDeskThePriceChartStaysEmpty) {
    SReferencePosition p;
    p.plot.BuildPLGraph();
    CGraph* chart = p.plot.GetChart(kChartPL);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetZones().size(), 1u);
    std::vector<CSeries*> series;
    chart->CollectSeries(series);
    EXPECT_TRUE(series.empty());
}

// The names are compared as text. The twin's volatility, 25.001, prints as 25.00 like the first
// group's, so its series cannot be added and the group is removed from the list.
TEST(OptionGraphCharts, AGroupWhoseSeriesNameIsTakenIsErasedAndTheOthersKeepTheirValues) {
    SGraph g;
    g.tables.Position(1, "A", "20.3.2025", 30);
    g.tables.Option(2, "A", kOptionCall, 100, 5, 1, 30);
    g.tables.Position(3, "B", "20.3.2025", 30);
    g.tables.Option(4, "B", kOptionPut, 100, 5, 1, 30);
    g.tables.DeskOption(10, "SiH5", "Si", "20.3.2025", 80, kOptionCall);
    g.tables.DeskOption(11, "SiH5", "Si", "20.3.2025", 120, kOptionCall);
    g.tables.DeskFutures(20, "SiH5", "Si", "15.3.2025");
    g.Select({"A", "B"});
    auto& groups = g.plot.GetCurveGroups();
    SOptionCurveGroup twin = groups[0];
    twin.volatility += 0.001;  // the same to two decimals
    // Put between A and B, so that its removal shifts B from index 2 to index 1 after the values
    // were computed.
    groups.insert(groups.begin() + 1, twin);
    g.plot.BuildPLGraph();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].positionName, "B");
    CSeries* b = g.plot.GetChart(kChartPL)->FindSeries(COptionGraphPlot::GetGroupSeriesName(groups[1]));
    ASSERT_NE(b, nullptr);
    // The P/L keeps two arrays a group: 0 and 1 for A, 2 and 3 for the twin, 4 and 5 for B.
    // Reading by B's new index would take the twin's arrays.
    EXPECT_EQ(b->GetCurve(0)->GetValues(), g.Values(kChartPL, 4)) << "B's own values, computed third";
    g.plot.BuildGreekGraphs();
    EXPECT_EQ(g.plot.GetValues(kChartDelta).size(), 2u) << "later builders no longer see the twin";
}

// ---- smile ----

struct SSmile : SGraph {
    // The other rows are traps: Si itself and EuH5 fall earlier than SiH5 but must not be chosen,
    // and SiM5 falls later. The volatilities of 99 belong to an expiry that is not the latest.
    SSmile() {
        tables.Position(1, "P", "20.3.2025", 30);
        tables.Option(2, "P", kOptionCall, 100, 5, 1, 30);
        tables.DeskFutures(10, "Si", "Si", "1.1.2025");  // the underlying itself, earliest
        tables.DeskFutures(11, "SiM5", "Si", "15.06.2025");
        tables.DeskFutures(12, "SiH5", "Si", "15.03.2025");
        tables.DeskFutures(13, "EuH5", "Eu", "1.02.2025");
        int key = 100;
        // Of SiH5: a nearer expiry and ten calls and eight puts of the latest; SiM5 has its own.
        tables.DeskOption(key++, "SiH5", "Si", "20.1.2025", 100, kOptionCall, 99, 99, 99, 99);
        // The four numbers are last, bid, ask and Forts. Calls run from 100 to 190 and puts from
        // 100 to 170; the call at 130 has a last of 0, for a volatility that was not found.
        for (int i = 0; i < 10; ++i) {
            const double k = 100 + 10 * i;
            tables.DeskOption(key++, "SiH5", "Si", "20.2.2025", k, kOptionCall, i == 3 ? 0 : 20 + i, 19 + i,
                              21 + i, 22 + i);
            if (i < 8)
                tables.DeskOption(key++, "SiH5", "Si", "20.2.2025", k, kOptionPut, 30 + i, 29 + i, 31 + i,
                                  32 + i);
        }
        tables.DeskOption(key++, "SiM5", "Si", "20.5.2025", 300, kOptionCall, 50, 50, 50, 50);
        Select({"P"});
    }
};

TEST(OptionGraphSmile, TakesTheNearestFuturesAndItsLatestExpiryPairingByStrike) {
    SSmile s;
    s.plot.BuildSmileGraph();
    EXPECT_EQ(s.plot.GetSmileFuturesShortName(), "SiH5");
    EXPECT_EQ(s.plot.GetSmileFuturesFullName(), "SiH5 full");
    const auto& x = s.plot.GetX(kChartSmile);
    ASSERT_EQ(x.size(), 10u) << "every strike of either side";
    EXPECT_FLOAT_EQ(x.front(), 100);
    EXPECT_FLOAT_EQ(x.back(), 190);
    const auto& v = s.plot.GetValues(kChartSmile);
    // Two sides with four prices each.
    ASSERT_EQ(v.size(), 8u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[kSmileCallLast][i], i == 3 ? 0 : 20 + i);
        EXPECT_FLOAT_EQ(v[kSmileCallBid][i], 19 + i);
        EXPECT_FLOAT_EQ(v[kSmileCallForts][i], 22 + i);
        EXPECT_FLOAT_EQ(v[kSmilePutAsk][i], i < 8 ? 31 + i : 0) << "a strike without a put is a gap";
    }
    CGraph* chart = s.plot.GetChart(kChartSmile);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetZones()[0]->GetTitle(), "Улыбка IV(SiH5)");
    CSeries* series = chart->FindSeries("GROUPKEY");
    ASSERT_NE(series, nullptr);
    const auto* callLast = series->GetCurve(series->FindCurveIndex("Call-Last"));
    // The 0 stays in the value array, and the curve is what treats it as a gap, so the number of
    // points is still 10.
    EXPECT_TRUE(callLast->IsGap(callLast->GetValues()[3])) << "a volatility that was not found";
    EXPECT_EQ(series->GetPointCount(), 10);
}

// A curve is made when the switch of its side or of its price is on, and drawn when both are. With
// bid and puts on, the four put curves and Call-Bid are made, and Put-Bid alone is drawn.
TEST(OptionGraphSmile, TheSwitchesChooseTheCurvesMadeAndThoseDrawn) {
    struct {
        SVolatilityPanelFlags flags;
        std::vector<std::string> made;
        std::size_t drawn;
    } const cases[] = {
        {{false, false, false, true, false, false}, {"Call-Last", "Call-Bid", "Call-Ask", "Call-Forts"}, 0},
        {{true, false, false, false, false, false}, {"Call-Last", "Put-Last"}, 0},
        {{true, false, false, true, true, false},
         {"Call-Last", "Put-Last", "Call-Bid", "Put-Bid", "Call-Ask", "Put-Ask", "Call-Forts", "Put-Forts"},
         2},
        {{false, true, false, false, true, false},
         {"Put-Last", "Call-Bid", "Put-Bid", "Put-Ask", "Put-Forts"},
         1},
    };
    for (const auto& c : cases) {
        SSmile s;
        s.plot.GetSmileFlags() = c.flags;
        s.plot.BuildSmileGraph();
        CSeries* series = s.plot.GetChart(kChartSmile)->FindSeries("GROUPKEY");
        std::vector<std::string> made;
        for (int i = 0; i < series->GetCurveCount(); ++i) made.push_back(series->GetCurve(i)->GetKey());
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(s.plot.GetChart(kChartSmile)->GetZones()[0]->GetCurveDraws().size(), c.drawn);
    }
    SSmile s;
    s.plot.BuildSmileGraph();
    s.plot.GetSmileFlags().bid = true;
    // Changes what is drawn without building again. One more price adds a curve for each side, so
    // two become four.
    s.plot.UpdateSmilePriceCurves();
    EXPECT_EQ(s.plot.GetChart(kChartSmile)->GetZones()[0]->GetCurveDraws().size(), 4u)
        << "a switch redraws the curves already made";
}

TEST(OptionGraphSmile, PlotsTheDesksImpliedVolatilitiesWithinATenthOfQuantLibs) {
    SGraph g;
    g.tables.Position(1, "P", "20.3.2025", 30);
    g.tables.Option(2, "P", kOptionCall, 100, 5, 1, 30);
    g.tables.DeskFutures(10, "SiH5", "Si", "15.03.2025");
    const double spot = 100, rate = 10;
    const int days = 45;
    struct {
        double strike, call, put;
    } const quotes[] = {
        {80, 21.5, 0.35}, {90, 12.9, 1.8}, {100, 6.1, 4.9}, {110, 2.2, 11.0}, {120, 0.65, 21.0}};
    std::vector<std::string> lines;
    for (const auto& q : quotes) {
        char text[200];
        // The order of the fields is days, strike, spot, rate and quoted price. Each strike adds
        // its call and then its put, which is why the checks read entries 2i and 2i + 1.
        std::snprintf(text, sizeof text, "iv y %d %g %g %g %g", days, q.strike, spot, rate, q.call);
        lines.push_back(text);
        std::snprintf(text, sizeof text, "iv z %d %g %g %g %g", days, q.strike, spot, rate, q.put);
        lines.push_back(text);
    }
    const std::vector<double> reference = ReferencePrices(lines);
    ASSERT_EQ(reference.size(), lines.size());
    int key = 100;
    for (const auto& q : quotes) {
        // The desk's own search over the quotes, as the calculator fills its IV column.
        const double call =
            CBlackScholes::CalcImpliedVolatility(days, q.strike, q.call, rate, spot, kOptionCall);
        const double put =
            CBlackScholes::CalcImpliedVolatility(days, q.strike, q.put, rate, spot, kOptionPut);
        g.tables.DeskOption(key++, "SiH5", "Si", "20.2.2025", q.strike, kOptionCall, call);
        g.tables.DeskOption(key++, "SiH5", "Si", "20.2.2025", q.strike, kOptionPut, put);
    }
    g.Select({"P"});
    g.plot.BuildSmileGraph();
    const auto& v = g.plot.GetValues(kChartSmile);
    ASSERT_EQ(g.plot.GetX(kChartSmile).size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(quotes[i].strike);
        // The tolerance is a tenth of a volatility point, as the values are in percent.
        EXPECT_NEAR(v[kSmileCallLast][i], reference[2 * i], 0.1);
        EXPECT_NEAR(v[kSmilePutLast][i], reference[2 * i + 1], 0.1);
    }
}

// ---- initial margin ----

struct SMargin : SGraph {
    SMargin() {
        tables.Position(1, "P", "20.3.2025", 30);
        tables.Futures(2, "P", 100, -2, 100);
        tables.Option(3, "P", kOptionCall, 100, 5, 1, 30);
        tables.Option(4, "P", kOptionPut, 90, 3, 1, 30);
        tables.Option(5, "P", kOptionPut, 90, 3, 1, 30, "", "RIH5");  // a contract the library lacks
        // Strikes 80 to 120 give the five prices of the margin grid a step of (120 - 80) / 4 = 10.
        for (double k : {80.0, 100.0, 120.0})
            tables.DeskOption(static_cast<int>(k), "SiH5", "Si", "20.3.2025", k, kOptionCall);
        // These prices, and the part and position added below, are there before the calculation
        // starts, so the tests can see whether they are put back.
        margin.prices["SiH5"] = {50, 100};
        margin.AddPart("Fm1", "1");
        margin.AddPositions("1", {SMarginPosition{true, 5, "SiH5", "Si", "SiH5", 50, 100}});
        sources.margin = &margin;
        Select({"P"});
    }
    CFakeMarginClient margin;
};

TEST(OptionGraphMargin, AsksFivePricesOnAPartOfItsOwnAndGivesEverythingBack) {
    SMargin m;
    // Copies, not references, because the calculation changes the client's lists while it runs.
    const auto parts = m.margin.parts;
    const auto positions = m.margin.positions;
    m.plot.BuildMarginGraph();
    EXPECT_EQ(m.margin.asked, (std::vector<double>{80, 90, 100, 110, 120}));
    // Compare with the margins below: 2 futures, a call and a put on SiH5 make 4 contracts, so a
    // price of 80 gives 4 * 8 = 32. The option on RIH5 adds nothing.
    EXPECT_EQ(m.plot.GetX(kChartMargin), (std::vector<float>{80, 90, 100, 110, 120}));
    // Four contracts of one base contract, a tenth of the price each.
    EXPECT_EQ(m.Values(kChartMargin, 0), (std::vector<float>{32, 36, 40, 44, 48}));
    EXPECT_EQ(m.margin.parts, parts);
    EXPECT_EQ(m.margin.positions, positions);
    EXPECT_EQ(m.margin.prices["SiH5"], (std::pair<float, float>{50, 100}));
    // Asked with count, since operator[] would itself create the entry.
    EXPECT_EQ(m.margin.prices.count("RIH5"), 0u) << "no prices are made up for it";
    ASSERT_EQ(m.margin.added.size(), 4u);
    EXPECT_EQ(m.margin.added[0].baseContract, "SiH5") << "a futures is its own base";
    EXPECT_TRUE(m.margin.added[0].futures);
    EXPECT_EQ(m.margin.added[1].baseContract, "SiH5") << "an option's is its futures";
    // The client's pair is 50 and 100, and the position takes it the other way round; the two
    // numbers differ so that a mix-up would show.
    EXPECT_FLOAT_EQ(m.margin.added[1].firstPrice, 100);
    EXPECT_FLOAT_EQ(m.margin.added[1].secondPrice, 50);

    CGraph* chart = m.plot.GetChart(kChartMargin);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetZones()[0]->GetTitle(), "Initial Margin");
    EXPECT_FALSE(chart->GetZones()[0]->IsCurrentXShown());
    CSeries* series = chart->FindSeries(COptionGraphPlot::GetGroupSeriesName(m.plot.GetCurveGroups()[0]));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->GetCurve(0)->GetKey(), "GO");
    EXPECT_EQ(series->GetPointCount(), 5);
}

// The error passes through BuildMarginGraph to the caller, so the prices, parts and positions must
// be restored on the way out of a failed run as well as at the end of a good one.
TEST(OptionGraphMargin, AFailingStepStillGivesThePricesAndPartsBack) {
    SMargin m;
    m.margin.throwAt = 2;
    const auto parts = m.margin.parts;
    const auto positions = m.margin.positions;
    EXPECT_THROW(m.plot.BuildMarginGraph(), std::runtime_error);
    EXPECT_EQ(m.margin.parts, parts);
    EXPECT_EQ(m.margin.positions, positions);
    EXPECT_EQ(m.margin.prices["SiH5"], (std::pair<float, float>{50, 100}));
}

TEST(OptionGraphMargin, WithoutTheLibraryTheChartIsLeftAsItWas) {
    // The three rounds are no client at all, a client whose library was not created, and one that
    // was created but not opened. The builder must return before it makes a chart or asks for a
    // margin.
    for (int missing = 0; missing < 3; ++missing) {
        SMargin m;
        if (missing == 0) m.sources.margin = nullptr;
        if (missing == 1) m.margin.created = false;
        if (missing == 2) m.margin.opened = false;
        m.plot.BuildMarginGraph();
        EXPECT_EQ(m.plot.GetChart(kChartMargin), nullptr) << missing;
        EXPECT_TRUE(m.margin.asked.empty());
    }
}

}  // namespace
