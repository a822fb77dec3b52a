// History at rows per second: the decoding of a 10^6-row candle answer and of the same rows as a
// chart's whole rows with header, and a chart's reopen from the disk cache of a year of minute
// candles. Each beside a peer doing the same work plainly (split the frame at its separators and read
// the numbers into a vector; read the file's lines with fgets and strtod). The run ends with the
// ratio of ours to the peer (the chart rows have no peer of their own).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "common/BenchController.h"
#include "common/RatioReporter.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/server/history/HistoryStore.h"

namespace {

constexpr int kRows = 1000000;
// A million rows make 3333 full messages and a last one of 100 rows.
constexpr int kRowsPerMessage = 300;
constexpr int kYearDays = 365;
// Minutes 0 to 524 counted from 10:00, so a day's last candle is at 18:44.
constexpr int kMinutesPerDay = 525;

// The num attributes are the column numbers that AnswerFrames writes, the requests list in their
// columns and the peer switches on.
const char* const kCatalog = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1"><acronyms>
<I_KEY fieldtype="22"/><I_SECCODE fieldtype="2" length="12"/><I_DATE fieldtype="2" length="10"/>
<I_TIME fieldtype="2" length="8"/><I_OPEN fieldtype="11"/><I_MAX fieldtype="11"/><I_MIN fieldtype="11"/>
<I_LAST fieldtype="11"/><I_LASTVOLLOT fieldtype="9"/>
</acronyms><tables>
<CANDLES__MIN type="7"><struct><I_KEY num="0"/><I_SECCODE num="1"/><I_DATE num="2"/><I_TIME num="3"/>
<I_OPEN num="4"/><I_MAX num="5"/><I_MIN num="6"/><I_LAST num="7"/><I_LASTVOLLOT num="8"/></struct></CANDLES__MIN>
</tables></catalog>)";

// Adds up the row counts and keeps no rows, so the consumer's own work hardly weighs on the
// decoding time.
class CCounter : public CHistoryConsumer {
public:
    using CHistoryConsumer::CHistoryConsumer;
    void OnHistoryRows(const SHistoryRequest&, const SHistoryRows& rows) override { count += rows.count; }
    void OnHistoryEnd(const SHistoryRequest&) override {}
    long count = 0;
};

// The answer frames of request 1: minute candles, 300 rows a message.
std::vector<std::string> AnswerFrames() {
    std::vector<std::string> frames;
    // The inner loop advances row, so the outer one has no step of its own; the check against
    // kRows in both ends the last message early.
    for (int row = 0; row < kRows;) {
        CRequestText text(kRowsPerMessage * 80);
        text.Fs("220").Gs("CANDLES__MIN").Us("1");
        for (int i = 0; i < kRowsPerMessage && row < kRows; ++i, ++row) {
            // Row 524 gives 18:44:00 and row 525 starts again at 10:00:00. The date stays the
            // same, so times repeat while the key in column 0 goes on growing.
            const int minute = row % kMinutesPerDay;
            char time[16];
            std::snprintf(time, sizeof time, "%02d:%02d:00", 10 + minute / 60, minute % 60);
            // Prices run from 100.25 to 196.25 and repeat every 97 rows.
            const std::string price = std::to_string(100 + row % 97) + ".25";
            // Each field is its column number followed by its value. Column 1, the security code,
            // is left out; 4 to 7 share one price, and 8 cycles through 0 to 49.
            text.Gs(nullptr).Rs("0").UsNumber(row + 1, true).Rs("2").Us("05.03.2024").Rs("3").Us(time);
            text.Rs("4").Us(price).Rs("5").Us(price).Rs("6").Us(price).Rs("7").Us(price).Rs("8").UsNumber(
                row % 50, true);
        }
        frames.push_back(text.Fs(nullptr).GetText());
    }
    return frames;
}

// Built on the first call and shared by ours and the peer, so both decode the same bytes. Both
// call it before their timed loops.
const std::vector<std::string>& Frames() {
    static const std::vector<std::string> frames = AnswerFrames();
    return frames;
}

