#include "terminal/chartwindow/SeriesLists.h"

#include <gtest/gtest.h>

namespace {

std::vector<SGraphConfigParam> Keys(std::initializer_list<const char*> keys) {
    std::vector<SGraphConfigParam> list;
    for (const char* key : keys) {
        list.emplace_back();
        list.back().key = key;
    }
    return list;
}

std::vector<std::string> KeysOf(const std::vector<SGraphConfigParam>& list) {
    std::vector<std::string> keys;
    for (const SGraphConfigParam& s : list) keys.push_back(s.key);
    return keys;
}

TEST(SeriesLists, StandardSeriesDependOnTheInterval) {
    struct SCase {
        const char* key;
        bool ticks, bars;
    } cases[] = {{"tabQuotes.I_BID", true, true},     {"tabQuotes.I_VOLOPEN", true, false},
                 {"tabEquity.I_PROFIT", false, true}, {"tabTradesMin.I_VOLOPEN", false, true},
                 {"tabQuotes.I_LAST", false, false},  {"tabQuotes.formula:F", false, false}};
    for (const SCase& c : cases) {
        SGraphConfigParam s;
        s.key = c.key;
        EXPECT_EQ(IsStandardSeries(s, kIntervalTicks), c.ticks) << c.key;
        for (int type : {kIntervalMinutes, kIntervalDays, kIntervalMonths})
            EXPECT_EQ(IsStandardSeries(s, type), c.bars) << c.key;
    }
}

TEST(SeriesLists, SortsOthersFirstInTheirOrderThenByTheTable) {
    std::vector<SGraphConfigParam> list =
        Keys({"tabQuotes.I_ASK", "tabQuotes.X", "tabAllTrades.I_LAST", "tabQuotes.I_VOLOPEN", "tabQuotes.A",
              "tabTradesMin.I_VOLOPEN"});
    std::vector<SGraphConfigParam> bars = list;
    SortSeries(list, kIntervalTicks);
    EXPECT_EQ(KeysOf(list),
              (std::vector<std::string>{"tabQuotes.X", "tabQuotes.A", "tabTradesMin.I_VOLOPEN",
                                        "tabAllTrades.I_LAST", "tabQuotes.I_ASK", "tabQuotes.I_VOLOPEN"}));
    SortSeries(bars, kIntervalMinutes);
    EXPECT_EQ(KeysOf(bars),
              (std::vector<std::string>{"tabQuotes.X", "tabQuotes.I_VOLOPEN", "tabQuotes.A",
                                        "tabAllTrades.I_LAST", "tabQuotes.I_ASK", "tabTradesMin.I_VOLOPEN"}));
}

}  // namespace
