/*
 * Computes statistics over a sliding window of bars: straight-line fits against time, beta,
 * correlation, variance and standard deviation. The public functions go through CallWithPeriod,
 * directly or by way of TwoInputs or VarianceThen, and that runs the core with the period.
 * Regression sums its window afresh for each bar, while Beta and Correl carry running sums from
 * bar to bar. Results are packed from the start of the output, with the first bar and the count
 * returned beside them. Each look-back function must use the same default and minimum period as
 * its calculation.
 */
#include <cmath>
#include <type_traits>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

using namespace talib;

namespace {

enum class Fit { Value, Angle, Intercept, Slope, Forecast };

// Least squares over the window against the bar number, the oldest bar of the window being 0: the value
// at the newest bar, the slope in degrees, the value at the oldest bar, the slope, or the value one bar
// past the newest.
template <Fit kFit>
TA_RetCode Regression(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb,
                      double* out) {
    const int lookback = period - 1;
    // The loop reads back to today - lookback, so it relies on startIdx being at least that large
    // after this call. A range with no bar left to compute is a success, not an error.
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    const double n = period;
    const double sumX = n * (n - 1.0) * 0.5;
    const double sumXSqr = n * (n - 1.0) * (2.0 * n - 1.0) / 6.0;
    // Zero for a period of 1, which is why the regression functions ask for at least 2. For longer
    // periods it is negative: a period of 3 gives 3 * 3 - 3 * 5 = -6.
    const double divisor = sumX * sumX - n * sumXSqr;
    int count = 0;
    for (int today = startIdx; today <= endIdx; ++today) {
        // Counted back from the newest bar, which makes the slope's sign come out of the divisor.
        double sumXY = 0.0;
        double sumY = 0.0;
        for (int i = period - 1; i >= 0; --i) {
            const double y = in[today - i];
            sumY += y;
            sumXY += i * y;
        }
        // For the values 1, 2, 4, oldest first, sumXY is 0 * 4 + 1 * 2 + 2 * 1 = 4 and sumY is 7,
        // so m = (12 - 21) / -6 = 1.5 and b = (7 - 4.5) / 3 = 0.83. The fit is then 3.83 at the
        // newest bar and 5.33 one bar later.
        const double m = (n * sumXY - sumX * sumY) / divisor;
        const double b = (sumY - m * sumX) / n;
        double value;
        // kFit is a template argument, so the choice is fixed for each instantiation. A new
        // enumerator needs a case here, or value would be used without being set.
        switch (kFit) {
            case Fit::Value:
                value = b + m * (n - 1.0);
                break;
            case Fit::Angle:
                value = std::atan(m) * (180.0 / M_PI);
                break;
            case Fit::Intercept:
                value = b;
                break;
            case Fit::Slope:
                value = m;
                break;
            case Fit::Forecast:
                value = b + m * n;
                break;
        }
        out[count++] = value;
    }
    *beg = startIdx;
    *nb = count;
    return TA_SUCCESS;
}

int RegressionLookback(int period) {
    return PeriodLookback(period, 14, 2, [](int p) { return p - 1; });
}

template <typename Core>
TA_RetCode TwoInputs(int startIdx, int endIdx, const double* in0, const double* in1, int period,
                     int defaultPeriod, int* beg, int* nb, double* out, Core core) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    // CallWithPeriod is handed in0 alone, so the second input is checked here and reaches the core
    // through the lambda's capture. The range is checked first, so a bad range is reported ahead
    // of a missing array.
    if (in1 == nullptr) return TA_BAD_PARAM;
    return CallWithPeriod(startIdx, endIdx, in0, period, defaultPeriod, 1, beg, nb, out,
                          [&](int b, int e, const double* in, int p, int* ob, int* on, double* o) {
                              return core(b, e, in, in1, p, ob, on, o);
                          });
}

