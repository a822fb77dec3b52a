#pragma once
// What the order ticket decides when it sends or cancels an order, without a window: the first
// missing value of the form, the side, limit and remainder codes a market reads, the transaction type
// that cancels an order on its board, the trading calendar's next trading day and the yield of a
// TOD/TOM swap, and the search of a long broker-reference list.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/server/OrderGate.h"

namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

namespace QvOrder {

// A row's field as text: empty when the table lacks the field or the value is empty.
std::string RowFieldText(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field);

// ---- the form's checks ----

// What the checks read of the form; a control that is hidden counts as absent.
struct SFormCheck {
    std::string market;
    std::string transaction;
    bool hasAccount = true;    // the client has an account on the market
    bool ownConnector = true;  // connectors off and the selected one the server's own
    bool instrumentEmpty = false;
    bool accountEmpty = false;
    bool priceEmpty = false, priceActive = false;  // enabled and visible
    bool quantityEmpty = false, quantityShown = false;
    bool pftsFromEmpty = false, pftsFromShown = false;
    bool pftsToEmpty = false, pftsToShown = false;
    bool bexRateEmpty = false, bexRateActive = false;
    bool discountEmpty = false, discountShown = false;
    bool priceShown = false;
    bool rateEmpty = false;
    bool termEmpty = false;
    // The market's families.
    bool repo = false, eqRepo = false, psRepo = false, auction = false;
};
// The first failed check: its text's string id and the control to focus (0: none). Text 0: none.
struct SFormError {
    unsigned text = 0;
    int focus = 0;
};
SFormError CheckOrderForm(const SFormCheck& form);

// ---- the codes of an order row ----

// The description's remainder mode: 1 queue, 2 immediate or cancel, 3 cancel the rest, 4 counter.
int RemainderMode(int selection, bool marketPriceChecked, bool counterCaption);

// ---- cancelling an order ----

struct SCancelInputs {
    std::string board;
    bool shareFamily = false;  // equity, negotiated, REPO or exchange REPO board, or CNGD
    bool brokerMarket = false;
    int orderType = 0;  // I_ORDER_TYPE
    int system = 24;    // I_SYSTEM: 24 trading system, 25 trader
};
// The catalog type of the transaction that cancels the order on its board.
int CancelTransactionType(const SCancelInputs& in);
// An order to a trader on the broker's market, of a client of those broker statuses, is withdrawn by
// the broker's own transaction at once.
bool IsBrokerCancelPath(int system, const std::string& board, int brokerStatus);

// ---- the trading calendar ----

// A day's I_STATUS in the calendar: 210 closes a weekday, 209, 211 and 212 open a weekend day.
bool IsTradingDay(std::chrono::weekday day, int status);
// "dd.mm.yyyy" of the calendar's I_DATE.
std::string CalendarDate(std::chrono::year_month_day date);
// Days from `today` to the next trading day, at least 1; a calendar that closes every day stops at a
// year (366).
using CalendarStatus = std::function<int(std::chrono::year_month_day date)>;
int DaysToNextTradingDay(std::chrono::year_month_day today, const CalendarStatus& statusOf);
constexpr int kCalendarHorizon = 366;
// The swap price as a yearly rate over `days` against the base rate; none for a base of 0.
std::optional<double> SwapYield(double price, int days, double baseRate);

// ---- the broker-reference search ----

constexpr std::size_t kBrokerRefHits = 1000;
// The items that contain `text` in any letter case (CP1251), in list order, at most kBrokerRefHits;
// an empty text matches every item. `stopRequested` is asked before every tenth item: false when it
// answered true and the search ended without its hits.
bool SearchBrokerRefs(const std::vector<std::string>& list, const std::string& text,
                      std::vector<std::string>& hits, const std::function<bool()>& stopRequested);

}  // namespace QvOrder
