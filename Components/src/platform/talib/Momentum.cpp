// The momentum indicators other than the directional ones: strength indexes, rates of change, the price
// oscillators and MACD, the stochastics, and the oscillators of the bar's range.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

namespace talib {

namespace {

// Bars that must come before the first output bar. The changes of a full period need one bar more
// than the period, so period 14 with no unstable bars looks back 14; Metastock gives its first
// value a bar earlier, so there it looks back 13. GainLoss and the public look-back functions both
// go through here, so that what a caller is told and what is computed agree.
int GainLossLookback(const Settings& s, int period, TA_FuncUnstId id) {
    const int lookback = period + s.Unstable(id);
    return s.compatibility == TA_COMPATIBILITY_METASTOCK ? lookback - 1 : lookback;
}

// Wilder's averages of the gains and the losses from bar to bar, seeded by their plain averages over the
// first period; finish(gain, loss) makes the value. Metastock starts one bar earlier, with a first value
// that takes the first bar as its own previous one (when no unstable period is set).
template <typename Finish>
TA_RetCode GainLoss(const Settings& s, TA_FuncUnstId id, int startIdx, int endIdx, const double* in,
                    int period, int* beg, int* nb, double* out, Finish finish) {
    // The look-back is that of the function named by id, so RSI and CMO each follow their own
    // unstable period although they share this code.
    const int lookback = GainLossLookback(s, period, id);
    // A range that ends before the first possible value is no error: the call succeeds with no
    // output. Otherwise startIdx now has the whole look-back behind it, which is what lets first
    // be used as an index.
    if (!ClipStart(startIdx, endIdx, lookback, beg, nb)) return TA_SUCCESS;
    const int first = startIdx - lookback;
    double gain = 0.0, loss = 0.0;
    // Both sums take a term, one of them 0, so that the sign of a change is no branch to mispredict
    // (minsd and maxsd); adding 0 leaves a sum exactly as it is.
    const auto add = [&](double change) {
        // Loss is kept as a positive amount: a change of -2 takes -2 away from loss and so raises
        // it by 2, while gain takes 0.
        loss -= std::min(0.0, change);
        gain += std::max(change, 0.0);
    };
    int n = 0;
    if (s.compatibility == TA_COMPATIBILITY_METASTOCK && s.Unstable(id) == 0) {
        // Only period - 1 changes exist here, yet they are divided by the full period, the missing
        // one counting as 0. With period 14 the 13 changes up to startIdx are summed and divided
        // by 14.
        for (int bar = first + 1; bar < first + period; ++bar) add(in[bar] - in[bar - 1]);
        out[n++] = finish(gain / period, loss / period);
        // The seed below sums its changes again from the same first bar, so nothing of the early
        // value may stay in the sums.
        gain = loss = 0.0;
    }
    int bar = first;
    // Takes the changes into bars first + 1 to first + period and leaves bar at first + period,
    // the last bar the averages cover. The steps that follow rely on bar standing there.
    for (int i = 0; i < period; ++i, ++bar) add(in[bar + 1] - in[bar]);
    gain /= period;
    loss /= period;
    const double previousWeight = period - 1;
    // One bar of Wilder's smoothing: new average = (old average * (period - 1) + change) / period.
    // With period 14, an average gain of 1.0 and a rise of 2.4 give (13 + 2.4) / 14 = 1.1, while
    // the average loss shrinks by 13/14. The weights must be applied before add and the division
    // after it, as the change enters with a weight of 1.
    const auto step = [&] {
        ++bar;
        gain *= previousWeight;
        loss *= previousWeight;
        add(in[bar] - in[bar - 1]);
        gain /= period;
        loss /= period;
    };
    while (bar < startIdx) step();
    // After the early Metastock value the seed ends at startIdx + 1, so a request for a single bar
    // already has its only value and nothing more is written. In the other cases bar equals
    // startIdx here.
    if (bar <= endIdx) {
        out[n++] = finish(gain, loss);
        while (bar < endIdx) {
            step();
            out[n++] = finish(gain, loss);
        }
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Objects rather than functions, so that each computation inlines its own.
constexpr auto RsiOf = [](double gain, double loss) {
    // Dividing by the sum gives the same index as 100 - 100 / (1 + gain / loss) without a division
    // by a zero loss. An average gain of 3 against a loss of 1 makes 75, and gains alone make 100.
    // Prices that did not move make 0, not the middle value 50.
    const double sum = gain + loss;
    return IsZero(sum) ? 0.0 : 100.0 * (gain / sum);
};

constexpr auto CmoOf = [](double gain, double loss) {
    // Same inputs as the RSI but on a scale from -100 to 100: a gain of 3 against a loss of 1
    // makes 100 * 2 / 4 = 50. Prices that did not move make 0.
    const double sum = gain + loss;
    return IsZero(sum) ? 0.0 : 100.0 * ((gain - loss) / sum);
};

// Takes the settings from its caller, so that the stochastic of the RSI can run it under the same
// settings it used to work out its look-back.
TA_RetCode Rsi(const Settings& s, int startIdx, int endIdx, const double* in, int period, int* beg, int* nb,
               double* out) {
    return GainLoss(s, TA_FUNC_UNST_RSI, startIdx, endIdx, in, period, beg, nb, out, RsiOf);
}

// Each bar against the one `period` bars before.
template <typename F>
TA_RetCode Change(int startIdx, int endIdx, const double* in, int period, int* beg, int* nb, double* out,
                  F f) {
    // The period itself is the look-back, so in[bar - period] exists from the first output bar on.
    if (!ClipStart(startIdx, endIdx, period, beg, nb)) return TA_SUCCESS;
    int n = 0;
    // The write index n is never beyond bar - period, so when out is the same array as in, a price
    // is read for the last time before it can be overwritten.
    for (int bar = startIdx; bar <= endIdx; ++bar) out[n++] = f(in[bar], in[bar - period]);
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Percent change: 110 against 100 gives (1.1 - 1) * 100 = 10. A previous value of 0 has no ratio
// and gives 0. TRIX uses it too, on its smoothed values.
double RocOf(double value, double previous) {
    return previous != 0.0 ? ((value / previous) - 1.0) * 100.0 : 0.0;
}

// The signal line is an average of the MACD line, so its look-back comes on top of that of the
// longer average. With EMA look-backs of period - 1, the periods 12, 26 and 9 need 25 + 8 = 33
// bars.
int MacdLookback(const Settings& s, int fast, int slow, int signal) {
    return EmaLookback(s, std::max(fast, slow)) + EmaLookback(s, signal);
}

// The EMAs of the given factors, both seeded at the line's first bar, in one pass: only the bars before
// the first output are kept, to seed the signal line.
TA_RetCode Macd(const Settings& s, int startIdx, int endIdx, const double* in, int fast, double fastK,
                int slow, double slowK, int signal, int* beg, int* nb, double* outMacd, double* outSignal,
                double* outHist) {
    if (!ClipStart(startIdx, endIdx, MacdLookback(s, fast, slow, signal), beg, nb)) return TA_SUCCESS;
    const int signalLookback = EmaLookback(s, signal);
    // The first bar of the MACD line, which is early enough for the signal line to have its first
    // value exactly at startIdx. Both averages are ready at this bar, because startIdx was clipped
    // by the sum of the look-backs.
    const int first = startIdx - signalLookback;
    EmaState fastEma(s, in, fast, fastK, first);
    EmaState slowEma(s, in, slow, slowK, first);
    // One slot for each line value from first to startIdx, both included; the last slot is the
    // first value written out.
    std::vector<double> head(signalLookback + 1);
    head[0] = fastEma.Value() - slowEma.Value();
    for (int i = 1; i <= signalLookback; ++i)
        head[i] = fastEma.Next(in[first + i]) - slowEma.Next(in[first + i]);
    // The signal average starts from the stored line values and stands at startIdx afterwards.
    // From there on it is fed one line value per bar, so head is not extended.
    EmaState signalEma(s, head.data(), signal, PeriodToK(signal), signalLookback);
    // The three outputs are written together at one index, which keeps the histogram equal to line
    // minus signal at every position.
    const auto write = [&](int n, double line, double signalValue) {
        outMacd[n] = line;
        outSignal[n] = signalValue;
        outHist[n] = line - signalValue;
    };
    int n = 0;
    write(n++, head[signalLookback], signalEma.Value());
    // The bar at startIdx is already written from head, so the loop starts one later. The averages
    // carry state, so each must get every bar exactly once and in order.
    for (int bar = startIdx + 1; bar <= endIdx; ++bar) {
        const double line = fastEma.Next(in[bar]) - slowEma.Next(in[bar]);
        write(n++, line, signalEma.Next(line));
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// The periods as the caller gave them, until Resolve has settled them; they may be used only after
// it has returned true.
struct MacdOptions {
    int fast, slow, signal;
    bool Resolve() {
        if (!IntegerOption(fast, 12, 2, kMaxPeriod) || !IntegerOption(slow, 26, 2, kMaxPeriod) ||
            !IntegerOption(signal, 9, 1, kMaxPeriod))
            return false;
        // The order of the two periods does not matter to the caller: 26 and 12 become 12 and 26.
        // The comparison must follow the option checks, so that it sees the defaults where they
        // were filled in. Without the swap the line would change its sign.
        if (slow < fast) std::swap(fast, slow);
        return true;
    }
};

// As the plain MACD options, but each of the three averages has a kind of its own.
struct MacdExtOptions {
    int fast;
    TA_MAType fastType;
    int slow;
    TA_MAType slowType;
    int signal;
    TA_MAType signalType;
    bool Resolve() {
        if (!IntegerOption(fast, 12, 2, kMaxPeriod) || !MATypeOption(fastType) ||
            !IntegerOption(slow, 26, 2, kMaxPeriod) || !MATypeOption(slowType) ||
            !IntegerOption(signal, 9, 1, kMaxPeriod) || !MATypeOption(signalType))
            return false;
        // A kind belongs to its period, so both are swapped together; swapping the periods alone
        // would give each average the other one's kind.
        if (slow < fast) {
            std::swap(fast, slow);
            std::swap(fastType, slowType);
        }
        return true;
    }
    int Lookback(const Settings& s) const {
        // The longer period need not have the longer look-back once the kinds differ. A triple EMA
        // of 12 bars looks back 3 * 11 = 33 bars, a simple average of 26 only 25, so the larger of
        // the two is taken.
        return std::max(MaLookback(s, fast, fastType), MaLookback(s, slow, slowType)) +
               MaLookback(s, signal, signalType);
    }
};

// Two averages of the same kind from startIdx, each from its own first bar; the output starts with the
// slower one. Their difference, or its percentage of the slow one.
struct PriceOscillator {
    int fast, slow;
    TA_MAType type;

    // The one kind serves both averages, so only the periods are put in order. Lookback and Run
    // rely on slow being the longer one.
    bool Resolve() {
        if (!IntegerOption(fast, 12, 2, kMaxPeriod) || !IntegerOption(slow, 26, 2, kMaxPeriod) ||
            !MATypeOption(type))
            return false;
        if (slow < fast) std::swap(fast, slow);
        return true;
    }
    // With one kind for both averages, the longer period decides when both have a value.
    int Lookback(const Settings& s) const { return MaLookback(s, slow, type); }

    // f(fast, slow) makes the value of a bar. The object must have been resolved, and the range
    // and the pointers checked, before this is called.
    template <typename F>
    TA_RetCode Run(int startIdx, int endIdx, const double* in, int* beg, int* nb, double* out, F f) const {
        const Settings s = Settings::Current();
        // Each average gets a start of its own. From bar 0 with simple averages of 12 and 26, the
        // fast one starts at bar 11 and the slow one at 25; from bar 30 both start at 30.
        int fastStart = startIdx, slowStart = startIdx;
        if (!ClipStart(fastStart, endIdx, MaLookback(s, fast, type), beg, nb) ||
            !ClipStart(slowStart, endIdx, MaLookback(s, slow, type), beg, nb))
            return TA_SUCCESS;
        // The fast average may have more values than the output, so it needs its own buffer. The
        // slow one has exactly the output's length and goes straight into out.
        std::vector<double> fastValues(endIdx - fastStart + 1);
        int fastBeg, fastNb, slowBeg, slowNb;
        // The fast average is taken first, while the input is still whole if the caller passed the
        // same array as input and output.
        Ma(s, fastStart, endIdx, in, fast, type, &fastBeg, &fastNb, fastValues.data());
        Ma(s, slowStart, endIdx, in, slow, type, &slowBeg, &slowNb, out);
        // How many fast values come before the first slow one: 25 - 11 = 14 in a run from bar 0
        // with simple averages of 12 and 26. The value of a bar is then fastValues[i + 14] with
        // out[i], and out[i] is read before it is replaced.
        const int offset = slowBeg - fastBeg;
        for (int i = 0; i < slowNb; ++i) out[i] = f(fastValues[i + offset], out[i]);
        *beg = slowBeg;
        *nb = slowNb;
        return TA_SUCCESS;
    }
};

// The close's place in the range from the lowest low to the highest high.
inline double PlaceInRange(double close, double highest, double lowest) {
    // The range is cut into hundredths first and the distance divided by that: close 12 in a range
    // from 10 to 15 gives 2 / 0.05 = 40. Both ways of finding the extremes use this one function,
    // so equal extremes give equal results to the last bit.
    const double diff = (highest - lowest) / 100.0;
    return diff != 0.0 ? (close - lowest) / diff : 0.0;
}

// Windows up to this long are scanned whole at every bar, without a branch on the prices: following the
// extremes from bar to bar mispredicts about every other bar, which costs more.
constexpr int kScannedWindow = 12;

// The extremes found by scanning are the very values the moving ones hold, provided no price is NaN or
// zero: equal prices are then the same bits, whichever of them is kept. False when one is. The period is
// a constant, so that the scan unrolls.
template <int kPeriod>
bool ScannedFastK(int first, int endIdx, const double* high, const double* low, const double* close,
                  double* out) {
    // Lanes of all ones as long as every high and every low is above or below zero.
    LaneMask plain = {-1, -1};
    // A NaN fails both comparisons, and so does a zero of either sign, which clears the lane for
    // the rest of the run. Zeros are refused because 0.0 and -0.0 compare equal but differ in
    // their bits. The close needs no check, as both ways treat it alike.
    const auto check = [&](int i) {
        const Lanes prices = {high[i], low[i]};
        plain &= (prices > 0.0) | (prices < 0.0);
    };
    // The bars before the first full window are checked here and the later ones as they become
    // today, so each bar is checked once. With a period of 1 there are none.
    for (int i = first; i < first + kPeriod - 1; ++i) check(i);
    int n = 0;
    for (int today = first + kPeriod - 1; today <= endIdx; ++today) {
        check(today);
        // The scan starts from today's prices and then goes over the kPeriod - 1 bars before it,
        // so a period of 1 uses today's range alone.
        double highest = high[today], lowest = low[today];
        // By value, for maxsd and minsd; std::max would pick between the prices' addresses.
        for (int i = today - kPeriod + 1; i < today; ++i) {
            const double h = high[i], l = low[i];
            highest = highest < h ? h : highest;
            lowest = l < lowest ? l : lowest;
        }
        out[n++] = PlaceInRange(close[today], highest, lowest);
    }
    // The verdict comes only at the end, when out has been filled. On false the values in out are
    // to be thrown away and computed again, so out must not overlap the prices.
    return plain[0] != 0 && plain[1] != 0;
}

using ScanFastK = bool (*)(int, int, const double*, const double*, const double*, double*);

// Turns the sequence 0, 1, 2 and so on into scans for the periods 1, 2, 3 and so on, which places
// the scan of a period at index period - 1. The table has kScannedWindow entries, so raising that
// constant also adds an instantiation for each new length.
template <int... kPeriods>
constexpr std::array<ScanFastK, sizeof...(kPeriods)> ScansOf(std::integer_sequence<int, kPeriods...>) {
    return {&ScannedFastK<kPeriods + 1>...};
}

// By period, from 1.
constexpr auto kFastKScans = ScansOf(std::make_integer_sequence<int, kScannedWindow>());

// The close's place in the range of the last period bars, in percent; 0 for a range of nothing.
void FastK(int first, int endIdx, const double* high, const double* low, const double* close, int period,
           double* out) {
    // The length is tested first, so that the table is indexed only within its bounds; a period is
    // at least 1 by the option checks. If the scan refuses the prices, the code below goes over
    // the whole range again and overwrites out from its start.
    if (period <= kScannedWindow && kFastKScans[period - 1](first, endIdx, high, low, close, out)) return;
    WindowExtremum<true> highest(high);
    WindowExtremum<false> lowest(low);
    int n = 0;
    // Writes endIdx - first - period + 2 values, the first for bar first + period - 1. The callers
    // size their buffers by this count. Each extremum is moved on by one bar at a time, and its
    // value is read only after the move.
    for (int today = first + period - 1, trailing = first; today <= endIdx; ++today, ++trailing) {
        highest.Advance(trailing, today);
        lowest.Advance(trailing, today);
        out[n++] = PlaceInRange(close[today], highest.Value(), lowest.Value());
    }
}

struct StochFOptions {
    int fastK, fastD;
    TA_MAType fastDType;
    bool Resolve() {
        return IntegerOption(fastK, 5, 1, kMaxPeriod) && IntegerOption(fastD, 3, 1, kMaxPeriod) &&
               MATypeOption(fastDType);
    }
    // The first range needs fastK - 1 bars before its own, and the average of the fast %K needs
    // its look-back on top. Periods 5 and 3 with a simple average make 4 + 2 = 6.
    int Lookback(const Settings& s) const { return fastK - 1 + MaLookback(s, fastD, fastDType); }
};

// Expects resolved options and checked pointers. TA_STOCHRSI also calls it, with one array in the
// place of all three prices.
TA_RetCode StochF(const Settings& s, int startIdx, int endIdx, const double* high, const double* low,
                  const double* close, const StochFOptions& o, int* beg, int* nb, double* outK,
                  double* outD) {
    if (!ClipStart(startIdx, endIdx, o.Lookback(s), beg, nb)) return TA_SUCCESS;
    const int dLookback = MaLookback(s, o.fastD, o.fastDType);
    const int first = startIdx - o.Lookback(s);
    // One fast %K for each bar from startIdx - dLookback to endIdx, which is exactly the number
    // FastK writes from first on. The bars before startIdx only feed the first value of %D.
    std::vector<double> k(endIdx - startIdx + 1 + dLookback);
    FastK(first, endIdx, high, low, close, o.fastK, k.data());
    int dBeg;
    // The average runs over k, so the begin it reports counts from the start of k and is dropped;
    // the caller gets startIdx instead.
    Ma(s, 0, static_cast<int>(k.size()) - 1, k.data(), o.fastD, o.fastDType, &dBeg, nb, outD);
    // Skips the values that only fed the average, so that outK[i] and outD[i] belong to the same
    // bar.
    std::copy(k.begin() + dLookback, k.begin() + dLookback + *nb, outK);
    *beg = startIdx;
    return TA_SUCCESS;
}

// The shift tells the two kinds of window apart. A window that counts today needs period - 1
// earlier bars, shift -1, so 14 gives 13; one that reaches back to the bar a full period before
// needs shift 0, so 14 gives 14.
int WindowPeriodLookback(int period, int defaultPeriod, int minPeriod, int shift) {
    return PeriodLookback(period, defaultPeriod, minPeriod, [shift](int p) { return p + shift; });
}

}  // namespace

}  // namespace talib

using namespace talib;

namespace {}  // namespace

// The default of 14 and the smallest period of 2 must be the same as in TA_RSI, or the look-back
// would describe another calculation than the one that runs.
int TA_RSI_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 14, 2,
                          [&](int p) { return GainLossLookback(s, p, TA_FUNC_UNST_RSI); });
}

TA_RetCode TA_RSI(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    // The settings are read once and used for the whole call, so the look-back and the averages
    // cannot follow different ones.
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 14, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              return Rsi(s, b, e, in, p, beg, nb, out);
                          });
}

int TA_CMO_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    // Default and smallest period as in TA_CMO; the unstable period is the CMO's own, not that of
    // the RSI.
    return PeriodLookback(optInTimePeriod, 14, 2,
                          [&](int p) { return GainLossLookback(s, p, TA_FUNC_UNST_CMO); });
}

