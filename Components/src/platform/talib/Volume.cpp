// The volume indicators: Chaikin's accumulation/distribution line and oscillator, and the on balance
// volume.
#include <algorithm>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

using namespace talib;

namespace {

// The bar's volume weighted by where the close lies in the range, from -1 (at the low) to 1 (at the
// high); nothing for a bar with no range.
double AccumulationOf(const double* high, const double* low, const double* close, const double* volume,
                      int bar) {
    const double range = high[bar] - low[bar];
    if (!(range > 0.0)) return 0.0;
    return (((close[bar] - low[bar]) - (high[bar] - close[bar])) / range) * volume[bar];
}

bool AdoscOptions(int& fast, int& slow) {
    return IntegerOption(fast, 3, 2, kMaxPeriod) && IntegerOption(slow, 10, 2, kMaxPeriod);
}

int AdoscLookback(const Settings& s, int fast, int slow) { return EmaLookback(s, std::max(fast, slow)); }

}  // namespace

int TA_AD_Lookback() { return 0; }

TA_RetCode TA_AD(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                 const double inClose[], const double inVolume[], int* outBegIdx, int* outNBElement,
                 double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inHigh, inLow, inClose, inVolume, outReal, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    double line = 0.0;
    int n = 0;
    for (int bar = startIdx; bar <= endIdx; ++bar) {
        line += AccumulationOf(inHigh, inLow, inClose, inVolume, bar);
        outReal[n++] = line;
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

int TA_ADOSC_Lookback(int optInFastPeriod, int optInSlowPeriod) {
    if (!AdoscOptions(optInFastPeriod, optInSlowPeriod)) return -1;
    return AdoscLookback(Settings::Current(), optInFastPeriod, optInSlowPeriod);
}

// The fast EMA of the accumulation line less its slow EMA, both seeded with the line's first value
// whatever the compatibility.
TA_RetCode TA_ADOSC(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    const double inClose[], const double inVolume[], int optInFastPeriod, int optInSlowPeriod,
                    int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inHigh, inLow, inClose, inVolume, outReal, outBegIdx, outNBElement) ||
        !AdoscOptions(optInFastPeriod, optInSlowPeriod))
        return TA_BAD_PARAM;
    const int lookback = AdoscLookback(Settings::Current(), optInFastPeriod, optInSlowPeriod);
    if (!ClipStart(startIdx, endIdx, lookback, outBegIdx, outNBElement)) return TA_SUCCESS;
    const double fastK = PeriodToK(optInFastPeriod);
    const double slowK = PeriodToK(optInSlowPeriod);
    int bar = startIdx - lookback;
    double line = AccumulationOf(inHigh, inLow, inClose, inVolume, bar);
    double fast = line;
    double slow = line;
    const auto step = [&] {
        line += AccumulationOf(inHigh, inLow, inClose, inVolume, ++bar);
        fast = fastK * line + (1.0 - fastK) * fast;
        slow = slowK * line + (1.0 - slowK) * slow;
    };
    while (bar < startIdx - 1) step();
    int n = 0;
    while (bar < endIdx) {
        step();
        outReal[n++] = fast - slow;
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

int TA_OBV_Lookback() { return 0; }

// Starts from the first bar's volume and adds or takes away each later bar's volume as the input rises
// or falls.
TA_RetCode TA_OBV(int startIdx, int endIdx, const double inReal[], const double inVolume[], int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inReal, inVolume, outReal, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    double balance = inVolume[startIdx];
    double previous = inReal[startIdx];
    int n = 0;
    for (int bar = startIdx; bar <= endIdx; ++bar) {
        const double value = inReal[bar];
        if (value > previous)
            balance += inVolume[bar];
        else if (value < previous)
            balance -= inVolume[bar];
        outReal[n++] = balance;
        previous = value;
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}
