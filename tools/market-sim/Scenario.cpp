/*
 * Turns the text of a scenario into the steps a session plays, and translates between the readable
 * frame notation and wire bytes. The parser takes one line at a time, picks the step by its first
 * word and stops at the first fault with an exception. Values are decoded to CP1251 while parsing,
 * so a bad escape or a stray separator shows up before anything is played. Relative dates are
 * resolved while parsing too, but relative moments only for data lines; in the other row steps
 * they stay as text. A refusal step is matched against a client's request by its table and field
 * values.
 */
#include "Scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>

#include "platform/text/Text.h"

namespace market_sim {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole text must be a number of zero or more: "12ms" stops after 2 of its 4 characters and is
// refused. Empty and overflowing texts make stoi throw and end in the same error.
int ParseNumber(const std::string& text, int lineNumber) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < 0)
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": not a number: " + text);
    return value;
}

std::string Trim(const std::string& s) {
    // The '\r' lets a file with CRLF line ends read like any other.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// "{head}", "{head+N}" or "{head-N}": true with N (0 for none) in `offset`.
bool ReadOffset(const std::string& value, const std::string& head, long long& offset) {
    const std::string open = "{" + head;
    // An empty value fails the first test, so back() is not reached for it. For "{today+3}" with
    // the head "today" the text left between head and brace is "+3".
    if (value.rfind(open, 0) != 0 || value.back() != '}') return false;
    const std::string text = value.substr(open.size(), value.size() - open.size() - 1);
    offset = 0;
    if (text.empty()) return true;
    std::size_t used = 0;
    try {
        offset = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // A sign is required and the number must reach the brace, so "{now5}" and "{now+5s}" stay
    // ordinary values. `offset` may have been set even so; callers use it only on true.
    return (text[0] == '+' || text[0] == '-') && used == text.size();
}

// "{today}", "{today+N}" or "{today-N}": that local date as dd.mm.yyyy, so that a demo's dates hold
// whenever it runs; any other value as it stands.
std::string ExpandDate(const std::string& value) {
    long long days = 0;
    if (!ReadOffset(value, "today", days)) return value;
    const std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    // Noon keeps the date right when a clock change between the two days shifts the result by an
    // hour.
    date.tm_hour = 12;
    date.tm_mday += static_cast<int>(days);
    // mktime carries an overflowing day into the next month: 31 January plus 1 is day 32, which
    // becomes 1 February.
    std::mktime(&date);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &date);
    return text;
}

// "{time}", "{time+N}" or "{time-N}": the local time of day N seconds from now, hh:mm:ss, kept within
// today, so that a demo's trades of the day lie before the moment it starts whenever that is; any
// other value as it stands.
std::string ExpandClock(const std::string& value) {
    long long seconds = 0;
    if (!ReadOffset(value, "time", seconds)) return value;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long long ofDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // Ten minutes past midnight is second 600, so "{time-900}" gives -300 and is held at 00:00:00
    // instead of falling into yesterday.
    const long long at = std::clamp<long long>(ofDay + seconds, 0, 24 * 3600 - 1);
    char text[32];
    // Second 3725 prints as 01:02:05: 3725 / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is 5.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", at / 3600, at / 60 % 60, at % 60);
    return text;
}

// TABLE [KEY [NUM=VALUE]...]: the key for every row step but clear, fields for the ones that carry
// a row. Values are in the frame notation and may not hold a separator.
template <class Fail>
void ParseRow(SStep& step, const std::string& text, Fail&& fail) {
    // Words are split before they are decoded, so a space inside a value has to be written \x20.
    // `fail` must throw: the code after each check relies on it, beginning with words[0].
    const std::vector<std::string> words = Words(text);
    const bool keyed = step.kind != SStep::Clear;
    const bool withFields = keyed && step.kind != SStep::Delete;
    if (words.empty()) fail("a table name is missing");
    step.table = words[0];
    if (!keyed) {
        if (words.size() != 1) fail("clear takes the table alone");
        return;
    }
    if (words.size() < 2) fail("a row key is missing");
    std::size_t used = 0;
    // Only an insert may leave its key to the table. `used` is set to the word's length so that
    // the check shared with written keys passes; for the other steps "+" fails as a number.
    if (words[1] == "+" && step.kind == SStep::Insert) {
        step.key = SStep::kNextKey;
        used = 1;
    } else {
        try {
            step.key = std::stoll(words[1], &used);
        } catch (const std::exception&) {
            used = 0;
        }
    }
    if (used == 0 || used != words[1].size()) fail("not a row key: " + words[1]);
    if (!withFields && words.size() > 2) fail("delete takes the table and the key");
    for (std::size_t i = 2; i < words.size(); ++i) {
        const auto equals = words[i].find('=');
        std::size_t length = 0;
        // The -1 catches a word such as "=5": stoi throws on the empty number, and length and
        // `equals` are then both 0, so only the negative number shows the fault.
        int number = -1;
        try {
            number = std::stoi(words[i].substr(0, equals), &length);
        } catch (const std::exception&) {
            length = 0;
        }
        // The number must fill everything before the '=': "12=abc" has 2 for both `equals` and
        // `length`, while "1x=abc" reads 1 character of 2 and is refused.
        if (equals == std::string::npos || length != equals || number < 0) fail("not NUM=VALUE: " + words[i]);
        std::string value;
        try {
            value = DecodeFrame(words[i].substr(equals + 1));
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
        // This runs on decoded bytes, so it catches a bare '|' as well as an escaped \x1c. Either
        // would split the field once it is in a frame.
        for (const char c : value)
            if (c == 0 || (c >= 0x1c && c <= 0x1f)) fail("separator in a value: " + words[i]);
        // A data line is read once, as the simulator starts: its moments are of that start.
        step.fields[number] =
            step.kind == SStep::Data ? ExpandClock(ExpandTime(ExpandDate(value))) : ExpandDate(value);
    }
}

}  // namespace

std::string ExpandTime(const std::string& value) {
    long long seconds = 0;
    if (!ReadOffset(value, "now", seconds)) return value;
    // The offset is added before the split into local fields, so it carries over midnight, month
    // ends and clock changes.
    const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &local);
    return text;
}

