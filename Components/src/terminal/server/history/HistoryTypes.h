#pragma once
// The history request record, the row layouts of history answers and the blocks they travel in.

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/foundation/TimeHelpers.h"
#include "terminal/tables/values/VarType.h"

class CHistoryConsumer;

struct SHistoryCondition {
    std::int32_t column = 0;
    std::string op;
    CVarType value;
};

// Kinds: 0 ticks, 1 minute candles (table "__MIN"), 2 daily candles ("__DAILY"), 3 quotes, 4 trades,
// 5 last-deal volumes, 6 whole rows, 7 whole rows by conditions only, 8 whole rows with a header row
// (charts). A copy is always a full copy.
struct SHistoryRequest {
    std::int32_t number = 0;
    std::uint32_t kind = 1;
    std::string instrument;
    std::string table;
    std::uint32_t columnMask = 0;
    TimeValue from = 0;  // 0: open on that side
    TimeValue to = 0;
    std::int32_t timeFrom = 0;  // seconds since midnight, kind 8 only
    std::int32_t timeTo = 0;
    bool split = false;
    CHistoryConsumer* consumer = nullptr;
    std::int32_t partsOutstanding = 0;
    std::vector<SHistoryCondition> conditions;
    std::vector<std::int32_t> columns;
    std::string cacheKey;
    std::string board;
};

// Every layout starts with the row key and the row's time.
struct SHistoryTick {
    std::int64_t key;
    TimeValue time;
    double price;
    std::int32_t volume;
};

struct SHistoryCandle {
    std::int64_t key;
    TimeValue time;
    double last;
    double open;
    double max;
    double min;
    std::int32_t volume;
};

struct SHistoryQuote {
    std::int64_t key;
    TimeValue time;
    double last;
    double bid;
    double ask;
    std::int32_t volume;
};

struct SHistoryTrade {
    std::int64_t key;
    TimeValue time;
    double price;
    std::int32_t buySell;
    double yield;
    std::int32_t volume;
    char bank[31];
    char marketMaker[13];
    char board[8];
};

struct SHistoryLastVolume {
    std::int64_t key;
    TimeValue time;
    double price;
    std::int32_t lastLots;
    std::int32_t lastRubles;
};

struct SHistoryRow {
    std::int64_t key = 0;
    TimeValue time = 0;
    std::vector<CVarType> values;
};

enum EHistoryLayout : std::int32_t {
    kHistoryTicks = 0,
    kHistoryCandles = 1,
    kHistoryQuotes = 3,
    kHistoryTrades = 4,
    kHistoryLastVolumes = 5,
    kHistoryRows = 7,
};

// A block belongs to its sender and is valid only during the call that hands it over.
struct SHistoryRows {
    std::int32_t type = kHistoryRows;
    std::int32_t count = 0;
    const void* rows = nullptr;

    template <class T>
    const T& At(int index) const {
        return static_cast<const T*>(rows)[index];
    }
};

// The most rows one block carries; longer answers come in several blocks.
constexpr int kHistoryBlockRows = 256;
