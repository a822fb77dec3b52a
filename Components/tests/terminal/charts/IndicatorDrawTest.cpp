// Indicators, legends and trade marks on a chart painted into a memory bitmap: an average over the
// candles and an oscillator in a pane of its own, their lines, points and histograms, titles, values at
// a time and the shift along the time axis; the legends' boxes and texts; the order, stop and alert
// lines with their labels, the drag and the price reported for the drop.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"

using namespace QvGraph;
using charts_test::Canvas;
using charts_test::CountIn;
using charts_test::kLots;
using charts_test::kModel;
using charts_test::kPrice;
using charts_test::LocalTime;

// Named: the batched build puts this file beside the series tests.
namespace indicator_draw_test {

using charts_test::kFall;
using charts_test::kRise;
using charts_test::kWick;
constexpr COLORREF kAverage = RGB(30, 90, 255);
constexpr COLORREF kOscillator = RGB(160, 0, 160);

struct SBar {
    double open, high, low, close, lots;
};

SBar Wave(int i) {
    const double p = 100 + 8 * std::sin(i / 6.0) + i * 0.05;
    return {p, p + 1.5, p - 1.2, p + 0.4, 5.0 + i % 7};
}

// Minute candles of the price in zone 0 and an empty zone 1 with its right axis.
class ChartIndicatorsTest : public testing::Test {
protected:
    void Make(const std::vector<std::pair<TimeValue, SBar>>& bars, bool lots = false) {
        chart = std::make_unique<CGraph>(nullptr, &library, kTimeAxis, 0, 3, nullptr);
        chart->AddZone(std::make_unique<CZone>(chart.get()), true);
        chart->AddZone(std::make_unique<CZone>(chart.get()), true);
        chart->MoveSplitter(0, 60);
        Zone(1).AddAxis(CAxis(chart.get(), &Zone(1), 2, 2, 0, 20, 5));
        chart->AddGraphModel(kModel, "SBER");
        model = chart->FindGraphModel(kModel);
        for (const char* key : {kPrice, kLots})
            model->AddCalcFunData(std::make_unique<CCalcFunData>(chart.get(), model, key, key, true));
        SGraphDrawParams price;
        price.title = "SBER";
        price.style = kGraphCandles;
        price.interval = 60;
        price.axis = 2;
        price.color1 = kRise;
        price.color2 = kFall;
        price.color3 = kWick;
        chart->AddGraphDraw(kModel, 0, kPrice, price);
        if (lots) {
            SGraphDrawParams columns = price;
            columns.title = "Lots";
            columns.style = kGraphColumns;
            columns.axis = 1;
            columns.color1 = RGB(0, 0, 0);
            chart->AddGraphDraw(kModel, 0, kLots, columns);
        }
        for (const auto& [t, b] : bars) {
            chart->AddModelValue(kModel, t, {{kPrice, b.open}, {kLots, b.lots}});
            chart->AddModelValue(kModel, t + 5, {{kPrice, b.high}, {kLots, 0.0}});
            chart->AddModelValue(kModel, t + 10, {{kPrice, b.low}, {kLots, 0.0}});
            chart->AddModelValue(kModel, t + 15, {{kPrice, b.close}, {kLots, 0.0}});
        }
        chart->SetTimeRange(bars.front().first - 60, bars.back().first + 60);
    }
    // n bars from 10:00 of a Monday.
    void MakeDay(int n, bool lots = false) {
        std::vector<std::pair<TimeValue, SBar>> bars;
        for (int i = 0; i < n; ++i) bars.emplace_back(Minute(i), Wave(i));
        Make(bars, lots);
    }
    TimeValue Minute(int i) const { return LocalTime(2024, 3, 4, 10, 0) + 60 * i; }

    CMathModelDraw* Add(int zone, const std::string& function, const IndicatorParameters& parameters,
                        COLORREF colour, int style = kLinePolyline) {
        CMathModelConfig config(function, "", 0, 0.0, 0, 0, &library);
        if (!parameters.empty()) config.parameters = parameters;
        config.color1 = colour;
        config.color2 = RGB(255, 140, 0);
        config.color3 = RGB(0, 128, 128);
        config.style1 = style;
        config.linewidth1 = 2;
        config.precision = 2;
        return Zone(zone).AddMathModelDraw(function, model, kPrice, config);
    }
    CZone& Zone(int i) const { return *chart->GetZones()[i]; }
    CGraphDraw& Candles() const { return *Zone(0).GetGraphDraws().find(2)->second; }

