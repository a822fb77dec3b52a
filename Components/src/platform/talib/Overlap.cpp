/*
 * Computes moving averages, price bands, window midpoints and the parabolic stop over arrays of
 * bars, behind C-style functions in the manner of TA-Lib. The TA_ functions check their arguments,
 * take one snapshot of the settings where the result depends on them, and hand over to the
 * routines in the namespace. A routine first clips the start of the range by its look-back, warms
 * up on the bars before it, then writes one value per bar, packed from out[0], with *beg naming
 * the bar of out[0] and *nb the number of values. The *Lookback functions must agree with the
 * warm-up of the routine they describe, because the warm-up indexes backwards from the start by
 * exactly that amount. Ma and MaLookback choose the average by type, and the bands and the
 * variable-period average are built on them.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

namespace talib {

namespace {

// WindowSums supplies the sum of each window of period values and the lambda turns it into the
// mean, so the look-back here is that of a plain window, period - 1.
TA_RetCode Sma(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out) {
    return WindowSums(startIdx, endIdx, in, period, beg, nb, out,
                      [period](double sum) { return sum / period; });
}

// Keeps two running totals, so the cost per bar does not grow with the period. With period 3 and
// values 1, 2, 3, 4 the divider is 6; bar 2 gives (1 + 4 + 9) / 6 = 14/6, then the plain sum 6 is
// taken away, leaving 8 = 1*2 + 2*3, and bar 3 gives (8 + 12) / 6 = 20/6.
TA_RetCode Wma(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out) {
    const int lookback = period - 1;
    // The warm-up starts at startIdx - lookback, so the code relies on ClipStart leaving startIdx
    // no lower than lookback. An empty range ends here as a success, not as an error.
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    // The weighted sum moves by one bar by adding the newest value times the period and taking away
    // the plain sum of the window.
    const double divider = static_cast<double>(period) * (period + 1) / 2.0;
    int trailing = startIdx - lookback;
    double sum = 0.0;
    double weighted = 0.0;
    int i = trailing;
    // Only period - 1 values go in here, with weights 1 to period - 1; the main loop adds the
    // value that completes the first window.
    for (int weight = 1; i < startIdx; ++i, ++weight) {
        sum += in[i];
        weighted += in[i] * weight;
    }
    // Zero because nothing leaves before the first full window; from the second bar on it holds
    // the oldest value of the previous window.
    double leaving = 0.0;
    int n = 0;
    for (; i <= endIdx; ++i) {
        const double v = in[i];
        sum += v - leaving;
        weighted += v * period;
        // The oldest value is read before out is written. When in and out are the same array the
        // write may land on this very element, and the next bar still needs it.
        leaving = in[trailing++];
        out[n++] = weighted / divider;
        // Lowers the weight of every value in the window by one, which drops the oldest, of weight
        // 1, altogether. It must follow the output, and sum must still include that oldest value.
        weighted -= sum;
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Each EMA starts where the one before it has its first value, so the first bar of the input is
// startIdx less the look-back of all of them.
TA_RetCode Dema(const Settings& s, int startIdx, int endIdx, const double* in, int period, int* beg, int* nb,
                double* out) {
    const int emaLookback = EmaLookback(s, period);
    // Two chained EMAs each use up one EMA look-back, hence the factor of two.
    if (!ClipStart(startIdx, endIdx, 2 * emaLookback, beg, nb)) return TA_SUCCESS;
    const double k = PeriodToK(period);
    // Room for the first EMA from bar startIdx - emaLookback through endIdx, both included.
    std::vector<double> first(endIdx - startIdx + emaLookback + 1);
    int beg1, nb1, beg2, nb2;
    Ema(s, startIdx - emaLookback, endIdx, in, period, k, &beg1, &nb1, first.data());
    std::vector<double> second(nb1);
    // The second EMA runs over the packed output of the first, so its indexes count from bar beg1
    // and not from the start of the input.
    Ema(s, 0, nb1 - 1, first.data(), period, k, &beg2, &nb2, second.data());
    // beg2 lines the two series up on the same bar. With an EMA look-back of 2 and startIdx 4,
    // first[0] is bar 2 and second[0] is bar 4, so second[0] pairs with first[2].
    for (int i = 0; i < nb2; ++i) out[i] = 2.0 * first[beg2 + i] - second[i];
    *beg = beg1 + beg2;
    *nb = nb2;
    return TA_SUCCESS;
}

// Works as Dema does with one more EMA in the chain, combining the three as 3 * first - 3 * second
// + third. The coefficients add up to 1, so a flat input comes out unchanged.
TA_RetCode Tema(const Settings& s, int startIdx, int endIdx, const double* in, int period, int* beg, int* nb,
                double* out) {
    const int emaLookback = EmaLookback(s, period);
    if (!ClipStart(startIdx, endIdx, 3 * emaLookback, beg, nb)) return TA_SUCCESS;
    const double k = PeriodToK(period);
    // The first EMA starts two look-backs before startIdx, since the second and the third each
    // consume one.
    std::vector<double> first(endIdx - startIdx + 2 * emaLookback + 1);
    int beg1, nb1, beg2, nb2, beg3, nb3;
    Ema(s, startIdx - 2 * emaLookback, endIdx, in, period, k, &beg1, &nb1, first.data());
    std::vector<double> second(nb1);
    Ema(s, 0, nb1 - 1, first.data(), period, k, &beg2, &nb2, second.data());
    std::vector<double> third(nb2);
    Ema(s, 0, nb2 - 1, second.data(), period, k, &beg3, &nb3, third.data());
    // Each series is packed from its own first bar: first lags the output by beg2 + beg3 entries
    // and second by beg3. Dropping an offset would combine values of different bars.
    for (int i = 0; i < nb3; ++i) out[i] = 3.0 * first[beg2 + beg3 + i] - 3.0 * second[beg3 + i] + third[i];
    *beg = beg1 + beg2 + beg3;
    *nb = nb3;
    return TA_SUCCESS;
}

// Weights 1, 2, ..., up to the middle and back down to 1 (the middle weight twice for an even period):
// the simple average of a simple average.
TA_RetCode Trima(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out) {
    if (!ClipStart(startIdx, endIdx, period - 1, beg, nb)) return TA_SUCCESS;
    // The two window lengths always add up to period + 1, so both averages together look back
    // period - 1 bars. Period 5 gives 3 and 3, weights 1, 2, 3, 2, 1; period 4 gives 2 and 3,
    // weights 1, 2, 2, 1.
    const int inner = period % 2 == 1 ? (period + 1) / 2 : period / 2;
    const int outer = period % 2 == 1 ? inner : inner + 1;
    std::vector<double> averages(endIdx - startIdx + outer);
    int beg1, nb1, beg2;
    // Begins outer - 1 bars early so that the second average has its first full window exactly at
    // startIdx. The clipped start leaves enough bars before that for the inner window too.
    Sma(startIdx - (outer - 1), endIdx, in, inner, &beg1, &nb1, averages.data());
    Sma(0, nb1 - 1, averages.data(), outer, &beg2, nb, out);
    *beg = beg1 + beg2;
    return TA_SUCCESS;
}

// One more than a plain window of the same period, since period bar-to-bar changes take period + 1
// bars.
int KamaLookback(const Settings& s, int period) { return period + s.Unstable(TA_FUNC_UNST_KAMA); }

// Kaufman: the smoothing constant follows the efficiency ratio, the net change over the period against
// the sum of the bar-to-bar changes, between a 2-bar and a 30-bar EMA; the average starts from the bar
// before the first one computed.
TA_RetCode Kama(const Settings& s, int startIdx, int endIdx, const double* in, int period, int* beg, int* nb,
                double* out) {
    const int lookback = KamaLookback(s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    // The usual 2 / (n + 1) factor for n = 2 and n = 30. After squaring, the constant used lies
    // near 0.444 at a ratio of 1 and near 0.0042 at a ratio of 0.
    constexpr double kFastest = 2.0 / (2.0 + 1.0);
    constexpr double kSlowest = 2.0 / (30.0 + 1.0);
    int today = startIdx - lookback;
    int trailing = today;
    double volatility = 0.0;
    // Sums the period changes that end at the first bar to be computed. today finishes on that
    // bar, at startIdx less the unstable period, and trailing stays period bars behind it.
    for (int i = 0; i < period; ++i, ++today) volatility += std::fabs(in[today] - in[today + 1]);
    double kama = in[today - 1];
    double leaving = in[trailing];
    bool first = true;
    // Moves the average on by one bar and advances today and trailing together, keeping them
    // period bars apart. It runs first for the unstable bars and startIdx without output, then
    // once per bar written.
    auto step = [&] {
        const double v = in[today];
        const double old = in[trailing];
        // The change leaving the window goes out before the new one comes in: the order the reference
        // library rounds in.
        if (!first) {
            volatility -= std::fabs(leaving - old);
            volatility += std::fabs(v - in[today - 1]);
        }
        first = false;
        // Kept as a copy because the next call needs this value after out may have overwritten its
        // element, if in and out are the same array.
        leaving = old;
        ++trailing;
        const double change = v - old;
        // On a steady rise the net change equals the volatility, and rounding can leave the
        // volatility a little smaller, so the ratio is set to 1. A flat window has no volatility
        // and gets 1 too, which avoids dividing by zero. For values 10, 12, 11 and period 2 the
        // change is 1, the volatility 3 and the ratio 1/3.
        const double ratio =
            volatility <= change || IsZero(volatility) ? 1.0 : std::fabs(change / volatility);
        double sc = ratio * (kFastest - kSlowest) + kSlowest;
        sc *= sc;
        kama += (v - kama) * sc;
        ++today;
    };
    while (today <= startIdx) step();
    int n = 0;
    out[n++] = kama;
    while (today <= endIdx) {
        step();
        out[n++] = kama;
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Six stages each use up period - 1 bars before the first combined value, and the unstable bars
// come on top. Period 5 with no unstable bars gives 24.
int T3Lookback(const Settings& s, int period) { return 6 * (period - 1) + s.Unstable(TA_FUNC_UNST_T3); }

// Tillson's T3: six EMAs in a chain, each seeded by the simple average of its first period of values,
// combined with the coefficients of the volume factor.
TA_RetCode T3(const Settings& s, int startIdx, int endIdx, const double* in, int period, double vFactor,
              int* beg, int* nb, double* out) {
    const int lookback = T3Lookback(s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    const double k = PeriodToK(period);
    const double k1 = 1.0 - k;
    int today = startIdx - lookback;
    double e[6];
    // Stage 0 averages period input values. Each later stage averages period outputs of the stage
    // before: the one just seeded plus period - 1 more, made by running the earlier stages over
    // new bars.
    for (int stage = 0; stage < 6; ++stage) {
        double sum = 0.0;
        if (stage == 0) {
            for (int i = 0; i < period; ++i) sum += in[today++];
        } else {
            sum = e[stage - 1];
            for (int i = 0; i < period - 1; ++i) {
                e[0] = k * in[today++] + k1 * e[0];
                // Only the stages already seeded are updated; e[stage] has no value until its sum
                // is complete. The order runs upward because each stage takes the new value of the
                // one before it.
                for (int j = 1; j < stage; ++j) e[j] = k * e[j - 1] + k1 * e[j];
                sum += e[stage - 1];
            }
        }
        e[stage] = sum / period;
    }
    // By now all six stages are seeded and today is one bar past the last one read. With no
    // unstable bars that is startIdx + 1, so the warm-up loop below does nothing and e already
    // belongs to startIdx.
    auto step = [&] {
        e[0] = k * in[today++] + k1 * e[0];
        for (int j = 1; j < 6; ++j) e[j] = k * e[j - 1] + k1 * e[j];
    };
    while (today <= startIdx) step();
    const double a = vFactor;
    const double a2 = a * a;
    const double a3 = a2 * a;
    // The four coefficients sum to 1 for any factor, so a flat input is kept. At 0.7 they are
    // -0.343, 2.499, -6.069 and 4.913; at 0 only c4 remains, as 1, and the result is the third
    // EMA.
    const double c1 = -a3;
    const double c2 = 3.0 * (a2 + a3);
    const double c3 = -6.0 * a2 - 3.0 * (a + a3);
    const double c4 = 1.0 + 3.0 * a + a3 + 3.0 * a2;
    int n = 0;
    out[n++] = c1 * e[5] + c2 * e[4] + c3 * e[3] + c4 * e[2];
    while (today <= endIdx) {
        step();
        out[n++] = c1 * e[5] + c2 * e[4] + c3 * e[3] + c4 * e[2];
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

constexpr double kDefaultT3VFactor = 0.7;

// Half way between the highest high and the lowest low of the window.
TA_RetCode MidPrice(int startIdx, int endIdx, const double* high, const double* low, int period, int* beg,
                    int* nb, double* out) {
    const int lookback = period - 1;
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    WindowExtremum<true> highest(high);
    WindowExtremum<false> lowest(low);
    int n = 0;
    // Both windows run from trailing to today inclusive and must be advanced with the same bounds,
    // or the high and the low would come from different spans. Passing the same array as high and
    // low gives the midpoint of a single series.
    for (int today = startIdx, trailing = startIdx - lookback; today <= endIdx; ++today, ++trailing) {
        highest.Advance(trailing, today);
        lowest.Advance(trailing, today);
        out[n++] = (highest.Value() + lowest.Value()) / 2.0;
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// The window's deviation needs period - 1 bars before the first, which an adaptive average of a long
// period may not have waited for.
int BandsLookback(const Settings& s, int period, TA_MAType type) {
    return std::max(MaLookback(s, period, type), period - 1);
}

// The simple average and the bands around it in one pass over the bars, the deviation being the
// population one of the window around the average itself.
void SimpleBands(int startIdx, int endIdx, const double* in, int period, double up, double down,
                 double* upper, double* middle, double* lower) {
    // The sum of the window and the sum of its squares.
    Lanes sums = {};
    // Loads the period - 1 bars before startIdx; the first pass of the loop completes the window.
    for (int i = startIdx - period + 1; i < startIdx; ++i) sums += Lanes{in[i], in[i] * in[i]};
    for (int bar = startIdx, n = 0; bar <= endIdx; ++bar, ++n) {
        const double v = in[bar];
        sums += Lanes{v, v * v};
        const Lanes means = sums / static_cast<double>(period);
        const double mean = means[0];
        // The mean of the squares less the square of the mean. For values 1 and 3 the means are 2
        // and 5, so the variance is 1, and with a width of 2 the bands lie at 4 and 0.
        const double variance = means[1] - mean * mean;
        // Rounding in the running sums can take the variance of a nearly flat window slightly
        // below zero, where the square root would be NaN.
        const double deviation = IsZeroOrNeg(variance) ? 0.0 : std::sqrt(variance);
        middle[n] = mean;
        upper[n] = mean + up * deviation;
        lower[n] = mean - down * deviation;
        const double leaving = in[bar - period + 1];
        sums -= Lanes{leaving, leaving * leaving};
    }
}

// Where the minus directional movement of the first bar is positive the market is taken to be
// falling.
bool StartsLong(const double* high, const double* low, int bar) {
    // Reads the bar before, so bar must be at least 1. Highs going from 10 to 11 and lows from 8
    // to 6 give up 1 and down 2, a short start; when the two moves are equal the start is long.
    const double down = low[bar - 1] - low[bar];
    const double up = high[bar] - high[bar - 1];
    return !(down > 0 && up < down);
}

// The acceleration factors for each side: where it starts, how much it grows at a new extreme and
// its ceiling. Callers fill it by position, so the order of the fields matters.
struct SarSteps {
    double initLong, stepLong, maxLong, initShort, stepShort, maxShort;
};

// Wilder's parabolic stop and reverse. With signed output a short position comes out negative; a
// reversal moves the new stop away from the price by the offset (a fraction of the stop).
TA_RetCode Sar(int startIdx, int endIdx, const double* high, const double* low, double startValue,
               double offset, SarSteps af, bool signedOutput, int* beg, int* nb, double* out) {
    if (!ClipStart(startIdx, endIdx, 1, beg, nb)) return TA_SUCCESS;
    // A start or step above the ceiling is lowered to it, so 0.3 with a maximum of 0.2 works as
    // 0.2. af is a copy, and the caller's values stay as they were.
    af.initLong = std::min(af.initLong, af.maxLong);
    af.stepLong = std::min(af.stepLong, af.maxLong);
    af.initShort = std::min(af.initShort, af.maxShort);
    af.stepShort = std::min(af.stepShort, af.maxShort);
    int today = startIdx;
    // The sign of startValue carries the direction: positive starts long, negative starts short
    // with its absolute value as the stop, and zero lets the first two bars decide both.
    bool isLong = startValue == 0.0 ? StartsLong(high, low, today) : startValue > 0.0;
    double ep;
    double sar;
    if (isLong) {
        // ep is the extreme point of the current position, the highest high while long and the
        // lowest low while short. The stop is drawn towards it.
        ep = high[today];
        sar = startValue == 0.0 ? low[today - 1] : startValue;
    } else {
        ep = low[today];
        sar = startValue == 0.0 ? high[today - 1] : std::fabs(startValue);
    }
    double afLong = af.initLong;
    double afShort = af.initShort;
    // The first bar is its own previous bar.
    double newLow = low[today];
    double newHigh = high[today];
    const double shortSign = signedOutput ? -1.0 : 1.0;
    int n = 0;
    // At the top of a pass sar is the stop that applies to this bar. It is tested and written
    // first, and only then moved on to become the stop of the next bar.
    while (today <= endIdx) {
        const double prevLow = newLow;
        const double prevHigh = newHigh;
        newLow = low[today];
        newHigh = high[today];
        ++today;
        if (isLong) {
            // Touching the stop is enough to reverse. The new short stop starts at the highest
            // price of the old position, raised to the last two highs if they are higher.
            if (newLow <= sar) {
                isLong = false;
                sar = std::max({ep, prevHigh, newHigh});
                if (offset != 0.0) sar += sar * offset;
                out[n++] = shortSign * sar;
                // The new position begins with its own initial acceleration and this bar's low as
                // its extreme. With a stop of 13, a low of 8 and a factor of 0.02 the next stop is
                // 13 + 0.02 * (8 - 13) = 12.9, unless a recent high is above that.
                afShort = af.initShort;
                ep = newLow;
                sar += afShort * (ep - sar);
                sar = std::max({sar, prevHigh, newHigh});
            } else {
                out[n++] = sar;
                // Acceleration grows only on a new extreme, and before the stop is moved. With
                // stop 9, extreme 12, factor and step 0.02, a high of 13 makes the factor 0.04 and
                // the next stop 9 + 0.04 * (13 - 9) = 9.16.
                if (newHigh > ep) {
                    ep = newHigh;
                    afLong = std::min(afLong + af.stepLong, af.maxLong);
                }
                sar += afLong * (ep - sar);
                // The next long stop may not lie above the low of this bar or of the one before.
                sar = std::min({sar, prevLow, newLow});
            }
        } else {
            // The mirror of the long side: the new long stop starts at the lowest price of the
            // short position, and the offset moves it down, away from the price.
            if (newHigh >= sar) {
                isLong = true;
                sar = std::min({ep, prevLow, newLow});
                if (offset != 0.0) sar -= sar * offset;
                out[n++] = sar;
                afLong = af.initLong;
                ep = newHigh;
                sar += afLong * (ep - sar);
                sar = std::min({sar, prevLow, newLow});
            } else {
                out[n++] = shortSign * sar;
                if (newLow < ep) {
                    ep = newLow;
                    afShort = std::min(afShort + af.stepShort, af.maxShort);
                }
                sar += afShort * (ep - sar);
                // The next short stop may not lie below the high of this bar or of the one before.
                sar = std::max({sar, prevHigh, newHigh});
            }
        }
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

}  // namespace

// The seed takes period bars, the last of which already has a value, hence period - 1. The
// unstable bars are run through after the seed: period 10 with 5 unstable bars gives 14.
int EmaLookback(const Settings& s, int period) { return period - 1 + s.Unstable(TA_FUNC_UNST_EMA); }

// Brings the average up to date through bar, so that the caller can go on with bar + 1. By default
// it is seeded with the simple average of the first period bars of the look-back, so bar must be
// no lower than EmaLookback.
EmaState::EmaState(const Settings& s, const double* in, int period, double k, int bar) : m_k(k) {
    int today;
    if (s.compatibility == TA_COMPATIBILITY_DEFAULT) {
        today = bar - EmaLookback(s, period);
        double sum = 0.0;
        for (int i = 0; i < period; ++i) sum += in[today++];
        m_value = sum / period;
    } else {
        // In the other compatibility mode the first value of the array is the seed and each later
        // bar is run through, so the result depends on the whole history before bar and not on a
        // fixed look-back.
        m_value = in[0];
        today = 1;
    }
    while (today <= bar) Next(in[today++]);
}

// The period sets the look-back and the length of the seed, while k alone sets the smoothing. The
// two are separate arguments, and a caller wanting the usual EMA passes PeriodToK(period).
TA_RetCode Ema(const Settings& s, int startIdx, int endIdx, const double* in, int period, double k, int* beg,
               int* nb, double* out) {
    if (!ClipStart(startIdx, endIdx, EmaLookback(s, period), beg, nb)) return TA_SUCCESS;
    EmaState ema(s, in, period, k, startIdx);
    int n = 0;
    out[n++] = ema.Value();
    for (int bar = startIdx + 1; bar <= endIdx; ++bar) out[n++] = ema.Next(in[bar]);
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Must match the routine that Ma picks for the same type and period, since callers clip their
// range with it beforehand. The default branch serves the plain window averages: simple, weighted
// and triangular.
int MaLookback(const Settings& s, int period, TA_MAType type) {
    // An average over one bar is the bar itself for every type, so even the types with unstable
    // bars need no history here; Ma has the same shortcut.
    if (period == 1) return 0;
    switch (type) {
        case TA_MAType_EMA:
            return EmaLookback(s, period);
        case TA_MAType_DEMA:
            return 2 * EmaLookback(s, period);
        case TA_MAType_TEMA:
            return 3 * EmaLookback(s, period);
        case TA_MAType_KAMA:
            return KamaLookback(s, period);
        case TA_MAType_MAMA:
            return MamaLookback(s);
        case TA_MAType_T3:
            return T3Lookback(s, period);
        default:
            return period - 1;
    }
}

TA_RetCode Ma(const Settings& s, int startIdx, int endIdx, const double* in, int period, TA_MAType type,
              int* beg, int* nb, double* out) {
    // This branch does not clip, as its look-back is zero, and it copies the range as given.
    if (period == 1) {
        std::copy(in + startIdx, in + endIdx + 1, out);
        *beg = startIdx;
        *nb = endIdx - startIdx + 1;
        return TA_SUCCESS;
    }
    switch (type) {
        case TA_MAType_SMA:
            return Sma(startIdx, endIdx, in, period, beg, nb, out);
        case TA_MAType_EMA:
            return Ema(s, startIdx, endIdx, in, period, PeriodToK(period), beg, nb, out);
        case TA_MAType_WMA:
            return Wma(startIdx, endIdx, in, period, beg, nb, out);
        case TA_MAType_DEMA:
            return Dema(s, startIdx, endIdx, in, period, beg, nb, out);
        case TA_MAType_TEMA:
            return Tema(s, startIdx, endIdx, in, period, beg, nb, out);
        case TA_MAType_TRIMA:
            return Trima(startIdx, endIdx, in, period, beg, nb, out);
        case TA_MAType_KAMA:
            return Kama(s, startIdx, endIdx, in, period, beg, nb, out);
        case TA_MAType_MAMA: {
            // Mama writes two series and only the first is wanted, so the second goes into a
            // buffer that is dropped. The period plays no part in this type; the two constants are
            // the limits of its adaptive factor.
            std::vector<double> fama(endIdx - startIdx + 1);
            return Mama(s, startIdx, endIdx, in, 0.5, 0.05, beg, nb, out, fama.data());
        }
        case TA_MAType_T3:
            return T3(s, startIdx, endIdx, in, period, kDefaultT3VFactor, beg, nb, out);
    }
    // Reached only by a type outside the cases above.
    return TA_BAD_PARAM;
}

// The population variance, from the same two running sums as SimpleBands but left without the
// square root. Rounding can make a result slightly negative, so a caller must test it before
// taking a root.
TA_RetCode Variance(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out) {
    const int lookback = period - 1;
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    // The sum of the window and the sum of its squares.
    Lanes sums = {};
    int trailing = startIdx - lookback;
    int i = trailing;
    for (; i < startIdx; ++i) sums += Lanes{in[i], in[i] * in[i]};
    int n = 0;
    for (; i <= endIdx; ++i) {
        sums += Lanes{in[i], in[i] * in[i]};
        const Lanes means = sums / static_cast<double>(period);
        out[n++] = means[1] - means[0] * means[0];
        // Taking the oldest bar out after the output leaves period - 1 bars in the sums, the state
        // in which the loop expects to start.
        sums -= Lanes{in[trailing], in[trailing] * in[trailing]};
        ++trailing;
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

}  // namespace talib

using namespace talib;

// 30 is the default period and 2 the smallest one accepted; TA_SMA has to pass the same pair, or
// the reported look-back would not fit the calculation.
int TA_SMA_Lookback(int optInTimePeriod) {
    return PeriodLookback(optInTimePeriod, 30, 2, [](int p) { return p - 1; });
}

TA_RetCode TA_SMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    // Sma needs no settings and already has the parameters CallWithPeriod calls with, so it is
    // passed directly. Routines that depend on the settings are wrapped in a lambda that captures
    // the snapshot.
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          Sma);
}

int TA_EMA_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 30, 2, [&](int p) { return EmaLookback(s, p); });
}

TA_RetCode TA_EMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              return Ema(s, b, e, in, p, PeriodToK(p), beg, nb, out);
                          });
}

int TA_WMA_Lookback(int optInTimePeriod) {
    return PeriodLookback(optInTimePeriod, 30, 2, [](int p) { return p - 1; });
}

TA_RetCode TA_WMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          Wma);
}

int TA_DEMA_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 30, 2, [&](int p) { return 2 * EmaLookback(s, p); });
}

TA_RetCode TA_DEMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]) {
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              return Dema(s, b, e, in, p, beg, nb, out);
                          });
}

int TA_TEMA_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 30, 2, [&](int p) { return 3 * EmaLookback(s, p); });
}

TA_RetCode TA_TEMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]) {
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              return Tema(s, b, e, in, p, beg, nb, out);
                          });
}

int TA_TRIMA_Lookback(int optInTimePeriod) {
    return PeriodLookback(optInTimePeriod, 30, 2, [](int p) { return p - 1; });
}

TA_RetCode TA_TRIMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                    int* outNBElement, double outReal[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          Trima);
}

int TA_KAMA_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 30, 2, [&](int p) { return KamaLookback(s, p); });
}

TA_RetCode TA_KAMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]) {
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              return Kama(s, b, e, in, p, beg, nb, out);
                          });
}

int TA_T3_Lookback(int optInTimePeriod, double optInVFactor) {
    // The factor has no effect on the look-back, but one outside 0 to 1 still gives -1, so that
    // this function refuses the same options as TA_T3.
    if (!RealOption(optInVFactor, kDefaultT3VFactor, 0.0, 1.0)) return -1;
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 5, 2, [&](int p) { return T3Lookback(s, p); });
}

TA_RetCode TA_T3(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInVFactor,
                 int* outBegIdx, int* outNBElement, double outReal[]) {
    // Checked before the factor, so that a bad range is reported with its own code even when the
    // factor is wrong as well.
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!RealOption(optInVFactor, kDefaultT3VFactor, 0.0, 1.0)) return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 5, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              return T3(s, b, e, in, p, optInVFactor, beg, nb, out);
                          });
}

int TA_MA_Lookback(int optInTimePeriod, TA_MAType optInMAType) {
    if (!MATypeOption(optInMAType)) return -1;
    const Settings s = Settings::Current();
    // The smallest period is 1 here, not 2, because Ma and MaLookback treat a period of 1 as a
    // plain copy.
    return PeriodLookback(optInTimePeriod, 30, 1, [&](int p) { return MaLookback(s, p, optInMAType); });
}

TA_RetCode TA_MA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, TA_MAType optInMAType,
                 int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!MATypeOption(optInMAType)) return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 1, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              // Clipped before Ma is called because its copy branch and the buffer
                              // for the MAMA case take the range as it stands.
                              if (!ClipStart(b, e, MaLookback(s, p, optInMAType), beg, nb)) return TA_SUCCESS;
                              return Ma(s, b, e, in, p, optInMAType, beg, nb, out);
                          });
}

namespace {

// The options come in by reference so that a default filled in by the checks reaches the caller.
// The checks stop at the first failure, so on false the later options may not have been handled.
bool BandsOptions(int& period, double& up, double& down, TA_MAType& type) {
    return IntegerOption(period, 5, 2, kMaxPeriod) && RealOption(up, 2.0, TA_REAL_MIN, TA_REAL_MAX) &&
           RealOption(down, 2.0, TA_REAL_MIN, TA_REAL_MAX) && MATypeOption(type);
}

}  // namespace

int TA_BBANDS_Lookback(int optInTimePeriod, double optInNbDevUp, double optInNbDevDn, TA_MAType optInMAType) {
    if (!BandsOptions(optInTimePeriod, optInNbDevUp, optInNbDevDn, optInMAType)) return -1;
    return BandsLookback(Settings::Current(), optInTimePeriod, optInMAType);
}

TA_RetCode TA_BBANDS(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                     double optInNbDevUp, double optInNbDevDn, TA_MAType optInMAType, int* outBegIdx,
                     int* outNBElement, double outRealUpperBand[], double outRealMiddleBand[],
                     double outRealLowerBand[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inReal, outRealUpperBand, outRealMiddleBand, outRealLowerBand, outBegIdx, outNBElement) ||
        !BandsOptions(optInTimePeriod, optInNbDevUp, optInNbDevDn, optInMAType))
        return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    // After this the start leaves enough bars for both the average and the deviation window, which
    // lets the two calculations below begin at the same bar.
    if (!ClipStart(startIdx, endIdx, BandsLookback(s, optInTimePeriod, optInMAType), outBegIdx, outNBElement))
        return TA_SUCCESS;
    // For the simple average the centre line and the mean inside the deviation are the same
    // number, so one pass yields all three bands.
    if (optInMAType == TA_MAType_SMA) {
        SimpleBands(startIdx, endIdx, inReal, optInTimePeriod, optInNbDevUp, optInNbDevDn, outRealUpperBand,
                    outRealMiddleBand, outRealLowerBand);
        *outBegIdx = startIdx;
        *outNBElement = endIdx - startIdx + 1;
        return TA_SUCCESS;
    }
    int beg, nb;
    Ma(s, startIdx, endIdx, inReal, optInTimePeriod, optInMAType, &beg, &nb, outRealMiddleBand);
    // Around the window's own mean for any other average.
    double* deviation = outRealLowerBand;
    int vBeg, vNb;
    // The start is already at least period - 1, so the variance is not clipped any further and
    // deviation[i] belongs to the same bar as outRealMiddleBand[i].
    Variance(beg, endIdx, inReal, optInTimePeriod, &vBeg, &vNb, deviation);
    for (int i = 0; i < nb; ++i) deviation[i] = IsZeroOrNeg(deviation[i]) ? 0.0 : std::sqrt(deviation[i]);
    for (int i = 0; i < nb; ++i) {
        const double middle = outRealMiddleBand[i];
        // Read out before the lower band is written, because both use the same element. A middle
        // of 10 and a deviation of 2 with widths of 2 give 14 and 6.
        const double d = deviation[i];
        outRealUpperBand[i] = middle + optInNbDevUp * d;
        outRealLowerBand[i] = middle - optInNbDevDn * d;
    }
    *outBegIdx = beg;
    *outNBElement = nb;
    return TA_SUCCESS;
}

namespace {

// A minimum above the maximum would leave periods whose look-back exceeds the function's.
bool VariableOptions(int& minPeriod, int& maxPeriod, TA_MAType& type) {
    return IntegerOption(minPeriod, 2, 2, kMaxPeriod) && IntegerOption(maxPeriod, 30, 2, kMaxPeriod) &&
           minPeriod <= maxPeriod && MATypeOption(type);
}

// The comparison is done in double and the cast comes after it, so a huge value cannot overflow
// the int. The fraction is cut off, and NaN fails both tests and gives the minimum: for 2 to 30,
// 45 becomes 30, 7.9 becomes 7 and -3 becomes 2.
int ClampPeriod(double value, int minPeriod, int maxPeriod) {
    if (value >= maxPeriod) return maxPeriod;
    if (value >= minPeriod) return static_cast<int>(value);
    return minPeriod;
}

}  // namespace

int TA_MAVP_Lookback(int optInMinPeriod, int optInMaxPeriod, TA_MAType optInMAType) {
    if (!VariableOptions(optInMinPeriod, optInMaxPeriod, optInMAType)) return -1;
    // The longest period decides for all bars, whatever periods they actually ask for, so the
    // start of the output does not depend on the data.
    return MaLookback(Settings::Current(), optInMaxPeriod, optInMAType);
}

TA_RetCode TA_MAVP(int startIdx, int endIdx, const double inReal[], const double inPeriods[],
                   int optInMinPeriod, int optInMaxPeriod, TA_MAType optInMAType, int* outBegIdx,
                   int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inReal, inPeriods, outReal, outBegIdx, outNBElement) ||
        !VariableOptions(optInMinPeriod, optInMaxPeriod, optInMAType))
        return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    if (!ClipStart(startIdx, endIdx, MaLookback(s, optInMaxPeriod, optInMAType), outBegIdx, outNBElement))
        return TA_SUCCESS;
    // Each bar takes the value of the average of its own period at that bar; every period that occurs
    // is computed once over all the bars.
    const int count = endIdx - startIdx + 1;
    // The periods are worked out before anything is written to outReal, and entry i belongs to bar
    // startIdx + i.
    std::vector<int> periods(count);
    for (int i = 0; i < count; ++i)
        periods[i] = ClampPeriod(inPeriods[startIdx + i], optInMinPeriod, optInMaxPeriod);
    std::vector<bool> done(count, false);
    std::vector<double> averages(count);
    // Runs one full average per distinct period and hands its values to all the bars that use it.
    // Periods 5, 9, 5 take two runs: the first fills entries 0 and 2, the second entry 1, and
    // entry 2 is then skipped. Many distinct periods over a long range therefore cost a run each.
    for (int i = 0; i < count; ++i) {
        if (done[i]) continue;
        const int period = periods[i];
        int beg, nb;
        // The range was clipped for the longest period, so a shorter one does not move the start
        // and averages[j] stays on the same bar as periods[j].
        Ma(s, startIdx, endIdx, inReal, period, optInMAType, &beg, &nb, averages.data());
        // Earlier entries are already filled, so the search can begin at i.
        for (int j = i; j < count; ++j) {
            if (periods[j] == period) {
                outReal[j] = averages[j];
                done[j] = true;
            }
        }
    }
    *outBegIdx = startIdx;
    *outNBElement = count;
    return TA_SUCCESS;
}

int TA_MIDPOINT_Lookback(int optInTimePeriod) {
    return PeriodLookback(optInTimePeriod, 14, 2, [](int p) { return p - 1; });
}

TA_RetCode TA_MIDPOINT(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, double outReal[]) {
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 14, 2, outBegIdx, outNBElement, outReal,
                          [](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              // The series serves as both high and low, giving the middle between
                              // its largest and smallest value in the window.
                              return MidPrice(b, e, in, in, p, beg, nb, out);
                          });
}

int TA_MIDPRICE_Lookback(int optInTimePeriod) {
    return PeriodLookback(optInTimePeriod, 14, 2, [](int p) { return p - 1; });
}

TA_RetCode TA_MIDPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    // CallWithPeriod is handed only one input array, the highs, so the lows have to be checked
    // here; the lambda then brings them in by capture.
    if (inLow == nullptr) return TA_BAD_PARAM;
    return CallWithPeriod(startIdx, endIdx, inHigh, optInTimePeriod, 14, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* high, int p, int* beg, int* nb, double* out) {
                              return MidPrice(b, e, high, inLow, p, beg, nb, out);
                          });
}

namespace {

// A maximum below the acceleration is not refused, because Sar lowers the acceleration to the
// maximum.
bool SarOptions(double& acceleration, double& maximum) {
    return RealOption(acceleration, 0.02, 0.0, TA_REAL_MAX) && RealOption(maximum, 0.2, 0.0, TA_REAL_MAX);
}

}  // namespace

int TA_SAR_Lookback(double optInAcceleration, double optInMaximum) {
    // One bar whatever the options, as the first stop and the first direction need the bar before;
    // -1 marks options that are out of range.
    return SarOptions(optInAcceleration, optInMaximum) ? 1 : -1;
}

TA_RetCode TA_SAR(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                  double optInAcceleration, double optInMaximum, int* outBegIdx, int* outNBElement,
                  double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inHigh, inLow, outReal, outBegIdx, outNBElement) ||
        !SarOptions(optInAcceleration, optInMaximum))
        return TA_BAD_PARAM;
    // Both sides share the same factors, and the acceleration serves as the starting value and as
    // the step.
    const SarSteps af{optInAcceleration, optInAcceleration, optInMaximum,
                      optInAcceleration, optInAcceleration, optInMaximum};
    // The two zeros let the first bars choose the direction and add no offset at a reversal; false
    // keeps the stops of short positions positive.
    return Sar(startIdx, endIdx, inHigh, inLow, 0.0, 0.0, af, false, outBegIdx, outNBElement, outReal);
}

namespace {

// Unlike the other options the start value may be negative, since Sar reads its sign as the
// direction. The factors are checked in place in af, so it holds the values to compute with once
// this returns true.
bool SarExtOptions(double& startValue, double& offset, SarSteps& af) {
    return RealOption(startValue, 0.0, TA_REAL_MIN, TA_REAL_MAX) &&
           RealOption(offset, 0.0, 0.0, TA_REAL_MAX) && RealOption(af.initLong, 0.02, 0.0, TA_REAL_MAX) &&
           RealOption(af.stepLong, 0.02, 0.0, TA_REAL_MAX) && RealOption(af.maxLong, 0.2, 0.0, TA_REAL_MAX) &&
           RealOption(af.initShort, 0.02, 0.0, TA_REAL_MAX) &&
           RealOption(af.stepShort, 0.02, 0.0, TA_REAL_MAX) && RealOption(af.maxShort, 0.2, 0.0, TA_REAL_MAX);
}

}  // namespace

int TA_SAREXT_Lookback(double optInStartValue, double optInOffsetOnReverse, double optInAccelerationInitLong,
                       double optInAccelerationLong, double optInAccelerationMaxLong,
                       double optInAccelerationInitShort, double optInAccelerationShort,
                       double optInAccelerationMaxShort) {
    SarSteps af{optInAccelerationInitLong,  optInAccelerationLong,  optInAccelerationMaxLong,
                optInAccelerationInitShort, optInAccelerationShort, optInAccelerationMaxShort};
    return SarExtOptions(optInStartValue, optInOffsetOnReverse, af) ? 1 : -1;
}

TA_RetCode TA_SAREXT(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     double optInStartValue, double optInOffsetOnReverse, double optInAccelerationInitLong,
                     double optInAccelerationLong, double optInAccelerationMaxLong,
                     double optInAccelerationInitShort, double optInAccelerationShort,
                     double optInAccelerationMaxShort, int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    SarSteps af{optInAccelerationInitLong,  optInAccelerationLong,  optInAccelerationMaxLong,
                optInAccelerationInitShort, optInAccelerationShort, optInAccelerationMaxShort};
    if (!AllSet(inHigh, inLow, outReal, outBegIdx, outNBElement) ||
        !SarExtOptions(optInStartValue, optInOffsetOnReverse, af))
        return TA_BAD_PARAM;
    // Signed output is switched on here, so with positive prices a reader can tell a short
    // position by its negative stop, which TA_SAR does not show.
    return Sar(startIdx, endIdx, inHigh, inLow, optInStartValue, optInOffsetOnReverse, af, true, outBegIdx,
               outNBElement, outReal);
}