TA_RetCode TA_CMO(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 14, 2, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              // Differs from the RSI only in the unstable period it looks up and
                              // in the last step that makes the value.
                              return GainLoss(s, TA_FUNC_UNST_CMO, b, e, in, p, beg, nb, out, CmoOf);
                          });
}

// Defines a look-back function and its indicator for one formula. EXPR is pasted into a lambda
// whose parameters are called value and previous, so it must use those names. Default 10 and
// minimum 1 stand in both functions and have to be changed together.
#define TA_DEFINE_CHANGE(NAME, EXPR)                                                                      \
    int TA_##NAME##_Lookback(int optInTimePeriod) {                                                       \
        return WindowPeriodLookback(optInTimePeriod, 10, 1, 0);                                           \
    }                                                                                                     \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,            \
                         int* outBegIdx, int* outNBElement, double outReal[]) {                           \
        return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 10, 1, outBegIdx, outNBElement,  \
                              outReal,                                                                    \
                              [](int b, int e, const double* in, int p, int* beg, int* nb, double* out) { \
                                  return Change(b, e, in, p, beg, nb, out,                                \
                                                [](double value, double previous) { return EXPR; });      \
                              });                                                                         \
    }
// For a price of 110 against 100 the five give 10, 10, 0.1, 1.1 and 110, in this order. The four
// that divide give 0 when the earlier price is 0; the plain difference needs no such case.
TA_DEFINE_CHANGE(MOM, value - previous)
TA_DEFINE_CHANGE(ROC, RocOf(value, previous))
TA_DEFINE_CHANGE(ROCP, previous != 0.0 ? (value - previous) / previous : 0.0)
TA_DEFINE_CHANGE(ROCR, previous != 0.0 ? value / previous : 0.0)
TA_DEFINE_CHANGE(ROCR100, previous != 0.0 ? (value / previous) * 100.0 : 0.0)
#undef TA_DEFINE_CHANGE

