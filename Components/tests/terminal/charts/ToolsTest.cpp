// The drawing tools, clicked through the chart as its window hands the mouse on: the factory, the
// points each tool takes and the zone rules, what it commits, and its preview.
#include <gtest/gtest.h>

#include <typeinfo>

#include "terminal/charts/CursorMode.h"
#include "terminal/charts/FigureTestSupport.h"

using namespace QvGraph;
using charts_test::CFigureChart;

namespace {

// The table pairs each number with the class expected of it. The pointer rows are 0 itself and the
// numbers that have no tool of their own: -1 below the range, 12 as a gap inside it and 18 just
// past the last tool, 17.
TEST(Tools, TheFactoryGivesTheToolOfEachNumberAndThePointerOtherwise) {
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    const struct {
        int number;
        const std::type_info& type;
    } cases[] = {
        {0, typeid(CCursorPointer)},       {12, typeid(CCursorPointer)},     {18, typeid(CCursorPointer)},
        {-1, typeid(CCursorPointer)},      {1, typeid(CCursorXCross)},       {2, typeid(CCursorCrosshairs)},
        {3, typeid(CCursorTrend)},         {4, typeid(CCursorChannel)},      {5, typeid(CCursorAngleTrend)},
        {6, typeid(CCursorVLine)},         {7, typeid(CCursorHLine)},        {8, typeid(CCursorFibRetr)},
        {9, typeid(CCursorFibArcs)},       {10, typeid(CCursorFibZones)},    {11, typeid(CCursorFibFan)},
        {13, typeid(CCursorPercentRuler)}, {14, typeid(CCursorRectangle)},   {15, typeid(CCursorEllipse)},
        {16, typeid(CCursorTriangle)},     {17, typeid(CCursorXABCDPattern)}};
    for (const auto& c : cases) {
        const std::unique_ptr<CCursorMode> tool = CreateCursorMode(c.number, &chart);
        // typeid on the dereferenced pointer reads the dynamic type, so a class derived from the
        // expected one would fail as well.
        EXPECT_EQ(typeid(*tool), c.type) << c.number;
    }
}

// Click returns true here although nothing was added, so true means that the tool is done and not
// that a figure exists. Both places a figure could land are checked: the zone's list and the
// chart's own.
TEST(Tools, TheTrackingToolsGiveWayAtTheReleaseAndAddNothing) {
    for (int tool : {kToolCross, kToolCrosshairs}) {
        CFigureChart f;
        f.chart.SetCursorMode(tool);
        EXPECT_TRUE(f.Click(f.At(0.5, 0.5)));
        EXPECT_TRUE(f.Zone().GetModelDraws().empty());
        EXPECT_TRUE(f.chart.GetChartFigures().empty());
    }
}

// A vertical line belongs to the whole chart, so it goes into the chart's figures with a null
// zone. A horizontal line belongs to the zone it was clicked in. The coordinate that doesn't
// matter to the line is replaced by the middle of the tool's rectangle.
TEST(Tools, LinesAreCommittedInTheMiddleOfThePlotWhateverTheOtherCoordinate) {
    CFigureChart f(2);
    f.chart.SetCursorMode(kToolVLine);
    // The point lies off the middle in both directions, so a committed middle coordinate can't
    // have come from the click itself.
    const POINT p = f.At(0.3, 0.2, 1);
    f.chart.OnMouseMove(p);
    ASSERT_TRUE(f.Click(p));
    ASSERT_EQ(f.chart.GetChartFigures().size(), 1u);
    const RECT& r = f.chart.GetTool().GetRect();
    EXPECT_EQ(f.chart.GetChartFigures()[0]->GetPoints()[0].y, r.top + (r.bottom - r.top) / 2);
    EXPECT_EQ(f.chart.GetChartFigures()[0]->GetZone(), nullptr);

    f.chart.SetCursorMode(kToolHLine);
    f.Paint();
    f.chart.OnMouseMove(p);
    ASSERT_TRUE(f.Click(p));
    ASSERT_EQ(f.Zone(1).GetModelDraws().size(), 1u);
    const RECT& t = f.chart.GetTool().GetRect();
    EXPECT_EQ(f.Zone(1).GetModelDraws()[0]->GetPoints()[0].x, t.left + (t.right - t.left) / 2);
    EXPECT_TRUE(f.Zone(0).GetModelDraws().empty());

    // Released outside every zone, the horizontal line waits.
    f.chart.OnMouseMove(POINT{5, 299});
    EXPECT_FALSE(f.Click(POINT{5, 299}));
    EXPECT_EQ(typeid(f.chart.GetTool()), typeid(CCursorHLine));
}

// The first click lands in zone 0 and the second in zone 1, so nothing is committed and the second
// click becomes the new first point. The third click shares its zone, and the figure goes to zone
// 1 alone.
TEST(Tools, ATwoPointFigureIsNotCommittedAcrossZonesAndStartsAgainFromTheLastPoint) {
    CFigureChart f(2);
    f.chart.SetCursorMode(kToolTrend);
    EXPECT_FALSE(f.Click(f.At(0.2, 0.5, 0)));
    const POINT other = f.At(0.6, 0.5, 1);
    EXPECT_FALSE(f.Click(other));
    // The cast to a reference throws if another tool has taken over, so it also checks that the
    // refused click left the trend tool in place.
    auto& trend = dynamic_cast<CCursorTrend&>(f.chart.GetTool());
    EXPECT_EQ(trend.GetState(), 1);
    EXPECT_EQ(trend.GetFirst().x, other.x);
    EXPECT_TRUE(f.Click(f.At(0.8, 0.2, 1)));
    EXPECT_TRUE(f.Zone(0).GetModelDraws().empty());
    ASSERT_EQ(f.Zone(1).GetModelDraws().size(), 1u);
    EXPECT_EQ(f.Zone(1).GetModelDraws()[0]->GetGraphModelType(), kFigureTrend);
}

// The right point is clicked first for both tools. The angle line swaps its points and starts at x
// = 0.2 of the plot, while the trend line keeps the clicked order and starts at 0.8.
TEST(Tools, AnAngleLineIsCommittedLeftPointFirstAndATrendLineInClickOrder) {
    for (int tool : {kToolAngleTrend, kToolTrend}) {
        CFigureChart f;
        f.chart.SetCursorMode(tool);
        const POINT right = f.At(0.8, 0.2), left = f.At(0.2, 0.7);
        f.Click(right);
        ASSERT_TRUE(f.Click(left));
        const std::vector<POINT>& p = f.Zone().GetModelDraws()[0]->GetPoints();
        EXPECT_EQ(p[0].x, tool == kToolAngleTrend ? left.x : right.x);
    }
}

// The second point must lie strictly to the right of the first: the same x (0.5) and a smaller one
// (0.3) are both refused. A refusal leaves the tool in use, so the click at 0.6 still commits.
TEST(Tools, AFanMustOpenToTheRight) {
    CFigureChart f;
    f.chart.SetCursorMode(kToolFibFan);
    f.Click(f.At(0.5, 0.5));
    EXPECT_FALSE(f.Click(f.At(0.5, 0.2)));
    EXPECT_FALSE(f.Click(f.At(0.3, 0.2)));
    EXPECT_TRUE(f.Zone().GetModelDraws().empty());
    EXPECT_TRUE(f.Click(f.At(0.6, 0.1)));
    EXPECT_EQ(f.Zone().GetModelDraws()[0]->GetGraphModelType(), kFigureFibFan);
}

// Two opposite corners are clicked, and the figure stores all four, going round from the first:
// along the top edge, down the right side and back along the bottom.
TEST(Tools, ThePercentRulerCommitsTheFourCornersAndPreviewsItsMiddle) {
    CFigureChart f;
    f.chart.SetCursorMode(kToolPercentRuler);
    f.Click(POINT{100, 50});
    f.chart.OnMouseMove(POINT{200, 150});
    // The preview has to be painted before the second click, while the ruler is still under way.
    // Its middle vertical is at (100 + 200) / 2 = 150.
    f.Paint();
    // The vertical of the preview at x = 150.
    EXPECT_EQ(f.canvas.at(150, 100), RGB(0, 0, 0));
    EXPECT_NE(f.canvas.at(149, 100), RGB(0, 0, 0));
    ASSERT_TRUE(f.Click(POINT{200, 150}));
    const std::vector<POINT> p = f.Zone().GetModelDraws()[0]->GetPoints();
    // POINT has no equality operator, so the corners are kept as pairs and compared one coordinate
    // at a time.
    const std::vector<std::pair<int, int>> expected{{100, 50}, {200, 50}, {200, 150}, {100, 150}};
    ASSERT_EQ(p.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].x, expected[i].first) << i;
        EXPECT_EQ(p[i].y, expected[i].second) << i;
    }
}

