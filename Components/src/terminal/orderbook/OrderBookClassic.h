#pragma once
// What the classic order book decides without a window: how its levels split into the two sides and
// how deep its list is, the cumulative volumes and the user's own orders on the levels, which level
// a list cell shows in each of the three layouts, the cell texts, the colours a cell is painted in
// (with the price gradient) and the texts of the totals strips.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/orderbook/OrderBookClassicSettings.h"
#include "terminal/orderbook/OrderBookRecords.h"

// The levels as the list lays them out.
struct SOrderBookClassicShape {
    int rows = 0;
    int split = 0;  // buy levels: the index of the first sell level
    int upper = 0;  // levels of the side in the upper half: the buy levels, the sell levels with "Revers"
    int depth = 0;  // levels a side shows
};

// Sorts the levels in book order and lays them out. The depth only grows while the book has levels,
// so the list keeps its length when one side thins out; an empty book gives 0.
void ArrangeOrderBookClassicRows(std::vector<SOrderBookRow>& rows, bool revers,
                                 SOrderBookClassicShape& shape);

struct SOrderBookClassicOwnOrder {
    double price = 0;
    std::int32_t quantity = 0;
    std::int64_t number = 0;
};
// Cumulative volumes from the best price of each side outward, then each own order on the first level
// of its price (orders at no level's price are left out).
void MergeOrderBookClassicOwnOrders(std::vector<SOrderBookRow>& rows, int split,
                                    const std::vector<SOrderBookClassicOwnOrder>& orders);

// The list's line count: two lines a level per side, one in the horizontal layout.
int OrderBookClassicLineCount(const SOrderBookClassicShape& shape, int layout);
// The level a cell shows (line, the kind of its column), or -1.
int OrderBookClassicItemToRow(const SOrderBookClassicShape& shape, int layout, bool revers, int line, int id);
bool OrderBookClassicLineHasLevel(const SOrderBookClassicShape& shape, int layout, int line);
// Whether a line shows buy levels, sell levels (in the horizontal layout both may).
void OrderBookClassicLineSides(const SOrderBookClassicShape& shape, int layout, bool revers, int line,
                               bool& buy, bool& sell);

// The cell text of a level under a column kind; empty for a level of the other side.
std::string OrderBookClassicCellText(const SOrderBookRow& row, int id, const char* priceFormat,
                                     const std::string& today);

struct SOrderBookClassicCellStyle {
    COLORREF background = 0;
    COLORREF text = 0;
    bool bold = false;
};
// The cell's colours; false (painted as the list paints) without colours or on a line without a level.
bool OrderBookClassicCellStyle(const COrderBookViewSettings& settings, const SOrderBookClassicShape& shape,
                               const std::vector<SOrderBookRow>& rows, int line, int id,
                               SOrderBookClassicCellStyle& style);
// The price colour of the level `distance` steps from its side's best of `levels`: `best` at the best
// price, fading toward `fade`.
COLORREF OrderBookClassicGradient(COLORREF best, COLORREF fade, int levels, int distance);

// The line the list scrolls to the top so that the best prices stay in the middle; -1 when it all fits.
int OrderBookClassicTopLine(const SOrderBookClassicShape& shape, int layout, int visibleLines);

// The totals: the server's side totals where the securities table has them, else the sums of the levels.
struct SOrderBookClassicTotals {
    bool firstFromTable = false;
    bool secondFromTable = false;
    std::int32_t first = 0;
    std::int32_t second = 0;
};
void SumOrderBookClassicTotals(const std::vector<SOrderBookRow>& rows, SOrderBookClassicTotals& totals);
// A column's text in the bottom strip, and in the vertical layout's top strip; empty for most kinds.
std::string OrderBookClassicStripText(int layout, int id, bool top, const SOrderBookClassicTotals& totals);
