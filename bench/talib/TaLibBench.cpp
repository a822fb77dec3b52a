// Bars per second of the technical-analysis library over a million bars, each function beside a peer:
// a plain loop doing the same computation, the limit of what the work costs. Before a peer is timed its
// outputs are checked to be exactly ours, so both do the same arithmetic. The run ends with the ratio of
// ours to the peer for every pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/talib/Functions.h"

namespace {

constexpr int kBars = 1000000;
constexpr int kPeriod = 20;
// ATR and ADX use this period too.
constexpr int kRsiPeriod = 14;

// A random walk from a fixed seed, so each run sees the same bars. A bar opens at the previous
// close, and its high and low enclose both ends of the body. The close is held at 1 or more and
// the spread is below 1, so the lows stay positive.
struct Prices {
    std::vector<double> open, high, low, close;
    Prices() {
        std::mt19937_64 random(7);
        std::normal_distribution<double> step(0.0, 1.0);
        std::uniform_real_distribution<double> spread(0.0, 1.0);
        double price = 1000.0;
        for (int i = 0; i < kBars; ++i) {
            const double previous = price;
            price = std::max(1.0, price + step(random));
            open.push_back(previous);
            close.push_back(price);
            high.push_back(std::max(previous, price) + spread(random));
            low.push_back(std::min(previous, price) - spread(random));
        }
    }
};

// Built on the first call and shared by each pair, so ours and the peer read the same arrays.
const Prices& Data() {
    static const Prices prices;
    return prices;
}

// What one run gives: up to three lines of values or a line of marks, each from index 0, and their count.
struct Outputs {
    std::vector<double> real[3] = {std::vector<double>(kBars), std::vector<double>(kBars),
                                   std::vector<double>(kBars)};
    // Parentheses matter here: braces round kBars would make a vector of one element instead of a
    // million.
    std::vector<int> marks = std::vector<int>(kBars);
    int beg = 0, nb = 0;

    // The buffers serve one pair after another, and the comparison reads all three lines and the
    // marks, even those a function does not write. Without the zeroes, values left by an earlier
    // pair would show up as differences. beg is neither cleared nor compared, as the peers do not
    // set it.
    void Clear() {
        for (auto& line : real) std::fill(line.begin(), line.end(), 0.0);
        std::fill(marks.begin(), marks.end(), 0);
        nb = 0;
    }
};

using Run = void (*)(Outputs&);

void Time(benchmark::State& state, Run run, Outputs& out) {
    Data();  // the prices are made once, outside any timing
    for (auto _ : state) {
        run(out);
        benchmark::DoNotOptimize(out.real[0].data());
        benchmark::DoNotOptimize(out.marks.data());
    }
    // The bars read are counted, not the values written, so functions that need a different number
    // of bars before their first value stay comparable.
    state.SetItemsProcessed(state.iterations() * kBars);
}

// The first place where the peer's outputs are not exactly ours, empty when there is none.
std::string FirstDifference(const Outputs& ours, const Outputs& peer) {
    // The counts come first because the loops below run to ours.nb and would not notice a peer
    // that wrote more or fewer values.
    if (ours.nb != peer.nb)
        return "count " + std::to_string(peer.nb) + " where ours is " + std::to_string(ours.nb);
    char text[128];
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i < ours.nb; ++i)
            if (ours.real[line][i] != peer.real[line][i]) {
                // Seventeen significant digits tell any two different doubles apart, so a
                // difference in the last bit is still visible in the message.
                std::snprintf(text, sizeof text, "line %d value %d is %.17g where ours is %.17g", line, i,
                              peer.real[line][i], ours.real[line][i]);
                return text;
            }
    for (int i = 0; i < ours.nb; ++i)
        if (ours.marks[i] != peer.marks[i]) return "mark " + std::to_string(i) + " differs";
    return {};
}

// One buffer for all the pairs: three lines of doubles and one of ints over a million bars take
// about 28 MB, and a set for each pair would multiply that.
Outputs& OursOutputs() {
    static Outputs out;
    return out;
}

Outputs& PeerOutputs() {
    static Outputs out;
    return out;
}

