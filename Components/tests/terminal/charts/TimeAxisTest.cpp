// The X axes: the time axis packing trading periods into segments, its view and labels; the
// non-linear axis spacing points evenly.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Graph.h"

using namespace QvGraph;
using charts_test::LocalTime;

namespace {

constexpr TimeValue kHour = 3600;

// Five-minute bars from 10:00 to 18:45 on each day.
void AddTradingDay(CTimeAxis& axis, TimeValue day, int step = 300) {
    for (TimeValue t = day + 10 * kHour; t <= day + 18 * kHour + 45 * 60; t += step) axis.AddTime(t);
}

class TimeAxisTest : public testing::Test {
protected:
    charts_test::CTimeZoneGuard zone{"Europe/Moscow"};
    const TimeValue day1 = LocalTime(2024, 3, 4);  // a Monday
    const TimeValue day2 = LocalTime(2024, 3, 5);
    CTimeAxis axis{nullptr, 5};
};

TEST_F(TimeAxisTest, TwoTradingDaysPackIntoSegmentsWithoutTheNight) {
    axis.AddBarInterval(300);
    AddTradingDay(axis, day1);
    AddTradingDay(axis, day2);
    axis.SetRect(0, 0, 1000, 30);
    ASSERT_EQ(axis.GetSegments().size(), 2u);
    const CTimeAxis::SSegment& first = axis.GetSegments().begin()->second;
    const CTimeAxis::SSegment& second = axis.GetSegments().rbegin()->second;
    // The first segment starts half a bar early, so the first bar is whole.
    EXPECT_EQ(first.rangeStart, day1 + 9 * kHour + 57 * 60 + 30);
    EXPECT_EQ(first.rangeEnd, day1 + 18 * kHour + 50 * 60);
    EXPECT_EQ(first.rangeEnd - first.rangeStart, 31950);
    EXPECT_EQ(second.offset, 31950);
    EXPECT_EQ(second.rangeEnd - second.rangeStart, 31800);
    EXPECT_EQ(axis.GetTotalSeconds(), 63750);
    for (TimeValue t : {day2 + 10 * kHour, day2 + 3 * kHour, day1 + 20 * kHour})
        EXPECT_EQ(axis.TimeToAxisSeconds(t), 31950) << t - day1;
    EXPECT_EQ(axis.TimeToX(day1 + 23 * kHour), axis.TimeToX(day2 + 10 * kHour));
    // The whole axis in view: 1000 pixels for 63750 seconds.
    EXPECT_EQ(axis.TimeToX(first.rangeStart), 0);
    EXPECT_EQ(axis.TimeToX(day2 + 10 * kHour), static_cast<int>(31950 / 63.75));
    const int x = axis.TimeToX(day2 + 12 * kHour);
    EXPECT_NEAR(static_cast<double>(axis.XToTime(x)), static_cast<double>(day2 + 12 * kHour), 64);
    EXPECT_EQ(axis.XToTime(-5), 0);
    // The boundary second is the first day's end.
    EXPECT_EQ(axis.AxisSecondsToTime(31950), day1 + 18 * kHour + 50 * 60);
    EXPECT_EQ(axis.AxisSecondsToTime(31951), day2 + 10 * kHour + 1);
}

TEST_F(TimeAxisTest, SegmentsAreDaysWeeksOrMonthsByTheSmallestBarInterval) {
    // One time a day at noon over 40 days from a Monday.
    for (int d = 0; d < 40; ++d) axis.AddTime(LocalTime(2024, 3, 4 + d, 12));
    EXPECT_EQ(axis.GetSegments().size(), 40u);
    axis.AddBarInterval(2592000);
    axis.AddBarInterval(604800);
    axis.Regroup();
    std::vector<TimeValue> keys;
    for (const auto& [key, segment] : axis.GetSegments()) keys.push_back(key);
    ASSERT_EQ(keys.size(), 6u);  // 4 March to 12 April: six Mondays
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], LocalTime(2024, 3, 4 + 7 * i)) << i;
    axis.RemoveBarInterval(604800);
    axis.Regroup();
    keys.clear();
    for (const auto& [key, segment] : axis.GetSegments()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<TimeValue>{LocalTime(2024, 3, 1), LocalTime(2024, 4, 1)}));
    EXPECT_EQ(axis.GetLargestInterval(), 2592000);
    axis.RemoveBarInterval(2592000);
    EXPECT_EQ(axis.GetLargestInterval(), 1);
}

