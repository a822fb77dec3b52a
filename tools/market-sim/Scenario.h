#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tables.h"

namespace market_sim {

// One line of a scenario file, played in order once the client's login is accepted. Data lines
// are not played: they are the tables' rows when the simulator starts.
struct SStep {
    enum Kind {
        Frame,
        Pause,
        Status,
        Ping,
        Compress,
        Close,
        Insert,
        Change,
        Partial,
        Delete,
        Clear,
        AwaitLoad,
        Start,
        Refuse,
        Data,
        Repeat,
        Follow
    };
    // The key of an insert written "+": the table's next key when the row is played.
    static constexpr std::int64_t kNextKey = INT64_MIN;
    SStep(Kind k, std::string b = {}, int n = 0) : kind(k), bytes(std::move(b)), number(n) {}
    Kind kind;
    std::string bytes;  // Frame: the wire bytes; Status and Refuse: the detail text (CP1251)
    int number = 0;     // Pause: milliseconds; Status: the status code
    // Start: the table, as if the client had started the table it loaded. The row steps and Data: the table,
    // the row's key and its fields by number (CP1251). Refuse: not played but held for the whole session:
    // an insert or change of the table whose fields have these values is answered with status 507 and
    // the text, and nothing is stored. Repeat: the steps after it play again and again. Follow: the
    // table whose positions follow, `bytes` the positions table they follow.
    std::string table;
    std::int64_t key = 0;
    SFields fields;
};

// Frame notation of scenario files and of the simulator's log: '|' FS, '^' GS, '~' RS, '`' US, and
// \xHH for any byte (so \x7C is a literal '|', \\ a backslash). Text is UTF-8 and goes out in CP1251.
// Throws std::runtime_error on a malformed escape.
std::string DecodeFrame(const std::string& notation);
std::string EncodeFrame(const std::string& wire);

// A value "{now+N}" (or "{now-N}", "{now}") is the local time N seconds from when the row is played,
// "%Y.%m.%d %H:%M:%S"; any other value as it stands.
std::string ExpandTime(const std::string& value);

// Whether a refusal step takes a row request of that table with those fields.
bool Refuses(const SStep& refusal, const std::string& table, const SFields& fields);

// Throws std::runtime_error naming the line of the first fault.
std::vector<SStep> ParseScenario(const std::string& text);

}  // namespace market_sim
