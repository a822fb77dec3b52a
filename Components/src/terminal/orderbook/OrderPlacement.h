#pragma once
// The terminal's one-click order service: a limit or market order, or the cancel of one order, made
// into an order description and handed to the active route. The order book, the charts, the table
// menus, the option calculator and the strategies call it. GUI thread only.

#include <cstdint>
#include <string>

namespace orderbook {

// True when the route took the order. False, and nothing sent, for a price that is not a finite
// number of 0 or more, a quantity below 1, an outside connector without its route or with a client
// code that is not a number, no account of the client on the board, a declined confirmation or a
// refused send. A price of exactly 0 is a market order. `account` is the text of the account lists
// (code "  -  " broker reference) or, for an outside connector, a bare code; empty takes the client's
// first account on the board in the model of server `serverIndex`. `reference` may be null.
bool PlaceOrder(int clientId, std::string board, std::string secCode, bool buy, double price,
                const std::string& priceFormat, int quantity, bool margin, std::string account, int reserved,
                int serverIndex, bool noConfirmation, const char* reference);

// True when the cancel of the order of that number was handed to the active route; a failure on
// the way is shown and false.
bool delOrder(const std::string& board, const std::string& secCode, std::int64_t orderNumber, int serverIndex,
              const std::string& reference);

}  // namespace orderbook
