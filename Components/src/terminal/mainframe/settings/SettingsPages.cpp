/*
 * Converts between what the settings controls and files hold and the values behind them: host
 * items, numbers, the two names in a key file, and the tables tying sounds, warnings and cursor
 * fields to control ids. ReadSecurityKeyFile runs the key-file readers in a fixed sequence, each
 * starting where the one before stopped, and sets its outputs only when the whole sequence
 * succeeded. KeepCursorOrder lays a stored order over DefaultCursorOrder, so each known field ends
 * up in the list exactly once.
 */
#include "terminal/mainframe/settings/SettingsPages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "platform/kernel/File.h"
#include "terminal/foundation/FileHandle.h"

namespace settings_pages {

std::string FormatHostItem(const SHostAddress& host) {
    return host.Addr + ":" + std::to_string(host.Port) + " (" + host.Desc + ")";
}

// Reads back the form FormatHostItem writes: "host:8080 (Main)" gives Addr "host", Port 8080 and
// Desc "Main". Without a colon the whole text becomes the address and the port is 0.
SHostAddress ParseHostItem(const std::string& item) {
    SHostAddress host;
    const std::size_t colon = item.find(':');
    host.Addr = item.substr(0, colon);
    // An address holding a blank leaves no text between the ":" and the first blank: port 0.
    const std::size_t blank = item.find(' ');
    host.Port = 0;
    if (colon != std::string::npos && (blank == std::string::npos || blank > colon))
        host.Port =
            std::atoi(item.substr(colon + 1, blank == std::string::npos ? blank : blank - colon - 1).c_str());
    const std::size_t open = item.find('(');
    const std::size_t close = item.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open)
        host.Desc = item.substr(open + 1, close - open - 1);
    return host;
}

// The port is compared as text, so "080" does not equal "80". The address has to equal everything
// before the first colon, not just begin it.
bool HostItemIs(const std::string& item, const std::string& address, const std::string& port) {
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos || item.compare(0, colon, address) != 0) return false;
    const std::size_t blank = item.find(' ', colon);
    return item.substr(colon + 1, (blank == std::string::npos ? item.size() : blank) - colon - 1) == port;
}

std::string WithoutSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Accepts one whole decimal number with blanks or tabs around it: " +42 " gives 42, while "4 2"
// and "42x" are refused because parsing stops before the end. On false, value keeps what it had.
bool ReadNumber(const std::string& text, int low, int high, int& value) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars takes a minus sign but no plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    int number = 0;
    const auto [stop, error] = std::from_chars(first, last, number);
    if (error != std::errc() || stop != last || number < low || number > high) return false;
    value = number;
    return true;
}

// Without version all five characters must match. With it only the first four count, and the fifth
// is returned as a digit, which is set even when the match fails.
bool ReadKeyFileTag(CFileHandle& file, const char (&expected)[6], int* version) {
    char tag[5] = {};
    DWORD read = 0;
    if (!file.Read(tag, sizeof tag, &read)) return false;
    if (version) {
        *version = tag[4] - '0';
        return std::equal(tag, tag + 4, expected);
    }
    return std::equal(tag, tag + 5, expected);
}

// The text is stored as a four-byte length, lowest byte first, followed by that many bytes. A zero
// length returns false with the text untouched and the file just past the length.
bool ReadKeyFileString(CFileHandle& file, std::string& text) {
    unsigned char bytes[4] = {};
    if (!file.ReadExact(bytes, sizeof bytes)) return false;
    const std::uint32_t length =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    if (length == 0) return false;
    // The length comes from the file: it must fit in what is left of it before anything is allocated.
    const DWORD position = file.Seek(0, FILE_CURRENT);
    const DWORD size = file.GetSize();
    // The order matters: size < position is ruled out first, as the unsigned subtraction would
    // otherwise wrap to a huge remainder.
    if (position == INVALID_SET_FILE_POINTER || size < position || length > size - position) return false;
    std::vector<char> buffer(length + std::size_t{1}, '\0');
    if (!file.ReadExact(buffer.data(), length)) return false;
    // The extra zero byte ends the text, and a zero inside the data ends it sooner, so the result
    // can be shorter than the stored length.
    text.assign(buffer.data());
    return true;
}

namespace {

bool ReadCount(CFileHandle& file, int least) {
    unsigned char bytes[4] = {};
    if (!file.ReadExact(bytes, sizeof bytes)) return false;
    const auto count = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                 static_cast<std::uint32_t>(bytes[3]) << 24);
    // Compared as a signed number: a count with its top bit set is negative and fails a least of
    // 1.
    return count >= least;
}

}  // namespace

