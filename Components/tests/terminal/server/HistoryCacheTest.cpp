// The history cache in front of the provider: requests answered from disk, partly from disk and then
// from the server, the file extended by past days only and in time order, requests it must not cache,
// cancels of one number, bypass and a damaged file.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "terminal/server/HistoryTestSupport.h"

namespace {

using namespace history_test;

using Texts = std::vector<std::string>;

// The declaration order matters: the provider needs the controller, the cache needs the provider,
// the folder and the log, and the recorder needs the cache. Destruction runs in reverse, so the
// recorder goes while the cache it asked is still there.
struct SCacheBench {
    SHistoryBench h;
    testing_support::TempDir folder;
    std::vector<std::string> log;
    CHistoryProvider server{h.controller};
    // The log callback captures this, so a bench must stay where it was built and not be copied or
    // moved.
    CHistoryCache cache{
        server, h.controller, folder.folder() + "history/",
        [this](const std::string& place, const std::string& text) { log.push_back(place + " " + text); }};
    CRecorder chart{&cache};

    SCacheBench() { server.OnLoadComplete(); }

    // Columns 4 and 5, last price and lots, are both needed for a request to be cacheable; an end
    // of 0 leaves the range open.
    SHistoryRequest Chart(TimeValue from, TimeValue to) {
        SHistoryRequest request;
        request.kind = 8;
        request.table = "TRADES_H";
        request.instrument = "SBER";
        request.cacheKey = "SBER";
        request.columns = {4, 5};
        request.from = from;
        request.to = to;
        return request;
    }
    // A server answer of rows at the given times (last = the index), then its end.
    void Answer(int number, const std::vector<TimeValue>& times) {
        std::string rows;
        // Rows are written in the order given, so a test can send them out of time order. Fields 2
        // and 3 carry date and time, 4 the index as the price, 5 one lot.
        for (std::size_t i = 0; i < times.size(); ++i)
            rows += "{^0~" + std::to_string(i + 1) + "^2~" + FormatHistoryDate(times[i]) + "^3~" +
                    FormatHistoryTime(times[i]) + "^4~" + std::to_string(i) + "^5~1";
        SAnswer message("|220{TRADES_H~" + std::to_string(number) + rows + "|");
        ASSERT_TRUE(server.ProcessAnswer(*message.message));
        // A message with the request's number and no rows marks the end of the answer, and it is
        // at this point that the cache writes its file.
        SAnswer end("|220{TRADES_H~" + std::to_string(number) + "|");
        ASSERT_TRUE(server.ProcessAnswer(*end.message));
    }
    // Answers from disk are posted to the callback queue and not delivered inside RequestHistory,
    // so a test sees them only after this call.
    void RunQueue() { CCustomCallbackQueue::Instance().Process(); }
};

TEST(HistoryCache, DiskDaysComeFirstThenTheServerAndTheFileGrowsByPastDaysInOrder) {
    SCacheBench b;
    // The server fills the file with the days four and three days ago.
    SHistoryRequest first = b.Chart(DaysAgo(4), DaysAgo(2) - 1);
    const int n1 = b.chart.RequestHistory(first);
    ASSERT_NE(n1, 0);
    // Sent() hands over what has gone out since the last call and empties the list, which is why
    // later checks count only new messages.
    EXPECT_EQ(b.h.Sent().size(), 1u);
    // The later day is sent first on purpose, to show that the file is sorted.
    b.Answer(n1, {DaysAgo(3) + 7200, DaysAgo(4) + 3600});
    // The last figure counts rows with the header included: two trades make 3.
    EXPECT_EQ(b.chart.events, (Texts{"rows 1 7 3", "end 1"}));
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(first), std::make_pair(DaysAgo(4), DaysAgo(3)));
    SHistoryBlock onDisk;
    b.cache.GetStore().Load(first, onDisk);
    ASSERT_EQ(onDisk.rows.size(), 3u);
    // Row 0 is the header with time 0, so the comparison starts at row 1.
    EXPECT_LT(onDisk.rows[1].time, onDisk.rows[2].time) << "gathered rows are written in time order";

