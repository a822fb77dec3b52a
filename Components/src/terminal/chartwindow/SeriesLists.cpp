#include "terminal/chartwindow/SeriesLists.h"

#include <algorithm>
#include <cstring>

namespace {

struct SOrder {
    const char* key;
    int ticks;  // -1: not standard on ticks
    int bars;   // -1: not standard on bar intervals
};

constexpr SOrder kStandard[] = {
    {"tabAllTrades.I_LAST", 0, 0},       {"tabTradesMin.I_LAST", 1, 1},   {"tabAllTrades.I_LASTVOLLOT", 3, 3},
    {"tabTradesMin.I_LASTVOLLOT", 4, 4}, {"tabAllTrades.I_BID", 6, 6},    {"tabQuotes.I_BID", 7, 7},
    {"tabAllTrades.I_ASK", 8, 8},        {"tabQuotes.I_ASK", 9, 9},       {"tabQuotes.I_BIDSIZE", 10, 10},
    {"tabQuotes.I_ASKSIZE", 11, 11},     {"tabQuotes.I_VOLSHT", 13, -1},  {"tabQuotes.I_VOLRUB", 14, -1},
    {"tabAllTrades.I_VOLLOT", 15, -1},   {"tabQuotes.I_VOLOPEN", 16, -1}, {"tabEquity.I_PROFIT", -1, 12},
    {"tabTradesMin.I_VOLOPEN", -1, 13},
};

// The order of the key for the interval; -1 when it is not standard there.
int OrderOf(const std::string& key, int intervalType) {
    for (const SOrder& o : kStandard)
        if (key == o.key) return intervalType == kIntervalTicks ? o.ticks : o.bars;
    return -1;
}

}  // namespace

bool IsStandardSeries(const SGraphConfigParam& series, int intervalType) {
    return OrderOf(series.key, intervalType) >= 0;
}

void SortSeries(std::vector<SGraphConfigParam>& series, int intervalType) {
    std::stable_sort(series.begin(), series.end(),
                     [intervalType](const SGraphConfigParam& a, const SGraphConfigParam& b) {
                         return OrderOf(a.key, intervalType) < OrderOf(b.key, intervalType);
                     });
}
