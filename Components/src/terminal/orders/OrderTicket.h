#pragma once
// The order ticket's decisions that need no window: the transaction kind of a market (0-12) and the
// place of each control group for it, the transaction the order goes out as, the market rules that
// enable the deal rows, the direction of a loaded row, the composed broker reference and the comment
// limit, and the gate that lets an edited order be sent again once its cancel is confirmed. The
// ticket window (orders/ui) reads them and moves its controls; nothing here touches a window.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace QvOrder {

// ---- transaction kind ----

// True when the instrument code ends with "_TODTOM" (a currency swap).
bool IsTodTomSwap(const std::string& instrument);
// The kind of an order transaction name: 0 for any name the ticket does not know.
int TransactionKindOfName(const std::string& name, const std::string& instrument);
// The catalog name of a transaction type for the current market; empty when none.
using TransactionByType = std::function<std::string(int type)>;
// The kind of the market: its transaction of type 1, else 7, else 12, else 5, classified.
int GetTransactionKind(const TransactionByType& transactionOfType, const std::string& instrument);

// ---- layout by kind ----

// The control groups the ticket moves as one.
enum EGroup : int {
    kGroupQuantity = 1,
    kGroupRange = 2,
    kGroupParameters = 3,
    kGroupDestination = 4,
    kGroupOrderType = 5,
    kGroupRemainder = 6,
    kGroupComment = 7,
    kGroupMargin = 8,
    kGroupIceberg = 9,
    kGroupButtons = 10,
    kGroupRepoDeal = 12,
    kGroupDiscount = 13,
    kGroupSingleDiscount = 14,
    kGroupDelivery = 15,
    kGroupSettleDays = 17,
    kGroupHedge = 18,
    kGroupPlannedMargin = 19,
    kGroupValidUntil = 20,
    kGroupSwapRates = 22,
    kGroupBexParties = 23,
    kGroupBexOrderType = 24,
    kGroupDynamicLimits = 25,
};

// What a group does in a layout pass: a layout number restored, hidden, or shown where it stands.
constexpr int kGroupHidden = -1;
constexpr int kGroupShown = -2;

struct SLayoutInputs {
    int kind = 0;
    bool extended = false;     // " Больше..." pressed
    bool nonExchange = false;  // "Внебиржевая" checked
    bool hasDateTo = false;    // the market's order transaction has I_DATE_TO
    bool hasHidden = false;    // HasHiddenQuantity
    bool limit201 = false;     // the client's first limit type on the market is 201
};

// Every group of the table, in the order the ticket applies them, with its choice.
std::vector<std::pair<int, int>> ChooseGroupLayouts(const SLayoutInputs& in);
// Kinds 1, 11 and 12 may carry hidden lots, when the server's ORDER table has I_HIDDEN.
bool KindMayHaveHiddenQuantity(int kind);

// The market-price box: mode 1 "Рыночная цена", 2 "Адресная", 4 "Встречная", 0 none.
int PriceModeOfKind(int kind);
// Its caption's string id; 0 for mode 0.
unsigned PriceModeCaption(int mode);
// "В пакет" by kind and the extended layout.
bool IsPackButtonShown(int kind, bool extended);

// ---- market rules ----

// The string id of the price caption: "Сумма:" for the REPO deals, "Своп.цена:" for a swap-priced
// instrument on PSFU, else "Цена:".
unsigned PriceCaptionId(int kind, const std::string& market, bool swapPriceInstrument);
// An instrument whose I_SETTLETYPE is 205 is priced as a swap on PSFU.
bool IsSwapPriceInstrument(double settleType);
// The captions of the buy and sell buttons on the market.
void DirectionCaptionIds(const std::string& market, unsigned& buy, unsigned& sell);

struct SMarketRules {
    bool partnerEnabled = true;  // 1137, 1015
    bool refundEnabled = true;   // 1140, 1143 and the reference row 1139, 1014
    bool termEnabled = true;     // 1141, 1145 and the settlement row 1144, 1016
    bool sumEnabled = true;      // 1085, 1010, 1403
    bool sumShown = true;
    bool clearPrice = false;  // the price edit emptied and disabled
};
// By the market code (not empty): `marketPrice` the "Рыночная цена" box checked, `quantityText` the
// quantity edit not empty, `todTom` the instrument is a TOD/TOM swap.
SMarketRules GetMarketRules(const std::string& market, bool marketPrice, bool quantityText, bool todTom);