    // Wholly on disk: one posted answer, nothing asked of the server, a number of the shared counter.
    b.chart.events.clear();
    SHistoryRequest inside = b.Chart(DaysAgo(4), DaysAgo(3) + 3 * 3600);
    const int n2 = b.chart.RequestHistory(inside);
    EXPECT_EQ(n2, 2);
    EXPECT_TRUE(b.chart.events.empty());
    b.RunQueue();
    EXPECT_EQ(b.chart.events, (Texts{"rows 2 7 3", "end 2"}));
    EXPECT_TRUE(b.h.Sent().empty());
    // This check itself takes number 3 from the shared counter, so the next request gets 4.
    EXPECT_EQ(b.server.NextRequestNumber(), 3);

    // Partly on disk: the cached days reach the chart before the request for the rest goes out.
    b.chart.events.clear();
    // Three days ago is on disk with one trade, so the first block has 2 rows, header and trade.
    // The rest, from two days ago on, has to come from the server.
    SHistoryRequest longer = b.Chart(DaysAgo(3), std::time(nullptr));
    const int n3 = b.chart.RequestHistory(longer);
    EXPECT_EQ(n3, 4);
    EXPECT_TRUE(b.h.Sent().empty());
    b.RunQueue();
    EXPECT_EQ(b.chart.events, Texts{"rows 4 7 2"});
    const Texts sent = b.h.Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The server is asked from the day after the last cached one, so no day is fetched twice or
    // left out.
    EXPECT_NE(sent[0].find("^2~]" + FormatHistoryDate(DaysAgo(2))), std::string::npos) << sent[0];
    b.Answer(n3, {DaysAgo(1) + 60, DaysAgo(2) + 60, DaysAgo(0) + 60});
    EXPECT_EQ(b.chart.events, (Texts{"rows 4 7 2", "rows 4 7 4", "end 4"}));
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(longer), std::make_pair(DaysAgo(4), DaysAgo(1)))
        << "extended by the past days, never by today";
    SHistoryBlock all;
    // 86399 seconds reach the last second of that day. The file then holds a header and four
    // trades; today's row is missing because the day is not over and could still gain trades.
    b.cache.GetStore().Load(b.Chart(DaysAgo(4), DaysAgo(1) + 86399), all);
    ASSERT_EQ(all.rows.size(), 5u);
    for (std::size_t i = 2; i < all.rows.size(); ++i) EXPECT_LT(all.rows[i - 1].time, all.rows[i].time);
}

TEST(HistoryCache, AChartOpenAtItsEndGetsTheCachedDaysAndAsksTheServerForTheRest) {
    SCacheBench b;
    SHistoryRequest first = b.Chart(DaysAgo(4), DaysAgo(3) - 1);
    // After this the file covers a single day, four days ago.
    b.Answer(b.chart.RequestHistory(first), {DaysAgo(4) + 60});
    b.h.Sent();
    b.chart.events.clear();

    SHistoryRequest open = b.Chart(DaysAgo(4), 0);
    const int number = b.chart.RequestHistory(open);
    b.RunQueue();
    EXPECT_EQ(b.chart.events, Texts{"rows " + std::to_string(number) + " 7 2"});
    const Texts sent = b.h.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("^2~]" + FormatHistoryDate(DaysAgo(3))), std::string::npos) << sent[0];
    // An open request must carry no upper bound: the first check looks for the lower bound, this
    // one for the absence of the other.
    EXPECT_EQ(sent[0].find("^2~["), std::string::npos) << sent[0];
    b.Answer(number, {DaysAgo(2) + 60, DaysAgo(0) + 60});
    EXPECT_EQ(b.chart.events.back(), "end " + std::to_string(number));
    // The range ends at the last past day that brought a row, two days ago, and not at yesterday.
    // The day without rows in between counts as covered.
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(open), std::make_pair(DaysAgo(4), DaysAgo(2)));
}