// A time inside the bars its segment already ends with leaves the layout as it is; one that opens a
// bar, a segment or reaches before the first time asks for a new one.
TEST_F(TimeAxisTest, OnlyATimeBeyondItsSegmentsBarsAsksForANewLayout) {
    axis.AddBarInterval(60);
    axis.AddBarInterval(420);
    const TimeValue open = day1 + 10 * kHour;
    EXPECT_TRUE(axis.AddTime(open));
    axis.SetRect(0, 0, 1000, 30);
    const struct {
        TimeValue time;
        bool relayout;
    } cases[] = {
        {open + 30, false}, {open + 59, false}, {open + 10, false},     // the same minute and 7 minutes
        {open + 60, true},  {open + 61, false}, {open + 3 * 60, true},  // minutes of the same 7
        {open + 7 * 60, true}, {open - 60, true}, {day2 + 10 * kHour, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(axis.AddTime(c.time), c.relayout) << c.time - open;
        if (c.relayout) axis.Recalculate();
    }
    // After a new interval every segment's bounds are computed again.
    axis.AddBarInterval(300);
    EXPECT_TRUE(axis.AddTime(day2 + 10 * kHour + 1));
}

// The layout after each new time, which lays out again only the segments from the one before the
// change on, comes to the layout of all the times at once; so do the segments grouped again from
// the days the axis keeps, times coming out of order among them.
TEST_F(TimeAxisTest, LayingOutAfterEachTimeComesToTheLayoutOfAllTheTimesAtOnce) {
    const TimeValue day3 = LocalTime(2024, 3, 6);
    std::vector<TimeValue> times;
    for (const TimeValue day : {day1, day2, day3})
        for (TimeValue t = day + 10 * kHour; t <= day + 18 * kHour; t += 97) times.push_back(t);
    // Late and early points: before the first, inside the first day, a night time of the second.
    times.insert(times.begin() + 700, {day1 + 9 * kHour, day1 + 11 * kHour + 5, day2 + 3 * kHour});
    CTimeAxis live{nullptr, 5};
    CTimeAxis whole{nullptr, 5};
    for (CTimeAxis* a : {&live, &whole}) {
        a->AddBarInterval(60);
        a->SetRect(0, 0, 1000, 30);
        a->SetRightMargin(300);
    }
    for (const TimeValue t : times)
        if (live.AddTime(t)) live.Recalculate();
    live.Recalculate();
    for (const TimeValue t : times) whole.AddTime(t);
    whole.Recalculate();
    const auto same = [](const CTimeAxis& a, const CTimeAxis& b) {
        ASSERT_EQ(a.GetSegments().size(), b.GetSegments().size());
        for (auto i = a.GetSegments().begin(), j = b.GetSegments().begin(); i != a.GetSegments().end(); ++i, ++j) {
            EXPECT_EQ(i->first, j->first);
            EXPECT_EQ(i->second.firstTime, j->second.firstTime);
            EXPECT_EQ(i->second.lastTime, j->second.lastTime);
            EXPECT_EQ(i->second.rangeStart, j->second.rangeStart);
            EXPECT_EQ(i->second.rangeEnd, j->second.rangeEnd);
            EXPECT_EQ(i->second.offset, j->second.offset);
        }
        EXPECT_EQ(a.GetTotalSeconds(), b.GetTotalSeconds());
    };
    same(live, whole);
    EXPECT_EQ(live.GetSegments().size(), 3u);
    EXPECT_EQ(live.GetSegments().begin()->second.firstTime, day1 + 9 * kHour);
    // Weeks and back to days, from the known days alone.
    live.RemoveBarInterval(60);
    live.AddBarInterval(604800);
    live.Regroup();
    live.Recalculate();
    EXPECT_EQ(live.GetSegments().size(), 1u);
    live.RemoveBarInterval(604800);
    live.AddBarInterval(60);
    live.Regroup();
    live.Recalculate();
    same(live, whole);
    // A block of times in order, some of them known already.
    CTimeAxis block{nullptr, 5};
    block.AddBarInterval(60);
    block.SetRect(0, 0, 1000, 30);
    block.SetRightMargin(300);
    std::vector<TimeValue> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    block.AddTimes(sorted.data(), static_cast<int>(sorted.size() / 2));
    block.AddTimes(sorted.data(), static_cast<int>(sorted.size()));
    block.Recalculate();
    same(block, whole);
}

TEST_F(TimeAxisTest, TheViewIsClampedToTheAxis) {
    axis.AddBarInterval(300);
    AddTradingDay(axis, day1);
    AddTradingDay(axis, day2);
    axis.SetRect(0, 0, 1000, 30);
    struct SCase {
        std::int64_t width, edge, expectedWidth, expectedEdge;
    };
    const SCase cases[] = {
        {1, 40000, 3, 40000},           // at least 3 seconds
        {2, 40000, 3, 40000},           //
        {100000, 40000, 63750, 63750},  // no wider than the axis, so the edge moves to its end
        {3600, 70000, 3600, 63750},     // the edge no further than the total
        {3600, 100, 3600, 3600},        // nor left of the view's width
    };
    for (const SCase& c : cases) {
        axis.SetView(c.width, c.edge);
        EXPECT_EQ(axis.GetViewWidth(), c.expectedWidth) << c.width << " " << c.edge;
        EXPECT_EQ(axis.GetRightEdge(), c.expectedEdge) << c.width << " " << c.edge;
    }
    axis.SetView(3600, 40000);
    EXPECT_EQ(axis.GetRightTime(), axis.AxisSecondsToTime(40000));
    EXPECT_EQ(axis.GetLeftTime(), axis.AxisSecondsToTime(40000 - 3600));
    EXPECT_DOUBLE_EQ(axis.GetScale(), 3.6);
}

TEST_F(TimeAxisTest, TheViewFollowsNewDataAtTheEndAndStaysPutScrolledBack) {
    axis.AddBarInterval(60);
    AddTradingDay(axis, day1, 60);
    axis.SetRect(0, 0, 800, 30);
    const std::int64_t before = axis.GetTotalSeconds();
    axis.AddTime(day1 + 19 * kHour);
    axis.Recalculate();
    EXPECT_GT(axis.GetTotalSeconds(), before);
    EXPECT_EQ(axis.GetViewWidth(), axis.GetTotalSeconds());
    EXPECT_EQ(axis.GetRightEdge(), axis.GetTotalSeconds());

    // An hour's view at the end follows the data.
    axis.SetView(3600, axis.GetTotalSeconds());
    AddTradingDay(axis, day2, 60);
    axis.Recalculate();
    EXPECT_EQ(axis.GetRightEdge(), axis.GetTotalSeconds());
    EXPECT_EQ(axis.GetViewWidth(), 3600);
    EXPECT_EQ(axis.GetRightTime(), axis.AxisSecondsToTime(axis.GetTotalSeconds()));

    // Scrolled back, the window keeps its right-edge time.
    axis.SetView(3600, 20000);
    const TimeValue right = axis.GetRightTime();
    axis.AddTime(day2 + 19 * kHour);
    axis.Recalculate();
    EXPECT_EQ(axis.GetRightTime(), right);
    EXPECT_EQ(axis.GetRightEdge(), axis.TimeToAxisSeconds(right));

    // The right margin is room after the last data.
    const std::int64_t total = axis.GetTotalSeconds();
    axis.SetRightMargin(600);
    axis.Recalculate();
    EXPECT_EQ(axis.GetTotalSeconds(), total + 600);
    EXPECT_EQ(axis.GetLastTime(), day2 + 19 * kHour + 60 + 600);  // the bar's end, then the margin
}

TEST_F(TimeAxisTest, ShiftingByBarsSkipsTheGapsBetweenSegments) {
    AddTradingDay(axis, day1);
    EXPECT_EQ(axis.ShiftTime(day1 + 18 * kHour, 3, 300), day1 + 18 * kHour + 900);  // one segment
    AddTradingDay(axis, day2);
    const TimeValue late = day1 + 18 * kHour + 40 * 60;
    // 18:40 + 900 s: 300 s to the day's last time, the rest from the next day's first.
    EXPECT_EQ(axis.ShiftTime(late, 3, 300), day2 + 10 * kHour + 600);
    EXPECT_EQ(axis.ShiftTime(late, -4, 300), late - 1200);
    EXPECT_EQ(axis.ShiftTime(late, 3, 86400), late + 3 * 86400);
    EXPECT_EQ(axis.ShiftTime(day2 + 18 * kHour + 40 * 60, 3, 300), day2 + 18 * kHour + 40 * 60 + 900);
    EXPECT_EQ(axis.ShiftTime(day1 + 3 * kHour, 2, 60), day1 + 3 * kHour + 120);  // no segment of its own
}

TEST_F(TimeAxisTest, TickChartsLabelEveryFiveMinutesOverAnHour) {
    EXPECT_EQ(PickTimeStep(900, 3600, 36), 300);
    EXPECT_EQ(PickTimeStep(10, 3600, 36), 0);
    EXPECT_EQ(PickTimeStep(900, 86400 * 20, 36), 0);
    for (TimeValue t = day1 + 10 * kHour; t < day1 + 11 * kHour; t += 7) axis.AddTime(t);
    axis.AddTime(day1 + 11 * kHour - 1);
    axis.SetIntervalType(1);
    axis.SetRect(0, 0, 900, 30);
    charts_test::Canvas canvas(900, 30);
    CXAxisStrip::Labels days;
    const CXAxisStrip::Labels& labels = axis.BuildLabels(canvas.dc(), &days);
    ASSERT_GT(labels.size(), 5u);
    TimeValue previous = 0;
    for (const auto& [x, label] : labels) {
        EXPECT_EQ(label.time % 300, 0) << label.text;
        if (previous) {
            EXPECT_EQ(label.time - previous, 300);
        }
        previous = label.time;
        if (label.text.size() == 5) {
            EXPECT_EQ(label.text, FormatLocalTime(label.time, "%H:%M"));
        }
    }
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days.begin()->second.text, "04.03.24");

    // Day bars show dates only.
    axis.SetIntervalType(3);
    EXPECT_TRUE(axis.BuildLabels(canvas.dc()).empty());
}

