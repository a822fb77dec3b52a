/*
 * Paints a small two-zone chart into a memory bitmap, adds figures to it and checks how they
 * behave under the mouse and on the next paint. Trend lines, horizontal lines and texts belong to
 * a zone, while vertical lines are added to the chart itself and run through both zones. A figure
 * holds model points in axis units and screen points in pixels, and a paint derives the screen
 * points from the model points. The tests therefore mostly add a figure, paint, read its screen
 * points and aim the mouse at them. A right press highlights a figure, and a left press, a move
 * and a release then change its place.
 */
#include "terminal/optionchart/ModelDraw.h"

#include <gtest/gtest.h>

#include "Support.h"

namespace drawn_object_test {

using namespace QvOptionGraph;
using optionchart_test::Canvas;
using optionchart_test::PlainLook;
using optionchart_test::Steps;

// The figure colour differs from the background and from the blue curves, so a pixel equal to it
// can be counted as part of a figure. Black is what the outline of a highlighted handle is
// compared with.
constexpr COLORREF kFigure = RGB(0, 128, 0), kBlack = RGB(0, 0, 0);

// Two zones with a rising line each, in pointer mode, painted so that the axes have their pixels.
struct FigureChart {
    // The flag and the decimals go into the draw info of both curves. The paint at the end is
    // needed before any test can turn pixels into axis values.
    explicit FigureChart(int auxFlag = 0, int decimals = 2) : canvas(400, 300) {
        SGraphSettings look = PlainLook(RGB(250, 250, 240));
        look.drawnObjectColour = kFigure;
        chart.SetSettings(look);
        chart.AddZone(new CZone(&chart), true);
        chart.AddZone(new CZone(&chart), true);
        for (int zone = 0; zone < 2; ++zone) {
            const std::string key = zone == 0 ? "A" : "B";
            chart.AddSeries(key, key);
            CSeries* series = chart.FindSeries(key);
            series->AddCurve(new CCurve(series, "C", "C", false));
            SGraphDrawInfo info;
            info.side = 1;
            info.colour = RGB(0, 0, 255);
            // Tests look for this number again as the curve number of a figure, although they
            // never pass it when they add one. It also names the draw when it is to be removed.
            info.id = 7;
            info.auxFlag = auxFlag;
            info.decimals = decimals;
            chart.AddGraphDraw(key, zone, "C", info);
            std::vector<std::vector<float>> rows;
            // Each row holds the value for one curve, so x = 30 gets the value 30.
            for (float x : Steps(0, 100, 11)) rows.push_back({x});
            chart.AddValues(key, Steps(0, 100, 11), rows);
        }
        Draw();
    }
    // Has to run again after a figure is added or its model changes, because the screen points
    // that the tests read are brought up to date here.
    void Draw() { chart.Draw(canvas.dc(), canvas.rect()); }
    CZone& Upper() { return *chart.GetZones()[0]; }
    // The button messages carry no position, so the chart acts at the last place the mouse moved
    // to. The move must come first, or the press would land at the previous point.
    void RightPress(POINT p) {
        chart.OnMouseMove(p);
        chart.OnRButtonDown();
    }
    // Leaves the button down, so that a test can ask whether the figure is being dragged or moved
    // before it calls Release.
    void Press(POINT p) {
        chart.OnMouseMove(p);
        chart.OnLButtonDown();
    }
    // The move before the release sets the final place of the drag.
    void Release(POINT p) {
        chart.OnMouseMove(p);
        chart.OnLButtonUp();
    }

