/*
 * Prepares the pair of orders a market maker sends, from typed texts and market flags, and keeps
 * no state. A step from SpreadStep can pass through DefaultSpreads and SpreadText into texts that
 * MarketMakerPrices reads back.
 */
#include "terminal/orders/MarketMakerOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "terminal/server/OrderGate.h"

namespace QvOrder {

double SpreadStep(double minStep) { return minStep < 1e-8 ? 0 : minStep; }

// A step of 0.01 gives -0.06 and 0.06; a step of 0 makes both spreads 0.
std::pair<double, double> DefaultSpreads(double step) { return {-6 * step, 6 * step}; }

std::string SpreadText(double value) {
    // Enough digits for a price step, without the noise of the sixth multiple.
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", std::round(value * 1e10) / 1e10);
    return text;
}

SMarketMakerPrices MarketMakerPrices(const std::string& price, const std::string& buySpread,
                                     const std::string& sellSpread) {
    // NaN carries through the sums: price 100 with spreads -0.06 and an empty text gives 99.94 and
    // NaN, while an empty price spoils both legs.
    const auto number = [](const std::string& text) { return ReadTypedNumber(text).value_or(std::nan("")); };
    const double base = number(price);
    return {base + number(buySpread), base + number(sellSpread)};
}

bool IsMarketMakerMarket(const std::string& code, bool derivatives) {
    return code.starts_with("EQ") || code.starts_with("TQ") || derivatives;
}

SMarketMakerTransaction ChooseMarketMakerTransaction(const std::string& market, bool equityNegotiatedOrRepo,
                                                     bool brokerMarket) {
    // This flag outranks the broker's market.
    if (equityNegotiatedOrRepo) return {7, market};
    if (brokerMarket) return {3, "BROK"};
    return {1, market};
}

std::string MarketMakerConfirmation(const std::string& question,
                                    const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text = question;
    for (const auto& [label, value] : lines) {
        // The dialog's labels end with their own colon.
        std::string name = label;
        if (!name.empty() && name.back() == ':') name.pop_back();
        text += "\n" + name + ": " + value;
    }
    // Without the check, resize would pad a shorter text with null characters.
    if (text.size() > kConfirmationLimit) text.resize(kConfirmationLimit);
    return text;
}

}  // namespace QvOrder
