/*
 * Exercises a store of trade rows that is filled from two sides, the answer to a history query and
 * trades arriving live. The calls run BeginAnswer, then AddAnswered and AddLive in any mix, then
 * EndAnswer, which merges the waiting live rows with the answered ones by key and applies the
 * filter. From then on AddLive shows a passing row directly, and CutWindow drops the rows that
 * have left the time window. The other tests cover the row comparison, the filter rule and the
 * conditions built for a history query.
 */
#include "terminal/backoffice/TradesHistoryRows.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "terminal/backoffice/AllTradesHistory.h"

using backoffice::CTradesHistoryRows;
using backoffice::SRowsFilter;
using backoffice::TradeRow;

namespace {

// Columns of the rows below: key, name, price, date, time.
constexpr int kName = 1, kPrice = 2, kDate = 3, kTime = 4;

// The key goes in as a signed 64-bit number, so -1 is stored with all its bits set, which the key
// comparison test relies on.
TradeRow Trade(long long key, const char* name, double price, const char* date, const char* time) {
    return {CVarType(static_cast<std::int64_t>(key)), CVarType(name), CVarType(price), CVarType(date),
            CVarType(time)};
}

// tm counts years from 1900 and months from 0; tm_isdst of -1 lets mktime work out daylight saving
// itself, so the fields are read as local time.
std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::vector<long long> Keys(const std::vector<TradeRow>& rows) {
    std::vector<long long> keys;
    // Column 0 is the key in full rows and in shown ones alike, as the shown columns begin with
    // it.
    for (const TradeRow& row : rows) keys.push_back(row[0].GetInt64());
    return keys;
}

// Shown rows of the key, name and time columns.
CTradesHistoryRows Rows() {
    CTradesHistoryRows rows;
    rows.SetColumns({0, kName, kTime}, nullptr);
    return rows;
}

}  // namespace

TEST(TradesHistoryRows, ALiveTradeBeforeTheEndIsShownOnceInKeyOrderEvenWhenTheAnswerHoldsItToo) {
    CTradesHistoryRows rows = Rows();
    const SRowsFilter none;
    rows.BeginAnswer();
    rows.AddAnswered(Trade(3, "AAA", 10, "15.12.2026", "10:00:03"));
    rows.AddLive(Trade(5, "AAA", 11, "15.12.2026", "10:00:05"), none);
    // The live copy of trade 4 reads its price as text: the same trade all the same.
    TradeRow live = Trade(4, "AAA", 12, "15.12.2026", "10:00:04");
    live[kPrice] = CVarType("12");
    rows.AddLive(live, none);
    rows.AddAnswered(Trade(1, "AAA", 10, "15.12.2026", "10:00:01"));
    rows.AddAnswered(Trade(4, "AAA", 12, "15.12.2026", "10:00:04"));
    EXPECT_TRUE(rows.Shown().empty()) << "nothing shows before the answer ends";
    EXPECT_EQ(rows.Waiting(), 2u);
    rows.EndAnswer(none);
    EXPECT_EQ(Keys(rows.All()), (std::vector<long long>{1, 3, 4, 5}));
    EXPECT_EQ(Keys(rows.Shown()), (std::vector<long long>{1, 3, 4, 5}));
    EXPECT_EQ(rows.All()[2][kPrice], CVarType(12.0)) << "the answered copy stays";
    EXPECT_EQ(rows.Waiting(), 0u);
    // After the end a live trade is shown at once.
    EXPECT_TRUE(rows.AddLive(Trade(6, "AAA", 13, "15.12.2026", "10:00:06"), none));
    // Shown rows hold key, name and time, so index 2 is the time here and not the price.
    EXPECT_EQ(rows.Shown().back()[2].GetString(), std::string("10:00:06"));
}

TEST(TradesHistoryRows, KeysCompareAsUnsignedNumbers) {
    // Read as unsigned, -1 is the largest key, so 5 sorts before it; a signed comparison would
    // turn the order round.
    EXPECT_TRUE(backoffice::HistoryRowLess(Trade(5, "A", 1, "", ""), Trade(-1, "A", 1, "", ""), 0));
    EXPECT_TRUE(backoffice::HistoryRowLess(Trade(9, "A", 1, "", ""), Trade(1, "B", 1, "", ""), kName));
}

