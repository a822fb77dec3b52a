// The candle and volume calculators: against pandas' resample of the same ticks, fed live, as history
// blocks and as history under live ticks after a switch of interval, across a daylight-saving change; and
// their own rules for zeros, late values, bars cut at midnight, time queries, trade volumes and 64-bit
// quantities.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/SeriesCalc.h"

using namespace QvGraph;
using charts_test::LocalTime;

namespace {

using charts_test::kLots;
using charts_test::kPrice;

struct STick {
    TimeValue time;
    double price;
    double volume;
};

struct SBar {
    TimeValue start;
    double open, high, low, close;
    std::int64_t volume;
};

// Ticks at uneven gaps from 25 March to 5 May 2024 in the zone of the test, over the spring change.
std::vector<STick> MakeTicks() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(1, 1500), step(-30, 30), lots(1, 400);
    std::vector<STick> ticks;
    double price = 250.0;
    const TimeValue end = LocalTime(2024, 5, 5);
    for (TimeValue t = LocalTime(2024, 3, 25, 9, 58); t < end; t += gap(random)) {
        price = std::max(1.0, price + step(random) / 100.0);
        ticks.push_back({t, price, static_cast<double>(lots(random))});
    }
    return ticks;
}

// pandas' bars of the ticks; empty when the reference cannot be run.
std::vector<SBar> Reference(const std::vector<STick>& ticks, const char* zone, const std::string& rule,
                            const QTemporaryDir& folder) {
    const std::string in = folder.filePath("ticks.csv").toStdString();
    const std::string out = folder.filePath("bars.csv").toStdString();
    {
        std::ofstream file(in);
        file.precision(10);
        for (const STick& t : ticks) file << t.time << "," << t.price << "," << t.volume << "\n";
    }
    const std::string command = std::string("/usr/bin/python3 ") + CHARTS_TEST_DIR + "/resample.py " + in +
                                " " + out + " " + zone + " " + rule;
    if (std::system(command.c_str()) != 0) return {};
    std::vector<SBar> bars;
    std::ifstream file(out);
    std::string line;
    while (std::getline(file, line)) {
        SBar b{};
        long long start = 0, volume = 0;
        if (std::sscanf(line.c_str(), "%lld,%lf,%lf,%lf,%lf,%lld", &start, &b.open, &b.high, &b.low, &b.close,
                        &volume) == 6) {
            b.start = start;
            b.volume = volume;
            bars.push_back(b);
        }
    }
    return bars;
}

// A chart with candles of the price over volume columns of the lots, both of one interval.
struct SChart {
    explicit SChart(int interval) : chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr) {
        chart.AddZone(std::make_unique<CZone>(&chart), true);
        chart.AddZone(std::make_unique<CZone>(&chart), true);
        chart.AddGraphModel(charts_test::kModel, "");
        model = chart.FindGraphModel(charts_test::kModel);
        for (const char* key : {kPrice, kLots})
            model->AddCalcFunData(std::make_unique<CCalcFunData>(&chart, model, key, key, true));
        AddDraws(interval, kDrawAdd);
    }
    // Both draws of the interval; replacing them is the chart window's switch of interval.
    void AddDraws(int interval, int operation) {
        SGraphDrawParams candles;
        candles.style = kGraphCandles;
        candles.interval = interval;
        candles.operation = operation;
        chart.AddGraphDraw(charts_test::kModel, 0, kPrice, candles);
        SGraphDrawParams columns = candles;
        columns.style = kGraphColumns;
        chart.AddGraphDraw(charts_test::kModel, 1, kLots, columns);
    }
    // The ticks from `from` to `to`, every `step`th, as one history block.
    void AddBlock(const std::vector<STick>& ticks, std::size_t from, std::size_t to, std::size_t step = 1) {
        std::vector<TimeValue> times;
        std::vector<std::vector<double>> values(2);
        for (std::size_t i = from; i < to; i += step) {
            times.push_back(ticks[i].time);
            values[0].push_back(ticks[i].price);
            values[1].push_back(ticks[i].volume);
        }
        ASSERT_TRUE(chart.AddModelValues(model, times, {kPrice, kLots}, values));
    }
    void AddLive(const STick& t) {
        ASSERT_TRUE(chart.AddModelValue(charts_test::kModel, t.time, {{kPrice, t.price}, {kLots, t.volume}}));
    }
    const CGraphDraw* Draw(int zone) const {
        return chart.GetZones()[zone]->GetGraphDraws().begin()->second.get();
    }
    const CandleCalc& Candles() const {
        return *static_cast<const CandleCalc*>(
            model->FindCalcFunData(kPrice)->FindSeriesCalc(Draw(0))->GetCalc());
    }
    const VolumeCalc& Volumes() const {
        return *static_cast<const VolumeCalc*>(
            model->FindCalcFunData(kLots)->FindSeriesCalc(Draw(1))->GetCalc());
    }
    CGraph chart;
    CGraphModel* model;
};

