#include "terminal/optionchart/GraphDraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"

namespace curve_draw_test {

using namespace QvOptionGraph;
using optionchart_test::Canvas;
using optionchart_test::PlainLook;

constexpr COLORREF kBack = RGB(250, 250, 240), kCurve = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

// One zone with one curve of the given draw over the X values, and an X axis of one pixel a unit from
// the plot's left edge: the X values 0 and 1000 stand at the ends as gaps of a curve that skips zeros,
// so that a sample at X = 25 lies 25 pixels right of the plot's left edge.
struct CurveChart {
    CurveChart(const std::vector<float>& xs, const std::vector<float>& values, SGraphDrawInfo info,
               bool skipZeros = true)
        : canvas(400, 240) {
        chart.SetSettings(PlainLook(kBack));
        chart.AddZone(new CZone(&chart), true);
        chart.AddSeries("S", "S");
        CSeries* series = chart.FindSeries("S");
        series->AddCurve(new CCurve(series, "C", "C", skipZeros));
        info.colour = kCurve;
        chart.AddGraphDraw("S", 0, "C", info);
        std::vector<std::vector<float>> rows;
        for (float v : values) rows.push_back({v});
        chart.AddValues("S", xs, rows);
        Draw();
        const RECT axis = chart.GetXAxis()->GetRect();
        chart.SetXRange(0, static_cast<float>(axis.right - axis.left));
        Draw();
    }
    void Draw() { chart.Draw(canvas.dc(), canvas.rect()); }
    CGraphDraw& Curve() const { return *chart.GetZones()[0]->GetCurveDraws().begin()->second; }
    std::vector<POINT> Points() const {
        std::vector<POINT> points;
        Curve().BuildScreenPoints(points);
        return points;
    }
    int Left() const { return chart.GetXAxis()->GetRect().left; }
    int ZeroY() const { return chart.GetZones()[0]->GetAxes().at(1).ValueToPixel(0); }
    int CountInPlot(COLORREF colour) const {
        return testing_support::CountIn(canvas, chart.GetZones()[0]->GetPlotRect(), colour);
    }
    // Points the right press on the curve's first sample, so that it draws highlighted.
    void Highlight() {
        chart.SetMousePoint(Points().front());
        chart.OnRButtonDown();
        ASSERT_EQ(chart.GetHighlightedCurve(), &Curve());
        Draw();
    }

    CGraph chart{nullptr, 0, 3, false};
    Canvas canvas;
};

SGraphDrawInfo OfType(int type, int penWidth = 1) {
    SGraphDrawInfo info;
    info.type = type;
    info.penWidth = penWidth;
    info.penStyle = PS_SOLID;
    return info;
}

const std::vector<float> kXs{0, 40, 80, 120, 1000};
const std::vector<float> kValues{0, 2, 6, -2, 0};

TEST(CurveDraw, EachTypeDrawsItsForm) {
    struct Case {
        int type;
        bool dotCorner, between, besideBar, circleEdge;
    };
    // dotCorner: (x-1, y-1) of a sample; between: a pixel of the column halfway between two samples;
    // besideBar: a pixel of the column x+1 between the sample and the zero line; circleEdge: (x-3, y).
    const Case cases[] = {
        {1, true, false, false, false}, {2, false, true, false, false},  {5, false, false, true, false},
        {6, false, true, false, true},  {7, false, false, false, false},
    };
    for (const Case& c : cases) {
        CurveChart t(kXs, kValues, OfType(c.type));
        const std::vector<POINT> points = t.Points();
        ASSERT_EQ(points.size(), 3u);
        const POINT p = points[1];
        const int midX = (points[0].x + p.x) / 2;
        int between = 0;
        for (int y = 0; y < t.canvas.height(); ++y) between += t.canvas.at(midX, y) == kCurve;
        EXPECT_EQ(t.canvas.at(p.x - 1, p.y - 1) == kCurve, c.dotCorner) << c.type;
        EXPECT_EQ(between > 0, c.between) << c.type;
        EXPECT_EQ(t.canvas.at(p.x + 1, (p.y + t.ZeroY()) / 2) == kCurve, c.besideBar) << c.type;
        EXPECT_EQ(t.canvas.at(p.x - 3, p.y) == kCurve, c.circleEdge) << c.type;
        if (c.type == 7) {
            EXPECT_EQ(t.CountInPlot(kCurve), 0);
        }
    }
}

// A bar covers the columns x-1 to x+1 from its value to the zero line, above or below it; an upright bar
// is hit where it is drawn.
TEST(CurveDraw, BarsStandOnTheZeroLineWhereTheyAreHit) {
    CurveChart t(kXs, kValues, OfType(5));
    const int zero = t.ZeroY();
    for (const POINT& p : {t.Points()[1], t.Points()[2]}) {
        const int inner = p.y < zero ? zero - 1 : zero + 1, outer = p.y < zero ? p.y - 1 : p.y + 1;
        for (int x = p.x - 2; x <= p.x + 2; ++x) {
            const bool inside = x >= p.x - 1 && x <= p.x + 1;
            EXPECT_EQ(t.canvas.at(x, p.y) == kCurve, inside) << x;
            EXPECT_EQ(t.canvas.at(x, inner) == kCurve, inside) << x;
        }
        EXPECT_NE(t.canvas.at(p.x, outer), kCurve);
    }
    const POINT p = t.Points()[1];
    t.chart.SetMousePoint(POINT{p.x + 1, (p.y + zero) / 2});
    EXPECT_EQ(t.chart.HitTestCurve(), &t.Curve());
}

TEST(CurveDraw, ALoneSampleIsAPixelOrAnEllipseOfThePenWidth) {
    for (int pen : {1, 3}) {
        CurveChart t({0, 40, 1000}, {0, 3, 0}, OfType(2, pen));
        const std::vector<POINT> points = t.Points();
        ASSERT_EQ(points.size(), 1u);
        const POINT p = points[0];
        // The same ellipse drawn alone with the pen and brush the chart paints with.
        Canvas plain(400, 240);
        plain.Fill(kBack);
        const HPEN hpen = CreatePen(PS_SOLID, pen, kCurve);
        const HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
        const HGDIOBJ oldPen = SelectObject(plain.dc(), hpen), oldBrush = SelectObject(plain.dc(), brush);
        Ellipse(plain.dc(), p.x - 1, p.y - 1, p.x + 1, p.y + 1);
        SelectObject(plain.dc(), oldPen);
        SelectObject(plain.dc(), oldBrush);
        DeleteObject(hpen);
        DeleteObject(brush);
        const int expected = pen == 1 ? 1 : testing_support::CountIn(plain, plain.rect(), kCurve);
        EXPECT_EQ(t.CountInPlot(kCurve), expected) << pen;
        EXPECT_EQ(t.canvas.at(p.x, p.y) == kCurve || pen == 3, true);
        if (pen == 3) {
            EXPECT_GT(expected, 1);
        }
    }
}

// Squares are marked by their black top left corner.
bool Squared(const CurveChart& t, const POINT& p) { return t.canvas.at(p.x - 4, p.y - 4) == kBlack; }

TEST(CurveDraw, HighlightSquaresAreThinnedAlongXForLinesButNotForDots) {
    const std::vector<float> xs{0, 10, 25, 31, 55, 60, 1000};
    const std::vector<float> values{0, 2, 5, 3, 6, 4, 0};
    struct Case {
        int type;
        std::vector<bool> squared;
    };
    const Case cases[] = {
        {2, {true, false, true, true, true}},
        {1, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        CurveChart t(xs, values, OfType(c.type));
        const std::vector<POINT> points = t.Points();
        ASSERT_EQ(points.size(), 5u);
        for (size_t i = 0; i < points.size(); ++i) EXPECT_FALSE(Squared(t, points[i])) << c.type << " " << i;
        t.Highlight();
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x - t.Left(), static_cast<int>(xs[i + 1]));
            EXPECT_EQ(Squared(t, points[i]), c.squared[i]) << c.type << " " << i;
        }
    }
}

