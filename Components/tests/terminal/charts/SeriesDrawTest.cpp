// The series draws of the bar types painted into a memory bitmap: candle bodies and wicks, bars and
// their ticks, volume columns against the bar before, the line of closes, and the hit tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"

using namespace QvGraph;
using charts_test::Canvas;
using charts_test::CountIn;
using charts_test::CountInRow;
using charts_test::kLots;
using charts_test::kModel;
using charts_test::kPrice;

namespace {

using charts_test::kFall;
using charts_test::kRise;
using charts_test::kWick;
// The column outlines, each channel 100 darker.
constexpr COLORREF kRiseOutline = RGB(0, 70, 0);
constexpr COLORREF kFallOutline = RGB(110, 0, 0);

struct SPriceBar {
    double open, high, low, close;
    double lots;
};

// One-minute bars of the price in zone 0 drawn as `style`, over volume columns in zone 1.
class SeriesDrawTest : public testing::Test {
protected:
    // `before` runs on the model before the bars arrive (trades, strategy marks, reference prices).
    void Make(int style, const std::vector<SPriceBar>& bars, int width = 400,
              const std::function<void(CGraphModel&)>& before = {}) {
        chart = std::make_unique<CGraph>(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
        chart->AddZone(std::make_unique<CZone>(chart.get()), true);
        chart->AddZone(std::make_unique<CZone>(chart.get()), true);
        // The legends would cover the plot that the pixels are counted in.
        for (const auto& zone : chart->GetZones()) {
            zone->SetLegendShow(false, false);
            zone->SetTitleShow(false);
        }
        chart->AddGraphModel(kModel, "");
        CGraphModel* model = chart->FindGraphModel(kModel);
        for (const char* key : {kPrice, kLots})
            model->AddCalcFunData(std::make_unique<CCalcFunData>(chart.get(), model, key, key, true));
        SGraphDrawParams price;
        price.style = style;
        price.interval = 60;
        price.axis = 2;
        price.color1 = kRise;
        price.color2 = kFall;
        price.color3 = kWick;
        chart->AddGraphDraw(kModel, 0, kPrice, price);
        SGraphDrawParams columns;
        columns.style = kGraphColumns;
        columns.interval = 60;
        columns.axis = 2;
        columns.color1 = kRise;
        columns.color2 = kFall;
        chart->AddGraphDraw(kModel, 1, kLots, columns);
        if (before) before(*model);
        const TimeValue start = 600000;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const TimeValue t = start + 60 * static_cast<TimeValue>(i);
            const SPriceBar& b = bars[i];
            chart->AddModelValue(kModel, t, {{kPrice, b.open}, {kLots, b.lots}});
            chart->AddModelValue(kModel, t + 10, {{kPrice, b.high}, {kLots, 0.0}});
            chart->AddModelValue(kModel, t + 20, {{kPrice, b.low}, {kLots, 0.0}});
            chart->AddModelValue(kModel, t + 30, {{kPrice, b.close}, {kLots, 0.0}});
        }
        chart->SetTimeRange(start - 60, start + 60 * static_cast<TimeValue>(bars.size()));
        canvas = std::make_unique<Canvas>(width, 300);
        Paint();
    }

    void Paint() {
        const int width = canvas->image().width();
        canvas->Fill(RGB(255, 255, 255));
        chart->DrawBackground(canvas->dc(), RECT{0, 0, width, 300});
        // A second paint, so that the value ranges the first one gathered are in place.
        chart->DrawBackground(canvas->dc(), RECT{0, 0, width, 300});
    }

    CGraphDraw& Draw(int zone) const { return *chart->GetZones()[zone]->GetGraphDraws().begin()->second; }
    CAxis& Axis(int zone) const { return *chart->GetZones()[zone]->FindAxis(2); }
    int X(int bar) const { return chart->GetTimeAxis()->TimeToX(600000 + 60 * bar); }
    int Y(int zone, double value) const { return Axis(zone).ValueToY(value, nullptr); }
    int HalfBar() const { return chart->GetTimeAxis()->GetBarHalfWidth(60); }

