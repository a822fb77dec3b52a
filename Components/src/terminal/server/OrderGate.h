#pragma once
// The one way out of the terminal for orders. Every road a new order, a replace, a cancel or a
// removal leaves by (the ticket, the market-maker editor, the REPO and BEX orders, the order placement
// with its stops and alerts, the stop editors and their removal, the conditional cancel, the packs,
// the order import, the trust manager's texts, the book panels and the own-server router) builds its
// transaction rows and hands them here as one user action, which:
// - checks the fields of each new order against what the server knows: the side and the order kind
//   among the market's codes, the instrument known on its board (where the server lists the board's
//   instruments), the client one of the user's and the account one of that client's on the board;
// - checks the numbers the road gives as figures and writes them into their fields by the
//   instrument's price step (as the server gives it; a price of an instrument whose step it gives
//   nowhere is refused), in the C number format whatever the locale; an empty (but for a hidden
//   quantity and a field the catalog gives a default), zero, negative (where the market has no
//   negative prices), unreadable or out-of-range one refuses the action before anything is asked;
//   edits and the outside routes' orders are held to the same as new orders;
// - asks once more when a quantity is above the most the client may trade (the ticket's, else the
//   quantity limit's), "Нет" the default; an action nobody is there to ask is refused instead;
// - refuses the action while the server is not connected;
// - signs every row whose transaction the server lists as one that must be signed, or refuses;
//   every refusal of these checks is told, and none of the action's orders goes;
// - asks the road's question once for the whole action, when its warning switch is on;
// - sends every order at most once, in order, and tells the user of an order that did not go and why.
// GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/tables/values/Row.h"

class CServerController;
namespace QvDb2 {
class CDataSource;
class CTable;
}  // namespace QvDb2

namespace QvOrder {

// ---- figures ----

enum class EFigure {
    kPrice,     // a limit price: above 0 but where prices may be negative; a typed one on the
                // instrument's step, a computed one put on it
    kLevel,     // a stop's or an alert's level: above 0 on every market, on the step as a price
    kQuantity,  // whole lots, 1 or more
    kHidden,    // whole lots, 0 or more; empty: nothing written
    kRate,      // a rate, a term, a discount: a number, written as typed
};

// Beyond these an order is a typing slip, not an order.
constexpr long long kMaxLots = 2147483647LL;
constexpr double kMaxPrice = 1e12;

struct SFigure {
    std::string field;  // the acronym the checked text goes to
    EFigure kind = EFigure::kPrice;
    std::string label;            // names the figure in a refusal: "Цена", "Количество", ...
    std::string typed;            // as typed, for the refusal; empty for a number a road computed
    std::optional<double> value;  // none: empty; NaN: not a number
    std::string written;          // what the check wrote
    // Empty: nothing written. Only a hidden quantity is so by itself; the gate makes a figure so
    // whose field the transaction's catalog gives a default. A road hands only the figures its
    // transaction needs.
    bool optional = false;
    // The instrument whose step the figure keeps when it is not the order's (a stop's order price).
    std::string board, secCode;
};

// A figure as the user typed it: "," reads as ".", blanks around it are dropped, and any other
// character makes it no number.
SFigure TypedFigure(std::string field, EFigure kind, std::string label, std::string_view text);
// A figure a road computed.
SFigure NumberFigure(std::string field, EFigure kind, std::string label, double value);

// The terminal's one reading of a typed number (foundation/TypedNumber.h).
using ::ReadTypedNumber;

// What a figure is held to: the instrument's price step (0: none, any number of decimals), whether
// its market takes negative prices, and the instrument whose step is unknown, whose prices and levels
// are refused.
struct SFigureRules {
    double step = 0;
    bool negativePrices = false;
    std::string unknownStep;
};
SFigureRules FigureRules(const std::string& board, double step);
// The instrument's price step as the server gives it: its row of the instruments, else its quote;
// none when neither gives one above 0.
std::optional<double> PriceStepOf(CServerController& server, const std::string& board,
                                  const std::string& secCode);
// The rules of the instrument's prices on that server; an instrument named without a step known, on a
// board whose instruments the server lists, makes them refuse every price.
SFigureRules InstrumentRules(CServerController& server, const std::string& board, const std::string& secCode);
// What an order's price is on the board: a rate on the REPO boards, a price elsewhere.
EFigure PriceKindOf(const std::string& board);

// The refusal of the figure, or empty when it holds; then `written` is its text.
std::string CheckFigure(SFigure& figure, const SFigureRules& rules);

// A price in the C number format with the decimals of the step (0: as few as it takes).
std::string FormatStepPrice(double price, double step);

// The transaction's table in the server's schema, or Win32::CException (`where`) with the gate's
// reason: "Нет таблицы «NAME» в схеме сервера."
QvDb2::CTable& TransactionTable(QvDb2::CDataSource* source, const std::string& name, const char* where);
std::string MissingTableRefusal(const std::string& name);

// ---- the codes of an order row ----

struct SOrderCodes {
    std::string side;             // "B" or "S"; "BID" or "ASK" on PFTS
    std::string limit;            // "M" or "L"; "1" or "2" on PFTS
    std::string immediateCancel;  // "N", "W" or " "
};
// The remainder combo's item data: 10 immediate or cancel, 11 cancel the rest.
std::string ImmediateCancelCode(long long itemData);
// The codes as the market reads them. On a derivatives board the trading system reads the limit
// letters the other way round, so a market order goes as "L" and a priced one as "M".
SOrderCodes MarketOrderCodes(const std::string& market, bool derivatives, bool toTradingSystem, bool buy,
                             bool marketPrice, long long remainderItemData);

// The codes of a side and of an order kind on the market.
bool IsSideCode(const std::string& market, const std::string& code);
bool IsOrderKindCode(const std::string& market, const std::string& code);

// The catalog transaction types that place orders.
bool IsOrderTransactionType(int type);

// The transactions that carry an expiry date (I_DATE_TO).
bool IsDatedTransaction(const std::string& name);

// ---- the action ----

struct SGateOrder {
    std::string transaction;       // the catalog transaction (or table) the row goes to
    QvDb2::CRow row;               // every field but the figures, set by the road
    std::vector<SFigure> figures;  // checked, then written into the row
    // The instrument whose step the prices keep; empty: the row's I_SECBOARD (or TRADEBOARD) and
    // I_SECCODE.
    std::string board, secCode;
    std::string operation = "2";  // "2" a new row, "3" a change of the row of `key`
    std::int64_t key = -1;
    // A cancel or a removal: signed with the cancel's document, told as not cancelled; its fields are
    // not held to an order's.
    bool cancel = false;
    std::int64_t client = -1;             // whose signed document; -1: the server's current client
    std::string name;                     // how the user is told of it ("KPPM Покупка 3 @ 55.68")
    std::optional<bool> buy;              // the side where the row does not give it (an outside route)
    CServerController* server = nullptr;  // null: the action's
    // An order that leaves by an outside route instead of the server's transaction: no table, no
    // signature; true when it went, else false with why (empty: the route told it already). The
    // figures are checked and their `written` texts are what it sends.
    std::function<bool(SGateOrder& order, std::string& failure)> deliver;

