// Frame parsing beside a peer on the same bytes: a plain field splitter that finds each frame with
// memchr, copies it into one owned block with its field table and reads the code with
// std::from_chars. Inflating is measured alone.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/RatioReporter.h"
#include "terminal/protocol/comm/FilterStreams.h"
#include "terminal/protocol/comm/MessageReader.h"
#include "terminal/protocol/controller/CommMessage.h"

namespace {

constexpr std::size_t kStreamBytes = 8u << 20;

// The socket's role: hands out a fixed byte stream in reads of at most 64 KiB.
class CMemoryStream : public QvComm2::CInputStream {
public:
    explicit CMemoryStream(const std::string& bytes) : m_bytes(&bytes) {}
    int Read(char* buffer, int capacity, HANDLE) override {
        std::size_t n = m_bytes->size() - m_position;
        if (n > static_cast<std::size_t>(capacity)) n = static_cast<std::size_t>(capacity);
        if (n > 65536) n = 65536;
        std::memcpy(buffer, m_bytes->data() + m_position, n);
        m_position += n;
        m_total += static_cast<LONG>(n);
        return static_cast<int>(n);
    }

private:
    const std::string* m_bytes;
    std::size_t m_position = 0;
};

// A 20-byte ping-sized frame: FS "100" GS "50" GS text FS.
std::string SmallFrames() {
    const std::string frame = std::string("\034100\03550\035") + "12:00:00.123" + "\x1c";
    std::string out;
    while (out.size() + frame.size() <= kStreamBytes) out += frame;
    return out;
}

// 64 KiB snapshot frames: rows of fields, RS before each row and US between its fields.
std::string SnapshotFrames() {
    std::string frame = "\034201\035SECURITIES";
    for (int row = 0; frame.size() < 65536 - 64; ++row) {
        frame += '\x1e';
        frame += std::to_string(row);
        frame += "\037SBER\037TQBR\037";
        frame += std::to_string(25000 + row % 997);
        frame += "\0371000\037-";
    }
    frame.resize(65535, 'x');
    frame += '\x1c';
    std::string out;
    while (out.size() + frame.size() <= kStreamBytes) out += frame;
    return out;
}

// The server's compressed form: every frame flushed into its own blocks.
std::string Compress(const std::string& frames, std::size_t frameSize) {
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::string out;
    std::string chunk(frameSize * 2 + 1024, '\0');
    for (std::size_t at = 0; at < frames.size(); at += frameSize) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(frames.data() + at));
        z.avail_in = static_cast<uInt>(frameSize);
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        deflate(&z, Z_SYNC_FLUSH);
        const std::size_t n = chunk.size() - z.avail_out;
        for (std::size_t i = 0; i < n; i += 65535) {
            const std::size_t len = n - i < 65535 ? n - i : 65535;
            out += static_cast<char>(len >> 8);
            out += static_cast<char>(len & 0xFF);
            out.append(chunk, i, len);
        }
    }
    deflateEnd(&z);
    return out;
}

void Report(benchmark::State& state, std::size_t messages, std::size_t bytes) {
    state.SetItemsProcessed(static_cast<int64_t>(messages));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// As the connection thread does: each read's messages into one batch, in the batch's arena, the
// batch handed on (here: let go) when the read's messages are all taken.
void ParseFrames(benchmark::State& state, const std::string& stream) {
    std::size_t messages = 0;
    for (auto _ : state) {
        CMemoryStream source(stream);
        QvComm2::CMessageReader reader(source, nullptr, nullptr, nullptr);
        auto batch = std::make_unique<QvController::CCommMessageBatch>();
        // The stream delivers nothing at its end, which ends the loop.
        while (QvComm2::CMessage* m = reader.GetMessage(nullptr, false, &batch->GetArena())) {
            benchmark::DoNotOptimize(m->GetCode());
            batch->Add(*m);
            m->Release();
            ++messages;
            if (!reader.HasFrame()) batch = std::make_unique<QvController::CCommMessageBatch>();
        }
    }
    Report(state, messages, stream.size() * state.iterations());
}

bool IsSeparator(char c) { return static_cast<unsigned char>(c - 0x1c) < 4; }

// The peer's message: the frame's bytes and, behind them, the start of every field.
struct SPeerMessage {
    int fields;
    int code;
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    std::int32_t* Starts(int length) {
        return reinterpret_cast<std::int32_t*>(Bytes() + ((length + 3) & ~3));
    }
};

SPeerMessage* SplitFrame(const char* frame, int length) {
    int fields = 0;
    for (int i = 0; i < length - 1; ++i) fields += IsSeparator(frame[i]);
    auto* m = static_cast<SPeerMessage*>(
        std::malloc(sizeof(SPeerMessage) + ((length + 3) & ~3) + sizeof(std::int32_t) * (fields + 1)));
    m->fields = fields;
    char* bytes = m->Bytes();
    std::memcpy(bytes, frame, static_cast<std::size_t>(length));
    std::int32_t* starts = m->Starts(length);
    int field = 0;
    for (int i = 0; i < length - 1; ++i)
        if (IsSeparator(bytes[i])) starts[field++] = i + 1;
    starts[fields] = length;
    int code = 0;
    std::from_chars(bytes + starts[0], bytes + starts[1 < fields ? 1 : fields] - 1, code);
    m->code = code;
    return m;
}

void SplitFrames(benchmark::State& state, const std::string& stream) {
    std::size_t messages = 0;
    for (auto _ : state) {
        const char* p = stream.data();
        const char* end = p + stream.size();
        while (p < end) {
            const auto* close =
                static_cast<const char*>(std::memchr(p + 1, 0x1c, static_cast<std::size_t>(end - p - 1)));
            if (!close) break;
            SPeerMessage* m = SplitFrame(p, static_cast<int>(close - p + 1));
            benchmark::DoNotOptimize(m->code);
            std::free(m);
            ++messages;
            p = close + 1;
        }
    }
    Report(state, messages, stream.size() * state.iterations());
}

const std::string& Small() {
    static const std::string s = SmallFrames();
    return s;
}
const std::string& Snapshot() {
    static const std::string s = SnapshotFrames();
    return s;
}

void BM_Parse20ByteFrames_Ours(benchmark::State& state) { ParseFrames(state, Small()); }
void BM_Parse20ByteFrames_Peer(benchmark::State& state) { SplitFrames(state, Small()); }
void BM_Parse64KiBSnapshotFrames_Ours(benchmark::State& state) { ParseFrames(state, Snapshot()); }
void BM_Parse64KiBSnapshotFrames_Peer(benchmark::State& state) { SplitFrames(state, Snapshot()); }

void BM_Inflate64KiBSnapshotFrames(benchmark::State& state) {
    static const std::string compressed = Compress(Snapshot(), 65536);
    std::string out(65536, '\0');
    for (auto _ : state) {
        CMemoryStream source(compressed);
        QvComm2::CZlibFilterInputStream zlib(source);
        std::size_t produced = 0;
        while (produced < Snapshot().size())
            produced += static_cast<std::size_t>(zlib.Read(out.data(), 65536, nullptr));
        benchmark::DoNotOptimize(produced);
    }
    state.counters["ratio"] = static_cast<double>(Snapshot().size()) / static_cast<double>(compressed.size());
    Report(state, 0, Snapshot().size() * state.iterations());
}

}  // namespace

BENCHMARK(BM_Parse20ByteFrames_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse20ByteFrames_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse64KiBSnapshotFrames_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse64KiBSnapshotFrames_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate64KiBSnapshotFrames)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_RATIOS()