    std::unique_ptr<CGraph> chart;
    std::unique_ptr<Canvas> canvas;
};

}  // namespace

TEST_F(SeriesDrawTest, CandlesFillTheirBodiesByDirectionAndDrawWicksAndDojis) {
    Make(kGraphCandles, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}, {97, 99, 95, 97, 5}});
    canvas->Keep("series-candles");
    const int w = HalfBar();
    ASSERT_GE(w, 3);
    // Rising: the body inside in the rising colour, its outline and the wick in the wick colour.
    const int x0 = X(0);
    EXPECT_EQ(canvas->at(x0 - w + 1, Y(0, 101)), kRise);
    EXPECT_EQ(canvas->at(x0 - w, Y(0, 101)), kWick);
    EXPECT_EQ(canvas->at(x0, Y(0, 103)), kWick);
    EXPECT_EQ(canvas->at(x0, Y(0, 99)), kWick);
    EXPECT_EQ(canvas->at(x0 + w + 2, Y(0, 101)), RGB(255, 255, 255));
    // Falling.
    const int x1 = X(1);
    EXPECT_EQ(canvas->at(x1 - w + 1, Y(0, 99.5)), kFall);
    EXPECT_EQ(canvas->at(x1 + w, Y(0, 99.5)), kWick);
    // A doji is a line across the bar at its price.
    const int x2 = X(2);
    EXPECT_EQ(canvas->at(x2 - w, Y(0, 97)), kWick);
    EXPECT_EQ(canvas->at(x2 + w, Y(0, 97)), kWick);
    EXPECT_EQ(canvas->at(x2 + w + 1, Y(0, 97)), RGB(255, 255, 255));
    EXPECT_EQ(canvas->at(x2 - w + 1, Y(0, 97) - 1), RGB(255, 255, 255));
}

TEST_F(SeriesDrawTest, BarsKeepThePreviousPenOnAFlatBarAndTickOpenLeftCloseRight) {
    Make(kGraphBars, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}, {97, 99, 95, 97, 5}});
    canvas->Keep("series-bars");
    const int w = HalfBar();
    ASSERT_GE(w, 2);
    EXPECT_EQ(canvas->at(X(0), Y(0, 103)), kRise);
    EXPECT_EQ(canvas->at(X(0) - w + 1, Y(0, 100)), kRise);
    EXPECT_EQ(canvas->at(X(0) - w, Y(0, 100)), RGB(255, 255, 255));
    EXPECT_EQ(canvas->at(X(0) + w, Y(0, 102)), kRise);
    EXPECT_EQ(canvas->at(X(0) + w, Y(0, 100)), RGB(255, 255, 255));
    EXPECT_EQ(canvas->at(X(1), Y(0, 100)), kFall);
    // Open equal to close: the falling pen of the bar before stays.
    EXPECT_EQ(canvas->at(X(2), Y(0, 98)), kFall);
    EXPECT_EQ(canvas->at(X(2) + w, Y(0, 97)), kFall);
}

TEST_F(SeriesDrawTest, VolumeColumnsTakeTheRisingColourUnlessBelowTheBarBefore) {
    Make(kGraphCandles,
         {{100, 101, 99, 100, 10}, {100, 101, 99, 100, 4}, {100, 101, 99, 100, 4}, {100, 101, 99, 100, 9}});
    canvas->Keep("series-volumes");
    const int w = HalfBar();
    ASSERT_GE(w, 2);
    const int base = Y(1, 0);
    const COLORREF expected[] = {kRise, kFall, kRise, kRise};
    const COLORREF outline[] = {kRiseOutline, kFallOutline, kRiseOutline, kRiseOutline};
    const int middle = Y(1, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas->at(X(i), middle), expected[i]) << i;
        EXPECT_EQ(canvas->at(X(i) - w, middle), outline[i]) << i;
        EXPECT_EQ(canvas->at(X(i) + w + 1, middle), RGB(255, 255, 255)) << i;
    }
    // Each column stands on the row of 0 and reaches its volume.
    EXPECT_EQ(canvas->at(X(0), Y(1, 9.5)), kRise);
    EXPECT_EQ(canvas->at(X(1), Y(1, 9.5)), RGB(255, 255, 255));
    EXPECT_EQ(canvas->at(X(1), base - 2), kFall);
}

