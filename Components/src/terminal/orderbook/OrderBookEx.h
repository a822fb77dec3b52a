#pragma once
// What the extended order book decides without a window: the order of its rows and the boundary
// between the two sides, the merge of the user's own orders, stops, take-profits, alerts, latest deal
// and position into the levels, the mapping of list rows and shown columns to levels, the count of
// book changes that a rebuild catches up with, and the rule that prices an order from the template's
// trade parameters.

#include <atomic>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/templates/OrderBookExTemplate.h"

// The user's own data of the book's instrument as the bound tables give it at a merge.
struct SOrderBookExOwnData {
    struct SLevelItem {
        double price = 0;
        std::int32_t quantity = 0;
        std::int64_t id = 0;
    };
    struct SStop {
        double marketLevel = 0;
        double alertLevel = 0;
        std::int32_t quantity = 0;
        std::int32_t system = 0;  // 2: a price alert
        std::int64_t id = 0;
    };

    // The quote row's day low, day high and open (0 when the table lacks them) and side totals.
    double dayLow = 0;
    double dayHigh = 0;
    double open = 0;
    std::uint32_t bidTotal = 0;
    std::uint32_t askTotal = 0;
    // Only when the positions table has I_AVER: the first position's average price (0 without one).
    bool hasAverage = false;
    double average = 0;
    // The latest own deal; direction 3 is a buy.
    bool hasDeal = false;
    double dealPrice = 0;
    std::int32_t dealDirection = 0;
    std::vector<SLevelItem> orders;
    std::vector<SStop> stops;
    std::vector<SLevelItem> takeProfits;
};

// The side totals shown under the volume columns.
struct SOrderBookExTotals {
    // Taken from the quote row's I_BIDTOTALSIZE / I_ASKTOTALSIZE rather than summed from the levels.
    bool firstFromTable = false;
    bool secondFromTable = false;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::string firstText;
    std::string secondText;
};

// Levels are one price when they differ by at most 1e-8 of the larger of 1 and their sizes.
bool IsSameLevelPrice(double a, double b);

// Orders the fetched rows (by side and rising price with `hideRows`, by side and falling price for a
// BEX instrument), collects the market makers the rows name, and returns the first-side row count:
// the index of the first sell row, or with falling prices the number of rows from it on; every row
// when there is no sell row.
int PrepareOrderBookExRows(std::vector<SOrderBookRow>& rows, bool hideRows, bool bexKind, bool incPrices,
                           std::unordered_set<std::string>& marketMakers);

// Cumulative volumes, side totals, the four marks and the own data, laid onto the levels. The walk
// starts at the boundary between the sides on both; every match uses IsSameLevelPrice.
void MergeOrderBookExOwnData(std::vector<SOrderBookRow>& rows, const SOrderBookExOwnData& own,
                             SOrderBookExTotals& totals);

// The index in `columns` of the (n+1)-th shown entry; -1 for a negative n, the entry count when too few
// are shown.
int OrderBookExVisibleColumnIndex(std::span<const SOrderBookExColumn> columns, int n);

// The level shown in list row `row` under shown column `column` (1-based; 0 is the hidden column), or
// -1. `layout` is the template's view type, `horizontal` its column list for view type 2, `incPrices`
// whether prices rise down the list, `rowCount` the levels and `firstSide` the first-side row count.
int OrderBookExListRowToBookRow(int row, int column, int layout,
                                std::span<const SOrderBookExColumn> horizontal, bool incPrices, int rowCount,
                                int firstSide);

// The number of changes a view has seen and the number its rows were built at. Notifications bump it
// from the monitor's calls, the timer and settings changes; a rebuild takes all bumps at once.
class COrderBookExChanges {
public:
    void Bump() { m_changes.fetch_add(1); }
    // True, once, when something changed since the last true.
    bool TakeRebuild() {
        const int now = m_changes.load();
        return m_built.exchange(now) != now;
    }
    int GetChanges() const { return m_changes.load(); }

private:
    std::atomic<int> m_changes{0};
    std::atomic<int> m_built{0};
};

// What the order price rule reads of the instrument's quote and descriptor.
struct SOrderPriceQuote {
    double last = 0;
    double ask = 0;
    double bid = 0;
    // The price limits of a derivatives board; 0 elsewhere.
    double lower = 0;
    double upper = 0;
};
struct SOrderPriceInstrument {
    bool known = false;  // the model knows the instrument (its minimum step is valid)
    double step = 0;
    bool derivatives = false;
};

// Whole minimum steps of a deviation: rounded down for a buy, up for a sell, exactly on decimal steps
// (0.3 over a step of 0.1 is three steps, not 2.9999...).
double RoundDeviationToSteps(double deviation, double step, bool buy);

