/*
 * Computes the highest value, the lowest value, their positions and the sum over a sliding window
 * of bars. The public functions check the range, pointers and period, then run a core that clips
 * the start to the first full window and writes results from index 0. The extremes share one
 * window walk, which drives trackers that must see every bar in order; the sum keeps a running
 * total instead. Nothing is kept between calls.
 */
#include <type_traits>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

using namespace talib;

namespace {

// Walks the window of every bar to compute and hands the extremum tracker(s) to emit.
template <typename Emit>
TA_RetCode OverWindows(int startIdx, int endIdx, int period, int* beg, int* nb, Emit emit) {
    // A window of period bars ends at today, so the first full one needs period - 1 bars before
    // it. With period 3 and a request for 0 to 4, startIdx becomes 2 and the windows are 0..2,
    // 1..3 and 2..4: begin 2, count 3.
    const int lookback = period - 1;
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    int n = 0;
    for (int today = startIdx, trailing = startIdx - lookback; today <= endIdx; ++today, ++trailing)
        emit(n++, trailing, today);
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Out selects the result: int gives the position of the extreme, any other type its value.
// Positions count from in[0], not from the window or the first output bar. For 1, 5, 3, 5 and
// period 3, the highest is at 1 in the first window and at 3 in the second, because the entering
// bar takes the tie.
template <bool kHighest, typename Out>
TA_RetCode Extreme(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, Out* out) {
    // Starts with index -1, below any trailing bar, so the first Advance scans the whole window.
    // The lambda holds it by reference, which keeps its state from bar to bar.
    WindowExtremum<kHighest> extremum(in);
    return OverWindows(startIdx, endIdx, period, beg, nb, [&](int n, int trailing, int today) {
        extremum.Advance(trailing, today);
        if constexpr (std::is_same_v<Out, int>)
            out[n] = extremum.Index();
        else
            out[n] = extremum.Value();
    });
}

// The default period resolves to 30 before the lambda runs, giving 29; a period outside 2 to
// kMaxPeriod gives -1.
int WindowLookback(int period) {
    return PeriodLookback(period, 30, 2, [](int p) { return p - 1; });
}

// Both extremes of every window, as values or as indexes.
template <typename Out>
TA_RetCode BothExtremes(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb,
                        Out* outMin, Out* outMax) {
    // Repeats the checks of CallWithPeriod, which passes on a single output. IntegerOption also
    // replaces a default period in place, so it has to run before the walk uses period.
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(in, outMin, outMax, beg, nb) || !IntegerOption(period, 30, 2, kMaxPeriod))
        return TA_BAD_PARAM;
    WindowExtremum<false> lowest(in);
    WindowExtremum<true> highest(in);
    return OverWindows(startIdx, endIdx, period, beg, nb, [&](int n, int trailing, int today) {
        // Both trackers read the window before either output is written. If outMin shares the
        // input's array, its slot n can be the window's oldest bar, which highest may still have
        // to read.
        lowest.Advance(trailing, today);
        highest.Advance(trailing, today);
        if constexpr (std::is_same_v<Out, int>) {
            outMin[n] = lowest.Index();
            outMax[n] = highest.Index();
        } else {
            outMin[n] = lowest.Value();
            outMax[n] = highest.Value();
        }
    });
}

// The total already is the result, so finish returns it unchanged: 1, 2, 3, 4 with period 3 gives
// 6 and 9, beginning at bar 2. Since one total is carried along, rounding from earlier bars stays
// in later sums.
TA_RetCode Sum(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out) {
    return WindowSums(startIdx, endIdx, in, period, beg, nb, out, [](double sum) { return sum; });
}

}  // namespace

int TA_MAX_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_MAX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          Extreme<true, double>);
}

int TA_MAXINDEX_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_MAXINDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, int outInteger[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement,
                          outInteger, Extreme<true, int>);
}

int TA_MIN_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_MIN(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          Extreme<false, double>);
}

int TA_MININDEX_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_MININDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, int outInteger[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement,
                          outInteger, Extreme<false, int>);
}

int TA_MINMAX_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_MINMAX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                     int* outNBElement, double outMin[], double outMax[]) {
    return BothExtremes(startIdx, endIdx, inReal, optInTimePeriod, outBegIdx, outNBElement, outMin, outMax);
}

int TA_MINMAXINDEX_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_MINMAXINDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                          int* outBegIdx, int* outNBElement, int outMinIdx[], int outMaxIdx[]) {
    return BothExtremes(startIdx, endIdx, inReal, optInTimePeriod, outBegIdx, outNBElement, outMinIdx,
                        outMaxIdx);
}

int TA_SUM_Lookback(int optInTimePeriod) { return WindowLookback(optInTimePeriod); }

TA_RetCode TA_SUM(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          Sum);
}