TEST_F(SeriesDrawTest, TheLineOfClosesJoinsTheBars) {
    Make(kGraphLine, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}, {97, 99, 95, 104, 5}});
    canvas->Keep("series-closes");
    EXPECT_EQ(canvas->at(X(0), Y(0, 102)), kRise);
    EXPECT_EQ(canvas->at(X(1), Y(0, 97)), kRise);
    // The line runs on to the last close (its end pixel left out, as every line's).
    EXPECT_EQ(canvas->at(X(2) - 1, Y(0, 104) + 1), kRise);
    EXPECT_EQ(charts_test::CountIn(*canvas, RECT{0, 0, 400, 300}, kWick), 0);
}

// Many more bars than the plot has pixel columns: a column shows one bar of all of its bars, from
// the first open to the last close and from their lowest low to their highest high, over one volume
// column as high as the highest of theirs; a strategy mark of a bar inside a column still shows.
TEST_F(SeriesDrawTest, BarsOutnumberingThePixelColumnsDrawOnePerColumn) {
    constexpr int kMarked = 701;
    std::vector<SPriceBar> bars;
    for (int i = 0; i < 1500; ++i) {
        // Every other 250 bars higher, so that the marked bar's pin has room above it.
        const double base = 100 + 40 * (i / 250 % 2);
        const double open = base + i % 13, close = base + (i * 7) % 11;
        bars.push_back({open, std::max(open, close) + i % 3, std::min(open, close) - i % 4, close,
                        1.0 + (i * 5) % 17});
    }
    struct SColumn {
        int x;
        double open, high, low, close, volume;
    };
    for (const int style : {kGraphCandles, kGraphBars}) {
        Make(style, bars, 400, [](CGraphModel& model) { model.AddAuxiliaryEntry(600000 + 60 * kMarked, 0); });
        canvas->Keep("series-columns-" + std::to_string(style));
        std::vector<SColumn> columns;
        int markedX = 0;
        for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
            const SPriceBar& b = bars[i];
            if (i == kMarked) markedX = X(i);
            if (columns.empty() || columns.back().x != X(i)) {
                columns.push_back({X(i), b.open, b.high, b.low, b.close, b.lots});
                continue;
            }
            SColumn& c = columns.back();
            c.high = std::max(c.high, b.high);
            c.low = std::min(c.low, b.low);
            c.close = b.close;
            c.volume = std::max(c.volume, b.lots);
        }
        ASSERT_GT(bars.size(), 3 * columns.size());
        ASSERT_EQ(markedX, X(kMarked - 1)) << "the marked bar should lie inside its column";
        double previous = 0;
        for (const SColumn& c : columns) {
            const int top = Y(0, c.high), bottom = Y(0, c.low), open = Y(0, c.open), close = Y(0, c.close);
            const COLORREF ink = style == kGraphCandles ? kWick : close < open ? kRise : kFall;
            if (style == kGraphCandles || open != close) {
                for (int y = top + 1; y < bottom; ++y) ASSERT_EQ(canvas->at(c.x, y), ink) << c.x << " " << y;
                if (std::abs(c.x - markedX) > 8) {
                    EXPECT_NE(canvas->at(c.x, top - 1), ink) << c.x;
                    EXPECT_NE(canvas->at(c.x, bottom + 1), ink) << c.x;
                }
            }
            const int volumeTop = Y(1, c.volume);
            EXPECT_EQ(canvas->at(c.x, volumeTop), c.volume >= previous ? kRise : kFall) << c.x;
            EXPECT_NE(canvas->at(c.x, volumeTop - 1), kRise) << c.x;
            EXPECT_NE(canvas->at(c.x, volumeTop - 1), kFall) << c.x;
            previous = c.volume;
        }
        // The pin of the marked bar stands above its column's high.
        const auto marked = std::find_if(columns.begin(), columns.end(), [&](const SColumn& c) { return c.x == markedX; });
        ASSERT_NE(marked, columns.end());
        const int y = Y(0, marked->high) - 10;
        EXPECT_GT(CountIn(*canvas, RECT{markedX - 7, y - 11, markedX + 8, y + 4}, kWick), 20) << style;
    }
}