    void Paint() {
        canvas.Fill(RGB(255, 255, 255));
        const RECT all{0, 0, canvas.image().width(), canvas.image().height()};
        // As the chart window does after its data changed.
        chart->RecalcAll();
        chart->DrawBackground(canvas.dc(), all);
        // Again, with the value ranges the first paint gathered.
        chart->InvalidateAll();
        chart->DrawBackground(canvas.dc(), all);
    }
    // How many of the points have the colour at them or a pixel beside.
    int PointsIn(const std::vector<POINT>& points, COLORREF colour) const {
        int n = 0;
        for (const POINT& p : points)
            n += CountIn(canvas, RECT{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, colour) > 0;
        return n;
    }

    charts_test::CTimeZoneGuard zone{"Europe/Moscow"};
    CIndicatorLibrary library;
    std::unique_ptr<CGraph> chart;
    CGraphModel* model = nullptr;
    Canvas canvas{560, 380};
};

TEST_F(ChartIndicatorsTest, AnAverageDrawsOverThePriceAndAnOscillatorInItsOwnPane) {
    MakeDay(120);
    SGraphSettings look = chart->GetSettings();
    look.lastval = 1;
    chart->SetSettings(look);
    CMathModelDraw* sma = Add(0, "SMA", {CVarType(20.0)}, kAverage);
    CMathModelDraw* rsi = Add(1, "RSI", {CVarType(14.0)}, kOscillator);
    ASSERT_NE(sma, nullptr);
    ASSERT_NE(rsi, nullptr);
    Paint();
    // The crosshair over bar 60: the series bars give its values, the axes the values at its height.
    chart->SetCursorMode(kToolCrosshairs);
    chart->SetMousePoint(POINT{chart->GetTimeAxis()->TimeToX(Minute(60)), 100});
    Paint();
    canvas.Keep("indicators-chart");
    bool mouseValues = false;
    for (const auto& [colour, texts] : Zone(1).GetSeriesLegend().GetLines())
        mouseValues = mouseValues || texts.second.rfind(" RSI(14), SBER time: 11:00 Val1: ", 0) == 0;
    EXPECT_TRUE(mouseValues);

    ASSERT_EQ(sma->GetLines().size(), 1u);
    ASSERT_EQ(rsi->GetLines().size(), 1u);
    const auto& averages = sma->GetLines()[0];
    const auto& oscillator = rsi->GetLines()[0];
    EXPECT_EQ(averages.size(), 101u);  // bars 19 to 119
    EXPECT_GE(PointsIn(averages, kAverage), 95);
    EXPECT_GE(PointsIn(oscillator, kOscillator), static_cast<int>(oscillator.size()) - 5);
    // The average lies in the price pane, the oscillator below it.
    for (const POINT& p : averages) EXPECT_LT(p.y, Zone(0).GetRect().bottom);
    for (const POINT& p : oscillator) EXPECT_GT(p.y, Zone(1).GetRect().top);

    // Only the oscillator puts its last value on its axis.
    const auto& markers = Zone(1).FindAxis(2)->GetMarkers();
    ASSERT_EQ(markers.size(), 1u);
    std::vector<double> last;
    ASSERT_EQ(rsi->GetValuesAt(Minute(119), last), 1);
    EXPECT_DOUBLE_EQ(markers[0].value, last[0]);
    EXPECT_EQ(markers[0].colour, kOscillator);
    EXPECT_EQ(Zone(0).FindAxis(2)->GetMarkers().size(), 1u);  // the candles' last price

    // The title legend lists both with their last values.
    const auto& lines = Zone(0).GetTitleLegend().GetLines();
    bool listed = false;
    for (const auto& [colour, texts] : lines)
        if (colour == kAverage) {
            listed = true;
            EXPECT_EQ(texts.second.rfind(" SMA(20), SBER time: 11:59 Val1: ", 0), 0u) << texts.second;
        }
    EXPECT_TRUE(listed);
}

// Live trades between two paints are taken up by the second, with nothing else told: the average
// ends lower once the newest bar's close falls.
TEST_F(ChartIndicatorsTest, ALiveTradeMovesTheAverageAtTheNextPaint) {
    MakeDay(40);
    CMathModelDraw* sma = Add(0, "SMA", {CVarType(5.0)}, kAverage);
    ASSERT_NE(sma, nullptr);
    Paint();
    ASSERT_EQ(sma->GetLines().size(), 1u);
    const POINT before = sma->GetLines()[0].back();
    chart->AddModelValue(kModel, Minute(39) + 30, {{kPrice, 95.0}, {kLots, 1.0}});
    chart->DrawBackground(canvas.dc(), RECT{0, 0, canvas.image().width(), canvas.image().height()});
    ASSERT_EQ(sma->GetLines().size(), 1u);
    EXPECT_GT(sma->GetLines()[0].back().y, before.y + 5);
}

TEST_F(ChartIndicatorsTest, APriceAndAnIndicatorThatAreNoNumberLeaveTheAxesTheirFiniteRanges) {
    // The first print is no number; the arc cosine of every price is none either.
    std::vector<std::pair<TimeValue, SBar>> bars;
    const double nan = std::nan("");
    bars.emplace_back(Minute(0), SBar{nan, nan, nan, nan, 5});
    for (int i = 1; i < 60; ++i) bars.emplace_back(Minute(i), Wave(i));
    Make(bars);
    ASSERT_NE(Add(1, "ACOS", {}, kOscillator), nullptr);
    ASSERT_NE(Add(1, "RSI", {CVarType(14.0)}, kAverage), nullptr);
    Paint();
    const CAxis& price = *Zone(0).FindAxis(2);
    EXPECT_GT(price.GetMin(), 80);
    EXPECT_LT(price.GetMax(), 120);
    const CAxis& oscillator = *Zone(1).FindAxis(2);
    EXPECT_GE(oscillator.GetMin(), 0);
    EXPECT_LE(oscillator.GetMax(), 100);
    EXPECT_GT(oscillator.GetMax(), oscillator.GetMin());
    EXPECT_GT(CountIn(canvas, Zone(0).GetRect(), kRise) + CountIn(canvas, Zone(0).GetRect(), kFall), 100);
}

TEST_F(ChartIndicatorsTest, LinesDrawAsPointsOrAsAHistogramFromZero) {
    MakeDay(120);
    CMathModelDraw* macd = Add(1, "MACD", {}, kOscillator);
    CMathModelDraw* points = Add(0, "SMA", {CVarType(10.0)}, kAverage, kLinePoints);
    ASSERT_EQ(macd->GetParameterCount(), 3);
    Paint();
    canvas.Keep("indicators-styles");
    ASSERT_EQ(macd->GetLines().size(), 3u);
    const int zero = Zone(1).FindAxis(2)->IndicatorValueToY(0.0, nullptr);
    // Every bar of the histogram runs from the zero row to its value.
    int columns = 0;
    for (const POINT& p : macd->GetLines()[2]) {
        if (std::abs(p.y - zero) < 4) continue;
        const int top = std::min(p.y, zero) + 1, bottom = std::max(p.y, zero) - 1;
        columns += CountIn(canvas, RECT{p.x, top, p.x + 1, bottom}, RGB(0, 128, 128)) >= (bottom - top) / 2;
        ++columns;
    }
    EXPECT_GT(columns, 0);
    int full = 0, tall = 0;
    for (const POINT& p : macd->GetLines()[2]) {
        if (std::abs(p.y - zero) < 4) continue;
        ++tall;
        const int top = std::min(p.y, zero) + 1, bottom = std::max(p.y, zero) - 1;
        full += CountIn(canvas, RECT{p.x, top, p.x + 1, bottom}, RGB(0, 128, 128)) == bottom - top;
    }
    EXPECT_GT(tall, 10);
    EXPECT_GE(full, tall - 2);
    // Points leave the space between two of them empty.
    const auto& dots = points->GetLines()[0];
    EXPECT_GE(PointsIn(dots, kAverage), static_cast<int>(dots.size()) - 2);
    int gaps = 0;
    for (std::size_t j = 1; j < dots.size(); ++j)
        if (dots[j].x - dots[j - 1].x >= 4) {
            const int x = (dots[j].x + dots[j - 1].x) / 2, y = (dots[j].y + dots[j - 1].y) / 2;
            gaps += canvas.at(x, y) != kAverage;
        }
    EXPECT_GT(gaps, 0);
}

TEST_F(ChartIndicatorsTest, TitlesWriteTheParametersByTheirKinds) {
    MakeDay(40);
    const struct {
        const char* function;
        IndicatorParameters parameters;
        const char* title;
    } cases[] = {
        {"BBANDS",
         {CVarType(5.0), CVarType(2.0), CVarType(2.0), CVarType(0.0)},
         "BBANDS(5, 2.00, 2.00, Sma), SBER"},
        {"SMA", {CVarType(30.0)}, "SMA(30), SBER"},
        {"MA", {CVarType(30.0), CVarType(9.0)}, "MA(30, 9), SBER"},
        {"MA", {CVarType(30.0), CVarType(1.0)}, "MA(30, Ema), SBER"},
        {"SMA", {CVarType(30.0), CVarType(1.0)}, "SMA"},  // a list of another length
        {"NOSUCH", {}, "NOSUCH, SBER"},
    };
    for (const auto& c : cases) {
        CMathModelConfig config(&library);
        config.functionName = c.function;
        config.parameters = c.parameters;
        CMathModelDraw* draw = Zone(0).AddMathModelDraw(c.function, model, kPrice, config);
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->GetTitle(), c.title);
        Zone(0).RemoveMathModelDraw(draw);
    }
}

TEST_F(ChartIndicatorsTest, SelectionMarksKeepTwentyPixelsApartAndTakeTheLastPoint) {
    const std::vector<POINT> line{{0, 5}, {10, 5}, {25, 5}, {30, 5}};
    std::vector<int> xs;
    for (const POINT& p : SelectionMarks(line)) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<int>{0, 25, 30}));
}

