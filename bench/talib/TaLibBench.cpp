// Bars per second of the technical-analysis library over a million bars, each function beside a peer:
// a plain loop doing the same computation, the limit of what the work costs. The run ends with the
// ratio of ours to the peer for every pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/talib/Functions.h"

namespace {

constexpr int kBars = 1000000;
constexpr int kPeriod = 20;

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

const Prices& Data() {
    static const Prices prices;
    return prices;
}

void Report(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kBars); }

std::vector<double>& Out(int i = 0) {
    static std::vector<double> outputs[3] = {std::vector<double>(kBars), std::vector<double>(kBars),
                                             std::vector<double>(kBars)};
    return outputs[i];
}

// Runs one of our functions over all the bars.
template <typename Call>
void Ours(benchmark::State& state, Call call) {
    int beg, nb;
    Data();  // the prices are made once, outside any timing
    for (auto _ : state) {
        call(&beg, &nb);
        benchmark::DoNotOptimize(Out().data());
    }
    Report(state);
}

void SMA_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_SMA(0, kBars - 1, Data().close.data(), kPeriod, beg, nb, Out().data());
    });
}

void SMA_Peer(benchmark::State& state) {
    const double* in = Data().close.data();
    double* out = Out().data();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPeriod - 1; ++i) sum += in[i];
        for (int i = kPeriod - 1; i < kBars; ++i) {
            sum += in[i];
            out[i - kPeriod + 1] = sum / kPeriod;
            sum -= in[i - kPeriod + 1];
        }
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

void EMA_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_EMA(0, kBars - 1, Data().close.data(), kPeriod, beg, nb, Out().data());
    });
}

void EMA_Peer(benchmark::State& state) {
    const double* in = Data().close.data();
    double* out = Out().data();
    const double k = 2.0 / (kPeriod + 1);
    for (auto _ : state) {
        double ema = 0.0;
        for (int i = 0; i < kPeriod; ++i) ema += in[i];
        ema /= kPeriod;
        out[0] = ema;
        for (int i = kPeriod; i < kBars; ++i) {
            ema += (in[i] - ema) * k;
            out[i - kPeriod + 1] = ema;
        }
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

void BBANDS_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_BBANDS(0, kBars - 1, Data().close.data(), kPeriod, 2.0, 2.0, TA_MAType_SMA, beg, nb, Out(0).data(),
                  Out(1).data(), Out(2).data());
    });
}

void BBANDS_Peer(benchmark::State& state) {
    const double* in = Data().close.data();
    double* upper = Out(0).data();
    double* middle = Out(1).data();
    double* lower = Out(2).data();
    for (auto _ : state) {
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < kPeriod - 1; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
        }
        for (int i = kPeriod - 1; i < kBars; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
            const double mean = sum / kPeriod;
            const double deviation = std::sqrt(std::max(squares / kPeriod - mean * mean, 0.0));
            const int o = i - kPeriod + 1;
            middle[o] = mean;
            upper[o] = mean + 2.0 * deviation;
            lower[o] = mean - 2.0 * deviation;
            sum -= in[o];
            squares -= in[o] * in[o];
        }
        benchmark::DoNotOptimize(upper);
    }
    Report(state);
}

void SAR_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_SAR(0, kBars - 1, Data().high.data(), Data().low.data(), 0.02, 0.2, beg, nb, Out().data());
    });
}

void SAR_Peer(benchmark::State& state) {
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    double* out = Out().data();
    for (auto _ : state) {
        bool isLong = true;
        double af = 0.02, ep = high[1], sar = low[0];
        for (int i = 1; i < kBars; ++i) {
            const int prev = std::max(i - 1, 1);
            if (isLong) {
                if (low[i] <= sar) {
                    isLong = false;
                    sar = std::max({ep, high[prev], high[i]});
                    out[i - 1] = sar;
                    af = 0.02;
                    ep = low[i];
                    sar = std::max({sar + af * (ep - sar), high[prev], high[i]});
                } else {
                    out[i - 1] = sar;
                    if (high[i] > ep) {
                        ep = high[i];
                        af = std::min(af + 0.02, 0.2);
                    }
                    sar = std::min({sar + af * (ep - sar), low[prev], low[i]});
                }
            } else if (high[i] >= sar) {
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
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

void STDDEV_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_STDDEV(0, kBars - 1, Data().close.data(), kPeriod, 1.0, beg, nb, Out().data());
    });
}

void STDDEV_Peer(benchmark::State& state) {
    const double* in = Data().close.data();
    double* out = Out().data();
    for (auto _ : state) {
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < kPeriod - 1; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
        }
        for (int i = kPeriod - 1; i < kBars; ++i) {
            sum += in[i];
            squares += in[i] * in[i];
            const double mean = sum / kPeriod;
            const int o = i - kPeriod + 1;
            out[o] = std::sqrt(std::max(squares / kPeriod - mean * mean, 0.0));
            sum -= in[o];
            squares -= in[o] * in[o];
        }
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

constexpr int kRsiPeriod = 14;

void RSI_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_RSI(0, kBars - 1, Data().close.data(), kRsiPeriod, beg, nb, Out().data());
    });
}

