#pragma once
// What the pattern functions share: the candle settings a computation sees, the parts of a candle, the
// running average of a setting, and the scan that marks every candle of the range.
//
// A pattern is a type with the settings it uses, each at the candle it measures (0 for the candle being
// marked, 1 for the one before, ...), how many candles it reaches back, and its test of one candle:
//
//   struct Doji {
//       static constexpr std::array kUses = {Use{TA_BodyDoji, 0}};
//       static constexpr int kReach = 0;
//       static int Mark(const Candles& c, const double* average, int i, double penetration);
//   };
//
// average[k] is the threshold of kUses[k] for candle i - kUses[k].offset. Its look-back is the longest
// averaging period of its settings plus its reach.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/talib/Defs.h"
#include "platform/talib/Internal.h"

namespace talib {

struct CandleSettings {
    std::array<TA_CandleSetting, TA_AllCandleSettings> settings;

    const TA_CandleSetting& operator[](TA_CandleSettingType type) const { return settings[type]; }
    static CandleSettings Current();
};

struct Candles {
    const double* open;
    const double* high;
    const double* low;
    const double* close;

    double Body(int i) const { return std::fabs(close[i] - open[i]); }
    double Top(int i) const { return std::max(close[i], open[i]); }
    double Bottom(int i) const { return std::min(close[i], open[i]); }
    double Upper(int i) const { return high[i] - Top(i); }
    double Lower(int i) const { return Bottom(i) - low[i]; }
    double HighLow(int i) const { return high[i] - low[i]; }
    // 1 for a white candle (closing at or above its open), -1 for a black one.
    int Color(int i) const { return close[i] >= open[i] ? 1 : -1; }
    bool BodyGapUp(int later, int earlier) const { return Bottom(later) > Top(earlier); }
    bool BodyGapDown(int later, int earlier) const { return Top(later) < Bottom(earlier); }
    bool GapUp(int later, int earlier) const { return low[later] > high[earlier]; }
    bool GapDown(int later, int earlier) const { return high[later] < low[earlier]; }

    double Range(TA_RangeType type, int i) const {
        switch (type) {
            case TA_RangeType_RealBody:
                return Body(i);
            case TA_RangeType_HighLow:
                return HighLow(i);
            case TA_RangeType_Shadows:
                return Upper(i) + Lower(i);
        }
        return 0.0;
    }
};

// The value lies no further than the tolerance from the reference.
inline bool Within(double value, double reference, double tolerance) {
    return value <= reference + tolerance && value >= reference - tolerance;
}

struct Use {
    TA_CandleSettingType setting;
    int offset;
};

// The threshold of one setting for the candle `offset` before the one being marked: the factor times
// the average range of the avgPeriod candles before it, moved on by one candle at a time.
class Average {
public:
    Average() = default;
    Average(const Candles& candles, const TA_CandleSetting& setting, int offset, int first)
        : m_candles(&candles),
          m_type(setting.rangeType),
          m_period(setting.avgPeriod),
          m_divisor(setting.avgPeriod),
          m_factor(setting.factor),
          m_half(setting.rangeType == TA_RangeType_Shadows),
          m_offset(offset) {
        for (int k = first - offset - m_period; k < first - offset; ++k) m_total += Range(k);
    }

    // Halving by multiplying rounds exactly as dividing by 2 does.
    double At(int i) const {
        const double threshold = m_factor * (m_period != 0 ? m_total / m_divisor : Range(i - m_offset));
        return m_half ? threshold * 0.5 : threshold;
    }

    // Done after candle i is marked, so that the average never counts the candle it measures.
    void Next(int i) {
        if (m_period != 0) m_total += Range(i - m_offset) - Range(i - m_offset - m_period);
    }

private:
    double Range(int i) const { return m_candles->Range(m_type, i); }

