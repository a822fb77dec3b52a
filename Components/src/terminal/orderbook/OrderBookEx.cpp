/*
 * Turns fetched order book rows into what a list shows: sorted levels, own orders and stops laid
 * onto them, and the text, colour, hint or export value of a cell. PrepareOrderBookExRows comes
 * first, because its result is the firstSide value that the list mapping, item count, colours and
 * export take; MergeOrderBookExOwnData then fills the row fields that the cell functions read. A
 * list cell reaches its level in two steps, from shown column to column kind and from list row to
 * book row, and drawing and export share that path. The functions work on their arguments alone,
 * except for the column catalogue behind the captions and two process-wide flags about stop-loss
 * and take-profit tables.
 */
#include "terminal/orderbook/OrderBookEx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "terminal/foundation/DoubleCompare.h"
#include "terminal/tables/values/VarType.h"

// The one price comparison for levels here, so that marks, own orders, alerts and colours agree on
// which row a price belongs to. Use it rather than == for prices that come from different tables.
bool IsSameLevelPrice(double a, double b) { return IsDoubleEqual(a, b); }

// The result depends on the price direction. With two side 0 rows followed by three side 1 rows it
// is 2 when prices rise down the list and 3 when they fall, so callers must pass the same
// incPrices here and to the mapping functions. The market maker set is added to and not cleared.
int PrepareOrderBookExRows(std::vector<SOrderBookRow>& rows, bool hideRows, bool bexKind, bool incPrices,
                           std::unordered_set<std::string>& marketMakers) {
    if (rows.empty()) return 0;
    // When both flags are set the second sort decides the order, and this one only settles ties,
    // since a stable sort keeps rows of equal side and price as they were.
    if (hideRows) std::stable_sort(rows.begin(), rows.end(), OrderBookRowBefore);
    if (bexKind)
        std::stable_sort(rows.begin(), rows.end(), [](const SOrderBookRow& a, const SOrderBookRow& b) {
            return a.side != b.side ? a.side < b.side : a.price > b.price;
        });
    const int count = static_cast<int>(rows.size());
    // Relies on side 0 rows standing before side 1 rows: the first side 1 row ends the loop, and
    // its index is the boundary.
    for (int i = 0; i < count; ++i) {
        const SOrderBookRow& row = rows[static_cast<size_t>(i)];
        if (row.hasMarketMaker) marketMakers.insert(row.marketMaker);
        if (row.side == 1) return incPrices ? i : count - i;
    }
    return count;
}

namespace {

// A mark goes on the first level of the walk with the price, once in the whole book.
void Mark(SOrderBookRow& row, int mark, double price, bool& placed) {
    if (!placed && IsSameLevelPrice(row.price, price)) {
        row.marks[mark] = true;
        placed = true;
    }
}

// Searches from row 0, not from the boundary as the marks do, so if two rows carry the same price
// the one with the lower index gets the own data. The pointer stays valid only while the vector is
// not resized, and the merge does not resize it.
SOrderBookRow* FirstLevel(std::vector<SOrderBookRow>& rows, double price) {
    for (SOrderBookRow& row : rows)
        if (IsSameLevelPrice(row.price, price)) return &row;
    return nullptr;
}

}  // namespace

