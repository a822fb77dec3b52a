/*
 * Works out the values of a BEX order from plain data; CBexInstruments is the one part that keeps
 * state, in four maps filled by Add. ParseBexDate serves two sides: it sorts the paying dates in
 * those maps and starts the term calculation. There BexTermDays moves the start day through
 * AddBexTradingDays, which asks the caller's calendar for the status of each day it tests. The
 * amount, firm and cancelling functions depend on their arguments alone and can be called in any
 * order. FillBexOrderRow splits an order between row fields and a list of typed figures.
 */
#include "terminal/orders/BexOrder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "terminal/tables/Table.h"

namespace QvOrder {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Reads digits from `at` and leaves `at` just behind them. It stops after nine digits, because
// 999999999 still fits an int and a tenth digit could overflow it. Returns false, with value 0,
// when no digit stands at the position.
bool ReadNumber(const std::string& text, size_t& at, int& value) {
    const size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
        value = value * 10 + (text[at++] - '0');
    return at > start;
}

}  // namespace

std::optional<year_month_day> ParseBexDate(const std::string& text) {
    size_t at = 0;
    int day = 0, month = 0, year = 0;
    // The separator is skipped without being looked at, so `at` must still lie inside the text.
    // "05.03.2024" reads as 5, 3 and 2024, and whatever follows the year is ignored.
    if (!ReadNumber(text, at, day) || at >= text.size()) return std::nullopt;
    ++at;
    if (!ReadNumber(text, at, month) || at >= text.size()) return std::nullopt;
    ++at;
    if (!ReadNumber(text, at, year)) return std::nullopt;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Turns down combinations the calendar lacks, such as 31.04.2024 or month 0.
    if (!date.ok()) return std::nullopt;
    return date;
}

// ---- the instruments ----

bool CBexInstruments::SDateLess::operator()(const std::string& a, const std::string& b) const {
    const auto da = ParseBexDate(a), db = ParseBexDate(b);
    // The byte comparison separates different texts of one date, such as "1.3.2024" and
    // "01.03.2024"; without it the set would take them for one element and drop the second.
    if (da && db) return *da != *db ? *da < *db : a < b;
    if (da || db) return da.has_value();
    return a < b;
}

bool CBexInstruments::TypeFitsKind(int instrumentType, int kind) {
    if (kind == kBexAddressed) return instrumentType == 2 || instrumentType == 3;
    if (kind == kBexNonAddressed) return instrumentType == 1;
    // With any other kind, Add still records the code and the date but no name.
    return false;
}

void CBexInstruments::Add(const std::string& issuer, const std::string& settleCode,
                          const std::string& payDate, const std::string& name, int instrumentType, int kind) {
    m_settleCodes[issuer].insert(settleCode);
    // An empty paying date is stored as well; PayDates leaves it out when listing.
    m_payDates[{issuer, settleCode}].insert(payDate);
    if (!TypeFitsKind(instrumentType, kind) || payDate.empty()) return;
    const SKey key{issuer, payDate, settleCode};
    // The two maps treat repeats differently: the assignment lets a later name replace the earlier
    // one under the same key, while emplace keeps the first key of a repeated name. After adding A
    // and then B with the same three parts, Find returns B, but Locate still leads from A to that
    // key.
    m_names[key] = name;
    m_byName.emplace(name, key);
}

std::vector<std::string> CBexInstruments::SettleCodes(const std::string& issuer) const {
    const auto found = m_settleCodes.find(issuer);
    if (found == m_settleCodes.end()) return {};
    return {found->second.begin(), found->second.end()};
}

std::vector<std::string> CBexInstruments::PayDates(const std::string& issuer,
                                                   const std::string& settleCode) const {
    const auto found = m_payDates.find({issuer, settleCode});
    if (found == m_payDates.end()) return {};
    std::vector<std::string> dates;
    for (const std::string& date : found->second)
        if (!date.empty()) dates.push_back(date);
    return dates;
}

std::string CBexInstruments::Find(const std::string& issuer, const std::string& payDate,
                                  const std::string& settleCode) const {
    const auto found = m_names.find({issuer, payDate, settleCode});
    return found == m_names.end() ? std::string() : found->second;
}

