// Wilder's true range and directional movement: TRANGE, ATR and NATR, the directional movements and
// indicators, DX, ADX and ADXR.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

namespace talib {

namespace {

// The plus and the minus side in the two lanes.
using Sides = Lanes;

// The rise of the high and the fall of the low from the bar before; only the larger one counts, and
// only when it is positive. Masked rather than branched on, as the two are as often one as the other.
inline Sides Moves(const double* high, const double* low, int bar) {
    const double up = high[bar] - high[bar - 1];
    const double down = low[bar - 1] - low[bar];
    const Sides moves = {up, down};
    const Sides others = {down, up};
    const LaneMask kept = (moves > 0.0) & (moves > others);
    return reinterpret_cast<Sides>(reinterpret_cast<LaneMask>(moves) & kept);
}

// Wilder's running sums of the movements and (for the indicators) the true range: the first period - 1
// bars after the first one read are added up, every later bar takes a period-th of the sum away first.
class Movement {
public:
    Movement(const double* high, const double* low, const double* close, int period, int first)
        : m_high(high), m_low(low), m_close(close), m_period(period), m_bar(first) {
        for (int i = 1; i < period; ++i) {
            m_moves += Moves(high, low, ++m_bar);
            if (close != nullptr) m_range += TrueRange(high, low, close, m_bar);
        }
    }

    void Step() {
        const Sides moves = Moves(m_high, m_low, ++m_bar);
        m_moves = m_moves - m_moves / m_period + moves;
        if (m_close != nullptr)
            m_range = m_range - m_range / m_period + TrueRange(m_high, m_low, m_close, m_bar);
    }

    int Bar() const { return m_bar; }
    double Plus() const { return m_moves[0]; }
    double Minus() const { return m_moves[1]; }
    bool HasRange() const { return !IsZero(m_range); }
    // Both indicators, plus then minus.
    Sides Indicators() const { return 100.0 * (m_moves / m_range); }