TEST(TradesHistoryRows, TheAnyColumnFlagDecidesAlikeWhenRowsAreShownAnewAndWhenOneComesLive) {
    QvDb2::ColumnFilterMap entries;
    entries[kName].values = {CVarType("AAA")};
    entries[kPrice].values = {CVarType(20.0)};
    const TradeRow onlyName = Trade(1, "AAA", 10, "", "10:00:01");
    const TradeRow both = Trade(2, "AAA", 20, "", "10:00:02");
    const TradeRow neither = Trade(3, "BBB", 30, "", "10:00:03");
    struct SCase {
        bool matchAny;
        std::vector<long long> shown;
    };
    // onlyName meets the name entry but not the price of 20, so it passes when one column is
    // enough; neither meets no entry and stays out both times.
    for (const SCase& c : {SCase{false, {2}}, SCase{true, {1, 2}}}) {
        SCOPED_TRACE(c.matchAny ? "any column" : "every column");
        const SRowsFilter filter = backoffice::MakeRowsFilter(entries, c.matchAny);
        CTradesHistoryRows rebuilt = Rows();
        rebuilt.BeginAnswer();
        for (const TradeRow& row : {onlyName, both, neither}) rebuilt.AddAnswered(row);
        rebuilt.EndAnswer(filter);
        EXPECT_EQ(Keys(rebuilt.Shown()), c.shown);

        // The same rows come after the end of an empty answer, so AddLive has to apply the filter
        // row by row where EndAnswer did it above.
        CTradesHistoryRows live = Rows();
        live.BeginAnswer();
        live.EndAnswer(filter);
        for (const TradeRow& row : {onlyName, both, neither}) live.AddLive(row, filter);
        EXPECT_EQ(Keys(live.Shown()), c.shown);
    }
    // An empty filter lets every row through, unless one passing column is asked for.
    EXPECT_TRUE(backoffice::PassesFilter(neither, SRowsFilter{}));
    // Without entries there is no column that could pass, so asking for one passing column refuses
    // the row.
    EXPECT_FALSE(backoffice::PassesFilter(neither, SRowsFilter{{}, true}));
    QvDb2::ColumnFilterMap refused;
    refused[kName].values = {CVarType("BBB")};
    // isNot turns the entry round: the listed name BBB is refused and AAA passes.
    refused[kName].isNot = true;
    EXPECT_FALSE(backoffice::PassesFilter(neither, backoffice::MakeRowsFilter(refused, false)));
    EXPECT_TRUE(backoffice::PassesFilter(onlyName, backoffice::MakeRowsFilter(refused, false)));
}

TEST(TradesHistoryRows, TheWindowOfTwoHoursAt143720DropsTheRowsUpTo123700) {
    // 14:37:20 less two hours is 12:37:20, and dropping the seconds gives 12:37:00.
    const backoffice::SWindowCut cut = backoffice::WindowCut(Local(2026, 12, 15, 14, 37, 20), 2);
    EXPECT_EQ(cut.time, "12:37:00");
    CTradesHistoryRows rows = Rows();
    rows.BeginAnswer();
    rows.AddAnswered(Trade(1, "AAA", 1, "15.12.2026", "12:36:59"));
    rows.AddAnswered(Trade(2, "AAA", 1, "15.12.2026", "12:37:00"));
    rows.AddAnswered(Trade(3, "AAA", 1, "15.12.2026", "12:37:01"));
    rows.AddAnswered(Trade(4, "AAA", 1, "15.12.2026", "14:37:10"));
    rows.EndAnswer({});
    // The cut time itself falls out: 12:36:59 and 12:37:00 go, 12:37:01 stays.
    EXPECT_EQ(rows.CutWindow(cut, kDate, kTime, {}), 2u);
    EXPECT_EQ(Keys(rows.All()), (std::vector<long long>{3, 4}));
    EXPECT_EQ(Keys(rows.Shown()), (std::vector<long long>{3, 4}));
    EXPECT_EQ(rows.CutWindow(cut, kDate, kTime, {}), 0u);
}