std::optional<CBexInstruments::SKey> CBexInstruments::Locate(const std::string& name) const {
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) return std::nullopt;
    return found->second;
}

// ---- the term ----

bool IsBexTradingDay(year_month_day day, int status) {
    // A status outranks the weekday: 209 opens even a Saturday, and an unlisted non-zero status
    // closes even a Wednesday.
    if (status == 209 || status == 211 || status == 212) return true;
    if (status != 0) return false;
    const std::chrono::weekday weekday{sys_days{day}};
    return weekday != std::chrono::Saturday && weekday != std::chrono::Sunday;
}

// Each round steps one day forward and then over closed days, so the start day is not counted and
// may itself be closed. With no calendar rows, Friday plus 1 is Monday and plus 2 is Tuesday. A
// count of 0 or less returns the day unchanged. An empty statusOf acts as a calendar without rows,
// which leaves the weekday rule.
year_month_day AddBexTradingDays(year_month_day day, int count, const BexCalendarStatus& statusOf) {
    sys_days at{day};
    for (int i = 0; i < count; ++i) {
        at += days{1};
        // A calendar that closes every day would never end: a year of closed days is as far as it goes.
        for (int guard = 0; guard < 366 && !IsBexTradingDay(year_month_day{at}, statusOf ? statusOf(at) : 0);
             ++guard)
            at += days{1};
    }
    return year_month_day{at};
}

int BexTermDays(const std::string& payDate, const std::string& settleCode, year_month_day today,
                const BexCalendarStatus& statusOf) {
    const auto paying = ParseBexDate(payDate);
    if (!paying) return 0;
    year_month_day start = today;
    if (settleCode.size() == 2 && settleCode[1] >= '1' && settleCode[1] <= '3')
        start = AddBexTradingDays(today, settleCode[1] - '0', statusOf);
    // The start moves by trading days, but the term counts calendar days. With no calendar rows,
    // today Friday 01.03.2024 and a code ending in 1, the start is Monday 04.03, and paying on
    // 11.03.2024 gives 7. A result of 0 can also mean an unreadable paying date.
    const long long term = (sys_days{*paying} - sys_days{start}).count();
    return term > 0 ? static_cast<int>(term) : 0;
}

// ---- amounts ----

std::string BexNumberText(double value) {
    // The largest double has 309 digits before the point; with sign, point and eight decimals that
    // makes 319 characters, so every finite value fits.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    if (written.ec != std::errc()) return {};
    // A finite value has its point here, which stops the stripping of zeros: 100.00000000 becomes
    // "100." and then "100", and 1.50000000 becomes "1.5".
    std::string number(text, written.ptr);
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    // A tiny negative value such as -0.000000001 rounds to zero but keeps its sign.
    return number == "-0" ? "0" : number;
}

double BexAmount(long long lots, long long lotSize, double price) {
    // Ten lots of 100 at 99.5 make 99500.
    return static_cast<double>(lots * lotSize) * price;
}

// Rounds down, so the rest that buys no whole lot stays unspent: 100000 at 99.5 with lot size 100
// is 100000 / 9950 = 10.05, hence 10 lots. The finiteness checks come before the cast, which is
// undefined for NaN and infinity.
std::optional<long long> BexLotsForAmount(double amount, double price, long long lotSize) {
    const double divisor = price * static_cast<double>(lotSize);
    if (divisor == 0 || !std::isfinite(divisor)) return std::nullopt;
    const double lots = std::floor(amount / divisor);
    if (!std::isfinite(lots)) return std::nullopt;
    return static_cast<long long>(lots);
}

// A price of 190 against a settlement price of 200 is a discount of 5, and BexPriceForDiscount
// turns 5 back into 190. A price above the settlement price gives a negative discount.
std::optional<double> BexDiscount(double price, double settlementPrice) {
    if (settlementPrice == 0) return std::nullopt;
    return (settlementPrice - price) / settlementPrice * 100;
}

double BexPriceForDiscount(double discount, double settlementPrice) {
    return (1 - discount / 100) * settlementPrice;
}

// ---- firms ----

