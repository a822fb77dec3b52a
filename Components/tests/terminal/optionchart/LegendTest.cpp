/*
 * Checks the legends of a chart zone: the main one listing its curves, and the small boxes that
 * show the value under the mouse. A helper builds and paints a chart with three curves; the tests
 * then change it, paint again and compare the legend's rectangles and entries with text sizes
 * measured apart and with the canvas's pixels. Mouse tests move first and press afterwards, since
 * a press carries no point of its own. What a press triggers is recorded by an event sink.
 */
#include "terminal/optionchart/Legend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Support.h"

namespace legend_test {

using namespace QvOptionGraph;
using optionchart_test::Canvas;
using optionchart_test::PlainLook;

// The panel colour differs from the background, so a single pixel shows whether a legend box
// covers it. Each curve has its own colour for the same reason.
constexpr COLORREF kBack = RGB(250, 250, 240), kPanel = RGB(200, 220, 200);
constexpr COLORREF kFirst = RGB(255, 0, 0), kSecond = RGB(0, 0, 255), kThird = RGB(0, 160, 0);

// Notes each call as a pair of kind and argument, 1 for a removed curve and 2 for an x axis type,
// so that one comparison checks both the calls and their order.
struct Events : ILegendEvents {
    void OnLegendRemoveCurve(int index) override { calls.push_back({1, index}); }
    void OnLegendXAxisType(int type) override { calls.push_back({2, type}); }
    std::vector<std::pair<int, int>> calls;
};

// A zone titled "Z" with three curves in its main legend, painted into an image.
struct LegendChart {
    // A font height of 0 keeps the look's own font. An empty title is passed on as it is and
    // leaves the zone without a legend.
    explicit LegendChart(int fontHeight = 0, const std::string& title = "Z") : canvas(400, 300) {
        SGraphSettings look = PlainLook(kBack);
        look.panelColour = kPanel;
        if (fontHeight) {
            look.font.lfHeight = fontHeight;
            // The look carries both the font's description and a handle made from it. A new height
            // needs a new handle, and the old one is freed before it is overwritten.
            DeleteObject(look.fontHandle);
            look.fontHandle = CreateFontIndirect(&look.font);
        }
        chart.SetSettings(look);
        zone = new CZone(&chart);
        zone->SetTitle(title);
        chart.AddZone(zone, true);
        chart.AddSeries("S", "S");
        CSeries* series = chart.FindSeries("S");
        const COLORREF colours[] = {kFirst, kSecond, kThird};
        for (int i = 0; i < 3; ++i) {
            const std::string key = "C" + std::to_string(i);
            series->AddCurve(new CCurve(series, key, key, false));
            SGraphDrawInfo info;
            // The first two curves use side 1 and the third side 2, so the legend has to list
            // curves from both axes.
            info.side = i == 2 ? 2 : 1;
            info.colour = colours[i];
            info.name = "c" + std::to_string(i);
            info.id = i;
            chart.AddGraphDraw("S", 0, key, info);
        }
        // Three x values, each with one value per curve. The paint comes last, so a new helper
        // already has a layout to read.
        chart.AddValues("S", {1, 2, 3}, {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}});
        Draw();
    }
    void Draw() { chart.Draw(canvas.dc(), canvas.rect()); }
    const CLegend& Legend() const { return zone->GetMainLegend(); }
    // Returns the box where it is shown: a copy of the legend's rectangle, moved or cut to fit.
    // The legend itself is left unchanged.
    RECT Box() const {
        RECT box = Legend().GetBoxRect();
        Legend().ConstrainBox(box);
        return box;
    }
    // A press at the point, as the chart's mouse moves there first.
    bool Press(const POINT& p) {
        chart.SetMousePoint(p);
        zone->OnMouseMove(p);
        const bool taken = zone->OnLButtonDown();
        // The release ends any drag the press began, so the next press starts afresh.
        zone->OnLButtonUp();
        return taken;
    }
    // Measures with the chart's font, in bold for the header, as the legend's own text would be.
    // The old font is selected back before the new one is deleted.
    SIZE Measure(const std::string& text, bool bold) {
        LOGFONT font = chart.GetSettings().font;
        if (bold) font.lfWeight = FW_BOLD;
        const HFONT handle = CreateFontIndirect(&font);
        const HGDIOBJ old = SelectObject(canvas.dc(), handle);
        const SIZE size = TextSize(canvas.dc(), text);
        SelectObject(canvas.dc(), old);
        DeleteObject(handle);
        return size;
    }

