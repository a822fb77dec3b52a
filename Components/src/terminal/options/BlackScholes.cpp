/*
 * Prices options by the Black-Scholes formula and derives the other figures from that price. The
 * Greeks reprice with one input shifted by a step and divide the difference by the step; the
 * implied volatility searches a grid of volatilities for the one whose price matches a target.
 * Rates and volatilities come in percent and times in days. Input that cannot be priced gives the
 * intrinsic value or 0 rather than NaN, so 0 can also mean that there is no answer. Rounding and
 * the day count between two date texts complete the set.
 */
#include "terminal/options/BlackScholes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "terminal/foundation/DoubleCompare.h"

namespace {

// Thirty days make 30 * 0.002739 = 0.08217 years.
constexpr double kYearsPerDay = 0.002739;
// The search's grid: whole points from 1 to 301, then tenths below the first whole point reached.
constexpr int kLowestPoint = 1;
constexpr int kHighestPoint = 301;
// The search counts in whole tenths, so 3010 stands for 301 %. Integer steps keep the halving
// exact.
constexpr int kTenths = 10;

bool IsOption(int kind) { return kind == kOptionCall || kind == kOptionPut; }

double Intrinsic(double underlying, double strike, int kind) {
    if (!std::isfinite(underlying) || !std::isfinite(strike)) return 0;
    if (kind == kOptionCall) return std::max(underlying - strike, 0.0);
    if (kind == kOptionPut) return std::max(strike - underlying, 0.0);
    return 0;
}

double Finite(double value) { return std::isfinite(value) ? value : 0; }

// Rounds the price difference, not the finished Greek: with two digits a difference of 0.1234 over
// a step of 0.5 gives 0.12 / 0.5 = 0.24.
double Difference(double delta, bool rounding, int digits) {
    return rounding ? CBlackScholes::RoundToDigits(delta, digits) : delta;
}

// Days since 1.1.1970 of a proleptic Gregorian date (Hinnant's days_from_civil).
long long DaysFromCivil(int day, int month, int year) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    // The days before the month, counted from March: March gives 2 / 5 = 0, April 155 / 5 = 31.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The last term moves the zero to 1.1.1970. For 1.3.2000 the era is 5 and the day of the era
    // 0, so the result is 730485 - 719468 = 11017.
    return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A whole number as scanf's %d reads one: blanks, a sign, digits; `text` moves past it. Every desk row
// and position reads its dates on each tick, so this takes no formatted scan.
bool ReadWhole(std::string_view& text, int& value) {
    // On failure neither the text nor the value changes.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t first = i;
    long long whole = 0;
    // Digits past the limit are still consumed but no longer added, so the number stays at or
    // below 999999999 and fits an int.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (whole < 100000000) whole = whole * 10 + (text[i] - '0');
    if (i == first) return false;
    value = static_cast<int>(negative ? -whole : whole);
    text.remove_prefix(i);
    return true;
}

// The day number of a "d.m.y" text; false for a text that is no real date.
bool ReadDate(std::string_view text, long long& dayNumber) {
    int day = 0, month = 0, year = 0;
    const auto point = [&text] {
        if (text.empty() || text.front() != '.') return false;
        text.remove_prefix(1);
        return true;
    };
    // Blanks may stand before a number but not before a point, and whatever follows the year is
    // ignored: "1.2.2020 10:00" reads as 1.2.2020.
    if (!ReadWhole(text, day) || !point() || !ReadWhole(text, month) || !point() || !ReadWhole(text, year))
        return false;
    // The month is tested before DaysInMonth uses it as an array index; the order of these
    // conditions matters. Years are taken literally, so 24 is the year 24 and not 2024.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;
    dayNumber = DaysFromCivil(day, month, year);
    return true;
}

}  // namespace

double CBlackScholes::NormalCdf(double x) {
    if (std::isnan(x)) return 0.5;
    const double k = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
    // The polynomial, times the normal density, approximates the tail beyond |x|. Taking the
    // absolute value keeps k between 0 and 1.
    const double poly = 1.33027443 * std::pow(k, 5) - 1.821256 * std::pow(k, 4) +
                        1.78147794 * std::pow(k, 3) - 0.3565638 * std::pow(k, 2) + 0.31938153 * k;
    const double c = 1.0 - poly * 0.3989423 * std::exp(-x * x / 2.0);
    // Negative x uses the symmetry of the distribution: its probability is the tail of the
    // mirrored point. At 0 both sides give about 0.5.
    return x > 0 ? c : 1.0 - c;
}

