// The point-and-figure and market-profile calculators: their worked rules (box rounding, reversal,
// the dropped first column, trades at a column's time, point of control and value area, the tolerant
// floor, live values) and whole series against the second model beside the tests (columns_model.py).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/PointFigureCalc.h"
#include "terminal/charts/ProfileCalc.h"
#include "terminal/charts/TimeAxis.h"

using namespace QvGraph;

namespace {

// Prices stand in open, high, low, close order, the order in which the tests write them and
// WriteCandles prints them; SourceOf reorders them for SCandle.
struct SBarIn {
    TimeValue time;
    double open, high, low, close;
};

// A source candle series as the candle calculator would hand it on.
CandleData SourceOf(const std::vector<SBarIn>& bars) {
    CandleData data;
    // SCandle takes the close second, before high and low, so the fields are named one by one
    // here. Passing b's members in their own order would compile just as well and swap prices.
    for (const SBarIn& b : bars) data.Append(SCandle{b.time, b.open, b.close, b.high, b.low, 0, 0});
    return data;
}

// Candles of closes one minute apart from 10:00 UTC of a day; the last one is the forming candle.
std::vector<SBarIn> CloseBars(const std::vector<double>& closes, TimeValue start = 86400 * 19000 + 36000) {
    // The default start is 10:00 UTC of day 19000 since the epoch (36000 s are ten hours). Open,
    // high, low and close are all the same value, so a candle has no wicks and its close alone
    // moves the columns.
    std::vector<SBarIn> bars;
    for (std::size_t i = 0; i < closes.size(); ++i)
        bars.push_back({start + 60 * static_cast<TimeValue>(i), closes[i], closes[i], closes[i], closes[i]});
    return bars;
}

// Runs one full calculation and returns the columns by value, because the calculator and its
// candles end with this call. The calculator gets pointers, so data is declared before it and
// outlives it. Trades and axis are optional, and an axis passed in is filled with the column
// times.
std::vector<SXOColumn> XOColumnsOf(const std::vector<SBarIn>& bars, SXOParams params,
                                   const std::vector<STradeItem>* trades = nullptr,
                                   CNonLinearAxis* axis = nullptr) {
    const CandleData data = SourceOf(bars);
    XOCalc calc(params, trades, &data, axis);
    calc.Recalculate();
    return calc.GetColumns();
}

// Boxes of a column, start and end.
std::pair<int, int> BoxesOf(const SXOColumn& c, double size) {
    // Rounds rather than truncates: with a fractional box size the quotient may come out a hair
    // below the whole number, and a cast alone would then give one box too few.
    return {static_cast<int>(std::lround(c.start / size)), static_cast<int>(std::lround(c.end / size))};
}

// The guard is a member, so each test gets UTC before its body runs and the former zone back
// afterwards. Day changes and the clock times in messages are expected in UTC; without it they
// would follow the zone of the machine.
class ColumnsCalcTest : public testing::Test {
protected:
    charts_test::CTimeZoneGuard zone{"UTC"};
};

}  // namespace

TEST_F(ColumnsCalcTest, BoxesRoundToTheNearestHalvesUpward) {
    // BoxIndex needs neither candles nor a Recalculate, only the box size of the parameters.
    const CandleData none;
    const XOCalc calc(SXOParams{10, 3, kXOClose}, nullptr, &none, nullptr);
    const struct {
        double price;
        int box;
    } cases[] = {{100, 10}, {104, 10}, {104.99, 10}, {105, 11}, {106, 11}, {4.9, 0}, {5, 1}};
    // A box is the price divided by the size, halves upward: 104.99 / 10 = 10.499 gives 10, 105 /
    // 10 = 10.5 gives 11, and 5 / 10 = 0.5 already gives 1.
    for (const auto& c : cases) EXPECT_EQ(calc.BoxIndex(c.price), c.box) << c.price;
}