    CGraph chart{nullptr, 0, 3, false};
    CZone* zone = nullptr;
    Canvas canvas;
};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Texts narrower than 50 pixels: the box is 50 + the delete boxes + 26 wide, one row a curve high.
TEST(Legend, TheBoxFitsHeaderAndRowsAndListsTheCurvesInZoneOrder) {
    for (bool deleteBoxes : {false, true}) {
        LegendChart t;
        t.zone->ShowLegendDeleteBoxes(deleteBoxes);
        // The helper painted before the delete boxes were switched on, so the layout has to be
        // made again.
        t.Draw();
        const CLegend& legend = t.Legend();
        ASSERT_EQ(legend.GetEntries().size(), 3u);
        EXPECT_EQ(legend.GetEntries()[0], std::make_pair(kFirst, std::string("c0")));
        EXPECT_EQ(legend.GetEntries()[2], std::make_pair(kThird, std::string("c2")));
        const int rowHeight = std::max<int>(5, t.Measure("c0", false).cy);
        const int headerHeight = t.Measure("Z", true).cy + 2;
        // Three rows, a header 2 pixels higher than its bold text, and 6 pixels around them. With
        // rows of 13 pixels a delete box is 11 wide, so the box is 50 + 11 + 26 = 87 wide with
        // them and 76 without.
        EXPECT_EQ(legend.GetBoxHeight(), 3 * rowHeight + headerHeight + 6) << deleteBoxes;
        EXPECT_EQ(legend.GetBoxWidth(), 50 + (deleteBoxes ? rowHeight - 2 : 0) + 26) << deleteBoxes;
        EXPECT_EQ(legend.GetDeleteBoxes().size(), deleteBoxes ? 3u : 0u);
        const RECT plot = t.zone->GetPlotRect();
        EXPECT_EQ(t.Box().left, plot.left + 2);
        EXPECT_EQ(t.Box().top, plot.top + 2);
        EXPECT_EQ(t.canvas.at(t.Box().left + 1, t.Box().top + 1), kPanel);
    }
}

TEST(Legend, TheColourSampleIsAQuarterOfTheRowHighAndAtLeastOnePixel) {
    // 0 keeps the default font; the others give higher rows. The division drops the rest, so a row
    // of 23 pixels gets a sample 5 high.
    for (int fontHeight : {0, 20, 28}) {
        LegendChart t(fontHeight);
        const int rowHeight = std::max<int>(5, t.Measure("c0", false).cy);
        const int expected = rowHeight <= 3 ? 1 : rowHeight / 4;
        const RECT box = t.Box();
        // The first sample's middle column, in the last quarter of the box.
        const int x = box.right - 10;
        // Only rows inside the box are counted, so the red curve elsewhere in the plot does not
        // add to the sample's height.
        int thick = 0;
        for (int y = box.top; y < box.bottom; ++y) thick += t.canvas.at(x, y) == kFirst;
        EXPECT_EQ(thick, expected) << fontHeight;
    }
}

TEST(Legend, NoTitleShowsNoLegend) {
    LegendChart t(0, "");
    // The zone still has its three curves, so it is the empty title alone that leaves the legend
    // without entries and the plot without panel colour.
    EXPECT_TRUE(t.Legend().GetEntries().empty());
    EXPECT_EQ(testing_support::CountIn(t.canvas, t.zone->GetPlotRect(), kPanel), 0);
}