// Registers NAME_Ours and NAME_Peer.
bool Pair(const char* name, Run ours, Run peer) {
    // Pair runs while the constants below are initialised, so the benchmarks are registered before
    // main. The lambda outlives this call and therefore captures the function pointers by value.
    benchmark::RegisterBenchmark((std::string(name) + "_Ours").c_str(), [ours](benchmark::State& state) {
        Time(state, ours, OursOutputs());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + "_Peer").c_str(), [ours,
                                                                         peer](benchmark::State& state) {
        Outputs& mine = OursOutputs();
        Outputs& theirs = PeerOutputs();
        mine.Clear();
        theirs.Clear();
        // The check stands before the timed loop, so its cost is not counted, however often the
        // library calls this function to settle the number of iterations.
        ours(mine);
        peer(theirs);
        const std::string difference = FirstDifference(mine, theirs);
        if (!difference.empty()) {
            // A peer that differs is reported as an error and gets no time, since a ratio against
            // other work would mean nothing.
            state.SkipWithError(("the peer does other work: " + difference).c_str());
            return;
        }
        Time(state, peer, theirs);
    })->Unit(benchmark::kMillisecond);
    // The value only gives the constants below something to be initialised with; the registration
    // is the point of the call.
    return true;
}

// As the library takes a value for zero.
bool NearZero(double v) { return -1e-14 < v && v < 1e-14; }

const bool kSma = Pair(
    "SMA",
    [](Outputs& o) { TA_SMA(0, kBars - 1, Data().close.data(), kPeriod, &o.beg, &o.nb, o.real[0].data()); },
    [](Outputs& o) {
        const double* in = Data().close.data();
        double* out = o.real[0].data();
        double sum = 0.0;
        // The sum is primed with one bar less than the period, so the loop can add a bar, write,
        // and drop the oldest. At bar 19 it holds bars 0 to 19 and writes out[0]; then bar 0
        // leaves.
        for (int i = 0; i < kPeriod - 1; ++i) sum += in[i];
        for (int i = kPeriod - 1; i < kBars; ++i) {
            sum += in[i];
            out[i - kPeriod + 1] = sum / kPeriod;
            // The order of adding and subtracting decides the rounding, and the outputs are
            // compared exactly. An equal formula in another order could fail the check.
            sum -= in[i - kPeriod + 1];
        }
        o.nb = kBars - kPeriod + 1;
    });

const bool kEma = Pair(
    "EMA",
    [](Outputs& o) { TA_EMA(0, kBars - 1, Data().close.data(), kPeriod, &o.beg, &o.nb, o.real[0].data()); },
    [](Outputs& o) {
        const double* in = Data().close.data();
        double* out = o.real[0].data();
        const double k = 2.0 / (kPeriod + 1);
        double ema = 0.0;
        // The average is seeded with the plain mean of the first 20 closes, which is also the
        // first output; the smoothing starts at bar 20 and writes out[1].
        for (int i = 0; i < kPeriod; ++i) ema += in[i];
        ema /= kPeriod;
        out[0] = ema;
        for (int i = kPeriod; i < kBars; ++i) {
            // Written as a step towards the new value. The form in * k + ema * (1 - k) is equal on
            // paper but rounds differently.
            ema += (in[i] - ema) * k;
            out[i - kPeriod + 1] = ema;
        }
        o.nb = kBars - kPeriod + 1;
    });

// The deviation of the window around its mean from the sums of the values and of their squares.
double PeerDeviation(double sum, double squares, double& mean) {
    // Mean of the squares less the square of the mean: ten values of 2 and ten of 4 give the sums
    // 60 and 200, the mean 3, the variance 10 - 9 = 1 and the deviation 1.
    mean = sum / kPeriod;
    const double variance = squares / kPeriod - mean * mean;
    // Running sums gather rounding errors, so a flat window may give a tiny or even negative
    // variance. Taking it as zero keeps the square root from a negative argument.
    return variance < 1e-14 ? 0.0 : std::sqrt(variance);
}