void RSI_Peer(benchmark::State& state) {
    const double* in = Data().close.data();
    double* out = Out().data();
    const int p = kRsiPeriod;
    for (auto _ : state) {
        double gain = 0.0, loss = 0.0;
        for (int i = 1; i <= p; ++i) {
            const double d = in[i] - in[i - 1];
            if (d < 0.0)
                loss -= d;
            else
                gain += d;
        }
        gain /= p;
        loss /= p;
        out[0] = gain + loss == 0.0 ? 0.0 : 100.0 * gain / (gain + loss);
        for (int i = p + 1; i < kBars; ++i) {
            const double d = in[i] - in[i - 1];
            gain *= p - 1;
            loss *= p - 1;
            if (d < 0.0)
                loss -= d;
            else
                gain += d;
            gain /= p;
            loss /= p;
            out[i - p] = gain + loss == 0.0 ? 0.0 : 100.0 * gain / (gain + loss);
        }
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

void MACD_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_MACD(0, kBars - 1, Data().close.data(), 12, 26, 9, beg, nb, Out(0).data(), Out(1).data(),
                Out(2).data());
    });
}

void MACD_Peer(benchmark::State& state) {
    const double* in = Data().close.data();
    double* line = Out(0).data();
    double* signal = Out(1).data();
    double* hist = Out(2).data();
    const double kFast = 2.0 / 13.0, kSlow = 2.0 / 27.0, kSignal = 2.0 / 10.0;
    for (auto _ : state) {
        // Both averages seeded at the line's first bar, the signal over the line's first nine values.
        const int first = 25;
        double slow = 0.0, fast = 0.0;
        for (int i = 0; i <= first; ++i) slow += in[i];
        slow /= 26;
        for (int i = first - 11; i <= first; ++i) fast += in[i];
        fast /= 12;
        double seed = fast - slow;
        double lines[8];
        for (int i = first + 1; i < first + 9; ++i) {
            slow += (in[i] - slow) * kSlow;
            fast += (in[i] - fast) * kFast;
            lines[i - first - 1] = fast - slow;
            seed += lines[i - first - 1];
        }
        double sig = seed / 9;
        line[0] = lines[7];
        signal[0] = sig;
        hist[0] = line[0] - sig;
        for (int i = first + 9, o = 1; i < kBars; ++i, ++o) {
            slow += (in[i] - slow) * kSlow;
            fast += (in[i] - fast) * kFast;
            const double value = fast - slow;
            sig += (value - sig) * kSignal;
            line[o] = value;
            signal[o] = sig;
            hist[o] = value - sig;
        }
        benchmark::DoNotOptimize(line);
    }
    Report(state);
}

double PeerTrueRange(const double* high, const double* low, const double* close, int i) {
    return std::max({high[i] - low[i], std::fabs(close[i - 1] - high[i]), std::fabs(close[i - 1] - low[i])});
}

void ATR_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_ATR(0, kBars - 1, Data().high.data(), Data().low.data(), Data().close.data(), kRsiPeriod, beg, nb,
               Out().data());
    });
}

void ATR_Peer(benchmark::State& state) {
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    const double* close = Data().close.data();
    double* out = Out().data();
    const int p = kRsiPeriod;
    for (auto _ : state) {
        double atr = 0.0;
        for (int i = 1; i <= p; ++i) atr += PeerTrueRange(high, low, close, i);
        atr /= p;
        out[0] = atr;
        for (int i = p + 1; i < kBars; ++i) {
            atr = (atr * (p - 1) + PeerTrueRange(high, low, close, i)) / p;
            out[i - p] = atr;
        }
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

void ADX_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_ADX(0, kBars - 1, Data().high.data(), Data().low.data(), Data().close.data(), kRsiPeriod, beg, nb,
               Out().data());
    });
}

