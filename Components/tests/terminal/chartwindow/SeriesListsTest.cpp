/*
 * Checks the rules that decide how a chart's series are ordered, styled and marked for an interval
 * type. A series is known by its key, a table and a field such as tabTradesMin.I_LAST, and the
 * rules change SGraphConfigParam items in place. IsStandardSeries tells which keys belong to an
 * interval, and the order expected of SortSeries follows the same split. ApplyIntervalStyleRules,
 * MoveTradesChecks and MarkVolumeCompanion adjust the style, the check with its axis, and the
 * onlycreate mark.
 */
#include "terminal/chartwindow/SeriesLists.h"

#include <gtest/gtest.h>

namespace {

// Sets nothing but the key, so the other fields keep the values a new SGraphConfigParam has.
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
    // The bars column covers minutes, days and months alike. One field can be standard in
    // different tables: I_VOLOPEN belongs to tabQuotes on ticks and to tabTradesMin on bars.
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
    // Copied before the first sort, which reorders its argument; both sorts must start from the
    // same input.
    std::vector<SGraphConfigParam> bars = list;
    // On ticks tabTradesMin.I_VOLOPEN is not standard, so it joins X and A in front, in the order
    // given. The other three follow the table, which puts tabAllTrades.I_LAST before
    // tabQuotes.I_ASK although the input has them the other way round.
    SortSeries(list, kIntervalTicks);
    EXPECT_EQ(KeysOf(list),
              (std::vector<std::string>{"tabQuotes.X", "tabQuotes.A", "tabTradesMin.I_VOLOPEN",
                                        "tabAllTrades.I_LAST", "tabQuotes.I_ASK", "tabQuotes.I_VOLOPEN"}));
    // With minutes the two I_VOLOPEN keys swap roles: the tabQuotes one now counts among the
    // others and stays between X and A, as in the input.
    SortSeries(bars, kIntervalMinutes);
    EXPECT_EQ(KeysOf(bars),
              (std::vector<std::string>{"tabQuotes.X", "tabQuotes.I_VOLOPEN", "tabQuotes.A",
                                        "tabAllTrades.I_LAST", "tabQuotes.I_ASK", "tabTradesMin.I_VOLOPEN"}));
}

TEST(SeriesLists, IntervalSwitchesRestyleTheSeries) {
    // Styles in the rows: 1 points, 2 line, 3 bars, 4 candles, 5 columns, 6 point-and-figure.
    // Interval types: 1 ticks, 2 minutes, 3 days; 9 is an unknown one.
    struct SCase {
        const char* what;
        const char* key;
        int style, startstyle;
        int startType, oldType, newType;
        int templateType;  // graph type of the template's first field entry; 0 without entries
        int expected;
    } cases[] = {
        {"minutes to ticks: a candle becomes a line", "tabTradesMin.I_LAST", 4, 4, 2, 2, 1, 0, 2},
        {"ticks keep points", "tabAllTrades.I_LAST", 1, 4, 2, 2, 1, 0, 1},
        {"ticks keep point-and-figure", "tabAllTrades.I_LAST", 6, 6, 2, 2, 1, 0, 6},
        {"a volume stays columns", "tabTradesMin.I_LASTVOLLOT", 5, 5, 2, 2, 1, 0, 5},
        {"a volume as candles becomes columns", "tabQuotes.I_BIDSIZE", 4, 4, 2, 2, 3, 0, 5},
        {"open interest as bars becomes a line", "tabQuotes.I_VOLOPEN", 3, 3, 2, 2, 1, 0, 2},
        {"opened on ticks, to days: the template's type", "tabTradesMin.I_LAST", 2, 2, 1, 1, 3, 3, 3},
        {"opened on ticks, template without fields", "tabTradesMin.I_LAST", 2, 2, 1, 1, 3, 0, 2},
        {"opened on days, back from ticks: its opening style", "tabTradesMin.I_LAST", 2, 3, 3, 1, 3, 4, 3},
        {"minutes to days stay", "tabTradesMin.I_LAST", 1, 4, 2, 2, 3, 4, 1},
        {"an unknown interval leaves the style", "tabTradesMin.I_LAST", 3, 4, 1, 1, 9, 4, 3},
    };
    for (const SCase& c : cases) {
        SGraphConfigInstrument instrument;
        // On leaving ticks, the interval the chart was opened on decides. Opened on ticks, it
        // takes the template's first type; opened on days, it returns to startstyle, so that row
        // gives 3 and not the template's 4.
        instrument.startIntervalType = c.startType;
        instrument.intervalType = c.oldType;
        instrument.params = Keys({c.key});
        instrument.params[0].style = c.style;
        instrument.params[0].startstyle = c.startstyle;
        SGraphFieldSettings fields;
        // Emptied first, so that the rows with templateType 0 really run without entries, whatever
        // a new object holds.
        fields.entries.clear();
        if (c.templateType != 0) {
            fields.entries.emplace_back();
            fields.entries.back().graphtype = c.templateType;
        }
        // The field counts as well as the interval: from minutes to days a last price keeps its
        // style 1, but I_BIDSIZE shown as candles still turns into columns.
        ApplyIntervalStyleRules(instrument, c.newType, fields);
        EXPECT_EQ(instrument.params[0].style, c.expected) << c.what;
    }
}

