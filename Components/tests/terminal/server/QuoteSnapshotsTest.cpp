// Quote snapshots of the server controller: which fields each mask bit fills, the full and classic
// sets, the table and row they come from, the process-wide cache by controller and the fields it reads
// again after a change, and the CURRENCY rates.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "terminal/server/ValuationTestSupport.h"

namespace {

using namespace valuation_test;

// The fields of a record that are not at their reset value, in record order.
std::string QuoteFieldsSet(const SQuoteInfo& q) {
    std::ostringstream out;
    // A value of 0 counts as reset, so a column that really held 0 could not be told from one that
    // was never read; the fixture's row holds no zero. Numbers print with the stream's default six
    // significant digits, which is enough for the values used here.
    const auto number = [&](const char* name, double value) {
        if (value != 0) out << name << "=" << value << " ";
    };
    // An empty string counts as reset, just as 0 does for a number.
    const auto text = [&](const char* name, const std::string& value) {
        if (!value.empty()) out << name << "=" << value << " ";
    };
    // The expected strings of the tests follow the order of these calls, and a field missing from
    // them would go unnoticed by every test that compares the text. The order is not that of the
    // mask bits: depositNP stands before step here, while its bit, 15, comes after bit 14 of step.
    number("last", q.last);
    number("prevClose", q.prevClose);
    number("faceValue", q.faceValue);
    number("accrued", q.accruedInterest);
    number("average", q.average);
    number("prevAverage", q.prevAverage);
    number("bid", q.bid);
    number("ask", q.ask);
    number("lot", q.lotSize);
    number("bidTotal", q.bidTotalSize);
    number("askTotal", q.askTotalSize);
    number("lastVolume", q.lastVolume);
    number("buyDeposit", q.buyDeposit);
    number("sellDeposit", q.sellDeposit);
    number("depositNP", q.depositNP);
    number("step", q.stepPrice);
    number("settle", q.settleType);
    number("theor", q.theorPrice);
    number("market", q.marketPrice);
    number("market2", q.marketPrice2);
    number("today", q.marketPriceToday);
    number("min", q.minLimit);
    number("max", q.maxLimit);
    number("open", q.open);
    text("currency", q.currency);
    text("pay", q.payCurrency);
    text("type", q.instrType);
    text("date", q.date);
    std::string all = out.str();
    // Drops the space after the last field. The test for an empty string is needed because
    // pop_back on one is undefined behaviour, and a record with nothing set is an expected result
    // in several cases.
    if (!all.empty()) all.pop_back();
    return all;
}

// Starts each test with one SBER row in which every column has a different value other than zero,
// so a field filled from the wrong column shows up as a wrong number in the text of
// QuoteFieldsSet.
class QuoteSnapshots : public ::testing::Test {
protected:
    QuoteSnapshots() {
        // Later tests send SBER again with only a few columns; the columns they leave out keep the
        // values given here.
        bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("SBER")},
                                    {"TRADEBOARD", CVarType("TQBR")},
                                    {"I_LAST", CVarType(1.5)},
                                    {"I_PREVCLOSE", CVarType(2.5)},
                                    {"I_FACEVALUE", CVarType(3.5)},
                                    {"I_DOHPRO", CVarType(4.5)},
                                    {"I_AVER", CVarType(5.5)},
                                    {"I_PREVAVER", CVarType(6.5)},
                                    {"I_BID", CVarType(7.5)},
                                    {"I_ASK", CVarType(8.5)},
                                    {"I_LOTSIZE", CVarType(10)},
                                    {"I_BIDTOTALSIZE", CVarType(11)},
                                    {"I_ASKTOTALSIZE", CVarType(12)},
                                    {"I_LASTVOLLOT", CVarType(13)},
                                    {"I_BUY_DEPOSIT", CVarType(14.5)},
                                    {"I_SELL_DEPOSIT", CVarType(15.5)},
                                    {"I_DEPOSIT_NP", CVarType(16.5)},
                                    {"I_STEPPRICE", CVarType(17.5)},
                                    {"I_SETTLETYPE", CVarType(111)},
                                    {"I_TEORPRICE", CVarType(19.5)},
                                    {"I_MARKETPRICE", CVarType(20.5)},
                                    {"I_MARKETPRICE2", CVarType(21.5)},
                                    {"I_MARKETPRICETODAY", CVarType(22.5)},
                                    {"I_MINLIMIT", CVarType(23.5)},
                                    {"I_MAXLIMIT", CVarType(24.5)},
                                    {"I_OPEN", CVarType(25.5)},
                                    {"I_VALUTA", CVarType("USD")},
                                    {"I_PAYVALUTA", CVarType("EUR")},
                                    {"I_INSTRTYPE", CVarType("B")},
                                    {"I_DATE", CVarType("01.02.2026")}});
    }
    CServerValuation& Valuation() { return bench.Valuation(); }
    // Stores a row with its event, which is what outdates the kept snapshot of that instrument.
    void Quote(const char* name, double last) {
        bench.Quote(
            "QUOTES_TQBR",
            {{"I_NAME", CVarType(name)}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(last)}});
    }
    // The cached last price, -1 for a miss.
    double CachedLast(const char* name) {
        // A fresh record for each call, so a price from an earlier look-up cannot pass for this
        // one's. The prices in the tests are positive, which leaves -1 free to mean a miss.
        SQuoteInfo cached;
        return Valuation().GetCachedFullQuote("TQBR", name, cached, false) ? cached.last : -1;
    }
    // Closing the quotes table drops its index (the table keeps no rows of its own, so it stays open);
    // the one made again hands the keys out anew, in the order of the rows that come.
    void MakeIndexAgain() {
        QvDb2::CTable& quotes = bench.Table("QUOTES_TQBR");
        // A failed ASSERT leaves only this helper and not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE; otherwise they would go on with the old index and
        // prove nothing.
        ASSERT_TRUE(quotes.Close(false));
        ASSERT_EQ(quotes.GetLinkedTable(), nullptr);
        // The new index is keyed by the instrument's name and starts without rows, so an
        // instrument is missing from it until its row is sent again.
        bench.controller->GetDataSource()->CreateIndexTable(quotes, quotes.GetColumnIndex("I_NAME", -1));
    }

    // The test framework builds a fixture for each test, so each has its own controller. The
    // snapshots live in a cache shared by the whole process, and only the controller they belong
    // to keeps the tests apart.
    SValuationBench bench;
};