    // Declared before the canvas, so it is built first and destroyed last. The constructor body,
    // which paints, runs when both exist.
    CGraph chart{nullptr, 0, 3, false};
    Canvas canvas;
};

TEST(DrawnObject, ItsReferenceIsTheZonesCurveOfItsSeriesAndDrawId) {
    FigureChart t;
    // The points are given in pixels. The reference curve is not named here: the line finds it
    // through its series and the draw id 7.
    CGraphModelDraw* line = t.Upper().AddDrawnObject(0, {{100, 60}, {250, 60}}, {}, false);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCurveNumber(), 7);
    EXPECT_EQ(line->FindReferenceCurve(), t.Upper().GetCurveDraws().begin()->second);
    t.Draw();
    // The screen points come back from the model points through the axes.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(line->GetScreenPoints()[i].x, i == 0 ? 100 : 250, 1);
        EXPECT_NEAR(line->GetScreenPoints()[i].y, 60, 1);
    }
    // Without its curve the figure keeps its place.
    const std::vector<POINT> kept = line->GetScreenPoints();
    // Operation 3 with the same id takes the curve's draw out of the zone. The figure stays and
    // must then answer null for its reference curve.
    SGraphDrawInfo remove;
    remove.id = 7;
    remove.operation = 3;
    t.chart.AddGraphDraw("A", 0, "C", remove);
    EXPECT_EQ(line->FindReferenceCurve(), nullptr);
    t.Draw();
    EXPECT_EQ(line->GetScreenPoints()[0].x, kept[0].x);
    EXPECT_EQ(line->GetScreenPoints()[1].y, kept[1].y);
}

TEST(DrawnObject, AHighlightedTrendLineShowsElevenPixelDiamondsAtItsEnds) {
    FigureChart t;
    CGraphModelDraw* line = t.Upper().AddDrawnObject(0, {{100, 60}, {250, 90}}, {}, false);
    t.Draw();
    const POINT end = line->GetScreenPoints()[0];
    // Taken before the highlight, this pixel shows that the black found there later comes from the
    // handle and not from the line.
    EXPECT_NE(t.canvas.at(end.x - 5, end.y), kBlack);
    // Aims at the middle of the line, about (175, 75), well away from both handles.
    t.RightPress(
        POINT{(end.x + line->GetScreenPoints()[1].x) / 2, (end.y + line->GetScreenPoints()[1].y) / 2});
    ASSERT_TRUE(line->IsHighlighted());
    EXPECT_EQ(t.chart.GetSelectedMarker(), line);
    t.Draw();
    // Five pixels to each side plus the centre make the eleven. The checks six pixels out fix the
    // size from the other side.
    EXPECT_EQ(t.canvas.at(end.x - 5, end.y), kBlack);
    EXPECT_EQ(t.canvas.at(end.x + 5, end.y), kBlack);
    EXPECT_EQ(t.canvas.at(end.x, end.y - 5), kBlack);
    EXPECT_EQ(t.canvas.at(end.x, end.y + 5), kBlack);
    EXPECT_NE(t.canvas.at(end.x - 6, end.y), kBlack);
    EXPECT_NE(t.canvas.at(end.x, end.y + 6), kBlack);
    // Each channel of RGB(0, 128, 0) grows by 50, which gives RGB(50, 178, 50).
    EXPECT_EQ(t.canvas.at(end.x - 2, end.y), RGB(50, 178, 50));  // the figure colour, lighter by 50
}

// A press within the square of an end point, its right and bottom edges excluded, drags that end;
// a press on the line elsewhere moves the whole line.
TEST(DrawnObject, APressOnAHandleDragsItAndOnTheLineMovesIt) {
    // The offset is counted in pixels from the end point along its row. Offsets from -5 to 4 hit
    // the handle, so the square is ten pixels wide, and 5 is the first column that belongs to the
    // line alone.
    struct Case {
        int dx;
        bool dragging, moving;
    };
    for (const Case& c :
         {Case{0, true, false}, Case{4, true, false}, Case{-5, true, false}, Case{5, false, true}}) {
        // Each case needs a new chart, since the release changes the line's place.
        FigureChart t;
        CGraphModelDraw* line = t.Upper().AddDrawnObject(0, {{100, 60}, {250, 60}}, {}, false);
        t.Draw();
        const POINT end = line->GetScreenPoints()[0];
        // The line must be highlighted before the left press. Column 180 lies between the ends and
        // outside both handles.
        t.RightPress(POINT{180, end.y});
        ASSERT_TRUE(line->IsHighlighted());
        t.Press(POINT{end.x + c.dx, end.y});
        EXPECT_EQ(line->IsDragging(), c.dragging) << c.dx;
        EXPECT_EQ(line->IsMoving(), c.moving) << c.dx;
        // A press taken by a figure must not start a zoom selection as well.
        EXPECT_FALSE(t.chart.IsSelecting()) << c.dx;
        // While it moves the chart repaints at every move, to show where it goes.
        t.chart.redrawNeeded = false;
        // The mouse goes 30 pixels right and 20 down from the place of the press, not from the end
        // point.
        t.chart.OnMouseMove(POINT{end.x + c.dx + 30, end.y + 20});
        EXPECT_TRUE(t.chart.redrawNeeded);
        t.Release(POINT{end.x + c.dx + 30, end.y + 20});
        t.Draw();
        const POINT moved = line->GetScreenPoints()[0];
        // A dragged end jumps to the mouse, so the offset of the press stays in the result: with 4
        // it lands at end.x + 34. A moved line shifts by the mouse's way only: with 5 it lands at
        // end.x + 30.
        EXPECT_NEAR(moved.x, end.x + (c.dragging ? c.dx : 0) + 30, 1) << c.dx;
        EXPECT_NEAR(moved.y, end.y + 20, 1) << c.dx;
        // The other end tells the two apart: it keeps its row in a drag and goes down by 20 in a
        // move.
        EXPECT_NEAR(line->GetScreenPoints()[1].y, c.moving ? end.y + 20 : end.y, 1) << c.dx;
    }
}

