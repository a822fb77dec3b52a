// Which items the deals, quotes, trades and USERS_LIST menus give: the deal reports by the market
// and the server's report tables, the REPO deal's cancel by its type and condition, the instrument
// items, and what the logged-in user's broker status lets him change in USERS_LIST.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/frame/Menu.h"
#include "terminal/tableview/menus/DealMenus.h"
#include "terminal/tableview/menus/MarketMenus.h"
#include "terminal/tableview/menus/MenuTestSupport.h"
#include "terminal/tableview/menus/OrderMenus.h"

namespace {

using namespace tablemenus;
using namespace menu_test;

// Type and condition keep their defaults here. The REPO cases set them afterwards.
SDealRowFacts Deal(const char* market, bool group = false, bool complex = false) {
    SDealRowFacts f;
    f.row = true;
    f.market = market;
    f.groupReports = group;
    f.reportsWithoutConfirmation = complex;
    return f;
}

TEST(MarketMenus, ADealsReportsFollowItsMarketAndTheServersReportTables) {
    // Market and both report flags would give a full menu, so the empty result comes from the
    // missing row alone.
    SDealRowFacts noRow = Deal("PSEQ", true, true);
    noRow.row = false;
    // Type 151 together with condition 26 earns the cancel item. The two copies below change one
    // value each, the condition to 21 or the type to 150, and each loses the cancel while keeping
    // the two report items.
    SDealRowFacts repo = Deal("RPEO");
    repo.type = 151;
    repo.condition = 26;
    SDealRowFacts repoDone = repo;
    repoDone.condition = 21;
    SDealRowFacts repoOther = repo;
    repoOther.type = 150;
    const std::vector<UINT> reports = {kCmdCreateReport, kCmdWithdrawReport};
    // The PSFU case sets both report flags and still expects an empty menu, so the flags add items
    // only on a market that has reports. The FEV deal gets its own cancel and no report items.
    const struct {
        const char* name;
        SDealRowFacts facts;
        std::vector<UINT> items;
    } cases[] = {
        {"no row", noRow, {}},
        {"an equity deal", Deal("PSEQ"), reports},
        {"with group reports and reports without confirmation",
         Deal("PSEQ", true, true),
         {kCmdCreateReport, kCmdWithdrawReport, kCmdGroupReport, kCmdReportWithoutConfirmation}},
        {"a futures deal: no reports", Deal("PSFU", true, true), {}},
        {"FEV", Deal("FEV"), {kCmdCancelFevDeal}},
        {"a REPO deal of type 151 waiting", repo, {kCmdCreateReport, kCmdWithdrawReport, kCmdCancelRepoDeal}},
        {"a REPO deal of condition 21", repoDone, reports},
        {"a REPO deal of another type", repoOther, reports},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh menu for each case keeps the items of one from showing up in the next. The test
        // owns the handle and destroys it.
        const HMENU menu = CreatePopupMenu();
        BuildDealsItems(c.facts, menu);
        EXPECT_EQ(Commands(menu), c.items);
        DestroyMenu(menu);
    }
}

TEST(MarketMenus, QuotesAndTradesOfferTheInstrumentsOrdersBookAndChart) {
    // The group ends with its own separator, so whatever is appended after it, such as the tape
    // item, stands apart.
    const std::vector<UINT> items = {kCmdStopLoss,  kCmdTakeProfit, kCmdAlert, kSep,
                                     kCmdOrderBook, kCmdChart,      kSep};
    // The first case asks for the tape and still gets nothing, because without a row no item is
    // added. With a row, tapeFirst only moves the tape item: false puts it after the last
    // separator, true puts it before the stop-loss item.
    const struct {
        const char* name;
        bool row, tape, tapeFirst;
        std::vector<UINT> items;
    } cases[] = {
        {"no row", false, true, false, {}},
        {"quotes", true, false, false, items},
        {"quotes with the tape",
         true,
         true,
         false,
         {kCmdStopLoss, kCmdTakeProfit, kCmdAlert, kSep, kCmdOrderBook, kCmdChart, kSep,
          kCmdQuoteTickerTape}},
        {"trades with the tape",
         true,
         true,
         true,
         {kCmdQuoteTickerTape, kCmdStopLoss, kCmdTakeProfit, kCmdAlert, kSep, kCmdOrderBook, kCmdChart,
          kSep}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HMENU menu = CreatePopupMenu();
        BuildInstrumentItems(c.row, c.tape, c.tapeFirst, menu);
        EXPECT_EQ(Commands(menu), c.items);
        DestroyMenu(menu);
    }
}

TEST(MarketMenus, UsersListEditsAreForTheUntypedAndTheBrokerlessType4AndAssigningForType1AndTheBroker) {
    // Greying and assigning are decided separately. Type 4 has free edits without its flag and
    // greyed ones with it, and the same flag brings the assign item. Type 3 with the flag has its
    // edits greyed and gets no assign item, and type 1 gets the item without any flag.
    const struct {
        long type;
        bool flag;
        bool greyed;
        bool assign;
    } cases[] = {
        {-1, false, false, false}, {4, false, false, false}, {4, true, true, true},
        {1, false, true, true},    {3, true, true, false},   {-2, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.flag ? " with its broker" : ""));
        const HMENU menu = CreatePopupMenu();
        // BuildUsersListItems greys edit items that are already in the menu, so they have to be
        // put there first. Greyed would also say true for a missing command, since GetMenuState
        // then returns 0xFFFFFFFF, which contains the MF_GRAYED bit.
        for (UINT command : {kCmdAdd, kCmdCopy, kCmdEdit, kCmdDelete})
            AppendMenu(menu, MF_STRING, command, "x");
        SUserRecord user;
        user.type = c.type;
        user.flag = c.flag;
        BuildUsersListItems(true, user, menu);
        for (UINT command : {kCmdAdd, kCmdCopy, kCmdEdit, kCmdDelete})
            EXPECT_EQ(Greyed(menu, command), c.greyed);
        // GetMenuState returns 0xFFFFFFFF for a command the menu doesn't hold, so this tests that
        // the item is present, whatever its state.
        EXPECT_EQ(GetMenuState(menu, kCmdAssign, MF_BYCOMMAND) != 0xFFFFFFFFu, c.assign);
        DestroyMenu(menu);
    }
}

}  // namespace
