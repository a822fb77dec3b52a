// History through a real connection to the simulator: requests split by day, answers in every row
// layout, long answers in blocks, a cancelled request, and the disk cache written, reopened and
// merged with new answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "terminal/server/HistoryTestSupport.h"

namespace {

using namespace history_test;

SHistoryRequest Request(std::uint32_t kind, TimeValue from, TimeValue to) {
    SHistoryRequest request;
    request.kind = kind;
    request.table = "TRADES_H";
    request.instrument = "SBER";
    request.cacheKey = "SBER";
    request.from = from;
    request.to = to;
    request.split = kind != 8;
    request.columnMask = 1 | 2 | 4 | 8 | 16 | 64 | 128 | 256 | 512 | 1024 | 2048 | 4096;
    if (kind == 8) request.columns = {4, 5};
    if (kind == 7) request.conditions.push_back({1, "=", CVarType("SBER")});
    return request;
}

TEST(HistoryWithSimulator, AnswersEveryLayoutSplitByDayAndInBlocks) {
    SLiveBench live;
    ASSERT_TRUE(live.Connect());
    CHistoryProvider* provider = live.controller.GetHistoryProvider();
    ASSERT_NE(provider, nullptr);
    CRecorder consumer(provider);
    // 10:30 four days ago to 12:00 yesterday: the first day from 10:30, two whole days, the last
    // before 12:00. The simulator trades around the clock: a bar a minute, a trade every 15 seconds.
    const TimeValue from = DaysAgo(4) + 10 * 3600 + 30 * 60;
    const TimeValue to = DaysAgo(1) + 12 * 3600;
    const std::size_t minutes = (1440 - 630) + 2 * 1440 + 720;
    struct SCase {
        std::uint32_t kind;
        std::function<std::size_t()> count;
        std::size_t expected;
    };
    const SCase cases[] = {
        {0, [&] { return consumer.ticks.size(); }, 4 * minutes},
        {1, [&] { return consumer.candles.size(); }, minutes},
        {3, [&] { return consumer.quotes.size(); }, 4 * minutes},
        {4, [&] { return consumer.trades.size(); }, 4 * minutes},
        {5, [&] { return consumer.volumes.size(); }, 4 * minutes},
    };
    for (const SCase& c : cases) {
        SHistoryRequest request = Request(c.kind, from, to);
        const int number = consumer.RequestHistory(request);
        ASSERT_NE(number, 0);
        EXPECT_EQ(request.partsOutstanding, 3);
        ASSERT_TRUE(live.Ended(consumer, number)) << c.kind;
        EXPECT_EQ(c.count(), c.expected) << c.kind;
    }
    EXPECT_EQ(consumer.ticks.front().time, from);
    EXPECT_EQ(consumer.ticks.back().time, to - 15);
    EXPECT_EQ(std::string(consumer.trades.front().bank), "BANK-SBER");
    EXPECT_GT(consumer.candles.front().max, consumer.candles.front().min);
    // A day's rows come in messages of 300, each in blocks of at most 256.
    int blocks = 0;
    for (const std::string& e : consumer.events)
        if (e.rfind("rows 1 0 ", 0) == 0) {
            ++blocks;
            EXPECT_LE(std::stoi(e.substr(9)), 256);
        }
    EXPECT_GT(blocks, 8);

    consumer.events.clear();
    SHistoryRequest rows = Request(7, 0, 0);
    const int number = consumer.RequestHistory(rows);
    ASSERT_TRUE(live.Ended(consumer, number));
    ASSERT_FALSE(consumer.rows.empty());
    EXPECT_EQ(consumer.rows.front().values.size(), 14u);
    EXPECT_EQ(std::string(consumer.rows.front().values[1].GetString()), "SBER");

    // A cancelled request hears nothing more.
    consumer.events.clear();
    SHistoryRequest cancelled = Request(0, from, to);
    const int gone = consumer.RequestHistory(cancelled);
    EXPECT_TRUE(consumer.CancelHistoryRequest(gone));
    SHistoryRequest after = Request(1, DaysAgo(2), DaysAgo(2) + 3600 * 11);
    const int next = consumer.RequestHistory(after);
    ASSERT_TRUE(live.Ended(consumer, next));
    for (const std::string& e : consumer.events)
        EXPECT_EQ(e.find(" " + std::to_string(gone)), std::string::npos) << e;
}

TEST(HistoryWithSimulator, TheDiskCacheIsWrittenReopenedAndMergedWithNewAnswers) {
    SLiveBench live;
    ASSERT_TRUE(live.Connect());
    CHistoryCache* cache = live.controller.GetHistoryCache();
    ASSERT_NE(cache, nullptr);
    CRecorder chart(cache);
    SHistoryRequest first = Request(8, DaysAgo(5), DaysAgo(3) - 1);
    const int n1 = chart.RequestHistory(first);
    ASSERT_TRUE(live.Ended(chart, n1));
    // Header rows (time 0) open every block; the data rows are what the disk must give back.
    auto dataRows = [&] {
        return std::count_if(chart.rows.begin(), chart.rows.end(),
                             [](const SHistoryRow& r) { return r.time != 0; });
    };
    const auto twoDays = dataRows();
    EXPECT_EQ(twoDays, 2 * 1440 * 4) << "a trade every 15 seconds";
    EXPECT_EQ(cache->GetStore().GetCachedRange(first), std::make_pair(DaysAgo(5), DaysAgo(4)));

    // Reopened: the same days come from disk alone, with the same rows.
    chart.rows.clear();
    SHistoryRequest again = Request(8, DaysAgo(5), DaysAgo(3) - 1);
    const int n2 = chart.RequestHistory(again);
    EXPECT_EQ(live.controller.GetHistoryProvider()->GetPendingCount(), 0u);
    ASSERT_TRUE(live.Ended(chart, n2));
    EXPECT_EQ(dataRows(), twoDays);

    // Partly on disk: the file's days, then the server's, the file extended to yesterday.
    chart.rows.clear();
    SHistoryRequest longer = Request(8, DaysAgo(5), std::time(nullptr));
    const int n3 = chart.RequestHistory(longer);
    ASSERT_TRUE(live.Ended(chart, n3));
    EXPECT_EQ(cache->GetStore().GetCachedRange(longer), std::make_pair(DaysAgo(5), DaysAgo(1)));
    std::vector<TimeValue> times;
    for (const SHistoryRow& row : chart.rows)
        if (row.time != 0) times.push_back(row.time);
    ASSERT_FALSE(times.empty());
    for (std::size_t i = 1; i < times.size(); ++i) ASSERT_LT(times[i - 1], times[i]) << "disk days first";
}

}  // namespace
