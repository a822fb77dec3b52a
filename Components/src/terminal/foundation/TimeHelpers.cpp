/*
 * Converts between UTC seconds and the local calendar through the C library, and keeps what it
 * learns about local days in one locked cache that all threads share. Day boundaries and cached
 * offsets go through LocalDayOf, which finds a day in the cache or works out its two midnights.
 * Building a time from separate numbers goes through MakeLocalTime, which checks them and, on an
 * ordinary day, adds the time of day to a cached midnight. The cached entries hold for one time
 * zone, so ClearLocalTimeCaches has to follow a change of it.
 */
#include "terminal/foundation/TimeHelpers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/kernel/Time.h"

namespace {

bool BreakDownLocal(TimeValue t, std::tm& out) {
    const std::time_t value = static_cast<std::time_t>(t);
    // localtime_r writes into the caller's own record, so threads do not overwrite each other's
    // result; it gives null when the year does not fit the record.
    return localtime_r(&value, &out) != nullptr;
}

bool BreakDownUtc(TimeValue t, std::tm& out) {
    const std::time_t value = static_cast<std::time_t>(t);
    return gmtime_r(&value, &out) != nullptr;
}

// mktime with the daylight-saving flag left to the library; false when it cannot represent the
// moment (-1 alone is also 1969-12-31 23:59:59 UTC, so the library's error is told by errno).
bool MakeLocal(std::tm fields, TimeValue& out) {
    // The record is a copy because mktime rewrites what it is given. With -1 the library decides
    // whether daylight saving holds; the 0 of a zeroed record would claim standard time and shift
    // summer moments.
    fields.tm_isdst = -1;
    // Cleared first, since a value left by an earlier call would make a genuine -1 look like a
    // failure.
    errno = 0;
    const std::time_t made = std::mktime(&fields);
    if (made == static_cast<std::time_t>(-1) && errno != 0) return false;
    out = static_cast<TimeValue>(made);
    return true;
}

// The local midnight of the day that starts at day `y-m-d` (any normalisable fields).
bool LocalMidnight(int year, int month0, int day, TimeValue& out) {
    std::tm fields{};
    // tm_year counts from 1900 and month0 from 0. The day may lie outside the month, as callers
    // pass day + 1 or a day before the 1st: 32 December becomes 1 January of the next year.
    fields.tm_year = year - 1900;
    fields.tm_mon = month0;
    fields.tm_mday = day;
    return MakeLocal(fields, out);
}

// Day boundaries: next midnight (UTC) -> this day's midnight, one entry per local day asked for.
// Offsets: next midnight -> the day's offset, for days whose offset does not change.
// Dates: yyyymmdd -> the midnight of a day of 24 hours without an offset change, or -1 for any other.
struct SDayCache {
    // Guards all three maps. It is not recursive, so it is held just around map access and
    // released before a function that takes it again is called.
    std::mutex lock;
    std::map<TimeValue, TimeValue> starts;
    std::map<TimeValue, TimeValue> offsets;
    std::map<int, TimeValue> dates;
};

SDayCache& DayCache() {
    static SDayCache cache;
    return cache;
}

// The local day of t: its midnight and the next one. False when t cannot be broken down.
bool LocalDayOf(TimeValue t, TimeValue& start, TimeValue& next) {
    SDayCache& cache = DayCache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        // The keys are the ends of days, so the first key after t is the one day that could hold
        // t. Its start must be checked too, because days not asked for leave gaps: with 5 and 9
        // March cached, a moment on 7 March finds the entry of 9 March, which starts after t, and
        // counts as a miss.
        const auto found = cache.starts.upper_bound(t);
        if (found != cache.starts.end() && found->second <= t) {
            start = found->second;
            next = found->first;
            return true;
        }
    }
    // Worked out without the lock: two threads that miss the same day both do the work and store
    // the same entry.
    std::tm local{};
    if (!BreakDownLocal(t, local)) return false;
    if (!LocalMidnight(local.tm_year + 1900, local.tm_mon, local.tm_mday, start) ||
        !LocalMidnight(local.tm_year + 1900, local.tm_mon, local.tm_mday + 1, next))
        return false;
    // A zone whose midnight does not exist (a change at 00:00) starts the day at its first instant;
    // mktime moves the missing midnight forward, which may land after t.
    if (start > t) start = t - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.starts[next] = start;
    return true;
}

