#include "terminal/chartwindow/TradeTickets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/Shell.h"

namespace {

TEST(ChartTickets, PricesFallOnTheStepABuyBelowASellAbove) {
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
    EXPECT_EQ(compared, static_cast<int>(steps.size() * prices.size()));
}

TEST(ChartTickets, AGroupKeySplitsAtTheLongestBoardThatBeginsIt) {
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
        std::string board, code;
        EXPECT_EQ(SplitGroupKey(c.key, boards, board, code), c.found) << c.key;
        EXPECT_EQ(board, c.board) << c.key;
        EXPECT_EQ(code, c.code) << c.key;
    }
}

}  // namespace
