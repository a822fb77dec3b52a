// Graph models and their data sets: keys, rows that land whole or not at all, history blocks whole
// or point by point, the trading-hours filter, index ranges, request times, loading, trades and
// marks; and the series calculators: the last-price and volume link and the indicator bookkeeping.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/SeriesCalc.h"

using namespace QvGraph;
using charts_test::LocalTime;

namespace {

using charts_test::kLots;
using charts_test::kPrice;
constexpr const char* kBid = "tabQuotes.I_BID";

std::vector<TimeValue> Times(const CCalcFunData& data) {
    const TimeSeries times = data.GetTimes();
    return {times.begin(), times.end()};
}

class GraphModelTest : public testing::Test {
protected:
    GraphModelTest() : chart(nullptr, &library, kTimeAxis, 0, 3, nullptr) {
        chart.AddGraphModel(charts_test::kModel, "SBER");
        model = chart.FindGraphModel(charts_test::kModel);
        for (const char* key : {kPrice, kLots, kBid}) Add(key);
    }
    CCalcFunData* Add(const char* key) {
        model->AddCalcFunData(std::make_unique<CCalcFunData>(&chart, model, key, key, true));
        return model->FindCalcFunData(key);
    }
    CCalcFunData& Set(const char* key) { return *model->FindCalcFunData(key); }
    // A consumer of a data set: any address the set can file a calculator under.
    const void* Consumer(int i) { return &consumers[i]; }

    charts_test::CTimeZoneGuard zone{"Europe/Moscow"};
    CIndicatorLibrary library;
    CGraph chart;
    CGraphModel* model;
    int consumers[4]{};
};

TEST_F(GraphModelTest, KeysSplitAtTheirFirstPoint) {
    const struct {
        const char* key;
        const char* table;
        const char* field;
    } cases[] = {{"tabQuotes.I_LAST", "tabQuotes", "I_LAST"},
                 {"tab.A.B", "tab", "A.B"},
                 {"I_LAST", "", "I_LAST"},
                 {"", "", ""}};
    for (const auto& c : cases) {
        CCalcFunData data(&chart, model, c.key, "", true);
        EXPECT_EQ(data.GetTableName(), c.table) << c.key;
        EXPECT_EQ(data.GetFieldName(), c.field) << c.key;
        EXPECT_EQ(data.GetChangePercent(), -101.0);
    }
    // A second set under a taken key is refused; the first stays.
    CCalcFunData* first = &Set(kBid);
    EXPECT_FALSE(model->AddCalcFunData(std::make_unique<CCalcFunData>(&chart, model, kBid, "again", true)));
    EXPECT_EQ(model->FindCalcFunData(kBid), first);
    std::map<std::string, CCalcFunData*> sets;
    EXPECT_EQ(model->GetCalcFunDataMap(sets), 3);
    EXPECT_EQ(sets.at(kBid), first);
}

TEST_F(GraphModelTest, ARowLandsInEverySetOrInNone) {
    EXPECT_TRUE(model->IsEmpty());
    EXPECT_EQ(model->GetCommonFirstTime(), 0);
    ASSERT_TRUE(model->AppendRow(100, {kPrice, kLots}, {10.0, 5.0}));
    ASSERT_TRUE(model->AppendRow(100, {kPrice, kLots}, {11.0, 6.0}));  // the same time again: a second point
    EXPECT_EQ(Set(kPrice).GetTimeCount(), 2);
    ASSERT_TRUE(model->AppendRow(200, {kBid}, {9.5}));
    // The bid's newest point is later than the row: nothing of the row is stored.
    EXPECT_FALSE(model->AppendRow(150, {kPrice, kBid}, {12.0, 9.0}));
    EXPECT_FALSE(model->AppendRow(300, {kPrice, "tabQuotes.I_ASK"}, {12.0, 9.0}));  // no such set
    EXPECT_EQ(Set(kPrice).GetTimeCount(), 2);
    EXPECT_EQ(Set(kBid).GetTimeCount(), 1);
    EXPECT_FALSE(model->IsEmpty());
    EXPECT_EQ(model->GetCommonFirstTime(), 200);
    EXPECT_EQ(model->GetCommonLastTime(), 100);
    // Through the chart: an unknown model, and a row outside the trading hours, are refused.
    EXPECT_FALSE(chart.AddModelValue("other", 300, {{kPrice, 1.0}}));
    const TimeValue day = LocalTime(2024, 3, 4);
    model->SetRange(36000, 64800);
    EXPECT_FALSE(chart.AddModelValue(charts_test::kModel, day + 35999, {{kPrice, 1.0}}));
    EXPECT_TRUE(chart.AddModelValue(charts_test::kModel, day + 64800, {{kPrice, 1.0}}));
    EXPECT_EQ(chart.GetTimeAxis()->GetSegments().size(), 1u);
}

TEST_F(GraphModelTest, HistoryBlocksGoInWholeOrPointByPoint) {
    CCalcFunData& price = Set(kPrice);
    price.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    const CSeriesCalc& calc = *price.FindSeriesCalc(Consumer(0));
    model->SetLoading(true);
    // After the stored points: in whole, the calculator not told while loading; a -1 time is skipped.
    EXPECT_EQ(model->AddValues({600, -1, 660, 720}, {kPrice}, {{1.0, 7.0, 2.0, 3.0}}), 3);
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{600, 660, 720}));
    EXPECT_EQ(calc.GetCount(), 0);
    // Before them: still whole.
    EXPECT_EQ(model->AddValues({60, 120}, {kPrice}, {{4.0, 5.0}}), 2);
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{60, 120, 600, 660, 720}));
    EXPECT_EQ(calc.GetCount(), 0);
    // Between them: point by point, every point told.
    EXPECT_EQ(model->AddValues({-1, 300, 180}, {kPrice, "tabQuotes.I_NONE"}, {{9.0, 6.0, 8.0}, {}}), 2);
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{60, 120, 180, 300, 600, 660, 720}));
    EXPECT_EQ(calc.GetCount(), 2);
    model->SetLoading(false);
    EXPECT_EQ(calc.GetCount(), 7);
    // Not loading, a whole block reaches the calculators at once.
    EXPECT_EQ(model->AddValues({780, 840}, {kPrice}, {{1.0, 1.0}}), 2);
    EXPECT_EQ(calc.GetCount(), 9);
    EXPECT_EQ(chart.GetTimeAxis()->GetSegments().size(), 1u);
    EXPECT_EQ(model->AddValues({}, {kPrice}, {{}}), 0);
}