const bool kBbands = Pair(
    "BBANDS",
    [](Outputs& o) {
        TA_BBANDS(0, kBars - 1, Data().close.data(), kPeriod, 2.0, 2.0, TA_MAType_SMA, &o.beg, &o.nb,
                  o.real[0].data(), o.real[1].data(), o.real[2].data());
    },
    [](Outputs& o) {
        const double* in = Data().close.data();
        double* upper = o.real[0].data();
        double* middle = o.real[1].data();
        double* lower = o.real[2].data();
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < kPeriod - 1; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
        }
        for (int i = kPeriod - 1; i < kBars; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
            double mean;
            const double deviation = PeerDeviation(sum, squares, mean);
            // n is both the output index and the oldest bar of the window, so in[n] is the value
            // to drop below. At bar 19 it is 0.
            const int n = i - kPeriod + 1;
            middle[n] = mean;
            upper[n] = mean + 2.0 * deviation;
            lower[n] = mean - 2.0 * deviation;
            sum -= in[n];
            squares -= in[n] * in[n];
        }
        o.nb = kBars - kPeriod + 1;
    });

const bool kSar = Pair(
    "SAR",
    [](Outputs& o) {
        TA_SAR(0, kBars - 1, Data().high.data(), Data().low.data(), 0.02, 0.2, &o.beg, &o.nb,
               o.real[0].data());
    },
    [](Outputs& o) {
        const double* high = Data().high.data();
        const double* low = Data().low.data();
        double* out = o.real[0].data();
        // Starting long is a fixed choice for this price series; the check before timing shows
        // whether it agrees with the library. A change of the data may call for another start.
        bool isLong = true;
        // sar is the stop for the coming bar, ep the furthest price reached in the present
        // direction, and af the share of the distance to ep that the stop moves on each bar.
        double af = 0.02, ep = high[1], sar = low[0];
        for (int i = 1; i < kBars; ++i) {
            // At bar 1 this gives bar 1 itself, so bar 0 does not take part in the limits on the
            // stop.
            const int prev = std::max(i - 1, 1);
            if (isLong) {
                // The low has touched the stop, so the direction turns. The stop jumps to the old
                // extreme, but not below the last two highs. With ep 110, highs of 108 and 105 and
                // a low of 99, 110 is written and the next stop is 110 + 0.02 * (99 - 110) =
                // 109.78.
                if (low[i] <= sar) {
                    isLong = false;
                    sar = std::max({ep, high[prev], high[i]});
                    out[i - 1] = sar;
                    af = 0.02;
                    ep = low[i];
                    sar = std::max({sar + af * (ep - sar), high[prev], high[i]});
                } else {
                    // The stop written was worked out on the bar before; this bar only shapes the
                    // next one. ep and af therefore change after the write.
                    out[i - 1] = sar;
                    if (high[i] > ep) {
                        ep = high[i];
                        // The factor grows only on a new extreme, from 0.02 in steps of 0.02, and
                        // stops at 0.2.
                        af = std::min(af + 0.02, 0.2);
                    }
                    sar = std::min({sar + af * (ep - sar), low[prev], low[i]});
                }
            } else if (high[i] >= sar) {
                // The mirror of the turn above: the stop falls to the lowest price of the short
                // run, but not above the last two lows, and the factor starts again.
                isLong = true;
                sar = std::min({ep, low[prev], low[i]});
                out[i - 1] = sar;
                af = 0.02;
                ep = high[i];
                sar = std::min({sar + af * (ep - sar), low[prev], low[i]});
            } else {
                out[i - 1] = sar;
                if (low[i] < ep) {
                    ep = low[i];
                    af = std::min(af + 0.02, 0.2);
                }
                sar = std::max({sar + af * (ep - sar), high[prev], high[i]});
            }
        }
        // Bar 0 only supplies the starting stop, so the outputs begin at bar 1.
        o.nb = kBars - 1;
    });

const bool kStddev = Pair(
    "STDDEV",
    [](Outputs& o) {
        TA_STDDEV(0, kBars - 1, Data().close.data(), kPeriod, 1.0, &o.beg, &o.nb, o.real[0].data());
    },
    [](Outputs& o) {
        const double* in = Data().close.data();
        double* out = o.real[0].data();
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < kPeriod - 1; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
        }
        for (int i = kPeriod - 1; i < kBars; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
            double mean;
            const int n = i - kPeriod + 1;
            // The mean is a by-product and is dropped. The library is asked for one deviation, so
            // there is no factor to apply.
            out[n] = PeerDeviation(sum, squares, mean);
            sum -= in[n];
            squares -= in[n] * in[n];
        }
        o.nb = kBars - kPeriod + 1;
    });