TEST_F(QuoteSnapshots, EachMaskBitFillsItsFieldsAndResetsTheRest) {
    const struct {
        int bit;
        const char* fields;
    } cases[] = {
        {0, "last=1.5"},
        {1, "prevClose=2.5"},
        {2, "faceValue=3.5"},
        {3, "accrued=4.5"},
        {4, "average=5.5"},
        {5, "prevAverage=6.5"},
        {6, "bid=7.5"},
        {7, "ask=8.5"},
        {8, "lot=10"},
        {9, "bidTotal=11"},
        {10, "askTotal=12"},
        {11, "lastVolume=13"},
        {12, "buyDeposit=14.5"},
        {13, "sellDeposit=15.5"},
        {14, "step=17.5"},
        {15, "depositNP=16.5"},
        {16, "theor=19.5"},
        {17, "market=20.5 market2=21.5"},
        {18, "settle=111"},
        {19, "min=23.5"},
        {20, "max=24.5"},
        {21, "currency=USD"},
        {22, "pay=EUR"},
        {23, "open=25.5"},
        {24, "type=B"},
        {25, "date=01.02.2026"},
        {26, ""},
        {31, ""},
    };
    // One bit is asked for at a time, so an extra field in the text means that a bit fills more
    // than its own. Bit 17 is the only one here that fills two fields, the two market prices.
    for (const auto& c : cases) {
        SQuoteInfo quote;
        quote.marketPriceToday = 99;  // a field no bit names is reset as well
        // The result tells that the row was found, not that a field was filled: bits 26 and 31
        // name no field and still give true with an empty record. The 1 is unsigned so that the
        // shift to bit 31 stays within its type.
        EXPECT_TRUE(Valuation().GetQuoteFieldsByMarketCode("TQBR", "SBER", quote, 1u << c.bit)) << c.bit;
        EXPECT_EQ(QuoteFieldsSet(quote), c.fields) << "bit " << c.bit;
    }
}