// Works in two passes that must keep this order: the walk first resets each row's own data while
// it sums volumes, then the own orders, deal, stops and take-profits are added. Anything added
// before the walk would be wiped. An own item whose price matches no level is dropped. With no
// rows the totals keep their earlier values and texts.
void MergeOrderBookExOwnData(std::vector<SOrderBookRow>& rows, const SOrderBookExOwnData& own,
                             SOrderBookExTotals& totals) {
    if (rows.empty()) return;
    // Counts the leading rows that share the side of rows[0], so the rows must arrive grouped by
    // side. This is a plain index whatever the price direction, unlike the firstSide that other
    // functions take. In a one-sided book it equals rows.size() and the second walk does nothing.
    size_t firstSide = 1;
    while (firstSide < rows.size() && rows[firstSide].side == rows[0].side) ++firstSide;
    totals.first = 0;
    totals.second = 0;
    // Shared by both walks, so a price found on the first side is not marked again on the second.
    // The index order low, high, open, average is also the index into row.marks, and
    // OrderBookExPriceOverlay reads 2 and 3 from it.
    bool placed[4] = {};
    const double marks[4] = {own.dayLow, own.dayHigh, own.open, own.average};
    // Handles one level; calls must go from the boundary outwards, because the running sum becomes
    // the cumulative volume and the first matching level takes the mark.
    const auto visit = [&](SOrderBookRow& row, std::int32_t& sum, bool first) {
        sum += row.volume;
        row.cumulativeVolume = sum;
        // A merge may run again over the same levels (an own order changed): nothing of the last one
        // stays.
        row.ownVolume = row.ownCount = 0;
        row.conditionalVolume = row.conditionalCount = 0;
        row.stopVolume = row.stopCount = 0;
        row.ownOrders.clear();
        row.conditionalIds.clear();
        row.stopIds.clear();
        // The all-ones value stands for a level without an alert, so it has to be restored before
        // the alerts are matched again.
        row.alertId = static_cast<std::uint32_t>(-1);
        row.referenceDifference = 0;
        for (bool& mark : row.marks) mark = false;
        if (first && !totals.firstFromTable) totals.first += row.volume;
        if (!first && !totals.secondFromTable) totals.second += row.volume;
        for (int m = 0; m < 4; ++m)
            if (m != 3 || own.hasAverage) Mark(row, m, marks[m], placed[m]);
    };
    std::int32_t sum = 0;
    // Walks the first side backwards from the boundary. Volumes 5, 3, 2 in row order give
    // cumulative volumes 10, 5, 2. The test-then-decrement form lets the unsigned index reach 0
    // without wrapping inside the body.
    for (size_t i = firstSide; i-- > 0;) visit(rows[i], sum, true);
    sum = 0;
    for (size_t i = firstSide; i < rows.size(); ++i) visit(rows[i], sum, false);

    // Totals from the quote row replace the sums, which were left at 0 for such a side. This must
    // come before the texts are formatted.
    if (totals.firstFromTable) totals.first = static_cast<std::int32_t>(own.bidTotal);
    if (totals.secondFromTable) totals.second = static_cast<std::int32_t>(own.askTotal);
    totals.firstText = CVarType(totals.first).FormatNumber(0);
    totals.secondText = CVarType(totals.second).FormatNumber(0);

    for (const SOrderBookExOwnData::SLevelItem& order : own.orders)
        if (SOrderBookRow* row = FirstLevel(rows, order.price)) {
            row->ownVolume += order.quantity;
            ++row->ownCount;
            row->ownOrders.push_back(order.id);
        }
    // Positive values mean the level is better than the deal: after a buy at 100 the level 103
    // gets 3, and after a deal of another direction it gets -3. Without a deal the zero from the
    // walk stays, which ShowsProfit treats as nothing to show.
    if (own.hasDeal)
        for (SOrderBookRow& row : rows)
            row.referenceDifference =
                own.dealDirection == 3 ? row.price - own.dealPrice : own.dealPrice - row.price;
    for (const SOrderBookExOwnData::SStop& stop : own.stops) {
        // An alert matches by its alert level and tags every row at that price, a later alert
        // replacing an earlier one. It adds no volume or count, hence the continue before the stop
        // handling.
        if (stop.system == 2) {
            for (SOrderBookRow& row : rows)
                if (IsSameLevelPrice(row.price, stop.alertLevel))
                    row.alertId = static_cast<std::uint32_t>(stop.id);
            continue;
        }
        if (SOrderBookRow* row = FirstLevel(rows, stop.marketLevel)) {
            row->conditionalVolume += stop.quantity;
            ++row->conditionalCount;
            row->conditionalIds.push_back(static_cast<std::uint32_t>(stop.id));
        }
    }
    // Take-profits go to the stop fields and the other stops to the conditional fields. The cell
    // functions rely on this pairing, so swapping the fields here would swap the two columns.
    for (const SOrderBookExOwnData::SLevelItem& take : own.takeProfits)
        if (SOrderBookRow* row = FirstLevel(rows, take.price)) {
            row->stopVolume += take.quantity;
            ++row->stopCount;
            row->stopIds.push_back(static_cast<std::uint32_t>(take.id));
        }
}

// The counter drops only on shown entries, because the && skips the decrement for hidden ones.
// With show flags yes, no, yes and n = 1 the result is 2. Too few shown entries give
// columns.size(), which is not a valid index, so callers must check both ends.
int OrderBookExVisibleColumnIndex(std::span<const SOrderBookExColumn> columns, int n) {
    if (n < 0) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].show && n-- == 0) return static_cast<int>(i);
    return static_cast<int>(columns.size());
}

