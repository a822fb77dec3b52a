/*
 * Sends the chart the mouse messages of a host window and checks what each sequence of moves,
 * presses and releases does. The place of the press decides who gets the drag: a legend, a
 * splitter, or the free plot, where pointer mode starts a zoom selection. The button calls take no
 * position and use the last move, so each press follows a move. Results are read from the chart's
 * state, such as its visible X range, the zone shares and the repaint flag, and not from pixels.
 */
#include <gtest/gtest.h>

#include "Support.h"

namespace chart_mouse_test {

using namespace QvOptionGraph;
using optionchart_test::AddCurves;
using optionchart_test::Canvas;
using optionchart_test::PlainLook;
using optionchart_test::Steps;

using Curve = float (*)(float);

// Two zones with a line each, painted once so that the zones, the margins and the X axis have their
// pixels, and driven as the host forwards its mouse messages.
struct MouseChart {
    // The curves have a point at each whole X from 0 to 100, one rising on side 1 of the upper
    // zone and one falling on side 2 of the lower. The mode is set before the paint.
    explicit MouseChart(int mode = 0) : canvas(400, 300) {
        chart.SetSettings(PlainLook(RGB(250, 250, 240)));
        chart.AddZone(new CZone(&chart), true);
        chart.AddZone(new CZone(&chart), true);
        const std::vector<float> xs = Steps(0, 100, 101);
        AddCurves(chart, "A", 0, 1, xs, std::vector<Curve>{[](float x) { return x; }});
        AddCurves(chart, "B", 1, 2, xs, std::vector<Curve>{[](float x) { return 100 - x; }});
        chart.SetCursorMode(mode);
        Draw();
    }
    void Draw() { chart.Draw(canvas.dc(), canvas.rect()); }
    const RECT& Lower() const { return chart.GetZones()[1]->GetRect(); }
    // A row of the lower zone below its legend.
    int FreeRow() const { return Lower().bottom - 20; }
    // Hands on the answer of the release, which tells whether a figure was added.
    bool Drag(POINT from, POINT to) {
        chart.OnMouseMove(from);
        chart.OnLButtonDown();
        chart.OnMouseMove(to);
        return chart.OnLButtonUp();
    }
    // Returns the visible part only and drops the full range that the same call fills in.
    std::pair<float, float> VisibleX() const {
        float min, max, fullMin, fullMax;
        chart.GetXRange(min, max, fullMin, fullMax);
        return {min, max};
    }

