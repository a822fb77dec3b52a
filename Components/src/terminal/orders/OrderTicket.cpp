/*
 * Turns the market, the instrument and the form's state into what the order ticket shows and which
 * transaction and row fields it uses. The name of the board's transaction is reduced to a kind
 * number, and that kind selects the group layouts, the price mode and the pack button. Side
 * captions, enabled controls and field names depend on the market instead, through the predicates
 * of CModel. These functions keep no state; CReplaceGate does, following an order's rows until its
 * cancel is answered and then holding the quantities that were left.
 */
#include "terminal/orders/OrderTicket.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "terminal/app/Model.h"
#include "terminal/res/orders/Resource.h"

namespace QvOrder {
namespace {

bool In(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool In(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Asks two of the model's REPO predicates but not IsRepoMarket, so a caller that means those
// boards as well must test them itself, as PriceFieldOfRow does.
bool IsRepoBoard(const std::string& market) {
    return QvModel::CModel::IsEqRepoMarket(market) || QvModel::CModel::IsPsRepoMarket(market);
}

}  // namespace

bool IsTodTomSwap(const std::string& instrument) {
    constexpr std::string_view suffix = "_TODTOM";
    // The size test must come first: for a shorter name the subtraction would wrap and substr
    // would throw.
    return instrument.size() >= suffix.size() &&
           std::string_view(instrument).substr(instrument.size() - suffix.size()) == suffix;
}

int TransactionKindOfName(const std::string& name, const std::string& instrument) {
    // Must stand before the next line, which also lists ORDER_CETS and would give a swap kind 1.
    if (name == "ORDER_CETS" && IsTodTomSwap(instrument)) return 11;
    if (In(name, {"ORDER", "ORDER_CETS", "ORDER_PFTS", "AUCTION_MKT_ORDER"})) return 1;
    if (In(name, {"QUOTE", "NEGDEAL", "NEGDEAL_CETS", "NEGDEAL_PFTS"})) return 2;
    if (name == "EXT_REPO_NEGDEAL") return 3;
    if (name == "CCP_REPO_ORDER") return 7;
    if (In(name, {"CCP_REPO_NEGDEAL", "CCP_REPO_COMPLEX_NEGDEAL"})) return 8;
    if (name == "ORDER_KASE") return 10;
    if (In(name, {"FUTADDORDER", "FUTADDMULTILEGORDER", "OPTADDORDER", "FUTADDORDERETS", "OPTADDORDERETS",
                  "FUTADDORDERUX", "OPTADDORDERUX"}))
        return 4;
    if (name == "ORDER_GME") return 9;
    if (name == "ORDER_BEX") return 12;
    return 0;
}

// The types are tried in the order of the list and the first one with a name ends the search, even
// if that name has no kind. When none has a name, the empty text gives kind 0.
int GetTransactionKind(const TransactionByType& transactionOfType, const std::string& instrument) {
    std::string name;
    for (int type : {1, 7, 12, 5}) {
        name = transactionOfType(type);
        if (!name.empty()) break;
    }
    return TransactionKindOfName(name, instrument);
}

bool KindMayHaveHiddenQuantity(int kind) { return In(kind, {1, 11, 12}); }

// Each group starts from a default and is overwritten by the line for its kind. The kinds tested
// within one group do not overlap, so a new line must not repeat a kind, or the later one wins.
// For example, kind 4, extended and with a date-to, gets parameters 10, comment 5, margin 7 and
// buttons 9; not extended, it gets hidden parameters and comment, and 100 for margin and buttons.
std::vector<std::pair<int, int>> ChooseGroupLayouts(const SLayoutInputs& in) {
    const int k = in.kind;
    const bool e = in.extended, x = in.nonExchange, d = in.hasDateTo, h = in.hasHidden, l = in.limit201;
    constexpr int off = kGroupHidden, shown = kGroupShown;
    const bool plainOrder = In(k, {1, 11, 12});  // the three kinds that read alike in most rows

    int parameters = off;
    if (plainOrder) parameters = e ? (x ? 3 : 1) : off;
    if (k == 2) parameters = 4;
    if (In(k, {3, 7, 8})) parameters = 5;
    if (k == 4) parameters = e ? (d ? 10 : 2) : off;
    if (k == 9) parameters = e ? 10 : off;
    if (k == 10) parameters = e ? 2 : off;

    int repoDeal = off;
    if (k == 2) repoDeal = 2;
    if (In(k, {3, 7, 8})) repoDeal = 4;

    int comment = off;
    if (plainOrder) comment = e ? 0 : off;
    if (k == 4) comment = e ? (d ? 5 : 2) : off;

    int margin = off;
    if (k == 1 || k == 12) margin = e ? 0 : 100;
    if (k == 2) margin = l ? off : 3;
    if (k == 3 || k == 8) margin = 4;
    if (k == 4) margin = e ? (d ? 7 : 2) : 100;
    // For kind 11 limit201 outranks the extended state, here and in the planned margin below, so
    // both groups disappear together.
    if (k == 11) margin = l ? off : (e ? 0 : 51);

    int plannedMargin = off;
    if (k == 1) plannedMargin = l ? off : (e ? 0 : 100);
    if (k == 11) plannedMargin = l ? off : (e ? 0 : 52);

    // Kind 0 has no case below and keeps 102; unlike the other groups, the buttons are never set
    // to hidden here.
    int buttons = 102;
    switch (k) {
        case 1:
            buttons = e ? (h ? 10 : 0) : 100;
            break;
        case 2:
            buttons = 3;
            break;
        case 3:
        case 8:
            buttons = 4;
            break;
        case 4:
            buttons = e ? (d ? 9 : 2) : 100;
            break;
        case 7:
            buttons = 11;
            break;
        case 9:
            buttons = e ? 2 : 100;
            break;
        case 10:
            buttons = e ? 2 : 101;
            break;
        case 11:
            buttons = e ? 61 : 53;
            break;
        case 12:
            buttons = e ? 103 : 100;
            break;
        default:
            break;
    }

    const bool destination = e && In(k, {1, 4, 9, 10, 11, 12});
    const bool remainder = e && In(k, {1, 9, 11, 12});
    const bool validUntil = e && d && (k == 4 || k == 10);
    // Groups that are off are listed too, so the result names the same groups for every input and
    // can replace an earlier layout completely.
    return {
        {kGroupOrderType, off},
        {kGroupQuantity, 0},
        {kGroupSwapRates, k == 11 ? (e ? 60 : 50) : off},
        {kGroupParameters, parameters},
        {kGroupDestination, destination ? shown : off},
        {kGroupDelivery, off},
        {kGroupRepoDeal, repoDeal},
        {kGroupDiscount, k == 3 ? 0 : off},
        {kGroupSingleDiscount, k == 8 ? shown : off},
        {kGroupRemainder, remainder ? 0 : off},
        {kGroupValidUntil, validUntil ? 0 : off},
        {kGroupComment, comment},
        {kGroupSettleDays, off},
        {kGroupHedge, off},
        {kGroupMargin, margin},
        {kGroupPlannedMargin, plannedMargin},
        {kGroupIceberg, e && h && plainOrder ? 0 : off},
        {kGroupBexParties, k == 12 ? shown : off},
        {kGroupBexOrderType, k == 12 ? shown : off},
        {kGroupButtons, buttons},
        {kGroupDynamicLimits, k == 12 ? (e ? 1 : 0) : off},
    };
}

// Kinds 3, 7, 8 and 10, and an unknown one, get mode 0, for which PriceModeCaption has no text.
int PriceModeOfKind(int kind) {
    if (In(kind, {1, 9, 11, 12})) return 1;
    if (kind == 2) return 2;
    if (kind == 4) return 4;
    return 0;
}

unsigned PriceModeCaption(int mode) {
    switch (mode) {
        case 1:
            return IDS_ORDER_MARKET_PRICE;
        case 2:
            return IDS_ORDER_ADDRESSED;
        case 4:
            return IDS_ORDER_COUNTER;
        default:
            return 0;
    }
}

// Kinds 0, 2, 3, 7 and 8 have the button in both forms of the ticket and kind 12 in neither; the
// rest, such as 1 or 4, only in the extended one.
bool IsPackButtonShown(int kind, bool extended) {
    if (In(kind, {0, 2, 3, 7, 8})) return true;
    if (kind == 12) return false;
    return extended;
}

unsigned PriceCaptionId(int kind, const std::string& market, bool swapPriceInstrument) {
    if (In(kind, {3, 7, 8})) return IDS_ORDER_SUM_CAPTION;
    if (market == "PSFU" && swapPriceInstrument) return IDS_ORDER_SWAP_PRICE_CAPTION;
    return IDS_ORDER_PRICE_CAPTION;
}

// The exact comparison of a double is reliable here because whole numbers of this size are
// represented exactly.
bool IsSwapPriceInstrument(double settleType) { return settleType == 205; }

void DirectionCaptionIds(const std::string& market, unsigned& buy, unsigned& sell) {
    const bool repo = IsRepoBoard(market);
    buy = repo ? IDS_ORDER_BUY_SELL : IDS_ORDER_BUY;
    sell = repo ? IDS_ORDER_SELL_BUY : IDS_ORDER_SELL;
}

SMarketRules GetMarketRules(const std::string& market, bool marketPrice, bool quantityText, bool todTom) {
    using QvModel::CModel;
    SMarketRules rules;
    const bool eqRepo = CModel::IsEqRepoMarket(market);
    const bool repoBoard = IsRepoBoard(market);
    // Locks equity and negotiated boards while the market price is off; setting it opens the
    // partner and the refund again. CNGD is exempt.
    const bool partnerLocked = (CModel::IsEquityMarket(market) || CModel::IsNegotiatedMarket(market)) &&
                               market != "CNGD" && !marketPrice;
    rules.partnerEnabled = !partnerLocked && !eqRepo;
    // On these boards CheckOrderForm is content with either quantity or price, so a typed quantity
    // can displace the price.
    rules.clearPrice = repoBoard && quantityText;
    rules.refundEnabled = !partnerLocked && !repoBoard;
    rules.termEnabled = !eqRepo;
    rules.sumEnabled = !CModel::IsDerivativesMarket(market);
    rules.sumShown = !repoBoard && !(market == "CETS" && todTom);
    return rules;
}

STransactionChoice ChooseOrderTransaction(const STransactionInputs& in) {
    using QvModel::CModel;
    const std::string& m = in.market;
    // The board is settled here for every path below; the branches change only the type.
    STransactionChoice choice{1, in.brokerMarket ? std::string("BROK") : m};
    // Leaves before the auction test, so a BEX market keeps type 1 even in an auction.
    if (CModel::IsBexMarket(m)) return choice;
    if (in.toTradingSystem && in.auction) {
        choice.type = 12;
        return choice;
    }
    if (CModel::IsEquityMarket(m) || CModel::IsNegotiatedMarket(m) || CModel::IsRepoMarket(m) ||
        CModel::IsPsRepoMarket(m) || m == "CNGD") {
        choice.type = 7;
        // Price mode 2 without its flag gives type 5 on equity, negotiated and CNGD boards, while
        // the REPO boards stay at 7.
        if (in.priceMode == 2 && !in.mode2Flag)
            choice.type = CModel::IsRepoMarket(m) || CModel::IsPsRepoMarket(m) ? 7 : 5;
        return choice;
    }
    if (in.brokerMarket) {
        choice.type = 3;
        return choice;
    }
    // Reached only by markets that no branch above took. The two tests name different markets, so
    // their order does not matter.
    if (!in.toTradingSystem && m == "FEV") choice.type = in.fevTransactionHasSystem ? 1 : 3;
    if (m == "PSFU" && in.swapPriceInstrument) choice.type = 7;
    return choice;
}

bool IsBuyDirection(const std::string& market, int direction) {
    // The code is reversed on these boards: direction 3 is a buy on an ordinary market and a sell
    // on a REPO board, where any other value is a buy.
    return IsRepoBoard(market) ? direction != 3 : direction == 3;
}

// Must stay in step with RateFieldOfRow: on the boards of IsRepoBoard I_PRICE carries the rate, so
// the ticket's price has to go to I_VALUE. Giving both the same field would overwrite one with the
// other.
const char* PriceFieldOfRow(const std::string& market) {
    if (QvModel::CModel::IsRepoMarket(market)) return "I_REPOVALUE";
    if (IsRepoBoard(market)) return "I_VALUE";
    return "I_PRICE";
}

const char* RateFieldOfRow(const std::string& market) {
    return IsRepoBoard(market) ? "I_PRICE" : "I_REPORATE";
}

bool OpensForEdit(int condition) { return In(condition, {12, 13, 15, 20, 26}); }

// A narrower set than OpensForEdit: an order in condition 20 opens with its price fixed, and one
// in 26 has an editable price only on FEV.
bool IsPriceEditable(int condition, const std::string& market) {
    return In(condition, {12, 13, 15}) || (condition == 26 && market == "FEV");
}

// Cuts at the second slash, so "A/B/note" gives "A/B" and "note", and further slashes stay in the
// comment. With fewer than two slashes the whole text is the reference.
SBrokerRefParts SplitBrokerRef(const std::string& brokerRef, bool combinedAllowed) {
    SBrokerRefParts parts{brokerRef, {}};
    const size_t first = brokerRef.find('/');
    const size_t second = first == std::string::npos ? first : brokerRef.find('/', first + 1);
    if (!combinedAllowed || second == std::string::npos) return parts;
    parts.reference = brokerRef.substr(0, second);
    parts.comment = brokerRef.substr(second + 1);
    return parts;
}

bool CarriesCommentInBrokerRef(const std::string& market, bool brokerMarket) {
    return !brokerMarket && market != "FEV" && market != "MSEN";
}

std::string ComposeBrokerRef(const std::string& brokerRef, const std::string& text, const std::string& market,
                             bool brokerMarket) {
    if (!CarriesCommentInBrokerRef(market, brokerMarket) || text.empty()) return brokerRef;
    // The separator brings the text to two slashes, which SplitBrokerRef needs to find the
    // comment: "AB" and "note" become "AB//note". That splits into "AB/" and "note", and composing
    // them again gives the same text.
    const char* separator = brokerRef.find('/') != std::string::npos ? "/" : "//";
    return brokerRef + separator + text;
}

int CommentLengthLimit(long long noticeWidth, long long extRefWidth, std::size_t commentLength,
                       std::size_t composedLength) {
    const long long width = std::min(noticeWidth, extRefWidth);
    // The composed length less the comment is what the reference and separator take. With width
    // 20, "note" and "AB//note" this is 20 + 4 - 8 - 1 = 15. The lengths are made signed first, so
    // a reference longer than the field gives a negative number, which the clamp turns into 0, and
    // not a huge one.
    const long long limit =
        width + static_cast<long long>(commentLength) - static_cast<long long>(composedLength) - 1;
    return static_cast<int>(std::clamp<long long>(limit, 0, kNoFieldWidth));
}

// Returns true only when this row changed the state, so repeated rows of the same order are
// reported once.
bool CReplaceGate::OnRow(bool exists, int condition, long long remainder, long long hidden) {
    const EState before = m_state;
    // A missing row ends the gate from any state, even after it was ready.
    if (!exists) {
        m_state = kGone;
    } else if (m_state == kWaiting || m_state == kTimedOut) {
        // A positive m_seen caps the row's remainder: 10 in the row with 7 seen counts as 7.
        if (m_seen > 0) remainder = std::min(remainder, m_seen);
        // Only the end of the order counts: a fill on the way leaves the cancel unanswered.
        if (condition == kCancelled && remainder > 0) {
            m_state = kReady;
            // The hidden part must be smaller than the remainder, so that something visible is
            // left. A remainder of 10 with 4 hidden gives 6 and 4; with 10 hidden it gives 10 and
            // 0.
            const bool hiddenFits = hidden < remainder;
            m_quantity = hiddenFits ? remainder - hidden : remainder;
            m_hidden = hiddenFits ? hidden : 0;
        } else if (condition == kExecuted || (condition == kCancelled && remainder <= 0)) {
            m_state = kFilled;
        }
    }
    return m_state != before;
}

}  // namespace QvOrder
