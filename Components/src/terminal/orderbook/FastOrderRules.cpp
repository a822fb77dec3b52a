/*
 * Turns what was typed in a fast order panel into the parts of a server transaction, with plain
 * functions that keep no state between calls. FastOrderOperation picks the operation code from the
 * board and two flags, while FastOrderFields builds the row's name and value pairs on its own, so
 * a caller has to give both the same board.
 */
#include "terminal/orderbook/FastOrderRules.h"

#include <algorithm>
#include <cmath>

#include "terminal/app/Model.h"
#include "terminal/controls/NumericText.h"

namespace orderbook {

double ReadPanelNumber(const std::string& text) { return ReadNumber(text); }

// The bound grows with the value, so beyond 1 the test fails for every number: 1e-8 counts as
// zero, 0.001 and 5000 do not.
bool IsPanelZero(double value) { return std::fabs(value) <= 1e-8 * std::max(1.0, std::fabs(value)); }

bool IsQuantityOptionalBoard(const std::string& board) {
    static const char* const kBoards[] = {"RPMO", "RPMA", "RPEO", "RPEU", "RPUA", "RPUO", "PFTS",
                                          "FBFX", "FBCB", "FBCU", "FBCE", "RPCC", "RPGO"};
    return std::find(std::begin(kBoards), std::end(kBoards), board) != std::end(kBoards);
}

int FastOrderOperation(const std::string& board, bool brokerMarket, bool settleType205) {
    // Tested first, so 7 wins whatever the market checks below say of PSFU; brokerMarket counts
    // only once those checks have failed.
    if (board == "PSFU" && settleType205) return 7;
    if (QvModel::CModel::IsEquityMarket(board) || QvModel::CModel::IsNegotiatedMarket(board) ||
        QvModel::CModel::IsRepoMarket(board))
        return 5;
    return brokerMarket ? 3 : 1;
}

std::vector<std::pair<std::string, std::string>> FastOrderFields(const SFastOrderInput& input) {
    std::string direction = input.buy ? "B" : "S";
    std::string orderType = "L";
    if (QvModel::CModel::IsDerivativesMarket(input.board)) orderType = "M";
    // Must follow the derivatives test, because PFTS replaces the order type as well as the
    // direction words.
    if (input.board == "PFTS") {
        orderType = "2";
        direction = input.buy ? "BID" : "ASK";
    }
    std::string price = input.price;
    // Works on a copy, so the input keeps the typed text: "101,25" goes out as "101.25". Whether
    // the text is a number is not checked here.
    std::replace(price.begin(), price.end(), ',', '.');

    std::vector<std::pair<std::string, std::string>> fields;
    if (!input.shortName.empty()) fields.emplace_back("I_SECCODE", input.shortName);
    fields.insert(fields.end(), {{"I_VALUE", input.quantity},
                                 {"I_BUYSELL", direction},
                                 {"I_MKTLIMIT", orderType},
                                 {"I_SPLITFLAG", "S"},
                                 {"I_IMMCANCEL", " "},
                                 {"I_SECBOARD", input.board},
                                 {"I_NOTICE", ""},
                                 {"I_BROKERREF", input.brokerRef},
                                 {"I_EXTREF", ""},
                                 {"I_ACCOUNT", input.account},
                                 // Margin credit is asked for every order of the panel.
                                 {"I_USE_MARGIN", "118"},
                                 {"I_SYSTEM", "24"},
                                 {"I_PRICE", price},
                                 {"I_QUANTITY", input.quantity}});
    if (input.transaction == "PFTSADDORDER") fields.emplace_back("I_SIZEFLAG", "EQ");
    return fields;
}

}  // namespace orderbook
