// The indicator calculator on a chart built in memory and fed with minute trades: its values against
// values worked out here and against the chart's own computation, displacements, the incremental
// step, candle prices and times, and a chart left as it was.

#include <gtest/gtest.h>

#include <cmath>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/SeriesCalc.h"
#include "terminal/strategies/ChartWindow.h"
#include "terminal/strategies/IndicatorCalculator.h"
#include "terminal/strategies/StrategyTestSupport.h"

using strategies_test::CChartWindow;
using strategies_test::Library;
using strategies_test::Window;

namespace {

// The model name and data key together lead the calculator from a window to its data set, so the
// charts built here and the window info must carry the same strings.
constexpr const char* kModel = "TQBR SBER";
constexpr const char* kKey = "tabTradesMin.I_LAST";
// 28333333 x 60, so the 60-second candle of minute k opens exactly at kStart + 60 * k, the time
// the tests look values up by.
constexpr TimeValue kStart = 1699999980;  // a whole minute
constexpr int kMinutes = 60;

struct SMinute {
    double open, high, low, close;
};

// Prices depend on k alone, so a test can recompute the candle the chart should have built. The
// remainders make the closes rise and fall, which gives RSI both gains and losses. Minute 0 opens
// at 91 and closes at 89, with a high of 92.5 and a low of 88; minute 1 closes at 103.25.
SMinute MinuteOf(int k) {
    const double close = 100.0 + (k * 37 % 23) - 11 + k * 0.25;
    const double open = 100.0 + (k * 53 % 19) - 9 + k * 0.25;
    return {open, std::max(open, close) + 1.5, std::min(open, close) - 1.0, close};
}

// Builds a chart with one data set, feeds it sixty minutes of trades and binds it to Window(1) of
// the calculator. Tests then call the calculator and compare its answers with MinuteOf or with
// what the same data set computes for another consumer. A test that needs one more candle calls
// Trade(kMinutes), since the constructor stops at minute kMinutes - 1.
class CalculatorTest : public testing::Test {
protected:
    CalculatorTest() : chart(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr), window(chart) {
        chart.AddGraphModel(kModel, "SBER");
        model = chart.FindGraphModel(kModel);
        // The model takes ownership of the data set, so the pointer the tests use has to be looked
        // up again by key.
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kKey, kKey, true));
        data = model->FindCalcFunData(kKey);
        for (int k = 0; k < kMinutes; ++k) Trade(k);
        SStrategyWindowInfo info;
        info.modelName = kModel;
        info.dataKey = kKey;
        info.window = &window;
        calculator.SetWindowInfo(Window(1), info);
    }
    // Four trades in minute k: open, high, low, close.
    void Trade(int k) {
        // The four times rise and stay inside one minute, so the first trade becomes the candle's
        // open and the last its close. For k = 1 they fall at kStart + 61, 70, 80 and 110.
        const SMinute m = MinuteOf(k);
        const TimeValue t = kStart + 60 * k;
        data->AppendValue(m.open, t + 1);
        data->AppendValue(m.high, t + 10);
        data->AppendValue(m.low, t + 20);
        data->AppendValue(m.close, t + 50);
    }
    SIndicatorValuesEx Indicator(const char* function, std::vector<CVarType> parameters = {},
                                 unsigned line = 0, int ox = 0, double oy = 0.0) {
        // The record starts with an empty parameter list handed to its constructor. An empty
        // argument here leaves the constructor's result in place, which is how Indicator("RSI")
        // gets by without a period.
        SIndicatorValuesEx record(function, {}, ox, oy, 0, 0, &Library());
        if (!parameters.empty()) record.parameters = std::move(parameters);
        record.SetLineIndex(line);
        return record;
    }
    // Declaration order matters: the window is built from the chart, and members are destroyed in
    // reverse, so the calculator goes first, while the window and data set it is bound to still
    // exist.
    QvGraph::CGraph chart;
    CChartWindow window;
    QvGraph::CGraphModel* model;
    QvGraph::CCalcFunData* data;
    CStrategyIndicatorCalculator calculator;
};

