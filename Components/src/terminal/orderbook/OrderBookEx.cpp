#include "terminal/orderbook/OrderBookEx.h"

#include <algorithm>
#include <cmath>

#include "terminal/foundation/DoubleCompare.h"
#include "terminal/tables/values/VarType.h"

bool IsSameLevelPrice(double a, double b) { return IsDoubleEqual(a, b); }

int PrepareOrderBookExRows(std::vector<SOrderBookRow>& rows, bool hideRows, bool bexKind, bool incPrices,
                           std::unordered_set<std::string>& marketMakers) {
    if (rows.empty()) return 0;
    if (hideRows) std::stable_sort(rows.begin(), rows.end(), OrderBookRowBefore);
    if (bexKind)
        std::stable_sort(rows.begin(), rows.end(), [](const SOrderBookRow& a, const SOrderBookRow& b) {
            return a.side != b.side ? a.side < b.side : a.price > b.price;
        });
    const int count = static_cast<int>(rows.size());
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

SOrderBookRow* FirstLevel(std::vector<SOrderBookRow>& rows, double price) {
    for (SOrderBookRow& row : rows)
        if (IsSameLevelPrice(row.price, price)) return &row;
    return nullptr;
}

}  // namespace

void MergeOrderBookExOwnData(std::vector<SOrderBookRow>& rows, const SOrderBookExOwnData& own,
                             SOrderBookExTotals& totals) {
    if (rows.empty()) return;
    size_t firstSide = 1;
    while (firstSide < rows.size() && rows[firstSide].side == rows[0].side) ++firstSide;
    totals.first = 0;
    totals.second = 0;
    bool placed[4] = {};
    const double marks[4] = {own.dayLow, own.dayHigh, own.open, own.average};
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
        row.alertId = static_cast<std::uint32_t>(-1);
        row.referenceDifference = 0;
        for (bool& mark : row.marks) mark = false;
        if (first && !totals.firstFromTable) totals.first += row.volume;
        if (!first && !totals.secondFromTable) totals.second += row.volume;
        for (int m = 0; m < 4; ++m)
            if (m != 3 || own.hasAverage) Mark(row, m, marks[m], placed[m]);
    };
    std::int32_t sum = 0;
    for (size_t i = firstSide; i-- > 0;) visit(rows[i], sum, true);
    sum = 0;
    for (size_t i = firstSide; i < rows.size(); ++i) visit(rows[i], sum, false);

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
    if (own.hasDeal)
        for (SOrderBookRow& row : rows)
            row.referenceDifference =
                own.dealDirection == 3 ? row.price - own.dealPrice : own.dealPrice - row.price;
    for (const SOrderBookExOwnData::SStop& stop : own.stops) {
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
    for (const SOrderBookExOwnData::SLevelItem& take : own.takeProfits)
        if (SOrderBookRow* row = FirstLevel(rows, take.price)) {
            row->stopVolume += take.quantity;
            ++row->stopCount;
            row->stopIds.push_back(static_cast<std::uint32_t>(take.id));
        }
}

int OrderBookExVisibleColumnIndex(std::span<const SOrderBookExColumn> columns, int n) {
    if (n < 0) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].show && n-- == 0) return static_cast<int>(i);
    return static_cast<int>(columns.size());
}

int OrderBookExListRowToBookRow(int row, int column, int layout,
                                std::span<const SOrderBookExColumn> horizontal, bool incPrices, int rowCount,
                                int firstSide) {
    if (column == 0) return -1;
    int book = row;
    if (layout == 2) {
        const int at = OrderBookExVisibleColumnIndex(horizontal, column - 1);
        if (at < 0 || at >= static_cast<int>(horizontal.size())) return -1;
        const int kind = horizontal[static_cast<size_t>(at)].type;
        const bool left = (kind >= 0 && kind <= 6) || kind == 16;
        const bool right = (kind >= 7 && kind <= 13) || kind == 17;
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

void ApplyOrderPriceRule(const SOrderBookExTradeParams& params, const SOrderPriceQuote& quote,
                         const SOrderPriceInstrument& instrument, double& price, bool limitPart, bool buy,
                         double basePrice) {
    const bool percent = limitPart ? params.limitInPercent : params.pendingInPercent;
    const double value = limitPart ? params.limitDeviation : params.pendingDeviation;
    double deviation = value;
    if (percent) {
        deviation = value * (limitPart ? quote.last : basePrice) / 100;
        if (!limitPart && deviation == 0) deviation = value * quote.last / 100;
    }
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
                if (instrument.derivatives)
                    price = buy ? std::min(price, quote.upper) : std::max(price, quote.lower);
            }
            break;
        case 1: {
            const double from = buy ? quote.ask : quote.bid;
            if (from > 0) {
                price = buy ? from + deviation : from - deviation;
                if (instrument.derivatives)
                    price = buy ? std::min(price, quote.upper) : std::max(price, quote.lower);
            }
            break;
        }
        case 2:
            price = buy ? std::max(quote.upper - deviation, quote.lower)
                        : std::min(quote.lower + deviation, quote.upper);
            break;
        default:
            break;
    }
}