// Translates a visible cell to an index into the sorted rows. Outside layout 2 the list is the
// book itself, or the book reversed when prices fall down the list. In layout 2 the two sides
// stand next to each other, so the answer also depends on which half the column belongs to.
int OrderBookExListRowToBookRow(int row, int column, int layout,
                                std::span<const SOrderBookExColumn> horizontal, bool incPrices, int rowCount,
                                int firstSide) {
    if (column == 0) return -1;
    int book = row;
    if (layout == 2) {
        const int at = OrderBookExVisibleColumnIndex(horizontal, column - 1);
        if (at < 0 || at >= static_cast<int>(horizontal.size())) return -1;
        const int kind = horizontal[static_cast<size_t>(at)].type;
        // This split of kinds must match the sides that OrderBookExColumnContent gives for layout
        // 2. Kinds 14 and 15 belong to neither half and keep the plain row number.
        const bool left = (kind >= 0 && kind <= 6) || kind == 16;
        const bool right = (kind >= 7 && kind <= 13) || kind == 17;
        // Here firstSide counts the sell rows, so rowCount - firstSide is the boundary. With 5
        // rows and firstSide 3, list row 0 maps to row 1 on the left and row 2 on the right, the
        // two levels next to the boundary. Left list row 2 gives -1 and is rejected at the end.
        if (!incPrices) {
            if (left) book = rowCount - firstSide - row - 1;
            if (right) book = row + rowCount - firstSide;
        } else if (right) {
            book = rowCount - row - 1;
        }
    } else if (!incPrices) {
        book = rowCount - row - 1;
    }
    return book >= 0 && book < rowCount ? book : -1;
}

// With a step of 0.1, a deviation of 0.25 becomes 0.2 for a buy and 0.3 for a sell. A step of zero
// or less returns the deviation unchanged, which also avoids the division by zero.
double RoundDeviationToSteps(double deviation, double step, bool buy) {
    if (step <= 0) return deviation;
    const double steps = deviation / step;
    const double nearest = std::round(steps);
    // A quotient within the last bits of a whole number is that number: floor(0.3 / 0.1) is 3.
    const double whole = std::fabs(steps - nearest) <= 1e-9 * std::max(1.0, std::fabs(steps))
                             ? nearest
                             : (buy ? std::floor(steps) : std::ceil(steps));
    return static_cast<double>(static_cast<std::int64_t>(whole)) * step;
}

// Computes a deviation, rounds it to steps, then adds or subtracts it from a reference price. The
// price argument keeps the caller's value when no branch applies, for example when the needed
// quote is 0 or limitBase is unknown, so it must hold a sensible value beforehand.
void ApplyOrderPriceRule(const SOrderBookExTradeParams& params, const SOrderPriceQuote& quote,
                         const SOrderPriceInstrument& instrument, double& price, bool limitPart, bool buy,
                         double basePrice) {
    const bool percent = limitPart ? params.limitInPercent : params.pendingInPercent;
    const double value = limitPart ? params.limitDeviation : params.pendingDeviation;
    double deviation = value;
    if (percent) {
        // A limit part takes its percentage from the last price, a pending part from the base
        // price: 0.5 percent of 200 is 1. If the pending result is 0, as with a base price of 0,
        // the last price is used instead.
        deviation = value * (limitPart ? quote.last : basePrice) / 100;
        if (!limitPart && deviation == 0) deviation = value * quote.last / 100;
    }
    // Tested before rounding on purpose of order: a configured zero means the board's price limit
    // on derivatives and no change elsewhere. A buy deviation of 0.04 with a step of 0.1 also
    // rounds to 0, but only later, so it still follows the normal rule.
    if (IsDoubleEqual(deviation, 0)) {
        if (instrument.derivatives) price = buy ? quote.upper : quote.lower;
        return;
    }
    if (instrument.known) deviation = RoundDeviationToSteps(deviation, instrument.step, buy);
    if (!limitPart) {
        price = buy ? basePrice + deviation : basePrice - deviation;
        return;
    }
    switch (params.limitBase) {
        case 0:
            if (quote.last > 0) {
                price = buy ? quote.last + deviation : quote.last - deviation;
                // The price moves away from the last price, so on derivatives it is held at the
                // limit on that side: the upper one for a buy, the lower one for a sell.
                if (instrument.derivatives)
                    price = buy ? std::min(price, quote.upper) : std::max(price, quote.lower);
            }
            break;
        case 1: {
            // A buy starts from the ask and a sell from the bid. A quote of 0 on that side leaves
            // the price as it was.
            const double from = buy ? quote.ask : quote.bid;
            if (from > 0) {
                price = buy ? from + deviation : from - deviation;
                if (instrument.derivatives)
                    price = buy ? std::min(price, quote.upper) : std::max(price, quote.lower);
            }
            break;
        }
        // Here the deviation works inwards from the price limits. With limits 90 and 110 and a
        // deviation of 3, a buy is priced 107 and a sell 93, and neither goes past the opposite
        // limit.
        case 2:
            price = buy ? std::max(quote.upper - deviation, quote.lower)
                        : std::min(quote.lower + deviation, quote.upper);
            break;
        default:
            break;
    }
}

