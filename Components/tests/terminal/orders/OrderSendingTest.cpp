// What the ticket decides when it sends or cancels: the form's first missing value, the codes a
// market reads, the cancel's transaction type, the trading calendar, the swap's yield and the
// broker-reference search.
#include "terminal/orders/OrderSending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/res/orders/Resource.h"

namespace {

using namespace QvOrder;
using namespace std::chrono;

// Gives the cases a form that passes the check, so a case has to change just what it is about. The
// members not set here keep their defaults, and the "complete" case proves that those defaults
// count as filled in.
SFormCheck Filled(const std::string& market) {
    SFormCheck f;
    f.market = market;
    f.transaction = "ORDER";
    f.priceActive = f.priceShown = f.quantityShown = true;
    return f;
}

// The wanted result is a pair: the text id of the message and the control that takes the focus.
// Text 0 means the form may be sent, and a focus of 0 goes with both a passing form and messages
// that name no single control, such as a missing account.
TEST(OrderFormCheck, NamesTheFirstMissingValueAndTheControlToFocus) {
    struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and can stand in
        // the table.
        void (*change)(SFormCheck&);
        unsigned text;
        int focus;
    } cases[] = {
        {"complete", [](SFormCheck&) {}, 0, 0},
        {"no account on the market", [](SFormCheck& f) { f.hasAccount = false; }, IDS_ORDER_NEED_ACCOUNT, 0},
        {"no account, a connector routes it",
         [](SFormCheck& f) {
             // An empty account is an error when the user has one on the market to choose. Here
             // hasAccount and ownConnector are both false, and the same empty field passes.
             f.hasAccount = false;
             f.accountEmpty = true;
             f.ownConnector = false;
         },
         0, 0},
        {"no instrument", [](SFormCheck& f) { f.instrumentEmpty = true; }, IDS_ORDER_NO_INSTRUMENT, 0},
        {"no account chosen", [](SFormCheck& f) { f.accountEmpty = true; }, IDS_ORDER_NO_ACCOUNT, 0},
        {"no price", [](SFormCheck& f) { f.priceEmpty = true; }, IDS_ORDER_NO_PRICE, IDC_TICKET_PRICE},
        {"no price in a disabled edit",
         [](SFormCheck& f) {
             // An empty price counts as missing only while its edit can be typed in. Otherwise the
             // user would be sent to a control that takes no input.
             f.priceEmpty = true;
             f.priceActive = false;
         },
         0, 0},
        {"no price at an auction",
         [](SFormCheck& f) {
             f.priceEmpty = true;
             f.auction = true;
         },
         0, 0},
        {"no quantity", [](SFormCheck& f) { f.quantityEmpty = true; }, IDS_ORDER_NO_QUANTITY,
         IDC_TICKET_QUANTITY},
        {"no quantity of a negotiated deal",
         [](SFormCheck& f) {
             // The empty quantity that stops an "ORDER" is let through once the transaction is
             // "NEGDEAL".
             f.quantityEmpty = true;
             f.transaction = "NEGDEAL";
         },
         0, 0},
        {"PFTS range without its upper bound",
         [](SFormCheck& f) {
             // The quantity is empty here as well and still shown, yet the focus goes to the upper
             // bound. The two cases share one message, so the focus is what tells them apart.
             f.market = "PFTS";
             f.quantityEmpty = true;
             f.pftsToShown = f.pftsToEmpty = true;
         },
         IDS_ORDER_NO_QUANTITY, IDC_TICKET_PFTS_TO},
        {"BEX without its rate",
         [](SFormCheck& f) {
             f.market = "BEX";
             f.bexRateActive = f.bexRateEmpty = true;
         },
         IDS_ORDER_NO_BEX_RATE, IDC_TICKET_BEX_RATE},
        {"REPO with two of three empty",
         [](SFormCheck& f) {
             // Quantity, price and discount form a group of three in which two must be filled.
             // With quantity and price empty one value is left, and the message names no control
             // because the user may choose which to fill.
             f.repo = true;
             f.quantityEmpty = f.priceEmpty = true;
             f.discountShown = true;
         },
         IDS_ORDER_REPO_TWO_OF, 0},
        {"REPO with one of three empty",
         [](SFormCheck& f) {
             // Quantity is empty but price and discount are left, which makes two of three. The
             // plain rule that quantity is required must therefore not run for a REPO.
             f.repo = true;
             f.quantityEmpty = true;
             f.discountShown = true;
         },
         0, 0},
        {"EQ REPO without its rate",
         [](SFormCheck& f) {
             // Price and quantity are filled in, so the rate alone brings this message: the rate
             // is required in itself and can't be replaced by the other values.
             f.eqRepo = true;
             f.rateEmpty = true;
         },
         IDS_ORDER_REPO_RATE_AND_ONE, 0},
        {"PS REPO without its term",
         [](SFormCheck& f) {
             f.psRepo = true;
             f.termEmpty = true;
         },
         IDS_ORDER_REPO_RATE_TERM_AND_ONE, 0},
    };
    for (const auto& c : cases) {
        // A fresh form for each case keeps one case's change from reaching the next.
        SFormCheck f = Filled("TQBR");
        c.change(f);
        const SFormError error = CheckOrderForm(f);
        EXPECT_EQ(error.text, c.text) << c.what;
        EXPECT_EQ(error.focus, c.focus) << c.what;
    }
}

