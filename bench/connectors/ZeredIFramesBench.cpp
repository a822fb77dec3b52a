// The ZeredI gateway's stream cut into frames as the client thread cuts it: 10^5 small frames and
// one frame of 10 MB, fed in reads of 1024 bytes, beside a plain loop that finds the same frames with
// memchr over the whole stream in one buffer. Bytes a second of each; the framer must stay linear in
// the stream (no erase of the buffer per frame).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/connectors/ZeredIClient.h"

namespace {

constexpr std::size_t kRead = 1024;

std::string Stream(int frames, std::size_t payload) {
    std::string stream;
    const std::string body(payload, 'x');
    for (int i = 0; i < frames; ++i)
        stream += std::string(1, '\x1d') + std::to_string(body.size()) + '\x1c' + body;
    return stream;
}

const std::string& Small() {
    static const std::string stream = Stream(100000, 180);
    return stream;
}
const std::string& Large() {
    static const std::string stream = Stream(1, 10u * 1000 * 1000);
    return stream;
}
const std::string& StreamOf(int which) { return which == 0 ? Small() : Large(); }

void Frames_Ours(benchmark::State& state) {
    const std::string& stream = StreamOf(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        ZeredIClient::MessageFramer framer;
        std::vector<std::string> messages;
        found = 0;
        for (std::size_t at = 0; at < stream.size(); at += kRead) {
            framer.SplitFrames(stream.data() + at, std::min(kRead, stream.size() - at), messages);
            found += messages.size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["frames"] = static_cast<double>(found);
}

// The peer: the whole stream at hand, each frame found with memchr and copied out.
void Frames_Peer(benchmark::State& state) {
    const std::string& stream = StreamOf(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> messages;
        const char* at = stream.data();
        const char* end = at + stream.size();
        while (at < end) {
            const char* start = static_cast<const char*>(std::memchr(at, '\x1d', end - at));
            if (!start) break;
            const char* mark = static_cast<const char*>(std::memchr(start, '\x1c', end - start));
            if (!mark) break;
            std::size_t length = 0;
            for (const char* d = start + 1; d < mark; ++d) length = length * 10 + static_cast<std::size_t>(*d - '0');
            messages.emplace_back(mark + 1, length);
            at = mark + 1 + length;
        }
        found = messages.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["frames"] = static_cast<double>(found);
}

// 0: 10^5 frames of 180 bytes; 1: one frame of 10 MB.
BENCHMARK(Frames_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Frames_Peer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