double CBlackScholes::CalcOptionPrice(double days, double strike, double underlying, double ratePct,
                                      double volPct, int kind, bool floorAtIntrinsic) {
    if (!IsOption(kind)) return 0;
    // Worked out first, as it is the answer for input the formula cannot take. An expired call
    // with strike 100 and the underlying at 110 is worth 10.
    const double intrinsic = Intrinsic(underlying, strike, kind);
    const double sigma = volPct * 0.01;
    // A zero or negative rate prices with that rate; the other inputs must be positive.
    if (!(underlying > 0 && strike > 0 && sigma > 0 && days > 0) || !std::isfinite(underlying) ||
        !std::isfinite(strike) || !std::isfinite(sigma) || !std::isfinite(days) || !std::isfinite(ratePct))
        return intrinsic;
    const double years = days * kYearsPerDay;
    const double rate = ratePct * 0.01;
    const double rootYears = std::sqrt(years);
    const double spread = sigma * rootYears;
    // Split so that a huge volatility or time gives large finite d1 and d2 instead of inf - inf.
    const double d1 =
        (std::log(underlying) - std::log(strike)) / spread + rate / sigma * rootYears + spread / 2;
    const double d2 = d1 - spread;
    // A negative rate makes this factor greater than 1.
    const double discount = std::pow(2.718281828459045, -rate * years);
    double price = 0;
    if (kind == kOptionCall) {
        price = underlying * NormalCdf(d1) - strike * discount * NormalCdf(d2);
    } else {
        price = strike * discount * NormalCdf(-d2) - underlying * NormalCdf(-d1);
        // With a negative rate the discounted strike can exceed the strike itself; the put is held
        // at the strike.
        price = std::min(strike, price);
    }
    if (!std::isfinite(price)) return intrinsic;
    // A put deep in the money can price below its intrinsic value: strike 100, underlying 50, a
    // rate of 10 % and a year to run give about 40.5 against 50. The Greeks ask for the unfloored
    // price, as the floor would replace the slope of the formula by that of the intrinsic value.
    if (floorAtIntrinsic && intrinsic > price) return intrinsic;
    return price;
}

double CBlackScholes::CalcOptionVega(double days, double strike, double underlying, double ratePct,
                                     double volPct, int kind, bool rounding, double step) {
    if (!std::isfinite(step) || step == 0) return 0;
    // The step is in volatility points, so the result is the price change per point. A negative
    // step measures towards lower volatility.
    const double delta = CalcOptionPrice(days, strike, underlying, ratePct, volPct + step, kind, false) -
                         CalcOptionPrice(days, strike, underlying, ratePct, volPct, kind, false);
    return Finite(Difference(delta, rounding, 2) / step);
}

double CBlackScholes::CalcOptionDelta(double days, double strike, double underlying, double ratePct,
                                      double volPct, int kind, bool rounding, double step) {
    if (!std::isfinite(step) || step == 0) return 0;
    // The slope is taken on one side only, from the underlying to the underlying plus the step.
    const double delta = CalcOptionPrice(days, strike, underlying + step, ratePct, volPct, kind, false) -
                         CalcOptionPrice(days, strike, underlying, ratePct, volPct, kind, false);
    return Finite(Difference(delta, rounding, 2) / step);
}

double CBlackScholes::CalcOptionTheta(double days, double strike, double underlying, double ratePct,
                                      double volPct, int kind, bool rounding, double step) {
    if (!std::isfinite(step) || step == 0) return 0;
    // The price now less the price with step fewer days, so an option that loses value as time
    // passes has a positive theta. If no days remain after the step, the second price is the
    // intrinsic value.
    const double delta = CalcOptionPrice(days, strike, underlying, ratePct, volPct, kind, false) -
                         CalcOptionPrice(days - step, strike, underlying, ratePct, volPct, kind, false);
    return Finite(Difference(delta, rounding, 2) / step);
}

double CBlackScholes::CalcOptionGamma(double days, double strike, double underlying, double ratePct,
                                      double volPct, int kind, bool rounding, double firstStep,
                                      double secondStep) {
    // Both divisors must differ from zero: the first step, and the distance between the two steps.
    if (!std::isfinite(firstStep) || !std::isfinite(secondStep) || firstStep == 0 || secondStep == firstStep)
        return 0;
    const auto price = [&](double s) {
        return CalcOptionPrice(days, strike, s, ratePct, volPct, kind, false);
    };
    const double base = price(underlying), first = price(underlying + firstStep);
    // Two neighbouring slopes are compared. With steps 1 and 2 and prices 10, 10.5 and 11.1, the
    // slopes are 0.5 and 0.6, and gamma is 0.1 / 1 = 0.1.
    const double firstSlope = (first - base) / firstStep;
    const double secondSlope = (price(underlying + secondStep) - first) / (secondStep - firstStep);
    return Finite(Difference(secondSlope - firstSlope, rounding, 6) / firstStep);
}

