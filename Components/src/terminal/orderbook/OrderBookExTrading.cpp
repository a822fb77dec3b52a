/*
 * Decides what the book's clicks, menu and hide-all command mean, leaving the acting to the
 * caller. One table, kRules, ties a layout and a column kind to an action and a direction; clicks,
 * right-click roles and group orders all look it up, so a changed rule shifts them together. Row
 * side 0 is the bid and 1 the ask, whereas direction 1 is buy and 0 sell, so the two must not be
 * mixed. Panel state belongs to the caller and is passed in by reference.
 */
#include "terminal/orderbook/OrderBookExTrading.h"

#include <cinttypes>
#include <cstdio>

// A bid row (side 0) gives 1, a buy; with `opposite` it gives 0, a sell.
int OrderBookExLevelDirection(int rowSide, bool opposite) { return opposite ? rowSide : 1 - rowSide; }

namespace {

using A = EOrderBookExAction;

struct SColumnRule {
    int layout;
    int kind;
    A action;
    int direction;  // 1 buy, 0 sell (swapped with "setopporder"), -1 the level's
};

// The columns a click trades from; every other column does nothing.
constexpr SColumnRule kRules[] = {
    {0, 2, A::kOrder, 1},        {0, 4, A::kOrder, 1},        {0, 6, A::kOrder, 0},
    {0, 8, A::kOrder, 0},        {0, 5, A::kAlert, -1},       {0, 12, A::kStopLoss, -1},
    {0, 13, A::kTakeProfit, -1}, {1, 0, A::kOrder, -1},       {1, 3, A::kOrder, -1},
    {1, 1, A::kAlert, -1},       {1, 7, A::kStopLoss, -1},    {1, 8, A::kTakeProfit, -1},
    {2, 3, A::kOrder, 1},        {2, 5, A::kOrder, 1},        {2, 8, A::kOrder, 0},
    {2, 10, A::kOrder, 0},       {2, 6, A::kAlert, -1},       {2, 7, A::kAlert, -1},
    {2, 14, A::kStopLoss, -1},   {2, 15, A::kTakeProfit, -1},
};

// Each layout and kind pair occurs once in kRules, so the order of the entries does not matter.
// Null marks a column that does nothing.
const SColumnRule* FindRule(int layout, int kind) {
    for (const SColumnRule& rule : kRules)
        if (rule.layout == layout && rule.kind == kind) return &rule;
    return nullptr;
}

}  // namespace

SOrderBookExClick OrderBookExClickAction(int layout, int kind, bool opposite, int rowSide, bool eqRepo,
                                         bool doubleClick) {
    const SColumnRule* rule = FindRule(layout, kind);
    if (!rule) return {};
    SOrderBookExClick click;
    click.action = rule->action;
    click.fixedDirection = rule->direction >= 0;
    // A fixed sell column (0) becomes a buy (1) with `opposite`; the -1 columns take the row's
    // side instead.
    click.direction = click.fixedDirection ? (opposite ? 1 - rule->direction : rule->direction)
                                           : OrderBookExLevelDirection(rowSide, opposite);
    // The double click must be turned into an order before the EQ-REPO test below, otherwise that
    // test would swallow it as an alert.
    if (click.action == A::kAlert && doubleClick) click.action = A::kOrder;
    if (click.action == A::kAlert && layout == 0 && eqRepo) return {};
    return click;
}

EOrderBookExColumnRole OrderBookExColumnRole(int layout, int kind) {
    const SColumnRule* rule = FindRule(layout, kind);
    if (!rule) return EOrderBookExColumnRole::kOther;
    switch (rule->action) {
        case A::kOrder:
            return EOrderBookExColumnRole::kOrders;
        case A::kAlert:
            return EOrderBookExColumnRole::kPrice;
        case A::kStopLoss:
            return EOrderBookExColumnRole::kStopLoss;
        case A::kTakeProfit:
            return EOrderBookExColumnRole::kTakeProfit;
        default:
            return EOrderBookExColumnRole::kOther;
    }
}

bool IsOrderBookExNameColumn(int layout, int kind) {
    return (layout == 0 && kind == 14) || (layout == 1 && kind == 9) ||
           (layout == 2 && (kind == 16 || kind == 17));
}