// ---- columns and cells ----

SOrderBookExColumnContent OrderBookExColumnContent(int layout, int kind) {
    using E = EOrderBookExContent;
    switch (layout) {
        case 0: {
            static const E kinds[] = {E::kTime,  E::kYield,  E::kOwn,        E::kCumulative, E::kVolume,
                                      E::kPrice, E::kVolume, E::kCumulative, E::kOwn,        E::kYield,
                                      E::kTime,  E::kProfit, E::kStopLoss,   E::kTakeProfit, E::kMarketMaker};
            if (kind < 0 || kind >= 15) return {};
            // Kinds 0 to 4 belong to side 0 and 6 to 10 to side 1. Price, kind 5, and kinds 11 to
            // 14 apply to rows of both sides.
            return {kinds[kind], kind <= 4 ? 0 : (kind >= 6 && kind <= 10) ? 1 : -1};
        }
        case 1: {
            static const E kinds[] = {E::kVolume,     E::kPrice,      E::kCumulative, E::kOwn,
                                      E::kTime,       E::kYield,      E::kProfit,     E::kStopLoss,
                                      E::kTakeProfit, E::kMarketMaker};
            if (kind < 0 || kind >= 10) return {};
            return {kinds[kind], -1};
        }
        case 2: {
            static const E kinds[] = {
                E::kProfit, E::kTime,   E::kYield,    E::kOwn,        E::kCumulative,  E::kVolume,
                E::kPrice,  E::kPrice,  E::kVolume,   E::kCumulative, E::kOwn,         E::kYield,
                E::kTime,   E::kProfit, E::kStopLoss, E::kTakeProfit, E::kMarketMaker, E::kMarketMaker};
            if (kind < 0 || kind >= 18) return {};
            const bool first = kind <= 6 || kind == 16;
            const bool second = (kind >= 7 && kind <= 13) || kind == 17;
            return {kinds[kind], first ? 0 : second ? 1 : -1};
        }
        default:
            return {};
    }
}

std::span<const SOrderBookExColumn> OrderBookExColumns(const SOrderBookExView& view) {
    if (view.layout == 0) return view.diagonal;
    if (view.layout == 2) return view.horizontal;
    return view.vertical;
}

// List column 0 is the hidden one, so column 1 asks for the first shown entry. Column 0 becomes -1
// and ends up as -1 here too.
int OrderBookExShownKind(const SOrderBookExView& view, int column) {
    const std::span<const SOrderBookExColumn> columns = OrderBookExColumns(view);
    const int at = OrderBookExVisibleColumnIndex(columns, column - 1);
    return at < 0 || at >= static_cast<int>(columns.size()) ? -1 : columns[static_cast<size_t>(at)].type;
}

// Compares sets, so neither the order nor a repeated column matters. Kinds 0 and 1 are volume and
// price in the vertical layout.
bool OrderBookExTopListVisible(const SOrderBookExView& view) {
    if (view.layout != 1) return false;
    std::set<int> shown;
    for (const SOrderBookExColumn& column : view.vertical)
        if (column.show) shown.insert(column.type);
    return shown != std::set<int>{0, 1};
}

// The formula holds for both price directions, since firstSide is the size of one side and the
// difference that of the other: 5 rows with firstSide 3 need 3 list rows.
int OrderBookExItemCount(int layout, int rowCount, int firstSide) {
    return layout == 2 ? std::max(rowCount - firstSide, firstSide) : rowCount;
}