    CGraph chart{nullptr, 0, 3, false};
    Canvas canvas;
};

TEST(ChartMouse, ASelectionWiderThanFivePixelsZoomsTheXAxisToIt) {
    struct Case {
        const char* name;
        int from, to;
        bool zooms;
        int x0, x1;  // the columns the range comes from
    };
    // Serves only to read the right margin for the last case. The charts in the loop are built the
    // same way, so it holds for them too.
    MouseChart probe;
    const int right = 400 - probe.chart.GetRightMargin();
    // Three and six pixels lie on either side of the limit. A drag to the left must give the same
    // ordered range as one to the right.
    const Case cases[] = {
        {"three pixels", 100, 103, false, 0, 0},
        {"six pixels", 100, 106, true, 100, 106},
        {"right to left", 106, 100, true, 100, 106},
        {"past the right margin", 300, 1000, true, 300, right},
    };
    for (const Case& c : cases) {
        MouseChart t;
        const auto before = t.VisibleX();
        // Read before the drag, because a zoom changes which value a column stands for.
        const float v0 = t.chart.GetXAxis()->PixelToValue(static_cast<float>(c.x0));
        const float v1 = t.chart.GetXAxis()->PixelToValue(static_cast<float>(c.x1));
        t.chart.OnMouseMove({c.from, t.FreeRow()});
        t.chart.OnLButtonDown();
        ASSERT_TRUE(t.chart.IsSelecting()) << c.name;
        t.chart.OnMouseMove({c.to, t.FreeRow()});
        // The selection is cut while the mouse is still down, so the zoom never reaches past the
        // plot.
        if (c.to > right) {
            EXPECT_EQ(t.chart.GetZoomSelection().right, right) << c.name;
        }
        // A zoom adds no figure, so the answer is false even when the range has changed.
        EXPECT_FALSE(t.chart.OnLButtonUp());
        EXPECT_FALSE(t.chart.IsSelecting());
        const auto after = t.VisibleX();
        if (c.zooms) {
            EXPECT_FLOAT_EQ(after.first, v0) << c.name;
            EXPECT_FLOAT_EQ(after.second, v1) << c.name;
            EXPECT_TRUE(t.chart.IsZoomed()) << c.name;
        } else {
            // A selection that is too narrow ends without any effect on the range.
            EXPECT_EQ(after, before) << c.name;
        }
    }
}

TEST(ChartMouse, APressOnTheLegendDragsItInsteadOfSelecting) {
    MouseChart t;
    // The title changes the legend, so the chart is painted again before its box is read.
    t.chart.GetZones()[1]->SetTitle("B");
    t.Draw();
    RECT box = t.chart.GetZones()[1]->GetMainLegend().GetBoxRect();
    t.chart.OnMouseMove({box.left + 5, box.top + 5});
    t.chart.OnLButtonDown();
    EXPECT_FALSE(t.chart.IsSelecting());
    EXPECT_TRUE(t.chart.GetZones()[1]->GetMainLegend().IsDragging());
    t.chart.OnLButtonUp();
}

TEST(ChartMouse, ARightPressKeepsTheNextLeftPressFromSelectingUntilTheMouseMovesInThePlot) {
    MouseChart t;
    t.chart.OnMouseMove({150, t.FreeRow()});
    t.chart.OnRButtonDown();
    // Comes without a move after the right press, and that is what keeps the selection from
    // starting.
    t.chart.OnLButtonDown();
    EXPECT_FALSE(t.chart.IsSelecting());
    t.chart.OnLButtonUp();
    // A move to the very same point is enough to allow it again.
    t.chart.OnMouseMove({150, t.FreeRow()});
    t.chart.OnLButtonDown();
    EXPECT_TRUE(t.chart.IsSelecting());
    t.chart.OnLButtonUp();
}

TEST(ChartMouse, DraggingASplitterMovesItWithinTheTwoZones) {
    MouseChart t;
    RECT splitter;
    t.chart.GetSplitterRect(0, splitter);
    const int middle = (splitter.top + splitter.bottom) / 2;
    CZone& upper = *t.chart.GetZones()[0];
    CZone& lower = *t.chart.GetZones()[1];
    // Dragging shifts height between the two zones, and their shares must still add up to this.
    const double sum = upper.GetHeightPercent() + lower.GetHeightPercent();
    const int upperPixels = upper.GetRect().bottom - upper.GetRect().top;

    t.chart.OnMouseMove({200, middle});
    // Moving over the splitter already marks it, before any button is down.
    EXPECT_EQ(t.chart.GetHotSplitter(), 0);
    t.chart.OnLButtonDown();
    ASSERT_TRUE(t.chart.IsDraggingSplitter());
    EXPECT_EQ(t.chart.GetSplitterBar().top, splitter.top);
    // The bar follows the mouse with one pixel above and one below it, so row 100 gives 99 to 101.
    // This stop in between has no effect on the final shares.
    t.chart.OnMouseMove({200, 100});
    EXPECT_EQ(t.chart.GetSplitterBar().top, 99);
    EXPECT_EQ(t.chart.GetSplitterBar().bottom, 101);
    t.chart.OnMouseMove({200, middle + 20});
    t.chart.OnLButtonUp();
    EXPECT_FALSE(t.chart.IsDraggingSplitter());
    EXPECT_EQ(t.chart.GetHotSplitter(), -1);
    // Both zones start with half of the sum, and the upper share grows in proportion to its
    // pixels. If it were 100 pixels high, 20 more would make it 1.2 times as large.
    const double grown = sum / 2 * (upperPixels + 20) / upperPixels;
    EXPECT_NEAR(upper.GetHeightPercent(), grown, 1e-9);
    EXPECT_NEAR(lower.GetHeightPercent(), sum - grown, 1e-9);

    // Below the lower zone's bottom the splitter stops there: the lower zone keeps next to nothing.
    t.Draw();
    // Measured after the paint, since the first drag changed the shares and the rectangles follow
    // only then.
    const int upperNow = upper.GetRect().bottom - upper.GetRect().top;
    const int lowerNow = lower.GetRect().bottom - lower.GetRect().top;
    const double upperShare = upper.GetHeightPercent();
    t.chart.GetSplitterRect(0, splitter);
    t.chart.OnMouseMove({200, (splitter.top + splitter.bottom) / 2});
    t.chart.OnLButtonDown();
    // Row 2000 is far below the canvas, so the drag stops at the lower zone's bottom. The upper
    // zone then takes the pixels of both, which gives the factor (upperNow + lowerNow) / upperNow.
    t.chart.OnMouseMove({200, 2000});
    t.chart.OnLButtonUp();
    EXPECT_NEAR(upper.GetHeightPercent(), upperShare * (upperNow + lowerNow) / upperNow, 1e-9);
    EXPECT_NEAR(lower.GetHeightPercent(), sum - upper.GetHeightPercent(), 1e-9);
    EXPECT_LT(lower.GetHeightPercent(), sum * 0.05);
}

TEST(ChartMouse, MovesAskForARepaintOnlyWhenSomethingPaintedFollowsTheMouse) {
    struct Case {
        int mode;
        bool redraw;  // the crosshair modes paint their value boxes at the mouse
    };
    // Mode 3 is false here because no line has been started. Once a first click has set its
    // anchor, a move does ask for a repaint.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{6, false}}) {
        MouseChart t(c.mode);
        for (int x = 100; x < 110; ++x) t.chart.OnMouseMove({x, t.FreeRow()});
        EXPECT_EQ(t.chart.redrawNeeded, c.redraw) << c.mode;
    }
}

TEST(ChartMouse, TheReleaseAnswersWhetherTheToolAddedAFigure) {
    struct Case {
        int mode;
        bool finished;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{6, true}}) {
        MouseChart t(c.mode);
        // Two pixels are too few for a zoom, so pointer mode does nothing with this drag. In mode
        // 6 the release places a text.
        EXPECT_EQ(t.Drag({150, t.FreeRow()}, {152, t.FreeRow()}), c.finished) << c.mode;
        // Completing a figure does not switch the tool off.
        EXPECT_EQ(t.chart.GetCursorMode(), c.mode);
    }
}

TEST(ChartMouse, AnEmptyChartTakesTheMouseHarmlessly) {
    // Has no zones or series and is never painted, so each handler must cope with finding nothing
    // under the mouse.
    CGraph chart(nullptr, 0, 3, false);
    chart.OnMouseMove({10, 10});
    chart.OnLButtonDown();
    EXPECT_FALSE(chart.OnLButtonUp());
    chart.OnRButtonDown();
    // There is no splitter with index 0 when there are no zones.
    chart.MoveSplitter(0, 10);
    EXPECT_EQ(chart.GetHighlightedCurve(), nullptr);
    EXPECT_EQ(chart.GetSelectedMarker(), nullptr);
}

}  // namespace chart_mouse_test
