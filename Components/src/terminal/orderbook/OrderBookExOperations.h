#pragma once
// The book's operations on orders it already shows, handed to the row editors of the server tables:
// the group cancel of one side at one price (the DEL_ORDERS editor) and the removal of one stop-loss,
// take-profit or price alert (its editor's removal mode, which removes and closes unseen). GUI
// thread only.

#include <cstdint>
#include <string>

#include "terminal/tables/RowEditRequest.h"

namespace orderbook {

// The request kind with which a stop-order editor removes its row without showing itself.
constexpr int kRemoveStoredOrderKind = 2;

// The DEL_ORDERS request for one side (`sell`) at one price, for the current client of the active
// server's model; the market text is the board's market record code in the model of `serverIndex`.
// Its server is the book's.
SEditRowRequest MakeCancelAtPriceRequest(const std::string& board, const std::string& secCode, bool sell,
                                         double price, int serverIndex);

// True when the group-cancel editor was asked to open; false, with the outside-connector message,
// while an outside connector is active.
bool CancelOrdersAtPrice(const std::string& board, const std::string& secCode, bool sell, double price,
                         int serverIndex);
// False without a message while the board has no such table; false with the outside-connector
// message while an outside connector is active (the alert is removed even then).
bool RemoveStopLoss(const std::string& board, std::int64_t rowKey, int serverIndex);
bool RemoveTakeProfit(const std::string& board, std::int64_t rowKey, int serverIndex);
bool RemoveAlert(const std::string& board, std::int64_t rowKey, int serverIndex);

}  // namespace orderbook