// The kinds tested are the volume entries of the OrderBookExColumnContent tables and must change
// along with them. The vertical layout has a single volume column, so it carries the first total
// at the top and the second at the bottom.
SOrderBookExTotalPlace OrderBookExTotalPlace(int layout, int kind) {
    SOrderBookExTotalPlace place;
    place.firstInBottom = (layout == 0 && kind == 4) || (layout == 2 && kind == 5);
    place.firstInTop = layout == 1 && kind == 0;
    place.secondInBottom =
        (layout == 0 && kind == 6) || (layout == 2 && kind == 8) || (layout == 1 && kind == 0);
    return place;
}

std::string OrderBookExColumnCaption(int layout, int kind, bool repo) {
    if (OrderBookExColumnContent(layout, kind).content == EOrderBookExContent::kPrice) return {};
    if (repo && ((layout == 0 && kind == 4) || (layout == 2 && kind == 5))) return "К/П";
    if (repo && ((layout == 0 && kind == 6) || (layout == 2 && kind == 8))) return "П/К";
    const COrderBookExColumnCatalog& catalog = GetOrderBookExColumnCatalog();
    const std::vector<SOrderBookExColumnCaption>& captions = layout == 0   ? catalog.diagonal
                                                             : layout == 2 ? catalog.horizontal
                                                                           : catalog.vertical;
    return kind >= 0 && kind < static_cast<int>(captions.size()) ? captions[static_cast<size_t>(kind)].caption
                                                                 : std::string();
}

namespace {

// "volume" alone, or "volume(count)" when there is more than one.
std::string CountedVolume(std::int32_t volume, std::int32_t count, bool zeroCountAlone) {
    if (volume == 0) return {};
    char text[32];
    if (count == 1 || (zeroCountAlone && count == 0))
        std::snprintf(text, sizeof text, "%d", volume);
    else
        std::snprintf(text, sizeof text, "%d(%d)", volume, count);
    return text;
}

// A difference of 0 means either no deal or a level at the deal's own price, and both stay blank.
bool ShowsProfit(const SOrderBookRow& row, const SOrderBookExCellContext& context) {
    return context.hasPosition && !IsSameLevelPrice(row.referenceDifference, 0);
}

}  // namespace

// A side of -1 passes rows of both sides. The price format is used as a printf format at run time,
// so it must take exactly one double. A zero volume is blank, while a zero cumulative volume is
// written out.
std::string OrderBookExCellText(const SOrderBookRow& row, SOrderBookExColumnContent column,
                                const SOrderBookExCellContext& context) {
    if (column.side >= 0 && row.side != column.side) return {};
    char text[64] = {};
    switch (column.content) {
        case EOrderBookExContent::kVolume:
            return row.volume == 0 ? std::string() : CVarType(row.volume).FormatNumber(0);
        case EOrderBookExContent::kCumulative:
            return CVarType(row.cumulativeVolume).FormatNumber(0);
        case EOrderBookExContent::kPrice:
            std::snprintf(text, sizeof text, context.priceFormat, row.price);
            return text;
        case EOrderBookExContent::kOwn:
            return CountedVolume(row.ownVolume, row.ownCount, false);
        case EOrderBookExContent::kStopLoss:
            return CountedVolume(row.conditionalVolume, row.conditionalCount, true);
        case EOrderBookExContent::kTakeProfit:
            return CountedVolume(row.stopVolume, row.stopCount, true);
        case EOrderBookExContent::kYield:
            return row.hasYield ? CVarType(row.yield).FormatNumber(0) : std::string();
        case EOrderBookExContent::kTime:
            return TimeOrDate(row, context.today);
        case EOrderBookExContent::kProfit:
            if (!ShowsProfit(row, context)) return {};
            std::snprintf(text, sizeof text, context.priceFormat, row.referenceDifference);
            return text;
        case EOrderBookExContent::kMarketMaker:
            return row.hasMarketMaker ? std::string(row.marketMaker) : std::string();
        default:
            return {};
    }
}