TEST_F(ChartIndicatorsTest, AShiftAlongTheTimeAxisCrossesTheNightAndTheValuesAtATimeUndoIt) {
    // The last half hour of a day and the first of the next.
    std::vector<std::pair<TimeValue, SBar>> bars;
    for (int i = 0; i < 30; ++i) bars.emplace_back(LocalTime(2024, 3, 4, 18, 15 + i), Wave(i));
    for (int i = 0; i < 30; ++i) bars.emplace_back(LocalTime(2024, 3, 5, 10, i), Wave(30 + i));
    Make(bars);
    CMathModelConfig config("SMA", "", 2, 0.0, 0, 0, &library);
    config.parameters = {CVarType(5.0)};
    CMathModelDraw* sma = Zone(0).AddMathModelDraw("sma", model, kPrice, config);
    Paint();
    ASSERT_EQ(sma->GetLines().size(), 1u);
    const CTimeAxis& axis = *chart->GetTimeAxis();
    // The value of the day's last bar is drawn two bars later: in the next morning's second bar.
    const int from = axis.TimeToX(LocalTime(2024, 3, 5, 10, 1)),
              to = axis.TimeToX(LocalTime(2024, 3, 5, 10, 2));
    std::vector<double> unshifted;
    CMathModelConfig plain = config;
    plain.displacementOX = 0;
    CMathModelDraw* reference = Zone(0).AddMathModelDraw("plain", model, kPrice, plain);
    ASSERT_EQ(reference->GetValuesAt(LocalTime(2024, 3, 4, 18, 44), unshifted), 1);
    const int y = Zone(0).GetDrawerAxis(sma)->IndicatorValueToY(unshifted[0], nullptr);
    bool found = false;
    for (const POINT& p : sma->GetLines()[0]) found = found || (p.x >= from && p.x < to && p.y == y);
    EXPECT_TRUE(found);
    // The values at a time move back two intervals without regard to the night: 10:01 asks 9:59, the
    // nearest bar of which is the morning's first.
    std::vector<double> shifted, morning;
    ASSERT_EQ(sma->GetValuesAt(LocalTime(2024, 3, 5, 10, 1), shifted), 1);
    ASSERT_EQ(reference->GetValuesAt(LocalTime(2024, 3, 5, 10, 0), morning), 1);
    EXPECT_DOUBLE_EQ(shifted[0], morning[0]);
    // Halfway between two bars the later one answers.
    std::vector<double> halfway, later;
    reference->GetValuesAt(LocalTime(2024, 3, 5, 10, 10) + 30, halfway);
    reference->GetValuesAt(LocalTime(2024, 3, 5, 10, 11), later);
    EXPECT_DOUBLE_EQ(halfway[0], later[0]);
}