// Trades inside the newest bar change it and the value axis at once, though the time axis' layout
// stands.
TEST_F(SeriesDrawTest, TradesInsideTheNewestBarReachTheBarAndTheValueAxis) {
    Make(kGraphCandles, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}});
    const std::int64_t total = chart->GetTimeAxis()->GetTotalSeconds();
    const TimeValue newest = 600000 + 60;
    chart->AddModelValue(kModel, newest + 40, {{kPrice, 120.0}, {kLots, 3.0}});
    chart->AddModelValue(kModel, newest + 50, {{kPrice, 90.0}, {kLots, 30.0}});
    EXPECT_EQ(chart->GetTimeAxis()->GetTotalSeconds(), total);
    const auto* candle = static_cast<const SCandle*>(Draw(0).FindItemContaining(newest + 50));
    ASSERT_NE(candle, nullptr);
    EXPECT_EQ(candle->high, 120.0);
    EXPECT_EQ(candle->low, 90.0);
    EXPECT_EQ(candle->close, 90.0);
    EXPECT_GE(Axis(0).GetMax(), 120.0);
    EXPECT_LE(Axis(0).GetMin(), 90.0);
    EXPECT_GE(Axis(1).GetMax(), 38.0);
    SAxisMarker last;
    ASSERT_TRUE(Draw(0).GetLastValueMarker(last));
    EXPECT_EQ(last.value, 90.0);
}

// A line of more points than pixel columns, thinned to each column's first, extremes and last, strokes
// the very pixels of the whole line.
TEST(SeriesLines, AThinnedLineStrokesThePixelsOfTheWholeLine) {
    std::srand(3);
    std::vector<POINT> points;
    for (int x = 2; x < 150; ++x)
        for (int k = 0, n = 1 + std::rand() % 9; k < n; ++k) points.push_back({x, 20 + std::rand() % 160});
    std::vector<POINT> thinned = points;
    ThinToColumns(thinned);
    EXPECT_LT(thinned.size(), points.size());
    EXPECT_LE(thinned.size(), 4u * 148);
    const auto stroke = [](const std::vector<POINT>& line) {
        auto canvas = std::make_unique<Canvas>(160, 200);
        canvas->Fill(RGB(255, 255, 255));
        const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        const HGDIOBJ old = SelectObject(canvas->dc(), pen);
        DrawPolyline(line.data(), static_cast<int>(line.size()), canvas->dc());
        SelectObject(canvas->dc(), old);
        DeleteObject(pen);
        return canvas->image().copy();
    };
    EXPECT_EQ(stroke(thinned), stroke(points));
}

TEST_F(SeriesDrawTest, HitTestsFindTheBodyTheTicksAndTheColumns) {
    Make(kGraphBars, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}});
    const int w = HalfBar();
    ASSERT_GE(w, 3);
    struct {
        int bar, dx;
        double value;
        bool hit;
    } bars[] = {{0, 0, 103, true},     {0, -w + 1, 100, true},  {0, w - 1, 100, false},
                {0, w - 1, 102, true}, {0, -w + 1, 102, false}, {0, 0, 104.9, false},
                {1, 0, 96.5, true}};
    for (const auto& c : bars) {
        const POINT p{X(c.bar) + c.dx, Y(0, c.value)};
        chart->SetMousePoint(p);
        EXPECT_EQ(Draw(0).HitTest(p), c.hit) << c.bar << " " << c.dx << " " << c.value;
    }
    const POINT column{X(0) + w, Y(1, 5)};
    chart->SetMousePoint(column);
    EXPECT_TRUE(Draw(1).HitTest(column));
    const POINT above{X(0), Y(1, 10) - 3};
    chart->SetMousePoint(above);
    EXPECT_FALSE(Draw(1).HitTest(above));
    Draw(0).SetHidden(true);
    const POINT body{X(0), Y(0, 101)};
    chart->SetMousePoint(body);
    EXPECT_FALSE(Draw(0).HitTest(body));
}

