/*
 * Turns the model's share of the managed sum into a signed order size and works out the largest
 * size the money allows. Each Calculate checks its divisors, gets a model position through
 * Truncate, subtracts the current position and then picks a cap with its kind. The stock and
 * all-markets calculators share StockModelOrder and MarginCap; the derivatives one has its own
 * formulas. Results stay in m_orderSize, m_maximumSize and m_capKind, which may be partly set when
 * Calculate returns false, so read them only after true. The cap is reported beside the order and
 * is not applied to it here.
 */
#include "terminal/strategies/auto/SignalCalculators.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/AutoSupport.h"

namespace {

using autotrading::IsNear;
bool Eq(double a, double b) { return IsNear(a, b); }
// Values that IsNear takes as equal are never greater, so rounding noise in the shares does not
// pick the buy side.
bool Greater(double a, double b) { return !Eq(a, b) && a > b; }
bool Zero(double a) { return Eq(a, 0); }

}  // namespace

const char* CapKindName(std::int32_t kind) {
    // The index is the ECapKind value, so a new kind needs its name at the same place and a wider
    // range check below.
    static const char* const names[] = {"",
                                        "Max_NM_Buy",
                                        "Max_NM_Sell",
                                        "Max_M_Buy_Pos",
                                        "Max_M_Buy_Neg",
                                        "Max_M_Sell_Pos",
                                        "Max_M_Sell_Neg"};
    return kind >= 0 && kind <= 6 ? names[kind] : "";
}

void ICalculateSignal::Log(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    autotrading::WriteLogV(m_log, m_prefix, format, args);
    va_end(args);
}

bool ICalculateSignal::Truncate(double value, bool tinyPositiveUp, std::int32_t& result) const {
    // This test comes first because NaN compares false with both limits further down and would
    // reach the integer cast, which is undefined for it. For clear values both roundings go toward
    // zero: 2.7 gives 2 and -2.7 gives -2.
    if (!std::isfinite(value)) {
        Log("Model size is not a number; no order.");
        return false;
    }
    // The derivatives rule rounds only a clearly positive value down; the others a clearly negative
    // value up.
    const double whole = tinyPositiveUp ? (Greater(value, 0) ? std::floor(value) : std::ceil(value))
                                        : (Zero(value) || value > 0 ? std::floor(value) : std::ceil(value));
    if (whole > std::numeric_limits<std::int32_t>::max() ||
        whole < std::numeric_limits<std::int32_t>::min()) {
        Log("Model size %.0f is out of range; no order.", whole);
        return false;
    }
    result = static_cast<std::int32_t>(whole);
    return true;
}

CCalculateAllm::CCalculateAllm(Win32::CLogFile* log) : ICalculateSignal(log) {
    m_prefix = "\n\nAllmSignal. ";
}
CCalculateForts::CCalculateForts(Win32::CLogFile* log) : ICalculateSignal(log) {
    m_prefix = "\n\nFortsSignal. ";
}
CCalculateMicex::CCalculateMicex(Win32::CLogFile* log) : ICalculateSignal(log) {
    m_prefix = "\n\nMicexSignal. ";
}

namespace {

// The stock and all-markets calculators share the model's size: the position after the deal, in
// units worth `unit` each, allowing for the slippage the deal itself costs.
bool ModelUnits(const SSignalCalcInput& in, double b, bool buySide, double unit, double& u) {
    // Buying costs slippage and selling loses it, so the sign of s flips with the side. Buying
    // from a flat position with a sum of 100000, b 0.5, s 0.01 and a unit of 1000 gives 100000 *
    // 0.5 / (1.005 * 1000) = 49.75 units, which Truncate later makes 49.
    const double s = in.slippage;
    if (buySide ? Eq(s, -1) : Eq(s, 1)) return false;
    const double share = buySide ? 1 + s * b : 1 - s * b;
    if (Zero(unit) || Zero(share) || !std::isfinite(unit)) return false;
    const double money =
        buySide ? in.managedSum + in.currentPositionValue * s : in.managedSum - in.currentPositionValue * s;
    u = money * b / (share * unit);
    return true;
}

}  // namespace

