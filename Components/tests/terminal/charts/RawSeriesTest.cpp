// The raw series of a data set (points, a line, columns) painted into a memory bitmap, the points
// collected around a pixel column, the hit tests over them, the cursor's value, the EOD and WAD price
// lines and the pen widths.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"

using namespace QvGraph;
using charts_test::Canvas;
using charts_test::CountIn;
using charts_test::kModel;
using charts_test::kPrice;

namespace {

constexpr COLORREF kOne = RGB(0, 120, 0);
constexpr COLORREF kTwo = RGB(200, 0, 0);
constexpr COLORREF kWhiteBg = RGB(255, 255, 255);

struct SPoint {
    TimeValue time;
    double value;
};

// One raw series of "tabAllTrades.I_LAST" in a single zone, over the time span [0, 100].
class RawSeriesTest : public testing::Test {
protected:
    void Make(int style, const std::vector<SPoint>& points, int linewidth = 1, bool skipZeros = true) {
        chart = std::make_unique<CGraph>(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
        chart->AddZone(std::make_unique<CZone>(chart.get()), true);
        // The legends would cover the plot that the pixels are counted in.
        for (const auto& zone : chart->GetZones()) {
            zone->SetLegendShow(false, false);
            zone->SetTitleShow(false);
        }
        chart->AddGraphModel(kModel, "");
        model = chart->FindGraphModel(kModel);
        model->AddCalcFunData(std::make_unique<CCalcFunData>(chart.get(), model, kPrice, kPrice, skipZeros));
        SGraphDrawParams params;
        params.style = style;
        params.axis = 2;
        params.color1 = kOne;
        params.color2 = kTwo;
        params.linewidth = linewidth;
        chart->AddGraphDraw(kModel, 0, kPrice, params);
        for (const SPoint& p : points) chart->AddModelValue(kModel, p.time, {{kPrice, p.value}});
        chart->SetTimeRange(0, 100);
        canvas = std::make_unique<Canvas>(400, 300);
        Paint();
    }
    void Paint() {
        canvas->Fill(kWhiteBg);
        chart->GetZones()[0]->Invalidate();
        chart->DrawBackground(canvas->dc(), RECT{0, 0, 400, 300});
        chart->GetZones()[0]->Invalidate();
        chart->DrawBackground(canvas->dc(), RECT{0, 0, 400, 300});
    }
    CGraphDraw& Draw() const { return *chart->GetZones()[0]->GetGraphDraws().begin()->second; }
    CAxis& Axis() const { return *chart->GetZones()[0]->FindAxis(2); }
    int X(TimeValue t) const { return chart->GetTimeAxis()->TimeToX(t); }
    int Y(double v) const { return Axis().ValueToY(v, nullptr); }

    std::unique_ptr<CGraph> chart;
    CGraphModel* model = nullptr;
    std::unique_ptr<Canvas> canvas;
};

}  // namespace

TEST_F(RawSeriesTest, PointsAreSmallSquaresAndTheLineJoinsThem) {
    const std::vector<SPoint> points = {{10, 100}, {40, 104}, {70, 102}, {90, 106}};
    Make(kGraphPoints, points);
    canvas->Keep("raw-points");
    for (const SPoint& p : {points[1], points[2]}) {
        EXPECT_EQ(canvas->at(X(p.time), Y(p.value)), kOne) << p.time;
        EXPECT_EQ(canvas->at(X(p.time) - 1, Y(p.value) - 1), kOne) << p.time;
        EXPECT_NE(canvas->at(X(p.time) + 1, Y(p.value) + 1), kOne) << p.time;
    }
    const int between = (X(10) + X(40)) / 2;
    EXPECT_EQ(CountIn(*canvas, RECT{between, 0, between + 1, 300}, kOne), 0);

    Make(kGraphLine, points);
    canvas->Keep("raw-line");
    EXPECT_EQ(CountIn(*canvas, RECT{between, 0, between + 1, 300}, kOne), 1);
    EXPECT_EQ(canvas->at(X(40), Y(104)), kOne);

    // A single point is one pixel.
    Make(kGraphLine, {{50, 100}});
    EXPECT_EQ(CountIn(*canvas, RECT{0, 0, 400 - chart->GetRightMargin(), 300}, kOne), 1);
}

TEST_F(RawSeriesTest, ColumnsStandOnThePaddedLowAndAHigherColumnTakesTheSecondColour) {
    Make(kGraphColumns, {{10, 2}, {30, 9}, {50, 4}, {70, 4}, {90, 6}});
    canvas->Keep("raw-columns");
    const COLORREF expected[] = {kTwo, kOne, kOne, kTwo};
    for (int i = 0; i < 4; ++i) {
        const int x = X(30 + 20 * i);
        EXPECT_EQ(canvas->at(x, Y(3)), expected[i]) << i;
        EXPECT_EQ(canvas->at(x + 1, Y(3)), kWhiteBg) << i;
    }
    // A line leaves its end pixel out.
    EXPECT_EQ(canvas->at(X(30), Y(9) + 1), kTwo);
    EXPECT_EQ(canvas->at(X(30), Y(9)), kWhiteBg);
    // They stand on the padded low (2 less 5 % of the range), below the lowest value's row.
    const int base = Axis().ValueToY(2 - 0.05 * 7, nullptr);
    ASSERT_GT(base, Y(2));
    EXPECT_EQ(canvas->at(X(50), Y(2.5)), kOne);
}

TEST_F(RawSeriesTest, PenWidthsRunFromOneToFifteen) {
    const struct {
        int given;
        int rows;
    } cases[] = {{15, 15}, {14, 14}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        Make(kGraphLine, {{10, 100}, {90, 100}, {95, 101}}, c.given);
        int rows = 0;
        for (int y = 0; y < 300; ++y) rows += canvas->at(X(50), y) == kOne;
        EXPECT_EQ(rows, c.rows) << c.given;
    }
}

TEST_F(RawSeriesTest, PointsAroundAColumnSkipZerosAndReachOneBeyondEachSide) {
    Make(kGraphLine, {{10, 100}, {20, 0}, {30, 102}, {30, 103}, {40, 0}, {50, 104}, {60, 105}}, 1, false);
    using Points = std::vector<std::pair<TimeValue, double>>;
    const struct {
        int x;
        bool found;
        Points points;
    } cases[] = {
        // Between two points: the non-zero neighbours.
        {X(25), true, {{10, 100}, {30, 102}}},
        // On a column: the point before it, its points and the first after it, zeros passed over.
        {X(30), true, {{10, 100}, {30, 102}, {30, 103}, {50, 104}}},
        {X(50), true, {{30, 103}, {50, 104}, {60, 105}}},
        {X(60), true, {{50, 104}, {60, 105}}},
        // Outside the points.
        {X(10) - 1, false, {}},
        {X(60) + 1, false, {}},
    };
    for (const auto& c : cases) {
        Points points;
        EXPECT_EQ(Draw().CollectPointsAt(c.x, points), c.found) << c.x;
        EXPECT_EQ(points, c.points) << c.x;
    }
}

TEST_F(RawSeriesTest, HitTestsReachFivePixelsFromTheSeries) {
    const std::vector<SPoint> flat = {{10, 100}, {50, 100}, {90, 100}, {95, 110}};
    Make(kGraphLine, flat);
    const int y = Y(100);
    const struct {
        int style;
        int dx, dy;
        bool hit;
    } cases[] = {
        {kGraphLine, 0, 5, true},     {kGraphLine, 0, 6, false},    {kGraphLine, 0, -5, true},
        {kGraphLine, 0, -6, false},   {kGraphPoints, 5, 5, true},   {kGraphPoints, 6, 0, false},
        {kGraphPoints, 0, -6, false}, {kGraphPoints, -5, -5, true},
    };
    for (const auto& c : cases) {
        Make(c.style, flat);
        const POINT p{X(50) + c.dx, y + c.dy};
        chart->SetMousePoint(p);
        EXPECT_EQ(Draw().HitTest(p), c.hit) << c.style << " " << c.dx << "," << c.dy;
    }
    // Columns: from 4 rows above the top down to 4 below the row of 0, within a pixel across.
    Make(kGraphColumns, {{10, 5}, {50, 9}, {90, 5}});
    const struct {
        int dx;
        double value;
        int dy;
        bool hit;
    } columns[] = {{0, 9, -4, true}, {0, 9, -5, false}, {1, 6, 0, true}, {0, 0, 4, true}, {0, 0, 5, false}};
    for (const auto& c : columns) {
        const POINT p{X(50) + c.dx, Y(c.value) + c.dy};
        chart->SetMousePoint(p);
        EXPECT_EQ(Draw().HitTest(p), c.hit) << c.dx << " " << c.value << " " << c.dy;
    }
}

TEST_F(RawSeriesTest, TheCursorValueIsTheNearestPointTheLaterOnATie) {
    Make(kGraphLine, {{10, 100}, {20, 102}, {40, 104}});
    const struct {
        TimeValue asked, found;
        double value;
    } cases[] = {{15, 20, 102}, {14, 10, 100}, {20, 20, 102}, {35, 40, 104}, {99, 40, 104}, {1, 10, 100}};
    for (const auto& c : cases) {
        TimeValue t = c.asked;
        const double* value = Draw().GetCursorValue(t);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(t, c.found) << c.asked;
        EXPECT_EQ(*value, c.value) << c.asked;
        EXPECT_EQ(*Draw().GetValueAtTime(c.asked), c.value) << c.asked;
    }
    EXPECT_EQ(Draw().GetNumberText(250), "250");
    EXPECT_EQ(&Draw().GetNumberText(250), &Draw().GetNumberText(250));

    // The cross draws the marker at the found point.
    chart->SetCursorMode(kToolCross);
    chart->SetMousePoint({X(16), 10});
    Paint();
    canvas->Keep("raw-cursor");
    EXPECT_EQ(canvas->at(X(20), Y(102) - 3), RGB(50, 170, 50));
    EXPECT_EQ(canvas->at(X(20) + 5, Y(102)), RGB(0, 0, 0));
}

TEST_F(RawSeriesTest, EodAndWadLinesOfTheLastPriceCarryTheirLabelsOnce) {
    // A view of today, an hour after midnight.
    const TimeValue today = GetDayStart(std::time(nullptr)) + 3600;
    Make(kGraphLine, {{today + 10, 1230}, {today + 50, 1240}, {today + 90, 1236}});
    SGraphSettings look = chart->GetSettings();
    look.graphinstrcolor = RGB(0, 0, 255);
    chart->SetSettings(look);
    model->SetEodPrice(1234.5);
    model->SetWadPrice(1238.0);
    // The chart without the lines, the texts drawn over it where the labels belong: the rows under
    // each label's line.
    const auto expected = [&](std::vector<std::pair<const char*, POINT>> labels) {
        chart->SetTradeInfoSettings({});
        Paint();
        const HGDIOBJ old = SelectObject(canvas->dc(), chart->GetSettings().hFont);
        SetBkMode(canvas->dc(), TRANSPARENT);
        SetTextColor(canvas->dc(), RGB(0, 0, 255));
        for (const auto& [text, at] : labels) {
            RECT r{at.x, at.y, 400, 300};
            DrawText(canvas->dc(), text, -1, &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
        }
        SelectObject(canvas->dc(), old);
        return canvas->image().copy();
    };
    const auto label = [](const QImage& image, POINT at) { return image.copy(at.x, at.y + 1, 60, 12); };
    STradeInfoSettings flags;
    flags.eod = flags.wad = true;

    // The view lies within today, so the lines start at the left edge.
    const int left = X(chart->GetTimeAxis()->GetLeftTime());
    const POINT eodAt{left, Y(1234.5)}, wadAt{left, Y(1238.0)};
    const QImage reference = expected({{"EOD 1234.5", eodAt}, {"WAD 1238.00", wadAt}});
    chart->SetTradeInfoSettings(flags);
    Paint();
    canvas->Keep("raw-eod-wad");
    EXPECT_EQ(label(canvas->image(), eodAt), label(reference, eodAt));
    EXPECT_EQ(label(canvas->image(), wadAt), label(reference, wadAt));
    int dashes = 0;
    for (int x = left; x < X(today + 90); ++x) dashes += canvas->at(x, Y(1234.5)) == RGB(0, 0, 255);
    EXPECT_GT(dashes, (X(today + 90) - left) / 3);
    SAxisMarker marker;
    ASSERT_TRUE(Draw().GetWadMarker(marker));
    EXPECT_EQ(marker.value, 1238.0);

    // A WAD just under the EOD overlaps its label and is left out; only its line crosses the label.
    model->SetWadPrice(1234.4);
    const int wadRow = Y(1234.4) - Y(1234.5) - 1;
    ASSERT_GE(wadRow, 0);
    ASSERT_LT(wadRow, 12);
    QImage alone = label(expected({{"EOD 1234.5", eodAt}}), eodAt);
    chart->SetTradeInfoSettings(flags);
    Paint();
    QImage drawn = label(canvas->image(), eodAt);
    for (int x = 0; x < 60; ++x) {
        drawn.setPixel(x, wadRow, 0xFFFFFFFF);
        alone.setPixel(x, wadRow, 0xFFFFFFFF);
    }
    EXPECT_EQ(drawn, alone);

    chart->SetTradeInfoSettings({});
    EXPECT_FALSE(Draw().GetEodMarker(marker));

    // A view across midnight: the line starts at today's start.
    const TimeValue midnight = today - 3600;
    Make(kGraphLine, {{midnight - 90, 1230},
                      {midnight - 50, 1232},
                      {midnight - 10, 1231},
                      {midnight + 10, 1240},
                      {midnight + 40, 1236}});
    chart->SetSettings(look);
    model->SetEodPrice(1234.5);
    flags.wad = false;
    const POINT startAt{X(midnight), Y(1234.5)};
    ASSERT_GT(startAt.x, X(midnight - 90) + 20);
    const QImage across = expected({{"EOD 1234.5", startAt}});
    chart->SetTradeInfoSettings(flags);
    Paint();
    canvas->Keep("raw-eod-midnight");
    EXPECT_EQ(CountIn(*canvas, RECT{0, Y(1234.5), startAt.x - 1, Y(1234.5) + 1}, RGB(0, 0, 255)), 0);
    EXPECT_EQ(label(canvas->image(), startAt), label(across, startAt));
}