// Both characters must already be known to be digits, which MatchesDigits establishes.
int TwoDigits(const char* p) { return 10 * (p[0] - '0') + (p[1] - '0'); }

// Digits at every position of `layout` marked 'd'; the text at least as long as the layout.
bool MatchesDigits(const char* text, const char* layout) {
    if (!text) return false;
    for (std::size_t i = 0; layout[i]; ++i) {
        // A short text is given up at its terminator and not read beyond it. Positions not marked
        // 'd' may hold any character, so "10-07-42" fits "dd:dd:dd", and text after the layout is
        // ignored.
        if (!text[i]) return false;
        if (layout[i] == 'd' && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

bool ValidDate(int day, int month, int year) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes the table. February passes here with 29 days; the last
    // line then refuses the 29th outside leap years, so 29.02.2000 is valid and 29.02.1900 is not.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || year < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

bool ValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// The midnight of a valid date when its day has 24 hours of one offset; false for any other day, whose
// times only the library can tell.
bool UniformDayStart(int day, int month, int year, TimeValue& start) {
    // The date as one number: 5 March 2024 gives 20240305.
    const int key = year * 10000 + month * 100 + day;
    SDayCache& cache = DayCache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        const auto found = cache.dates.find(key);
        if (found != cache.dates.end()) {
            start = found->second;
            return start != -1;
        }
    }
    TimeValue midnight = -1, next = -1;
    // Compares the first and the last second of the day. A day with a one-hour change lasts 82800
    // or 90000 seconds and is stored as -1, as is a day whose conversion fails, so the library is
    // not asked about it here again.
    const bool uniform = LocalMidnight(year, month - 1, day, midnight) &&
                         LocalMidnight(year, month - 1, day + 1, next) && next - midnight == 86400 &&
                         ComputeLocalTimeOffset(midnight) == ComputeLocalTimeOffset(next - 1);
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.dates[key] = uniform ? midnight : -1;
    // start is a result only when true is returned; on false it holds -1 from the cache or
    // whatever the conversion left.
    start = midnight;
    return uniform;
}

std::string FormatShiftedNow(std::int64_t offset, const char* format) {
    const TimeValue now = static_cast<TimeValue>(std::time(nullptr));
    // Tested before the addition, because signed overflow is undefined: with a positive offset the
    // sum fits exactly when now <= INT64_MAX - offset.
    if ((offset > 0 && now > INT64_MAX - offset) || (offset < 0 && now < INT64_MIN - offset)) return {};
    return FormatLocalTime(now + offset, format);
}

std::tm FieldsOf(const SYSTEMTIME& time) {
    // The day of the week is left out because mktime ignores it on input, and the milliseconds
    // because TimeValue counts whole seconds.
    std::tm fields{};
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    return fields;
}

void FillRecord(const std::tm& fields, SYSTEMTIME& time) {
    time.wYear = static_cast<WORD>(fields.tm_year + 1900);
    time.wMonth = static_cast<WORD>(fields.tm_mon + 1);
    time.wDay = static_cast<WORD>(fields.tm_mday);
    time.wHour = static_cast<WORD>(fields.tm_hour);
    time.wMinute = static_cast<WORD>(fields.tm_min);
    time.wSecond = static_cast<WORD>(fields.tm_sec);
    time.wMilliseconds = 0;
}

}  // namespace

TimeValue MakeLocalTime(int day, int month, int year, int hour, int minute, int second) {
    // Refused here because mktime would carry: 31 February would become 2 or 3 March.
    if (!ValidDate(day, month, year) || !ValidTime(hour, minute, second)) return -1;
    // The library reads the zone's file again at each conversion: an ordinary day is its midnight plus
    // the time of day.
    TimeValue start = 0;
    // 10:07:42 adds 36000 + 420 + 42 = 36462 seconds to the midnight. That holds only while one
    // offset covers the day; on other days mktime below resolves the fields, including hours that
    // the change skips or repeats.
    if (UniformDayStart(day, month, year, start)) return start + hour * 3600 + minute * 60 + second;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    TimeValue made = -1;
    return MakeLocal(fields, made) ? made : -1;
}

TimeValue ComputeLocalTimeOffset(TimeValue t) {
    std::tm local{};
    if (!BreakDownLocal(t, local)) return 0;
    // tm_gmtoff already includes daylight saving: 3600 in winter and 7200 in summer for a zone one
    // hour east that moves its clocks by an hour.
    return local.tm_gmtoff;
}

TimeValue GetLocalTimeOffset(TimeValue t) {
    if (t == 0) t = static_cast<TimeValue>(std::time(nullptr));
    TimeValue start = 0;
    TimeValue next = 0;
    if (!LocalDayOf(t, start, next)) return ComputeLocalTimeOffset(t);
    SDayCache& cache = DayCache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        // The end of the day is the key here as in the starts map, so each moment of one day finds
        // the same entry.
        const auto found = cache.offsets.find(next);
        if (found != cache.offsets.end()) return found->second;
    }
    const TimeValue first = ComputeLocalTimeOffset(start);
    const TimeValue last = ComputeLocalTimeOffset(next - 1);
    // A day with a change keeps no entry: each of its moments gets its own offset.
    if (first != last) return ComputeLocalTimeOffset(t);
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.offsets[next] = first;
    return first;
}