// Feeds the same frames to a request of the given kind; kinds 1 and 8 differ here just in the
// request's kind and table name.
void Decode(benchmark::State& state, std::uint32_t kind) {
    CBenchController controller(kCatalog);
    CHistoryProvider provider(controller);
    // Declared after the provider it is built on, so it is destroyed first.
    CCounter consumer(&provider);
    SHistoryRequest request;
    request.kind = kind;
    request.table = kind == 1 ? "CANDLES" : "CANDLES__MIN";
    // Open, max, min, last and volume by their catalog numbers.
    request.columns = {4, 5, 6, 7, 8};
    // The request has to be made before the answers are fed in, as they belong to it.
    consumer.RequestHistory(request);
    std::vector<QvComm2::CMessage*> messages;
    for (const std::string& frame : Frames())
        messages.push_back(new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size())));
    for (auto _ : state) {
        for (QvComm2::CMessage* message : messages) provider.ProcessAnswer(*message);
    }
    benchmark::DoNotOptimize(consumer.count);
    for (QvComm2::CMessage* message : messages) message->Release();
    state.SetItemsProcessed(state.iterations() * kRows);
}

void DecodeCandles_Ours(benchmark::State& state) { Decode(state, 1); }
void DecodeChartRows_Ours(benchmark::State& state) { Decode(state, 8); }

// The numbers of one row. The date is kept as day, month, year and the time as hour, minute,
// second, in the order the text has them.
struct SPeerCandle {
    long long key;
    int date[3];
    int time[3];
    double open, max, min, last;
    int volume;
};