// Wilder's relative strength index of the closes, first value at index `period`.
std::vector<double> WorkedRsi(const std::vector<double>& close, int period) {
    std::vector<double> out;
    // The seed is the plain average of the first `period` rises and falls, so `close` must hold
    // more than `period` prices. With 60 closes and a period of 14 the result has 46 values.
    double gain = 0, loss = 0;
    for (int i = 1; i <= period; ++i) {
        const double d = close[i] - close[i - 1];
        (d > 0 ? gain : loss) += std::fabs(d);
    }
    gain /= period;
    loss /= period;
    // The same figure as 100 - 100 / (1 + gain / loss), but written so that a run without losses
    // gives 100 instead of dividing by zero.
    out.push_back(100.0 * gain / (gain + loss));
    for (size_t i = period + 1; i < close.size(); ++i) {
        const double d = close[i] - close[i - 1];
        // Each average keeps period - 1 parts of its old value and takes one part of the new
        // change. With period 14, a gain of 2 and a rise of 16 give (2 x 13 + 16) / 14 = 3, while
        // a loss of 1.4 fades to 1.3.
        gain = (gain * (period - 1) + (d > 0 ? d : 0)) / period;
        loss = (loss * (period - 1) + (d < 0 ? -d : 0)) / period;
        out.push_back(100.0 * gain / (gain + loss));
    }
    return out;
}

}  // namespace

// 100 - 200 would be negative, so the time comes back unshifted as 100, not cut to zero. A result
// of exactly zero is still a valid shift.
TEST(ShiftTimeTest, ShiftsUnlessTheResultWouldBeNegative) {
    EXPECT_EQ(ShiftTime(1000, -120), 880);
    EXPECT_EQ(ShiftTime(1000, 120), 1120);
    EXPECT_EQ(ShiftTime(100, 200), 300);
    EXPECT_EQ(ShiftTime(100, -200), 100);
    EXPECT_EQ(ShiftTime(100, -100), 0);
}

TEST_F(CalculatorTest, FullComputationGivesTheWorkedValuesAtTheirCandles) {
    std::vector<double> closes;
    for (int k = 0; k < kMinutes; ++k) closes.push_back(MinuteOf(k).close);
    SIndicatorValuesEx sma = Indicator("SMA", {CVarType(3.0)});
    calculator.CalculateIndicator(Window(1), sma);
    // A three-candle average first exists at candle 2, so 60 candles give 58 values. That first
    // one is (89 + 103.25 + 94.5) / 3, about 95.58.
    ASSERT_EQ(sma.GetValueCount(Window(1)), static_cast<size_t>(kMinutes - 2));
    for (int k = 2; k < kMinutes; ++k) {
        CVarType value;
        ASSERT_TRUE(sma.GetValueAt(Window(1), kStart + 60 * k, value)) << k;
        EXPECT_EQ(value.GetType(), VT_R8);
        EXPECT_NEAR(value.GetDouble(), (closes[k] + closes[k - 1] + closes[k - 2]) / 3, 1e-9) << k;
    }

    SIndicatorValuesEx rsi = Indicator("RSI", {CVarType(14.0)});
    calculator.CalculateIndicator(Window(1), rsi);
    const std::vector<double> worked = WorkedRsi(closes, 14);
    ASSERT_EQ(rsi.GetValueCount(Window(1)), worked.size());
    for (size_t i = 0; i < worked.size(); ++i) {
        CVarType value;
        // Fourteen changes need fifteen closes, so worked[0] belongs to candle 14, at kStart +
        // 840.
        ASSERT_TRUE(rsi.GetValueAt(Window(1), kStart + 60 * static_cast<TimeValue>(i + 14), value)) << i;
        EXPECT_NEAR(value.GetDouble(), worked[i], 1e-9) << i;
    }
}

