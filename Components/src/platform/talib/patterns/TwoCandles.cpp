// The patterns of two candles, and the hammers and stars marked against the candle before them.
#include "platform/talib/Functions.h"
#include "platform/talib/patterns/Candles.h"

namespace talib {

namespace {

// Two long candles of opposite colours closing at the same price.
struct Counterattack {
    static constexpr std::array kUses = {Use{TA_Equal, 1}, Use{TA_BodyLong, 1}, Use{TA_BodyLong, 0}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 1) == -c.Color(i) && c.Body(i - 1) > a[1] && c.Body(i) > a[2] &&
                       Within(c.close[i], c.close[i - 1], a[0])
                   ? c.Color(i) * 100
                   : 0;
    }
};

// A long white candle, then a black one opening above its high and closing deep inside its body.
struct DarkCloudCover {
    static constexpr std::array kUses = {Use{TA_BodyLong, 1}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double penetration) {
        return c.Color(i - 1) == 1 && c.Body(i - 1) > a[0] && c.Color(i) == -1 && c.open[i] > c.high[i - 1] &&
                       c.close[i] > c.open[i - 1] && c.close[i] < c.close[i - 1] - c.Body(i - 1) * penetration
                   ? -100
                   : 0;
    }
};

// A long candle, then a doji whose body gaps away from it in its direction.
struct DojiStar {
    static constexpr std::array kUses = {Use{TA_BodyLong, 1}, Use{TA_BodyDoji, 0}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const bool gaps = c.Color(i - 1) == 1 ? c.BodyGapUp(i, i - 1) : c.BodyGapDown(i, i - 1);
        return c.Body(i - 1) > a[0] && c.Body(i) <= a[1] && gaps ? -c.Color(i - 1) * 100 : 0;
    }
};

// The second body wholly covers the first, of the other colour.
struct Engulfing {
    static constexpr std::array<Use, 0> kUses = {};
    static constexpr int kReach = 2;
    // 100 when the body engulfs the one before past both its ends, 80 when it reaches one end exactly.
    static int Mark(const Candles& c, const double*, int i, double) {
        const int color = c.Color(i);
        if (color == 0 || c.Color(i - 1) != -color) return 0;
        const double top = c.Top(i), bottom = c.Bottom(i), prevTop = c.Top(i - 1),
                     prevBottom = c.Bottom(i - 1);
        if (top > prevTop && bottom < prevBottom) return color * 100;
        if ((top >= prevTop && bottom < prevBottom) || (top > prevTop && bottom <= prevBottom))
            return color * 80;
        return 0;
    }
};

// A small body on top of a long lower shadow and hardly any upper one: the shape of the hammer and of
// the hanging man.
constexpr std::array kHammerUses = {Use{TA_BodyShort, 0}, Use{TA_ShadowLong, 0}, Use{TA_ShadowVeryShort, 0},
                                    Use{TA_Near, 1}};

// Every test is made (& rather than &&): on a market's candles each fails about as often as it holds, so
// branching on them costs more than the tests.
inline bool HammerShape(const Candles& c, const double* a, int i) {
    return (c.Body(i) < a[0]) & (c.Lower(i) > a[1]) & (c.Upper(i) < a[2]);
}

// ... with its body at or near the low of the candle before.
struct Hammer {
    static constexpr std::array kUses = kHammerUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return HammerShape(c, a, i) & (c.Bottom(i) <= c.low[i - 1] + a[3]) ? 100 : 0;
    }
};

// ... with its body at or near the high of the candle before.
struct HangingMan {
    static constexpr std::array kUses = kHammerUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return HammerShape(c, a, i) & (c.Bottom(i) >= c.high[i - 1] - a[3]) ? -100 : 0;
    }
};

// 100 when the second body lies strictly inside the long first one, 80 when it touches an end of it.
int InsideBody(const Candles& c, int i) {
    const double top = c.Top(i), bottom = c.Bottom(i), prevTop = c.Top(i - 1), prevBottom = c.Bottom(i - 1);
    if (top < prevTop && bottom > prevBottom) return 100;
    return top <= prevTop && bottom >= prevBottom ? 80 : 0;
}

