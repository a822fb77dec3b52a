// The news log's order and merges: newest first by the date and time its texts give, items of one
// time in arrival order, a news number's rows joined into one item; and the news-list answer's
// records as the server controller collects them.
#include "terminal/messaging/NewsLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/server/ServerTestSupport.h"

namespace {

SLogNews Item(LONG id, LONG number, const char* time, LONG flag, const char* text) {
    SLogNews item;
    item.id = id;
    item.msgnum = number;
    item.datetime = time;
    item.msgflag = flag;
    item.msgtext = text;
    return item;
}

std::vector<std::string> Texts(const CNewsLogController& log) {
    std::vector<SLogNews> items;
    log.CopyAll(items);
    std::vector<std::string> texts;
    for (const SLogNews& item : items) texts.push_back(std::to_string(item.id) + " " + item.msgtext);
    return texts;
}

std::string NewsCatalog() {
    return testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
}

TEST(NewsLog, TimesAreReadAsDatesAndTimesNotAsText) {
    const struct {
        const char* text;
        std::int64_t key;
    } cases[] = {
        {"15.12.2026 09:30:00", 20261215093000},
        {"2026-12-15 09:30", 20261215093000},
        {"9:05:01", 90501},
        {"14.12.2026", 20261214000000},
        {"", -1},
        {"tomorrow", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CNewsLogController::TimeKey(c.text), c.key) << c.text;
}

TEST(NewsLog, HistoryJoinsANewsNumbersRowsAndOrdersNewestFirstTiesInArrivalOrder) {
    server_test::SControllerBench bench(0, NewsCatalog());
    bench.controller->Start();
    CNewsLogController log(*bench.controller);
    log.AddHistory({Item(1, 10, "9.12.2026 10:00:00", 0, "a"), Item(2, 20, "15.12.2026 09:00:00", 0, "b"),
                    Item(3, 10, "9.12.2026 10:00:01", 1, "+a"), Item(4, 30, "15.12.2026 09:00:00", 0, "c"),
                    // A continuation that came before its headline: the headline's fields, its text first.
                    Item(5, 40, "1.12.2026 08:00:00", 1, "+d"), Item(6, 40, "1.12.2026 07:00:00", 0, "d")});
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"2 b", "4 c", "1 a+a", "6 d+d"}));

    // A live headline goes into its place behind those of its time; a full-text part is not kept.
    QvDb2::CTable& news = bench.controller->Table("NEWS");
    const auto row = [&](long long key, long number, const char* time, long flag, const char* text) {
        return server_test::MakeRow(news, key,
                                    {{"I_MESSAGE", CVarType(number)},
                                     {"I_DATETIME", server_test::Text(time)},
                                     {"I_CREATE_OR_OPEN", CVarType(flag)},
                                     {"I_TEXT", server_test::Text(text)}});
    };
    log.DoUpdate(news, row(7, 50, "15.12.2026 09:00:00", 0, "e"), QvDb2::CRow(), false);
    log.DoUpdate(news, row(8, 50, "15.12.2026 09:00:00", 1, "+e"), QvDb2::CRow(), false);
    log.DoUpdate(news, row(9, 50, "15.12.2026 09:00:00", 2, "full"), QvDb2::CRow(), false);
    log.DoUpdate(news, row(10, 60, "16.12.2026 00:00:00", 0, "f"), QvDb2::CRow(), false);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"10 f", "2 b", "4 c", "7 e+e", "1 a+a", "6 d+d"}));
}

