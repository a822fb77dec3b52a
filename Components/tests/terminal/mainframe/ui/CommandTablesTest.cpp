// Which commands the server's tables offer, and which client a view command restricts its view to.
#include "terminal/mainframe/ui/CommandTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "terminal/mainframe/ui/ViewCommands.h"
#include "terminal/protocol/catalog/Catalog.h"

namespace {

using namespace mainframe;

constexpr char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1" name="test">
 <markets><TQBR name="T+"/><CETS name="Валюта"/><BEX name="BE"/><BROK name="Брокер"/></markets>
 <acronyms><I_KEY fieldtype="9" name="Ключ"/></acronyms>
 <tables>
  <QUOTES_TQ type="1" name="Котировки"><struct><I_KEY num="0"/></struct><parents><TQBR/></parents></QUOTES_TQ>
  <ORDERS_TQ type="11" name="Заявки"><struct><I_KEY num="0"/></struct><parents><TQBR/></parents></ORDERS_TQ>
  <ASSETS_BEX type="9" name="Активы"><struct><I_KEY num="0"/></struct><parents><BEX/></parents></ASSETS_BEX>
 </tables>
 <transactions>
  <NEW_ORDER type="3" name="Заявка"><struct><I_KEY num="0"/></struct><parents><TQBR/></parents></NEW_ORDER>
 </transactions>
</catalog>)";

class CommandTablesTest : public testing::Test {
protected:
    void SetUp() override { catalog.LoadFile(kCatalog, sizeof kCatalog - 1); }

    SCommandTableLookups Lookups() {
        SCommandTableLookups lookups;
        lookups.hasTable = [this](int server, const char* table) {
            ++asked;
            return tables.count({server, table}) > 0;
        };
        lookups.mainMarketTable = [this](const std::string& board, int kind) {
            return board == "BROK" && kind == 11 ? std::string("ORDERS_BROK") : std::string();
        };
        lookups.catalog = [this]() -> const QvMeta::CCatalog* { return &catalog; };
        return lookups;
    }

    QvMeta::CCatalog catalog;
    std::set<std::pair<int, std::string>> tables;
    int asked = 0;
};

TEST_F(CommandTablesTest, TheMapOffersACommandWhileItsTableIsThere) {
    tables = {{0, "CLIENTS"},      {0, "POSITIONS_CETS"}, {0, "POSITIONS_BEX"},
              {1, "S_STRATEGIES"}, {0, "S_TRADES"},       {0, "RANDOM"}};
    CCommandTables commands(Lookups());
    const SCommandMarket tqbr{"TQBR", false}, cets{"CETS", false}, bex{"BEX", false};
    EXPECT_FALSE(commands.IsCommandAvailable(218, tqbr, 0, true)) << "nothing before the map is filled";
    commands.Fill(1);
    struct SCase {
        UINT command;
        SCommandMarket market;
        bool available;
    } cases[] = {
        {218, tqbr, true},                           // CLIENTS
        {231, tqbr, false},                          // ACTIVITY is missing
        {12345, tqbr, false},                        // a command not in the list
        {218, {}, false},                            // no market
        {33588, cets, true},                         // the currency positions on CETS only
        {33588, tqbr, false}, {33594, cets, false},  // POSITIONS_HOLD_CETS is missing
        {33615, bex, true},                          // POSITIONS_BEX on BEX, POSITIONS elsewhere
        {33615, tqbr, false}, {33560, tqbr, true},   // S_STRATEGIES on the trading server
        {33564, tqbr, false},                        // S_TRADES only on the first server
    };
    for (const SCase& c : cases)
        EXPECT_EQ(commands.IsCommandAvailable(c.command, c.market, 0, true), c.available)
            << c.command << " on " << c.market.code;

    // Without a trading server the strategy commands are left out.
    CCommandTables withoutTrading(Lookups());
    withoutTrading.Fill(-1);
    EXPECT_FALSE(withoutTrading.IsCommandAvailable(33560, tqbr, 0, true));
    EXPECT_TRUE(withoutTrading.IsCommandAvailable(218, tqbr, 0, true));
}