// While loading, blocks in the order of time before the stored points (today's) go in as if each
// were inserted where it belongs: every reader between them sees the whole set, a block that does
// not go right before the newest points and a live row find them in place, and loading's end
// builds the same candles as the same points stored at once.
TEST_F(GraphModelTest, HistoryBlocksBeforeTheNewestPointsReadTheSameBetweenBlocks) {
    CCalcFunData& price = Set(kPrice);
    price.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    CCalcFunData& bid = Set(kBid);
    EXPECT_EQ(model->AddValues({6000, 6060}, {kPrice}, {{50.0, 0.0}}), 2);
    EXPECT_EQ(model->AddValues({6000, 6060}, {kBid}, {{5.0, 6.0}}), 2);
    model->SetLoading(true);
    EXPECT_EQ(model->AddValues({60, 60, 120}, {kPrice}, {{3.0, 1.0, 2.0}}), 3);
    EXPECT_EQ(model->AddValues({60, 120}, {kBid}, {{7.0, 0.5}}), 2);
    // Read without the stored points moved: the newest and first times, the last value, the ranges.
    double value = 0, min = 0, max = 0;
    TimeValue time = 0;
    EXPECT_FALSE(price.IsEmpty());
    EXPECT_EQ(price.GetNewestTime(), 6060);
    EXPECT_TRUE(bid.GetLastValue(nullptr, value, time));
    EXPECT_EQ(value, 6.0);
    EXPECT_EQ(time, 6060);
    EXPECT_TRUE(price.GetLastValue(nullptr, value, time));
    EXPECT_EQ(value, 50.0);  // the 0 of 6060 is skipped
    EXPECT_EQ(time, 6000);
    EXPECT_TRUE(bid.IsInside(60, 6060));
    EXPECT_FALSE(bid.IsInside(61, 6060));
    ASSERT_TRUE(bid.GetValueRange(nullptr, min, max));
    EXPECT_EQ(min, 0.5);
    EXPECT_EQ(max, 7.0);
    ASSERT_TRUE(bid.GetValueRangeIn(nullptr, 100, 200, min, max));
    EXPECT_EQ(min, 0.5);
    EXPECT_EQ(max, 7.0);
    EXPECT_FALSE(bid.GetValueRangeIn(nullptr, 6061, 7000, min, max));
    // The next blocks in order, one read whole between them.
    EXPECT_EQ(model->AddValues({180, 240}, {kPrice}, {{4.0, 9.0}}), 2);
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{60, 60, 120, 180, 240, 6000, 6060}));
    EXPECT_EQ(model->AddValues({300, 360}, {kPrice}, {{8.0, 0.0}}), 2);
    EXPECT_EQ(model->AddValues({420}, {kPrice}, {{7.5}}), 1);
    EXPECT_EQ(price.GetTimeCount(), 10);
    // One that reaches into the newest points goes point by point; one after them at the end.
    EXPECT_EQ(model->AddValues({480, 6030}, {kPrice}, {{6.5, 51.0}}), 2);
    EXPECT_EQ(model->AddValues({540}, {kPrice}, {{6.0}}), 1);
    EXPECT_EQ(model->AddValues({6120}, {kPrice}, {{52.0}}), 1);
    // A live row while loading goes after the newest points.
    EXPECT_EQ(model->AddValues({600}, {kPrice}, {{5.5}}), 1);
    ASSERT_TRUE(model->AppendRow(6180, std::vector<SRowValue>{{&price, 53.0}}));
    EXPECT_EQ(model->AddValues({660}, {kPrice}, {{5.0}}), 1);
    EXPECT_EQ(model->AddValues({720}, {kBid}, {{9.0}}), 1);
    model->SetLoading(false);
    const std::vector<TimeValue> times{60,  60,  120, 180,  240,  300,  360,  420, 480,
                                       540, 600, 660, 6000, 6030, 6060, 6120, 6180};
    const std::vector<double> values{3, 1, 2, 4, 9, 8, 0, 7.5, 6.5, 6, 5.5, 5, 50, 51, 0, 52, 53};
    EXPECT_EQ(Times(price), times);
    EXPECT_EQ(price.GetValues(), values);
    EXPECT_EQ(Times(bid), (std::vector<TimeValue>{60, 120, 720, 6000, 6060}));
    EXPECT_EQ(bid.GetValues(), (std::vector<double>{7, 0.5, 9, 5, 6}));
    ASSERT_TRUE(price.GetValueRange(nullptr, min, max));
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 53.0);
    // The same points stored at once make the same candles.
    CGraph other(nullptr, &library, kTimeAxis, 0, 3, nullptr);
    other.AddGraphModel(charts_test::kModel, "SBER");
    CGraphModel* whole = other.FindGraphModel(charts_test::kModel);
    whole->AddCalcFunData(std::make_unique<CCalcFunData>(&other, whole, kPrice, kPrice, true));
    CCalcFunData& same = *whole->FindCalcFunData(kPrice);
    same.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    EXPECT_EQ(whole->AddValues(times, {kPrice}, {values}), static_cast<int>(times.size()));
    const auto* ours = dynamic_cast<const CandleCalc*>(price.FindSeriesCalc(Consumer(0))->GetCalc());
    const auto* theirs = dynamic_cast<const CandleCalc*>(same.FindSeriesCalc(Consumer(0))->GetCalc());
    ASSERT_TRUE(ours && theirs);
    ASSERT_EQ(ours->GetCandles().size(), theirs->GetCandles().size());
    for (std::size_t i = 0; i < ours->GetCandles().size(); ++i) {
        const SCandle& a = ours->GetCandles()[i];
        const SCandle& b = theirs->GetCandles()[i];
        EXPECT_EQ(a.time, b.time) << i;
        EXPECT_EQ(a.open, b.open) << i;
        EXPECT_EQ(a.close, b.close) << i;
        EXPECT_EQ(a.high, b.high) << i;
        EXPECT_EQ(a.low, b.low) << i;
    }
    EXPECT_EQ(ours->GetCandles().size(), 13u);
}