    const Candles* m_candles = nullptr;
    TA_RangeType m_type = TA_RangeType_RealBody;
    int m_period = 0;
    double m_divisor = 0.0;
    double m_factor = 0.0;
    bool m_half = false;
    int m_offset = 0;
    double m_total = 0.0;
};

template <typename Pattern>
int PatternLookback(const CandleSettings& s) {
    int longest = 0;
    for (const Use& use : Pattern::kUses) longest = std::max(longest, s[use.setting].avgPeriod);
    return longest + Pattern::kReach;
}

template <typename Pattern>
TA_RetCode ScanPattern(int startIdx, int endIdx, const double* open, const double* high, const double* low,
                       const double* close, double penetration, int* outBegIdx, int* outNBElement, int* out) {
    const CandleSettings s = CandleSettings::Current();
    if (!ClipStart(startIdx, endIdx, PatternLookback<Pattern>(s), outBegIdx, outNBElement)) return TA_SUCCESS;
    const Candles candles{open, high, low, close};
    constexpr std::size_t kCount = Pattern::kUses.size();
    std::array<Average, kCount> averages;
    for (std::size_t k = 0; k < kCount; ++k) {
        const Use& use = Pattern::kUses[k];
        averages[k] = Average(candles, s[use.setting], use.offset, startIdx);
    }
    double threshold[kCount + 1];
    int n = 0;
    for (int i = startIdx; i <= endIdx; ++i) {
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kCount; ++k) threshold[k] = averages[k].At(i);
        out[n++] = Pattern::Mark(candles, threshold, i, penetration);
#pragma GCC unroll 16
        for (Average& a : averages) a.Next(i);
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

// The checks of a pattern function: the range, then the prices and outputs.
inline TA_RetCode CheckCandleCall(int startIdx, int endIdx, const double* open, const double* high,
                                  const double* low, const double* close, const int* outBegIdx,
                                  const int* outNBElement, const int* out) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(open, high, low, close, outBegIdx, outNBElement, out)) return TA_BAD_PARAM;
    return TA_SUCCESS;
}

}  // namespace talib

// A pattern function and its look-back, by name and pattern type.
#define TA_DEFINE_CANDLE(NAME, PATTERN)                                                                      \
    int TA_##NAME##_Lookback() { return talib::PatternLookback<PATTERN>(talib::CandleSettings::Current()); } \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inOpen[], const double inHigh[],             \
                         const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,    \
                         int outInteger[]) {                                                                 \
        if (const TA_RetCode rc = talib::CheckCandleCall(startIdx, endIdx, inOpen, inHigh, inLow, inClose,   \
                                                         outBegIdx, outNBElement, outInteger))               \
            return rc;                                                                                       \
        return talib::ScanPattern<PATTERN>(startIdx, endIdx, inOpen, inHigh, inLow, inClose, 0.0, outBegIdx, \
                                           outNBElement, outInteger);                                        \
    }

// The same for a pattern with a penetration: how far, as a part of a body, a candle must reach into it.
#define TA_DEFINE_CANDLE_PENETRATION(NAME, PATTERN, DEFAULT)                                               \
    int TA_##NAME##_Lookback(double optInPenetration) {                                                    \
        if (!talib::RealOption(optInPenetration, DEFAULT, 0.0, TA_REAL_MAX)) return -1;                    \
        return talib::PatternLookback<PATTERN>(talib::CandleSettings::Current());                          \
    }                                                                                                      \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inOpen[], const double inHigh[],           \
                         const double inLow[], const double inClose[], double optInPenetration,            \
                         int* outBegIdx, int* outNBElement, int outInteger[]) {                            \
        if (const TA_RetCode rc = talib::CheckCandleCall(startIdx, endIdx, inOpen, inHigh, inLow, inClose, \
                                                         outBegIdx, outNBElement, outInteger))             \
            return rc;                                                                                     \
        if (!talib::RealOption(optInPenetration, DEFAULT, 0.0, TA_REAL_MAX)) return TA_BAD_PARAM;          \
        return talib::ScanPattern<PATTERN>(startIdx, endIdx, inOpen, inHigh, inLow, inClose,               \
                                           optInPenetration, outBegIdx, outNBElement, outInteger);         \
    }