std::string DecodeFrame(const std::string& notation) {
    // Escapes first on the UTF-8 text, so an escaped byte is never taken for part of a character.
    std::string out;
    std::string text;
    // Text is gathered and converted in runs, so the bytes of a multibyte character reach the
    // conversion together. Each separator or escape flushes first to keep the output in order.
    auto flush = [&] {
        out += platform::text::Utf8ToCp1251(text);
        text.clear();
    };
    for (std::size_t i = 0; i < notation.size(); ++i) {
        const char c = notation[i];
        switch (c) {
            case '|':
                flush();
                out += '\x1c';
                break;
            case '^':
                flush();
                out += '\x1d';
                break;
            case '~':
                flush();
                out += '\x1e';
                break;
            case '`':
                flush();
                out += '\x1f';
                break;
            case '\\': {
                flush();
                if (i + 1 < notation.size() && notation[i + 1] == '\\') {
                    out += '\\';
                    ++i;
                    break;
                }
                // An escape takes four characters, so the last hex digit at i + 3 must still be
                // inside the text. A short or non-hex escape leaves a digit at -1 and throws.
                const bool hex = i + 3 < notation.size() && notation[i + 1] == 'x';
                const int hi = hex ? HexDigit(notation[i + 2]) : -1;
                const int lo = hex ? HexDigit(notation[i + 3]) : -1;
                if (hi < 0 || lo < 0) throw std::runtime_error("bad escape at " + notation.substr(i, 4));
                // The byte goes straight to the output, past the conversion and the separator
                // cases: "\x7C" is 7 * 16 + 12 = 124, a literal '|' rather than a field separator.
                out += static_cast<char>(hi * 16 + lo);
                // Three characters are skipped here and the loop's own step takes the fourth.
                i += 3;
                break;
            }
            default:
                text += c;
        }
    }
    // Text after the last separator or escape is still waiting to be converted.
    flush();
    return out;
}