    // False where the index is undefined: no range, or no movement either way.
    bool Dx(double& dx) const {
        if (!HasRange()) return false;
        const Sides di = Indicators();
        const double sum = di[1] + di[0];
        if (IsZero(sum)) return false;
        dx = 100.0 * (std::fabs(di[1] - di[0]) / sum);
        return true;
    }

private:
    const double* m_high;
    const double* m_low;
    const double* m_close;
    double m_period;
    int m_bar;
    Sides m_moves = {};
    double m_range = 0.0;
};

// Steps to startIdx, then writes value() for every bar to endIdx.
template <typename Step, typename Value>
int WriteFrom(const Movement& m, int startIdx, int endIdx, double* out, Step step, Value value) {
    while (m.Bar() < startIdx) step();
    int n = 0;
    out[n++] = value();
    while (m.Bar() < endIdx) {
        step();
        out[n++] = value();
    }
    return n;
}

template <typename Value>
int WriteFrom(Movement& m, int startIdx, int endIdx, double* out, Value value) {
    return WriteFrom(
        m, startIdx, endIdx, out, [&] { m.Step(); }, value);
}

enum class Side { Plus, Minus };

template <TA_FuncUnstId kId>
int MovementLookback(const Settings& s, int period) {
    return period > 1 ? period - 1 + s.Unstable(kId) : 1;
}

template <Side kSide>
TA_RetCode DirectionalMovement(const Settings& s, int startIdx, int endIdx, const double* high,
                               const double* low, int period, int* beg, int* nb, double* out) {
    constexpr TA_FuncUnstId kId = kSide == Side::Plus ? TA_FUNC_UNST_PLUS_DM : TA_FUNC_UNST_MINUS_DM;
    const int lookback = MovementLookback<kId>(s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    int n = 0;
    if (period == 1) {
        for (int bar = startIdx; bar <= endIdx; ++bar)
            out[n++] = Moves(high, low, bar)[kSide == Side::Plus ? 0 : 1];
    } else {
        Movement m(high, low, nullptr, period, startIdx - lookback);
        n = WriteFrom(m, startIdx, endIdx, out, [&] { return kSide == Side::Plus ? m.Plus() : m.Minus(); });
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

template <TA_FuncUnstId kId>
int IndicatorLookback(const Settings& s, int period) {
    return period > 1 ? period + s.Unstable(kId) : 1;
}

// The movement as a percentage of the true range. One bar's movement over its own range for a period of
// 1, on the same scale.
template <Side kSide>
TA_RetCode DirectionalIndicator(const Settings& s, int startIdx, int endIdx, const double* high,
                                const double* low, const double* close, int period, int* beg, int* nb,
                                double* out) {
    constexpr TA_FuncUnstId kId = kSide == Side::Plus ? TA_FUNC_UNST_PLUS_DI : TA_FUNC_UNST_MINUS_DI;
    const int lookback = IndicatorLookback<kId>(s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    int n = 0;
    if (period == 1) {
        for (int bar = startIdx; bar <= endIdx; ++bar) {
            const double range = TrueRange(high, low, close, bar);
            const double move = Moves(high, low, bar)[kSide == Side::Plus ? 0 : 1];
            // The reference library gives the ratio itself here, not a percentage.
            out[n++] = IsZero(range) ? 0.0 : move / range;
        }
    } else {
        Movement m(high, low, close, period, startIdx - lookback);
        n = WriteFrom(m, startIdx, endIdx, out, [&] {
            if (!m.HasRange()) return 0.0;
            return m.Indicators()[kSide == Side::Plus ? 0 : 1];
        });
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

int DxLookback(const Settings& s, int period) { return period + s.Unstable(TA_FUNC_UNST_DX); }

// Where the index is undefined it repeats the value before (0 for the first).
TA_RetCode Dx(const Settings& s, int startIdx, int endIdx, const double* high, const double* low,
              const double* close, int period, int* beg, int* nb, double* out) {
    const int lookback = DxLookback(s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    Movement m(high, low, close, period, startIdx - lookback);
    double last = 0.0;
    *nb = WriteFrom(m, startIdx, endIdx, out, [&] {
        m.Dx(last);
        return last;
    });
    *beg = startIdx;
    return TA_SUCCESS;
}

int AdxLookback(const Settings& s, int period) { return 2 * period - 1 + s.Unstable(TA_FUNC_UNST_ADX); }

// The first value is the plain average of the first period of indexes, the later ones Wilder's; a bar
// whose index is undefined leaves the average as it is.
TA_RetCode Adx(const Settings& s, int startIdx, int endIdx, const double* high, const double* low,
               const double* close, int period, int* beg, int* nb, double* out) {
    const int lookback = AdxLookback(s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    Movement m(high, low, close, period, startIdx - lookback);
    double sum = 0.0;
    for (int i = 0; i < period; ++i) {
        m.Step();
        double dx;
        if (m.Dx(dx)) sum += dx;
    }
    double adx = sum / period;
    const auto step = [&] {
        m.Step();
        double dx;
        if (m.Dx(dx)) adx = (adx * (period - 1) + dx) / period;
    };
    *nb = WriteFrom(m, startIdx, endIdx, out, step, [&] { return adx; });
    *beg = startIdx;
    return TA_SUCCESS;
}

int AdxrLookback(const Settings& s, int period) { return period - 1 + AdxLookback(s, period); }

}  // namespace

}  // namespace talib

using namespace talib;

namespace {

template <TA_FuncUnstId kId>
int AtrLookback(const Settings& s, int period) {
    return period + s.Unstable(kId);
}

// The first value is the plain average of the first period of true ranges, the later ones Wilder's.
// NATR gives each as a percentage of the bar's close.
template <bool kNormalized>
TA_RetCode Atr(const Settings& s, int startIdx, int endIdx, const double* high, const double* low,
               const double* close, int period, int* beg, int* nb, double* out) {
    const int lookback = AtrLookback < kNormalized ? TA_FUNC_UNST_NATR : TA_FUNC_UNST_ATR > (s, period);
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    // The percentage is of the close as many bars after the look-back as the value is after the first
    // bar asked for, as the reference library gives it over a partial range.
    const int first = startIdx;
    const auto write = [&](double value, int bar) {
        if (!kNormalized) return value;
        const double c = close[bar - first + lookback];
        return IsZero(c) ? 0.0 : (value / c) * 100.0;
    };
    int n = 0;
    if (period == 1) {
        // The reference library gives the true range itself here, NATR's too.
        for (int bar = startIdx; bar <= endIdx; ++bar) out[n++] = TrueRange(high, low, close, bar);
    } else {
        int bar = startIdx - lookback;
        double atr = 0.0;
        for (int i = 0; i < period; ++i) atr += TrueRange(high, low, close, ++bar);
        atr /= period;
        const double previousWeight = period - 1;
        while (bar < startIdx) atr = (atr * previousWeight + TrueRange(high, low, close, ++bar)) / period;
        out[n++] = write(atr, bar);
        while (bar < endIdx) {
            atr = (atr * previousWeight + TrueRange(high, low, close, ++bar)) / period;
            out[n++] = write(atr, bar);
        }
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// A core of the high, low and close run with the settings of the call.
template <auto Core>
TA_RetCode WithSettings(int startIdx, int endIdx, const double* high, const double* low, const double* close,
                        int period, int* beg, int* nb, double* out) {
    return Core(Settings::Current(), startIdx, endIdx, high, low, close, period, beg, nb, out);
}

template <typename Core>
TA_RetCode HlWithPeriod(int startIdx, int endIdx, const double* high, const double* low, int period, int* beg,
                        int* nb, double* out, Core core) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(high, low, out, beg, nb) || !IntegerOption(period, 14, 1, kMaxPeriod)) return TA_BAD_PARAM;
    return core(Settings::Current(), startIdx, endIdx, high, low, period, beg, nb, out);
}

// A look-back of the current settings; -1 for a period out of range.
template <typename Lookback>
int SettingsLookback(int period, int minPeriod, Lookback lookback) {
    const Settings s = Settings::Current();
    return PeriodLookback(period, 14, minPeriod, [&](int p) { return lookback(s, p); });
}

}  // namespace

int TA_TRANGE_Lookback() { return 1; }

TA_RetCode TA_TRANGE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inHigh, inLow, inClose, outReal, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    if (!ClipStart(startIdx, endIdx, 1, outBegIdx, outNBElement)) return TA_SUCCESS;
    int n = 0;
    for (int bar = startIdx; bar <= endIdx; ++bar) outReal[n++] = TrueRange(inHigh, inLow, inClose, bar);
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

// A function of high, low and close with a period of 14 by default, and its look-back.
#define TA_DEFINE_HLC(NAME, MIN_PERIOD, LOOKBACK, CORE)                                                  \
    int TA_##NAME##_Lookback(int optInTimePeriod) {                                                      \
        return SettingsLookback(optInTimePeriod, MIN_PERIOD, LOOKBACK);                                  \
    }                                                                                                    \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inHigh[], const double inLow[],          \
                         const double inClose[], int optInTimePeriod, int* outBegIdx, int* outNBElement, \
                         double outReal[]) {                                                             \
        return HlcWithPeriod(startIdx, endIdx, inHigh, inLow, inClose, optInTimePeriod, 14, MIN_PERIOD,  \
                             outBegIdx, outNBElement, outReal, WithSettings<CORE>);                      \
    }
TA_DEFINE_HLC(ATR, 1, AtrLookback<TA_FUNC_UNST_ATR>, Atr<false>)
TA_DEFINE_HLC(NATR, 1, AtrLookback<TA_FUNC_UNST_NATR>, Atr<true>)
TA_DEFINE_HLC(PLUS_DI, 1, IndicatorLookback<TA_FUNC_UNST_PLUS_DI>, DirectionalIndicator<Side::Plus>)
TA_DEFINE_HLC(MINUS_DI, 1, IndicatorLookback<TA_FUNC_UNST_MINUS_DI>, DirectionalIndicator<Side::Minus>)
TA_DEFINE_HLC(DX, 2, DxLookback, Dx)
TA_DEFINE_HLC(ADX, 2, AdxLookback, Adx)
#undef TA_DEFINE_HLC

#define TA_DEFINE_MOVEMENT(NAME, SIDE)                                                                 \
    int TA_##NAME##_Lookback(int optInTimePeriod) {                                                    \
        return SettingsLookback(optInTimePeriod, 1, MovementLookback<TA_FUNC_UNST_##NAME>);            \
    }                                                                                                  \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inHigh[], const double inLow[],        \
                         int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]) {   \
        return HlWithPeriod(startIdx, endIdx, inHigh, inLow, optInTimePeriod, outBegIdx, outNBElement, \
                            outReal, DirectionalMovement<SIDE>);                                       \
    }
TA_DEFINE_MOVEMENT(PLUS_DM, Side::Plus)
TA_DEFINE_MOVEMENT(MINUS_DM, Side::Minus)
#undef TA_DEFINE_MOVEMENT

int TA_ADXR_Lookback(int optInTimePeriod) { return SettingsLookback(optInTimePeriod, 2, AdxrLookback); }

// The average of today's ADX and the ADX of period - 1 bars before.
TA_RetCode TA_ADXR(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                   const double inClose[], int optInTimePeriod, int* outBegIdx, int* outNBElement,
                   double outReal[]) {
    return HlcWithPeriod(startIdx, endIdx, inHigh, inLow, inClose, optInTimePeriod, 14, 2, outBegIdx,
                         outNBElement, outReal,
                         [](int b, int e, const double* h, const double* l, const double* c, int p, int* beg,
                            int* nb, double* out) {
                             const Settings s = Settings::Current();
                             if (!ClipStart(b, e, AdxrLookback(s, p), beg, nb)) return TA_SUCCESS;
                             std::vector<double> adx(e - b + p);
                             int adxBeg, adxNb;
                             Adx(s, b - (p - 1), e, h, l, c, p, &adxBeg, &adxNb, adx.data());
                             const int count = e - b + 1;
                             for (int i = 0; i < count; ++i) out[i] = (adx[i + p - 1] + adx[i]) / 2.0;
                             *beg = b;
                             *nb = count;
                             return TA_SUCCESS;
                         });
}
