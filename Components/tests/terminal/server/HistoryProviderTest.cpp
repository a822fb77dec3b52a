// The history provider: request numbers, the request texts of every kind and range, parts and ends,
// requests kept while offline, disconnects and cancels, and answers decoded in every row layout.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "terminal/server/HistoryTestSupport.h"

namespace {

using namespace history_test;

using Texts = std::vector<std::string>;

// Builds the request that the tests start from. The mask 4 | 8 becomes fields 4 and 5 in the
// request text, and a from or to of 0 leaves that side open. The consumer stays unset:
// CRecorder::RequestHistory needs no help with it, but a test that calls provider.Request directly
// and expects events has to set it first.
SHistoryRequest Trades(std::uint32_t kind, TimeValue from, TimeValue to, bool split) {
    SHistoryRequest request;
    request.kind = kind;
    request.table = "TRADES_H";
    request.instrument = "SBER";
    request.columnMask = 4 | 8;  // last, volume
    request.from = from;
    request.to = to;
    request.split = split;
    return request;
}

TEST(HistoryProvider, SplitsRangesByDayAndBuildsEveryKindsText) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    CRecorder consumer(&provider);
    const std::string head = "|120{TRADES_H~";
    // Fields 0, 2 and 3 are asked for although the request names none of them. Only 4 and 5 come
    // from the column mask, and the part after the brace holds the conditions, beginning with the
    // instrument in field 1.
    const std::string columns = "^0^2^3^4^5{^1~=SBER";
    struct SCase {
        const char* name;
        SHistoryRequest request;
        Texts texts;  // after the head and number
    };
    // With split on, a range breaks into at most three texts: the first day from its time, the
    // whole days between, and the last day up to its time. For 5 March 10:00 to 8 March 12:00 that
    // gives the 5th from 10:00:00, the 6th to the 7th, and the 8th before 12:00:00. Neighbouring
    // days have no middle text, an open side has no edge day of its own, and without split the
    // times of day are dropped.
    const SCase cases[] = {
        {"three days apart",
         Trades(0, At(5, 3, 2024, 10), At(8, 3, 2024, 12), true),
         {columns + "^2~=05.03.2024^3~]10:00:00|", columns + "^2~]06.03.2024^2~[07.03.2024|",
          columns + "^2~=08.03.2024^3~<12:00:00|"}},
        {"one day",
         Trades(0, At(5, 3, 2024, 10), At(5, 3, 2024, 12), true),
         {columns + "^2~=05.03.2024^3~]10:00:00^3~<12:00:00|"}},
        {"the next day",
         Trades(3, At(5, 3, 2024, 10), At(6, 3, 2024, 12), true),
         {columns + "^2~=05.03.2024^3~]10:00:00|", columns + "^2~=06.03.2024^3~<12:00:00|"}},
        {"open start",
         Trades(0, 0, At(8, 3, 2024, 12), true),
         {columns + "^2~[07.03.2024|", columns + "^2~=08.03.2024^3~<12:00:00|"}},
        {"open end",
         Trades(0, At(5, 3, 2024, 10), 0, true),
         {columns + "^2~=05.03.2024^3~]10:00:00|", columns + "^2~]06.03.2024|"}},
        {"not split",
         Trades(0, At(5, 3, 2024, 10), At(8, 3, 2024, 12), false),
         {columns + "^2~]05.03.2024^2~[08.03.2024|"}},
        {"trades add the board", Trades(4, 0, 0, false), {"^0^2^3^4^5^8{^1~=SBER|"}},
    };
    int number = 0;
    for (const SCase& c : cases) {
        // The cases are const, while RequestHistory writes the number and the count of parts back
        // into the request, so each run works on a copy.
        SHistoryRequest request = c.request;
        // The expected number is raised inside the assertion, which is fine because gtest
        // evaluates each argument once. The lines below and the later candle and chart requests
        // rely on this count staying in step with the provider's.
        EXPECT_EQ(consumer.RequestHistory(request), ++number) << c.name;
        EXPECT_EQ(request.number, number);
        EXPECT_EQ(request.partsOutstanding, static_cast<int>(c.texts.size())) << c.name;
        Texts expected;
        for (const std::string& text : c.texts) expected.push_back(head + std::to_string(number) + text);
        // Sent hands over the texts gathered since its last call and starts afresh, so each
        // comparison sees one request's texts and an extra or missing part fails it.
        EXPECT_EQ(h.Sent(), expected) << c.name;
    }