TEST(CurveDraw, ACurveThatSkipsZerosJoinsTheNeighboursOfTheZeroDirectly) {
    CurveChart t({0, 40, 80, 120, 1000}, {0, -1, 0, 3, 0}, OfType(2));
    ASSERT_EQ(t.Points().size(), 2u);
    // Halfway the line stands at 1, not at the zero of the skipped sample.
    const int x = t.Left() + 80, y = t.chart.GetZones()[0]->GetAxes().at(1).ValueToPixel(1);
    EXPECT_TRUE(t.canvas.at(x, y - 1) == kCurve || t.canvas.at(x, y) == kCurve ||
                t.canvas.at(x, y + 1) == kCurve);
    EXPECT_NE(t.canvas.at(x, t.ZeroY()), kCurve);
}

TEST(CurveDraw, SamplesNearAPixelPassZerosOnlyWhenTheCurveSkipsThem) {
    struct Case {
        const char* name;
        std::vector<float> values;  // at X 0, 10, 20, 30, 40; X 1000 closes the axis
        bool skipZeros;
        int column;
        bool found;
        std::vector<float> xs;  // of the pairs found
    };
    const Case cases[] = {
        {"between", {1, 2, 3, 4, 5}, true, 15, true, {10, 20}},
        {"zero on the left", {1, 0, 3, 4, 5}, true, 15, true, {0, 20}},
        {"zeros all to the left", {0, 0, 3, 4, 5}, true, 15, false, {}},
        {"zero kept", {1, 0, 3, 4, 5}, false, 15, true, {10, 20}},
        {"left of the first", {1, 2, 3, 4, 5}, true, -1, false, {}},
        {"on a sample", {1, 2, 3, 4, 5}, true, 20, true, {10, 20, 30}},
        {"on a sample after a zero", {1, 0, 3, 4, 5}, true, 20, true, {0, 20, 30}},
    };
    for (const Case& c : cases) {
        std::vector<float> values = c.values;
        values.push_back(c.skipZeros ? 0 : 7);
        CurveChart t({0, 10, 20, 30, 40, 1000}, values, OfType(2), c.skipZeros);
        std::vector<SSample> samples;
        EXPECT_EQ(t.Curve().FindSamplesNear(t.Left() + c.column, samples), c.found) << c.name;
        std::vector<float> xs;
        for (const SSample& s : samples) xs.push_back(s.x);
        if (c.found) {
            EXPECT_EQ(xs, c.xs) << c.name;
        }
    }
}

}  // namespace curve_draw_test
