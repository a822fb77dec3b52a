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

#include "platform/talib/Functions.h"

namespace {

constexpr int kBars = 1000000;
constexpr int kPeriod = 20;

struct Prices {
    std::vector<double> high, low, close;
    Prices() {
        std::mt19937_64 random(7);
        std::normal_distribution<double> step(0.0, 1.0);
        std::uniform_real_distribution<double> spread(0.0, 1.0);
        double price = 1000.0;
        for (int i = 0; i < kBars; ++i) {
            price = std::max(1.0, price + step(random));
            close.push_back(price);
            high.push_back(price + spread(random));
            low.push_back(price - spread(random));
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

// Prints the usual table, then ours against the peer for each function.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the function.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) m_rates[run.run_name.function_name] = it->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-8s %16s %16s %8s\n", "function", "ours bars/s", "peer bars/s", "ratio");
        for (const auto& [name, rate] : m_rates) {
            const std::size_t cut = name.rfind("_Ours");
            if (cut == std::string::npos) continue;
            const std::string function = name.substr(0, cut);
            const auto peer = m_rates.find(function + "_Peer");
            if (peer == m_rates.end()) continue;
            std::printf("%-8s %16.3e %16.3e %8.2f\n", function.c_str(), rate, peer->second,
                        rate / peer->second);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
