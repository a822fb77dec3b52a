/*
 * Orders an instrument's series and adjusts their styles and marks to the interval. One table
 * gives both the standard test and the sort order, so a series cannot be standard without a place.
 * The restyling reads the instrument's old and opening intervals and must run before the new one
 * is stored. The two marking functions work on the list alone and find partners by the table and
 * field parts of the keys.
 */
#include "terminal/chartwindow/SeriesLists.h"

#include <algorithm>
#include <cstring>

#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/controls/ChartFields.h"

namespace {

struct SOrder {
    const char* key;
    int ticks;  // -1: not standard on ticks
    int bars;   // -1: not standard on bar intervals
};

// Only the relative order within a column matters, so gaps such as 2 and 5 are harmless. Keys are
// compared whole, and a key appears once because the first match decides.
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

bool IsBarInterval(int type) { return type >= kIntervalMinutes && type <= kIntervalMonths; }

}  // namespace

bool IsStandardSeries(const SGraphConfigParam& series, int intervalType) {
    return OrderOf(series.key, intervalType) >= 0;
}

void SortSeries(std::vector<SGraphConfigParam>& series, int intervalType) {
    std::stable_sort(series.begin(), series.end(),
                     [intervalType](const SGraphConfigParam& a, const SGraphConfigParam& b) {
                         // Series off the table have -1 and so come first. On bars
                         // tabQuotes.I_VOLSHT has -1 and moves ahead of tabAllTrades.I_LAST at 0;
                         // on ticks it has 13 and follows it.
                         return OrderOf(a.key, intervalType) < OrderOf(b.key, intervalType);
                     });
}

void ApplyIntervalStyleRules(SGraphConfigInstrument& instrument, int newType,
                             const SGraphFieldSettings& fields) {
    const auto keepsOr = [](int style, std::initializer_list<int> kept, int otherwise) {
        return std::find(kept.begin(), kept.end(), style) != kept.end() ? style : otherwise;
    };
    for (SGraphConfigParam& series : instrument.params) {
        const char* key = series.key.c_str();
        // The field rules come before the interval rules, so volumes and open interest never take
        // the template's or the opening style.
        if (IsLineOnlyField(key)) {
            series.style = keepsOr(series.style, {kChartColumn, kChartLine, kChartPoints, 6}, kChartColumn);
        } else if (IsOpenInterestField(key)) {
            series.style = kChartLine;
        } else if (newType == kIntervalTicks) {
            series.style = keepsOr(series.style, {kChartLine, kChartPoints, 6}, kChartLine);
        } else if (IsBarInterval(newType)) {
            // An instrument opened on ticks takes the template's type on each switch to bars; with
            // no template entries its styles stay. A switch between two bar intervals leaves the
            // styles of one opened on bars alone.
            if (instrument.startIntervalType == kIntervalTicks && !fields.entries.empty())
                series.style = fields.entries.front().graphtype;
            else if (IsBarInterval(instrument.startIntervalType) && instrument.intervalType == kIntervalTicks)
                series.style = series.startstyle;
        }
    }
}

void MoveTradesChecks(std::vector<SGraphConfigParam>& series, int intervalType) {
    if (intervalType != kIntervalTicks && !IsBarInterval(intervalType)) return;
    const char* tradeTable = intervalType == kIntervalTicks ? "tabAllTrades" : "tabTradesMin";
    for (SGraphConfigParam& s : series) {
        const std::string table = SplitSourceTableKey(s.key);
        if (table != tradeTable) continue;
        const std::string field = SplitSourceFieldKey(s.key);
        for (const SGraphConfigParam& p : series) {
            const std::string other = SplitSourceTableKey(p.key);
            // Marks are read only from the other trade table and written only to the interval's
            // own, so one set here cannot set off another in the same pass.
            if (&p == &s || !p.check || other == table ||
                (other != "tabAllTrades" && other != "tabTradesMin") || SplitSourceFieldKey(p.key) != field)
                continue;
            s.check = true;
            // The axis is taken over even when the series was already shown.
            s.axis = p.axis;
        }
    }
}

void MarkVolumeCompanion(std::vector<SGraphConfigParam>& series) {
    // The first match in list order decides, so sorting the list beforehand can change which
    // table's volume is loaded.
    const auto last = std::find_if(series.begin(), series.end(), [](const SGraphConfigParam& s) {
        return s.check && SplitSourceFieldKey(s.key) == "I_LAST";
    });
    if (last == series.end()) return;
    const std::string volume = SplitSourceTableKey(last->key) + ".I_LASTVOLLOT";
    for (SGraphConfigParam& s : series)
        if (s.key == volume && !s.check) s.onlycreate = true;
}
