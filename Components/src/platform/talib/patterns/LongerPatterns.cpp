// The patterns of four and five candles, and the hikkake ones, whose confirmation follows a few candles
// after the pattern.
#include <climits>

#include "platform/talib/Functions.h"
#include "platform/talib/patterns/Candles.h"

namespace talib {

namespace {

// A white candle, then three falling black ones with very short lower shadows, each opening in the body
// before.
struct ThreeBlackCrows {
    static constexpr std::array kUses = {Use{TA_ShadowVeryShort, 2}, Use{TA_ShadowVeryShort, 1},
                                         Use{TA_ShadowVeryShort, 0}};
    static constexpr int kReach = 3;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 3) == 1 && c.Color(i - 2) == -1 && c.Lower(i - 2) < a[0] && c.Color(i - 1) == -1 &&
                       c.Lower(i - 1) < a[1] && c.Color(i) == -1 && c.Lower(i) < a[2] &&
                       c.open[i - 1] < c.open[i - 2] && c.open[i - 1] > c.close[i - 2] &&
                       c.open[i] < c.open[i - 1] && c.open[i] > c.close[i - 1] &&
                       c.high[i - 3] > c.close[i - 2] && c.close[i - 2] > c.close[i - 1] &&
                       c.close[i - 1] > c.close[i]
                   ? -100
                   : 0;
    }
};

// Three soldiers (or crows), each opening inside or near the body before, then a candle of the other
// colour opening past the third close and closing past the first open.
struct ThreeLineStrike {
    static constexpr std::array kUses = {Use{TA_Near, 3}, Use{TA_Near, 2}};
    static constexpr int kReach = 3;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const int color = c.Color(i - 1);
        if (!(c.Color(i - 3) == color && c.Color(i - 2) == color && c.Color(i) == -color &&
              c.open[i - 2] >= c.Bottom(i - 3) - a[0] && c.open[i - 2] <= c.Top(i - 3) + a[0] &&
              c.open[i - 1] >= c.Bottom(i - 2) - a[1] && c.open[i - 1] <= c.Top(i - 2) + a[1]))
            return 0;
        const bool white = color == 1 && c.close[i - 1] > c.close[i - 2] && c.close[i - 2] > c.close[i - 3] &&
                           c.open[i] > c.close[i - 1] && c.close[i] < c.open[i - 3];
        const bool black = color == -1 && c.close[i - 1] < c.close[i - 2] &&
                           c.close[i - 2] < c.close[i - 3] && c.open[i] < c.close[i - 1] &&
                           c.close[i] > c.open[i - 3];
        return white || black ? color * 100 : 0;
    }
};

// Two black marubozus, a black candle gapping down whose upper shadow reaches into the second body, and
// a black candle engulfing it with its shadows.
struct ConcealBabySwallow {
    static constexpr std::array kUses = {Use{TA_ShadowVeryShort, 3}, Use{TA_ShadowVeryShort, 2},
                                         Use{TA_ShadowVeryShort, 1}};
    static constexpr int kReach = 3;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 3) == -1 && c.Color(i - 2) == -1 && c.Color(i - 1) == -1 && c.Color(i) == -1 &&
                       c.Lower(i - 3) < a[0] && c.Upper(i - 3) < a[0] && c.Lower(i - 2) < a[1] &&
                       c.Upper(i - 2) < a[1] && c.BodyGapDown(i - 1, i - 2) && c.Upper(i - 1) > a[2] &&
                       c.high[i - 1] > c.close[i - 2] && c.high[i] > c.high[i - 1] && c.low[i] < c.low[i - 1]
                   ? 100
                   : 0;
    }
};

// A long candle, a body gap in its direction, two more candles going on that way, then a candle of the
// other colour closing inside the gap.
struct Breakaway {
    static constexpr std::array kUses = {Use{TA_BodyLong, 4}};
    static constexpr int kReach = 4;
    static int Mark(const Candles& c, const double* a, int i, double) {
        if (!(c.Body(i - 4) > a[0] && c.Color(i - 4) == c.Color(i - 3) && c.Color(i - 3) == c.Color(i - 1) &&
              c.Color(i - 1) == -c.Color(i)))
            return 0;
        const bool fromBelow = c.Color(i - 4) == -1 && c.BodyGapDown(i - 3, i - 4) &&
                               c.high[i - 2] < c.high[i - 3] && c.low[i - 2] < c.low[i - 3] &&
                               c.high[i - 1] < c.high[i - 2] && c.low[i - 1] < c.low[i - 2] &&
                               c.close[i] > c.open[i - 3] && c.close[i] < c.close[i - 4];
        const bool fromAbove = c.Color(i - 4) == 1 && c.BodyGapUp(i - 3, i - 4) &&
                               c.high[i - 2] > c.high[i - 3] && c.low[i - 2] > c.low[i - 3] &&
                               c.high[i - 1] > c.high[i - 2] && c.low[i - 1] > c.low[i - 2] &&
                               c.close[i] < c.open[i - 3] && c.close[i] > c.close[i - 4];
        return fromBelow || fromAbove ? c.Color(i) * 100 : 0;
    }
};