// The rows with remainder 9, 10 and 11 show how that value picks the immediate-cancel code: a
// space, "N" and "W". RTSX breaks the pattern on purpose: its remainder is 10 and its market price
// is set, yet it gives "L" and a space.
TEST(OrderCodes, FollowTheMarketsReadingOfSideLimitAndRemainder) {
    struct {
        const char* market;
        // For PSFU the limit letter turns on two flags together. With toSystem set, a market price
        // gives "L" and a set price "M"; with toSystem clear, a set price gives "L" again.
        bool derivatives, toSystem, buy, marketPrice;
        long long remainder;
        const char *side, *limit, *cancel;
    } cases[] = {
        {"TQBR", false, true, true, false, 9, "B", "L", " "},
        {"TQBR", false, true, false, true, 10, "S", "M", "N"},
        {"TQBR", false, true, true, false, 11, "B", "L", "W"},
        // The RTS boards take limit orders that stay queued, whatever the form says.
        {"RTSX", false, true, true, true, 10, "B", "L", " "},
        // Derivatives to the trading system: the letters read the other way round.
        {"PSFU", true, true, true, true, 9, "B", "L", " "},
        {"PSFU", true, true, true, false, 9, "B", "M", " "},
        {"PSFU", true, false, true, false, 9, "B", "L", " "},
        {"PFTS", false, true, true, true, 9, "BID", "1", " "},
        {"PFTS", false, true, false, false, 9, "ASK", "2", " "},
    };
    for (const auto& c : cases) {
        const SOrderCodes codes =
            MarketOrderCodes(c.market, c.derivatives, c.toSystem, c.buy, c.marketPrice, c.remainder);
        EXPECT_EQ(codes.side, c.side) << c.market;
        EXPECT_EQ(codes.limit, c.limit) << c.market << " market price " << c.marketPrice;
        EXPECT_EQ(codes.immediateCancel, c.cancel) << c.market;
    }
    // The first argument counts from 0 while the mode counts from 1, so choices 0, 1 and 2 give 1,
    // 2 and 3. A counter order overrides the choice: 2 gives 4 instead of 3.
    EXPECT_EQ(RemainderMode(0, false, false), 1);
    EXPECT_EQ(RemainderMode(1, false, false), 2);
    EXPECT_EQ(RemainderMode(2, false, false), 3);
    EXPECT_EQ(RemainderMode(2, true, true), 4) << "a counter order";
}