// The expected values come from the data set itself, asked by a second consumer, so this checks
// line choice and displacement, not the formulas. The cases cover a line other than the first and
// shifts both ways in time and value.
TEST_F(CalculatorTest, LinesAndShiftsFollowTheChartsOwnComputation) {
    const struct {
        const char* function;
        std::vector<CVarType> parameters;
        unsigned line;
        int ox;
        double oy;
    } cases[] = {
        {"MACD", {CVarType(12.0), CVarType(26.0), CVarType(9.0)}, 1, 0, 0.0},
        {"BBANDS", {CVarType(5.0), CVarType(2.0), CVarType(2.0), CVarType(0.0)}, 2, 0, 0.0},
        {"BBANDS", {CVarType(5.0), CVarType(2.0), CVarType(2.0), CVarType(0.0)}, 0, -2, 0.5},
        {"RSI", {CVarType(14.0)}, 0, 3, -1.0},
    };
    // Its address is what identifies the consumer to the data set; the value is not used.
    int consumer = 0;
    for (const auto& c : cases) {
        SIndicatorValuesEx record = Indicator(c.function, c.parameters, c.line, c.ox, c.oy);
        calculator.CalculateIndicator(Window(1), record);
        // The chart's own candles and indicator of the same data.
        data->Attach(&consumer, QvGraph::kGraphCandles, 60, 0, 0, 0, 0, 0);
        int compatibility = 0, input = 0;
        ASSERT_TRUE(data->AttachIndicator("own", &consumer, c.function, c.parameters, compatibility, input));
        QvGraph::CIndicatorTimes times;
        const SeriesOutputs* outputs = nullptr;
        const int n = data->GetIndicatorTimes(&consumer, "own", times, outputs);
        ASSERT_GT(n, 0) << c.function;
        const SSeriesValues& line = *(*outputs)[c.line];
        ASSERT_EQ(record.GetValueCount(Window(1)), static_cast<size_t>(line.GetSize())) << c.function;
        for (int i = 0; i < line.GetSize(); ++i) {
            CVarType value;
            // The time shift counts candles and becomes seconds here: -2 looks 120 seconds before
            // the chart's time, 3 looks 180 seconds after it. The value shift is added to the
            // chart's figure.
            ASSERT_TRUE(record.GetValueAt(Window(1), times[i] + 60 * c.ox, value)) << c.function << " " << i;
            EXPECT_DOUBLE_EQ(value.GetDouble(), line.GetValue(i) + c.oy) << c.function << " " << i;
        }
        // The next case attaches the same consumer and the name "own" again, so this case's
        // candles and indicator have to go first.
        data->Detach(&consumer);
    }
}

TEST_F(CalculatorTest, TheIncrementalStepStoresTheNewestValueAsADouble) {
    SIndicatorValuesEx doji = Indicator("CDLDOJI");
    ASSERT_EQ(doji.GetOutputCount(), 1u);
    calculator.CalculateIndicator(Window(1), doji);
    CVarType value;
    ASSERT_TRUE(doji.GetValueAt(Window(1), kStart + 60 * (kMinutes - 1), value));
    EXPECT_EQ(value.GetType(), VT_R8);  // an integer function's values too

    SIndicatorValuesEx sma = Indicator("SMA", {CVarType(3.0)}, 0, -2);
    calculator.CalculateIndicator(Window(1), sma);
    const size_t before = sma.GetValueCount(Window(1));
    // Opens a 61st candle, so the update has exactly one new value to add and the SMA count goes
    // from 58 to 59.
    Trade(kMinutes);
    calculator.UpdateIndicator(Window(1), sma);
    calculator.UpdateIndicator(Window(1), doji);
    EXPECT_EQ(sma.GetValueCount(Window(1)), before + 1);
    // Two minutes earlier than its candle.
    const TimeValue newest = kStart + 60 * kMinutes;
    ASSERT_TRUE(sma.GetValueAt(Window(1), newest - 120, value));
    const double expected =
        (MinuteOf(kMinutes).close + MinuteOf(kMinutes - 1).close + MinuteOf(kMinutes - 2).close) / 3;
    EXPECT_NEAR(value.GetDouble(), expected, 1e-9);
    // The doji record has no time shift, so its new value lies at the candle's own time, unlike
    // the SMA's.
    ASSERT_TRUE(doji.GetValueAt(Window(1), newest, value));
    EXPECT_EQ(value.GetType(), VT_R8);
}

TEST_F(CalculatorTest, ALineTheFunctionLacksStoresNothingInEitherStep) {
    // Line 2 of MACD, then the function changed under it, as an edited configuration may leave it.
    SIndicatorValuesEx record = Indicator("MACD", {}, 2);
    ASSERT_EQ(record.GetLineIndex(), 2u);
    record.functionName = "SMA";
    record.parameters = {CVarType(3.0)};
    calculator.CalculateIndicator(Window(1), record);
    EXPECT_FALSE(record.HasValues(Window(1)));
    calculator.UpdateIndicator(Window(1), record);
    EXPECT_FALSE(record.HasValues(Window(1)));
}