// The full set leaves out the theoretical price, the instrument type and the date. The classic set
// leaves out these and also depositNP, today's market price and the two price limits. Today's
// market price has no mask bit, so only the full read brings it.
TEST_F(QuoteSnapshots, FullAndClassicSetsLeaveOutWhatTheyDoNotCarry) {
    SQuoteInfo quote;
    ASSERT_TRUE(Valuation().GetFullQuoteByMarketCode("TQBR", "SBER", quote));
    EXPECT_EQ(QuoteFieldsSet(quote),
              "last=1.5 prevClose=2.5 faceValue=3.5 accrued=4.5 average=5.5 prevAverage=6.5 bid=7.5 ask=8.5 "
              "lot=10 bidTotal=11 askTotal=12 lastVolume=13 buyDeposit=14.5 sellDeposit=15.5 depositNP=16.5 "
              "step=17.5 settle=111 market=20.5 market2=21.5 today=22.5 min=23.5 max=24.5 open=25.5 "
              "currency=USD pay=EUR");
    // The same record is used again on purpose: it still holds depositNP, today's price and the
    // limits from the full read, and their absence from the text below shows that the classic read
    // resets what it does not fill.
    ASSERT_TRUE(Valuation().GetQuoteByMarketCode("TQBR", "SBER", quote));
    EXPECT_EQ(QuoteFieldsSet(quote),
              "last=1.5 prevClose=2.5 faceValue=3.5 accrued=4.5 average=5.5 prevAverage=6.5 bid=7.5 ask=8.5 "
              "lot=10 bidTotal=11 askTotal=12 lastVolume=13 buyDeposit=14.5 sellDeposit=15.5 step=17.5 "
              "settle=111 market=20.5 market2=21.5 open=25.5 currency=USD pay=EUR");
}

TEST_F(QuoteSnapshots, ATableWithoutAColumnLeavesItsFieldAndTheVolumeFallsBackToPieces) {
    // This row gives its last volume only in I_LASTVOLSHT, so lastVolume becomes 70 from there. In
    // the fixture's SBER row the same field is 13, from I_LASTVOLLOT.
    bench.Quote("QUOTES_EQBR", {{"I_NAME", CVarType("GAZP")},
                                {"TRADEBOARD", CVarType("EQBR")},
                                {"I_LAST", CVarType(160.0)},
                                {"I_LASTVOLSHT", CVarType(70)}});
    SQuoteInfo quote;
    ASSERT_TRUE(Valuation().GetFullQuoteByMarketCode("EQBR", "GAZP", quote));
    EXPECT_EQ(QuoteFieldsSet(quote), "last=160 lastVolume=70");
    // An empty mask is a valid request: the row is found, the result is true, and the record that
    // held the last price and volume comes back cleared.
    ASSERT_TRUE(Valuation().GetQuoteFieldsByMarketCode("EQBR", "GAZP", quote, 0));
    EXPECT_EQ(QuoteFieldsSet(quote), "");
}

TEST_F(QuoteSnapshots, TheRowIsFoundByCodeAndBoardOfAKnownMarket) {
    // The row lies in the quotes table of TQBR but names the board TQOB, so a search by the code
    // alone would wrongly find it for TQBR.
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("LKOH")}, {"TRADEBOARD", CVarType("TQOB")}, {"I_LAST", CVarType(7000.0)}});
    SQuoteInfo quote;
    // A value left over from before. The failed read below turns it into 0, so a caller cannot go
    // on with an old price after a false result, and cannot keep one either.
    quote.last = 5;
    // On another board only; an instrument of no row; a market the model does not know.
    EXPECT_FALSE(Valuation().GetQuoteFieldsByMarketCode("TQBR", "LKOH", quote, kQuoteLast));
    EXPECT_EQ(quote.last, 0);
    EXPECT_FALSE(Valuation().GetQuoteFieldsByMarketCode("TQBR", "NONE", quote, kQuoteLast));
    EXPECT_FALSE(Valuation().GetFullQuoteByMarketCode("ZZZZ", "SBER", quote));
    // The map of quotes tables serves the mask and full reads; the classic read asks the catalog.
    bench.controller->m_marketQuotes.erase("TQBR");
    // Without its entry in the map the market has no quotes table for this read, although the row
    // is still there; the classic read on the next line goes another way and finds it with its
    // price of 1.5.
    EXPECT_FALSE(Valuation().GetQuoteFieldsByMarketCode("TQBR", "SBER", quote, kQuoteLast));
    EXPECT_TRUE(Valuation().GetQuoteByMarketCode("TQBR", "SBER", quote));
    EXPECT_EQ(quote.last, 1.5);
}

