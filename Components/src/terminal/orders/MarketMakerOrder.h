#pragma once
// The market-maker order editor's decisions that need no window: the default spreads of an
// instrument, the two prices around the base price, the transaction the pair goes out as, the
// markets the editor offers, and the confirmation text of the pair.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace QvOrder {

// The step the spreads move by: the instrument's price step, 0 below 1e-8.
double SpreadStep(double minStep);
// The default spreads: six steps below for the buy, six above for the sell.
std::pair<double, double> DefaultSpreads(double step);
// A double as the editor writes it into an edit ("-0.06", "0.12").
std::string SpreadText(double value);

// The prices of the two legs: the base price plus each spread, the texts read as typed (',' for '.');
// NaN when a text is empty or no number.
struct SMarketMakerPrices {
    double buy = 0;
    double sell = 0;
};
SMarketMakerPrices MarketMakerPrices(const std::string& price, const std::string& buySpread,
                                     const std::string& sellSpread);

// The markets the editor offers: codes beginning with "EQ" or "TQ", and the derivatives markets.
bool IsMarketMakerMarket(const std::string& code, bool derivatives);

// The catalog type and parent code of the pair's transaction: type 7 of the market for an equity,
// negotiated-deal or REPO board, type 3 of "BROK" for a broker's market, type 1 of the market else.
struct SMarketMakerTransaction {
    int type = 1;
    std::string code;
};
SMarketMakerTransaction ChooseMarketMakerTransaction(const std::string& market, bool equityNegotiatedOrRepo,
                                                     bool brokerMarket);

// The confirmation: the question, then "label: value" lines (a label's own colon is not doubled); never
// longer than the 2048 characters the text is kept in (the last line is cut).
constexpr std::size_t kConfirmationLimit = 2047;
std::string MarketMakerConfirmation(const std::string& question,
                                    const std::vector<std::pair<std::string, std::string>>& lines);

}  // namespace QvOrder