TEST(TradesHistoryRows, AWindowOverMidnightKeepsTheNewDaysTradesAndTheLastHoursOfTheDayBefore) {
    // Two hours before 00:30:05 lies on the day before, so the time text can't decide alone:
    // 00:10:00 sorts before 22:30:00 yet belongs to the newer day and must stay.
    const backoffice::SWindowCut cut = backoffice::WindowCut(Local(2026, 12, 16, 0, 30, 5), 2);
    EXPECT_EQ(cut.time, "22:30:00");
    CTradesHistoryRows rows = Rows();
    rows.BeginAnswer();
    rows.AddAnswered(Trade(1, "AAA", 1, "15.12.2026", "22:10:00"));
    rows.AddAnswered(Trade(2, "AAA", 1, "15.12.2026", "23:50:00"));
    rows.AddAnswered(Trade(3, "AAA", 1, "16.12.2026", "00:10:00"));
    rows.EndAnswer({});
    rows.CutWindow(cut, kDate, kTime, {});
    EXPECT_EQ(Keys(rows.All()), (std::vector<long long>{2, 3}));
}

TEST(TradesHistoryQuery, EachModeOfTheDialogAsksForItsTrades) {
    const backoffice::STradesHistoryColumns columns{1, 5, 7};
    const std::time_t afternoon = Local(2026, 12, 15, 14, 37, 20);
    const std::time_t night = Local(2026, 12, 16, 0, 30, 0);
    using C = backoffice::STradesHistoryCondition;
    struct SCase {
        const char* name;
        backoffice::SAllTradesHistoryRequest request;
        std::time_t now;
        std::vector<C> conditions;
        bool live;
        int hours;
    };
    // The last hours keep their seconds here, 12:37:20, unlike the window cut. Over midnight a
    // lower bound of 22:30:00 would contradict the upper one of 00:30:00, so the query asks for
    // the current date in its place.
    const SCase cases[] = {
        {"range",
         {1, "12:00:00", "13:00:00", 0, 0, 0, "AAA"},
         afternoon,
         {{1, "=", "AAA"}, {5, ">", "12:00:00"}, {5, "<", "13:00:00"}},
         false,
         0},
        {"range with new trades",
         {1, "12:00:00", "13:00:00", 1, 0, 0, "AAA"},
         afternoon,
         {{1, "=", "AAA"}, {5, ">", "12:00:00"}, {5, "<", "13:00:00"}},
         true,
         0},
        {"last hours",
         {0, "", "", 0, 2, 0, "AAA"},
         afternoon,
         {{1, "=", "AAA"}, {5, "<", "14:37:20"}, {5, ">", "12:37:20"}},
         true,
         2},
        {"last hours over midnight",
         {0, "", "", 0, 2, 0, "AAA"},
         night,
         {{1, "=", "AAA"}, {5, "<", "00:30:00"}, {7, "=", "16.12.2026"}},
         true,
         2},
        {"session",
         {0, "15.12.2026", "", 0, 0, 1, "AAA"},
         afternoon,
         {{1, "=", "AAA"}, {7, "=", "15.12.2026"}},
         true,
         0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        backoffice::STradesHistoryQuery query;
        ASSERT_TRUE(backoffice::BuildTradesHistoryQuery(c.request, columns, c.now, query));
        EXPECT_EQ(query.conditions, c.conditions);
        EXPECT_EQ(query.live, c.live);
        EXPECT_EQ(query.hours, c.hours);
    }
    backoffice::STradesHistoryQuery query;
    // No range, no hours and no session leave nothing to ask for: the build returns false and adds
    // no condition.
    EXPECT_FALSE(backoffice::BuildTradesHistoryQuery({0, "", "", 0, 0, 0, "AAA"}, columns, afternoon, query));
    EXPECT_TRUE(query.conditions.empty());
}