// Characters that mean something in the notation are written as hex, so DecodeFrame gives back the
// same byte instead of a separator; a backslash becomes \x5C, not a doubled one.
std::string EncodeFrame(const std::string& wire) {
    std::string out;
    for (const char c : wire) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '\x1c':
                out += '|';
                break;
            case '\x1d':
                out += '^';
                break;
            case '\x1e':
                out += '~';
                break;
            case '\x1f':
                out += '`';
                break;
            case '|':
            case '^':
            case '~':
            case '`':
            case '\\': {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
                break;
            }
            default:
                // The unsigned copy matters: as a signed char, Cyrillic bytes from 0x80 up would
                // be negative and taken for control bytes. A line feed becomes \x0A, so a frame
                // stays on one line.
                if (b < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", b);
                    out += hex;
                } else {
                    // One byte at a time is enough because each CP1251 character is a single byte.
                    out += platform::text::Cp1251ToUtf8(std::string(1, c));
                }
        }
    }
    return out;
}

bool Refuses(const SStep& refusal, const std::string& table, const SFields& fields) {
    if (refusal.kind != SStep::Refuse || refusal.table != table) return false;
    // All the step's fields must be in the request with equal values; other fields of the request
    // do not matter. A refusal without fields therefore takes any request for its table.
    for (const auto& [number, value] : refusal.fields) {
        const auto sent = fields.find(number);
        if (sent == fields.end()) return false;
        if (sent->second == value) continue;
        // Numbers are equal as numbers: "150" refuses "150.00".
        char* end = nullptr;
        const double a = std::strtod(sent->second.c_str(), &end);
        // Both texts must be numbers to their last character. An empty text needs its own test,
        // since strtod leaves `end` at its terminating zero and it would pass as 0.
        if (sent->second.empty() || *end) return false;
        const double b = std::strtod(value.c_str(), &end);
        if (value.empty() || *end || a != b) return false;
    }
    return true;
}

