#pragma once
// What the "История сделок" dialog decides without its window: the answer it gives, the range it
// proposes, the checks of its range and hours, and the word after the hours.

#include <ctime>
#include <string>
#include <vector>

namespace backoffice {

struct SAllTradesHistoryRequest {
    int rangeMode = 0;  // 1: the trades between `from` and `to`
    std::string from;   // "HH:mm:ss" in range mode; the session date "dd.mm.yyyy" in session mode
    std::string to;     // "HH:mm:ss" in range mode
    int showNew = 0;    // range mode: trades that come later are shown too
    int hours = 0;      // 1 to 24: the trades of the last hours
    int session = 0;    // 1: every trade of the trading session
    std::string instrument;
};

// A time of day in seconds from midnight.
struct STimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int Seconds() const { return hour * 3600 + minute * 60 + second; }
};

// The range a dialog opened at `now` (local time) proposes: the last hour, from midnight on when the
// day is younger than an hour, so the range never runs across midnight and its own check takes it.
void ProposedRange(std::time_t now, STimeOfDay& from, STimeOfDay& to);

// "HH:mm:ss".
std::string FormatTimeOfDay(const STimeOfDay& time);
// The local date of `moment` as "dd.mm.yyyy".
std::string SessionDate(std::time_t moment);

// The hours typed, as a whole number; an empty or unreadable text is 0.
int ReadHours(const std::string& text);
// "час", "часа" or "часов" after that number of hours.
const char* HoursWord(int hours);

constexpr const char* kUserAttention = "Внимание, пользователь!";
constexpr const char* kRangeReversed = "Время начала запроса не должно превышать время окончания запроса";
constexpr const char* kHoursZero = "Нельзя запросить данные за период 0 часов";
constexpr const char* kHoursOverDay = "Нельзя запросить данные за период больше 24 часов";

// The refusal of a range or of a number of hours; empty when it is accepted.
std::string CheckRange(const STimeOfDay& from, const STimeOfDay& to);
std::string CheckHours(int hours);

// One condition of the history query: a column of the all-trades table, "=", ">" or "<", and the
// value's text.
struct STradesHistoryCondition {
    int column = 0;
    std::string op;
    std::string value;
    bool operator==(const STradesHistoryCondition&) const = default;
};

// What the history view asks of the server and keeps: the conditions, whether trades that come later
// join the view, and the sliding window's length in hours (0: none).
struct STradesHistoryQuery {
    std::vector<STradesHistoryCondition> conditions;
    bool live = false;
    int hours = 0;
};

// The all-trades table's columns the query names; -1 when the table lacks one.
struct STradesHistoryColumns {
    int name = -1;
    int time = -1;
    int date = -1;
};

// The query for the dialog's answer at local time `now`; false when the answer picks no mode. The
// last hours that reach back over midnight ask for today's trades (date equal) instead of a lower
// time bound that no trade of today could pass.
bool BuildTradesHistoryQuery(const SAllTradesHistoryRequest& request, const STradesHistoryColumns& columns,
                             std::time_t now, STradesHistoryQuery& query);

}  // namespace backoffice
