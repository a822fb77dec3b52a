// The connector's orders and deals on the follower's market of the test: a strategy deal reported
// to S_DEALS once, a deal before its order kept and replayed, the references that name a strategy,
// the manager's send-all mode with its cut-off, and the all-markets board.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "StrategyMarket.h"

namespace {

using autotrading_test::CStrategyMarket;
using autotrading_test::Int;
using autotrading_test::Real;
using autotrading_test::Text;

// 2 to the power of 40, which is 1099511627776, the number expected in the log. It does not fit in
// 32 bits, so a narrowing anywhere on the way to the report would show.
constexpr std::int64_t kBigDealNumber = 1LL << 40;

class ExtDealsTest : public CStrategyMarket {
protected:
    // The order is stored before the manager hears of it, because the manager looks a deal's order
    // up in the table. The row id and the order code are the same number here, and the empty old
    // row marks an addition rather than a change.
    void Order(std::int64_t code, const char* reference, const char* board = "TQBR") {
        QvDb2::CTable& orders = *host.orderSource.GetTable("LOCAL_EXT_ORDERS");
        const QvDb2::CRow row = host.orderSource.Store("LOCAL_EXT_ORDERS", {{"I_RID", Int(code)},
                                                                            {"I_ORDER_CODE", Int(code)},
                                                                            {"I_CLIENT_NAME", Int(77)},
                                                                            {"I_SHORTNAME", Text("SBER")},
                                                                            {"TRADEBOARD", Text(board)},
                                                                            {"I_ORDER_CONDITION", Int(14)},
                                                                            {"I_DIRECTION", Int(3)},
                                                                            {"I_PRICESIZE", Int(2)},
                                                                            {"I_EXTREF", Text(reference)}});
        manager.OnUpdate(orders, row, QvDb2::CRow(), false);
    }
    // Every deal has the same deal number, and the row id is what tells them apart. A test that
    // wants a new deal therefore passes a new rid. With `changed` the same row is given as old and
    // new, so the manager hears of a change in which no field differs.
    QvDb2::CRow Deal(std::int64_t rid, std::int64_t orderCode, const char* date = "01.01.2026",
                     const char* time = "10:00:00", bool changed = false) {
        QvDb2::CTable& deals = *host.orderSource.GetTable("LOCAL_EXT_DEALS");
        const QvDb2::CRow row =
            host.orderSource.Store("LOCAL_EXT_DEALS", {{"I_RID", Int(rid)},
                                                       {"I_DEAL_NUMBER", Int(kBigDealNumber)},
                                                       {"I_ORDER_CODE", Int(orderCode)},
                                                       {"I_CLIENT_NAME", Int(77)},
                                                       {"I_SHORTNAME", Text("SBER")},
                                                       {"I_SECCODE", Text("Сбер")},
                                                       {"TRADEBOARD", Text("TQBR")},
                                                       {"I_DIRECTION", Int(3)},
                                                       {"I_TIME", Text(time)},
                                                       {"I_DATE", Text(date)},
                                                       {"I_PRICE", Real(250.5)},
                                                       {"I_PRICESIZE", Int(2)}});
        manager.OnUpdate(deals, row, changed ? row : QvDb2::CRow(), changed);
        return row;
    }
    // Goes by the requests to insert, not by the contents of S_DEALS, since the fake source does
    // not store them. The list keeps growing through a test, in the order of sending.
    std::vector<QvDb2::CRow> Reported() const {
        std::vector<QvDb2::CRow> rows;
        for (const auto& request : host.trading.inserts)
            if (request.table == "S_DEALS") rows.push_back(request.row);
        return rows;
    }
    CVarType Field(const QvDb2::CRow& row, const char* acronym) {
        return row.GetField(*host.trading.GetTable("S_DEALS"), acronym);
    }
};

// The change arrives while S_DEALS is still empty, so looking there cannot reveal that the deal
// was already sent; the manager has to remember it by itself.
TEST_F(ExtDealsTest, AStrategyDealIsReportedOnceEvenWhenChangedBeforeTheServersEcho) {
    Start();
    // The signal that gave the position names the manager's deal.
    QvDb2::CRow signal = SignalRow(3000000005LL, 5, "TQBR", "SBER", 0.2, 0);
    signal.TrySetField(*host.trading.GetTable("S_SIGNALS"), "I_DEAL_NUMBER", Int(kBigDealNumber + 5));
    // The signal is in the table before it is announced, and it comes before the deal, so that its
    // deal number is known when the report is made.
    host.trading.StoreRow(*host.trading.GetTable("S_SIGNALS"), signal, false, true);
    Signal(signal);

    Order(9001, "Str5");
    Deal(5000, 9001);
    Deal(5000, 9001, "01.01.2026", "10:00:00", true);
    const std::vector<QvDb2::CRow> reported = Reported();
    ASSERT_EQ(reported.size(), 1u) << Log();
    const QvDb2::CRow& row = reported[0];
    // The report's I_ORDER_CODE is the row id of the deal, 5000, and not the code of its order,
    // 9001.
    EXPECT_EQ(Field(row, "I_ORDER_CODE").GetInt64(), 5000);
    EXPECT_EQ(Field(row, "I_STRATEGYID").GetLong(), 5);
    EXPECT_EQ(Field(row, "I_CLIENT_NAME").GetLong(), 77);
    EXPECT_STREQ(Field(row, "TRADEBOARD").GetString(), "TQBR");
    EXPECT_STREQ(Field(row, "I_NAME").GetString(), "Сбер");
    EXPECT_STREQ(Field(row, "I_SOURCE").GetString(), "QV trader_qv");
    EXPECT_EQ(Field(row, "I_PRICESIZE").GetLong(), 2);
    EXPECT_DOUBLE_EQ(Field(row, "I_PRICE").GetDouble(), 250.5);
    // Taken from the signal, not from the deal. The 5 added to the number keeps the two apart, so
    // a mix-up would fail here.
    EXPECT_EQ(Field(row, "I_MANAGER_DEAL_NUMBER").GetInt64(), kBigDealNumber + 5);
    EXPECT_TRUE(Logged("1099511627776 | 9001 | SBER | dir = 3 | size = 2 | price = 250.50")) << Log();
    EXPECT_TRUE(Logged("S_DEALS insert done. StrategyID = 5, Сбер, lots = 2")) << Log();
}

// A deal can overtake its order. Without the order there is no reference to name the strategy, so
// the deal has to wait until the order's row arrives.
TEST_F(ExtDealsTest, ADealBeforeItsOrderIsKeptAndReportedWhenTheOrderComes) {
    Start();
    Deal(5001, 9002);
    EXPECT_TRUE(Reported().empty());
    EXPECT_TRUE(Logged("No order record were found in LOCAL_EXT_ORDERS yet. Saving deal 5001 to cache."))
        << Log();
    Order(9002, "Str5");
    EXPECT_EQ(Reported().size(), 1u);
    const std::string log = Log();
    const std::size_t replay = log.find("Sending deal 5001 to S_DEALS from cache");
    ASSERT_NE(replay, std::string::npos) << log;
    // The search starts at the replay line, which shows that the insert came from the kept deal.
    EXPECT_NE(log.find("S_DEALS insert done.", replay), std::string::npos);
    // Once replayed, the order's later changes report nothing.
    Order(9002, "Str5");
    EXPECT_EQ(Reported().size(), 1u);
}

// An order code of 0 means that no order will ever come, so a deal kept for it would wait for
// good.
TEST_F(ExtDealsTest, ANegotiatedDealWithoutAnOrderIsNotKeptForOne) {
    Start();
    Deal(5003, 0);
    EXPECT_TRUE(Reported().empty());
    EXPECT_FALSE(Logged("Saving deal 5003 to cache.")) << Log();
    EXPECT_TRUE(Logged("Deal 5003 has no order.")) << Log();
}

// The prefix must stand at the very start and a number must follow: a leading space spoils it,
// while a space before the number does not. The number must also belong to a strategy that exists,
// which 99 does not.
TEST_F(ExtDealsTest, OnlyAReferenceOfAKnownStrategyIsReported) {
    struct SCase {
        const char* reference;
        bool reported;
        const char* logged;
    } const cases[] = {
        {"Str", false, "Extref doesn't have 'Str' prefix.. ExtRef = Str"},
        {" Str5", false, "Extref doesn't have 'Str' prefix.. ExtRef =  Str5"},
        {"Str 5", true, "S_DEALS insert done. StrategyID = 5"},
        {"Str99", false, "Strategy 99 not found."},
    };
    Start();
    std::int64_t code = 9100;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reference);
        // Reports add up over the cases, so each case is judged by the growth. Codes are new every
        // time as well, 9101 with deal 10101 for the first, so no deal is taken for one already
        // reported.
        const std::size_t before = Reported().size();
        Order(++code, c.reference);
        Deal(code + 1000, code);
        EXPECT_EQ(Reported().size() - before, c.reported ? 1u : 0u);
        EXPECT_TRUE(Logged(c.logged)) << Log();
    }
}