// The second click completes the base line and puts its ends in order at once, so GetFirst already
// gives x = 150 although 250 was clicked first. The third click only places the parallel line.
TEST(Tools, AChannelDrawnRightToLeftIsStoredLeftFirstAndItsPreviewKeepsTheRise) {
    CFigureChart f;
    f.chart.SetCursorMode(kToolChannel);
    f.Click(POINT{250, 60});
    EXPECT_FALSE(f.Click(POINT{150, 100}));
    auto& channel = dynamic_cast<CCursorChannel&>(f.chart.GetTool());
    EXPECT_EQ(channel.GetState(), 2);
    EXPECT_EQ(channel.GetFirst().x, 150);
    EXPECT_EQ(channel.GetSecond().x, 250);
    // The base line runs from (150, 100) to (250, 60), a rise of 40 over 100. Its parallel through
    // the mouse at (150, 200) has risen by 20 after 50 pixels, which gives the point (200, 180)
    // tested below.
    f.chart.OnMouseMove(POINT{150, 200});
    f.Paint();
    // From the mouse 100 right and 40 up, as the base line runs.
    EXPECT_EQ(f.canvas.at(200, 180), RGB(0, 0, 0));
    EXPECT_EQ(f.canvas.at(150, 200), RGB(0, 0, 0));
    ASSERT_TRUE(f.Click(POINT{150, 200}));
    const std::vector<POINT> p = f.Zone().GetModelDraws()[0]->GetPoints();
    EXPECT_EQ(p[0].x, 150);
    EXPECT_EQ(p[1].x, 250);
    EXPECT_EQ(p[2].y, 200);
}