// A row without one of the fields asked for is kept with that value empty; the file stays readable.
TEST(HistoryCache, ARowLackingAFieldIsWrittenAndReadBackWithThatValueEmpty) {
    SCacheBench b;
    SHistoryRequest request = b.Chart(DaysAgo(3), DaysAgo(2) - 1);
    const int number = b.chart.RequestHistory(request);
    const std::string day = FormatHistoryDate(DaysAgo(3));
    // The second row has no field 5, and the third sends field 5 before field 4.
    SAnswer rows("|220{TRADES_H~" + std::to_string(number) + "{^0~1^2~" + day + "^3~10:00:00^4~1.5^5~2" +
                 "{^0~2^2~" + day + "^3~11:00:00^4~2.5" + "{^0~3^2~" + day + "^3~12:00:00^5~4^4~3.5|");
    ASSERT_TRUE(b.server.ProcessAnswer(*rows.message));
    SAnswer end("|220{TRADES_H~" + std::to_string(number) + "|");
    ASSERT_TRUE(b.server.ProcessAnswer(*end.message));
    b.h.Sent();

    // Dropping the rows heard from the server leaves only those read back from the file for the
    // checks below.
    b.chart.rows.clear();
    SHistoryRequest again = b.Chart(DaysAgo(3), DaysAgo(2) - 1);
    b.chart.RequestHistory(again);
    b.RunQueue();
    EXPECT_TRUE(b.h.Sent().empty()) << "answered from the file";
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(b.log.empty()) << b.log.front();
    ASSERT_EQ(b.chart.rows.size(), 4u);
    EXPECT_EQ(b.chart.rows[2].values[0].GetDouble(), 2.5);
    EXPECT_TRUE(b.chart.rows[2].values[1].IsEmpty());
    EXPECT_EQ(b.chart.rows[3].values[0].GetDouble(), 3.5);
    // Values are stored by requested column and not by order of arrival: 4 came first in the third
    // row but belongs to the second column.
    EXPECT_EQ(b.chart.rows[3].values[1].GetInt64(), 4);
}

TEST(HistoryCache, RequestsItMustNotCacheGoToTheServerAndAreNeverWritten) {
    SCacheBench b;
    // Each request breaks one condition: the lots column is missing, the range starts today, or
    // the kind is 1 in place of 8.
    SHistoryRequest noVolume = b.Chart(DaysAgo(3), DaysAgo(2));
    noVolume.columns = {4};
    SHistoryRequest fromToday = b.Chart(DaysAgo(0) + 60, std::time(nullptr));
    SHistoryRequest candles = b.Chart(DaysAgo(3), DaysAgo(2));
    candles.kind = 1;
    for (SHistoryRequest* request : {&noVolume, &fromToday, &candles}) {
        EXPECT_FALSE(b.cache.IsCacheable(*request));
        const int number = b.chart.RequestHistory(*request);
        ASSERT_NE(number, 0);
        EXPECT_EQ(b.h.Sent().size(), 1u);
        b.Answer(number, {DaysAgo(3) + 60});
        EXPECT_EQ(b.chart.events.back(), "end " + std::to_string(number));
        // A first day of 0 means the store has nothing for the request, even though a row from a
        // past day was just answered.
        EXPECT_EQ(b.cache.GetStore().GetCachedRange(*request).first, 0);
    }
}

TEST(HistoryCache, CancellingANumberCancelsOnlyThatRequest) {
    SCacheBench b;
    SHistoryRequest a = b.Chart(DaysAgo(3), DaysAgo(2)), c = b.Chart(DaysAgo(5), DaysAgo(4));
    const int na = b.chart.RequestHistory(a);
    const int nc = b.chart.RequestHistory(c);
    CRecorder other(&b.cache);
    EXPECT_FALSE(other.CancelHistoryRequest(na)) << "another consumer's number";
    EXPECT_TRUE(b.chart.CancelHistoryRequest(na));
    // The second request must survive the cancel of the first; the provider's count below confirms
    // that exactly one is left.
    EXPECT_TRUE(b.chart.HasPendingRequest());
    EXPECT_EQ(b.server.GetPendingCount(), 1u);
    b.Answer(nc, {DaysAgo(5) + 60});
    EXPECT_EQ(b.chart.events.back(), "end " + std::to_string(nc));
    // The cancelled request's late answer is dropped: neither the chart nor a table gets it.
    SAnswer late("|220{TRADES_H~" + std::to_string(na) + "|");
    const std::size_t heard = b.chart.events.size();
    // True means the provider took the message as its own, so it is not offered to anyone else
    // although its rows go nowhere.
    EXPECT_TRUE(b.server.ProcessAnswer(*late.message));
    EXPECT_EQ(b.chart.events.size(), heard);
    // A consumer that goes cancels all of its requests, a disk answer still queued included.
    SHistoryRequest queued = b.Chart(DaysAgo(5), DaysAgo(5) + 3600);
    {
        // One request of each sort is left open: the first is answered from the day cached above
        // and waits in the queue, the second waits for the server.
        CRecorder leaving(&b.cache);
        leaving.RequestHistory(queued);
        SHistoryRequest more = b.Chart(DaysAgo(8), DaysAgo(7));
        leaving.RequestHistory(more);
    }
    // The queue runs after the consumer is gone, so a disk answer that had not been cancelled
    // would call a destroyed object here.
    b.RunQueue();
    EXPECT_EQ(b.server.GetPendingCount(), 0u);
}