    bool sent = false;    // once sent, never again
    std::string failure;  // why it did not go
};

// While one lives, the orders the program places have nobody to answer a question (the robot, a
// strategy, an outside system's orders): every action made meanwhile is unattended. GUI thread only.
class CUnattendedOrders {
public:
    CUnattendedOrders();
    ~CUnattendedOrders();
    CUnattendedOrders(const CUnattendedOrders&) = delete;
    CUnattendedOrders& operator=(const CUnattendedOrders&) = delete;
    static bool Now();
};

struct SOrderAction {
    CServerController* server = nullptr;
    HWND owner = nullptr;  // of the questions; null: the main window
    std::vector<SGateOrder> orders;

    std::string warning = "order";  // the question's switch; empty: the road asked already
    std::string question;       // its text; empty: "Отправить заявку?" and the orders' names
    std::function<bool()> ask;  // the road's own question instead of the text
    long long maximumQuantity = 0;  // above 0: a quantity above it asks once more; 0: the limit's
    // Nobody is there to answer (an import, the robot, a strategy, an outside connector): a quantity
    // above the maximum is refused, told where the road tells.
    bool unattended = CUnattendedOrders::Now();
    bool stopAtFailure = true;      // the orders after a failed one stay
    std::string caption;            // of the refusals; empty: "Ошибка"
    // Where a refusal is told; null: shown and logged by the error service.
    std::function<void(const std::string& caption, const std::string& text)> tell;

    bool declined = false;  // the user said no
};

// The action's rows with their figures checked and written, the tables looked up; false, every
// refusal told, otherwise. Nothing is signed, asked or sent.
bool PrepareOrders(SOrderAction& action);
// Prepares, asks and sends as the header says; true when every order went.
bool SendOrders(SOrderAction& action);
// The two halves of SendOrders, for a road that asks its own question between them: every order
// prepared, the server connected and each row signed where it must be (false, every refusal told);
// then the question above the maximum, the action's own question and the sending.
bool ReadyOrders(SOrderAction& action);
bool SendReadyOrders(SOrderAction& action);

// One row of a transaction that is no order (a deal's report, a REPO deal's refusal): held to the
// figures it carries, the server connected, signed where the server lists the transaction, sent once;
// nothing asked. False with why otherwise; nothing is told, the road tells it.
bool SendTransactionRow(CServerController& server, const std::string& transaction, const QvDb2::CRow& row,
                        std::string& failure);

// The one question of a user action whose orders leave by several sends (a ladder, a group cancel):
// true when the warning switch is off or the user answers yes.
bool AskOnce(HWND owner, const std::string& warning, const std::string& text);

// True when the quantity is not above the maximum (0: none), or the user answers yes to sending it
// anyway; "Нет" is the default.
bool ConfirmAboveMaximum(HWND owner, long long quantity, long long maximum);
std::string AboveMaximumText(long long quantity, long long maximum);

// The most lots the order's client may trade in the order (its side, instrument and price) on its
// server, 0 when nothing limits it or it cannot be told. Set by the program once; the gate holds every
// action without the ticket's own maximum to it.
using QuantityLimit = std::function<long long(CServerController& server, const SGateOrder& order)>;
void SetQuantityLimit(QuantityLimit limit);
// The action's maximum for the order: its own, else the limit's.
long long MaximumQuantityOf(const SOrderAction& action, const SGateOrder& order);

// The server lists the transaction as one that must be signed: the document goes into the row, or
// false with why. The cancel's document template for a cancel.
bool SignOrderRow(CServerController& server, const std::string& transaction, QvDb2::CRow& row,
                  std::int64_t client, bool cancel, std::string& failure);

}  // namespace QvOrder