int TA_MACD_Lookback(int optInFastPeriod, int optInSlowPeriod, int optInSignalPeriod) {
    MacdOptions o{optInFastPeriod, optInSlowPeriod, optInSignalPeriod};
    // An option out of its range makes the look-back -1, which cannot be mistaken for a real one,
    // as those start at 0.
    if (!o.Resolve()) return -1;
    return MacdLookback(Settings::Current(), o.fast, o.slow, o.signal);
}

TA_RetCode TA_MACD(int startIdx, int endIdx, const double inReal[], int optInFastPeriod, int optInSlowPeriod,
                   int optInSignalPeriod, int* outBegIdx, int* outNBElement, double outMACD[],
                   double outMACDSignal[], double outMACDHist[]) {
    // Relies on TA_SUCCESS being 0: any other code is returned at once. A bad range is therefore
    // reported ahead of a missing pointer or a bad option.
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    MacdOptions o{optInFastPeriod, optInSlowPeriod, optInSignalPeriod};
    if (!AllSet(inReal, outMACD, outMACDSignal, outMACDHist, outBegIdx, outNBElement) || !o.Resolve())
        return TA_BAD_PARAM;
    // The factors are worked out from the resolved periods, after a possible swap, so each stays
    // with its own average.
    return Macd(Settings::Current(), startIdx, endIdx, inReal, o.fast, PeriodToK(o.fast), o.slow,
                PeriodToK(o.slow), o.signal, outBegIdx, outNBElement, outMACD, outMACDSignal, outMACDHist);
}

