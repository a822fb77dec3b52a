/*
 * Computes the geometry, texts and colours of the classic order book list from plain rows.
 * ArrangeOrderBookClassicRows has to come first: it sorts the rows and fills the shape that the
 * line, cell and style functions read, so rows and shape must stay in step. The split it finds is
 * also the border from which the own-order merge runs its cumulative volumes. Outside the
 * horizontal layout the two halves of the list meet between lines depth-1 and depth, and the line
 * arithmetic counts from that border.
 */
#include "terminal/orderbook/OrderBookClassic.h"

#include <algorithm>
#include <cstdio>

#include "terminal/orderbook/OrderBookEx.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/tables/values/VarType.h"

namespace {

bool ClassicIsSellColumn(int id) { return id >= 33 && id <= 39; }

// The side a column kind is bound to: 0 buy, 1 sell, -1 either.
int ClassicColumnSide(int id) {
    if ((id >= 11 && id <= 16) || (id >= 26 && id <= 32)) return 0;
    if ((id >= 18 && id <= 23) || (id >= 33 && id <= 39)) return 1;
    return -1;
}

}  // namespace

// The shape is both input and output: its old depth takes part in the new one, so the caller has
// to keep the same object between updates. With 5 buy and 3 sell levels the split is 5, upper is 5
// (3 with revers) and depth is at least 5.
void ArrangeOrderBookClassicRows(std::vector<SOrderBookRow>& rows, bool revers,
                                 SOrderBookClassicShape& shape) {
    shape.rows = static_cast<int>(rows.size());
    if (rows.empty()) {
        shape.split = shape.upper = shape.depth = 0;
        return;
    }
    std::sort(rows.begin(), rows.end(), OrderBookRowBefore);
    // Relies on the sort putting the buy levels before the sell levels. With no sell level the
    // search ends at rows.end(), and the split equals the row count.
    const auto firstSell =
        std::find_if(rows.begin(), rows.end(), [](const SOrderBookRow& row) { return row.side == 1; });
    shape.split = static_cast<int>(firstSell - rows.begin());
    shape.upper = revers ? shape.rows - shape.split : shape.split;
    shape.depth = std::max({shape.depth, shape.split, shape.rows - shape.split});
}

void MergeOrderBookClassicOwnOrders(std::vector<SOrderBookRow>& rows, int split,
                                    const std::vector<SOrderBookClassicOwnOrder>& orders) {
    const int count = static_cast<int>(rows.size());
    // A split that no longer fits the rows is pulled into range, so both loops below stay inside
    // the vector.
    split = std::clamp(split, 0, count);
    std::int32_t sum = 0;
    // The best buy is the last row before the split, so the buy side is summed backward. Volumes
    // 10, 20 | 5, 7 with split 2 give 30, 20 | 5, 12.
    for (int i = split - 1; i >= 0; --i)
        rows[static_cast<size_t>(i)].cumulativeVolume = sum += rows[static_cast<size_t>(i)].volume;
    sum = 0;
    for (int i = split; i < count; ++i)
        rows[static_cast<size_t>(i)].cumulativeVolume = sum += rows[static_cast<size_t>(i)].volume;
    // The own-order fields are accumulated below, so they are cleared first; otherwise a second
    // merge over the same rows would count each order twice.
    for (SOrderBookRow& row : rows) {
        row.ownValue = 0;
        row.ownVolume = 0;
        row.ownCount = 0;
        row.ownOrders.clear();
    }
    for (const SOrderBookClassicOwnOrder& order : orders) {
        const auto level = std::find_if(rows.begin(), rows.end(), [&](const SOrderBookRow& row) {
            return IsSameLevelPrice(row.price, order.price);
        });
        if (level == rows.end()) continue;
        level->ownValue += order.price * order.quantity;
        level->ownVolume += order.quantity;
        ++level->ownCount;
        level->ownOrders.push_back(order.number);
    }
}

int OrderBookClassicLineCount(const SOrderBookClassicShape& shape, int layout) {
    return layout == COrderBookViewSettings::kHorizontal ? shape.depth : 2 * shape.depth;
}

int OrderBookClassicItemToRow(const SOrderBookClassicShape& shape, int layout, bool revers, int line,
                              int id) {
    int row = 0;
    if (layout == COrderBookViewSettings::kHorizontal) {
        row = ClassicIsSellColumn(id) ? shape.upper + line : shape.upper - line - 1;
    } else {
        row = shape.upper + line - shape.depth;
        if (revers) row = shape.rows - row - 1;
    }
    return row < 0 || row >= shape.rows ? -1 : row;
}

bool OrderBookClassicLineHasLevel(const SOrderBookClassicShape& shape, int layout, int line) {
    if (layout == COrderBookViewSettings::kHorizontal) return line >= 0 && line < shape.depth;
    const int first = shape.depth - shape.upper;
    return line >= first && line < first + shape.rows;
}

void OrderBookClassicLineSides(const SOrderBookClassicShape& shape, int layout, bool revers, int line,
                               bool& buy, bool& sell) {
    if (layout == COrderBookViewSettings::kHorizontal) {
        buy = line < shape.upper;
        sell = line < shape.rows - shape.upper;
        return;
    }
    const bool upper = shape.depth - shape.upper <= line && line < shape.depth;
    const bool lower = shape.depth <= line && line < shape.rows + shape.depth - shape.upper;
    buy = revers ? lower : upper;
    sell = revers ? upper : lower;
}

