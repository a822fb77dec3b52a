#pragma once
// The console table, then every benchmark "X_Ours" beside its peer "X_Peer": items per second of
// each (the median when the run is repeated) and how many times the peer's time per item ours takes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace storage_bench {

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved run reads plainly.
    CRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool repeated = run.repetitions > 1;
            if (repeated ? run.run_type != Run::RT_Aggregate || run.aggregate_name != "median"
                         : run.run_type != Run::RT_Iteration)
                continue;
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end()) m_rates[run.run_name.function_name] = rate->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-24s %14s %14s %14s\n", "ours beside the peer", "ours items/s", "peer items/s",
                    "x peer's time");
        for (const auto& [name, rate] : m_rates) {
            const std::size_t cut = name.rfind("_Ours");
            if (cut == std::string::npos) continue;
            const auto peer = m_rates.find(name.substr(0, cut) + "_Peer");
            if (peer == m_rates.end() || rate <= 0) continue;
            std::printf("%-24s %14.4g %14.4g %14.2f\n", name.substr(0, cut).c_str(), rate, peer->second,
                        peer->second / rate);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace storage_bench

#define STORAGE_BENCH_MAIN() \
    int main(int argc, char** argv) { return storage_bench::Main(argc, argv); }
