// The cycle indicators: the dominant cycle's period and phase, the phasor, the sine wave and the trend
// mode, all from the Hilbert transform of the smoothed price.
#include <cmath>

#include "platform/talib/Functions.h"
#include "platform/talib/Hilbert.h"
#include "platform/talib/Internal.h"

using namespace talib;

namespace {

// The period and the phasor need the transform only; the phase looks back over a whole cycle.
constexpr int kPeriodLookback = 32;
constexpr int kPhaseLookback = 63;

// With an unstable period of 10 set for the function, a base of 32 gives a look-back of 42, and
// the first output comes ten bars later.
int Lookback(int base, TA_FuncUnstId id) { return base + Settings::Current().Unstable(id); }

// Runs the transform from the first bar the look-back reaches and hands each bar to `bar`, which writes
// the n-th output when asked to.
template <typename Bar>
TA_RetCode ScanCycle(int startIdx, int endIdx, const double* in, int lookback, int warmUp, int* outBegIdx,
                     int* outNBElement, Bar bar) {
    // A range with nothing left to output is a success, not an error, so the caller must look at
    // the element count before reading any output.
    if (!ClipStart(startIdx, endIdx, lookback, outBegIdx, outNBElement)) return TA_SUCCESS;
    const int firstBar = startIdx - lookback;
    HilbertTransform ht;
    HilbertTransform::Smoother smoother(in, firstBar);
    int n = 0;
    // The scan begins before the first output so that the transform can settle. With a look-back
    // of 32 and output from bar 40, firstBar is 8 and bars from 8 + warmUp to 39 are computed but
    // not written.
    for (int today = firstBar + warmUp; today <= endIdx; ++today) {
        const double smoothed = smoother.At(today);
        ht.Step(smoothed);
        // The callback runs for the settling bars too and gets -1 for them, so that it can carry
        // its own state forward. From startIdx on, the index counts 0, 1, 2, and n ends as the
        // number of outputs.
        bar(ht, smoothed, today, today >= startIdx ? n++ : -1);
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

// The output pointers are a parameter pack, so real and integer arrays in any number go through
// the same check.
template <typename... Out>
TA_RetCode CheckCycleCall(int startIdx, int endIdx, const double* in, const int* outBegIdx,
                          const int* outNBElement, const Out*... out) {
    // TA_SUCCESS is 0, so the condition holds for error codes only. The range is checked before
    // the pointers, which decides the code when both are wrong.
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(in, outBegIdx, outNBElement, out...)) return TA_BAD_PARAM;
    return TA_SUCCESS;
}

}  // namespace

int TA_HT_DCPERIOD_Lookback() { return Lookback(kPeriodLookback, TA_FUNC_UNST_HT_DCPERIOD); }

TA_RetCode TA_HT_DCPERIOD(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                          double outReal[]) {
    if (const TA_RetCode rc = CheckCycleCall(startIdx, endIdx, inReal, outBegIdx, outNBElement, outReal))
        return rc;
    return ScanCycle(startIdx, endIdx, inReal, TA_HT_DCPERIOD_Lookback(), HilbertTransform::kWarmUp,
                     outBegIdx, outNBElement, [&](const HilbertTransform& ht, double, int, int n) {
                         // The transform has already taken in this bar, and the function has no
                         // state of its own, so settling bars can be ignored.
                         if (n >= 0) outReal[n] = ht.SmoothPeriod();
                     });
}

int TA_HT_PHASOR_Lookback() { return Lookback(kPeriodLookback, TA_FUNC_UNST_HT_PHASOR); }

TA_RetCode TA_HT_PHASOR(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                        double outInPhase[], double outQuadrature[]) {
    if (const TA_RetCode rc =
            CheckCycleCall(startIdx, endIdx, inReal, outBegIdx, outNBElement, outInPhase, outQuadrature))
        return rc;
    return ScanCycle(startIdx, endIdx, inReal, TA_HT_PHASOR_Lookback(), HilbertTransform::kWarmUp, outBegIdx,
                     outNBElement, [&](const HilbertTransform& ht, double, int, int n) {
                         if (n < 0) return;
                         outInPhase[n] = ht.InPhase();
                         outQuadrature[n] = ht.Quadrature();
                     });
}

int TA_HT_DCPHASE_Lookback() { return Lookback(kPhaseLookback, TA_FUNC_UNST_HT_DCPHASE); }

TA_RetCode TA_HT_DCPHASE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                         double outReal[]) {
    if (const TA_RetCode rc = CheckCycleCall(startIdx, endIdx, inReal, outBegIdx, outNBElement, outReal))
        return rc;
    // The phase builds up from bar to bar, so it lives outside the callback, which refers to it by
    // reference.
    DominantPhase phase;
    return ScanCycle(startIdx, endIdx, inReal, TA_HT_DCPHASE_Lookback(), HilbertTransform::kCycleWarmUp,
                     outBegIdx, outNBElement, [&](const HilbertTransform& ht, double smoothed, int, int n) {
                         // The step has to come before the test of n: skipping it on settling bars
                         // would leave the phase without the earlier prices it looks back over.
                         const double value = phase.Step(smoothed, ht.SmoothPeriod());
                         if (n >= 0) outReal[n] = value;
                     });
}