char OrderBookExGroupSide(int request, int layout, int kind, bool opposite, int rowSide) {
    // Stop-loss and take-profit ignore the column: on an ask row the first gives 'B' and the
    // second 'S', and on a bid row the reverse.
    if (request == 1) return rowSide != 0 ? 'B' : 'S';
    if (request == 2) return rowSide != 0 ? 'S' : 'B';
    // Layout 1 must be handled before the rule lookup, because its order columns carry direction
    // -1 and would end as 0 instead of 'U'.
    if (layout == 1) return kind == 0 || kind == 3 ? 'U' : 0;
    const SColumnRule* rule = FindRule(layout, kind);
    if (!rule || rule->action != A::kOrder || rule->direction < 0) return 0;
    // Comparing with `opposite` flips the side: a sell column (0) with it set gives false != true,
    // a buy.
    const bool buy = (rule->direction == 1) != opposite;
    return buy ? 'B' : 'S';
}

// Scans all rows, so they need not be sorted; of equal prices the first row wins.
int OrderBookExBestLevel(const std::vector<SOrderBookRow>& rows, bool bid) {
    int best = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SOrderBookRow& row = rows[i];
        if (row.side != (bid ? 0 : 1) || row.volume <= 0) continue;
        if (best < 0 || (bid ? row.price > rows[static_cast<size_t>(best)].price
                             : row.price < rows[static_cast<size_t>(best)].price))
            best = static_cast<int>(i);
    }
    return best;
}

std::vector<double> OrderBookExStairs(double base, int count, double step, bool buy) {
    std::vector<double> prices;
    // Starts one step away from the base: a buy from 100 with count 3 and step 0.5 gives 99.5, 99
    // and 98.5. Multiplying by `k` keeps rounding errors from adding up along the ladder.
    for (int k = 1; k <= count; ++k) prices.push_back(buy ? base - k * step : base + k * step);
    return prices;
}

namespace {

// The eight panels the hide-all command works on.
constexpr bool SOrderBookExPanels::*kTradingPanels[] = {
    &SOrderBookExPanels::lastPrice,     &SOrderBookExPanels::position,
    &SOrderBookExPanels::commandPanel,  &SOrderBookExPanels::marketButtons,
    &SOrderBookExPanels::cancelButtons, &SOrderBookExPanels::bidAskButtons,
    &SOrderBookExPanels::stairButtons,  &SOrderBookExPanels::moveButtons,
};

}  // namespace

void ToggleOrderBookExPanels(SOrderBookExPanels& panels, bool& hasSaved, SOrderBookExPanels& saved) {
    bool any = false;
    for (bool SOrderBookExPanels::*flag : kTradingPanels) any |= panels.*flag;
    if (any) {
        // The copy has to be taken before the flags are cleared, or the next call would restore
        // eight hidden panels.
        saved = panels;
        hasSaved = true;
        for (bool SOrderBookExPanels::*flag : kTradingPanels) panels.*flag = false;
    } else if (hasSaved) {
        // Only the eight flags are copied back, because `saved` holds the whole structure and
        // assigning it would also undo later changes to the other panels.
        for (bool SOrderBookExPanels::*flag : kTradingPanels) panels.*flag = saved.*flag;
    } else {
        for (bool SOrderBookExPanels::*flag : kTradingPanels) panels.*flag = true;
        saved = panels;
        hasSaved = true;
    }
}

std::vector<std::string> OrderBookDumpTexts(const SOrderBookRow& row) {
    char id[32], price[64], size[16];
    std::snprintf(id, sizeof id, "%" PRId64, row.quoteKey);
    std::snprintf(price, sizeof price, "%f", row.price);
    std::snprintf(size, sizeof size, "%d", static_cast<int>(row.volume));
    return {id, price, size, row.side != 0 ? "Sell" : "Buy"};
}

// The captions stand in the order in which OrderBookDumpTexts returns its fields; change both
// together.
const std::vector<std::string>& OrderBookDumpCaptions() {
    static const std::vector<std::string> captions = {"RID", "Price", "Size", "Direction"};
    return captions;
}
