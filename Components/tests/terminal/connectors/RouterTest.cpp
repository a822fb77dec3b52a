// The router's writers store what an outside connector reports as rows of the local outside-order
// tables: the key an order's ids give, its condition from its status bits, its sizes from lots or
// units; reports again change their rows; a rejected strategy order is told with the active
// connector's name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/connectors/RouteTestSupport.h"

namespace {

// Feeds reports to the router's writers and reads the resulting rows back from the bench's tables
// by key and column acronym. The static writers are given no tables or services, so they find them
// through the routes that this struct registers when constructed; it must exist before a report is
// made. Because the routes run posted work at once, rows, errors and strategy calls can be checked
// as soon as a writer returns.
struct SRouterBench {
    SRouterBench() : routes(bench) {}
    QvDb2::CTable& Orders() { return bench.Table("LOCAL_EXT_ORDERS"); }
    // The key is cast to long long to pick one CVarType constructor, whatever type std::int64_t is
    // on the platform.
    QvDb2::CRow Row(const char* table, std::int64_t key) {
        return bench.Table(table).GetRow(CVarType(static_cast<long long>(key)));
    }
    // Reads whole numbers only; prices and money are read from the row with GetDouble, so that a
    // fraction is not lost.
    std::int64_t Field(const char* table, std::int64_t key, const char* acronym) {
        return Row(table, key).GetField(bench.Table(table), acronym).GetInt64();
    }
    static SExtOrder Order() { return route_test::KnownOrder(); }