TEST_F(TimeAxisTest, ASegmentOnOnePixelGivesItsEnd) {
    axis.AddTime(day1 + 10 * kHour);
    axis.AddTime(day1 + 10 * kHour + 1);
    axis.SetRect(0, 0, 1, 30);
    axis.SetView(100000, 100000);
    const CTimeAxis::SSegment& only = axis.GetSegments().begin()->second;
    ASSERT_EQ(axis.TimeToX(only.rangeStart), axis.TimeToX(only.rangeEnd));
    EXPECT_EQ(axis.XToTime(axis.TimeToX(only.rangeStart)), only.rangeEnd);
}

// ---- non-linear axis ----

class NonLinearAxisTest : public testing::Test {
protected:
    void Fill(int count) {
        axis.Clear();
        for (int i = 0; i < count; ++i) axis.AddTime(1000 + 10 * i);
        axis.SetRect(0, 0, 1300, 30);
    }
    CNonLinearAxis axis{nullptr, 5};
};

TEST_F(NonLinearAxisTest, ANarrowViewShowsAtLeastFivePoints) {
    struct SCase {
        int count;
        std::int64_t width, last;
        std::int64_t expectedWidth, expectedLast;
        int expectedFirst;
    };
    const SCase cases[] = {
        {100, 3, 50, 5, 50, 46},   {100, 3, 2, 5, 4, 0},        {4, 3, 3, 4, 3, 0},
        {100, 20, 99, 20, 99, 80}, {100, 200, 500, 100, 99, 0}, {100, 10, 3, 10, 9, 0},
    };
    for (const SCase& c : cases) {
        Fill(c.count);
        axis.SetView(c.width, c.last);
        std::int64_t width = 0, last = 0;
        axis.GetView(width, last);
        EXPECT_EQ(width, c.expectedWidth) << c.count << " " << c.width << " " << c.last;
        EXPECT_EQ(last, c.expectedLast) << c.count << " " << c.width << " " << c.last;
        EXPECT_EQ(axis.GetFirstVisibleIndex(), c.expectedFirst);
        EXPECT_EQ(axis.GetLeftTime(), 1000 + 10 * c.expectedFirst);
    }
}

