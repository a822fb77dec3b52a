/*
 * Checks the trading decisions of the extended book as plain function calls, with no window and no
 * orders sent. The view type and column kind together decide what a click, a right click or a
 * group request means; the row's side, the opposite switch and the repo flag then refine it. Sides
 * are coded in two ways: a row's side is 0 for a buy and 1 for a sell, while a click's direction
 * is 1 for a buy and 0 for a sell. The tests share no state, but the panel toggle needs its flag
 * and saved copy carried from one call to the next.
 */
#include "terminal/orderbook/OrderBookExTrading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using A = EOrderBookExAction;

// The first six fields go into the click function in this order; the last two are what it should
// return.
struct SClickCase {
    int layout;
    int kind;
    // Swaps the direction in order columns: kind 4 of type 0 gives 1 with the switch off and 0
    // with it on.
    bool opposite;
    int rowSide;
    // Stops the alert on a single click in the diagonal view's price column. The vertical and
    // two-sided views still place it, and a double click still opens an order.
    bool eqRepo;
    bool doubleClick;
    A action;
    // Means something only when there is an action, so the rows with kNone carry a filler 0.
    int direction;
};

TEST(OrderBookExTrading, AClickActsByTheColumnItFallsIn) {
    // In types 0 and 2 the column sets an order's direction and the row's side has no say: kind 2
    // of type 0 buys even on a sell row. Price, stop-loss and take-profit cells take the direction
    // from the level.
    const SClickCase cases[] = {
        // "Купля" and own buys buy, "Продажа" and own sells sell; "setopporder" swaps them.
        {0, 4, false, 0, false, false, A::kOrder, 1},
        {0, 2, false, 1, false, false, A::kOrder, 1},
        {0, 4, true, 0, false, false, A::kOrder, 0},
        {0, 6, false, 1, false, false, A::kOrder, 0},
        {0, 8, true, 1, false, false, A::kOrder, 1},
        // The price places an alert, but not on an EQ-REPO board in the diagonal view.
        {0, 5, false, 0, false, false, A::kAlert, 1},
        {0, 5, false, 0, true, false, A::kNone, 0},
        {1, 1, false, 0, true, false, A::kAlert, 1},
        {2, 6, false, 1, true, false, A::kAlert, 0},
        // A double click on a price opens the order editor with the level's direction.
        {0, 5, false, 1, true, true, A::kOrder, 0},
        {0, 12, false, 0, false, false, A::kStopLoss, 1},
        {0, 13, false, 0, false, false, A::kTakeProfit, 1},
        // The vertical view's volume column trades with the level: a sell row buys.
        {1, 0, false, 1, false, false, A::kOrder, 0},
        {1, 0, true, 1, false, false, A::kOrder, 1},
        {1, 3, false, 0, false, false, A::kOrder, 1},
        {1, 7, false, 0, false, false, A::kStopLoss, 1},
        {1, 8, false, 0, false, false, A::kTakeProfit, 1},
        {2, 5, false, 1, false, false, A::kOrder, 1},
        {2, 10, true, 0, false, false, A::kOrder, 1},
        {2, 14, false, 0, false, false, A::kStopLoss, 1},
        {2, 15, false, 0, false, false, A::kTakeProfit, 1},
        // Times, yields, totals and names trade nothing.
        {0, 0, false, 0, false, false, A::kNone, 0},
        {0, 14, false, 0, false, false, A::kNone, 0},
        {1, 9, false, 0, false, false, A::kNone, 0},
        {2, 16, false, 0, false, false, A::kNone, 0},
    };
    for (const SClickCase& c : cases) {
        const SOrderBookExClick click =
            OrderBookExClickAction(c.layout, c.kind, c.opposite, c.rowSide, c.eqRepo, c.doubleClick);
        EXPECT_EQ(click.action, c.action) << c.layout << "/" << c.kind;
        // A click without an action promises no direction, so the check is left out there.
        if (c.action != A::kNone) {
            EXPECT_EQ(click.direction, c.direction) << c.layout << "/" << c.kind;
        }
    }
}