void ClearLocalTimeCaches() {
    SDayCache& cache = DayCache();
    // One lock covers the three clears, so no other thread finds some maps emptied and others
    // still filled.
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.starts.clear();
    cache.offsets.clear();
    cache.dates.clear();
}

TimeValue GetTimeZoneOffset(TimeValue t) { return GetLocalTimeOffset(t); }

TimeValue GetDayStart(TimeValue t) {
    if (t < 0) return 0;
    TimeValue start = 0;
    TimeValue next = 0;
    // The start can be negative even for t >= 0: at t = 0 in a zone three hours east, the local
    // day began at -10800.
    return LocalDayOf(t, start, next) ? start : 0;
}

TimeValue GetNextDayStart(TimeValue t) {
    if (t < 0) return 0;
    TimeValue start = 0;
    TimeValue next = 0;
    return LocalDayOf(t, start, next) ? next : 0;
}

TimeValue GetPreviousDayStart(TimeValue t) {
    const TimeValue start = GetDayStart(t);
    // One second before this midnight lies in the previous day whatever its length. Subtracting
    // 86400 after a 23-hour day would land an hour before that day's midnight and so give a day
    // too early.
    return start > 0 ? GetDayStart(start - 1) : 0;
}

TimeValue GetWeekStart(TimeValue t) {
    std::tm local{};
    if (t < 0 || !BreakDownLocal(t, local)) return 0;
    // Days back to Monday: 2 for a Wednesday, 6 for a Sunday. The day may fall to 0 or below and
    // mktime carries it back: Friday 1 March 2024 gives 1 - 4 = -3, which is Monday 26 February.
    const int back = local.tm_wday == 0 ? 6 : local.tm_wday - 1;
    TimeValue start = 0;
    return LocalMidnight(local.tm_year + 1900, local.tm_mon, local.tm_mday - back, start) ? start : 0;
}

TimeValue GetMonthStart(TimeValue t) {
    std::tm local{};
    if (t < 0 || !BreakDownLocal(t, local)) return 0;
    TimeValue start = 0;
    return LocalMidnight(local.tm_year + 1900, local.tm_mon, 1, start) ? start : 0;
}

TimeValue RoundTimeToPeriod(TimeValue t, TimeValue period) {
    if (t < 0 || period <= 0) return 0;
    // Weeks and months are taken out before the remainder below, which would give just the day's
    // midnight for them, since t - start is smaller than either period.
    if (period == kWeekPeriod) return GetWeekStart(t);
    if (period == kMonthPeriod) return GetMonthStart(t);
    const TimeValue start = GetDayStart(t);
    // At 10:07:42 on an ordinary day, 36462 seconds after midnight, a period of 14400 leaves a
    // remainder of 7662 and gives 08:00:00. The count starts again at each local midnight.
    return t - (t - start) % period;
}

bool IsSameDay(TimeValue t1, TimeValue t2) { return GetDayStart(t1) == GetDayStart(t2); }

int GetWeekDay(TimeValue t) {
    std::tm local{};
    return BreakDownLocal(t, local) ? local.tm_wday : -1;
}

int GetMonthDay(TimeValue t) {
    std::tm local{};
    return BreakDownLocal(t, local) ? local.tm_mday : -1;
}

std::string GetLocalDateString() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%d", now.wDay, now.wMonth, now.wYear);
    return text;
}