TEST_F(SeriesDrawTest, NarrowCandlesAreWicksAndTheCursorToolMarksTheBarUnderIt) {
    std::vector<SPriceBar> bars;
    for (int i = 0; i < 200; ++i) bars.push_back({100.0 + i % 7, 108, 99, 101.0 + i % 5, 5});
    Make(kGraphCandles, bars);
    canvas->Keep("series-narrow");
    ASSERT_EQ(HalfBar(), 0);
    const RECT plot{0, 0, 300, Y(0, 99) + 1};
    EXPECT_EQ(charts_test::CountIn(*canvas, plot, kRise), 0);
    EXPECT_EQ(charts_test::CountIn(*canvas, plot, kFall), 0);
    EXPECT_GT(charts_test::CountIn(*canvas, plot, kWick), 100);

    // The cross over a wide bar: a diamond filled 50 lighter than the rising colour at its middle.
    Make(kGraphCandles, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}});
    chart->SetCursorMode(kToolCross);
    chart->SetMousePoint({X(1), 10});
    Paint();
    canvas->Keep("series-cursor");
    const COLORREF light = RGB(50, 220, 50);
    const int middle = (Y(0, 102) + Y(0, 97)) / 2;
    EXPECT_EQ(canvas->at(X(1), middle), light);
    EXPECT_EQ(canvas->at(X(1) + 5, middle), RGB(0, 0, 0));
    EXPECT_NE(canvas->at(X(0), (Y(0, 100) + Y(0, 102)) / 2), light);

    // Selected under the pointer tool: an 8 by 8 black square at each bar's middle.
    chart->SetCursorMode(kToolPointer);
    chart->SetSelectedGraphDraw(&Draw(0));
    Paint();
    canvas->Keep("series-selected");
    EXPECT_EQ(canvas->at(X(1) - 4, middle), RGB(0, 0, 0));
    EXPECT_EQ(canvas->at(X(1) + 3, middle), RGB(0, 0, 0));
    EXPECT_EQ(canvas->at(X(1) - 3, middle), kFall);
}

namespace {

STradeInfoSettings Deals() {
    STradeInfoSettings flags;
    flags.deals = true;
    return flags;
}

}  // namespace

