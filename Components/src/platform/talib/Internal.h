#pragma once
// What the library's sources share: the settings snapshot a computation runs with, the argument checks
// of the direct functions, and the moving averages that composite functions build on.

#include <algorithm>
#include <cmath>

#include "platform/talib/Defs.h"

namespace talib {

// The settings one computation sees, read once when it is called.
struct Settings {
    TA_Compatibility compatibility = TA_COMPATIBILITY_DEFAULT;
    unsigned int unstable[TA_FUNC_UNST_ALL] = {};

    int Unstable(TA_FuncUnstId id) const { return static_cast<int>(unstable[id]); }
    static Settings Current();
};

// As the reference library compares: a value within 1e-14 of zero counts as zero.
inline bool IsZero(double v) { return -1e-14 < v && v < 1e-14; }
inline bool IsZeroOrNeg(double v) { return v < 1e-14; }

inline TA_RetCode CheckRange(int startIdx, int endIdx) {
    if (startIdx < 0) return TA_OUT_OF_RANGE_START_INDEX;
    if (endIdx < 0 || endIdx < startIdx) return TA_OUT_OF_RANGE_END_INDEX;
    return TA_SUCCESS;
}

// Takes the default for TA_INTEGER_DEFAULT; false when the value lies outside [min, max].
inline bool IntegerOption(int& value, int defaultValue, int min, int max) {
    if (value == TA_INTEGER_DEFAULT) value = defaultValue;
    return value >= min && value <= max;
}

inline bool RealOption(double& value, double defaultValue, double min, double max) {
    if (value == TA_REAL_DEFAULT) value = defaultValue;
    return value >= min && value <= max;
}

inline bool MATypeOption(TA_MAType& value) {
    int v = static_cast<int>(value);
    if (!IntegerOption(v, TA_MAType_SMA, TA_MAType_SMA, TA_MAType_T3)) return false;
    value = static_cast<TA_MAType>(v);
    return true;
}

// Moves startIdx past the look-back; false (with an empty result) when no bar is left.
inline bool ClipStart(int& startIdx, int endIdx, int lookback, int* outBegIdx, int* outNBElement) {
    if (startIdx < lookback) startIdx = lookback;
    if (startIdx > endIdx) {
        *outBegIdx = 0;
        *outNBElement = 0;
        return false;
    }
    return true;
}

inline bool AllSet() { return true; }
template <typename P, typename... Rest>
bool AllSet(const P* p, const Rest*... rest) {
    return p != nullptr && AllSet(rest...);
}

// Unchecked cores; the arguments are valid and the options resolved. Each writes its values to out
// from index 0 and reports the first bar and the count.
int EmaLookback(const Settings& s, int period);
// An EMA moved on one bar at a time, from its value at `bar` (at least its look-back): seeded by the
// simple average of the period its look-back reaches back to, or (Metastock) by the input's first value.
class EmaState {
public:
    EmaState(const Settings& s, const double* in, int period, double k, int bar);
    double Value() const { return m_value; }
    double Next(double value) {
        m_value += (value - m_value) * m_k;
        return m_value;
    }

private:
    double m_k;
    double m_value;
};
TA_RetCode Ema(const Settings& s, int startIdx, int endIdx, const double* in, int period, double k, int* beg,
               int* nb, double* out);
int MaLookback(const Settings& s, int period, TA_MAType type);
TA_RetCode Ma(const Settings& s, int startIdx, int endIdx, const double* in, int period, TA_MAType type,
              int* beg, int* nb, double* out);
int MamaLookback(const Settings& s);
TA_RetCode Mama(const Settings& s, int startIdx, int endIdx, const double* in, double fastLimit,
                double slowLimit, int* beg, int* nb, double* mama, double* fama);
// Population variance over the period.
TA_RetCode Variance(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out);

// The largest of the bar's range and its distances from the close before.
inline double TrueRange(const double* high, const double* low, const double* close, int bar) {
    const double previous = close[bar - 1];
    double range = high[bar] - low[bar];
    range = std::max(range, std::fabs(previous - high[bar]));
    return std::max(range, std::fabs(previous - low[bar]));
}

inline double PeriodToK(int period) { return 2.0 / (static_cast<double>(period) + 1.0); }

// Two doubles that go through one packed instruction, each lane rounding as a lone double would. The
// divider bounds many of these functions, and a packed division costs it no more than a lone one.
using Lanes = double __attribute__((vector_size(16)));
using LaneMask = long long __attribute__((vector_size(16)));

}  // namespace talib

namespace talib {

// The highest (or lowest) value of a sliding window, found again only when it leaves the window. A bar
// entering the window takes a tie; found again, the earliest of equal bars is kept unless kLatest (as
// the reference library answers each function).
template <bool kHighest, bool kLatest = false>
class WindowExtremum {
public:
    explicit WindowExtremum(const double* in) : m_in(in) {}

    // The window becomes in[trailing..today]; both move forward by one between calls.
    void Advance(int trailing, int today) {
        if (m_index < trailing) {
            m_index = trailing;
            m_value = m_in[trailing];
            for (int i = trailing + 1; i <= today; ++i) Offer(i, kLatest);
        } else {
            Offer(today, true);
        }
    }
    int Index() const { return m_index; }
    double Value() const { return m_value; }

private:
    void Offer(int i, bool takeTie) {
        const double v = m_in[i];
        if (kHighest ? (v > m_value || (takeTie && v == m_value))
                     : (v < m_value || (takeTie && v == m_value))) {
            m_index = i;
            m_value = v;
        }
    }

    const double* m_in;
    int m_index = -1;
    double m_value = 0.0;
};

}  // namespace talib

namespace talib {

constexpr int kMaxPeriod = 100000;

// The checks of a function of one real input, one period and one output, then its core.
template <typename Out, typename Core>
TA_RetCode CallWithPeriod(int startIdx, int endIdx, const double* in, int period, int defaultPeriod,
                          int minPeriod, int* outBegIdx, int* outNBElement, Out* out, Core core) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(in, out, outBegIdx, outNBElement) ||
        !IntegerOption(period, defaultPeriod, minPeriod, kMaxPeriod))
        return TA_BAD_PARAM;
    return core(startIdx, endIdx, in, period, outBegIdx, outNBElement, out);
}

// The sum of every window, moved on by one bar at a time, handed to `finish`.
template <typename Finish>
TA_RetCode WindowSums(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out,
                      Finish finish) {
    const int lookback = period - 1;
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    int trailing = startIdx - lookback;
    double sum = 0.0;
    int i = trailing;
    for (; i < startIdx; ++i) sum += in[i];
    int n = 0;
    for (; i <= endIdx; ++i) {
        sum += in[i];
        const double value = finish(sum);
        sum -= in[trailing++];
        out[n++] = value;
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// The checks of a function of high, low and close with one period, then its core.
template <typename Core>
TA_RetCode HlcWithPeriod(int startIdx, int endIdx, const double* high, const double* low, const double* close,
                         int period, int defaultPeriod, int minPeriod, int* beg, int* nb, double* out,
                         Core core) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(high, low, close, out, beg, nb) ||
        !IntegerOption(period, defaultPeriod, minPeriod, kMaxPeriod))
        return TA_BAD_PARAM;
    return core(startIdx, endIdx, high, low, close, period, beg, nb, out);
}

// The look-back of such a function: -1 for a period out of range.
template <typename Lookback>
int PeriodLookback(int period, int defaultPeriod, int minPeriod, Lookback lookback) {
    if (!IntegerOption(period, defaultPeriod, minPeriod, kMaxPeriod)) return -1;
    return lookback(period);
}

}  // namespace talib