const bool kRsi = Pair(
    "RSI",
    [](Outputs& o) {
        TA_RSI(0, kBars - 1, Data().close.data(), kRsiPeriod, &o.beg, &o.nb, o.real[0].data());
    },
    [](Outputs& o) {
        const double* in = Data().close.data();
        double* out = o.real[0].data();
        const int p = kRsiPeriod;
        const auto rsi = [](double gain, double loss) {
            const double sum = gain + loss;
            // Equal to the usual 100 - 100 / (1 + gain / loss) but without dividing by the loss
            // alone: a gain of 3 and a loss of 1 give 75. Prices that did not move give 0.
            return NearZero(sum) ? 0.0 : 100.0 * (gain / sum);
        };
        double gain = 0.0, loss = 0.0;
        // Fourteen changes need fifteen closes, so the first value belongs to bar 14. A fall is
        // subtracted from loss, which keeps both sums positive.
        for (int i = 1; i <= p; ++i) {
            const double d = in[i] - in[i - 1];
            if (d < 0.0)
                loss -= d;
            else
                gain += d;
        }
        gain /= p;
        loss /= p;
        out[0] = rsi(gain, loss);
        for (int i = p + 1; i < kBars; ++i) {
            const double d = in[i] - in[i - 1];
            // Wilder's average: thirteen parts old and one part new. With an average gain of 2 and
            // a rise of 16 it becomes (2 * 13 + 16) / 14 = 3, while an average loss of 1.4 shrinks
            // to 1.3. The multiplication, addition and division stay separate steps to keep the
            // rounding.
            gain *= p - 1;
            loss *= p - 1;
            if (d < 0.0)
                loss -= d;
            else
                gain += d;
            gain /= p;
            loss /= p;
            out[i - p] = rsi(gain, loss);
        }
        o.nb = kBars - p;
    });

const bool kMacd = Pair(
    "MACD",
    [](Outputs& o) {
        TA_MACD(0, kBars - 1, Data().close.data(), 12, 26, 9, &o.beg, &o.nb, o.real[0].data(),
                o.real[1].data(), o.real[2].data());
    },
    [](Outputs& o) {
        const double* in = Data().close.data();
        double* line = o.real[0].data();
        double* signal = o.real[1].data();
        double* hist = o.real[2].data();
        const double kFast = 2.0 / 13.0, kSlow = 2.0 / 27.0, kSignal = 2.0 / 10.0;
        // Both averages seeded at the line's first bar, the signal over the line's first nine values.
        const int first = 25;
        double slow = 0.0, fast = 0.0;
        for (int i = 0; i <= first; ++i) slow += in[i];
        slow /= 26;
        // The fast average is seeded from bars 14 to 25, the last twelve before the line begins,
        // so that both averages start on the same bar.
        for (int i = first - 11; i <= first; ++i) fast += in[i];
        fast /= 12;
        double seed = fast - slow;
        double lines[8];
        // The signal needs nine values of the line: bar 25 is already in seed, and bars 26 to 33
        // are added here. They are kept because the last of them becomes the first output.
        for (int i = first + 1; i < first + 9; ++i) {
            slow += (in[i] - slow) * kSlow;
            fast += (in[i] - fast) * kFast;
            lines[i - first - 1] = fast - slow;
            seed += lines[i - first - 1];
        }
        double sig = seed / 9;
        // Output begins at bar 33, where the signal first exists; the eight earlier values of the
        // line are used for the seed only.
        line[0] = lines[7];
        signal[0] = sig;
        hist[0] = line[0] - sig;
        int n = 1;
        for (int i = first + 9; i < kBars; ++i, ++n) {
            slow += (in[i] - slow) * kSlow;
            fast += (in[i] - fast) * kFast;
            const double value = fast - slow;
            // The signal takes in the new value before the histogram is formed, so hist is the
            // distance to the updated signal.
            sig += (value - sig) * kSignal;
            line[n] = value;
            signal[n] = sig;
            hist[n] = value - sig;
        }
        // One value for bar 33 and one for each later bar: kBars - 33.
        o.nb = n;
    });