// ---- transaction choice ----

struct STransactionInputs {
    std::string market;           // the current market's code
    bool brokerMarket = false;    // its record has the broker flag: addressed as "BROK"
    bool toTradingSystem = true;  // IsToTradingSystem
    bool auction = false;         // the instrument is in auction
    int priceMode = 0;
    bool mode2Flag = false;  // the market-price flag of mode 2
    bool swapPriceInstrument = false;
    // On FEV to a trader: whether FEV's type-1 transaction exists and has I_SYSTEM.
    bool fevTransactionHasSystem = false;
};
// The catalog type and the code to ask it for.
struct STransactionChoice {
    int type = 1;
    std::string code;
};
STransactionChoice ChooseOrderTransaction(const STransactionInputs& in);

// ---- a loaded row ----

// I_DIRECTION: on EQ and PS REPO boards 3 is sell, elsewhere 3 is buy.
bool IsBuyDirection(const std::string& market, int direction);
// The field that holds the price of an order row of the market.
const char* PriceFieldOfRow(const std::string& market);
// The field that holds the REPO rate of an order row of the market.
const char* RateFieldOfRow(const std::string& market);
// Whether an edit opens the ticket for an order in that condition (else the ticket closes), and
// whether its price and quantity may change.
bool OpensForEdit(int condition);
bool IsPriceEditable(int condition, const std::string& market);

// The broker reference of a row: with the combined form allowed, a text after a second "/" is the
// comment, and the reference keeps what stands before it.
struct SBrokerRefParts {
    std::string reference;
    std::string comment;
};
SBrokerRefParts SplitBrokerRef(const std::string& brokerRef, bool combinedAllowed);
// The board keeps the comment inside the broker reference: not a broker market, nor FEV or MSEN.
bool CarriesCommentInBrokerRef(const std::string& market, bool brokerMarket);

// ---- reference texts ----

// The broker reference an order carries: `text` the reference edit, or, for ORDER, the comment.
std::string ComposeBrokerRef(const std::string& brokerRef, const std::string& text, const std::string& market,
                             bool brokerMarket);
// The comment's limit: the narrower of the transaction's I_NOTICE and I_EXTREF widths (a missing
// field counts as unbounded), less what the composed reference takes beside the comment.
int CommentLengthLimit(long long noticeWidth, long long extRefWidth, std::size_t commentLength,
                       std::size_t composedLength);
constexpr long long kNoFieldWidth = 0x7FFFFFFF;

// More broker references than this are not listed: the user types and the search offers matches.
constexpr std::size_t kListedBrokerRefs = 1000;

// ---- the cancel before the replace ----

// Editing an order cancels it first; the new order may be sent only once the server says the
// edited order is gone. The gate is fed every change of the edited row.
class CReplaceGate {
public:
    enum EState { kWaiting, kReady, kRefused, kTimedOut, kGone, kFilled };

    // The order conditions of the server that end an order.
    static constexpr int kCancelled = 16;
    static constexpr int kExecuted = 14;

    // The cancel was sent for the edited order, whose remainder was `seen` then (0: unknown): the
    // replacement never offers more, whatever the server's echo says.
    void Start(long long seen = 0) {
        m_state = kWaiting;
        m_seen = seen;
    }
    // A change of the edited row: its condition, remainder and hidden lots; `exists` false when the
    // row went. Whether the state changed.
    bool OnRow(bool exists, int condition, long long remainder, long long hidden);
    // The server refused the cancel.
    void OnRefused() { m_state = kRefused; }
    // No answer within the pending-row slot's time.
    void OnTimeout() {
        if (m_state == kWaiting) m_state = kTimedOut;
    }

    EState GetState() const { return m_state; }
    bool CanSend() const { return m_state == kReady; }
    // The quantity to offer again: the remainder less the hidden lots (all of it when they are not
    // smaller), and the hidden lots shown beside.
    long long GetQuantity() const { return m_quantity; }
    long long GetHidden() const { return m_hidden; }

private:
    EState m_state = kReady;
    long long m_quantity = 0;
    long long m_hidden = 0;
    long long m_seen = 0;
};

}  // namespace QvOrder
