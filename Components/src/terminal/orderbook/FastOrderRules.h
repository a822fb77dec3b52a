#pragma once
// What the trading panels decide without windows: how a panel reads the numbers it is typed, and how
// the classic fast order panel makes its server transaction of a board: the transaction's operation
// code, the texts of its order and the fields of its row.

#include <string>
#include <utility>
#include <vector>

namespace orderbook {

// A panel's number: the leading decimal number of the text, 0 for an empty or other text.
double ReadPanelNumber(const std::string& text);
// Whether the number counts as none: |v| at most 1e-8 of the larger of 1 and |v|.
bool IsPanelZero(double value);

// The boards where the classic panel lets an order go without a quantity.
bool IsQuantityOptionalBoard(const std::string& board);

// The operation code of the classic panel's transaction: 7 for a PSFU instrument settled as 205,
// 5 on the equity, negotiated and REPO boards, 3 on a broker market, 1 elsewhere.
int FastOrderOperation(const std::string& board, bool brokerMarket, bool settleType205);

struct SFastOrderInput {
    std::string board;
    std::string shortName;  // empty: no I_SECCODE
    bool buy = true;
    std::string price;  // as typed; a decimal comma goes as a point
    std::string quantity;
    std::string brokerRef;
    std::string account;
    std::string transaction;
};

// The row's fields, acronym and value, in the order they are written. Numbers are given as
// numbers ("118", "24") and converted by the row to their column's type; a field the table lacks is
// skipped by the caller.
std::vector<std::pair<std::string, std::string>> FastOrderFields(const SFastOrderInput& input);

}  // namespace orderbook