    // Candles ask the suffixed table; the chart kind asks for its column list, window and conditions.
    SHistoryRequest candles = Trades(1, 0, 0, false);
    // With the mask at 0 the explicit list alone decides the optional fields, here 4 and 7 after
    // the usual 0, 2 and 3.
    candles.columnMask = 0;
    candles.columns = {4, 7};
    EXPECT_NE(consumer.RequestHistory(candles), 0);
    EXPECT_EQ(h.Sent(), Texts{"|120{TRADES_H__MIN~" + std::to_string(++number) + "^0^2^3^4^7{^1~=SBER|"});
    // The chart kind is one text even with split on. The hours of from and to vanish, leaving the
    // dates 4 to 6 March, and the daily window is sent instead. It is given in seconds after
    // midnight: 36000 becomes 10:00:00 and 67500 becomes 18:45:00.
    SHistoryRequest chart = Trades(8, At(4, 3, 2024, 15), At(6, 3, 2024, 9), true);
    chart.timeFrom = 10 * 3600;
    chart.timeTo = 18 * 3600 + 45 * 60;
    chart.conditions.push_back({6, "=", CVarType(1)});
    EXPECT_NE(consumer.RequestHistory(chart), 0);
    EXPECT_EQ(h.Sent(),
              Texts{"|120{TRADES_H~" + std::to_string(++number) +
                    "^0^2^3^4^5{^1~=SBER^6~=1^2~]04.03.2024^2~[06.03.2024^3~]10:00:00^3~[18:45:00|"});
}

// Three ways to fail before anything is sent: kind 7 without a condition, a table that is not in
// the catalog, and an instrument containing a control character used as a separator. A refused
// request must leave no trace, neither a number, nor a pending entry, nor a text.
TEST(HistoryProvider, RequestsThatCannotBeBuiltGetNumberZero) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    CRecorder consumer(&provider);
    SHistoryRequest noConditions;
    noConditions.kind = 7;
    noConditions.table = "TRADES_H";
    SHistoryRequest unknown = Trades(0, 0, 0, false);
    unknown.table = "NO_SUCH";
    SHistoryRequest separator = Trades(0, 0, 0, false);
    // The literal is in two pieces because a hex escape takes as many hex digits as follow it.
    // Written as one piece, the E of ER would become part of the escape.
    separator.instrument =
        "SB\x1e"
        "ER";
    for (SHistoryRequest* request : {&noConditions, &unknown, &separator}) {
        request->consumer = &consumer;
        // A number of -1 asks the provider to draw the next one from its counter, while any other
        // value, such as the 50 used further down, is the caller's own choice.
        EXPECT_EQ(provider.Request(*request, -1), 0);
        EXPECT_EQ(request->number, 0);
    }
    EXPECT_EQ(provider.GetPendingCount(), 0u);
    EXPECT_TRUE(h.Sent().empty());
}

