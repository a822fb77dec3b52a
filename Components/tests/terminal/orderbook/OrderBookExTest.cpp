// The extended book's decisions without a window: the merge of own data into the levels, the row and
// column mapping, the side boundary, the change count and the order price rule.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal/orderbook/OrderBookEx.h"

namespace {

// Builds a level with side 0 for a buy and 1 for a sell. The fields not set here keep their
// defaults, so a test sees just what the merge or its own lines put in.
SOrderBookRow Level(double price, int volume, int side) {
    SOrderBookRow row;
    row.price = price;
    row.volume = volume;
    row.side = side;
    return row;
}

// Buy levels 98 and 99, sell levels 100 and 101, in book order (rising price within a side).
std::vector<SOrderBookRow> FourLevels() {
    std::vector<SOrderBookRow> rows;
    rows.push_back(Level(98, 10, 0));
    rows.push_back(Level(99, 20, 0));
    rows.push_back(Level(100, 30, 1));
    rows.push_back(Level(101, 40, 1));
    return rows;
}

// The rows rise in price, so the buy side is summed backwards from its last row: 99 holds 20 and
// 98 holds 20 + 10 = 30. The sell side is summed forwards: 30, then 30 + 40 = 70. The outermost
// level of a side therefore equals that side's total.
TEST(OrderBookExMerge, CumulatesFromTheSpreadOutwardAndSumsEachSide) {
    std::vector<SOrderBookRow> rows = FourLevels();
    SOrderBookExTotals totals;
    MergeOrderBookExOwnData(rows, {}, totals);
    EXPECT_EQ(rows[1].cumulativeVolume, 20);
    EXPECT_EQ(rows[0].cumulativeVolume, 30);
    EXPECT_EQ(rows[2].cumulativeVolume, 30);
    EXPECT_EQ(rows[3].cumulativeVolume, 70);
    EXPECT_EQ(totals.first, 30);
    EXPECT_EQ(totals.second, 70);

    // With these flags set, the totals come from the own data's bid and ask totals and no longer
    // from the summed levels, so 12345 replaces 30. The text form groups thousands with a comma.
    totals.firstFromTable = totals.secondFromTable = true;
    SOrderBookExOwnData own;
    own.bidTotal = 12345;
    own.askTotal = 7;
    MergeOrderBookExOwnData(rows, own, totals);
    EXPECT_EQ(totals.first, 12345);
    EXPECT_EQ(totals.firstText, "12,345");
    EXPECT_EQ(totals.secondText, "7");
}

// An item lands on a level when the prices match within a tolerance that grows with the price. At
// 100 a gap of 5e-7 still matches, while at 0 a gap of 2e-8 does not, so one fixed tolerance could
// not satisfy both cases.
TEST(OrderBookExMerge, LaysOwnDataOntoTheLevels) {
    struct SCase {
        const char* what;
        std::vector<double> prices;  // the book's levels; the first two buy, the rest sell
        SOrderBookExOwnData own;
        // Per level: own volume, own count, stop-loss volume, take-profit volume, alert marked.
        std::vector<std::array<int, 5>> expected;
    };
    using Item = SOrderBookExOwnData::SLevelItem;
    using Stop = SOrderBookExOwnData::SStop;
    // An item is a price, a volume and an identifying number. The last is not a count: two orders
    // numbered 1 and 2 at 99 give a count of 2 and a volume of 5 + 7 = 12. A stop has two prices
    // first, the level for its stop-loss volume and the level for its alert; a 0 there leaves that
    // part out.
    const auto own = [](std::vector<Item> orders, std::vector<Stop> stops = {},
                        std::vector<Item> takes = {}) {
        SOrderBookExOwnData data;
        data.orders = std::move(orders);
        data.stops = std::move(stops);
        data.takeProfits = std::move(takes);
        return data;
    };
    // In the stop case the price 100 occurs twice. The volume 4 goes to the first of those rows
    // only, so it is not shown double, while the alert at 100 marks both.
    const SCase cases[] = {
        {"one row", {100}, own({{100, 5, 1}}), {{5, 1, 0, 0, 0}}},
        {"orders at one price add up, an order off the levels is not shown",
         {98, 99, 100, 101},
         own({{99, 5, 1}, {99, 7, 2}, {99.5, 3, 3}}),
         {{0, 0, 0, 0, 0}, {12, 2, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {"a stop-loss on one level, an alert on every equal level",
         {100, 99, 100, 101},
         own({}, {{100, 0, 4, 1, 11}, {0, 100, 0, 2, 12}}),
         {{0, 0, 4, 0, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}}},
        {"a take-profit",
         {98, 99, 100},
         own({}, {}, {{100, 6, 21}}),
         {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 6, 0}}},
        {"100 and 100 plus 5e-7 are one level",
         {100, 101},
         own({{100 + 5e-7, 2, 1}}),
         {{2, 1, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {"0 and 2e-8 are not", {0, 1}, own({{2e-8, 2, 1}}), {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    for (const SCase& c : cases) {
        std::vector<SOrderBookRow> rows;
        for (size_t i = 0; i < c.prices.size(); ++i)
            rows.push_back(Level(c.prices[i], 1, i < 2 && c.prices.size() > 1 ? 0 : 1));
        // The expression above makes a lone level a sell, so it is turned into a buy here.
        if (c.prices.size() == 1) rows[0].side = 0;
        SOrderBookExTotals totals;
        // Twice: a second merge over the same levels counts nothing twice.
        MergeOrderBookExOwnData(rows, c.own, totals);
        // The merge has to clear its earlier results before it adds. Without that, the order case
        // at 99 would end with volume 24 and count 4.
        MergeOrderBookExOwnData(rows, c.own, totals);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The stop-loss volume is kept in conditionalVolume and the take-profit volume in
            // stopVolume, so the field names do not line up with the column names. An alertId with
            // all bits set means the level has no alert.
            const std::array<int, 5> got = {rows[i].ownVolume, rows[i].ownCount, rows[i].conditionalVolume,
                                            rows[i].stopVolume,
                                            rows[i].alertId != static_cast<std::uint32_t>(-1) ? 1 : 0};
            EXPECT_EQ(got, c.expected[i]) << c.what << ", level " << i;
        }
    }
}

// Duplicate prices show where the search begins. It runs from the boundary between row 2 and row 3
// outward, so the low of 98 is found at row 2 before row 0, and the high of 99 at row 3 before row
// 5. The mark slots are 0 for the low, 1 for the high, 2 for the open and 3 for the average.
TEST(OrderBookExMerge, MarksGoOnTheLevelNearestTheSpread) {
    // The day low 98 is both a far buy level and the nearest buy level.
    std::vector<SOrderBookRow> rows;
    for (const double price : {98.0, 97.0, 98.0}) rows.push_back(Level(price, 1, 0));
    for (const double price : {99.0, 100.0, 99.0}) rows.push_back(Level(price, 1, 1));
    SOrderBookExOwnData own;
    own.dayLow = 98;
    own.dayHigh = 99;
    own.open = 97;
    own.hasAverage = true;
    own.average = 100;
    own.hasDeal = true;
    own.dealPrice = 99;
    // Direction 3 counts as a buy here, which sets the sign of the difference: level 98 minus deal
    // 99 gives -1.
    own.dealDirection = 3;
    SOrderBookExTotals totals;
    MergeOrderBookExOwnData(rows, own, totals);
    EXPECT_FALSE(rows[0].marks[0]);
    EXPECT_TRUE(rows[2].marks[0]) << "the walk starts at the boundary";
    EXPECT_TRUE(rows[3].marks[1]);
    EXPECT_FALSE(rows[5].marks[1]);
    EXPECT_TRUE(rows[1].marks[2]);
    EXPECT_TRUE(rows[4].marks[3]);
    EXPECT_DOUBLE_EQ(rows[0].referenceDifference, -1) << "a buy deal: level minus deal";
    // The average price itself stays at 100; the flag alone decides. The second merge over the
    // same rows must also remove the mark left by the first.
    own.hasAverage = false;
    MergeOrderBookExOwnData(rows, own, totals);
    EXPECT_FALSE(rows[4].marks[3]) << "no I_AVER column, no average mark";
}

// The returned count belongs to the side that comes first on screen. With rising prices that is
// the 4 buys, with falling prices the 6 sells. The row mapping and the cell styles take this count
// as their side boundary, so it must match the display direction in use.
TEST(OrderBookExRows, FirstSideCountAndOrder) {
    std::vector<SOrderBookRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(Level(100 + i, 1, i < 4 ? 0 : 1));
    std::unordered_set<std::string> makers;
    EXPECT_EQ(PrepareOrderBookExRows(rows, false, false, false, makers), 6);
    EXPECT_EQ(PrepareOrderBookExRows(rows, false, false, true, makers), 4);

    std::vector<SOrderBookRow> mixed;
    mixed.push_back(Level(101, 1, 1));
    mixed.push_back(Level(99, 1, 0));
    mixed.push_back(Level(98, 1, 0));
    mixed[1].hasMarketMaker = true;
    std::snprintf(mixed[1].marketMaker, sizeof mixed[1].marketMaker, "MM1");
    // This call also reorders the rows from 101, 99, 98 to 98, 99, 101, buys before sells, and
    // collects the market maker names it meets into the set.
    EXPECT_EQ(PrepareOrderBookExRows(mixed, true, false, true, makers), 2);
    EXPECT_EQ(mixed[0].price, 98);
    EXPECT_EQ(mixed[2].price, 101);
    EXPECT_EQ(makers.count("MM1"), 1u);
    // The buys still come before the sell, but the best buy now leads, so 99 stands ahead of 98.
    PrepareOrderBookExRows(mixed, true, true, true, makers);
    EXPECT_EQ(mixed[0].price, 99) << "a BEX book falls within a side";
}

// The first function turns the position among shown columns, counted from 0, into an index in the
// full list. Columns 1 and 3 are shown, so position 0 gives 1 and position 1 gives 3. A position
// past the last shown column gives the list's size, 4, which must not be used as an index.
TEST(OrderBookExColumns, VisibleColumnIndexAndListRowToBookRow) {
    const std::vector<SOrderBookExColumn> columns = {{0, false}, {1, true}, {2, false}, {3, true}};
    EXPECT_EQ(OrderBookExVisibleColumnIndex(columns, -1), -1);
    EXPECT_EQ(OrderBookExVisibleColumnIndex(columns, 0), 1);
    EXPECT_EQ(OrderBookExVisibleColumnIndex(columns, 1), 3);
    EXPECT_EQ(OrderBookExVisibleColumnIndex(columns, 2), 4);

    // View type 2: left kinds 5 (buy volume), right kinds 8 (sell volume), a shared kind 14.
    const std::vector<SOrderBookExColumn> horizontal = {{5, true}, {8, true}, {14, true}};
    // List columns count from 1 because column 0 is the hidden one, and that column, an unknown
    // column or a row out of range gives -1. In types 0 and 1 a falling list is the book reversed:
    // row 0 of 10 is book row 9.
    struct SCase {
        int layout;
        bool inc;
        int row;
        int column;
        int expected;
    };
    // Ten levels, four of them on the first side.
    const SCase cases[] = {
        {0, false, 0, 1, 9},  {0, true, 0, 1, 0},   {1, false, 9, 2, 0}, {1, true, 9, 2, 9},
        {0, false, 0, 0, -1}, {0, true, 10, 1, -1}, {2, false, 0, 1, 5}, {2, false, 0, 2, 6},
        {2, false, 2, 3, 2},  {2, false, 6, 1, -1}, {2, true, 0, 1, 0},  {2, true, 0, 2, 9},
        {2, false, 0, 4, -1},
    };
    // In type 2 with falling prices the 4 first-side levels are sells, so buys are book rows 0 to
    // 5. List row 0 is then 5 on the left and 6 on the right, the two levels at the spread, and
    // left row 6 does not exist. With rising prices row 0 holds the outer ends, 0 and 9. The
    // shared column returns the list row unchanged.
    for (const SCase& c : cases)
        EXPECT_EQ(OrderBookExListRowToBookRow(c.row, c.column, c.layout, horizontal, c.inc, 10, 4),
                  c.expected)
            << "type " << c.layout << (c.inc ? " rising" : " falling") << " row " << c.row << " column "
            << c.column;
}

// Taking a rebuild uses up the bumps gathered so far, however many there were. A burst of changes
// thus costs one rebuild, and a take without a new bump returns false.
TEST(OrderBookExChanges, ManyBumpsOneRebuild) {
    COrderBookExChanges changes;
    EXPECT_FALSE(changes.TakeRebuild());
    changes.Bump();
    changes.Bump();
    EXPECT_TRUE(changes.TakeRebuild());
    EXPECT_FALSE(changes.TakeRebuild());
}

// The base picks the price that the deviation is measured from: 0 is the last price, 1 the ask for
// a buy or the bid for a sell, 2 the price limits.
SOrderBookExTradeParams Params(double limit, bool percent, int base) {
    SOrderBookExTradeParams params;
    params.limitDeviation = limit;
    params.limitInPercent = percent;
    params.limitBase = base;
    params.pendingInPercent = false;
    return params;
}

// Expected prices from Python's decimal module: for step s and deviation d,
// 100 + (d / s).to_integral_value(ROUND_FLOOR) * s for a buy and 100 - (...ROUND_CEILING) * s for a sell.
TEST(OrderPriceRule, RoundsToWholeStepsAsDecimalArithmeticDoes) {
    // Buys round the deviation down to whole steps and sells round it up: with step 0.5 and
    // deviation 0.7 a buy adds one step and a sell takes off two. A plain division of doubles
    // fails at exact multiples. 0.7 / 0.1 falls just below 7 and would give a buy 100.6, while
    // 0.07 / 0.01 comes out just above 7 and would give a sell 99.92.
    struct SCase {
        double step, deviation, buy, sell;
    };
    const SCase cases[] = {
        {0.01, 0.07, 100.07, 99.93}, {0.01, 0.3, 100.3, 99.7},  {0.01, 0.7, 100.7, 99.3},
        {0.01, 1.1, 101.1, 98.9},    {0.01, 2.3, 102.3, 97.7},  {0.01, 3.3, 103.3, 96.7},
        {0.01, 7.5, 107.5, 92.5},    {0.01, 12.5, 112.5, 87.5}, {0.1, 0.07, 100.0, 99.9},
        {0.1, 0.3, 100.3, 99.7},     {0.1, 0.7, 100.7, 99.3},   {0.1, 1.1, 101.1, 98.9},
        {0.1, 2.3, 102.3, 97.7},     {0.1, 3.3, 103.3, 96.7},   {0.1, 7.5, 107.5, 92.5},
        {0.1, 12.5, 112.5, 87.5},    {0.5, 0.07, 100.0, 99.5},  {0.5, 0.3, 100.0, 99.5},
        {0.5, 0.7, 100.5, 99.0},     {0.5, 1.1, 101.0, 98.5},   {0.5, 2.3, 102.0, 97.5},
        {0.5, 3.3, 103.0, 96.5},     {0.5, 7.5, 107.5, 92.5},   {0.5, 12.5, 112.5, 87.5},
        {1, 0.07, 100, 99},          {1, 0.3, 100, 99},         {1, 0.7, 100, 99},
        {1, 1.1, 101, 98},           {1, 2.3, 102, 97},         {1, 3.3, 103, 96},
        {1, 7.5, 107, 92},           {1, 12.5, 112, 87},        {2.5, 0.07, 100.0, 97.5},
        {2.5, 0.3, 100.0, 97.5},     {2.5, 0.7, 100.0, 97.5},   {2.5, 1.1, 100.0, 97.5},
        {2.5, 2.3, 100.0, 97.5},     {2.5, 3.3, 102.5, 95.0},   {2.5, 7.5, 107.5, 92.5},
        {2.5, 12.5, 112.5, 87.5},    {10, 0.07, 100, 90},       {10, 0.3, 100, 90},
        {10, 0.7, 100, 90},          {10, 1.1, 100, 90},        {10, 2.3, 100, 90},
        {10, 3.3, 100, 90},          {10, 7.5, 100, 90},        {10, 12.5, 110, 80},
    };
    SOrderPriceQuote quote;
    quote.last = 100;
    for (const SCase& c : cases) {
        const SOrderPriceInstrument instrument{true, c.step, false};
        double buy = 0, sell = 0;
        // The price is passed in and overwritten. Of the two flags, the first chooses the limit
        // rule over the pending one and the second is true for a buy. The last argument is the
        // base price that a pending order uses.
        ApplyOrderPriceRule(Params(c.deviation, false, 0), quote, instrument, buy, true, true, 0);
        ApplyOrderPriceRule(Params(c.deviation, false, 0), quote, instrument, sell, true, false, 0);
        EXPECT_NEAR(buy, c.buy, 1e-9) << "step " << c.step << " deviation " << c.deviation;
        EXPECT_NEAR(sell, c.sell, 1e-9) << "step " << c.step << " deviation " << c.deviation;
    }
}

TEST(OrderPriceRule, SourcesLimitsAndUntouchedPrices) {
    const SOrderPriceInstrument stock{true, 0.5, false};
    // The last flag marks a derivatives instrument, which is what makes the quote's upper and
    // lower limits count.
    const SOrderPriceInstrument futures{true, 1, true};
    SOrderPriceQuote quote;
    quote.last = 200;
    double price = 0;
    ApplyOrderPriceRule(Params(1, true, 0), quote, stock, price, true, true, 0);
    EXPECT_DOUBLE_EQ(price, 202) << "1% of 200";

    SOrderPriceQuote limits;
    limits.last = 100;
    limits.lower = 90;
    limits.upper = 101;
    price = 0;
    // 100 + 5 = 105 lies above the upper limit of 101, so the result is cut back to 101.
    ApplyOrderPriceRule(Params(5, false, 0), limits, futures, price, true, true, 0);
    EXPECT_DOUBLE_EQ(price, 101) << "no higher than the upper limit";

    SOrderPriceQuote noAsk;
    noAsk.bid = 99;
    price = 0;
    ApplyOrderPriceRule(Params(1, false, 1), noAsk, stock, price, true, true, 0);
    EXPECT_DOUBLE_EQ(price, 0) << "no ask: a market order";
    // A sell is measured from the bid, which is present: 99 - 1 = 98. The absent ask mattered only
    // to the buy.
    ApplyOrderPriceRule(Params(1, false, 1), noAsk, stock, price, true, false, 0);
    EXPECT_DOUBLE_EQ(price, 98);

    // The price starts at 7 so that a rule that sets 0 can be told from one that leaves the price
    // alone.
    price = 7;
    ApplyOrderPriceRule(Params(2, false, 2), quote, stock, price, true, true, 0);
    EXPECT_DOUBLE_EQ(price, 0) << "limits of a stock board are 0";

    price = 7;
    ApplyOrderPriceRule(Params(0, false, 0), quote, stock, price, true, true, 0);
    EXPECT_DOUBLE_EQ(price, 7) << "no deviation leaves the price";
    // With no deviation a derivatives sell goes to the lower limit, 90, where the stock case kept
    // its 7.
    ApplyOrderPriceRule(Params(0, false, 0), limits, futures, price, true, false, 0);
    EXPECT_DOUBLE_EQ(price, 90) << "no deviation on derivatives: the limit";

    SOrderBookExTradeParams pending;
    pending.pendingInPercent = true;
    pending.pendingDeviation = 1;
    price = 0;
    // With no base price the percentage comes from the last price: 1% of 200 is 2, and a sell goes
    // down from 0 to -2.
    ApplyOrderPriceRule(pending, quote, stock, price, false, false, 0);
    EXPECT_DOUBLE_EQ(price, -2) << "base 0: the percentage of the last price, below the base";
    // With a base of 50 the percentage is taken from the base: 50 + 0.5. Taken from the last price
    // of 200 it would be 52.
    ApplyOrderPriceRule(pending, quote, SOrderPriceInstrument{}, price, false, true, 50);
    EXPECT_DOUBLE_EQ(price, 50.5);
}

// ---- columns, cells, export and colours ----

TEST(OrderBookExCells, TextsByViewTypeAndKind) {
    // A cell's text depends on what the column holds, which the view type and kind decide
    // together, and then on the level's side. A count goes in brackets from two orders up:
    // "10(3)", but plain "10" for a count of 1 and "5" for a count of 0. A volume of 0 gives an
    // empty text, not "0".
    SOrderBookRow buy = Level(99.5, 1200, 0);
    buy.cumulativeVolume = 3400;
    buy.ownVolume = 10;
    buy.ownCount = 3;
    buy.conditionalVolume = 5;  // a stop-loss volume without a count
    buy.stopVolume = 7;
    buy.stopCount = 2;
    buy.referenceDifference = 1.5;
    buy.hasMarketMaker = true;
    std::snprintf(buy.marketMaker, sizeof buy.marketMaker, "MM1");
    SOrderBookRow sell = Level(100.5, 0, 1);
    sell.ownVolume = 10;
    sell.ownCount = 1;
    SOrderBookExCellContext context;
    context.priceFormat = "%.2lf";
    context.hasPosition = true;
    struct SCase {
        // The same kind number means different things in different view types: kind 5 is the price
        // in type 0 but the buy volume in type 2.
        int layout, kind;
        const SOrderBookRow* row;
        const char* text;
    } cases[] = {
        {0, 4, &buy, "1,200"}, {0, 4, &sell, ""},     {0, 6, &sell, ""},       {0, 6, &buy, ""},
        {0, 5, &buy, "99.50"}, {0, 2, &buy, "10(3)"}, {0, 8, &sell, "10"},     {0, 3, &buy, "3,400"},
        {0, 12, &buy, "5"},    {0, 13, &buy, "7(2)"}, {0, 11, &buy, "1.50"},   {0, 14, &buy, "MM1"},
        {0, 14, &sell, ""},    {1, 0, &sell, ""},     {1, 0, &buy, "1,200"},   {1, 3, &sell, "10"},
        {2, 5, &buy, "1,200"}, {2, 8, &buy, ""},      {2, 7, &sell, "100.50"}, {2, 6, &sell, ""},
        {2, 14, &sell, ""},    {2, 16, &buy, "MM1"},  {2, 17, &buy, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(OrderBookExCellText(*c.row, OrderBookExColumnContent(c.layout, c.kind), context), c.text)
            << "type " << c.layout << " kind " << c.kind << " side " << c.row->side;
    // The difference of 1.5 is still in the row; the context alone blanks the column.
    context.hasPosition = false;
    EXPECT_EQ(OrderBookExCellText(buy, OrderBookExColumnContent(0, 11), context), "")
        << "no position, no P/L";
}

// The place passed to OrderBookExShownKind counts shown columns from 1. With kinds 0, 1 and 3
// shown, place 3 gives kind 3 and place 4 gives -1.
TEST(OrderBookExCells, ColumnsTotalsAndItemCounts) {
    SOrderBookExView view;
    view.layout = 1;
    for (SOrderBookExColumn& column : view.vertical) column.show = column.type <= 1;
    EXPECT_FALSE(OrderBookExTopListVisible(view)) << "volume and price only";
    view.vertical[3].show = true;
    EXPECT_TRUE(OrderBookExTopListVisible(view));
    EXPECT_EQ(OrderBookExShownKind(view, 3), 3);
    EXPECT_EQ(OrderBookExShownKind(view, 4), -1);
    view.layout = 0;
    EXPECT_FALSE(OrderBookExTopListVisible(view));
    EXPECT_EQ(OrderBookExShownKind(view, 1), 4) << "the default diagonal list shows kinds 4, 5, 6";

    EXPECT_TRUE(OrderBookExTotalPlace(0, 4).firstInBottom);
    EXPECT_TRUE(OrderBookExTotalPlace(0, 6).secondInBottom);
    EXPECT_TRUE(OrderBookExTotalPlace(2, 5).firstInBottom);
    EXPECT_TRUE(OrderBookExTotalPlace(2, 8).secondInBottom);
    // The vertical view has a single volume column for both sides, so the two totals can't sit
    // under separate columns and are split between the top and the bottom list.
    const SOrderBookExTotalPlace vertical = OrderBookExTotalPlace(1, 0);
    EXPECT_TRUE(vertical.firstInTop && vertical.secondInBottom && !vertical.firstInBottom);
    EXPECT_FALSE(OrderBookExTotalPlace(0, 5).firstInBottom || OrderBookExTotalPlace(0, 5).secondInBottom);

    // In type 2 the sides share list rows, so the longer side sets the count: the larger of 3 and
    // 8 - 3. The other types use one row for each level.
    EXPECT_EQ(OrderBookExItemCount(2, 8, 3), 5) << "3 buy and 5 sell levels side by side";
    EXPECT_EQ(OrderBookExItemCount(2, 8, 5), 5);
    EXPECT_EQ(OrderBookExItemCount(0, 8, 3), 8);

    EXPECT_EQ(OrderBookExColumnCaption(0, 4, true), "К/П");
    EXPECT_EQ(OrderBookExColumnCaption(0, 6, true), "П/К");
    EXPECT_EQ(OrderBookExColumnCaption(2, 5, true), "К/П");
    EXPECT_EQ(OrderBookExColumnCaption(2, 8, true), "П/К");
    EXPECT_EQ(OrderBookExColumnCaption(0, 4, false), "Купля");
    EXPECT_EQ(OrderBookExColumnCaption(0, 5, false), "") << "the price column has an image, no caption";
}

TEST(OrderBookExExport, SnapshotHasTheShownColumnsAndTypedCells) {
    std::vector<SOrderBookRow> rows = FourLevels();
    SOrderBookExTotals totals;
    SOrderBookExOwnData own;
    // One order at 98 and three at 101 cover both forms of an own-order cell: a number for a
    // single order, and the text "12(3)" for 4 + 4 + 4 over three orders.
    own.orders = {{98, 5, 1}, {101, 4, 2}, {101, 4, 3}, {101, 4, 4}};
    MergeOrderBookExOwnData(rows, own, totals);
    SOrderBookExView view;
    view.diagonal[0].show = true;  // a time column
    view.diagonal[2].show = true;  // own buys
    SOrderBookExCellContext context;
    context.priceFormat = "%.1lf";
    SOrderBookExportData snapshot;
    snapshot.supersede = 0;
    FillOrderBookExExport(rows, view, 2, context, 1, snapshot);
    // The default diagonal list shows three columns, and the two switched on above make five.
    // Cells follow the order of the shown columns, so own buys are cell 1 and the price is cell 3.
    ASSERT_EQ(snapshot.columns.size(), 5u);
    EXPECT_EQ(snapshot.columns[0].format, SOrderBookExportColumn::kDateTime);
    EXPECT_EQ(snapshot.columns[1].header, "Своих покупок");
    EXPECT_EQ(snapshot.columns[3].format, SOrderBookExportColumn::kPrice);
    EXPECT_EQ(snapshot.columns[2].format, SOrderBookExportColumn::kGeneral);
    EXPECT_EQ(snapshot.supersede, 1);
    EXPECT_EQ(snapshot.priceDecimals, 1);
    ASSERT_EQ(snapshot.rows.size(), 4u);
    // A single order is exported with a numeric type, so the receiver can calculate with it; the
    // price is text, already formatted by the context.
    EXPECT_EQ(snapshot.rows[0][1].GetType(), CVarType(5).GetType()) << "one own order: the number";
    EXPECT_EQ(snapshot.rows[0][1].GetInt64(), 5);
    EXPECT_EQ(snapshot.rows[0][2].GetInt64(), 10);
    EXPECT_STREQ(snapshot.rows[0][3].GetString(), "98.0");
    EXPECT_TRUE(snapshot.rows[0][4].IsEmpty()) << "a buy level has no sell volume";
    EXPECT_TRUE(snapshot.rows[3][1].IsEmpty()) << "own buys are empty on a sell level";
    view.diagonal[8].show = true;  // own sells
    // Filling the same snapshot again replaces its rows. Row 3 now has a sixth cell, which the
    // first fill did not give it.
    FillOrderBookExExport(rows, view, 2, context, 1, snapshot);
    EXPECT_STREQ(snapshot.rows[3][5].GetString(), "12(3)");
}

TEST(OrderBookExColours, GradientDayRangeLastPriceRepoAndOwnOrders) {
    CTemplateData_OrderBookEx settings;
    // This is a reference into the settings, so the later changes to the colours reach the style
    // function without being set again.
    SOrderBookExColors& c = settings.GetColors();
    c.buyPrice = RGB(0, 200, 0);
    c.gradient = RGB(100, 100, 100);
    c.useGradient = true;
    // Five buy levels with prices rising down the list, then one sell level.
    std::vector<SOrderBookRow> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(Level(95 + i, 10, 0));
    rows.push_back(Level(101, 10, 1));
    const SOrderBookExQuoteMarks none;
    SOrderBookExCellStyle style;
    // The arguments after the rows are the boundary of 5, the book row, the list column counted
    // from 1, the repo flag and the day's quote marks. Column 1 is the buy volume, 2 the price and
    // 3 the sell volume.
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 4, 2, false, none, style));
    EXPECT_EQ(style.background, RGB(0, 200, 0)) << "next to the spread: the side colour";
    EXPECT_EQ(style.font, 4);
    // Row 0 is four levels from the spread: 0 + 100 * 4/5 = 80 and 200 - 100 * 4/5 = 120.
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 0, 2, false, none, style));
    EXPECT_EQ(style.background, RGB(80, 120, 80)) << "four rows out of five towards the gradient";

    // The marks hold the last price 101, the low 96 and the high 102. Row 0 at 95 is under the
    // low, and row 5 matches the last price.
    SOrderBookExQuoteMarks quote{true, 101, 96, 102};
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 0, 2, false, quote, style));
    EXPECT_EQ(style.font, 6) << "below the day's low";
    EXPECT_EQ(style.text, c.outsideHighLowText);
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 5, 2, false, quote, style));
    EXPECT_EQ(style.background, c.lastPrice) << "the last price's level";
    EXPECT_EQ(style.font, 7);

    // The outside-range look is chosen before the empty-level look. Row 0 has no volume but is not
    // darkened until the day's range is taken away.
    c.useGradient = false;
    rows[0].volume = 0;
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 0, 2, false, quote, style));
    EXPECT_EQ(style.background, c.outsideHighLow) << "outside the range even as an empty level";
    EXPECT_FALSE(style.darken);
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 0, 2, false, none, style));
    EXPECT_TRUE(style.darken) << "an empty level is darkened";

    // The buy volume column on a repo board takes the sell colours; its font stays the column's group.
    c.buyVolume = RGB(1, 2, 3);
    c.sellVolume = RGB(4, 5, 6);
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 1, 1, true, none, style));
    EXPECT_EQ(style.background, RGB(4, 5, 6));
    EXPECT_EQ(style.font, 2);
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 5, 1, false, none, style));
    EXPECT_EQ(style.background, c.row) << "a sell level under the buy volume column";
    EXPECT_EQ(style.font, 1);

    // An own order takes over the row's other cells too: column 3 is the sell volume, yet this buy
    // level shows the own-order colour there.
    rows[1].ownVolume = 3;
    ASSERT_TRUE(OrderBookExCellStyle(settings, rows, 5, 1, 3, false, none, style));
    EXPECT_EQ(style.background, c.ownOrdersColor);
    EXPECT_EQ(style.font, 8);
    // A false result means there is no such cell to style, so callers must check it before they
    // use the style.
    EXPECT_FALSE(OrderBookExCellStyle(settings, rows, 5, 1, 0, false, none, style)) << "the hidden column";
    EXPECT_FALSE(OrderBookExCellStyle(settings, rows, 5, 1, 4, false, none, style))
        << "beyond the shown ones";
    EXPECT_FALSE(OrderBookExCellStyle(settings, rows, 5, 6, 1, false, none, style)) << "no such row";
}