TEST_F(ColumnsCalcTest, ReversalStartsTheNextColumnOneBoxAwayAndTheNewestCandleNeverCounts) {
    // Box 10, reversal 3: up to box 15; 13 changes nothing; 12 starts an O column from 14 down to 12.
    const std::vector<double> closes = {100, 150, 130, 120, 118, 999};
    // 130 is box 13, two below the top of 15 and short of the reversal of three. 120 is box 12,
    // exactly three below, and turns the column. 118 rounds to box 12 again and adds nothing, and
    // 999 is the newest candle, so it starts no third column.
    const auto columns = XOColumnsOf(CloseBars(closes), SXOParams{10, 3, kXOClose});
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(BoxesOf(columns[0], 10), std::make_pair(10, 15));
    EXPECT_EQ(BoxesOf(columns[1], 10), std::make_pair(14, 12));
    // A column carries the time of the candle that caused the reversal, here the fourth at 10:03,
    // not that of the top before it.
    EXPECT_EQ(columns[1].time, CloseBars(closes)[3].time);
    // Hi and Lo read closes as Close does.
    for (const int type : {kXOHigh, kXOLow}) {
        const auto same = XOColumnsOf(CloseBars(closes), SXOParams{10, 3, type});
        ASSERT_EQ(same.size(), 2u);
        EXPECT_EQ(BoxesOf(same[1], 10), std::make_pair(14, 12));
    }
    // The forming candle: only a newer candle lets 80 count.
    EXPECT_EQ(XOColumnsOf(CloseBars({100, 150, 120, 80}), SXOParams{10, 3, kXOClose}).back().end, 120);
    // With a fifth candle the 80 is no longer the newest, so the falling column runs on from box
    // 12 to box 8.
    EXPECT_EQ(XOColumnsOf(CloseBars({100, 150, 120, 80, 80}), SXOParams{10, 3, kXOClose}).back().end, 80);
}

TEST_F(ColumnsCalcTest, AShortFirstColumnIsDroppedAndItsStartGoesToTheSecond) {
    // The first move sets the direction (up to 12, two boxes); the reversal to 9 makes a second column.
    const auto columns = XOColumnsOf(CloseBars({100, 120, 90, 90}), SXOParams{10, 3, kXOClose});
    // 100 to 120 is a move of two boxes, less than the reversal of three, so that column goes. The
    // second would have begun at box 11, one below the top, but takes over the dropped column's
    // start at box 10. The repeated 90 at the end is there to make the first 90 count.
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(BoxesOf(columns[0], 10), std::make_pair(10, 9));
    // Three boxes stay.
    const auto kept = XOColumnsOf(CloseBars({100, 130, 100, 100}), SXOParams{10, 3, kXOClose});
    // 100 to 130 is a move of exactly three boxes, which is enough to keep the first column.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(BoxesOf(kept[0], 10), std::make_pair(10, 13));
}

TEST_F(ColumnsCalcTest, TradesCountInTheColumnBeforeTheirTimeAndDaysAreMarked) {
    // Columns up 10-15, down 14-11, up 12-16; a new day begins during the second.
    const TimeValue start = 86400 * 19000 + 86400 - 180;
    // The start is 23:57 UTC, so bars[3] falls on midnight. bars[2] at 23:59 turns the column down
    // and bars[4] at 00:01 turns it up again; the second 160 is the forming candle.
    std::vector<SBarIn> bars = CloseBars({100, 150, 110, 110, 160, 160}, start);
    // The trades stand newest first here, while the random walk below passes them oldest first;
    // the sums must go by time and not by position.
    const std::vector<STradeItem> trades = {{1, bars[4].time, 150, 7, true},  // at the third column's time
                                            {2, bars[2].time + 5, 111, 3, false},
                                            {3, bars[0].time - 60, 99, 100, true}};
    CNonLinearAxis axis(nullptr, 5);
    const auto columns = XOColumnsOf(bars, SXOParams{10, 3, kXOClose}, &trades, &axis);
    ASSERT_EQ(columns.size(), 3u);
    // The buy of 7 is stamped exactly with the third column's start and still belongs to the
    // second. A trade at a column's own time counts before it.
    EXPECT_EQ(columns[1].buyVolume, 7);
    EXPECT_EQ(columns[1].sellVolume, 3);
    // The buy of 100 a minute before the first column belongs to no column, so it must not show up
    // in the first one either.
    EXPECT_EQ(columns[0].buyVolume + columns[2].buyVolume, 0);
    EXPECT_EQ(columns[1].newDay, 1);
    // The midnight candle stands at 110 within the falling column, and that price marks where the
    // new day begins.
    EXPECT_EQ(columns[1].dayPrice, 110);
    EXPECT_EQ(columns[0].newDay, 0);
    // The calculator hands the axis one time for each column, that of the candle which began it,
    // so the axis has three entries for six candles.
    EXPECT_EQ(axis.GetTimes(), (std::vector<TimeValue>{bars[0].time, bars[2].time, bars[4].time}));
}