// i must be at least 1, as the previous close is read. That close lets a gap count: with a high of
// 12, a low of 10 and a previous close of 7 the result is 5, not 2.
double PeerTrueRange(const double* high, const double* low, const double* close, int i) {
    return std::max({high[i] - low[i], std::fabs(close[i - 1] - high[i]), std::fabs(close[i - 1] - low[i])});
}

// One of our functions of the high, low and close over all the bars, with Wilder's period.
template <auto kFunction>
void OursOfHlc(Outputs& o) {
    // The function is a template argument, so each instance is a plain function that fits Run and
    // calls the library directly. It suits functions with this argument list and a single line of
    // output.
    kFunction(0, kBars - 1, Data().high.data(), Data().low.data(), Data().close.data(), kRsiPeriod, &o.beg,
              &o.nb, o.real[0].data());
}

const bool kAtr = Pair("ATR", OursOfHlc<TA_ATR>, [](Outputs& o) {
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    const double* close = Data().close.data();
    double* out = o.real[0].data();
    const int p = kRsiPeriod;
    double atr = 0.0;
    // Bar 0 has no previous close, so the seed is the mean over bars 1 to 14 and the first output
    // belongs to bar 14.
    for (int i = 1; i <= p; ++i) atr += PeerTrueRange(high, low, close, i);
    atr /= p;
    out[0] = atr;
    for (int i = p + 1; i < kBars; ++i) {
        atr = (atr * (p - 1) + PeerTrueRange(high, low, close, i)) / p;
        out[i - p] = atr;
    }
    o.nb = kBars - p;
});

// Wilder's sums of the directional movements and the true range; the index is taken from the two
// directional indicators, and where it is undefined (no range, no movement) the average stays.
const bool kAdx = Pair("ADX", OursOfHlc<TA_ADX>, [](Outputs& o) {
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    const double* close = Data().close.data();
    double* out = o.real[0].data();
    const int p = kRsiPeriod;
    double plus = 0.0, minus = 0.0, range = 0.0;
    const auto moves = [&](int i, double& up, double& down) {
        // Only the larger of the two movements counts, and only if it is positive. A high up by 3
        // with a low down by 2 gives up 3 and down 0; equal movements give zero for both.
        const double u = high[i] - high[i - 1], d = low[i - 1] - low[i];
        up = u > 0.0 && u > d ? u : 0.0;
        down = d > 0.0 && d > u ? d : 0.0;
    };
    // Thirteen bars, one short of the period: the first call of dx, at bar 14, adds the
    // fourteenth.
    for (int i = 1; i < p; ++i) {
        double up, down;
        moves(i, up, down);
        plus += up;
        minus += down;
        range += PeerTrueRange(high, low, close, i);
    }
    // Moves the three running sums on by one bar, so it has to be called exactly once for each bar
    // and in order. The sums change even when it returns false; value is then left unset and must
    // not be read.
    const auto dx = [&](int i, double& value) {
        double up, down;
        moves(i, up, down);
        // A fourteenth of the old sum leaves and the new movement enters whole: 28 with a movement
        // of 5 becomes 28 - 2 + 5 = 31.
        plus = plus - plus / p + up;
        minus = minus - minus / p + down;
        range = range - range / p + PeerTrueRange(high, low, close, i);
        if (NearZero(range)) return false;
        const double minusDI = 100.0 * (minus / range), plusDI = 100.0 * (plus / range);
        const double sum = minusDI + plusDI;
        if (NearZero(sum)) return false;
        value = 100.0 * (std::fabs(minusDI - plusDI) / sum);
        return true;
    };
    double adx = 0.0;
    // The first average covers the index at bars 14 to 27. A bar where it is undefined adds
    // nothing, but the sum is still divided by 14.
    for (int i = p; i < 2 * p; ++i) {
        double value;
        if (dx(i, value)) adx += value;
    }
    adx /= p;
    out[0] = adx;
    for (int i = 2 * p; i < kBars; ++i) {
        double value;
        if (dx(i, value)) adx = (adx * (p - 1) + value) / p;
        // Written for each bar, so an undefined index repeats the previous average and the outputs
        // stay in step with the bars; bar 28 goes to out[1].
        out[i - 2 * p + 1] = adx;
    }
    o.nb = kBars - 2 * p + 1;
});

