// The patterns of three candles: stars, soldiers and crows, gaps and their filling.
#include "platform/talib/Functions.h"
#include "platform/talib/patterns/Candles.h"

namespace talib {

namespace {

// A long white candle, a black one gapping up, and a black one opening in the second body and closing
// in the first.
struct TwoCrows {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == 1 && c.Body(i - 2) > a[0] && c.Color(i - 1) == -1 &&
                       c.BodyGapUp(i - 1, i - 2) && c.Color(i) == -1 && c.open[i] < c.open[i - 1] &&
                       c.open[i] > c.close[i - 1] && c.close[i] > c.open[i - 2] && c.close[i] < c.close[i - 2]
                   ? -100
                   : 0;
    }
};

// A harami, then a candle closing past the first one's open.
struct ThreeInside {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{TA_BodyShort, 1}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        if (!(c.Body(i - 2) > a[0] && c.Body(i - 1) <= a[1] && c.Top(i - 1) < c.Top(i - 2) &&
              c.Bottom(i - 1) > c.Bottom(i - 2)))
            return 0;
        const bool down = c.Color(i - 2) == 1 && c.Color(i) == -1 && c.close[i] < c.open[i - 2];
        const bool up = c.Color(i - 2) == -1 && c.Color(i) == 1 && c.close[i] > c.open[i - 2];
        return down || up ? -c.Color(i - 2) * 100 : 0;
    }
};

// An engulfing pattern, then a candle closing further its way.
struct ThreeOutside {
    static constexpr std::array<Use, 0> kUses = {};
    static constexpr int kReach = 3;
    static int Mark(const Candles& c, const double*, int i, double) {
        if (c.Color(i - 1) == 1 && c.Color(i - 2) == -1 && c.close[i - 1] > c.open[i - 2] &&
            c.open[i - 1] < c.close[i - 2] && c.close[i] > c.close[i - 1])
            return 100;
        if (c.Color(i - 1) == -1 && c.Color(i - 2) == 1 && c.open[i - 1] > c.close[i - 2] &&
            c.close[i - 1] < c.open[i - 2] && c.close[i] < c.close[i - 1])
            return -100;
        return 0;
    }
};

// Three black candles: a long one with a long lower shadow; a smaller one opening above its close and
// dipping below it but not below its low; a small marubozu inside the second one's range.
struct ThreeStarsInSouth {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{TA_ShadowLong, 2},
                                         Use{TA_ShadowVeryShort, 1}, Use{TA_BodyShort, 0},
                                         Use{TA_ShadowVeryShort, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == -1 && c.Color(i - 1) == -1 && c.Color(i) == -1 && c.Body(i - 2) > a[0] &&
                       c.Lower(i - 2) > a[1] && c.Body(i - 1) < c.Body(i - 2) &&
                       c.open[i - 1] > c.close[i - 2] && c.open[i - 1] <= c.high[i - 2] &&
                       c.low[i - 1] < c.close[i - 2] && c.low[i - 1] >= c.low[i - 2] &&
                       c.Lower(i - 1) > a[2] && c.Body(i) < a[3] && c.Lower(i) < a[4] && c.Upper(i) < a[4] &&
                       c.low[i] > c.low[i - 1] && c.high[i] < c.high[i - 1]
                   ? 100
                   : 0;
    }
};

