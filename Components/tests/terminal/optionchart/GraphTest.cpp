/*
 * Checks an option chart from its stored values down to the pixels it paints. The first tests
 * build a chart without a window, hand it zones, series, curves and values, and read back height
 * shares, ranges and axes. The painting tests draw into an in-memory canvas and compare its
 * colours with the layout the same chart objects report. Positions on the plot are therefore read
 * after a draw, which sets the rectangles and the scale. A picture file, written once before the
 * first test, serves the white background.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Support.h"
#include "platform/kernel/Module.h"

namespace {

using namespace QvOptionGraph;
using optionchart_test::AddCurves;
using optionchart_test::Canvas;
using optionchart_test::CountInRow;
using optionchart_test::LineOn;
using optionchart_test::PlainLook;
using optionchart_test::Steps;

using Curve = float (*)(float);

// The white chart's picture lies beside the program: the test program's folder here, written before any
// chart paints, as the chart looks for it once. It stays there: the tests of this program may run side by
// side, each process with its own environment.
constexpr COLORREF kPictureColour = RGB(0x12, 0x34, 0x56);
// The size goes to the script that makes the picture and also sets the pixels probed later: (5, 3)
// is the last one inside, (6, 0) the first one beyond it.
constexpr int kPictureWidth = 6, kPictureHeight = 4;

// GetModuleFileName fills the buffer and returns the length, which becomes the string's length.
// Both arguments are evaluated before the string's constructor reads the buffer, so the characters
// are there in time. The program's name is then swapped for the picture's.
std::filesystem::path PicturePath() {
    char path[4096] = {};
    const std::string program(path, GetModuleFileName(nullptr, path, sizeof path));
    return std::filesystem::path(program).parent_path() / kWhitePictureFile;
}

// googletest runs SetUp once, ahead of all tests. A fatal failure here keeps the tests from
// running, so a picture that could not be made shows up as this one failure with its command.
class PictureBesideTheProgram : public testing::Environment {
public:
    void SetUp() override {
        // The quotes keep a picture path with spaces in one argument. The last argument holds the
        // same three bytes as kPictureColour, so the two have to change together.
        const std::string command = std::string("python3 ") + OPTIONCHART_TEST_DIR + "/picture.py '" +
                                    PicturePath().string() + "' " + std::to_string(kPictureWidth) + " " +
                                    std::to_string(kPictureHeight) + " 123456";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

// Registered while the program's globals are initialised, before the tests are run. googletest
// takes ownership of the environment, so nothing here deletes it.
const auto* const kPicture = testing::AddGlobalTestEnvironment(new PictureBesideTheProgram);

// ---- the chart and its zones ----

TEST(Chart, ZonesShareTheHeightEvenly) {
    CGraph chart(nullptr, 0, 3, false);
    // One row for each zone added. The last share is written as what remains of 100, so the sum of
    // three thirds is still 100 in floating point.
    const std::vector<std::vector<double>> expected = {
        {100}, {50, 50}, {100.0 / 3, 100.0 / 3, 100 - 2 * (100.0 / 3)}};
    for (const auto& shares : expected) {
        chart.AddZone(new CZone(&chart), true);
        ASSERT_EQ(chart.GetZones().size(), shares.size());
        double sum = 0;
        for (size_t i = 0; i < shares.size(); ++i) {
            EXPECT_DOUBLE_EQ(chart.GetZones()[i]->GetHeightPercent(), shares[i]) << shares.size() << " " << i;
            sum += chart.GetZones()[i]->GetHeightPercent();
        }
        EXPECT_DOUBLE_EQ(sum, 100);
    }
    // Splitters stand between neighbours only: three zones have two.
    EXPECT_EQ(chart.GetSplitterCount(), 2);
    // With false as the last argument the inserted zone keeps its own share of 7, where true
    // shared out the height anew at each add above.
    auto* kept = new CZone(&chart);
    kept->SetHeightPercent(7);
    chart.InsertZone(0, kept, false);
    EXPECT_EQ(chart.GetZones().front(), kept);
    EXPECT_EQ(kept->GetHeightPercent(), 7);
}

TEST(Chart, SeriesCurveDrawsAndValuesAnswerAsTheirKeysAndZonesAllow) {
    CGraph chart(nullptr, 0, 3, false);
    chart.AddZone(new CZone(&chart), true);
    EXPECT_TRUE(chart.AddSeries("B", "first"));
    // A second series under a used key is refused and leaves the first one, name included, as it
    // was.
    EXPECT_FALSE(chart.AddSeries("B", "second"));
    EXPECT_EQ(chart.FindSeries("B")->GetName(), "first");
    EXPECT_TRUE(chart.AddSeries("A", "other"));
    std::vector<CSeries*> all;
    // The series come back ordered by key, not by arrival: B was added first, yet A leads.
    chart.CollectSeries(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_STREQ(all[0]->GetKey(), "A");
    CSeries* series = chart.FindSeries("B");
    series->AddCurve(new CCurve(series, "PL_NOW", "P/L на текущий момент", false));
    CZone& zone = *chart.GetZones()[0];
    // The answer is what AddGraphDraw returns, and draws is the number of curve draws in the zone
    // afterwards. The cases run in order on one chart, so the adding case has to stay last or the
    // zeros would no longer hold.
    struct Case {
        std::string key;
        int zone;
        std::string curve;
        bool answer;
        size_t draws;
    };
    // A true answer does not prove that something was added: an unknown zone or series gives
    // false, but an unknown curve gives true and leaves the zone empty.
    const Case cases[] = {
        {"B", 1, "PL_NOW", false, 0},   // at the zone count
        {"B", -1, "PL_NOW", false, 0},  //
        {"X", 0, "PL_NOW", false, 0},   // no such series
        {"B", 0, "PL_EXP", true, 0},    // no such curve: nothing added
        {"B", 0, "PL_NOW", true, 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(chart.AddGraphDraw(k.key, k.zone, k.curve, LineOn(2)), k.answer)
            << k.key << k.zone << k.curve;
        EXPECT_EQ(zone.GetCurveDraws().size(), k.draws) << k.key << k.zone << k.curve;
    }
    // The zone gets an axis for the side its curve uses and none for the other side.
    EXPECT_EQ(zone.GetAxes().count(2), 1u);
    EXPECT_EQ(zone.GetAxes().count(1), 0u);

    // Values for an unknown series are refused before they touch the x axis, whose range stays
    // empty.
    EXPECT_FALSE(chart.AddValues("X", 1, {1}));
    EXPECT_TRUE(chart.GetXAxis()->IsRangeEmpty());
    EXPECT_TRUE(chart.AddValues("B", 10, {1}));
    EXPECT_TRUE(chart.AddValues("B", 20, {3}));
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_TRUE(chart.AddValues("B", 5, {100}));  // refused by the series, still widens the axis
    EXPECT_EQ(series->GetPointCount(), 2);
    // The visible range does not follow the full one here: x 5 moves the full minimum to 5 while
    // the visible one stays at 10. That difference alone makes the chart count as zoomed, until
    // ShowAllX levels the two.
    float visibleMin, visibleMax, fullMin, fullMax;
    chart.GetXRange(visibleMin, visibleMax, fullMin, fullMax);
    EXPECT_EQ(fullMin, 5);
    EXPECT_EQ(visibleMin, 10);
    EXPECT_TRUE(chart.IsZoomed());
    chart.ShowAllX();
    EXPECT_FALSE(chart.IsZoomed());
}

TEST(Chart, ValueAxesKeepTheRangeOfTheVisibleXAfterValuesArrive) {
    CGraph chart(nullptr, 0, 3, false);
    chart.AddZone(new CZone(&chart), true);
    // Eleven samples at x 0, 1 and so on to 10, squared, so the full value range is 0 to 100.
    AddCurves(chart, "S", 0, 1, Steps(0, 10, 11), std::vector<Curve>{[](float x) { return x * x; }});
    CAxis& axis = chart.GetZones()[0]->GetAxes().at(1);
    EXPECT_EQ(std::make_pair(axis.GetMinimum(), axis.GetMaximum()), std::make_pair(0.0, 100.0));
    // The value range takes in one sample past the right edge: x 5 would give 25, but the maximum
    // is 36, the square of 6. So the line leaving the plot at the right has its next sample on the
    // scale.
    chart.SetXRange(2, 5);
    EXPECT_TRUE(chart.IsZoomed());
    EXPECT_EQ(std::make_pair(axis.GetMinimum(), axis.GetMaximum()), std::make_pair(4.0, 36.0));  // 2..6
    // The new 121 lies far right of the visible part, so recalculating must give 4 to 36 again and
    // not reach for the new maximum.
    chart.AddValues("S", 11, {121});  // one value at a time recalculates too
    EXPECT_EQ(std::make_pair(axis.GetMinimum(), axis.GetMaximum()), std::make_pair(4.0, 36.0));
    // A step is a tenth of the visible width: 3 / 10 = 0.3. One step right gives 2.3 to 5.3, and
    // two steps left from there give 2.3 - 0.6 = 1.7.
    chart.StepXRight();
    float visibleMin, visibleMax, fullMin, fullMax;
    chart.GetXRange(visibleMin, visibleMax, fullMin, fullMax);
    EXPECT_FLOAT_EQ(visibleMin, 2.3f);
    EXPECT_FLOAT_EQ(visibleMax, 5.3f);
    chart.StepXLeft();
    chart.StepXLeft();
    chart.GetXRange(visibleMin, visibleMax, fullMin, fullMax);
    EXPECT_FLOAT_EQ(visibleMin, 1.7f);
}

TEST(Zone, CurvesReplacedOrRemovedTakeTheirEmptySideAxisAlong) {
    CGraph chart(nullptr, 0, 3, false);
    chart.AddZone(new CZone(&chart), true);
    AddCurves(chart, "S", 0, 1, Steps(0, 1, 3), std::vector<Curve>{[](float x) { return x; }});
    CZone& zone = *chart.GetZones()[0];
    ASSERT_EQ(zone.GetAxes().count(1), 1u);
    // The same id 0 moves the curve from side 1 to side 2. It was the only curve on side 1, so
    // that axis has to go, and the count of draws stays at one.
    EXPECT_TRUE(chart.AddGraphDraw("S", 0, "C0", LineOn(2, 0, 0, 2)));  // replace onto the right side
    EXPECT_EQ(zone.GetAxes().count(1), 0u);
    EXPECT_EQ(zone.GetAxes().count(2), 1u);
    ASSERT_EQ(zone.GetCurveDraws().size(), 1u);
    // The draws are keyed by side, so the key shows that the curve moved.
    EXPECT_EQ(zone.GetCurveDraws().begin()->first, 2);
    EXPECT_TRUE(chart.AddGraphDraw("S", 0, "C0", LineOn(2, 0, 7, 3)));  // another id: nothing to remove
    EXPECT_EQ(zone.GetCurveDraws().size(), 1u);
    // With the matching id the last curve goes and its axis with it. Compare the call above, which
    // also answers true but removes nothing.
    EXPECT_TRUE(chart.AddGraphDraw("S", 0, "C0", LineOn(2, 0, 0, 3)));
    EXPECT_TRUE(zone.GetCurveDraws().empty());
    EXPECT_TRUE(zone.GetAxes().empty());
    EXPECT_EQ(zone.AddDrawnObject(3, {{5, 5}}, {}, false), nullptr);  // no curve to measure on
}

TEST(Zone, ThePlotLiesBetweenTheAxesAndAZoneTooNarrowDrawsNothing) {
    CGraph chart(nullptr, 0, 3, false);
    CZone zone(&chart);
    Canvas canvas(300, 200);
    // The only axis is on side 2, at the right, and 40 pixels wide, so the plot runs from 0 to 300
    // - 40 = 260 and keeps the full height.
    zone.AddAxis(CAxis(&chart, 2, 2, 0, 20, 5));
    zone.SetAxisWidth(2, 40);
    zone.SetRect(0, 0, 300, 200);
    EXPECT_TRUE(zone.Draw(canvas.dc()));
    const RECT plot = zone.GetPlotRect();
    EXPECT_EQ(std::vector<LONG>({plot.left, plot.top, plot.right, plot.bottom}),
              std::vector<LONG>({0, 0, 260, 200}));
    // Two axes of 150 use up all 300 pixels. No width is left for a plot, and Draw reports that by
    // returning false.
    zone.AddAxis(CAxis(&chart, 1, 2, 0, 20, 5));
    zone.SetAxisWidth(1, 150);
    zone.SetAxisWidth(2, 150);
    EXPECT_FALSE(zone.Draw(canvas.dc()));
}

TEST(Zone, ResizingScalesTheShareWithThePixelHeight) {
    CGraph chart(nullptr, 0, 3, false);
    CZone zone(&chart);
    zone.SetHeightPercent(50);
    zone.SetRect(0, 0, 400, 100);
    // 100 pixels stand for 50 percent, so 120 pixels stand for 50 * 120 / 100 = 60.
    zone.ResizeBy(20);
    EXPECT_DOUBLE_EQ(zone.GetHeightPercent(), 60);
    // A zone with no height gives no ratio to scale by, so the share must stay at 60.
    zone.SetRect(0, 0, 400, 0);
    zone.ResizeBy(20);
    EXPECT_DOUBLE_EQ(zone.GetHeightPercent(), 60);
}

TEST(Zone, SegmentsAreHitNearTheirPixelsButNotAtTheirEnd) {
    struct Case {
        int px, py;
        bool hit;
    };
    // At x 5 the segment is at y 5: a point at 14 is 9 pixels off and hits, one at 15 is 10 off
    // and misses. The ends differ: (0, -5) still hits near the start, while (15, 15), as far
    // beyond the end on each axis, does not.
    const Case cases[] = {{5, 14, true}, {5, 15, false}, {15, 15, false}, {0, -5, true}, {-6, 0, false}};
    for (const Case& k : cases)
        EXPECT_EQ(HitTestSegment(0, 0, 10, 10, k.px, k.py, 0), k.hit) << k.px << "," << k.py;
    // A last argument of 1 widens the reach, so the point at 15 that missed above now hits.
    EXPECT_TRUE(HitTestSegment(0, 0, 10, 10, 5, 15, 1));
}

TEST(Zone, TheCurveUnderTheMouseIsFound) {
    CGraph chart(nullptr, 0, 3, false);
    chart.SetSettings(PlainLook(RGB(250, 250, 240)));
    chart.AddZone(new CZone(&chart), true);
    AddCurves(chart, "S", 0, 1, Steps(0, 10, 11), std::vector<Curve>{[](float x) { return x; }});
    Canvas canvas(400, 300);
    // The chart has to be drawn first: ValueToPixel and the hit test work on the scale that the
    // paint lays out.
    chart.Draw(canvas.dc(), canvas.rect());
    const CXAxis& x = *chart.GetXAxis();
    const CAxis& axis = chart.GetZones()[0]->GetAxes().at(1);
    // 4.5 lies halfway between two samples, so the hit comes from the line joining them and not
    // from a sample's own pixel.
    const POINT on{x.ValueToPixel(4.5f), axis.ValueToPixel(4.5)};
    chart.SetMousePoint(on);
    EXPECT_EQ(chart.HitTestCurve(), chart.GetZones()[0]->GetCurveDraws().begin()->second);
    // Forty pixels above the line is beyond the reach of a hit, and the answer is null.
    chart.SetMousePoint(POINT{on.x, on.y - 40});
    EXPECT_EQ(chart.HitTestCurve(), nullptr);
}

// ---- painting ----

TEST(ChartPaint, PlainGradientAndPictureBackgrounds) {
    const COLORREF silver = RGB(192, 192, 192), white = RGB(255, 255, 255);
    struct Case {
        COLORREF top, bottom;
        bool picture;
    };
    // The picture appears only when both colours are white. White fading to silver starts with the
    // same top colour and must still be painted as a gradient.
    const Case cases[] = {{white, white, true},
                          {white, silver, false},
                          {RGB(200, 10, 0), RGB(0, 90, 250), false},
                          {RGB(30, 40, 50), RGB(30, 40, 50), false}};
    for (const Case& k : cases) {
        CGraph chart(nullptr, 0, 3, false);
        SGraphSettings look;
        look.backgroundTop = k.top;
        look.backgroundBottom = k.bottom;
        chart.SetSettings(look);
        // With 101 rows the last one is y 100, so y / 100 runs from exactly 0 to exactly 1.
        Canvas canvas(50, 101);
        chart.Draw(canvas.dc(), canvas.rect());
        // The first and last pixel of the picture and the one just right of it pin down its place
        // and size: drawn once at the top left, neither stretched nor tiled.
        EXPECT_EQ(canvas.at(0, 0) == kPictureColour, k.picture) << std::hex << k.bottom;
        EXPECT_EQ(canvas.at(kPictureWidth - 1, kPictureHeight - 1) == kPictureColour, k.picture);
        EXPECT_NE(canvas.at(kPictureWidth, 0), kPictureColour);
        for (int y = k.picture ? kPictureHeight : 0; y < 101; y += 10) {
            const double t = y / 100.0;
            // The expected channel is a straight blend of the two ends: red from 200 to 10 is 105
            // at y 50. The tolerance of 3 leaves room for rounding and for a gradient painted in
            // bands.
            auto channel = [&](BYTE a, BYTE b) { return a + (b - a) * t; };
            const COLORREF c = canvas.at(25, y);
            EXPECT_NEAR(GetRValue(c), channel(GetRValue(k.top), GetRValue(k.bottom)), 3) << y;
            EXPECT_NEAR(GetGValue(c), channel(GetGValue(k.top), GetGValue(k.bottom)), 3) << y;
            EXPECT_NEAR(GetBValue(c), channel(GetBValue(k.top), GetBValue(k.bottom)), 3) << y;
        }
    }
}

// Three zones in a look whose colours tell the parts apart.
struct PaintedChart {
    // Background, panel and the two grids all differ, so a pixel's colour tells which part painted
    // it.
    static constexpr COLORREF kBack = RGB(250, 250, 240), kPanel = RGB(200, 220, 200);
    static constexpr COLORREF kVGrid = RGB(0, 160, 255), kHGrid = RGB(255, 160, 0);
    PaintedChart(int width, int height, int zones) : canvas(width, height) {
        SGraphSettings look = PlainLook(kBack);
        look.panelColour = kPanel;
        look.verticalGridColour = kVGrid;
        look.horizontalGridColour = kHGrid;
        // Solid lines, because the grid test reads the vertical lines in a single row, where a
        // dotted line might show a gap.
        look.verticalGridStyle = look.horizontalGridStyle = PS_SOLID;
        chart.SetSettings(look);
        for (int i = 0; i < zones; ++i) chart.AddZone(new CZone(&chart), true);
    }
    void Draw() { chart.Draw(canvas.dc(), canvas.rect()); }
    CGraph chart{nullptr, 0, 3, false};
    Canvas canvas;
};

TEST(ChartPaint, AChartWithoutZonesShowsOnlyItsBackground) {
    PaintedChart p(200, 150, 0);
    p.Draw();
    // The x axis leaves no mark either: each sampled row is background over its full 200 pixels.
    for (int y = 0; y < 150; y += 7)
        EXPECT_EQ(CountInRow(p.canvas, y, PaintedChart::kBack, 0, 200), 200) << y;
}

TEST(ChartPaint, ZonesTakeWholePixelsOfTheAvailableHeightWithBarsBetween) {
    // This chart's own canvas is not painted on. The x axis height is needed first, to size the
    // canvas that is.
    PaintedChart p(300, 10, 3);
    const int h = p.chart.GetXAxis()->GetHeight();
    ASSERT_GT(h, 5);
    // Exactly 100 rows remain for the zones once two bars of 3 rows and the x axis are taken off.
    Canvas canvas(300, 100 + 2 * 3 + h);
    // Of 100 rows the shares give 33.4, 33.3 and 33.3, each cut to 33. That makes 99, so one row
    // is left over above the x axis.
    const double shares[] = {33.4, 33.3, 33.3};
    for (int i = 0; i < 3; ++i) p.chart.GetZones()[i]->SetHeightPercent(shares[i]);
    p.chart.Draw(canvas.dc(), canvas.rect());
    int top = 0;
    for (int i = 0; i < 3; ++i) {
        const RECT& z = p.chart.GetZones()[i]->GetRect();
        EXPECT_EQ(z.top, top) << i;
        EXPECT_EQ(z.bottom - z.top, 33) << i;
        top = z.bottom;
        if (i < 2) {
            RECT bar{};
            // A bar is raised: its face colour at the top left, its shadow along the bottom row
            // and the right column.
            p.chart.GetSplitterRect(i, bar);
            EXPECT_EQ(canvas.at(1, bar.top), GetSysColor(COLOR_BTNFACE)) << i;
            EXPECT_EQ(canvas.at(150, bar.bottom - 1), GetSysColor(COLOR_BTNSHADOW)) << i;
            EXPECT_EQ(canvas.at(299, bar.top), GetSysColor(COLOR_BTNSHADOW)) << i;
            top += 3;
        }
    }
    EXPECT_EQ(p.chart.GetXAxis()->GetRect().top, canvas.height() - h);
    EXPECT_EQ(top, canvas.height() - h - 1);  // the row lost to truncation keeps the background
    // The leftover row is probed in a column without an x label, so a mark that belongs to a label
    // cannot be mistaken for a wrong background.
    const auto& labels = p.chart.GetXAxis()->GetLabels();
    int column = 1;
    while (labels.count(column)) ++column;
    EXPECT_EQ(canvas.at(column, top), PaintedChart::kBack);
}

TEST(ChartPaint, GridLinesStandAtTheLabelColumns) {
    PaintedChart p(500, 300, 1);
    // The values run from -20 to 20, which puts zero inside the plot, where it has its own line.
    AddCurves(p.chart, "S", 0, 1, Steps(80, 120, 41), std::vector<Curve>{[](float x) { return x - 100; }},
              RGB(0, 0, 0));
    p.Draw();
    const CZone& zone = *p.chart.GetZones()[0];
    const RECT plot = zone.GetPlotRect();
    const auto& ticks = zone.GetAxes().begin()->second.GetTicks();
    int y = plot.top + 3;
    while (ticks.count(y) || ticks.count(y + 1)) ++y;  // a row free of the value grid
    const auto& labels = p.chart.GetXAxis()->GetLabels();
    ASSERT_GE(labels.size(), 3u);
    // Compared both ways: a labelled column must show the grid colour and any other column must
    // not. The labels are keyed by pixel column.
    for (int x = plot.left + 1; x < plot.right; ++x)
        EXPECT_EQ(p.canvas.at(x, y) == PaintedChart::kVGrid, labels.count(x) == 1) << x;
    for (const auto& [row, value] : ticks) {
        if (row <= plot.top || row >= plot.bottom || value == 0) continue;  // zero has its own line
        int grid = 0;
        for (int x = plot.left; x < plot.right; ++x) grid += p.canvas.at(x, row) == PaintedChart::kHGrid;
        // More than half the row is enough, since the curve and the vertical grid may cover some
        // of its pixels.
        EXPECT_GT(grid, (plot.right - plot.left) / 2) << value;
    }
}

TEST(ChartPaint, TheZeroLineStaysInsideItsZonesPlot) {
    PaintedChart p(400, 300, 2);
    // The first zone's zero lies below its range, inside the second zone; the second's in its middle.
    AddCurves(p.chart, "A", 0, 1, Steps(0, 10, 11), std::vector<Curve>{[](float x) { return x + 10; }},
              RGB(0, 0, 255));
    AddCurves(p.chart, "B", 1, 2, Steps(0, 10, 11), std::vector<Curve>{[](float x) { return x - 5; }},
              RGB(0, 0, 255));
    p.Draw();
    const CZone& first = *p.chart.GetZones()[0];
    const CZone& second = *p.chart.GetZones()[1];
    const RECT plot = second.GetPlotRect();
    const int width = plot.right - plot.left;
    // The second zone's curve runs from -5 to 5 on side 2, so its zero row falls well inside its
    // plot and should be black nearly all the way across.
    const int own = second.GetAxes().at(2).ValueToPixel(0);
    ASSERT_GT(own, plot.top);
    ASSERT_LT(own, plot.bottom);
    EXPECT_GT(CountInRow(p.canvas, own, RGB(0, 0, 0), plot.left, plot.right), width * 9 / 10);
    // The first zone's values run from 10 to 20, so its scale is carried on below its range to
    // find where zero would fall. The asserts make sure that row is inside the second plot and
    // more than 2 rows from that zone's own zero line; otherwise finding no black there would
    // prove nothing.
    const int outside = first.GetAxes().at(1).ValueToPixel(0);
    ASSERT_GT(outside, plot.top);
    ASSERT_LT(outside, plot.bottom);
    ASSERT_GT(std::abs(outside - own), 2);
    EXPECT_LT(CountInRow(p.canvas, outside, RGB(0, 0, 0), plot.left, plot.right), width / 10);
}

TEST(ChartPaint, AxisWidthsAreAlignedOverTheZones) {
    PaintedChart p(500, 300, 2);
    // Values up to a million need much wider labels than values up to 1. Both zones use side 1, so
    // the narrow axis has to take the wide one's width.
    AddCurves(p.chart, "A", 0, 1, Steps(0, 1, 5), std::vector<Curve>{[](float x) { return x * 1e6f; }});
    AddCurves(p.chart, "B", 1, 1, Steps(0, 1, 5), std::vector<Curve>{[](float x) { return x; }});
    p.Draw();
    const int wide = p.chart.GetZones()[0]->GetAxes().at(1).GetWidth();
    EXPECT_EQ(p.chart.GetZones()[1]->GetAxes().at(1).GetWidth(), wide);
    EXPECT_EQ(p.chart.GetLeftMargin(), wide);
    EXPECT_EQ(p.chart.GetXAxis()->GetRect().left, wide);
    for (const CZone* zone : p.chart.GetZones()) {
        EXPECT_EQ(zone->GetPlotRect().left, wide);
        const int y = (zone->GetRect().top + zone->GetRect().bottom) / 2;
        int panel = 0;
        for (int x = 0; x < wide; ++x) panel += p.canvas.at(x, y) == PaintedChart::kPanel;
        // The labels cover part of the panel, so a third of the width in the panel colour is
        // enough. Two pixels past the axis the plot has begun.
        EXPECT_GT(panel, wide / 3);
        EXPECT_NE(p.canvas.at(wide + 2, y), PaintedChart::kPanel);
    }
}

TEST(ChartPaint, LinesJoinTheirSamplesAndLeaveGapsOut) {
    PaintedChart p(400, 300, 1);
    p.chart.AddSeries("S", "S");
    CSeries* series = p.chart.FindSeries("S");
    series->AddCurve(new CCurve(series, "C", "C", true));
    p.chart.AddGraphDraw("S", 0, "C", LineOn(1, RGB(255, 0, 0)));
    // One value for each x. Only x 0, 1 and 4 give points: x 2 holds a zero and x 3 a NAN.
    p.chart.AddValues("S", {0, 1, 2, 3, 4}, {{1}, {2}, {0}, {NAN}, {5}});
    p.Draw();
    const CZone& zone = *p.chart.GetZones()[0];
    std::vector<POINT> points;
    zone.GetCurveDraws().begin()->second->BuildScreenPoints(points);
    ASSERT_EQ(points.size(), 3u);  // the zero and the gap are left out
    const CAxis& axis = zone.GetAxes().at(1);
    EXPECT_EQ(points[2].y, axis.ValueToPixel(5));
    // The polyline goes straight from the second sample to the last.
    const int midX = (points[1].x + points[2].x) / 2;
    // The column lies halfway between x 1 and x 4, over the samples left out. Red there shows that
    // the line crosses them instead of breaking.
    int red = 0;
    for (int y = 0; y < 300; ++y) red += p.canvas.at(midX, y) == RGB(255, 0, 0);
    EXPECT_GE(red, 1);
    // Had the zero been kept, the line would have passed through this pixel.
    EXPECT_EQ(p.canvas.at(p.chart.GetXAxis()->ValueToPixel(2), axis.ValueToPixel(0)) == RGB(255, 0, 0),
              false);
}

// Many samples to a pixel column: the line sets the same pixels as a polyline through every sample.
TEST(ChartPaint, DenseLinesSetThePixelsOfAPolylineThroughEverySample) {
    constexpr COLORREF kLine = RGB(255, 0, 255);
    PaintedChart p(300, 200, 1);
    // Two fast waves whose height grows with x, about 23 samples to a pixel column, so that each
    // column holds many turns of the line.
    AddCurves(p.chart, "S", 0, 1, Steps(0, 1, 7001), std::vector<Curve>{[](float x) {
                  return std::sin(x * 90) * (1 + x) + std::sin(x * 1777) * 0.3f;
              }},
              kLine);
    p.Draw();
    const CZone& zone = *p.chart.GetZones()[0];
    std::vector<POINT> points;
    zone.GetCurveDraws().begin()->second->BuildScreenPoints(points);
    // The points must not be thinned out before they are compared, or the reference line would
    // miss samples too.
    ASSERT_EQ(points.size(), 7001u);
    Canvas plain(300, 200);
    plain.Fill(PaintedChart::kBack);
    const RECT plot = zone.GetPlotRect();
    // The reference is clipped to the plot as the chart's line is. SelectClipRgn works with a copy
    // of the region, so it can be deleted at once.
    const HRGN clip = CreateRectRgnIndirect(&plot);
    SelectClipRgn(plain.dc(), clip);
    DeleteObject(clip);
    const HPEN pen = CreatePen(PS_SOLID, 1, kLine);
    const HGDIOBJ old = SelectObject(plain.dc(), pen);
    Polyline(plain.dc(), points.data(), static_cast<int>(points.size()));
    // The pen must be out of the device context before it is deleted.
    SelectObject(plain.dc(), old);
    DeleteObject(pen);
    int lit = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        for (int x = plot.left; x < plot.right; ++x) {
            lit += plain.at(x, y) == kLine;
            ASSERT_EQ(p.canvas.at(x, y) == kLine, plain.at(x, y) == kLine) << x << "," << y;
        }
    // Two empty images would match as well, so a good number of line pixels has to be there.
    EXPECT_GT(lit, 1000);
}

TEST(ChartPaint, TheCurrentXLineIsDashedAcrossThePlot) {
    PaintedChart p(400, 300, 1);
    // The curve is green and its range of 100 to 110 holds no zero, so neither it nor a zero line
    // adds black to the column counted below.
    AddCurves(p.chart, "S", 0, 1, Steps(100, 110, 11), std::vector<Curve>{[](float x) { return x; }},
              RGB(0, 200, 0));
    p.chart.GetZones()[0]->SetCurrentX(105.5f);
    p.Draw();
    const RECT plot = p.chart.GetZones()[0]->GetPlotRect();
    const int x = p.chart.GetXAxis()->ValueToPixel(105.5f);
    int black = 0;
    for (int y = plot.top + 20; y < plot.bottom; ++y) black += p.canvas.at(x, y) == RGB(0, 0, 0);
    // Over a third but not all of the rows: a missing line fails the first check and a solid one
    // the second.
    EXPECT_GT(black, (plot.bottom - plot.top - 20) / 3);
    EXPECT_LT(black, plot.bottom - plot.top - 20);  // dashed
}

}  // namespace