TEST_F(SeriesDrawTest, TradeArrowsShowTheBarsBuyAndSellVolumesAndTheirTooltipsHit) {
    Make(kGraphCandles, {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}, {97, 99, 95, 97, 5}}, 400,
         [](CGraphModel& model) {
             model.AddTrade(STradeItem{7, 600000 + 5, 101, 250, false});
             model.AddTrade(STradeItem{8, 600000 + 60 + 5, 102, 40, true});
         });
    chart->SetTradeInfoSettings(Deals());
    Paint();
    canvas->Keep("series-trades");
    // A sell under the low, pointing down: the shaft from 4 to 9 rows below, the head widest at 9.
    const int x0 = X(0), low = Y(0, 98);
    for (int dy = 4; dy < 9; ++dy) EXPECT_EQ(canvas->at(x0, low + dy), kFall) << dy;
    EXPECT_EQ(CountInRow(*canvas, low + 9, kFall, x0 - 6, x0 + 7), 9);
    EXPECT_EQ(CountInRow(*canvas, low + 12, kFall, x0 - 6, x0 + 7), 3);
    EXPECT_EQ(canvas->at(x0, low + 13), kFall);
    // Its quantity below the arrow.
    const RECT text250{x0 - 10, low + 15, x0 + 10, low + 30};
    const int white = CountIn(*canvas, text250, RGB(255, 255, 255));
    EXPECT_LT(white, 20 * 15 - 10);
    // A buy above the high, pointing up (its shaft one row further off); the third bar has no trade
    // and no arrow.
    const int x1 = X(1), high = Y(0, 103);
    for (int dy = 5; dy < 10; ++dy) EXPECT_EQ(canvas->at(x1, high - dy), kRise) << dy;
    EXPECT_EQ(CountInRow(*canvas, high - 9, kRise, x1 - 6, x1 + 7), 9);
    EXPECT_EQ(CountIn(*canvas, RECT{X(2) - 6, Y(0, 95) + 1, X(2) + 7, Y(0, 95) + 30}, kFall), 0);
    EXPECT_EQ(CountIn(*canvas, RECT{X(2) - 6, Y(0, 99) - 30, X(2) + 7, Y(0, 99)}, kRise), 0);

    // The tooltip's test: 7 pixels across and 7 rows from the anchor, 8 below the low, hit.
    struct {
        int dx, dy;
        bool hit;
    } cases[] = {{0, 0, true}, {7, 7, true}, {-7, -7, true}, {8, 0, false}, {0, 8, false}, {0, -8, false}};
    for (const auto& c : cases) {
        STradeItem trade;
        EXPECT_EQ(Draw(0).HitTestTrade({x0 + c.dx, low + 8 + c.dy}, trade), c.hit) << c.dx << "," << c.dy;
        if (c.hit) {
            EXPECT_EQ(trade.rowKey, 7u);
        }
    }
    STradeItem buy;
    ASSERT_TRUE(Draw(0).HitTestTrade({x1, high - 8}, buy));
    EXPECT_EQ(buy.quantity, 40);
    chart->SetTradeInfoSettings({});
    EXPECT_FALSE(Draw(0).HitTestTrade({x0, low + 8}, buy));
}

TEST_F(SeriesDrawTest, StrategyMarksArePinsAboveAndBelowTheBarAndKindFourIsNone) {
    const std::vector<SPriceBar> bars = {{100, 104, 98, 102, 10}, {102, 103, 96, 97, 5}, {97, 99, 95, 97, 5}};
    Make(kGraphCandles, bars, 400, [](CGraphModel& model) { model.AddAuxiliaryEntry(600000 + 120, 4); });
    const QImage plain = canvas->image().copy();
    struct {
        int kind;
        int dy;  // of the anchor from the high (up) or the low (down)
        bool top;
        COLORREF colour;
    } cases[] = {{0, -10, true, kWick}, {1, 10, false, kWick}, {2, -22, true, kFall}, {3, 22, false, kRise}};
    for (const auto& c : cases) {
        Make(kGraphCandles, bars, 400,
             [&](CGraphModel& model) { model.AddAuxiliaryEntry(600000 + 60, c.kind); });
        canvas->Keep("series-pin-" + std::to_string(c.kind));
        const int x = X(1);
        const int y = (c.top ? Y(0, 103) : Y(0, 96)) + c.dy;
        // The pin's ring reaches 6 pixels left of the anchor and 7 right; its arrow runs along the
        // anchor's column, cut out of the ring.
        const int s = c.top ? 1 : -1;
        const RECT box{x - 7, std::min(y - 4 * s, y + 11 * s), x + 8, std::max(y - 4 * s, y + 11 * s)};
        EXPECT_GT(CountIn(*canvas, box, c.colour), 20) << c.kind;
        EXPECT_EQ(CountIn(*canvas, RECT{x - 20, box.top, x - 8, box.bottom}, c.colour), 0) << c.kind;
    }
    // Kind 4 at the third bar drew nothing: the picture equals one without marks.
    Make(kGraphCandles, bars);
    EXPECT_EQ(canvas->image(), plain);
}
