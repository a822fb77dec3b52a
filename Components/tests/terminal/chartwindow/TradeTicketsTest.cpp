/*
 * Checks the arithmetic that prepares an order ticket from a chart: rounding a price to the step,
 * splitting a group key into board and code, and moving the prices of a stop along with its level.
 * The functions are pure calculations on their arguments, so the tests are mostly tables of inputs
 * and results. Rounding is also compared with exact decimal arithmetic done by Python.
 */
#include "terminal/chartwindow/TradeTickets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/Shell.h"

namespace {

TEST(ChartTickets, PricesFallOnTheStepABuyBelowASellAbove) {
    // A sell goes one step above the floor even from a price already on the step: 100.5 with step
    // 0.5 gives 101. In doubles 0.3 / 0.1 falls just below 3, so a bare floor would give a buy 0.2
    // instead of 0.3. A step of 0 leaves the price as it is.
    const struct {
        double price, step;
        double buy, sell;
    } cases[] = {{100.37, 0.25, 100.25, 100.5},
                 {100.5, 0.5, 100.5, 101},
                 {0.3, 0.1, 0.3, 0.4},
                 {3790, 1, 3790, 3791},
                 {12.5, 0, 12.5, 12.5}};
    for (const auto& c : cases) {
        EXPECT_NEAR(RoundTicketPrice(c.price, c.step, true), c.buy, 1e-9) << c.price << " / " << c.step;
        EXPECT_NEAR(RoundTicketPrice(c.price, c.step, false), c.sell, 1e-9) << c.price << " / " << c.step;
    }
}

// Python's decimal counts the steps exactly: the floor of price / step, one more for a sell.
TEST(ChartTickets, PricesAgreeWithDecimalArithmeticForStepsFromACentToTen) {
    const std::vector<std::string> steps = {"0.01", "0.05", "0.1", "0.25", "0.5", "1", "2.5", "5", "10"};
    const std::vector<std::string> prices = {"0.07",   "1.15", "99.99",    "100.37", "250.5",
                                             "1004.9", "3790", "12345.67", "0.3"};
    const auto words = [](const std::vector<std::string>& list) {
        std::string all;
        for (const auto& word : list) all += word + " ";
        return all;
    };
    // The script stands in double quotes on the command line, so it uses only single quotes
    // itself. Numbers go in as text, since a double would already have lost the exact decimal
    // value.
    std::ostringstream script;
    script << "from decimal import Decimal as D, ROUND_FLOOR\n"
              "for s in '"
           << words(steps)
           << "'.split():\n"
              "  for p in '"
           << words(prices)
           << "'.split():\n"
              "    n = (D(p) / D(s)).to_integral_value(rounding=ROUND_FLOOR)\n"
              "    print(p, s, n * D(s), (n + 1) * D(s))\n";
    const auto result = testing_support::Shell("python3 -c \"" + script.str() + "\"");
    if (result.status != 0) GTEST_SKIP() << "python3 is not there";
    std::istringstream lines(result.output);
    int compared = 0;
    std::string price, step, buy, sell;
    while (lines >> price >> step >> buy >> sell) {
        const double p = std::stod(price), s = std::stod(step);
        EXPECT_NEAR(RoundTicketPrice(p, s, true), std::stod(buy), 1e-9) << price << " / " << step;
        EXPECT_NEAR(RoundTicketPrice(p, s, false), std::stod(sell), 1e-9) << price << " / " << step;
        ++compared;
    }
    // Without this count, output that was empty or broke off early would pass; 9 steps by 9 prices
    // must give 81 lines.
    EXPECT_EQ(compared, static_cast<int>(steps.size() * prices.size()));
}

TEST(ChartTickets, AGroupKeySplitsAtTheLongestBoardThatBeginsIt) {
    // Both TQBR and TQ begin TQBRWRYI, and the longer one wins. The bare key TQ is refused because
    // no code would remain after the board.
    const std::vector<std::string> boards = {"TQBR", "BEX", "TQ", "PSFU"};
    const struct {
        const char* key;
        bool found;
        const char* board;
        const char* code;
    } cases[] = {{"TQBRWRYI", true, "TQBR", "WRYI"},
                 {"BEXRU000A0JX0J2", true, "BEX", "RU000A0JX0J2"},
                 {"TQOBSU26", true, "TQ", "OBSU26"},
                 {"CETSUSD", false, "", ""},
                 {"TQ", false, "", ""}};
    for (const auto& c : cases) {
        // New strings for each row, so the empty results expected of a refused key cannot be
        // hidden by the row before.
        std::string board, code;
        EXPECT_EQ(SplitGroupKey(c.key, boards, board, code), c.found) << c.key;
        EXPECT_EQ(board, c.board) << c.key;
        EXPECT_EQ(code, c.code) << c.key;
    }
}

// A moved level's execution price keeps its distance from the level; none stays none, and a sell
// stop's negative price counts by its size.
TEST(ChartTickets, AMovedLevelsExecutionPriceKeepsItsDistance) {
    // The distance is added to the new level: 4105 - 4100 + 4200 = 4205, and for the sell stop
    // 3595 - 3600 + 3500 = 3495. A price as small as 0.00005 counts as none and gives 0, while
    // 0.0001 is still a price.
    const struct {
        double rowPrice, rowLevel, newLevel, expected;
    } cases[] = {{0, 4100, 4200, 0},     {4105, 4100, 4200, 4205},   {-3595, 3600, 3500, 3495},
                 {0.00005, 100, 101, 0}, {0.0001, 100, 101, 1.0001}, {3790.5, 3790, 3700.25, 3700.75}};
    for (const auto& c : cases)
        EXPECT_NEAR(MovedExecutionPrice(c.rowPrice, c.rowLevel, c.newLevel), c.expected, 1e-9)
            << c.rowPrice << " at " << c.rowLevel << " to " << c.newLevel;
}

// A derivative's stop price stays inside the bounds: a buy's at most the upper one above the level,
// a sell's at least the lower one below it; a bound on the wrong side of the level holds nothing.
TEST(ChartTickets, ADerivativesMovedStopPriceStaysInsideItsBounds) {
    // For a buy at level 110, 130 is cut to the upper bound 120 and 115 stays. At level 125 that
    // bound lies below the level, so 130 passes unchanged. A sell mirrors this: 80 rises to 90
    // from level 100, but stays 80 from level 85.
    const struct {
        double price, level;
        bool buy;
        double lower, upper, expected;
    } cases[] = {{130, 110, true, 90, 120, 120}, {115, 110, true, 90, 120, 115},
                 {130, 125, true, 90, 120, 130}, {80, 100, false, 90, 120, 90},
                 {95, 100, false, 90, 120, 95},  {80, 85, false, 90, 120, 80}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(BoundedStopPrice(c.price, c.level, c.buy, c.lower, c.upper), c.expected)
            << c.price << (c.buy ? " buy" : " sell") << " at " << c.level;
}

}  // namespace