int TA_HT_SINE_Lookback() { return Lookback(kPhaseLookback, TA_FUNC_UNST_HT_SINE); }

// The sine of the phase, and the sine of the phase 45 degrees on, which leads it.
TA_RetCode TA_HT_SINE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                      double outSine[], double outLeadSine[]) {
    if (const TA_RetCode rc =
            CheckCycleCall(startIdx, endIdx, inReal, outBegIdx, outNBElement, outSine, outLeadSine))
        return rc;
    DominantPhase phase;
    return ScanCycle(startIdx, endIdx, inReal, TA_HT_SINE_Lookback(), HilbertTransform::kCycleWarmUp,
                     outBegIdx, outNBElement, [&](const HilbertTransform& ht, double smoothed, int, int n) {
                         const double value = phase.Step(smoothed, ht.SmoothPeriod());
                         // Leaving is allowed only after the phase step above.
                         if (n < 0) return;
                         outSine[n] = std::sin(value * DominantPhase::kDegToRad);
                         // The phase is in degrees, so the 45 is added before the conversion. At a
                         // phase of 90 the sine is 1 and the lead sine, taken at 135 degrees,
                         // about 0.71.
                         outLeadSine[n] = std::sin((value + 45.0) * DominantPhase::kDegToRad);
                     });
}

int TA_HT_TRENDMODE_Lookback() { return Lookback(kPhaseLookback, TA_FUNC_UNST_HT_TRENDMODE); }

// A trend is assumed, except for half a cycle after the sine wave and its lead cross and while the phase
// turns at about the cycle's rate; a price 1.5% or more away from the trendline is a trend all the same.
TA_RetCode TA_HT_TRENDMODE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                           int outInteger[]) {
    if (const TA_RetCode rc = CheckCycleCall(startIdx, endIdx, inReal, outBegIdx, outNBElement, outInteger))
        return rc;
    const int lookback = TA_HT_TRENDMODE_Lookback();
    DominantPhase phase;
    Trendline trendline(startIdx - lookback);
    // These values carry over between bars. They start at zero, so the first bar scanned is
    // compared with a phase of 0 and with equal sines.
    double previousPhase = 0.0, currentPhase = 0.0;
    double sine = 0.0, leadSine = 0.0;
    int daysInTrend = 0;
    return ScanCycle(startIdx, endIdx, inReal, lookback, HilbertTransform::kCycleWarmUp, outBegIdx,
                     outNBElement, [&](const HilbertTransform& ht, double smoothed, int today, int n) {
                         const double period = ht.SmoothPeriod();
                         // The old phase must be saved before the step overwrites it, since the
                         // turn rate below is their difference.
                         previousPhase = currentPhase;
                         currentPhase = phase.Step(smoothed, period);
                         const double previousSine = sine, previousLeadSine = leadSine;
                         sine = std::sin(currentPhase * DominantPhase::kDegToRad);
                         leadSine = std::sin((currentPhase + 45.0) * DominantPhase::kDegToRad);
                         // The trendline works on the raw input, unlike the phase, and is also
                         // stepped on settling bars.
                         const double line = trendline.Step(inReal, today, period);
                         int trend = 1;
                         // A crossing in either direction counts, and equal previous values count
                         // as the other side, so two lines that touch and then part are a
                         // crossing.
                         if ((sine > leadSine && previousSine <= previousLeadSine) ||
                             (sine < leadSine && previousSine >= previousLeadSine)) {
                             daysInTrend = 0;
                             trend = 0;
                         }
                         ++daysInTrend;
                         // The counter is already 1 on the crossing bar. With a period of 20,
                         // counts 1 to 9 give no trend and the tenth bar may be a trend again.
                         if (daysInTrend < 0.5 * period) trend = 0;
                         const double turn = currentPhase - previousPhase;
                         // A cycle of 20 bars turns 360 / 20 = 18 degrees a bar, so a turn between
                         // 12.06 and 27 degrees means cycling. The zero test guards the division.
                         if (period != 0.0 && turn > 0.67 * 360.0 / period && turn < 1.5 * 360.0 / period)
                             trend = 0;
                         // This test comes last because it overrides the ones above. With a line
                         // of 100 and a smoothed price of 102 the distance is 0.02, so the bar is
                         // a trend even right after a crossing.
                         if (line != 0.0 && std::fabs((smoothed - line) / line) >= 0.015) trend = 1;
                         if (n >= 0) outInteger[n] = trend;
                     });
}
