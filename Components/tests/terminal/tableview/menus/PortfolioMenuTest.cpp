// Which items the portfolio menu gives a row and its close-positions submenu, and the quantity that
// closes a position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/frame/Menu.h"
#include "terminal/tableview/menus/MenuTestSupport.h"
#include "terminal/tableview/menus/PortfolioMenu.h"

namespace {

using namespace tablemenus;
using namespace menu_test;

// Server 0 is the first server, and the revaluation depends on it. A test that wants the second
// server passes 1.
SPortfolioRowFacts Row(const char* table, const char* market, int server = 0, bool money = false) {
    SPortfolioRowFacts f;
    f.row = true;
    f.table = table;
    f.market = market;
    f.serverIndex = server;
    f.moneyRow = money;
    return f;
}

TEST(PortfolioMenu, ARowGetsItsInstrumentsWindowsGreyedForMoneyAndTheRevaluationOnTheFirstServer) {
    // Table and market stay filled in, so the shorter menu comes from the row flag alone. The
    // revaluation concerns more than one row and is still offered.
    SPortfolioRowFacts noRow = Row("PORTFOLIO_TQ", "TQBR");
    noRow.row = false;
    // The greyed list defaults to empty, so a case that leaves it out demands that its commands be
    // enabled. kCmdPortfolioOrderBookT0 comes with PORTFOLIO_TQ but not with PORTFOLIO_PSFU or
    // PORTFOLIO. A money row keeps the same items as a position and has just the book and chart
    // windows greyed; the instrument portfolio and the revaluation stay enabled.
    const struct {
        const char* name;
        SPortfolioRowFacts facts;
        std::vector<UINT> items;
        std::vector<UINT> greyed = {};
    } cases[] = {
        {"a T+ position",
         Row("PORTFOLIO_TQ", "TQBR"),
         {kCmdPortfolioOrderBook, kCmdPortfolioOrderBookT0, kCmdPortfolioChart, kSep, kCmdInstrumentPortfolio,
          kCmdRevalue, kSep}},
        {"a futures position",
         Row("PORTFOLIO_PSFU", "PSFU"),
         {kCmdPortfolioOrderBook, kCmdPortfolioChart, kSep, kCmdInstrumentPortfolio, kCmdRevalue, kSep}},
        {"money, its windows greyed",
         Row("PORTFOLIO_TQ", "TQBR", 0, true),
         {kCmdPortfolioOrderBook, kCmdPortfolioOrderBookT0, kCmdPortfolioChart, kSep, kCmdInstrumentPortfolio,
          kCmdRevalue, kSep},
         {kCmdPortfolioOrderBook, kCmdPortfolioOrderBookT0, kCmdPortfolioChart}},
        {"the second server",
         Row("PORTFOLIO", "TQBR", 1),
         {kCmdPortfolioOrderBook, kCmdPortfolioChart, kSep, kCmdInstrumentPortfolio, kSep}},
        {"no row", noRow, {kCmdRevalue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HMENU menu = CreatePopupMenu();
        BuildPortfolioItems(c.facts, menu);
        EXPECT_EQ(Commands(menu), c.items);
        for (UINT command : c.items) {
            if (command == kSep) continue;
            // Fails on an item greyed without being listed as well as on a listed one left
            // enabled.
            EXPECT_EQ(Greyed(menu, command),
                      std::find(c.greyed.begin(), c.greyed.end(), command) != c.greyed.end())
                << command;
        }
        DestroyMenu(menu);
    }
    // The loop compares commands and states but not texts, so the KASE wording of the revaluation
    // item is checked on a menu of its own.
    const HMENU kase = CreatePopupMenu();
    BuildPortfolioItems(Row("PORTFOLIO_KASE", "KASE"), kase);
    EXPECT_EQ(Text(kase, kCmdRevalue), "Пересчет KZT оценок");
    DestroyMenu(kase);
}

TEST(PortfolioMenu, TheClosePositionItemNeedsAClosablePositionAndTheGroupClosesAlwaysCome) {
    // Total and position each come with a flag saying whether the table has that value, so a value
    // of 0 differs from an absent one.
    const auto facts = [](const char* table, long type, bool total, double totalValue, bool position,
                          double positionValue) {
        SCloseRowFacts f;
        f.table = f.readable = true;
        f.name = table;
        f.instrumentType = type;
        f.hasTotal = total;
        f.total = totalValue;
        f.hasPosition = position;
        f.position = positionValue;
        return f;
    };
    // Default facts stand for no table at all, the one case where even the group closes are left
    // out.
    SCloseRowFacts missing;
    // Type, total and position would all allow closing, so it is the unreadable row that removes
    // kCmdClosePosition.
    SCloseRowFacts unreadable = facts("PORTFOLIO_TQ", 2, true, 5, true, 5);
    unreadable.readable = false;
    const std::vector<UINT> groups = {kCmdCloseLong, kCmdCloseShort, kCmdCloseAll};
    const std::vector<UINT> all = {kCmdClosePosition, kCmdCloseLong, kCmdCloseShort, kCmdCloseAll};
    // For PORTFOLIO_TQ the total decides: 470 with position 0 can be closed, 0 with position 470
    // cannot. PORTFOLIO has no total and goes by the position, where a short -3 counts as open.
    // The futures table offers the close even at 0, and type 1, money, never gets it here,
    // whatever the amount.
    const struct {
        const char* name;
        SCloseRowFacts facts;
        std::vector<UINT> items;
    } cases[] = {
        {"no table", missing, {}},
        {"a row that cannot be read", unreadable, groups},
        {"T+ by its total", facts("PORTFOLIO_TQ", 2, true, 470, true, 0), all},
        {"T+ with a total of 0", facts("PORTFOLIO_TQ", 2, true, 0, true, 470), groups},
        {"another table by its position", facts("PORTFOLIO", 2, false, 0, true, -3), all},
        {"a closed position", facts("PORTFOLIO", 2, false, 0, true, 0), groups},
        {"futures whatever the position", facts("PORTFOLIO_PSFU", 2, false, 0, true, 0), all},
        {"money is no position", facts("PORTFOLIO_TQ", 1, true, 1500000, true, 1500000), groups},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HMENU menu = CreatePopupMenu();
        BuildClosePositionItems(c.facts, menu);
        EXPECT_EQ(Commands(menu), c.items);
        DestroyMenu(menu);
    }
}

TEST(PortfolioMenu, APositionOnABoardCountingInLotsClosesInWholeLots) {
    // The sign is dropped, and order lot 134 counts in lots: 470 with a lot of 10 gives 47, while
    // 5 is less than one lot and closes nothing. A lot size of 0 is not divided by, so -20 gives
    // 20. Order lot 133 ignores the lot size, so -2 with a lot of 10 gives 2.
    const struct {
        double position;
        long orderLot;
        long lotSize;
        bool closes;
        long long quantity;
    } cases[] = {
        {470, 134, 10, true, 47}, {-20, 134, 0, true, 20}, {5, 134, 10, false, 0},
        {-2, 133, 10, true, 2},   {0, 133, 1, false, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the quantity is written as 0 even when the function returns
        // false.
        long long quantity = -1;
        EXPECT_EQ(ClosingQuantity(c.position, c.orderLot, c.lotSize, quantity), c.closes) << c.position;
        EXPECT_EQ(quantity, c.quantity) << c.position;
    }
}

}  // namespace