// The regression slope of the second input's returns on the first's.
TA_RetCode Beta(int startIdx, int endIdx, const double* x, const double* y, int period, int* beg, int* nb,
                double* out) {
    // The look-back is the full period, not one less, because each return also needs the price
    // before it: with period 5 the first result is at bar 5 and uses prices 0 to 5.
    if (!ClipStart(startIdx, endIdx, period, beg, nb)) return TA_SUCCESS;
    auto change = [](const double* in, int bar) {
        const double previous = in[bar - 1];
        // A previous price of zero counts as no change, which avoids the division.
        return IsZero(previous) ? 0.0 : (in[bar] - previous) / previous;
    };
    const double n = period;
    double sxx = 0.0, sxy = 0.0, sx = 0.0, sy = 0.0;
    // The same lambda puts a bar into the sums with sign 1 and takes it out with sign -1, so the
    // two steps cannot drift apart in what they cover.
    auto add = [&](int bar, double sign) {
        const double rx = change(x, bar);
        const double ry = change(y, bar);
        sxx += sign * rx * rx;
        sxy += sign * rx * ry;
        sx += sign * rx;
        sy += sign * ry;
    };
    int trailing = startIdx - period + 1;
    int i = trailing;
    // Loads period - 1 bars. The main loop then adds the newest bar, writes the result and removes
    // the oldest, so its sums hold period - 1 bars at the top of each pass.
    for (; i < startIdx; ++i) add(i, 1.0);
    int count = 0;
    for (; i <= endIdx; ++i) {
        add(i, 1.0);
        const double denominator = n * sxx - sx * sx;
        // The denominator vanishes when the first input's returns are all equal, and so for a
        // period of 1; the result is then 0. Returns of 0.1 and 0.2 against 0.2 and 0.4 give (0.2
        // - 0.18) / (0.1 - 0.09) = 2.
        out[count++] = IsZero(denominator) ? 0.0 : (n * sxy - sx * sy) / denominator;
        add(trailing++, -1.0);
    }
    *beg = startIdx;
    *nb = count;
    return TA_SUCCESS;
}

// Pearson's r of the two inputs over the window.
TA_RetCode Correl(int startIdx, int endIdx, const double* x, const double* y, int period, int* beg, int* nb,
                  double* out) {
    const int lookback = period - 1;
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    const double n = period;
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    auto add = [&](int bar, double sign) {
        sx += sign * x[bar];
        sy += sign * y[bar];
        sxx += sign * x[bar] * x[bar];
        syy += sign * y[bar] * y[bar];
        sxy += sign * x[bar] * y[bar];
    };
    int trailing = startIdx - lookback;
    int i = trailing;
    for (; i < startIdx; ++i) add(i, 1.0);
    int count = 0;
    for (; i <= endIdx; ++i) {
        add(i, 1.0);
        // For 1, 2, 3 against 2, 4, 6 this is (14 - 12) * (56 - 48) = 16, and r is (28 - 24) / 4 =
        // 1. A constant input makes it zero, and rounding can push it slightly below, where the
        // square root would be NaN; both cases give 0.
        const double spread = (sxx - sx * sx / n) * (syy - sy * sy / n);
        out[count++] = IsZeroOrNeg(spread) ? 0.0 : (sxy - sx * sy / n) / std::sqrt(spread);
        add(trailing++, -1.0);
    }
    *beg = startIdx;
    *nb = count;
    return TA_SUCCESS;
}

bool DeviationOption(double& nbDev) { return RealOption(nbDev, 1.0, TA_REAL_MIN, TA_REAL_MAX); }

int DeviationLookback(int period, double nbDev, int minPeriod) {
    // An nbDev out of range makes the look-back -1; otherwise it has no influence on the result.
    if (!DeviationOption(nbDev)) return -1;
    return PeriodLookback(period, 5, minPeriod, [](int p) { return p - 1; });
}

