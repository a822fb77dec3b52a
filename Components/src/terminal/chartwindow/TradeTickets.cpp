/*
 * Computes order prices and splits model names from plain values, without keeping state.
 */
#include "terminal/chartwindow/TradeTickets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

double RoundTicketPrice(double price, double step, bool buy) {
    // Written as a negation so that a step that is not a number is caught as well.
    if (!(step > 0) || !std::isfinite(price)) return price;
    const double steps = price / step;
    auto whole = static_cast<std::int64_t>(std::floor(steps));
    // 100.5 / 0.1 gives 1004.9999999999999: that is 1005 steps.
    if (steps - static_cast<double>(whole) > 1 - 1e-9) ++whole;
    // With a step of 0.5, a price of 100.3 is 200.6 steps: a buy gets 200 steps, 100.0, and a sell
    // 201, 100.5.
    if (!buy) ++whole;
    return static_cast<double>(whole) * step;
}

bool SplitGroupKey(const std::string& groupKey, const std::vector<std::string>& boards, std::string& board,
                   std::string& code) {
    const std::string* best = nullptr;
    for (const std::string& candidate : boards)
        if (!candidate.empty() && candidate.size() < groupKey.size() &&
            groupKey.compare(0, candidate.size(), candidate) == 0 &&
            (!best || candidate.size() > best->size()))
            best = &candidate;
    if (!best) return false;
    board = *best;
    code = groupKey.substr(best->size());
    return true;
}

double MovedExecutionPrice(double rowPrice, double rowLevel, double newLevel) {
    const double price = std::abs(rowPrice);
    if (!(price >= 0.0001)) return 0;
    // A price of 99 at level 100 becomes 102 when the level moves to 103.
    return newLevel - rowLevel + price;
}

double BoundedStopPrice(double price, double level, bool buy, double lower, double upper) {
    // A bound on the wrong side of the level is ignored and the price passes unchanged.
    if (buy && upper > level) return std::min(upper, price);
    if (!buy && level > lower) return std::max(lower, price);
    return price;
}
