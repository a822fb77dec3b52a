// A chart in a shown window, driven by mouse input as a user gives it: a figure dragged and undone,
// a tool that hands the chart back to the pointer, the repaint that follows moves the throttle held
// back, a Shift-press range, and a picture of a chart with figures of every kind.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "terminal/charts/CursorMode.h"
#include "terminal/charts/window/ChartHost.h"

using namespace QvGraph;
using charts_test::CChartHost;

namespace {

// Waits in slices of 10 ms that keep the event loop running, so timers and paints can make the
// condition come true; gives up after ten seconds. The condition is asked once more at the end, so
// the result tells its state and not whether time ran out.
template <class Done>
bool PumpUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QTest::qWait(10);
    return done();
}

// Halfway between the first two points, a spot on the line away from its ends: (100,40) and
// (240,200) give (170,120). Needs at least two points.
POINT Middle(const std::vector<POINT>& p) { return POINT{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2}; }

TEST(ChartWindow, AFigureDraggedWithTheMouseMovesAndUndoPutsItBack) {
    CChartHost host;
    CZone& zone = *host.chart->GetZones()[0];
    const RECT plot = zone.GetPlotRect();
    CGraphModelDraw* line = zone.AddModelDraw(
        kFigureTrend, {POINT{plot.left + 60, plot.top + 40}, POINT{plot.left + 200, plot.bottom - 30}}, {},
        false);
    ASSERT_NE(line, nullptr);
    host.Repaint();
    const std::vector<Anchor> before = line->GetValues();
    const POINT on = Middle(line->GetPoints());
    host.Move(on);
    host.Press(on);
    // The press has to take hold of the whole figure; if it did not, the checks after the drag
    // would say nothing about moving it.
    ASSERT_TRUE(line->GetParameters().movingFigure);
    EXPECT_EQ(GetCapture(), host.m_hWnd);
    host.Move(POINT{on.x + 40, on.y - 10}, Qt::LeftButton);
    host.Release(POINT{on.x + 40, on.y - 10});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NE(line->GetValues(), before);
    EXPECT_EQ(host.chart->GetSelectedModelDraw(), line);
    // The chart window's undo.
    SUndoStackElement& top = host.chart->GetUndoStack().Top();
    // top refers to the element inside the stack, so the state is restored before Pop removes it.
    top.object->RestoreState(top.state.get());
    host.chart->GetUndoStack().Pop();
    EXPECT_EQ(line->GetValues(), before);
}

TEST(ChartWindow, AVerticalLineDraggedShowsItsLineOverTheWindowUntilTheNextPaint) {
    CChartHost host;
    std::int64_t now = 50;  // every move inside the throttle
    host.chart->SetMonotonicClock([&] { return now; });
    CGraphModelDraw* line = host.chart->AddChartFigure(kFigureVLine, {POINT{200, 50}}, {}, 0);
    host.Repaint();
    // x is read back from the figure instead of trusting the 200 it was placed at; on a vertical
    // line the height of the press is free.
    const POINT on{line->GetPoints()[0].x, 60};
    host.Move(on);
    host.Press(on);
    ASSERT_TRUE(line->GetParameters().movingFigure);
    host.Move(POINT{on.x - 30, 60}, Qt::LeftButton);
    // With the clock standing still the dragged line is shown as one overlay line on the window.
    // The full paint that follows takes the overlay away.
    EXPECT_EQ(platform::ui::OverlayLineCount(host.m_hWnd), 1);
    host.Repaint();
    EXPECT_EQ(platform::ui::OverlayLineCount(host.m_hWnd), 0);
    host.Release(POINT{on.x - 30, 60});
    EXPECT_NEAR(line->GetPoints()[0].x, on.x - 30, 1);
}