TEST_F(GraphModelTest, TheTradingHoursFilterDropsBlockPointsOutsideIt) {
    const TimeValue day = LocalTime(2024, 3, 4);
    model->SetRange(36000, 64800);  // 10:00 to 18:00
    int from = 0, to = 0;
    ASSERT_TRUE(model->GetRange(from, to));
    EXPECT_EQ(model->AddValues({day + 35999, day + 36000, day + 64800, day + 64801}, {kPrice, kLots},
                               {{1, 2, 3, 4}, {5, 6, 7, 8}}),
              2);
    EXPECT_EQ(Times(Set(kPrice)), (std::vector<TimeValue>{day + 36000, day + 64800}));
    EXPECT_EQ(Set(kLots).GetValues(), (std::vector<double>{6, 7}));
    // No point inside: 0, and the keys after it are not handled.
    EXPECT_EQ(model->AddValues({day + 70000}, {kBid, kLots}, {{1}, {2}}), 0);
    EXPECT_EQ(Set(kLots).GetTimeCount(), 2);
    model->ClearRange();
    EXPECT_FALSE(model->HasRange());
    EXPECT_EQ(model->AddValues({day + 70000}, {kBid}, {{1}}), 1);
}

TEST(FindIndexRange, TakesOnePointOfMarginOnEachSide) {
    const std::vector<TimeValue> times = {10, 20, 30, 40};
    const struct {
        TimeValue from, to;
        bool found;
        int start, count;
    } cases[] = {{20, 30, true, 1, 3},  {25, 26, true, 1, 2}, {5, 45, true, 0, 4},
                 {50, 60, false, 0, 0}, {5, 9, true, 0, 1},   {40, 40, true, 2, 2}};
    for (const auto& c : cases) {
        int start = 0, count = 0;
        EXPECT_EQ(FindIndexRange(times, c.from, c.to, start, count), c.found) << c.from << "-" << c.to;
        if (!c.found) continue;
        EXPECT_EQ(start, c.start) << c.from << "-" << c.to;
        EXPECT_EQ(count, c.count) << c.from << "-" << c.to;
    }
    int start = 0, count = 0;
    EXPECT_FALSE(FindIndexRange({}, 0, 10, start, count));
}