TEST_F(ChartIndicatorsTest, HidingTheLastListedIndicatorTurnsItsZonesLegendOff) {
    MakeDay(40);
    CMathModelDraw* rsi = Add(1, "RSI", {CVarType(14.0)}, kOscillator);
    Zone(1).SetLegendShow(true, false);
    rsi->SetLegendShow(false, true);
    EXPECT_FALSE(Zone(1).GetLegendShow());
    rsi->SetLegendShow(true, true);
    EXPECT_TRUE(Zone(1).GetLegendShow());
}

TEST_F(ChartIndicatorsTest, ChangingTheParametersRecomputesAtOnce) {
    MakeDay(60);
    CMathModelDraw* sma = Add(0, "SMA", {CVarType(20.0)}, kAverage);
    std::vector<double> before, after;
    sma->GetValuesAt(Minute(59), before);
    int input = kInputHigh;
    sma->SetParameters({CVarType(5.0)}, 0, input);
    sma->GetValuesAt(Minute(59), after);
    double sum = 0;
    for (int i = 55; i < 60; ++i) sum += Wave(i).high;
    EXPECT_NEAR(after[0], sum / 5, 1e-9);
    EXPECT_NE(before[0], after[0]);
}

// ---- legends ----

TEST_F(ChartIndicatorsTest, AnEmptyLegendIsAMinimalBox) {
    MakeDay(10);
    CZone& empty = Zone(1);
    const struct {
        CLegend* legend;
        int width;
    } cases[] = {{&empty.GetTitleLegend(), 62},
                 {&empty.GetTimeLabel(), 56},
                 {&empty.GetAxisLabel(1), 56},
                 {&empty.GetAxisLabel(2), 56}};
    for (const auto& c : cases) {
        c.legend->SetRect(0, 0, 300, 200);
        c.legend->Draw(canvas.dc());
        const RECT box = c.legend->GetPlacedRect();
        EXPECT_EQ(box.right - box.left, c.width) << c.legend->GetKind();
        EXPECT_EQ(box.bottom - box.top, 6) << c.legend->GetKind();
    }
    // The series bar lies along the bottom, past the right edge.
    CLegend& series = empty.GetSeriesLegend();
    series.SetRect(0, 0, 300, 200);
    series.Draw(canvas.dc());
    const RECT bar = series.GetPlacedRect();
    EXPECT_EQ(bar.bottom, 200);
    EXPECT_EQ(bar.top, 194);
    EXPECT_EQ(bar.right, 301);
}

