// Which items the order tables' row menus give a row: the orders menu by the order's condition,
// system, client and market and by the logged-in user's broker status; the stop tables' menu by
// the table and the condition; the editor kind of a stop row; the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/frame/Menu.h"
#include "terminal/tableview/menus/MenuTestSupport.h"
#include "terminal/tableview/menus/OrderMenus.h"

namespace {

using namespace tablemenus;
using namespace menu_test;

// The row menu as the view has it when the table's menu adds its items: the standard items and the
// separator after them.
HMENU StandardMenu() {
    // The caller owns the menu and must destroy it. The builders rename, remove and insert around
    // these items, so a change here changes the expected lists of the tests that use it.
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kCmdAdd, "Добавить...");
    AppendMenu(menu, MF_STRING, kCmdCopy, "Копировать...");
    AppendMenu(menu, MF_STRING, kCmdEdit, "Редактировать...");
    AppendMenu(menu, MF_STRING, kCmdDelete, "Удалить");
    AppendMenu(menu, MF_STRING, kCmdView, "Просмотреть...");
    // The separator has id 0, which Commands reads back as kSep.
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    return menu;
}

// The standard items the orders menu keeps, after its rename: add, copy, delete, view.
const std::vector<UINT> kKept = {kCmdAdd, kCmdCopy, kCmdDelete, kCmdView, kSep};
// ... and with the edit item as the order's edit.
const std::vector<UINT> kKeptWithEdit = {kCmdAdd, kCmdCopy, kCmdEditOrder, kCmdDelete, kCmdView, kSep};

