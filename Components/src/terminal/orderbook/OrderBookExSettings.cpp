/*
 * Answers the settings sheet's questions with plain functions over the values passed in, keeping
 * no state between calls. The sample style names its font by an index into the list from
 * OrderBookExSampleFonts, and the tallest-font search walks that same list, so all three depend on
 * one order. The text readers differ in strictness: the row limit accepts any leading number,
 * while the day field refuses trailing text.
 */
#include "terminal/orderbook/OrderBookExSettings.h"
#include "terminal/foundation/TypedNumber.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

COLORREF OrderBookExGradientColor(COLORREF side, COLORREF gradient, int distance) {
    // `f` is the side colour's share in fifths: with side 200, gradient 100 and distance 2 it is
    // 3, so the channel is 100 + 100 * 3 / 5 = 160. Distance 0 gives the side colour and 5 the
    // gradient; beyond that range the result overshoots.
    const int f = 5 - distance;
    const auto channel = [&](int c, int g) { return static_cast<BYTE>(g + (c - g) * f / 5); };
    return RGB(channel(GetRValue(side), GetRValue(gradient)), channel(GetGValue(side), GetGValue(gradient)),
               channel(GetBValue(side), GetBValue(gradient)));
}

// Later choices override earlier ones: the plain row style, then the volume or price column, and
// last the own-order row, which changes text and font in every column but the background only with
// its flag.
SOrderBookExSampleStyle OrderBookExSampleCellStyle(const SOrderBookExColors& c, int row, int column) {
    SOrderBookExSampleStyle style{c.row, c.rowText, 0};
    const bool sell = row < 4;
    if (column == 0 && !sell) style = {c.buyVolume, c.buyVolumeText, 1};
    if (column == 2 && sell) style = {c.sellVolume, c.sellVolumeText, 2};
    if (column == 1) {
        const COLORREF side = sell ? c.sellPrice : c.buyPrice;
        const COLORREF gradient = OrderBookExGradientColor(side, c.gradient, sell ? 3 - row : row - 4);
        if (row == 0 || row == 7)
            style = {c.useGradient ? gradient : c.outsideHighLow, c.outsideHighLowText, 6};
        else if (row == 4 && c.showLast)
            style = {c.lastPrice, c.lastPriceText, 7};
        else if (sell)
            style = {c.useGradient ? gradient : c.sellPrice, c.sellPriceText, 5};
        else
            style = {c.useGradient ? gradient : c.buyPrice, c.buyPriceText, 4};
    }
    // The sample row that carries an own order.
    if (row == 2) {
        style.text = c.ownOrdersText;
        style.font = 8;
        if (c.useOwnOrdersColor) style.background = c.ownOrdersColor;
    }
    return style;
}

std::vector<const LOGFONT*> OrderBookExSampleFonts(const SOrderBookExColors& c) {
    return {&c.rowFont,       &c.buyVolumeFont,      &c.sellVolumeFont, &c.dealVolumeFont, &c.buyPriceFont,
            &c.sellPriceFont, &c.outsideHighLowFont, &c.lastPriceFont,  &c.ownOrdersFont};
}

int OrderBookExTallestFont(const SOrderBookExColors& colors) {
    const std::vector<const LOGFONT*> fonts = OrderBookExSampleFonts(colors);
    int chosen = 0;
    long tallest = -1;
    for (int i = 0; i < static_cast<int>(fonts.size()); ++i) {
        if (i == 7 && !colors.showLast) continue;
        const long height = std::labs(static_cast<long>(fonts[static_cast<size_t>(i)]->lfHeight));
        // Starting from -1 lets font 0 win even with height 0, and the strict comparison keeps the
        // earlier font on a tie.
        if (height > tallest) tallest = height, chosen = i;
    }
    return chosen;
}

int OrderBookExRowLimit(const std::string& text) {
    char* end = nullptr;
    // "12abc" gives 12 and "-5" is raised to 0.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    return static_cast<int>(std::clamp<long>(value, 0, kMaxOrderBookExRows));
}

std::span<SOrderBookExColumn> OrderBookExLayoutColumns(SOrderBookExView& view, int layout) {
    // The span refers to the view's own columns, so a move made through it changes the view
    // itself.
    if (layout == 1) return view.vertical;
    if (layout == 2) return view.horizontal;
    return view.diagonal;
}

bool MoveOrderBookExColumn(std::span<SOrderBookExColumn> columns, int index, int by) {
    const int to = index + by;
    const int count = static_cast<int>(columns.size());
    if (index < 0 || index >= count || to < 0 || to >= count) return false;
    std::swap(columns[static_cast<size_t>(index)], columns[static_cast<size_t>(to)]);
    return true;
}

std::vector<std::string> OrderBookExDeviationSources(const std::string& board) {
    std::vector<std::string> sources = {"Последняя", "Ask-Bid"};
    if (board == "PSFU" || board == "PSOP") sources.push_back("Лимиты");
    return sources;
}

bool ParseOrderBookExDays(const std::string& text, int& days) {
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    days = static_cast<int>(value);
    return true;
}

double ParseOrderBookExDeviation(const std::string& text) { return TypedNumberOr(text, 0); }

int OrderBookExPriceSteps(double firstPrice, double lastPrice, double step) {
    if (!(step > 0)) return 0;
    const double steps = std::fabs(lastPrice - firstPrice) / step;
    // Rounding absorbs binary fractions: from 100.0 to 100.3 by 0.1 the quotient falls just below
    // 3, and cutting it would lose a step.
    return std::isfinite(steps) ? static_cast<int>(std::min(std::lround(steps), long{INT32_MAX})) : 0;
}