TEST_F(ChartIndicatorsTest, TheTitleShowsTheLastBarTrimmedWithItsLotsAndChange) {
    Make({{Minute(0), SBar{100.25, 101.50, 100.00, 101.00, 7}}}, true);
    CCalcFunData& price = *model->FindCalcFunData(kPrice);
    CLegend& title = Zone(0).GetTitleLegend();
    auto labelOf = [&](COLORREF colour) {
        title.SetRect(Zone(0).GetPlotRect());
        title.Draw(canvas.dc());
        for (const auto& [c, texts] : title.GetLines())
            if (c == colour) return texts.second;
        return std::string("(none)");
    };
    // Captions only while the look keeps the values off the title.
    EXPECT_EQ(labelOf(kRise), " SBER");
    SGraphSettings look = chart->GetSettings();
    look.lastval = 1;
    chart->SetSettings(look);
    price.SetChangePercent(1.5);
    EXPECT_EQ(labelOf(kRise), " SBER time: 10:00 H: 101.5 L: 100 O: 100.25 C: 101 V: 7 %Chg: 1.50");
    price.SetChangePercent(-101);
    EXPECT_EQ(labelOf(kRise), " SBER time: 10:00 H: 101.5 L: 100 O: 100.25 C: 101 V: 7");
    // Ordered by colour: the black lots first.
    ASSERT_EQ(title.GetLines().size(), 2u);
    EXPECT_EQ(title.GetLines().begin()->first, RGB(0, 0, 0));

    // The window's own lines: once each, and never twice a line a series shows.
    look.lastval = 0;
    chart->SetSettings(look);
    Zone(0).AddTitleItem(0, "Работает стратегия Тест");
    Zone(0).AddTitleItem(0, "Работает стратегия Тест");
    Zone(0).AddTitleItem(0, " SBER");
    labelOf(kRise);
    int strategy = 0, captions = 0;
    for (const auto& [c, texts] : title.GetLines()) {
        strategy += texts.second == "Работает стратегия Тест";
        captions += texts.second == " SBER";
    }
    EXPECT_EQ(strategy, 1);
    EXPECT_EQ(captions, 1);
}

TEST_F(ChartIndicatorsTest, AxisLabelsShowOneValueOrOneLinePerDrawOfANormalisedZone) {
    MakeDay(60);
    Add(0, "SMA", {CVarType(20.0)}, kAverage);
    chart->SetCursorMode(kToolCrosshairs);
    chart->SetMousePoint(POINT{100, 60});
    Paint();
    CLegend& label = Zone(0).GetAxisLabel(2);
    label.BuildLines();
    ASSERT_EQ(label.GetLines().size(), 1u);
    const double value = std::stod(label.GetLines().begin()->second.first);
    EXPECT_GT(value, 90);
    EXPECT_LT(value, 115);
    Zone(0).SetNorm(true);
    Paint();
    label.BuildLines();
    EXPECT_EQ(label.GetLines().size(), 2u);
    // The series bar gives the values under the mouse, the indicator's among them.
    chart->SetMousePoint(POINT{chart->GetTimeAxis()->TimeToX(Minute(30)), 60});
    CLegend& series = Zone(0).GetSeriesLegend();
    series.BuildLines();
    std::vector<double> at;
    Zone(0).GetMathModelDraws().begin()->second->GetValuesAt(Minute(30), at);
    char expected[64];
    std::snprintf(expected, sizeof expected, " Val1: %.2f", at[0]);
    bool found = false;
    for (const auto& [c, texts] : series.GetLines())
        if (c == kAverage) found = texts.second == std::string(" SMA(20), SBER time: 10:30") + expected;
    EXPECT_TRUE(found);
}