TEST(HistoryProvider, EndsARequestAfterItsLastPartAndKeepsRequestsWhileOffline) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    CRecorder consumer(&provider);
    SHistoryRequest request = Trades(0, At(5, 3, 2024, 10), At(8, 3, 2024, 12), true);
    // A request made before the load still gets its number at once. Its three texts are held back
    // until OnLoadComplete.
    const int number = consumer.RequestHistory(request);
    ASSERT_EQ(number, 1);
    EXPECT_TRUE(h.Sent().empty()) << "offline: nothing goes out";
    provider.OnLoadComplete();
    EXPECT_EQ(h.Sent().size(), 3u);
    provider.OnLoadComplete();
    EXPECT_EQ(h.Sent().size(), 3u) << "a second load sends it again";

    const std::string end = "|220{TRADES_H~1|";
    // An answer without rows ends one part. Six texts have gone out by now, three for each load,
    // yet three ends finish the request, so sending it again must not add to the parts
    // outstanding. The check at the top of the loop makes sure that no end is reported after only
    // one or two of them.
    for (int part = 0; part < 3; ++part) {
        EXPECT_TRUE(consumer.events.empty()) << part;
        SAnswer answer(end);
        EXPECT_TRUE(provider.ProcessAnswer(*answer.message));
    }
    EXPECT_EQ(consumer.events, Texts{"end 1"});
    EXPECT_FALSE(consumer.HasPendingRequest());
    // A late part of the ended request is dropped, so that no table takes another day's rows; on a
    // new connection the number is nobody's.
    SAnswer late("|220{TRADES_H~1{^0~7^2~05.03.2024|");
    EXPECT_TRUE(provider.ProcessAnswer(*late.message)) << "ended, still its own";
    EXPECT_EQ(consumer.events, Texts{"end 1"});
    // The disconnect also clears the memory of ended numbers. The same late message that was taken
    // as the provider's own before is therefore refused after it.
    provider.OnDisconnected();
    EXPECT_FALSE(provider.ProcessAnswer(*late.message)) << "a new connection";
    provider.OnLoadComplete();

    // A number given by the caller that is pending already is refused: nothing goes out, and the
    // answers of the number stay the earlier request's.
    SHistoryRequest first = Trades(0, 0, 0, false);
    SHistoryRequest second = Trades(3, 0, 0, false);
    first.consumer = second.consumer = &consumer;
    EXPECT_EQ(provider.Request(first, 50), 50);
    EXPECT_TRUE(provider.IsPending(50));
    // Empties the list of sent texts, so that the check after the refused request sees only what
    // that request would have sent.
    h.Sent();
    EXPECT_EQ(provider.Request(second, 50), 0);
    EXPECT_EQ(second.number, 0);
    EXPECT_TRUE(h.Sent().empty());
    SAnswer quote("|220{TRADES_H~50{^0~7^2~05.03.2024^3~10:00:00^4~1.5^5~3|");
    EXPECT_TRUE(provider.ProcessAnswer(*quote.message));
    // The recorder writes the request number, the layout of the rows and their count. The layout 0
    // shows that the number still belongs to the first request, which is of kind 0, and not to the
    // refused one of kind 3.
    EXPECT_EQ(consumer.events.back(), "rows 50 0 1") << "decoded as the first request's ticks";
    // Only the very first request drew from the counter. The caller's 50 did not move it, so the
    // next number is 2 and not 51.
    EXPECT_EQ(provider.NextRequestNumber(), 2) << "one counter across all requests";
}

