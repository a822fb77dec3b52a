// What the extended book's settings sheet decides without a window: the sample's cell looks and gradient, the
// stored row limit, column moves, the deviation sources, the day field and the price-step span.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/orderbook/OrderBookExSettings.h"

namespace {

// Rows 0 to 3 of the sample are sells and rows 4 to 7 buys, so the distance from the spread is 3
// minus the row or the row minus 4. Row 5 is one step out: 0 + 255/5 = 51, 100 + 155/5 = 131, 200
// + 55/5 = 211. The blended value is truncated, not the step: 7 fading to 0 gives 5.6 and so 5,
// where cutting the step of 1.4 first would leave 6.
TEST(OrderBookExSettings, SamplePricesFadeTowardTheGradientByFifthsAndTheLastPriceKeepsItsColour) {
    SOrderBookExColors colors;
    colors.useGradient = true;
    colors.showLast = true;
    colors.gradient = RGB(255, 255, 255);
    colors.buyPrice = RGB(0, 100, 200);
    colors.sellPrice = RGB(200, 0, 50);
    colors.lastPrice = RGB(1, 2, 3);
    // Row 4 is the last price; rows 5, 6, 7 go a fifth of the way further each (integer steps).
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 4, 1).background, RGB(1, 2, 3));
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 4, 1).font, 7);
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 5, 1).background, RGB(51, 131, 211));
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 6, 1).background, RGB(102, 162, 222));
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 7, 1).background, RGB(153, 193, 233));
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 7, 1).font, 6);
    // The sell side: row 3 at the spread is the full colour, row 0 outside the day's range.
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 3, 1).background, RGB(200, 0, 50));
    // Three steps out on the sell side: 200 + 55 * 3/5 = 233, 0 + 255 * 3/5 = 153 and 50 + 205 *
    // 3/5 = 173.
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 0, 1).background, RGB(233, 153, 173));
    // A gradient darker than the side truncates toward zero as well.
    EXPECT_EQ(OrderBookExGradientColor(RGB(255, 0, 7), RGB(0, 0, 0), 1), RGB(204, 0, 5));

    // With both switches off, row 4 falls back to the plain buy price look, and row 7 takes the
    // outside-range colour that the gradient had replaced.
    colors.useGradient = false;
    colors.showLast = false;
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 4, 1).background, colors.buyPrice);
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 4, 1).font, 4);
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 7, 1).background, colors.outsideHighLow);
}

// A volume colour fills a cell only on its own side: column 0 on buy rows, column 2 on sell rows.
// The opposite cell keeps the plain row colour.
TEST(OrderBookExSettings, SampleVolumeAndOwnOrderCells) {
    SOrderBookExColors colors;
    colors.buyVolume = RGB(1, 1, 1);
    colors.sellVolume = RGB(2, 2, 2);
    colors.ownOrdersColor = RGB(3, 3, 3);
    colors.ownOrdersText = RGB(4, 4, 4);
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 5, 0).background, RGB(1, 1, 1));
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 1, 0).background, colors.row);
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 1, 2).background, RGB(2, 2, 2));
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 5, 2).background, colors.row);
    // Row 2 carries an own order in every column; without its colour only the text and font change.
    for (int column = 0; column < 4; ++column) {
        const SOrderBookExSampleStyle own = OrderBookExSampleCellStyle(colors, 2, column);
        EXPECT_EQ(own.background, RGB(3, 3, 3));
        EXPECT_EQ(own.text, RGB(4, 4, 4));
        EXPECT_EQ(own.font, 8);
    }
    // The loop above relied on this switch being on by default. Row 2 is a sell row, so its column
    // 2 falls back to the sell volume colour.
    colors.useOwnOrdersColor = false;
    EXPECT_EQ(OrderBookExSampleCellStyle(colors, 2, 2).background, RGB(2, 2, 2));
}

// The result is the same font number that the sample cell style reports, such as 7 for the last
// price and 8 for own orders.
TEST(OrderBookExSettings, TheTallestFontGivesTheRowsAndTheLastPriceCountsOnlyWhenShown) {
    SOrderBookExColors colors;
    for (LOGFONT* font : {&colors.rowFont, &colors.buyVolumeFont, &colors.sellVolumeFont,
                          &colors.dealVolumeFont, &colors.buyPriceFont, &colors.outsideHighLowFont})
        font->lfHeight = -11;
    // Heights are compared by magnitude, because LOGFONT allows both signs: -20 beats 14 and -14.
    // Once the last price is hidden, 14 and -14 tie and the lower number, 5, wins over 8.
    colors.lastPriceFont.lfHeight = -20;
    colors.sellPriceFont.lfHeight = 14;
    colors.ownOrdersFont.lfHeight = -14;
    EXPECT_EQ(OrderBookExTallestFont(colors), 7);
    colors.showLast = false;
    EXPECT_EQ(OrderBookExTallestFont(colors), 5);  // the first of two as tall
}