// Candles stand centred on their start, so the left half of one lies in the time of the bar before:
// wherever the mouse is on a candle, the legends name that candle, its prices and its lots at the
// time the time label shows; the title names the bar that holds the last trade.
TEST_F(ChartIndicatorsTest, TheLegendsNameTheCandleUnderTheMouseAtTheTimeLabelsTime) {
    Make({{Minute(0), SBar{100.25, 101.50, 100.00, 101.00, 7}},
          {Minute(1), SBar{110, 112, 109, 111, 3}},
          {Minute(2), SBar{120, 122, 119, 121, 5}}},
         true);
    chart->AddModelValue(kModel, Minute(2) + 45, {{kPrice, 121.0}, {kLots, 2.0}});
    chart->SetCursorMode(kToolCrosshairs);
    Paint();
    auto lineOf = [&](CLegend& legend, COLORREF colour) {
        legend.BuildLines();
        for (const auto& [c, texts] : legend.GetLines())
            if (c == colour) return texts.first + texts.second;
        return std::string("(none)");
    };
    const int x = chart->GetTimeAxis()->TimeToX(Minute(1));
    const int w = chart->GetTimeAxis()->GetBarHalfWidth(60);
    ASSERT_GT(w, 2);
    for (const int dx : {-(w - 1), -1, 0, 1, w - 1}) {
        chart->SetMousePoint(POINT{x + dx, 60});
        EXPECT_EQ(lineOf(Zone(0).GetSeriesLegend(), kRise),
                  " SBER time: 10:01 H: 112 L: 109 O: 110 C: 111 V: 3")
            << dx;
        EXPECT_EQ(lineOf(Zone(0).GetSeriesLegend(), RGB(0, 0, 0)), " Lots time: 10:01 Vol: 3") << dx;
        EXPECT_EQ(lineOf(Zone(0).GetTimeLabel(), RGB(0, 0, 0)), "10:01") << dx;
    }
    SGraphSettings look = chart->GetSettings();
    look.lastval = 1;
    chart->SetSettings(look);
    EXPECT_EQ(lineOf(Zone(0).GetTitleLegend(), kRise), " SBER time: 10:02 H: 122 L: 119 O: 120 C: 121 V: 7");
}