TEST(HistoryCache, BypassAndADamagedFileSendTheWholeRequestToTheServer) {
    SCacheBench b;
    SHistoryRequest request = b.Chart(DaysAgo(3), DaysAgo(2) - 1);
    b.Answer(b.chart.RequestHistory(request), {DaysAgo(3) + 60});
    b.h.Sent();
    const std::string path = b.cache.GetStore().GetFilePath(request);

    std::string header(kHistoryHeaderSize - 1, ' ');
    // Replacing zero characters inserts the text in front and lengthens the header, so the next
    // line cuts it back. With the newline added below it has exactly the fixed header size.
    header.replace(0, 0, std::to_string(DaysAgo(3)) + " 20479 ");
    header.resize(kHistoryHeaderSize - 1);
    // The row holds an x where a price is expected.
    testing_support::WriteAll(path, header + "\n" + std::to_string(DaysAgo(3) + 60) + "\tx\t\n");
    // The range lies within the day the file had covered, so a readable file would have answered
    // it with no message to the server.
    SHistoryRequest broken = b.Chart(DaysAgo(3), DaysAgo(3) + 7200);
    const int sentNumber = b.chart.RequestHistory(broken);
    EXPECT_EQ(b.h.Sent().size(), 1u) << "an unreadable file is deleted and the request asked in full";
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(broken).first, 0);
    ASSERT_EQ(b.log.size(), 1u);
    EXPECT_NE(b.log[0].find("History file read failure"), std::string::npos);
    // This answer writes the file anew, which gives the bypass below something to delete.
    b.Answer(sentNumber, {DaysAgo(3) + 60});

    b.cache.SetBypass(true);
    SHistoryRequest bypassed = b.Chart(DaysAgo(3), DaysAgo(2) - 1);
    const int n = b.chart.RequestHistory(bypassed);
    EXPECT_EQ(b.h.Sent().size(), 1u);
    // Bypass skips reading but not writing: the old file goes when the request is made, and the
    // finished answer creates a fresh one.
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(bypassed).first, 0) << "its file deleted first";
    b.Answer(n, {DaysAgo(3) + 120});
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(bypassed).first, DaysAgo(3)) << "still written at the end";
}

TEST(HistoryCache, ARequestEndedByTheLostConnectionIsNotWritten) {
    SCacheBench b;
    SHistoryRequest request = b.Chart(DaysAgo(3), DaysAgo(1));
    const int number = b.chart.RequestHistory(request);
    SAnswer rows("|220{TRADES_H~" + std::to_string(number) + "{^0~1^2~" + FormatHistoryDate(DaysAgo(3)) +
                 "^3~10:00:00^4~1^5~1|");
    ASSERT_TRUE(b.server.ProcessAnswer(*rows.message));
    // The lost connection ends the request for the consumer, yet the rows so far may be
    // incomplete. Writing them would mark days as cached that have gaps, and those would not be
    // asked for again.
    b.server.OnDisconnected();
    EXPECT_EQ(b.chart.events.back(), "end " + std::to_string(number));
    EXPECT_EQ(b.cache.GetStore().GetCachedRange(request).first, 0);
}

}  // namespace