// The rows come in pairs that differ in one value. TQBR goes from type 8 to 6 when its fourth
// value changes from 0 to 54, and FEV from 2 to 4 when its last value changes from 24 to 25.
TEST(OrderCancel, TheTransactionTypeFollowsTheBoard) {
    struct {
        SCancelInputs in;
        int type;
    } cases[] = {
        {{"TQBR", true, false, 0, 24}, 8}, {{"TQBR", true, false, 54, 24}, 6},
        {{"BRMK", false, true, 0, 24}, 4}, {{"PSFU", false, false, 0, 24}, 2},
        {{"FEV", false, false, 0, 25}, 4}, {{"FEV", false, false, 0, 24}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CancelTransactionType(c.in), c.type) << c.in.board << " " << c.in.orderType;
    // The broker path needs 25, the "BROK" board and a status other than 2, and even -1 passes.
    // The three calls after the loop break one of these conditions at a time.
    for (int status : {1, 3, 4, -1}) EXPECT_TRUE(IsBrokerCancelPath(25, "BROK", status)) << status;
    EXPECT_FALSE(IsBrokerCancelPath(25, "BROK", 2));
    EXPECT_FALSE(IsBrokerCancelPath(24, "BROK", 1));
    EXPECT_FALSE(IsBrokerCancelPath(25, "TQBR", 1));
}

TEST(TradingCalendar, CountsTheDaysToTheNextTradingDay) {
    // Friday, 15 January 2027.
    const year_month_day friday{year{2027}, January, day{15}};
    // The expected counts below hold only if the start is a Friday, so a wrong date stops the test
    // here.
    ASSERT_EQ(weekday{sys_days{friday}}, Friday);
    // Builds the status lookup that the calendar asks for. The inner lambda holds its own copy of
    // the map, since the argument is gone once the call returns.
    auto with = [](std::map<std::string, int> statuses) {
        return [statuses](year_month_day d) {
            const auto found = statuses.find(CalendarDate(d));
            // A date without an entry gives 0, which leaves the weekday to decide.
            return found == statuses.end() ? 0 : found->second;
        };
    };
    // Saturday and Sunday are skipped, so Monday the 18th is three days on.
    EXPECT_EQ(DaysToNextTradingDay(friday, with({})), 3);
    // Status 210 closes a weekday, which moves the answer on to Tuesday the 19th. Status 211 in
    // the next check does the reverse and opens a Saturday.
    EXPECT_EQ(DaysToNextTradingDay(friday, with({{"18.01.2027", 210}})), 4) << "Monday is a holiday";
    EXPECT_EQ(DaysToNextTradingDay(friday, with({{"16.01.2027", 211}})), 1) << "a working Saturday";
    // Monday to Friday (1 to 5 in ISO numbering) are closed by 210, and the weekend gets 0 and
    // stays closed by itself. Without the horizon the search for a trading day would not end.
    EXPECT_EQ(
        DaysToNextTradingDay(
            friday, [](year_month_day d) { return weekday{sys_days{d}}.iso_encoding() <= 5 ? 210 : 0; }),
        kCalendarHorizon)
        << "a calendar that never trades ends at a year";
    EXPECT_EQ(CalendarDate(year_month_day{year{2027}, March, day{5}}), "05.03.2027");
}

TEST(TradingCalendar, AgreesWithPythonsCalendarOverAYear) {
    // Python's datetime counts the days to the next weekday for every day of 2028 (a leap year).
    const auto result = testing_support::Shell(
        "python3 -c 'import datetime as d\n"
        "s=d.date(2028,1,1)\n"
        "for i in range(366):\n"
        " t=s+d.timedelta(i); n=1\n"
        " while (t+d.timedelta(n)).weekday()>4: n+=1\n"
        " print(n, end=\" \")'");
    std::vector<int> expected;
    // The output is numbers with one space after each. For "2 1 " the first stoi uses one
    // character, so the next read starts at 2; the space after the last number brings the position
    // to the end of the text and stops the loop.
    for (std::size_t at = 0; at < result.output.size();) {
        std::size_t used = 0;
        expected.push_back(std::stoi(result.output.substr(at), &used));
        at += used + 1;
    }
    // The loop below reads expected[i] up to 365, so a short list must end the test here.
    ASSERT_EQ(expected.size(), 366u) << result.output;
    // Counting in sys_days lets one day be added across month ends, which year_month_day has no
    // operator for.
    sys_days date{year_month_day{year{2028}, January, day{1}}};
    for (int i = 0; i < 366; ++i, date += days{1})
        EXPECT_EQ(DaysToNextTradingDay(year_month_day{date}, [](year_month_day) { return 0; }), expected[i])
            << CalendarDate(year_month_day{date});
}

TEST(SwapYield, IsTheYearlyRateOfTheSwapPriceAndEmptyWithoutABase) {
    // Reading an empty optional is undefined, so the test must stop here if there is no value.
    ASSERT_TRUE(SwapYield(0.05, 1, 75).has_value());
    char text[32];
    // 0.05 / 75 * 365 days / 1 day * 100 is 24.3333 percent. Comparing the text to six decimals
    // leaves out the last bits of the floating-point result.
    std::snprintf(text, sizeof text, "%f", *SwapYield(0.05, 1, 75));
    EXPECT_STREQ(text, "24.333333");
    EXPECT_FALSE(SwapYield(0.05, 1, 0).has_value());
}

// The references are Cyrillic, so folding only ASCII letters would find nothing for the lower-case
// text.
TEST(BrokerRefSearch, FindsAnyCaseInListOrderAndStopsAtAThousand) {
    std::vector<std::string> list;
    for (int i = 0; i < 5000; ++i) list.push_back("СЧЁТ-" + std::to_string(i));
    std::vector<std::string> hits;
    ASSERT_TRUE(SearchBrokerRefs(list, "счёт", hits, [] { return false; }));
    ASSERT_EQ(hits.size(), kBrokerRefHits);
    EXPECT_EQ(hits.front(), "СЧЁТ-0");
    EXPECT_EQ(hits.back(), "СЧЁТ-999");

    // "т-49" in capitals is in 49, 490-499 and 4900-4999, in that order.
    std::vector<std::string> expected = {"СЧЁТ-49"};
    // The hyphen in the text ties "49" to the start of the number, so 149 is no hit. That makes 1
    // + 10 + 100 = 111 hits, well below the cap, and the whole list can be compared.
    for (int i = 490; i < 500; ++i) expected.push_back("СЧЁТ-" + std::to_string(i));
    for (int i = 4900; i < 5000; ++i) expected.push_back("СЧЁТ-" + std::to_string(i));
    // The vector still holds the thousand hits of the first search, so this also proves that a
    // search replaces old contents. The empty braces pass no stop test at all, which the search
    // must accept.
    ASSERT_TRUE(SearchBrokerRefs(list, "т-49", hits, {}));
    EXPECT_EQ(hits, expected);

    ASSERT_TRUE(SearchBrokerRefs(list, "", hits, {}));
    EXPECT_EQ(hits.size(), kBrokerRefHits) << "an empty text matches everything";
}

TEST(BrokerRefSearch, AStoppedSearchEndsWithinTenItemsAndKeepsNoHits) {
    // All hundred items match, so an empty result can only come from the stop.
    const std::vector<std::string> list(100, "TR01");
    std::vector<std::string> hits;
    int asked = 0;
    EXPECT_FALSE(SearchBrokerRefs(list, "tr", hits, [&] {
        ++asked;
        return true;
    }));
    // One true answer must end the search: asking again would raise the count above 1.
    EXPECT_EQ(asked, 1) << "the first test comes before the tenth item";
    EXPECT_TRUE(hits.empty());
}

}  // namespace