void ExpectBars(const SChart& c, const std::vector<SBar>& reference, const std::string& what) {
    const auto& candles = c.Candles().GetCandles();
    const std::vector<SVolumeBar>& volumes = c.Volumes().GetBars();
    ASSERT_EQ(candles.size(), reference.size()) << what;
    ASSERT_EQ(volumes.size(), reference.size()) << what;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const SBar& r = reference[i];
        ASSERT_EQ(candles[i].time, r.start) << what << " bar " << i;
        EXPECT_NEAR(candles[i].open, r.open, 1e-6) << what << " bar " << i;
        EXPECT_NEAR(candles[i].high, r.high, 1e-6) << what << " bar " << i;
        EXPECT_NEAR(candles[i].low, r.low, 1e-6) << what << " bar " << i;
        EXPECT_NEAR(candles[i].close, r.close, 1e-6) << what << " bar " << i;
        EXPECT_EQ(volumes[i].time, r.start) << what << " bar " << i;
        EXPECT_EQ(volumes[i].volume, r.volume) << what << " bar " << i;
        EXPECT_DOUBLE_EQ((*c.Volumes().GetVolumes())[i], static_cast<double>(r.volume));
    }
    // The bar series the indicators read runs parallel to the candles.
    const IHLOCVData& data = *c.Candles().GetHLOCVData();
    ASSERT_EQ(data.GetCount(), static_cast<int>(candles.size()));
    EXPECT_EQ(data.GetTimes()[data.GetCount() - 1], candles.back().time);
    EXPECT_EQ(data.GetClose()[0], candles.front().close);
    EXPECT_EQ(c.Candles().GetVolumeCalc(), &c.Volumes());
}

// The time axis' days and their first and last times.
void ExpectSameAxis(const SChart& c, const SChart& live, const std::string& what) {
    const CTimeAxis::Segments& segments = c.chart.GetTimeAxis()->GetSegments();
    const CTimeAxis::Segments& expected = live.chart.GetTimeAxis()->GetSegments();
    ASSERT_EQ(segments.size(), expected.size()) << what;
    for (auto s = segments.begin(), e = expected.begin(); s != segments.end(); ++s, ++e) {
        EXPECT_EQ(s->first, e->first) << what;
        EXPECT_EQ(s->second.firstTime, e->second.firstTime) << what;
        EXPECT_EQ(s->second.lastTime, e->second.lastTime) << what;
    }
}