TEST(ChartWindow, AToolThatCommittedItsFigureGivesTheChartBackThePointer) {
    CChartHost host;
    host.chart->SetCursorMode(kToolRectangle);
    CZone& zone = *host.chart->GetZones()[1];
    const RECT plot = zone.GetPlotRect();
    host.Click(POINT{plot.left + 50, plot.top + 20});
    // The first click sets one corner, so OnLButtonUp does not yet report a finished figure. The
    // second click completes the rectangle and the host counts one command.
    EXPECT_EQ(host.pointerCommands, 0);
    host.Click(POINT{plot.left + 150, plot.bottom - 20});
    EXPECT_EQ(host.pointerCommands, 1);
    EXPECT_EQ(host.chart->GetCursorMode(), kToolPointer);
    ASSERT_EQ(zone.GetModelDraws().size(), 1u);
    EXPECT_EQ(zone.GetModelDraws()[0]->GetGraphModelType(), kFigureRectangle);
}

TEST(ChartWindow, AMoveTheThrottleHeldBackIsPaintedOnceItsTimeIsUp) {
    CChartHost host;
    std::int64_t now = 50000;
    // The chart reads its time from this variable, so the throttle moves on when the test says so
    // and not with the speed of the machine.
    host.chart->SetMonotonicClock([&] { return now; });
    host.chart->SetCursorMode(kToolCrosshairs);
    const RECT plot = host.chart->GetZones()[0]->GetPlotRect();
    host.Move(POINT{plot.left + 30, plot.top + 30});
    host.Repaint();
    // Taken after the first move has been painted, so a higher count later can come from the
    // held-back moves alone.
    const int painted = host.fullPaints;
    host.Move(POINT{plot.left + 60, plot.top + 30});
    EXPECT_TRUE(host.chart->IsTrailingRepaintPending());
    // A second move while the first is still waiting. The chart has to end at this position, left
    // + 90, and not at the left + 60 that started the wait.
    host.Move(POINT{plot.left + 90, plot.top + 30});
    QApplication::processEvents();
    EXPECT_EQ(host.fullPaints, painted) << "held back";
    // Moves the chart's clock, but the late repaint still arrives through the real event loop,
    // hence the pumping below.
    now += 1000;
    ASSERT_TRUE(PumpUntil([&] { return !host.chart->IsTrailingRepaintPending(); }));
    // A separate wait, because the pending flag can drop before the window has received its paint.
    ASSERT_TRUE(PumpUntil([&] { return host.fullPaints > painted; }));
    EXPECT_EQ(host.chart->GetMousePoint().x, plot.left + 90);
}

TEST(ChartWindow, AShiftPressInAZoneSelectsATimeRange) {
    CChartHost host;
    const RECT plot = host.chart->GetZones()[0]->GetPlotRect();
    const POINT from{plot.left + 40, plot.top + 50};
    host.Move(from);
    host.Press(from, Qt::ShiftModifier);
    EXPECT_TRUE(host.chart->IsRangeSelecting());
    host.Move(POINT{plot.left + 140, plot.top + 50}, Qt::LeftButton);
    std::int64_t total = 0, width = 0, right = 0;
    // Read before the release, since letting the button go is what applies the range. The view
    // then spans less time than before, so newWidth must be smaller than this width.
    host.chart->GetTimeAxisView(total, width, right);
    host.Release(POINT{plot.left + 140, plot.top + 50}, Qt::ShiftModifier);
    std::int64_t newTotal = 0, newWidth = 0, newRight = 0;
    host.chart->GetTimeAxisView(newTotal, newWidth, newRight);
    EXPECT_LT(newWidth, width);
    EXPECT_FALSE(host.chart->IsRangeSelecting());
}