TEST(OrderBookExTrading, RightClickRolesAndTheNameColumns) {
    EXPECT_EQ(OrderBookExColumnRole(0, 4), EOrderBookExColumnRole::kOrders);
    EXPECT_EQ(OrderBookExColumnRole(1, 3), EOrderBookExColumnRole::kOrders);
    EXPECT_EQ(OrderBookExColumnRole(2, 7), EOrderBookExColumnRole::kPrice);
    EXPECT_EQ(OrderBookExColumnRole(0, 12), EOrderBookExColumnRole::kStopLoss);
    EXPECT_EQ(OrderBookExColumnRole(2, 15), EOrderBookExColumnRole::kTakeProfit);
    EXPECT_EQ(OrderBookExColumnRole(0, 3), EOrderBookExColumnRole::kOther);
    // The two-sided view has two name columns, 16 and 17; the other two views have one.
    for (const auto& [layout, kind] : {std::pair{0, 14}, {1, 9}, {2, 16}, {2, 17}})
        EXPECT_TRUE(IsOrderBookExNameColumn(layout, kind)) << layout << "/" << kind;
    EXPECT_FALSE(IsOrderBookExNameColumn(0, 9));
}

TEST(OrderBookExTrading, GroupRequestSides) {
    // Group stop-loss and take-profit take the row's side; a group order its column's, undecided in
    // the vertical view, none outside the order columns.
    EXPECT_EQ(OrderBookExGroupSide(1, 0, 5, false, 1), 'B');
    EXPECT_EQ(OrderBookExGroupSide(1, 0, 5, false, 0), 'S');
    // A take-profit has the row's own side and a stop-loss the opposite one: on a sell row, side
    // 1, they give 'S' and 'B'.
    EXPECT_EQ(OrderBookExGroupSide(2, 0, 5, false, 1), 'S');
    EXPECT_EQ(OrderBookExGroupSide(0, 0, 4, false, 1), 'B');
    EXPECT_EQ(OrderBookExGroupSide(0, 0, 4, true, 1), 'S');
    EXPECT_EQ(OrderBookExGroupSide(0, 2, 10, false, 0), 'S');
    // The vertical volume column holds both sides, so the answer is 'U' and the side is still to
    // be chosen. A result of 0 means that no group order can start from this column.
    EXPECT_EQ(OrderBookExGroupSide(0, 1, 0, false, 0), 'U');
    EXPECT_EQ(OrderBookExGroupSide(0, 1, 1, false, 0), 0);
    EXPECT_EQ(OrderBookExGroupSide(0, 0, 5, false, 0), 0);
}

TEST(OrderBookExTrading, StairsStepAwayFromTheirBase) {
    // The base is not part of the stairs: the first price is already one step away, 100 - 0.5 =
    // 99.5. Buys go down from the base and sells go up, and a count of 0 gives an empty list.
    const std::vector<double> buys = OrderBookExStairs(100.0, 3, 0.5, true);
    ASSERT_EQ(buys.size(), 3u);
    EXPECT_DOUBLE_EQ(buys[0], 99.5);
    EXPECT_DOUBLE_EQ(buys[1], 99.0);
    EXPECT_DOUBLE_EQ(buys[2], 98.5);
    EXPECT_DOUBLE_EQ(OrderBookExStairs(100.0, 1, 0.5, false)[0], 100.5);
    EXPECT_TRUE(OrderBookExStairs(100.0, 0, 0.5, true).empty());
}