TEST(CandleCalculator, CandlesAndVolumesMatchPandasFedLiveOrAsHistory) {
    const char* zone = "Europe/Berlin";
    charts_test::CTimeZoneGuard guard(zone);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<STick> ticks = MakeTicks();
    const struct {
        int interval;
        const char* rule;
    } cases[] = {{60, "60"}, {300, "300"}, {3600, "3600"}, {86400, "D"}, {604800, "W"}, {2592000, "M"}};
    for (const auto& c : cases) {
        const std::vector<SBar> reference = Reference(ticks, zone, c.rule, folder);
        ASSERT_FALSE(reference.empty()) << "pandas' resample did not run for " << c.rule;

        SChart live(c.interval);
        for (const STick& t : ticks) live.AddLive(t);
        ExpectBars(live, reference, std::string("live ") + c.rule);

        // History arrives in two blocks, the later one first, while the model is loading.
        SChart history(c.interval);
        history.model->SetLoading(true);
        const std::size_t half = ticks.size() / 2;
        history.AddBlock(ticks, half, ticks.size());
        history.AddBlock(ticks, 0, half);
        EXPECT_EQ(history.Candles().GetCount(), 0) << "the calculators wait for the end of loading";
        history.model->SetLoading(false);
        ExpectBars(history, reference, std::string("history ") + c.rule);
        ExpectSameAxis(history, live, std::string("history ") + c.rule);

        // Every other tick of the later half live first, then the history: the first half in whole
        // under the live points, the rest among them point by point. Shown at one minute, then
        // switched to the interval.
        SChart mixed(60);
        for (std::size_t i = half + 1; i < ticks.size(); i += 2) mixed.AddLive(ticks[i]);
        mixed.model->SetLoading(true);
        mixed.AddBlock(ticks, 0, half);
        mixed.AddBlock(ticks, half, ticks.size(), 2);
        mixed.model->SetLoading(false);
        mixed.AddDraws(c.interval, kDrawReplace);
        mixed.chart.SetIntervalType(3);  // as the window's switch, which groups the axis anew
        ExpectBars(mixed, reference, std::string("history under live ticks ") + c.rule);
        ExpectSameAxis(mixed, live, std::string("history under live ticks ") + c.rule);
    }
}

TEST(CandleCalculator, ZeroIsAMissingPriceButAVolume) {
    CandleCalc candles(60);
    candles.Reload(std::vector<TimeValue>{100, 110, 170}, std::vector<double>{0.0, 5.0, 0.0});
    ASSERT_EQ(candles.GetCount(), 1);
    EXPECT_EQ(candles.GetCandles()[0].open, 5.0);
    candles.Append(0.0, 200);
    candles.Insert(0.0, 30);
    EXPECT_EQ(candles.GetCount(), 1);
    EXPECT_EQ(candles.GetMin(), 5.0);

    CandleCalc profits(60, false);
    profits.Reload(std::vector<TimeValue>{100, 110}, std::vector<double>{0.0, 5.0});
    EXPECT_EQ(profits.GetCandles()[0].open, 0.0);
    VolumeCalc volumes(60);
    volumes.Append(0.0, 200);
    ASSERT_EQ(volumes.GetCount(), 1);
    EXPECT_EQ(volumes.GetBars()[0].volume, 0);
}

TEST(CandleCalculator, AValueThatIsNoNumberIsNoPriceAndABarOfSuchValuesWidensNoRange) {
    charts_test::CTimeZoneGuard guard("UTC");
    const double nan = std::nan(""), inf = HUGE_VAL;
    const struct {
        std::vector<double> values;  // one a minute from 60 on
        double low, high;
    } cases[] = {{{nan, 10.0, 12.0}, 10.0, 12.0},
                 {{10.0, inf, 12.0}, 10.0, 12.0},
                 {{10.0, 12.0, -inf}, 10.0, 12.0},
                 {{nan, nan, 11.0}, 11.0, 11.0}};
    for (const auto& c : cases) {
        CandleCalc live(60), history(60);
        std::vector<TimeValue> times;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            times.push_back(60 * static_cast<TimeValue>(i + 1));
            live.Append(c.values[i], times.back());
        }
        history.Reload(times, c.values);
        for (const CandleCalc* candles : {&live, &history}) {
            double low = 0, high = 0;
            ASSERT_TRUE(candles->GetRange(0, 1000, &low, &high));
            EXPECT_EQ(low, c.low);
            EXPECT_EQ(high, c.high);
            EXPECT_EQ(candles->GetMin(), c.low);
            EXPECT_EQ(candles->GetMax(), c.high);
        }
    }
    // Bars that hold such a value already, as a candle series may be handed on.
    CandleData bars;
    bars.Append(SCandle{60, nan, nan, nan, nan, 0, 0});
    bars.Append(SCandle{120, 10.0, 11.0, 12.0, 9.0, 0, 0});
    bars.Append(SCandle{180, 10.0, 11.0, inf, 9.5, 0, 0});
    double low = 0, high = 0;
    ASSERT_TRUE(bars.GetRange(0, 1000, &low, &high));
    EXPECT_EQ(low, 9.0);
    EXPECT_EQ(high, 12.0);
}

