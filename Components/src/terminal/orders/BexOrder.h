#pragma once
// What the BEX board's order pages decide without a window: the REPO instruments by issuer,
// settlement code and paying date, the REPO term from today to a paying date over the board's trading
// calendar, the amount, lots, price and discount kept in step, the firms a user may initiate for, the
// transaction that cancels an order and the order row the editor sends.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "terminal/server/OrderGate.h"

namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

namespace QvOrder {

// Kinds of the BEX order editor's request.
constexpr int kBexAddressed = 15;
constexpr int kBexNonAddressed = 16;

// "dd.mm.yyyy" (any one separator character between the numbers); none when it is no valid date.
std::optional<std::chrono::year_month_day> ParseBexDate(const std::string& text);

// The REPO instruments of the board: one name per (issuer, paying date, settlement code), and the
// way back from a name to its three parts.
class CBexInstruments {
public:
    struct SKey {
        std::string issuer, payDate, settleCode;
        auto operator<=>(const SKey&) const = default;
    };

    // Whether an instrument type belongs to the kind: 2 and 3 are addressed, 1 non-addressed.
    static bool TypeFitsKind(int instrumentType, int kind);
    // Codes and dates are listed whatever the type; the name only when the type fits the kind and
    // the paying date is given.
    void Add(const std::string& issuer, const std::string& settleCode, const std::string& payDate,
             const std::string& name, int instrumentType, int kind);

    // Byte order of the codes.
    std::vector<std::string> SettleCodes(const std::string& issuer) const;
    // Earliest date first; texts that are no date come last, in byte order.
    std::vector<std::string> PayDates(const std::string& issuer, const std::string& settleCode) const;
    // Empty when no instrument has the three parts.
    std::string Find(const std::string& issuer, const std::string& payDate,
                     const std::string& settleCode) const;
    std::optional<SKey> Locate(const std::string& name) const;

private:
    struct SDateLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::set<std::string>> m_settleCodes;
    std::map<std::pair<std::string, std::string>, std::set<std::string, SDateLess>> m_payDates;
    std::map<SKey, std::string> m_names;
    std::map<std::string, SKey> m_byName;
};

// ---- the REPO term ----

// A day's I_STATUS in the board's calendar, 0 when it has no row for the day (or cannot be read).
using BexCalendarStatus = std::function<int(std::chrono::year_month_day day)>;
// 209, 211 and 212 open any day; without a row (0) Monday to Friday trade; any other status closes.
bool IsBexTradingDay(std::chrono::year_month_day day, int status);
// `count` trading days after `day`.
std::chrono::year_month_day AddBexTradingDays(std::chrono::year_month_day day, int count,
                                              const BexCalendarStatus& statusOf);
// The term in calendar days from the settlement's start to the paying date: a two-character code
// ending in 1, 2 or 3 settles that many trading days after today, any other code today. 0 for a
// paying date not after the start or one that is no date.
int BexTermDays(const std::string& payDate, const std::string& settleCode, std::chrono::year_month_day today,
                const BexCalendarStatus& statusOf);

// ---- amount, lots, price and discount ----

// In the C number format, never with an exponent, with as few decimals as it takes (at most eight, so
// that the noise of a product does not show).
std::string BexNumberText(double value);
// Lots times the lot size times the price.
double BexAmount(long long lots, long long lotSize, double price);
// The whole lots the amount buys at the price; none when price times lot size is 0.
std::optional<long long> BexLotsForAmount(double amount, double price, long long lotSize);
// The discount in percent of the settlement price; none for a settlement price of 0.
std::optional<double> BexDiscount(double price, double settlementPrice);
double BexPriceForDiscount(double discount, double settlementPrice);

// ---- firms ----

struct SBexFirm {
    std::string id, name;
};
// A row of BEX_USERS: the client, the firm and the user's full name.
struct SBexUser {
    unsigned long client = 0;
    std::string firmId, userId;
};
// The initiator list as indexes into the firms, and the index in that list to select (-1: none).
struct SBexInitiators {
    std::vector<size_t> firms;
    int selected = -1;
};
// With QV_BEST "1": the firms BEX_USERS gives the client, the last row naming the client's full name
// selected; without that table every firm. Otherwise: each firm as often as BEX_USERS_INFO names it,
// the first selected; without that table every firm.
SBexInitiators ChooseBexInitiators(const std::vector<SBexFirm>& firms, bool qvBest,
                                   const std::vector<SBexUser>* bexUsers,
                                   const std::vector<std::string>* usersInfoFirms, unsigned long client,
                                   const std::string& clientFullName);

// ---- cancelling ----

struct SBexCancelChoice {
    int type = 2;
    std::string parent;
};
// The catalog transaction that cancels an order: type 4 of "BROK" on a broker's market (market
// kind other than 0), type 4 of "FEV" for FEV orders of system 25, else type 2 of the board.
SBexCancelChoice ChooseCancelTransaction(int marketKind, int system, const std::string& board);

// ---- the order row ----

struct SBexOrder {
    int kind = kBexAddressed;
    bool buyFirst = true;
    unsigned long client = 0;
    std::string account, brokerRef, secCode;
    std::string price;  // the page's price as typed (addressed)
    std::string rate;   // the rate edit: the REPO rate, or the price of a non-addressed order
    std::string lots;   // as typed
    std::string initiator, partner, comment, matchRef;
    bool ignoreDynamicLimits = false;
    std::string serverTime, serverDate;
};
// The fields of the order transaction in their order; a field the transaction lacks is skipped. The
// price, the lots and the rate go as the order gate's figures.
void FillBexOrderRow(const SBexOrder& order, const QvDb2::CTable& table, QvDb2::CRow& row,
                     std::vector<SFigure>& figures);

}  // namespace QvOrder