// The numbers drawn are 1 and 2 for the staying consumer, 3 for the leaving one, 4 for the request
// without a consumer and 5 for the last. Destroying the leaving consumer removes 3, the cancel
// removes 2, and the disconnect ends 1 and 5, which leaves only 4 pending.
TEST(HistoryProvider, DisconnectEndsRequestsAndDestroyedConsumersAreForgottenSilently) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    CRecorder staying(&provider);
    auto leaving = std::make_unique<CRecorder>(&provider);
    SHistoryRequest a = Trades(0, 0, 0, false), b = Trades(0, 0, 0, false), c = Trades(0, 0, 0, false);
    staying.RequestHistory(a);
    staying.RequestHistory(b);
    leaving->RequestHistory(c);
    SHistoryRequest orphan = Trades(0, 0, 0, false);
    EXPECT_EQ(provider.Request(orphan, -1), 4);
    leaving.reset();
    EXPECT_EQ(provider.GetPendingCount(), 3u);
    EXPECT_TRUE(staying.CancelHistoryRequest(2));
    EXPECT_FALSE(staying.CancelHistoryRequest(2));
    EXPECT_FALSE(staying.CancelHistoryRequest(4)) << "another consumer's request";
    SHistoryRequest d = Trades(0, 0, 0, false);
    staying.RequestHistory(d);
    provider.OnDisconnected();
    // Number 2 is absent because a cancel is silent: the consumer gets an end only for requests
    // that were still pending at the disconnect.
    EXPECT_EQ(staying.events, (Texts{"end 1", "end 5"}));
    EXPECT_EQ(provider.GetPendingCount(), 1u) << "a request without a consumer stays for the next load";
    h.Sent();
    provider.OnLoadComplete();
    EXPECT_EQ(h.Sent().size(), 1u);
}