TEST(DrawnObject, ADraggedHorizontalHandleKeepsItsAnchorAtTheMiddleOfTheZone) {
    FigureChart t;
    CGraphModelDraw* line = t.Upper().AddDrawnObject(1, {{120, 70}}, {}, false);
    t.Draw();
    const POINT anchor = line->GetScreenPoints()[0];
    // The line can be hit far from its anchor, here at column 300.
    t.RightPress(POINT{300, anchor.y});
    ASSERT_TRUE(line->IsHighlighted());
    t.Press(anchor);
    ASSERT_TRUE(line->IsDragging());
    t.Release(POINT{330, anchor.y + 25});
    const RECT& zone = t.Upper().GetRect();
    const int middle = zone.left + (zone.right - zone.left) / 2;
    // The release at column 330 changes only the row. This is read before the next paint, so the
    // release itself must put the anchor back to the middle.
    EXPECT_EQ(line->GetScreenPoints()[0].x, middle);
    // The model X has to agree with that column too, or the next paint would shift the anchor.
    EXPECT_FLOAT_EQ(line->GetModelPoints()[0].x,
                    t.chart.GetXAxis()->PixelToValue(static_cast<float>(middle)));
    t.Draw();
    EXPECT_NEAR(line->GetScreenPoints()[0].y, anchor.y + 25, 1);
}

TEST(DrawnObject, AHorizontalLineLabelsItsValueWithItsCurvesDecimals) {
    for (int decimals : {0, 3}) {
        FigureChart t(0, decimals);
        CGraphModelDraw* line = t.Upper().AddDrawnObject(1, {{120, 70}}, {}, false);
        t.Draw();
        const std::string label = line->GetLabel();
        ASSERT_FALSE(label.empty());
        const size_t dot = label.find('.');
        // Counts the digits after the point: "12.345" has six characters with the point at index
        // 2, so 6 - 2 - 1 = 3. Without a point the count is 0.
        EXPECT_EQ(dot == std::string::npos ? 0 : label.size() - dot - 1, static_cast<size_t>(decimals))
            << label;
        // A second paint must not change the text.
        t.Draw();
        EXPECT_EQ(line->GetLabel(), label);
    }
}

TEST(DrawnObject, AVerticalLineKeepsTheValueZeroWhereverItGoes) {
    FigureChart t;
    CGraphModelDraw* line = t.chart.AddMarker(2, {{150, 40}}, {}, false);
    ASSERT_NE(line, nullptr);
    // The line stands for an X only, so its value stays 0 whatever row it was placed or released
    // at.
    EXPECT_EQ(line->GetModelPoints()[0].value, 0.0);
    t.Draw();
    t.RightPress(POINT{150, 40});
    ASSERT_TRUE(line->IsHighlighted());
    struct Step {
        POINT press, release;
        bool dragging;
    };
    // Read once and used for the second step, after the first has moved the mouse down by 20 rows.
    // The press still hits the handle, so its row does not follow the mouse.
    const int handleY = line->GetScreenPoints()[0].y;
    // The steps build on each other: the first carries the line by its body from column 150 to
    // 200, and the second takes its handle there and drags it to 170.
    for (const Step& s : {Step{{150, 40}, {200, 60}, false}, Step{{200, handleY}, {170, 10}, true}}) {
        t.Press(s.press);
        EXPECT_EQ(line->IsDragging(), s.dragging);
        EXPECT_EQ(line->IsMoving(), !s.dragging);
        t.Release(s.release);
        EXPECT_EQ(line->GetModelPoints()[0].value, 0.0);
        // Exact right after the release. After the paint the column comes back from the model
        // value, so one pixel of rounding is allowed.
        EXPECT_EQ(line->GetScreenPoints()[0].x, s.release.x);
        t.Draw();
        EXPECT_NEAR(line->GetScreenPoints()[0].x, s.release.x, 1);
    }
}