// The sets of one row store its time once; a set that takes a point of its own, or a block alone,
// keeps the times it had and the others theirs.
TEST_F(GraphModelTest, TheSetsOfARowStoreItsTimesOnce) {
    CCalcFunData& price = Set(kPrice);
    CCalcFunData& lots = Set(kLots);
    CCalcFunData& bid = Set(kBid);
    price.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    lots.Attach(Consumer(1), kGraphColumns, 60, 0, 0, 0, 0, 0);
    const std::vector<SRowValue> row = {{&price, 0.0}, {&lots, 0.0}};
    for (TimeValue t = 600; t < 720; t += 10) {
        std::vector<SRowValue> values = row;
        values[0].value = static_cast<double>(t);
        values[1].value = 2.0;
        ASSERT_TRUE(model->AppendRow(t, values));
    }
    EXPECT_TRUE(price.SharesTimesWith(lots));
    EXPECT_EQ(Times(lots), Times(price));
    EXPECT_EQ(lots.GetTimeCount(), 12);
    // The price alone: the lots keep their twelve.
    ASSERT_TRUE(model->AppendRow(730, std::vector<SRowValue>{{&price, 730.0}}));
    EXPECT_EQ(price.GetTimeCount(), 13);
    EXPECT_EQ(lots.GetTimeCount(), 12);
    EXPECT_EQ(lots.GetNewestTime(), 710);
    // The lots then at another time: each set its own times from there on.
    ASSERT_TRUE(model->AppendRow(740, std::vector<SRowValue>{{&lots, 3.0}}));
    EXPECT_FALSE(price.SharesTimesWith(lots));
    EXPECT_EQ(Times(price).back(), 730);
    EXPECT_EQ(Times(lots).back(), 740);
    EXPECT_EQ(lots.GetTimeCount(), 13);
    ASSERT_TRUE(model->AppendRow(750, row));
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{600, 610, 620, 630, 640, 650, 660, 670, 680, 690, 700,
                                                    710, 730, 750}));
    EXPECT_EQ(Times(lots), (std::vector<TimeValue>{600, 610, 620, 630, 640, 650, 660, 670, 680, 690, 700,
                                                   710, 740, 750}));
    const auto* volumes = static_cast<const SVolumeBar*>(lots.GetSeriesCalcs().front().second->GetCalc()->GetItems());
    ASSERT_EQ(lots.GetSeriesCalcs().front().second->GetCount(), 3);
    EXPECT_EQ(volumes[0].time, 600);
    EXPECT_EQ(volumes[0].volume, 2 * 6);
    EXPECT_EQ(volumes[1].volume, 2 * 6);
    EXPECT_EQ(volumes[2].volume, 3);
    // A set the rows never reached has none of their times.
    EXPECT_TRUE(bid.IsEmpty());
    EXPECT_TRUE(bid.GetTimes().empty());
}

// History blocks of the row's sets store the times once, before, after and between the points
// they hold; a point-by-point block leaves each set its own until loading ends with the same.
TEST_F(GraphModelTest, HistoryBlocksOfTheRowsSetsStoreTheirTimesOnce) {
    CCalcFunData& price = Set(kPrice);
    CCalcFunData& lots = Set(kLots);
    price.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    lots.Attach(Consumer(1), kGraphColumns, 60, 0, 0, 0, 0, 0);
    model->SetLoading(true);
    EXPECT_EQ(model->AddValues({600, 660, 720}, {kPrice, kLots}, {{1, 2, 3}, {10, 20, 30}}), 3);
    EXPECT_TRUE(price.SharesTimesWith(lots));
    EXPECT_EQ(model->AddValues({60, 120}, {kLots, kPrice}, {{40, 50}, {4, 5}}), 2);
    EXPECT_TRUE(price.SharesTimesWith(lots));
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{60, 120, 600, 660, 720}));
    EXPECT_EQ(Times(lots), Times(price));
    EXPECT_EQ(price.GetValues(), (std::vector<double>{4, 5, 1, 2, 3}));
    EXPECT_EQ(lots.GetValues(), (std::vector<double>{40, 50, 10, 20, 30}));
    // Between the points: each set point by point, then the same times again.
    EXPECT_EQ(model->AddValues({300, 180}, {kPrice, kLots}, {{6, 8}, {60, 80}}), 2);
    EXPECT_EQ(Times(lots), Times(price));
    model->SetLoading(false);
    EXPECT_TRUE(price.SharesTimesWith(lots));
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{60, 120, 180, 300, 600, 660, 720}));
    EXPECT_EQ(lots.GetValues(), (std::vector<double>{40, 50, 80, 60, 10, 20, 30}));
    // A block of the price alone; the lots keep theirs.
    EXPECT_EQ(model->AddValues({780}, {kPrice}, {{7}}), 1);
    EXPECT_EQ(price.GetTimeCount(), 8);
    EXPECT_EQ(lots.GetTimeCount(), 7);
    EXPECT_EQ(lots.GetNewestTime(), 720);
    // Live rows of both after it: the lots take the price's time where it is, the price its own.
    ASSERT_TRUE(model->AppendRow(790, std::vector<SRowValue>{{&price, 9.0}, {&lots, 90.0}}));
    EXPECT_EQ(Times(price), (std::vector<TimeValue>{60, 120, 180, 300, 600, 660, 720, 780, 790}));
    EXPECT_EQ(Times(lots), (std::vector<TimeValue>{60, 120, 180, 300, 600, 660, 720, 790}));
    const CSeriesCalc& candles = *price.FindSeriesCalc(Consumer(0));
    EXPECT_EQ(candles.GetCount(), 8);  // the minutes 1, 2, 3, 5 and 10 to 13
    EXPECT_EQ(lots.FindSeriesCalc(Consumer(1))->GetCount(), 8);
}

