// The demo market: its data set against its catalog, the walk of its quotes, and the ticket market laid
// over it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Books.h"
#include "Market.h"
#include "OrderDesk.h"
#include "Options.h"
#include "Scenario.h"
#include "Tables.h"
#include "common/TempDir.h"

namespace {

const std::string kDemoFolder = std::string(TESSAMAR_SCENARIOS) + "/";

// The demo catalog with the demo data set in it, as the simulator serves them.
struct SDemoMarket {
    SDemoMarket() {
        tables.LoadCatalog(testing_support::ReadAll(kDemoFolder + "demo-catalog.xml"));
        options = market_sim::ParseOptions({"--data", kDemoFolder + "demo-market.txt"});
        for (const market_sim::SStep& row : options.data) tables.Set(row.table, row.key, row.fields);
    }
    market_sim::CServerTables tables;
    market_sim::SOptions options;
};

// The catalog and rows of those options into the tables; every row's table and fields are the catalog's.
void LoadFittingRows(const std::vector<std::string>& args, market_sim::CServerTables& tables) {
    const market_sim::SOptions options = market_sim::ParseOptions(args);
    tables.LoadCatalog(options.catalog);
    for (const market_sim::SStep& row : options.data) {
        const market_sim::STableInfo* info = tables.Info(row.table);
        ASSERT_NE(info, nullptr) << row.table;
        for (const auto& [number, value] : row.fields)
            EXPECT_EQ(info->fields.count(number), 1u) << row.table << " " << row.key << " field " << number;
        tables.Set(row.table, row.key, row.fields);
    }
}

double Number(const market_sim::SFields& row, int field) {
    const auto found = row.find(field);
    return found == row.end() ? 0 : std::atof(found->second.c_str());
}

TEST(DemoMarket, TwoBoardsOfNamedInstrumentsEachWithItsQuoteAndClientsWithTheirAccounts) {
    SDemoMarket demo;
    for (const market_sim::SStep& row : demo.options.data) {
        const market_sim::STableInfo* info = demo.tables.Info(row.table);
        ASSERT_NE(info, nullptr) << row.table;
        for (const auto& [number, value] : row.fields)
            EXPECT_EQ(info->fields.count(number), 1u) << row.table << " " << row.key << " field " << number;
    }

    // Securities: 1 code, 2 short name, 3 lot, 4 step, 6 full name; quotes: 1 code, 2 board, 3 last, 4 bid,
    // 5 offer, 8 step.
    const struct {
        const char* securities;
        const char* quotes;
        const char* board;
        std::size_t count;
    } boards[] = {{"SECURITIES_TQBR", "QUOTES_TQ", "TQBR", 150},
                  {"SECURITIES_PSFU", "QUOTES_PSFU", "PSFU", 50},
                  {"SECURITIES_TQOB", "QUOTES_TQOB", "TQOB", 3}};
    std::set<std::string> codes;
    for (const auto& board : boards) {
        SCOPED_TRACE(board.board);
        std::map<std::string, double> steps;
        const std::vector<market_sim::SFields> securities = demo.tables.Rows(board.securities);
        EXPECT_EQ(securities.size(), board.count);
        for (const market_sim::SFields& row : securities) {
            const std::string code = row.at(1);
            EXPECT_TRUE(codes.insert(code).second) << code << " twice";
            EXPECT_FALSE(row.at(2).empty()) << code;
            EXPECT_FALSE(row.at(6).empty()) << code;
            EXPECT_GT(Number(row, 3), 0) << code;
            EXPECT_GT(Number(row, 4), 0) << code;
            steps[code] = Number(row, 4);
        }
        const std::vector<market_sim::SFields> quotes = demo.tables.Rows(board.quotes);
        EXPECT_EQ(quotes.size(), board.count);
        for (const market_sim::SFields& row : quotes) {
            const std::string code = row.at(1);
            ASSERT_EQ(steps.count(code), 1u) << code << " quoted without being listed";
            EXPECT_EQ(row.at(2), board.board) << code;
            EXPECT_EQ(Number(row, 8), steps[code]) << code;
            EXPECT_LT(Number(row, 4), Number(row, 5)) << code << ": the bid is below the offer";
        }
        EXPECT_EQ(demo.tables.Info(board.quotes)->market, board.board);
    }

    // Accounts belong to clients that exist, on the share, futures and T+ bond boards, the equity REPO
    // board, the bond board PFTS and a market of the broker's own.
    std::set<std::string> clients;
    for (const market_sim::SFields& row : demo.tables.Rows("CLIENTS")) clients.insert(row.at(0));
    EXPECT_GE(clients.size(), 3u);
    const std::vector<market_sim::SFields> accounts = demo.tables.Rows("USERS");
    EXPECT_GE(accounts.size(), 3u);
    for (const market_sim::SFields& row : accounts) {
        EXPECT_EQ(clients.count(row.at(1)), 1u) << row.at(3);
        EXPECT_TRUE(row.at(2) == "TQBR" || row.at(2) == "PSFU" || row.at(2) == "TQOB" ||
                    row.at(2) == "EQRP" || row.at(2) == "PFTS" || row.at(2) == "OTCB")
            << row.at(3);
    }
}

// The demo's stop-losses, alerts and take-profits, those of its data and those its session writes, read
// as those a client places: each names an instrument its board quotes under its short name, a direction,
// its lots and its state.
TEST(DemoMarket, EveryConditionalOrderNamesItsInstrumentDirectionLotsAndState) {
    SDemoMarket demo;
    std::vector<market_sim::SStep> rows;
    for (const market_sim::SStep& step :
         market_sim::ParseScenario(testing_support::ReadAll(kDemoFolder + "demo-session.txt")))
        if (step.kind == market_sim::SStep::Data || step.kind == market_sim::SStep::Insert ||
            step.kind == market_sim::SStep::Change)
            rows.push_back(step);
    rows.insert(rows.end(), demo.options.data.begin(), demo.options.data.end());
    const auto fieldOf = [&](const char* table) {
        return [info = demo.tables.Info(table)](const market_sim::SFields& row, const char* acronym) {
            const auto found = row.find(info->Number({acronym}));
            return found == row.end() ? std::string() : found->second;
        };
    };
    std::map<std::string, std::string> shortNames;
    const auto quote = fieldOf("QUOTES_TQ");
    for (const market_sim::SFields& row : demo.tables.Rows("QUOTES_TQ"))
        shortNames[quote(row, "I_NAME")] = quote(row, "I_SHORTNAME");
    std::size_t seen = 0;
    for (const market_sim::SStep& step : rows) {
        if (step.table != "STOPLOSS_TQ" && step.table != "TAKEPROFIT_TQ") continue;
        SCOPED_TRACE(step.table + " " + std::to_string(step.key));
        ++seen;
        const auto field = fieldOf(step.table.c_str());
        const market_sim::SFields& row = step.fields;
        const std::string code = field(row, "I_NAME");
        ASSERT_EQ(shortNames.count(code), 1u) << "instrument \"" << code << "\"";
        EXPECT_EQ(field(row, "I_SHORTNAME"), shortNames[code]);
        EXPECT_TRUE(field(row, "I_DIRECTION") == "3" || field(row, "I_DIRECTION") == "4");
        EXPECT_FALSE(field(row, "I_ORDER_CONDITION").empty());
        // An alert places no order.
        if (field(row, "I_SYSTEM") != "2") {
            EXPECT_GT(std::atof(field(row, "I_PRICESIZE").c_str()), 0);
        }
    }
    EXPECT_GT(seen, 0u);
}

// A conditional order a client inserts gets its waiting state, its quantity and its short name from the
// server, and keeps what it says itself.
TEST(DemoMarket, AConditionalOrderAClientWritesGetsItsStateQuantityAndShortName) {
    SDemoMarket demo;
    const market_sim::STableInfo& info = *demo.tables.Info("STOPLOSS_TQ");
    const auto number = [&](const char* acronym) { return info.Number({acronym}); };
    market_sim::SFields written = {{number("I_NAME"), "WRYI"},
                                   {number("TRADEBOARD"), "TQBR"},
                                   {number("I_PRICESIZE"), "3"},
                                   {number("I_DIRECTION"), "4"}};
    const market_sim::COrderDesk desk(demo.tables);
    desk.CompleteConditional(info, written);
    EXPECT_EQ(written[number("I_ORDER_CONDITION")], "20");
    EXPECT_EQ(written[number("I_QUANTITY")], "3");
    EXPECT_EQ(written[number("I_SHORTNAME")], "МануВол");

    market_sim::SFields own = {{number("I_NAME"), "WRYI"},          {number("TRADEBOARD"), "TQBR"},
                               {number("I_PRICESIZE"), "3"},        {number("I_QUANTITY"), "30"},
                               {number("I_ORDER_CONDITION"), "16"}, {number("I_SHORTNAME"), "Свой"}};
    desk.CompleteConditional(info, own);
    EXPECT_EQ(own[number("I_ORDER_CONDITION")], "16");
    EXPECT_EQ(own[number("I_QUANTITY")], "30");
    EXPECT_EQ(own[number("I_SHORTNAME")], "Свой");
}

TEST(DemoMarket, TheWalkMovesQuotesByWholeStepsNamingTheInstrumentAndTradesOnItsBoard) {
    SDemoMarket demo;
    // A quote row of the data names its offer only; its ask is the offer.
    for (const char* table : {"QUOTES_TQ", "QUOTES_PSFU"}) {
        const market_sim::SFields first = demo.tables.Rows(table).front();
        EXPECT_EQ(first.at(demo.tables.Info(table)->Number({"I_ASK"})), first.at(5)) << table;
    }
    market_sim::CMarketWalk walk(demo.tables, 7);
    std::vector<market_sim::SMarketChange> changes;
    const auto all = [](const std::string&, const market_sim::SFields&) { return true; };
    int trades = 0;
    for (int move = 0; move < 400; ++move) {
        changes.clear();
        ASSERT_TRUE(walk.Step(all, changes));
        ASSERT_FALSE(changes.empty());
        const market_sim::SMarketChange& quote = changes.front();
        EXPECT_EQ(quote.code, 5) << "a partial row, merged into the terminal's row of the instrument";
        const market_sim::SFields stored = demo.tables.Row(quote.table, quote.key);
        // The terminal keeps a quotes table's rows by name and board: a change without them is lost.
        ASSERT_EQ(quote.fields.count(1), 1u) << quote.table << " " << quote.key;
        EXPECT_EQ(quote.fields.at(1), stored.at(1));
        ASSERT_EQ(quote.fields.count(2), 1u) << quote.table << " " << quote.key;
        EXPECT_EQ(quote.fields.at(2), stored.at(2));
        const double step = Number(stored, 8);
        const double last = Number(quote.fields, 3);
        EXPECT_GE(last, step);
        EXPECT_NEAR(std::remainder(last, step), 0, step * 1e-6) << last << " by " << step;
        EXPECT_LT(Number(quote.fields, 4), Number(quote.fields, 5));
        // On the share and futures boards the ask goes with the offer, for the readers of either.
        if (const int ask = demo.tables.Info(quote.table)->Number({"I_ASK"}); ask > 0)
            EXPECT_EQ(quote.fields.at(ask), quote.fields.at(5));
        else
            EXPECT_TRUE(quote.table != "QUOTES_TQ" && quote.table != "QUOTES_PSFU") << quote.table;
        if (changes.size() < 2) continue;
        const market_sim::SMarketChange& trade = changes[1];
        ++trades;
        EXPECT_EQ(trade.code, 2);
        EXPECT_EQ(trade.table, quote.table == "QUOTES_TQ" ? "ALL_TRADES_TQ" : "ALL_TRADES_PSFU");
        EXPECT_EQ(trade.fields.at(1), stored.at(1));
        EXPECT_EQ(Number(trade.fields, 2), last);
        EXPECT_EQ(trade.fields.at(6), stored.at(2));
    }
    EXPECT_GT(trades, 100);

    // Only the rows it is let through move.
    changes.clear();
    EXPECT_FALSE(walk.Step([](const std::string&, const market_sim::SFields&) { return false; }, changes));
    EXPECT_TRUE(changes.empty());
}

// A filled buy of the trader adds its value to the trader's bought sum and turnover of the board's
// totals; the trader's row of another board stays.
TEST(DemoMarket, AFillMovesTheClientsTotalsOfTheBoard) {
    SDemoMarket demo;
    market_sim::COrderDesk desk(demo.tables);
    const market_sim::STableInfo& totals = *demo.tables.Info("TOTALS_TQ");
    const int bought = totals.Number({"I_BOUGHT"});
    const int turnover = totals.Number({"I_VOLRUB"});
    std::vector<market_sim::SMarketChange> changes;
    ASSERT_TRUE(desk.Accept("ORDER", {{1, "WRYI"}, {2, "3"}, {3, "999999"}, {4, "B"}}, "trader", changes));
    const market_sim::SFields row = demo.tables.Row("TOTALS_TQ", 1102);
    const double value = Number(row, bought) - 7044;
    EXPECT_GT(value, 0);
    EXPECT_NEAR(Number(row, turnover) - 8152.8, value, 0.005);
    EXPECT_EQ(Number(demo.tables.Row("TOTALS_TQ", 1106), bought), 99999);
    bool told = false;
    for (const auto& change : changes)
        told |= change.table == "TOTALS_TQ" && change.code == 3 && change.key == 1102;
    EXPECT_TRUE(told);
}

// The shares' order transaction serves the T+ bond board too: a bond's order rests on the board of its
// quote, and its rest and the money it holds are worth the percent of the face value plus the accrued
// income a bond (10 of RVOB at 97: 10 x (1000 / 100 x 97 + 15) = 9850), a share's its price a piece.
TEST(DemoMarket, AnOrderRestsOnItsInstrumentsBoardWorthWhatItsQuoteSaysAPiece) {
    struct SCase {
        const char* code;
        const char* price;
        const char* board;
        double value;
    };
    for (const SCase& c : {SCase{"RVOB", "97", "TQOB", 9850}, SCase{"KMOB", "100", "TQOB", 10084},
                           SCase{"WRYI", "3000", "TQBR", 300000}}) {
        SCOPED_TRACE(c.code);
        SDemoMarket demo;
        market_sim::COrderDesk desk(demo.tables);
        const market_sim::STableInfo& orders = *demo.tables.Info("ORDERS_TQ");
        const market_sim::STableInfo& sums = *demo.tables.Info("COMMON_SUM");
        std::vector<market_sim::SMarketChange> changes;
        ASSERT_TRUE(
            desk.Accept("ORDER", {{1, c.code}, {2, "10"}, {3, c.price}, {4, "B"}}, "trader", changes));
        const market_sim::SMarketChange& placed = changes.front();
        ASSERT_EQ(placed.table, "ORDERS_TQ");
        const market_sim::SFields row = demo.tables.Row("ORDERS_TQ", placed.key);
        EXPECT_EQ(row.at(orders.Number({"TRADEBOARD"})), c.board);
        EXPECT_NEAR(Number(row, orders.Number({"I_REMAINDER_RUB_VOLUME"})), c.value, 1e-6);
        double held = -1;
        for (const market_sim::SFields& sum : demo.tables.Rows("COMMON_SUM"))
            if (sum.at(sums.Number({"I_CLIENT_NAME"})) == "2" &&
                sum.at(sums.Number({"TRADEBOARD"})) == c.board &&
                sum.at(sums.Number({"I_INSTRUMENT_TYPE"})) == "1")
                held = Number(sum, sums.Number({"I_BUY_REMAINDER"}));
        // TQBR's reserve held 203136 before.
        EXPECT_NEAR(held, c.value + (std::string(c.board) == "TQBR" ? 203136 : 0), 1e-6);
    }
}

// A buy beyond the offers' depth (WRYI: 32 lots offered at the last price 3828): a limit order trades
// what the depth shows and rests with the rest; a market order takes the offers as deep as it needs
// and never rests.
TEST(DemoMarket, AMarketOrderTradesWholeWhereALimitOrderTradesTheDepth) {
    // The order's kind and price; its condition and rest.
    struct SCase {
        const char *kind, *price, *condition, *rest;
    };
    for (const SCase& c : {SCase{"L", "3828", "15", "8"}, SCase{"M", "", "14", "0"}}) {
        SCOPED_TRACE(c.kind);
        SDemoMarket demo;
        market_sim::COrderDesk desk(demo.tables);
        std::vector<market_sim::SMarketChange> changes;
        market_sim::SFields order{{1, "WRYI"}, {2, "40"}, {4, "B"}, {6, c.kind}};
        if (*c.price) order[3] = c.price;
        ASSERT_TRUE(desk.Accept("ORDER", order, "trader", changes));
        const market_sim::STableInfo& orders = *demo.tables.Info("ORDERS_TQ");
        const market_sim::SFields row = demo.tables.Row("ORDERS_TQ", changes.front().key);
        EXPECT_EQ(row.at(orders.Number({"I_ORDER_CONDITION"})), c.condition);
        EXPECT_EQ(row.at(orders.Number({"I_REMAINDER_SIZE"})), c.rest);
    }
}

// The trader's resting orders count on their levels: two orders on one bid level add up, a cancel
// takes its lots off again, and the levels beside them keep their volumes.
TEST(DemoMarket, RestingOrdersAddTheirLotsToTheirLevelUntilTheyEnd) {
    SDemoMarket demo;
    market_sim::CBookMarket books(demo.tables, 5, 7);
    const market_sim::STableInfo& book = *demo.tables.Info("ORDERBOOK_TQ");
    const auto volumes = [&] {
        std::map<std::string, long long> levels;
        for (const market_sim::SFields& row :
             demo.tables.RowsWhere("ORDERBOOK_TQ", book.Number({"I_NAME"}), "WRYI"))
            if (row.at(book.Number({"I_BUYSELL"})) == "0")
                levels[row.at(book.Number({"I_PRICE"}))] =
                    std::atoll(row.at(book.Number({"I_VOLUME"})).c_str());
        return levels;
    };
    const auto always = [](const std::string&, const std::string&) { return true; };
    market_sim::COrderDesk desk(demo.tables);
    const std::map<std::string, long long> before = volumes();
    ASSERT_EQ(before.size(), 5u) << "bids 3823 to 3827 around the last price 3828";

    std::vector<market_sim::SMarketChange> changes;
    for (const char* quantity : {"4", "3"}) {
        ASSERT_TRUE(
            desk.Accept("ORDER", {{1, "WRYI"}, {2, quantity}, {3, "3825"}, {4, "B"}}, "trader", changes));
        books.FollowOrders(always, changes);
    }
    std::map<std::string, long long> expected = before;
    expected["3825"] += 7;
    EXPECT_EQ(volumes(), expected);
    bool told = false;
    for (const auto& change : changes) told |= change.table == "ORDERBOOK_TQ" && change.code == 3;
    EXPECT_TRUE(told) << "the level's change goes out with the order's";

    std::int64_t first = 0;
    for (const market_sim::SMarketChange& change : changes)
        if (change.table == "ORDERS_TQ" && change.code == 2 && first == 0) first = change.key;
    changes.clear();
    ASSERT_TRUE(desk.Accept("CANCEL_ORDER", {{1, std::to_string(first)}, {3, "TQBR"}}, "trader", changes));
    books.FollowOrders(always, changes);
    expected["3825"] -= 4;
    EXPECT_EQ(volumes(), expected);
}

// A fill on a board whose catalog has its own deals and positions tables lands there: the short
// futures position closes in contracts, a share position moves in pieces and lots and keeps the
// short name it is valued by.
TEST(DemoMarket, AFillWritesTheDealAndMovesThePositionOfItsBoard) {
    struct SCase {
        const char* transaction;
        market_sim::SFields order;
        const char* deals;
        const char* positions;
        std::int64_t position;
        std::map<const char*, double> after;
        const char* shortName;
    } const cases[] = {
        {"FUTADDORDER",
         {{1, "WRIPH7"}, {2, "2"}, {3, "432422"}, {4, "B"}, {5, "L"}, {7, "PSFU"}, {12, "2"}},
         "DEALS_PSFU",
         "PORTFOLIO_PSFU",
         401,
         {{"I_PLANNED", 0}, {"I_CURRENT_PORTFOLIO", 0}},
         "WRIPH7"},
        {"ORDER",
         {{1, "VWHY"}, {2, "1"}, {3, "999999"}, {4, "B"}},
         "DEALS_TQ",
         "PORTFOLIO_TQ",
         306,
         {{"I_CURRENT_PORTFOLIO", 40}, {"I_TOTAL", 40}, {"I_CURRENT_PORTFOLIO_LOT", 4}},
         "VWHY"},
        {"ORDER",
         {{1, "WRYI"}, {2, "1"}, {3, "1"}, {4, "S"}},
         "DEALS_TQ",
         "PORTFOLIO_TQ",
         301,
         {{"I_CURRENT_PORTFOLIO", 460}, {"I_TOTAL", 460}},
         "МануВол"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.positions + std::string(" ") + std::to_string(c.position));
        SDemoMarket demo;
        market_sim::COrderDesk desk(demo.tables);
        const std::size_t deals = demo.tables.Rows(c.deals).size();
        std::vector<market_sim::SMarketChange> changes;
        ASSERT_TRUE(desk.Accept(c.transaction, c.order, "trader", changes));
        EXPECT_EQ(demo.tables.Rows(c.deals).size(), deals + 1);
        const market_sim::STableInfo& info = *demo.tables.Info(c.positions);
        const market_sim::SFields row = demo.tables.Row(c.positions, c.position);
        for (const auto& [acronym, value] : c.after)
            EXPECT_EQ(Number(row, info.Number({acronym})), value) << acronym;
        EXPECT_EQ(row.at(info.Number({"I_SHORTNAME"})), c.shortName);
    }
}

// The trader's reserves on TQBR follow the orders the desk takes: an active order holds the money of its
// rest (price x lots x the lot size of 10), which its row gives in roubles as well; a fill keeps only
// what is left, a cancel gives it all back, a move holds the new rest. WRYI's last price is 3828 with 32
// lots offered.
TEST(DemoMarket, TheReservesHoldWhatTheActiveOrdersMayStillTrade) {
    struct SCase {
        const char* name;
        market_sim::SFields order;
        const char* follow;  // then: a transaction naming the order, or none
        market_sim::SFields more;
        double buys, sells, rest;
    } const cases[] = {
        {"an active buy", {{1, "WRYI"}, {2, "3"}, {3, "3800"}, {4, "B"}}, nullptr, {}, 114000, 0, 114000},
        {"a buy filled but for 8 lots",
         {{1, "WRYI"}, {2, "40"}, {3, "3830"}, {4, "B"}},
         nullptr,
         {},
         306400,
         0,
         306400},
        {"a buy filled whole", {{1, "WRYI"}, {2, "3"}, {3, "3830"}, {4, "B"}}, nullptr, {}, 0, 0, 0},
        {"a cancelled buy, its rest kept",
         {{1, "WRYI"}, {2, "3"}, {3, "3800"}, {4, "B"}},
         "CANCEL_ORDER",
         {{3, "TQBR"}},
         0,
         0,
         114000},
        {"a buy moved to 2 lots at 3790",
         {{1, "WRYI"}, {2, "3"}, {3, "3800"}, {4, "B"}},
         "MOVE_ORDER",
         {{2, "3790"}, {3, "2"}},
         75800,
         0,
         75800},
        {"an active sell", {{1, "WRYI"}, {2, "2"}, {3, "3900"}, {4, "S"}}, nullptr, {}, 0, 78000, 78000},
        {"a cancelled sell",
         {{1, "WRYI"}, {2, "2"}, {3, "3900"}, {4, "S"}},
         "CANCEL_ORDER",
         {{3, "TQBR"}},
         0,
         0,
         78000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDemoMarket demo;
        market_sim::COrderDesk desk(demo.tables);
        const market_sim::STableInfo& sums = *demo.tables.Info("COMMON_SUM");
        const auto reserves = [&] {
            const market_sim::SFields sum = demo.tables.Row("COMMON_SUM", 1);
            return std::make_pair(Number(sum, sums.Number({"I_BUY_REMAINDER"})),
                                  Number(sum, sums.Number({"I_SELL_REMAINDER"})));
        };
        const auto before = reserves();
        std::vector<market_sim::SMarketChange> changes;
        ASSERT_TRUE(desk.Accept("ORDER", c.order, "trader", changes));
        const std::int64_t order = changes.front().key;
        if (c.follow) {
            market_sim::SFields more = c.more;
            more[1] = std::to_string(order);
            ASSERT_TRUE(desk.Accept(c.follow, more, "trader", changes));
        }
        const auto after = reserves();
        EXPECT_NEAR(after.first - before.first, c.buys, 0.005);
        EXPECT_NEAR(after.second - before.second, c.sells, 0.005);
        const market_sim::STableInfo& orders = *demo.tables.Info("ORDERS_TQ");
        EXPECT_NEAR(Number(demo.tables.Row("ORDERS_TQ", order), orders.Number({"I_REMAINDER_RUB_VOLUME"})),
                    c.rest, 0.005);
        // The reserve's row goes out as a change, the last one showing where it stands.
        market_sim::SFields told;
        for (const market_sim::SMarketChange& change : changes)
            if (change.table == "COMMON_SUM" && change.key == 1) told = change.fields;
        EXPECT_EQ(told, demo.tables.Row("COMMON_SUM", 1));
    }
}

// The demo's own reserves are those of its active orders: cancelling them all leaves none.
TEST(DemoMarket, CancellingTheDemosActiveOrdersLeavesNoReserve) {
    SDemoMarket demo;
    market_sim::COrderDesk desk(demo.tables);
    std::vector<market_sim::SMarketChange> changes;
    for (const char* order : {"101", "102", "103", "104"})
        ASSERT_TRUE(desk.Accept("CANCEL_ORDER", {{1, order}, {3, "TQBR"}}, "trader", changes)) << order;
    const market_sim::STableInfo& sums = *demo.tables.Info("COMMON_SUM");
    const market_sim::SFields sum = demo.tables.Row("COMMON_SUM", 1);
    EXPECT_NEAR(Number(sum, sums.Number({"I_BUY_REMAINDER"})), 0, 0.005);
    EXPECT_NEAR(Number(sum, sums.Number({"I_SELL_REMAINDER"})), 0, 0.005);
}

// The ticket market laid over the demo, as the order ticket's runs serve it: every board has its
// instruments, quotes and the one order transaction its kind needs, and every row fits the merged
// catalog.
TEST(TicketMarket, EachBoardHasItsOrderTransactionAndEveryRowFitsTheMergedCatalog) {
    market_sim::CServerTables tables;
    LoadFittingRows(
        {"--catalog", kDemoFolder + "demo-catalog.xml", "--catalog", kDemoFolder + "ticket-catalog.xml",
         "--data", kDemoFolder + "demo-market.txt", "--data", kDemoFolder + "ticket-market.txt"},
        tables);
    const struct {
        const char* board;
        const char* transaction;
        int type;
    } boards[] = {
        {"PTEQ", "NEGDEAL", 7},          {"RPMO", "EXT_REPO_NEGDEAL", 7}, {"GCRP", "CCP_REPO_ORDER", 1},
        {"GCTM", "CCP_REPO_NEGDEAL", 7}, {"GMEX", "ORDER_GME", 1},        {"KASE", "ORDER_KASE", 1},
        {"CETS", "ORDER_CETS", 1},       {"BEX", "ORDER_BEX", 1},         {"PSFU", "FUTADDORDER", 1}};
    for (const auto& board : boards) {
        SCOPED_TRACE(board.board);
        const market_sim::STableInfo* transaction = tables.Info(board.transaction);
        ASSERT_NE(transaction, nullptr);
        EXPECT_TRUE(transaction->transaction);
        EXPECT_EQ(transaction->type, board.type);
        EXPECT_EQ(transaction->market, board.board);
        const std::string quotes =
            std::string(board.board == std::string("PSFU") ? "QUOTES_PSFU" : "QUOTES_") +
            (board.board == std::string("PSFU") ? "" : board.board);
        EXPECT_FALSE(tables.Rows(quotes).empty()) << quotes;
    }
    EXPECT_EQ(tables.Info("FUTADDORDER")->numbers.count("I_DATE_TO"), 1u);
    EXPECT_EQ(tables.Info("QUOTES_CETS")->numbers.count("I_ASK"), 1u);
    std::size_t kaseReferences = 0;
    for (const market_sim::SFields& user : tables.Rows("USERS"))
        kaseReferences += user.at(2) == "KASE" && user.at(3) == "T01-KASE";
    EXPECT_EQ(kaseReferences, 1001u) << "more broker references than the ticket lists";
    EXPECT_EQ(tables.GetCatalogVersion(), "36") << "the demo's version, the higher";
}

// The views' tables laid over the demo: every row fits the merged catalog, the order monitor belongs to
// TQBR, and a reload without two of the tables serves neither them nor their rows.
TEST(ViewsMarket, EveryRowFitsTheMergedCatalogAndADroppedTableLeavesWithItsRows) {
    const std::vector<std::string> views = {
        "--catalog", kDemoFolder + "demo-catalog.xml", "--catalog", kDemoFolder + "views-catalog.xml",
        "--data",    kDemoFolder + "demo-market.txt",  "--data",    kDemoFolder + "views-market.txt"};
    market_sim::CServerTables tables;
    LoadFittingRows(views, tables);
    ASSERT_NE(tables.Info("ORDERS_MONITOR_TQ"), nullptr);
    EXPECT_EQ(tables.Info("ORDERS_MONITOR_TQ")->type, 28);
    EXPECT_EQ(tables.Info("ORDERS_MONITOR_TQ")->market, "TQBR");
    for (const char* table :
         {"S_STRATEGIES", "COMMON_LIMITS", "POSITIONS", "POSITIONS_CCP", "POSITIONS_HOLD_CCP",
          "ACCOUNT_BALANCE", "POSITIONS_CETS", "POSITIONS_HOLD_CETS", "TRANSACTIONS"})
        EXPECT_NE(tables.Info(table), nullptr) << table;

    std::vector<std::string> reload = views;
    reload.insert(reload.end(), {"--drop-table", "COMMON_LIMITS", "--drop-table", "POSITIONS"});
    const market_sim::SOptions dropped = market_sim::ParseOptions(reload);
    market_sim::CServerTables smaller;
    smaller.LoadCatalog(dropped.catalog);
    EXPECT_EQ(smaller.Info("COMMON_LIMITS"), nullptr);
    EXPECT_EQ(smaller.Info("POSITIONS"), nullptr);
    EXPECT_NE(smaller.Info("POSITIONS_CCP"), nullptr);
    EXPECT_NE(smaller.GetCatalogVersion(), tables.GetCatalogVersion());
    for (const market_sim::SStep& row : dropped.data)
        EXPECT_TRUE(row.table != "COMMON_LIMITS" && row.table != "POSITIONS") << row.table;
}

// The strategies server laid over the demo: its rows and the connector login's own rows fit the
// merged catalog, which is a version of its own; the strategy portfolios serve their boards.
TEST(StrategiesMarket, EveryRowFitsTheMergedCatalogUnderAVersionOfItsOwn) {
    const std::vector<std::string> strategies = {
        "--catalog",      kDemoFolder + "demo-catalog.xml",
        "--catalog",      kDemoFolder + "strategies-catalog.xml",
        "--data",         kDemoFolder + "demo-market.txt",
        "--data",         kDemoFolder + "strategies-market.txt",
        "--scenario-for", "trader_qv=" + kDemoFolder + "strategies-session.txt"};
    market_sim::CServerTables tables;
    LoadFittingRows(strategies, tables);
    EXPECT_NE(tables.GetCatalogVersion(), SDemoMarket().tables.GetCatalogVersion());
    EXPECT_EQ(tables.Info("S_PORTFOLIO")->type, 34);
    EXPECT_EQ(tables.Info("S_PORTFOLIO")->market, "TQBR");
    EXPECT_EQ(tables.Info("S_PORTFOLIO_PSFU")->market, "PSFU");
    const market_sim::SOptions options = market_sim::ParseOptions(strategies);
    const std::vector<market_sim::SStep>& own = options.config.scenarioFor.at("trader_qv");
    int ownRows = 0;
    for (const market_sim::SStep& step : own) {
        if (step.kind != market_sim::SStep::Data && step.kind != market_sim::SStep::Insert) continue;
        ownRows += step.kind == market_sim::SStep::Data;
        for (const auto& [number, value] : step.fields)
            EXPECT_EQ(tables.Info(step.table)->fields.count(number), 1u) << step.table << " field " << number;
    }
    EXPECT_EQ(ownRows, 1);
    // The trader's own row is the market's, the connector's login is the session's alone.
    EXPECT_EQ(tables.Row("CLIENTS", 2).at(4), "trader");
}

// The option board laid over the demo: its rows fit the merged catalog, expire 30 and 90 days from
// today, and each move of a futures prices its own options again, by the closed form with the smile,
// and no other's; the options do not walk by themselves.
TEST(OptionsMarket, AFuturesMovePricesItsOwnOptionsAgainByTheClosedForm) {
    market_sim::CServerTables tables;
    LoadFittingRows(
        {"--catalog", kDemoFolder + "options-catalog.xml", "--catalog", kDemoFolder + "demo-catalog.xml",
         "--data", kDemoFolder + "demo-market.txt", "--data", kDemoFolder + "options-market.txt"},
        tables);
    const std::vector<market_sim::SFields> options = tables.Rows("QUOTES_PSOP");
    ASSERT_EQ(options.size(), 72u);
    const std::string today = market_sim::NowText("%d.%m.%Y");
    std::set<std::string> expiries;
    for (const market_sim::SFields& row : options) {
        EXPECT_EQ(row.at(23), today);
        expiries.insert(row.at(22));
    }
    EXPECT_EQ(expiries.size(), 2u);

    market_sim::CMarketWalk walk(tables, 11);
    std::vector<market_sim::SMarketChange> changes;
    // Only WRIPH7's futures row may move, and the options.
    const auto wrip = [](const std::string& table, const market_sim::SFields& row) {
        return table == "QUOTES_PSOP" || (table == "QUOTES_PSFU" && row.at(1) == "WRIPH7");
    };
    double previous = Number(tables.Row("QUOTES_PSFU", 1001), 3);
    for (int move = 0; move < 20; ++move) {
        changes.clear();
        ASSERT_TRUE(walk.Step(wrip, changes));
        ASSERT_EQ(changes.front().table, "QUOTES_PSFU") << "an option never walks by itself";
        const double futures = Number(changes.front().fields, 3);
        EXPECT_NEAR(Number(changes.front().fields, 23), futures - previous, 1e-6)
            << "the move is I_PRIVPRICE";
        previous = futures;
        int priced = 0;
        for (const market_sim::SMarketChange& change : changes) {
            if (change.table != "QUOTES_PSOP") continue;
            ++priced;
            EXPECT_EQ(change.code, 5) << "a partial row, as the walk's quotes";
            EXPECT_EQ(change.fields.count(1), 1u);
            EXPECT_EQ(change.fields.count(2), 1u);
            const market_sim::SFields row = tables.Row(change.table, change.key);
            EXPECT_EQ(row.at(14), "WRIPH7");
            const bool call = row.at(17) == "121";
            const double strike = Number(row, 16);
            const double theoretical = Number(change.fields, 25);
            EXPECT_GE(theoretical, std::max(1.0, call ? futures - strike : strike - futures) - 0.5)
                << row.at(1) << " is worth at least its intrinsic value";
            EXPECT_LT(Number(change.fields, 4), Number(change.fields, 5));
        }
        EXPECT_EQ(priced, 36) << "nine strikes a side at two expiries";
    }
    // The closed form itself: put-call parity, and a reference value.
    for (const double strike : {370000.0, 393110.0, 410000.0}) {
        const double call = market_sim::CMarketWalk::OptionPrice(true, 393110, strike, 0.27, 30 / 365.0);
        const double put = market_sim::CMarketWalk::OptionPrice(false, 393110, strike, 0.27, 30 / 365.0);
        EXPECT_NEAR(call - put, 393110 - strike, 1e-6) << strike;
    }
    EXPECT_NEAR(market_sim::CMarketWalk::OptionPrice(true, 100, 100, 0.2, 1), 7.965567455405804, 1e-9);
    EXPECT_EQ(market_sim::CMarketWalk::OptionPrice(false, 100, 120, 0.2, 0), 20);
    EXPECT_GT(market_sim::CMarketWalk::SmileVolatility(0.27, 100, 120), 0.27);
    EXPECT_GT(market_sim::CMarketWalk::SmileVolatility(0.27, 100, 80), 0.27);
}

}  // namespace

// The trader's option orders: an order transaction of the option board rests in ORDERS_PSOP with the
// reference it carried, and its cancel withdraws it.
TEST(OptionsMarket, AnOptionOrderRestsWithItsReferenceAndItsCancelWithdrawsIt) {
    market_sim::CServerTables tables;
    LoadFittingRows(
        {"--catalog", kDemoFolder + "options-catalog.xml", "--catalog", kDemoFolder + "demo-catalog.xml",
         "--data", kDemoFolder + "demo-market.txt", "--data", kDemoFolder + "options-market.txt"},
        tables);
    market_sim::COrderDesk desk(tables);
    std::vector<market_sim::SMarketChange> changes;
    ASSERT_TRUE(desk.Accept("OPTADDORDER",
                            {{1, "WR370000C1"},
                             {2, "2"},
                             {3, "1000"},
                             {4, "B"},
                             {5, "M"},
                             {6, "SPBFUT00A01"},
                             {7, "PSOP"},
                             {11, "do0"}},
                            "trader", changes));
    std::int64_t key = -1;
    for (const market_sim::SMarketChange& change : changes)
        if (change.table == "ORDERS_PSOP") key = change.key;
    ASSERT_GE(key, 0) << "the order is a row of the option board's orders";
    const market_sim::STableInfo& orders = *tables.Info("ORDERS_PSOP");
    const market_sim::SFields order = tables.Row("ORDERS_PSOP", key);
    EXPECT_EQ(order.at(orders.Number({"I_ORDERREF"})), "do0");
    EXPECT_EQ(order.at(orders.Number({"I_ORDER_CONDITION"})), "13") << "far below the ask it rests";
    changes.clear();
    ASSERT_TRUE(desk.Accept("OPT_CANCEL_ORDER", {{1, std::to_string(key)}, {3, "PSOP"}}, "trader", changes));
    EXPECT_NE(tables.Row("ORDERS_PSOP", key).at(orders.Number({"I_ORDER_CONDITION"})), "13");
}