namespace {

constexpr int kFixFast = 12;
constexpr int kFixSlow = 26;
// Close to the factors the periods would give, but not equal: 2 / 13 is about 0.1538 and 2 / 27
// about 0.0741. So the results differ slightly from TA_MACD with 12, 26 and the same signal
// period. The periods above still set the look-back and the seeding.
constexpr double kFixFastK = 0.15;
constexpr double kFixSlowK = 0.075;

}  // namespace

int TA_MACDFIX_Lookback(int optInSignalPeriod) {
    // Only the signal period can be chosen here, and its default and limits are the same as in
    // TA_MACDFIX.
    if (!IntegerOption(optInSignalPeriod, 9, 1, kMaxPeriod)) return -1;
    return MacdLookback(Settings::Current(), kFixFast, kFixSlow, optInSignalPeriod);
}

TA_RetCode TA_MACDFIX(int startIdx, int endIdx, const double inReal[], int optInSignalPeriod, int* outBegIdx,
                      int* outNBElement, double outMACD[], double outMACDSignal[], double outMACDHist[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inReal, outMACD, outMACDSignal, outMACDHist, outBegIdx, outNBElement) ||
        !IntegerOption(optInSignalPeriod, 9, 1, kMaxPeriod))
        return TA_BAD_PARAM;
    // The fixed factors replace only those of the two price averages; the signal line's factor
    // still comes from its period inside Macd.
    return Macd(Settings::Current(), startIdx, endIdx, inReal, kFixFast, kFixFastK, kFixSlow, kFixSlowK,
                optInSignalPeriod, outBegIdx, outNBElement, outMACD, outMACDSignal, outMACDHist);
}

int TA_MACDEXT_Lookback(int optInFastPeriod, TA_MAType optInFastMAType, int optInSlowPeriod,
                        TA_MAType optInSlowMAType, int optInSignalPeriod, TA_MAType optInSignalMAType) {
    MacdExtOptions o{optInFastPeriod, optInFastMAType,   optInSlowPeriod,
                     optInSlowMAType, optInSignalPeriod, optInSignalMAType};
    if (!o.Resolve()) return -1;
    // Valid only after Resolve, which may have exchanged the two averages.
    return o.Lookback(Settings::Current());
}