SBexInitiators ChooseBexInitiators(const std::vector<SBexFirm>& firms, bool qvBest,
                                   const std::vector<SBexUser>* bexUsers,
                                   const std::vector<std::string>* usersInfoFirms, unsigned long client,
                                   const std::string& clientFullName) {
    SBexInitiators result;
    // Used by both branches when their table pointer is null. A table that is present but empty is
    // another case: it gives no firms and a selection of -1.
    const auto everyFirm = [&] {
        for (size_t i = 0; i < firms.size(); ++i) result.firms.push_back(i);
        result.selected = firms.empty() ? -1 : 0;
        return result;
    };
    if (qvBest) {
        if (!bexUsers) return everyFirm();
        // The list follows the order of the user rows, and a firm named in two rows appears twice.
        // `selected` is a position in result.firms, not in firms: a match added as the third entry
        // gives 2. If no row matches the full name it stays -1, even when firms are listed.
        for (const SBexUser& user : *bexUsers) {
            if (user.client != client) continue;
            for (size_t i = 0; i < firms.size(); ++i) {
                if (firms[i].id != user.firmId) continue;
                result.firms.push_back(i);
                if (user.userId == clientFullName)
                    result.selected = static_cast<int>(result.firms.size()) - 1;
            }
        }
        return result;
    }
    if (!usersInfoFirms) return everyFirm();
    // Here the outer loop runs over the firms, so the list keeps their order and not that of the
    // table.
    for (size_t i = 0; i < firms.size(); ++i)
        for (const std::string& firm : *usersInfoFirms)
            if (firm == firms[i].id) result.firms.push_back(i);
    result.selected = result.firms.empty() ? -1 : 0;
    return result;
}

// ---- cancelling ----

SBexCancelChoice ChooseCancelTransaction(int marketKind, int system, const std::string& board) {
    // Tested first, so a FEV order of system 25 on a broker's market still goes to "BROK".
    if (marketKind != 0) return {4, "BROK"};
    if (system == 25 && board == "FEV") return {4, "FEV"};
    return {2, board};
}

// ---- the order row ----

void FillBexOrderRow(const SBexOrder& order, const QvDb2::CTable& table, QvDb2::CRow& row,
                     std::vector<SFigure>& figures) {
    // Both flags are false for any other kind; such an order gets the "A" limit mark and the firm
    // fields, but no price figure.
    const bool addressed = order.kind == kBexAddressed;
    const bool nonAddressed = order.kind == kBexNonAddressed;
    const auto put = [&](const char* field, const CVarType& value) { row.TrySetField(table, field, value); };
    const auto text = [](const std::string& value) { return CVarType(value.c_str()); };
    put("I_CLIENT_NAME", CVarType(static_cast<unsigned int>(order.client)));
    put("I_ACCOUNT", text(order.account));
    put("I_BROKERREF", text(order.brokerRef));
    put("I_BUYSELL", CVarType(order.buyFirst ? "B" : "S"));
    put("I_MKTLIMIT", CVarType(nonAddressed ? "L" : "A"));
    put("I_SECBOARD", CVarType("BEX"));
    put("I_SECCODE", text(order.secCode));
    // The non-addressed order's price is what the rate edit holds.
    if (addressed || nonAddressed)
        figures.push_back(
            TypedFigure("I_PRICE", EFigure::kPrice, "Цена", addressed ? order.price : order.rate));
    figures.push_back(TypedFigure("I_QUANTITY", EFigure::kQuantity, "Количество лотов", order.lots));
    // A non-addressed order has already sent its rate as I_PRICE, so it must not appear again
    // here.
    if (addressed && !order.rate.empty())
        figures.push_back(TypedFigure("I_REPORATE", EFigure::kRate, "Ставка", order.rate));
    put("I_USE_MARGIN", CVarType(119));
    if (!nonAddressed) {
        put("I_FIRMID", text(order.initiator));
        put("I_CPFIRMID", text(order.partner));
    }
    put("I_COMMENT", text(order.comment));
    if (!nonAddressed) put("I_MATCHREF", text(order.matchRef));
    put("I_IGNORE_DYNAMIC_LIMITS", CVarType(order.ignoreDynamicLimits ? 118 : 119));
    // Skipped when empty, so the row keeps whatever these fields held before.
    if (!order.serverTime.empty()) put("I_SERVER_TIME", text(order.serverTime));
    if (!order.serverDate.empty()) put("I_SERVER_DATE", text(order.serverDate));
}

}  // namespace QvOrder