bool ReadSecurityKeyFile(const std::string& path, std::string& user, std::string& server) {
    CFileHandle file;
    if (!file.Open(path.c_str(), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ)) return false;
    std::string unused;
    std::string userName;
    std::string serverName;
    int version = 0;
    char skipped[2];
    // A string of length 0 reads as empty text, so only the reader's other refusals count here.
    auto readString = [&file](std::string& text) {
        // Remembered so that the length can be read again after a refusal, to tell an empty text
        // from a damaged one.
        const DWORD before = file.Seek(0, FILE_CURRENT);
        if (ReadKeyFileString(file, text)) return true;
        // A zero length is an empty text: the reader left the file after the length.
        unsigned char bytes[4] = {};
        file.Seek(static_cast<LONG>(before), FILE_BEGIN);
        if (!file.ReadExact(bytes, sizeof bytes) || (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0)
            return false;
        text.clear();
        return true;
    };
    // The && chain fixes the reading order and stops at the first failure; moving a term would
    // read the wrong bytes.
    const bool valid = ReadKeyFileTag(file, "NNET0", nullptr) && readString(unused) && ReadCount(file, 1) &&
                       ReadKeyFileTag(file, "NNOD0", nullptr) && readString(unused) && ReadCount(file, 1) &&
                       ReadKeyFileTag(file, "NCHA0", &version) && file.ReadExact(skipped, sizeof skipped) &&
                       readString(userName) && readString(serverName);
    file.Close();
    if (!valid) return false;
    user = userName;
    server = serverName;
    return true;
}

const SSoundEvent kSoundEvents[9] = {
    {"new_message", 1212, 1398, 40276, 3, 1},         {"TRANSACTIONS", 1213, 1399, 40277, 2, 2},
    {"MONEY_DEMAND", 1214, 1400, 40211, 2, 3},        {"RUR_TRANSACTIONS", 1215, 1402, 40278, 2, 4},
    {"order_execution", 1216, 1404, 40279, 3, 5},     {"add_order_trader", 1217, 1405, 40280, 3, 6},
    {"stoploss_deployment", 1220, 1643, 40283, 3, 9}, {"takeprofit_deployment", 1221, 1644, 40284, 3, 10},
    {"alert_deployment", 1222, 1645, 40285, 3, 11},
};

// Either control of a pair, the combo or the button, leads to the same entry. The result points
// into the static table, and is null for other controls.
const SSoundEvent* FindSoundEvent(int control) {
    for (const SSoundEvent& event : kSoundEvents)
        if (event.combo == control || event.button == control) return &event;
    return nullptr;
}

// Indexing creates the events that are missing, so all nine exist afterwards; entries under other
// names stay as they are.
void ResetEvents(std::map<std::string, SAlarmSetting>& events) {
    for (const SSoundEvent& event : kSoundEvents) events[event.name].WavePath.clear();
}

const SWarningSwitch kWarningSwitches[9] = {
    {"order", 1203},     {"stoploss", 1204},           {"takeprofit", 1206},
    {"del_order", 1207}, {"del_stoploss", 1208},       {"del_takeprofit", 1209},
    {"talking", 1210},   {"take_stop_alert_go", 1669}, {"group_warning", 1670},
};

// The sequence here is the default order, and also the order in which KeepCursorOrder appends
// fields the stored list lacks.
const SCursorField kCursorOrder[10] = {{1018, 40260},  {1005, 40147}, {1021, 40261},  {1075, 40262},
                                       {10001, 40263}, {1003, 40144}, {10000, 40142}, {1053, 40145},
                                       {1066, 40264},  {1008, 40265}};

std::vector<STradeControl> DefaultCursorOrder(const TextLoader& text) {
    std::vector<STradeControl> controls;
    for (const SCursorField& field : kCursorOrder)
        controls.push_back({field.control, text(field.textId).substr(0, 254)});
    return controls;
}

// Stored 1005, 1018, 1005 becomes 1005, 1018, then 1021, 1075 and the rest in default order:
// repeats and unknown fields drop out.
void KeepCursorOrder(std::vector<STradeControl>& controls, const TextLoader& text) {
    const std::vector<STradeControl> defaults = DefaultCursorOrder(text);
    std::vector<STradeControl> kept;
    const auto taken = [&](int control) {
        for (const STradeControl& entry : kept)
            if (entry.id == control) return true;
        return false;
    };
    // An entry with an id is matched by id alone, one with id 0 by its name. The default entry is
    // what gets kept, so the name follows the current texts.
    for (const STradeControl& stored : controls)
        for (const STradeControl& field : defaults)
            if ((stored.id != 0 ? stored.id == field.id : stored.name == field.name) && !taken(field.id)) {
                kept.push_back(field);
                break;
            }
    for (const STradeControl& field : defaults)
        if (!taken(field.id)) kept.push_back(field);
    controls = std::move(kept);
}

// Text that does not start with a number gives 0, which IsRefusedPeriod lets through.
int ReadPeriodText(const std::string& text) { return std::atoi(text.c_str()); }

// 0 and anything from 10 up pass; 1 to 9 and negative values are refused.
bool IsRefusedPeriod(int seconds) { return seconds != 0 && seconds < 10; }

}  // namespace settings_pages