// The fast %K over five bars, slowed by a running average of three, %D the same of the slow %K.
const bool kStoch = Pair(
    "STOCH",
    [](Outputs& o) {
        TA_STOCH(0, kBars - 1, Data().high.data(), Data().low.data(), Data().close.data(), 5, 3,
                 TA_MAType_SMA, 3, TA_MAType_SMA, &o.beg, &o.nb, o.real[0].data(), o.real[1].data());
    },
    [](Outputs& o) {
        const double* high = Data().high.data();
        const double* low = Data().low.data();
        const double* close = Data().close.data();
        double* slowK = o.real[0].data();
        double* slowD = o.real[1].data();
        // Static, so the buffers are allocated once, during the check before timing, and the timed
        // runs only overwrite them.
        static std::vector<double> fastK(kBars), slowKAll(kBars);
        for (int i = 4; i < kBars; ++i) {
            double highest = high[i], lowest = low[i];
            for (int j = i - 4; j < i; ++j) {
                const double h = high[j], l = low[j];
                highest = highest < h ? h : highest;
                lowest = l < lowest ? l : lowest;
            }
            // Dividing the range by 100 first makes the quotient a percentage: a range of 10 to 20
            // with a close of 15 gives 5 / 0.1 = 50. A window without any range gives 0 instead of
            // a division by zero.
            const double diff = (highest - lowest) / 100.0;
            fastK[i - 4] = diff != 0.0 ? (close[i] - lowest) / diff : 0.0;
        }
        // Averages three neighbours and writes n - 2 values, out[0] from in[0] to in[2]. It reads
        // two values before the loop, so n must be at least 2.
        const auto average = [](const double* in, int n, double* out) {
            double sum = in[0] + in[1];
            for (int i = 2; i < n; ++i) {
                sum += in[i];
                out[i - 2] = sum / 3;
                sum -= in[i - 2];
            }
        };
        const int nk = kBars - 4;
        average(fastK.data(), nk, slowKAll.data());
        average(slowKAll.data(), nk - 2, slowD);
        // %D starts two bars after the slow %K, so the first two values of %K are dropped. Index 0
        // of both lines is then bar 8.
        std::copy(slowKAll.begin() + 2, slowKAll.begin() + nk - 2, slowK);
        o.nb = nk - 4;
    });

// The hammer at the default settings: a body under the average of the last ten, a lower shadow longer
// than the body, an upper one under a tenth of the average range of ten, near the low before.
const bool kHammer = Pair(
    "CDLHAMMER",
    [](Outputs& o) {
        TA_CDLHAMMER(0, kBars - 1, Data().open.data(), Data().high.data(), Data().low.data(),
                     Data().close.data(), &o.beg, &o.nb, o.marks.data());
    },
    [](Outputs& o) {
        const double* open = Data().open.data();
        const double* high = Data().high.data();
        const double* low = Data().low.data();
        const double* close = Data().close.data();
        int* marks = o.marks.data();
        const auto body = [&](int i) { return std::fabs(close[i] - open[i]); };
        const auto range = [&](int i) { return high[i] - low[i]; };
        double bodies = 0.0, ranges = 0.0, near = 0.0;
        // At bar 11, the first one judged, the averages cover bars 1 to 10; the bar itself is not
        // part of its own average.
        for (int i = 1; i < 11; ++i) {
            bodies += body(i);
            ranges += range(i);
        }
        // This window ends one bar earlier, at bar 9, because the nearness is measured from the
        // low of the previous bar, and the average is that of the five bars before that one.
        for (int i = 5; i < 10; ++i) near += range(i);
        for (int i = 11; i < kBars; ++i) {
            const double top = std::max(open[i], close[i]), bottom = std::min(open[i], close[i]);
            const bool hammer = body(i) < bodies / 10 && bottom - low[i] > body(i) &&
                                high[i] - top < 0.1 * (ranges / 10) &&
                                bottom <= low[i - 1] + 0.2 * (near / 5);
            marks[i - 11] = hammer ? 100 : 0;
            // The sums move on after the mark is written. For bar 12 the ten-bar windows become 2
            // to 11 and the five-bar one 6 to 10.
            bodies += body(i) - body(i - 10);
            ranges += range(i) - range(i - 10);
            near += range(i - 1) - range(i - 6);
        }
        o.nb = kBars - 11;
    });

}  // namespace

BENCH_MAIN_WITH_RATIOS()
