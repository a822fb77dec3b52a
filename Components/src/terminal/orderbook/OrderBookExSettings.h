#pragma once
// What the extended order book's settings sheet and its pages decide without a window: the look of
// the colour page's sample cells (with the gradient of the price column), the row limit as the view
// page stores it, the moves of a layout's columns, the deviation sources a board offers, the day field
// of the trade parameters and the price-step span of a book.

#include <span>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/templates/OrderBookExTemplate.h"
#include "terminal/templates/TemplateNameCheck.h"

// The sheet's modes: the window's own settings, a stored template edited, a new template.
constexpr int kOrderBookExSettingsOwn = kTemplateSheetOwn;
constexpr int kOrderBookExSettingsEdit = kTemplateSheetEdit;
constexpr int kOrderBookExSettingsNew = kTemplateSheetNew;

// Above this span of price steps the book cannot show its empty price rows.
constexpr int kMaxOrderBookExStepsWithEmptyRows = 50;

// A sample cell of the colour page: its background, text colour and which of the nine fonts draws it
// (the order of SOrderBookExCellStyle's fonts). Rows 0 to 3 are the sell side, 4 to 7 the buy side;
// columns are buy volume, price, sell volume and SL.
struct SOrderBookExSampleStyle {
    COLORREF background = 0;
    COLORREF text = 0;
    int font = 0;
};
SOrderBookExSampleStyle OrderBookExSampleCellStyle(const SOrderBookExColors& colors, int row, int column);

// The price colour `distance` rows away from the spread: each row moves a fifth of the way from the
// side's colour to the gradient colour (integer steps, as the book draws them).
COLORREF OrderBookExGradientColor(COLORREF side, COLORREF gradient, int distance);

// The nine fonts of the sample, in the order of SOrderBookExCellStyle's fonts.
std::vector<const LOGFONT*> OrderBookExSampleFonts(const SOrderBookExColors& colors);
// The index among them of the tallest font (the last-price font only with "showlast"), the first on a
// tie: it gives the sample its row height.
int OrderBookExTallestFont(const SOrderBookExColors& colors);

// The row-limit field's text as stored: a decimal number (0 when empty or not a number) held to 200.
int OrderBookExRowLimit(const std::string& text);

// The column list of a layout (0 diagonal, 1 vertical, 2 horizontal).
std::span<SOrderBookExColumn> OrderBookExLayoutColumns(SOrderBookExView& view, int layout);
// Swaps entry `index` with its neighbour `by` (-1 up, +1 down); false, nothing changed, at the ends.
bool MoveOrderBookExColumn(std::span<SOrderBookExColumn> columns, int index, int by);

// The deviation sources of limit orders at market that the board offers: "Последняя", "Ask-Bid" and,
// on the boards with price limits (PSFU, PSOP), "Лимиты".
std::vector<std::string> OrderBookExDeviationSources(const std::string& board);

// The day field read as a signed number; false (days untouched) when it is empty or not a number.
bool ParseOrderBookExDays(const std::string& text, int& days);
// A value field read as a decimal number; text that is not a number gives 0.
double ParseOrderBookExDeviation(const std::string& text);

// The price steps between the first and the last level's price (0 without a step or two levels).
int OrderBookExPriceSteps(double firstPrice, double lastPrice, double step);
