#pragma once
// The option desk's pricing: Black-Scholes of a European option with the desk's conventions. Time is
// in calendar days (years = days x 0.002739), rate and volatility in percent, the kind is the quote
// tables' I_CALLPUT code. Every operation is stateless and returns a finite number for any input.

#include <string_view>

// The kind codes of I_CALLPUT.
inline constexpr int kOptionCall = 'y';
inline constexpr int kOptionPut = 'z';

// Why an implied volatility was not found; the desk leaves the cell empty and names the reason.
enum class EImpliedVolatilityFailure {
    None,
    NoPrice,         // a zero or invalid input: no strike, underlying, target price or time left
    BelowIntrinsic,  // the target is under the option's intrinsic value
    BelowMinimum,    // the target is at or under the price at the lowest volatility of the search
    AboveMaximum,    // the target is above the price at 301 %
};

struct SImpliedVolatility {
    double value = 0;  // percent, on the search's 0.1-point grid; 0 when not found
    EImpliedVolatilityFailure failure = EImpliedVolatilityFailure::None;
};

class CBlackScholes {
public:
    static double CalcOptionPrice(double days, double strike, double underlying, double ratePct,
                                  double volPct, int kind, bool floorAtIntrinsic);
    // Abramowitz-Stegun 26.2.17: absolute error below 7.5e-8.
    static double NormalCdf(double x);

    // Finite differences of the price without the floor. With rounding the price difference is
    // rounded (2 decimals, 6 for gamma) before the division, as the desk shows it.
    static double CalcOptionVega(double days, double strike, double underlying, double ratePct, double volPct,
                                 int kind, bool rounding, double step);
    static double CalcOptionDelta(double days, double strike, double underlying, double ratePct,
                                  double volPct, int kind, bool rounding, double step);
    // The value lost over the last `step` days before `days`: positive for a decaying long option.
    static double CalcOptionTheta(double days, double strike, double underlying, double ratePct,
                                  double volPct, int kind, bool rounding, double step);
    static double CalcOptionGamma(double days, double strike, double underlying, double ratePct,
                                  double volPct, int kind, bool rounding, double firstStep,
                                  double secondStep);

    // The volatility (percent) whose floored price first reaches the target, searched on a grid of
    // whole points and then tenths below the first whole point that reaches it; 0 when not found.
    // Note the order: the target price third, the underlying fifth.
    static double CalcImpliedVolatility(int days, double strike, double target, double ratePct,
                                        double underlying, int kind);
    static SImpliedVolatility ImpliedVolatility(int days, double strike, double target, double ratePct,
                                                double underlying, int kind);

    // Half away from zero (-2.346 to 2 decimals is -2.35); a value too large to scale is kept.
    static double RoundToDigits(double value, int digits);
    static double RoundToDigitsInPlace(double& value, int digits);

    // Whole days from `second` to `first`, texts "d.m.y"; 0 when either is not a real date.
    static int DaysBetweenDates(std::string_view first, std::string_view second);
};

// The hint of an empty implied-volatility cell.
const char* ImpliedVolatilityFailureText(EImpliedVolatilityFailure failure);
