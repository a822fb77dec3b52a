/*
 * Computes order figures from numbers the caller has gathered: lot values, sums, largest
 * quantities, planned margin, volume texts and iceberg lots. Most divisions go through Quotient,
 * so a zero divisor yields 0 and not an infinity that would spread through the later minimum and
 * maximum steps. DiscountLots turns an amount, such as the one from DiscountAmount, into whole
 * lots. UpdateIcebergLots alone changes an argument; the other functions just return a result.
 */
#include "terminal/orders/OrderFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"

namespace QvOrder {

// An overflowing quotient also becomes 0, as with 1e300 / 1e-300. Callers cannot tell such a 0
// from a true one.
double Quotient(double numerator, double denominator) {
    if (denominator == 0) return 0;
    const double q = numerator / denominator;
    return std::isfinite(q) ? q : 0;
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
double Truncated(double value) { return std::isfinite(value) ? std::trunc(value) : 0; }

// ---- valuation ----

double CalcLotValueByType(int type, double n, const SQuoteInfo& q) {
    // A last price or average of 0 counts as absent, and the previous one steps in. Types 2, 5, 8,
    // 11, 14 and 17 read the quote directly and bypass this fallback.
    const double lc = IsDoubleEqual(q.last, 0) ? q.prevClose : q.last;
    const double ap = IsDoubleEqual(q.average, 0) ? q.prevAverage : q.average;
    // f turns a price in percent of face value into money: face value 1000, last 98.5 and accrued
    // interest 12 give 10 * 98.5 + 12 = 997 for type 10, and 9970 for type 7 with n = 10.
    const double f = q.faceValue / 100, a = q.accruedInterest;
    switch (type) {
        case 1:
        case 4:
            return n * lc;
        case 2:
        case 5:
            return n * q.last;
        case 3:
        case 6:
            return n * q.prevClose;
        case 7:
            return n * (f * lc + a);
        case 8:
            return n * (f * q.last + a);
        case 9:
            return n * (f * q.prevClose + a);
        case 10:
            return f * lc + a;
        case 11:
            return f * q.last + a;
        case 12:
            return f * q.prevClose + a;
        case 13:
            return n * (f * ap + a);
        case 14:
            return n * (f * q.average + a);
        case 15:
            return n * (f * q.prevAverage + a);
        case 16:
            return f * ap + a;
        case 17:
            return f * q.average + a;
        case 18:
            return f * q.prevAverage + a;
        default:
            return 0;
    }
}

namespace {
bool IsPlainSettlement(long type) { return type == 111 || type == 113 || type == 115 || type == 173; }
}  // namespace

double OrderSum(long settleType, double quantity, double price, long lotSize, double faceValue,
                double accrued) {
    // Type 0 throws, while any other unknown type ends in a sum of 0.
    if (settleType == 0)
        throw Win32::CException("Basic max order calculation", "Не удалось определить тип рынка");
    if (IsPlainSettlement(settleType)) return quantity * price * lotSize;
    if (settleType == 112) return (faceValue / 100 * lotSize * price + accrued) * quantity;
    return 0;
}

// For the plain settlement types this reverses OrderSum: a sum of 99500 at 99.5 with lot size 100
// gives 10. The result is not rounded, and type 0 returns 0 here and does not throw.
double QuantityForSum(double sum, long settleType, double price, long lotSize, double faceValue,
                      double accrued) {
    if (price == 0) return 0;
    if (IsPlainSettlement(settleType)) return Quotient(sum, static_cast<double>(lotSize) * price);
    if (settleType == 112) return Quotient(sum, (faceValue / 100 * price + accrued) * lotSize);
    return 0;
}

// ---- the discount calculator ----

double SquaredDiscount(double d, bool buy, bool marginValue2) {
    // The discount is a fraction applied twice: 0.2 becomes 1 - 0.8 * 0.8 = 0.36 for a buy and 1.2
    // * 1.2 - 1 = 0.44 for a sell.
    if (marginValue2) return d;
    return buy ? 1 - (1 - d) * (1 - d) : (1 + d) * (1 + d) - 1;
}

double DiscountAmount(const SDiscountInputs& in) {
    // v is what remains of the current total after the three deductions, and `free` is the
    // position that remainder carries at the discount. A discount of 0 makes `free` 0.
    const double v = in.totalCurrent - in.plannedMargin - in.commonSum - in.buyNotMargin;
    const double free = Quotient(v, in.discount);
    const double htot = in.holdingTotal;
    if (in.buy) {
        // A short holding that the buy orders do not yet cover is added on top: holding -50, buy
        // orders 20 and free 100 give 100 + 30 = 130.
        if (in.margin)
            return std::max(std::min(htot, 0.0) - in.buyOrders, free) - std::min(in.buyOrders + htot, 0.0);
        const double s = std::max(std::min(htot, 0.0) - in.buyOrders, 0.0);
        // On these boards the current money limits the buy as well as the total, and the smallest
        // of the figures counts.
        if (in.eqOrRepoBoard) {
            const double u = std::min(in.moneyTotal - in.buyNotMargin, in.moneyCurrent - in.buyNotMargin);
            return std::max(std::min(u, v), 0.0) + s;
        }
        return std::max(std::min(in.moneyTotal - in.buyNotMargin, v), 0.0) + s;
    }
    if (in.margin)
        return std::max(htot - in.sellOrders, 0.0) + std::max(std::max(htot, 0.0) - in.sellOrders, free);
    // Without margin the holding is the limit: total 100, current 80 and sell orders 30 leave 50
    // on an equity or REPO board, and 70 elsewhere.
    const double t =
        in.eqOrRepoBoard ? std::max(std::min(htot, in.holdingCurrent), 0.0) : std::max(htot, 0.0);
    return std::max(t - in.sellOrders, 0.0);
}

// An amount of 105000 with lot value 99.5 and lot size 100 is 10.55, cut to 10. The clamp comes
// before the cast, which is undefined for values outside the int range.
int DiscountLots(double amount, double lotValue, long lotSize) {
    const double lots = Truncated(Quotient(amount, lotValue * static_cast<double>(lotSize)));
    return static_cast<int>(std::clamp(lots, -2147483648.0, 2147483647.0));
}

// ---- the classic maximum ----

bool MarginLeverageHolds(double MV, double CM) { return MV != 0 && CM >= 1 / (MV * 100); }

// Takes one of three ways: without margin the given maximum, with margin and sufficient leverage
// the formulas in M and L, and otherwise a simpler rule for L equal to 1. If none applies the
// answer is 0. MarginLeverageHolds compares CM with 1 / (MV * 100), so an MV of 0.2 needs a CM of
// at least 0.05. An empty result differs from 0: it means the last price needed for the sell was
// 0.
std::optional<double> ClassicMaxQuantity(const SClassicInputs& in) {
    double q = 0;
    if (!in.margin) {
        q = in.fevMarket ? 0 : std::max(in.buy ? in.Bmax : in.Smax, 0.0);
    } else if (MarginLeverageHolds(in.MV, in.CM)) {
        // K replaces an L of 0 by 1, so the divisions by K stay defined.
        const double M = in.M, L = in.L, K = L == 0 ? 1 : L;
        if (in.buy) {
            double x = Quotient(in.CPR * M - (in.MM + in.SM) * M - in.BR * M + (M - 1) * in.CP +
                                    (M - 1) * in.BR + (M / K + L - L * M) * in.SC,
                                M - (M - 1) * L);
            // The first solution stands only if it reaches CPR; below that the second formula
            // replaces it. An L or M of 1 makes the second divisor 0, and Quotient then gives 0.
            if (x < in.CPR) {
                const double v = (in.CP + in.CPR + in.BR) * (M - 1) - (in.MM + in.SM) * M - in.BR * M;
                const double t = (M / K - L - L * M) * in.SC + v;
                x = Quotient(std::min(in.CPR, t), (1 - L) * (M - 1));
            }
            if (in.fevMarket)
                q = std::max(Quotient(x, in.LV), in.PV);
            else
                q = std::max({Quotient(x, in.LV), Quotient(L * in.Bmax, in.LV),
                              -in.buyRemainder - std::min(in.PV, 0.0)});
        } else {
            // u and y set DB / K against MM: with MM 100, a DB / K of 60 gives y 60 and u 40, and
            // one of 150 gives y 100 and u 0.
            const double u = std::max(in.MM - in.DB / K, 0.0);
            const double y = std::min(in.DB / K, in.MM);
            const double s = Quotient((in.CP - in.LP * L + in.CPR - y + in.SR) * (M - 1) * L +
                                          (in.LP - (u + in.SM + in.SR) * L) * M,
                                      (M - (M - 1) * L) * (in.P2 * in.P1 + in.P3) * in.P4);
            if (in.fevInstrument || in.PV <= 0)
                q = std::max(s, in.PV);
            else
                q = std::max(s,
                             Quotient(std::max(L * L * (in.DB - in.SR), -in.sellRubVolume), in.LV) + in.PV);
        }
    } else if (in.L == 1) {
        if (in.buy && in.fevInstrument) {
            // Only a negative PV counts here: -5 gives 5, while a positive PV gives 0.
            q = std::max(-in.PV, 0.0);
        } else if (in.buy) {
            q = std::max(in.Bmax, in.SC - (in.buyAccrued + in.buyRubVolume));
        } else if (!in.fevInstrument) {
            q = std::max(in.PV, 0.0);
        } else {
            if (in.last == 0) return std::nullopt;
            q = in.PV > 0 ? Quotient(in.PV, in.LV)
                          : Quotient(std::max(in.DB - in.BR, -(in.sellAccrued + in.sellRubVolume)), in.LV);
        }
    }
    // Last guard for all branches: a negative or non-finite quantity becomes 0.
    return std::isfinite(q) ? std::max(q, 0.0) : 0.0;
}

// ---- the planned margin ----

double PlannedMargin(const SPlannedMarginInputs& in) {
    // Returns the percentage of g = c + d that is left after s and e. A buy with Q 10, V 100, L 1,
    // CPR 2000, SM 500 and the rest 0 has O 1000, c 1000, d 1000, s 500 and e 0, which gives 75. d
    // and e are the two sides of one difference, so at most one of them is above 0.
    const double L1 = in.L == 0 ? 1 : in.L;
    const double O = in.V * in.Q;
    double d, c, s, e;
    if (in.buy) {
        d = std::max(0.0, in.CPR - in.MM - O);
        c = std::max(0.0, (std::min(in.N, 0.0) + in.Q) * in.L * in.V) + in.CP;
        // A buy closes a negative N first: with N -4 and Q 10, 4 units come off s, and the
        // remaining 6 go into c.
        s = in.SM - std::min(in.Q, -std::min(in.N, 0.0)) / L1 * in.V;
        e = std::max(0.0, in.MM + O - in.CPR);
    } else {
        d = std::max(0.0, in.CPR - in.MM + O);
        // The sell mirrors this: with N 4 and Q 10, 4 units come off c and 6 are added to s.
        c = in.CP - std::min(in.Q, std::max(in.N, 0.0)) * in.L * in.V;
        s = std::max(0.0, in.Q - std::max(in.N, 0.0)) / L1 * in.V + in.SM;
        e = std::max(0.0, in.MM - O - in.CPR);
    }
    c = std::max(c, 0.0);
    d = std::max(d, 0.0);
    s = std::max(s, 0.0);
    const double g = c + d;
    return Quotient((g - s - e) * 100, g);
}

// ---- volume texts ----

const std::vector<std::string>& VolumePresets() {
    static const std::vector<std::string> presets = {"0.05M", "0.1M", "0.15M", "0.2M", "0.3M", "0.4M", "0.5M",
                                                     "1M",    "1.5M", "2M",    "2.5M", "3M",   "4M",   "5M",
                                                     "6M",    "7M",   "8M",    "9M",   "10M"};
    return presets;
}

int ParseVolumeText(const std::string& text) {
    if (text.empty()) return 0;
    const char last = text.back();
    // "2.5M" reads as 2500000 and "300t" as 300000; without a suffix the whole text is the number.
    const double factor = last == 'M' || last == 'm' ? 1000000 : last == 'T' || last == 't' ? 1000 : 1;
    const double x = TypedNumberOr(factor == 1 ? text : text.substr(0, text.size() - 1), 0);
    // Adding a half before the truncation rounds positive values to the nearest whole number.
    const double value = factor * x + 0.5;
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

std::string VolumeText(int volume) {
    char text[32];
    // 2000000 becomes "2M", 1500000 "1.5M" and 1250000 "1.25M". Finer amounts lose digits: 1234567
    // becomes "1.23M", which ParseVolumeText reads as 1230000.
    if (volume % 1000000 == 0)
        std::snprintf(text, sizeof text, "%dM", volume / 1000000);
    else
        std::snprintf(text, sizeof text, volume % 100000 != 0 ? "%.2fM" : "%.1fM", volume / 1000000.0);
    return text;
}

// ---- iceberg lots ----

bool UpdateIcebergLots(EIcebergField changed, bool focused, SIcebergLots& lots) {
    // False means the lots were left as they are, here because the parts already add up.
    if (lots.visible + lots.hidden == lots.total) return false;
    switch (changed) {
        case EIcebergField::Visible:
            lots.total = lots.visible + lots.hidden;
            return true;
        case EIcebergField::Hidden:
            // A change of the hidden or total lots counts only while its field has the focus; a
            // change of the visible lots counts regardless.
            if (!focused) return false;
            lots.total = lots.visible + lots.hidden;
            return true;
        case EIcebergField::Total:
            if (!focused) return false;
            // Total 100 with visible 30 leaves 70 hidden. A total below the visible lots gives 0
            // hidden and leaves the visible lots unchanged.
            lots.hidden = std::max(0LL, lots.total - lots.visible);
            return true;
    }
    return false;
}

}  // namespace QvOrder