TEST(CandleCalculator, AValueOfAnEarlierCandleGoesToThatCandle) {
    charts_test::CTimeZoneGuard guard("UTC");
    CandleCalc candles(60);
    for (auto [t, v] : {std::pair{60, 10.0}, {70, 12.0}, {180, 20.0}}) candles.Append(v, t);
    candles.Append(9.0, 65);  // late, inside the first candle: the close stays the newest value's
    ASSERT_EQ(candles.GetCount(), 2);
    EXPECT_EQ(candles.GetCandles()[0].low, 9.0);
    EXPECT_EQ(candles.GetCandles()[0].close, 12.0);
    candles.Append(11.0, 100);  // late and the candle's newest now
    EXPECT_EQ(candles.GetCandles()[0].close, 11.0);
    EXPECT_EQ(candles.GetHLOCVData()->GetClose()[0], 11.0);
    candles.Append(30.0, 130);  // a candle between the two
    ASSERT_EQ(candles.GetCount(), 3);
    EXPECT_EQ(candles.GetCandles()[1].time, 120);
    EXPECT_EQ(candles.GetHLOCVData()->GetTimes()[1], 120);
    EXPECT_EQ(candles.GetCandles()[2].close, 20.0);

    VolumeCalc volumes(60);
    for (auto [t, v] : {std::pair{60, 10.0}, {180, 20.0}, {130, 2.9}}) volumes.Append(v, t);
    ASSERT_EQ(volumes.GetCount(), 3);
    EXPECT_EQ(volumes.GetBars()[1].volume, 2);  // truncated toward zero
    EXPECT_EQ((*volumes.GetVolumes())[1], 2.0);
    EXPECT_EQ(volumes.GetMin(), 0.0);
    EXPECT_EQ(volumes.GetMax(), 20.0);
}

// Candles of bars whose points all lie at the candles' starts, as a history of minute bars makes them:
// a later value still becomes the close only when it is the candle's newest.
TEST(CandleCalculator, CandlesOfPointsAtTheirStartsTakeTheNewestValueAsClose) {
    charts_test::CTimeZoneGuard guard("UTC");
    CandleCalc candles(60);
    candles.Reload(std::vector<TimeValue>{60, 60, 60, 60, 120, 120, 120, 120, 180, 180},
                   std::vector<double>{10, 9, 13, 12, 20, 19, 23, 22, 30, 31});
    ASSERT_EQ(candles.GetCount(), 3);
    EXPECT_EQ(candles.GetCandles()[0].close, 12.0);
    EXPECT_EQ(candles.GetCandles()[2].close, 31.0);
    const struct {
        double value;
        TimeValue time;
        std::size_t candle;
        double close;
    } steps[] = {
        {11.0, 60, 0, 11.0},   // at the start too, and later than the points there
        {14.0, 90, 0, 14.0},   // later in the candle
        {8.0, 70, 0, 14.0},    // before the candle's newest
        {21.0, 120, 1, 21.0},  // the other candles at their starts still
        {32.0, 240, 3, 32.0},  // a new candle
        {33.0, 239, 2, 33.0},  // into the candle of 180, its newest
        {35.0, 200, 2, 33.0},
        {34.0, 240, 3, 34.0},
        {15.0, 119, 0, 15.0},
    };
    for (const auto& step : steps) {
        candles.Append(step.value, step.time);
        ASSERT_GT(candles.GetCount(), static_cast<int>(step.candle)) << step.time;
        EXPECT_EQ(candles.GetCandles()[step.candle].close, step.close) << step.time;
    }
    EXPECT_EQ(candles.GetCount(), 4);
    EXPECT_EQ(candles.GetCandles()[0].low, 8.0);
    EXPECT_EQ(candles.GetCandles()[0].high, 15.0);
}