// The order and the deal are both on TQBR, but the report carries the strategy's own board, ALLM.
TEST_F(ExtDealsTest, AnAllMarketsStrategyReportsItsDealsUnderTheAllMarketsCode) {
    Strategy(7, "ALLM", 118, 1000, 1000);
    host.strategyNames[7] = "Все рынки";
    Start();
    Order(9200, "Str7");
    Deal(5200, 9200);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_STREQ(Field(Reported()[0], "TRADEBOARD").GetString(), "ALLM");
}

TEST_F(ExtDealsTest, NothingIsReportedWithoutAWorkingConnector) {
    Start();
    Order(9300, "Str5");
    host.connectorWorking = false;
    Deal(5300, 9300);
    EXPECT_TRUE(Logged("Connector Tessamar isn't working.")) << Log();
    // The connector works again before the router is taken away, so the second message can only
    // come from the missing router.
    host.connectorWorking = true;
    host.routerCreated = false;
    Deal(5301, 9300);
    EXPECT_TRUE(Logged("Connector is not instantiated!")) << Log();
    EXPECT_TRUE(Reported().empty());
}

// A manager (not a follower) whose connector sends all deals of the market.
class SendAllDealsTest : public ExtDealsTest {
protected:
    // Set in the constructor so that the manager's role and the send-all mode are in place before
    // a test calls Start.
    SendAllDealsTest() {
        host.userType = 2;
        host.sendAllDeals = true;
    }
    // The local date and time `seconds` before the end of the load, as the connector writes them.
    static std::pair<std::string, std::string> Before(long long load, long long seconds) {
        // Negative seconds give a moment after the load. The date is worked out together with the
        // time, so a moment that falls before midnight gets the previous day's date.
        const std::time_t when = static_cast<std::time_t>(load - seconds);
        std::tm local{};
        localtime_r(&when, &local);
        char date[16], time[16];
        std::strftime(date, sizeof date, "%d.%m.%Y", &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        return {date, time};
    }
};

TEST_F(SendAllDealsTest, WithoutAStrategyNumberOnlyASingleActiveStrategyTakesTheDeals) {
    Start();
    // One minute after the load, so the cut-off for older deals plays no part in this test.
    const auto [date, time] = Before(manager.GetServerTimeAtLoad(), -60);
    // No order 1 is ever stored: in this mode a deal needs neither an order nor a reference.
    Deal(6000, 1, date.c_str(), time.c_str());
    EXPECT_TRUE(Reported().empty());
    EXPECT_TRUE(Logged("S_DEALS insert canceled. No strategy number was found in connector settings."))
        << Log();

    // After this change to strategy 6, the next deal goes to strategy 5, although the settings
    // still name none.
    Strategy(6, "PSFU", 118, 1000000, 1000000, 119, 77, 119);
    Deal(6001, 1, date.c_str(), time.c_str());
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Field(Reported()[0], "I_STRATEGYID").GetLong(), 5);