// Three white candles with very short upper shadows and rising closes, each opening inside or near the
// body before and not far shorter than it, the last one not short.
struct ThreeWhiteSoldiers {
    static constexpr std::array kUses = {Use{TA_ShadowVeryShort, 2},
                                         Use{TA_ShadowVeryShort, 1},
                                         Use{TA_ShadowVeryShort, 0},
                                         Use{TA_Near, 2},
                                         Use{TA_Near, 1},
                                         Use{TA_Far, 2},
                                         Use{TA_Far, 1},
                                         Use{TA_BodyShort, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == 1 && c.Upper(i - 2) < a[0] && c.Color(i - 1) == 1 && c.Upper(i - 1) < a[1] &&
                       c.Color(i) == 1 && c.Upper(i) < a[2] && c.close[i] > c.close[i - 1] &&
                       c.close[i - 1] > c.close[i - 2] && c.open[i - 1] > c.open[i - 2] &&
                       c.open[i - 1] <= c.close[i - 2] + a[3] && c.open[i] > c.open[i - 1] &&
                       c.open[i] <= c.close[i - 1] + a[4] && c.Body(i - 1) > c.Body(i - 2) - a[5] &&
                       c.Body(i) > c.Body(i - 1) - a[6] && c.Body(i) > a[7]
                   ? 100
                   : 0;
    }
};

// A long candle, a doji gapping away from it with its whole range, and a candle gapping back that
// closes well into the first body.
struct AbandonedBaby {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{TA_BodyDoji, 1}, Use{TA_BodyShort, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double penetration) {
        if (!(c.Body(i - 2) > a[0] && c.Body(i - 1) <= a[1] && c.Body(i) > a[2])) return 0;
        const double reach = c.Body(i - 2) * penetration;
        const bool top = c.Color(i - 2) == 1 && c.Color(i) == -1 && c.close[i] < c.close[i - 2] - reach &&
                         c.GapUp(i - 1, i - 2) && c.GapDown(i, i - 1);
        const bool bottom = c.Color(i - 2) == -1 && c.Color(i) == 1 && c.close[i] > c.close[i - 2] + reach &&
                            c.GapDown(i - 1, i - 2) && c.GapUp(i, i - 1);
        return top || bottom ? c.Color(i) * 100 : 0;
    }
};

// Three rising white candles, each opening inside or near the body before, the advance weakening: the
// bodies shrinking or the upper shadows growing.
struct AdvanceBlock {
    static constexpr std::array kUses = {
        Use{TA_Near, 2},        Use{TA_Near, 1},        Use{TA_Far, 2},
        Use{TA_Far, 1},         Use{TA_BodyLong, 2},    Use{TA_ShadowShort, 2},
        Use{TA_ShadowShort, 1}, Use{TA_ShadowShort, 0}, Use{TA_ShadowLong, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const double near2 = a[0], near1 = a[1], far2 = a[2], far1 = a[3];
        if (!(c.Color(i - 2) == 1 && c.Color(i - 1) == 1 && c.Color(i) == 1 && c.close[i] > c.close[i - 1] &&
              c.close[i - 1] > c.close[i - 2] && c.open[i - 1] > c.open[i - 2] &&
              c.open[i - 1] <= c.close[i - 2] + near2 && c.open[i] > c.open[i - 1] &&
              c.open[i] <= c.close[i - 1] + near1 && c.Body(i - 2) > a[4] && c.Upper(i - 2) < a[5]))
            return 0;
        const double b2 = c.Body(i - 2), b1 = c.Body(i - 1), b0 = c.Body(i);
        const bool secondFarSmaller = b1 < b2 - far2 && b0 < b1 + near1;
        const bool thirdFarSmaller = b0 < b1 - far1;
        const bool shrinkingWithShadows = b0 < b1 && b1 < b2 && (c.Upper(i) > a[7] || c.Upper(i - 1) > a[6]);
        const bool thirdLongShadow = b0 < b1 && c.Upper(i) > a[8];
        return secondFarSmaller || thirdFarSmaller || shrinkingWithShadows || thirdLongShadow ? -100 : 0;
    }
};

// A long white candle, a small one whose body gaps up, and a black one closing well into the first
// body. The doji star wants the middle one a doji.
template <TA_CandleSettingType kMiddle>
struct EveningStarOf {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{kMiddle, 1}, Use{TA_BodyShort, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double penetration) {
        return c.Body(i - 2) > a[0] && c.Color(i - 2) == 1 && c.Body(i - 1) <= a[1] &&
                       c.BodyGapUp(i - 1, i - 2) && c.Body(i) > a[2] && c.Color(i) == -1 &&
                       c.close[i] < c.close[i - 2] - c.Body(i - 2) * penetration
                   ? -100
                   : 0;
    }
};

// The same turned over: a long black candle, a small one gapping down, a white one closing well up.
template <TA_CandleSettingType kMiddle>
struct MorningStarOf {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{kMiddle, 1}, Use{TA_BodyShort, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double penetration) {
        return c.Body(i - 2) > a[0] && c.Color(i - 2) == -1 && c.Body(i - 1) <= a[1] &&
                       c.BodyGapDown(i - 1, i - 2) && c.Body(i) > a[2] && c.Color(i) == 1 &&
                       c.close[i] > c.close[i - 2] + c.Body(i - 2) * penetration
                   ? 100
                   : 0;
    }
};

// Two white candles of about the same size opening at about the same price, both gapping away from the
// candle before.
struct GapSideSideWhite {
    static constexpr std::array kUses = {Use{TA_Near, 1}, Use{TA_Equal, 1}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const bool up = c.BodyGapUp(i - 1, i - 2) && c.BodyGapUp(i, i - 2);
        const bool down = c.BodyGapDown(i - 1, i - 2) && c.BodyGapDown(i, i - 2);
        return (up || down) && c.Color(i - 1) == 1 && c.Color(i) == 1 &&
                       Within(c.Body(i), c.Body(i - 1), a[0]) && Within(c.open[i], c.open[i - 1], a[1])
                   ? (c.BodyGapUp(i - 1, i - 2) ? 100 : -100)
                   : 0;
    }
};

// Three falling black candles with very short lower shadows, each opening at the close before.
struct IdenticalThreeCrows {
    static constexpr std::array kUses = {Use{TA_ShadowVeryShort, 2}, Use{TA_ShadowVeryShort, 1},
                                         Use{TA_ShadowVeryShort, 0}, Use{TA_Equal, 2}, Use{TA_Equal, 1}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == -1 && c.Lower(i - 2) < a[0] && c.Color(i - 1) == -1 &&
                       c.Lower(i - 1) < a[1] && c.Color(i) == -1 && c.Lower(i) < a[2] &&
                       c.close[i - 2] > c.close[i - 1] && c.close[i - 1] > c.close[i] &&
                       Within(c.open[i - 1], c.close[i - 2], a[3]) && Within(c.open[i], c.close[i - 1], a[4])
                   ? -100
                   : 0;
    }
};

// Three rising white candles: two long, the second opening inside or near the first with a very short
// upper shadow, then a small one riding on the second one's shoulder.
struct StalledPattern {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2},        Use{TA_BodyLong, 1},
                                         Use{TA_ShadowVeryShort, 1}, Use{TA_Near, 2},
                                         Use{TA_BodyShort, 0},       Use{TA_Near, 1}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == 1 && c.Color(i - 1) == 1 && c.Color(i) == 1 && c.close[i] > c.close[i - 1] &&
                       c.close[i - 1] > c.close[i - 2] && c.Body(i - 2) > a[0] && c.Body(i - 1) > a[1] &&
                       c.Upper(i - 1) < a[2] && c.open[i - 1] > c.open[i - 2] &&
                       c.open[i - 1] <= c.close[i - 2] + a[3] && c.Body(i) < a[4] &&
                       c.open[i] >= c.close[i - 1] - c.Body(i) - a[5]
                   ? -100
                   : 0;
    }
};