TEST(CandleCalculator, HistoryBarsOfAnIntervalThatCutsNoDayEvenlyStartAgainAtMidnight) {
    charts_test::CTimeZoneGuard guard("Europe/Berlin");
    // After each midnight a point within one interval of the end of the day's last whole bar, whose
    // cut bar holds no point; 31 March has 23 hours.
    const std::vector<TimeValue> times = {LocalTime(2024, 3, 29, 23, 50), LocalTime(2024, 3, 30, 0, 1),
                                          LocalTime(2024, 3, 30, 23, 50), LocalTime(2024, 3, 31, 0, 3),
                                          LocalTime(2024, 3, 31, 19),     LocalTime(2024, 4, 1, 0, 30),
                                          LocalTime(2024, 4, 1, 0, 34)};
    const std::vector<double> values = {1, 2, 3, 4, 5, 6, 7};
    for (const int interval : {420, 18000}) {
        CandleCalc candles(interval);
        VolumeCalc volumes(interval);
        candles.Reload(times, values);
        volumes.Reload(times, values);
        std::vector<TimeValue> starts;
        for (const TimeValue t : times)
            if (starts.empty() || starts.back() != RoundTimeToPeriod(t, interval))
                starts.push_back(RoundTimeToPeriod(t, interval));
        ASSERT_EQ(candles.GetCount(), static_cast<int>(starts.size())) << interval;
        ASSERT_EQ(volumes.GetCount(), static_cast<int>(starts.size())) << interval;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(candles.GetCandles()[i].time, starts[i]) << interval << " bar " << i;
            EXPECT_EQ(volumes.GetBars()[i].time, starts[i]) << interval << " bar " << i;
        }
    }
}

// The bar series and volumes the indicators read are made from the bars when read: read between
// changes of every kind, they hold each bar as it is then.
TEST(CandleCalculator, TheSeriesIndicatorsReadFollowEveryChangeOfTheBars) {
    charts_test::CTimeZoneGuard guard("UTC");
    CandleCalc candles(60);
    VolumeCalc volumes(60);
    const auto expectSeries = [&](const char* step) {
        const IHLOCVData& series = *candles.GetHLOCVData();
        const SCandle* items = static_cast<const SCandle*>(candles.GetItems());
        ASSERT_EQ(series.GetCount(), candles.GetCount()) << step;
        for (int i = 0; i < candles.GetCount(); ++i) {
            EXPECT_EQ(series.GetTimes()[i], items[i].time) << step << ", bar " << i;
            EXPECT_EQ(series.GetOpen()[i], items[i].open) << step << ", bar " << i;
            EXPECT_EQ(series.GetHigh()[i], items[i].high) << step << ", bar " << i;
            EXPECT_EQ(series.GetLow()[i], items[i].low) << step << ", bar " << i;
            EXPECT_EQ(series.GetClose()[i], items[i].close) << step << ", bar " << i;
        }
        const std::vector<double>& v = *volumes.GetVolumes();
        ASSERT_EQ(v.size(), volumes.GetBars().size()) << step;
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i], static_cast<double>(volumes.GetBars()[i].volume)) << step << ", bar " << i;
    };
    const struct {
        const char* step;
        TimeValue time;
        double value;
    } steps[] = {{"the first value", 60, 10.0},
                 {"in the newest bar", 90, 12.0},
                 {"a new bar", 180, 8.0},
                 {"the newest bar's low", 200, 7.0},
                 {"late, in an earlier bar", 100, 5.0},
                 {"late, a bar between", 130, 9.0},
                 {"late, before every bar", 10, 11.0},
                 {"a bar after a gap", 600, 6.0}};
    for (const auto& s : steps) {
        candles.Append(s.value, s.time);
        volumes.Append(s.value, s.time);
        expectSeries(s.step);
    }
    candles.Reload(std::vector<TimeValue>{60, 70}, std::vector<double>{3.0, 4.0});
    volumes.Reload(std::vector<TimeValue>{60, 70}, std::vector<double>{3.0, 4.0});
    expectSeries("rebuilt with fewer bars");
}

