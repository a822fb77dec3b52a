/*
 * Checks the arithmetic and the painting of a value axis on a strip of known size. Most tests feed
 * the axis a range through UpdateSeriesRange and then read back ticks, pixel rows, label decimals
 * or painted pixels. At a zoom of 1 the zone keeps 15 pixels free at the top and at the bottom, so
 * on 300 rows the lowest value falls on row 284 and the highest on row 14. Ranges, markers and
 * zoom persist between calls, so tests that run several cases on one axis reset what they need to.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "common/FinishesWithin.h"
#include "platform/ui/Cursor.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/ChartTestSupport.h"

using namespace QvGraph;

namespace {

// A chart without X axis holding one zone with a left axis 60 x 300 pixels at the top left.
class AxisTest : public testing::Test {
protected:
    // The chart takes over the zone, and the zone keeps its own axis object, so `zone` and `axis`
    // are borrowed pointers that live as long as the chart. The axis is looked up by its id, 1,
    // because the CAxis passed in is only a temporary.
    AxisTest() : chart(nullptr, nullptr, -1, 0, 3, nullptr) {
        auto owned = std::make_unique<CZone>(&chart);
        zone = owned.get();
        chart.AddZone(std::move(owned), true);
        zone->SetRect(0, 0, 200, 300);
        zone->AddAxis(CAxis(&chart, zone, 1, 2, 0, 20, 5));
        axis = zone->FindAxis(1);
        axis->SetRect(0, 0, 60, 300);
    }

    CGraph chart;
    CZone* zone;
    CAxis* axis;
    charts_test::Canvas canvas{200, 300};
};

}  // namespace

TEST_F(AxisTest, TicksOfAHundredToAHundredAndThreePointFourOnThreeHundredPixels) {
    // Labels about 13 pixels high (the rows do not depend on it, the step of 0.5 does).
    SGraphSettings look = chart.GetSettings();
    look.font.lfHeight = -12;
    chart.SetSettings(look);
    // The 3.4 units cover 270 of the 300 rows, and the margins stretch the range to about 99.81 to
    // 103.59. That is why 103.5 gets a tick although the data ends at 103.4. A step of 0.5 is
    // about 39.7 pixels, hence gaps of 39 or 40 rows.
    axis->UpdateSeriesRange(100.0, 103.4, nullptr);
    const std::map<int, double> expected{{286, 100.0}, {246, 100.5}, {206, 101.0}, {166, 101.5},
                                         {127, 102.0}, {87, 102.5},  {47, 103.0},  {8, 103.5}};
    const auto& ticks = axis->ComputeTicks(canvas.dc(), 0, 0);
    ASSERT_EQ(ticks.size(), expected.size());
    for (const auto& [y, v] : expected) {
        ASSERT_TRUE(ticks.count(y)) << y;
        EXPECT_NEAR(ticks.at(y), v, 1e-9) << y;
    }
}

TEST_F(AxisTest, AFixedStepGivesWholeMultiplesAndNoTickInRangeShowsTheMinimumAtTheBottom) {
    axis->UpdateSeriesRange(100.0, 103.4, nullptr);
    for (const auto& [y, v] : axis->ComputeTicks(canvas.dc(), 0.3, 1)) {
        const double boxes = v / 0.3;
        // Division by 0.3 is not exact in binary, so the quotient is compared with the nearest
        // whole number within a tolerance.
        EXPECT_NEAR(boxes, std::round(boxes), 1e-6) << v;
    }
    EXPECT_EQ(axis->GetPrecision(), 1);
    // No multiple of 1000 lies in the padded range of about 99.81 to 103.59. A single tick on the
    // last row, 299, then carries the padded low.
    const auto& ticks = axis->ComputeTicks(canvas.dc(), 1000, 0);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks.begin()->first, 299);
    double low = 0, high = 0;
    ASSERT_TRUE(axis->GetPaddedRange(low, high));
    EXPECT_DOUBLE_EQ(ticks.begin()->second, low);
}

TEST_F(AxisTest, SeriesRangesWidenOnlyPastATwentiethWhileIndicatorsWidenOnAnyExcess) {
    // The pointer serves only as a key. No object lies behind it, so nothing these calls reach may
    // read through it.
    const CGraphDraw* series = reinterpret_cast<const CGraphDraw*>(0x10);
    axis->AddSeries(series);
    axis->UpdateSeriesRange(100, 120, series);
    EXPECT_DOUBLE_EQ(axis->GetTolerance(), 1.0);
    const struct {
        double low, high, min, max;
    } steps[] = {{99.5, 120.5, 100, 120}, {98.9, 120.9, 98.9, 120}, {98.9, 121.95, 98.9, 121.95}};
    for (const auto& s : steps) {
        axis->UpdateSeriesRange(s.low, s.high, series);
        EXPECT_DOUBLE_EQ(axis->GetMin(), s.min) << s.low << " " << s.high;
        EXPECT_DOUBLE_EQ(axis->GetMax(), s.max) << s.low << " " << s.high;
    }
    EXPECT_DOUBLE_EQ(axis->GetPaddedHigh(series), 121.95 + (121.95 - 98.9) * 0.05);

    const CMathModelDraw* indicator = reinterpret_cast<const CMathModelDraw*>(0x20);
    axis->AddIndicator(indicator);
    // 122.0 is just 0.05 above the maximum, far within the series tolerance, yet an indicator
    // moves it. 99 lies inside the range, so the minimum stays at 98.9.
    axis->UpdateIndicatorRange(99, 122.0, indicator);
    EXPECT_DOUBLE_EQ(axis->GetMax(), 122.0);
    EXPECT_DOUBLE_EQ(axis->GetMin(), 98.9);
    // The indicator's own range was pending: it is exactly 99 to 122.
    EXPECT_EQ(axis->IndicatorValueToY(99, indicator), 300 - 15 - 1);
    EXPECT_EQ(axis->IndicatorValueToY(122, indicator), 15 - 1);
}

// Merging with the old range would give 5 to 120; after a reset the new values must stand alone.
TEST_F(AxisTest, TheFirstUpdateAfterAResetReplacesTheRange) {
    axis->UpdateSeriesRange(100, 120, nullptr);
    axis->ResetSeriesRanges(nullptr);
    axis->UpdateSeriesRange(5, 6, nullptr);
    EXPECT_DOUBLE_EQ(axis->GetMin(), 5);
    EXPECT_DOUBLE_EQ(axis->GetMax(), 6);
}

// A flat range has no height to scale by, so every value goes to the bottom row, 284, even 70 on a
// range of 50 to 50. An empty range answers 0 for a fraction.
TEST_F(AxisTest, ConversionsOfFlatAndEmptyRanges) {
    axis->UpdateSeriesRange(50, 50, nullptr);
    EXPECT_EQ(axis->ValueToY(50, nullptr), 300 - 15 - 1);
    EXPECT_EQ(axis->ValueToY(70, nullptr), 300 - 15 - 1);
    axis->ResetSeriesRanges(nullptr);
    EXPECT_EQ(axis->ValueAtFraction(0.5, nullptr), 0.0);
    axis->UpdateSeriesRange(100, 110, nullptr);
    EXPECT_DOUBLE_EQ(axis->ValueAtFraction(0.5, nullptr), 105);
    EXPECT_EQ(axis->ValueToY(110, nullptr), 15 - 1);
}

TEST_F(AxisTest, APaddedRangeOnAStripLowerThanItsMarginsLeavesTheZoomAlone) {
    axis->SetRect(0, 0, 60, 20);
    axis->UpdateSeriesRange(100, 108, nullptr);
    double low = 0, high = 0;
    ASSERT_TRUE(axis->GetPaddedRange(low, high));
    // A zoom of (20 / 2) / 15 gives margins of 10 pixels, which leave no height: one pixel is taken.
    EXPECT_DOUBLE_EQ(low, 100 - 10 * 8);
    EXPECT_DOUBLE_EQ(high, 108 + 10 * 8);
    // The smaller zoom applies to this calculation only; the zone must still report its own zoom
    // and margin.
    EXPECT_EQ(zone->GetValueZoom(), 1.0);
    EXPECT_EQ(zone->GetTopMargin(), 15);
}

// A range with one bad end is refused as a whole, so the good end of {nan, 105} must not widen
// anything. -1e308 to 1e308 has finite ends, but their difference overflows to infinity. A step of
// 1e-300 would ask for far more ticks than could ever be counted through.
TEST_F(AxisTest, RangesAndStepsThatAreNoNumberOrTooWideForOneLeaveTicksThatEnd) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    const struct {
        double low, high, fixedStep;
        bool kept;  // the axis keeps its range of 100 to 103.4
    } cases[] = {{nan, nan, 0, true},      {nan, 105, 0, true},      {99, nan, 0, true},
                 {-inf, 105, 0, true},     {99, inf, 0, true},       {-1e308, 1e308, 0, false},
                 {100, 103.4, nan, false}, {100, 103.4, inf, false}, {100, 103.4, 1e-300, false}};
    for (const auto& c : cases) {
        // The good range goes in first and the doubtful one second, for series and indicators
        // alike, so each case starts from 100 to 103.4.
        axis->ResetSeriesRanges(nullptr);
        axis->UpdateSeriesRange(100.0, 103.4, nullptr);
        axis->UpdateSeriesRange(c.low, c.high, nullptr);
        axis->ResetIndicatorRanges(nullptr);
        axis->UpdateIndicatorRange(100.0, 103.4, nullptr);
        axis->UpdateIndicatorRange(c.low, c.high, nullptr);
        if (c.kept) {
            EXPECT_EQ(axis->GetMin(), 100.0) << c.low << " " << c.high;
            EXPECT_EQ(axis->GetMax(), 103.4) << c.low << " " << c.high;
        }
        std::map<int, double> ticks;
        // The time limit turns a tick loop that does not end into a failure instead of a hanging
        // test run.
        ASSERT_TRUE(testing_support::FinishesWithin(
            [&] { ticks = axis->ComputeTicks(canvas.dc(), c.fixedStep, 0); }, std::chrono::seconds(5)))
            << c.low << " " << c.high << " " << c.fixedStep;
        for (const auto& [y, v] : ticks) EXPECT_TRUE(std::isfinite(v)) << c.low << " " << c.high << " " << y;
    }
}

// 1e21 is still written out in full while 3e21 is not, so the limit lies between them, on both
// sides of zero. Tiny values simply round to 0.00.
TEST(AxisLabels, HugeValuesShowInfinity) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3e21, "#INF"}, {-3e21, "#INF"}, {0.0, "0.00"}, {1e-30, "0.00"}, {1e21, "1000000000000000000000.00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatAxisValue("%.2f", c.value), c.text) << c.value;
}

TEST_F(AxisTest, PrecisionOutsideZeroToEightBecomesTwo) {
    for (const auto& [asked, kept] : std::map<int, int>{{12, 2}, {-1, 2}, {8, 8}, {0, 0}}) {
        axis->SetPrecision(asked);
        EXPECT_EQ(axis->GetPrecision(), kept) << asked;
    }
    // A restored axis keeps the precision it was made with.
    EXPECT_EQ(CAxis(&chart, zone, 2, 5, 0, 20, 5).GetPrecision(), 5);
}

// A narrower range needs more decimals: 2 for a span of 0.5, 1 for 3.4, none for 10 or for a flat
// range. A badge with 1 decimal lowers the 2 of the first case to 1.
TEST_F(AxisTest, LabelDecimalsFollowTheRangeAndNeverExceedTheBadges) {
    const struct {
        double low, high;
        int markerDecimals;  // -1: no badge
        int decimals;
    } cases[] = {
        {100, 100.5, -1, 2}, {100, 100.5, 1, 1}, {100, 103.4, -1, 1}, {100, 110, -1, 0}, {100, 100, -1, 0}};
    for (const auto& c : cases) {
        axis->ResetSeriesRanges(nullptr);
        axis->ClearMarkers();
        axis->UpdateSeriesRange(c.low, c.high, nullptr);
        if (c.markerDecimals >= 0)
            axis->AddSeriesMarker(SAxisMarker{c.high, c.markerDecimals, 0, 0, 0}, nullptr);
        const int width = axis->GetRequiredWidth();
        EXPECT_EQ(axis->GetPrecision(), c.decimals) << c.low << " " << c.high << " " << c.markerDecimals;
        EXPECT_GT(width, 5 + 3);
    }
}

TEST_F(AxisTest, EveryDragEventStepsTheZoomByOneWhateverItsLength) {
    const HCURSOR before = GetCursor();
    // x = 70 lies outside the strip, which is 60 pixels wide, so no drag may begin.
    chart.SetMousePoint({70, 100});
    EXPECT_FALSE(axis->BeginDrag());
    chart.SetMousePoint({5, 100});
    ASSERT_TRUE(axis->BeginDrag());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
    const struct {
        int y;
        double zoom;
    } moves[] = {{101, 2.0}, {201, 3.0}, {200, 2.0}, {100, 1.0}, {99, 0.001}, {99, 0.001}};
    for (const auto& m : moves) {
        ASSERT_TRUE(axis->Drag({5, m.y}));
        EXPECT_DOUBLE_EQ(zone->GetValueZoom(), m.zoom) << m.y;
    }
    axis->EndDrag();
    EXPECT_FALSE(axis->Drag({5, 300}));
    EXPECT_EQ(GetCursor(), before);
    zone->SetValueZoom(2.0);
    // The margins grow with the zoom: 15 * 2 = 30.
    EXPECT_EQ(zone->GetTopMargin(), 30);
    EXPECT_EQ(zone->GetBottomMargin(), 30);
}

TEST_F(AxisTest, TheStripShowsItsLineTicksLabelsAndBadgesButOnlyItsLineWhenNormalised) {
    const SGraphSettings& look = chart.GetSettings();
    axis->UpdateSeriesRange(100.0, 103.4, nullptr);
    axis->AddSeriesMarker(SAxisMarker{102.0, 1, RGB(200, 0, 0), 0, 0}, nullptr);
    const auto paint = [&] {
        // Filled white first, so that pixels left from an earlier paint cannot be counted in the
        // next one.
        canvas.Fill(RGB(255, 255, 255));
        axis->ComputeTicks(canvas.dc(), 0, 0);
        axis->DrawStyled(canvas.dc());
    };
    paint();
    canvas.Keep("axis-strip");
    const int badge = axis->ValueToY(102.0, nullptr);
    // The axis line is the strip's last column, 59. On the badge's row the leader is painted over
    // it, so that row is left out here and checked separately.
    for (int y = 0; y < 300; ++y)
        if (y != badge) {
            ASSERT_EQ(canvas.at(59, y), look.vaxiscolor) << y;
        }
    EXPECT_EQ(canvas.at(60, 150), RGB(255, 255, 255));  // clipped to the strip
    // The tick at 100 runs five pixels left from the line (its end left out); between ticks only the line.
    EXPECT_EQ(charts_test::CountInRow(canvas, 286, look.vaxiscolor, 50, 60), 5);
    EXPECT_EQ(charts_test::CountInRow(canvas, 266, look.vaxiscolor, 50, 60), 1);
    EXPECT_EQ(canvas.at(1, 266), look.roundcolor);
    EXPECT_EQ(canvas.at(59, badge), RGB(200, 0, 0));  // the badge's leader starts on the line
    EXPECT_EQ(canvas.at(2, badge), RGB(200, 0, 0));
    // The right and bottom edges of a RECT are exclusive, so this covers columns 1 to 58 and rows
    // 1 to 298, which is 58 * 298 pixels without the axis line. Ticks, labels and the badge must
    // cover more than 200 of them; on a normalised zone none may be covered.
    const RECT interior{1, 1, 59, 299};
    const int plain = 58 * 298;
    EXPECT_LT(charts_test::CountIn(canvas, interior, look.roundcolor), plain - 200);

    zone->SetNorm(true);
    paint();
    EXPECT_EQ(charts_test::CountIn(canvas, interior, look.roundcolor), plain);
}
