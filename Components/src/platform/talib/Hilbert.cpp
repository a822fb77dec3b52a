/*
 * Computes an adaptive average with its slower companion, and a trendline, all steered by the
 * measured cycle of the prices. Each entry point checks its arguments, clips the start to the
 * look-back, then feeds smoothed bars one at a time into a HilbertTransform and reads the phase or
 * period back. The state lives in locals of the call, so earlier bars are replayed in order to
 * settle it before the first output.
 */
#include "platform/talib/Hilbert.h"

#include <algorithm>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

namespace talib {

namespace {

// Steps begin kCycleWarmUp bars in, so 63 - 37 = 26 of them, plus the unstable period, run before
// the first output.
int TrendlineLookback(const Settings& s) { return 63 + s.Unstable(TA_FUNC_UNST_HT_TRENDLINE); }

bool MamaOptions(double& fastLimit, double& slowLimit) {
    return RealOption(fastLimit, 0.5, 0.01, 0.99) && RealOption(slowLimit, 0.05, 0.01, 0.99);
}

}  // namespace

int MamaLookback(const Settings& s) { return 32 + s.Unstable(TA_FUNC_UNST_MAMA); }

// The average adapts its factor to the rate of change of the cycle's phase: fast limit over the phase
// step in degrees, no lower than the slow limit. Both averages start at zero.
TA_RetCode Mama(const Settings& s, int startIdx, int endIdx, const double* in, double fastLimit,
                double slowLimit, int* beg, int* nb, double* outMama, double* outFama) {
    const int lookback = MamaLookback(s);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    HilbertTransform ht;
    HilbertTransform::Smoother smoother(in, startIdx - lookback);
    double mama = 0.0;
    double fama = 0.0;
    double previousPhase = 0.0;
    int n = 0;
    for (int today = startIdx - lookback + HilbertTransform::kWarmUp; today <= endIdx; ++today) {
        ht.Step(smoother.At(today));
        // A zero in-phase part cannot be divided by, so the phase is then taken as 0.
        const double phase = ht.InPhase() != 0.0
                                 ? std::atan(ht.Quadrature() / ht.InPhase()) * HilbertTransform::kRadToDeg
                                 : 0.0;
        // Only a fall in phase counts; a rise, or a fall of up to one degree, gives 1 and so the
        // fast limit. With limits 0.5 and 0.05, a fall of 4 degrees gives 0.125, and one of 20
        // gives 0.025, raised to 0.05.
        const double delta = std::max(previousPhase - phase, 1.0);
        previousPhase = phase;
        const double alpha = delta > 1.0 ? std::max(fastLimit / delta, slowLimit) : fastLimit;
        mama = alpha * in[today] + (1.0 - alpha) * mama;
        fama = 0.5 * alpha * mama + (1.0 - 0.5 * alpha) * fama;
        if (today >= startIdx) {
            outMama[n] = mama;
            outFama[n++] = fama;
        }
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

}  // namespace talib

using namespace talib;

int TA_MAMA_Lookback(double optInFastLimit, double optInSlowLimit) {
    if (!MamaOptions(optInFastLimit, optInSlowLimit)) return -1;
    return MamaLookback(Settings::Current());
}

TA_RetCode TA_MAMA(int startIdx, int endIdx, const double inReal[], double optInFastLimit,
                   double optInSlowLimit, int* outBegIdx, int* outNBElement, double outMAMA[],
                   double outFAMA[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inReal, outMAMA, outFAMA, outBegIdx, outNBElement) ||
        !MamaOptions(optInFastLimit, optInSlowLimit))
        return TA_BAD_PARAM;
    return Mama(Settings::Current(), startIdx, endIdx, inReal, optInFastLimit, optInSlowLimit, outBegIdx,
                outNBElement, outMAMA, outFAMA);
}

int TA_HT_TRENDLINE_Lookback() { return TrendlineLookback(Settings::Current()); }

TA_RetCode TA_HT_TRENDLINE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                           double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inReal, outReal, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    const int lookback = TrendlineLookback(Settings::Current());
    // May move startIdx, so firstBar is derived only afterwards: with no unstable period, a
    // request from 0 starts at 63 and reads from bar 0.
    if (!ClipStart(startIdx, endIdx, lookback, outBegIdx, outNBElement)) return TA_SUCCESS;
    const int firstBar = startIdx - lookback;
    HilbertTransform ht;
    HilbertTransform::Smoother smoother(inReal, firstBar);
    Trendline trendline(firstBar);
    int n = 0;
    for (int today = firstBar + HilbertTransform::kCycleWarmUp; today <= endIdx; ++today) {
        ht.Step(smoother.At(today));
        // Uses the period ht has just updated. On the first step that is 0.396, which rounds to a
        // cycle of 0 bars and a trend of 0.
        const double line = trendline.Step(inReal, today, ht.SmoothPeriod());
        if (today >= startIdx) outReal[n++] = line;
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}