TEST_F(QuoteSnapshots, TheCacheFollowsTheQuoteRowsAndHoldsEachControllersOwn) {
    SQuoteInfo quote;
    // The miss itself is kept. If the arrival of the row did not end it, the look-up after the row
    // is stored would still answer that GMKN has no quote.
    EXPECT_FALSE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, true));
    // The row's arrival ends the kept miss, its change the kept quote; another instrument's row
    // leaves it.
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(150.0)}});
    EXPECT_TRUE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
    EXPECT_EQ(quote.last, 150);
    // The address is kept to compare after SBER's row changes: the same pointer shows that GMKN's
    // snapshot was neither dropped nor moved by another instrument's event.
    const SQuoteInfo* kept = Valuation().FindCachedFullQuote("TQBR", "GMKN");
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(250.0)}});
    EXPECT_EQ(Valuation().FindCachedFullQuote("TQBR", "GMKN"), kept);

    // The second server's controller has its own quotes; a row of its own changes none of the first's.
    SValuationBench second(1);
    // Same board and same code as in the first controller, with 151 against 150. A cache keyed by
    // board and code alone would give one controller the other's price.
    second.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(151.0)}});
    EXPECT_TRUE(second.Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, true));
    EXPECT_EQ(quote.last, 151);
    EXPECT_TRUE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
    EXPECT_EQ(quote.last, 150);
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(152.0)}});
    EXPECT_TRUE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
    EXPECT_EQ(quote.last, 152);
    // Clearing the quotes table forgets what was kept of it.
    bench.controller->GetDataSource()->ClearTable(bench.Table("QUOTES_TQBR*"));
    // After the clear the look-up must miss and not return the 152 kept a moment ago, while the
    // second controller's 151 has to survive, since only the first one's table was cleared.
    EXPECT_FALSE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
    EXPECT_TRUE(second.Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
    EXPECT_EQ(quote.last, 151);
    // The instrument's row back after the clear is read anew, whatever row it was read from before.
    bench.Quote("QUOTES_TQBR",
                {{"I_NAME", CVarType("LKOH")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(90.0)}});
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(153.0)}});
    EXPECT_TRUE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
    EXPECT_EQ(quote.last, 153);
}

TEST_F(QuoteSnapshots, ARowEventOutdatesTheSnapshotOfItsOwnCodeWhicheverRowTheIndexStoredLast) {
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(150.0)}});
    SQuoteInfo quote;
    // Both snapshots have to be in the cache before the rows change; one read for the first time
    // afterwards would already hold the new price and show nothing about events.
    ASSERT_TRUE(Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, true));
    ASSERT_TRUE(Valuation().GetCachedFullQuote("TQBR", "SBER", quote, false));
    ASSERT_EQ(quote.last, 1.5);
    // SBER's row changes without its event; then an event of GMKN's row comes while the index's last
    // stored row is SBER's.
    QvController::CBaseDataSrc& dataSource = *bench.controller->GetDataSource();
    QvDb2::CTable& quotes = bench.Table("QUOTES_TQBR");
    // The last argument decides whether the event is sent. With false the index takes 1.75 and
    // becomes the place where the last row was stored, but nothing tells the cache.
    dataSource.StoreNewRow(
        quotes,
        server_test::MakeRow(
            quotes, 0,
            {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(1.75)}}),
        false, false);
    // The event carries GMKN's row while the index last stored SBER's. The code to outdate must
    // come from the row passed with the event; taking it from the index would refresh SBER to 1.75
    // and leave GMKN as it was.
    dataSource.StoreDeletedRow(
        quotes,
        server_test::MakeRow(quotes, 0, {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}}),
        false, true);
    ASSERT_TRUE(Valuation().GetCachedFullQuote("TQBR", "SBER", quote, false));
    EXPECT_EQ(quote.last, 1.5) << "SBER's snapshot is kept until an event of its own row";
    // This row brings no price, so the 1.75 expected next can only come from the row stored
    // silently before. The event makes the snapshot outdated, and the look-up then reads the whole
    // row as it stands.
    bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}});
    ASSERT_TRUE(Valuation().GetCachedFullQuote("TQBR", "SBER", quote, false));
    EXPECT_EQ(quote.last, 1.75);
}