// The first list is taken by value and extended, so shared constants such as kKept stay unchanged.
// Nested calls build a menu from left to right.
std::vector<UINT> Join(std::vector<UINT> a, const std::vector<UINT>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An order on the first server, in a table with active orders. Client 7 differs from user id 1, so
// the order is not the operator's own; a test that wants an own order has to make the two equal.
SOrderRowFacts Order(const char* market, long condition) {
    SOrderRowFacts f;
    f.row = true;
    f.market = market;
    f.condition = condition;
    f.tableHasRows = true;
    f.activeOrder = true;
    f.client = 7;
    f.user.id = 1;
    f.user.type = 1;
    return f;
}

// Differs from Order only in the system, 25, and in the user's type and flag. Client and user id
// still differ, so the items for handling another client's order can appear.
SOrderRowFacts ClientOrder(const char* market, long condition, long type, bool flag = false) {
    SOrderRowFacts f = Order(market, condition);
    f.system = 25;
    f.user.type = type;
    f.user.flag = flag;
    return f;
}

// The items are the whole menu in order, the standard items and separators included, so an item in
// the wrong place fails as a missing one does.
struct SOrdersCase {
    const char* name;
    SOrderRowFacts facts;
    std::vector<UINT> items;
};

// The book stands between two separators. The ticker tape and the FEV execute item come after this
// tail, which is why their cases join them behind it.
const std::vector<UINT> kTail = {kSep, kCmdOrderBook, kSep};

TEST(OrderMenus, TheOrdersMenuGivesARowTheItemsOfItsConditionAndOfTheUser) {
    SOrderRowFacts noRow;
    // Condition 13 would normally turn the edit item into the order's edit and add cancels. An
    // unreadable row leaves the standard items as they were, with kCmdEdit still in place, and
    // gets the tail alone.
    SOrderRowFacts unreadable = Order("TQBR", 13);
    unreadable.readable = false;
    // The reference is the one difference from the plain condition 20 case, and it brings back
    // both the edit and the single cancel.
    SOrderRowFacts withRef = Order("TQBR", 20);
    withRef.orderRef = true;
    // Index 1 takes away both group cancels, kCmdCancelByCondition and kCmdCancelAllActive, but
    // the row's own cancel stays.
    SOrderRowFacts secondServer = Order("TQBR", 13);
    secondServer.serverIndex = 1;
    // This flag speaks of the table and not of the row: kCmdCancelAllActive goes, while the row of
    // condition 13 keeps its own cancel and its edit.
    SOrderRowFacts noActive = Order("TQBR", 13);
    noActive.activeOrder = false;
    // The same condition and user type as the accepted order case, but with client equal to user
    // id. The block, execute, reject, send and upper-level items all go, together with their
    // separator.
    SOrderRowFacts own = ClientOrder("TQBR", 12, 1);
    own.client = own.user.id;
    // Condition 14 has a case of its own without the tape, so the one difference between the two
    // menus is the tape item after the tail.
    SOrderRowFacts tape = Order("TQBR", 14);
    tape.tickerTape = true;
    SOrderRowFacts plain = Order("CETS", 13);

    // For readable rows the condition decides the edit item: 12, 13 and 15 turn it into
    // kCmdEditOrder, while 14, 26, 30 and 20 without a reference lose it. The cancel follows
    // another rule, as 26 and 30 have no edit but can still be cancelled. Take ClientOrder("TQBR",
    // 26, 1): kKept, four order items, a separator, four broker items without the block, then the
    // tail. For type 4 the send and forward items follow the cancel with no separator between.
    const SOrdersCase cases[] = {
        {"no row: only the add item's text",
         noRow,
         {kCmdAdd, kCmdCopy, kCmdEdit, kCmdDelete, kCmdView, kSep}},
        {"a row that cannot be read: the book only",
         unreadable,
         {kCmdAdd, kCmdCopy, kCmdEdit, kCmdDelete, kCmdView, kSep, kSep, kCmdOrderBook, kSep}},
        {"condition 20 without a reference: no edit, no cancel", Order("TQBR", 20),
         Join(kKept, Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive}, kTail))},
        {"condition 20 with a reference: edit and cancel", withRef,
         Join(kKeptWithEdit,
              Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder},
                   kTail))},
        {"an active order of the second server: no cancels by condition", secondServer,
         Join(kKeptWithEdit, Join({kCmdMarketMakerOrder, kCmdCancelOrder}, kTail))},
        {"no active order in the table", noActive,
         Join(kKeptWithEdit, Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelOrder}, kTail))},
        {"condition 14: no cancel by condition", Order("TQBR", 14),
         Join(kKept, Join({kCmdMarketMakerOrder, kCmdCancelAllActive}, kTail))},
        {"a board outside EQ, TQ and the derivatives: no market-maker order", plain,
         Join(kKeptWithEdit, Join({kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder}, kTail))},
        {"an active futures order moves",
         Order("PSFU", 13),
         {kCmdAdd, kCmdCopy, kCmdEditOrder, kCmdDelete, kCmdMoveOrder, kCmdView, kSep, kCmdMarketMakerOrder,
          kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder, kSep, kCmdOrderBook, kSep}},
        {"a client order of condition 26 for a type-1 operator", ClientOrder("TQBR", 26, 1),
         Join(kKept, Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder,
                           kSep, kCmdExecute, kCmdReject, kCmdSendToSystem, kCmdToUpperLevel},
                          kTail))},
        {"condition 30: confirm the cancel only", ClientOrder("TQBR", 30, 1),
         Join(kKept, Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder,
                           kSep, kCmdConfirmCancel},
                          kTail))},
        {"an accepted order: block too", ClientOrder("TQBR", 12, 1),
         Join(kKeptWithEdit,
              Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder, kSep,
                    kCmdBlock, kCmdExecute, kCmdReject, kCmdSendToSystem, kCmdToUpperLevel},
                   kTail))},
        {"type 3 without its flag: no upper level", ClientOrder("TQBR", 15, 3),
         Join(kKeptWithEdit,
              Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder, kSep,
                    kCmdBlock, kCmdExecute, kCmdReject, kCmdSendToSystem},
                   kTail))},
        {"type 3 with its flag: the upper level", ClientOrder("TQBR", 15, 3, true),
         Join(kKeptWithEdit,
              Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder, kSep,
                    kCmdBlock, kCmdExecute, kCmdReject, kCmdSendToSystem, kCmdToUpperLevel},
                   kTail))},
        {"type 4: send and forward", ClientOrder("TQBR", 12, 4),
         Join(kKeptWithEdit, Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive,
                                   kCmdCancelOrder, kCmdSendToSystem, kCmdForwardAccepted},
                                  kTail))},
        {"the operator's own order: no block", own,
         Join(kKeptWithEdit,
              Join({kCmdMarketMakerOrder, kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder},
                   kTail))},
        {"FEV: no block, execute at the end", ClientOrder("FEV", 12, 1),
         Join(kKeptWithEdit, Join({kCmdCancelByCondition, kCmdCancelAllActive, kCmdCancelOrder},
                                  Join(kTail, {kCmdExecute})))},
        {"the ticker tape shown", tape,
         Join(kKept, Join({kCmdMarketMakerOrder, kCmdCancelAllActive}, Join(kTail, {kCmdTickerTape})))},
    };
    for (const SOrdersCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HMENU menu = StandardMenu();
        // The builder edits the menu it is given, so each case needs a new StandardMenu; the
        // renames and removals of one case would spoil the next.
        BuildOrdersItems(c.facts, menu);
        EXPECT_EQ(Commands(menu), c.items);
        // Checked for each case, because the add item gets its new text even without a row or with
        // an unreadable one.
        EXPECT_EQ(Text(menu, kCmdAdd), "Добавить заявку");
        DestroyMenu(menu);
    }
}

