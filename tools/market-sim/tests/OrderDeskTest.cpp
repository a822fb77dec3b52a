// The simulator's order desk: orders of the catalog's transaction, filled against the demo book's
// last price, with their deal and position rows.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Options.h"
#include "OrderDesk.h"
#include "Tables.h"

namespace {

std::string ScenarioText(const char* name) {
    std::ifstream in(std::string(TESSAMAR_SCENARIOS) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DeskCatalog() {
    std::ifstream in(std::string(TESSAMAR_SCENARIOS) + "/test-catalog.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SDeskBench {
    SDeskBench() {
        tables.LoadCatalog(DeskCatalog());
        tables.Set("SECURITIES", 1, {{1, "SBER"}, {2, "EQBR"}, {3, "250.5"}});
        tables.Set("CLIENTS", 1, {{4, "trader"}});
    }
    // "code table condition" of each change; the order's condition field is 10 in the catalog.
    std::vector<std::string> Accept(const char* price, const char* direction) {
        std::vector<market_sim::SMarketChange> changes;
        if (!desk.Accept("NEW_ORDER", {{1, "SBER"}, {2, "10"}, {3, price}, {4, direction}}, "trader",
                         changes))
            return {"refused"};
        std::vector<std::string> shown;
        for (const auto& c : changes)
            shown.push_back(std::to_string(c.code) + " " + c.table + " " +
                            (c.fields.count(10)  ? c.fields.at(10)
                             : c.fields.count(4) ? c.fields.at(4)
                                                 : ""));
        return shown;
    }
    market_sim::CServerTables tables;
    market_sim::COrderDesk desk{tables};
};

TEST(OrderDesk, OrderReachingTheLastPriceIsFilledWithItsPosition) {
    SDeskBench bench;
    EXPECT_EQ(bench.Accept("260", "B"),
              (std::vector<std::string>{"2 ORDERS 13", "3 ORDERS 14", "2 PORTFOLIO 10.00"}));
    // The second fill of the same client and code moves the same position row.
    EXPECT_EQ(bench.Accept("250.5", "B"),
              (std::vector<std::string>{"2 ORDERS 13", "3 ORDERS 14", "3 PORTFOLIO 20.00"}));
}

TEST(OrderDesk, OrderAwayFromThePriceStaysActive) {
    SDeskBench bench;
    EXPECT_EQ(bench.Accept("300", "S"), (std::vector<std::string>{"2 ORDERS 13"}));
    EXPECT_EQ(bench.Accept("200", "B"), (std::vector<std::string>{"2 ORDERS 13"}));
    const auto rows = bench.tables.Rows("ORDERS");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(7), "1");   // the client of the login
    EXPECT_EQ(rows[0].at(11), "4");  // a sell
    EXPECT_EQ(rows[0].at(12), "10");
}

// The BEX board's transaction of type 20 (I_PARAM, I_FIRMID, I_BANKACCID) switches the limit check of
// a firm's settlement code in RISK_PARAMS_BEX: the code's row changes, a code without one gets one.
TEST(OrderDesk, ALimitCheckTransactionSwitchesTheCodesRowOrAddsOne) {
    market_sim::CServerTables tables;
    tables.LoadCatalog(
        market_sim::MergeCatalogs(ScenarioText("demo-catalog.xml"), ScenarioText("backoffice-catalog.xml")));
    tables.Set("RISK_PARAMS_BEX", 1, {{1, "MC1"}, {2, "L01"}, {3, "33"}});
    const struct {
        const char* firm;
        const char* code;
        const char* param;
        const char* change;  // "code key param"; null: refused
    } cases[] = {
        {"MC1", "L01", "32", "3 1 32"}, {"MC1", "L02", "33", "2 2 33"}, {"MC2", "L01", "32", "2 3 32"},
        {"", "L01", "32", nullptr},     {"MC1", "L01", "34", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firm) + " " + c.code + " " + c.param);
        market_sim::COrderDesk desk(tables);
        std::vector<market_sim::SMarketChange> changes;
        const bool taken =
            desk.Accept("RISK_PARAMS_BEX_SET", {{1, c.param}, {2, c.firm}, {3, c.code}}, "trader", changes);
        EXPECT_EQ(taken, c.change != nullptr);
        if (!c.change) {
            EXPECT_FALSE(desk.GetRefusal().empty());
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].table, "RISK_PARAMS_BEX");
        EXPECT_EQ(std::to_string(changes[0].code) + " " + std::to_string(changes[0].key) + " " +
                      changes[0].fields.at(3),
                  c.change);
    }
    EXPECT_EQ(tables.Rows("RISK_PARAMS_BEX").size(), 3u);
}

TEST(OrderDesk, RequestWithoutCodeOrQuantityOrOfATableIsRefused) {
    SDeskBench bench;
    std::vector<market_sim::SMarketChange> changes;
    EXPECT_FALSE(bench.desk.Accept("NEW_ORDER", {{2, "10"}}, "trader", changes));
    EXPECT_FALSE(bench.desk.GetRefusal().empty()) << "the client hears why";
    EXPECT_FALSE(bench.desk.Accept("NEW_ORDER", {{1, "SBER"}, {2, "0"}}, "trader", changes));
    EXPECT_FALSE(bench.desk.GetRefusal().empty());
    EXPECT_FALSE(bench.desk.Accept("ORDERS", {{1, "SBER"}, {2, "10"}}, "trader", changes));
    EXPECT_TRUE(bench.desk.GetRefusal().empty()) << "a table is no order";
    EXPECT_TRUE(changes.empty());
}

// The demo market's REPO board: the order goes into the board's orders table with the side read from
// the other party's letter, and trades only what the offers' depth shows.
TEST(OrderDesk, ARepoBuyTradesWhatTheDepthShowsAndLeavesTheRest) {
    std::ifstream in(std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", std::ios::binary);
    std::ostringstream catalog;
    catalog << in.rdbuf();
    market_sim::CServerTables tables;
    tables.LoadCatalog(catalog.str());
    // WRYI last 100, offers 4 deep.
    tables.Set("QUOTES_TQ", 1, {{1, "WRYI"}, {2, "TQBR"}, {3, "100"}, {5, "100"}, {7, "4"}});
    market_sim::COrderDesk desk{tables};
    std::vector<market_sim::SMarketChange> changes;
    ASSERT_TRUE(
        desk.Accept("EQRP_ORDER", {{2, "S"}, {4, "WRYI"}, {11, "100"}, {12, "10"}}, "trader", changes));
    const auto rows = tables.Rows("ORDERS_EQRP");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(4), "3") << "the client's buy";
    EXPECT_EQ(rows[0].at(5), "15") << "partly filled";
    EXPECT_EQ(rows[0].at(9), "6") << "the rest";
    EXPECT_EQ(rows[0].at(11), "EQRP") << "the order's board, not the instrument's quotes board";
    EXPECT_TRUE(tables.Rows("ORDERS_TQ").empty());
}

// The own-server connector's futures order: the letters of I_MKTLIMIT read swapped on PSFU ("M" with a
// price a limit, "L" or a bare "M" at the market), the side plain, the client the one the order names.
TEST(OrderDesk, AFuturesOrderReadsItsPriceKindSwappedAndGoesForItsNamedClient) {
    std::ifstream in(std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", std::ios::binary);
    std::ostringstream catalog;
    catalog << in.rdbuf();
    struct SCase {
        const char* kind;
        const char* price;
        const char* condition;
    };
    for (const SCase& c : {SCase{"M", "500", "13"}, SCase{"L", "500", "14"}, SCase{"M", "", "14"}}) {
        market_sim::CServerTables tables;
        tables.LoadCatalog(catalog.str());
        tables.Set("QUOTES_PSFU", 1, {{1, "WRIPH7"}, {2, "PSFU"}, {3, "400"}});
        market_sim::COrderDesk desk{tables};
        std::vector<market_sim::SMarketChange> changes;
        market_sim::SFields fields{{1, "WRIPH7"}, {2, "1"}, {4, "S"}, {5, c.kind}, {7, "PSFU"}, {12, "3"}};
        if (*c.price) fields[3] = c.price;
        ASSERT_TRUE(desk.Accept("FUTADDORDER", fields, "trader", changes)) << c.kind << c.price;
        const auto rows = tables.Rows("ORDERS_PSFU");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(5), c.condition) << c.kind << " " << c.price;
        EXPECT_EQ(rows[0].at(4), "4") << "a sell";
        EXPECT_EQ(rows[0].at(6), "3") << "the named client";
    }
}

// The demo board's cancel (type 2) and move (type 13) transactions name the order by its number.
TEST(OrderDesk, TheBoardsCancelAndMoveTransactionsChangeTheNamedOrder) {
    std::ifstream in(std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", std::ios::binary);
    std::ostringstream catalog;
    catalog << in.rdbuf();
    market_sim::CServerTables tables;
    tables.LoadCatalog(catalog.str());
    // ORDERS_TQ: 1 code, 2 quantity, 3 price, 4 direction, 5 condition, 9 remainder, 11 board.
    tables.Set("ORDERS_TQ", 101,
               {{1, "WRYI"}, {2, "5"}, {3, "3790"}, {4, "3"}, {5, "12"}, {9, "5"}, {11, "TQBR"}});
    tables.Set("ORDERS_TQ", 102,
               {{1, "CCIT"}, {2, "5"}, {3, "1322"}, {4, "4"}, {5, "12"}, {9, "5"}, {11, "TQBR"}});
    market_sim::COrderDesk desk(tables);
    std::vector<market_sim::SMarketChange> changes;

    // A move carries price and quantity; the cancel carries an account as well, and still cancels.
    ASSERT_TRUE(desk.Accept("MOVE_ORDER", {{1, "101"}, {2, "3700"}, {3, "4"}}, "trader", changes));
    EXPECT_EQ(tables.Row("ORDERS_TQ", 101).at(3), "3700.00");
    EXPECT_EQ(tables.Row("ORDERS_TQ", 101).at(9), "4");
    ASSERT_TRUE(
        desk.Accept("CANCEL_ORDER", {{1, "101"}, {2, "L01-00000F00"}, {3, "TQBR"}}, "trader", changes));
    EXPECT_EQ(tables.Row("ORDERS_TQ", 101).at(5), "16");
    EXPECT_EQ(tables.Row("ORDERS_TQ", 101).at(9), "4") << "the untraded lots stay the remainder";

    // A cancel of an order that has ended is refused, and says why.
    EXPECT_FALSE(desk.Accept("CANCEL_ORDER", {{1, "101"}, {3, "TQBR"}}, "trader", changes));
    EXPECT_EQ(desk.GetRefusal(), "Заявка 101 не активна.");
    EXPECT_FALSE(desk.Accept("CANCEL_ORDER", {{3, "TQBR"}}, "trader", changes));
    EXPECT_FALSE(desk.GetRefusal().empty());
    EXPECT_EQ(tables.Row("ORDERS_TQ", 102).at(5), "12") << "the other order stays";
}

}  // namespace

namespace {

// The demo board's conditional orders against moves of WRYI's last price.
struct SStopsBench {
    SStopsBench() {
        std::ifstream in(std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        tables.LoadCatalog(text.str());
        SetFields(
            "QUOTES_TQ", 1,
            {{"I_NAME", "WRYI"}, {"TRADEBOARD", "TQBR"}, {"I_LAST", "100"}, {"I_SHORTNAME", "МануВол"}});
    }
    void SetFields(const std::string& table, std::int64_t key,
                   std::initializer_list<std::pair<const char*, std::string>> fields) {
        market_sim::SFields row;
        for (const auto& [acronym, value] : fields) row[tables.Info(table)->Number({acronym})] = value;
        tables.Set(table, key, row);
    }
    std::string Field(const std::string& table, std::int64_t key, const char* acronym) {
        const market_sim::SFields row = tables.Row(table, key);
        const auto found = row.find(tables.Info(table)->Number({acronym}));
        return found == row.end() ? "" : found->second;
    }
    // The price moves there; the orders placed, as "direction quantity@price".
    std::vector<std::string> Move(double last) {
        SetFields("QUOTES_TQ", 1, {{"I_LAST", std::to_string(last)}});
        std::vector<market_sim::SMarketChange> changes;
        desk.WatchStops("TQBR", "WRYI", last, changes);
        std::vector<std::string> placed;
        for (const auto& change : changes)
            if (change.table == "ORDERS_TQ" && change.code == 2)
                placed.push_back(Field("ORDERS_TQ", change.key, "I_DIRECTION") + " " +
                                 Field("ORDERS_TQ", change.key, "I_QUANTITY") + "@" +
                                 Field("ORDERS_TQ", change.key, "I_PRICE"));
        return placed;
    }
    market_sim::CServerTables tables;
    market_sim::COrderDesk desk{tables};
};

TEST(OrderDesk, ATakeProfitActivatesAtItsLevelAndFiresOnceThePriceComesBackByItsDeflection) {
    struct SCase {
        const char* direction;
        std::vector<double> walk;  // the last prices, in turn
        size_t firesAt;            // the move that places the order; walk.size(): none
        const char* order;
    } cases[] = {
        // A sell: activated at 110, the best is 120, 10% back from it is 108.
        {"4", {105, 110, 115, 120, 109, 108}, 5, "4 3@108.00"},
        // Back to 109 only: not yet.
        {"4", {110, 120, 109}, 3, ""},
        // Never at its level: a fall does not fire it.
        {"4", {105, 90, 80}, 3, ""},
        // A buy: activated at 90, the best is 80, 10% up from it is 88.
        {"3", {95, 90, 85, 80, 88}, 4, "3 3@88.00"},
    };
    for (const SCase& c : cases) {
        SStopsBench bench;
        bench.SetFields("TAKEPROFIT_TQ", 7,
                        {{"I_NAME", "WRYI"},
                         {"TRADEBOARD", "TQBR"},
                         {"I_ORDER_CONDITION", "20"},
                         {"I_DIRECTION", c.direction},
                         {"I_ACTIVATION_PRICE", c.direction[0] == '4' ? "110" : "90"},
                         {"I_DEFLECTION", "10"},
                         {"I_PRICESIZE", "3"},
                         {"I_CLIENT_NAME", "2"}});
        std::string fired;
        size_t at = c.walk.size();
        for (size_t i = 0; i < c.walk.size(); ++i) {
            const std::vector<std::string> placed = bench.Move(c.walk[i]);
            if (!placed.empty() && fired.empty()) {
                fired = placed.front();
                at = i;
            }
        }
        EXPECT_EQ(at, c.firesAt) << c.direction << " " << c.walk.size();
        EXPECT_EQ(fired, c.order);
        EXPECT_EQ(bench.Field("TAKEPROFIT_TQ", 7, "I_ORDER_CONDITION"), fired.empty() ? "20" : "21");
    }
}

TEST(OrderDesk, AStopWhoseTermHasPassedEndsWithoutPlacingAnything) {
    SStopsBench bench;
    bench.SetFields("STOPLOSS_TQ", 1,
                    {{"I_NAME", "WRYI"},
                     {"TRADEBOARD", "TQBR"},
                     {"I_ORDER_CONDITION", "20"},
                     {"I_DIRECTION", "4"},
                     {"I_MARKET_LEVEL", "99"},
                     {"I_SYSTEM", "1"},
                     {"I_PRICESIZE", "1"},
                     {"I_SROK", "01.01.2020"}});
    bench.SetFields("STOPLOSS_TQ", 2,
                    {{"I_NAME", "WRYI"},
                     {"TRADEBOARD", "TQBR"},
                     {"I_ORDER_CONDITION", "20"},
                     {"I_DIRECTION", "4"},
                     {"I_MARKET_LEVEL", "90"},
                     {"I_SYSTEM", "1"},
                     {"I_PRICESIZE", "1"},
                     {"I_SROK", "01.01.2999"}});
    EXPECT_TRUE(bench.Move(99.5).empty());
    EXPECT_EQ(bench.Field("STOPLOSS_TQ", 1, "I_ORDER_CONDITION"), "16") << "its day has passed";
    EXPECT_EQ(bench.Field("STOPLOSS_TQ", 2, "I_ORDER_CONDITION"), "20") << "its day is to come";
    EXPECT_TRUE(bench.Move(98).empty()) << "an ended stop is not reached";
    EXPECT_EQ(bench.Move(89), (std::vector<std::string>{"4 1@89.00"}));
}

TEST(OrderDesk, TheConditionalCancellationCancelsTheActiveOrdersThatMatchIt) {
    // Orders 1 to 5: client, code, direction, price, condition.
    const char* orders[][5] = {{"2", "WRYI", "3", "95", "13"},
                               {"2", "WRYI", "3", "105", "13"},
                               {"2", "WRYI", "4", "95", "13"},
                               {"3", "WRYI", "3", "95", "13"},
                               {"2", "WRYI", "3", "90", "14"}};
    struct SCase {
        std::initializer_list<std::pair<const char*, std::string>> request;
        std::vector<std::int64_t> cancelled;
    } cases[] = {
        {{{"TRADEBOARD", "TQBR"}}, {1, 2, 3, 4}},
        {{{"TRADEBOARD", "PSFU"}}, {}},
        {{{"TRADEBOARD", "TQBR"}, {"I_CLIENT_NAME", "2"}, {"I_NAME", "WRYI"}, {"I_DIRECTION", "3"}}, {1, 2}},
        {{{"TRADEBOARD", "TQBR"}, {"I_DIRECTION", "3"}, {"I_MARKET_LEVEL", "-1"}, {"I_PRICE", "95"}}, {1, 4}},
        {{{"TRADEBOARD", "TQBR"}, {"I_MARKET_LEVEL", "1"}, {"I_PRICE", "100"}}, {2}},
        {{{"TRADEBOARD", "TQBR"}, {"I_MARKET_LEVEL", "0"}, {"I_PRICE", "95.00"}}, {1, 3, 4}},
        {{{"TRADEBOARD", "TQBR"}, {"I_NAME", "CCIT"}}, {}},
        // The terminal's short name of WRYI.
        {{{"TRADEBOARD", "TQBR"}, {"I_NAME", "МануВол"}, {"I_DIRECTION", "4"}}, {3}},
    };
    for (const SCase& c : cases) {
        SStopsBench bench;
        for (std::int64_t key = 1; key <= 5; ++key) {
            const auto& o = orders[key - 1];
            bench.SetFields("ORDERS_TQ", key,
                            {{"I_CLIENT_NAME", o[0]},
                             {"I_SECCODE", o[1]},
                             {"I_DIRECTION", o[2]},
                             {"I_PRICE", o[3]},
                             {"I_ORDER_CONDITION", o[4]}});
        }
        bench.SetFields("DEL_ORDERS", 1, c.request);
        std::vector<market_sim::SMarketChange> changes;
        bench.desk.CancelMatching(bench.tables.Row("DEL_ORDERS", 1), changes);
        std::vector<std::int64_t> cancelled;
        for (const auto& change : changes) {
            EXPECT_EQ(bench.Field("ORDERS_TQ", change.key, "I_ORDER_CONDITION"), "16");
            cancelled.push_back(change.key);
        }
        EXPECT_EQ(cancelled, c.cancelled) << c.request.begin()->second << " " << c.request.size();
    }
}

}  // namespace