// The preview line is level, from x = 100 to 200 in row 100, so a solid pen of the contrasting
// colour must show as exactly 100 pixels there.
TEST(Tools, ThePreviewContrastsWithTheBackground) {
    for (COLORREF background : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
        CFigureChart f;
        SGraphSettings look = f.chart.GetSettings();
        // Both colours are set alike so that a gradient can't bring in a second shade.
        look.bgcolor = look.gradientcolor = background;
        f.chart.SetSettings(look);
        f.chart.SetCursorMode(kToolTrend);
        f.Click(POINT{100, 100});
        f.chart.OnMouseMove(POINT{200, 100});
        // The canvas starts in the colour under test, so pixels of the contrasting colour can only
        // come from the drawing that follows.
        f.canvas.Fill(background);
        f.chart.DrawBackground(f.canvas.dc(), RECT{0, 0, 400, 300});
        const COLORREF pen = background == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0);
        EXPECT_EQ(charts_test::CountInRow(f.canvas, 100, pen, 100, 200), 100);
    }
}

// The zones are compared only at the third click. The count of 1 after it shows this: a restart at
// the second click, which had already changed zone, would have left two points by now.
TEST(Tools, ATriangleAcrossZonesStartsAgainFromItsLastPoint) {
    CFigureChart f(2);
    f.chart.SetCursorMode(kToolTriangle);
    f.Click(f.At(0.2, 0.5, 0));
    f.Click(f.At(0.4, 0.5, 1));
    EXPECT_FALSE(f.Click(f.At(0.6, 0.5, 1)));
    auto& triangle = dynamic_cast<CCursorTriangle&>(f.chart.GetTool());
    EXPECT_EQ(triangle.GetCount(), 1);
    f.Click(f.At(0.7, 0.2, 1));
    EXPECT_TRUE(f.Click(f.At(0.8, 0.7, 1)));
    ASSERT_EQ(f.Zone(1).GetModelDraws().size(), 1u);
    // The first corner is the click at 0.6, the one that was refused, and not the earlier ones at
    // 0.2 and 0.4.
    EXPECT_EQ(f.Zone(1).GetModelDraws()[0]->GetPoints()[0].x, f.At(0.6, 0.5, 1).x);
    // A triangle under way goes with its tool.
    f.chart.SetCursorMode(kToolTriangle);
    f.Click(f.At(0.2, 0.5, 1));
    // Changing the tool drops the single point taken so far, so the zone still holds only the
    // triangle committed above.
    f.chart.SetCursorMode(kToolPointer);
    EXPECT_EQ(f.Zone(1).GetModelDraws().size(), 1u);
}

