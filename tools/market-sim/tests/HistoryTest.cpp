// The demo market's history answers, as a chart, a trades window or a data request asks them: whole
// days of bars and trades before today and today's up to now, at whatever hour, running into the
// instrument's real trades and its live price.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "History.h"
#include "Market.h"
#include "Options.h"
#include "Scenario.h"
#include "Tables.h"
#include "common/TempDir.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"

// Named apart from the other tests' helpers, which share a unity build with these.
namespace history_test {

const std::string kDemoFolder = std::string(TESSAMAR_SCENARIOS) + "/";

struct SDemoTables {
    SDemoTables() {
        tables.LoadCatalog(testing_support::ReadAll(kDemoFolder + "demo-catalog.xml"));
        for (const market_sim::SStep& row :
             market_sim::ParseOptions({"--data", kDemoFolder + "demo-market.txt"}).data)
            tables.Set(row.table, row.key, row.fields);
    }
    market_sim::CServerTables tables;
};

using SRow = std::map<int, std::string>;

// The "120" request of the columns (none: whole rows) with the conditions, each "NUM OP VALUE", and
// the rows of its answer, keyed 0.
std::vector<SRow> Ask(const market_sim::CServerTables& tables, const std::string& table,
                      const std::vector<int>& columns, const std::vector<std::string>& conditions) {
    CRequestText request;
    request.Fs("120").Gs(table).Us("7");
    for (const int column : columns) request.Rs(std::to_string(column));
    request.Gs(nullptr);
    for (const std::string& condition : conditions) {
        const std::size_t space = condition.find(' ');
        request.Rs(condition.substr(0, space)).Us(condition.substr(space + 1));
    }
    const std::string text = request.Fs(nullptr).GetText();
    auto* message = new QvComm2::CMessage(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> frames;
    const bool answered = market_sim::AnswerHistoryRequest(tables, *message, frames);
    message->Release();
    EXPECT_TRUE(answered) << table;
    // FS 220 GS table US number, then per row GS RS 0 US key and RS NUM US VALUE, then FS.
    std::vector<SRow> rows;
    for (const std::string& frame : frames) {
        std::size_t at = frame.find('\x1d', frame.find('\x1d') + 1);
        while (at != std::string::npos) {
            const std::size_t end = frame.find_first_of("\x1d\x1c", at + 1);
            const std::string part = frame.substr(at + 1, end - at - 1);
            SRow row;
            for (std::size_t field = part.find('\x1e'); field != std::string::npos;) {
                const std::size_t next = part.find('\x1e', field + 1);
                const std::string pair = part.substr(field + 1, next - field - 1);
                const std::size_t us = pair.find('\x1f');
                row[std::atoi(pair.substr(0, us).c_str())] =
                    us == std::string::npos ? "" : pair.substr(us + 1);
                field = next;
            }
            rows.push_back(row);
            at = end != std::string::npos && frame[end] == '\x1d' ? end : std::string::npos;
        }
    }
    return rows;
}

std::time_t Moment(const std::string& date, const std::string& time) {
    std::tm parts{};
    if (!strptime((date + " " + time).c_str(), "%d.%m.%Y %H:%M:%S", &parts)) return -1;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

std::time_t Midnight(std::time_t time) {
    std::tm parts{};
    localtime_r(&time, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

double Price(const SRow& row, int field) { return std::atof(row.at(field).c_str()); }

// The quote's last price of the instrument in the demo data.
double LastPrice(const market_sim::CServerTables& tables, const std::string& quotes,
                 const std::string& code) {
    for (const market_sim::SFields& row : tables.Rows(quotes))
        if (row.at(1) == code) return std::atof(row.at(3).c_str());
    return 0;
}

// ALL_TRADES_TQ__MIN and ALL_TRADES_PSFU__MIN: 1 code, 2 date, 3 time, 4 open, 5 max, 6 min, 7 last,
// 8 volume, 10 period.
TEST(History, BarsCoverWholeDaysAndTodayUpToNowAndEndAtTheLivePrice) {
    SDemoTables demo;
    const struct {
        const char* table;
        const char* quotes;
        const char* code;  // WRYI and WRIPH7 have an opening trade, KPPM none
        int period;
    } cases[] = {{"ALL_TRADES_TQ__MIN", "QUOTES_TQ", "WRYI", 1},
                 {"ALL_TRADES_TQ__MIN", "QUOTES_TQ", "KPPM", 5},
                 {"ALL_TRADES_PSFU__MIN", "QUOTES_PSFU", "WRIPH7", 60},
                 {"ALL_TRADES_TQ__MIN", "QUOTES_TQ", "WRYI", 1440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.period));
        const double last = LastPrice(demo.tables, c.quotes, c.code);
        ASSERT_GT(last, 0);
        const std::time_t asked = std::time(nullptr);
        const std::vector<SRow> bars = Ask(demo.tables, c.table, {1, 2, 3, 4, 5, 6, 7, 8, 10},
                                           {std::string("1 =") + c.code, "10 =" + std::to_string(c.period)});
        ASSERT_FALSE(bars.empty());
        // Three days by default: two whole ones, then today's bars from midnight up to now.
        const std::time_t first = Moment(bars.front().at(2), bars.front().at(3));
        EXPECT_EQ(first, Midnight(Midnight(Midnight(asked) - 1) - 1)) << bars.front().at(2);
        std::time_t expected = first;
        for (const SRow& bar : bars) {
            const std::time_t time = Moment(bar.at(2), bar.at(3));
            ASSERT_EQ(time, expected) << bar.at(2) << " " << bar.at(3);
            EXPECT_EQ(bar.at(10), std::to_string(c.period));
            EXPECT_GE(Price(bar, 5), std::max(Price(bar, 4), Price(bar, 7)));
            EXPECT_LE(Price(bar, 6), std::min(Price(bar, 4), Price(bar, 7)));
            EXPECT_NEAR(Price(bar, 7), last, last * 0.2) << "about the live price";
            EXPECT_GT(std::atoi(bar.at(8).c_str()), 0);
            expected = time + 60 * c.period;
        }
        const std::time_t latest = Moment(bars.back().at(2), bars.back().at(3));
        EXPECT_LE(latest, std::time(nullptr));
        EXPECT_GT(latest + 60 * c.period, asked) << "the last bar is the current one";
        EXPECT_EQ(Price(bars.back(), 7), last) << "it closes at the live price";
    }
}

// ALL_TRADES_TQ: 1 code, 2 price, 3 lots, 4 direction, 5 time, 7 date.
TEST(History, TradesRunFromMidnightInKeyAndTimeOrderIntoTheOpeningTradeAndTheLivePrice) {
    SDemoTables demo;
    const double last = LastPrice(demo.tables, "QUOTES_TQ", "WRYI");
    const std::time_t asked = std::time(nullptr);
    // As the trades window asks: whole rows.
    const std::vector<SRow> rows = Ask(demo.tables, "ALL_TRADES_TQ", {}, {"1 =WRYI"});
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(Moment(rows.front().at(7), rows.front().at(5)), Midnight(asked)) << rows.front().at(5);
    long long key = -1;
    std::time_t time = 0;
    for (const SRow& row : rows) {
        EXPECT_GT(std::atoll(row.at(0).c_str()), key) << row.at(5);
        key = std::atoll(row.at(0).c_str());
        const std::time_t at = Moment(row.count(7) ? row.at(7) : rows.front().at(7), row.at(5));
        EXPECT_GE(at, time) << row.at(5);
        time = at;
        EXPECT_NEAR(Price(row, 2), last, last * 0.2);
        EXPECT_TRUE(row.at(4) == "B" || row.at(4) == "S") << row.at(4);
    }
    EXPECT_EQ(rows.back().at(0), "900001") << "the day's opening trade, the data's";
    EXPECT_EQ(Price(rows.back(), 2), last);
    EXPECT_LE(time, asked);

    // As a chart of ticks asks: the columns, a trade every 15 seconds up to now, through the opening
    // trade and on to the live price.
    const std::vector<SRow> ticks =
        Ask(demo.tables, "ALL_TRADES_TQ", {2, 3, 5, 7}, {"1 =WRYI", "7 =" + rows.front().at(7)});
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(Moment(ticks.front().at(7), ticks.front().at(5)), Midnight(asked));
    EXPECT_GE(Moment(ticks.back().at(7), ticks.back().at(5)) + 15, asked - 15);
    EXPECT_EQ(Price(ticks.back(), 2), last);
}

// Once the walk has streamed a trade of the instrument, the history makes up no more trades: the ticks
// from it on are the streamed ones, and the bar of their minute adds up the ticks of the minute.
TEST(History, FromTheFirstStreamedTradeOnTheHistoryHoldsOnlyTheRealTrades) {
    SDemoTables demo;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char date[16], time[16];
    std::strftime(date, sizeof date, "%d.%m.%Y", &parts);
    std::strftime(time, sizeof time, "%H:%M:%S", &parts);
    // As a session does when its walk starts streaming.
    demo.tables.NoteWalkStart(now);
    // ALL_TRADES_TQ: 1 code, 2 price, 3 lots, 4 direction, 5 time, 6 board, 7 date, 8 last, 9 lots.
    for (const auto& [key, lots] : {std::pair<std::int64_t, int>{market_sim::kLiveTradeKeys, 7},
                                    std::pair<std::int64_t, int>{market_sim::kLiveTradeKeys + 1, 5}})
        demo.tables.Set("ALL_TRADES_TQ", key,
                        {{1, "WRYI"}, {2, "3830"}, {3, std::to_string(lots)}, {4, "B"}, {5, time},
                         {6, "TQBR"}, {7, date}, {8, "3830"}, {9, std::to_string(lots)}});
    const std::vector<SRow> ticks = Ask(demo.tables, "ALL_TRADES_TQ", {2, 3, 5, 7}, {"1 =WRYI", std::string("7 =") + date});
    int streamed = 0, lotsFromIt = 0;
    for (const SRow& tick : ticks)
        if (Moment(tick.at(7), tick.at(5)) >= now) {
            ++streamed;
            lotsFromIt += std::atoi(tick.at(3).c_str());
        }
    EXPECT_EQ(streamed, 2);
    EXPECT_EQ(lotsFromIt, 12);

    const std::vector<SRow> bars =
        Ask(demo.tables, "ALL_TRADES_TQ__MIN", {1, 2, 3, 4, 5, 6, 7, 8, 10}, {"1 =WRYI", "10 =1"});
    ASSERT_FALSE(bars.empty());
    const std::time_t minute = Moment(bars.back().at(2), bars.back().at(3));
    ASSERT_LE(minute, now);
    ASSERT_GT(minute + 60, now) << "the last bar holds the streamed trades";
    int minuteLots = 0;
    for (const SRow& tick : ticks)
        if (const std::time_t at = Moment(tick.at(7), tick.at(5)); at >= minute && at < minute + 60)
            minuteLots += std::atoi(tick.at(3).c_str());
    EXPECT_EQ(std::atoi(bars.back().at(8).c_str()), minuteLots);
    EXPECT_EQ(Price(bars.back(), 7), 3830);
}

}  // namespace history_test