namespace {

// The command runs through the shell, which splits it at spaces, so paths put into the arguments
// must not contain any.
std::string ModelCommand(const std::string& arguments) {
    return std::string("/usr/bin/python3 ") + CHARTS_TEST_DIR + "/columns_model.py " + arguments;
}

void WriteCandles(const std::string& path, const std::vector<SBarIn>& bars) {
    std::ofstream file(path);
    // Ten significant digits keep a price whole but drop the noise of repeated additions of 0.1,
    // so the second model reads 500.3 and not a long binary tail.
    file.precision(10);
    for (const SBarIn& b : bars)
        file << b.time << ',' << b.open << ',' << b.high << ',' << b.low << ',' << b.close << '\n';
}

// A random walk of one-minute candles over two days, with equal times now and then.
std::vector<SBarIn> RandomWalkBars(unsigned seed, int count, double tick) {
    // A fixed seed repeats the same walk on each run. The standard leaves the distributions'
    // algorithm to the library, so another library may give other candles; the tests hold all the
    // same, as both models read the same bars.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> move(-6, 6), reach(0, 4), gap(0, 12);
    std::vector<SBarIn> bars;
    double price = 500;
    TimeValue t = 86400 * 19000 + 80000;
    for (int i = 0; i < count; ++i) {
        const double open = price;
        // The close stays at ten ticks or more, and the reach below takes a low at most four ticks
        // further down, so prices stay positive.
        price = std::max(10 * tick, price + move(random) * tick);
        // Values in braces are evaluated left to right, so the high's reach is drawn before the
        // low's. Drawing them in another order would change the whole walk of a seed.
        bars.push_back({t, open, std::max(open, price) + reach(random) * tick,
                        std::min(open, price) - reach(random) * tick, price});
        // One draw in thirteen on average leaves the time as it is, which gives the next candle
        // the same time as this one.
        t += gap(random) == 0 ? 0 : 60;
    }
    return bars;
}

}  // namespace