TEST_F(NonLinearAxisTest, TheMarginAddsSlotsOnlyWhileTheViewShowsTheLastPoint) {
    Fill(20);
    axis.SetRightMargin(3);
    axis.SetView(10, 19);
    EXPECT_EQ(axis.IndexToX(10), 0);
    EXPECT_EQ(axis.IndexToX(19), 1300 * 9 / 13);  // ten points over thirteen slots
    EXPECT_EQ(axis.GetBarHalfWidth(), std::min(30, 1300 / (13 * 2 + 8)));
    axis.SetView(10, 18);
    EXPECT_EQ(axis.IndexToX(18), 1300 * 9 / 10);  // over ten
    EXPECT_EQ(axis.IndexToX(20), 0);
    // New points move a view at the end along; one scrolled back stays.
    axis.SetView(10, 19);
    axis.AddTime(2000);
    axis.Recalculate();
    std::int64_t width = 0, last = 0;
    axis.GetView(width, last);
    EXPECT_EQ(last, 20);
    axis.SetView(10, 15);
    axis.AddTime(2010);
    axis.Recalculate();
    axis.GetView(width, last);
    EXPECT_EQ(last, 15);
}

TEST_F(NonLinearAxisTest, PositionsFindAndSnapToPointsAndPointZeroIsNone) {
    Fill(10);
    axis.SetView(10, 9);  // slot of point i at 130 i
    EXPECT_EQ(axis.XToIndex(260), 2);
    EXPECT_EQ(axis.XToIndex(250), 2);
    EXPECT_EQ(axis.XToTime(395), 1030);
    EXPECT_EQ(axis.XToTime(1300), 1090);  // past the last point: the last time
    POINT p{250, 7};
    EXPECT_EQ(axis.SnapX(p), 1);
    EXPECT_EQ(p.x, 260);
    // Nearest to point 0: no point, no snap.
    POINT first{20, 7};
    EXPECT_EQ(axis.SnapX(first), 0);
    EXPECT_EQ(first.x, 20);
    EXPECT_EQ(axis.XToIndex(20), 0);
    EXPECT_EQ(axis.XToTime(20), 0);
    EXPECT_EQ(axis.XToTime(-1), 0);
    // A time after the last point sits one slot after it; one before the first at point 0.
    EXPECT_EQ(axis.TimeToX(5000), 1300);
    EXPECT_EQ(axis.TimeToX(0), 0);
    // Two points of one time: the time's x is the first one's.
    axis.AddTime(1090);
    axis.Recalculate();
    EXPECT_EQ(axis.GetCount(), 11);
    EXPECT_EQ(axis.TimeToX(1090), axis.IndexToX(9));
    axis.AddTime(1);  // earlier than the last point: not kept
    EXPECT_EQ(axis.GetCount(), 11);
    axis.RemoveLast(3);
    EXPECT_EQ(axis.GetCount(), 8);
    axis.RemoveLast(30);
    EXPECT_EQ(axis.GetCount(), 0);
    EXPECT_EQ(axis.XToTime(500), 0);
}