TimeValue MakeTimeFromStrings(const char* dateText, const char* timeText) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // sscanf takes one-digit numbers and ignores what follows the last one, so "5.3.2024" reads
    // like "05.03.2024". The ranges are left to MakeLocalTime.
    if (!dateText || !timeText || std::sscanf(dateText, "%d.%d.%d", &day, &month, &year) != 3 ||
        std::sscanf(timeText, "%d:%d:%d", &hour, &minute, &second) != 3)
        return -1;
    return MakeLocalTime(day, month, year, hour, minute, second);
}

TimeValue ParseDateTimeText(const char* text) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The year comes first in this text but last among the date arguments of MakeLocalTime, so the
    // order of the variables differs between the two calls.
    if (!text || std::sscanf(text, "%d.%d.%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return -1;
    return MakeLocalTime(day, month, year, hour, minute, second);
}

std::string FormatLocalTime(TimeValue t, const char* format) {
    std::tm local{};
    if (!BreakDownLocal(t, local)) return {};
    char text[128];
    // strftime returns 0 when the text and its terminator do not fit the buffer, whose content is
    // then undefined; hence the string is built from the length.
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return length == 0 ? std::string() : std::string(text, length);
}

std::string FormatCurrentDateTime(std::int64_t offset) {
    return FormatShiftedNow(offset, "%Y.%m.%d %H:%M:%S");
}
std::string FormatCurrentDate(std::int64_t offset) { return FormatShiftedNow(offset, "%d.%m.%Y"); }
std::string FormatCurrentTime(std::int64_t offset) { return FormatShiftedNow(offset, "%H:%M:%S"); }

void SetDayStartTime(SYSTEMTIME& time) {
    time.wHour = 0;
    time.wMinute = 0;
    time.wSecond = 0;
    time.wMilliseconds = 0;
}

void SetDayEndTime(SYSTEMTIME& time) {
    time.wHour = 23;
    time.wMinute = 59;
    time.wSecond = 59;
    time.wMilliseconds = 999;
}

bool ParseTimeString(const char* text, int& hour, int& minute, int& second) {
    if (!MatchesDigits(text, "dd:dd:dd")) return false;
    // Read into locals, so that the caller's variables are written only after the range check.
    const int h = TwoDigits(text), m = TwoDigits(text + 3), s = TwoDigits(text + 6);
    if (!ValidTime(h, m, s)) return false;
    hour = h;
    minute = m;
    second = s;
    return true;
}

bool ParseDateString(const char* text, int& day, int& month, int& year) {
    if (!MatchesDigits(text, "dd.dd.dddd")) return false;
    const int d = TwoDigits(text), m = TwoDigits(text + 3),
              y = TwoDigits(text + 6) * 100 + TwoDigits(text + 8);
    if (!ValidDate(d, m, y)) return false;
    day = d;
    month = m;
    year = y;
    return true;
}

bool ParseDateTimeString(const char* text, int& day, int& month, int& year, int& hour, int& minute,
                         int& second) {
    if (!MatchesDigits(text, "dd.dd.dddd dd:dd:dd")) return false;
    int d, mo, y, h, mi, s;
    // The date fills positions 0 to 9 and a separator position 10, so the time starts at 11.
    // ParseDateString accepts the longer text because it looks at the first ten characters only.
    if (!ParseDateString(text, d, mo, y) || !ParseTimeString(text + 11, h, mi, s)) return false;
    day = d;
    month = mo;
    year = y;
    hour = h;
    minute = mi;
    second = s;
    return true;
}

TimeValue SystemTimeToTime(const SYSTEMTIME& time) {
    TimeValue made = -1;
    return MakeLocal(FieldsOf(time), made) ? made : -1;
}

TimeValue SystemTimeToWallTime(const SYSTEMTIME& time) {
    TimeValue made = -1;
    if (!MakeLocal(FieldsOf(time), made)) return 0;
    // Local noon one hour east of Greenwich is 11:00 UTC; adding 3600 makes the number read 12:00
    // as UTC. The result is no longer a true moment: passing it to the local-time functions would
    // add the offset twice.
    return made + GetLocalTimeOffset(made);
}

bool TimeToSystemTime(TimeValue t, SYSTEMTIME& time) {
    std::tm fields{};
    if (!BreakDownLocal(t, fields)) return false;
    FillRecord(fields, time);
    return true;
}

bool TimeToSystemTimeUtc(TimeValue t, SYSTEMTIME& time) {
    std::tm fields{};
    if (!BreakDownUtc(t, fields)) return false;
    FillRecord(fields, time);
    return true;
}
