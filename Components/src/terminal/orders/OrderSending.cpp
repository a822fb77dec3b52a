/*
 * Pure decisions for the order ticket, worked out from values that the caller has already read
 * from the form, an order row or the calendar. Results come back as plain codes, counts or texts,
 * and the caller turns them into messages, focus or a transaction. Nothing is kept between calls;
 * the day search and the broker-reference search also ask a callback while they run.
 */
#include "terminal/orders/OrderSending.h"

#include <cstdio>

#include "platform/text/Text.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/Table.h"

namespace QvOrder {

namespace {

// The form's controls that a failed check focuses.
constexpr int kPriceControl = 1005;
constexpr int kQuantityControl = 1018;
constexpr int kPftsToControl = 1025;
constexpr int kBexRateControl = 1082;

}  // namespace

// A value that is no text is converted to VT_BSTR first; a failed conversion gives the same empty
// result as a missing column, so callers cannot tell them apart.
std::string RowFieldText(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    const int column = table.GetColumnIndex(field, -1);
    if (column < 0) return {};
    CVarType value = row.GetField(static_cast<unsigned>(column));
    if (value.IsEmpty()) return {};
    if (const char* text = value.GetString()) return text;
    if (!value.ChangeType(VT_BSTR)) return {};
    const char* text = value.GetString();
    return text ? text : "";
}

// The order of the tests decides which message the user sees when several values are missing.
SFormError CheckOrderForm(const SFormCheck& f) {
    if (!f.hasAccount && f.ownConnector) return {40000, 0};
    if (f.instrumentEmpty) return {40002, 0};
    if (f.accountEmpty && f.ownConnector) return {40003, 0};
    const bool repoFamily = f.repo || f.eqRepo || f.psRepo;
    if (f.priceEmpty && f.priceActive && !repoFamily && !f.auction) return {40004, kPriceControl};
    if (f.market != "PFTS" && f.transaction != "NEGDEAL" && !repoFamily && f.quantityShown && f.quantityEmpty)
        return {40007, kQuantityControl};
    if (f.market == "PFTS" && ((f.pftsFromShown && f.pftsFromEmpty) || (f.pftsToShown && f.pftsToEmpty)))
        return {40007, kPftsToControl};
    if (f.market == "BEX" && f.bexRateActive && f.bexRateEmpty) return {175, kBexRateControl};
    if (f.repo) {
        // Each term counts 0 or 1, and a hidden control counts 0. One empty value passes; discount
        // and quantity both empty make 2 and give 40133.
        const int empty = (f.discountShown && f.discountEmpty) + (f.quantityShown && f.quantityEmpty) +
                          (f.priceShown && f.priceEmpty);
        if (empty >= 2) return {40133, 0};
    }
    if (f.eqRepo || f.psRepo) {
        // The rate is required, but quantity and price can stand in for each other.
        if (f.rateEmpty || (f.quantityEmpty && f.priceEmpty)) return {162, 0};
        if (f.psRepo && f.termEmpty) return {163, 0};
    }
    return {};
}

int RemainderMode(int selection, bool marketPriceChecked, bool counterCaption) {
    // Tested first, so a counter order gives 4 whatever the selection is.
    if (marketPriceChecked && counterCaption) return 4;
    if (selection == 1) return 2;
    if (selection == 2) return 3;
    return 1;
}

int CancelTransactionType(const SCancelInputs& in) {
    if (in.shareFamily) return in.orderType == 54 ? 6 : 8;
    if (in.brokerMarket) return 4;
    return in.system == 25 && in.board == "FEV" ? 4 : 2;
}

bool IsBrokerCancelPath(int system, const std::string& board, int brokerStatus) {
    return system == 25 && board == "BROK" &&
           (brokerStatus == 1 || brokerStatus == 3 || brokerStatus == 4 || brokerStatus == -1);
}

// An unlisted status leaves the usual week: status 0 is open on Monday and closed on Saturday.
bool IsTradingDay(std::chrono::weekday day, int status) {
    const bool weekend = day == std::chrono::Saturday || day == std::chrono::Sunday;
    if (weekend) return status == 209 || status == 211 || status == 212;
    return status != 210;
}

std::string CalendarDate(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%2.2u.%2.2u.%4.4d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

// Today's own status is not asked. From a Friday without special statuses, Saturday and Sunday are
// passed and Monday returns 3.
int DaysToNextTradingDay(std::chrono::year_month_day today, const CalendarStatus& statusOf) {
    std::chrono::sys_days day{today};
    for (int n = 1; n < kCalendarHorizon; ++n) {
        day += std::chrono::days{1};
        if (IsTradingDay(std::chrono::weekday{day}, statusOf(std::chrono::year_month_day{day}))) return n;
    }
    return kCalendarHorizon;
}

// A price of 0.1 over 1 day against a base of 100 gives 3650 / 100 = 36.5. The guard keeps the
// divisor from being zero.
std::optional<double> SwapYield(double price, int days, double baseRate) {
    if (baseRate == 0 || days <= 0) return std::nullopt;
    return price * 36500 / (days * baseRate);
}

bool SearchBrokerRefs(const std::vector<std::string>& list, const std::string& text,
                      std::vector<std::string>& hits, const std::function<bool()>& stopRequested) {
    hits.clear();
    hits.reserve(kBrokerRefHits);
    const std::string wanted = platform::text::ToUpperCp1251(text);
    std::string upper;
    for (std::size_t i = 0; i < list.size() && hits.size() < kBrokerRefHits; ++i) {
        // First asked at index 9, so a list of nine items or fewer cannot be stopped. The hits are
        // cleared on a stop so that no partial result is taken for a full one.
        if (i % 10 == 9 && stopRequested && stopRequested()) {
            hits.clear();
            return false;
        }
        const std::string& item = list[i];
        if (wanted.empty()) {
            hits.push_back(item);
            continue;
        }
        // The buffer is reused between items; resizing it to the item leaves no characters of a
        // longer one before it.
        upper.resize(item.size());
        for (std::size_t c = 0; c < item.size(); ++c) upper[c] = platform::text::ToUpperCp1251(item[c]);
        if (upper.find(wanted) != std::string::npos) hits.push_back(item);
    }
    return true;
}

}  // namespace QvOrder