namespace {

// Follows the same visibility rules as OrderBookExCellText but keeps volumes, yield and profit
// numeric for the receiver. A volume with a count, such as "500(3)", can only go out as text, and
// the price goes out as text in the context's format. Changes to the rules there belong here too.
CVarType ExportCell(const SOrderBookRow& row, SOrderBookExColumnContent column,
                    const SOrderBookExCellContext& context) {
    if (column.side >= 0 && row.side != column.side) return {};
    const auto counted = [](std::int32_t volume, std::int32_t count, bool zeroCountAlone) {
        if (volume == 0) return CVarType();
        if (count == 1 || (zeroCountAlone && count == 0)) return CVarType(volume);
        return CVarType(CountedVolume(volume, count, zeroCountAlone).c_str());
    };
    switch (column.content) {
        case EOrderBookExContent::kVolume:
            return row.volume == 0 ? CVarType() : CVarType(row.volume);
        case EOrderBookExContent::kCumulative:
            return CVarType(row.cumulativeVolume);
        case EOrderBookExContent::kPrice: {
            char text[64];
            std::snprintf(text, sizeof text, context.priceFormat, row.price);
            return CVarType(text);
        }
        case EOrderBookExContent::kOwn:
            return counted(row.ownVolume, row.ownCount, false);
        case EOrderBookExContent::kStopLoss:
            return counted(row.conditionalVolume, row.conditionalCount, true);
        case EOrderBookExContent::kTakeProfit:
            return counted(row.stopVolume, row.stopCount, true);
        case EOrderBookExContent::kYield:
            return row.hasYield ? CVarType(row.yield) : CVarType("");
        case EOrderBookExContent::kTime:
            return CVarType(TimeOrDate(row, context.today));
        case EOrderBookExContent::kProfit:
            return ShowsProfit(row, context) ? CVarType(row.referenceDifference) : CVarType();
        case EOrderBookExContent::kMarketMaker:
            return row.hasMarketMaker ? CVarType(row.marketMaker) : CVarType();
        default:
            return {};
    }
}

}  // namespace

// Rebuilds the snapshot's columns and rows from nothing. There is one exported row per level in
// every layout, so in the horizontal one the rows past the longer side have blank cells in the
// side columns.
void FillOrderBookExExport(const std::vector<SOrderBookRow>& rows, const SOrderBookExView& view,
                           int firstSide, const SOrderBookExCellContext& context, int priceDecimals,
                           SOrderBookExportData& snapshot) {
    snapshot.columns.clear();
    snapshot.rows.clear();
    snapshot.supersede = 1;
    snapshot.priceDecimals = priceDecimals;
    std::vector<int> kinds;
    for (const SOrderBookExColumn& column : OrderBookExColumns(view)) {
        if (!column.show) continue;
        kinds.push_back(column.type);
        const EOrderBookExContent content = OrderBookExColumnContent(view.layout, column.type).content;
        const std::int32_t format = content == EOrderBookExContent::kPrice ? SOrderBookExportColumn::kPrice
                                    : content == EOrderBookExContent::kTime
                                        ? SOrderBookExportColumn::kDateTime
                                        : SOrderBookExportColumn::kGeneral;
        snapshot.columns.push_back({OrderBookExColumnCaption(view.layout, column.type, false), format});
    }
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        std::vector<CVarType>& cells = snapshot.rows.emplace_back(kinds.size());
        for (size_t j = 0; j < kinds.size(); ++j) {
            // The j-th collected kind is shown column j + 1, because kinds was filled in the order
            // of the shown entries. A cell without a level keeps its default value, so each row
            // still has as many cells as there are columns.
            const int level =
                OrderBookExListRowToBookRow(i, static_cast<int>(j) + 1, view.layout, view.horizontal,
                                            view.increasingPrices, count, firstSide);
            if (level < 0) continue;
            cells[j] = ExportCell(rows[static_cast<size_t>(level)],
                                  OrderBookExColumnContent(view.layout, kinds[j]), context);
        }
    }
}

namespace {

// Moves each colour channel linearly: from 200 towards 100 with distance 1 of 4 gives 100 + 100 *
// 3 / 4 = 175. Distance 0 keeps the colour. The clamp stops a distance beyond count from spilling
// into the neighbouring channel, and the early return avoids dividing by zero.
COLORREF Blend(COLORREF colour, COLORREF towards, int distance, int count) {
    if (count == 0) return colour;
    const auto part = [&](int shift) {
        const int c = static_cast<int>((colour >> shift) & 0xFF);
        const int g = static_cast<int>((towards >> shift) & 0xFF);
        return static_cast<COLORREF>(std::clamp(g + (c - g) * (count - distance) / count, 0, 255)) << shift;
    };
    return part(0) | part(8) | part(16);
}

}  // namespace