void ADX_Peer(benchmark::State& state) {
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    const double* close = Data().close.data();
    double* out = Out().data();
    const int p = kRsiPeriod;
    for (auto _ : state) {
        double plus = 0.0, minus = 0.0, range = 0.0;
        auto moves = [&](int i, double& up, double& down) {
            const double u = high[i] - high[i - 1], d = low[i - 1] - low[i];
            up = u > 0.0 && u > d ? u : 0.0;
            down = d > 0.0 && d > u ? d : 0.0;
        };
        for (int i = 1; i < p; ++i) {
            double up, down;
            moves(i, up, down);
            plus += up;
            minus += down;
            range += PeerTrueRange(high, low, close, i);
        }
        auto dx = [&](int i) {
            double up, down;
            moves(i, up, down);
            plus = plus - plus / p + up;
            minus = minus - minus / p + down;
            range = range - range / p + PeerTrueRange(high, low, close, i);
            const double sum = plus + minus;
            return sum == 0.0 ? 0.0 : 100.0 * std::fabs(plus - minus) / sum;
        };
        double adx = 0.0;
        for (int i = p; i < 2 * p; ++i) adx += dx(i);
        adx /= p;
        out[0] = adx;
        for (int i = 2 * p; i < kBars; ++i) {
            adx = (adx * (p - 1) + dx(i)) / p;
            out[i - 2 * p + 1] = adx;
        }
        benchmark::DoNotOptimize(out);
    }
    Report(state);
}

void STOCH_Ours(benchmark::State& state) {
    Ours(state, [](int* beg, int* nb) {
        TA_STOCH(0, kBars - 1, Data().high.data(), Data().low.data(), Data().close.data(), 5, 3,
                 TA_MAType_SMA, 3, TA_MAType_SMA, beg, nb, Out(0).data(), Out(1).data());
    });
}

void STOCH_Peer(benchmark::State& state) {
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    const double* close = Data().close.data();
    double* slowK = Out(0).data();
    double* slowD = Out(1).data();
    static std::vector<double> fastK(kBars);
    for (auto _ : state) {
        for (int i = 4; i < kBars; ++i) {
            double highest = high[i], lowest = low[i];
            for (int j = i - 4; j < i; ++j) {
                highest = std::max(highest, high[j]);
                lowest = std::min(lowest, low[j]);
            }
            fastK[i - 4] = highest == lowest ? 0.0 : 100.0 * (close[i] - lowest) / (highest - lowest);
        }
        const int nk = kBars - 4;
        for (int i = 2; i < nk; ++i) slowK[i - 2] = (fastK[i - 2] + fastK[i - 1] + fastK[i]) / 3.0;
        const int ns = nk - 2;
        for (int i = 2; i < ns; ++i) slowD[i - 2] = (slowK[i - 2] + slowK[i - 1] + slowK[i]) / 3.0;
        benchmark::DoNotOptimize(slowD);
    }
    Report(state);
}

void CDLHAMMER_Ours(benchmark::State& state) {
    static std::vector<int> marks(kBars);
    int beg, nb;
    for (auto _ : state) {
        TA_CDLHAMMER(0, kBars - 1, Data().open.data(), Data().high.data(), Data().low.data(),
                     Data().close.data(), &beg, &nb, marks.data());
        benchmark::DoNotOptimize(marks.data());
    }
    Report(state);
}

// The hammer at the default settings: a body under the average of the last ten, a lower shadow longer
// than the body, an upper one under a tenth of the average range of ten, near the low before.
void CDLHAMMER_Peer(benchmark::State& state) {
    const double* open = Data().open.data();
    const double* high = Data().high.data();
    const double* low = Data().low.data();
    const double* close = Data().close.data();
    static std::vector<int> marks(kBars);
    auto body = [&](int i) { return std::fabs(close[i] - open[i]); };
    auto range = [&](int i) { return high[i] - low[i]; };
    for (auto _ : state) {
        double bodies = 0.0, ranges = 0.0, near = 0.0;
        for (int i = 1; i < 11; ++i) {
            bodies += body(i);
            ranges += range(i);
        }
        for (int i = 5; i < 10; ++i) near += range(i);
        for (int i = 11; i < kBars; ++i) {
            const double top = std::max(open[i], close[i]), bottom = std::min(open[i], close[i]);
            const bool hammer = body(i) < bodies / 10 && bottom - low[i] > body(i) &&
                                high[i] - top < 0.1 * ranges / 10 && bottom <= low[i - 1] + 0.2 * near / 5;
            marks[i - 11] = hammer ? 100 : 0;
            bodies += body(i) - body(i - 10);
            ranges += range(i) - range(i - 10);
            near += range(i - 1) - range(i - 6);
        }
        benchmark::DoNotOptimize(marks.data());
    }
    Report(state);
}

BENCHMARK(SMA_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SMA_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(EMA_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(EMA_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BBANDS_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BBANDS_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(SAR_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SAR_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(STDDEV_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(STDDEV_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(RSI_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(RSI_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(MACD_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MACD_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(ATR_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ATR_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(ADX_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ADX_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(STOCH_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(STOCH_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(CDLHAMMER_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CDLHAMMER_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
