/*
 * Checks the drawing tools that a cursor mode puts on the mouse and the lines they paint. The
 * click tests send a move, a press and a release to a painted chart, then look for the new figure
 * in a zone or, for vertical lines, in the chart's own list. The paint tests run the tools alone
 * on a plain canvas or compare two charts that differ only in their mode.
 */
#include "terminal/optionchart/Overlays.h"

#include <gtest/gtest.h>

#include <functional>

#include "Support.h"

namespace cursor_tool_test {

using namespace QvOptionGraph;
using optionchart_test::AddCurves;
using optionchart_test::Canvas;
using optionchart_test::PlainLook;
using optionchart_test::Steps;

using Curve = float (*)(float);

// Two zones with the same rising line, painted with the tool already chosen, so that zones and
// axis have their rectangles before the first click.
struct ToolChart {
    explicit ToolChart(int mode) : canvas(400, 300) {
        chart.SetSettings(PlainLook(RGB(250, 250, 240)));
        chart.AddZone(new CZone(&chart), true);
        chart.AddZone(new CZone(&chart), true);
        AddCurves(chart, "A", 0, 1, Steps(0, 100, 11), std::vector<Curve>{[](float x) { return x; }});
        AddCurves(chart, "B", 1, 1, Steps(0, 100, 11), std::vector<Curve>{[](float x) { return x; }});
        chart.SetCursorMode(mode);
        Draw();
    }
    void Draw() { chart.Draw(canvas.dc(), canvas.rect()); }
    // Returns the answer of the release: true if this click completed a figure.
    bool Click(POINT p) {
        chart.OnMouseMove(p);
        chart.OnLButtonDown();
        return chart.OnLButtonUp();
    }
    // Counts the figures of one zone. Vertical lines do not appear here.
    size_t Figures(int zone) const { return chart.GetZones()[zone]->GetDrawnObjects().size(); }