// Builds the style in layers, later ones overriding earlier ones: row defaults, volume or price
// colours, the day range or last price, then own orders. Reordering the steps changes which one
// wins.
bool OrderBookExCellStyle(const CTemplateData_OrderBookEx& settings, const std::vector<SOrderBookRow>& rows,
                          int firstSide, int listRow, int column, bool repo,
                          const SOrderBookExQuoteMarks& quote, SOrderBookExCellStyle& style) {
    const SOrderBookExColors& c = settings.GetColors();
    const SOrderBookExView& view = settings.GetView();
    style = {c.row, c.rowText, 0, false};
    if (column == 0) return false;
    const int kind = OrderBookExShownKind(view, column);
    if (kind < 0) return false;
    const int count = static_cast<int>(rows.size());
    const int level = OrderBookExListRowToBookRow(listRow, column, view.layout, view.horizontal,
                                                  view.increasingPrices, count, firstSide);
    if (level < 0) return false;
    const SOrderBookRow& row = rows[static_cast<size_t>(level)];
    const bool empty = row.volume <= 0;
    // Side 0 is the buy side; repo boards show it in the sell colours and the other way round.
    const auto buyGroup = [&](int side) { return (side == 0) != repo; };
    const auto volumeGroup = [&](int side) {
        return buyGroup(side) ? SOrderBookExCellStyle{c.buyVolume, c.buyVolumeText, 1, false}
                              : SOrderBookExCellStyle{c.sellVolume, c.sellVolumeText, 2, false};
    };
    const int layout = view.layout;
    const SOrderBookExColumnContent content = OrderBookExColumnContent(layout, kind);
    if (content.content == EOrderBookExContent::kVolume) {
        // The vertical layout's single volume column has no side of its own, so the row decides.
        // In the other layouts the column does.
        const int side = layout == 1 ? row.side : content.side;
        const SOrderBookExCellStyle group = volumeGroup(side);
        style.text = group.text;
        style.font = group.font;
        // In layout 0 a volume column also crosses rows of the other side; there the cell keeps
        // the plain row background and is not darkened.
        if (layout != 0 || row.side == side) {
            style.background = group.background;
            style.darken = empty;
        }
    } else if (content.content == EOrderBookExContent::kPrice) {
        const int side = layout == 2 ? content.side : row.side;
        const bool buy = buyGroup(side);
        const COLORREF back = buy ? c.buyPrice : c.sellPrice;
        const COLORREF text = buy ? c.buyPriceText : c.sellPriceText;
        style = {back, text, buy ? 4 : 5, false};
        if (c.useGradient) {
            int distance = 0, rowsOfSide = 0;
            if (layout == 2) {
                distance = listRow;
                rowsOfSide = kind == 6 ? firstSide : count - firstSide;
            } else if (row.side == 0) {
                distance = std::abs(firstSide - listRow - 1);
                rowsOfSide = view.increasingPrices ? firstSide : count - firstSide;
            } else {
                distance = std::abs(listRow - firstSide);
                rowsOfSide = view.increasingPrices ? count - firstSide : firstSide;
            }
            style.background = Blend(back, c.gradient, distance, rowsOfSide);
            style.text = Blend(text, c.gradient, distance, rowsOfSide);
        } else {
            style.darken = empty;
        }
        // A quote without a day range yet (0) marks nothing outside it.
        const bool below =
            quote.found && quote.low > 0 && row.price < quote.low && !IsSameLevelPrice(row.price, quote.low);
        const bool above = quote.found && quote.high > 0 && row.price > quote.high &&
                           !IsSameLevelPrice(row.price, quote.high);
        if (below || above) {
            style.text = c.outsideHighLowText;
            style.font = 6;
            // With the gradient on, only the text and font show that a price is outside the range;
            // the blended background stays.
            if (!c.useGradient) {
                style.background = c.outsideHighLow;
                style.darken = false;
            }
        } else if (quote.found && c.showLast && IsSameLevelPrice(row.price, quote.last)) {
            style = {c.lastPrice, c.lastPriceText, 7, false};
        }
    }
    // Applied last, so own orders override even the last price style. In layout 2 just the columns
    // of the row's own half take it; in the other layouts every cell of the row does.
    if (row.ownVolume > 0) {
        const bool onSide = layout != 2 || (row.side == 0 ? kind <= 6 : kind >= 7 && kind <= 13);
        if (onSide) {
            style.text = c.ownOrdersText;
            style.font = 8;
            if (c.useOwnOrdersColor) {
                style.background = c.ownOrdersColor;
                style.darken = false;
            }
        }
    }
    return true;
}