// The same frames split at their separator bytes, the numbers read into a vector.
void DecodeCandles_Peer(benchmark::State& state) {
    const std::vector<std::string>& frames = Frames();
    // Kept outside the loop: clear leaves the capacity, so later passes don't pay for growing the
    // vector again.
    std::vector<SPeerCandle> rows;
    for (auto _ : state) {
        rows.clear();
        for (const std::string& frame : frames) {
            // No case matches -1, so a value that comes before the frame's first column number is
            // dropped.
            int column = -1;
            SPeerCandle* row = nullptr;
            const char* p = frame.data();
            const char* end = p + frame.size();
            while (p < end) {
                // Each turn takes one separator byte and then the text up to the next byte in 0x1C
                // to 0x1F; the separator tells what that text is.
                const char separator = *p++;
                const char* start = p;
                while (p < end && (*p < 0x1C || *p > 0x1F)) ++p;
                if (separator == 0x1D) {
                    // The pointer holds until the next emplace_back, which may move the rows, and
                    // it is replaced right there. The new row starts zeroed, so columns that don't
                    // come stay 0.
                    row = &rows.emplace_back();
                } else if (separator == 0x1E) {
                    // The text isn't cut out or terminated: atoi and the other readers stop at the
                    // separator that follows, or at the string's closing null at the end of the
                    // frame.
                    column = std::atoi(start);
                } else if (separator == 0x1F && row) {
                    switch (column) {
                        case 0:
                            row->key = std::atoll(start);
                            break;
                        case 2:
                            // "05.03.2024" becomes 5, 3, 2024.
                            std::sscanf(start, "%d.%d.%d", &row->date[0], &row->date[1], &row->date[2]);
                            break;
                        case 3:
                            std::sscanf(start, "%d:%d:%d", &row->time[0], &row->time[1], &row->time[2]);
                            break;
                        case 4:
                            row->open = std::strtod(start, nullptr);
                            break;
                        case 5:
                            row->max = std::strtod(start, nullptr);
                            break;
                        case 6:
                            row->min = std::strtod(start, nullptr);
                            break;
                        case 7:
                            row->last = std::strtod(start, nullptr);
                            break;
                        case 8:
                            row->volume = std::atoi(start);
                            break;
                        default:
                            break;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A year of minute candles in one cache file.
struct SYearFile {
    // The process id in the name keeps runs at the same time out of each other's files. The folder
    // is declared before the store, which is built from it.
    std::string folder = "/tmp/tessamar-history-bench-" + std::to_string(::getpid()) + "/";
    CCacheImpl store{folder};
    SHistoryRequest request;
    std::size_t rows = 0;

    SYearFile() {
        // The year ends where today starts, so the day still running has no part in it.
        const TimeValue today = GetDayStart(std::time(nullptr));
        TimeValue first = today;
        // Goes back from day start to day start, as the filling loop below goes forward, without
        // assuming that a day has 86400 seconds.
        for (int d = 0; d < kYearDays; ++d) first = GetPreviousDayStart(first);
        request.kind = 8;
        request.number = 1;
        request.table = "CANDLES__MIN";
        request.cacheKey = "SBER";
        request.columns = {4, 5, 6, 7, 8};
        request.from = first;
        // The last second before today starts.
        request.to = today - 1;
        // Row 0 is left empty for the header; the candles start at index 1.
        std::vector<SHistoryRow> block(1);
        for (TimeValue day = first; day < today; day = GetNextDayStart(day))
            for (int m = 0; m < kMinutesPerDay; ++m) {
                SHistoryRow& row = block.emplace_back();
                // 36000 seconds are ten hours, so m = 0 is 10:00 and m = 524 is 18:44.
                row.time = day + 36000 + m * 60;
                const double price = 100 + m % 97 + 0.25;
                // The values stand in the order of request.columns: open, max, min, last, volume.
                row.values = {CVarType(price), CVarType(price + 1), CVarType(price - 1), CVarType(price),
                              CVarType(static_cast<long long>(m % 50))};
            }
        // Candles without the header row: 365 * 525 = 191625.
        rows = block.size() - 1;
        store.Append(request,
                     SHistoryRows{kHistoryRows, static_cast<std::int32_t>(block.size()), block.data()});
        // Writes what was appended, so the file is there for both reopen benchmarks, the peer's
        // fopen included.
        store.Write(request);
    }
    ~SYearFile() {
        // The file goes first, since rmdir removes just an empty folder.
        store.DeleteFile(request);
        ::rmdir(folder.c_str());
    }
};

// Made on first use, before the caller's timed loop, and shared by both reopen benchmarks; its
// destructor removes the file when the program ends.
SYearFile& Year() {
    static SYearFile year;
    return year;
}

void ReopenYear_Ours(benchmark::State& state) {
    SYearFile& year = Year();
    for (auto _ : state) {
        // A new block each pass, so no rows are left over from the pass before.
        SHistoryBlock block;
        year.store.Load(year.request, block);
        benchmark::DoNotOptimize(block.rows.data());
        // The loaded block has the header row too, hence the + 1. A load that comes up short ends
        // the benchmark with an error and isn't reported as a fast time.
        if (block.rows.size() != year.rows + 1) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(year.rows));
}

// The same file read plainly: past the header, each line's numbers into a vector of rows.
void ReopenYear_Peer(benchmark::State& state) {
    SYearFile& year = Year();
    const std::string path = year.store.GetFilePath(year.request);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // The lines of candles begin after a header of fixed size.
        std::fseek(file, static_cast<long>(kHistoryHeaderSize), SEEK_SET);
        std::vector<SHistoryRow> rows;
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            char* p = line;
            SHistoryRow& row = rows.emplace_back();
            // Each call leaves p behind the number it read, and the next skips the blanks before
            // its own. The line holds the time, four prices and the volume, in that order.
            row.time = std::strtoll(p, &p, 10);
            for (int i = 0; i < 4; ++i) row.values.emplace_back(std::strtod(p, &p));
            row.values.emplace_back(static_cast<long long>(std::strtoll(p, &p, 10)));
        }
        std::fclose(file);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(year.rows));
}

BENCHMARK(DecodeCandles_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeChartRows_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeCandles_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenYear_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenYear_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