// Black, white trading above the black close, black closing at the first close.
struct StickSandwich {
    static constexpr std::array kUses = {Use{TA_Equal, 2}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == -1 && c.Color(i - 1) == 1 && c.Color(i) == -1 &&
                       c.low[i - 1] > c.close[i - 2] && Within(c.close[i], c.close[i - 2], a[0])
                   ? 100
                   : 0;
    }
};

// A body gap, a candle in its direction, then one of about its size and the other colour that opens in
// its body and closes inside the gap.
struct TasukiGap {
    static constexpr std::array kUses = {Use{TA_Near, 1}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const bool sameSize = std::fabs(c.Body(i - 1) - c.Body(i)) < a[0];
        const bool up = c.BodyGapUp(i - 1, i - 2) && c.Color(i - 1) == 1 && c.Color(i) == -1 &&
                        c.open[i] < c.close[i - 1] && c.open[i] > c.open[i - 1] &&
                        c.close[i] < c.open[i - 1] && c.close[i] > c.Top(i - 2) && sameSize;
        const bool down = c.BodyGapDown(i - 1, i - 2) && c.Color(i - 1) == -1 && c.Color(i) == 1 &&
                          c.open[i] < c.open[i - 1] && c.open[i] > c.close[i - 1] &&
                          c.close[i] > c.open[i - 1] && c.close[i] < c.Bottom(i - 2) && sameSize;
        return up || down ? c.Color(i - 1) * 100 : 0;
    }
};

// Three dojis, the middle one gapping away and the last one not going past it. As published, all three
// are measured against the doji threshold of the first.
struct Tristar {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 2}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        if (!(c.Body(i - 2) <= a[0] && c.Body(i - 1) <= a[0] && c.Body(i) <= a[0])) return 0;
        int mark = 0;
        if (c.BodyGapUp(i - 1, i - 2) && c.Top(i) < c.Top(i - 1)) mark = -100;
        if (c.BodyGapDown(i - 1, i - 2) && c.Bottom(i) > c.Bottom(i - 1)) mark = 100;
        return mark;
    }
};