TEST_F(CalculatorTest, WithoutEntryDataSetOrChartNothingIsComputed) {
    SIndicatorValuesEx sma = Indicator("SMA", {CVarType(3.0)});
    // Window(2) was never bound, so this planted value can disappear only if the calculation
    // clears old values before it finds there is nothing to compute.
    sma.AddValue(Window(2), 60, CVarType(1.0));
    calculator.CalculateIndicator(Window(2), sma);
    EXPECT_FALSE(sma.HasValues(Window(2)));  // cleared all the same
    // This window is bound to a real model, but no data set was added under the key, so the lookup
    // fails one step later than for Window(2).
    SStrategyWindowInfo missing;
    missing.modelName = kModel;
    missing.dataKey = "tabTradesMin.I_BID";
    missing.window = &window;
    calculator.SetWindowInfo(Window(3), missing);
    calculator.CalculateIndicator(Window(3), sma);
    EXPECT_FALSE(sma.HasValues(Window(3)));
    EXPECT_EQ(calculator.GetNextCandleTime(Window(3), 0), 0);
    window.withChart = false;
    // Starts with a value in it, so an empty result proves the call cleared the vector instead of
    // just returning.
    std::vector<CVarType> values{CVarType(1.0)};
    calculator.GetCandleValues(Window(1), 0, kStart, kStart, values);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(calculator.GetNextCandleTime(Window(1), 0), 0);
    // The indicators compute without the chart: only the candle questions need it.
    calculator.CalculateIndicator(Window(1), sma);
    EXPECT_TRUE(sma.HasValues(Window(1)));
}

TEST_F(CalculatorTest, CandlePricesAndTimesAreTheCandleCalculators) {
    // Fields 0 and 7 both give the close. The prices are compared exactly, because a candle should
    // carry the trade's price through unchanged.
    const struct {
        int field;
        double (*price)(const SMinute&);
    } fields[] = {{0, [](const SMinute& m) { return m.close; }},
                  {1, [](const SMinute& m) { return m.open; }},
                  {2, [](const SMinute& m) { return m.high; }},
                  {3, [](const SMinute& m) { return m.low; }},
                  {7, [](const SMinute& m) { return m.close; }}};
    for (const auto& f : fields) {
        std::vector<CVarType> values;
        // The end lies 30 seconds into minute 5, and the candle that contains it still counts, so
        // the answer is candles 3, 4 and 5.
        calculator.GetCandleValues(Window(1), f.field, kStart + 60 * 3, kStart + 60 * 5 + 30, values);
        ASSERT_EQ(values.size(), 3u) << f.field;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(values[i].GetDouble(), f.price(MinuteOf(3 + i))) << f.field;
    }
    std::vector<CVarType> values;
    // The range is reversed, from minute 2 back to minute 1, and gives no candles.
    calculator.GetCandleValues(Window(1), 0, kStart + 120, kStart + 60, values);
    EXPECT_TRUE(values.empty());
    // Past the last candle there is none: the vector ends empty.
    calculator.GetCandleValues(Window(1), 0, kStart + 60 * (kMinutes - 2), kStart + 60 * (kMinutes + 1),
                               values);
    EXPECT_TRUE(values.empty());

    // The answer is the first candle later than the given time, so 0 finds the first one and a
    // candle's own time finds its successor. Zero also means that no later candle exists.
    EXPECT_EQ(calculator.GetNextCandleTime(Window(1), 0), kStart);
    EXPECT_EQ(calculator.GetNextCandleTime(Window(1), kStart), kStart + 60);
    EXPECT_EQ(calculator.GetNextCandleTime(Window(1), kStart + 60 * (kMinutes - 1)), 0);
}