TEST(SeriesLists, TheTradeTableOfTheIntervalTakesOverTheShownMarks) {
    // The list comes by value, so each call marks a fresh copy and no marks carry over from one
    // interval to the next.
    const auto shown = [](std::vector<SGraphConfigParam> list, int type) {
        list[0].check = true;
        list[0].axis = 1;
        list[3].check = true;
        MoveTradesChecks(list, type);
        std::vector<std::string> marks;
        for (const SGraphConfigParam& s : list)
            if (s.check) marks.push_back(s.key + (s.axis == 1 ? " left" : ""));
        return marks;
    };
    const std::vector<SGraphConfigParam> list =
        Keys({"tabAllTrades.I_LAST", "tabTradesMin.I_LAST", "tabTradesMin.I_VOLLOT", "tabQuotes.I_BID",
              "tabAllTrades.I_BID", "tabTradesMin.I_BID"});
    // The tabAllTrades mark stays, and its tabTradesMin twin takes over both check and axis. The
    // checked tabQuotes.I_BID marks neither trade table's I_BID: only trade series hand their
    // marks on.
    EXPECT_EQ(shown(list, kIntervalMinutes),
              (std::vector<std::string>{"tabAllTrades.I_LAST left", "tabTradesMin.I_LAST left",
                                        "tabQuotes.I_BID"}));
    EXPECT_EQ(shown(list, kIntervalMonths), shown(list, kIntervalMinutes));
    // On ticks the marked table is already the right one, and for the unknown type 7 nothing moves
    // either. The cast gives both list items one type, which the loop needs.
    for (const int type : {int(kIntervalTicks), 7})
        EXPECT_EQ(shown(list, type),
                  (std::vector<std::string>{"tabAllTrades.I_LAST left", "tabQuotes.I_BID"}))
            << type;
}

TEST(SeriesLists, TheFirstShownLastPriceBringsItsTablesVolume) {
    // In the first row both trade tables show a last price; tabTradesMin stands earlier in the
    // list, so only its I_LASTVOLLOT is marked. A volume that is already checked gets no
    // onlycreate, and a last price from tabQuotes brings none.
    struct SCase {
        std::vector<const char*> shown;
        std::vector<std::string> onlyCreated;
    } cases[] = {
        {{"tabQuotes.I_BID", "tabTradesMin.I_LAST", "tabAllTrades.I_LAST"}, {"tabTradesMin.I_LASTVOLLOT"}},
        {{"tabAllTrades.I_LAST"}, {"tabAllTrades.I_LASTVOLLOT"}},
        {{"tabTradesMin.I_LAST", "tabTradesMin.I_LASTVOLLOT"}, {}},
        {{"tabQuotes.I_LAST"}, {}},
        {{"tabQuotes.I_BID"}, {}},
    };
    for (const SCase& c : cases) {
        std::vector<SGraphConfigParam> list =
            Keys({"tabQuotes.I_BID", "tabQuotes.I_LAST", "tabTradesMin.I_LAST", "tabTradesMin.I_LASTVOLLOT",
                  "tabAllTrades.I_LAST", "tabAllTrades.I_LASTVOLLOT"});
        for (SGraphConfigParam& s : list)
            for (const char* key : c.shown) s.check |= s.key == key;
        MarkVolumeCompanion(list);
        std::vector<std::string> onlyCreated;
        for (const SGraphConfigParam& s : list)
            if (s.onlycreate) onlyCreated.push_back(s.key);
        EXPECT_EQ(onlyCreated, c.onlyCreated) << c.shown.front();
    }
}

}  // namespace