    // A number in the settings goes before the search for a single active strategy: the deal now
    // goes to 6, where the one before it went to 5.
    host.sendAllStrategy = "6";
    Deal(6002, 1, date.c_str(), time.c_str());
    ASSERT_EQ(Reported().size(), 2u);
    EXPECT_EQ(Field(Reported()[1], "I_STRATEGYID").GetLong(), 6);
}

// The limit is 900 seconds before the load. A deal 600 seconds old passes only with loading on
// connect, and one 1000 seconds old is held back even then.
TEST_F(SendAllDealsTest, DealsOfTheLastQuarterHourBeforeTheLoadGoOnlyWhenLoadedOnConnect) {
    host.sendAllStrategy = "5";
    host.timeOffset = 3600;  // the server's clock is an hour ahead
    Start();
    // The moment of the load is kept in the server's time, local time plus the offset. Deal times
    // are compared with it, so leaving out the offset would shift the limit by an hour.
    EXPECT_EQ(manager.GetServerTimeAtLoad(), host.localTime + 3600);
    const auto [date, time] = Before(manager.GetServerTimeAtLoad(), 600);
    Deal(6100, 1, date.c_str(), time.c_str());
    EXPECT_TRUE(Reported().empty());
    host.loadOnConnect = true;
    // A new row id, so the result does not depend on how the manager treated deal 6100.
    Deal(6101, 1, date.c_str(), time.c_str());
    EXPECT_EQ(Reported().size(), 1u);
    const auto [older, olderTime] = Before(manager.GetServerTimeAtLoad(), 1000);
    Deal(6102, 1, older.c_str(), olderTime.c_str());
    EXPECT_EQ(Reported().size(), 1u);
}

// Putting the year first and padding to two digits makes the order of the texts the order of the
// dates: "1.2.2026" becomes "2026.02.01". Other separators, a two-digit year, letters, a fourth
// part or an empty text give an empty result instead of a guess.
TEST(ToSortableDateTest, DatesSortAsTextWithTwoDigitDaysAndMonths) {
    struct SCase {
        const char* date;
        const char* sortable;
    } const cases[] = {{"01.02.2026", "2026.02.01"},
                       {"1.2.2026", "2026.02.01"},
                       {"31.12.2025", "2025.12.31"},
                       {"2026-01-01", ""},
                       {"1.2.26", ""},
                       {"a.b.2026", ""},
                       {"1.2.2026.5", ""},
                       {"", ""}};
    for (const SCase& c : cases) EXPECT_EQ(CExtSystemsManager::ToSortableDate(c.date), c.sortable) << c.date;
}

}  // namespace