    CGraph chart{nullptr, 0, 3, false};
    Canvas canvas;
};

TEST(CursorTools, TheHorizontalLineToolAnchorsAtTheMiddleOfThePlotInTheZoneUnderTheMouse) {
    ToolChart t(5);
    const RECT axis = t.chart.GetXAxis()->GetRect();
    // The row lies in the X axis, where a horizontal line would have no zone to belong to, so the
    // click adds nothing.
    EXPECT_FALSE(t.Click(POINT{200, (axis.top + axis.bottom) / 2}));  // in no zone
    EXPECT_EQ(t.Figures(0) + t.Figures(1), 0u);
    const int y = t.chart.GetZones()[1]->GetRect().top + 40;
    EXPECT_TRUE(t.Click(POINT{310, y}));
    ASSERT_EQ(t.Figures(1), 1u);
    const CGraphModelDraw& line = *t.chart.GetZones()[1]->GetDrawnObjects()[0];
    EXPECT_EQ(line.GetKind(), 1);
    // Half way between the margins of the 400 pixel wide canvas. The click at column 310 decides
    // only the row.
    const int middle = (t.chart.GetLeftMargin() + 400 - t.chart.GetRightMargin()) / 2;
    EXPECT_EQ(line.GetScreenPoints()[0].x, middle);
    EXPECT_EQ(line.GetScreenPoints()[0].y, y);
}

TEST(CursorTools, TheVerticalLineToolAddsAChartLineAnchoredAtTheMiddleRow) {
    ToolChart t(4);
    EXPECT_TRUE(t.Click(POINT{180, 50}));
    ASSERT_EQ(t.chart.GetMarkers().size(), 1u);
    const CGraphModelDraw& line = *t.chart.GetMarkers()[0];
    EXPECT_EQ(line.GetKind(), 2);
    EXPECT_EQ(line.GetScreenPoints()[0].x, 180);
    // Half of the canvas height of 300, not the row 50 that was clicked.
    EXPECT_EQ(line.GetScreenPoints()[0].y, 150);
}

TEST(CursorTools, TheTrendToolAddsALineForTwoClicksInOneZone) {
    ToolChart t(3);
    const int upper = t.chart.GetZones()[0]->GetRect().top + 40;
    const int lower = t.chart.GetZones()[1]->GetRect().top + 40;
    EXPECT_FALSE(t.Click(POINT{100, upper}));
    // The click at column 100 in the upper zone is forgotten, so the finished line starts at 150.
    EXPECT_FALSE(t.Click(POINT{150, lower}));  // another zone: the anchor moves there
    EXPECT_EQ(t.Figures(0) + t.Figures(1), 0u);
    // The rubber line follows the mouse from the anchor.
    t.chart.redrawNeeded = false;
    // Needs the anchor from the click before: with no line begun, moving this tool asks for no
    // repaint.
    t.chart.OnMouseMove(POINT{250, lower + 20});
    EXPECT_TRUE(t.chart.redrawNeeded);
    EXPECT_TRUE(t.Click(POINT{250, lower + 20}));
    ASSERT_EQ(t.Figures(1), 1u);
    const CGraphModelDraw& line = *t.chart.GetZones()[1]->GetDrawnObjects()[0];
    EXPECT_EQ(line.GetKind(), 0);
    EXPECT_EQ(line.GetScreenPoints()[0].x, 150);
    EXPECT_EQ(line.GetScreenPoints()[1].x, 250);
    // The finished line leaves no anchor behind, so this click is a first one again.
    EXPECT_FALSE(t.Click(POINT{120, lower}));  // a new line starts
}

TEST(CursorTools, LinesInvertThePixelsAndASecondPaintRestoresThem) {
    struct Case {
        const char* name;
        // Builds a tool for the chart with the mouse already at the point, so one loop can run all
        // four types.
        std::function<std::unique_ptr<CGlyph>(CGraph*, POINT)> make;
        bool column, row;
    };
    // The argument carries only a type. It is a null pointer and is never followed.
    auto make = [](auto* tag) {
        using Tool = std::remove_pointer_t<decltype(tag)>;
        return [](CGraph* chart, POINT m) -> std::unique_ptr<CGlyph> {
            auto tool = std::make_unique<Tool>(chart);
            tool->OnMouseMove(m);
            return tool;
        };
    };
    const Case cases[] = {
        {"cross", make(static_cast<CCursorXCross*>(nullptr)), true, false},
        {"crosshairs", make(static_cast<CCursorCrosshairs*>(nullptr)), true, true},
        {"vertical line", make(static_cast<CCursorVLine*>(nullptr)), true, false},
        {"horizontal line", make(static_cast<CCursorHLine*>(nullptr)), false, true},
    };
    constexpr COLORREF kBack = RGB(10, 200, 60);
    for (const Case& c : cases) {
        CGraph chart(nullptr, 0, 3, false);
        Canvas canvas(120, 90);
        canvas.Fill(kBack);
        std::unique_ptr<CGlyph> tool = c.make(&chart, POINT{50, 40});
        // The lines reach only as far as this rectangle, from column 10 to 109 and row 10 to 79.
        tool->SetRect(RECT{10, 10, 110, 80});
        tool->Paint(canvas.dc());
        // Each channel is turned to 255 minus itself, so RGB(10, 200, 60) becomes RGB(245, 55,
        // 195).
        const COLORREF inverted = RGB(255 - 10, 255 - 200, 255 - 60);
        // The point (50, 20) lies on the mouse's column but off its row, and (90, 40) on its row
        // but off its column, so each test sees one line.
        EXPECT_EQ(canvas.at(50, 20) == inverted, c.column) << c.name;
        EXPECT_EQ(canvas.at(90, 40) == inverted, c.row) << c.name;
        EXPECT_EQ(canvas.at(50, 5), kBack) << c.name;  // outside the rectangle
        // The neighbouring column is untouched, so the line is one pixel wide.
        EXPECT_EQ(canvas.at(51, 20), kBack) << c.name;
        // Inverting twice gives the first colour back. All 120 * 90 pixels must match, which also
        // shows that nothing was painted elsewhere.
        tool->Paint(canvas.dc());
        EXPECT_EQ(testing_support::CountIn(canvas, canvas.rect(), kBack), 120 * 90) << c.name;
    }
}

TEST(CursorTools, TheCrossModeShowsItsColumnInThePaintedChart) {
    ToolChart cross(1), pointer(0);
    // Both charts get the same mouse position, so a difference between the pictures comes from the
    // mode.
    for (ToolChart* t : {&cross, &pointer}) {
        t->chart.OnMouseMove(POINT{203, 60});
        t->Draw();
    }
    // Row 30 is away from the mouse at row 60, so this finds the column and not just a mark at the
    // mouse. Ten pixels to the right the pictures agree.
    EXPECT_NE(cross.canvas.at(203, 30), pointer.canvas.at(203, 30));
    EXPECT_EQ(cross.canvas.at(213, 30), pointer.canvas.at(213, 30));
}

}  // namespace cursor_tool_test