TEST_F(GraphModelTest, RangesComeFromTheCalculatorOrTheSetsOwnValues) {
    CCalcFunData& bid = Set(kBid);
    double min = -1, max = -1;
    EXPECT_FALSE(bid.GetValueRange(nullptr, min, max));
    for (auto [t, v] : {std::pair{10, 0.0}, {20, 0.0}, {30, 5.0}, {40, 7.0}}) bid.AppendValue(v, t);
    // Only zeros in the span: true, and nothing written.
    EXPECT_TRUE(bid.GetValueRangeIn(nullptr, 10, 15, min, max));
    EXPECT_EQ(min, -1);
    EXPECT_TRUE(bid.GetValueRangeIn(nullptr, 30, 30, min, max));
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 7);
    double last = 0;
    TimeValue when = 0;
    EXPECT_TRUE(bid.GetLastValue(nullptr, last, when));
    EXPECT_EQ(when, 40);
    // With a calculator, spans widen to whole bars.
    bid.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    bid.AppendValue(9.0, 130);
    EXPECT_TRUE(bid.GetValueRangeIn(Consumer(0), 125, 125, min, max));
    EXPECT_EQ(min, 9.0);
    EXPECT_TRUE(bid.GetValueRange(Consumer(0), min, max));
    EXPECT_EQ(min, 5.0);
    EXPECT_EQ(max, 9.0);
    const void* first = nullptr;
    EXPECT_EQ(bid.GetItems(Consumer(0), first), 2);
    EXPECT_EQ(static_cast<const SCandle*>(first)->close, 7.0);
    EXPECT_EQ(bid.GetItems(Consumer(1), first), 0);
    // Before its first calculation a series calculator has no range.
    CSeriesCalc fresh(&chart, model, &bid, kGraphCandles, 60, true, 0, 0, 0, 0, 0);
    EXPECT_FALSE(fresh.GetValueRange(min, max));
}

TEST_F(GraphModelTest, ASetsOwnRangeLeavesOutValuesThatAreNoNumber) {
    CCalcFunData& bid = Set(kBid);
    for (auto [t, v] : {std::pair{10, std::nan("")}, {20, 5.0}, {30, HUGE_VAL}, {40, 7.0}})
        bid.AppendValue(v, t);
    double min = -1, max = -1;
    ASSERT_TRUE(bid.GetValueRange(nullptr, min, max));
    EXPECT_EQ(min, 5.0);
    EXPECT_EQ(max, 7.0);
    ASSERT_TRUE(bid.GetValueRangeIn(nullptr, 0, 15, min, max));  // with the point after it
    EXPECT_EQ(min, 5.0);
    EXPECT_EQ(max, 5.0);
}