// Prices an order by the template's trade parameters: with `limitPart` a limit order at market priced
// off the quote, else an order at `basePrice`. `price` is written only where the rule sets it.
void ApplyOrderPriceRule(const SOrderBookExTradeParams& params, const SOrderPriceQuote& quote,
                         const SOrderPriceInstrument& instrument, double& price, bool limitPart, bool buy,
                         double basePrice);

// ---- columns and cells ----

// What a column kind of a view type shows, and on the rows of which side (-1: every row).
enum class EOrderBookExContent {
    kNone,
    kVolume,
    kCumulative,
    kPrice,
    kOwn,
    kStopLoss,    // the stop-losses of the level (its conditional volume)
    kTakeProfit,  // the take-profits of the level (its stop volume)
    kYield,
    kTime,
    kProfit,  // the difference to the latest own deal
    kMarketMaker,
};
struct SOrderBookExColumnContent {
    EOrderBookExContent content = EOrderBookExContent::kNone;
    int side = -1;
};
SOrderBookExColumnContent OrderBookExColumnContent(int layout, int kind);

// The column list of the template's current view type.
std::span<const SOrderBookExColumn> OrderBookExColumns(const SOrderBookExView& view);
// The kind of the shown column `column` (1-based list column), or -1 when there is none.
int OrderBookExShownKind(const SOrderBookExView& view, int column);
// The top strip shows only in the vertical view, unless its columns are exactly volume and price.
bool OrderBookExTopListVisible(const SOrderBookExView& view);
// The list's item count: the rows, or in the horizontal view the longer of the two sides.
int OrderBookExItemCount(int layout, int rowCount, int firstSide);

// Where a shown column's header carries a side total.
struct SOrderBookExTotalPlace {
    bool firstInBottom = false;
    bool firstInTop = false;  // in the book's own header when the top strip is hidden
    bool secondInBottom = false;
};
SOrderBookExTotalPlace OrderBookExTotalPlace(int layout, int kind);
// The header caption of a kind: the catalogue's, with the repo boards' "К/П" and "П/К" over the
// two volume columns; a price column has none.
std::string OrderBookExColumnCaption(int layout, int kind, bool repo);

// What the cell texts need beyond the row.
struct SOrderBookExCellContext {
    const char* priceFormat = "%.6lf";
    std::string today;         // the local date as FormatLocalDate writes it
    bool hasPosition = false;  // the position panel reports a position other than 0
};
// The cell's text; empty when the row is not of the column's side or the value is not shown.
std::string OrderBookExCellText(const SOrderBookRow& row, SOrderBookExColumnContent column,
                                const SOrderBookExCellContext& context);

// The live export's snapshot of the rows: a column per shown entry, a cell per row and shown column.
void FillOrderBookExExport(const std::vector<SOrderBookRow>& rows, const SOrderBookExView& view,
                           int firstSide, const SOrderBookExCellContext& context, int priceDecimals,
                           SOrderBookExportData& snapshot);

// One cell's colours and which of the book's nine fonts draws it (0 row, 1 buy volume, 2 sell volume,
// 3 deal volume, 4 buy price, 5 sell price, 6 outside the day's range, 7 last price, 8 own orders).
struct SOrderBookExCellStyle {
    COLORREF background = 0;
    COLORREF text = 0;
    int font = 0;
    // The background is an empty level's: the window layer darkens it.
    bool darken = false;
};
// The instrument's quote as the colours read it.
struct SOrderBookExQuoteMarks {
    bool found = false;
    double last = 0;
    double low = 0;
    double high = 0;
};
// False (the row style only) for column 0, a column beyond the shown ones or a list row without a level.
bool OrderBookExCellStyle(const CTemplateData_OrderBookEx& settings, const std::vector<SOrderBookRow>& rows,
                          int firstSide, int listRow, int column, bool repo,
                          const SOrderBookExQuoteMarks& quote, SOrderBookExCellStyle& style);
// The text drawn over a price cell: "(o)" and "(v)" for the open and average marks, then the last
// deal's volume when the level is the last price. Empty without "showlast".
std::string OrderBookExPriceOverlay(const SOrderBookRow& row, bool showLast, bool atLastPrice,
                                    std::int64_t lastVolume);

// The hint of a cell: what a click on it would do. `quantity` is the command panel's quantity text
// (empty without the panel), `price` the level's price as the instrument writes it; empty for columns
// a click does not trade from.
std::string OrderBookExCellHint(int layout, int kind, int rowSide, bool oppositeOrder,
                                const std::string& quantity, const std::string& price);

// The height of the rows the template fixes: rows x (font height + 3) and a fifth more; the row count
// is held to 0..200 and one row goes to the top strip when it shows.
unsigned OrderBookExRowArea(int rowsCount, bool topListVisible, int fontHeight);

// Whether the board the last extended book bound has no stop-loss (take-profit) table; the placement
// and removal of those orders refuse while it is set. Shared by every book of the run.
bool IsStopLossUnavailable();
bool IsTakeProfitUnavailable();
void SetConditionalOrdersAvailability(bool stopLossTable, bool takeProfitTable);