TEST(Tools, TheXabcdPatternNeedsAllFivePointsInTheZoneOfX) {
    CFigureChart f(2);
    const POINT mouse{150, 60};
    f.chart.OnMouseMove(mouse);
    // With the mouse at (150, 60) this box spans x 138 to 158 and y 63 to 78, where the X is
    // expected. The box to the right must stay untouched.
    const RECT letter{mouse.x - 12, mouse.y + 3, mouse.x + 8, mouse.y + 18};
    const RECT right{mouse.x + 10, mouse.y - 20, mouse.x + 60, mouse.y + 20};
    const COLORREF white = RGB(255, 255, 255);
    f.Paint();
    // The white pixels are counted with no pattern tool set, so whatever else the chart paints in
    // these boxes cancels out in the comparison.
    const int letterBefore = charts_test::CountIn(f.canvas, letter, white);
    const int rightBefore = charts_test::CountIn(f.canvas, right, white);
    f.chart.SetCursorMode(kToolXabcd);
    f.Paint();
    // Before the first click only the X shows, below left of the mouse.
    EXPECT_LT(charts_test::CountIn(f.canvas, letter, white), letterBefore - 3);
    EXPECT_EQ(charts_test::CountIn(f.canvas, right, white), rightBefore);
    // Four points go into zone 0 and the fifth into zone 1, which refuses the whole pattern.
    for (double x : {0.1, 0.2, 0.3, 0.4}) EXPECT_FALSE(f.Click(f.At(x, x)));
    EXPECT_FALSE(f.Click(f.At(0.5, 0.5, 1)));
    EXPECT_TRUE(f.Zone(0).GetModelDraws().empty());
    // D left the zone of X: the pattern starts again from it.
    for (double x : {0.6, 0.7, 0.8}) EXPECT_FALSE(f.Click(f.At(x, 1 - x, 1)));
    // The refused point, the three after it and this one make five, all in zone 1. The tool stays
    // in place after the commit, with its count back at 0.
    EXPECT_TRUE(f.Click(f.At(0.9, 0.1, 1)));
    EXPECT_EQ(dynamic_cast<CCursorXABCDPattern&>(f.chart.GetTool()).GetCount(), 0);
    ASSERT_EQ(f.Zone(1).GetModelDraws().size(), 1u);
    EXPECT_EQ(f.Zone(1).GetModelDraws()[0]->GetPoints().size(), 5u);
}

TEST(Tools, TheTimeZonePreviewAtAColumnWithoutTimeIsOneLine) {
    // Counts the black pixels of row 5, far above the mouse at y = 100, so each vertical line adds
    // one. The mouse stands 20 pixels from the left edge, which leaves room for the later lines to
    // its right.
    auto inverted = [](CFigureChart& f) {
        f.chart.SetCursorMode(kToolFibZones);
        const RECT plot = f.Zone().GetPlotRect();
        f.chart.OnMouseMove(POINT{plot.left + 20, 100});
        f.Paint();
        return charts_test::CountInRow(f.canvas, 5, RGB(0, 0, 0), plot.left, plot.right);
    };
    CFigureChart empty(1, kTimeAxis, 0);
    // Makes sure that the column really has no time, as otherwise the single line expected next
    // would prove nothing.
    ASSERT_EQ(empty.chart.GetTimeAxis()->XToTime(empty.Zone().GetPlotRect().left + 20.0), 0);
    EXPECT_EQ(inverted(empty), 1);
    CFigureChart data;
    EXPECT_EQ(inverted(data), 6);  // t0 and t0 + 1, 3, 7, 15, 31 minutes before the last time
}

}  // namespace

namespace {

// The first half samples the inverted column and row three pixels in from the edges, away from
// their crossing, and checks that the column is one pixel wide. The second half tests the jump on
// the cross tool, whose point can be read back.
TEST(Tools, TheCrosshairsInvertTheirColumnAndRowAndJumpFromBarToBarOnANonLinearChart) {
    CFigureChart f;
    f.chart.SetCursorMode(kToolCrosshairs);
    const POINT p = f.At(0.5, 0.5);
    f.chart.OnMouseMove(p);
    f.Paint();
    const RECT& r = f.chart.GetTool().GetRect();
    EXPECT_EQ(f.canvas.at(p.x, r.top + 3), RGB(0, 0, 0));
    EXPECT_EQ(f.canvas.at(r.left + 3, p.y), RGB(0, 0, 0));
    EXPECT_EQ(f.canvas.at(p.x + 1, r.top + 3), RGB(255, 255, 255));

    CFigureChart g(1, kNonLinearAxis, 0);
    CNonLinearAxis& axis = *g.chart.GetNonLinearAxis();
    for (int i = 0; i < 10; ++i) axis.AddTime(charts_test::kStart + 60 * i);
    g.chart.SetNonLinearVisibleRange(10, 9);
    g.Paint();
    g.chart.SetCursorMode(kToolCross);
    const int bar = axis.IndexToX(4);
    // The mouse is three pixels beside the column of bar 4, and the tool must report the column of
    // the bar instead.
    g.chart.OnMouseMove(POINT{bar + 3, 100});
    EXPECT_EQ(dynamic_cast<CCursorXCross&>(g.chart.GetTool()).GetPoint().x, bar);
}

}  // namespace