SImpliedVolatility CBlackScholes::ImpliedVolatility(int days, double strike, double target, double ratePct,
                                                    double underlying, int kind) {
    using EFailure = EImpliedVolatilityFailure;
    if (!IsOption(kind) || !std::isfinite(strike) || !std::isfinite(target) || !std::isfinite(ratePct) ||
        !std::isfinite(underlying) || !(strike > 0) || !(underlying > 0) || !(target > 0) || days <= 0)
        return {0, EFailure::NoPrice};
    const double intrinsic = Intrinsic(underlying, strike, kind);
    // A target that IsDoubleEqual takes as equal to the intrinsic value goes on to the search
    // instead of failing here.
    if (target < intrinsic && !IsDoubleEqual(target, intrinsic)) return {0, EFailure::BelowIntrinsic};
    // Tenths of a point; the floored price does not fall as the volatility rises, so the first grid
    // point that reaches the target is found by halving instead of stepping.
    const auto price = [&](int tenths) {
        return CalcOptionPrice(days, strike, underlying, ratePct, tenths / 10.0, kind, true);
    };
    // These two checks establish the bounds that the halving relies on: the price at 1 % lies
    // under the target and the one at 301 % reaches it.
    if (target > price(kHighestPoint * kTenths)) return {0, EFailure::AboveMaximum};
    if (!(target > price(kLowestPoint * kTenths))) return {0, EFailure::BelowMinimum};
    int below = kLowestPoint, reached = kHighestPoint;  // price(below) < target <= price(reached)
    // Each round keeps the target between the two prices and ends with neighbouring whole points,
    // after at most nine rounds for the 300 steps.
    while (reached - below > 1) {
        const int middle = (below + reached) / 2;
        (target > price(middle * kTenths) ? below : reached) = middle;
    }
    // Down from the whole point to the first tenth whose price no longer exceeds the target.
    int over = reached * kTenths, notOver = (reached - 1) * kTenths;
    // If the whole point's price equals the target, the whole point is the answer and the loop
    // below does not run.
    if (!(price(over) > target)) notOver = over;
    // For a target priced at 23.47 %, reached is 24 and the tenths start at 230 and 240. The
    // middles 235, 232, 233 and 234 leave notOver at 234, so the result is 23.4: the tenth below,
    // not the nearest one.
    while (over - notOver > 1) {
        const int middle = (over + notOver) / 2;
        (price(middle) > target ? over : notOver) = middle;
    }
    // A result of exactly 1.0 counts as below the minimum, so the smallest volatility returned is
    // 1.1.
    if (notOver <= kLowestPoint * kTenths) return {0, EFailure::BelowMinimum};
    return {notOver / 10.0, EFailure::None};
}

double CBlackScholes::CalcImpliedVolatility(int days, double strike, double target, double ratePct,
                                            double underlying, int kind) {
    // The reason for a failure is dropped here; the caller sees just a 0.
    return ImpliedVolatility(days, strike, target, ratePct, underlying, kind).value;
}

double CBlackScholes::RoundToDigits(double value, int digits) {
    if (!std::isfinite(value)) return 0;
    // The powers every Greek and cell rounds to are exact doubles, as pow gives them, without its cost.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};
    // Negative digits round to tens, hundreds and so on: with -2, 1250 becomes 12.5, then 13, then
    // 1300.
    const double scale = digits >= 0 && digits < 12 ? kPowers[digits] : std::pow(10.0, digits);
    const double scaled = std::fabs(value) * scale;
    // The limit keeps the cast to a 64-bit integer below in range; a larger value comes back
    // unrounded.
    if (!(scaled < 9.0e18) || !std::isfinite(scale) || scale == 0) return value;
    // A product that lands a few ulps under a half is the binary image of a decimal half: 2.345
    // times 100 is 234.49999999999997, and 2.345 rounds to 2.35.
    double whole = std::floor(scaled);
    // The tolerance grows with the number, as the spacing of doubles does.
    if (scaled - whole >= 0.5 - 16 * DBL_EPSILON * std::max(scaled, 1.0)) whole += 1;
    // The work is done on the absolute value and the sign put back, so halves round away from
    // zero: -2.345 becomes -2.35.
    return std::copysign(static_cast<double>(static_cast<std::int64_t>(whole)) / scale, value);
}

double CBlackScholes::RoundToDigitsInPlace(double& value, int digits) {
    value = RoundToDigits(value, digits);
    return value;
}

int CBlackScholes::DaysBetweenDates(std::string_view first, std::string_view second) {
    long long firstDay = 0, secondDay = 0;
    // A text that is no date gives 0, the same answer as two equal dates.
    if (!ReadDate(first, firstDay) || !ReadDate(second, secondDay)) return 0;
    // Positive when the first date is the later one: "10.3.2024" and "1.3.2024" give 9.
    return static_cast<int>(firstDay - secondDay);
}

// The texts name the limits 1 % and 301 %, so they must change together with kLowestPoint and
// kHighestPoint.
const char* ImpliedVolatilityFailureText(EImpliedVolatilityFailure failure) {
    switch (failure) {
        case EImpliedVolatilityFailure::None:
            return "";
        case EImpliedVolatilityFailure::NoPrice:
            return "Нет цены для расчёта";
        case EImpliedVolatilityFailure::BelowIntrinsic:
            return "Цена ниже внутренней стоимости";
        case EImpliedVolatilityFailure::BelowMinimum:
            return "Цена ниже цены при волатильности 1 %";
        case EImpliedVolatilityFailure::AboveMaximum:
            return "Цена выше цены при волатильности 301 %";
    }
    return "";
}