// With both marks and a last volume of 12 the parts join as "(o) (v)" followed by the number. The
// volume's format has a leading space of its own, in addition to the separator.
std::string OrderBookExPriceOverlay(const SOrderBookRow& row, bool showLast, bool atLastPrice,
                                    std::int64_t lastVolume) {
    if (!showLast) return {};
    std::string text;
    if (row.marks[2]) text = "(o)";
    if (row.marks[3]) text += text.empty() ? "(v)" : " (v)";
    if (atLastPrice && lastVolume != 0) {
        if (!text.empty()) text += " ";
        char volume[32];
        std::snprintf(volume, sizeof volume, " %lld", static_cast<long long>(lastVolume));
        text += volume;
    }
    return text;
}

std::string OrderBookExCellHint(int layout, int kind, int rowSide, bool oppositeOrder,
                                const std::string& quantity, const std::string& price) {
    const SOrderBookExColumnContent column = OrderBookExColumnContent(layout, kind);
    // A column tied to a side decides the side; otherwise, as in the vertical layout, the row
    // does.
    const int side = column.side >= 0 ? column.side : rowSide;
    const bool trades =
        column.content == EOrderBookExContent::kVolume || column.content == EOrderBookExContent::kOwn;
    char text[256] = {};
    if (column.content == EOrderBookExContent::kPrice) {
        std::snprintf(text, sizeof text, "%s %s по %s", rowSide == 0 ? "Купить" : "Продать", quantity.c_str(),
                      price.c_str());
    } else if (trades) {
        // The oppositeOrder flag flips the direction for volume and own-order columns, but not for
        // the price column above.
        const bool buy = (side == 0) != oppositeOrder;
        std::snprintf(text, sizeof text, "%s %s по %s", buy ? "Купить" : "Продать", quantity.c_str(),
                      price.c_str());
    } else if (column.content == EOrderBookExContent::kStopLoss ||
               column.content == EOrderBookExContent::kTakeProfit) {
        const bool stop = column.content == EOrderBookExContent::kStopLoss;
        // On side 0 rows a stop-loss sells and a take-profit buys; on side 1 rows it is the
        // reverse.
        const bool sell = (rowSide == 0) == stop;
        const std::string volume = quantity.empty() ? std::string() : "объёмом " + quantity;
        std::snprintf(text, sizeof text, "Выставить %s на %s %s", stop ? "SL" : "TP",
                      sell ? "продажу" : "куплю", volume.c_str());
    }
    return text;
}

// For 20 rows, a visible top strip and a font height of 13, this is 19 * 16 = 304, plus 60, so
// 364. Negative inputs are raised to 0 before the conversion to unsigned, where they would become
// huge.
unsigned OrderBookExRowArea(int rowsCount, bool topListVisible, int fontHeight) {
    int rows = std::clamp(rowsCount, 0, kMaxOrderBookExRows);
    if (topListVisible && rows >= 1) --rows;
    const unsigned area = static_cast<unsigned>(rows) * static_cast<unsigned>(std::max(fontHeight, 0) + 3);
    return area + area / 5;
}

namespace {

// Both start as false, so the orders count as available until SetConditionalOrdersAvailability is
// called.
std::atomic<bool> g_stopLossUnavailable{false};
std::atomic<bool> g_takeProfitUnavailable{false};

}  // namespace

bool IsStopLossUnavailable() { return g_stopLossUnavailable.load(); }
bool IsTakeProfitUnavailable() { return g_takeProfitUnavailable.load(); }

// The arguments say that a table exists and the flags store the opposite. The two stores are
// separate, so a reader on another thread may see one updated before the other.
void SetConditionalOrdersAvailability(bool stopLossTable, bool takeProfitTable) {
    g_stopLossUnavailable = !stopLossTable;
    g_takeProfitUnavailable = !takeProfitTable;
}
