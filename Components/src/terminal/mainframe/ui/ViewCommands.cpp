/*
 * Maps menu command ids to the fixed options of the views they open, and works out the client a
 * view is restricted to. The options sit in one constant table that FindViewCommand searches by
 * id; the flags in a row are only stored here, and acting on them is left to whoever receives the
 * row. A row also names a client condition, which ClientConditionValue turns into a value to
 * compare with, given the current client and its broker status. Neither function keeps state, so
 * they can be called in any order.
 */
#include "terminal/mainframe/ui/ViewCommands.h"

#include <algorithm>
#include <iterator>

namespace mainframe {
namespace {

using C = EClientCondition;

// Builds a row for a table opened by its name: sort column 0, order 1, and zero or null for the
// other settings. The given flags are added to kViewByName, so passing kViewWhenPresent keeps
// both.
constexpr SViewCommand ByName(UINT id, const char* table, unsigned flags = 0, C client = C::kNone) {
    // The values are matched to SViewCommand's fields by position, as in the full rows of the
    // table. A field added or moved in the struct needs the same change here and in those rows,
    // since neighbouring ints would shift without a compile error.
    return {id, table, 0, kViewByName | flags, client, nullptr, 0, 1, 0, 0, 0, 0, nullptr};
}

// clang-format off
constexpr SViewCommand kViewCommands[] = {
    ByName(33045, "QV_CHANGEPORTFOLIO"), ByName(32996, "MONEY_DEMAND"), ByName(32860, "MARGIN_STRUCT"),
    ByName(33628, "ASSETS_BEX"), ByName(33596, "ASSETS_CETS"), ByName(231, "ACTIVITY"),
    ByName(33616, "FIRM_HOLDING_TOTAL"), ByName(33619, "SECTRANSFERS"), ByName(33162, "COMMON_LIMITS_LIST"),
    ByName(33489, "STRUCT_LIMITS_REPO"), ByName(32865, "COMMON_PARAMETERS"), ByName(32866, "PRICE_LIMIT"),
    ByName(33002, "LIQUIDITY_LISTS"), ByName(32880, "INTEREST_RATE"), ByName(32913, "TARIFFS"),
    ByName(32872, "TARIFF_PLANS"), ByName(33117, "EXPIRE_TARIFF_LISTS"), ByName(33119, "EXPIRE_TARIFFS"),
    ByName(32915, "MARGIN_LISTS"), ByName(32914, "MARGIN_LIST_CONTENT"), ByName(33146, "ACCEPT_PARTNERS_LISTS"),
    ByName(33147, "ACCEPT_PARTNERS"), ByName(33059, "REJECT_PARTNERS_LISTS"), ByName(33060, "REJECT_PARTNERS"),
    ByName(32876, "NON_TRADING_TIME"), ByName(33039, "DEL_ORDER_REASONS"), ByName(33077, "CHANGE_PORTF_REASONS"),
    ByName(33008, "MARKETPRICE_DELTA"), ByName(32923, "CURRENCY_RATE_TO_RUR"), ByName(32877, "QVMARKETS"),
    ByName(32878, "PARTNERS"), ByName(32939, "BLACKLIST"), ByName(33064, "RECOMMENDS"),
    ByName(33073, "MARGIN_VALUES_LISTS"), ByName(33075, "MARGIN_VALUES_CONTENT"),
    ByName(33493, "PROFILE_PARAMETERS"), ByName(33598, "LIMIT_TYPES"), ByName(33601, "DISCOUNT_LISTS"),
    ByName(33604, "DISCOUNT"), ByName(33606, "RISK_CCP"), ByName(33640, "RISK_RATES"),
    ByName(33613, "DISCOUNT_PLAN"), ByName(33614, "DISCOUNT_PLAN_LISTS"), ByName(33620, "TRADING_CALENDAR"),
    ByName(33066, "COMMON_LIMITS_WITH_ORDERS"), ByName(33677, "RISK_CONTROL_PARAM"),
    ByName(225, "USERS", kViewWhenPresent, C::kC),
    ByName(32869, "LIQUIDITY", kViewWhenPresent), ByName(32975, "INTEREST_RATE_LISTS", kViewWhenPresent),
    ByName(32906, "COMMISSIONS", kViewWhenPresent, C::kC),
    ByName(32907, "EXCHANGE_COMMISSIONS_EQ", kViewWhenPresent),
    ByName(32908, "MARGIN_WHITE_LIST", kViewWhenPresent, C::kC),
    ByName(32910, "REJECT_BLACK_LIST", kViewWhenPresent, C::kC),
    //  id     table                        kind flags                                   client  sort field           sort order draw menu totals custom title
    {218,   "CLIENTS",                   0,  0,                                       C::kNone, "I_CLIENT_FULLNAME", 0,  1,  0,  0,  0, 0, nullptr},
    {32931, "TRANSACTIONS",              0,  0,                                       C::kNone, nullptr,             0,  1,  2,  7,  0, 2, nullptr},
    {32999, "RUR_TRANSACTIONS",          0,  0,                                       C::kNone, nullptr,             0,  1,  0,  24, 0, 0, nullptr},
    {33248, "EXT_SECURITY_TRANSACTIONS", 0,  0,                                       C::kNone, nullptr,             0,  1,  0,  0,  0, 0, nullptr},
    {32922, "MAIN_MARGIN",               0,  0,                                       C::kNone, nullptr,             12, 1,  1,  14, 3, 0, nullptr},
    {33607, "MAIN_MARGIN_TQ",            0,  0,                                       C::kNone, nullptr,             38, 1,  1,  14, 3, 0, nullptr},
    {33548, nullptr,                     13, kViewWhenPresent | kViewMarket,          C::kA,    nullptr,             0,  1,  0,  0,  0, 0, nullptr},
    {32960, nullptr,                     14, kViewWhenPresent | kViewMarket,          C::kB1,   nullptr,             0,  0,  4,  5,  0, 0, nullptr},
    {32961, nullptr,                     15, kViewWhenPresent | kViewMarket,          C::kB1,   nullptr,             0,  0,  4,  5,  0, 0, nullptr},
    {32981, nullptr,                     20, kViewWhenPresent | kViewMarket,          C::kNone, nullptr,             0,  1,  0,  6,  0, 0, nullptr},
    {32963, nullptr,                     29, kViewWhenPresent | kViewMarket,          C::kB2,   nullptr,             0,  1,  3,  0,  0, 0, nullptr},
    {32911, nullptr,                     4,  kViewMarket,                             C::kNone, nullptr,             0,  1,  0,  2,  0, 0, nullptr},
    {32993, nullptr,                     1,  kViewFamily | kViewMarket | kViewRpeoBoard, C::kNone, nullptr,          0,  1,  6,  9,  0, 0, nullptr},
    {33014, nullptr,                     2,  kViewFamily | kViewMarket,               C::kNone, nullptr,             0,  1,  7,  10, 0, 0, nullptr},
    {32861, "COMMON_LIMITS",             0,  0,                                       C::kNone, nullptr,             0,  1,  0,  13, 0, 0, nullptr},
    {32916, "REJECT_LISTS",              0,  0,                                       C::kNone, nullptr,             0,  1,  0,  0,  0, 0, nullptr},
    {32917, "REJECT_LIST_CONTENT",       0,  kViewWhenPresent,                        C::kNone, nullptr,             0,  1,  0,  0,  0, 0, nullptr},
    {33041, "USERS_LIST",                0,  kViewFirstServer,                        C::kNone, nullptr,             0,  1,  0,  11, 0, 0, nullptr},
    {32924, "SECURITIES_BROK",           0,  kViewBrokerBoard,                        C::kNone, nullptr,             0,  1,  0,  2,  0, 0, nullptr},
};
// clang-format on

}  // namespace

// Writes value only when it returns true; on false the caller's variable is left as it was and
// must not be used as a filter.
bool ClientConditionValue(EClientCondition condition, int clientId, int brokerStatus, int ownClientId,
                          int& value) {
    // Leaving on -1 first also means that an own id of -1 can never count as a match below.
    if (condition == C::kNone || clientId == -1) return false;
    const bool own = clientId == ownClientId;
    const auto among = [brokerStatus](std::initializer_list<int> statuses) {
        return std::find(statuses.begin(), statuses.end(), brokerStatus) != statuses.end();
    };
    switch (condition) {
        case C::kA:
            // With own id 12, client 12 gets no filter. Client 57 gives 57 at broker status 2, but
            // 0 at status 4.
            if (own) return false;
            value = brokerStatus == 4 ? 0 : clientId;
            return true;
        case C::kB1:
            // The status matters only for the own client: at status 3 it gets no filter, while at
            // status 1 it breaks out and is filtered by its own id like the others.
            if (own && among({3, 4, -1})) return false;
            break;
        case C::kB2:
            // Differs from B1 in one status: here the own client goes unfiltered at 1 and is
            // filtered at 3.
            if (own && among({1, 4, -1})) return false;
            break;
        // Condition C lands here, so even the own client is restricted to its own id, whatever the
        // status.
        default:
            break;
    }
    value = clientId;
    return true;
}

// The search is linear and the first row with the id wins, so ids should stay unique. The result
// points into the constant table: it stays valid for the whole run and is not to be freed.
const SViewCommand* FindViewCommand(UINT id) {
    const auto found = std::find_if(std::begin(kViewCommands), std::end(kViewCommands),
                                    [id](const SViewCommand& command) { return command.id == id; });
    // The end iterator must be ruled out before it is dereferenced; an id with no row gives null.
    return found == std::end(kViewCommands) ? nullptr : &*found;
}

}  // namespace mainframe