// A ladder with its empty levels shown gives the spread's levels the bid side: the best prices are
// the levels that hold quotes.
TEST(OrderBookExTrading, TheBestLevelsAreTheFilledOnesNearestTheSpread) {
    // A level's side alone does not show that it holds a quote. In the first case row 4 is on the
    // bid side at 101 but has no volume, so the best bid is row 2 at 99.
    const auto level = [](int side, double price, int volume) {
        SOrderBookRow row;
        row.side = side;
        row.price = price;
        row.volume = volume;
        return row;
    };
    const struct {
        const char* book;
        std::vector<std::pair<int, int>> levels;  // side, volume at the prices 97, 98, ...
        int bid, ask;
    } cases[] = {
        {"empty spread levels", {{0, 0}, {0, 5}, {0, 3}, {0, 0}, {0, 0}, {1, 4}, {1, 2}, {1, 0}}, 2, 5},
        {"no bids", {{0, 0}, {1, 4}, {1, 6}}, -1, 1},
        {"no asks", {{0, 7}, {0, 1}, {0, 0}}, 1, -1},
        {"no quotes", {{0, 0}, {0, 0}}, -1, -1},
        {"no rows", {}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        std::vector<SOrderBookRow> rows;
        // The price comes from the number of rows added so far, so a row's index and its price
        // rise together: row 0 is 97 and row 5 is 102.
        for (const auto& [side, volume] : c.levels)
            rows.push_back(level(side, 97.0 + static_cast<double>(rows.size()), volume));
        EXPECT_EQ(OrderBookExBestLevel(rows, true), c.bid);
        EXPECT_EQ(OrderBookExBestLevel(rows, false), c.ask);
        // The levels' order does not matter, only their prices.
        std::reverse(rows.begin(), rows.end());
        // After the reversal the same level has a new index: row 2 of 8 becomes 8 - 1 - 2 = 5. The
        // -1 for no level must pass through unchanged.
        const auto mirrored = [&](int at) { return at < 0 ? -1 : static_cast<int>(rows.size()) - 1 - at; };
        EXPECT_EQ(OrderBookExBestLevel(rows, true), mirrored(c.bid));
        EXPECT_EQ(OrderBookExBestLevel(rows, false), mirrored(c.ask));
    }
}

TEST(OrderBookExTrading, HideAllTwiceRestoresThePanelsShownBefore) {
    SOrderBookExPanels panels;
    // The eight panels that the toggle governs start hidden, whatever their defaults, so the two
    // set next are the ones to be kept.
    panels.lastPrice = panels.position = panels.commandPanel = panels.marketButtons = panels.cancelButtons =
        panels.bidAskButtons = panels.stairButtons = panels.moveButtons = false;
    panels.commandPanel = true;
    panels.stairButtons = true;
    panels.usersPanel = true;
    panels.fastPanel = false;
    bool hasSaved = false;
    SOrderBookExPanels saved;
    // Something is shown, so this call stores the state in the saved copy, sets the flag and hides
    // the eight.
    ToggleOrderBookExPanels(panels, hasSaved, saved);
    EXPECT_FALSE(panels.commandPanel);
    EXPECT_FALSE(panels.stairButtons);
    EXPECT_TRUE(panels.usersPanel) << "the users panel keeps its state";
    // Nothing is shown now but a state is kept, so the call brings back exactly those two panels.
    // The caller must pass the same flag and copy both times.
    ToggleOrderBookExPanels(panels, hasSaved, saved);
    EXPECT_TRUE(panels.commandPanel);
    EXPECT_TRUE(panels.stairButtons);
    EXPECT_FALSE(panels.position);
    EXPECT_FALSE(panels.moveButtons);

    // With none shown and nothing kept, all eight show.
    SOrderBookExPanels none = panels;
    none.commandPanel = none.stairButtons = false;
    // The saved copy still holds values from before, but with the flag false it is not used.
    // Without this fallback the toggle would do nothing when no panel is shown.
    bool fresh = false;
    ToggleOrderBookExPanels(none, fresh, saved);
    EXPECT_TRUE(none.lastPrice && none.position && none.moveButtons && none.bidAskButtons);
    EXPECT_FALSE(none.fastPanel);
}

TEST(OrderBookExTrading, DumpTexts) {
    SOrderBookRow row;
    // The key is 2147483648 + 5, too large for a signed 32-bit number, so text made through an int
    // would come out wrong.
    row.quoteKey = (std::int64_t{1} << 31) + 5;
    row.price = 101.5;
    row.volume = 7;
    row.side = 1;
    const std::vector<std::string> texts = OrderBookDumpTexts(row);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "2147483653");
    EXPECT_EQ(texts[1], "101.500000");
    EXPECT_EQ(texts[2], "7");
    EXPECT_EQ(texts[3], "Sell");
    row.side = 0;
    EXPECT_EQ(OrderBookDumpTexts(row)[3], "Buy");
    // The captions stand in the same order as the four texts, so a change to one list must be made
    // in the other.
    EXPECT_EQ(OrderBookDumpCaptions(), (std::vector<std::string>{"RID", "Price", "Size", "Direction"}));
}

}  // namespace