TEST(NewsLog, TheNewsListAnswerKeepsOneRecordAnIdTheLaterOne) {
    server_test::SControllerBench bench(0, NewsCatalog(), {}, [](CServerServiceFactories& factories) {
        factories.Set(EServerService::NewsLog, MakeNewsLogFactory());
    });
    bench.controller->Start();
    const LONG request = bench.controller->RequestNewsList();
    ASSERT_GT(request, 0);
    const std::string head = "|220^NEWS`" + std::to_string(request);
    // Fields: 0 id, 2 news number, 3 time, 4 part kind, 5 text.
    ASSERT_TRUE(
        server_test::DispatchAnswer(*bench.controller, head + "^~0`5~2`1~3`15.12.2026 10:00:00~4`0~5`old|"));
    ASSERT_TRUE(server_test::DispatchAnswer(
        *bench.controller,
        head + "^~0`6~2`2~3`15.12.2026 11:00:00~4`0~5`x^~0`5~2`1~3`15.12.2026 10:00:00~4`0~5`new|"));
    // Another request's end is a news text's, and nobody waits for that one.
    EXPECT_TRUE(
        server_test::DispatchAnswer(*bench.controller, "|220^NEWS`" + std::to_string(request + 100) + "|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, head + "|"));
    EXPECT_EQ(Texts(bench.controller->GetNewsLog()), (std::vector<std::string>{"6 x", "5 new"}));
}

// A list of 10^5 records, most of them ids sent again, keeps one record an id, the later one, in the
// order the ids first came.
TEST(NewsLog, ALongNewsListKeepsOneRecordAnIdInTheOrderTheIdsCame) {
    server_test::SControllerBench bench(0, NewsCatalog(), {}, [](CServerServiceFactories& factories) {
        factories.Set(EServerService::NewsLog, MakeNewsLogFactory());
    });
    bench.controller->Start();
    const LONG request = bench.controller->RequestNewsList();
    const std::string head = "|220^NEWS`" + std::to_string(request);
    constexpr int kIds = 1000, kRecords = 100000;
    std::string answer = head;
    for (int i = 0; i < kRecords; ++i) {
        const int id = i % kIds;
        answer += "^~0`" + std::to_string(id) + "~2`" + std::to_string(id) + "~3`15.12.2026 10:00:00~4`0~5`" +
                  std::to_string(i);
    }
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, answer + "|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, head + "|"));
    const std::vector<std::string> texts = Texts(bench.controller->GetNewsLog());
    ASSERT_EQ(texts.size(), static_cast<size_t>(kIds));
    for (int id = 0; id < kIds; ++id)
        EXPECT_EQ(texts[id], std::to_string(id) + " " + std::to_string(kRecords - kIds + id));
}

// The list and the texts asked for end with the connection: nothing of their answers is kept, and a
// late answer reaches nobody.
TEST(NewsLog, TheLossOfTheConnectionEndsTheNewsListAndTheTextsAskedFor) {
    server_test::SControllerBench bench(0, NewsCatalog(), {}, [](CServerServiceFactories& factories) {
        factories.Set(EServerService::NewsLog, MakeNewsLogFactory());
    });
    bench.controller->Start();
    const LONG list = bench.controller->RequestNewsList();
    const LONG text = bench.controller->RequestNewsText(nullptr, Item(1001, 7, "", 0, ""));
    ASSERT_TRUE(server_test::DispatchAnswer(
        *bench.controller,
        "|220^NEWS`" + std::to_string(list) + "^~0`5~2`1~3`15.12.2026 10:00:00~4`0~5`lost|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller,
                                            "|220^NEWS`" + std::to_string(text) + "^~0`1~5`\x8e|"));
    bench.controller->ProcessConnectionLost();
    EXPECT_EQ(bench.controller->GetPendingNewsTextCount(), 0u);
    bench.host.posted.clear();
    for (const LONG late : {list, text})
        ASSERT_TRUE(
            server_test::DispatchAnswer(*bench.controller, "|220^NEWS`" + std::to_string(late) + "|"));
    EXPECT_TRUE(bench.host.posted.empty());
    EXPECT_TRUE(Texts(bench.controller->GetNewsLog()).empty());

    const LONG again = bench.controller->RequestNewsList();
    const std::string head = "|220^NEWS`" + std::to_string(again);
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller,
                                            head + "^~0`6~2`2~3`15.12.2026 11:00:00~4`0~5`fresh|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, head + "|"));
    EXPECT_EQ(Texts(bench.controller->GetNewsLog()), (std::vector<std::string>{"6 fresh"}));
}

TEST(NewsLog, ANewsTextIsAskedByItsNumberAndItsPartsJoinedInOrder) {
    server_test::SControllerBench bench(0, NewsCatalog());
    bench.controller->Start();
    SLogNews item = Item(1001, 7, "15.12.2026 09:30:00", 0, "");
    const LONG request = bench.controller->RequestNewsText(nullptr, item);
    ASSERT_GT(request, 0);
    const LONG other = bench.controller->RequestNewsText(nullptr, Item(1003, 8, "", 0, ""));
    // The catalog's numbers: 2 the news number, 4 the part kind.
    EXPECT_EQ(bench.controller->notSent.at(0),
              protocol_test::Wire("|120^NEWS`" + std::to_string(request) + "^~2`=7~4`=2|"));
    const std::string head = "|220^NEWS`" + std::to_string(request);
    // CP866 bytes: parts 12 and 11 in one answer, the last one closed by no GS; part 13 later.
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller,
                                            head + "^~0`12~5`\x20\xad\xa0^~0`11~5`\x92\xae\xe0\xa3\xa8|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller,
                                            "|220^NEWS`" + std::to_string(other) + "^~0`1~5`\x8e|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, head + "^~0`13~5`\x20\xa1\xa8\xe0\xa6\xa5|"));
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, head + "|"));
    ASSERT_EQ(bench.host.posted.size(), 1u);
    const auto [message, wParam, lParam] = bench.host.posted[0];
    EXPECT_EQ(message, server_messages::kNewsText);
    EXPECT_EQ(lParam, 1001);
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
    EXPECT_EQ(*text, "Торги на бирже");
    EXPECT_EQ(bench.controller->GetPendingNewsTextCount(), 1u) << "the other text still comes";
    // An answered request's late end is dropped.
    ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, head + "|"));
    EXPECT_EQ(bench.host.posted.size(), 1u);
}

}  // namespace