// Answers of every layout, built as the server frames them.
TEST(HistoryProvider, DecodesEveryRowLayout) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    CRecorder consumer(&provider);
    auto request = [&](std::uint32_t kind, const char* table = "TRADES_H") {
        SHistoryRequest r = Trades(kind, 0, 0, false);
        r.table = table;
        // Kind 7 is refused without a condition, so the helper adds one on field 1, the
        // instrument.
        if (kind == 7) r.conditions.push_back({1, "=", CVarType("SBER")});
        return consumer.RequestHistory(r);
    };
    auto answer = [&](int number, const std::string& table, const std::string& rows) {
        SAnswer message("|220{" + table + "~" + std::to_string(number) + rows + "|");
        return provider.ProcessAnswer(*message.message);
    };
    const TimeValue t1 = At(5, 3, 2024, 10, 7, 42);
    const std::string row1 = "{^0~11^2~05.03.2024^3~10:07:42";

    const int ticks = request(0);
    // The first row is complete, but the second has neither date nor time, and that one row holds
    // back the whole answer. The message still counts as handled, so ProcessAnswer returns true.
    EXPECT_TRUE(answer(ticks, "TRADES_H", row1 + "^4~250.5^5~12" + "{~9^0~12^4~1"));
    EXPECT_TRUE(consumer.ticks.empty()) << "the last row has no time: nothing delivered";
    EXPECT_TRUE(answer(ticks, "trades_h", row1 + "^4~250.5^5~12{~9^0~12^3~10:08:00^2~05.03.2024^4~251"));
    ASSERT_EQ(consumer.ticks.size(), 2u) << "a US without its RS is ignored; the name is upper-cased";
    EXPECT_EQ(consumer.ticks[0].key, 11);
    EXPECT_EQ(consumer.ticks[0].time, t1);
    EXPECT_EQ(consumer.ticks[0].price, 250.5);
    EXPECT_EQ(consumer.ticks[0].volume, 12);
    // 10:08:00 is 18 seconds after 10:07:42. This row also carries its time before its date, so
    // both have to be read before the moment is worked out.
    EXPECT_EQ(consumer.ticks[1].time, t1 + 18);

    const int candles = request(1);
    EXPECT_TRUE(answer(candles, "TRADES_H__MIN", "{^0~1^4~10^5~12^6~9^7~11^8~100"));
    ASSERT_EQ(consumer.candles.size(), 1u) << "candles come even without a time";
    EXPECT_EQ(std::vector<double>({consumer.candles[0].open, consumer.candles[0].max, consumer.candles[0].min,
                                   consumer.candles[0].last}),
              std::vector<double>({10, 12, 9, 11}));
    EXPECT_EQ(consumer.candles[0].volume, 100);

    const int quotes = request(3);
    EXPECT_TRUE(answer(quotes, "TRADES_H", row1 + "^4~5^10~4.5^11~5.5^5~7"));
    ASSERT_EQ(consumer.quotes.size(), 1u);
    EXPECT_EQ(consumer.quotes[0].bid, 4.5);
    EXPECT_EQ(consumer.quotes[0].ask, 5.5);

    // The row's fields come out of numerical order, so each must be placed by its number. The
    // texts go into fixed arrays and keep 30 characters of the bank, 12 of the market maker and 7
    // of the board.
    const int trades = request(4);
    const std::string longBank(45, 'B');
    EXPECT_TRUE(answer(trades, "TRADES_H",
                       row1 + "^4~7.25^6~1^13~3.5^5~4^7~" + longBank + "^9~MARKETMAKER-LONG-ID^8~TQBRBOARD"));
    ASSERT_EQ(consumer.trades.size(), 1u);
    const SHistoryTrade& trade = consumer.trades[0];
    EXPECT_EQ(trade.buySell, 1);
    EXPECT_EQ(trade.yield, 3.5);
    EXPECT_EQ(std::string(trade.bank), longBank.substr(0, 30)) << "long texts are cut, still terminated";
    EXPECT_EQ(std::string(trade.marketMaker), "MARKETMAKER-");
    EXPECT_EQ(std::string(trade.board), "TQBRBOA");

    const int volumes = request(5);
    EXPECT_TRUE(answer(volumes, "TRADES_H", row1 + "^4~2^5~3^12~600"));
    ASSERT_EQ(consumer.volumes.size(), 1u);
    EXPECT_EQ(consumer.volumes[0].lastLots, 3);
    EXPECT_EQ(consumer.volumes[0].lastRubles, 600);

    const int whole = request(7);
    // Field 99 is not in the table and is skipped without failing the row. A field that a row
    // lacks leaves its slot empty, as field 4 does in the second row, so the slot positions stay
    // the table's own.
    EXPECT_TRUE(answer(whole, "TRADES_H", "{^0~5^1~SBER^4~1.5^99~x{^0~6^5~8"));
    ASSERT_EQ(consumer.rows.size(), 2u);
    EXPECT_EQ(consumer.rows[0].values.size(), 14u) << "one slot per field of the table";
    EXPECT_EQ(std::string(consumer.rows[0].values[1].GetString()), "SBER");
    EXPECT_EQ(consumer.rows[0].values[4].GetType(), VT_R8);
    EXPECT_TRUE(consumer.rows[1].values[4].IsEmpty());
    EXPECT_EQ(consumer.rows[1].key, 6);

    // Kinds 7 and 8 both deliver into rows, so the earlier ones have to go before the chart's are
    // counted.
    consumer.rows.clear();
    const int chart = request(8);
    EXPECT_TRUE(answer(chart, "TRADES_H", row1 + "^5~3^4~5{^0~12^4~6^5~1^2~05.03.2024"));
    ASSERT_EQ(consumer.rows.size(), 3u);
    ASSERT_EQ(consumer.rows[0].values.size(), 2u) << "the header: the columns asked for, last and volume";
    EXPECT_EQ(consumer.rows[0].values[0].GetLong(), 4);
    EXPECT_EQ(consumer.rows[0].values[1].GetLong(), 5);
    EXPECT_EQ(consumer.rows[1].time, t1);
    EXPECT_EQ(consumer.rows[1].values[0].GetDouble(), 5);
    // A chart row with a date but no time is delivered with the moment of that day's midnight.
    EXPECT_EQ(consumer.rows[2].time, At(5, 3, 2024));
    EXPECT_EQ(consumer.rows[2].values[0].GetDouble(), 6);
    EXPECT_EQ(consumer.rows[2].values[1].GetLong(), 1);

    SHistoryRequest unknownKind = Trades(9, 0, 0, false);
    unknownKind.consumer = &consumer;
    // A kind that no layout exists for is still sent and kept pending. Only its rows are refused,
    // while an answer without rows is accepted.
    const int nine = provider.Request(unknownKind, -1);
    EXPECT_FALSE(answer(nine, "TRADES_H", row1));
    EXPECT_TRUE(answer(nine, "TRADES_H", "")) << "its end still counts";
}

