// The trades a chart's minute candles take beside the minute history: each once, none that came
// while the history was asked for, none timed before its last bar, in whatever order the history and
// the rows come.
#include "terminal/chartwindow/LiveTrades.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A step: 'a' the history asked, 'b' its bars came (the newest starting at `time`), 'e' it ended,
// 'd' the candles dropped for another period, 't' a trade row of that number and time (expected taken
// or not).
struct SStep {
    char what;
    std::int64_t number = 0;
    TimeValue time = 0;
    bool taken = false;
};

TEST(LiveTrades, ATradeIsTakenOnceAndNeverWhenTheHistoryCountedIt) {
    const struct {
        const char* title;
        std::vector<SStep> steps;
    } cases[] = {
        {"rows while the history comes are in it",
         {{'a'}, {'t', 1, 100}, {'t', 2, 110}, {'b', 0, 60}, {'e'}, {'t', 2, 110}, {'t', 3, 130, true}}},
        {"a row again after the history ended",
         {{'a'}, {'b', 0, 60}, {'e'}, {'t', 6, 70, true}, {'t', 6, 70}, {'t', 7, 80, true}}},
        {"a snapshot after the history: rows of its closed minutes",
         {{'a'}, {'b', 0, 120}, {'e'}, {'t', 4, 30}, {'t', 5, 119}, {'t', 9, 125, true}, {'t', 9, 125}}},
        {"a second history takes in the live ones",
         {{'a'},
          {'b', 0, 60},
          {'e'},
          {'t', 2, 70, true},
          {'a'},
          {'t', 3, 75},
          {'b', 0, 60},
          {'e'},
          {'t', 2, 70},
          {'t', 3, 75},
          {'t', 4, 80, true}}},
        {"a period switch keeps the numbers, not the old bars",
         {{'a'},
          {'b', 0, 240},
          {'e'},
          {'t', 5, 250, true},
          {'t', 6, 260, true},
          {'d'},
          {'a'},
          {'b', 0, 0},
          {'e'},
          {'t', 5, 250},
          {'t', 6, 260},
          {'t', 7, 200, true},
          {'t', 8, 270, true}}},
        {"a switch while the history comes",
         {{'a'}, {'t', 3, 50}, {'d'}, {'a'}, {'b', 0, 0}, {'e'}, {'t', 3, 50}, {'t', 4, 55, true}}},
        {"before any history", {{'t', 1, 10, true}, {'t', 1, 10}, {'a'}, {'b', 0, 0}, {'e'}, {'t', 1, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CLiveTrades trades;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const SStep& step = c.steps[i];
            if (step.what == 'a') trades.HistoryAsked();
            if (step.what == 'b') trades.HistoryBars(step.time);
            if (step.what == 'e') trades.HistoryEnded();
            if (step.what == 'd') trades.HistoryDropped();
            if (step.what == 't') {
                EXPECT_EQ(trades.Take(step.number, step.time), step.taken) << "step " << i;
            }
        }
    }
}

}  // namespace