TEST(OrderMenus, TheStopTablesRenameTheirItemsAndGreyWhatAFinishedStopCannotDo) {
    struct SCase {
        const char* name;
        SStopRowFacts facts;
        std::vector<UINT> items;
        std::vector<UINT> greyed;
        const char* addText;
    };
    // Builds the facts of one stop row. The table name decides between stop-loss and take-profit
    // items, and the market is given separately: the FEV case has to set both.
    const auto stop = [](const char* table, bool row, long condition, bool ref = false,
                         const char* market = "TQBR") {
        SStopRowFacts f;
        f.table = table;
        f.row = row;
        f.condition = condition;
        f.orderRef = ref;
        f.market = market;
        return f;
    };
    // The renamed edit and view items come even without a row, while the cancel needs one. In the
    // take-profit case, condition 16 leaves the cancel and edit in the menu but greys them, and
    // the order reference adds kCmdCancelLinked, which stays enabled. The add-alert item belongs
    // to the stop-loss tables here and is absent from the take-profit one.
    const SCase cases[] = {
        {"stop-losses without a row",
         stop("STOPLOSS_TQ", false, 0),
         {kCmdAdd, kCmdAddAlert, kCmdCopy, kCmdEditStop, kCmdDelete, kCmdViewStop, kSep},
         {},
         "Добавить стоплосс"},
        {"a stop-loss row",
         stop("STOPLOSS_TQ", true, 13),
         {kCmdAdd, kCmdAddAlert, kCmdCopy, kCmdEditStop, kCmdDelete, kCmdCancelStop, kCmdViewStop, kSep},
         {},
         "Добавить стоплосс"},
        {"a cancelled take-profit with a linked order",
         stop("TAKEPROFIT_TQ", true, 16, true),
         {kCmdAdd, kCmdCopy, kCmdEditStop, kCmdDelete, kCmdCancelStop, kCmdCancelLinked, kCmdViewStop, kSep},
         {kCmdCancelStop, kCmdEditStop},
         "Добавить тейкпрофит"},
        {"an FEV stop of condition 20 executes",
         stop("STOPLOSS_FEV", true, 20, false, "FEV"),
         {kCmdAdd, kCmdAddAlert, kCmdCopy, kCmdEditStop, kCmdDelete, kCmdCancelStop, kCmdExecuteStop,
          kCmdViewStop, kSep},
         {},
         "Добавить стоплосс"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HMENU menu = StandardMenu();
        BuildStopTakeItems(c.facts, menu);
        EXPECT_EQ(Commands(menu), c.items);
        for (UINT command : c.items) {
            // Separators share id 0, so a lookup by command cannot tell one from another.
            if (command == kSep) continue;
            // Compares both ways: a listed command must be greyed, and an unlisted one must be
            // enabled.
            EXPECT_EQ(Greyed(menu, command), std::count(c.greyed.begin(), c.greyed.end(), command) > 0)
                << command;
        }
        EXPECT_EQ(Text(menu, kCmdAdd), c.addText);
        DestroyMenu(menu);
    }
}

TEST(OrderMenus, TheOutsideConnectorsOrdersOfferTheCancelOfALiveOrder) {
    struct SCase {
        long condition;
        bool readable;
        std::vector<UINT> items;
    };
    // These orders keep the plain kCmdEdit and are not given kCmdEditOrder. Condition 13 has edit
    // and cancel, 26 loses the edit but can be cancelled, and 14 loses both. An unreadable row of
    // condition 13 keeps the standard items untouched and gets no cancel, since its condition
    // can't be relied on.
    const SCase cases[] = {
        {13, true, {kCmdAdd, kCmdCopy, kCmdEdit, kCmdDelete, kCmdView, kSep, kCmdCancelOrder}},
        {26, true, {kCmdAdd, kCmdCopy, kCmdDelete, kCmdView, kSep, kCmdCancelOrder}},
        {14, true, {kCmdAdd, kCmdCopy, kCmdDelete, kCmdView, kSep}},
        {13, false, {kCmdAdd, kCmdCopy, kCmdEdit, kCmdDelete, kCmdView, kSep}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.condition);
        SExtOrderRowFacts f;
        f.row = true;
        f.readable = c.readable;
        f.condition = c.condition;
        const HMENU menu = StandardMenu();
        BuildExtOrdersItems(f, menu);
        EXPECT_EQ(Commands(menu), c.items);
        DestroyMenu(menu);
    }
}

TEST(OrderMenus, AStopRowWithoutQuantityOfAPlainKindOpensAsAnAlert) {
    struct SCase {
        bool quantityEmpty;
        long stopKind;
        bool orderRef;
        int kind;
    };
    // Kind 6 needs an empty quantity, a stop kind of 135 or 0 and no order reference together. A
    // quantity or a stop kind of 5 gives 0, and a reference turns the first case from 6 into 7.
    const SCase cases[] = {
        {true, 135, false, 6}, {true, 0, false, 6},  {false, 135, false, 0},
        {true, 5, false, 0},   {true, 135, true, 7},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(StopEditKind(c.quantityEmpty, c.stopKind, c.orderRef, 0), c.kind)
            << c.quantityEmpty << " " << c.stopKind << " " << c.orderRef;
}

TEST(OrderMenus, KeysAddAndCancelAndTheMarketCaptionNamesTheOrdersTable) {
    CTableViewContextMenuOrders orders;
    CTableViewContextMenuStopTake stops;
    EXPECT_EQ(orders.GetKeyCommand('-'), kCmdAdd);
    EXPECT_EQ(orders.GetKeyCommand('.'), kCmdCancelOrder);
    // A key without a command gives 0, so no real command may take that id.
    EXPECT_EQ(orders.GetKeyCommand('x'), 0u);
    // The same key means a different command in each menu class: the dot cancels an order there
    // and a stop here.
    EXPECT_EQ(stops.GetKeyCommand('.'), kCmdCancelStop);
    EXPECT_EQ(GetMarketCaption("ORDERS_PSFU"), "FORTS Фьючерсы");
    // A table without a caption of its own gives an empty string, not its table name.
    EXPECT_EQ(GetMarketCaption("ORDERS_TQ"), "");
}

}  // namespace