std::vector<SStep> ParseScenario(const std::string& text) {
    std::vector<SStep> steps;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error is the one an editor
        // shows.
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        // Throws on every call, which the branches below and ParseRow depend on: they go on as if
        // the checked condition held.
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (word == "frame") {
            std::string bytes;
            try {
                bytes = DecodeFrame(rest);
            } catch (const std::runtime_error& e) {
                fail(e.what());
            }
            // The size test keeps a lone "|" from serving as both the beginning and the end.
            if (bytes.size() < 2 || bytes.front() != '\x1c' || bytes.back() != '\x1c')
                fail("a frame begins and ends with |");
            steps.push_back({SStep::Frame, bytes, 0});
        } else if (word == "pause") {
            steps.push_back({SStep::Pause, {}, ParseNumber(rest, lineNumber)});
        } else if (word == "status") {
            const auto gap = rest.find_first_of(" \t");
            const int code = ParseNumber(rest.substr(0, gap), lineNumber);
            const std::string detail = gap == std::string::npos ? std::string() : Trim(rest.substr(gap));
            // The detail is plain text, not frame notation: a '|' in it stays that character and a
            // backslash starts no escape.
            const std::string bytes = platform::text::Utf8ToCp1251(detail);
            for (const char c : bytes)
                if (c == 0 || (c >= 0x1c && c <= 0x1f)) fail("separator in a status detail");
            steps.push_back({SStep::Status, bytes, code});
        } else if (word == "ping" || word == "compress" || word == "close") {
            if (!rest.empty()) fail(word + " takes no argument");
            steps.push_back({word == "ping"       ? SStep::Ping
                             : word == "compress" ? SStep::Compress
                                                  : SStep::Close,
                             {},
                             0});
        } else if (word == "insert" || word == "change" || word == "partial" || word == "delete" ||
                   word == "clear" || word == "data") {
            SStep step{word == "insert"    ? SStep::Insert
                       : word == "change"  ? SStep::Change
                       : word == "partial" ? SStep::Partial
                       : word == "delete"  ? SStep::Delete
                       : word == "clear"   ? SStep::Clear
                                           : SStep::Data};
            ParseRow(step, rest, fail);
            steps.push_back(std::move(step));
        } else if (word == "start") {
            if (rest.empty() || rest.find(' ') != std::string::npos) fail("start takes one table");
            SStep step{SStep::Start};
            step.table = rest;
            steps.push_back(std::move(step));
        } else if (word == "refuse") {
            // refuse TABLE [NUM=VALUE]... TEXT
            SStep step{SStep::Refuse};
            std::istringstream words(rest);
            std::string token;
            words >> step.table;
            if (step.table.empty()) fail("a table name is missing");
            // Marks the end of the last word known to belong to the step; the refusal's text
            // begins there. For "ORDERS 5=0 Not allowed" it is 6 after the table and 10 after the
            // field, which leaves "Not allowed".
            std::streampos textAt = words.tellg();
            while (words >> token) {
                const auto equals = token.find('=');
                std::size_t length = 0;
                int number = -1;
                try {
                    number = std::stoi(token.substr(0, equals), &length);
                } catch (const std::exception&) {
                    length = 0;
                }
                // The first word that is not NUM=VALUE begins the text. A text whose own first
                // word looks like "7=8" would have it read as a field.
                if (equals == std::string::npos || length != equals || number < 0) break;
                try {
                    step.fields[number] = DecodeFrame(token.substr(equals + 1));
                } catch (const std::runtime_error& e) {
                    fail(e.what());
                }
                textAt = words.tellg();
            }
            // tellg gives -1 when the table or the last field ended the line; that means there is
            // no text and is refused below.
            const std::string text =
                textAt < 0 ? std::string() : Trim(rest.substr(static_cast<std::size_t>(textAt)));
            if (text.empty()) fail("refuse needs the text of its refusal");
            step.bytes = platform::text::Utf8ToCp1251(text);
            for (const char c : step.bytes)
                if (c == 0 || (c >= 0x1c && c <= 0x1f)) fail("separator in a refusal text");
            steps.push_back(std::move(step));
        } else if (word == "await") {
            if (rest != "load") fail("await takes load");
            steps.push_back({SStep::AwaitLoad});
        } else if (word == "repeat") {
            if (!rest.empty()) fail("repeat takes no argument");
            // `steps` holds what came before this line, so finding a repeat there means this is
            // the second.
            for (const SStep& earlier : steps)
                if (earlier.kind == SStep::Repeat) fail("a scenario repeats once");
            steps.push_back({SStep::Repeat});
        } else if (word == "follow") {
            const std::vector<std::string> tables = Words(rest);
            if (tables.size() != 2) fail("follow takes the following table and the positions table");
            // The operands swap places: the positions table, written second, goes into `bytes`,
            // and the table that follows it into `table`.
            SStep step{SStep::Follow, tables[1]};
            step.table = tables[0];
            steps.push_back(std::move(step));
        } else {
            fail("unknown step: " + word);
        }
    }
    // Repeated steps that never wait would busy the session for good.
    bool repeating = false, waits = false;
    // Checked only after the whole text is read, because the pause may come anywhere after repeat.
    // A pause before it does not count, since it is played once, nor does "pause 0".
    for (const SStep& step : steps) {
        if (step.kind == SStep::Repeat) repeating = true;
        if (repeating && (step.kind == SStep::Pause && step.number > 0)) waits = true;
    }
    if (repeating && !waits) throw std::runtime_error("the steps after repeat need a pause");
    return steps;
}

}  // namespace market_sim