    // Must come before the routes, which refer to it from construction until they have
    // unregistered themselves.
    orders_test::SOrdersBench bench;
    route_test::CTestRoutes routes;
};

TEST(RouterWriters, AnOrdersKeyIsItsFirstKnownIdAndItsSizesComeFromLotsOrUnits) {
    struct SCase {
        // An id of -1 means not given. The row's key is the first one given in the order
        // preferred, second, first: 40, 12, 77 gives 40, and -1, 12, 77 gives 12.
        std::int64_t preferred, second, first;
        std::int64_t key;
        std::int32_t orderType, quantityFlags;
        std::int64_t lotSize, volume, quantity;
        std::int64_t lots;
        // Price times units: 3 lots of 10 at 250 make 7500. With 25 units given, the money is 25 *
        // 250 = 6250, although only 25 / 10 = 2 whole lots are stored.
        double priceVolume;
    } cases[] = {
        {-1, -1, 77, 77, 2, STradeFigures::kLotsGiven, 10, 0, 3, 3, 7500},
        {-1, 12, 77, 12, 2, STradeFigures::kLotsGiven, 10, 0, 3, 3, 7500},
        {40, 12, 77, 40, 2, STradeFigures::kLotsGiven, 10, 0, 3, 3, 7500},
        // Units without lots: the lots are truncated, the money is the units'.
        {-1, -1, 78, 78, 2, STradeFigures::kVolumeGiven, 10, 25, 0, 2, 6250},
        // A market order carries no price and no money, whatever price it was given.
        {-1, -1, 79, 79, 1, STradeFigures::kLotsGiven, 10, 0, 3, 3, 0},
    };
    for (const SCase& c : cases) {
        SRouterBench b;
        SExtOrder o = SRouterBench::Order();
        o.preferredId = c.preferred, o.secondId = c.second, o.firstId = c.first;
        o.orderType = c.orderType, o.quantityFlags = c.quantityFlags;
        o.lotSize = c.lotSize, o.volume = c.volume, o.quantity = c.quantity;
        CRouter::process_order(o);
        // Asserted before the row is read; a new bench for each case means the count covers this
        // report alone.
        ASSERT_EQ(b.Orders().GetRowCount(), 1u) << c.key;
        EXPECT_EQ(b.Field("LOCAL_EXT_ORDERS", c.key, "I_PRICESIZE"), c.lots) << c.key;
        const QvDb2::CRow row = b.Row("LOCAL_EXT_ORDERS", c.key);
        EXPECT_DOUBLE_EQ(row.GetField(b.Orders(), "I_PRICEVOL").GetDouble(), c.priceVolume) << c.key;
        EXPECT_DOUBLE_EQ(row.GetField(b.Orders(), "I_PRICE").GetDouble(), c.orderType == 2 ? 250 : 0)
            << c.key;
    }
}

TEST(RouterWriters, ALaterReportOfAnOrderChangesItsRowAndOrdersWithoutIdsKeepApart) {
    SRouterBench b;
    SExtOrder o = SRouterBench::Order();
    o.firstId = 77;
    o.lotSize = 1;
    o.quantityFlags = STradeFigures::kLotsGiven;
    o.quantity = 4;
    o.remainder = 4;
    o.SetState(12);
    CRouter::process_order(o);
    SExtOrder filled = o;
    // The same number now arrives as the preferred id instead of the first one. Both give key 77,
    // so the second report has to land on the existing row.
    filled.firstId = -1;
    filled.preferredId = 77;
    filled.remainder = 0;
    filled.SetState(14);
    CRouter::process_order(filled);
    ASSERT_EQ(b.Orders().GetRowCount(), 1u);
    EXPECT_EQ(b.Field("LOCAL_EXT_ORDERS", 77, "I_REMAINDER_SIZE"), 0);
    // The condition follows the last report: state 12 alone would have given 20, state 14 gives
    // 14.
    EXPECT_EQ(b.Field("LOCAL_EXT_ORDERS", 77, "I_ORDER_CONDITION"), 14);

    // Two orders reported without any id are two rows, neither under the all-ones low word.
    SExtOrder anonymous = SRouterBench::Order();
    CRouter::process_order(anonymous);
    CRouter::process_order(anonymous);
    // One row for order 77 plus one for each anonymous report, even though the two reports are
    // identical.
    EXPECT_EQ(b.Orders().GetRowCount(), 3u);
    std::vector<QvDb2::CRow> rows;
    b.Orders().GetAllRows(rows);
    // 4294967295 is -1 cut to 32 bits. If a missing id were used as a key that way, all orders
    // without ids would share one row.
    for (const QvDb2::CRow& row : rows) EXPECT_NE(row.GetField(0).GetInt64(), 4294967295LL);

    // A transaction reply for an order that has its row changes nothing.
    CRouter::process_transaction(77, "REF 1", 5);
    EXPECT_EQ(b.Orders().GetRowCount(), 3u);
    EXPECT_EQ(b.Field("LOCAL_EXT_ORDERS", 77, "I_ORDER_CONDITION"), 14);
    // No row has key 90 yet, so here the reply creates one, with the order number as its code.
    CRouter::process_transaction(90, "REF2", 5);
    EXPECT_EQ(b.Field("LOCAL_EXT_ORDERS", 90, "I_ORDER_CODE"), 90);
}

TEST(RouterWriters, ADealReportedAgainReplacesItsRow) {
    SRouterBench b;
    SExtDeal d;
    // Copies only the instrument part of the order; the client, price and sizes belong to other
    // parts of the deal and are set by hand below.
    static_cast<SOrderInstrument&>(d) = SRouterBench::Order();
    d.clientId = 5;
    d.clientCode = "C5";
    d.dealNumber = 31;
    d.orderCode = 77;
    d.price = 250;
    d.lotSize = 1;
    d.quantityFlags = STradeFigures::kLotsGiven;
    d.quantity = 2;
    CRouter::process_deal(d);
    d.quantity = 3;
    CRouter::process_deal(d);
    EXPECT_EQ(b.bench.Table("LOCAL_EXT_DEALS").GetRowCount(), 1u);
    // The row is found by the deal number 31, not by the order code 77, and holds the later
    // quantity of 3 rather than a sum of 5.
    EXPECT_EQ(b.Field("LOCAL_EXT_DEALS", 31, "I_PRICESIZE"), 3);
}

// Bits are judged together, not one at a time: 0x1 alone gives 20 but with 0x4000 gives 15, and
// 0x400 gives 16 beside 0x10000 but 14 beside 0x100 and 0x8000. No bits at all give 21.
TEST(RouterWriters, StatusBitsAndStateCodesGiveTheOrderCondition) {
    struct {
        std::uint32_t status;
        int condition;
    } conditions[] = {
        {0x1 | 0x4000, 15},
        {0x1, 20},
        {0, 21},
        {0x4 | 0x8 | 0x8000, 14},
        {0x4, 129},
        {0x20, 129},
        {0x80000 | 0x8000, 129},
        {0x2, 31},
        {0x80, 13},
        {0x10000 | 0x400, 16},
        {0x100 | 0x8000 | 0x400, 14},
    };
    for (const auto& c : conditions)
        EXPECT_EQ(CRouter::OrderStatusToCondition(c.status), c.condition) << c.status;

    // A state code is not itself a condition: 12 becomes 20, both 19 and 23 become 129, and 26
    // ends up as 13. The code 99 gives 21, the same as an empty status.
    struct {
        int state;
        int condition;
    } states[] = {{12, 20}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {19, 129}, {23, 129}, {26, 13}, {99, 21}};
    for (const auto& s : states) {
        SExtOrder o;
        // All the low 20 bits start set, so SetState has to replace them rather than add to them;
        // bits left over from before would spoil the condition.
        o.status = 0xABC00000u | 0xFFFFF;
        o.SetState(s.state);
        EXPECT_EQ(o.status & 0xFFF00000u, 0xABC00000u) << "the high bits stay";
        EXPECT_EQ(CRouter::OrderStatusToCondition(o.status & 0xFFFFF), s.condition) << s.state;
    }
}

TEST(RouterWriters, ARejectedStrategyOrderIsToldWithTheActiveConnector) {
    SRouterBench b;
    b.routes.connector = "TXML";
    // The strategies claim the order as their own, which is what the writer asks them about before
    // it tells the user.
    b.routes.strategies.ownOrders = true;
    SExtOrder o = SRouterBench::Order();
    o.firstId = 5;
    o.orderCode = 0;
    o.extRef = "12 SBER";
    o.SetState(16);
    o.direction = 2;
    CRouter::process_order(o);
    // The space in the reference "12 SBER" is removed before the strategies are asked. Nothing is
    // registered or unlocked for a rejected order.
    EXPECT_EQ(b.routes.strategies.calls, (std::vector<std::string>{"own 12SBER SBER"}));
    ASSERT_EQ(b.routes.errors.size(), 1u);
    // The recorded error is the caption, a colon and the text. Direction 2 selects the wording for
    // a sale, and the connector's name is put into the sentence.
    EXPECT_EQ(
        b.routes.errors[0],
        "Внимание: Заявка на продажу инструмента SBER, отправленная в терминал TXML, отклонена торговой "
        "системой.");
}

TEST(RouterWriters, APositionReplacesTheRowOfItsShortNameUnderItsKey) {
    SRouterBench b;
    QvDb2::CTable& portfolio = b.bench.Table("LOCAL_EXT_PORTFOLIO");
    SExtPosition p;
    p.client = "5";
    p.shortName = "SBER";
    p.name = "SBER";
    p.currentPosition = "10";
    p.instrumentType = 2;
    p.board = "TQBR";
    route_test::CRecordingRouter router;
    router.process_position(p);
    std::vector<QvDb2::CRow> rows;
    portfolio.GetAllRows(rows);
    ASSERT_EQ(rows.size(), 1u);
    // Field 0 is the row's key; it is kept to show that the second report reuses it instead of
    // taking a new one.
    const std::int64_t key = rows[0].GetField(0).GetInt64();
    p.currentPosition = "4";
    router.process_position(p);
    rows.clear();
    portfolio.GetAllRows(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].GetField(0).GetInt64(), key);
    // The position is text in both the report and the table, so it is compared as a string.
    EXPECT_EQ(std::string(rows[0].GetField(portfolio, "I_CURRENT_PORTFOLIO").GetString()), "4");
}

