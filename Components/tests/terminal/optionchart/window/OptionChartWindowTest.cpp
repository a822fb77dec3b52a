// An option chart in a shown window, driven through real window messages: the cursors' lines lie on
// the window's overlay, so a move repaints no chart, and the Delete key removes the selected figure.
#include <gtest/gtest.h>

#include "terminal/optionchart/Support.h"
#include "terminal/optionchart/window/OptionChartHost.h"

using namespace QvOptionGraph;
using optionchart_test::AddCurves;
using optionchart_test::COptionChartHost;
using optionchart_test::PlainLook;
using optionchart_test::Steps;

namespace {

using Curve = float (*)(float);

// Two zones titled A and B, each with one straight curve, in a 400 by 300 window. Each test builds
// its own Host, so cursor mode, selection and paint count start fresh.
struct Host : COptionChartHost {
    Host() : COptionChartHost(400, 300) {
        chart->SetSettings(PlainLook(RGB(250, 250, 240)));
        chart->AddZone(new CZone(chart.get()), true);
        chart->AddZone(new CZone(chart.get()), true);
        for (int zone = 0; zone < 2; ++zone) {
            const std::string key = zone == 0 ? "A" : "B";
            AddCurves(*chart, key, zone, 1, Steps(0, 100, 11), std::vector<Curve>{[](float x) { return x; }});
            chart->GetZones()[zone]->SetTitle(key);
        }
        // The zones and curves were added after the window was shown, so the kept bitmap has to be
        // drawn again before a test compares pictures.
        Repaint();
    }
    const RECT& Plot(int zone) const { return chart->GetZones()[zone]->GetPlotRect(); }
};

// True when each channel of one colour is the complement of the other, as where an inverting line
// covers a pixel: 250, 250, 240 pairs with 5, 5, 15. Alpha is ignored.
bool Inverted(QRgb a, QRgb b) {
    return qRed(a) == 255 - qRed(b) && qGreen(a) == 255 - qGreen(b) && qBlue(a) == 255 - qBlue(b);
}

// Counts exact matches of the colour without its alpha byte. QRect's bottom and right are
// inclusive, hence the <= in both loops; the area must lie inside the image.
int CountOf(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

}  // namespace

TEST(OptionChartWindow, CrosshairsFollowTheMouseOnTheOverlayAndTheValueBoxesWithoutAPaintOfTheChart) {
    Host host;
    host.chart->SetCursorMode(2);
    const RECT plot = host.Plot(0);
    const POINT first{plot.left + 60, plot.top + 30}, second{plot.left + 160, plot.top + 70};
    host.Move(first);
    const QImage atFirst = host.Grab();
    // Read after the grab, which paints the window too, so the comparison below covers just the
    // second move and its grab.
    const int fullPaints = host.fullPaints;
    host.Move(second);
    const QImage atSecond = host.Grab();
    EXPECT_EQ(host.fullPaints, fullPaints);
    // Row 50 lies between the mouse rows 30 and 70, so no horizontal line crosses the pixels
    // sampled for the vertical ones.
    const int row = plot.top + 50;
    EXPECT_TRUE(Inverted(atFirst.pixel(first.x, row), atSecond.pixel(first.x, row)));
    EXPECT_TRUE(Inverted(atSecond.pixel(second.x, row), atFirst.pixel(second.x, row)));
    // Column 80 is clear of the lines at 60 and 160 and must not change.
    EXPECT_EQ(atFirst.pixel(first.x + 20, row), atSecond.pixel(first.x + 20, row));
    EXPECT_TRUE(Inverted(atSecond.pixel(plot.left + 5, second.y), atFirst.pixel(plot.left + 5, second.y)));
    // The X value box moved with the mouse along the X axis.
    const RECT axis = host.chart->GetXAxis()->GetRect();
    const QRgb box = qRgb(240, 240, 240);
    const auto boxNear = [&](const QImage& image, int x) {
        // The strip covers 20 columns from 2 right of the mouse: offsets 62 to 81 for the first
        // position, 162 to 181 for the second. They do not overlap, so a box found in one cannot
        // be mistaken for the other.
        return CountOf(image, QRect(x + 2, axis.top + 2, 20, axis.bottom - axis.top - 4), box) > 0;
    };
    EXPECT_TRUE(boxNear(atFirst, first.x));
    EXPECT_FALSE(boxNear(atFirst, second.x));
    EXPECT_TRUE(boxNear(atSecond, second.x));
    // And the left axis's box along that axis, leaving nothing behind.
    const RECT left = host.chart->GetZones()[0]->GetAxes().at(1).GetRect();
    const auto boxAt = [&](const QImage& image, int y) {
        return CountOf(image, QRect(left.left + 2, y + 2, left.right - left.left - 4, 8), box) > 0;
    };
    EXPECT_TRUE(boxAt(atFirst, first.y));
    EXPECT_FALSE(boxAt(atSecond, first.y));
    EXPECT_TRUE(boxAt(atSecond, second.y));
}

TEST(OptionChartWindow, LeavingACursorModeTakesItsLinesOffTheWindow) {
    Host host;
    const QImage pointer = host.Grab();
    host.chart->SetCursorMode(2);
    host.Move(POINT{host.Plot(1).left + 80, host.Plot(1).top + 20});
    // Without this check the final equality would also pass if the mode had never shown anything.
    EXPECT_NE(host.Grab(), pointer);
    host.chart->SetCursorMode(0);
    host.Repaint();
    EXPECT_EQ(host.Grab(), pointer);
}

TEST(OptionChartWindow, TheDrawingToolsLinesFollowTheMouseWithoutAPaintOfTheChart) {
    for (int mode : {3, 4, 5}) {
        Host host;
        host.chart->SetCursorMode(mode);
        const RECT plot = host.Plot(1);
        if (mode == 3) host.Click(POINT{plot.left + 20, plot.top + 20});  // the trend line's anchor
        host.Move(POINT{plot.left + 40, plot.top + 30});
        const QImage before = host.Grab();
        // The click that sets the anchor in mode 3 does repaint the chart, so the count is taken
        // after it.
        const int fullPaints = host.fullPaints;
        host.Move(POINT{plot.left + 90, plot.top + 60});
        EXPECT_EQ(host.fullPaints, fullPaints) << mode;
        EXPECT_NE(host.Grab(), before) << mode;
        // Modes 4 and 5 must change the picture with no overlay line at all, which is why the
        // pictures are compared as well.
        EXPECT_EQ(platform::ui::OverlayLineCount(host.m_hWnd), mode == 3 ? 1 : 0) << mode;
    }
}

TEST(OptionChartWindow, TheDeleteKeyRemovesTheFigureAClickSelected) {
    struct Case {
        const char* name;
        bool chartLevel;
    };
    for (const Case c :
         {Case{"horizontal line of a zone", false}, Case{"vertical line of the chart", true}}) {
        Host host;
        const RECT plot = host.Plot(1);
        const POINT on{plot.left + 100, plot.top + 40};
        CZone& zone = *host.chart->GetZones()[1];
        CGraphModelDraw* figure = c.chartLevel ? host.chart->AddMarker(2, {on}, {}, false)
                                               : zone.AddDrawnObject(1, {on}, {}, false);
        ASSERT_NE(figure, nullptr) << c.name;
        host.Repaint();
        host.Key(Qt::Key_Delete);  // nothing selected yet
        // The figure is in either the chart's list or the zone's, so the sum serves both cases.
        EXPECT_EQ(host.chart->GetMarkers().size() + zone.GetDrawnObjects().size(), 1u) << c.name;
        host.Click(on);
        ASSERT_EQ(host.chart->GetSelectedMarker(), figure) << c.name;
        // The click marked the picture dirty itself; counting from here leaves just the paint that
        // the Delete key causes.
        const int fullPaints = host.fullPaints;
        host.Key(Qt::Key_Delete);
        EXPECT_EQ(host.chart->GetMarkers().size() + zone.GetDrawnObjects().size(), 0u) << c.name;
        EXPECT_EQ(host.chart->GetSelectedMarker(), nullptr) << c.name;
        EXPECT_GT(host.fullPaints, fullPaints) << c.name;
    }
}