// The window's population variance, each value then finished by `finish`.
template <typename Finish>
TA_RetCode VarianceThen(int startIdx, int endIdx, const double* in, int period, int minPeriod, double nbDev,
                        int* beg, int* nb, double* out, Finish finish) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!DeviationOption(nbDev)) return TA_BAD_PARAM;
    return CallWithPeriod(startIdx, endIdx, in, period, 5, minPeriod, beg, nb, out,
                          [&](int b, int e, const double* values, int p, int* ob, int* on, double* o) {
                              Variance(b, e, values, p, ob, on, o);
                              // Finishes the values in place, over just the *on entries that
                              // Variance reported.
                              for (int i = 0; i < *on; ++i) o[i] = finish(o[i]);
                              return TA_SUCCESS;
                          });
}

}  // namespace

#define TA_DEFINE_REGRESSION(NAME, FIT)                                                                  \
    int TA_##NAME##_Lookback(int optInTimePeriod) { return RegressionLookback(optInTimePeriod); }        \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,           \
                         int* outBegIdx, int* outNBElement, double outReal[]) {                          \
        return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 14, 2, outBegIdx, outNBElement, \
                              outReal, Regression<FIT>);                                                 \
    }
TA_DEFINE_REGRESSION(LINEARREG, Fit::Value)
TA_DEFINE_REGRESSION(LINEARREG_ANGLE, Fit::Angle)
TA_DEFINE_REGRESSION(LINEARREG_INTERCEPT, Fit::Intercept)
TA_DEFINE_REGRESSION(LINEARREG_SLOPE, Fit::Slope)
TA_DEFINE_REGRESSION(TSF, Fit::Forecast)
#undef TA_DEFINE_REGRESSION

int TA_BETA_Lookback(int optInTimePeriod) {
    // The period itself, matching the full-period look-back in Beta; the other functions here need
    // one bar less.
    return PeriodLookback(optInTimePeriod, 5, 1, [](int p) { return p; });
}

TA_RetCode TA_BETA(int startIdx, int endIdx, const double inReal0[], const double inReal1[],
                   int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]) {
    return TwoInputs(startIdx, endIdx, inReal0, inReal1, optInTimePeriod, 5, outBegIdx, outNBElement, outReal,
                     Beta);
}

int TA_CORREL_Lookback(int optInTimePeriod) {
    return PeriodLookback(optInTimePeriod, 30, 1, [](int p) { return p - 1; });
}

TA_RetCode TA_CORREL(int startIdx, int endIdx, const double inReal0[], const double inReal1[],
                     int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]) {
    return TwoInputs(startIdx, endIdx, inReal0, inReal1, optInTimePeriod, 30, outBegIdx, outNBElement,
                     outReal, Correl);
}

int TA_STDDEV_Lookback(int optInTimePeriod, double optInNbDev) {
    return DeviationLookback(optInTimePeriod, optInNbDev, 2);
}

TA_RetCode TA_STDDEV(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInNbDev,
                     int* outBegIdx, int* outNBElement, double outReal[]) {
    return VarianceThen(startIdx, endIdx, inReal, optInTimePeriod, 2, optInNbDev, outBegIdx, outNBElement,
                        outReal, [optInNbDev](double variance) {
                            // Rounding can leave a flat window with a tiny negative variance,
                            // whose square root would be NaN.
                            return IsZeroOrNeg(variance) ? 0.0 : std::sqrt(variance) * optInNbDev;
                        });
}

int TA_VAR_Lookback(int optInTimePeriod, double optInNbDev) {
    return DeviationLookback(optInTimePeriod, optInNbDev, 1);
}

TA_RetCode TA_VAR(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInNbDev,
                  int* outBegIdx, int* outNBElement, double outReal[]) {
    // The variance is returned unscaled: optInNbDev is checked for range but does not change the
    // values.
    return VarianceThen(startIdx, endIdx, inReal, optInTimePeriod, 1, optInNbDev, outBegIdx, outNBElement,
                        outReal, [](double variance) { return variance; });
}