TEST_F(NonLinearAxisTest, AnEmptyRectangleHasNoPoint) {
    Fill(10);
    axis.SetRect(50, 0, 50, 30);
    axis.SetView(10, 9);
    POINT p{50, 0};
    EXPECT_EQ(axis.XToIndex(50), 0);
    EXPECT_EQ(axis.XToTime(50), 0);
    EXPECT_EQ(axis.SnapX(p), 0);
}

TEST(ChartXAxis, TheChartScrollsAndSnapsThroughItsAxis) {
    charts_test::CTimeZoneGuard zone("Europe/Moscow");
    CGraph chart(nullptr, nullptr, kNonLinearAxis, 0, 3, nullptr);
    CNonLinearAxis& axis = *chart.GetNonLinearAxis();
    for (int i = 0; i < 10; ++i) axis.AddTime(1000 + 10 * i);
    axis.SetRect(0, 0, 1300, 30);
    chart.SetNonLinearVisibleRange(10, 9);
    POINT p{250, 0};
    EXPECT_EQ(chart.SnapPoint(p), 1);
    EXPECT_EQ(p.x, 260);
    std::int64_t width = 0, last = 0;
    chart.GetNonLinearAxisView(width, last);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(last, 9);
}

}  // namespace

namespace {

TEST(ChartXAxis, TheStripShowsTicksClockTimesAndTheDatesOfTwoPackedDays) {
    charts_test::CTimeZoneGuard zone("Europe/Moscow");
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    chart.AddZone(std::make_unique<CZone>(&chart), true);
    chart.AddGraphModel(charts_test::kModel, "");
    CGraphModel* model = chart.FindGraphModel(charts_test::kModel);
    model->AddCalcFunData(std::make_unique<CCalcFunData>(&chart, model, charts_test::kPrice, "", true));
    SGraphDrawParams candles;
    candles.style = kGraphCandles;
    candles.interval = 60;
    candles.axis = 2;
    ASSERT_TRUE(chart.AddGraphDraw(charts_test::kModel, 0, charts_test::kPrice, candles));
    chart.SetIntervalType(2);
    for (const TimeValue day : {LocalTime(2024, 3, 4), LocalTime(2024, 3, 5)})
        for (TimeValue t = day + 10 * kHour; t < day + 18 * kHour + 45 * 60; t += 60)
            chart.AddModelValue(charts_test::kModel, t, {{charts_test::kPrice, 100.0 + (t / 60) % 17}});
    charts_test::Canvas canvas(800, 300);
    chart.DrawBackground(canvas.dc(), RECT{0, 0, 800, 300});
    canvas.Keep("time-axis-two-days");
    const CTimeAxis& axis = *chart.GetTimeAxis();
    const RECT strip = axis.GetRect();
    ASSERT_EQ(axis.GetDayLabels().size(), 2u);
    EXPECT_EQ(axis.GetDayLabels().begin()->second.text, "04.03.24");
    EXPECT_EQ(axis.GetDayLabels().rbegin()->second.text, "05.03.24");
    // The second day starts halfway along: the night takes no room.
    const int second = axis.GetDayLabels().rbegin()->first;
    EXPECT_NEAR(second, (strip.right - strip.left) / 2, 10);
    // A tick below every clock label, and the labels' text in the font colour.
    const COLORREF ink = chart.GetSettings().haxiscolor;
    ASSERT_GT(axis.GetTimeLabels().size(), 4u);
    for (const auto& [x, label] : axis.GetTimeLabels())
        if (x > strip.left && x < strip.right) {
            EXPECT_EQ(canvas.at(x, strip.top + 2), ink) << label.text;
        }
    const RECT dateLine{second - 20, strip.top + axis.GetTickLength() + 9, second + 20, strip.bottom};
    EXPECT_GT(charts_test::CountIn(canvas, dateLine, chart.GetSettings().fontcolor), 10);
}

}  // namespace