// Three falling black candles, a black one with an upper shadow, then a white one opening above its open
// and closing above its high.
struct LadderBottom {
    static constexpr std::array kUses = {Use{TA_ShadowVeryShort, 1}};
    static constexpr int kReach = 4;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 4) == -1 && c.Color(i - 3) == -1 && c.Color(i - 2) == -1 &&
                       c.open[i - 4] > c.open[i - 3] && c.open[i - 3] > c.open[i - 2] &&
                       c.close[i - 4] > c.close[i - 3] && c.close[i - 3] > c.close[i - 2] &&
                       c.Color(i - 1) == -1 && c.Upper(i - 1) > a[0] && c.Color(i) == 1 &&
                       c.open[i] > c.open[i - 1] && c.close[i] > c.high[i - 1]
                   ? 100
                   : 0;
    }
};

constexpr std::array kFiveCandleUses = {Use{TA_BodyLong, 4}, Use{TA_BodyShort, 3}, Use{TA_BodyShort, 2},
                                        Use{TA_BodyShort, 1}, Use{TA_BodyLong, 0}};

// A long white candle, a short black one gapping up, two more short ones falling but holding inside the
// first body, then a white one opening above the last close and closing above their highs.
struct MatHold {
    static constexpr std::array kUses = kFiveCandleUses;
    static constexpr int kReach = 4;
    static int Mark(const Candles& c, const double* a, int i, double penetration) {
        const double floor = c.close[i - 4] - c.Body(i - 4) * penetration;
        return c.Body(i - 4) > a[0] && c.Body(i - 3) < a[1] && c.Body(i - 2) < a[2] && c.Body(i - 1) < a[3] &&
                       c.Color(i - 4) == 1 && c.Color(i - 3) == -1 && c.Color(i) == 1 &&
                       c.BodyGapUp(i - 3, i - 4) && c.Bottom(i - 2) < c.close[i - 4] &&
                       c.Bottom(i - 1) < c.close[i - 4] && c.Bottom(i - 2) > floor &&
                       c.Bottom(i - 1) > floor && c.Top(i - 2) < c.open[i - 3] &&
                       c.Top(i - 1) < c.Top(i - 2) && c.open[i] > c.close[i - 1] &&
                       c.close[i] > std::max({c.high[i - 3], c.high[i - 2], c.high[i - 1]})
                   ? 100
                   : 0;
    }
};

// A long candle, three short ones of the other colour moving against it inside its range, then a long
// one of its colour opening past the last close and closing past the first.
struct RiseFallThreeMethods {
    static constexpr std::array kUses = kFiveCandleUses;
    static constexpr int kReach = 4;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const int color = c.Color(i - 4);
        const auto insideFirst = [&](int k) {
            return c.Bottom(k) < c.high[i - 4] && c.Top(k) > c.low[i - 4];
        };
        return c.Body(i - 4) > a[0] && c.Body(i - 3) < a[1] && c.Body(i - 2) < a[2] && c.Body(i - 1) < a[3] &&
                       c.Body(i) > a[4] && color == -c.Color(i - 3) && c.Color(i - 3) == c.Color(i - 2) &&
                       c.Color(i - 2) == c.Color(i - 1) && c.Color(i - 1) == -c.Color(i) &&
                       insideFirst(i - 3) && insideFirst(i - 2) && insideFirst(i - 1) &&
                       c.close[i - 2] * color < c.close[i - 3] * color &&
                       c.close[i - 1] * color < c.close[i - 2] * color &&
                       c.open[i] * color > c.close[i - 1] * color &&
                       c.close[i] * color > c.close[i - 4] * color
                   ? 100 * color
                   : 0;
    }
};

constexpr int kNoPattern = INT_MIN / 2;