TEST_F(ColumnsCalcTest, ColumnsOfARandomWalkMatchTheSecondModel) {
    QTemporaryDir folder;
    const std::string in = folder.filePath("candles.csv").toStdString();
    const std::string trades = folder.filePath("trades.csv").toStdString();
    const std::string out = folder.filePath("columns.csv").toStdString();
    for (const int type : {kXOClose, kXOHighLow})
        for (const int reversal : {1, 3}) {
            // Ticks of 0.5 and boxes of 2.5 are exact in binary, so prices carry no rounding noise
            // into the comparison. The seed differs for each type and reversal, so the four runs
            // see different walks.
            const std::vector<SBarIn> bars =
                RandomWalkBars(static_cast<unsigned>(type * 10 + reversal), 3000, 0.5);
            std::vector<STradeItem> deals;
            // Every 97th candle gets a trade, of 1 to 50 lots. Where the index divides by three it
            // has the candle's exact time and may hit the start of a column; the others come 20
            // seconds later.
            for (std::size_t i = 5; i < bars.size(); i += 97)
                deals.push_back({i, bars[i].time + (i % 3 == 0 ? 0 : 20), bars[i].close,
                                 static_cast<int>(i % 50 + 1), i % 2 == 0});
            WriteCandles(in, bars);
            {
                // The inner block closes the file, and so writes out its buffer, before the second
                // model is started to read it.
                std::ofstream file(trades);
                for (const STradeItem& d : deals)
                    file << d.time << ',' << d.quantity << ',' << (d.buy ? 1 : 0) << '\n';
            }
            // A failed run must end the test here: the output path is shared by the four runs, and
            // the loop below could otherwise read the columns of the run before.
            ASSERT_EQ(std::system(ModelCommand("xo " + in + " " + out + " 2.5 " + std::to_string(reversal) +
                                               " " + std::to_string(type) + " " + trades)
                                      .c_str()),
                      0);
            const auto columns = XOColumnsOf(bars, SXOParams{2.5, reversal, type}, &deals);
            std::ifstream file(out);
            std::string line;
            std::size_t i = 0;
            for (; std::getline(file, line); ++i) {
                // Stops before columns[i] would read past the end when the second model has more
                // columns than the calculator.
                ASSERT_LT(i, columns.size());
                SXOColumn e{};
                int newDay = 0;
                char comma;
                std::istringstream row(line);
                row >> e.time >> comma >> e.start >> comma >> e.end >> comma >> e.dayPrice >> comma >>
                    newDay >> comma >> e.buyVolume >> comma >> e.sellVolume;
                const SXOColumn& c = columns[i];
                EXPECT_EQ(c.time, e.time) << i;
                EXPECT_DOUBLE_EQ(c.start, e.start) << i;
                EXPECT_DOUBLE_EQ(c.end, e.end) << i;
                EXPECT_DOUBLE_EQ(c.dayPrice, e.dayPrice) << i;
                EXPECT_EQ(c.newDay, newDay) << i;
                EXPECT_EQ(c.buyVolume, e.buyVolume) << i;
                EXPECT_EQ(c.sellVolume, e.sellVolume) << i;
            }
            // The loop ends with the second model's file, so this count is what catches extra
            // columns of the calculator.
            EXPECT_EQ(i, columns.size()) << type << " " << reversal;
            // An empty or nearly empty result on both sides would match too; more than 20 columns
            // show that something was compared.
            EXPECT_GT(i, 20u);
        }
}

TEST_F(ColumnsCalcTest, TheTolerantFloorTakesAHairBelowAnIntegerAsIt) {
    const struct {
        double x;
        int floor;
    } cases[] = {{2.9996, 3}, {2.998, 2}, {3.0, 3}, {2.5, 2}, {-0.0004, 0}, {-1.5, -2}};
    // A quotient of price and step can fall just short: (100.3 - 100.0) / 0.1 comes out slightly
    // under 3, and a plain floor would put it a row too low. The tolerance lies between 0.0004,
    // which is lifted, and 0.002, which is not. Below zero it still rounds down, -1.5 to -2.
    for (const auto& c : cases) EXPECT_EQ(TolerantFloor(c.x), c.floor) << c.x;
}