TEST_F(QuoteSnapshots, ARowEventTellsItsCodeFromOneThatDiffersInOneCharacter) {
    QvController::CBaseDataSrc& dataSource = *bench.controller->GetDataSource();
    QvDb2::CTable& quotes = bench.Table("QUOTES_TQBR");
    // With notify false the row changes while its snapshot stays as it was, which lets the test
    // see exactly which event refreshes which code.
    const auto store = [&](const char* name, double last, bool notify) {
        dataSource.StoreNewRow(
            quotes,
            server_test::MakeRow(
                quotes, 0,
                {{"I_NAME", CVarType(name)}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(last)}}),
            false, notify);
    };
    const auto cachedLast = [&](const char* name) {
        SQuoteInfo cached;
        return Valuation().GetCachedFullQuote("TQBR", name, cached, false) ? cached.last : -1;
    };
    // Codes of one, three, five, eight and twelve characters, each beside one differing only at the end.
    const std::pair<const char*, const char*> pairs[] = {{"A", "B"},
                                                         {"AB1", "AB2"},
                                                         {"SBERP", "SBERQ"},
                                                         {"ABCDEF1X", "ABCDEF1Y"},
                                                         {"RU000A0JX0J2", "RU000A0JX0J3"}};
    // The two codes of a pair have the same length and the same beginning, so a comparison that
    // stopped early or looked at the length alone would outdate the wrong snapshot. The different
    // lengths check this for short and long codes alike.
    for (const auto& [kept, other] : pairs) {
        store(kept, 10, true);
        store(other, 20, true);
        // These look-ups also put both snapshots, 10 and 20, into the cache, without which the
        // silent changes that follow could not be told from a first read.
        ASSERT_EQ(cachedLast(kept), 10) << kept;
        ASSERT_EQ(cachedLast(other), 20) << other;
        // Both rows change without their events; the index's last stored row is `kept`'s when the
        // event of `other`'s row comes.
        store(other, 21, false);
        store(kept, 11, false);
        dataSource.StoreDeletedRow(
            quotes,
            server_test::MakeRow(quotes, 0, {{"I_NAME", CVarType(other)}, {"TRADEBOARD", CVarType("TQBR")}}),
            false, true);
        EXPECT_EQ(cachedLast(kept), 10) << kept << " is kept until an event of its own row";
        // The outdated snapshot is read again from the index and gives 21, the silent price. The
        // event sent through StoreDeletedRow did not take the row away, or this would be a miss
        // with -1.
        EXPECT_EQ(cachedLast(other), 21) << other;
    }
}

TEST_F(QuoteSnapshots, AQuotesTableClosedAndOpenedAgainKeepsOutdatingTheSnapshotsOfItsRows) {
    Quote("GMKN", 150);
    // Fills the cache from the first index, so that there are snapshots for the new index's events
    // to outdate.
    EXPECT_EQ(CachedLast("GMKN"), 150);
    EXPECT_EQ(CachedLast("SBER"), 1.5);
    ASSERT_NO_FATAL_FAILURE(MakeIndexAgain());
    // GMKN now comes before SBER, the reverse of the first index, so each takes the key the other
    // had. An event matched to a snapshot by the old key would refresh the wrong one of the two.
    Quote("GMKN", 151);
    Quote("SBER", 1.25);
    EXPECT_EQ(CachedLast("GMKN"), 151);
    EXPECT_EQ(CachedLast("SBER"), 1.25);
    // A second change after both snapshots were read again: events of the new index must go on
    // outdating them, not just the first one after the reopening.
    Quote("GMKN", 152);
    EXPECT_EQ(CachedLast("GMKN"), 152);
}

TEST_F(QuoteSnapshots, ARowEventOutdatesItsSnapshotThoughAnotherInstrumentTakesItsKeyBeforeTheLookUp) {
    Quote("GMKN", 150);
    ASSERT_EQ(CachedLast("GMKN"), 150);
    ASSERT_EQ(CachedLast("SBER"), 1.5);
    // SBER's row changes; before its snapshot is asked for, the index is made again and GMKN's row takes
    // the key that SBER's had.
    Quote("SBER", 1.75);
    ASSERT_NO_FATAL_FAILURE(MakeIndexAgain());
    Quote("GMKN", 151);
    EXPECT_EQ(CachedLast("GMKN"), 151);
    // If the owed reading went to the remembered key without checking the code, SBER would get
    // GMKN's 151; if it were skipped, the old 1.5 would come back. The right answer is a miss.
    EXPECT_EQ(CachedLast("SBER"), -1) << "SBER has no row in the index made again";
}

