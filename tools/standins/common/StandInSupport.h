#pragma once
// What our stand-ins of outside libraries share on their test side: numbers read in the C format
// whatever the locale, and the texts they were handed copied out for the test.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

// 0 for a text that is no number.
inline double Number(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return value;
}

// Whether the whole text is a decimal number in the C format (digits, at most one point, a leading
// minus), as the outside libraries read their figures.
inline bool IsDecimal(const std::string& text) {
    std::size_t digits = 0, points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!(c == '-' && i == 0))
            return false;
    }
    return digits > 0 && points <= 1;
}

inline bool IsWhole(const std::string& text) {
    return IsDecimal(text) && text.find('.') == std::string::npos;
}

// Whether a price is a whole number of steps; a step that is no positive number holds any price.
inline bool OnStep(const std::string& price, const std::string& step) {
    const double s = Number(step);
    if (!(s > 0)) return true;
    const double steps = Number(price) / s;
    const double nearest = static_cast<double>(static_cast<long long>(steps + (steps < 0 ? -0.5 : 0.5)));
    return std::abs(steps - nearest) <= 1e-7 * std::max(1.0, std::abs(steps));
}

// The texts one a line into the buffer (up to size - 1, zero-terminated); the length the whole needs.
inline int CopyLines(const std::vector<std::string>& texts, char* buffer, int size) {
    std::string all;
    for (const std::string& text : texts) all += text + "\n";
    if (buffer && size > 0) {
        const std::size_t n = std::min(all.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, all.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(all.size()) + 1;
}

// One line of a script, its fields as written ("|" between them).
using Command = std::vector<std::string>;

inline Command Split(const std::string& line) {
    Command fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '|')) fields.push_back(field);
    if (!line.empty() && line.back() == '|') fields.emplace_back();
    return fields;
}

// At most `fields` fields, the last holding the rest of the line (a document with bars of its own).
inline Command SplitFirst(const std::string& line, std::size_t fields) {
    Command c;
    std::size_t at = 0;
    while (c.size() + 1 < fields) {
        const auto bar = line.find('|', at);
        if (bar == std::string::npos) break;
        c.push_back(line.substr(at, bar - at));
        at = bar + 1;
    }
    c.push_back(line.substr(at));
    return c;
}

// The commands of a script, blank lines and "#" comments passed over; 0, or the number of the first
// line whose command is unknown or has fewer fields than `arity` says (nothing read then). With
// `restInLast` a command has no more fields than that, its last one the rest of the line.
inline int ParseScript(const std::string& script, const std::map<std::string, std::size_t>& arity,
                       std::vector<Command>& commands, bool restInLast = false) {
    std::vector<Command> read;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto fields = arity.find(line.substr(0, line.find('|')));
        if (fields == arity.end()) return number;
        Command c = restInLast ? SplitFirst(line, fields->second) : Split(line);
        if (c.size() < fields->second) return number;
        read.push_back(std::move(c));
    }
    commands.insert(commands.end(), read.begin(), read.end());
    return 0;
}

// 1 once the stand-in's thread has nothing queued and is not busy, 0 when `timeoutMs` passed first;
// `state` has its lock, the condition `idle` it signals, its `queue` and `busy`.
template <class State>
int WaitIdle(State& state, int timeoutMs) {
    std::unique_lock<std::mutex> held(state.lock);
    return state.idle.wait_for(held, std::chrono::milliseconds(timeoutMs),
                               [&] { return state.queue.empty() && !state.busy; })
               ? 1
               : 0;
}

}  // namespace standin
