// The trades a chart's minute candles take beside the minute history: each once, and none the
// history counted, in whatever order the history and the rows come.
#include "terminal/chartwindow/LiveTrades.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A step: 'a' the history asked, 'e' it ended with that newest number, 't' a trade row of that number
// (expected taken or not).
struct SStep {
    char what;
    std::int64_t number;
    bool taken = false;
};

TEST(LiveTrades, ATradeIsTakenOnceAndNeverWhenTheHistoryCountedIt) {
    const struct {
        const char* title;
        std::vector<SStep> steps;
    } cases[] = {
        {"rows while the history comes are in it", {{'a', 0}, {'t', 1}, {'t', 2}, {'e', 2}, {'t', 3, true}}},
        {"a row again after the history ended", {{'a', 0}, {'e', 5}, {'t', 6, true}, {'t', 6}, {'t', 7, true}}},
        {"the snapshot of a later chart", {{'a', 0}, {'e', 9}, {'t', 4}, {'t', 9}, {'t', 10, true}}},
        {"a second history takes in the live ones",
         {{'a', 0}, {'e', 1}, {'t', 2, true}, {'a', 0}, {'t', 3}, {'e', 3}, {'t', 2}, {'t', 3}, {'t', 4, true}}},
        {"before any history", {{'t', 1, true}, {'t', 1}, {'a', 0}, {'e', 1}, {'t', 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CLiveTrades trades;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const SStep& step = c.steps[i];
            if (step.what == 'a') trades.HistoryAsked();
            if (step.what == 'e') trades.HistoryEnded(step.number);
            if (step.what == 't') EXPECT_EQ(trades.Take(step.number), step.taken) << "step " << i;
        }
    }
}

}  // namespace