TEST(ChartWindow, AChartWithFiguresOfEveryKind) {
    CChartHost host(720, 480);
    CGraph& chart = *host.chart;
    CZone& top = *chart.GetZones()[0];
    CZone& bottom = *chart.GetZones()[1];
    const RECT a = top.GetPlotRect(), b = bottom.GetPlotRect();
    // Turns fractions of a plot into window pixels, so the layout keeps its proportions at other
    // window sizes. With left 10 and right 110, fx 0.5 gives x = 60; the cast drops any fraction
    // of a pixel.
    auto at = [](const RECT& r, double fx, double fy) {
        return POINT{r.left + static_cast<LONG>((r.right - r.left) * fx),
                     r.top + static_cast<LONG>((r.bottom - r.top) * fy)};
    };
    top.AddModelDraw(kFigureTrend, {at(a, 0.05, 0.8), at(a, 0.3, 0.2)}, {}, false);
    top.AddModelDraw(kFigureChannel, {at(a, 0.35, 0.7), at(a, 0.55, 0.5), at(a, 0.35, 0.9)}, {}, false);
    top.AddModelDraw(kFigureHLine, {at(a, 0.5, 0.15)}, {}, false);
    top.AddModelDraw(kFigureFibRetracement, {at(a, 0.6, 0.9), at(a, 0.75, 0.3)}, {}, false);
    top.AddModelDraw(kFigureRectangle, {at(a, 0.08, 0.3), at(a, 0.2, 0.5)}, {}, false)->GetFont().color2 =
        RGB(0, 160, 0);
    top.AddModelDraw(kFigureAngleTrend, {at(a, 0.8, 0.8), at(a, 0.92, 0.55)}, {}, false);
    bottom.AddModelDraw(kFigureFibArcs, {at(b, 0.05, 0.2), at(b, 0.2, 0.6)}, {}, false);
    bottom.AddModelDraw(kFigureFibFan, {at(b, 0.25, 0.8), at(b, 0.35, 0.4)}, {}, false);
    bottom.AddModelDraw(kFigurePercentRuler,
                        {at(b, 0.45, 0.8), at(b, 0.55, 0.8), at(b, 0.55, 0.3), at(b, 0.45, 0.3)}, {}, false);
    bottom.AddModelDraw(kFigureEllipse, {at(b, 0.6, 0.2), at(b, 0.7, 0.7)}, {}, false)->GetFont().color2 =
        RGB(200, 0, 0);
    bottom.AddModelDraw(kFigureTriangle, {at(b, 0.72, 0.8), at(b, 0.78, 0.2), at(b, 0.82, 0.7)}, {}, false)
        ->GetFont()
        .color2 = RGB(0, 0, 200);
    CGraphModelDraw* pattern = bottom.AddModelDraw(
        kFigureXabcd,
        {at(b, 0.84, 0.8), at(b, 0.87, 0.2), at(b, 0.9, 0.6), at(b, 0.93, 0.3), at(b, 0.97, 0.9)}, {}, false);
    pattern->GetFont().color2 = RGB(160, 0, 160);
    // Puts one figure in its selected state, so the picture shows that look too.
    pattern->SetSelected(true);
    chart.AddChartFigure(kFigureVLine, {at(a, 0.45, 0.5)}, {}, 0);
    chart.AddChartFigure(kFigureFibZones, {at(a, 0.02, 0.5)}, {}, 0);
    // The colours were changed directly in the figures' fonts, so the chart is marked dirty by
    // hand to make sure the bitmap is redrawn with them.
    chart.SetDirty(true);
    host.Repaint();
    // Nothing has changed since the paint before, so this one can take the branch that copies the
    // kept bitmap.
    host.Repaint();
    size_t figures = chart.GetChartFigures().size();
    for (const auto& zone : chart.GetZones()) figures += zone->GetModelDraws().size();
    // Six figures in the top zone, six in the bottom one and two that belong to the chart as a
    // whole.
    EXPECT_EQ(figures, 14u);
    const QByteArray folder = qgetenv("TESSAMAR_GRAB_DIR");
    // The picture is written when the variable names a folder; otherwise the test ends with the
    // count.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(platform::ui::GrabWindowToPng(host.m_hWnd, (folder + "/chart-figures.png").constData()));
    }
}

}  // namespace
