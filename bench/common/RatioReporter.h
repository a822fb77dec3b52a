#pragma once
// The console table, then a summary of every benchmark "X_Ours" beside its peer "X_Peer" (same
// arguments): items per second of each and ours divided by the peer's, from the median when the run
// is repeated. A program that includes this gets its main from BENCH_MAIN_WITH_RATIOS().

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_ratio {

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
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            m_rates[name] = it->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %12s %12s %8s\n", "ours beside the peer", "ours/s", "peer/s", "ratio");
        for (const auto& [name, rate] : m_rates) {
            const std::size_t cut = name.find("_Ours");
            if (cut == std::string::npos) continue;
            std::string peer = name;
            peer.replace(cut, 5, "_Peer");
            const auto found = m_rates.find(peer);
            if (found == m_rates.end()) continue;
            std::string shown = name;
            shown.erase(cut, 5);
            // Two decimals would print a ratio under 0.01 as 0.00.
            const double ratio = rate / found->second;
            std::printf(ratio < 0.01 ? "%-44s %12.4g %12.4g %8.2e\n" : "%-44s %12.4g %12.4g %8.2f\n",
                        shown.c_str(), rate, found->second, ratio);
        }
    }

protected:
    // Items per second by benchmark name, for a reporter that adds to the summary.
    const std::map<std::string, double>& Rates() const { return m_rates; }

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

}  // namespace bench_ratio

#define BENCH_MAIN_WITH_RATIOS() \
    int main(int argc, char** argv) { return bench_ratio::Main(argc, argv); }
