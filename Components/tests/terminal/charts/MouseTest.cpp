// The chart's own mouse handling: splitter hover, drag and drop, time-range zooms, the selection it
// refreshes after presses, the cursors, and the repaint throttle of moves.
#include <gtest/gtest.h>

#include "platform/ui/Cursor.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/FigureTestSupport.h"
#include "terminal/res/charts/Resource.h"

using namespace QvGraph;
using charts_test::CFigureChart;

namespace {

// Drives a chart with presses, moves and releases in pixel coordinates and reads back its hover,
// drag, selection, view and dirty state. Positions are computed from the chart's own rectangles,
// so the tests do not depend on a fixed layout. A gesture runs as press, move, release, and the
// release applies it. Where a test changes the layout or adds a figure, it paints before measuring
// again.
POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(ChartMouse, ASplitterIsHoveredDraggedAndDroppedWhereTheBarWent) {
    CFigureChart f(2);
    const RECT splitter = f.chart.GetSplitterRect(0);
    const int before = f.Zone(0).GetRect().bottom - f.Zone(0).GetRect().top;
    const POINT on = Middle(splitter);
    f.chart.OnMouseMove(on);
    EXPECT_EQ(f.chart.GetHoveredSplitter(), 0);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
    f.chart.OnLButtonDown(on);
    ASSERT_TRUE(f.chart.IsSplitterDragging());
    f.chart.OnMouseMove(POINT{on.x, on.y + 30});
    // The bar reaches one pixel to each side of the pointer: 30 pixels down, it spans on.y + 29 to
    // on.y + 31.
    EXPECT_EQ(f.chart.GetDragBar().top, on.y + 30 - 1);
    EXPECT_EQ(f.chart.GetDragBar().bottom, on.y + 30 + 1);
    f.chart.OnLButtonUp();
    EXPECT_FALSE(f.chart.IsSplitterDragging());
    // Dropping clears the hover although the pointer has not moved since the drag, so the next
    // move has to find a splitter afresh.
    EXPECT_EQ(f.chart.GetHoveredSplitter(), -1);
    EXPECT_TRUE(f.chart.IsDirty());
    // The zone's new height is measured after a paint, with one pixel of tolerance for rounding.
    f.Paint();
    EXPECT_NEAR(f.Zone(0).GetRect().bottom - f.Zone(0).GetRect().top, before + 30, 1);
    // Off the splitter the hover ends.
    f.chart.OnMouseMove(f.At(0.5, 0.5));
    EXPECT_EQ(f.chart.GetHoveredSplitter(), -1);
}

TEST(ChartMouse, AChartFigureOnASplitterTakesThePress) {
    CFigureChart f(2);
    const RECT splitter = f.chart.GetSplitterRect(0);
    CGraphModelDraw* line = f.chart.AddChartFigure(kFigureVLine, {POINT{200, 10}}, {}, 0);
    f.Paint();
    // Taking x from the figure and y from the splitter gives a point that lies on both. The hover
    // still reports the splitter, but the press goes to the figure.
    const POINT on{line->GetPoints()[0].x, (splitter.top + splitter.bottom) / 2};
    f.chart.OnMouseMove(on);
    ASSERT_EQ(f.chart.GetHoveredSplitter(), 0);
    f.chart.OnLButtonDown(on);
    EXPECT_FALSE(f.chart.IsSplitterDragging());
    EXPECT_TRUE(line->GetParameters().movingFigure);
}

TEST(ChartMouse, ARangeSelectedOnTheTimeAxisZoomsToIt) {
    struct SCase {
        int from, to;  // offsets from the plot's right edge
        bool zooms;
        bool keepsRightEdge;
    } cases[] = {{-105, -100, false, true}, {-100, 0, true, true}, {-200, -100, true, false}};
    // A 5 pixel drag leaves the view alone, while 100 pixels zoom. Ending at the plot's right edge
    // keeps the right time, and ending 100 pixels short of it moves the right time.
    for (const SCase& c : cases) {
        CFigureChart f(1, kTimeAxis, 200);
        const RECT axis = f.chart.GetTimeAxis()->GetRect();
        const int plotRight = f.chart.GetChartRect().right - f.chart.GetRightMargin();
        std::int64_t total = 0, width = 0, right = 0;
        f.chart.GetTimeAxisView(total, width, right);
        const int y = (axis.top + axis.bottom) / 2;
        f.chart.OnLButtonDown(POINT{plotRight + c.from, y});
        ASSERT_TRUE(f.chart.IsRangeSelecting());
        f.chart.OnMouseMove(POINT{plotRight + c.to, y});
        f.chart.OnLButtonUp();
        EXPECT_FALSE(f.chart.IsRangeSelecting());
        std::int64_t newTotal = 0, newWidth = 0, newRight = 0;
        f.chart.GetTimeAxisView(newTotal, newWidth, newRight);
        if (!c.zooms) {
            EXPECT_EQ(newWidth, width);
            EXPECT_EQ(newRight, right);
            continue;
        }
        const double plot = plotRight - (f.chart.GetChartRect().left + f.chart.GetLeftMargin());
        // The new width is the dragged share of the plot, cut to a whole number. With a plot of
        // 500 pixels and a width of 200, a drag of 100 would give 40.
        EXPECT_EQ(newWidth, static_cast<std::int64_t>((c.to - c.from) / plot * width)) << c.from;
        EXPECT_EQ(newRight == right, c.keepsRightEdge) << c.from;
    }
}

TEST(ChartMouse, ShiftIsNeededForARangeInAZoneAndAChartWithoutXAxisNeverSelects) {
    CFigureChart f;
    f.chart.OnLButtonDown(f.At(0.5, 0.5));
    EXPECT_FALSE(f.chart.IsRangeSelecting());
    f.chart.OnLButtonUp();
    CFigureChart none(1, -1);
    const RECT r = none.chart.GetChartRect();
    // The press lands 3 pixels above the chart's bottom, in the strip where a time axis would
    // otherwise lie.
    none.chart.OnLButtonDown(POINT{r.right / 2, r.bottom - 3});
    EXPECT_FALSE(none.chart.IsRangeSelecting());
}

TEST(ChartMouse, ANonLinearZoomTakesTheSelectedShareOfThePoints) {
    CFigureChart f(1, kNonLinearAxis, 0);
    CNonLinearAxis& axis = *f.chart.GetNonLinearAxis();
    for (int i = 0; i < 40; ++i) axis.AddTime(charts_test::kStart + 60 * i);
    // The arguments are the number of visible points and the index of the last one, so all 40
    // points, 0 to 39, are in view.
    f.chart.SetNonLinearVisibleRange(40, 39);
    f.Paint();
    std::int64_t width = 0, last = 0;
    f.chart.GetNonLinearAxisView(width, last);
    ASSERT_EQ(width, 40);
    const RECT strip = axis.GetRect();
    const int left = f.chart.GetChartRect().left + f.chart.GetLeftMargin();
    const int right = f.chart.GetChartRect().right - f.chart.GetRightMargin();
    const int y = (strip.top + strip.bottom) / 2;
    const int x1 = left + (right - left) / 4, x2 = left + 3 * (right - left) / 4;
    // The drag runs from right to left, so the selection has to order its two ends itself.
    f.chart.OnLButtonDown(POINT{x2, y});
    f.chart.OnMouseMove(POINT{x1, y});
    f.chart.OnLButtonUp();
    const double plot = right - left;
    const std::int64_t expectedWidth = static_cast<std::int64_t>((x2 - x1) / plot * 40);
    // The points cut off on the right are counted with the new width, not the old 40. On a plot of
    // 400 pixels the width becomes 20, a quarter of that is 5, and the last index is 39 - 5 = 34.
    // The result never drops below 0.
    const std::int64_t expectedLast =
        std::max<std::int64_t>(0, 39 - static_cast<std::int64_t>((right - x2) / plot * expectedWidth));
    f.chart.GetNonLinearAxisView(width, last);
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(last, expectedLast);
}

TEST(ChartMouse, TheSelectionIsTakenFromTheZoneUnderTheMouse) {
    CFigureChart f;
    CGraphModelDraw* line = f.Zone().AddModelDraw(kFigureTrend, {f.At(0.2, 0.2), f.At(0.6, 0.2)}, {}, false);
    f.Paint();
    const POINT on = line->GetPoints()[0];
    // Pressing 20 pixels along the horizontal line hits its body rather than its first end point.
    // The selection must be there after the press and survive the release.
    f.chart.OnLButtonDown(POINT{on.x + 20, on.y});
    EXPECT_EQ(f.chart.GetSelectedModelDraw(), line);
    f.chart.OnLButtonUp();
    EXPECT_EQ(f.chart.GetSelectedModelDraw(), line);
    // Outside every zone: only a selected chart figure can be the selected figure.
    const RECT axis = f.chart.GetTimeAxis()->GetRect();
    f.chart.OnLButtonDown(Middle(axis));
    f.chart.OnLButtonUp();
    EXPECT_EQ(f.chart.GetSelectedModelDraw(), nullptr);
    EXPECT_EQ(f.chart.GetSelectedGraphDraw(), nullptr);
    // A right click off the figure deselects it.
    f.chart.SetMousePoint(f.At(0.4, 0.8));
    line->SetSelected(true);
    f.chart.OnRButtonDown();
    EXPECT_FALSE(line->IsSelected());
    EXPECT_EQ(f.chart.GetSelectedModelDraw(), nullptr);
}

TEST(ChartMouse, TheTextToolShowsItsCursorOutsideSplitters) {
    CFigureChart f(2);
    f.chart.SetCursorMode(kToolText);
    f.chart.OnMouseMove(f.At(0.5, 0.5));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_TEXT)));
    // The splitter's resize cursor takes precedence even while the text tool is active.
    f.chart.OnMouseMove(Middle(f.chart.GetSplitterRect(0)));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
}