// Marks come before the number. The first flag blanks the whole text, the number included; the
// second governs the number alone, and a number of 0 is left out. The number brings its own
// leading space, hence two spaces after "(o)".
TEST(OrderBookExColours, PriceOverlayText) {
    SOrderBookRow row = Level(100, 1, 0);
    EXPECT_EQ(OrderBookExPriceOverlay(row, true, true, 7), " 7");
    row.marks[2] = true;
    EXPECT_EQ(OrderBookExPriceOverlay(row, true, true, 7), "(o)  7");
    row.marks[3] = true;
    EXPECT_EQ(OrderBookExPriceOverlay(row, true, false, 7), "(o) (v)");
    EXPECT_EQ(OrderBookExPriceOverlay(row, false, true, 7), "");
    EXPECT_EQ(OrderBookExPriceOverlay(row, true, true, 0), "(o) (v)");
}

// A stop-loss trades against its level and a take-profit with it: on a buy level the first sells
// and the second buys. The opposite switch swaps the order columns. An empty quantity just drops
// out of an order hint, leaving two spaces, and columns that trade nothing give no hint.
TEST(OrderBookExCells, HintsSayWhatAClickWouldDo) {
    struct SCase {
        int layout, kind, side;
        bool opposite;
        const char* quantity;
        const char* hint;
    } cases[] = {
        {0, 4, 0, false, "5", "Купить 5 по 99.5"},
        {0, 4, 0, true, "5", "Продать 5 по 99.5"},
        {0, 8, 1, false, "", "Продать  по 99.5"},
        {0, 5, 1, true, "5", "Продать 5 по 99.5"},  // a price column ignores the opposite switch
        {1, 0, 1, false, "5", "Продать 5 по 99.5"},
        {2, 10, 1, true, "5", "Купить 5 по 99.5"},
        {0, 12, 0, false, "5", "Выставить SL на продажу объёмом 5"},
        {1, 8, 0, false, "", "Выставить TP на куплю "},
        {2, 15, 1, false, "2", "Выставить TP на продажу объёмом 2"},
        {0, 3, 0, false, "5", ""},
        {1, 4, 0, false, "5", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(OrderBookExCellHint(c.layout, c.kind, c.side, c.opposite, c.quantity, "99.5"), c.hint)
            << "type " << c.layout << " kind " << c.kind;
}

TEST(OrderBookExCells, RowAreaOfTheTemplatesRowCount) {
    // A row is the font height of 13 plus 3. The flag takes one row off: 9 * 16 = 144, and a fifth
    // more is 172.8, cut to 172. Without it 10 * 16 = 160 gives 192.
    EXPECT_EQ(OrderBookExRowArea(10, true, 13), 172u) << "9 rows of 16 and a fifth more";
    EXPECT_EQ(OrderBookExRowArea(10, false, 13), 192u);
    EXPECT_EQ(OrderBookExRowArea(500, false, 13), OrderBookExRowArea(200, false, 13));
    // The result is unsigned, so a negative count has to be held at 0 before the multiplication or
    // it would wrap to a huge area.
    EXPECT_EQ(OrderBookExRowArea(-3, true, 13), 0u);
    EXPECT_EQ(OrderBookExRowArea(0, false, 13), 0u);
}

}  // namespace