TEST(LegendTexts, BarTimesFollowTheIntervalAndTheSpan) {
    charts_test::CTimeZoneGuard zone{"Europe/Moscow"};
    const TimeValue t = LocalTime(2024, 3, 5, 10, 7, 42);
    const struct {
        int interval;
        bool multiDay, equity;
        const char* text;
    } cases[] = {{0, false, false, " time: 10:07:42"},
                 {0, true, false, " date: 05.03.24 time: 10:07:42"},
                 {30, false, false, " time: 10:07:30"},
                 {300, false, false, " time: 10:10"},
                 {300, true, false, " date: 05.03.24 time: 10:10"},
                 {86400, false, false, " date: 05.03.24"},
                 {300, false, true, "   Дата и время: 05.03.24 10:10"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatBarTime(t, c.interval, c.multiDay, c.equity), c.text) << c.interval;
    EXPECT_EQ(FormatBarTime(0, 60, false, false), "");
    EXPECT_EQ(FormatTimeLabel(t, 60), "10:08");
    EXPECT_EQ(FormatTimeLabel(t, 0), "10:07:42");
}

// ---- trade marks ----

class CRecordingOwner : public IEvents_TradeInfo {
public:
    void OnTradeInfoMoved(int low, int high, const std::string& name, double price) override {
        moves.push_back({low, high, name, price});
    }
    struct SMove {
        int low, high;
        std::string model;
        double price;
    };
    std::vector<SMove> moves;
};

class TradeMarksTest : public ChartIndicatorsTest {
protected:
    CTradeInfoDraw* AddMark(int kind, int condition, double price, double step = 0.0, bool buy = true) {
        const std::uint64_t key = (std::uint64_t{3} << 32) | static_cast<std::uint32_t>(marks + 1);
        ++marks;
        model->AddTradeMark(STradeMark{key, kind, Minute(20), price, buy, condition});
        STradeInfoDrawParams params;
        params.kind = kind;
        params.buyColor = RGB(0, 120, 255);
        params.sellColor = RGB(255, 60, 0);
        params.precision = 2;
        params.priceStep = step;
        return Zone(0).AddTradeInfoDraw(&owner, static_cast<int>(key & 0xFFFFFFFF), 3, model, kPrice, params);
    }
    // Pixels of the colour on the level's row across the plot.
    int LevelPixels(const CTradeInfoDraw& mark, COLORREF colour) const {
        const RECT plot = Zone(0).GetPlotRect();
        return charts_test::CountInRow(canvas, mark.GetPosition().y, colour, plot.left, plot.right);
    }

    CRecordingOwner owner;
    int marks = 0;
};

TEST_F(TradeMarksTest, MarksShowWhileTheirFlagIsOnAndTheirConditionLive) {
    MakeDay(60);
    CTradeInfoDraw* order = AddMark(kMarkOrder, 13, 104.0);
    CTradeInfoDraw* deadStop = AddMark(kMarkStopLoss, 13, 97.0, 0, false);
    CTradeInfoDraw* stop = AddMark(kMarkStopLoss, 20, 95.0, 0, false);
    CTradeInfoDraw* alert = AddMark(kMarkAlert, 22, 108.0);
    STradeInfoSettings flags;
    flags.order = flags.sl = flags.alert = true;
    chart->SetTradeInfoSettings(flags);
    Paint();
    canvas.Keep("indicators-marks");
    EXPECT_GT(LevelPixels(*order, RGB(0, 120, 255)), 200);
    EXPECT_EQ(order->GetLabel(), "Ordr 104.00");
    EXPECT_EQ(LevelPixels(*deadStop, RGB(255, 60, 0)), 0);
    EXPECT_GT(LevelPixels(*stop, RGB(255, 60, 0)), 200);
    EXPECT_EQ(stop->GetLabel(), "SL 95.00");
    EXPECT_GT(LevelPixels(*alert, RGB(0, 120, 255)), 200);
    // The stop-loss flag off takes the stops only.
    flags.sl = false;
    chart->SetTradeInfoSettings(flags);
    Paint();
    EXPECT_EQ(LevelPixels(*stop, RGB(255, 60, 0)), 0);
    EXPECT_GT(LevelPixels(*order, RGB(0, 120, 255)), 200);

    EXPECT_EQ(FormatTradeMarkLabel(kMarkOrder, 2, 250.5), "Ordr 250.50");
    EXPECT_EQ(FormatTradeMarkLabel(kMarkTakeProfit, 1, 99.94), "TP 99.9");
    EXPECT_EQ(FormatTradeMarkLabel(7, 2, 1.0), "");
}

TEST_F(TradeMarksTest, DropsLandOnTheNearestStepOrElseOnThePrecision) {
    const struct {
        double price, step;
        int precision;
        double dropped;
    } cases[] = {{1234.9, 10, 2, 1230},     {1235.1, 10, 2, 1240},        {-1235.1, 10, 2, -1240},
                 {3809.93, 1, 2, 3810},     {1234.567, 0.01, 2, 1234.57}, {1234.56, 0.01, 2, 1234.56},
                 {1234.563, 0, 2, 1234.56}, {101.8, 0.5, 2, 102},         {3e12 + 0.567, 0, 2, 3e12 + 0.57}};
    for (const auto& c : cases)
        EXPECT_NEAR(RoundDroppedPrice(c.price, c.step, c.precision), c.dropped, 1e-6)
            << c.price << " " << c.step;
    EXPECT_EQ(FormatTradeMarkLabel(kMarkOrder, 2, 1234.567), "Ordr 1234.57");
    EXPECT_EQ(GuideLineColour(RGB(0, 0, 0)), RGB(255, 255, 255));
    EXPECT_EQ(GuideLineColour(RGB(255, 255, 255)), RGB(0, 0, 0));
    EXPECT_EQ(GuideLineColour(RGB(0, 0, 200)), RGB(255, 255, 255));
}

TEST_F(TradeMarksTest, ADraggedMarkReportsTheDropRoundedToItsStep) {
    MakeDay(60);
    CTradeInfoDraw* order = AddMark(kMarkOrder, 15, 100.0, 0.5);
    STradeInfoSettings flags;
    flags.order = flags.trade_edit = true;
    chart->SetTradeInfoSettings(flags);
    Paint();
    const POINT at = order->GetPosition();
    // A release without a press on the line reports nothing.
    chart->SetMousePoint(POINT{at.x, at.y + 40});
    EXPECT_FALSE(Zone(0).OnLButtonDown());
    Zone(0).OnLButtonUp();
    EXPECT_TRUE(owner.moves.empty());
    // A click on the line selects it; so does one whose hand shook by less than the drag distance,
    // which the window gives: neither moves the order.
    chart->SetDragDistance(6);
    for (const POINT release : {at, POINT{at.x + 6, at.y - 6}}) {
        chart->SetMousePoint(at);
        chart->OnLButtonDown(at);
        EXPECT_TRUE(order->IsPressed());
        EXPECT_TRUE(order->IsSelected());
        chart->OnMouseMove(release);
        EXPECT_FALSE(order->IsDragging());
        chart->OnLButtonUp();
        EXPECT_FALSE(order->IsPressed());
        EXPECT_TRUE(order->IsSelected());
    }
    EXPECT_TRUE(owner.moves.empty());
    // Dragged 30 pixels up: the price on the half-unit grid nearest the pointer's, for the mark's
    // row key.
    chart->SetMousePoint(at);
    chart->OnLButtonDown(at);
    chart->OnMouseMove(POINT{at.x, at.y - 7});
    EXPECT_TRUE(order->IsDragging()) << "past the drag distance";
    chart->OnMouseMove(POINT{at.x + 10, at.y - 30});
    Paint();
    canvas.Keep("indicators-drag");
    chart->OnLButtonUp();
    ASSERT_EQ(owner.moves.size(), 1u);
    const auto& move = owner.moves[0];
    EXPECT_EQ(move.low, 1);
    EXPECT_EQ(move.high, 3);
    EXPECT_EQ(move.model, kModel);
    EXPECT_GT(move.price, 100.0);
    EXPECT_DOUBLE_EQ(std::fmod(move.price, 0.5), 0.0);
    CAxis& axis = *Zone(0).FindAxis(2);
    EXPECT_GE(axis.ValueToY(move.price - 0.25, nullptr), at.y - 30 - 1);
    EXPECT_LE(axis.ValueToY(move.price + 0.25, nullptr), at.y - 30 + 1);
    // Dragged off and back onto its own row: the same price.
    chart->SetMousePoint(at);
    chart->OnLButtonDown(at);
    chart->OnMouseMove(POINT{at.x, at.y + 40});
    chart->OnMouseMove(at);
    chart->OnLButtonUp();
    EXPECT_EQ(owner.moves.size(), 1u);
    // The mark itself stays until the window moves it; a stop that is not live takes no press.
    EXPECT_EQ(order->GetPosition().y, at.y);
    CTradeInfoDraw* dead = AddMark(kMarkStopLoss, 13, 100.0);
    Paint();
    chart->SetMousePoint(at);
    dead->OnRButton();
    EXPECT_FALSE(dead->IsSelected());
}

// A level beyond the prices the pane shows lies on the pane's edge: drawn there with its label inside
// the pane, and taken there by a right click; not by a stop-loss there that the chart does not show.
TEST_F(TradeMarksTest, ALevelBeyondThePanesPricesIsDrawnAndTakenOnItsEdge) {
    MakeDay(60);
    AddMark(kMarkStopLoss, 20, 0.5, 0, false);
    CTradeInfoDraw* below = AddMark(kMarkOrder, 13, 1.0);
    CTradeInfoDraw* above = AddMark(kMarkAlert, 22, 1e6, 0, false);
    STradeInfoSettings flags;
    flags.order = flags.alert = flags.trade_edit = true;
    chart->SetTradeInfoSettings(flags);
    Paint();
    canvas.Keep("indicators-marks-on-edges");
    const RECT plot = Zone(0).GetPlotRect();
    CAxis& axis = *Zone(0).FindAxis(2);
    // On the row of the pane's lowest price, not under the legend at its foot; on its top row.
    const struct {
        CTradeInfoDraw* mark;
        int row;
        COLORREF colour;
    } cases[] = {{below, axis.ValueToY(axis.GetMin(), nullptr), RGB(0, 120, 255)},
                 {above, static_cast<int>(plot.top), RGB(255, 60, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark->GetLabel());
        EXPECT_EQ(c.mark->GetPosition().y, c.row);
        EXPECT_GT(LevelPixels(*c.mark, c.colour), 200);
        chart->SetMousePoint(POINT{(plot.left + plot.right) / 2, c.mark->GetPosition().y});
        chart->OnRButtonDown();
        EXPECT_EQ(chart->GetSelectedTradeInfoDraw(), c.mark);
    }
    EXPECT_EQ(below->GetLabel(), "Ordr 1.00");
}

}  // namespace indicator_draw_test