// The position after the deal in whole units (lots of `lot` pieces, or contracts with `lot` 1) and
// the order that reaches it; the "Nmodel" line for an order. False when the inputs give no number.
bool ICalculateSignal::StockModelOrder(const SSignalCalcInput& in, double unitPrice, std::int32_t lot) {
    // The target share also decides the side: above the quota the buy formula applies, at or below
    // it the sell formula.
    const double b = in.modelPositionPart + in.modelChangePart;
    double u = 0;
    std::int32_t nmodel = 0;
    if (!ModelUnits(in, b, Greater(b, in.positionQuota), in.price * unitPrice, u) ||
        !Truncate(u, false, nmodel))
        return false;
    // The position is cut to whole lots by integer division, so 25 pieces with a lot of 10 count
    // as 2 and a model of 7 orders 5. The subtraction is done in 64 bits because a large model and
    // an opposite position can together exceed 32. `lot` must not be 0.
    const std::int64_t order = static_cast<std::int64_t>(nmodel) - in.currentPosition / lot;
    if (order > std::numeric_limits<std::int32_t>::max() || order < std::numeric_limits<std::int32_t>::min())
        return false;
    m_orderSize = static_cast<std::int32_t>(order);
    // A zero order is still a success; the callers then return at once without setting a cap.
    if (m_orderSize != 0)
        Log("Nmodel = %ld, Last = %.2f, Order Size = %ld; Direction = %s, Use Margin = %s.",
            static_cast<long>(nmodel), in.price, static_cast<long>(m_orderSize),
            m_orderSize > 0 ? "Buy" : "Sell", in.useMargin ? "true" : "false");
    return true;
}

// The margin caps of a stock order: `buyRoom` and `sellRoom` are what the money allows from a flat
// position; an order that only closes (part of) the position has no cap (0), one that goes past it
// gets the room plus the position.
void ICalculateSignal::MarginCap(std::int32_t cur, std::int32_t lot, double buyRoom, double sellRoom) {
    // The order's sign picks the branch, so m_orderSize must be set and not zero; a zero would be
    // taken as a sell.
    const long size = std::labs(m_orderSize);
    if (m_orderSize > 0) {
        m_capKind = cur >= 0 ? kCapMarginBuyPos : kCapMarginBuyNeg;
        // With a position of -30 and a lot of 10, an order of 3 only closes and gets 0, while an
        // order of 5 passes through flat and gets buyRoom + 3. The kind is kCapMarginBuyNeg in
        // both cases, so a cap of 0 there means no limit rather than no room.
        m_maximumSize = cur >= 0 ? buyRoom : size + cur / lot <= 0 ? 0 : buyRoom + std::abs(cur) / lot;
        Log("Max_M_Buy = %.2f", m_maximumSize);
    } else {
        m_capKind = cur <= 0 ? kCapMarginSellNeg : kCapMarginSellPos;
        m_maximumSize = cur <= 0 ? sellRoom : size <= cur / lot ? 0 : sellRoom + cur / lot;
        Log("Max_M_Sell = %.2f", m_maximumSize);
    }
}

bool CCalculateMicex::Calculate(const SSignalCalcInput& in) {
    Log("Pmodel = %.4f + %.4f = %.4f", in.modelPositionPart, in.modelChangePart,
        in.modelPositionPart + in.modelChangePart);
    // The lot size divides the position inside StockModelOrder, so it has to be checked before
    // that call.
    if (in.lotSize <= 0 || Zero(in.price)) return false;
    const std::int32_t L = in.lotSize;
    if (!StockModelOrder(in, L, L)) return false;
    if (m_orderSize == 0) return true;
    // The money one lot takes with slippage added; every money cap below divides by it.
    const double c = L * in.price * (1 + in.slippage);
    if (Zero(c)) return false;
    const std::int32_t cur = in.currentPosition;
    if (!in.useMargin) {
        if (m_orderSize > 0) {
            m_capKind = kCapNoMarginBuy;
            // Free money of 10500 at 1010 a lot gives 10.39, so 10 whole lots. The margin caps are
            // left as fractions.
            m_maximumSize = std::floor(in.freeMoney / c);
            Log("Max_NM_Buy = %.2f", m_maximumSize);
        } else {
            m_capKind = kCapNoMarginSell;
            // Without margin a sale is covered by the pieces held, and integer division drops an
            // incomplete lot.
            m_maximumSize = cur / L;
            Log("Max_NM_Sell = %.2f", m_maximumSize);
        }
    } else {
        // The long and short values are never positive, so adding them reduces the room. The buy
        // side starts from twice the managed sum, unlike the all-markets rule.
        MarginCap(cur, L, (2 * in.managedSum + in.longValue) / c, (in.managedSum + in.shortValue) / c);
    }
    return std::isfinite(m_maximumSize);
}

bool CCalculateAllm::Calculate(const SSignalCalcInput& in) {
    Log("Pmodel = %.4f + %.4f = %.4f", in.modelPositionPart, in.modelChangePart,
        in.modelPositionPart + in.modelChangePart);
    const bool derivative = in.valuationFlag;
    // Only the divisors of the instrument's own family are checked: the steps for a derivative,
    // the lot size for a stock.
    if (Zero(in.price) || (derivative ? Zero(in.stepPrice) || Zero(in.minimumStep) : in.lotSize <= 0))
        return false;
    // A lot of a stock, a contract of a derivative.
    const double unitPrice = derivative ? in.stepPrice / in.minimumStep : static_cast<double>(in.lotSize);
    // For a derivative the unit price is the money worth of one price point: a step price of 2 and
    // a minimum step of 10 give 0.2 per point. Positions are already in contracts, hence a lot of
    // 1.
    const std::int32_t L = derivative ? 1 : in.lotSize;
    if (!StockModelOrder(in, unitPrice, L)) return false;
    if (m_orderSize == 0) return true;
    const double c = unitPrice * in.price * (1 + in.slippage);
    if (Zero(c)) return false;
    // No rules without margin here: the model's sum is the room.
    MarginCap(in.currentPosition, L, (in.managedSum + in.longValue) / c, (in.managedSum + in.shortValue) / c);
    return std::isfinite(m_maximumSize);
}