TEST(RouterWriters, AHistoryLineIsStampedAndEndsWithCrLf) {
    testing_support::TempDir folder;
    const std::string file = folder.file("history.txt");
    route_test::CRecordingRouter router;
    router.append_history(file, "first");
    router.append_history(file, "second");
    const std::string text = testing_support::ReadAll(file);
    // "2024.03.05 14:07:59 first\r\n"
    ASSERT_EQ(text.size(), 2 * 20 + 5 + 6 + 4);
    // A stamp takes 19 characters and a space, so the total above is 2 * 20 for stamps, 5 + 6 for
    // the words and 4 for two line ends. Only the separators are checked, since the time itself
    // varies.
    EXPECT_EQ(text.substr(4, 1) + text.substr(7, 1) + text.substr(13, 1), "..:");
    EXPECT_EQ(text.substr(19, 8), " first\r\n");
    router.clear_history(file);
    EXPECT_TRUE(testing_support::ReadAll(file).empty());
    router.append_history(folder.file("no/such/folder/history.txt"), "lost");  // skipped silently
}

TEST(RouterWriters, ALostRouteGoesAndTakesTheServersOnlyWhileTheCurrentOneIsConnected) {
    SRouterBench b;
    b.routes.router->process_disconnected();
    EXPECT_NE(b.routes.router, nullptr) << "no server connected: nothing to take down";
    EXPECT_EQ(b.routes.disconnects, 0);
    // Brings the server to the connected state, the only thing that changes between the two
    // disconnects.
    b.bench.Loaded();
    // The router is destroyed by the time this call returns, so a pointer to it taken earlier must
    // not be used; the checks go through the routes instead.
    b.routes.router->notify_disconnect();
    EXPECT_EQ(b.routes.router, nullptr);
    EXPECT_EQ(b.routes.disconnects, 1);
}

}  // namespace