// A block's extremes are taken four values at a time; what is no price is left out wherever it lies.
TEST_F(GraphModelTest, ABlocksRangeLeavesOutWhatIsNoPriceWhereverItLies) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    const struct {
        bool skipZeros;
        std::vector<double> values;
        bool ranged;
        double min, max;
    } cases[] = {
        {true, {5, 7, 3, 9, 4, 8, 6, 2, 11}, true, 2, 11},
        {true, {5, nan, 3, 9, nan, 8, 6, 2, 11}, true, 2, 11},
        {true, {nan, nan, nan, nan, inf}, false, 0, 0},
        {true, {5, 7, inf, 9, 4, 8, -inf, 2, 11}, true, 2, 11},
        {true, {5, 7, 0, 9, 4, 8, 6, 0, 11}, true, 4, 11},
        {true, {-5, 7, 0, 9, -4, 8, 6, 0, -11}, true, -11, 9},
        {true, {0, 0, 0, 0, 0, 0}, false, 0, 0},
        {false, {5, 7, 0, 9, 4, 8, 6, 3, 11}, true, 0, 11},
        {false, {-5, 7, 0, 9, -4, 8, inf, 0, -11}, true, -11, 9},
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        CCalcFunData set(&chart, model, "tabEquity.X", "X", cases[c].skipZeros);
        std::vector<TimeValue> times;
        for (std::size_t i = 0; i < cases[c].values.size(); ++i) times.push_back(10 * (i + 1));
        set.InsertBlock(0, times.data(), cases[c].values.data(), static_cast<int>(times.size()));
        double min = 0, max = 0;
        EXPECT_EQ(set.GetValueRange(nullptr, min, max), cases[c].ranged) << c;
        EXPECT_EQ(min, cases[c].min) << c;
        EXPECT_EQ(max, cases[c].max) << c;
    }
    // Of zeros of both signs the first is the extreme, as one value after the other would have it.
    CCalcFunData profit(&chart, model, "tabEquity.P", "P", false);
    const TimeValue times[] = {10, 20, 30, 40, 50, 60};
    const double values[] = {3, -0.0, 5, 0.0, 7, 8};
    profit.InsertBlock(0, times, values, 6);
    double min = 1, max = 0;
    ASSERT_TRUE(profit.GetValueRange(nullptr, min, max));
    EXPECT_TRUE(std::signbit(min));
    EXPECT_EQ(max, 8);
}

// Live values reach the set's own range when it is read, also when an older value or a block went
// in between the append and the read.
TEST_F(GraphModelTest, ASetsOwnRangeHoldsEveryValueWhenRead) {
    CCalcFunData& bid = Set(kBid);
    const auto range = [&] {
        double min = -1, max = -1;
        EXPECT_TRUE(bid.GetValueRange(nullptr, min, max));
        return std::pair{min, max};
    };
    bid.AppendValue(5.0, 10);
    bid.AppendValue(7.0, 20);
    EXPECT_EQ(range(), (std::pair{5.0, 7.0}));
    bid.AppendValue(9.0, 30);
    bid.InsertValue(0, 5, 6.0);
    EXPECT_EQ(range(), (std::pair{5.0, 9.0}));
    bid.AppendValue(3.0, 40);
    const TimeValue times[] = {50, 60};
    const double values[] = {0.0, 12.0};  // a zero is no price
    bid.InsertBlock(5, times, values, 2);
    EXPECT_EQ(range(), (std::pair{3.0, 12.0}));
    bid.AppendValue(1.0, 70);
    bid.AppendValue(0.0, 80);
    EXPECT_EQ(range(), (std::pair{1.0, 12.0}));
}

TEST_F(GraphModelTest, RequestTimesOnlyMoveOutward) {
    model->NoteFirstRequestTime(0, "k");
    EXPECT_EQ(model->GetFirstRequestTime("k"), 0);
    model->NoteFirstRequestTime(500, "k");
    model->NoteFirstRequestTime(700, "k");
    model->NoteFirstRequestTime(300, "k");
    EXPECT_EQ(model->GetFirstRequestTime("k"), 300);
    model->NoteLastRequestTime(500, "k");
    model->NoteLastRequestTime(400, "k");
    EXPECT_EQ(model->GetLastRequestTime("k"), 500);
    model->NoteLastRequestTime(0, "k");  // now
    EXPECT_GT(model->GetLastRequestTime("k"), 1700000000);
    EXPECT_EQ(model->GetLastRequestTime("other"), 0);
}