TEST(CandleCalculator, TimeQueriesFindCandlesByStartAndSpan) {
    charts_test::CTimeZoneGuard guard("UTC");
    CandleCalc candles(60);
    EXPECT_EQ(candles.GetNextItemTime(0), 0);
    EXPECT_EQ(candles.FindItemNear(60), nullptr);
    candles.Reload(std::vector<TimeValue>{60, 90, 120, 240}, std::vector<double>{1.0, 2.0, 3.0, 4.0});
    const auto* first = static_cast<const SCandle*>(candles.GetItems());
    EXPECT_EQ(candles.FindItemContaining(60), first);  // the candle's first second is its own
    EXPECT_EQ(candles.FindItemContaining(119), first);
    EXPECT_EQ(candles.FindItemContaining(120), first + 1);
    EXPECT_EQ(candles.FindItemContaining(180), nullptr);
    EXPECT_EQ(candles.FindItemNear(89), first);
    EXPECT_EQ(candles.FindItemNear(90), nullptr);
    EXPECT_EQ(candles.GetNextItemTime(0), 60);
    EXPECT_EQ(candles.GetNextItemTime(70), 120);
    EXPECT_EQ(candles.GetNextItemTime(240), 0);
    double low = 0, high = 0;
    EXPECT_TRUE(candles.GetRange(60, 120, &low, &high));  // bars from 60, the last may start at 120
    EXPECT_EQ(low, 1.0);
    EXPECT_EQ(high, 3.0);
    EXPECT_FALSE(candles.GetRange(121, 240, &low, &high));  // none starts before 240

    VolumeCalc volumes(60);
    volumes.Reload(std::vector<TimeValue>{60, 90, 120}, std::vector<double>{5.0, 6.0, 7.0});
    EXPECT_TRUE(volumes.GetRange(60, 120, &low, &high));
    EXPECT_EQ(low, 11.0);
    EXPECT_EQ(high, 11.0);  // the bar at 120 is left out
    EXPECT_EQ(volumes.FindVolumeNear(125)->volume, 7);
    double last = 0;
    TimeValue when = 0;
    EXPECT_TRUE(volumes.GetLastValue(&last, &when));
    EXPECT_EQ(when, 120);
}

TEST(CandleCalculator, LastPriceCandlesCountTheTradesOfTheirSpan) {
    charts_test::CTimeZoneGuard guard("UTC");
    const std::vector<STradeItem> trades = {
        {1, 59, 1.0, 1, true},  {2, 60, 1.0, 2, true},    {3, 90, 1.0, 4, false},
        {4, 119, 1.0, 8, true}, {5, 120, 1.0, 16, false},
    };
    CandleLastCalc candles(60, &trades);
    candles.Reload(std::vector<TimeValue>{60, 120}, std::vector<double>{1.0, 2.0});
    EXPECT_EQ(candles.GetCandles()[0].buyVolume, 10);  // at the start counts, at start + interval not
    EXPECT_EQ(candles.GetCandles()[0].sellVolume, 4);
    EXPECT_EQ(candles.GetCandles()[1].sellVolume, 16);
}

TEST(VolumeCalculator, QuantitiesSumInSixtyFourBits) {
    charts_test::CTimeZoneGuard guard("UTC");
    VolumeCalc volumes(60);
    volumes.Append(3e9, 60);
    volumes.Append(3e9, 70);
    EXPECT_EQ(volumes.GetBars()[0].volume, 6000000000LL);
    EXPECT_DOUBLE_EQ((*volumes.GetVolumes())[0], 6e9);
    // Months by the calendar: the 31st in its month, 1 and 2 March in March's bar.
    VolumeCalc months(2592000);
    months.Reload(std::vector<TimeValue>{LocalTime(2024, 1, 31, 12), LocalTime(2024, 2, 1),
                                         LocalTime(2024, 3, 1), LocalTime(2024, 3, 2)},
                  std::vector<double>{1, 2, 3, 4});
    ASSERT_EQ(months.GetCount(), 3);
    EXPECT_EQ(months.GetBars()[2].volume, 7);
    EXPECT_EQ(months.GetBars()[2].time, LocalTime(2024, 3, 1));
}

}  // namespace