// A hikkake pattern found by `setup` (100 or -100 at the candle that breaks out of the inside candle
// before it) is confirmed by a close beyond the far end of that inside candle within three candles:
// 200 or -200 there. Patterns of the three candles before the range count for confirmations in it.
template <typename Setup>
TA_RetCode ScanHikkake(int startIdx, int endIdx, const Candles& c, int lookback, Setup setup, int* beg,
                       int* nb, int* out) {
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    int patternIdx = kNoPattern;
    int result = 0;
    const auto step = [&](int i) {
        if (const int found = setup(i)) {
            result = found;
            patternIdx = i;
            return found;
        }
        if (i <= patternIdx + 3 && ((result > 0 && c.close[i] > c.high[patternIdx - 1]) ||
                                    (result < 0 && c.close[i] < c.low[patternIdx - 1]))) {
            patternIdx = kNoPattern;
            return result + (result > 0 ? 100 : -100);
        }
        return 0;
    };
    for (int i = startIdx - 3; i < startIdx; ++i) step(i);
    int n = 0;
    for (int i = startIdx; i <= endIdx; ++i) out[n++] = step(i);
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// An inside candle, then one breaking out below (100) or above (-100) both ends.
int HikkakeSetup(const Candles& c, int i) {
    if (!(c.high[i - 1] < c.high[i - 2] && c.low[i - 1] > c.low[i - 2])) return 0;
    if (c.high[i] < c.high[i - 1] && c.low[i] < c.low[i - 1]) return 100;
    if (c.high[i] > c.high[i - 1] && c.low[i] > c.low[i - 1]) return -100;
    return 0;
}

int HikkakeModLookback(const CandleSettings& s) { return std::max(1, s[TA_Near].avgPeriod) + 5; }

}  // namespace

}  // namespace talib

using namespace talib;

TA_DEFINE_CANDLE(CDL3BLACKCROWS, ThreeBlackCrows)
TA_DEFINE_CANDLE(CDL3LINESTRIKE, ThreeLineStrike)
TA_DEFINE_CANDLE(CDLBREAKAWAY, Breakaway)
TA_DEFINE_CANDLE(CDLCONCEALBABYSWALL, ConcealBabySwallow)
TA_DEFINE_CANDLE(CDLLADDERBOTTOM, LadderBottom)
TA_DEFINE_CANDLE_PENETRATION(CDLMATHOLD, MatHold, 0.5)
TA_DEFINE_CANDLE(CDLRISEFALL3METHODS, RiseFallThreeMethods)

int TA_CDLHIKKAKE_Lookback() { return 5; }

TA_RetCode TA_CDLHIKKAKE(int startIdx, int endIdx, const double inOpen[], const double inHigh[],
                         const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,
                         int outInteger[]) {
    if (const TA_RetCode rc = CheckCandleCall(startIdx, endIdx, inOpen, inHigh, inLow, inClose, outBegIdx,
                                              outNBElement, outInteger))
        return rc;
    const Candles c{inOpen, inHigh, inLow, inClose};
    return ScanHikkake(
        startIdx, endIdx, c, TA_CDLHIKKAKE_Lookback(), [&](int i) { return HikkakeSetup(c, i); }, outBegIdx,
        outNBElement, outInteger);
}

int TA_CDLHIKKAKEMOD_Lookback() { return HikkakeModLookback(CandleSettings::Current()); }

// Two inside candles in a row, the first of them closing near the end the breakout then turns from.
TA_RetCode TA_CDLHIKKAKEMOD(int startIdx, int endIdx, const double inOpen[], const double inHigh[],
                            const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,
                            int outInteger[]) {
    if (const TA_RetCode rc = CheckCandleCall(startIdx, endIdx, inOpen, inHigh, inLow, inClose, outBegIdx,
                                              outNBElement, outInteger))
        return rc;
    const CandleSettings s = CandleSettings::Current();
    const Candles c{inOpen, inHigh, inLow, inClose};
    const int lookback = HikkakeModLookback(s);
    if (!ClipStart(startIdx, endIdx, lookback, outBegIdx, outNBElement)) return TA_SUCCESS;
    Average near(c, s[TA_Near], 2, startIdx - 3);
    const auto setup = [&](int i) {
        int found = 0;
        if (c.high[i - 2] < c.high[i - 3] && c.low[i - 2] > c.low[i - 3]) {
            const int breakout = HikkakeSetup(c, i);
            const double tolerance = near.At(i);
            if (breakout > 0 && c.close[i - 2] <= c.low[i - 2] + tolerance) found = breakout;
            if (breakout < 0 && c.close[i - 2] >= c.high[i - 2] - tolerance) found = breakout;
        }
        near.Next(i);
        return found;
    };
    return ScanHikkake(startIdx, endIdx, c, lookback, setup, outBegIdx, outNBElement, outInteger);
}