TEST_F(GraphModelTest, TradesAndMarksStayInTimeOrder) {
    CCalcFunData& price = Set(kPrice);
    price.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    price.AppendValue(10.0, 60);
    price.AppendValue(11.0, 130);
    const auto& candles =
        static_cast<const CandleCalc*>(price.FindSeriesCalc(Consumer(0))->GetCalc())->GetCandles();
    model->AddTrade({1, 130, 11.0, 5, true});
    EXPECT_EQ(candles.back().buyVolume, 5);
    // An older trade goes to its place and the candles it falls in count it.
    model->AddTrade({2, 70, 10.0, 3, false});
    ASSERT_EQ(model->GetTrades().size(), 2u);
    EXPECT_EQ(model->GetTrades().front().rowKey, 2u);
    EXPECT_EQ(candles.front().sellVolume, 3);
    const STradeItem more[] = {{3, 100, 1, 1, true}, {4, 65, 1, 1, true}};
    model->AddTrades(more, more + 2);
    EXPECT_EQ(model->GetTrades()[0].rowKey, 4u);
    EXPECT_EQ(candles.front().buyVolume, 2);
    // A trade taken away leaves the candles it was counted in.
    EXPECT_TRUE(model->RemoveTrade(4));
    EXPECT_FALSE(model->RemoveTrade(4));
    EXPECT_EQ(model->GetTrades().size(), 3u);
    EXPECT_EQ(candles.front().buyVolume, 1);

    model->AddTradeMark({10, 0, 500, 1.0, true, 13});
    model->AddTradeMark({11, 1, 300, 2.0, false, 20});
    model->AddTradeMark({12, 2, 300, 3.0, false, 20});
    EXPECT_EQ(model->GetTradeMarks()[0].rowKey, 11u);
    EXPECT_EQ(model->GetTradeMarks()[1].rowKey, 12u);
    // A mark whose time changes moves to its place.
    ASSERT_TRUE(model->UpdateTradeMark({10, 0, 100, 1.5, true, 13}));
    EXPECT_EQ(model->GetTradeMarks()[0].rowKey, 10u);
    EXPECT_EQ(model->FindTradeMark(10)->price, 1.5);
    EXPECT_FALSE(model->UpdateTradeMark({99, 0, 100, 1.5, true, 13}));
    EXPECT_TRUE(model->RemoveTradeMark(11));
    EXPECT_FALSE(model->HasTradeMark(11));

    model->AddAuxiliaryEntry(0, 1);
    model->AddAuxiliaryEntry(50, 1);
    model->AddAuxiliaryEntry(50, 1);
    model->AddAuxiliaryEntry(50, 2);
    EXPECT_EQ(model->GetAuxiliaryMap().size(), 2u);
    model->SetEodPrice(1.0);
    model->ClearTradeInfo();
    EXPECT_TRUE(model->GetTrades().empty());
    EXPECT_TRUE(model->GetTradeMarks().empty());
    EXPECT_EQ(model->GetEodPrice(), 0.0);
}

TEST_F(GraphModelTest, LastPriceCandlesAndVolumeBarsOfOneIntervalLinkWhicheverComesSecond) {
    CCalcFunData& price = Set(kPrice);
    CCalcFunData& lots = Set(kLots);
    auto candleLink = [&](int consumer) {
        return price.FindSeriesCalc(Consumer(consumer))->GetCalc()->GetVolumeCalc();
    };
    // Volume first, then candles of the same interval: linked at once; of another interval not.
    lots.Attach(Consumer(0), kGraphColumns, 60, 0, 0, 0, 0, 0);
    price.Attach(Consumer(1), kGraphCandles, 60, 0, 0, 0, 0, 0);
    price.Attach(Consumer(2), kGraphCandles, 300, 0, 0, 0, 0, 0);
    EXPECT_EQ(candleLink(1), lots.FindSeriesCalc(Consumer(0))->GetCalc());
    EXPECT_EQ(candleLink(2), nullptr);
    // Volume bars going reset the link.
    lots.Detach(Consumer(0));
    EXPECT_EQ(candleLink(1), nullptr);
    // Volume after the candles links itself in.
    lots.Attach(Consumer(3), kGraphColumns, 300, 0, 0, 0, 0, 0);
    EXPECT_EQ(candleLink(2), lots.FindSeriesCalc(Consumer(3))->GetCalc());
    EXPECT_EQ(candleLink(1), nullptr);
    lots.Attach(Consumer(0), kGraphColumns, 0, 0, 0, 0, 0, 0);  // no interval: no link
    EXPECT_EQ(candleLink(1), nullptr);
    // A row feeds the volume bars before the candles of its last price.
    ASSERT_TRUE(model->AppendRow(320, {kPrice, kLots}, {10.0, 4.0}));
    EXPECT_EQ(lots.FindVolumeNear(Consumer(3), 300)->volume, 4);
    // The model goes with its calculators still linked.
}