struct Harami {
    static constexpr std::array kUses = {Use{TA_BodyLong, 1}, Use{TA_BodyShort, 0}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i - 1) > a[0] && c.Body(i) <= a[1] ? -c.Color(i - 1) * InsideBody(c, i) : 0;
    }
};

struct HaramiCross {
    static constexpr std::array kUses = {Use{TA_BodyLong, 1}, Use{TA_BodyDoji, 0}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i - 1) > a[0] && c.Body(i) <= a[1] ? -c.Color(i - 1) * InsideBody(c, i) : 0;
    }
};

// Two black candles, the short second one inside the long first one's body.
struct HomingPigeon {
    static constexpr std::array kUses = {Use{TA_BodyLong, 1}, Use{TA_BodyShort, 0}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 1) == -1 && c.Color(i) == -1 && c.Body(i - 1) > a[0] && c.Body(i) <= a[1] &&
                       c.open[i] < c.open[i - 1] && c.close[i] > c.close[i - 1]
                   ? 100
                   : 0;
    }
};

// A long black candle, then a white one opening below its low: the neck patterns and the thrusting one
// differ in where the white one closes.
constexpr std::array kNeckUses = {Use{TA_Equal, 1}, Use{TA_BodyLong, 1}};

bool NeckStart(const Candles& c, const double* a, int i) {
    return c.Color(i - 1) == -1 && c.Body(i - 1) > a[1] && c.Color(i) == 1 && c.open[i] < c.low[i - 1];
}

// ... at or just above the black close.
struct InNeck {
    static constexpr std::array kUses = kNeckUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return NeckStart(c, a, i) && c.close[i] <= c.close[i - 1] + a[0] && c.close[i] >= c.close[i - 1]
                   ? -100
                   : 0;
    }
};

// ... at the black low.
struct OnNeck {
    static constexpr std::array kUses = kNeckUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return NeckStart(c, a, i) && Within(c.close[i], c.low[i - 1], a[0]) ? -100 : 0;
    }
};

// ... into the black body, but not past its middle.
struct Thrusting {
    static constexpr std::array kUses = kNeckUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return NeckStart(c, a, i) && c.close[i] > c.close[i - 1] + a[0] &&
                       c.close[i] <= c.close[i - 1] + c.Body(i - 1) * 0.5
                   ? -100
                   : 0;
    }
};

// A long black candle, then a long white one opening below its low and closing past its middle.
struct Piercing {
    static constexpr std::array kUses = {Use{TA_BodyLong, 1}, Use{TA_BodyLong, 0}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 1) == -1 && c.Body(i - 1) > a[0] && c.Color(i) == 1 && c.Body(i) > a[1] &&
                       c.open[i] < c.low[i - 1] && c.close[i] < c.open[i - 1] &&
                       c.close[i] > c.close[i - 1] + c.Body(i - 1) * 0.5
                   ? 100
                   : 0;
    }
};

// A small body under a long upper shadow and hardly any lower one, gapping away from the candle before:
// down for the inverted hammer, up for the shooting star.
constexpr std::array kStarUses = {Use{TA_BodyShort, 0}, Use{TA_ShadowLong, 0}, Use{TA_ShadowVeryShort, 0}};

bool StarShape(const Candles& c, const double* a, int i) {
    return c.Body(i) < a[0] && c.Upper(i) > a[1] && c.Lower(i) < a[2];
}

struct InvertedHammer {
    static constexpr std::array kUses = kStarUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return StarShape(c, a, i) && c.BodyGapDown(i, i - 1) ? 100 : 0;
    }
};

struct ShootingStar {
    static constexpr std::array kUses = kStarUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return StarShape(c, a, i) && c.BodyGapUp(i, i - 1) ? -100 : 0;
    }
};