// A long black candle, a black harami-like one making a new low, then a small white one above that low.
struct UniqueThreeRiver {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{TA_BodyShort, 0}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i - 2) > a[0] && c.Color(i - 2) == -1 && c.Color(i - 1) == -1 &&
                       c.close[i - 1] > c.close[i - 2] && c.open[i - 1] <= c.open[i - 2] &&
                       c.low[i - 1] < c.low[i - 2] && c.Body(i) < a[1] && c.Color(i) == 1 &&
                       c.open[i] > c.low[i - 1]
                   ? 100
                   : 0;
    }
};

// A long white candle, a small black one gapping up, and a black one engulfing it that still closes
// above the first.
struct UpsideGapTwoCrows {
    static constexpr std::array kUses = {Use{TA_BodyLong, 2}, Use{TA_BodyShort, 1}};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 2) == 1 && c.Body(i - 2) > a[0] && c.Color(i - 1) == -1 && c.Body(i - 1) <= a[1] &&
                       c.BodyGapUp(i - 1, i - 2) && c.Color(i) == -1 && c.open[i] > c.open[i - 1] &&
                       c.close[i] < c.close[i - 1] && c.close[i] > c.close[i - 2]
                   ? -100
                   : 0;
    }
};

// Two candles of one colour with a body gap between them, then one of the other colour opening in the
// second body and closing in the first.
struct SideGapThreeMethods {
    static constexpr std::array<Use, 0> kUses = {};
    static constexpr int kReach = 2;
    static int Mark(const Candles& c, const double*, int i, double) {
        const bool gaps = c.Color(i - 2) == 1 ? c.BodyGapUp(i - 1, i - 2) : c.BodyGapDown(i - 1, i - 2);
        return c.Color(i - 2) == c.Color(i - 1) && c.Color(i) == -c.Color(i - 1) &&
                       c.open[i] < c.Top(i - 1) && c.open[i] > c.Bottom(i - 1) && c.close[i] < c.Top(i - 2) &&
                       c.close[i] > c.Bottom(i - 2) && gaps
                   ? c.Color(i - 2) * 100
                   : 0;
    }
};

}  // namespace

}  // namespace talib

using namespace talib;

TA_DEFINE_CANDLE(CDL2CROWS, TwoCrows)
TA_DEFINE_CANDLE(CDL3INSIDE, ThreeInside)
TA_DEFINE_CANDLE(CDL3OUTSIDE, ThreeOutside)
TA_DEFINE_CANDLE(CDL3STARSINSOUTH, ThreeStarsInSouth)
TA_DEFINE_CANDLE(CDL3WHITESOLDIERS, ThreeWhiteSoldiers)
TA_DEFINE_CANDLE_PENETRATION(CDLABANDONEDBABY, AbandonedBaby, 0.3)
TA_DEFINE_CANDLE(CDLADVANCEBLOCK, AdvanceBlock)
TA_DEFINE_CANDLE_PENETRATION(CDLEVENINGDOJISTAR, EveningStarOf<TA_BodyDoji>, 0.3)
TA_DEFINE_CANDLE_PENETRATION(CDLEVENINGSTAR, EveningStarOf<TA_BodyShort>, 0.3)
TA_DEFINE_CANDLE(CDLGAPSIDESIDEWHITE, GapSideSideWhite)
TA_DEFINE_CANDLE(CDLIDENTICAL3CROWS, IdenticalThreeCrows)
TA_DEFINE_CANDLE_PENETRATION(CDLMORNINGDOJISTAR, MorningStarOf<TA_BodyDoji>, 0.3)
TA_DEFINE_CANDLE_PENETRATION(CDLMORNINGSTAR, MorningStarOf<TA_BodyShort>, 0.3)
TA_DEFINE_CANDLE(CDLSTALLEDPATTERN, StalledPattern)
TA_DEFINE_CANDLE(CDLSTICKSANDWICH, StickSandwich)
TA_DEFINE_CANDLE(CDLTASUKIGAP, TasukiGap)
TA_DEFINE_CANDLE(CDLTRISTAR, Tristar)
TA_DEFINE_CANDLE(CDLUNIQUE3RIVER, UniqueThreeRiver)
TA_DEFINE_CANDLE(CDLUPSIDEGAP2CROWS, UpsideGapTwoCrows)
TA_DEFINE_CANDLE(CDLXSIDEGAP3METHODS, SideGapThreeMethods)