// The chart's candles and a strategy's beside them on one set: each takes the volume of its interval,
// and none keeps volume bars that went.
TEST_F(GraphModelTest, EveryCandleCalculatorOfTheIntervalTakesTheVolumeAndNoneKeepsItOnceGone) {
    CCalcFunData& price = Set(kPrice);
    CCalcFunData& lots = Set(kLots);
    auto candleLink = [&](int consumer) {
        return price.FindSeriesCalc(Consumer(consumer))->GetCalc()->GetVolumeCalc();
    };
    price.Attach(Consumer(1), kGraphCandles, 60, 0, 0, 0, 0, 0);
    price.Attach(Consumer(2), kGraphCandles, 60, 0, 0, 0, 0, 0);
    lots.Attach(Consumer(0), kGraphColumns, 60, 0, 0, 0, 0, 0);
    EXPECT_EQ(candleLink(1), lots.FindSeriesCalc(Consumer(0))->GetCalc());
    EXPECT_EQ(candleLink(2), lots.FindSeriesCalc(Consumer(0))->GetCalc());
    // A second volume of the interval leaves the candles with the first.
    lots.Attach(Consumer(5), kGraphColumns, 60, 0, 0, 0, 0, 0);
    EXPECT_EQ(candleLink(1), lots.FindSeriesCalc(Consumer(0))->GetCalc());
    lots.Detach(Consumer(5));
    EXPECT_EQ(candleLink(2), lots.FindSeriesCalc(Consumer(0))->GetCalc());
    // Candles that came after the volume, then the volume going.
    price.Attach(Consumer(3), kGraphCandles, 60, 0, 0, 0, 0, 0);
    EXPECT_EQ(candleLink(3), lots.FindSeriesCalc(Consumer(0))->GetCalc());
    lots.Detach(Consumer(0));
    for (const int consumer : {1, 2, 3}) EXPECT_EQ(candleLink(consumer), nullptr) << consumer;
}

TEST_F(GraphModelTest, IndicatorsAreFiledByNameOnAConsumersCalculator) {
    CCalcFunData& price = Set(kPrice);
    int compatibility = 0, input = 0;
    EXPECT_FALSE(price.AttachIndicator("SMA(15)", Consumer(0), "SMA", {CVarType(15)}, compatibility, input));
    price.Attach(Consumer(0), kGraphCandles, 60, 0, 0, 0, 0, 0);
    for (int i = 0; i < 100; ++i) price.AppendValue(100.0 + i, 60 * (i + 1));
    ASSERT_TRUE(price.AttachIndicator("SMA(15)", Consumer(0), "SMA", {CVarType(15)}, compatibility, input));
    EXPECT_FALSE(price.AttachIndicator("SMA(15)", Consumer(0), "SMA", {CVarType(5)}, compatibility, input));
    EXPECT_TRUE(price.HasIndicator(Consumer(0), "SMA(15)"));
    CIndicatorTimes times;
    const SeriesOutputs* outputs = nullptr;
    ASSERT_EQ(price.GetIndicatorTimes(Consumer(0), "SMA(15)", times, outputs), 86);  // begins at bar 14
    EXPECT_EQ(times.front(), 60 * 15);
    EXPECT_EQ(times.back(), 60 * 100);
    double value = 0;
    TimeValue when = 0;
    ASSERT_TRUE(price.GetLastIndicatorValue(Consumer(0), "SMA(15)", value, when));
    EXPECT_EQ(when, 6000);
    EXPECT_DOUBLE_EQ(value, 192.0);
    // A new bar is computed as it comes.
    price.AppendValue(300.0, 6060);
    ASSERT_TRUE(price.GetLastIndicatorValue(Consumer(0), "SMA(15)", value, when));
    EXPECT_EQ(when, 6060);
    double min = 0, max = 0;
    ASSERT_TRUE(price.GetIndicatorRange(Consumer(0), "SMA(15)", 60 * 50, 60 * 60, min, max));
    EXPECT_GT(min, 140.0);
    EXPECT_LT(max, 155.0);
    EXPECT_TRUE(price.SetIndicatorParameters(Consumer(0), "SMA(15)", {CVarType(5)}, 0, input));
    EXPECT_FALSE(price.SetIndicatorParameters(Consumer(0), "SMA(9)", {CVarType(5)}, 0, input));
    price.DetachIndicator(Consumer(0), "SMA(15)");
    EXPECT_FALSE(price.HasIndicator(Consumer(0), "SMA(15)"));
    EXPECT_EQ(price.GetIndicatorTimes(Consumer(0), "SMA(15)", times, outputs), 0);
}

TEST_F(GraphModelTest, SeriesDrawsOfBarsKeepACalculatorAndTheirIntervalOnTheAxis) {
    chart.AddZone(std::make_unique<CZone>(&chart), true);
    SGraphDrawParams params;
    params.style = kGraphCandles;
    params.interval = 300;
    ASSERT_TRUE(chart.AddGraphDraw(charts_test::kModel, 0, kPrice, params));
    EXPECT_EQ(chart.GetTimeAxis()->GetLargestInterval(), 300);
    EXPECT_EQ(Set(kPrice).GetSeriesCalcs().size(), 1u);
    params.style = kGraphPoints;  // points keep none
    params.slot = 1;
    chart.AddGraphDraw(charts_test::kModel, 0, kPrice, params);
    EXPECT_EQ(Set(kPrice).GetSeriesCalcs().size(), 1u);
    chart.GetZones()[0]->DetachGraphModel(model);
    EXPECT_TRUE(Set(kPrice).GetSeriesCalcs().empty());
    EXPECT_EQ(chart.GetTimeAxis()->GetLargestInterval(), 1);
}

}  // namespace