// The calculator keeps its own candles and indicators on the data set while the window is entered,
// taking each new row as the chart's draws do; the chart's own stay as they were, and the calculator's
// go with the window.
TEST_F(CalculatorTest, ItsCandlesStayBesideTheChartsUntilTheWindowGoes) {
    int consumer = 0;
    data->Attach(&consumer, QvGraph::kGraphCandles, 60, 0, 0, 0, 0, 0);
    int compatibility = 0, input = 0;
    ASSERT_TRUE(data->AttachIndicator("SMA (3)", &consumer, "SMA", {CVarType(3.0)}, compatibility, input));
    CStrategyIndicatorCalculator::Indicators indicators;
    // The display name is both the key in the strategy's map and the name the calculator registers
    // on the data set, so the HasIndicator checks below depend on it.
    const std::string sma = Indicator("SMA", {CVarType(3.0)}).GetDisplayName();
    const std::string rsi = Indicator("RSI").GetDisplayName();
    for (SIndicatorValuesEx record : {Indicator("SMA", {CVarType(3.0)}), Indicator("RSI"), Indicator("MACD")})
        indicators.emplace(record.GetDisplayName(), record);
    calculator.CalculateAll(Window(1), indicators);
    std::vector<CVarType> values;
    calculator.GetCandleValues(Window(1), 0, kStart, kStart, values);
    calculator.GetNextCandleTime(Window(1), 0);
    // One entry is the test consumer's and one the calculator's: three indicators and two candle
    // queries share a single set of candles.
    EXPECT_EQ(data->GetSeriesCalcs().size(), 2u);
    for (const auto& [name, record] : indicators) EXPECT_TRUE(record.HasValues(Window(1))) << name;

    // A new candle: the calculator's step reads what the chart's own indicator computed.
    Trade(kMinutes);
    calculator.UpdateAll(Window(1), indicators);
    double chartValue = 0;
    TimeValue chartTime = 0;
    ASSERT_TRUE(data->GetLastIndicatorValue(&consumer, "SMA (3)", chartValue, chartTime));
    CVarType value;
    ASSERT_TRUE(indicators.at(sma).GetValueAt(Window(1), chartTime, value));
    EXPECT_DOUBLE_EQ(value.GetDouble(), chartValue);
    EXPECT_EQ(chartTime, kStart + 60 * kMinutes);

    // An indicator the strategy no longer has stops being computed.
    indicators.erase(rsi);
    // Removal happens on this pass: the calculator compares what it registered with the map it is
    // given, drops RSI and keeps SMA.
    calculator.CalculateAll(Window(1), indicators);
    EXPECT_FALSE(data->HasIndicator(&calculator, rsi));
    EXPECT_TRUE(data->HasIndicator(&calculator, sma));

    calculator.RemoveWindow(Window(1));
    EXPECT_EQ(data->GetSeriesCalcs().size(), 1u);
    // The count alone could hide the wrong entry being removed, so the surviving one is checked to
    // be the chart's, with its indicator still attached.
    EXPECT_NE(data->FindSeriesCalc(&consumer), nullptr);
    EXPECT_TRUE(data->HasIndicator(&consumer, "SMA (3)"));
}

// Another window interface or data key: the candles leave the old set and go onto the new one.
TEST_F(CalculatorTest, ANewBindingOfTheWindowMovesItsCandles) {
    QvGraph::CGraph other(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr);
    other.AddGraphModel(kModel, "SBER");
    QvGraph::CGraphModel* otherModel = other.FindGraphModel(kModel);
    otherModel->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&other, otherModel, kKey, kKey, true));
    QvGraph::CCalcFunData* otherData = otherModel->FindCalcFunData(kKey);
    // One trade in each of five minutes makes five candles, a count that cannot be confused with
    // the sixty of the first chart.
    for (int k = 0; k < 5; ++k) otherData->AppendValue(MinuteOf(k).close, kStart + 60 * k + 5);
    CChartWindow otherWindow(other);

    EXPECT_EQ(calculator.GetNextCandleTime(Window(1), 0), kStart);
    EXPECT_EQ(data->GetSeriesCalcs().size(), 1u);
    // A copy of the stored binding with the window alone replaced. The model name and key stay the
    // same and now lead to the second chart's data set.
    SStrategyWindowInfo info = *calculator.FindWindowInfo(Window(1));
    info.window = &otherWindow;
    calculator.SetWindowInfo(Window(1), info);
    // The old set is released by the new binding itself, before any query reaches the new one.
    EXPECT_TRUE(data->GetSeriesCalcs().empty());
    std::vector<TimeValue> times;
    calculator.GetCandleTimes(Window(1), times);
    EXPECT_EQ(times.size(), 5u);
    EXPECT_EQ(otherData->GetSeriesCalcs().size(), 1u);
    // The second chart and its window are locals, destroyed before the fixture's calculator, so
    // the binding to them has to end inside the test.
    calculator.RemoveWindow(Window(1));
    EXPECT_TRUE(otherData->GetSeriesCalcs().empty());
}
