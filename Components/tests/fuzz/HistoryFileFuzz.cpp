// Feeds the history cache arbitrary files: the input's first line is the index text (padded to the
// header block), the rest the data lines. Reading must give rows or a clear error; rows read back are
// written to a new file, which must read back the same.

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ios>
#include <stdexcept>
#include <string>

#include "terminal/server/history/HistoryStore.h"

namespace {

// The file keeps numbers, not their types: a whole last value reads back as an integer.
bool Same(const SHistoryBlock& a, const SHistoryBlock& b) {
    if (a.rows.size() != b.rows.size()) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].time != b.rows[i].time || a.rows[i].values.size() != b.rows[i].values.size())
            return false;
        for (std::size_t j = 0; j < a.rows[i].values.size(); ++j) {
            const CVarType& x = a.rows[i].values[j];
            const CVarType& y = b.rows[i].values[j];
            if (x.IsEmpty() != y.IsEmpty()) return false;
            const double dx = x.GetDouble(), dy = y.GetDouble();
            if (dx != dy && !(std::isnan(dx) && std::isnan(dy))) return false;
        }
    }
    return true;
}

std::string ReadAll(const std::string& path) {
    std::string text;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return text;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) text.append(buffer, n);
    std::fclose(in);
    return text;
}

// The rows written to the folder's file and read back.
SHistoryBlock WriteAndRead(const std::string& folder, const SHistoryRequest& request,
                           const SHistoryBlock& rows) {
    CCacheImpl store(folder);
    std::remove(store.GetFilePath(request).c_str());
    store.Append(request, rows.View());
    store.Write(request);
    SHistoryBlock read;
    try {
        store.Load(request, read);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "a written file does not read back: %s\n", e.what());
        __builtin_trap();
    }
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Day starts of the corpus are UTC midnights.
    static const bool zone = [] { return setenv("TZ", "UTC", 1) == 0; }();
    (void)zone;
    static const std::string folder = "/tmp/history-fuzz-" + std::to_string(getpid()) + "/";
    static const std::string again = folder.substr(0, folder.size() - 1) + "-again/";
    static const std::string third = folder.substr(0, folder.size() - 1) + "-third/";
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    std::string header = input.substr(0, end);
    if (header.size() > kHistoryHeaderSize - 1) return 0;
    header.resize(kHistoryHeaderSize - 1, ' ');
    header += '\n';
    if (end != std::string::npos) header += input.substr(end + 1);

    SHistoryRequest request;
    request.kind = 8;
    request.number = 1;
    request.table = "T";
    request.cacheKey = "K";
    request.columns = {4, 5, 6};
    CCacheImpl store(folder);
    std::remove(store.GetFilePath(request).c_str());
    ::mkdir(folder.c_str(), 0700);
    FILE* out = std::fopen(store.GetFilePath(request).c_str(), "wb");
    if (!out) return 0;
    std::fwrite(header.data(), 1, header.size(), out);
    std::fclose(out);

    const auto [first, last] = store.GetCachedRange(request);
    if (first <= 0) return 0;
    request.from = first;
    SHistoryBlock block;
    try {
        store.Load(request, block);
    } catch (const std::runtime_error&) {
        return 0;
    } catch (const std::ios_base::failure&) {
        return 0;
    }
    // Only rows in time order from the first indexed day are what a writer makes.
    for (std::size_t i = 2; i < block.rows.size(); ++i)
        if (block.rows[i].time < block.rows[i - 1].time) return 0;
    if (block.rows.size() > 1 && GetDayStart(block.rows[1].time) != first) return 0;

    const SHistoryBlock read = WriteAndRead(again, request, block);
    WriteAndRead(third, request, read);
    const CCacheImpl second(again), rewritten(third);
    if (ReadAll(second.GetFilePath(request)) != ReadAll(rewritten.GetFilePath(request))) {
        std::fprintf(stderr, "a file read back and written again is other bytes\n");
        __builtin_trap();
    }
    // Today's rows and later are never written.
    SHistoryBlock expected;
    expected.rows.push_back(block.rows[0]);
    const TimeValue today = GetDayStart(static_cast<TimeValue>(std::time(nullptr)));
    for (std::size_t i = 1; i < block.rows.size() && block.rows[i].time < today; ++i)
        expected.rows.push_back(block.rows[i]);
    if (!Same(expected, read)) {
        std::fprintf(stderr, "the rows written do not read back as they were\n");
        __builtin_trap();
    }
    return 0;
}