TEST(Legend, DeleteBoxesAndLinksCallTheSinkAndTheRestOfTheBoxDrags) {
    LegendChart t;
    Events events;
    t.zone->SetLegend(&events);
    t.zone->ShowLegendDeleteBoxes(true);
    t.zone->SetXAxisType(2);
    t.Draw();
    const CLegend& legend = t.Legend();
    ASSERT_EQ(legend.GetDeleteBoxes().size(), 3u);
    // The third delete box must report index 2, the curve's place in the list counted from 0.
    EXPECT_TRUE(t.Press(Centre(legend.GetDeleteBoxes()[2])));
    for (int type = 1; type <= 3; ++type) {
        const RECT link = legend.GetLinkRect(type);
        ASSERT_LT(link.left, link.right);
        EXPECT_TRUE(t.Press(Centre(link)));
    }
    // One removal and then the three links, in the order they were pressed.
    const std::vector<std::pair<int, int>> expected{{1, 2}, {2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(events.calls, expected);
    EXPECT_FALSE(legend.IsDragging());
    // The links stand in the header, left to right.
    EXPECT_LT(legend.GetLinkRect(1).right, legend.GetLinkRect(2).left + 1);
    EXPECT_LT(legend.GetLinkRect(2).right, legend.GetLinkRect(3).left + 1);

    // Without a sink a press on a delete box starts a drag.
    t.zone->SetLegend(nullptr);
    // Moved and pressed by hand: Press also releases, which would end the drag before it could be
    // seen.
    const POINT p = Centre(legend.GetDeleteBoxes()[0]);
    t.zone->OnMouseMove(p);
    EXPECT_TRUE(t.zone->OnLButtonDown());
    EXPECT_TRUE(legend.IsDragging());
    t.zone->OnLButtonUp();
    // Still the four calls from before: the sink taken away was not called again.
    EXPECT_EQ(events.calls.size(), 4u);
}

TEST(Legend, APressOutsideTheBoxIsNotTaken) {
    LegendChart t;
    const RECT box = t.Box();
    EXPECT_FALSE(t.Press(POINT{box.right + 5, box.bottom + 5}));
    EXPECT_FALSE(t.Press(POINT{box.right, box.top + 3}));  // the right edge is outside
    EXPECT_TRUE(t.Press(POINT{box.right - 1, box.top + 3}));
}

TEST(Legend, ADraggedLegendStaysInsideThePlot) {
    LegendChart t;
    const RECT plot = t.zone->GetPlotRect();
    const RECT box = t.Box();
    // A point in the header, away from links and delete boxes, neither of which is switched on
    // here.
    const POINT grab{box.left + 30, box.top + 4};
    t.zone->OnMouseMove(grab);
    ASSERT_TRUE(t.zone->OnLButtonDown());
    // The box follows the mouse by the same distance, whatever point of it was grabbed.
    t.zone->OnMouseMove(POINT{grab.x + 40, grab.y + 30});
    EXPECT_EQ(t.Legend().GetDragRect().left, box.left + 40);
    EXPECT_EQ(t.Legend().GetDragRect().top, box.top + 30);
    // Far past the corner the box stops at the plot's right and bottom edges and keeps its size;
    // it is moved back, not cut.
    t.zone->OnMouseMove(POINT{grab.x + 1000, grab.y + 1000});
    const RECT dragged = t.Legend().GetDragRect();
    EXPECT_EQ(dragged.right, plot.right);
    EXPECT_EQ(dragged.bottom, plot.bottom);
    EXPECT_EQ(dragged.right - dragged.left, box.right - box.left);
    t.zone->OnLButtonUp();
    EXPECT_FALSE(t.Legend().IsDragging());
    // The new place has to hold after the release and a fresh paint. The old corner must have lost
    // its panel colour, or the legend would stand there twice.
    t.Draw();
    const RECT placed = t.Box();
    EXPECT_EQ(placed.right, plot.right);
    EXPECT_EQ(placed.bottom, plot.bottom);
    EXPECT_EQ(t.canvas.at(placed.left + 1, placed.top + 1), kPanel);
    EXPECT_NE(t.canvas.at(box.left + 1, box.top + 1), kPanel);
}

TEST(Legend, ValueBoxesAreConstrainedByKind) {
    struct Case {
        const char* name;
        int kind;
        RECT glyph;
        RECT expected;  // of a 40 x 16 box at the glyph's top left
    };
    // Each box starts 40 x 16 at the glyph's corner. From y 240 it would reach 256, past 250, so
    // it goes above the row, to 224. From x 280 it would reach 320, past 300, so it goes left, to
    // 240. Where the axis is just too small the box is cut instead: to 330 in width, to 270 in
    // height.
    const Case cases[] = {
        {"axis box below the row", 2, {300, 100, 340, 250}, {300, 100, 340, 116}},
        {"axis box above the row near the bottom", 3, {300, 240, 340, 250}, {300, 224, 340, 240}},
        {"axis box clipped to a narrow axis", 2, {300, 100, 330, 250}, {300, 100, 330, 116}},
        {"x box right of the column", 4, {100, 260, 300, 280}, {100, 260, 140, 276}},
        {"x box left of the column near the end", 4, {280, 260, 300, 280}, {240, 260, 280, 276}},
        {"x box kept inside a low axis", 4, {100, 260, 300, 270}, {100, 260, 140, 270}},
        {"main legend kept left of the plot's right", 1, {0, 0, 30, 100}, {0, 0, 30, 16}},
    };
    LegendChart t;
    for (const Case& c : cases) {
        CLegend legend(c.kind, &t.chart, t.zone);
        legend.SetRect(c.glyph);
        RECT box{c.glyph.left, c.glyph.top, c.glyph.left + 40, c.glyph.top + 16};
        legend.ConstrainBox(box);
        EXPECT_EQ(box.left, c.expected.left) << c.name;
        EXPECT_EQ(box.top, c.expected.top) << c.name;
        EXPECT_EQ(box.right, c.expected.right) << c.name;
        EXPECT_EQ(box.bottom, c.expected.bottom) << c.name;
    }
}

TEST(Legend, ValueBoxesShowTheValueUnderTheMouse) {
    LegendChart t;
    const CAxis& axis = t.zone->GetAxes().at(1);
    const RECT a = axis.GetRect();
    struct Case {
        int y;
        double fraction;
    };
    // The axis keeps 15 pixels free at each end. The last row is bottom - 1, so 15 rows above it
    // is bottom - 16, which stands for fraction 0; top + 15 stands for 1.
    for (const Case& c : {Case{a.top + 15, 1.0}, Case{a.bottom - 16, 0.0}}) {
        t.chart.SetMousePoint(POINT{200, c.y});
        CLegend box(2, &t.chart, t.zone);
        box.SetRect(a.left, c.y, a.right, a.bottom);
        // The entries and the box size are read only after Paint, which works them out from the
        // mouse point set above.
        box.Paint(t.canvas.dc());
        ASSERT_EQ(box.GetEntries().size(), 1u);
        EXPECT_EQ(box.GetEntries()[0].second,
                  FormatNumber(axis.GetFormat(), axis.FractionToValue(c.fraction)));
        const RECT r = box.GetBoxRect();
        EXPECT_EQ(t.canvas.at(r.left + 1, r.top + 1), RGB(240, 240, 240));
    }
    CLegend xBox(4, &t.chart, t.zone);
    const RECT x = t.chart.GetXAxis()->GetRect();
    // The mouse is still at x 200 from the loop, so the x box starts in that column.
    xBox.SetRect(200, x.top, x.right, x.bottom);
    xBox.Paint(t.canvas.dc());
    ASSERT_EQ(xBox.GetEntries().size(), 1u);
    EXPECT_EQ(xBox.GetEntries()[0].second,
              FormatNumber(t.chart.GetXAxis()->GetFormat(), t.chart.GetValueAtMouse()));
}

// A window host repaints only these areas when the mouse moves, so a box outside them would stay behind.
TEST(Legend, TheValueBoxAreasHoldTheBoxesAtTheMouseNearTheEdgesToo) {
    LegendChart t;
    t.chart.SetCursorMode(2);
    t.Draw();
    const RECT plot = t.zone->GetPlotRect();
    // A point in the open, one near the top left corner, one near the bottom right, where boxes
    // have to change sides, and one on the plot's bottom edge.
    const POINT points[] = {{200, 120},
                            {plot.left + 3, plot.top + 2},
                            {plot.right - 2, plot.bottom - 3},
                            {(plot.left + plot.right) / 2, plot.bottom}};
    constexpr COLORREF kBackdrop = RGB(1, 2, 3);
    POINT before{150, 100};
    for (const POINT& m : points) {
        // ValueBoxAreas is asked about a point before anything is painted there, so it has only
        // the sizes from the previous position to go by. Painting there first sets up that state.
        t.chart.SetMousePoint(before);
        t.chart.DrawCursorBoxes(t.canvas.dc());  // the sizes of the last paint
        std::vector<RECT> areas;
        t.zone->ValueBoxAreas(m, areas);
        // No box uses this colour, so each pixel that differs from it afterwards was painted by
        // the boxes.
        t.canvas.Fill(kBackdrop);
        t.chart.SetMousePoint(m);
        t.chart.DrawCursorBoxes(t.canvas.dc());
        int painted = 0, outside = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                if (t.canvas.at(x, y) == kBackdrop) continue;
                ++painted;
                const POINT p{x, y};
                outside += std::none_of(areas.begin(), areas.end(),
                                        [&](const RECT& r) { return PointInRect(p, r); });
            }
        // Without this check a paint that drew no box at all would pass, as nothing would lie
        // outside the areas.
        EXPECT_GT(painted, 0) << m.x << "," << m.y;
        EXPECT_EQ(outside, 0) << m.x << "," << m.y;
        before = m;
    }
}

}  // namespace legend_test
