// The patterns of a single candle: dojis, marubozus, long and short lines.
#include "platform/talib/Functions.h"
#include "platform/talib/patterns/Candles.h"

namespace talib {

namespace {

// A long candle opening on its low (white) or on its high (black).
struct BeltHold {
    // The order here fixes the indices in Mark: a[0] is the long-body threshold, a[1] the very
    // short shadow one. Reordering the list without Mark would swap the tests silently.
    static constexpr std::array kUses = {Use{TA_BodyLong, 0}, Use{TA_ShadowVeryShort, 0}};
    // Mark reads candle i alone, so the look-back is just the longer averaging period: 10 and 5
    // give 10. Reading i - 1 would need a reach of 1.
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        // A white candle's body starts at its open, so its lower shadow is the distance from open
        // to low. With open 10, low 9.9 and close 14 that is 0.1, which passes if a[1] is 0.2.
        const bool opensOnItsEnd = c.Color(i) == 1 ? c.Lower(i) < a[1] : c.Upper(i) < a[1];
        return c.Body(i) > a[0] && opensOnItsEnd ? c.Color(i) * 100 : 0;
    }
};

// A long candle closing on its high (white) or on its low (black).
struct ClosingMarubozu {
    static constexpr std::array kUses = {Use{TA_BodyLong, 0}, Use{TA_ShadowVeryShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        // The mirror of BeltHold: the shadow tested is the one at the close, upper for white and
        // lower for black. The other shadow may have any length.
        const bool closesOnItsEnd = c.Color(i) == 1 ? c.Upper(i) < a[1] : c.Lower(i) < a[1];
        return c.Body(i) > a[0] && closesOnItsEnd ? c.Color(i) * 100 : 0;
    }
};

struct Doji {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 0}};
    static constexpr int kReach = 0;
    // The comparison includes equality so that a candle with no body still counts when the
    // threshold is 0, as after a run of flat candles. The mark carries no direction.
    static int Mark(const Candles& c, const double* a, int i, double) { return c.Body(i) <= a[0] ? 100 : 0; }
};

// A doji with no upper shadow to speak of and a lower one.
struct DragonflyDoji {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 0}, Use{TA_ShadowVeryShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        // One threshold splits both shadows. With a[1] at 0.2, an upper shadow of 0.1 and a lower
        // of 0.5 give 100, while a lower of exactly 0.2 gives 0.
        return c.Body(i) <= a[0] && c.Upper(i) < a[1] && c.Lower(i) > a[1] ? 100 : 0;
    }
};

// A doji with a lower shadow under the threshold and an upper one above it.
struct GravestoneDoji {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 0}, Use{TA_ShadowVeryShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i) <= a[0] && c.Lower(i) < a[1] && c.Upper(i) > a[1] ? 100 : 0;
    }
};

// A short body between two very long shadows.
struct HighWave {
    static constexpr std::array kUses = {Use{TA_BodyShort, 0}, Use{TA_ShadowVeryLong, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        // A candle closing exactly at its open has colour 1, so it is marked 100 here.
        return c.Body(i) < a[0] && c.Upper(i) > a[1] && c.Lower(i) > a[1] ? c.Color(i) * 100 : 0;
    }
};

struct LongLeggedDoji {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 0}, Use{TA_ShadowLong, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        // One long shadow on either side is enough, whereas RickshawMan needs both.
        return c.Body(i) <= a[0] && (c.Lower(i) > a[1] || c.Upper(i) > a[1]) ? 100 : 0;
    }
};

struct LongLine {
    static constexpr std::array kUses = {Use{TA_BodyLong, 0}, Use{TA_ShadowShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i) > a[0] && c.Upper(i) < a[1] && c.Lower(i) < a[1] ? c.Color(i) * 100 : 0;
    }
};

// Differs from LongLine only in the shadow setting; neither shadow may reach the very short
// threshold.
struct Marubozu {
    static constexpr std::array kUses = {Use{TA_BodyLong, 0}, Use{TA_ShadowVeryShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i) > a[0] && c.Upper(i) < a[1] && c.Lower(i) < a[1] ? c.Color(i) * 100 : 0;
    }
};

// A doji with two long shadows, its body near the middle of the range.
struct RickshawMan {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 0}, Use{TA_ShadowLong, 0}, Use{TA_Near, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const double middle = c.low[i] + c.HighLow(i) / 2.0;
        // The body only has to touch the band around the middle. With low 10, high 20 and a[2] at
        // 0.5 the band is 14.5 to 15.5: a body from 15.3 to 15.8 passes, one from 15.6 to 15.9
        // does not.
        return c.Body(i) <= a[0] && c.Lower(i) > a[1] && c.Upper(i) > a[1] && c.Bottom(i) <= middle + a[2] &&
                       c.Top(i) >= middle - a[2]
                   ? 100
                   : 0;
    }
};

struct ShortLine {
    static constexpr std::array kUses = {Use{TA_BodyShort, 0}, Use{TA_ShadowShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i) < a[0] && c.Upper(i) < a[1] && c.Lower(i) < a[1] ? c.Color(i) * 100 : 0;
    }
};

// A short body with both shadows longer than it.
struct SpinningTop {
    static constexpr std::array kUses = {Use{TA_BodyShort, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        const double body = c.Body(i);
        // The shadows are measured against this candle's own body, not an average, hence the
        // single setting.
        return body < a[0] && c.Upper(i) > body && c.Lower(i) > body ? c.Color(i) * 100 : 0;
    }
};

// A dragonfly doji whose lower shadow is very long.
struct Takuri {
    static constexpr std::array kUses = {Use{TA_BodyDoji, 0}, Use{TA_ShadowVeryShort, 0},
                                         Use{TA_ShadowVeryLong, 0}};
    static constexpr int kReach = 0;
    static int Mark(const Candles& c, const double* a, int i, double) {
        return c.Body(i) <= a[0] && c.Upper(i) < a[1] && c.Lower(i) > a[2] ? 100 : 0;
    }
};

}  // namespace

}  // namespace talib

using namespace talib;

// Each line defines a global TA_ function and its _Lookback. These patterns take no penetration,
// so ScanPattern hands Mark 0.0, which it ignores.
TA_DEFINE_CANDLE(CDLBELTHOLD, BeltHold)
TA_DEFINE_CANDLE(CDLCLOSINGMARUBOZU, ClosingMarubozu)
TA_DEFINE_CANDLE(CDLDOJI, Doji)
TA_DEFINE_CANDLE(CDLDRAGONFLYDOJI, DragonflyDoji)
TA_DEFINE_CANDLE(CDLGRAVESTONEDOJI, GravestoneDoji)
TA_DEFINE_CANDLE(CDLHIGHWAVE, HighWave)
TA_DEFINE_CANDLE(CDLLONGLEGGEDDOJI, LongLeggedDoji)
TA_DEFINE_CANDLE(CDLLONGLINE, LongLine)
TA_DEFINE_CANDLE(CDLMARUBOZU, Marubozu)
TA_DEFINE_CANDLE(CDLRICKSHAWMAN, RickshawMan)
TA_DEFINE_CANDLE(CDLSHORTLINE, ShortLine)
TA_DEFINE_CANDLE(CDLSPINNINGTOP, SpinningTop)
TA_DEFINE_CANDLE(CDLTAKURI, Takuri)