TEST(HistoryProvider, LongAnswersComeInBlocksOfAtMost256Rows) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    CRecorder consumer(&provider);
    for (const std::uint32_t kind : {0u, 8u}) {
        SHistoryRequest r = Trades(kind, 0, 0, false);
        const int number = consumer.RequestHistory(r);
        std::string rows;
        // The rows are one second apart, from 10:00:00 for i = 0 to 10:09:59 for i = 599, and each
        // price equals its index, so a lost, doubled or misplaced row shows up in the values.
        for (int i = 0; i < 600; ++i)
            rows += "{^0~" + std::to_string(i + 1) + "^2~05.03.2024^3~10:" + (i / 60 < 10 ? "0" : "") +
                    std::to_string(i / 60) + ":" + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + "^4~" +
                    std::to_string(i);
        SAnswer message("|220{TRADES_H~" + std::to_string(number) + rows + "|");
        consumer.events.clear();
        ASSERT_TRUE(provider.ProcessAnswer(*message.message));
        if (kind == 0) {
            EXPECT_EQ(consumer.events, (Texts{"rows 1 0 256", "rows 1 0 256", "rows 1 0 88"}));
            ASSERT_EQ(consumer.ticks.size(), 600u);
            for (int i = 0; i < 600; ++i) ASSERT_EQ(consumer.ticks[static_cast<std::size_t>(i)].price, i);
        } else {
            // The header counts towards the 256, so a full chart block has room for 255 data rows:
            // 600 splits into 255, 255 and 90, and with a header each that makes 256, 256 and 91,
            // or 603 rows in all. The layout reported is 7 although the request was of kind 8.
            EXPECT_EQ(consumer.events, (Texts{"rows 2 7 256", "rows 2 7 256", "rows 2 7 91"}));
            ASSERT_EQ(consumer.rows.size(), 603u);
            EXPECT_EQ(consumer.rows[256].values.size(), 2u) << "every block starts with the header";
            EXPECT_EQ(consumer.rows[256].values[0].GetLong(), 4);
            EXPECT_EQ(consumer.rows[602].values[0].GetDouble(), 599);
        }
    }
}