bool CCalculateForts::Calculate(const SSignalCalcInput& in) {
    const double b = in.modelPositionPart + in.modelChangePart;
    Log("Pmodel = %.4f + %.4f = %.4f", in.modelPositionPart, in.modelChangePart, b);
    const bool buySide = Greater(b, in.positionQuota);
    const double fee = in.contractFee, Bm = in.buyMargin, Sm = in.sellMargin;
    // These sums divide both the model size and the caps below, so they are refused once for both
    // sides.
    if (Zero(in.minimumStep) || Zero(fee + Bm) || Zero(Sm + fee)) return false;
    const std::int32_t cur = in.currentPosition;
    const double P = in.managedSum, R = in.currentPositionValue, F = in.freeMoney;
    // The position's worth at the deal price. V - R then corrects the sums for the change against
    // the recorded position value.
    const double V = cur * in.dealPrice * in.stepPrice / in.minimumStep;
    double D = 0;
    if (in.valuationFlag) {
        // With a flat position, a sum of 100000, b 0.5 and fee plus margin of 5000, the size is
        // 50000 / 5000 = 10 contracts.
        D = (V + P - R) * b / (buySide ? fee + Bm : Sm + fee);
    } else {
        // Here the fee is weighted by b and the fee on the current position enters the sum, so
        // this divisor differs from those checked above and needs its own test.
        const double below = buySide ? b * fee + Bm : Sm - b * fee;
        if (Zero(below)) return false;
        D = (V - R + P + (buySide ? cur * fee : -cur * fee)) * b / below;
    }
    std::int32_t nmodel = 0;
    if (!Truncate(D, true, nmodel)) return false;
    const std::int64_t order = static_cast<std::int64_t>(nmodel) - cur;
    if (order > std::numeric_limits<std::int32_t>::max() || order < std::numeric_limits<std::int32_t>::min())
        return false;
    m_orderSize = static_cast<std::int32_t>(order);
    Log("Nmodel = %ld, DealPrice = %.2f, Order Size = %ld; Direction = %s, Use Margin = %s.",
        static_cast<long>(nmodel), in.dealPrice, static_cast<long>(m_orderSize), buySide ? "Buy" : "Sell",
        in.useMargin ? "true" : "false");
    const long size = std::labs(m_orderSize);
    // The branch follows the share against the quota and not the sign of the order, so a zero
    // order also gets a cap here, unlike in the other two calculators.
    if (buySide) {
        if (cur >= 0) {
            m_capKind = kCapMarginBuyPos;
            m_maximumSize = (V + F - R) / (fee + Bm);
            Log("MAX_M_BUY = %.2f", m_maximumSize);
        } else if (size + cur <= 0) {
            m_capKind = kCapMarginBuyNeg;
            m_maximumSize = 0;
            Log("Max_M_Buy = %.2f", m_maximumSize);
        } else {
            m_capKind = kCapMarginBuyNeg;
            // Going past flat counts the blocked sum as room and adds the contracts that close the
            // short: 16000 of money at 2000 a contract with a position of -3 gives 8 + 3 = 11.
            m_maximumSize = (F + in.blocked + V - R) / (fee + Bm) + std::abs(cur);
            Log("MAX_M_BUY = %.2f", m_maximumSize);
        }
    } else {
        if (cur <= 0) {
            m_capKind = kCapMarginSellNeg;
            m_maximumSize = (V + F - R) / (Sm + fee);
        } else {
            m_capKind = kCapMarginSellPos;
            m_maximumSize = size <= cur ? 0 : (F + in.blocked + V - R) / (Sm + fee) + cur;
        }
        Log("MAX_M_SELL = %.2f", m_maximumSize);
    }
    return std::isfinite(m_maximumSize);
}

// `lots` and `position` must be in the same unit. Buying 8 against -5 is cut to 5 and buying 3
// stays 3; on false `lots` is left as it was.
bool LimitToClosingOrder(std::int32_t& lots, bool buy, std::int32_t position) {
    if (position == 0) return false;
    if (buy) {
        if (position > 0) return false;
        if (lots + position > 0) lots = -position;
        return true;
    }
    if (position < 0) return false;
    if (position - lots < 0) lots = position;
    return true;
}