TEST_F(CommandTablesTest, ABoardAnswersByItsCatalogAndKeepsTheAnswerUntilTheCachesEmpty) {
    CCommandTables commands(Lookups());
    const SCommandMarket tqbr{"TQBR", false};
    EXPECT_TRUE(commands.IsCommandAvailable(32993, tqbr, 1, true));
    EXPECT_FALSE(commands.IsCommandAvailable(32993, tqbr, 1, false)) << "no transaction of kind 1";
    EXPECT_TRUE(commands.IsCommandAvailable(33089, tqbr, 3, false));
    EXPECT_FALSE(commands.IsCommandAvailable(33089, tqbr, 3, true)) << "no table of kind 3";
    EXPECT_FALSE(commands.IsCommandAvailable(32960, tqbr, 14, true));
    // A market reached through the broker board asks the main server for the broker board's table.
    EXPECT_TRUE(commands.IsCommandAvailable(32958, {"PSEQ", true}, 11, true));
    EXPECT_FALSE(commands.IsCommandAvailable(32993, {"PSEQ", true}, 1, true));
    EXPECT_TRUE(commands.IsTableOnBoard({"BEX", false}, "ASSETS_BEX"));
    EXPECT_FALSE(commands.IsTableOnBoard(tqbr, "ASSETS_BEX"));
    // A table of the whole server is asked for on no board.
    EXPECT_TRUE(commands.IsTableInCatalog("ASSETS_BEX"));
    EXPECT_FALSE(commands.IsTableInCatalog("RISK_CONTROL_PARAM"));

    // A new catalog without the quotes: the cached answers stand until the caches are emptied.
    constexpr char kSmaller[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="2" name="test"><markets><TQBR name="T+"/><BEX name="BE"/></markets>
 <acronyms><I_KEY fieldtype="9" name="Ключ"/></acronyms><tables/></catalog>)";
    catalog.LoadFile(kSmaller, sizeof kSmaller - 1);
    EXPECT_TRUE(commands.IsCommandAvailable(32993, tqbr, 1, true));
    EXPECT_TRUE(commands.IsTableOnBoard({"BEX", false}, "ASSETS_BEX"));
    commands.ClearCaches();
    EXPECT_FALSE(commands.IsCommandAvailable(32993, tqbr, 1, true));
    EXPECT_FALSE(commands.IsTableOnBoard({"BEX", false}, "ASSETS_BEX"));
}

TEST_F(CommandTablesTest, AServerThatCannotAnswerForOneTableLeavesThatCommandOut) {
    tables = {{0, "CLIENTS"}};
    SCommandTableLookups lookups = Lookups();
    lookups.hasTable = [this](int server, const char* table) {
        if (std::string(table) == "ACTIVITY") throw std::runtime_error("no answer");
        return tables.count({server, table}) > 0;
    };
    CCommandTables commands(std::move(lookups));
    commands.Fill(0);
    EXPECT_TRUE(commands.IsCommandAvailable(218, {"TQBR", false}, 0, true));
    EXPECT_FALSE(commands.IsCommandAvailable(231, {"TQBR", false}, 0, true));
    commands.Clear();
    EXPECT_TRUE(commands.IsEmpty());
    EXPECT_FALSE(commands.IsCommandAvailable(218, {"TQBR", false}, 0, true)) << "emptied at a disconnect";
}

// The current client's id 7 (the own client is 5, or 7 itself), by broker status.
TEST(ClientConditionTest, EachConditionComparesWithTheClientItLetsThrough) {
    constexpr int kNo = -100;  // no condition added
    struct SCase {
        EClientCondition condition;
        int client;
        int status;
        int own;
        int value;
    } cases[] = {
        {EClientCondition::kA, 7, 1, 5, 7},
        {EClientCondition::kA, 7, 4, 5, 0},    // broker status 4 compares with 0
        {EClientCondition::kA, 7, 1, 7, kNo},  // the own client sees everything
        {EClientCondition::kA, -1, 1, 5, kNo},
        {EClientCondition::kB1, 7, 3, 7, kNo},
        {EClientCondition::kB1, 7, 4, 7, kNo},
        {EClientCondition::kB1, 7, -1, 7, kNo},
        {EClientCondition::kB1, 7, 1, 7, 7},
        {EClientCondition::kB1, 7, 3, 5, 7},
        {EClientCondition::kB2, 7, 3, 7, 7},  // the REPO reports filter the own broker client
        {EClientCondition::kB2, 7, 1, 7, kNo},
        {EClientCondition::kB2, 7, 4, 5, 7},
        {EClientCondition::kC, 7, 4, 7, 7},
        {EClientCondition::kC, -1, 4, 7, kNo},
        {EClientCondition::kNone, 7, 1, 5, kNo},
    };
    for (const SCase& c : cases) {
        int value = kNo;
        if (!ClientConditionValue(c.condition, c.client, c.status, c.own, value)) value = kNo;
        EXPECT_EQ(value, c.value) << static_cast<int>(c.condition) << " client " << c.client << " status "
                                  << c.status << " own " << c.own;
    }
}

}  // namespace