TEST_F(ColumnsCalcTest, PointOfControlAndValueAreaOfTheWorkedCounts) {
    const struct {
        std::vector<unsigned> counts;
        int poc, low, high;
    } cases[] = {
        // The tie goes to the row nearer the middle; rows 2 and 3 (8) outweigh row 0 (2).
        {{2, 5, 3, 5, 1}, 1, 1, 3},
        // Rows 4 and 5 (6 against 5), then rows 2 and 1 (5 against 1): 20 of 22 letters.
        {{1, 2, 3, 9, 4, 2, 1}, 3, 1, 5},
        {{4}, 0, 0, 0},
        {{3, 3}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // The area grows from the point of control by the heavier pair of neighbouring rows until
        // its share is large enough. In the first case 5 + 8 = 13 of 16 letters suffice. In the
        // second 9 + 6 = 15 of 22, about 68 percent, do not, so rows 2 and 1 follow. For two equal
        // rows the upper one is the point of control.
        const int poc = PointOfControl(c.counts);
        EXPECT_EQ(poc, c.poc);
        // No expected bound is -1, so a bound that ValueArea leaves unset fails the check.
        int low = -1, high = -1;
        ValueArea(c.counts, poc, low, high);
        EXPECT_EQ(low, c.low) << c.counts.size();
        EXPECT_EQ(high, c.high) << c.counts.size();
    }
}

TEST_F(ColumnsCalcTest, ProfilesCoverTheirCandlesRowsAndStartAnewAfterTheirPeriod) {
    // Step 0.1, two-candle periods of a minute each: a candle from 100.0 to 100.25 covers rows 0 to 2.
    const TimeValue day = 86400 * 19000;
    const CandleData data = SourceOf({{day, 100.0, 100.25, 100.0, 100.2},
                                      {day + 60, 100.2, 100.3, 100.1, 100.3},
                                      {day + 120, 100.3, 100.3, 100.2, 100.2}});
    // The period is 60 seconds times two candles, 120 seconds, so the third candle at day + 120
    // opens the second profile.
    MarketProfileCalc calc(SProfileParams{60, 2, 0.1}, &data);
    calc.Recalculate();
    const auto& profiles = calc.GetProfiles();
    ASSERT_EQ(profiles.size(), 2u);  // the third candle starts exactly a period later
    const SMarketProfile& p = profiles[0];
    EXPECT_EQ(p.rows, 4);
    // The first candle covers rows 0 to 2 and the second, from 100.1 to 100.3, rows 1 to 3; rows 1
    // and 2 therefore hold two letters.
    EXPECT_EQ(p.counts, (std::vector<unsigned>{1, 2, 2, 1}));
    EXPECT_EQ(p.At(0, 0), 0);
    // The second argument of At is the place within the row, not the candle: the top row's first
    // letter is 1, since the first candle never reached it.
    EXPECT_EQ(p.At(3, 0), 1);
    EXPECT_EQ(p.openRow, 0);
    EXPECT_EQ(p.closeRow, 3);
    EXPECT_EQ(p.lastLetter, 1);
    EXPECT_NEAR(profiles[1].base, 100.2, 1e-9);
    EXPECT_EQ(profiles[1].time, day + 120);
    // The bar of each period: the first open, the extremes and the last close.
    const IHLOCVData& bars = *calc.GetHLOCVData();
    EXPECT_EQ(bars.GetOpen()[0], 100.0);
    EXPECT_EQ(bars.GetHigh()[0], 100.3);
    EXPECT_EQ(bars.GetLow()[0], 100.0);
    EXPECT_EQ(bars.GetClose()[0], 100.3);
    const auto* summary = static_cast<const SProfileSummary*>(calc.FindItemNear(day + 30));
    ASSERT_NE(summary, nullptr);
    EXPECT_NEAR(summary->high, 100.3, 1e-9);
    // The step to the next item is a whole profile, not a candle, so it skips day + 60.
    EXPECT_EQ(calc.GetNextItemTime(day), day + 120);
}

TEST_F(ColumnsCalcTest, ALiveValueBelowTheProfileAddsRowsUnderItAndKeepsTheOpenPrice) {
    RawMarketProfileCalc calc(SProfileParams{60, 30, 0.1});
    const TimeValue day = 86400 * 19000 + 36000;
    for (const auto& [t, v] :
         std::vector<std::pair<TimeValue, double>>{{day, 100.0}, {day + 10, 100.3}, {day + 70, 100.1}})
        calc.Append(v, t);
    // This has to be a copy, because the next Append changes this very profile.
    const SMarketProfile before = calc.GetProfiles().GetProfiles().back();
    EXPECT_EQ(before.rows, 4);
    // The first candle's two values filled rows 0 to 3 with letter 0.
    EXPECT_EQ(before.counts, (std::vector<unsigned>{1, 2, 1, 1}));
    // Ten seconds after 100.1 and in the same minute, so it stretches letter 1 down instead of
    // starting a letter 2.
    calc.Append(99.8, day + 80);
    const SMarketProfile& after = calc.GetProfiles().GetProfiles().back();
    ASSERT_EQ(calc.GetProfiles().GetProfiles().size(), 1u);
    // The base drops from 100.0 to 99.8, which puts two new rows under the four old ones.
    EXPECT_EQ(after.rows, 6);
    EXPECT_NEAR(after.base, 99.8, 1e-9);
    EXPECT_EQ(after.closeRow, 0);
    // Rows count from the base, so the open row must move from 0 to 2 for the open to stay at
    // 100.0.
    EXPECT_NEAR(after.base + after.openRow * 0.1, 100.0, 1e-9);
    // Letter 1 now runs unbroken from the new bottom up to where it was.
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(after.At(r, after.counts[r] - 1), 1) << r;
    EXPECT_EQ(calc.GetMin(), 99.8);
}

TEST_F(ColumnsCalcTest, AStrayPrintIsLeftOutOfTheProfilesAndToldOnce) {
    const double nan = std::nan("");
    // Candles wandering about 100 by the row of 0.1, one with a print far away or no number.
    const struct {
        // Taken as prices, 1e9 would ask for some ten billion rows of 0.1 and 2e5 still for about
        // two million. A NaN makes ordinary comparisons false, so a check for too large a value
        // alone lets it through.
        double high, low;
    } strays[] = {{1e9, 100.0}, {100.2, -1e9}, {2e5, 100.0}, {nan, 100.0}, {100.2, nan}};
    const TimeValue day = 86400 * 19000 + 36000;
    for (const auto& stray : strays) {
        std::vector<SBarIn> bars;
        for (int i = 0; i < 40; ++i) {
            const double p = 100 + (i % 7) * 0.1;
            bars.push_back({day + 60 * i, p, p + 0.2, p - 0.1, p + 0.1});
        }
        // Candle 17 is at 10:17, inside the first 30-candle profile, and would get letter 17. The
        // second profile has just ten candles, so a letter 17 anywhere can come from this candle
        // alone.
        bars[17].high = stray.high;
        bars[17].low = stray.low;
        std::vector<std::string> told;
        const auto tell = [&](const char* where, const char* message) {
            told.push_back(std::string(where) + ": " + message);
        };
        const CandleData data = SourceOf(bars);
        MarketProfileCalc calc(SProfileParams{60, 30, 0.1}, &data, tell);
        ASSERT_NO_THROW(calc.Recalculate()) << stray.high << " " << stray.low;
        ASSERT_EQ(calc.GetProfiles().size(), 2u);
        int letters = 0;
        for (const SMarketProfile& p : calc.GetProfiles()) {
            // The good candles run from 99.9 to 100.8, which makes ten rows of 0.1.
            EXPECT_LE(p.rows, 10) << stray.high << " " << stray.low;
            for (const int letter : p.letters) letters += letter == 17;
        }
        EXPECT_EQ(letters, 0) << "the stray candle has no letter";
        EXPECT_GE(calc.GetMin(), 99.8);
        EXPECT_LE(calc.GetMax(), 100.9);
        ASSERT_EQ(told.size(), 1u) << stray.high << " " << stray.low;
        EXPECT_NE(told[0].find("10:17:00"), std::string::npos) << told[0];
        // Recalculating meets the same stray candle again, and the calculator has to remember that
        // it was already reported.
        calc.Recalculate();
        EXPECT_EQ(told.size(), 1u) << "told once";
    }

    // Live: the print far away, and one that is no number, neither start a row nor stop the next value.
    for (const double far : {1e9, -1e9, 2e5, nan}) {
        std::vector<std::string> told;
        RawMarketProfileCalc calc(SProfileParams{60, 30, 0.1},
                                  [&](const char*, const char* message) { told.push_back(message); });
        calc.Append(100.0, day);
        ASSERT_NO_THROW(calc.Append(far, day + 20)) << far;
        calc.Append(100.3, day + 70);
        const SMarketProfile& p = calc.GetProfiles().GetProfiles().back();
        // The rows from 100.0 to 100.3 come from the two good values alone; the stray one between
        // them adds none.
        EXPECT_EQ(p.rows, 4) << far;
        EXPECT_EQ(told.size(), 1u) << far;
        EXPECT_GE(calc.GetMin(), 100.0) << far;
        EXPECT_LE(calc.GetMax(), 100.3) << far;
    }
}

TEST_F(ColumnsCalcTest, ProfilesOfARandomWalkMatchTheSecondModel) {
    QTemporaryDir folder;
    const std::string in = folder.filePath("candles.csv").toStdString();
    const std::string out = folder.filePath("profiles.txt").toStdString();
    for (const int group : {1, 5, 30}) {
        std::vector<SBarIn> bars = RandomWalkBars(static_cast<unsigned>(group), 1500, 0.1);
        // Drops candles that repeat a time and keeps the first of each run. std::unique compares
        // neighbours only, which is enough because the walk's times do not go backwards.
        bars.erase(std::unique(bars.begin(), bars.end(), [](auto& a, auto& b) { return a.time == b.time; }),
                   bars.end());
        WriteCandles(in, bars);
        ASSERT_EQ(
            std::system(
                ModelCommand("profile " + in + " " + out + " 60 " + std::to_string(group) + " 0.1").c_str()),
            0);
        const CandleData data = SourceOf(bars);
        MarketProfileCalc calc(SProfileParams{60, group, 0.1}, &data);
        calc.Recalculate();
        const auto& profiles = calc.GetProfiles();
        std::ifstream file(out);
        std::string head, counts, letters;
        std::size_t i = 0;
        // Each profile takes three lines, the head, the counts and the letters, read in that
        // order; an incomplete group at the end is not compared, and the count after the loop then
        // differs.
        for (; std::getline(file, head) && std::getline(file, counts) && std::getline(file, letters); ++i) {
            ASSERT_LT(i, profiles.size());
            const SMarketProfile& p = profiles[i];
            std::ostringstream mine;
            // The heads are compared as text, so the number format has to be the second model's:
            // fixed, six decimals. That also hides rounding noise in the base. The fields must
            // keep the order of its head line.
            mine.setf(std::ios::fixed);
            mine.precision(6);
            mine << p.time << ',' << p.base << ',' << p.rows << ',' << p.width << ',' << p.openRow << ','
                 << p.closeRow << ',' << p.valueAreaLow << ',' << p.valueAreaHigh << ',' << p.lastLetter;
            EXPECT_EQ(mine.str(), head) << i;
            std::ostringstream c, l;
            for (std::size_t k = 0; k < p.counts.size(); ++k) c << (k ? " " : "") << p.counts[k];
            for (std::size_t k = 0; k < p.letters.size(); ++k) l << (k ? " " : "") << p.letters[k];
            EXPECT_EQ(c.str(), counts) << i;
            EXPECT_EQ(l.str(), letters) << i;
        }
        EXPECT_EQ(i, profiles.size()) << group;
    }
}

TEST_F(ColumnsCalcTest, ABlockFillingAGapRebuildsTheProfilesOfItsSpanAsAFullRebuildDoes) {
    // Three periods of five one-minute candles; the middle one arrives later as a block.
    std::vector<SBarIn> all = RandomWalkBars(3, 15, 0.1);
    // The walk begins at 22:13:20 and may repeat a time, so the times are set anew: 15 candles
    // from 10:00, one a minute, which fill three whole periods.
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i].time = 86400 * 19000 + 36000 + 60 * static_cast<TimeValue>(i);
    std::vector<SBarIn> gap = all;
    gap.erase(gap.begin() + 5, gap.begin() + 10);
    CandleData data = SourceOf(all);
    MarketProfileCalc full(SProfileParams{60, 5, 0.1}, &data);
    full.Recalculate();
    // Both calculators point at this one object. The full one has already built its profiles and
    // is not recalculated, so changing the candles under it leaves its result as the yardstick.
    data = SourceOf(gap);
    MarketProfileCalc partial(SProfileParams{60, 5, 0.1}, &data);
    partial.Recalculate();
    // A period without candles gets no profile, so the gap leaves two and not an empty third
    // between them.
    ASSERT_EQ(partial.GetProfiles().size(), 2u);
    data = SourceOf(all);
    // The candles must be complete before this call, which names the block by its first and last
    // time, 10:05 and 10:09. The new profile belongs between the two existing ones.
    partial.SetData({}, {}, all[5].time, all[9].time);
    ASSERT_EQ(partial.GetProfiles().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const SMarketProfile &a = partial.GetProfiles()[i], &b = full.GetProfiles()[i];
        EXPECT_EQ(a.time, b.time) << i;
        EXPECT_NEAR(a.base, b.base, 1e-9) << i;
        EXPECT_EQ(a.letters, b.letters) << i;
        EXPECT_EQ(a.valueAreaHigh, b.valueAreaHigh) << i;
    }
    // The bars of the periods are kept beside the profiles and must gain the middle one as well.
    EXPECT_EQ(partial.GetHLOCVData()->GetCount(), 3);
}