// Each chart row's values sit under the header's columns, whatever fields the row carries and in
// whatever order; fields asked and read go by the catalog's numbers, which need not be the columns'.
TEST(HistoryProvider, ValuesKeepTheirColumnsWhateverFieldsARowCarriesAndFieldNumbersHaveGaps) {
    SHistoryBench h;
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    CRecorder consumer(&provider);
    // The lambda returns nothing because ASSERT_TRUE leaves the function it stands in with a plain
    // return. A failure here ends only the lambda, and the test goes on.
    auto answer = [&](int number, const std::string& table, const std::string& rows) {
        SAnswer message("|220{" + table + "~" + std::to_string(number) + rows + "|");
        ASSERT_TRUE(provider.ProcessAnswer(*message.message));
    };

    SHistoryRequest chart = Trades(8, 0, 0, false);
    chart.columnMask = 0;
    chart.columns = {4, 5};  // last, lots
    const int n1 = consumer.RequestHistory(chart);
    // Field 7 in the second row was not asked for and must not take a column. The same row sends 5
    // before 4, and the last two rows each lack one of the two values.
    answer(n1, "TRADES_H", "{^0~1^4~10^5~3{^0~2^7~BANK^5~4^4~11{^0~3^4~12{^0~4^5~6");
    ASSERT_EQ(consumer.rows.size(), 5u);
    const auto values = [&](std::size_t row) {
        std::string text;
        for (const CVarType& value : consumer.rows[row].values)
            text += (value.IsEmpty() ? std::string("-") : std::string(value.GetString())) + " ";
        return text;
    };
    EXPECT_EQ(values(0), "4 5 ");
    EXPECT_EQ(values(1), "10 3 ");
    EXPECT_EQ(values(2), "11 4 ") << "another field and another order";
    EXPECT_EQ(values(3), "12 - ");
    EXPECT_EQ(values(4), "- 6 ");

    h.Sent();
    SHistoryRequest ticks = Trades(0, At(5, 3, 2024), 0, false);
    ticks.table = "TRADES_G";
    SHistoryRequest gapped = chart;
    gapped.table = "TRADES_G";
    gapped.conditions.push_back({6, "=", CVarType("B")});
    const int n2 = consumer.RequestHistory(ticks);
    const int n3 = consumer.RequestHistory(gapped);
    // In TRADES_G a column's number in the request differs from its field number in the text: 4
    // and 5 go out as 8 and 10, and the condition on 6 as 12. The request keeps speaking in
    // columns, and the catalog translates.
    EXPECT_EQ(h.Sent(), (Texts{"|120{TRADES_G~" + std::to_string(n2) + "^0^4^6^8^10{^2~=SBER^4~]05.03.2024|",
                               "|120{TRADES_G~" + std::to_string(n3) + "^0^4^6^8^10{^2~=SBER^12~=B|"}));
    // Field 5 belongs to no column of this table. If field numbers were taken for columns, its 99
    // would land in the volume, where 12 is expected.
    answer(n2, "TRADES_G", "{^0~7^4~05.03.2024^6~10:07:42^8~250.5^10~12^5~99");
    ASSERT_EQ(consumer.ticks.size(), 1u);
    EXPECT_EQ(consumer.ticks[0].time, At(5, 3, 2024, 10, 7, 42));
    EXPECT_EQ(consumer.ticks[0].price, 250.5);
    EXPECT_EQ(consumer.ticks[0].volume, 12);
    consumer.rows.clear();
    answer(n3, "TRADES_G", "{^0~7^4~05.03.2024^6~10:07:42^10~2^5~99^8~7.5");
    ASSERT_EQ(consumer.rows.size(), 2u);
    EXPECT_EQ(consumer.rows[1].time, At(5, 3, 2024, 10, 7, 42));
    EXPECT_EQ(values(1), "7.5 2 ");
}

}  // namespace

namespace {

TEST(HistoryProvider, RowTimesAfterADaylightSavingChangeAreTheirRealMoments) {
    // The zone is set before the request and the answer are handled, because the dates and times
    // in the rows are local and turn into moments by the zone in force.
    history_test::SHistoryBench h;
    history_test::CZone berlin("Europe/Berlin");
    CHistoryProvider provider(h.controller);
    provider.OnLoadComplete();
    history_test::CRecorder consumer(&provider);
    SHistoryRequest request;
    request.kind = 0;
    request.table = "TRADES_H";
    request.instrument = "SBER";
    request.columnMask = 4;
    const int number = consumer.RequestHistory(request);
    // 31 March 2024: 03:30 summer time is 01:30 UTC, not midnight plus three and a half hours.
    history_test::SAnswer answer("|220{TRADES_H~" + std::to_string(number) +
                                 "{^0~1^2~31.03.2024^3~03:30:00^4~1{^0~2^2~30.03.2024^3~03:30:00^4~1|");
    ASSERT_TRUE(provider.ProcessAnswer(*answer.message));
    ASSERT_EQ(consumer.ticks.size(), 2u);
    EXPECT_EQ(consumer.ticks[0].time, 1711848600);
    // 30 March is still winter time, so 03:30 is 02:30 UTC. The two ticks are 82800 seconds, or 23
    // hours, apart although their clock times are equal, and they arrive in the order of the
    // answer, not of time.
    EXPECT_EQ(consumer.ticks[1].time, 1711765800);
}

}  // namespace