TEST(OrderBookExSettings, TheRowLimitIsHeldTo200AndNothingMeansNoLimit) {
    // Text without a number gives 0, the same as a typed 0. A number too long for an int must end
    // at the cap of 200 and not wrap.
    const std::pair<const char*, int> cases[] = {
        {"500", 200}, {"200", 200}, {"37", 37}, {"", 0}, {"abc", 0}, {"0", 0}, {"99999999999999999999", 200}};
    for (const auto& [text, stored] : cases) EXPECT_EQ(OrderBookExRowLimit(text), stored) << text;
}

TEST(OrderBookExSettings, ColumnsMoveWithinTheirLayoutAndNotPastTheEnds) {
    SOrderBookExView view;
    const SOrderBookExView before = view;
    // The span points into the view's own array, so a move through it changes the view directly.
    std::span<SOrderBookExColumn> vertical = OrderBookExLayoutColumns(view, 1);
    ASSERT_EQ(vertical.size(), 10u);
    // A refused move returns false and leaves the order as it was; an index of -1 is refused like
    // a step off either end.
    EXPECT_FALSE(MoveOrderBookExColumn(vertical, 0, -1));
    EXPECT_FALSE(MoveOrderBookExColumn(vertical, 9, 1));
    EXPECT_FALSE(MoveOrderBookExColumn(vertical, -1, 1));
    EXPECT_EQ(view.vertical, before.vertical);
    // A move swaps two neighbours: the column at 3 goes to 2 and the one at 2 goes to 3.
    EXPECT_TRUE(MoveOrderBookExColumn(vertical, 3, -1));
    EXPECT_EQ(view.vertical[2], before.vertical[3]);
    EXPECT_EQ(view.vertical[3], before.vertical[2]);
    EXPECT_EQ(view.diagonal, before.diagonal);
    EXPECT_EQ(OrderBookExLayoutColumns(view, 2).size(), 18u);
    EXPECT_EQ(OrderBookExLayoutColumns(view, 0).size(), 15u);
}

// The third source depends on the board code. An unknown or empty code gets the two basic ones.
TEST(OrderBookExSettings, BoardsWithPriceLimitsOfferThreeDeviationSources) {
    EXPECT_EQ(OrderBookExDeviationSources("PSFU").size(), 3u);
    EXPECT_EQ(OrderBookExDeviationSources("PSOP").back(), "Лимиты");
    EXPECT_EQ(OrderBookExDeviationSources("TQBR"), (std::vector<std::string>{"Последняя", "Ask-Bid"}));
    EXPECT_EQ(OrderBookExDeviationSources("").size(), 2u);
}

TEST(OrderBookExSettings, TheDayFieldReadsSignedNumbersOnly) {
    // The starting 7 shows that a failed parse leaves the caller's value alone, be it for empty
    // text, trailing letters or a number beyond int.
    int days = 7;
    EXPECT_FALSE(ParseOrderBookExDays("", days));
    EXPECT_FALSE(ParseOrderBookExDays("3x", days));
    EXPECT_FALSE(ParseOrderBookExDays("99999999999", days));
    EXPECT_EQ(days, 7);
    EXPECT_TRUE(ParseOrderBookExDays("-4", days));
    EXPECT_EQ(days, -4);
    // A comma works as the decimal separator. Unreadable text gives 0, which the caller can't tell
    // from a typed 0.
    EXPECT_DOUBLE_EQ(ParseOrderBookExDeviation("1,25"), 1.25);
    EXPECT_DOUBLE_EQ(ParseOrderBookExDeviation("x"), 0);
}

TEST(OrderBookExSettings, TheSpanCountsWholePriceSteps) {
    // In doubles 5.1 / 0.1 comes out just under 51, so plain truncation would lose a step and give
    // 50.
    EXPECT_EQ(OrderBookExPriceSteps(100.0, 105.1, 0.1), 51);
    EXPECT_EQ(OrderBookExPriceSteps(105.1, 100.0, 0.1), 51);
    // A zero step must be caught before the division; the span then counts 0 steps.
    EXPECT_EQ(OrderBookExPriceSteps(100.0, 105.0, 0), 0);
}

}  // namespace