TEST_F(QuoteSnapshots, AfterAChangeALookUpReadsTheFieldsItAsksForAndALaterOneTheRest) {
    SQuoteInfo quote;
    // The whole snapshot is kept first, so what follows is the refreshing of an existing one and
    // not a first read.
    ASSERT_TRUE(Valuation().GetCachedFullQuote("TQBR", "SBER", quote, true));
    bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("SBER")},
                                {"TRADEBOARD", CVarType("TQBR")},
                                {"I_LAST", CVarType(1.75)},
                                {"I_BID", CVarType(7.75)},
                                {"I_PAYVALUTA", CVarType("CNY")}});
    // Asks for the last price alone after a change of three columns. Only the fields named in the
    // mask may be relied on in the result; the others are brought up to date when a later look-up
    // asks for them.
    const SQuoteInfo* few = Valuation().FindCachedQuote("TQBR", "SBER", kQuoteLast);
    ASSERT_NE(few, nullptr);
    EXPECT_EQ(few->last, 1.75);
    // The same snapshot in place, whole again.
    EXPECT_EQ(Valuation().FindCachedFullQuote("TQBR", "SBER"), few);
    // The last price, the bid and the payment currency are the new ones, and the rest are the
    // fixture's. A bid of 7.5 or a payment currency of EUR here would mean that the partial
    // look-up had marked the whole snapshot as read.
    EXPECT_EQ(
        QuoteFieldsSet(*few),
        "last=1.75 prevClose=2.5 faceValue=3.5 accrued=4.5 average=5.5 prevAverage=6.5 bid=7.75 ask=8.5 "
        "lot=10 bidTotal=11 askTotal=12 lastVolume=13 buyDeposit=14.5 sellDeposit=15.5 depositNP=16.5 "
        "step=17.5 settle=111 market=20.5 market2=21.5 today=22.5 min=23.5 max=24.5 open=25.5 "
        "currency=USD pay=CNY");
    // Settled in its currencies, the cost quote carries them too.
    bench.Quote(
        "QUOTES_TQBR",
        {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_PAYVALUTA", CVarType("EUR")}});
    // SBER has settlement type 111, whose cost depends on the payment currency. The look-up for
    // costs must therefore refresh that field as well, from CNY to EUR, and not the prices alone.
    ASSERT_NE(Valuation().FindCostQuote("TQBR", "SBER"), nullptr);
    EXPECT_EQ(Valuation().FindCostQuote("TQBR", "SBER")->payCurrency, "EUR");
    // No row gives a null pointer and not an empty record, so the result has to be tested before a
    // field is read.
    EXPECT_EQ(Valuation().FindCachedQuote("TQBR", "NONE", kQuoteLast), nullptr);
}

TEST(QuoteCache, AControllerMadeWithTheIndexOfAnEarlierOneFindsNoneOfItsQuotes) {
    SQuoteInfo quote;
    {
        // The inner block ends this bench before the next one is made, so the two controllers
        // never exist together. The look-up below puts a quote of 150 into the cache, which
        // outlives neither the test of its owner nor its index by mistake.
        SValuationBench earlier;
        earlier.Quote(
            "QUOTES_TQBR",
            {{"I_NAME", CVarType("GMKN")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LAST", CVarType(150.0)}});
        ASSERT_TRUE(earlier.Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, true));
    }
    SValuationBench later;
    // The later bench has no GMKN row, so a hit could only be the 150 left by the earlier
    // controller.
    EXPECT_FALSE(later.Valuation().GetCachedFullQuote("TQBR", "GMKN", quote, false));
}

TEST_F(QuoteSnapshots, CurrencyRatesComeFromTheCurrencyTableTheLastRowOfACodeWinning) {
    // A failed look-up leaves the caller's value alone, so 7 survives. This differs from the quote
    // reads, which reset the record even when they fail; a caller may set a default rate
    // beforehand.
    double rate = 7;
    EXPECT_FALSE(Valuation().FindCurrencyRate("USD", rate));
    EXPECT_EQ(rate, 7);
    bench.Store("CURRENCY", 1, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(92.5)}});
    // A second row with another key but the same code: the rate becomes 93.25, and the first row's
    // 92.5 no longer counts.
    bench.Store("CURRENCY", 2, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(93.25)}});
    ASSERT_TRUE(Valuation().FindCurrencyRate("USD", rate));
    EXPECT_EQ(rate, 93.25);
    // Codes are compared with their case, so "usd" finds nothing although "USD" has a rate.
    EXPECT_FALSE(Valuation().FindCurrencyRate("usd", rate));
    // A table without the rate's columns is refused.
    QvDb2::CTable& markets = bench.Table("QVMARKETS");
    EXPECT_FALSE(Valuation().OnCurrencyRow(markets, QvDb2::CRow(markets), QvDb2::CRow(markets), 0));
}

}  // namespace