TEST(DrawnObject, VerticalLinesShowTheirXLabelOnlyWhenTheFirstCurveAsks) {
    for (int auxFlag : {0, 1}) {
        FigureChart t(auxFlag);
        t.chart.AddMarker(2, {{150, 40}}, {}, false);
        t.Draw();
        const RECT axis = t.chart.GetXAxis()->GetRect();
        // Near the lower edge of the axis the figure colour appears in the line's column only if
        // the label is painted there.
        EXPECT_EQ(t.canvas.at(150, axis.bottom - 2) == kFigure, auxFlag == 1) << auxFlag;
        int lit = 0;
        for (int y = 0; y < 300; ++y) lit += t.canvas.at(150, y) == kFigure;
        EXPECT_GT(lit, 100) << auxFlag;  // dashed from the chart's top to its bottom
    }
}

TEST(DrawnObject, APressOnASplitterUnderAVerticalLineGoesToTheLine) {
    FigureChart t;
    CGraphModelDraw* line = t.chart.AddMarker(2, {{150, 40}}, {}, false);
    t.Draw();
    RECT splitter;
    t.chart.GetSplitterRect(0, splitter);
    // No right press comes first here: a vertical line can be moved without being highlighted.
    t.Press(POINT{150, (splitter.top + splitter.bottom) / 2});
    EXPECT_TRUE(line->IsMoving());
    EXPECT_FALSE(t.chart.IsDraggingSplitter());
    t.chart.OnLButtonUp();
    // The same row, 100 columns away from the line, reaches the splitter. This shows that the line
    // took the first press and that the row was right.
    t.Press(POINT{250, (splitter.top + splitter.bottom) / 2});
    EXPECT_TRUE(t.chart.IsDraggingSplitter());
    t.chart.OnLButtonUp();
}

TEST(DrawnObject, ATextMarkerIsPlacedInTextModeAndHitInItsText) {
    FigureChart t;
    t.chart.SetCursorMode(6);
    t.Press(POINT{120, 50});
    // The answer is true because the release completed a figure.
    EXPECT_TRUE(t.chart.OnLButtonUp());
    ASSERT_EQ(t.Upper().GetDrawnObjects().size(), 1u);
    CGraphModelDraw* marker = t.Upper().GetDrawnObjects()[0];
    EXPECT_EQ(marker->GetKind(), 3);
    marker->GetStyle().text = "note";
    // Back to pointer mode, so that the presses below select and place no further text. The paint
    // after it measures the new text.
    t.chart.SetCursorMode(0);
    t.Draw();
    const RECT text = marker->GetTextRect();
    EXPECT_NEAR(text.left, 120, 1);
    EXPECT_GT(text.right - text.left, 10);
    t.RightPress(POINT{text.left + 2, text.top + 2});
    EXPECT_TRUE(marker->IsHighlighted());
    // Two pixels past the right edge is outside the text, and a right press that misses also takes
    // the highlight away.
    t.RightPress(POINT{text.right + 2, text.top + 2});
    EXPECT_FALSE(marker->IsHighlighted());
}

TEST(DrawnObject, DeletingTheSelectedVerticalLineClearsTheSelection) {
    FigureChart t;
    CGraphModelDraw* line = t.chart.AddMarker(2, {{150, 40}}, {}, false);
    t.Draw();
    t.RightPress(POINT{150, 40});
    ASSERT_EQ(t.chart.GetSelectedMarker(), line);
    t.chart.DeleteMarker(line);
    EXPECT_EQ(t.chart.GetSelectedMarker(), nullptr);
    EXPECT_TRUE(t.chart.GetMarkers().empty());
    // Paints once more to show that the chart still draws without the line that was selected.
    t.Draw();
}

}  // namespace drawn_object_test