// Two marubozus of opposite colours with a gap between them, the second going the gap's way.
constexpr std::array kKickingUses = {Use{TA_ShadowVeryShort, 1}, Use{TA_BodyLong, 1},
                                     Use{TA_ShadowVeryShort, 0}, Use{TA_BodyLong, 0}};

bool Kick(const Candles& c, const double* a, int i) {
    const auto marubozu = [&](int k, double shadow, double body) {
        return c.Body(k) > body && c.Upper(k) < shadow && c.Lower(k) < shadow;
    };
    const bool gaps = c.Color(i - 1) == -1 ? c.GapUp(i, i - 1) : c.GapDown(i, i - 1);
    return c.Color(i - 1) == -c.Color(i) && marubozu(i - 1, a[0], a[1]) && marubozu(i, a[2], a[3]) && gaps;
}

struct Kicking {
    static constexpr std::array kUses = kKickingUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return Kick(c, a, i) ? c.Color(i) * 100 : 0;
    }
};

// ... taking its direction from the longer of the two.
struct KickingByLength {
    static constexpr std::array kUses = kKickingUses;
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        if (!Kick(c, a, i)) return 0;
        return c.Color(c.Body(i) > c.Body(i - 1) ? i : i - 1) * 100;
    }
};

// Two black candles closing at the same price.
struct MatchingLow {
    static constexpr std::array kUses = {Use{TA_Equal, 1}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Color(i - 1) == -1 && c.Color(i) == -1 && Within(c.close[i], c.close[i - 1], a[0]) ? 100 : 0;
    }
};

// Two candles of opposite colours opening at the same price, the second long and opening on its end.
struct SeparatingLines {
    static constexpr std::array kUses = {Use{TA_ShadowVeryShort, 0}, Use{TA_BodyLong, 0}, Use{TA_Equal, 1}};
    static constexpr int kReach = 1;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const bool opensOnItsEnd = c.Color(i) == 1 ? c.Lower(i) < a[0] : c.Upper(i) < a[0];
        return c.Color(i - 1) == -c.Color(i) && Within(c.open[i], c.open[i - 1], a[2]) && c.Body(i) > a[1] &&
                       opensOnItsEnd
                   ? c.Color(i) * 100
                   : 0;
    }
};

}  // namespace

}  // namespace talib

using namespace talib;

TA_DEFINE_CANDLE(CDLCOUNTERATTACK, Counterattack)
TA_DEFINE_CANDLE_PENETRATION(CDLDARKCLOUDCOVER, DarkCloudCover, 0.5)
TA_DEFINE_CANDLE(CDLDOJISTAR, DojiStar)
TA_DEFINE_CANDLE(CDLENGULFING, Engulfing)
TA_DEFINE_CANDLE(CDLHAMMER, Hammer)
TA_DEFINE_CANDLE(CDLHANGINGMAN, HangingMan)
TA_DEFINE_CANDLE(CDLHARAMI, Harami)
TA_DEFINE_CANDLE(CDLHARAMICROSS, HaramiCross)
TA_DEFINE_CANDLE(CDLHOMINGPIGEON, HomingPigeon)
TA_DEFINE_CANDLE(CDLINNECK, InNeck)
TA_DEFINE_CANDLE(CDLINVERTEDHAMMER, InvertedHammer)
TA_DEFINE_CANDLE(CDLKICKING, Kicking)
TA_DEFINE_CANDLE(CDLKICKINGBYLENGTH, KickingByLength)
TA_DEFINE_CANDLE(CDLMATCHINGLOW, MatchingLow)
TA_DEFINE_CANDLE(CDLONNECK, OnNeck)
TA_DEFINE_CANDLE(CDLPIERCING, Piercing)
TA_DEFINE_CANDLE(CDLSEPARATINGLINES, SeparatingLines)
TA_DEFINE_CANDLE(CDLSHOOTINGSTAR, ShootingStar)
TA_DEFINE_CANDLE(CDLTHRUSTING, Thrusting)