std::string OrderBookClassicCellText(const SOrderBookRow& row, int id, const char* priceFormat,
                                     const std::string& today) {
    const int side = ClassicColumnSide(id);
    // Leaves the cell blank where a column of one side crosses a level of the other, as happens on
    // each line of the diagonal layout.
    if (side >= 0 && row.side != side) return {};
    char text[64] = {};
    switch (id) {
        case 2:
        case 16:
        case 31:
        case 18:
        case 34:
            return std::to_string(row.volume);
        case 3:
        case 17:
        case 32:
        case 33:
            // The format comes from the caller and must hold a single floating-point conversion,
            // since one double is passed; text beyond 63 characters is cut.
            std::snprintf(text, sizeof text, priceFormat, row.price);
            return text;
        case 4:
        case 15:
        case 29:
        case 19:
        case 36:
            return std::to_string(row.cumulativeVolume);
        case 5:
        case 14:
        case 28:
        case 20:
        case 37:
            return std::to_string(row.ownVolume);
        case 6:
        case 13:
        case 30:
        case 21:
        case 35:
            return CVarType(row.ownValue).GetString();
        case 7:
        case 11:
        case 26:
        case 23:
        case 39:
            return TimeOrDate(row, today);
        case 8:
        case 12:
        case 27:
        case 22:
        case 38:
            return row.hasYield ? std::string(CVarType(row.yield).GetString()) : std::string();
        default:
            return {};
    }
}

COLORREF OrderBookClassicGradient(COLORREF best, COLORREF fade, int levels, int distance) {
    // A side without levels would otherwise divide by zero.
    if (levels <= 0) return best;
    const auto channel = [&](int shift) {
        const int c = static_cast<int>((best >> shift) & 0xFF);
        const int g = static_cast<int>((fade >> shift) & 0xFF);
        // Multiplies before dividing to keep the precision of whole numbers. A channel of 158
        // fading to 128 over 5 levels is 158 at distance 0, 146 at 2 and 134 at 4, so the last
        // level still stops short of the fade colour.
        return static_cast<COLORREF>((g + (c - g) * (levels - distance) / levels) & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

bool OrderBookClassicCellStyle(const COrderBookViewSettings& settings, const SOrderBookClassicShape& shape,
                               const std::vector<SOrderBookRow>& rows, int line, int id,
                               SOrderBookClassicCellStyle& style) {
    // On false the style is left untouched, so the caller must not paint from it.
    if (!settings.useColors || !OrderBookClassicLineHasLevel(shape, settings.type, line)) return false;
    style.background = settings.stringLine;
    style.text = settings.stringLineText;
    style.bold = false;
    bool buy = false, sell = false;
    OrderBookClassicLineSides(shape, settings.type, settings.revers, line, buy, sell);
    if (id == 2 || ((id == 16 || id == 31) && buy) || ((id == 18 || id == 34) && sell)) {
        style.background = settings.volumeClr;
        style.text = settings.volumTextClr;
    }
    const bool price = id == 3 || id == 17 || (id == 32 && buy) || (id == 33 && sell);
    if (price && (buy || sell)) {
        // In the horizontal layout a line may be of both sides: its price column says which.
        const bool buyCell = settings.type == COrderBookViewSettings::kHorizontal ? id == 32 : buy;
        style.bold = true;
        style.background = buyCell ? settings.buyBGClr : settings.sellBGClr;
        style.text = buyCell ? settings.buyTextClr : settings.sellTextClr;
        if (settings.useGradient) {
            int levels = 0, distance = 0;
            if (settings.type == COrderBookViewSettings::kHorizontal) {
                levels = buyCell ? shape.upper : shape.rows - shape.upper;
                distance = line;
            } else if (line < shape.depth) {
                levels = shape.upper;
                distance = shape.depth - 1 - line;
            } else {
                levels = shape.rows - shape.upper;
                distance = line - shape.depth;
            }
            style.background =
                OrderBookClassicGradient(style.background, settings.gradientClr, levels, distance);
        }
    }
    // A level with own orders turns bold under every column that shows it. The size check covers
    // rows that are shorter than the shape says.
    const int level = OrderBookClassicItemToRow(shape, settings.type, settings.revers, line, id);
    if (level >= 0 && level < static_cast<int>(rows.size()) &&
        rows[static_cast<size_t>(level)].ownVolume != 0)
        style.bold = true;
    return true;
}

int OrderBookClassicTopLine(const SOrderBookClassicShape& shape, int layout, int visibleLines) {
    const int perLevel = layout == COrderBookViewSettings::kHorizontal ? 1 : 2;
    if (shape.depth <= 0 || visibleLines >= shape.depth * perLevel) return -1;
    return layout == COrderBookViewSettings::kHorizontal ? 0
                                                         : (shape.depth * perLevel - visibleLines) / perLevel;
}

void SumOrderBookClassicTotals(const std::vector<SOrderBookRow>& rows, SOrderBookClassicTotals& totals) {
    std::int32_t buys = 0, sells = 0;
    for (const SOrderBookRow& row : rows) (row.side == 0 ? buys : sells) += row.volume;
    // The flags have to be set before the call, since a total marked as coming from the table is
    // kept as it stands.
    if (!totals.firstFromTable) totals.first = buys;
    if (!totals.secondFromTable) totals.second = sells;
}

std::string OrderBookClassicStripText(int layout, int id, bool top, const SOrderBookClassicTotals& totals) {
    const bool vertical = layout == COrderBookViewSettings::kVertical;
    // The vertical layout has one volume column for both sides, so its two totals are split
    // between the strips; the other layouts have a volume column per side and show both totals at
    // the bottom.
    if (top && !vertical) return {};
    switch (id) {
        case 2:
            return std::to_string(top ? totals.first : totals.second);
        case 16:
        case 31:
            return top ? std::string() : std::to_string(totals.first);
        case 18:
        case 34:
            return top ? std::string() : std::to_string(totals.second);
        case 3:
        case 17:
        case 32:
        case 33:
            return "Всего";
        default:
            return {};
    }
}