TEST(ChartMouse, MovesRepaintOnlyAfterTheThrottleAndNeverUndoADataRepaint) {
    CFigureChart f;
    std::int64_t now = 10000;
    // The clock reads the local variable by reference, so advancing it moves the chart's time
    // without waiting.
    f.chart.SetMonotonicClock([&] { return now; });
    f.chart.SetDirty(false);
    f.chart.OnMouseMove(f.At(0.5, 0.5));
    EXPECT_TRUE(f.chart.IsDirty());
    f.chart.SetDirty(false);
    // The limit is strict: the first move repainted at 10000, so at 10250 exactly 250 ms have
    // passed and nothing is due yet.
    now += 250;
    f.chart.OnMouseMove(f.At(0.5, 0.4));
    EXPECT_FALSE(f.chart.IsDirty()) << "250 ms with the pointer is not enough";
    f.chart.SetDirty(true);  // new data
    // At 10251 the move is due, and the next interval is counted from here.
    now += 1;
    f.chart.OnMouseMove(f.At(0.5, 0.3));
    EXPECT_TRUE(f.chart.IsDirty());
    // With a tool 100 ms will do.
    f.chart.SetCursorMode(kToolTrend);
    // The flag is cleared after the tool changes, so whatever is read next comes from the move
    // alone.
    f.chart.SetDirty(false);
    // Now 10351, exactly 100 ms after the repaint at 10251, so still too early; one more
    // millisecond makes it due. Counted from 10000, this move would already have repainted.
    now += 100;
    f.chart.OnMouseMove(f.At(0.5, 0.2));
    EXPECT_FALSE(f.chart.IsDirty());
    now += 1;
    f.chart.OnMouseMove(f.At(0.5, 0.1));
    EXPECT_TRUE(f.chart.IsDirty());
}

}  // namespace