TA_RetCode TA_MACDEXT(int startIdx, int endIdx, const double inReal[], int optInFastPeriod,
                      TA_MAType optInFastMAType, int optInSlowPeriod, TA_MAType optInSlowMAType,
                      int optInSignalPeriod, TA_MAType optInSignalMAType, int* outBegIdx, int* outNBElement,
                      double outMACD[], double outMACDSignal[], double outMACDHist[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    MacdExtOptions o{optInFastPeriod, optInFastMAType,   optInSlowPeriod,
                     optInSlowMAType, optInSignalPeriod, optInSignalMAType};
    if (!AllSet(inReal, outMACD, outMACDSignal, outMACDHist, outBegIdx, outNBElement) || !o.Resolve())
        return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    // The clipping covers the longer of the two price averages plus the signal line, so both price
    // averages have a value at every bar from first on.
    if (!ClipStart(startIdx, endIdx, o.Lookback(s), outBegIdx, outNBElement)) return TA_SUCCESS;
    // Both averages from the first bar the signal line needs, so that both start there.
    const int signalLookback = MaLookback(s, o.signal, o.signalType);
    const int first = startIdx - signalLookback;
    // The requested bars and the signalLookback bars before them. Index 0 of line and of slow both
    // stand for bar first, so they can be subtracted index by index.
    const int count = endIdx - first + 1;
    std::vector<double> line(count), slow(count);
    // Receive begins and counts that are known beforehand, so they are not read.
    int b, n;
    Ma(s, first, endIdx, inReal, o.fast, o.fastType, &b, &n, line.data());
    Ma(s, first, endIdx, inReal, o.slow, o.slowType, &b, &n, slow.data());
    for (int i = 0; i < count; ++i) line[i] -= slow[i];
    // Runs over line, so its first value belongs to index signalLookback, which is bar startIdx.
    // The prices have been read for the last time before this first write to an output.
    Ma(s, 0, count - 1, line.data(), o.signal, o.signalType, &b, outNBElement, outMACDSignal);
    for (int i = 0; i < *outNBElement; ++i) {
        // The line is shifted by signalLookback to meet its signal value; without that the
        // histogram would subtract values of different bars.
        outMACD[i] = line[signalLookback + i];
        outMACDHist[i] = outMACD[i] - outMACDSignal[i];
    }
    *outBegIdx = startIdx;
    return TA_SUCCESS;
}

int TA_APO_Lookback(int optInFastPeriod, int optInSlowPeriod, TA_MAType optInMAType) {
    PriceOscillator o{optInFastPeriod, optInSlowPeriod, optInMAType};
    // The conditional calls Lookback only after a successful Resolve, as Lookback takes the slow
    // period to be the longer one.
    return o.Resolve() ? o.Lookback(Settings::Current()) : -1;
}

TA_RetCode TA_APO(int startIdx, int endIdx, const double inReal[], int optInFastPeriod, int optInSlowPeriod,
                  TA_MAType optInMAType, int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    PriceOscillator o{optInFastPeriod, optInSlowPeriod, optInMAType};
    if (!AllSet(inReal, outReal, outBegIdx, outNBElement) || !o.Resolve()) return TA_BAD_PARAM;
    // Positive while the fast average lies above the slow one, whichever way round the caller gave
    // the periods.
    return o.Run(startIdx, endIdx, inReal, outBegIdx, outNBElement, outReal,
                 [](double fast, double slow) { return fast - slow; });
}

int TA_PPO_Lookback(int optInFastPeriod, int optInSlowPeriod, TA_MAType optInMAType) {
    // The two oscillators differ only in the formula applied to the same pair of averages, so one
    // look-back serves both.
    return TA_APO_Lookback(optInFastPeriod, optInSlowPeriod, optInMAType);
}

TA_RetCode TA_PPO(int startIdx, int endIdx, const double inReal[], int optInFastPeriod, int optInSlowPeriod,
                  TA_MAType optInMAType, int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    PriceOscillator o{optInFastPeriod, optInSlowPeriod, optInMAType};
    if (!AllSet(inReal, outReal, outBegIdx, outNBElement) || !o.Resolve()) return TA_BAD_PARAM;
    return o.Run(startIdx, endIdx, inReal, outBegIdx, outNBElement, outReal, [](double fast, double slow) {
        // Fast 105 over slow 100 gives 5. A slow average of zero cannot serve as the base of a
        // percentage and gives 0.
        return IsZero(slow) ? 0.0 : ((fast - slow) / slow) * 100.0;
    });
}

namespace {

// The options of the stochastic with two averages in a chain: the first over the fast %K, the
// second over the result of the first.
struct StochOptions {
    int fastK, slowK;
    TA_MAType slowKType;
    int slowD;
    TA_MAType slowDType;
    bool Resolve() {
        return IntegerOption(fastK, 5, 1, kMaxPeriod) && IntegerOption(slowK, 3, 1, kMaxPeriod) &&
               MATypeOption(slowKType) && IntegerOption(slowD, 3, 1, kMaxPeriod) && MATypeOption(slowDType);
    }
    int Lookback(const Settings& s) const {
        // The stages follow one another, so their look-backs add up: periods 5, 3 and 3 with
        // simple averages need 4 + 2 + 2 = 8 bars.
        return fastK - 1 + MaLookback(s, slowK, slowKType) + MaLookback(s, slowD, slowDType);
    }
};

// Both averages simple: the slow %K and its %D in one pass over the fast %K, each summed as the simple
// average sums its window. slowK keeps every slow %K, the ones before the first %D too, as %D's window
// reaches back to them.
int SlowBySimpleAverages(const double* fastK, int count, int kPeriod, int dPeriod, double* slowK,
                         double* outK, double* outD) {
    const double kDivisor = kPeriod, dDivisor = dPeriod;
    double sumK = 0.0, sumD = 0.0;
    // Loads all but the last value of the first window, so that the loop can add one value, use
    // the sum and drop the oldest in each round.
    for (int i = 0; i < kPeriod - 1; ++i) sumK += fastK[i];
    int n = 0;
    // i runs over the fast %K and j over the slow %K made from it. With both periods 3 and 5 fast
    // values, j = 0 at i = 2, and the first and only output comes at i = 4, where j = 2.
    for (int i = kPeriod - 1, j = 0; i < count; ++i, ++j) {
        sumK += fastK[i];
        const double k = sumK / kDivisor;
        // The oldest value leaves after the sum was used, so the sum then holds kPeriod - 1 values
        // and is ready for the next one.
        sumK -= fastK[i - kPeriod + 1];
        slowK[j] = k;
        sumD += k;
        // The slow %K is written out only once %D has a full window, which keeps the two outputs
        // on the same bars.
        if (j >= dPeriod - 1) {
            outD[n] = sumD / dDivisor;
            outK[n++] = k;
            sumD -= slowK[j - dPeriod + 1];
        }
    }
    // Equals count - kPeriod - dPeriod + 2 when there are enough values, and 0 when there are too
    // few.
    return n;
}

}  // namespace

int TA_STOCH_Lookback(int optInFastK_Period, int optInSlowK_Period, TA_MAType optInSlowK_MAType,
                      int optInSlowD_Period, TA_MAType optInSlowD_MAType) {
    StochOptions o{optInFastK_Period, optInSlowK_Period, optInSlowK_MAType, optInSlowD_Period,
                   optInSlowD_MAType};
    return o.Resolve() ? o.Lookback(Settings::Current()) : -1;
}

// The fast %K slowed by one average, and %D an average of the slow %K.
TA_RetCode TA_STOCH(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    const double inClose[], int optInFastK_Period, int optInSlowK_Period,
                    TA_MAType optInSlowK_MAType, int optInSlowD_Period, TA_MAType optInSlowD_MAType,
                    int* outBegIdx, int* outNBElement, double outSlowK[], double outSlowD[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    StochOptions o{optInFastK_Period, optInSlowK_Period, optInSlowK_MAType, optInSlowD_Period,
                   optInSlowD_MAType};
    if (!AllSet(inHigh, inLow, inClose, outSlowK, outSlowD, outBegIdx, outNBElement) || !o.Resolve())
        return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    const int lookback = o.Lookback(s);
    if (!ClipStart(startIdx, endIdx, lookback, outBegIdx, outNBElement)) return TA_SUCCESS;
    const int first = startIdx - lookback;
    // Kept by the thread from call to call: a fresh buffer of a long history costs more in page faults
    // than the whole computation.
    thread_local std::vector<double> fastK, slowK;
    // The number of values FastK writes. For a request of bar 8 alone with periods 5, 3 and 3,
    // first is 0 and the size 8 - 0 - 5 + 2 = 5. Shrinking a vector keeps its memory, so old
    // values can remain from an earlier call; FastK overwrites every element of fastK before it is
    // read.
    fastK.resize(endIdx - first - o.fastK + 2);
    // Long enough for any smoothing, as an average never has more values than its input. Only the
    // part written in this call may be read.
    slowK.resize(fastK.size());
    FastK(first, endIdx, inHigh, inLow, inClose, o.fastK, fastK.data());
    // The usual case with two simple averages skips the general averages below and their separate
    // passes.
    if (o.slowKType == TA_MAType_SMA && o.slowDType == TA_MAType_SMA) {
        *outNBElement = SlowBySimpleAverages(fastK.data(), static_cast<int>(fastK.size()), o.slowK, o.slowD,
                                             slowK.data(), outSlowK, outSlowD);
        *outBegIdx = startIdx;
        return TA_SUCCESS;
    }
    int b, slowKNb;
    Ma(s, 0, static_cast<int>(fastK.size()) - 1, fastK.data(), o.slowK, o.slowKType, &b, &slowKNb,
       slowK.data());
    // Bounded by the count of slow %K values and not by the size of the buffer, whose end may hold
    // leftovers of an earlier call.
    Ma(s, 0, slowKNb - 1, slowK.data(), o.slowD, o.slowDType, &b, outNBElement, outSlowD);
    const int dLookback = MaLookback(s, o.slowD, o.slowDType);
    // Drops the slow %K values that only fed the first %D, so that both outputs start at startIdx.
    std::copy(slowK.begin() + dLookback, slowK.begin() + dLookback + *outNBElement, outSlowK);
    *outBegIdx = startIdx;
    return TA_SUCCESS;
}

int TA_STOCHF_Lookback(int optInFastK_Period, int optInFastD_Period, TA_MAType optInFastD_MAType) {
    StochFOptions o{optInFastK_Period, optInFastD_Period, optInFastD_MAType};
    return o.Resolve() ? o.Lookback(Settings::Current()) : -1;
}

TA_RetCode TA_STOCHF(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     const double inClose[], int optInFastK_Period, int optInFastD_Period,
                     TA_MAType optInFastD_MAType, int* outBegIdx, int* outNBElement, double outFastK[],
                     double outFastD[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    StochFOptions o{optInFastK_Period, optInFastD_Period, optInFastD_MAType};
    if (!AllSet(inHigh, inLow, inClose, outFastK, outFastD, outBegIdx, outNBElement) || !o.Resolve())
        return TA_BAD_PARAM;
    // The options are passed on already resolved, as StochF does not check them again.
    return StochF(Settings::Current(), startIdx, endIdx, inHigh, inLow, inClose, o, outBegIdx, outNBElement,
                  outFastK, outFastD);
}

namespace {

int StochRsiLookback(const Settings& s, int period, const StochFOptions& o) {
    // The stochastic needs its bars in RSI values, so the two look-backs add up: an RSI of 14 and
    // periods 5 and 3 with a simple average make 14 + 6 = 20, with no unstable bars and outside
    // Metastock.
    return GainLossLookback(s, period, TA_FUNC_UNST_RSI) + o.Lookback(s);
}

}  // namespace

int TA_STOCHRSI_Lookback(int optInTimePeriod, int optInFastK_Period, int optInFastD_Period,
                         TA_MAType optInFastD_MAType) {
    StochFOptions o{optInFastK_Period, optInFastD_Period, optInFastD_MAType};
    if (!IntegerOption(optInTimePeriod, 14, 2, kMaxPeriod) || !o.Resolve()) return -1;
    return StochRsiLookback(Settings::Current(), optInTimePeriod, o);
}

// The fast stochastic of the RSI.
TA_RetCode TA_STOCHRSI(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                       int optInFastK_Period, int optInFastD_Period, TA_MAType optInFastD_MAType,
                       int* outBegIdx, int* outNBElement, double outFastK[], double outFastD[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    StochFOptions o{optInFastK_Period, optInFastD_Period, optInFastD_MAType};
    if (!AllSet(inReal, outFastK, outFastD, outBegIdx, outNBElement) ||
        !IntegerOption(optInTimePeriod, 14, 2, kMaxPeriod) || !o.Resolve())
        return TA_BAD_PARAM;
    const Settings s = Settings::Current();
    if (!ClipStart(startIdx, endIdx, StochRsiLookback(s, optInTimePeriod, o), outBegIdx, outNBElement))
        return TA_SUCCESS;
    const int stochLookback = o.Lookback(s);
    // One RSI value for each requested bar and for the stochLookback bars before them.
    std::vector<double> rsi(endIdx - startIdx + 1 + stochLookback);
    int b, n;
    // The clipping above left the RSI its own look-back before this earlier start, so the values
    // begin exactly there and index 0 stands for bar startIdx - stochLookback.
    Rsi(s, startIdx - stochLookback, endIdx, inReal, optInTimePeriod, &b, &n, rsi.data());
    // The RSI stands for high, low and close at once, so the range is that of the RSI itself.
    // StochF counts from the start of rsi and moves the start 0 forward by its look-back, which
    // lands on startIdx; the begin it reports is therefore dropped.
    StochF(s, 0, n - 1, rsi.data(), rsi.data(), rsi.data(), o, &b, outNBElement, outFastK, outFastD);
    *outBegIdx = startIdx;
    return TA_SUCCESS;
}

namespace {

// Three averages in a chain and one bar more for the change between two values. With an EMA
// look-back of 29 for period 30 this makes 3 * 29 + 1 = 88.
int TrixLookback(const Settings& s, int period) { return 3 * EmaLookback(s, period) + 1; }

}  // namespace

int TA_TRIX_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    return PeriodLookback(optInTimePeriod, 30, 1, [&](int p) { return TrixLookback(s, p); });
}

// The one-bar rate of change, in percent, of an EMA of an EMA of an EMA.
TA_RetCode TA_TRIX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]) {
    const Settings s = Settings::Current();
    return CallWithPeriod(startIdx, endIdx, inReal, optInTimePeriod, 30, 1, outBegIdx, outNBElement, outReal,
                          [&](int b, int e, const double* in, int p, int* beg, int* nb, double* out) {
                              const int lookback = TrixLookback(s, p);
                              if (!ClipStart(b, e, lookback, beg, nb)) return TA_SUCCESS;
                              const double k = PeriodToK(p);
                              // Past the look-back the reference library seeds one EMA look-back
                              // earlier still and writes the chain's first values from startIdx on.
                              const int emaLookback = EmaLookback(s, p);
                              // Near the start of the data there is no room for the extra
                              // look-back, so the seed stops at bar 0. It is never later than b -
                              // lookback, which leaves the third average at least one value more
                              // than the output needs.
                              const int seed = std::max(0, b - lookback - emaLookback);
                              std::vector<double> first(e - seed + 1), second(first.size()),
                                  third(first.size());
                              int eb, n1, n2, n3;
                              // The first average indexes the prices by bar; the next two run over
                              // the packed results of the one before, from 0 to its count less 1.
                              // Each pass gives up emaLookback values at its front.
                              Ema(s, seed + emaLookback, e, in, p, k, &eb, &n1, first.data());
                              Ema(s, 0, n1 - 1, first.data(), p, k, &eb, &n2, second.data());
                              Ema(s, 0, n2 - 1, second.data(), p, k, &eb, &n3, third.data());
                              const int count = e - b + 1;
                              // Every value needs two neighbours of the third average, so count
                              // outputs read count + 1 values.
                              for (int i = 0; i < count; ++i) out[i] = RocOf(third[i + 1], third[i]);
                              *beg = b;
                              *nb = count;
                              return TA_SUCCESS;
                          });
}

namespace {

struct UltOscOptions {
    int periods[3];
    bool Resolve() {
        const int defaults[3] = {7, 14, 28};
        for (int i = 0; i < 3; ++i)
            if (!IntegerOption(periods[i], defaults[i], 1, kMaxPeriod)) return false;
        // Sorting after the defaults are filled in makes the order of the arguments irrelevant:
        // the shortest period gets the largest weight, and periods[2] is the longest, which the
        // look-back relies on.
        std::sort(std::begin(periods), std::end(periods));
        return true;
    }
};

}  // namespace

int TA_ULTOSC_Lookback(int optInTimePeriod1, int optInTimePeriod2, int optInTimePeriod3) {
    UltOscOptions o{{optInTimePeriod1, optInTimePeriod2, optInTimePeriod3}};
    // The longest period and not one less, because the oldest bar of its window also needs the
    // close before it.
    return o.Resolve() ? o.periods[2] : -1;
}

// The buying pressure (close above the true low) against the true range, summed over three periods and
// weighted 4, 2 and 1 from the shortest; a period whose range is nothing adds nothing.
TA_RetCode TA_ULTOSC(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     const double inClose[], int optInTimePeriod1, int optInTimePeriod2, int optInTimePeriod3,
                     int* outBegIdx, int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    UltOscOptions o{{optInTimePeriod1, optInTimePeriod2, optInTimePeriod3}};
    if (!AllSet(inHigh, inLow, inClose, outReal, outBegIdx, outNBElement) || !o.Resolve())
        return TA_BAD_PARAM;
    if (!ClipStart(startIdx, endIdx, o.periods[2], outBegIdx, outNBElement)) return TA_SUCCESS;
    const auto terms = [&](int bar, double& pressure, double& range) {
        // The true low is the lower of today's low and yesterday's close. With a previous close of
        // 9, a low of 10, a high of 13 and a close of 12, the pressure is 12 - 9 = 3 and the true
        // range 13 - 9 = 4.
        pressure = inClose[bar] - std::min(inLow[bar], inClose[bar - 1]);
        range = TrueRange(inHigh, inLow, inClose, bar);
    };
    double pressureSum[3] = {}, rangeSum[3] = {};
    for (int k = 0; k < 3; ++k) {
        // Loads each window with all but its last bar, which the main loop adds. The earliest bar
        // is startIdx - periods[2] + 1, at least 1 after the clipping, so the close before it
        // exists.
        for (int bar = startIdx - o.periods[k] + 1; bar < startIdx; ++bar) {
            double pressure, range;
            terms(bar, pressure, range);
            pressureSum[k] += pressure;
            rangeSum[k] += range;
        }
    }
    const double weights[3] = {4.0, 2.0, 1.0};
    int n = 0;
    for (int bar = startIdx; bar <= endIdx; ++bar) {
        double pressure, range;
        terms(bar, pressure, range);
        double value = 0.0;
        for (int k = 0; k < 3; ++k) {
            pressureSum[k] += pressure;
            rangeSum[k] += range;
            // Evaluated while the window is full: today's terms are already in and the oldest ones
            // not yet out.
            if (!IsZero(rangeSum[k])) value += weights[k] * (pressureSum[k] / rangeSum[k]);
            double leavingPressure, leavingRange;
            // The oldest bar's terms are worked out again from the prices instead of being stored,
            // so the inputs have to stay readable for the longest period back.
            terms(bar - o.periods[k] + 1, leavingPressure, leavingRange);
            pressureSum[k] -= leavingPressure;
            rangeSum[k] -= leavingRange;
        }
        // 7 is the sum of the weights, so closes at the top of the true range throughout give 100.
        // The divisor stays 7 even when a period was left out for want of a range.
        outReal[n++] = 100.0 * (value / 7.0);
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

int TA_WILLR_Lookback(int optInTimePeriod) { return WindowPeriodLookback(optInTimePeriod, 14, 2, -1); }

// Where the close lies below the highest high of the period, from 0 (at it) to -100 (at the lowest low).
TA_RetCode TA_WILLR(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    const double inClose[], int optInTimePeriod, int* outBegIdx, int* outNBElement,
                    double outReal[]) {
    return HlcWithPeriod(startIdx, endIdx, inHigh, inLow, inClose, optInTimePeriod, 14, 2, outBegIdx,
                         outNBElement, outReal,
                         [](int b, int e, const double* h, const double* l, const double* c, int p, int* beg,
                            int* nb, double* out) {
                             if (!ClipStart(b, e, p - 1, beg, nb)) return TA_SUCCESS;
                             WindowExtremum<true> highest(h);
                             WindowExtremum<false> lowest(l);
                             int n = 0;
                             // The window is the p bars that end with today, from trailing to
                             // today. The extremes are moved on for each bar before they are read.
                             for (int today = b, trailing = b - p + 1; today <= e; ++today, ++trailing) {
                                 highest.Advance(trailing, today);
                                 lowest.Advance(trailing, today);
                                 // Dividing by -100 gives the result its sign: a high of 15, a low
                                 // of 10 and a close of 12 give 3 / -0.05 = -60. A window with no
                                 // range makes diff a negative zero, which still compares equal to
                                 // 0.0, so the value is 0.
                                 const double diff = (highest.Value() - lowest.Value()) / -100.0;
                                 out[n++] = diff != 0.0 ? (highest.Value() - c[today]) / diff : 0.0;
                             }
                             *beg = b;
                             *nb = n;
                             return TA_SUCCESS;
                         });
}

int TA_CCI_Lookback(int optInTimePeriod) { return WindowPeriodLookback(optInTimePeriod, 14, 2, -1); }

// The typical price's distance from its average over the period, in units of 0.015 mean deviations.
TA_RetCode TA_CCI(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                  const double inClose[], int optInTimePeriod, int* outBegIdx, int* outNBElement,
                  double outReal[]) {
    return HlcWithPeriod(
        startIdx, endIdx, inHigh, inLow, inClose, optInTimePeriod, 14, 2, outBegIdx, outNBElement, outReal,
        [](int b, int e, const double* h, const double* l, const double* c, int p, int* beg, int* nb,
           double* out) {
            if (!ClipStart(b, e, p - 1, beg, nb)) return TA_SUCCESS;
            const int first = b - p + 1;
            // The typical prices are all worked out before the first output is written. Index 0
            // stands for bar first, so the first full window ends at index p - 1, which is bar b.
            std::vector<double> typical(e - first + 1);
            for (int bar = first; bar <= e; ++bar) typical[bar - first] = (h[bar] + l[bar] + c[bar]) / 3.0;
            int n = 0;
            for (int end = p - 1; end < static_cast<int>(typical.size()); ++end) {
                const double* window = typical.data() + end - p + 1;
                // Average and deviation are summed anew for every bar. The mean deviation is
                // measured from the current average, so when that moves, every term changes and no
                // running sum can be kept; the work grows with the period times the bars.
                double average = 0.0;
                for (int i = 0; i < p; ++i) average += window[i];
                average /= p;
                double deviation = 0.0;
                for (int i = 0; i < p; ++i) deviation += std::fabs(window[i] - average);
                deviation /= p;
                const double distance = typical[end] - average;
                // Typical prices of 10, 11 and 15 have the average 12 and a mean deviation of (2 +
                // 1 + 3) / 3 = 2, so the last bar gives 3 / (0.015 * 2) = 100. A window of equal
                // prices has no deviation to divide by and gives 0.
                out[n++] = distance != 0.0 && deviation != 0.0 ? distance / (0.015 * deviation) : 0.0;
            }
            *beg = b;
            *nb = n;
            return TA_SUCCESS;
        });
}

// Every value comes from its own bar alone, so none before it is needed.
int TA_BOP_Lookback() { return 0; }

// The body against the range; 0 for a bar with no range.
TA_RetCode TA_BOP(int startIdx, int endIdx, const double inOpen[], const double inHigh[],
                  const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,
                  double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inOpen, inHigh, inLow, inClose, outReal, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    int n = 0;
    for (int bar = startIdx; bar <= endIdx; ++bar) {
        const double range = inHigh[bar] - inLow[bar];
        // An open of 10 and a close of 12 in a range from 9 to 14 give 2 / 5 = 0.4; a falling bar
        // gives a negative value. The test also takes in a bar whose high lies below its low,
        // which gives 0.
        outReal[n++] = IsZeroOrNeg(range) ? 0.0 : (inClose[bar] - inOpen[bar]) / range;
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

namespace {

// The bars since the highest high and since the lowest low of the last period + 1 bars (the latest of
// equal ones), handed to emit.
template <typename Emit>
TA_RetCode Aroon(int startIdx, int endIdx, const double* high, const double* low, int period, int* beg,
                 int* nb, Emit emit) {
    if (!ClipStart(startIdx, endIdx, period, beg, nb)) return TA_SUCCESS;
    WindowExtremum<true, true> highest(high);
    WindowExtremum<false, true> lowest(low);
    int n = 0;
    // The window runs from today - period to today, so the distances passed to emit lie between 0,
    // for today, and period, for the oldest bar.
    for (int today = startIdx, trailing = startIdx - period; today <= endIdx; ++today, ++trailing) {
        highest.Advance(trailing, today);
        lowest.Advance(trailing, today);
        emit(n++, today - highest.Index(), today - lowest.Index());
    }
    *beg = startIdx;
    *nb = n;
    return TA_SUCCESS;
}

// Checks what both Aroon functions share and settles period in the caller's own variable. The
// outputs differ between them, so each checks its own afterwards. When this returns false, rc
// holds the code to return.
bool AroonArguments(int startIdx, int endIdx, const double* high, const double* low, int& period,
                    TA_RetCode& rc) {
    rc = CheckRange(startIdx, endIdx);
    if (rc == TA_SUCCESS && (!AllSet(high, low) || !IntegerOption(period, 14, 2, kMaxPeriod)))
        rc = TA_BAD_PARAM;
    return rc == TA_SUCCESS;
}

}  // namespace

int TA_AROON_Lookback(int optInTimePeriod) { return WindowPeriodLookback(optInTimePeriod, 14, 2, 0); }

TA_RetCode TA_AROON(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    int optInTimePeriod, int* outBegIdx, int* outNBElement, double outAroonDown[],
                    double outAroonUp[]) {
    TA_RetCode rc;
    if (!AroonArguments(startIdx, endIdx, inHigh, inLow, optInTimePeriod, rc)) return rc;
    if (!AllSet(outAroonDown, outAroonUp, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    // Must follow the argument check, which may have put the default into the period. The lambda
    // below uses the same settled value.
    const double factor = 100.0 / optInTimePeriod;
    return Aroon(startIdx, endIdx, inHigh, inLow, optInTimePeriod, outBegIdx, outNBElement,
                 [&](int n, int sinceHigh, int sinceLow) {
                     // With period 25, a high 5 bars ago gives 4 * (25 - 5) = 80. A high made
                     // today gives 100, one at the far end of the window 0.
                     outAroonUp[n] = factor * (optInTimePeriod - sinceHigh);
                     outAroonDown[n] = factor * (optInTimePeriod - sinceLow);
                 });
}

int TA_AROONOSC_Lookback(int optInTimePeriod) { return WindowPeriodLookback(optInTimePeriod, 14, 2, 0); }

// Aroon up less Aroon down.
TA_RetCode TA_AROONOSC(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]) {
    TA_RetCode rc;
    if (!AroonArguments(startIdx, endIdx, inHigh, inLow, optInTimePeriod, rc)) return rc;
    if (!AllSet(outReal, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    const double factor = 100.0 / optInTimePeriod;
    // The period cancels out in up less down. With period 25, a high 5 bars ago and a low 15 bars
    // ago, up is 80 and down 40, and this gives 4 * (15 - 5) = 40 directly.
    return Aroon(startIdx, endIdx, inHigh, inLow, optInTimePeriod, outBegIdx, outNBElement,
                 [&](int n, int sinceHigh, int sinceLow) { outReal[n] = factor * (sinceLow - sinceHigh); });
}

int TA_MFI_Lookback(int optInTimePeriod) {
    const Settings s = Settings::Current();
    // The period itself and not one less, as the first flow in the window needs an earlier typical
    // price to be compared with.
    return PeriodLookback(optInTimePeriod, 14, 2, [&](int p) { return p + s.Unstable(TA_FUNC_UNST_MFI); });
}

// The money flow (typical price times volume) of the bars whose typical price rose, as a percentage of
// that of the bars where it rose or fell, over the period; 0 where it neither rose nor fell.
TA_RetCode TA_MFI(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                  const double inClose[], const double inVolume[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]) {
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    if (!AllSet(inHigh, inLow, inClose, inVolume, outReal, outBegIdx, outNBElement) ||
        !IntegerOption(optInTimePeriod, 14, 2, kMaxPeriod))
        return TA_BAD_PARAM;
    const int period = optInTimePeriod;
    const int lookback = period + Settings::Current().Unstable(TA_FUNC_UNST_MFI);
    if (!ClipStart(startIdx, endIdx, lookback, outBegIdx, outNBElement)) return TA_SUCCESS;
    // Each bar's flow with the way its typical price moved; the counts of the rising and the falling
    // flows in the window put a sum back to exactly 0 when none of its kind is left.
    struct Flow {
        double value = 0.0;
        int way = 0;
    };
    // A ring of the flows in the window. The slots start with way 0, which account ignores, so
    // taking out the old flow does nothing while the ring fills for the first time.
    std::vector<Flow> flows(period);
    double rising = 0.0, falling = 0.0;
    int risingCount = 0, fallingCount = 0;
    // A sign of 1 puts a flow into its sum and count, -1 takes it out again. The reset matters
    // because adding and then subtracting doubles can leave a small remainder, which would pass
    // for a flow when the window has none of that kind.
    const auto account = [&](const Flow& flow, int sign) {
        if (flow.way > 0) {
            rising += sign * flow.value;
            risingCount += sign;
            if (risingCount == 0) rising = 0.0;
        } else if (flow.way < 0) {
            falling += sign * flow.value;
            fallingCount += sign;
            if (fallingCount == 0) falling = 0.0;
        }
    };
    const auto typical = [&](int bar) { return (inHigh[bar] + inLow[bar] + inClose[bar]) / 3.0; };
    int bar = startIdx - lookback;
    // The first bar gives only the price to compare with; it has no flow of its own.
    double previous = typical(bar);
    int slot = 0;
    const auto step = [&] {
        ++bar;
        const double price = typical(bar);
        Flow flow{price * inVolume[bar], price > previous ? 1 : price < previous ? -1 : 0};
        // A bar without volume is not counted. Otherwise it would hold its count above 0 when no
        // real flow of its kind is left, and the sum would not be put back to 0.
        if (flow.value == 0.0) flow.way = 0;
        previous = price;
        // The leaving flow goes out before the new one comes in. In the other order the count
        // would not reach 0 when the last flow of a kind is replaced by one of the same kind, and
        // the remainder would be carried on.
        account(flows[slot], -1);
        account(flow, 1);
        flows[slot] = flow;
        // After the move, slot points to the oldest flow, the one to leave at the next step.
        slot = (slot + 1) % period;
    };
    // The first steps fill the window; the loop after them moves it over the unstable bars without
    // writing anything.
    for (int i = 0; i < period; ++i) step();
    while (bar < startIdx) step();
    const auto value = [&] {
        const double sum = rising + falling;
        // Rising flows of 300 against falling ones of 100 give 75. The test for a positive sum
        // also covers the window in which no bar counted.
        return sum > 0.0 ? 100.0 * (rising / sum) : 0.0;
    };
    int n = 0;
    // The window already ends at startIdx here, so its value is written before the next step is
    // taken.
    outReal[n++] = value();
    while (bar < endIdx) {
        step();
        outReal[n++] = value();
    }
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}
