#pragma once
// The terminal's one-click order service: a limit or market order, or the cancel of one order, made
// into an order description and handed to the active route. The order book, the charts, the table
// menus, the option calculator and the strategies call it. GUI thread only.

#include <cstdint>
#include <string>

namespace orderbook {

// True when the route took the order. False, nothing sent and the reason told, for a price that is not
// a finite number of 0 or more or off the instrument's step, a quantity below 1, an outside connector
// without its route, no account of the client on the board, a declined confirmation or a refused
// send. A price of exactly 0 is a market order. On QUIK the order goes as the client of the QUIK
// settings' code, 0 when that code is text. `account` is the text of the account lists
// (code "  -  " broker reference) or, for an outside connector, a bare code; empty takes the client's
// first account on the board in the model of server `serverIndex`. `reference` may be null.
bool PlaceOrder(int clientId, std::string board, std::string secCode, bool buy, double price,
                const std::string& priceFormat, int quantity, bool margin, std::string account, int reserved,
                int serverIndex, bool noConfirmation, const char* reference);

// The lots typed for an order (the book's panels), held as the order gate holds a quantity: false,
// the refusal shown, for an empty, zero, negative, fractional or unreadable text.
bool ReadOrderQuantity(const std::string& typed, int& lots);
// The price typed for an order, held as the gate holds a typed price of the instrument on server
// `serverIndex`: false, the refusal shown, for an empty, unreadable, non-positive or off-step text.
bool ReadOrderPrice(int serverIndex, const std::string& board, const std::string& secCode,
                    const std::string& typed, double& price);
// The price and quantity of an order as PlaceOrder holds them before anything is asked (a price of 0
// is a market order): false, the refusal shown, when they are no order.
bool CheckOrderFigures(int serverIndex, const std::string& board, const std::string& secCode, double price,
                       int quantity);
// A price as the gate writes it for the instrument: on its step, in the C number format.
std::string PriceText(int serverIndex, const std::string& board, const std::string& secCode, double price);

// True when the cancel of the order of that number was handed to the active route; a failure on
// the way is shown and false. `asked`: the caller asked the user about it already, the cancel asks
// nothing more.
bool delOrder(const std::string& board, const std::string& secCode, std::int64_t orderNumber, int serverIndex,
              const std::string& reference, bool asked = false);

}  // namespace orderbook

namespace orderbook {

// ---- conditional orders from a price level ----
// A stop-loss, a take-profit or a price alert placed in one call: a row inserted into the board's
// stop-loss table (stop-losses and alerts) or take-profit table of server `serverIndex`, asked first
// when its warning switch is on. Each refusal is shown: the function unavailable on the board (the
// bound book's board has no such table), an outside connector, no account of the client on the board,
// no quote or a level at the last price, no price limits of a derivative. True when the insert was
// sent; the server's answer comes back as the table's echo. `priceFormat` formats one double; any
// other format gives six decimals. `direction` 3 buy, 4 sell, 0 by the level: a level at or below the
// last price sells. Without an execution price a derivative's order goes at its price limit (on PSOP
// the ask or the bid), any other at the market; a given 0 sets no price. `asked`: the caller asked
// the user already, the summary is not shown.
bool PlaceStopLoss(int clientId, std::string board, std::string secCode, double level,
                   const std::string& priceFormat, int quantity, bool margin, const std::string& expiry,
                   int serverIndex, bool priceGiven, double price, int direction, bool asked = false);
// The same with the take-profit's pullback (per cent) and without the stop's own fields.
bool PlaceTakeProfit(int clientId, std::string board, std::string secCode, double level,
                     const std::string& priceFormat, int quantity, double pullback, bool margin,
                     const std::string& expiry, int serverIndex, bool priceGiven, double price, int direction,
                     bool asked = false);
// An alert when the price rises to a level above the last price, else falls to it. Neither the
// availability nor the outside connector stops an alert.
bool PlaceAlert(int clientId, std::string board, std::string secCode, double level,
                const std::string& priceFormat, int serverIndex, bool asked = false);

// The summaries asked before placing, owned by the main window: true on Yes. A stop-loss or
// take-profit summary is refused (false, nothing shown) when the client has no account on the board.
bool ConfirmStopLoss(int clientId, const std::string& board, const std::string& secCode, bool buy,
                     const std::string& price, int quantity, bool margin, const std::string& level,
                     bool marketOrder, int serverIndex);
bool ConfirmTakeProfit(int clientId, const std::string& board, const std::string& secCode, bool buy,
                       const std::string& price, int quantity, const std::string& pullback, bool margin,
                       const std::string& level, bool marketOrder, int serverIndex);
bool ConfirmAlert(int clientId, const std::string& board, const std::string& secCode, bool buy,
                  const std::string& level, int serverIndex);

// `value` in `format` when that is one floating conversion (flags, width and precision allowed, "%%"
// anywhere), else with six decimals.
std::string FormatPrice(const std::string& format, double value);

}  // namespace orderbook
