#pragma once
// What the extended order book's mouse, menu, hot keys and panels decide without a window: what a
// click in a column does, which own things a right click takes away, the side of a group request,
// the prices of a ladder, which panels the hide-all command hides, and the texts of the rows dump.

#include <string>
#include <vector>

#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/templates/OrderBookExTemplate.h"

// What a click in a column of a view type does.
enum class EOrderBookExAction {
    kNone,
    kOrder,  // a limit order at the level (the editor of an order on a double click)
    kAlert,  // a price alert (on a double click the order editor with the level direction)
    kStopLoss,
    kTakeProfit,
};
struct SOrderBookExClick {
    EOrderBookExAction action = EOrderBookExAction::kNone;
    // 1 buy, 0 sell: the column's, or the level's where the column fixes none.
    int direction = 0;
    // The column fixes the direction (an editor request takes it over the level's).
    bool fixedDirection = false;
};

// The level direction: 1 minus the row's side, the side itself with "setopporder".
int OrderBookExLevelDirection(int rowSide, bool opposite);

// A click in the column of `kind` on a level of side `rowSide`. `eqRepo`: the view-type-0 price column
// places no alert on an EQ-REPO board (a single click only; a double click opens the order editor).
SOrderBookExClick OrderBookExClickAction(int layout, int kind, bool opposite, int rowSide, bool eqRepo,
                                         bool doubleClick);

// What a right click in a column takes away.
enum class EOrderBookExColumnRole { kOther, kOrders, kPrice, kStopLoss, kTakeProfit };
EOrderBookExColumnRole OrderBookExColumnRole(int layout, int kind);

// The name filter's column: "ECN" of each view type.
bool IsOrderBookExNameColumn(int layout, int kind);

// The side of a group request from the menu: 'B', 'S', 'U' (not decided) or 0 (nothing posted).
// `request` 0 group order, 1 group stop-loss, 2 group take-profit.
char OrderBookExGroupSide(int request, int layout, int kind, bool opposite, int rowSide);

// The best level of a side that holds quotes: the highest bid or the lowest ask with a volume. The
// empty levels a ladder shows in the spread and around the quotes count for neither side. -1 when the
// side has no quote.
int OrderBookExBestLevel(const std::vector<SOrderBookRow>& rows, bool bid);

// The prices of a ladder of `count` orders `step` apart from `base`: below it for buys, above for sells.
std::vector<double> OrderBookExStairs(double base, int count, double step, bool buy);

// The hide-all command on the panels: with any of the eight trading panels shown they are kept in
// `saved` (made on first use) and hidden; with none shown the saved ones come back, or all eight show
// and are kept. The users and fast order panels stay as they are.
void ToggleOrderBookExPanels(SOrderBookExPanels& panels, bool& hasSaved, SOrderBookExPanels& saved);

// One line of the rows dump: record id, price ("%f"), size and "Sell" or "Buy".
std::vector<std::string> OrderBookDumpTexts(const SOrderBookRow& row);
const std::vector<std::string>& OrderBookDumpCaptions();
